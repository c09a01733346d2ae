/*
 * Presents the keys of one language's text as a Qt item tree backed by IndexedStringTree, using
 * node addresses as internal pointers. Key operations check the request, hold the selection with
 * SelectionKeeper, let a caller-supplied function change the data, then mirror the change in the
 * tree with row-insert, row-remove or data-changed signals. Prefix operations build the full list
 * of key changes and check it before any change is made. A compared language adds its keys as
 * references. Its tree entries are cleared while its data is still loaded, and are added again
 * after it loads, with hooks for subclasses to react.
 */
#include "text_resources/key_tree_model.h"
#include "core/data_files.h"
#include "core/editor_exception.h"
#include "core/quest.h"

#include <QIcon>
#include <QItemSelection>

namespace VelmoraEditor {

using Node = IndexedStringTree::Node;

// The tree separator "." matches the dots that is_valid_key() forbids at either end of a key.
KeyTreeModel::KeyTreeModel(const Quest& quest, const QString& language_id, int column_count,
                           QObject* parent) :
  QAbstractItemModel(parent),
  quest(quest),
  language_id(language_id),
  column_count(column_count),
  tree("."),
  selection_model(this) {}

KeyTreeModel::~KeyTreeModel() = default;

const Quest& KeyTreeModel::get_quest() const {
  return quest;
}

QString KeyTreeModel::get_language_id() const {
  return language_id;
}

void KeyTreeModel::load_file(Velmora::LuaData& data, const QString& path) const {
  DataFiles::load(data, path, get_message(Message::OPEN_FAILED, path));
}

void KeyTreeModel::save_file(const Velmora::LuaData& data, const QString& path) const {
  DataFiles::save(data, path, get_message(Message::SAVE_FAILED, path));
}

bool KeyTreeModel::is_valid_key(const QString& key) {
  // Only the ends are checked, matching the tree's expectation that keys do not start or end with
  // the separator.
  return !key.isEmpty() && !key.startsWith('.') && !key.endsWith('.');
}

// ---------------------------------------------------------------- Item model

int KeyTreeModel::columnCount(const QModelIndex&) const {
  return column_count;
}

int KeyTreeModel::rowCount(const QModelIndex& parent) const {
  if (!parent.isValid()) {
    return tree.get_root()->get_row_count();
  }
  // Only column 0 carries children, so the other columns of a row never expand.
  if (parent.column() != 0) {
    return 0;
  }
  return IndexedStringTree::to_node(parent.internalPointer())->get_row_count();
}

QModelIndex KeyTreeModel::index(int row, int column, const QModelIndex& parent) const {
  // hasIndex() rejects rows past rowCount() and columns past column_count, including any child of
  // a column other than 0.
  if (!hasIndex(row, column, parent)) {
    return QModelIndex();
  }
  const Node* parent_node =
      parent.isValid() ? IndexedStringTree::to_node(parent.internalPointer()) : tree.get_root();
  const Node* node = parent_node->get_child(row);
  if (node == nullptr) {
    return QModelIndex();
  }
  return createIndex(row, column, const_cast<Node*>(node));
}

QModelIndex KeyTreeModel::parent(const QModelIndex& model_index) const {
  if (!model_index.isValid()) {
    return QModelIndex();
  }
  const Node* parent_node = IndexedStringTree::to_node(model_index.internalPointer())->get_parent();
  // Top-level nodes have the root as parent, and the root is the invalid index.
  if (parent_node == nullptr || parent_node == tree.get_root()) {
    return QModelIndex();
  }
  return createIndex(parent_node->get_row(), 0, const_cast<Node*>(parent_node));
}

bool KeyTreeModel::hasChildren(const QModelIndex& parent) const {
  return rowCount(parent) > 0;
}

const IndexedStringTree& KeyTreeModel::get_tree() const {
  return tree;
}

void KeyTreeModel::build_tree(const QStringList& keys) {
  // The tree is rebuilt without emitting row signals.
  tree.clear();
  for (const QString& key : keys) {
    tree.add_key(key);
  }
}

QString KeyTreeModel::key_of(const QModelIndex& model_index) const {
  if (!model_index.isValid()) {
    return QString();
  }
  return IndexedStringTree::to_node(model_index.internalPointer())->get_key();
}

QModelIndex KeyTreeModel::index_of(const QString& key, int column) const {
  const Node* node = tree.get_node(key);
  // The root and unknown keys both map to an invalid index. The row comes from a binary search
  // among the node's siblings.
  if (node == nullptr || node == tree.get_root()) {
    return QModelIndex();
  }
  return createIndex(node->get_row(), column, const_cast<Node*>(node));
}

void KeyTreeModel::add_key_to_tree(const QString& key) {
  QString parent_key;
  int row = -1;
  // The insertion point is asked for before the tree changes, so beginInsertRows() announces the
  // topmost new node while the tree is still in its old shape. Deeper new nodes arrive as that
  // row's descendants. An existing node only changes kind, for example from prefix to key, so its
  // row is repainted instead.
  if (tree.find_insertion(key, parent_key, row)) {
    beginInsertRows(index_of(parent_key, 0), row, row);
    tree.add_key(key);
    endInsertRows();
  } else {
    tree.add_key(key);
    announce_row_changed(key);
  }
}

void KeyTreeModel::remove_key_from_tree(const QString& key) {
  QString parent_key;
  int row = -1;
  // A childless own key leaves with the prefixes that only it needed, as one removed row.
  // Otherwise remove_key() keeps the node as a prefix, or leaves a reference untouched, and the
  // row's icon may change.
  if (tree.can_remove_key(key, parent_key, row)) {
    beginRemoveRows(index_of(parent_key, 0), row, row);
    tree.remove_key(key);
    endRemoveRows();
  } else if (tree.remove_key(key)) {
    announce_row_changed(key);
  }
}

void KeyTreeModel::announce_row_changed(const QString& key) {
  const QModelIndex first = index_of(key, 0);
  if (first.isValid()) {
    emit dataChanged(first, index_of(key, column_count - 1));
  }
}

QVariant KeyTreeModel::data_of_key_column(const QModelIndex& model_index, int role,
                                          const Pictures& pictures) const {
  if (!model_index.isValid() || model_index.column() != 0) {
    return QVariant();
  }
  const Node* node = IndexedStringTree::to_node(model_index.internalPointer());
  // Only the last component is shown; the tree's nesting shows the rest.
  if (role == Qt::DisplayRole) {
    return node->get_component();
  }
  if (role != Qt::DecorationRole) {
    return QVariant();
  }

  const QString key = node->get_key();
  const bool has_children = node->get_row_count() > 0;
  const bool missing = has_missing_translation(key);
  const char* picture = nullptr;
  // Own keys get the own icon, or the missing-below one when translation is missing. Other nodes
  // are plain folders when nothing is missing. A childless one missing translation is a key of the
  // compared language alone. With children, the icon depends on whether the compared language
  // holds that key itself. Example: a node only in the compared language, with children, gets
  // missing_with_children.
  if (key_exists(key)) {
    picture = missing ? pictures.missing_below : (has_children ? pictures.own_with_children : pictures.own);
  } else if (!missing) {
    picture = pictures.folder;
  } else if (!has_children) {
    picture = pictures.missing;
  } else if (translated_key_exists(key)) {
    picture = pictures.missing_with_children;
  } else {
    picture = pictures.folder_missing;
  }
  return QIcon(QString::fromLatin1(picture));
}

// ---------------------------------------------------------------- Selection

QItemSelectionModel& KeyTreeModel::get_selection_model() {
  return selection_model;
}

bool KeyTreeModel::is_selection_empty() const {
  return !selection_model.hasSelection();
}

void KeyTreeModel::clear_selection() {
  selection_model.clearSelection();
}

QString KeyTreeModel::get_selected_key() const {
  const QModelIndexList selected = selection_model.selectedIndexes();
  // select_key() selects whole rows, so the first selected index gives the row's key.
  return selected.isEmpty() ? QString() : key_of(selected.first());
}

void KeyTreeModel::select_key(const QString& key) {
  const QModelIndex first = index_of(key, 0);
  if (!first.isValid()) {
    selection_model.clearSelection();
    return;
  }
  selection_model.select(QItemSelection(first, index_of(key, column_count - 1)),
                         QItemSelectionModel::ClearAndSelect);
}

// The selected key is remembered and the selection cleared before the tree changes. The key, not
// an index, survives rows moving or going.
KeyTreeModel::SelectionKeeper::SelectionKeeper(KeyTreeModel& model) :
  model(model), key(model.get_selected_key()) {
  model.clear_selection();
}

KeyTreeModel::SelectionKeeper::~SelectionKeeper() {
  // The destructor also runs when a refusal is thrown, so the old selection comes back on failure
  // as well. A key whose node went is left unselected.
  if (!key.isEmpty() && model.tree.key_exists(key)) {
    model.select_key(key);
  }
}

// ---------------------------------------------------------------- Operations on keys

void KeyTreeModel::throw_refusal(Message message, const QString& key) const {
  throw EditorException(get_message(message, key));
}

void KeyTreeModel::check_key_exists(const QString& key) const {
  if (!key_exists(key)) {
    throw_refusal(Message::MISSING_KEY, key);
  }
}

void KeyTreeModel::create_key(const QString& key, const std::function<bool(const std::string&)>& add) {
  // Every check runs before the data changes. The add function's false result is refused too, and
  // the tree is updated only after the data accepted the key.
  if (!is_valid_key(key)) {
    throw_refusal(Message::INVALID_KEY, key);
  }
  if (key_exists(key)) {
    throw_refusal(Message::KEY_EXISTS, key);
  }
  SelectionKeeper selection(*this);
  if (!add(key.toStdString())) {
    throw_refusal(Message::INVALID_KEY, key);
  }
  add_key_to_tree(key);
  emit key_created(key);
}

QString KeyTreeModel::change_key(const QString& key, const QString& new_key,
                                 const std::function<bool(const std::string&, const std::string&)>& rename) {
  // Renaming to the same key is a no-op and returns at once, before the existence checks that
  // would refuse it.
  if (new_key == key) {
    return key;
  }
  if (!key_exists(key)) {
    throw_refusal(Message::MISSING_KEY, key);
  }
  if (key_exists(new_key)) {
    throw_refusal(Message::KEY_EXISTS, new_key);
  }
  if (!is_valid_key(new_key)) {
    throw_refusal(Message::INVALID_NEW_KEY, new_key);
  }
  SelectionKeeper selection(*this);
  if (!rename(key.toStdString(), new_key.toStdString())) {
    throw_refusal(Message::INVALID_NEW_KEY, new_key);
  }
  // The tree follows the rename as a removal then an insertion, since the new key may sit under
  // another parent and row.
  remove_key_from_tree(key);
  add_key_to_tree(new_key);
  emit key_renamed(key, new_key);
  return new_key;
}

void KeyTreeModel::delete_key(const QString& key, const std::function<void(const std::string&)>& remove) {
  if (!key_exists(key)) {
    throw_refusal(Message::KEY_TO_DELETE_MISSING, key);
  }
  SelectionKeeper selection(*this);
  // The data is removed before the tree, and remove_key_from_tree() asks the tree what goes.
  remove(key.toStdString());
  remove_key_from_tree(key);
  emit key_deleted(key);
}

// ---------------------------------------------------------------- Prefix operations

QStringList KeyTreeModel::get_keys_of_prefix(const QString& prefix) const {
  // An empty prefix gives no keys, so prefix operations with it change nothing.
  if (prefix.isEmpty()) {
    return QStringList();
  }
  return get_own_keys(prefix);
}

QList<KeyTreeModel::KeyChange> KeyTreeModel::get_prefix_changes(const QString& prefix,
                                                                const QString& new_prefix) const {
  QList<KeyChange> changes;
  const QStringList keys = get_keys_of_prefix(prefix);
  changes.reserve(keys.size());
  for (const QString& key : keys) {
    // The prefix is swapped and the rest kept. For prefix "chest" and new prefix "box",
    // "chest.found.key" becomes "box.found.key".
    changes.append({ key, new_prefix + key.mid(prefix.size()) });
  }
  return changes;
}

bool KeyTreeModel::can_change_prefix(const QString& prefix, const QString& new_prefix,
                                     QString& clashing_key) const {
  for (const KeyChange& change : get_prefix_changes(prefix, new_prefix)) {
    // The first target key that already exists is reported, and the scan stops there.
    if (key_exists(change.second)) {
      clashing_key = change.second;
      return false;
    }
  }
  return true;
}

QList<KeyTreeModel::KeyChange> KeyTreeModel::get_checked_prefix_changes(const QString& prefix,
                                                                        const QString& new_prefix,
                                                                        Message invalid_key_message) const {
  QString key;
  // Clashes are checked before validity. Both checks finish before anything changes, so a refusal
  // leaves the data as it was.
  if (!can_change_prefix(prefix, new_prefix, key)) {
    throw_refusal(Message::KEY_EXISTS, key);
  }
  const QList<KeyChange> changes = get_prefix_changes(prefix, new_prefix);
  for (const KeyChange& change : changes) {
    if (!is_valid_key(change.second)) {
      throw_refusal(invalid_key_message, change.second);
    }
  }
  return changes;
}

void KeyTreeModel::copy_keys(const QString& prefix, const QString& new_prefix) {
  const QList<KeyChange> changes = get_checked_prefix_changes(prefix, new_prefix, Message::INVALID_KEY);
  // The selection is put back once, not after each step, so that views follow it once.
  SelectionKeeper selection(*this);
  // The second function undoes one step of the first: it deletes the copy that was made.
  run_all_or_nothing(
      changes, [this](const KeyChange& change) { copy_entry(change.first, change.second); },
      [this](const KeyChange& change) { delete_entry(change.second); });
}

QList<KeyTreeModel::KeyChange> KeyTreeModel::change_key_prefix(const QString& prefix,
                                                               const QString& new_prefix) {
  const QList<KeyChange> changes = get_checked_prefix_changes(prefix, new_prefix, Message::INVALID_NEW_KEY);
  SelectionKeeper selection(*this);
  // The second function renames a key back from its new name to its old one.
  run_all_or_nothing(
      changes, [this](const KeyChange& change) { rename_entry(change.first, change.second); },
      [this](const KeyChange& change) { rename_entry(change.second, change.first); });
  return changes;
}

// ---------------------------------------------------------------- Comparison

QString KeyTreeModel::get_translation_id() const {
  return translation_id;
}

void KeyTreeModel::set_translation_id(const QString& language_id) {
  // Setting the same language again loads nothing.
  if (language_id == translation_id) {
    return;
  }
  translation_id = language_id;
  reload_translation();
}

void KeyTreeModel::reload_translation() {
  // References leave the tree while the old translation data is still loaded, because
  // clear_translation_from_tree() lists them from that data.
  clear_translation_from_tree();
  if (translation_id.isEmpty()) {
    clear_translation_data();
    translation_id_changed();
    return;
  }

  clear_translation_data();
  try {
    // If loading fails, the tree holds no references and the data stays cleared; the id is cleared
    // too, so the model is consistent when the exception reaches the caller.
    load_file(get_translation_data(), get_file_path(translation_id));
  } catch (const EditorException&) {
    translation_id.clear();
    translation_id_changed();
    throw;
  }
  add_translation_to_tree();
  translation_id_changed();
}

void KeyTreeModel::clear_translation() {
  if (translation_id.isEmpty()) {
    return;
  }
  translation_id.clear();
  clear_translation_from_tree();
  clear_translation_data();
  translation_id_changed();
}

bool KeyTreeModel::has_missing_translation(const QString& key) const {
  // Without a compared language nothing is missing. A key that only the compared language holds is
  // missing here.
  if (translation_id.isEmpty()) {
    return false;
  }
  if (!key_exists(key) && translated_key_exists(key)) {
    return true;
  }
  return is_translation_missing_below(key);
}

void KeyTreeModel::add_translation_to_tree() {
  for (const QString& key : get_translated_keys_of(QString())) {
    QString parent_key;
    int row = -1;
    // As in add_key_to_tree(), rows are announced before the tree changes. The outs given to
    // add_ref() are overwritten but not used afterward.
    if (tree.find_insertion(key, parent_key, row)) {
      beginInsertRows(index_of(parent_key, 0), row, row);
      tree.add_ref(key, parent_key, row);
      endInsertRows();
    } else {
      // The node existed, as a prefix or an own key, and has just become a reference, so only its
      // look changes.
      tree.add_ref(key, parent_key, row);
      translation_changed(key);
    }
  }
}

void KeyTreeModel::clear_translation_from_tree() {
  for (const QString& key : get_translated_keys_of(QString())) {
    // An own key must stay in the tree when its reference goes, so it is never removed as a row.
    // remove_ref() keeps it and turns it back into a key.
    const bool own = key_exists(key);
    QString parent_key;
    int row = -1;
    if (tree.can_remove_ref(key, parent_key, row) && !own) {
      beginRemoveRows(index_of(parent_key, 0), row, row);
      tree.remove_ref(key, false);
      endRemoveRows();
    } else {
      // Here the node stays. It becomes the owner's key if owned, or a prefix if deeper keys pass
      // through it, and only its look changes.
      tree.remove_ref(key, own);
      translation_changed(key);
    }
  }
}

// These default hooks do nothing. Subclasses can react to a reference appearing or going, and to
// the compared language changing.
void KeyTreeModel::translation_changed(const QString&) {}

void KeyTreeModel::translation_id_changed() {}

}  // namespace VelmoraEditor
