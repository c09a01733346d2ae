/*
 * Adapts the shared key-change dialog to string keys. It passes in the string wording and the
 * object names of the form's fields. The key getter and setter only forward to the base class's
 * key field.
 */
#include "text_resources/change_string_key_dialog.h"
#include "text_resources/strings_model.h"

namespace VelmoraEditor {

// The strings model becomes the base class's key model, so its validity and clash checks decide
// whether the dialog may close.
ChangeStringKeyDialog::ChangeStringKeyDialog(const StringsModel& model, const QString& key, bool prefix,
                                             bool prefix_changeable, QWidget* parent) :
  ChangeKeyDialog(model, key, prefix, prefix_changeable,
                  Form{ tr("Change string key"), "string_key_label", "string_key_field",
                        tr("New key for string '%1':"), tr("New key for strings prefixed by '%1':"),
                        tr("Change the key of all strings with this key as prefix"),
                        tr("Invalid string key: %1"), tr("The string '%1' already exists") },
                  parent) {}

QString ChangeStringKeyDialog::get_string_key() const {
  return get_key();
}

void ChangeStringKeyDialog::set_string_key(const QString& key) {
  set_key(key);
}

}  // namespace VelmoraEditor
