/*
 * Keeps dotted keys as a tree whose siblings stay sorted with NumericStringLess, so a node's row
 * is found by binary search instead of being stored. Every lookup, insertion and removal walks the
 * key one component at a time from the root, using for_each_component and find_position. The
 * changing calls have query twins: find_insertion(), can_remove_key() and can_remove_ref() report
 * where rows would appear or go, without touching the tree, so a model can announce rows before
 * the change. Freed subtrees go through clear_children(), which takes nodes apart one by one
 * instead of letting nested unique_ptrs destroy each other recursively.
 */
#include "text_resources/indexed_string_tree.h"
#include "models/numeric_string_less.h"

#include <algorithm>

namespace VelmoraEditor {

namespace {

using Children = std::vector<std::unique_ptr<IndexedStringTree::Node>>;

/** The first child whose component is not before the given one. */
template <typename Iterator>
Iterator find_position(Iterator begin, Iterator end, QStringView component) {
  // lower_bound gives the insertion point, not a match. Callers compare the component found with
  // the one sought to tell an existing child from a gap.
  return std::lower_bound(begin, end, component,
                          [](const std::unique_ptr<IndexedStringTree::Node>& child, QStringView value) {
                            return NumericStringLess()(child->get_component(), value);
                          });
}

/** Calls the function on each component of a key, in order; stops when it returns false. */
template <typename Function>
void for_each_component(const QString& key, const QString& separator, Function function) {
  qsizetype start = 0;
  while (true) {
    const qsizetype end = key.indexOf(separator, start);
    // For key "chest.found.key" and separator ".", the calls get "chest" (not last), then "found",
    // then "key" with last true. An end of -1 means no separator is left, so the rest of the key
    // is the final component.
    const QStringView component = QStringView(key).mid(start, end == -1 ? key.size() - start : end - start);
    if (!function(component, end == -1)) {
      return;
    }
    if (end == -1) {
      return;
    }
    start = end + separator.size();
  }
}

}  // namespace

// The separator is kept by reference to the tree's own member, so every node shares one string,
// which must outlive every node.
IndexedStringTree::Node::Node(Node* parent, const QString& component, const QString& separator) :
  parent(parent), component(component), separator(separator) {}

QString IndexedStringTree::Node::get_key() const {
  if (parent == nullptr) {
    return QString();
  }
  // Two passes avoid repeated prepending. The first sizes the key and the second fills it from the
  // back. For "key" under "found" under "chest", the size is 3 + (5+1) + (5+1) = 15; "key" lands
  // at 12, "." at 11, "found" at 6, "." at 5 and "chest" at 0, where end reaches 0 and no
  // separator is written.
  qsizetype size = component.size();
  for (const Node* node = parent; node->parent != nullptr; node = node->parent) {
    size += node->component.size() + separator.size();
  }
  QString key(size, Qt::Uninitialized);
  qsizetype end = size;
  for (const Node* node = this; node->parent != nullptr; node = node->parent) {
    end -= node->component.size();
    std::copy(node->component.cbegin(), node->component.cend(), key.begin() + end);
    if (end > 0) {
      end -= separator.size();
      std::copy(separator.cbegin(), separator.cend(), key.begin() + end);
    }
  }
  return key;
}

int IndexedStringTree::Node::get_row() const {
  if (parent == nullptr) {
    return 0;
  }
  // The row is recomputed by binary search on the node's own component among its siblings. This
  // relies on siblings being sorted and having distinct components.
  const auto it = find_position(parent->children.cbegin(), parent->children.cend(), component);
  return static_cast<int>(it - parent->children.cbegin());
}

const IndexedStringTree::Node* IndexedStringTree::Node::get_child(int row) const {
  if (row < 0 || row >= get_row_count()) {
    return nullptr;
  }
  return children[static_cast<size_t>(row)].get();
}

// separator is declared before root, so it is built first and the root's reference to
// this->separator is bound to a live string.
IndexedStringTree::IndexedStringTree(const QString& separator) :
  separator(separator), root(new Node(nullptr, QString(), this->separator)) {}

IndexedStringTree::~IndexedStringTree() {
  // Freeing nodes through clear() first leaves root childless, so the unique_ptr chain is never
  // destroyed recursively.
  clear();
}

const QString& IndexedStringTree::get_separator() const {
  return separator;
}

IndexedStringTree::Node* IndexedStringTree::get_child(const QString& key) const {
  Node* node = root.get();
  if (key.isEmpty()) {
    return node;
  }
  // A missing component stops the walk with a null node. Only a full match of every component
  // yields a node.
  for_each_component(key, separator, [&node](QStringView component, bool) {
    const auto it = find_position(node->children.begin(), node->children.end(), component);
    if (it == node->children.end() || (*it)->component != component) {
      node = nullptr;
      return false;
    }
    node = it->get();
    return true;
  });
  return node;
}

const IndexedStringTree::Node* IndexedStringTree::get_node(const QString& key) const {
  return get_child(key);
}

const IndexedStringTree::Node* IndexedStringTree::to_node(const void* internal_key) {
  return static_cast<const Node*>(internal_key);
}

const IndexedStringTree::Node* IndexedStringTree::get_root() const {
  return root.get();
}

bool IndexedStringTree::key_exists(const QString& key) const {
  // The empty key would resolve to the root, which is not a key, so it is excluded here.
  return !key.isEmpty() && get_child(key) != nullptr;
}

int IndexedStringTree::get_index(const QString& key) const {
  const Node* node = get_child(key);
  return node != nullptr ? node->get_row() : -1;
}

int IndexedStringTree::get_row_count(const QString& key) const {
  const Node* node = get_child(key);
  return node != nullptr ? node->get_row_count() : -1;
}

const void* IndexedStringTree::get_internal_key(const QString& key) const {
  return get_child(key);
}

QString IndexedStringTree::get_row_key(int row, const QString& parent_key) const {
  const Node* parent = get_child(parent_key);
  const Node* child = parent != nullptr ? parent->get_child(row) : nullptr;
  return child != nullptr ? child->get_key() : QString();
}

bool IndexedStringTree::has_parent(const QString& key) const {
  const Node* node = get_child(key);
  return node != nullptr && node->parent != nullptr;
}

QString IndexedStringTree::get_parent(const QString& key) const {
  const Node* node = get_child(key);
  if (node == nullptr || node->parent == nullptr) {
    return QString();
  }
  // For a top-level node the parent is the root, whose get_key() is empty.
  return node->parent->get_key();
}

bool IndexedStringTree::add_key(const QString& key, QString& parent_key, int& index) {
  return add_child(key, KEY, parent_key, index);
}

bool IndexedStringTree::add_key(const QString& key) {
  QString parent_key;
  int index = -1;
  return add_child(key, KEY, parent_key, index);
}

bool IndexedStringTree::add_ref(const QString& key, QString& parent_key, int& index) {
  return add_child(key, REF, parent_key, index);
}

bool IndexedStringTree::find_insertion(const QString& key, QString& parent_key, int& index) const {
  if (key.isEmpty()) {
    return false;
  }
  const Node* node = root.get();
  int row = -1;
  // The walk stops at the first missing component; row is then its insertion point under the
  // deepest existing node. If every component exists, row stays -1 and nothing would be created.
  for_each_component(key, separator, [&node, &row](QStringView component, bool) {
    const auto it = find_position(node->children.cbegin(), node->children.cend(), component);
    if (it != node->children.cend() && (*it)->component == component) {
      node = it->get();
      return true;
    }
    row = static_cast<int>(it - node->children.cbegin());
    return false;
  });
  if (row == -1) {
    return false;
  }
  // Example: with "chest.found" present, "chest.found.key.a" gives parent key "chest.found" and
  // the row where "key" would go. This is the same first new node that add_child() reports.
  parent_key = node->get_key();
  index = row;
  return true;
}

bool IndexedStringTree::add_child(const QString& key, Kind kind, QString& parent_key, int& index) {
  if (key.isEmpty()) {
    return false;
  }
  Node* node = root.get();
  bool created = false;
  int first_row = -1;
  const Node* first_parent = nullptr;
  for_each_component(key, separator, [&](QStringView component, bool) {
    const auto it = find_position(node->children.begin(), node->children.end(), component);
    if (it != node->children.end() && (*it)->component == component) {
      node = it->get();
      return true;
    }
    // The components from here on are all new: each goes first among its empty siblings.
    auto inserted =
        node->children.insert(it, std::unique_ptr<Node>(new Node(node, component.toString(), separator)));
    if (!created) {
      created = true;
      first_parent = node;
      // Only the first new node is reported. The deeper ones hang below it, so one inserted row
      // covers them all.
      first_row = static_cast<int>(inserted - node->children.begin());
    }
    node = inserted->get();
    return true;
  });

  if (!created) {
    // A reference takes over any kind, while an owner's key only upgrades a prefix, so adding an
    // owner's key never hides a reference.
    if (kind == REF || node->kind == PREFIX) {
      node->kind = kind;
    }
    return false;
  }
  // Only the node of the full key gets the kind. New intermediate nodes stay PREFIX.
  node->kind = kind;
  parent_key = first_parent->get_key();
  index = first_row;
  return true;
}

bool IndexedStringTree::can_remove_key(const QString& key, QString& parent_key, int& index) const {
  return can_remove_child(key, KEY, parent_key, index);
}

bool IndexedStringTree::can_remove_ref(const QString& key, QString& parent_key, int& index) const {
  return can_remove_child(key, REF, parent_key, index);
}

bool IndexedStringTree::can_remove_child(const QString& key, Kind kind, QString& parent_key,
                                         int& index) const {
  if (key.isEmpty()) {
    return false;
  }
  const Node* node = get_child(key);
  // A node with children, or one of another kind, loses no rows, so there is nothing to announce.
  if (node == nullptr || !node->children.empty() || node->kind != kind) {
    return false;
  }
  // Climb through prefixes that exist only for this branch. With only "a.b.c" in the tree,
  // removing it takes "a" away from the root, so the parent key is empty and the row is that of
  // "a". The root itself is never removed.
  while (node->parent != root.get() && node->parent->kind == PREFIX && node->parent->children.size() == 1) {
    node = node->parent;
  }
  parent_key = node->parent->get_key();
  index = node->get_row();
  return true;
}

bool IndexedStringTree::remove_key(const QString& key) {
  return remove_child(key, KEY, false);
}

bool IndexedStringTree::remove_ref(const QString& key, bool keep) {
  return remove_child(key, REF, keep);
}

bool IndexedStringTree::remove_child(const QString& key, Kind kind, bool keep) {
  if (key.isEmpty()) {
    return false;
  }
  Node* node = get_child(key);
  if (node == nullptr) {
    return false;
  }
  if (node->kind != kind) {
    // A kind mismatch still counts as success but leaves the node as it is, so removing an owner's
    // key never drops a reference.
    return true;
  }
  if (kind == REF && keep) {
    // With keep, the reference becomes the owner's key, because the owner's data still holds it.
    node->kind = KEY;
    return true;
  }
  if (!node->children.empty()) {
    // Deeper keys still pass through the node, so it stays as a prefix and no row goes.
    node->kind = PREFIX;
    return true;
  }

  while (node->parent != root.get() && node->parent->kind == PREFIX && node->parent->children.size() == 1) {
    node = node->parent;
  }
  Children& siblings = node->parent->children;
  const auto it = siblings.begin() + node->get_row();
  // The pointer is moved out before erasing, so the erase destroys an empty unique_ptr.
  // clear_children() then dismantles the subtree without recursion.
  std::unique_ptr<Node> removed = std::move(*it);
  siblings.erase(it);
  clear_children(*removed);
  return true;
}

void IndexedStringTree::clear() {
  clear_children(*root);
}

void IndexedStringTree::clear_children(Node& node) {
  // Without recursion: a key of many components makes a deep chain of nodes.
  Children pending = std::move(node.children);
  // A moved-from vector is only valid, not surely empty. Clearing it makes the node's empty state
  // definite.
  node.children.clear();
  while (!pending.empty()) {
    std::unique_ptr<Node> last = std::move(pending.back());
    pending.pop_back();
    // Each node's children move to the pending list before the node is destroyed at the end of the
    // iteration, so it always dies childless.
    for (std::unique_ptr<Node>& child : last->children) {
      pending.push_back(std::move(child));
    }
  }
}

}  // namespace VelmoraEditor
