/*
 * Shows a tileset's contours through a BorderSetModel created in set_tileset, and turns the Delete
 * key, F2 and the model's pattern changes into request signals instead of changing anything
 * itself. Selection reads and writes go through the tree's selection model and do nothing while
 * model is still null. The tileset's created, deleted and renamed signals keep the column width
 * and the selection in step with the contours.
 */
#include "tileset_editor/border_set_tree_view.h"
#include "models/border_set_model.h"
#include "models/tileset_model.h"

#include <QAction>

namespace VelmoraEditor {

BorderSetTreeView::BorderSetTreeView(QWidget* parent) : QTreeView(parent) {
  setIconSize(QSize(32, 32));
  setSelectionBehavior(QAbstractItemView::SelectItems);
  setHeaderHidden(true);
  setDragDropMode(QAbstractItemView::DragDrop);
  setDragEnabled(true);
  setAcceptDrops(true);

  // No text: this action only carries the Delete shortcut, which with WidgetShortcut fires only
  // while the tree itself has the focus.
  auto* delete_action = new QAction(this);
  delete_action->setShortcut(QKeySequence::Delete);
  delete_action->setShortcutContext(Qt::WidgetShortcut);
  connect(delete_action, &QAction::triggered, this, &BorderSetTreeView::delete_border_set_selection_requested);
  addAction(delete_action);

  auto* change_id_action = new QAction(tr("Rename..."), this);
  change_id_action->setShortcut(QKeySequence(tr("F2"), QKeySequence::NativeText));
  change_id_action->setShortcutContext(Qt::WidgetShortcut);
  connect(change_id_action, &QAction::triggered, this,
          &BorderSetTreeView::change_selected_border_set_id_requested);
  addAction(change_id_action);
}

void BorderSetTreeView::set_tileset(TilesetModel& tileset) {
  this->tileset = &tileset;
  // The model is parented to the view, so it lives as long as the view.
  model = new BorderSetModel(tileset, this);
  setModel(model);
  // The column is only sized once there are rows to measure.
  if (tileset.get_num_border_sets() > 0) {
    resizeColumnToContents(0);
  }

  // A pattern change coming from the model is not applied here; it leaves the view as its own
  // request.
  connect(model, &BorderSetModel::change_border_set_patterns_requested, this,
          &BorderSetTreeView::change_border_set_patterns_requested);
  connect(&tileset, &TilesetModel::border_set_created, this, &BorderSetTreeView::border_set_created);
  connect(&tileset, &TilesetModel::border_set_deleted, this, &BorderSetTreeView::border_set_deleted);
  connect(&tileset, &TilesetModel::border_set_id_changed, this, &BorderSetTreeView::border_set_id_changed);
}

BorderSetModel* BorderSetTreeView::get_border_set_model() const {
  return model;
}

QString BorderSetTreeView::get_selected_border_set_id() const {
  if (model == nullptr) {
    return QString();
  }
  const QModelIndexList selected = selectionModel()->selectedIndexes();
  // The first selected row that is a contour or one of its border kinds decides, and both kinds of
  // row give the contour's id; other rows are passed over.
  for (const QModelIndex& index : selected) {
    if (model->is_border_set_index(index) || model->is_pattern_index(index)) {
      return model->get_border_set_id(index);
    }
  }
  return QString();
}

void BorderSetTreeView::set_selected_border_set_id(const QString& border_set_id) {
  if (model == nullptr) {
    return;
  }
  if (border_set_id.isEmpty()) {
    selectionModel()->clearSelection();
    return;
  }
  // An unknown id gives an invalid index and leaves the selection as it was.
  const QModelIndex index = model->get_border_set_index(border_set_id);
  if (index.isValid()) {
    selectionModel()->select(index, QItemSelectionModel::ClearAndSelect);
  }
}

void BorderSetTreeView::delete_border_set_selection_requested() {
  if (model == nullptr) {
    return;
  }
  QList<QString> border_set_ids;
  QList<QPair<QString, BorderKind>> patterns;
  const QModelIndexList selected = selectionModel()->selectedIndexes();
  // Whole contours and single border kinds go into two lists; a border kind is skipped when its
  // contour is already in the first list, so it is not requested twice.
  for (const QModelIndex& index : selected) {
    if (model->is_border_set_index(index)) {
      border_set_ids.append(model->get_border_set_id(index));
    } else if (model->is_pattern_index(index)) {
      const QString border_set_id = model->get_border_set_id(index);
      if (!border_set_ids.contains(border_set_id)) {
        patterns.append({border_set_id, model->get_border_kind(index)});
      }
    }
  }
  // Contours are requested first, then the remaining border kinds; each signal is sent only when
  // its list is not empty, and with an empty selection neither is.
  if (!border_set_ids.isEmpty()) {
    emit delete_border_sets_requested(border_set_ids);
  }
  if (!patterns.isEmpty()) {
    emit delete_border_set_patterns_requested(patterns);
  }
}

// Only connected in set_tileset, so model is set here. The new contour is opened, the column
// widened for its name, and it becomes the only selection, scrolled to the top.
void BorderSetTreeView::border_set_created(const QString& border_set_id) {
  const QModelIndex index = model->get_border_set_index(border_set_id);
  expand(index);
  resizeColumnToContents(0);
  selectionModel()->select(index, QItemSelectionModel::ClearAndSelect);
  scrollTo(index, QAbstractItemView::PositionAtTop);
}

void BorderSetTreeView::border_set_deleted(const QString& /* border_set_id */) {
  resizeColumnToContents(0);
}

void BorderSetTreeView::border_set_id_changed(const QString& /* old_id */, const QString& new_id) {
  // Selecting by the new id keeps the renamed contour selected.
  set_selected_border_set_id(new_id);
}

}  // namespace VelmoraEditor
