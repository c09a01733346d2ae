/*
 * Adapts the shared key-change dialog to dialog ids. It passes in the dialog wording and the
 * object names of the form's fields. The id getter and setter only forward to the base class's key
 * field.
 */
#include "text_resources/change_dialog_id_dialog.h"
#include "text_resources/dialogs_model.h"

namespace VelmoraEditor {

// The dialogs model becomes the base class's key model, so its validity and clash checks decide
// whether the dialog may close.
ChangeDialogIdDialog::ChangeDialogIdDialog(const DialogsModel& model, const QString& id, bool prefix,
                                           bool prefix_changeable, QWidget* parent) :
  ChangeKeyDialog(model, id, prefix, prefix_changeable,
                  Form{ tr("Change dialog id"), "dialog_id_label", "dialog_id_field",
                        tr("New id for dialog '%1':"), tr("New id for dialogs prefixed by '%1':"),
                        tr("Change the id of all dialogs with this id as prefix"),
                        tr("Invalid dialog id: %1"), tr("The dialog '%1' already exists") },
                  parent) {}

QString ChangeDialogIdDialog::get_dialog_id() const {
  return get_key();
}

void ChangeDialogIdDialog::set_dialog_id(const QString& id) {
  set_key(id);
}

}  // namespace VelmoraEditor
