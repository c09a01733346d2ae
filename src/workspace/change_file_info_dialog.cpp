/*
 * Builds a form with a message label, author and license fields and OK/Cancel buttons. Callers
 * fill it with set_message() and set_file_info() and read get_file_info() once it closes; nothing
 * typed is checked.
 */
#include "workspace/change_file_info_dialog.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

namespace VelmoraEditor {

ChangeFileInfoDialog::ChangeFileInfoDialog(QWidget* parent) :
  QDialog(parent) {
  setWindowTitle(tr("File information"));
  resize(328, 152);

  auto* layout = new QVBoxLayout(this);
  message_label = new QLabel(tr("Set file information"), this);
  message_label->setObjectName("message_label");
  layout->addWidget(message_label);

  auto* form_layout = new QFormLayout();
  // Zero margins keep the form's fields aligned with the message label of the outer layout.
  form_layout->setContentsMargins(0, 0, 0, 0);
  author_field = new QLineEdit(this);
  author_field->setObjectName("author_field");
  license_field = new QLineEdit(this);
  license_field->setObjectName("license_field");
  form_layout->addRow(tr("Author:"), author_field);
  form_layout->addRow(tr("License:"), license_field);
  layout->addLayout(form_layout);
  // The stretch takes any extra height, so the buttons stay at the bottom when the dialog is
  // enlarged.
  layout->addStretch();

  auto* button_box = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  layout->addWidget(button_box);
  // accept() is not overridden, so OK closes the dialog with Accepted whatever the fields hold,
  // empty included.
  connect(button_box, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(button_box, &QDialogButtonBox::rejected, this, &QDialog::reject);
}

QString ChangeFileInfoDialog::get_message() const {
  return message_label->text();
}

void ChangeFileInfoDialog::set_message(const QString& message) {
  message_label->setText(message);
}

QuestDatabase::FileInfo ChangeFileInfoDialog::get_file_info() const {
  return { author_field->text(), license_field->text() };
}

void ChangeFileInfoDialog::set_file_info(const QuestDatabase::FileInfo& info) {
  author_field->setText(info.author);
  license_field->setText(info.license);
  // Selecting the author after filling it lets the first keystroke replace the whole value.
  author_field->selectAll();
}

}  // namespace VelmoraEditor
