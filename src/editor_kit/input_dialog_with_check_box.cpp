/*
 * Wraps a dialog built from generated ui widgets whose value and check box are reached through ui.
 * done() is the gate on closing: accepting with an empty value shows an error box and keeps the
 * dialog open, and an accepted dialog writes the check box to its bound setting. Rejecting skips
 * both checks.
 */
#include "editor_kit/input_dialog_with_check_box.h"
#include "core/editor_settings.h"
#include "editor_kit/gui_tools.h"
#include "ui_input_dialog_with_check_box.h"

namespace VelmoraEditor {

InputDialogWithCheckBox::InputDialogWithCheckBox(const QString& title, const QString& label,
                                                 const QString& check_box_text, const QString& value,
                                                 QWidget* parent) :
    QDialog(parent),
    ui(std::make_unique<Ui::InputDialogWithCheckBox>()),
    empty_value_message(tr("The value cannot be empty.")) {
  ui->setupUi(this);
  setWindowTitle(title);
  ui->value_label->setText(label);
  ui->check_box->setText(check_box_text);
  ui->value_field->setText(value);
  // Selecting the initial value means the first keystroke replaces it.
  ui->value_field->selectAll();
}

InputDialogWithCheckBox::~InputDialogWithCheckBox() = default;

QString InputDialogWithCheckBox::get_value() const {
  return ui->value_field->text();
}

void InputDialogWithCheckBox::set_value(const QString& value) {
  ui->value_field->setText(value);
}

bool InputDialogWithCheckBox::is_checked() const {
  return ui->check_box->isChecked();
}

void InputDialogWithCheckBox::set_checked(bool checked) {
  ui->check_box->setChecked(checked);
}

QString InputDialogWithCheckBox::get_check_box_setting() const {
  return check_box_setting;
}

void InputDialogWithCheckBox::set_check_box_setting(const QString& key) {
  check_box_setting = key;
  if (!key.isEmpty()) {
    // Reads the stored value when binding, which overrides an earlier set_checked(); a
    // set_checked() made afterwards wins instead.
    ui->check_box->setChecked(EditorSettings().get_value_bool(key));
  }
}

QString InputDialogWithCheckBox::get_empty_value_message() const {
  return empty_value_message;
}

void InputDialogWithCheckBox::set_empty_value_message(const QString& message) {
  empty_value_message = message;
}

void InputDialogWithCheckBox::done(int result) {
  if (result == QDialog::Accepted) {
    if (get_value().isEmpty()) {
      GuiTools::error_dialog(empty_value_message);
      // Returning without QDialog::done() keeps the dialog open and its exec() running.
      return;
    }
    if (!check_box_setting.isEmpty()) {
      // Stored only on accept, so cancelling leaves the setting as it was.
      EditorSettings().set_value(check_box_setting, is_checked());
    }
  }
  QDialog::done(result);
}

}  // namespace VelmoraEditor
