#pragma once

#include "text_resources/indexed_string_tree.h"

#include <QAbstractItemModel>
#include <QItemSelectionModel>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

#include <functional>
#include <string>

namespace Velmora {
class LuaData;
}

namespace VelmoraEditor {

class Quest;

/**
 * \brief What the dialogs and strings models share: a language's dotted keys as a Qt tree.
 *
 * Holds the quest, the edited language, the key tree (own keys, and the keys
 * of a compared language as references), the compared language's id and the
 * selection. It announces every change of the tree to the views as row
 * insertions and removals (the rows are announced before the tree changes, so
 * that Qt's model checks hold) or as a change of a row that stays.
 *
 * Operations by prefix act on whole key segments: the prefix "a" covers "a"
 * and "a.x", never "ab". They are all-or-nothing: a step that fails undoes the
 * steps before it.
 *
 * Derived models own the engine's data of both languages and give the names,
 * messages, pictures and signals of their kind of text.
 */
class KeyTreeModel : public QAbstractItemModel {
  Q_OBJECT

public:
  /** Pictures of a key's row, by the first rule that applies (see data_of_key_column()). */
  struct Pictures {
    const char* missing_below;          ///< An own key with a key missing below it.
    const char* own_with_children;      ///< An own key with children.
    const char* own;                    ///< An own key.
    const char* folder;                 ///< A prefix with nothing missing below it.
    const char* missing;                ///< A key that only the compared language has.
    const char* missing_with_children;  ///< The same, with children.
    const char* folder_missing;         ///< A prefix with something missing below it.
  };

  ~KeyTreeModel() override;

  const Quest& get_quest() const;
  QString get_language_id() const;

  // Qt's item model.
  int columnCount(const QModelIndex& parent = QModelIndex()) const override;
  int rowCount(const QModelIndex& parent = QModelIndex()) const override;
  QModelIndex index(int row, int column, const QModelIndex& parent = QModelIndex()) const override;
  QModelIndex parent(const QModelIndex& model_index) const override;
  bool hasChildren(const QModelIndex& parent = QModelIndex()) const override;

  /** Whether a key can be stored: not empty, not starting or ending with ".". */
  static bool is_valid_key(const QString& key);
  /** Whether this language has the key. */
  virtual bool key_exists(const QString& key) const = 0;
  /** Whether some key of this language is covered by the prefix (is it or lies below it). */
  virtual bool prefix_exists(const QString& prefix) const = 0;
  /**
   * \brief Whether the keys covered by a prefix can take a new prefix: none of the new keys exists yet.
   *
   * Otherwise gives the first new key, in key order, that exists. The keys are
   * taken as they are before the change.
   */
  bool can_change_prefix(const QString& prefix, const QString& new_prefix, QString& clashing_key) const;

  // Selection.
  QItemSelectionModel& get_selection_model();
  /** The key of the first selected row, or an empty string. */
  QString get_selected_key() const;
  bool is_selection_empty() const;
  void clear_selection();

  // Comparison with another language.
  QString get_translation_id() const;
  /** Compares with another language; nothing happens when it is already the compared one. */
  void set_translation_id(const QString& language_id);
  /**
   * \brief Reads the compared language's file again.
   *
   * \throws EditorException when it cannot be read; the comparison is then off.
   */
  void reload_translation();
  /** Stops comparing. */
  void clear_translation();
  /**
   * \brief Whether the compared language has this key or a key below it that this language lacks.
   *
   * Always false without a compared language.
   */
  bool has_missing_translation(const QString& key) const;

public slots:
  /** Writes this language's file; \throws EditorException when it cannot be written. */
  virtual void save() const = 0;

signals:
  void key_created(const QString& key);
  void key_renamed(const QString& key, const QString& new_key);
  void key_deleted(const QString& key);

protected:
  /** A change of a key by a prefix operation: the key and its new key. */
  using KeyChange = QPair<QString, QString>;

