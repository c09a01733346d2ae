#include "map_editor/map_scene.h"

#include "core/drawing_tools.h"
#include "core/editor_exception.h"
#include "core/view_settings.h"
#include "map/entities/entity_model.h"
#include "map/map_model.h"
#include "map_editor/entity_item.h"
#include "map_editor/tile_chunks.h"
#include "models/tileset_model.h"

#include <QGraphicsPixmapItem>
#include <QPainter>
#include <QRegion>
#include <QTimer>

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

/** Refuses a map that a scene could not show without looping or allocating for ever. */
void check_can_show(const MapModel& map) {
  const int min_layer = map.get_min_layer();
  const int max_layer = map.get_max_layer();
  if (min_layer < MapScene::min_layer_shown || max_layer > MapScene::max_layer_shown) {
    throw EditorException(MapScene::tr("Cannot show map '%1': its layers (%2 to %3) go beyond %4 to %5")
                              .arg(map.get_map_id())
                              .arg(min_layer)
                              .arg(max_layer)
                              .arg(MapScene::min_layer_shown)
                              .arg(MapScene::max_layer_shown));
  }
  for (int layer = min_layer; layer <= max_layer; ++layer) {
    const int count = map.get_num_entities(layer);
    for (int i = 0; i < count; ++i) {
      const EntityModel& entity = map.get_entity(EntityIndex(layer, i));
      if (!entity.is_dynamic() && TileChunks::count_squares(get_scene_box(entity)) > TileChunks::max_squares_per_tile) {
        const QSize size = entity.get_size();
        throw EditorException(MapScene::tr("Cannot show map '%1': a tile of layer %2 is too big (%3 x %4 pixels)")
                                  .arg(map.get_map_id())
                                  .arg(layer)
                                  .arg(size.width())
                                  .arg(size.height()));
      }
    }
  }
}

}  // namespace

MapScene::MapScene(MapModel& map, QObject* parent) :
  QGraphicsScene(parent),
  map(map),
  tile_cache(std::make_unique<TileChunkCache>(tile_cache_budget)) {
  // The layer items and the tile chunks make lookups cheap; an index of
  // every item would only cost memory and time on big maps.
  setItemIndexMethod(QGraphicsScene::NoIndex);
  check_can_show(map);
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
  // Items of static tiles live while they are selected, and a little after.
  connect(this, &QGraphicsScene::selectionChanged, this, [this]() {
    if (!tile_items_drop_pending && !tile_items.isEmpty()) {
      tile_items_drop_pending = true;
      QTimer::singleShot(0, this, &MapScene::drop_unselected_tile_items);
    }
  });
}

MapScene::~MapScene() {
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
  entity_slots.clear();
  for (int layer = map.get_min_layer(); layer <= map.get_max_layer(); ++layer) {
    create_layer_parent_item(layer);
    const int count = map.get_num_entities(layer);
    layer_slots(layer).reserve(count);
    for (int i = 0; i < count; ++i) {
      create_entity_item(map.get_entity(EntityIndex(layer, i)));
    }
  }
}

QList<MapScene::Slot>& MapScene::layer_slots(int layer) {
  return entity_slots[layer];
}

void MapScene::create_layer_parent_item(int layer) {
  if (layer_parent_items.count(layer) != 0) {
    remove_layer(layer);
  }
  auto* parent_item = new QGraphicsPixmapItem();
  parent_item->setZValue(layer);
  layer_parent_items[layer] = parent_item;
  tile_chunks[layer] = std::make_unique<TileChunks>(
      *parent_item, *tile_cache, [this](const EntityModel& tile) { return is_tile_visible(tile); });
  layer_slots(layer).clear();
  addItem(parent_item);
}

/** Deletes a layer's parent item with every item under it, and forgets the layer. */
void MapScene::remove_layer(int layer) {
  for (const Slot& slot : std::as_const(layer_slots(layer))) {
    tile_items.remove(slot.item);
  }
  const auto parent_it = layer_parent_items.find(layer);
  if (parent_it != layer_parent_items.end()) {
    delete parent_it->second;
    layer_parent_items.erase(parent_it);
  }
  tile_chunks.erase(layer);
  entity_slots.erase(layer);
}

