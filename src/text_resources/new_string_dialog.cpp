/*
 * Builds a two-field form for the key and the value of a new string and fills both fields from the
 * caller. When OK is pressed, it keeps the dialog open until the key and the value pass checks
 * against the strings model. The model is only read here. The caller reads the fields after exec()
 * returns Accepted, and by then they have passed the checks in done().
 */
#include "text_resources/new_string_dialog.h"
#include "editor_kit/gui_tools.h"
#include "text_resources/strings_model.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

namespace VelmoraEditor {

NewStringDialog::NewStringDialog(const StringsModel& model, const QString& key, const QString& value,
                                 QWidget* parent) :
  QDialog(parent), model(model) {
  setWindowTitle(tr("New string"));
  resize(400, 131);

  auto* layout = new QVBoxLayout(this);
  layout->setObjectName("verticalLayout_3");
  auto* inner_layout = new QVBoxLayout();
  inner_layout->setObjectName("vertical_layout_2");
  inner_layout->setSpacing(24);
  inner_layout->setContentsMargins(0, 0, 0, 0);
  layout->addLayout(inner_layout);
  auto* form_layout = new QFormLayout();
  form_layout->setObjectName("formLayout");
  form_layout->setContentsMargins(0, 0, 0, 0);
  inner_layout->addLayout(form_layout);

  auto* key_label = new QLabel(tr("New string key:"), this);
  key_label->setObjectName("string_key_label");
  // The key field starts with whatever key the caller gives, which may already be taken; done()
  // refuses such a key until it is changed.
  string_key_field = new QLineEdit(key, this);
  string_key_field->setObjectName("string_key_field");
  form_layout->addRow(key_label, string_key_field);
  auto* value_label = new QLabel(tr("New string value:"), this);
  value_label->setObjectName("string_value_label");
  string_value_field = new QLineEdit(value, this);
  string_value_field->setObjectName("string_value_field");
  form_layout->addRow(value_label, string_value_field);

  auto* button_box = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  button_box->setObjectName("button_box");
  inner_layout->addWidget(button_box);
  connect(button_box, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(button_box, &QDialogButtonBox::rejected, this, &QDialog::reject);
}

QString NewStringDialog::get_string_key() const {
  return string_key_field->text();
}

void NewStringDialog::set_string_key(const QString& key) {
  string_key_field->setText(key);
}

QString NewStringDialog::get_string_value() const {
  return string_value_field->text();
}

void NewStringDialog::set_string_value(const QString& value) {
  string_value_field->setText(value);
}

// Only an accept is checked; Cancel and closing the window go straight to QDialog::done. The
// checks run in order and only the first refusal is shown. For example, an invalid key with an
// empty value reports only "Invalid string key". Returning early keeps the dialog open with the
// typed text, so the user can correct it.
void NewStringDialog::done(int result) {
  if (result == QDialog::Accepted) {
    const QString key = get_string_key();
    QString refusal;
    if (!StringsModel::is_valid_key(key)) {
      refusal = "Invalid string key";
    } else if (model.string_exists(key)) {
      refusal = "This string key already exists";
    } else if (get_string_value().isEmpty()) {
      refusal = "Value cannot be empty";
    }
    if (!refusal.isEmpty()) {
      GuiTools::error_dialog(refusal);
      return;
    }
  }
  QDialog::done(result);
}

}  // namespace VelmoraEditor