  /** The messages of a kind of text: a file that fails, and the refusals of the operations on keys. */
  enum class Message {
    OPEN_FAILED,      ///< The file cannot be read (with its path).
    SAVE_FAILED,      ///< The file cannot be written (with its path).
    INVALID_KEY,            ///< Creating: the key is not valid.
    INVALID_NEW_KEY,        ///< Renaming: the new key is not valid.
    MISSING_KEY,            ///< Renaming: the key does not exist.
    KEY_TO_DELETE_MISSING,  ///< Deleting: the key does not exist.
    KEY_EXISTS,             ///< Creating or renaming: the (new) key exists.
  };

  KeyTreeModel(const Quest& quest, const QString& language_id, int column_count, QObject* parent);

  // What a derived model tells of its data.
  virtual bool translated_key_exists(const QString& key) const = 0;
  /** The own keys covered by a prefix, in byte order of their UTF-8 text. */
  virtual QStringList get_own_keys(const QString& prefix) const = 0;
  /** The compared keys covered by a prefix, in byte order of their UTF-8 text. */
  virtual QStringList get_translated_keys_of(const QString& prefix) const = 0;
  /** Whether one of the compared keys strictly below a key is missing from this language. */
  virtual bool is_translation_missing_below(const QString& key) const = 0;
  /** The data of the compared language. */
  virtual Velmora::LuaData& get_translation_data() = 0;
  virtual void clear_translation_data() = 0;
  /** The path of a language's file of this kind of text. */
  virtual QString get_file_path(const QString& language_id) const = 0;
  /** A message of this kind of text, with its argument (a path or a key) in place. */
  virtual QString get_message(Message message, const QString& argument) const = 0;
  /** \throws EditorException with the message of a refusal. */
  [[noreturn]] void throw_refusal(Message message, const QString& key) const;
  /** \throws EditorException when this language does not have the key. */
  void check_key_exists(const QString& key) const;
  /** Creates a copy of a key's entry under a new key, with the checks and signals of a creation. */
  virtual void copy_entry(const QString& key, const QString& new_key) = 0;
  /** Renames a key, with the checks and signals of a rename. */
  virtual void rename_entry(const QString& key, const QString& new_key) = 0;
  /** Deletes a key's entry, with the checks and signals of a deletion. */
  virtual void delete_entry(const QString& key) = 0;
  /** Called after the compared value of a key that has a row changed. */
  virtual void translation_changed(const QString& key);
  /** Called after the compared language was loaded, cleared or failed to load. */
  virtual void translation_id_changed();

  /** Reads a data file into the data; \throws EditorException with the reason, and the file and line. */
  void load_file(Velmora::LuaData& data, const QString& path) const;
  /** Writes a data file; \throws EditorException with the engine's reason. */
  void save_file(const Velmora::LuaData& data, const QString& path) const;

  // Tree and indexes.
  const IndexedStringTree& get_tree() const;
  /** Fills the tree with the own keys, without announcing (before any view). */
  void build_tree(const QStringList& keys);
  QString key_of(const QModelIndex& model_index) const;
  QModelIndex index_of(const QString& key, int column) const;
  /** Adds an own key to the tree and announces the new rows, or the change of a row that stays. */
  void add_key_to_tree(const QString& key);
  /** Removes an own key from the tree and announces the rows that go, or the change of a row that stays. */
  void remove_key_from_tree(const QString& key);
  /** Announces a change of every column of a key's row. */
  void announce_row_changed(const QString& key);
  /** The display of column 0: the key's last component, and its picture. */
  QVariant data_of_key_column(const QModelIndex& model_index, int role, const Pictures& pictures) const;

  // Selection.
  /** Selects the whole row of a key, or clears the selection when the key has no row. */
  void select_key(const QString& key);

  /** Forgets the selection while a structural change runs, and selects the key again afterwards if it still
   * has a row. */
  class SelectionKeeper {
  public:
    explicit SelectionKeeper(KeyTreeModel& model);
    ~SelectionKeeper();
    SelectionKeeper(const SelectionKeeper&) = delete;
    SelectionKeeper& operator=(const SelectionKeeper&) = delete;

  private:
    KeyTreeModel& model;
    QString key;
  };

  // Operations on keys, with their checks, the selection kept, the tree announced and the signal.
  /** Creates a key that the function adds to the data (false: the data refused it). */
  void create_key(const QString& key, const std::function<bool(const std::string&)>& add);
  /** Renames a key in the data through the function; returns the new key. */
  QString change_key(const QString& key, const QString& new_key,
                     const std::function<bool(const std::string&, const std::string&)>& rename);
  /** Deletes a key that the function removes from the data. */
  void delete_key(const QString& key, const std::function<void(const std::string&)>& remove);