/** A static tile goes to its layer's chunks, without item; any other entity gets its item under the layer's. */
void MapScene::create_entity_item(EntityModel& entity) {
  const EntityIndex index = entity.get_index();
  insert_entity(entity, index.layer, index.index);
}

void MapScene::insert_entity(EntityModel& entity, int layer, int order) {
  if (layer_parent_items.count(layer) == 0) {
    create_layer_parent_item(layer);
  }
  QList<Slot>& entries = layer_slots(layer);
  order = std::clamp(order, 0, static_cast<int>(entries.size()));
  Slot slot;
  slot.entity = &entity;
  if (!entity.is_dynamic()) {
    slot.box = get_scene_box(entity);
    tile_chunks[layer]->add(entity, slot.box);
  } else {
    QGraphicsPixmapItem* parent_item = layer_parent_items[layer];
    slot.item = new EntityItem(entity, parent_item);
    if (order < entries.size() && entries[order].item != nullptr && entries[order].item->parentItem() == parent_item) {
      slot.item->stackBefore(entries[order].item);
    }
    apply_visibility(*slot.item);
  }
  entries.insert(order, slot);
}

EntityItem& MapScene::make_tile_item(Slot& slot, EntityModel& entity) {
  auto* item = new EntityItem(entity, nullptr);
  item->set_drawn_by_chunks(true);
  const auto chunks = tile_chunks.find(entity.get_index().layer);
  if (chunks != tile_chunks.end()) {
    item->setParentItem(&chunks->second->get_owner(slot.box));
  }
  apply_visibility(*item);
  tile_items.insert(item);
  slot.item = item;
  return *item;
}

void MapScene::drop_unselected_tile_items() {
  tile_items_drop_pending = false;
  const QSet<EntityItem*> items = tile_items;
  for (EntityItem* item : items) {
    if (item->isSelected()) {
      continue;
    }
    if (Slot* slot = find_slot(item->get_index()); slot != nullptr && slot->item == item) {
      slot->item = nullptr;
    }
    tile_items.remove(item);
    delete item;
  }
}

void MapScene::apply_visibility(EntityItem& item) {
  if (!view_settings.isNull()) {
    item.update_visibility(*view_settings);
  }
}

bool MapScene::is_tile_visible(const EntityModel& tile) const {
  if (view_settings.isNull()) {
    return true;
  }
  const bool kind_visible =
      tile.is_traversable() ? view_settings->are_traversables_visible() : view_settings->are_obstacles_visible();
  return kind_visible && view_settings->is_layer_visible(tile.get_layer()) &&
         view_settings->is_entity_type_visible(tile.get_type());
}

void MapScene::invalidate_tiles() {
  for (auto& [layer, chunks] : tile_chunks) {
    chunks->invalidate_all();
  }
}

MapScene::Slot* MapScene::find_slot(const EntityIndex& index) {
  if (!index.is_valid()) {
    return nullptr;
  }
  const auto it = entity_slots.find(index.layer);
  if (it == entity_slots.end() || index.index >= it->second.size()) {
    return nullptr;
  }
  return &it->second[index.index];
}

EntityItem* MapScene::find_entity_item(const EntityIndex& index) {
  const Slot* slot = find_slot(index);
  return slot != nullptr ? slot->item : nullptr;
}

EntityItem* MapScene::get_entity_item(const EntityIndex& index) {
  Slot* slot = find_slot(index);
  if (slot == nullptr) {
    return nullptr;
  }
  if (slot->item == nullptr) {
    return &make_tile_item(*slot, *slot->entity);
  }
  return slot->item;
}

QList<EntityItem*> MapScene::get_entity_items(int layer) {
  QList<EntityItem*> items;
  const int count = static_cast<int>(layer_slots(layer).size());
  for (int i = 0; i < count; ++i) {
    items.append(get_entity_item(EntityIndex(layer, i)));
  }
  return items;
}

std::map<int, QList<EntityItem*>> MapScene::get_entity_items() {
  std::map<int, QList<EntityItem*>> items;
  for (const auto& [layer, entries] : entity_slots) {
    items[layer] = get_entity_items(layer);
  }
  return items;
}

