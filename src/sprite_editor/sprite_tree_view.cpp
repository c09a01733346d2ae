/*
 * Builds the tree's actions once, each turning a click or a shortcut into one of the view's
 * request signals, and shows some of them in a context menu chosen from the model's selected
 * index. set_model replaces the view's own selection model with the model's, so a selection made
 * here is the one that other views read. The context menu does nothing until a model is set. Move
 * up and Move down are enabled again from the selected direction's number and the animation's
 * direction count each time the menu opens.
 */
#include "sprite_editor/sprite_tree_view.h"

#include "models/sprite_model.h"

#include <stylekit/qlementine_style.h>

#include <QAction>
#include <QContextMenuEvent>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QMenu>

namespace VelmoraEditor {

SpriteTreeView::SpriteTreeView(QWidget* parent) : QTreeView(parent) {
  setIconSize(QSize(32, 32));
  setSelectionMode(QAbstractItemView::SingleSelection);
  setHeaderHidden(true);

  // Each action is owned by the view and added to it, so its shortcut fires only while the tree
  // has focus (Qt::WidgetShortcut); triggering emits the given signal with no argument.
  const auto make_action = [this](const QString& text, const QString& icon, void (SpriteTreeView::*signal)()) {
    auto* action = new QAction(QIcon(icon), text, this);
    action->setShortcutContext(Qt::WidgetShortcut);
    connect(action, &QAction::triggered, this, signal);
    addAction(action);
    return action;
  };
  create_animation_action = make_action(tr("Create animation"), ":/images/icon_add.svg",
                                        &SpriteTreeView::create_animation_requested);
  create_direction_action = make_action(tr("Create direction"), ":/images/icon_add.svg",
                                        &SpriteTreeView::create_direction_requested);
  rename_animation_action = make_action(tr("Rename animation"), ":/images/icon_rename.svg",
                                        &SpriteTreeView::rename_animation_requested);
  rename_animation_action->setShortcut(tr("F2"));
  duplicate_action = make_action(tr("Duplicate"), ":/images/icon_copy.svg", &SpriteTreeView::duplicate_requested);
  move_up_action = make_action(tr("Move up"), ":/images/icon_up.svg", &SpriteTreeView::move_up_requested);
  move_down_action = make_action(tr("Move down"), ":/images/icon_down.svg", &SpriteTreeView::move_down_requested);
  delete_action = make_action(tr("Delete"), ":/images/icon_delete.svg", &SpriteTreeView::delete_requested);
  delete_action->setShortcut(QKeySequence::Delete);
}

void SpriteTreeView::set_model(SpriteModel* model) {
  this->model = model;
  setModel(model);
  if (model != nullptr) {
    // The tree, the sprite view and the editor share the model's selection:
    // the one the view just made for itself goes.
    QItemSelectionModel* own_selection_model = selectionModel();
    setSelectionModel(&model->get_selection_model());
    // setModel made a fresh selection model; it is scheduled with deleteLater rather than deleted
    // here, and the check keeps the shared one alive when it was already the current one.
    if (own_selection_model != nullptr && own_selection_model != selectionModel()) {
      own_selection_model->deleteLater();
    }
  }
}

void SpriteTreeView::contextMenuEvent(QContextMenuEvent* event) {
  if (model == nullptr) {
    return;
  }
  // The index decides the menu: with no animation only Create animation is shown; an animation
  // adds create direction, rename, duplicate and delete; a direction also adds the moves.
  const SpriteModel::Index index = model->get_selected_index();
  auto* menu = new QMenu(this);
  menu->setAttribute(Qt::WA_DeleteOnClose);
  StyleKit::QlementineStyle::setAutoIconColor(menu, StyleKit::AutoIconColor::ForegroundColor);
  menu->addAction(create_animation_action);
  if (!index.animation_name.isEmpty()) {
    menu->addAction(create_direction_action);
    menu->addSeparator();
    menu->addAction(rename_animation_action);
    menu->addAction(duplicate_action);
    if (index.is_direction_index()) {
      menu->addSeparator();
      // Worked: with 3 directions, direction 0 disables Move up and direction 2 disables Move
      // down, since 2 < 3 - 1 fails.
      move_up_action->setEnabled(index.direction_nb > 0);
      move_down_action->setEnabled(index.direction_nb < model->get_animation_num_directions(index) - 1);
      menu->addAction(move_up_action);
      menu->addAction(move_down_action);
    }
    menu->addSeparator();
    menu->addAction(delete_action);
  }
  // popup returns at once and WA_DeleteOnClose frees the menu when it closes; the actions survive
  // because the view owns them.
  menu->popup(viewport()->mapToGlobal(event->pos()) + QPoint(1, 1));
}

}  // namespace VelmoraEditor
