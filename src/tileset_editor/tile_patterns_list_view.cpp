/*
 * An icon list of a tileset's patterns whose Delete and F2 keys only emit requests. set_model
 * swaps the selection model that setModel creates for the tileset model's own, so selecting here
 * selects in every view that uses that selection model.
 */
#include "tileset_editor/tile_patterns_list_view.h"

#include "models/tileset_model.h"

#include <QAction>

namespace VelmoraEditor {

TilePatternsListView::TilePatternsListView(QWidget* parent) : QListView(parent) {
  setIconSize(QSize(32, 32));
  setUniformItemSizes(true);
  setViewMode(QListView::IconMode);
  setResizeMode(QListView::Adjust);
  setSpacing(10);
  setSelectionMode(QAbstractItemView::ExtendedSelection);

  auto* delete_action = new QAction(tr("Delete..."), this);
  delete_action->setShortcut(QKeySequence::Delete);
  // With WidgetWithChildrenShortcut the keys act while the list or a child of it has the focus,
  // not elsewhere in the window.
  delete_action->setShortcutContext(Qt::WidgetWithChildrenShortcut);
  connect(delete_action, &QAction::triggered, this,
          &TilePatternsListView::delete_selected_patterns_requested);
  addAction(delete_action);

  auto* change_id_action = new QAction(tr("Change id..."), this);
  change_id_action->setShortcut(QKeySequence(tr("F2"), QKeySequence::NativeText));
  change_id_action->setShortcutContext(Qt::WidgetWithChildrenShortcut);
  connect(change_id_action, &QAction::triggered, this,
          &TilePatternsListView::change_selected_pattern_id_requested);
  addAction(change_id_action);
}

void TilePatternsListView::set_model(TilesetModel& model) {
  setModel(&model);
  // The selection model that setModel made gives way to the model's own.
  QItemSelectionModel* made = selectionModel();
  setSelectionModel(&model.get_selection_model());
  // setSelectionModel does not delete the selection model it replaces, so it is deleted later
  // here, and never when it is already the model's own.
  if (made != nullptr && made != &model.get_selection_model()) {
    made->deleteLater();
  }
}

}  // namespace VelmoraEditor
