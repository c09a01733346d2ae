#include "text_resources/dialogs_model.h"
#include "core/editor_exception.h"
#include "core/quest.h"

namespace VelmoraEditor {

namespace {

const KeyTreeModel::Pictures dialog_pictures = {
  ":/images/icon_dialogs_missing.svg", ":/images/icon_dialogs.svg",
  ":/images/icon_dialog.svg",          ":/images/icon_folder_open.svg",
  ":/images/icon_dialog_missing.svg",  ":/images/icon_dialogs_missing.svg",
  ":/images/icon_folder_open_missing.svg",
};

QMap<QString, QString> to_qmap(const Velmora::DialogData::PropertyMap& properties) {
  QMap<QString, QString> result;
  for (const auto& kvp : properties) {
    result.insert(QString::fromStdString(kvp.first), QString::fromStdString(kvp.second));
  }
  return result;
}

}  // namespace

DialogsModel::DialogsModel(const Quest& quest, const QString& language_id, QObject* parent) :
  KeyTreeModel(quest, language_id, 1, parent) {
  load_file(resources, get_file_path(language_id));
  build_dialog_tree();
}

void DialogsModel::save() const {
  const QString path = get_file_path(get_language_id());
  save_file(resources, path, tr("Cannot save dialogs data file '%1'").arg(path));
}

QString DialogsModel::get_file_path(const QString& language_id) const {
  return get_quest().get_dialogs_path(language_id);
}

QString DialogsModel::get_open_error_message(const QString& path) const {
  return tr("Cannot open dialogs data file '%1'").arg(path);
}

void DialogsModel::build_dialog_tree() {
  build_tree(get_ids(QString()));
}

QVariant DialogsModel::data(const QModelIndex& model_index, int role) const {
  return data_of_key_column(model_index, role, dialog_pictures);
}

QString DialogsModel::index_to_id(const QModelIndex& model_index) const {
  return key_of(model_index);
}

QModelIndex DialogsModel::id_to_index(const QString& id) const {
  return index_of(id, 0);
}

// ---------------------------------------------------------------- Ids

bool DialogsModel::is_valid_id(const QString& id) {
  return is_valid_key(id);
}

bool DialogsModel::dialog_exists(const QString& id) const {
  return resources.has_dialog(id.toStdString());
}

bool DialogsModel::prefix_exists(const QString& prefix) const {
  return has_covered_key(resources.get_dialogs(), prefix);
}

QStringList DialogsModel::get_ids(const QString& prefix) const {
  return get_covered_keys(resources.get_dialogs(), prefix);
}

bool DialogsModel::own_key_exists(const QString& key) const {
  return dialog_exists(key);
}

QStringList DialogsModel::get_own_keys(const QString& prefix) const {
  return get_ids(prefix);
}

// ---------------------------------------------------------------- Contents

Velmora::DialogData DialogsModel::get_dialog_data(const QString& id) const {
  const std::string key = id.toStdString();
  return resources.has_dialog(key) ? resources.get_dialog(key) : Velmora::DialogData();
}

QString DialogsModel::get_dialog_text(const QString& id) const {
  return QString::fromStdString(get_dialog_data(id).get_text());
}

QMap<QString, QString> DialogsModel::get_dialog_properties(const QString& id) const {
  return to_qmap(get_dialog_data(id).get_properties());
}

bool DialogsModel::dialog_property_exists(const QString& id, const QString& key) const {
  const std::string dialog_id = id.toStdString();
  return resources.has_dialog(dialog_id) && resources.get_dialog(dialog_id).has_property(key.toStdString());
}

QString DialogsModel::get_dialog_property(const QString& id, const QString& key) const {
  if (!dialog_property_exists(id, key)) {
    return QString();
  }
  return QString::fromStdString(resources.get_dialog(id.toStdString()).get_property(key.toStdString()));
}

Velmora::DialogData& DialogsModel::get_existing_dialog(const QString& id) {
  if (!dialog_exists(id)) {
    throw EditorException(get_refusal_message(Refusal::MISSING_KEY, id));
  }
  return resources.get_dialog(id.toStdString());
}

void DialogsModel::set_dialog_text(const QString& id, const QString& text) {
  Velmora::DialogData& dialog = get_existing_dialog(id);
  const std::string new_text = text.toStdString();
  if (dialog.get_text() == new_text || !dialog.set_text(new_text)) {
    return;
  }
  emit dialog_text_changed(id, text);
}

void DialogsModel::set_dialog_property(const QString& id, const QString& key, const QString& value) {
  Velmora::DialogData& dialog = get_existing_dialog(id);
  const std::string property_key = key.toStdString();
  const std::string new_value = value.toStdString();
  const bool existed = dialog.has_property(property_key);
  if (existed && dialog.get_property(property_key) == new_value) {
    return;
  }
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
  if (!dialog_property_exists(id, key)) {
    return;
  }
  resources.get_dialog(id.toStdString()).remove_property(key.toStdString());
  emit dialog_property_deleted(id, key);
}

// ---------------------------------------------------------------- Dialogs

void DialogsModel::create_dialog(const QString& id, const Velmora::DialogData& data) {
  create_key(id, [this, &data](const std::string& key) { return resources.add_dialog(key, data); });
}

void DialogsModel::create_dialog(const QString& id, const QString& text,
                                 const QMap<QString, QString>& properties) {
  Velmora::DialogData data;
  data.set_text(text.toStdString());
  for (auto it = properties.cbegin(); it != properties.cend(); ++it) {
    if (!data.set_property(it.key().toStdString(), it.value().toStdString())) {
      throw EditorException(tr("Invalid dialog property key: '%1'").arg(it.key()));
    }
  }
  create_dialog(id, data);
}

bool DialogsModel::can_duplicate_dialogs(const QString& prefix, const QString& new_prefix, QString& id) const {
  return check_prefix_changes(prefix, new_prefix, id);
}

void DialogsModel::duplicate_dialogs(const QString& prefix, const QString& new_prefix) {
  copy_keys(prefix, new_prefix);
}

QString DialogsModel::set_dialog_id(const QString& id, const QString& new_id) {
  return change_key(id, new_id, [this](const std::string& key, const std::string& new_key) {
    return resources.set_dialog_id(key, new_key);
  });
}

bool DialogsModel::can_set_dialog_id_prefix(const QString& prefix, const QString& new_prefix,
                                            QString& id) const {
  return check_prefix_changes(prefix, new_prefix, id);
}

QList<QPair<QString, QString>> DialogsModel::set_dialog_id_prefix(const QString& prefix,
                                                                  const QString& new_prefix) {
  return change_key_prefix(prefix, new_prefix);
}

void DialogsModel::delete_dialog(const QString& id) {
  delete_key(id, [this](const std::string& key) { resources.remove_dialog(key); });
}

QList<DialogsModel::RemovedDialog> DialogsModel::delete_prefix(const QString& prefix) {
  return delete_keys<Velmora::DialogData>(
      prefix, [this](const QString& id) { return get_dialog_data(id); },
      [this](const QString& id, const Velmora::DialogData& data) { create_dialog(id, data); });
}

QString DialogsModel::get_refusal_message(Refusal refusal, const QString& key) const {
  switch (refusal) {
    case Refusal::INVALID_KEY:
    case Refusal::KEY_TO_DELETE_MISSING:
      return tr("Invalid dialog id: %1").arg(key);
    case Refusal::INVALID_NEW_KEY:
      return tr("Invalid dialog id: '%1'").arg(key);
    case Refusal::MISSING_KEY:
      return tr("Dialog '%1' does not exist").arg(key);
    case Refusal::KEY_EXISTS:
      break;
  }
  return tr("Dialog '%1' already exists").arg(key);
}

void DialogsModel::key_created(const QString& key) {
  emit dialog_created(key);
}

void DialogsModel::key_renamed(const QString& key, const QString& new_key) {
  emit dialog_id_changed(key, new_key);
}

void DialogsModel::key_deleted(const QString& key) {
  emit dialog_deleted(key);
}

void DialogsModel::copy_entry(const QString& key, const QString& new_key) {
  create_dialog(new_key, get_dialog_data(key));
}

void DialogsModel::rename_entry(const QString& key, const QString& new_key) {
  set_dialog_id(key, new_key);
}

void DialogsModel::delete_entry(const QString& key) {
  delete_dialog(key);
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
  return translation_resources.has_dialog(id.toStdString());
}

bool DialogsModel::translated_key_exists(const QString& key) const {
  return translated_dialog_exists(key);
}

QString DialogsModel::get_translated_dialog_text(const QString& id) const {
  const std::string key = id.toStdString();
  if (!translation_resources.has_dialog(key)) {
    return QString();
  }
  return QString::fromStdString(translation_resources.get_dialog(key).get_text());
}

QMap<QString, QString> DialogsModel::get_translated_dialog_properties(const QString& id) const {
  const std::string key = id.toStdString();
  if (!translation_resources.has_dialog(key)) {
    return QMap<QString, QString>();
  }
  return to_qmap(translation_resources.get_dialog(key).get_properties());
}

QString DialogsModel::get_translated_dialog_property(const QString& id, const QString& key) const {
  const std::string dialog_id = id.toStdString();
  if (!translation_resources.has_dialog(dialog_id)) {
    return QString();
  }
  return QString::fromStdString(translation_resources.get_dialog(dialog_id).get_property(key.toStdString()));
}

QStringList DialogsModel::get_translated_ids(const QString& prefix) const {
  return get_covered_keys(translation_resources.get_dialogs(), prefix);
}

QStringList DialogsModel::get_translated_keys_of(const QString& prefix) const {
  return get_translated_ids(prefix);
}

bool DialogsModel::is_translation_missing_below(const QString& key) const {
  return has_key_below_missing_from(translation_resources.get_dialogs(), key, resources.get_dialogs());
}

Velmora::LuaData& DialogsModel::get_translation_data() {
  return translation_resources;
}

void DialogsModel::clear_translation_data() {
  translation_resources.clear();
}

}  // namespace VelmoraEditor
