/*
 * A dialog with two line edits that asks for the key and the value of a user property. The
 * constructor builds the form and the OK and Cancel buttons, then fills the fields from its
 * arguments through set_property(). get_property() reads the fields back as typed. done() stops OK
 * from closing the dialog while the key is invalid.
 */
#include "entity_dialog/new_entity_user_property_dialog.h"
#include "editor_kit/gui_tools.h"
#include "map/entities/entity_model.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

namespace VelmoraEditor {

NewEntityUserPropertyDialog::NewEntityUserPropertyDialog(const QString& key, const QString& value,
                                                         QWidget* parent) :
  QDialog(parent),
  property_key_label(new QLabel(this)),
  property_key_field(new QLineEdit(this)),
  property_value_label(new QLabel(this)),
  property_value_field(new QLineEdit(this)),
  button_box(new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, Qt::Horizontal, this)) {
  property_key_label->setObjectName("property_key_label");
  property_key_field->setObjectName("property_key_field");
  property_value_label->setObjectName("property_value_label");
  property_value_field->setObjectName("property_value_field");
  button_box->setObjectName("button_box");

  auto* verticalLayout_3 = new QVBoxLayout(this);
  verticalLayout_3->setObjectName("verticalLayout_3");
  auto* vertical_layout_2 = new QVBoxLayout();
  vertical_layout_2->setObjectName("vertical_layout_2");
  vertical_layout_2->setContentsMargins(0, 0, 0, 0);
  auto* formLayout = new QFormLayout();
  formLayout->setObjectName("formLayout");
  formLayout->setContentsMargins(0, 0, 0, 0);
  formLayout->addRow(property_key_label, property_key_field);
  formLayout->addRow(property_value_label, property_value_field);
  vertical_layout_2->addLayout(formLayout);
  vertical_layout_2->addWidget(button_box);
  verticalLayout_3->addLayout(vertical_layout_2);
  // Both buttons go through accept() and reject(), which end in done(), so the key check in done()
  // also covers the OK button.
  connect(button_box, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(button_box, &QDialogButtonBox::rejected, this, &QDialog::reject);

  setWindowTitle(tr("New user property"));
  property_key_label->setText(tr("Key:"));
  property_value_label->setText(tr("Value:"));
  resize(400, 127);

  // The fields are filled only after they are placed in the layout, through the same setter that
  // callers use later.
  set_property({ key, value });
}

std::pair<QString, QString> NewEntityUserPropertyDialog::get_property() const {
  return { property_key_field->text(), property_value_field->text() };
}

void NewEntityUserPropertyDialog::set_property(const std::pair<QString, QString>& property) {
  property_key_field->setText(property.first);
  property_value_field->setText(property.second);
}

void NewEntityUserPropertyDialog::done(int result) {
  // Only an accepted result is checked, so Cancel or closing the window always ends the dialog.
  // Returning without calling QDialog::done() keeps the dialog open with the typed text intact.
  if (result == QDialog::Accepted && !EntityModel::is_valid_user_property_key(property_key_field->text())) {
    GuiTools::error_dialog("Invalid user property key");
    return;
  }
  QDialog::done(result);
}

}  // namespace VelmoraEditor