  // Prefix operations.
  /** The own keys that a prefix operation changes: none for the empty prefix, which is no segment. */
  QStringList get_keys_of_prefix(const QString& prefix) const;
  /** Copies every key covered by a prefix to the new prefix, or none. */
  void copy_keys(const QString& prefix, const QString& new_prefix);
  /** Renames every key covered by a prefix to the new prefix, or none; returns the (key, new key) pairs. */
  QList<KeyChange> change_key_prefix(const QString& prefix, const QString& new_prefix);
  /**
   * \brief Deletes every key covered by a prefix, or none, and returns each with its value.
   *
   * \param get_value The value of a key before its deletion.
   * \param create Creates a key again with its value (to undo a deletion after a failure).
   */
  template <typename Value, typename GetValue, typename Create>
  QList<QPair<QString, Value>> delete_keys(const QString& prefix, GetValue get_value, Create create) {
    QList<QPair<QString, Value>> removed;
    for (const QString& key : get_keys_of_prefix(prefix)) {
      removed.append({ key, get_value(key) });
    }
    SelectionKeeper selection(*this);
    run_all_or_nothing(
        removed, [this](const QPair<QString, Value>& entry) { delete_entry(entry.first); },
        [&create](const QPair<QString, Value>& entry) { create(entry.first, entry.second); });
    return removed;
  }
  /** The own keys covered by a prefix with the new prefix in place of the old one, in key order. */
  QList<KeyChange> get_prefix_changes(const QString& prefix, const QString& new_prefix) const;
  /**
   * \brief The changes of a prefix operation, once none of the new keys exists and every one is valid.
   * \throws EditorException with the first new key that exists, or the first invalid one.
   */
  QList<KeyChange> get_checked_prefix_changes(const QString& prefix, const QString& new_prefix,
                                              Message invalid_key_message) const;
  /**
   * \brief Runs one step per item in order; when a step throws, undoes the steps done, last first, and
   * rethrows.
   */
  template <typename Item, typename Step, typename UndoStep>
  static void run_all_or_nothing(const QList<Item>& items, Step step, UndoStep undo_step) {
    qsizetype done = 0;
    try {
      for (; done < items.size(); ++done) {
        step(items[done]);
      }
    } catch (...) {
      while (done > 0) {
        --done;
        undo_step(items[done]);
      }
      throw;
    }
  }


private:
  void clear_translation_from_tree();
  void add_translation_to_tree();

  const Quest& quest;
  const QString language_id;
  const int column_count;
  IndexedStringTree tree;
  QString translation_id;
  QItemSelectionModel selection_model;
};

/** The keys of an engine map (UTF-8 keys) covered by a prefix: the prefix itself and the keys below it. */
template <typename Map>
QStringList get_covered_keys(const Map& map, const QString& prefix) {
  QStringList keys;
  if (prefix.isEmpty()) {
    keys.reserve(static_cast<qsizetype>(map.size()));
    for (const auto& kvp : map) {
      keys << QString::fromStdString(kvp.first);
    }
    return keys;
  }
  const std::string key = prefix.toStdString();
  if (map.find(key) != map.end()) {
    keys << prefix;
  }
  const std::string below = key + ".";
  for (auto it = map.lower_bound(below); it != map.end() && it->first.compare(0, below.size(), below) == 0;
       ++it) {
    keys << QString::fromStdString(it->first);
  }
  return keys;
}

/** Whether some key of an engine map is covered by a prefix. */
template <typename Map>
bool has_covered_key(const Map& map, const QString& prefix) {
  if (prefix.isEmpty()) {
    return !map.empty();
  }
  const std::string key = prefix.toStdString();
  if (map.find(key) != map.end()) {
    return true;
  }
  const std::string below = key + ".";
  const auto it = map.lower_bound(below);
  return it != map.end() && it->first.compare(0, below.size(), below) == 0;
}

/** Whether a key strictly below a key in one engine map is missing from another. */
template <typename Map, typename OtherMap>
bool has_key_below_missing_from(const Map& map, const QString& key, const OtherMap& other) {
  const std::string below = key.toStdString() + ".";
  for (auto it = map.lower_bound(below); it != map.end() && it->first.compare(0, below.size(), below) == 0;
       ++it) {
    if (other.find(it->first) == other.end()) {
      return true;
    }
  }
  return false;
}

/**
 * \brief What a model needs of the engine's data of one kind of text.
 *
 * Each kind specializes it with: Value, the contents of one key; get(), the
 * ordered map from UTF-8 key to value; add(), set_key() and remove().
 */
template <typename Resources>
struct TextEntries;

/**
 * \brief A key tree model over the engine's data of one kind of text, for this
 * language and the compared one.
 *
 * Answers for the data everything the key tree model asks, and gives the
 * derived model the operations by key on its values.
 */
template <typename Resources>
class KeyTreeModelOf : public KeyTreeModel {
public:
  using Entries = TextEntries<Resources>;
  using Value = typename Entries::Value;
  /** A key removed by a prefix operation, with its value. */
  using RemovedEntry = QPair<QString, Value>;

