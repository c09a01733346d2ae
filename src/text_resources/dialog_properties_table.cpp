/*
 * Shows the properties of the model's selected dialog, one row per key, kept in the items map so
 * each key has at most one row. update() rebuilds everything: first the edited language's
 * properties, then the compared language's values, which are merged into existing rows or added as
 * rows with the missing picture. Between rebuilds, the model's property signals patch single rows
 * under a signal blocker, so the patches are not echoed back as user edits. A user edit of a value
 * cell arrives through itemChanged and leaves as set_property_value_requested. Menu actions leave
 * as the other request signals.
 */
#include "text_resources/dialog_properties_table.h"

#include "text_resources/dialogs_model.h"
#include "text_resources/widget_actions.h"

#include <QAction>
#include <QContextMenuEvent>
#include <QHeaderView>
#include <QMenu>
#include <QSignalBlocker>

namespace VelmoraEditor {

namespace {

// The own picture marks a row whose property the edited language has. The missing picture marks a
// row that only the compared language has.
const char* const own_picture = ":/images/icon_property.svg";
const char* const missing_picture = ":/images/icon_property_missing.svg";

}  // namespace

// Each action's trigger is forwarded as a request signal; the table itself changes nothing in the
// model.
DialogPropertiesTable::DialogPropertiesTable(QWidget* parent) :
  QTreeWidget(parent),
  create_action(make_widget_action(*this, ":/images/icon_add.svg", tr("New property..."))),
  set_key_action(
      make_widget_action(*this, ":/images/icon_rename.svg", tr("Change key..."), QKeySequence(tr("F2")))),
  delete_action(make_widget_action(*this, ":/images/icon_delete.svg", tr("Delete..."), QKeySequence::Delete)),
  set_from_translation_action(
      make_widget_action(*this, ":/images/icon_paste.svg", tr("Set from translation..."))) {
  connect(create_action, &QAction::triggered, this, &DialogPropertiesTable::create_property_requested);
  connect(set_key_action, &QAction::triggered, this, &DialogPropertiesTable::set_property_key_requested);
  connect(delete_action, &QAction::triggered, this, &DialogPropertiesTable::delete_property_requested);
  connect(set_from_translation_action, &QAction::triggered, this,
          &DialogPropertiesTable::set_from_translation_requested);
  connect(this, &QTreeWidget::itemDoubleClicked, this, &DialogPropertiesTable::on_item_double_clicked);
  connect(this, &QTreeWidget::itemChanged, this, &DialogPropertiesTable::on_item_changed);
}

// Every connection from the old model and its selection model to this table is dropped before
// switching. A null model is accepted and leaves an empty table with the translation column
// hidden.
void DialogPropertiesTable::set_model(DialogsModel* new_model) {
  if (!model.isNull()) {
    model->disconnect(this);
    model->get_selection_model().disconnect(this);
  }
  model = new_model;
  if (!model.isNull()) {
    connect(&model->get_selection_model(), &QItemSelectionModel::selectionChanged, this,
            &DialogPropertiesTable::update);
    connect(model, &DialogsModel::dialog_property_created, this, &DialogPropertiesTable::dialog_property_created);
    connect(model, &DialogsModel::dialog_property_deleted, this, &DialogPropertiesTable::dialog_property_deleted);
    connect(model, &DialogsModel::dialog_property_changed, this,
            &DialogPropertiesTable::dialog_property_value_changed);
  }
  update();
}

QString DialogPropertiesTable::get_selected_property() const {
  const QTreeWidgetItem* item = currentItem();
  return item == nullptr ? QString() : item->text(key_column);
}

void DialogPropertiesTable::set_selected_property(const QString& key) {
  QTreeWidgetItem* item = items.value(key);
  // Already the current row: the current cell stays, and so does an editor open in it.
  if (item != nullptr && item != currentItem()) {
    setCurrentItem(item);
  }
}

// Each row is taken out of the tree before it is deleted. The map is cleared only after the loop,
// because the loop iterates it.
void DialogPropertiesTable::clear_table() {
  for (QTreeWidgetItem* item : std::as_const(items)) {
    delete takeTopLevelItem(indexOfTopLevelItem(item));
  }
  items.clear();
}

void DialogPropertiesTable::update() {
  clear_table();
  // dialog_id must be set before any rows are built, because dialog_property_created ignores every
  // id other than dialog_id.
  dialog_id = model.isNull() ? QString() : model->get_selected_id();
  if (model.isNull()) {
    setColumnHidden(translation_column, true);
    return;
  }
  const QMap<QString, QString> properties = model->get_dialog_properties(dialog_id);
  for (auto it = properties.cbegin(); it != properties.cend(); ++it) {
    dialog_property_created(dialog_id, it.key(), it.value());
  }
  // Without a translated dialog, the third column is hidden and no translation-only rows are
  // created.
  if (!model->translated_dialog_exists(dialog_id)) {
    setColumnHidden(translation_column, true);
    return;
  }
  // Widths are set only when the column changes from hidden to shown. For example, a 600-pixel
  // viewport with a 100-pixel key column gives 250 pixels to each of the other two columns.
  if (isColumnHidden(translation_column)) {
    setColumnHidden(translation_column, false);
    // Value and translation share what the key column leaves; later the user's widths stay.
    const int half = (viewport()->width() - columnWidth(key_column)) / 2;
    setColumnWidth(value_column, half);
    setColumnWidth(translation_column, half);
  }
  // Because translations are merged after the own properties, rows that only the compared language
  // has are appended after them.
  const QMap<QString, QString> translated = model->get_translated_dialog_properties(dialog_id);
  for (auto it = translated.cbegin(); it != translated.cend(); ++it) {
    add_translation_property(it.key(), it.value());
  }
}

// Also refreshes a row that had only a translation. The row gets the own picture and the new
// value, and its translation cell stays.
void DialogPropertiesTable::dialog_property_created(const QString& id, const QString& key, const QString& value) {
  if (id != dialog_id) {
    return;
  }
  // Changes made here agree with the model: they are no user edit.
  const QSignalBlocker blocker(this);
  QTreeWidgetItem* item = items.value(key);
  if (item == nullptr) {
    item = new QTreeWidgetItem(this);
    item->setText(key_column, key);
    items.insert(key, item);
  }
  item->setIcon(key_column, QIcon(own_picture));
  item->setText(value_column, value);
}

// A row with a non-empty translation cell stays, turned back into a missing-picture row with an
// empty value. Otherwise the row and its map entry are removed.
void DialogPropertiesTable::dialog_property_deleted(const QString& id, const QString& key) {
  QTreeWidgetItem* item = items.value(key);
  if (id != dialog_id || item == nullptr) {
    return;
  }
  const QSignalBlocker blocker(this);
  if (!item->text(translation_column).isEmpty()) {
    item->setIcon(key_column, QIcon(missing_picture));
    item->setText(value_column, QString());
    return;
  }
  items.remove(key);
  delete item;
}

// Only rows that already exist for the shown dialog are touched; no row is created here.
void DialogPropertiesTable::dialog_property_value_changed(const QString& id, const QString& key,
                                                          const QString& new_value) {
  QTreeWidgetItem* item = items.value(key);
  if (id == dialog_id && item != nullptr) {
    const QSignalBlocker blocker(this);
    item->setText(value_column, new_value);
  }
}

// A row created here carries the missing picture until dialog_property_created reports the key for
// the edited language.
void DialogPropertiesTable::add_translation_property(const QString& key, const QString& value) {
  const QSignalBlocker blocker(this);
  QTreeWidgetItem* item = items.value(key);
  if (item == nullptr) {
    item = new QTreeWidgetItem(this);
    item->setIcon(key_column, QIcon(missing_picture));
    item->setText(key_column, key);
    items.insert(key, item);
  }
  item->setText(translation_column, value);
}

void DialogPropertiesTable::on_item_double_clicked(QTreeWidgetItem* item, int column) {
  // Only a value cell opens an editor in place.
  const QSignalBlocker blocker(this);
  // The flags are rebuilt on every double click, so the key and translation cells never become
  // editable. The blocker keeps this flag change from raising itemChanged.
  Qt::ItemFlags flags = Qt::ItemIsSelectable | Qt::ItemIsEnabled;
  if (column == value_column) {
    flags |= Qt::ItemIsEditable;
  }
  item->setFlags(flags);
}

// Only user edits reach this slot, because the table's own updates run with signals blocked. A
// value equal to the model's requests nothing.
void DialogPropertiesTable::on_item_changed(QTreeWidgetItem* item, int column) {
  if (column != value_column || model.isNull()) {
    return;
  }
  const QString key = item->text(key_column);
  const QString value = item->text(value_column);
  if (value != model->get_dialog_property(dialog_id, key)) {
    emit set_property_value_requested(key, value);
  }
}

// The index is registered with the editors only when the base class actually opened an editor.
bool DialogPropertiesTable::edit(const QModelIndex& index, EditTrigger trigger, QEvent* event) {
  if (!QTreeWidget::edit(index, trigger, event)) {
    return false;
  }
  editors.opened(index);
  return true;
}

void DialogPropertiesTable::closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint) {
  // A value of a dialog that only the compared language has creates the dialog, and the rows are built
  // again while the value is handed over: the row went with its editor.
  if (editors.holds(*this, editor)) {
    QTreeWidget::closeEditor(editor, hint);
  }
}

// New property is always offered. Change key and delete need a property the edited dialog has. Set
// from translation needs a selected row whose property the edited dialog lacks.
void DialogPropertiesTable::contextMenuEvent(QContextMenuEvent* event) {
  if (model.isNull()) {
    return;
  }
  QMenu* menu = make_context_menu(*this);
  menu->addAction(create_action);
  const QString key = get_selected_property();
  if (model->dialog_property_exists(dialog_id, key)) {
    menu->addSeparator();
    menu->addAction(set_key_action);
    menu->addSeparator();
    menu->addAction(delete_action);
  } else if (!key.isEmpty()) {
    menu->addSeparator();
    menu->addAction(set_from_translation_action);
  }
  popup_context_menu(*menu, *viewport(), event->pos());
}

}  // namespace VelmoraEditor