int MapScene::get_num_tile_items() const {
  return static_cast<int>(tile_items.size());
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

EntityItem* MapScene::get_topmost_entity_item(const QRectF& scene_rect) {
  EntityIndex topmost;
  for (QGraphicsItem* item : items(scene_rect, Qt::IntersectsItemBoundingRect)) {
    if (const EntityItem* entity_item = as_map_entity_item(item)) {
      topmost = std::max(topmost, entity_item->get_index());
    }
  }
  for (const auto& [layer, chunks] : tile_chunks) {
    const std::vector<EntityModel*> tiles = chunks->get_tiles_in(scene_rect);
    if (!tiles.empty()) {
      topmost = std::max(topmost, tiles.back()->get_index());
    }
  }
  return topmost.is_valid() ? get_entity_item(topmost) : nullptr;
}

QList<EntityItem*> MapScene::get_entity_items_inside(const QRectF& scene_rect) {
  QList<EntityItem*> inside;
  for (QGraphicsItem* item : items(scene_rect, Qt::IntersectsItemBoundingRect)) {
    EntityItem* entity_item = as_map_entity_item(item);
    if (entity_item != nullptr && !entity_item->is_drawn_by_chunks() &&
        scene_rect.contains(entity_item->sceneBoundingRect())) {
      inside.append(entity_item);
    }
  }
  for (const auto& [layer, chunks] : tile_chunks) {
    for (const EntityModel* tile : chunks->get_tiles_in(scene_rect)) {
      if (scene_rect.contains(QRectF(get_scene_box(*tile)))) {
        inside.append(get_entity_item(tile->get_index()));
      }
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
      const EntityItem* item = find_entity_item(index);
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
      if (EntityItem* item = selected ? get_entity_item(index) : find_entity_item(index)) {
        item->setSelected(selected);
      }
    }
  });
}

/** Hidden entities cannot be selected: their tiles get no item. */
void MapScene::select_all() {
  change_selection([this]() {
    for (const auto& [layer, entries] : entity_slots) {
      for (int i = 0; i < entries.size(); ++i) {
        const EntityIndex index(layer, i);
        if (entries[i].item != nullptr || is_tile_visible(*entries[i].entity)) {
          get_entity_item(index)->setSelected(true);
        }
      }
    }
  });
}

/** Before any view settings arrived, no layer counts as locked. */
void MapScene::select_all_except_locked() {
  change_selection([this]() {
    for (const auto& [layer, entries] : entity_slots) {
      if (!view_settings.isNull() && view_settings->is_layer_locked(layer)) {
        continue;
      }
      for (int i = 0; i < entries.size(); ++i) {
        const EntityIndex index(layer, i);
        if (entries[i].item != nullptr || is_tile_visible(*entries[i].entity)) {
          get_entity_item(index)->setSelected(true);
        }
      }
    }
  });
}

void MapScene::unselect_all() {
  change_selection([this]() { clearSelection(); });
}

void MapScene::redraw_entity(const EntityIndex& index) {
  Slot* slot = find_slot(index);
  if (slot == nullptr) {
    return;
  }
  if (!slot->entity->is_dynamic()) {
    tile_chunks[index.layer]->invalidate(slot->box);
    update_tile_box(index);
  }
  if (slot->item != nullptr) {
    slot->item->update();
  }
}

void MapScene::redraw_entities(const EntityIndexes& indexes) {
  for (const EntityIndex& index : indexes) {
    redraw_entity(index);
  }
}

void MapScene::redraw_all() {
  invalidate_tiles();
  update();
}

void MapScene::update_tile_box(const EntityIndex& index) {
  Slot* slot = find_slot(index);
  if (slot == nullptr) {
    return;
  }
  EntityModel& tile = *slot->entity;
  const QRect box = get_scene_box(tile);
  if (box == slot->box) {
    return;
  }
  TileChunks& chunks = *tile_chunks[index.layer];
  chunks.remove(tile, slot->box);
  chunks.add(tile, box);
  slot->box = box;
  if (slot->item != nullptr) {
    slot->item->update_xy();
    slot->item->update_size();
    TileChunkItem& owner = chunks.get_owner(box);
    if (slot->item->parentItem() != &owner) {
      slot->item->setParentItem(&owner);
    }
  }
}