  bool key_exists(const QString& key) const override {
    return Entries::get(resources).count(key.toStdString()) != 0;
  }

  bool prefix_exists(const QString& prefix) const override {
    return has_covered_key(Entries::get(resources), prefix);
  }

  void save() const override { save_file(resources, get_file_path(get_language_id())); }

protected:
  KeyTreeModelOf(const Quest& quest, const QString& language_id, int column_count, QObject* parent) :
    KeyTreeModel(quest, language_id, column_count, parent) {}

  /** Reads the language's file and fills the tree; \throws EditorException. */
  void load() {
    load_file(resources, get_file_path(get_language_id()));
    build_tree(get_own_keys(QString()));
  }


  /** The value of a key of this language, or an empty value. */
  Value get_value(const QString& key) const { return value_in(resources, key); }
  /** The value of a key of the compared language, or an empty value. */
  Value get_translated_value(const QString& key) const { return value_in(translation_resources, key); }

  void create_entry(const QString& key, const Value& value) {
    create_key(key, [this, &value](const std::string& entry_key) {
      return Entries::add(resources, entry_key, value);
    });
  }

  QString set_entry_key(const QString& key, const QString& new_key) {
    return change_key(key, new_key, [this](const std::string& entry_key, const std::string& new_entry_key) {
      return Entries::set_key(resources, entry_key, new_entry_key);
    });
  }

  void remove_entry(const QString& key) {
    delete_key(key, [this](const std::string& entry_key) { Entries::remove(resources, entry_key); });
  }

  QList<RemovedEntry> remove_entries(const QString& prefix) {
    return delete_keys<Value>(
        prefix, [this](const QString& key) { return get_value(key); },
        [this](const QString& key, const Value& value) { create_entry(key, value); });
  }

  bool translated_key_exists(const QString& key) const override {
    return Entries::get(translation_resources).count(key.toStdString()) != 0;
  }
  QStringList get_own_keys(const QString& prefix) const override {
    return get_covered_keys(Entries::get(resources), prefix);
  }
  QStringList get_translated_keys_of(const QString& prefix) const override {
    return get_covered_keys(Entries::get(translation_resources), prefix);
  }
  bool is_translation_missing_below(const QString& key) const override {
    return has_key_below_missing_from(Entries::get(translation_resources), key, Entries::get(resources));
  }
  Velmora::LuaData& get_translation_data() override { return translation_resources; }
  void clear_translation_data() override { translation_resources.clear(); }
  void copy_entry(const QString& key, const QString& new_key) override {
    create_entry(new_key, get_value(key));
  }
  void rename_entry(const QString& key, const QString& new_key) override { set_entry_key(key, new_key); }
  void delete_entry(const QString& key) override { remove_entry(key); }

  Resources resources;              ///< This language's data.
  Resources translation_resources;  ///< The compared language's data, never saved.

private:
  static Value value_in(const Resources& data, const QString& key) {
    const auto& entries = Entries::get(data);
    const auto it = entries.find(key.toStdString());
    return it != entries.end() ? it->second : Value();
  }
};

}  // namespace VelmoraEditor
