/*
 * Adapts the generic KeyTreeModelOf to the engine's string resources by supplying its three
 * columns, its icons, its file path and its messages. Most public methods forward to a base helper
 * under a string-specific name. The base's key signals are relayed as string signals. Editing the
 * value column changes no data: setData emits set_value_requested, and the editor turns it into a
 * command that calls set_string, create_string or delete_string. set_string writes a value on the
 * resources, then notifies views with dataChanged and listeners with string_value_changed.
 */
#include "text_resources/strings_model.h"
#include "core/editor_exception.h"
#include "core/quest.h"

namespace VelmoraEditor {

namespace {

// Icon paths for the key column, passed to data_of_key_column; the Pictures type fixes which entry
// serves which state.
const KeyTreeModel::Pictures string_pictures = {
  ":/images/icon_strings_missing.svg",
  ":/images/icon_strings.svg",
  ":/images/icon_string.svg",
  ":/images/icon_folder_open.svg",
  ":/images/icon_string_missing.svg",
  ":/images/icon_strings_missing.svg",
  ":/images/icon_folder_open_missing.svg",
};

}  // namespace

StringsModel::StringsModel(const Quest& quest, const QString& language_id, QObject* parent) :
  KeyTreeModelOf(quest, language_id, 3, parent) {
  connect(this, &KeyTreeModel::key_created, this, &StringsModel::string_created);
  connect(this, &KeyTreeModel::key_renamed, this, &StringsModel::string_key_changed);
  connect(this, &KeyTreeModel::key_deleted, this, &StringsModel::string_deleted);
  // Reads the language's strings file; the header states that a read failure throws
  // EditorException.
  load();
}

QString StringsModel::get_file_path(const QString& language_id) const {
  return get_quest().get_strings_path(language_id);
}

// ---------------------------------------------------------------- Item model

QVariant StringsModel::data(const QModelIndex& model_index, int role) const {
  if (!model_index.isValid()) {
    return QVariant();
  }
  switch (model_index.column()) {
    case value_column:
      // EditRole returns the value too, so an in-place editor opens with the current text. A key
      // without a string shows an empty cell, and typing into it asks for the string's creation.
      if (role == Qt::DisplayRole || role == Qt::EditRole) {
        const QString key = index_to_key(model_index);
        if (string_exists(key)) {
          return get_string(key);
        }
      }
      return QVariant();
    case translation_column:
      // The translation is only displayed, never given for editing.
      if (role == Qt::DisplayRole) {
        const QString key = index_to_key(model_index);
        if (translated_string_exists(key)) {
          return get_translated_string(key);
        }
      }
      return QVariant();
    default:
      // Any other column, in practice the key column, gets its text and icon from the base.
      return data_of_key_column(model_index, role, string_pictures);
  }
}

QVariant StringsModel::headerData(int section, Qt::Orientation, int role) const {
  if (role != Qt::DisplayRole) {
    return QVariant();
  }
  switch (section) {
    case 0:
      return tr("Key");
    case value_column:
      return tr("Value");
    case translation_column:
      // Shows the compared language's id, for example "Translation (fr)". translation_id_changed()
      // refreshes this header.
      return get_translation_id().isEmpty() ? tr("Translation")
                                            : tr("Translation (%1)").arg(get_translation_id());
    default:
      return QVariant();
  }
}

Qt::ItemFlags StringsModel::flags(const QModelIndex& model_index) const {
  if (!model_index.isValid()) {
    return Qt::NoItemFlags;  // The root is no item.
  }
  Qt::ItemFlags flags = Qt::ItemIsSelectable | Qt::ItemIsEnabled;
  // Only the value column is editable; keys change through the dialogs.
  if (model_index.column() == value_column) {
    flags |= Qt::ItemIsEditable;
  }
  return flags;
}

bool StringsModel::setData(const QModelIndex& model_index, const QVariant& value, int role) {
  // Other columns and roles are refused, so views never write them here.
  if (!model_index.isValid() || model_index.column() != value_column || role != Qt::EditRole) {
    return false;
  }
  // The editor decides what an edit means (changing, creating a string) and makes it undoable.
  emit set_value_requested(index_to_key(model_index), value.toString());
  // True is returned whatever the editor then does. The cell is redrawn only when a change reaches
  // the model through a command.
  return true;
}

QString StringsModel::index_to_key(const QModelIndex& model_index) const {
  return key_of(model_index);
}

QModelIndex StringsModel::key_to_index(const QString& key, int column) const {
  return index_of(key, column);
}

// ---------------------------------------------------------------- Keys and values

bool StringsModel::string_exists(const QString& key) const {
  return key_exists(key);
}

QStringList StringsModel::get_keys(const QString& prefix) const {
  return get_own_keys(prefix);
}

QString StringsModel::get_string(const QString& key) const {
  return QString::fromStdString(get_value(key));
}

void StringsModel::set_string(const QString& key, const QString& value) {
  check_key_exists(key);
  // check_key_exists() runs first. An unchanged value, or a change the resources refuse, emits no
  // signal.
  if (get_string(key) == value || !resources.set_string(key.toStdString(), value.toStdString())) {
    return;
  }
  const QModelIndex cell = key_to_index(key, value_column);
  emit dataChanged(cell, cell);
  emit string_value_changed(key, value);
}

// ---------------------------------------------------------------- Strings

void StringsModel::create_string(const QString& key, const QString& value) {
  create_entry(key, value.toStdString());
}

bool StringsModel::can_duplicate_strings(const QString& prefix, const QString& new_prefix,
                                         QString& key) const {
  return can_change_prefix(prefix, new_prefix, key);
}

void StringsModel::duplicate_strings(const QString& prefix, const QString& new_prefix) {
  copy_keys(prefix, new_prefix);
}

QString StringsModel::set_string_key(const QString& key, const QString& new_key) {
  return set_entry_key(key, new_key);
}

bool StringsModel::can_set_string_key_prefix(const QString& prefix, const QString& new_prefix,
                                             QString& key) const {
  return can_change_prefix(prefix, new_prefix, key);
}

QList<QPair<QString, QString>> StringsModel::set_string_key_prefix(const QString& prefix,
                                                                   const QString& new_prefix) {
  return change_key_prefix(prefix, new_prefix);
}

void StringsModel::delete_string(const QString& key) {
  remove_entry(key);
}

QList<StringsModel::RemovedString> StringsModel::delete_prefix(const QString& prefix) {
  QList<RemovedString> removed;
  for (const RemovedEntry& entry : remove_entries(prefix)) {
    // Each value is converted from std::string, keeping the order in which remove_entries returned
    // the entries.
    removed.append({ entry.first, QString::fromStdString(entry.second) });
  }
  return removed;
}

QString StringsModel::get_message(Message message, const QString& argument) const {
  switch (message) {
    case Message::OPEN_FAILED:
      return tr("Cannot open strings data file '%1'").arg(argument);
    case Message::SAVE_FAILED:
      return tr("Cannot save strings data file '%1'").arg(argument);
    case Message::INVALID_KEY:
    case Message::INVALID_NEW_KEY:
    case Message::KEY_TO_DELETE_MISSING:
      return tr("Invalid string id: '%1'").arg(argument);
    case Message::MISSING_KEY:
      return tr("String '%1' does not exist").arg(argument);
    // KEY_EXISTS falls through to the final return, which also serves any value the switch does
    // not list.
    case Message::KEY_EXISTS:
      break;
  }
  return tr("String '%1' already exists").arg(argument);
}

// ---------------------------------------------------------------- Selection

void StringsModel::set_selected_key(const QString& key) {
  select_key(key);
}

// ---------------------------------------------------------------- Comparison

bool StringsModel::translated_string_exists(const QString& key) const {
  return translated_key_exists(key);
}

QString StringsModel::get_translated_string(const QString& key) const {
  return QString::fromStdString(get_translated_value(key));
}

QStringList StringsModel::get_translated_keys(const QString& prefix) const {
  return get_translated_keys_of(prefix);
}

void StringsModel::translation_changed(const QString& key) {
  // A key missing from this language's tree gives an invalid index, and no signal is emitted for
  // it.
  const QModelIndex cell = key_to_index(key, translation_column);
  if (cell.isValid()) {
    emit dataChanged(cell, cell);
  }
}

void StringsModel::translation_id_changed() {
  emit headerDataChanged(Qt::Horizontal, translation_column, translation_column);
}

}  // namespace VelmoraEditor
