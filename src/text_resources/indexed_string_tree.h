#pragma once

#include <QString>
#include <QStringView>

#include <memory>
#include <vector>

namespace VelmoraEditor {

/**
 * \brief A flat set of dotted keys (chest.found.key, menu.quit) as a tree with row numbers.
 *
 * The item structure behind the dialogs and strings models. Each key, and each
 * prefix that a key passes through, is a node; a node's children are in
 * NumericStringLess order of their last component (a2 before a10), and a
 * node's row is its place among them. Keys come in two kinds: the owner's own
 * keys, and references (keys of a compared data set); prefixes that exist
 * only because deeper keys pass through them are a third kind.
 *
 * A node stores only its last component: memory stays linear in the length
 * of the keys, however many components they have, and an insertion or a
 * removal renumbers nothing (a row is found by a binary search among the
 * siblings). Models use a node's address as the internal pointer of their
 * indexes, which gives the node's key and row without a search from the root.
 *
 * Keys are expected not to start or end with the separator; the tree does not
 * check it. The empty key names the root.
 */
class IndexedStringTree {
public:
  enum Kind {
    PREFIX = 0,  ///< Exists only because deeper keys pass through it.
    KEY = 1,     ///< A key of the owner's own data.
    REF = 2,     ///< A key of the compared data (the owner's data may hold it too).
  };

  /** A node of the tree; owned by the tree, valid until its key is removed or the tree cleared. */
  class Node {
  public:
    const Node* get_parent() const { return parent; }
    /** The last component of the node's key (empty for the root). */
    const QString& get_component() const { return component; }
    /** The node's full key: its parent's key, the separator and its component. */
    QString get_key() const;
    Kind get_kind() const { return kind; }
    /** The node's row among its parent's children (0 for the root). */
    int get_row() const;
    int get_row_count() const { return static_cast<int>(children.size()); }
    /** The child at a row, or null when the row is out of range. */
    const Node* get_child(int row) const;

  private:
    friend class IndexedStringTree;

    Node(Node* parent, const QString& component, const QString& separator);

    Node* parent;
    QString component;
    const QString& separator;
    Kind kind = PREFIX;
    std::vector<std::unique_ptr<Node>> children;  // In NumericStringLess order of their components.
  };

  explicit IndexedStringTree(const QString& separator);
  ~IndexedStringTree();

  IndexedStringTree(const IndexedStringTree&) = delete;
  IndexedStringTree& operator=(const IndexedStringTree&) = delete;

  const QString& get_separator() const;

  /** Whether the key names a node, whatever its kind; false for the empty key. */
  bool key_exists(const QString& key) const;
  /** The node's row, or -1 when there is no such node; 0 for the empty key. */
  int get_index(const QString& key) const;
  /** The node's number of children, or -1 when there is no such node. */
  int get_row_count(const QString& key) const;
  /** The node of the key as an opaque pointer (the root for the empty key), or null. */
  const void* get_internal_key(const QString& key) const;
  /** The full key of the child at a row of a key's node; empty when there is none. */
  QString get_row_key(int row, const QString& parent_key) const;
  /** Whether the key names a node other than the root. */
  bool has_parent(const QString& key) const;
  /** The key of the node's parent; empty for a top-level node, the root or an unknown key. */
  QString get_parent(const QString& key) const;

  /** The node of a key (the root for the empty key), or null. */
  const Node* get_node(const QString& key) const;
  /** The node that get_internal_key() gave. */
  static const Node* to_node(const void* internal_key);
  const Node* get_root() const;

  /**
   * \brief Adds one of the owner's keys.
   *
   * Returns true when nodes were created: parent_key then holds the key of the
   * node under which the first new node went, index the new node's row.
   * Returns false, leaving both outs alone, when the node existed: a prefix
   * becomes a key, a key or a reference keeps its kind.
   */
  bool add_key(const QString& key, QString& parent_key, int& index);
  bool add_key(const QString& key);
  /** Adds a reference, as add_key(); an existing node becomes a reference whatever its kind. */
  bool add_ref(const QString& key, QString& parent_key, int& index);
  /**
   * \brief Whether adding a key would create nodes, and where.
   *
   * Gives the parent key and the row that add_key() or add_ref() would report,
   * without changing anything: a model announces the rows before they exist.
   */
  bool find_insertion(const QString& key, QString& parent_key, int& index) const;

  /**
   * \brief Whether removing a key of this kind deletes rows, and which.
   *
   * True for a childless node of the kind; the outs then give the parent key
   * and the row of the topmost node that goes with it (prefixes left without
   * any other reason to exist go too).
   */
  bool can_remove_key(const QString& key, QString& parent_key, int& index) const;
  bool can_remove_ref(const QString& key, QString& parent_key, int& index) const;

  /**
   * \brief Removes a key of the owner's own kind.
   *
   * A node with children stays as a prefix. Returns false only when the key is
   * empty or names no node.
   */
  bool remove_key(const QString& key);
  /** Removes a reference; with keep, the node stays and becomes a key (the owner's data holds it). */
  bool remove_ref(const QString& key, bool keep);

  /** Removes every node but the root. */
  void clear();

private:
  Node* get_child(const QString& key) const;
  bool add_child(const QString& key, Kind kind, QString& parent_key, int& index);
  bool can_remove_child(const QString& key, Kind kind, QString& parent_key, int& index) const;
  bool remove_child(const QString& key, Kind kind, bool keep);
  static void clear_children(Node& node);

  QString separator;
  std::unique_ptr<Node> root;
};

}  // namespace VelmoraEditor