int MapScene::get_layer_in_rectangle(const QRect& rect) const {
  const QRectF scene_rect(rect.translated(get_margin_top_left()));
  int layer = map.get_min_layer();
  for (QGraphicsItem* item : items(scene_rect, Qt::IntersectsItemBoundingRect)) {
    const EntityItem* entity_item = as_map_entity_item(item);
    if (entity_item != nullptr && entity_item->isVisible()) {
      layer = std::max(layer, entity_item->get_index().layer);
    }
  }
  for (const auto& [chunks_layer, chunks] : tile_chunks) {
    if (chunks_layer > layer && !chunks->get_tiles_in(scene_rect).empty()) {
      layer = chunks_layer;
    }
  }
  return layer;
}

/** Makes the visibility of the items and of the tiles follow the settings. */
void MapScene::update_layer_visibility(int layer, const ViewSettings& view_settings) {
  this->view_settings = &view_settings;
  layer_range_changed(map.get_min_layer(), map.get_max_layer());
  for (const Slot& slot : std::as_const(layer_slots(layer))) {
    if (slot.item != nullptr) {
      slot.item->update_visibility(view_settings);
    }
  }
  const auto chunks = tile_chunks.find(layer);
  if (chunks != tile_chunks.end()) {
    chunks->second->invalidate_all();
  }
}

void MapScene::update_layer_locking(int layer, const ViewSettings& view_settings) {
  this->view_settings = &view_settings;
  layer_range_changed(map.get_min_layer(), map.get_max_layer());
  if (!view_settings.is_layer_locked(layer)) {
    return;
  }
  change_selection([this, layer]() {
    for (const Slot& slot : std::as_const(layer_slots(layer))) {
      if (slot.item != nullptr) {
        slot.item->setSelected(false);
      }
    }
  });
}

void MapScene::update_visibility_of(const ViewSettings& view_settings,
                                    const std::function<bool(const EntityModel&)>& concerned) {
  this->view_settings = &view_settings;
  for (auto& [layer, entries] : entity_slots) {
    for (const Slot& slot : std::as_const(entries)) {
      if (slot.item != nullptr && concerned(*slot.entity)) {
        slot.item->update_visibility(view_settings);
      }
    }
  }
  invalidate_tiles();
}

void MapScene::update_traversables_visibility(const ViewSettings& view_settings) {
  update_visibility_of(view_settings, [](const EntityModel& entity) { return entity.is_traversable(); });
}

void MapScene::update_obstacles_visibility(const ViewSettings& view_settings) {
  update_visibility_of(view_settings, [](const EntityModel& entity) { return !entity.is_traversable(); });
}

void MapScene::update_entity_type_visibility(EntityType type, const ViewSettings& view_settings) {
  update_visibility_of(view_settings, [type](const EntityModel& entity) { return entity.get_type() == type; });
}

/**
 * The checkerboard, and over the map's area the tileset's background colour.
 * An opaque colour hides the checkerboard: it is then drawn only around the
 * map, which spares a big map's export one fill of the whole picture.
 */
void MapScene::drawBackground(QPainter* painter, const QRectF& rect) {
  const TilesetModel* tileset = map.get_tileset_model();
  const QRect map_area(get_margin_top_left(), map.get_size());
  const QRect exposed = rect.toRect() & map_area;
  const QColor color = tileset != nullptr ? tileset->get_background_color() : QColor();
  if (tileset == nullptr || exposed.isEmpty() || color.alpha() != 255) {
    QGraphicsScene::drawBackground(painter, rect);
  } else {
    for (const QRect& part : QRegion(rect.toAlignedRect()).subtracted(QRegion(exposed))) {
      QGraphicsScene::drawBackground(painter, QRectF(part) & rect);
    }
  }
  if (tileset != nullptr && !exposed.isEmpty()) {
    painter->fillRect(exposed, color);
  }
}

