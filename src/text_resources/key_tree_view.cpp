#include "text_resources/key_tree_view.h"

#include "text_resources/key_tree_model.h"
#include "text_resources/widget_actions.h"

#include <QAction>
#include <QContextMenuEvent>
#include <QKeySequence>
#include <QMenu>

namespace VelmoraEditor {

KeyTreeView::KeyTreeView(const ActionTexts& texts, QWidget* parent) :
  QTreeView(parent),
  create_action(make_widget_action(*this, ":/images/icon_add.svg", texts.create)),
  duplicate_action(make_widget_action(*this, ":/images/icon_copy.svg", texts.duplicate)),
  change_key_action(
      make_widget_action(*this, ":/images/icon_rename.svg", texts.change_key, QKeySequence(tr("F2")))),
  delete_action(make_widget_action(*this, ":/images/icon_delete.svg", texts.remove, QKeySequence::Delete)) {
  setSelectionMode(QAbstractItemView::SingleSelection);
  connect(create_action, &QAction::triggered, this, &KeyTreeView::create_requested);
  connect(duplicate_action, &QAction::triggered, this, &KeyTreeView::duplicate_requested);
  connect(change_key_action, &QAction::triggered, this, &KeyTreeView::change_key_requested);
  connect(delete_action, &QAction::triggered, this, &KeyTreeView::delete_requested);
}

void KeyTreeView::set_key_model(KeyTreeModel* key_model) {
  model = key_model;
  setModel(key_model);
  if (key_model != nullptr) {
    // One selection for the view, the editor and its panels: the one that
    // setModel() made for the view alone goes.
    QItemSelectionModel* own_selection = selectionModel();
    setSelectionModel(&key_model->get_selection_model());
    if (own_selection != nullptr && own_selection != selectionModel()) {
      own_selection->deleteLater();
    }
  }
}

void KeyTreeView::contextMenuEvent(QContextMenuEvent* event) {
  if (model.isNull()) {
    return;
  }
  QMenu* menu = make_context_menu(*this);
  menu->addAction(create_action);
  const QString key = model->get_selected_key();
  // The rule by which the editor enables its key buttons.
  if (!key.isEmpty() && model->prefix_exists(key)) {
    menu->addSeparator();
    menu->addAction(change_key_action);
    menu->addAction(duplicate_action);
    menu->addSeparator();
    menu->addAction(delete_action);
  }
  popup_context_menu(*menu, *viewport(), event->pos());
}

bool KeyTreeView::edit(const QModelIndex& index, EditTrigger trigger, QEvent* event) {
  if (!QTreeView::edit(index, trigger, event)) {
    return false;
  }
  editors.opened(index);
  return true;
}

void KeyTreeView::closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint) {
  // An emptied value deletes its string: the row went with its editor while the value was handed over.
  if (editors.holds(*this, editor)) {
    QTreeView::closeEditor(editor, hint);
  }
}

}  // namespace VelmoraEditor
