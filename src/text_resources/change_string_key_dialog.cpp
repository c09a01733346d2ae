#include "text_resources/change_string_key_dialog.h"
#include "text_resources/strings_model.h"

namespace VelmoraEditor {

ChangeStringKeyDialog::ChangeStringKeyDialog(const StringsModel& model, const QString& key, bool prefix,
                                             bool prefix_changeable, QWidget* parent) :
  ChangeKeyDialog(key, prefix, prefix_changeable,
                  Form{ tr("Change string key"), "string_key_label", "string_key_field",
                        tr("New key for string '%1':"), tr("New key for strings prefixed by '%1':"),
                        tr("Change the key of all strings with this key as prefix") },
                  parent),
  model(model) {
}

QString ChangeStringKeyDialog::get_string_key() const {
  return get_key();
}

void ChangeStringKeyDialog::set_string_key(const QString& key) {
  set_key(key);
}

bool ChangeStringKeyDialog::is_valid_key(const QString& key) const {
  return StringsModel::is_valid_key(key);
}

bool ChangeStringKeyDialog::key_exists(const QString& key) const {
  return model.string_exists(key);
}

bool ChangeStringKeyDialog::can_change_prefix(const QString& prefix, const QString& new_prefix,
                                              QString& clashing_key) const {
  return model.can_set_string_key_prefix(prefix, new_prefix, clashing_key);
}

QString ChangeStringKeyDialog::get_invalid_key_message(const QString& key) const {
  return tr("Invalid string key: %1").arg(key);
}

QString ChangeStringKeyDialog::get_key_exists_message(const QString& key) const {
  return tr("The string '%1' already exists").arg(key);
}

}  // namespace VelmoraEditor
