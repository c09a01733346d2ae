/*
 * Wraps one language's dialog file in the generic key tree model. KeyTreeModelOf handles loading,
 * the id tree, creating, renaming, copying, removing and selecting entries. This code converts
 * between Qt strings and the engine's std::string data, and supplies the file path, the error
 * texts and the pictures. The constructor turns the base's key signals into dialog signals. Text
 * and property setters look up the dialog with resources.get_dialog and emit a signal only when a
 * value really changes.
 */
#include "text_resources/dialogs_model.h"
#include "core/editor_exception.h"
#include "core/quest.h"

namespace VelmoraEditor {

namespace {

// Seven resource paths, in the order that KeyTreeModel::Pictures declares its members; the first
// and sixth entries use the same icon.
const KeyTreeModel::Pictures dialog_pictures = {
  ":/images/icon_dialogs_missing.svg",
  ":/images/icon_dialogs.svg",
  ":/images/icon_dialog.svg",
  ":/images/icon_folder_open.svg",
  ":/images/icon_dialog_missing.svg",
  ":/images/icon_dialogs_missing.svg",
  ":/images/icon_folder_open_missing.svg",
};

// QMap::insert replaces any earlier value for the same key, so the result holds one value per key,
// sorted by key.
QMap<QString, QString> to_qmap(const Velmora::DialogData::PropertyMap& properties) {
  QMap<QString, QString> result;
  for (const auto& kvp : properties) {
    result.insert(QString::fromStdString(kvp.first), QString::fromStdString(kvp.second));
  }
  return result;
}

}  // namespace

// The 1 is the column count passed to the base; load() runs after the connections are made and,
// per the header, throws EditorException when the file cannot be read.
DialogsModel::DialogsModel(const Quest& quest, const QString& language_id, QObject* parent) :
  KeyTreeModelOf(quest, language_id, 1, parent) {
  connect(this, &KeyTreeModel::key_created, this, &DialogsModel::dialog_created);
  connect(this, &KeyTreeModel::key_renamed, this, &DialogsModel::dialog_id_changed);
  connect(this, &KeyTreeModel::key_deleted, this, &DialogsModel::dialog_deleted);
  load();
}

QString DialogsModel::get_file_path(const QString& language_id) const {
  return get_quest().get_dialogs_path(language_id);
}

// KEY_EXISTS breaks out of the switch, so its text is the final return; INVALID_KEY and
// KEY_TO_DELETE_MISSING share one text, and only INVALID_NEW_KEY quotes the id.
QString DialogsModel::get_message(Message message, const QString& argument) const {
  switch (message) {
    case Message::OPEN_FAILED:
      return tr("Cannot open dialogs data file '%1'").arg(argument);
    case Message::SAVE_FAILED:
      return tr("Cannot save dialogs data file '%1'").arg(argument);
    case Message::INVALID_KEY:
    case Message::KEY_TO_DELETE_MISSING:
      return tr("Invalid dialog id: %1").arg(argument);
    case Message::INVALID_NEW_KEY:
      return tr("Invalid dialog id: '%1'").arg(argument);
    case Message::MISSING_KEY:
      return tr("Dialog '%1' does not exist").arg(argument);
    case Message::KEY_EXISTS:
      break;
  }
  return tr("Dialog '%1' already exists").arg(argument);
}

// The picture for each row is chosen from dialog_pictures by the base helper.
QVariant DialogsModel::data(const QModelIndex& model_index, int role) const {
  return data_of_key_column(model_index, role, dialog_pictures);
}

QString DialogsModel::index_to_id(const QModelIndex& model_index) const {
  return key_of(model_index);
}

// Column 0, since the tree has a single column.
QModelIndex DialogsModel::id_to_index(const QString& id) const {
  return index_of(id, 0);
}

// ---------------------------------------------------------------- Ids

bool DialogsModel::is_valid_id(const QString& id) {
  return is_valid_key(id);
}

bool DialogsModel::dialog_exists(const QString& id) const {
  return key_exists(id);
}

QStringList DialogsModel::get_ids(const QString& prefix) const {
  return get_own_keys(prefix);
}

// ---------------------------------------------------------------- Contents

Velmora::DialogData DialogsModel::get_dialog_data(const QString& id) const {
  return get_value(id);
}

QString DialogsModel::get_dialog_text(const QString& id) const {
  return QString::fromStdString(get_value(id).get_text());
}

QMap<QString, QString> DialogsModel::get_dialog_properties(const QString& id) const {
  return to_qmap(get_value(id).get_properties());
}

bool DialogsModel::dialog_property_exists(const QString& id, const QString& key) const {
  // The existence check comes first, so get_dialog is called only for a present id; a missing
  // dialog gives false rather than an exception.
  return dialog_exists(id) && resources.get_dialog(id.toStdString()).has_property(key.toStdString());
}

QString DialogsModel::get_dialog_property(const QString& id, const QString& key) const {
  return QString::fromStdString(get_value(id).get_property(key.toStdString()));
}

void DialogsModel::set_dialog_text(const QString& id, const QString& text) {
  // Per the header, this throws EditorException for an unknown id before get_dialog is reached.
  check_key_exists(id);
  Velmora::DialogData& dialog = resources.get_dialog(id.toStdString());
  const std::string new_text = text.toStdString();
  // Unchanged text, or text that set_text refuses, returns without a signal, so a refused text is
  // dropped silently instead of raising an error.
  if (dialog.get_text() == new_text || !dialog.set_text(new_text)) {
    return;
  }
  emit dialog_text_changed(id, text);
}

void DialogsModel::set_dialog_property(const QString& id, const QString& key, const QString& value) {
  check_key_exists(id);
  Velmora::DialogData& dialog = resources.get_dialog(id.toStdString());
  const std::string property_key = key.toStdString();
  const std::string new_value = value.toStdString();
  // Whether the key existed is read before the change, so the right signal can be chosen: an
  // absent key "sound" emits dialog_property_created, "a" changed to "b" emits
  // dialog_property_changed, and "a" set to "a" returns with no signal.
  const bool existed = dialog.has_property(property_key);
  if (existed && dialog.get_property(property_key) == new_value) {
    return;
  }
  // A false result means the engine refused the key; the error names the key as the user gave it.
  if (!dialog.set_property(property_key, new_value)) {
    throw EditorException(tr("Invalid dialog property key: '%1'").arg(key));
  }
  if (existed) {
    emit dialog_property_changed(id, key, value);
  } else {
    emit dialog_property_created(id, key, value);
  }
}

void DialogsModel::delete_dialog_property(const QString& id, const QString& key) {
  // A missing dialog or property is ignored, and no signal is emitted.
  if (!dialog_property_exists(id, key)) {
    return;
  }
  resources.get_dialog(id.toStdString()).remove_property(key.toStdString());
  emit dialog_property_deleted(id, key);
}

// ---------------------------------------------------------------- Dialogs

void DialogsModel::create_dialog(const QString& id, const Velmora::DialogData& data) {
  create_entry(id, data);
}

void DialogsModel::create_dialog(const QString& id, const QString& text,
                                 const QMap<QString, QString>& properties) {
  // The whole DialogData is built before create_dialog runs, so a refused property key throws
  // before any entry is added to the model.
  Velmora::DialogData data;
  data.set_text(text.toStdString());
  for (auto it = properties.cbegin(); it != properties.cend(); ++it) {
    if (!data.set_property(it.key().toStdString(), it.value().toStdString())) {
      throw EditorException(tr("Invalid dialog property key: '%1'").arg(it.key()));
    }
  }
  create_dialog(id, data);
}

// id is passed by reference for can_change_prefix to fill; duplicating checks the same conditions
// as renaming a prefix.
bool DialogsModel::can_duplicate_dialogs(const QString& prefix, const QString& new_prefix,
                                         QString& id) const {
  return can_change_prefix(prefix, new_prefix, id);
}

void DialogsModel::duplicate_dialogs(const QString& prefix, const QString& new_prefix) {
  copy_keys(prefix, new_prefix);
}

// Returns whatever set_entry_key returns.
QString DialogsModel::set_dialog_id(const QString& id, const QString& new_id) {
  return set_entry_key(id, new_id);
}

bool DialogsModel::can_set_dialog_id_prefix(const QString& prefix, const QString& new_prefix,
                                            QString& id) const {
  return can_change_prefix(prefix, new_prefix, id);
}

QList<QPair<QString, QString>> DialogsModel::set_dialog_id_prefix(const QString& prefix,
                                                                  const QString& new_prefix) {
  return change_key_prefix(prefix, new_prefix);
}

void DialogsModel::delete_dialog(const QString& id) {
  remove_entry(id);
}

// Each RemovedDialog holds the id and contents of one removed dialog.
QList<DialogsModel::RemovedDialog> DialogsModel::delete_prefix(const QString& prefix) {
  return remove_entries(prefix);
}

// ---------------------------------------------------------------- Selection

QString DialogsModel::get_selected_id() const {
  return get_selected_key();
}

void DialogsModel::set_selected_id(const QString& id) {
  select_key(id);
}

// ---------------------------------------------------------------- Comparison

bool DialogsModel::translated_dialog_exists(const QString& id) const {
  return translated_key_exists(id);
}

QString DialogsModel::get_translated_dialog_text(const QString& id) const {
  return QString::fromStdString(get_translated_value(id).get_text());
}

QMap<QString, QString> DialogsModel::get_translated_dialog_properties(const QString& id) const {
  return to_qmap(get_translated_value(id).get_properties());
}

QString DialogsModel::get_translated_dialog_property(const QString& id, const QString& key) const {
  return QString::fromStdString(get_translated_value(id).get_property(key.toStdString()));
}

QStringList DialogsModel::get_translated_ids(const QString& prefix) const {
  return get_translated_keys_of(prefix);
}

}  // namespace VelmoraEditor
