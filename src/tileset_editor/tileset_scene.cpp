/*
 * Keeps a QGraphicsScene with one PatternItem per tileset pattern in step with a TilesetModel,
 * over the tileset image drawn as background. pattern_items is ordered like the model's patterns,
 * so the item at position i shows index i; creations, deletions and renames shift the list and
 * renumber every item. Selection flows both ways: model selection changes are copied onto the
 * items, and the scene's selectionChanged writes the items' selection back into the model. Signal
 * blocking and the building flag stop each side from echoing the other. Without an image, the
 * scene holds only a message naming the missing image.
 */
#include "tileset_editor/tileset_scene.h"

#include "core/quest.h"
#include "editor_kit/gui_tools.h"
#include "editor_kit/scene_background.h"
#include "models/tileset_model.h"
#include "tileset_editor/pattern_item.h"

#include <QGraphicsSimpleTextItem>
#include <QPainter>

namespace VelmoraEditor {

TilesetScene::TilesetScene(TilesetModel& model, QObject* parent) : QGraphicsScene(parent), model(model) {
  setBackgroundBrush(GuiTools::get_checkered_brush());
  build();

  connect(&model.get_selection_model(), &QItemSelectionModel::selectionChanged, this,
          &TilesetScene::update_selection_to_scene);
  connect(this, &TilesetScene::selectionChanged, this, &TilesetScene::set_selection_from_scene);
  connect(&model, &TilesetModel::pattern_position_changed, this, &TilesetScene::update_pattern_position);
  // Separation and frame count change the box around a pattern's frames, so they move and redraw
  // the item just as a position change does.
  connect(&model, &TilesetModel::pattern_separation_changed, this,
          [this](int index, PatternSeparation) { update_pattern_position(index); });
  connect(&model, &TilesetModel::pattern_num_frames_changed, this,
          [this](int index, int) { update_pattern_position(index); });
  connect(&model, &TilesetModel::pattern_created, this, &TilesetScene::pattern_created);
  connect(&model, &TilesetModel::pattern_deleted, this, &TilesetScene::pattern_deleted);
  connect(&model, &TilesetModel::pattern_id_changed, this, &TilesetScene::pattern_id_changed);
  connect(&model, &TilesetModel::tileset_image_file_reloaded, this, &TilesetScene::image_changed);
  // A model reset rebuilds every item from scratch.
  connect(&model, &TilesetModel::modelReset, this, &TilesetScene::build);
}

/**
 * Deleting the items deselects them: the write-back to the model is cut
 * first, so that closing a view never empties the model's selection.
 */
TilesetScene::~TilesetScene() {
  disconnect(this, &TilesetScene::selectionChanged, this, &TilesetScene::set_selection_from_scene);
}

const TilesetModel& TilesetScene::get_model() const {
  return model;
}

TilesetModel& TilesetScene::get_model() {
  return model;
}

const Quest& TilesetScene::get_quest() const {
  return model.get_quest();
}

Quest& TilesetScene::get_quest() {
  return model.get_quest();
}

int TilesetScene::get_pattern_index(const QGraphicsItem* item) const {
  // Returns -1 for null or for any item that is not a pattern, such as the message text.
  if (item == nullptr || item->type() != PatternItem::Type) {
    return -1;
  }
  return static_cast<const PatternItem*>(item)->get_index();
}

PatternItem* TilesetScene::get_pattern_item(int index) const {
  // Returns nullptr for an index outside the list, which is every index when the scene was built
  // without an image.
  if (index < 0 || index >= pattern_items.size()) {
    return nullptr;
  }
  return pattern_items.at(index);
}

void TilesetScene::build() {
  // Only the scene's own items go: the rubber band or the ghosts of the
  // view's current interaction stay with their owner. Items deleted here are
  // deselected, which is no selection change of the user's.
  building = true;
  const bool was_blocked = blockSignals(true);
  delete message_item;
  message_item = nullptr;
  qDeleteAll(pattern_items);
  pattern_items.clear();
  blockSignals(was_blocked);

  const QImage image = model.get_patterns_image();
  built_with_image = !image.isNull();
  if (!built_with_image) {
    // The message drops the data path prefix and the slash after it, so it names the image
    // relative to the data path.
    QString path = model.get_quest().get_tileset_tiles_image_path(model.get_tileset_id());
    const QString data_path = model.get_quest().get_data_path();
    if (path.startsWith(data_path)) {
      path = path.mid(data_path.size());
      if (path.startsWith('/')) {
        path = path.mid(1);
      }
    }
    message_item = addSimpleText(tr("Missing tileset image '%1'").arg(path));
    message_item->setBrush(Qt::black);
    building = false;
    return;
  }

  setSceneRect(QRectF(QPointF(0, 0), image.size()));
  const int num_patterns = model.get_num_patterns();
  pattern_items.reserve(num_patterns);
  // Items are appended in index order, so list position equals model index.
  for (int index = 0; index < num_patterns; ++index) {
    auto* item = new PatternItem(model, index);
    addItem(item);
    pattern_items.append(item);
  }

  // One announcement for the whole selection, so that the write-back to the
  // model sees all of it.
  blockSignals(true);
  const QList<int> selected = model.get_selected_indexes();
  for (const int index : selected) {
    // Selected indexes that the model no longer has, or that have no item, are skipped.
    if (model.pattern_exists(index) && index < pattern_items.size()) {
      pattern_items.at(index)->setSelected(true);
    }
  }
  blockSignals(was_blocked);
  building = false;
  // No signal when nothing was selected, since the write-back would only set an empty selection.
  if (!selected.isEmpty()) {
    emit selectionChanged();
  }
}

void TilesetScene::drawBackground(QPainter* painter, const QRectF& rect) {
  SceneBackground::draw(*painter, rect, backgroundBrush(), model.get_patterns_image());
}

void TilesetScene::update_selection_to_scene(const QItemSelection& selected,
                                             const QItemSelection& deselected) {
  // Signals are blocked while the items change so that the write-back does not run once per item;
  // a single selectionChanged follows, and only when some item actually changed.
  const bool was_blocked = blockSignals(true);
  bool changed = false;
  for (const QModelIndex& index : selected.indexes()) {
    PatternItem* item = model.pattern_exists(index.row()) ? get_pattern_item(index.row()) : nullptr;
    if (item != nullptr && !item->isSelected()) {
      item->setSelected(true);
      changed = true;
    }
  }
  for (const QModelIndex& index : deselected.indexes()) {
    PatternItem* item = model.pattern_exists(index.row()) ? get_pattern_item(index.row()) : nullptr;
    if (item != nullptr && item->isSelected()) {
      item->setSelected(false);
      changed = true;
    }
  }
  blockSignals(was_blocked);
  if (changed) {
    emit selectionChanged();
  }
}

void TilesetScene::set_selection_from_scene() {
  // During build the items are torn down and reselected in bulk; those changes are not the user's
  // and must not reach the model.
  if (building) {
    return;
  }
  QList<int> indexes;
  const QList<QGraphicsItem*> items = selectedItems();
  for (const QGraphicsItem* item : items) {
    if (item->type() == PatternItem::Type) {
      indexes.append(static_cast<const PatternItem*>(item)->get_index());
    }
  }
  // The model's selection is replaced by the scene's, never merged with it.
  model.set_selected_indexes(indexes);
}

void TilesetScene::select_all() {
  set_all_selected(true);
}

void TilesetScene::unselect_all() {
  set_all_selected(false);
}

void TilesetScene::set_all_selected(bool selected) {
  // One selectionChanged covers the whole change, and it is emitted even when no item changed.
  const bool was_blocked = blockSignals(true);
  for (PatternItem* item : std::as_const(pattern_items)) {
    item->setSelected(selected);
  }
  blockSignals(was_blocked);
  emit selectionChanged();
}

void TilesetScene::update_pattern_position(int index) {
  // The item sits at the top-left of the box around all its frames, and only that box is
  // repainted.
  const QRect box = model.get_pattern_frames_bounding_box(index);
  if (PatternItem* item = get_pattern_item(index)) {
    item->rebuild_pixmap();
    item->setPos(box.topLeft());
  }
  update(QRectF(box));
}

void TilesetScene::pattern_created(int new_index, const QString&) {
  // new_index may equal the size, which appends at the end; a scene without an image has no items
  // to keep in step.
  if (!built_with_image || new_index < 0 || new_index > pattern_items.size()) {
    return;
  }
  auto* item = new PatternItem(model, new_index);
  addItem(item);
  pattern_items.insert(new_index, item);
  // Every later item moves one place down, e.g. inserting at 2 among 5 items moves the old items
  // 2..4 to 3..5, so all indexes are reset.
  renumber_items();
}

void TilesetScene::pattern_deleted(int old_index, const QString&) {
  if (old_index < 0 || old_index >= pattern_items.size()) {
    return;
  }
  // The item leaves the list and the others are renumbered before it is removed from the scene and
  // freed.
  PatternItem* item = pattern_items.takeAt(old_index);
  renumber_items();
  removeItem(item);
  delete item;
}

void TilesetScene::pattern_id_changed(int old_index, const QString&, int new_index, const QString&) {
  if (old_index < 0 || old_index >= pattern_items.size() || new_index < 0 ||
      new_index >= pattern_items.size()) {
    return;
  }
  if (old_index != new_index) {
    // A rename can move the pattern to another index; moving 1 to 3 puts the old items 2 and 3 at
    // positions 1 and 2.
    pattern_items.move(old_index, new_index);
  }
  renumber_items();
}

/**
 * A picture that appears or disappears changes what the scene is made of:
 * the scene is built again. A picture of another size changes the area in
 * which patterns may be placed.
 */
void TilesetScene::image_changed() {
  const QImage image = model.get_patterns_image();
  // Rebuilds when the image went from missing to present or the reverse, that is when its nullness
  // disagrees with built_with_image.
  if (image.isNull() != !built_with_image) {
    build();
    return;
  }
  if (!image.isNull()) {
    setSceneRect(QRectF(QPointF(0, 0), image.size()));
  }
  for (PatternItem* item : std::as_const(pattern_items)) {
    // Each item's picture comes from the image, so all of them are rebuilt.
    item->rebuild_pixmap();
  }
  update();
}

void TilesetScene::renumber_items() {
  // Each item takes its list position as its pattern index.
  for (int i = 0; i < pattern_items.size(); ++i) {
    pattern_items.at(i)->set_index(i);
  }
}

}  // namespace VelmoraEditor
