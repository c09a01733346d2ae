/*
 * Asks for the new id of a resource element, starting from the old id with all of it selected. The
 * constructor shows an "update references" check box, checked at first, only for maps, tilesets,
 * musics, enemies and entities; for other types the box is removed and has_references stays false.
 * done() keeps the dialog open on an empty or badly formed id, so the caller reads
 * get_element_id() and get_update_references() only after a valid acceptance.
 */
#include "workspace/change_resource_id_dialog.h"
#include "core/quest.h"
#include "editor_kit/gui_tools.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

namespace VelmoraEditor {

ChangeResourceIdDialog::ChangeResourceIdDialog(const Quest& quest, ResourceType resource_type,
                                               const QString& old_element_id, QWidget* parent) :
  QDialog(parent) {
  setWindowTitle(tr("Rename resource"));
  resize(400, 142);

  auto* layout = new QVBoxLayout(this);
  label = new QLabel(this);
  label->setObjectName("label");
  layout->addWidget(label);
  id_field = new QLineEdit(this);
  id_field->setObjectName("id_field");
  layout->addWidget(id_field);
  update_references_check_box = new QCheckBox(tr("Update references"), this);
  update_references_check_box->setObjectName("update_references_check_box");
  layout->addWidget(update_references_check_box);
  layout->addStretch();
  auto* button_box = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  layout->addWidget(button_box);
  connect(button_box, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(button_box, &QDialogButtonBox::rejected, this, &QDialog::reject);

  // For an old id "forest" the label reads "New id for <friendly type name> 'forest':", with the
  // name taken from the quest database.
  label->setText(tr("New id for %1 '%2':")
                     .arg(quest.get_database().get_friendly_name_for_id(resource_type), old_element_id));
  id_field->setText(old_element_id);

  QString check_box_text;
  switch (resource_type) {
    case ResourceType::MAP:
      check_box_text = tr("Update existing teletransporters leading to this map");
      break;
    case ResourceType::TILESET:
      check_box_text = tr("Update existing maps using this tileset");
      break;
    case ResourceType::MUSIC:
      check_box_text = tr("Update existing maps using this music");
      break;
    case ResourceType::ENEMY:
      check_box_text = tr("Update existing enemies having this breed");
      break;
    case ResourceType::ENTITY:
      check_box_text = tr("Update existing custom entities having this model");
      break;
    default:
      break;
  }
  // An empty text means no other file refers to this type: the box is unchecked, hidden and taken
  // out of the layout, and adjustSize() shrinks the dialog around what remains.
  if (check_box_text.isEmpty()) {
    update_references_check_box->setChecked(false);
    update_references_check_box->hide();
    layout->removeWidget(update_references_check_box);
    adjustSize();
  } else {
    has_references = true;
    update_references_check_box->setText(check_box_text);
    update_references_check_box->setChecked(true);
  }

  id_field->selectAll();
}

QString ChangeResourceIdDialog::get_element_id() const {
  return id_field->text();
}

void ChangeResourceIdDialog::set_element_id(const QString& element_id) {
  id_field->setText(element_id);
}

bool ChangeResourceIdDialog::get_update_references() const {
  // has_references guards the result, so a hidden box reports false even after
  // set_update_references(true).
  return has_references && update_references_check_box->isChecked();
}

void ChangeResourceIdDialog::set_update_references(bool update_references) {
  update_references_check_box->setChecked(update_references);
}

// Rejection always closes. An invalid id on Accepted shows an error and returns without
// QDialog::done(), leaving the dialog open for correction.
void ChangeResourceIdDialog::done(int result) {
  if (result == QDialog::Accepted) {
    const QString element_id = get_element_id();
    // Empty is tested on its own, so it gets its own message before the general file-name check.
    if (element_id.isEmpty()) {
      GuiTools::error_dialog(tr("Empty resource element id"));
      return;
    }
    if (!Quest::is_valid_file_name(element_id)) {
      GuiTools::error_dialog(tr("Invalid resource element id"));
      return;
    }
  }
  QDialog::done(result);
}

}  // namespace VelmoraEditor
