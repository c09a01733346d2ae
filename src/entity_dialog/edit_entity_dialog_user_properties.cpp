// The user properties of the entity dialog: a table of keys and values.
#include "editor_kit/gui_tools.h"
#include "entity_dialog/edit_entity_dialog.h"
#include "entity_dialog/new_entity_user_property_dialog.h"

#include <QInputDialog>
#include <QItemSelectionModel>
#include <QPushButton>
#include <QTreeWidget>

namespace VelmoraEditor {

// Wires the buttons, double-clicks and selection changes to their handlers, then fills the table
// from entity_before in that entity's property order, with one row per property: the key in column
// 0 and the value in column 1.
void EditEntityDialog::initialize_user_properties() {
  connect(add_property_button, &QPushButton::clicked, this, &EditEntityDialog::add_user_property_requested);
  connect(change_property_key_button, &QPushButton::clicked, this,
          &EditEntityDialog::change_user_property_key_requested);
  connect(delete_property_button, &QPushButton::clicked, this, &EditEntityDialog::delete_user_property_requested);
  connect(move_property_up_button, &QPushButton::clicked, this, &EditEntityDialog::move_up_user_property_requested);
  connect(move_property_down_button, &QPushButton::clicked, this,
          &EditEntityDialog::move_down_user_property_requested);
  connect(user_properties_table, &QTreeWidget::itemDoubleClicked, this,
          &EditEntityDialog::user_property_double_clicked);
  connect(user_properties_table->selectionModel(), &QItemSelectionModel::selectionChanged, this,
          &EditEntityDialog::update_user_property_buttons);

  for (int i = 0; i < entity_before.get_user_property_count(); ++i) {
    const std::pair<QString, QString> property = entity_before.get_user_property(i);
    user_properties_table->addTopLevelItem(new QTreeWidgetItem({ property.first, property.second }));
  }
}

// When the table is reported changed, empties the properties of entity_after and re-adds each row
// from top to bottom, so the row order becomes the property order.
void EditEntityDialog::apply_user_properties() {
  if (!is_changed({ user_properties_table })) {
    return;
  }
  // Removing index 0 once per existing property empties the list; for example, 3 properties lead
  // to 3 removals of the first one.
  for (int i = entity_after->get_user_property_count(); i > 0; --i) {
    entity_after->remove_user_property(0);
  }
  for (int i = 0; i < user_properties_table->topLevelItemCount(); ++i) {
    const QTreeWidgetItem* item = user_properties_table->topLevelItem(i);
    entity_after->add_user_property({ item->text(0), item->text(1) });
  }
}

// Scans column 0 of the table, not the entity, so rows added or renamed in this dialog count too;
// the comparison is exact and case-sensitive.
bool EditEntityDialog::user_property_exists(const QString& key) const {
  for (int i = 0; i < user_properties_table->topLevelItemCount(); ++i) {
    if (user_properties_table->topLevelItem(i)->text(0) == key) {
      return true;
    }
  }
  return false;
}

// Opens the new-property dialog prefilled with the current row's key and value, if there is a
// current row. A cancel adds nothing, and a key already in the table is refused with an error
// rather than added as a second row.
void EditEntityDialog::add_user_property_requested() {
  QString key;
  QString value;
  if (const QTreeWidgetItem* current = user_properties_table->currentItem()) {
    key = current->text(0);
    value = current->text(1);
  }
  NewEntityUserPropertyDialog dialog(key, value, this);
  if (dialog.exec() != QDialog::Accepted) {
    return;
  }
  const std::pair<QString, QString> property = dialog.get_property();
  if (user_property_exists(property.first)) {
    GuiTools::error_dialog(tr("The property '%1' already exists").arg(property.first));
    return;
  }
  auto* item = new QTreeWidgetItem({ property.first, property.second });
  user_properties_table->addTopLevelItem(item);
  user_properties_table->setCurrentItem(item);
}

// Checks the new key in this order: a cancel or an unchanged key does nothing; an empty, duplicate
// or invalid key shows an error; only a key that passes all three replaces column 0.
void EditEntityDialog::change_user_property_key_requested() {
  QTreeWidgetItem* item = user_properties_table->currentItem();
  if (item == nullptr) {
    return;
  }
  const QString old_key = item->text(0);
  bool ok = false;
  const QString new_key =
      QInputDialog::getText(this, tr("Change user property key"),
                            tr("Change the key of the property '%1':").arg(old_key), QLineEdit::Normal, old_key, &ok);
  // The unchanged-key test has to come before user_property_exists, which would otherwise find
  // this row itself and report a duplicate.
  if (!ok || new_key == old_key) {
    return;
  }
  if (new_key.isEmpty()) {
    GuiTools::error_dialog(tr("The property key cannot be empty"));
  } else if (user_property_exists(new_key)) {
    GuiTools::error_dialog(tr("The property '%1' already exists").arg(new_key));
  } else if (EntityModel::is_valid_user_property_key(new_key)) {
    item->setText(0, new_key);
  } else {
    GuiTools::error_dialog(tr("The key '%1' is invalid").arg(new_key));
  }
}

void EditEntityDialog::delete_user_property_requested() {
  QTreeWidgetItem* item = user_properties_table->currentItem();
  if (item == nullptr) {
    return;
  }
  // Deleting the item removes its row from the tree; the buttons are then refreshed for whichever
  // row is current afterwards.
  delete item;
  update_user_property_buttons();
}

void EditEntityDialog::move_up_user_property_requested() {
  const int row = user_properties_table->currentIndex().row();
  // A row of -1 (no current item) or 0 (already first) cannot move up; for example, row 2 is taken
  // out and reinserted at 1.
  if (row <= 0) {
    return;
  }
  QTreeWidgetItem* item = user_properties_table->takeTopLevelItem(row);
  user_properties_table->insertTopLevelItem(row - 1, item);
  // Making the moved item current again keeps the selection on it, so repeated clicks keep moving
  // the same row.
  user_properties_table->setCurrentItem(item);
}

void EditEntityDialog::move_down_user_property_requested() {
  const int row = user_properties_table->currentIndex().row();
  // Stops when there is no current row or the current row is the last one; for example, with 3
  // rows, row 1 moves to 2 while row 2 stays.
  if (row < 0 || row >= user_properties_table->topLevelItemCount() - 1) {
    return;
  }
  QTreeWidgetItem* item = user_properties_table->takeTopLevelItem(row);
  user_properties_table->insertTopLevelItem(row + 1, item);
  user_properties_table->setCurrentItem(item);
}

void EditEntityDialog::user_property_double_clicked(QTreeWidgetItem* item, int column) {
  if (item == nullptr) {
    return;
  }
  // Only the value column becomes editable; the key column stays read-only, so keys change only
  // through change_user_property_key_requested, which checks them.
  if (column == 1) {
    item->setFlags(Qt::ItemIsSelectable | Qt::ItemIsEditable | Qt::ItemIsEnabled);
  } else {
    item->setFlags(Qt::ItemIsSelectable | Qt::ItemIsEnabled);
  }
}

void EditEntityDialog::update_user_property_buttons() {
  const QTreeWidgetItem* item = user_properties_table->currentItem();
  const int row = user_properties_table->currentIndex().row();
  change_property_key_button->setEnabled(item != nullptr);
  delete_property_button->setEnabled(item != nullptr);
  // These rules match the guards of the move handlers; for example, with 3 rows and row 2 current,
  // up is enabled and down is disabled because 2 is not below 2.
  move_property_up_button->setEnabled(item != nullptr && row > 0);
  move_property_down_button->setEnabled(item != nullptr && row < user_properties_table->topLevelItemCount() - 1);
}

}  // namespace VelmoraEditor
