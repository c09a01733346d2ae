#include "text_resources/change_dialog_id_dialog.h"
#include "text_resources/dialogs_model.h"

namespace VelmoraEditor {

ChangeDialogIdDialog::ChangeDialogIdDialog(const DialogsModel& model, const QString& id, bool prefix,
                                           bool prefix_changeable, QWidget* parent) :
  ChangeKeyDialog(id, prefix, prefix_changeable,
                  Form{ tr("Change dialog id"), "dialog_id_label", "dialog_id_field",
                        tr("New id for dialog '%1':"), tr("New id for dialogs prefixed by '%1':"),
                        tr("Change the id of all dialogs with this id as prefix") },
                  parent),
  model(model) {
}

QString ChangeDialogIdDialog::get_dialog_id() const {
  return get_key();
}

void ChangeDialogIdDialog::set_dialog_id(const QString& id) {
  set_key(id);
}

bool ChangeDialogIdDialog::is_valid_key(const QString& key) const {
  return DialogsModel::is_valid_id(key);
}

bool ChangeDialogIdDialog::key_exists(const QString& key) const {
  return model.dialog_exists(key);
}

bool ChangeDialogIdDialog::can_change_prefix(const QString& prefix, const QString& new_prefix,
                                             QString& clashing_key) const {
  return model.can_set_dialog_id_prefix(prefix, new_prefix, clashing_key);
}

QString ChangeDialogIdDialog::get_invalid_key_message(const QString& key) const {
  return tr("Invalid dialog id: %1").arg(key);
}

QString ChangeDialogIdDialog::get_key_exists_message(const QString& key) const {
  return tr("The dialog '%1' already exists").arg(key);
}

}  // namespace VelmoraEditor
