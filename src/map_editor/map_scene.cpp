#include "map_editor/map_scene.h"

#include "core/drawing_tools.h"
#include "core/view_settings.h"
#include "map/entities/entity_model.h"
#include "map/map_model.h"
#include "map_editor/entity_item.h"
#include "map_editor/tile_chunks.h"
#include "models/tileset_model.h"

#include <QGraphicsPixmapItem>
#include <QPainter>

#include <algorithm>
#include <exception>

namespace VelmoraEditor {

namespace {

constexpr int margin = 64;

/** What the pictures of the tile chunks of one scene may take. */
constexpr std::int64_t tile_cache_budget = 64 * 1024 * 1024;

/** Whether an item is the item of an entity of the map (not a ghost, not a view's own item). */
EntityItem* as_map_entity_item(QGraphicsItem* item) {
  if (item == nullptr || item->type() != EntityItem::Type) {
    return nullptr;
  }
  auto* entity_item = static_cast<EntityItem*>(item);
  return entity_item->get_index().is_valid() ? entity_item : nullptr;
}

}  // namespace

MapScene::MapScene(MapModel& map, QObject* parent) :
  QGraphicsScene(parent),
  map(map),
  tile_cache(std::make_unique<TileChunkCache>(tile_cache_budget)) {
  // The layer items and the tile chunks make lookups cheap; an index of
  // every item would only cost memory and time on big maps.
  setItemIndexMethod(QGraphicsScene::NoIndex);
  build();

  connect(&map, &MapModel::size_changed, this, &MapScene::size_changed);
  connect(&map, &MapModel::layer_range_changed, this, &MapScene::layer_range_changed);
  connect(&map, &MapModel::entities_added, this, &MapScene::entities_added);
  connect(&map, &MapModel::entities_about_to_be_removed, this, &MapScene::entities_about_to_be_removed);
  connect(&map, &MapModel::entity_layer_changed, this, &MapScene::entity_layer_changed);
  connect(&map, &MapModel::entity_order_changed, this, &MapScene::entity_order_changed);
  connect(&map, &MapModel::entity_xy_changed, this, &MapScene::entity_xy_changed);
  connect(&map, &MapModel::entity_size_changed, this, &MapScene::entity_size_changed);
  connect(&map, &MapModel::entity_locked_changed, this, &MapScene::entity_locked_changed);
  connect(&map, &MapModel::entity_group_changed, this, &MapScene::entity_group_changed);
}

/** The items go while the chunks still know that they all go together. */
MapScene::~MapScene() {
  for (auto& [layer, chunks] : tile_chunks) {
    chunks->set_dying();
  }
  blockSignals(true);
  clear();
}

QPoint MapScene::get_margin_top_left() {
  return QPoint(margin, margin);
}

QSize MapScene::get_margin_size() {
  return QSize(margin, margin);
}

const MapModel& MapScene::get_model() const {
  return map;
}

MapModel& MapScene::get_model() {
  return map;
}

const Quest& MapScene::get_quest() const {
  return map.get_quest();
}

Quest& MapScene::get_quest() {
  return map.get_quest();
}

void MapScene::update_scene_size() {
  const QSize size = map.get_size();
  setSceneRect(0, 0, size.width() + 2 * margin, size.height() + 2 * margin);
  update();
}

void MapScene::build() {
  update_scene_size();
  setBackgroundBrush(GuiTools::get_checkered_brush());
  entity_items.clear();
  for (int layer = map.get_min_layer(); layer <= map.get_max_layer(); ++layer) {
    create_layer_parent_item(layer);
    layer_items(layer).clear();
    const int count = map.get_num_entities(layer);
    layer_items(layer).reserve(count);
    for (int i = 0; i < count; ++i) {
      create_entity_item(map.get_entity(EntityIndex(layer, i)));
    }
  }
}

QList<EntityItem*>& MapScene::layer_items(int layer) {
  return entity_items[layer];
}

void MapScene::create_layer_parent_item(int layer) {
  if (layer_parent_items.count(layer) != 0) {
    remove_layer(layer);
  }
  auto* parent_item = new QGraphicsPixmapItem();
  parent_item->setZValue(layer);
  layer_parent_items[layer] = parent_item;
  tile_chunks[layer] = std::make_unique<TileChunks>(*parent_item, *tile_cache);
  layer_items(layer);
  addItem(parent_item);
}

/** Deletes a layer's parent item with every item under it, and forgets the layer. */
void MapScene::remove_layer(int layer) {
  const auto parent_it = layer_parent_items.find(layer);
  if (parent_it != layer_parent_items.end()) {
    const auto chunks_it = tile_chunks.find(layer);
    if (chunks_it != tile_chunks.end()) {
      chunks_it->second->set_dying();
    }
    delete parent_it->second;
    layer_parent_items.erase(parent_it);
    if (chunks_it != tile_chunks.end()) {
      tile_chunks.erase(chunks_it);
    }
  }
  entity_items.erase(layer);
}

void MapScene::create_entity_item(EntityModel& entity) {
  const EntityIndex index = entity.get_index();
  auto* item = new EntityItem(entity, nullptr);
  attach_item(*item, index.layer, index.index);
  apply_visibility(*item);
}

void MapScene::attach_item(EntityItem& item, int layer, int order) {
  if (layer_parent_items.count(layer) == 0) {
    create_layer_parent_item(layer);
  }
  QList<EntityItem*>& items = layer_items(layer);
  order = std::clamp(order, 0, static_cast<int>(items.size()));
  if (!item.get_entity().is_dynamic()) {
    tile_chunks[layer]->add(item);
  } else {
    QGraphicsPixmapItem* parent_item = layer_parent_items[layer];
    item.setParentItem(parent_item);
    if (order < items.size() && items[order]->parentItem() == parent_item) {
      item.stackBefore(items[order]);
    }
  }
  items.insert(order, &item);
}

void MapScene::detach_item(EntityItem& item) {
  if (TileChunks* chunks = item.get_tile_chunks()) {
    chunks->remove(item);
    item.set_tile_chunks(nullptr);
  }
}

void MapScene::apply_visibility(EntityItem& item) {
  if (!view_settings.isNull()) {
    item.update_visibility(*view_settings);
  }
}

EntityItem* MapScene::get_entity_item(const EntityIndex& index) {
  if (!index.is_valid()) {
    return nullptr;
  }
  const QList<EntityItem*>& items = layer_items(index.layer);
  if (index.index >= items.size()) {
    return nullptr;
  }
  return items[index.index];
}

QList<EntityItem*> MapScene::get_entity_items(int layer) {
  return layer_items(layer);
}

const std::map<int, QList<EntityItem*>>& MapScene::get_entity_items() const {
  return entity_items;
}

const EntityModel* MapScene::get_entity_from_item(const QGraphicsItem& item) {
  if (item.type() != EntityItem::Type) {
    return nullptr;
  }
  return &static_cast<const EntityItem&>(item).get_entity();
}

EntityModel* MapScene::get_entity_from_item(QGraphicsItem& item) {
  if (item.type() != EntityItem::Type) {
    return nullptr;
  }
  return &static_cast<EntityItem&>(item).get_entity();
}

EntityItem* MapScene::get_topmost_entity_item(const QRectF& scene_rect) const {
  EntityItem* topmost = nullptr;
  for (QGraphicsItem* item : items(scene_rect, Qt::IntersectsItemBoundingRect)) {
    EntityItem* entity_item = as_map_entity_item(item);
    if (entity_item != nullptr && (topmost == nullptr || topmost->get_index() < entity_item->get_index())) {
      topmost = entity_item;
    }
  }
  return topmost;
}

QList<EntityItem*> MapScene::get_entity_items_inside(const QRectF& scene_rect) const {
  QList<EntityItem*> inside;
  for (QGraphicsItem* item : items(scene_rect, Qt::IntersectsItemBoundingRect)) {
    EntityItem* entity_item = as_map_entity_item(item);
    if (entity_item != nullptr && scene_rect.contains(entity_item->sceneBoundingRect())) {
      inside.append(entity_item);
    }
  }
  return inside;
}

EntityIndexes MapScene::get_selected_entities() const {
  EntityIndexes indexes;
  for (QGraphicsItem* item : selectedItems()) {
    if (const EntityItem* entity_item = as_map_entity_item(item)) {
      indexes.append(entity_item->get_index());
    }
  }
  std::sort(indexes.begin(), indexes.end());
  return indexes;
}

template <typename Change>
void MapScene::change_selection(Change&& change) {
  const bool was_blocked = blockSignals(true);
  change();
  blockSignals(was_blocked);
  emit selectionChanged();
}

void MapScene::select_only_entities(const EntityIndexes& indexes) {
  if (selectedItems().size() == indexes.size()) {
    const bool same = std::all_of(indexes.begin(), indexes.end(), [this](const EntityIndex& index) {
      const EntityItem* item = get_entity_item(index);
      return item != nullptr && item->isSelected();
    });
    if (same) {
      return;
    }
  }
  change_selection([this, &indexes]() {
    clearSelection();
    for (const EntityIndex& index : indexes) {
      if (EntityItem* item = get_entity_item(index)) {
        item->setSelected(true);
      }
    }
  });
}

void MapScene::set_entities_selected(const EntityIndexes& indexes, bool selected) {
  change_selection([this, &indexes, selected]() {
    for (const EntityIndex& index : indexes) {
      if (EntityItem* item = get_entity_item(index)) {
        item->setSelected(selected);
      }
    }
  });
}

void MapScene::select_all() {
  change_selection([this]() {
    for (auto& [layer, items] : entity_items) {
      for (EntityItem* item : std::as_const(items)) {
        item->setSelected(true);
      }
    }
  });
}

/** Before any view settings arrived, no layer counts as locked. */
void MapScene::select_all_except_locked() {
  change_selection([this]() {
    for (auto& [layer, items] : entity_items) {
      if (!view_settings.isNull() && view_settings->is_layer_locked(layer)) {
        continue;
      }
      for (EntityItem* item : std::as_const(items)) {
        item->setSelected(true);
      }
    }
  });
}

void MapScene::unselect_all() {
  change_selection([this]() { clearSelection(); });
}

void MapScene::redraw_entity(const EntityIndex& index) {
  EntityItem* item = get_entity_item(index);
  if (item == nullptr) {
    return;
  }
  item->update();
  if (TileChunks* chunks = item->get_tile_chunks()) {
    chunks->update(*item);
  }
}

void MapScene::redraw_entities(const EntityIndexes& indexes) {
  for (const EntityIndex& index : indexes) {
    redraw_entity(index);
  }
}

void MapScene::redraw_all() {
  for (auto& [layer, chunks] : tile_chunks) {
    chunks->invalidate_all();
  }
  update();
}

int MapScene::get_layer_in_rectangle(const QRect& rect) const {
  const QRectF scene_rect(rect.translated(get_margin_top_left()));
  int layer = map.get_min_layer();
  for (QGraphicsItem* item : items(scene_rect, Qt::IntersectsItemBoundingRect)) {
    const EntityItem* entity_item = as_map_entity_item(item);
    if (entity_item == nullptr || !entity_item->isVisible()) {
      continue;
    }
    layer = std::max(layer, entity_item->get_index().layer);
  }
  return layer;
}

void MapScene::update_layer_visibility(int layer, const ViewSettings& view_settings) {
  this->view_settings = &view_settings;
  layer_range_changed(map.get_min_layer(), map.get_max_layer());
  for (EntityItem* item : std::as_const(layer_items(layer))) {
    item->update_visibility(view_settings);
  }
}

void MapScene::update_layer_locking(int layer, const ViewSettings& view_settings) {
  this->view_settings = &view_settings;
  layer_range_changed(map.get_min_layer(), map.get_max_layer());
  if (!view_settings.is_layer_locked(layer)) {
    return;
  }
  change_selection([this, layer]() {
    for (EntityItem* item : std::as_const(layer_items(layer))) {
      item->setSelected(false);
    }
  });
}

void MapScene::update_traversables_visibility(const ViewSettings& view_settings) {
  this->view_settings = &view_settings;
  for (auto& [layer, items] : entity_items) {
    for (EntityItem* item : std::as_const(items)) {
      if (item->get_entity().is_traversable()) {
        item->update_visibility(view_settings);
      }
    }
  }
}

void MapScene::update_obstacles_visibility(const ViewSettings& view_settings) {
  this->view_settings = &view_settings;
  for (auto& [layer, items] : entity_items) {
    for (EntityItem* item : std::as_const(items)) {
      if (!item->get_entity().is_traversable()) {
        item->update_visibility(view_settings);
      }
    }
  }
}

void MapScene::update_entity_type_visibility(EntityType type, const ViewSettings& view_settings) {
  this->view_settings = &view_settings;
  for (auto& [layer, items] : entity_items) {
    for (EntityItem* item : std::as_const(items)) {
      if (item->get_entity_type() == type) {
        item->update_visibility(view_settings);
      }
    }
  }
}

void MapScene::drawBackground(QPainter* painter, const QRectF& rect) {
  QGraphicsScene::drawBackground(painter, rect);
  const TilesetModel* tileset = map.get_tileset_model();
  if (tileset == nullptr) {
    return;
  }
  const QRect map_area(get_margin_top_left(), map.get_size());
  const QRect exposed = rect.toRect() & map_area;
  if (!exposed.isEmpty()) {
    painter->fillRect(exposed, tileset->get_background_color());
  }
}

void MapScene::render_map(QPainter& painter, const QRect& map_rect) {
  const QRectF source(map_rect.translated(get_margin_top_left()));
  painter.save();
  painter.translate(-source.topLeft());
  painter.setClipRect(source, Qt::IntersectClip);
  drawBackground(&painter, source);
  for (const auto& [layer, items] : entity_items) {
    const auto chunks = tile_chunks.find(layer);
    if (chunks != tile_chunks.end()) {
      for (const TileChunkItem* chunk : chunks->second->get_chunks()) {
        if (source.intersects(QRectF(chunk->get_square()))) {
          chunk->draw_tiles(painter, source);
        }
      }
    }
    for (const EntityItem* item : items) {
      if (item->get_tile_chunks() != nullptr || !item->isVisible() ||
          !source.intersects(item->sceneBoundingRect())) {
        continue;
      }
      painter.save();
      painter.translate(item->pos());
      try {
        item->get_entity().draw(painter);
      } catch (const std::exception& error) {
        qWarning("Cannot draw an entity: %s", error.what());
      }
      painter.restore();
    }
  }
  painter.restore();
}

qint64 MapScene::get_tile_cache_bytes() const {
  return tile_cache->get_used_bytes();
}

void MapScene::size_changed(const QSize&) {
  update_scene_size();
}

void MapScene::layer_range_changed(int min_layer, int max_layer) {
  if (layer_parent_items.empty()) {
    for (int layer = min_layer; layer <= max_layer; ++layer) {
      create_layer_parent_item(layer);
    }
    return;
  }
  const int old_min = layer_parent_items.begin()->first;
  const int old_max = layer_parent_items.rbegin()->first;
  if (old_min == min_layer && old_max == max_layer) {
    return;
  }
  for (int layer = old_min; layer < min_layer; ++layer) {
    remove_layer(layer);
  }
  for (int layer = max_layer + 1; layer <= old_max; ++layer) {
    remove_layer(layer);
  }
  for (int layer = min_layer; layer < old_min && layer <= max_layer; ++layer) {
    create_layer_parent_item(layer);
  }
  for (int layer = std::max(old_max + 1, min_layer); layer <= max_layer; ++layer) {
    create_layer_parent_item(layer);
  }
}

void MapScene::entities_added(const EntityIndexes& indexes) {
  for (const EntityIndex& index : indexes) {
    if (map.entity_exists(index)) {
      create_entity_item(map.get_entity(index));
    }
  }
}

void MapScene::entities_about_to_be_removed(const EntityIndexes& indexes) {
  for (auto it = indexes.crbegin(); it != indexes.crend(); ++it) {
    EntityItem* item = get_entity_item(*it);
    if (item == nullptr) {
      continue;
    }
    layer_items(it->layer).removeAt(it->index);
    delete item;
  }
}

void MapScene::entity_layer_changed(const EntityIndex& index_before, const EntityIndex& index_after) {
  EntityItem* item = get_entity_item(index_before);
  if (item == nullptr) {
    return;
  }
  layer_items(index_before.layer).removeAt(index_before.index);
  detach_item(*item);
  attach_item(*item, index_after.layer, index_after.index);
  apply_visibility(*item);
}

void MapScene::entity_order_changed(const EntityIndex& index_before, int order_after) {
  EntityItem* item = get_entity_item(index_before);
  if (item == nullptr) {
    return;
  }
  layer_items(index_before.layer).removeAt(index_before.index);
  delete item;
  const EntityIndex index_after(index_before.layer, order_after);
  if (map.entity_exists(index_after)) {
    create_entity_item(map.get_entity(index_after));
  }
}

void MapScene::entity_xy_changed(const EntityIndex& index, const QPoint&) {
  if (EntityItem* item = get_entity_item(index)) {
    item->update_xy();
  }
}

void MapScene::entity_size_changed(const EntityIndex& index, const QSize&) {
  if (EntityItem* item = get_entity_item(index)) {
    item->update_size();
  }
}

void MapScene::entity_locked_changed(const EntityIndex& index, bool) {
  if (EntityItem* item = get_entity_item(index)) {
    item->update();
  }
}

void MapScene::entity_group_changed(const EntityIndex& index, int) {
  if (EntityItem* item = get_entity_item(index)) {
    item->update();
  }
}

}  // namespace VelmoraEditor