void MapScene::render_map(QPainter& painter, const QRect& map_rect) {
  const QRectF source(map_rect.translated(get_margin_top_left()));
  painter.save();
  painter.translate(-source.topLeft());
  painter.setClipRect(source, Qt::IntersectClip);
  drawBackground(&painter, source);
  for (const auto& [layer, entries] : entity_slots) {
    const auto chunks = tile_chunks.find(layer);
    if (chunks != tile_chunks.end()) {
      for (const TileChunkItem* chunk : chunks->second->get_chunks()) {
        if (source.intersects(QRectF(chunk->get_square()))) {
          chunk->draw_tiles(painter, source);
        }
      }
    }
    for (const Slot& slot : entries) {
      const EntityItem* item = slot.item;
      if (item == nullptr || item->is_drawn_by_chunks() || !item->isVisible() ||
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
    const Slot* slot = find_slot(*it);
    if (slot == nullptr) {
      continue;
    }
    const Slot removed = *slot;
    layer_slots(it->layer).removeAt(it->index);
    if (!removed.entity->is_dynamic()) {
      tile_chunks[it->layer]->remove(*removed.entity, removed.box);
    }
    tile_items.remove(removed.item);
    delete removed.item;
  }
}

void MapScene::entity_layer_changed(const EntityIndex& index_before, const EntityIndex& index_after) {
  const Slot* found = find_slot(index_before);
  if (found == nullptr) {
    return;
  }
  Slot slot = *found;
  layer_slots(index_before.layer).removeAt(index_before.index);
  if (layer_parent_items.count(index_after.layer) == 0) {
    create_layer_parent_item(index_after.layer);
  }
  QList<Slot>& entries = layer_slots(index_after.layer);
  const int order = std::clamp(index_after.index, 0, static_cast<int>(entries.size()));
  EntityModel& entity = *slot.entity;
  if (!entity.is_dynamic()) {
    const auto old_chunks = tile_chunks.find(index_before.layer);
    if (old_chunks != tile_chunks.end()) {
      old_chunks->second->remove(entity, slot.box);
    }
    slot.box = get_scene_box(entity);
    TileChunks& chunks = *tile_chunks[index_after.layer];
    chunks.add(entity, slot.box);
    if (slot.item != nullptr) {
      slot.item->setParentItem(&chunks.get_owner(slot.box));
    }
  } else if (slot.item != nullptr) {
    QGraphicsPixmapItem* parent_item = layer_parent_items[index_after.layer];
    slot.item->setParentItem(parent_item);
    if (order < entries.size() && entries[order].item != nullptr && entries[order].item->parentItem() == parent_item) {
      slot.item->stackBefore(entries[order].item);
    }
  }
  entries.insert(order, slot);
  if (slot.item != nullptr) {
    apply_visibility(*slot.item);
  }
}

/** The entity gets a new item at its new place. */
void MapScene::entity_order_changed(const EntityIndex& index_before, int order_after) {
  const Slot* found = find_slot(index_before);
  if (found == nullptr) {
    return;
  }
  const Slot slot = *found;
  layer_slots(index_before.layer).removeAt(index_before.index);
  if (!slot.entity->is_dynamic()) {
    tile_chunks[index_before.layer]->remove(*slot.entity, slot.box);
  }
  tile_items.remove(slot.item);
  delete slot.item;
  insert_entity(*slot.entity, index_before.layer, order_after);
}

void MapScene::entity_xy_changed(const EntityIndex& index, const QPoint&) {
  follow_geometry(index);
}

void MapScene::entity_size_changed(const EntityIndex& index, const QSize&) {
  follow_geometry(index);
}

/** A static tile's chunks learn its new box; any other entity's item takes its new place and size. */
void MapScene::follow_geometry(const EntityIndex& index) {
  const Slot* slot = find_slot(index);
  if (slot == nullptr) {
    return;
  }
  if (!slot->entity->is_dynamic()) {
    update_tile_box(index);
  } else if (slot->item != nullptr) {
    slot->item->update_xy();
    slot->item->update_size();
  }
}

void MapScene::entity_locked_changed(const EntityIndex& index, bool) {
  if (EntityItem* item = find_entity_item(index)) {
    item->update();
  }
}

void MapScene::entity_group_changed(const EntityIndex& index, int) {
  if (EntityItem* item = find_entity_item(index)) {
    item->update();
  }
}

}  // namespace VelmoraEditor
