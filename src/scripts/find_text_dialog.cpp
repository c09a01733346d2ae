/*
 * Builds a modeless find-and-replace dialog whose buttons only emit requests carrying the typed
 * texts; the editor connected to it does the searching and replacing. Find Previous sends the
 * backward flag and Find Next sends no flags.
 */
#include "scripts/find_text_dialog.h"

#include "core/editor_settings.h"
#include "ui_find_text_dialog.h"

#include <QPushButton>

namespace VelmoraEditor {

FindTextDialog::FindTextDialog(QWidget* parent) :
  QDialog(parent),
  ui(std::make_unique<Ui::FindTextDialog>()) {

  ui->setupUi(this);

  // The search field starts with the last searched text, selected, so typing replaces it.
  ui->find_field->setText(EditorSettings().get_value_string(EditorSettings::last_text_searched));
  ui->find_field->selectAll();

  find_previous_button = ui->button_box->addButton(tr("Find Previous"), QDialogButtonBox::ApplyRole);
  find_next_button = ui->button_box->addButton(tr("Find Next"), QDialogButtonBox::ApplyRole);
  replace_button = ui->button_box->addButton(tr("Replace"), QDialogButtonBox::ApplyRole);
  // Pressing Enter in the dialog runs Find Next.
  find_next_button->setDefault(true);

  connect(find_previous_button, &QPushButton::clicked, this, [this]() {
    emit find_text_requested(ui->find_field->text(), QTextDocument::FindBackward);
  });
  connect(find_next_button, &QPushButton::clicked, this, [this]() {
    emit find_text_requested(ui->find_field->text(), QTextDocument::FindFlags());
  });
  connect(replace_button, &QPushButton::clicked, this, [this]() {
    emit replace_text_requested(ui->find_field->text(), ui->replace_field->text());
  });
  // Cancel or Escape only hides the dialog, keeping it and its texts for reuse.
  connect(ui->button_box, &QDialogButtonBox::rejected, this, &QDialog::hide);
}

FindTextDialog::~FindTextDialog() = default;

}  // namespace VelmoraEditor
