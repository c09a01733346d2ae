/*
 * A small dialog with a label naming the contour, a line edit holding its id, and OK and Cancel
 * buttons. The constructor fills the field with the current id and selects it; done checks the
 * text whenever the dialog is accepted and keeps it open on a bad id, and the caller reads the
 * result with get_border_set_id after exec.
 */
#include "tileset_editor/change_border_set_id_dialog.h"
#include "editor_kit/gui_tools.h"
#include "models/tileset_model.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QSpacerItem>
#include <QVBoxLayout>

namespace VelmoraEditor {

ChangeBorderSetIdDialog::ChangeBorderSetIdDialog(const QString& border_set_id, QWidget* parent) :
    QDialog(parent) {
  setWindowTitle(tr("Border set id"));
  resize(364, 119);

  auto* layout = new QVBoxLayout(this);
  layout->setObjectName("verticalLayout");
  border_set_id_label = new QLabel(tr("New id for contour '%1':").arg(border_set_id), this);
  border_set_id_label->setObjectName("border_set_id_label");
  layout->addWidget(border_set_id_label);
  border_set_id_field = new QLineEdit(this);
  border_set_id_field->setObjectName("border_set_id_field");
  layout->addWidget(border_set_id_field);
  // The expanding spacer takes the extra height when the dialog grows, so the field stays under
  // its label and the buttons at the bottom.
  layout->addItem(new QSpacerItem(0, 0, QSizePolicy::Minimum, QSizePolicy::MinimumExpanding));
  button_box = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  button_box->setObjectName("button_box");
  layout->addWidget(button_box);
  connect(button_box, &QDialogButtonBox::accepted, this, &ChangeBorderSetIdDialog::accept);
  connect(button_box, &QDialogButtonBox::rejected, this, &ChangeBorderSetIdDialog::reject);

  set_border_set_id(border_set_id);
  // With all the text selected, the first key typed replaces the old id.
  border_set_id_field->selectAll();
}

QString ChangeBorderSetIdDialog::get_border_set_id() const {
  return border_set_id_field->text();
}

void ChangeBorderSetIdDialog::set_border_set_id(const QString& border_set_id) {
  border_set_id_field->setText(border_set_id);
}

// accept() arrives here with QDialog::Accepted; returning before QDialog::done leaves the dialog
// open with the typed text. A rejection is never checked and always closes.
void ChangeBorderSetIdDialog::done(int result) {
  if (result == QDialog::Accepted) {
    const QString border_set_id = get_border_set_id();
    if (border_set_id.isEmpty()) {
      GuiTools::error_dialog("Empty contour id");
      return;
    }
    if (!TilesetModel::is_valid_border_set_id(border_set_id)) {
      GuiTools::error_dialog("Invalid contour id");
      return;
    }
  }
  QDialog::done(result);
}

}  // namespace VelmoraEditor
