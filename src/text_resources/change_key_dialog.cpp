/*
 * Builds a small form from the Form wording: a question label, a line edit for the key, a prefix
 * check box, and OK and Cancel buttons. The constructor fills these widgets from the starting key.
 * done() catches acceptance and checks the typed key first with KeyTreeModel::is_valid_key, then
 * against the model. If a check fails, it shows an error and the dialog stays open. Callers read
 * get_key() and get_prefix() after exec() returns Accepted.
 */
#include "text_resources/change_key_dialog.h"
#include "editor_kit/gui_tools.h"
#include "text_resources/key_tree_model.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

namespace VelmoraEditor {

ChangeKeyDialog::ChangeKeyDialog(const KeyTreeModel& model, const QString& key, bool prefix,
                                 bool prefix_changeable, const Form& form, QWidget* parent) :
  QDialog(parent),
  model(model),
  key(key),
  invalid_key_message(form.invalid_key),
  key_exists_message(form.key_exists) {
  setWindowTitle(form.title);
  resize(400, 142);

  auto* layout = new QVBoxLayout(this);
  layout->setObjectName("verticalLayout_3");
  label = new QLabel(this);
  label->setObjectName(form.label_name);
  layout->addWidget(label);
  key_field = new QLineEdit(this);
  key_field->setObjectName(form.field_name);
  layout->addWidget(key_field);
  prefix_field = new QCheckBox(form.prefix_check_box, this);
  prefix_field->setObjectName("prefix_mode_field");
  layout->addWidget(prefix_field);
  layout->addStretch();
  auto* button_box = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  button_box->setObjectName("button_box");
  layout->addWidget(button_box);
  connect(button_box, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(button_box, &QDialogButtonBox::rejected, this, &QDialog::reject);

  // The prefix question is shown only when prefix mode is both ticked and locked. If the user may
  // toggle the box, the single-key question appears even when the box starts ticked.
  label->setText((prefix && !prefix_changeable ? form.prefix_label : form.label).arg(key));
  prefix_field->setEnabled(prefix_changeable);
  prefix_field->setChecked(prefix);
  key_field->setText(key);
  key_field->selectAll();
}

QString ChangeKeyDialog::get_key() const {
  return key_field->text();
}

void ChangeKeyDialog::set_key(const QString& key) {
  key_field->setText(key);
}

bool ChangeKeyDialog::get_prefix() const {
  return prefix_field->isChecked();
}

void ChangeKeyDialog::set_prefix(bool prefix) {
  prefix_field->setChecked(prefix);
}

// Cancel or close passes straight to QDialog; only acceptance is checked.
void ChangeKeyDialog::done(int result) {
  if (result != QDialog::Accepted) {
    QDialog::done(result);
    return;
  }
  const QString new_key = get_key();
  if (!KeyTreeModel::is_valid_key(new_key)) {
    GuiTools::error_dialog(invalid_key_message.arg(new_key));
    return;
  }
  // An unchanged key skips the clash check, since it would clash with itself. clashing_key starts
  // as new_key, so the error names the new key unless can_change_prefix writes another key into
  // it.
  if (new_key != key) {
    QString clashing_key = new_key;
    const bool free =
        get_prefix() ? model.can_change_prefix(key, new_key, clashing_key) : !model.key_exists(new_key);
    if (!free) {
      GuiTools::error_dialog(key_exists_message.arg(clashing_key));
      return;
    }
  }
  QDialog::done(result);
}

}  // namespace VelmoraEditor
