/*
 * Shows a map model as a graphics scene with one parent item per layer, each layer keeping a list
 * of slots in the model's order. A static entity whose scene box fits is drawn into the layer's
 * cached tile chunks; any other entity gets an EntityItem of its own. A chunk tile has no item
 * unless one is asked for; that temporary item is deleted at the next turn of the event loop. Its
 * selection lives in the slot and is drawn by the layer's frames item. The scene follows the
 * model's signals, queues geometry and layer or order moves during bulk mode, and sync applies the
 * queues before most public methods and before the background is drawn.
 */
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
#include <QStyleOptionGraphicsItem>
#include <QTimer>

#include <algorithm>
#include <exception>
#include <set>
#include <unordered_map>
#include <utility>
#include <vector>

namespace VelmoraEditor {

namespace {

// Empty border on every side of the map, in scene pixels: the map's point (0,0) lies at scene
// point (64,64).
constexpr int margin = 64;

/** What the pictures of the tile chunks of one scene may take. */
constexpr std::int64_t tile_cache_budget = 64 * 1024 * 1024;

/** Tiles moved in one bulk change beyond which a layer's chunks are rebuilt rather than updated tile by tile. */
constexpr size_t rebuild_threshold = 256;

/** Whether an item is the own item of an entity of the map (not a ghost, not a stand-in, not a view's own item). */
EntityItem* as_map_entity_item(QGraphicsItem* item) {
  // Any other item type cannot be cast to EntityItem, so it is refused before the static_cast.
  if (item == nullptr || item->type() != EntityItem::Type) {
    return nullptr;
  }
  auto* entity_item = static_cast<EntityItem*>(item);
  // Temporary items for chunk tiles are left out: hit tests reach those tiles through the chunks,
  // and counting both would count a tile twice.
  return entity_item->get_index().is_valid() && !entity_item->is_drawn_by_chunks() ? entity_item : nullptr;
}

/** Refuses a map that a scene could not show without looping for ever. */
void check_can_show(const MapModel& map) {
  const int min_layer = map.get_min_layer();
  const int max_layer = map.get_max_layer();
  // Throwing here, from the constructor before build, means no scene exists for such a map at all.
  if (min_layer < MapScene::min_layer_shown || max_layer > MapScene::max_layer_shown) {
    throw EditorException(MapScene::tr("Cannot show map '%1': its layers (%2 to %3) go beyond %4 to %5")
                              .arg(map.get_map_id())
                              .arg(min_layer)
                              .arg(max_layer)
                              .arg(MapScene::min_layer_shown)
                              .arg(MapScene::max_layer_shown));
  }
}

}  // namespace

/**
 * The selection frames of a layer's tiles drawn by chunks, above every chunk
 * of the layer and under its other entities. It has no contents while none
 * of these tiles is selected.
 */
class MapScene::TileFramesItem : public QGraphicsItem {
public:
  // The parent is the layer's pixmap item, so the frames move and are deleted with their layer.
  TileFramesItem(MapScene& scene, int layer, QGraphicsItem* parent) :
      QGraphicsItem(parent),
      scene(scene),
      layer(layer) {
    // The extended style option makes Qt fill exposedRect, which paint passes on to pick only the
    // tiles in the repainted area.
    setFlags(QGraphicsItem::ItemUsesExtendedStyleOption | QGraphicsItem::ItemHasNoContents);
    // Over the chunks (-1), under the items of the layer (0).
    setZValue(-0.5);
  }

  // Starts empty, grows only through cover, and drops back to empty when the last selected tile of
  // the layer is unselected.
  QRectF boundingRect() const override { return bounds; }

  void paint(QPainter* painter, const QStyleOptionGraphicsItem* option, QWidget*) override {
    // The scene keeps the selection and the boxes, so the item only hands the repainted area to
    // the scene.
    scene.draw_tile_frames(layer, *painter, option->exposedRect);
  }

  /** Some tiles are selected or none: the item grows to hold the boxes of the selected ones. */
  void set_has_frames(bool has_frames) {
    // Without contents Qt skips paint, so a layer with no selected tile costs nothing to repaint.
    setFlag(QGraphicsItem::ItemHasNoContents, !has_frames);
    if (!has_frames && !bounds.isEmpty()) {
      // Qt must be told before boundingRect changes, or parts of the old area may never be
      // repainted.
      prepareGeometryChange();
      bounds = QRectF();
    }
  }

  /** Makes room for the frame of a box, and repaints it. */
  void frame_changed(const QRect& box) {
    // The outline of one device pixel may fall just outside the box.
    const QRectF area = QRectF(box).adjusted(-1, -1, 1, 1);
    // Growing first makes sure the area to repaint lies inside the bounds Qt repaints.
    cover(area);
    update(area);
  }

  void cover(const QRectF& area) {
    // Bounds only grow here: they become the union of every area covered since the layer last had
    // no frames.
    if (!bounds.contains(area)) {
      prepareGeometryChange();
      bounds |= area;
    }
  }

private:
  // Borrowed; the scene owns this item through the layer's parent item.
  MapScene& scene;
  int layer;
  // Empty while no tile of the layer is selected.
  QRectF bounds;
};

// The cache is shared by every layer's chunks of this scene and keeps their pictures within the
// byte budget.
MapScene::MapScene(MapModel& map, QObject* parent) :
  QGraphicsScene(parent),
  map(map),
  tile_cache(std::make_unique<TileChunkCache>(tile_cache_budget)) {
  // The layer items and the tile chunks make lookups cheap; an index of
  // every item would only cost memory and time on big maps.
  setItemIndexMethod(QGraphicsScene::NoIndex);
  // Checked before build, which walks every layer from the map's minimum to its maximum.
  check_can_show(map);
  // Connected only after build, so no model signal reaches a scene whose lists are not yet filled.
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
  connect(&map, &MapModel::bulk_mode_changed, this, &MapScene::bulk_mode_changed);
}

MapScene::~MapScene() {
  // Blocking signals keeps clear, which deletes every item, from sending selectionChanged out of a
  // scene being destroyed.
  blockSignals(true);
  clear();
}

// Where the map's origin lies in scene coordinates; the views and hit tests add it to map
// coordinates.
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
  // A map of 320x240 gives a scene rectangle of 448x368, the map lying at (64,64,320,240).
  setSceneRect(0, 0, size.width() + 2 * margin, size.height() + 2 * margin);
  // The items of the biggest entities are bounded by the scene's rectangle (EntityItem::is_drawn_by_parts).
  for (const auto& [layer, entries] : layers) {
    for (const Slot& slot : entries.slot_list) {
      if (slot.item != nullptr && slot.item->is_drawn_by_parts()) {
        slot.item->update_bounds();
      }
    }
  }
  // Repaints the whole scene, since the checkered margin and the background colour area move with
  // the size.
  update();
}

// ---------------------------------------------------------------- Layers and items

void MapScene::build() {
  // The scene rectangle is set first, so the items built below can bound themselves by it.
  update_scene_size();
  setBackgroundBrush(GuiTools::get_checkered_brush());
  layers.clear();
  // One layer per number in the model's range, even a layer with no entity, so each has its parent
  // item, chunks and frames.
  for (int layer = map.get_min_layer(); layer <= map.get_max_layer(); ++layer) {
    Layer& entries = create_layer(layer);
    const int count = map.get_num_entities(layer);
    entries.slot_list.reserve(count);
    for (int i = 0; i < count; ++i) {
      // Entities are taken in index order, so each slot is appended at its own model index and the
      // list matches the model.
      create_entity_item(map.get_entity(EntityIndex(layer, i)));
    }
  }
}

MapScene::Layer& MapScene::create_layer(int layer) {
  // An existing layer is removed first, so its items, chunks and temporary items are not left
  // behind.
  if (layers.count(layer) != 0) {
    remove_layer(layer);
  }
  Layer& entries = layers[layer];
  entries.item = new QGraphicsPixmapItem();
  // The z value is the layer number, so higher layers paint over lower ones.
  entries.item->setZValue(layer);
  // The callback reads the current view settings on each call, so the chunks follow visibility
  // changes without being rebuilt.
  entries.chunks = std::make_unique<TileChunks>(*entries.item, *tile_cache,
                                                [this, layer]() { return get_shown_tiles(layer); });
  // A child of the layer item, with a z value between the chunks and the entity items.
  entries.frames = new TileFramesItem(*this, layer, entries.item);
  // Adding the parent adds its children with it.
  addItem(entries.item);
  return entries;
}

MapScene::Layer& MapScene::get_layer(int layer) {
  const auto it = layers.find(layer);
  // A missing layer is created on demand, so callers always get a layer with chunks and frames.
  return it != layers.end() ? it->second : create_layer(layer);
}

/** Deletes a layer's parent item with every item under it, and forgets the layer. */
void MapScene::remove_layer(int layer) {
  const auto it = layers.find(layer);
  if (it == layers.end()) {
    return;
  }
  for (const Slot& slot : std::as_const(it->second.slot_list)) {
    // Temporary items are forgotten here because deleting the parent deletes them, and the queued
    // drop must not delete them again.
    tile_items.remove(slot.item);
  }
  // The chunks go with the parent item: the list of them first.
  it->second.chunks.reset();
  // Qt deletes child items with their parent: every entity item and the frames item of the layer
  // go with it.
  delete it->second.item;
  layers.erase(it);
}

void MapScene::create_entity_item(EntityModel& entity) {
  const EntityIndex index = entity.get_index();
  insert_entity(entity, index.layer, index.index);
}

void MapScene::insert_entity(EntityModel& entity, int layer, int order) {
  Layer& entries = get_layer(layer);
  // An order past the end appends: order 10 in a list of 3 slots becomes 3.
  order = std::clamp(order, 0, static_cast<int>(entries.slot_list.size()));
  Slot slot;
  slot.entity = &entity;
  // Dynamic entities never go into the chunks; only static ones get a box and may fit.
  if (!entity.is_dynamic()) {
    slot.box = get_scene_box(entity);
    slot.in_chunks = TileChunks::fits(slot.box);
  }
  // The slot is inserted before its item is made, because make_own_item reads the slot at this
  // order.
  entries.slot_list.insert(order, slot);
  if (slot.in_chunks) {
    entries.chunks->add(entity, slot.box);
  } else {
    make_own_item(entries, order);
  }
}

void MapScene::make_own_item(Layer& layer, int order) {
  Slot& slot = layer.slot_list[order];
  // Owned by the layer's parent item, and deleted through release_slot or with the layer.
  slot.item = new EntityItem(*slot.entity, layer.item);
  // Under the next entity of the layer that has an item of its own: the
  // dynamic entities come after every tile, so this is most often the next one.
  for (qsizetype next = order + 1; next < layer.slot_list.size(); ++next) {
    const Slot& other = layer.slot_list[next];
    if (!other.in_chunks && other.item != nullptr) {
      // Qt stacks siblings in insertion order; stacking under the next own item keeps the items in
      // the list's order wherever this one is inserted.
      slot.item->stackBefore(other.item);
      break;
    }
  }
  // Before any view settings have arrived, the item keeps its own default visibility.
  apply_visibility(*slot.item);
}

bool MapScene::release_slot(Layer& layer, Slot& slot) {
  // Read before the slot is changed, and returned so callers moving the entity can restore its
  // selection.
  const bool selected = is_slot_selected(slot);
  if (slot.in_chunks) {
    // Unselecting first keeps the layer's count of selected tiles and its frames right before the
    // tile leaves the chunks.
    set_slot_selected(layer, slot, false);
    layer.chunks->remove(*slot.entity, slot.box);
  }
  // The queued drop must not delete this item a second time.
  tile_items.remove(slot.item);
  // Deletes an own item as well as a temporary item; the slot is left with no item.
  delete slot.item;
  slot.item = nullptr;
  return selected;
}

MapScene::Slot* MapScene::find_slot(const EntityIndex& index) {
  // Shares the const lookup; the result points into a layer's list.
  return const_cast<Slot*>(static_cast<const MapScene&>(*this).find_slot(index));
}

const MapScene::Slot* MapScene::find_slot(const EntityIndex& index) const {
  // Null for an invalid index, a missing layer or an order past the list's end; a returned pointer
  // lasts only until that list changes.
  if (!index.is_valid()) {
    return nullptr;
  }
  const auto it = layers.find(index.layer);
  if (it == layers.end() || index.index >= it->second.slot_list.size()) {
    return nullptr;
  }
  return &it->second.slot_list[index.index];
}

EntityItem* MapScene::get_entity_item(const EntityIndex& index) {
  // Applying queued changes first makes the model's index match the scene's lists.
  sync();
  Slot* slot = find_slot(index);
  if (slot == nullptr) {
    return nullptr;
  }
  if (slot->item == nullptr) {
    // A stand-in for a tile of the chunks, gone at the next turn of the event loop.
    Layer& layer = layers.at(index.layer);
    // An item for a chunk tile, made only on request and marked as drawn by chunks so it is not
    // counted as an own item.
    auto* item = new EntityItem(*slot->entity, layer.item);
    item->set_drawn_by_chunks(true);
    apply_visibility(*item);
    const bool was_mirroring = mirroring_selection;
    // With mirroring on, tile_item_selection_changed ignores the item's own change, so copying the
    // slot's selection onto it does not flow back.
    mirroring_selection = true;
    item->setSelected(slot->selected);
    mirroring_selection = was_mirroring;
    slot->item = item;
    tile_items.insert(item);
    // Every temporary item is deleted together at the next event loop turn, however many were made
    // meanwhile.
    schedule_tile_items_drop();
  }
  return slot->item;
}

QList<EntityItem*> MapScene::get_entity_items(int layer) {
  sync();
  QList<EntityItem*> items;
  // Asking for every entity makes one temporary item for each chunk tile of the layer, all kept
  // until the next event loop turn.
  const int count = static_cast<int>(get_layer(layer).slot_list.size());
  for (int i = 0; i < count; ++i) {
    items.append(get_entity_item(EntityIndex(layer, i)));
  }
  return items;
}

std::map<int, QList<EntityItem*>> MapScene::get_entity_items() {
  // Layers come out in ascending order, as the map of layers keeps them.
  std::map<int, QList<EntityItem*>> items;
  for (const auto& [layer, entries] : layers) {
    items[layer] = get_entity_items(layer);
  }
  return items;
}

int MapScene::get_num_tile_items() const {
  // Counts temporary items currently alive for chunk tiles.
  return static_cast<int>(tile_items.size());
}

void MapScene::schedule_tile_items_drop() {
  // At most one drop is queued at a time; drop_tile_items clears the flag.
  if (!tile_items_drop_pending) {
    tile_items_drop_pending = true;
    // A zero delay runs the drop at the next turn of the event loop, after the caller has used the
    // items.
    QTimer::singleShot(0, this, &MapScene::drop_tile_items);
  }
}

void MapScene::drop_tile_items() {
  // Applying queued changes first makes each item's index point at its current slot.
  sync();
  tile_items_drop_pending = false;
  // The loop walks a copy, so it stays valid whatever deleting the items does to tile_items.
  const QSet<EntityItem*> items = tile_items;
  tile_items.clear();
  for (EntityItem* item : items) {
    // The slot forgets the item only if it still holds this one; a slot that now holds another
    // item keeps it.
    if (Slot* slot = find_slot(item->get_index()); slot != nullptr && slot->item == item) {
      slot->item = nullptr;
    }
    delete item;
  }
}

const EntityModel* MapScene::get_entity_from_item(const QGraphicsItem& item) {
  // Temporary items are EntityItems too, so they also yield their entity.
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

// ---------------------------------------------------------------- Hit tests

EntityIndex MapScene::get_topmost_entity(const QRectF& scene_rect) {
  // Own items are found through Qt's item query, chunk tiles through each layer's chunks; the two
  // passes together cover every entity.
  sync();
  EntityIndex topmost;
  for (QGraphicsItem* item : items(scene_rect, Qt::IntersectsItemBoundingRect)) {
    if (const EntityItem* entity_item = as_map_entity_item(item)) {
      // The greatest index wins by EntityIndex's own ordering; if nothing is found, the default
      // index is returned.
      topmost = std::max(topmost, entity_item->get_index());
    }
  }
  for (const auto& [layer, entries] : layers) {
    const std::vector<EntityModel*> tiles = entries.chunks->get_tiles_in(scene_rect);
    if (!tiles.empty()) {
      // Only the last tile the chunks return for each layer is compared with the best so far.
      topmost = std::max(topmost, tiles.back()->get_index());
    }
  }
  return topmost;
}

EntityItem* MapScene::get_topmost_entity_item(const QRectF& scene_rect) {
  const EntityIndex index = get_topmost_entity(scene_rect);
  // For a chunk tile this returns a temporary item, deleted at the next event loop turn.
  return index.is_valid() ? get_entity_item(index) : nullptr;
}

EntityIndexes MapScene::get_entities_inside(const QRectF& scene_rect) {
  sync();
  EntityIndexes inside;
  for (QGraphicsItem* item : items(scene_rect, Qt::IntersectsItemBoundingRect)) {
    const EntityItem* entity_item = as_map_entity_item(item);
    // The query finds items that only touch the rectangle; only those wholly inside it are kept.
    if (entity_item != nullptr && scene_rect.contains(entity_item->sceneBoundingRect())) {
      inside.append(entity_item->get_index());
    }
  }
  for (const auto& [layer, entries] : layers) {
    for (const EntityModel* tile : entries.chunks->get_tiles_in(scene_rect)) {
      if (scene_rect.contains(QRectF(get_scene_box(*tile)))) {
        inside.append(tile->get_index());
      }
    }
  }
  // The two passes append out of order; sorting gives layer then index order.
  std::sort(inside.begin(), inside.end());
  return inside;
}

int MapScene::get_layer_in_rectangle(const QRect& rect) const {
  // Applying queued changes first makes every item's visibility and every chunk tile current.
  sync();
  // In floating point: an entity's box may end at the last whole number of 32 bits.
  const QRectF scene_rect = QRectF(rect).translated(QPointF(get_margin_top_left()));
  // With nothing under the rectangle, the result is the model's lowest layer.
  int layer = map.get_min_layer();
  for (QGraphicsItem* item : items(scene_rect, Qt::IntersectsItemBoundingRect)) {
    const EntityItem* entity_item = as_map_entity_item(item);
    if (entity_item != nullptr && entity_item->isVisible()) {
      layer = std::max(layer, entity_item->get_index().layer);
    }
  }
  for (const auto& [chunks_layer, entries] : layers) {
    // Only layers above the best so far are asked, so the chunks of lower layers are never
    // searched.
    if (chunks_layer > layer && !entries.chunks->get_tiles_in(scene_rect).empty()) {
      layer = chunks_layer;
    }
  }
  return layer;
}

// ---------------------------------------------------------------- Selection

bool MapScene::is_slot_selected(const Slot& slot) const {
  // A chunk tile's selection is its slot's flag; an own item's is Qt's, and a slot with no item
  // counts as unselected.
  return slot.in_chunks ? slot.selected : slot.item != nullptr && slot.item->isSelected();
}

void MapScene::set_slot_selected(Layer& layer, Slot& slot, bool selected, bool repaint_frame) {
  // Own items keep their selection in Qt; nothing here counts them.
  if (!slot.in_chunks) {
    if (slot.item != nullptr) {
      slot.item->setSelected(selected);
    }
    return;
  }
  // Returning when nothing changes keeps num_selected_tiles from counting a tile twice.
  if (slot.selected == selected) {
    return;
  }
  slot.selected = selected;
  layer.num_selected_tiles += selected ? 1 : -1;
  layer.frames->set_has_frames(layer.num_selected_tiles > 0);
  // Callers changing many tiles pass false and repaint the whole layer's frames once instead.
  if (repaint_frame) {
    layer.frames->frame_changed(slot.box);
  }
  // A temporary item is given the same selection, with mirroring on so its change does not come
  // back here.
  if (slot.item != nullptr) {
    const bool was_mirroring = mirroring_selection;
    mirroring_selection = true;
    slot.item->setSelected(selected);
    mirroring_selection = was_mirroring;
  }
}

// Called when an item's selection changes; for a chunk tile this carries a selection made in the
// view into the slot.
void MapScene::tile_item_selection_changed(EntityItem& item) {
  sync();
  if (mirroring_selection) {
    return;
  }
  const EntityIndex index = item.get_index();
  Slot* slot = find_slot(index);
  // An item that is no longer its slot's item is ignored, so an outdated temporary item cannot
  // change a tile's selection.
  if (slot != nullptr && slot->item == &item) {
    set_slot_selected(layers.at(index.layer), *slot, item.isSelected());
  }
}

bool MapScene::is_entity_selected(const EntityIndex& index) const {
  sync();
  const Slot* slot = find_slot(index);
  // An unknown index counts as unselected.
  return slot != nullptr && is_slot_selected(*slot);
}

int MapScene::get_num_selected_entities() const {
  sync();
  int count = 0;
  for (const auto& [layer, entries] : layers) {
    // Chunk tiles are counted through each layer's counter, own items through Qt's selected items.
    count += entries.num_selected_tiles;
  }
  for (QGraphicsItem* item : selectedItems()) {
    // Temporary items are skipped, since their tiles are already in the layer counters.
    if (as_map_entity_item(item) != nullptr) {
      ++count;
    }
  }
  return count;
}

bool MapScene::is_selection_empty() const {
  return get_num_selected_entities() == 0;
}

EntityIndexes MapScene::get_selected_entities() const {
  sync();
  EntityIndexes indexes;
  // Own item selection is not counted per layer, so any selected item forces every layer to be
  // scanned.
  const bool has_items = !selectedItems().isEmpty();
  for (const auto& [layer, entries] : layers) {
    // A layer with no selected tile is skipped only when no item anywhere is selected.
    if (entries.num_selected_tiles == 0 && !has_items) {
      continue;
    }
    for (int i = 0; i < entries.slot_list.size(); ++i) {
      if (is_slot_selected(entries.slot_list[i])) {
        indexes.append(EntityIndex(layer, i));
      }
    }
  }
  return indexes;
}

template <typename Change>
void MapScene::change_selection(Change&& change) {
  // With signals blocked, each setSelected in the change sends nothing, and one selectionChanged
  // follows at the end.
  const bool was_blocked = blockSignals(true);
  try {
    change();
  } catch (...) {
    // On an exception, the blocking state is restored and no selectionChanged is sent.
    blockSignals(was_blocked);
    throw;
  }
  blockSignals(was_blocked);
  emit selectionChanged();
}

void MapScene::set_selected(const EntityIndexes& indexes, bool selected) {
  // Past a few tiles, each layer's frames repaint once rather than tile by tile.
  const bool one_by_one = indexes.size() <= 64;
  // Layers whose frames need one repaint at the end; unknown indexes add none.
  std::set<int> touched;
  for (const EntityIndex& index : indexes) {
    if (Slot* slot = find_slot(index)) {
      set_slot_selected(layers.at(index.layer), *slot, selected, one_by_one);
      touched.insert(index.layer);
    }
  }
  if (!one_by_one) {
    for (const int layer : touched) {
      Layer& entries = layers.at(layer);
      if (entries.num_selected_tiles > 0) {
        // The frames item is grown to all of the layer's chunks at once rather than tile by tile.
        entries.frames->cover(entries.chunks->get_bounds());
      }
      // Repainted even with no tile left selected, so frames of unselected tiles disappear.
      entries.frames->update();
    }
  }
}

void MapScene::clear_selected() {
  for (auto& [layer, entries] : layers) {
    // Only layers holding selected tiles are walked, and each repaints its frames once.
    if (entries.num_selected_tiles > 0) {
      for (Slot& slot : entries.slot_list) {
        set_slot_selected(entries, slot, false, false);
      }
      entries.frames->update();
    }
  }
  // Own items, and temporary items already unselected above, are cleared through Qt.
  for (QGraphicsItem* item : selectedItems()) {
    item->setSelected(false);
  }
}

void MapScene::select_only_entities(const EntityIndexes& indexes) {
  sync();
  // When the selection already equals the request, nothing changes and no selectionChanged is
  // sent: 3 selected, asked for those same 3, returns here.
  if (get_num_selected_entities() == indexes.size() &&
      std::all_of(indexes.begin(), indexes.end(), [this](const EntityIndex& index) { return is_entity_selected(index); })) {
    return;
  }
  change_selection([this, &indexes]() {
    // Inside change_selection, clearing then selecting sends one selectionChanged only.
    clear_selected();
    set_selected(indexes, true);
  });
}

void MapScene::set_entities_selected(const EntityIndexes& indexes, bool selected) {
  sync();
  change_selection([this, &indexes, selected]() { set_selected(indexes, selected); });
}

/** Hidden entities cannot be selected. */
void MapScene::select_all() {
  select_all_shown(false);
}

/** Before any view settings arrived, no layer counts as locked. */
void MapScene::select_all_except_locked() {
  select_all_shown(true);
}

void MapScene::select_all_shown(bool except_locked) {
  sync();
  change_selection([this, except_locked]() {
    for (auto& [layer, entries] : layers) {
      // Before any view settings arrive, no layer is skipped.
      if (except_locked && !view_settings.isNull() && view_settings->is_layer_locked(layer)) {
        continue;
      }
      const ShownTiles shown = get_shown_tiles(layer);
      for (Slot& slot : entries.slot_list) {
        // Chunk tiles are tested against the layer's shown tiles, own items by Qt's visibility, so
        // hidden entities are left unselected.
        if (slot.in_chunks ? shown.shows(*slot.entity) : slot.item->isVisible()) {
          // Frames are not repainted per tile; the layer's whole chunk area is covered and
          // repainted once below.
          set_slot_selected(entries, slot, true, false);
        }
      }
      if (entries.num_selected_tiles > 0) {
        entries.frames->cover(entries.chunks->get_bounds());
      }
      entries.frames->update();
    }
  });
}

void MapScene::unselect_all() {
  sync();
  change_selection([this]() { clear_selected(); });
}

void MapScene::draw_tile_frames(int layer, QPainter& painter, const QRectF& exposed) {
  sync();
  const auto it = layers.find(layer);
  // Called by the frames item's paint; a layer with no selected tile draws nothing.
  if (it == layers.end() || it->second.num_selected_tiles == 0) {
    return;
  }
  const Layer& entries = it->second;
  // The frames by colour (a few at most), each colour drawn at once.
  std::vector<std::pair<QColor, QList<QRect>>> frames;
  // A frame's outline may lie one pixel outside its tile.
  for (const EntityModel* tile : entries.chunks->get_tiles_in(exposed.adjusted(-1, -1, 1, 1))) {
    const int order = tile->get_index().index;
    // The tile's model index names its slot; an order outside the list or an unselected slot draws
    // no frame.
    if (order < 0 || order >= entries.slot_list.size() || !entries.slot_list[order].selected) {
      continue;
    }
    const QColor color = EntityItem::get_line_color(*tile);
    auto same_color =
        std::find_if(frames.begin(), frames.end(), [&color](const auto& frame) { return frame.first == color; });
    if (same_color == frames.end()) {
      same_color = frames.insert(frames.end(), { color, {} });
    }
    // The slot's box is used, the one the chunks hold the tile at.
    same_color->second.append(entries.slot_list[order].box);
  }
  for (const auto& [color, rects] : frames) {
    // Each colour's frames are drawn in one call.
    EntityItem::draw_selection_frames(painter, rects, color);
  }
}

// ---------------------------------------------------------------- Redrawing

void MapScene::redraw_entity(const EntityIndex& index) {
  sync();
  Slot* slot = find_slot(index);
  if (slot == nullptr) {
    return;
  }
  if (slot->in_chunks) {
    Layer& layer = layers.at(index.layer);
    // The cached picture of the tile's area is dropped, so the chunks draw it again.
    layer.chunks->invalidate(slot->box);
    if (slot->selected) {
      layer.frames->frame_changed(slot->box);
    }
  }
  if (!slot->entity->is_dynamic()) {
    // The static entity's box is checked again, which may move it between the chunks and an item
    // of its own.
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
  sync();
  // Every layer's cached pictures are dropped before the whole scene repaints.
  invalidate_tiles();
  update();
}

void MapScene::invalidate_tiles() {
  for (auto& [layer, entries] : layers) {
    entries.chunks->invalidate_all();
  }
}

// ---------------------------------------------------------------- Geometry

void MapScene::update_tile_box(const EntityIndex& index) {
  Slot* slot = find_slot(index);
  if (slot == nullptr) {
    return;
  }
  Layer& layer = layers.at(index.layer);
  EntityModel& tile = *slot->entity;
  const QRect box = get_scene_box(tile);
  const bool fits = TileChunks::fits(box);
  // Still fits: the tile stays in the chunks, moved only if its box changed.
  if (slot->in_chunks && fits) {
    if (box == slot->box) {
      return;
    }
    // Removed at the box it was added with, before slot.box takes the new one.
    layer.chunks->remove(tile, slot->box);
    layer.chunks->add(tile, box);
    if (slot->selected) {
      // Both the old and the new frame areas repaint, or the old frame would stay on screen.
      layer.frames->frame_changed(slot->box);
      layer.frames->frame_changed(box);
    }
    slot->box = box;
    if (slot->item != nullptr) {
      slot->item->update_xy();
      slot->item->update_size();
    }
    return;
  }
  // Still too big for the chunks: only its own item moves and resizes.
  if (!slot->in_chunks && !fits) {
    if (slot->item != nullptr) {
      slot->item->update_xy();
      slot->item->update_size();
    }
    return;
  }
  // Between the chunks and an item of its own, keeping its selection.
  const bool selected = release_slot(layer, *slot);
  slot->box = box;
  slot->in_chunks = fits;
  if (fits) {
    layer.chunks->add(tile, box);
  } else {
    make_own_item(layer, index.index);
  }
  set_slot_selected(layer, *slot, selected);
}

void MapScene::follow_geometry(const EntityIndex& index) {
  // The index is the model's: the lists follow the model first.
  apply_pending_structure();
  const Slot* slot = find_slot(index);
  if (slot == nullptr) {
    return;
  }
  if (!slot->entity->is_dynamic()) {
    if (map.is_bulk_mode()) {
      // In bulk mode, static entities only queue their index, duplicates included;
      // apply_pending_geometry sorts and merges them.
      pending_geometry.push_back(index);
    } else {
      update_tile_box(index);
    }
  } else if (slot->item != nullptr) {
    slot->item->update_xy();
    slot->item->update_size();
  }
}

void MapScene::apply_pending_geometry() {
  if (pending_geometry.empty()) {
    return;
  }
  std::vector<EntityIndex> pending;
  // Swapping empties the queue first, so anything queued while this runs starts a new list.
  pending.swap(pending_geometry);
  std::sort(pending.begin(), pending.end());
  // Sorted indexes put each layer's entries next to each other, each index once.
  pending.erase(std::unique(pending.begin(), pending.end()), pending.end());
  auto first = pending.begin();
  while (first != pending.end()) {
    const int layer_number = first->layer;
    const auto end = std::find_if(first, pending.end(), [layer_number](const EntityIndex& index) {
      return index.layer != layer_number;
    });
    const auto layer_it = layers.find(layer_number);
    // Example: 300 moved tiles on one layer rebuild its chunks in one pass; 10 tiles are updated
    // one by one.
    if (layer_it != layers.end() && static_cast<size_t>(end - first) > rebuild_threshold) {
      // Many tiles moved: the layer's chunks take them all again, in one pass.
      Layer& layer = layer_it->second;
      std::vector<std::pair<EntityModel*, QRect>> tiles;
      tiles.reserve(static_cast<size_t>(layer.slot_list.size()));
      std::vector<EntityIndex> changing_kind;
      // The rebuild takes every chunk tile of the layer, moved or not, at its current box.
      for (int i = 0; i < layer.slot_list.size(); ++i) {
        Slot& slot = layer.slot_list[i];
        if (!slot.in_chunks) {
          continue;
        }
        const QRect box = get_scene_box(*slot.entity);
        // A tile that no longer fits is kept apart and later moved to an own item by
        // update_tile_box.
        if (!TileChunks::fits(box)) {
          changing_kind.emplace_back(layer_number, i);
          continue;
        }
        slot.box = box;
        if (slot.item != nullptr) {
          slot.item->update_xy();
          slot.item->update_size();
        }
        tiles.emplace_back(slot.entity, box);
      }
      if (!changing_kind.empty()) {
        // Still known by the chunks at their former boxes until they leave them.
        for (const EntityIndex& index : changing_kind) {
          // Kept at their former boxes, so update_tile_box can remove them from the chunks at the
          // box they are known by.
          tiles.emplace_back(layer.slot_list[index.index].entity, layer.slot_list[index.index].box);
        }
        // They were appended last, so the list is sorted again by model index before the rebuild.
        std::sort(tiles.begin(), tiles.end(), [](const auto& a, const auto& b) {
          return a.first->get_index() < b.first->get_index();
        });
      }
      layer.chunks->rebuild(tiles);
      if (layer.num_selected_tiles > 0) {
        // The frames item covers the whole rebuilt area, since boxes of selected tiles may have
        // moved anywhere in it.
        layer.frames->cover(layer.chunks->get_bounds());
        layer.frames->update();
      }
      for (const EntityIndex& index : changing_kind) {
        // Only after the rebuild, so the chunks hold these tiles when update_tile_box removes
        // them.
        update_tile_box(index);
      }
    } else {
      for (auto it = first; it != end; ++it) {
        update_tile_box(*it);
      }
    }
    first = end;
  }
}

void MapScene::bulk_mode_changed(bool bulk_mode) {
  // Leaving bulk mode applies everything queued during it; entering it changes nothing.
  if (!bulk_mode) {
    sync();
  }
}

void MapScene::sync() const {
  // Const so that const queries can apply the queues; only the scene's own lists and items change.
  auto* self = const_cast<MapScene*>(this);
  // Each queue is emptied before the other is filled: follow_geometry applies structure first, and
  // the layer and order handlers apply geometry first.
  self->apply_pending_structure();
  self->apply_pending_geometry();
}

void MapScene::apply_pending_structure() {
  if (pending_layers.empty()) {
    return;
  }
  std::set<int> touched;
  // Taken and emptied at once, so the layers touched while rebuilding start a new set.
  touched.swap(pending_layers);
  // The entities keep what the scene holds of them (item, selection), whichever layer they went to.
  std::unordered_map<const EntityModel*, Slot> former;
  for (const int layer : touched) {
    const auto it = layers.find(layer);
    if (it != layers.end()) {
      for (const Slot& slot : std::as_const(it->second.slot_list)) {
        // Slots of every touched layer are gathered first, since an entity may have moved from one
        // of them to another.
        former.emplace(slot.entity, slot);
      }
    }
  }
  for (const int layer_number : touched) {
    // get_layer creates a touched layer the scene does not have yet.
    Layer& layer = get_layer(layer_number);
    const int count = map.get_num_entities(layer_number);
    QList<Slot> list;
    list.reserve(count);
    std::vector<int> new_entities;
    for (int i = 0; i < count; ++i) {
      EntityModel& entity = map.get_entity(EntityIndex(layer_number, i));
      const auto it = former.find(&entity);
      if (it != former.end()) {
        // A known entity keeps its slot as it was: item, box and selection.
        list.append(it->second);
      } else {
        // Added meanwhile: it gets its slot now.
        Slot slot;
        slot.entity = &entity;
        if (!entity.is_dynamic()) {
          slot.box = get_scene_box(entity);
          slot.in_chunks = TileChunks::fits(slot.box);
        }
        list.append(slot);
        // Their own items are made only once the whole list is built, since make_own_item stacks
        // against the items after them.
        new_entities.push_back(i);
      }
    }
    layer.slot_list = std::move(list);

    std::vector<std::pair<EntityModel*, QRect>> tiles;
    std::vector<int> changing_kind;
    std::vector<EntityItem*> own_items;
    // Recounted from scratch, since selected tiles may have come from or gone to other layers.
    layer.num_selected_tiles = 0;
    for (int i = 0; i < layer.slot_list.size(); ++i) {
      Slot& slot = layer.slot_list[i];
      if (slot.in_chunks) {
        const QRect box = get_scene_box(*slot.entity);
        if (!TileChunks::fits(box)) {
          changing_kind.push_back(i);
        } else {
          slot.box = box;
        }
        // A tile that no longer fits still goes in at its old box, to be moved out by
        // update_tile_box after the rebuild.
        tiles.emplace_back(slot.entity, slot.box);
        if (slot.selected) {
          ++layer.num_selected_tiles;
        }
      }
      if (slot.item == nullptr) {
        continue;
      }
      if (slot.item->parentItem() != layer.item) {
        // Items that came from another layer are moved under this layer's parent item.
        slot.item->setParentItem(layer.item);
      }
      apply_visibility(*slot.item);
      // A temporary item for a chunk tile only needs its position; it is not stacked.
      if (slot.in_chunks) {
        slot.item->update_xy();
        continue;
      }
      own_items.push_back(slot.item);
    }
    // The items of the layer stack in its order: each under the next one, from the last.
    for (size_t i = own_items.size(); i-- > 1;) {
      // Items A, B, C: B goes under C, then A under B, giving A, B, C from bottom to top.
      own_items[i - 1]->stackBefore(own_items[i]);
    }
    // The chunks take every chunk tile of the layer in list order, in one pass.
    layer.chunks->rebuild(tiles);
    // The frames item is set from the recount, so it has contents only while selected tiles
    // remain.
    layer.frames->set_has_frames(layer.num_selected_tiles > 0);
    if (layer.num_selected_tiles > 0) {
      layer.frames->cover(layer.chunks->get_bounds());
    }
    layer.frames->update();
    // From the last new entity back, so each new item finds the items after it already made and
    // stacks under them.
    for (auto it = new_entities.rbegin(); it != new_entities.rend(); ++it) {
      if (!layer.slot_list[*it].in_chunks) {
        make_own_item(layer, *it);
      }
    }
    for (const int order : changing_kind) {
      // After the rebuild, these tiles leave the chunks for items of their own.
      update_tile_box(EntityIndex(layer_number, order));
    }
  }
  // The hidden entities of a layer are not selected.
  for (const int layer : touched) {
    // Run after every touched layer is rebuilt, so each layer's counter and frames are current.
    deselect_hidden_tiles(layer);
  }
}

// ---------------------------------------------------------------- Visibility

void MapScene::apply_visibility(EntityItem& item) {
  // Before any view settings arrive, an item keeps its visibility unchanged.
  if (!view_settings.isNull()) {
    item.update_visibility(*view_settings);
  }
}

bool MapScene::is_tile_visible(const EntityModel& tile) const {
  return get_shown_tiles(tile.get_layer()).shows(tile);
}

ShownTiles MapScene::get_shown_tiles(int layer) const {
  ShownTiles shown;
  // With no view settings, a default ShownTiles is returned.
  if (view_settings.isNull()) {
    return shown;
  }
  // A tile shows only if its layer and the tile type are both visible; each of traversables and
  // obstacles then needs its own switch too.
  const bool layer_shown =
      view_settings->is_layer_visible(layer) && view_settings->is_entity_type_visible(EntityType::TILE);
  shown.traversable = layer_shown && view_settings->are_traversables_visible();
  shown.obstacles = layer_shown && view_settings->are_obstacles_visible();
  return shown;
}

bool MapScene::deselect_hidden_tiles(int layer) {
  const auto it = layers.find(layer);
  // A layer with no selected tile has nothing to unselect; false tells the caller no signal is
  // needed.
  if (it == layers.end() || it->second.num_selected_tiles == 0) {
    return false;
  }
  Layer& entries = it->second;
  const ShownTiles shown = get_shown_tiles(layer);
  bool changed = false;
  for (Slot& slot : entries.slot_list) {
    // Only chunk tiles are checked; own items are unselected by Qt when hidden.
    if (slot.in_chunks && slot.selected && !shown.shows(*slot.entity)) {
      set_slot_selected(entries, slot, false);
      changed = true;
    }
  }
  return changed;
}

/** Makes the visibility of the items and of the tiles follow the settings. */
void MapScene::update_layer_visibility(int layer, const ViewSettings& view_settings) {
  sync();
  // Kept for later visibility and locking checks.
  this->view_settings = &view_settings;
  // Brings the layers to the model's range first, so the layer asked for exists when the model has
  // it.
  layer_range_changed(map.get_min_layer(), map.get_max_layer());
  const auto it = layers.find(layer);
  if (it == layers.end()) {
    return;
  }
  for (const Slot& slot : std::as_const(it->second.slot_list)) {
    if (slot.item != nullptr) {
      slot.item->update_visibility(view_settings);
    }
  }
  // Cached pictures are dropped, so the chunks draw again with the new shown tiles.
  it->second.chunks->invalidate_all();
  // Hidden entities are not selected, as items hidden by the graphics framework are not.
  if (deselect_hidden_tiles(layer)) {
    emit selectionChanged();
  }
}

void MapScene::update_layer_locking(int layer, const ViewSettings& view_settings) {
  sync();
  this->view_settings = &view_settings;
  layer_range_changed(map.get_min_layer(), map.get_max_layer());
  // Unlocking leaves the selection as it is; only locking unselects the layer.
  if (!view_settings.is_layer_locked(layer)) {
    return;
  }
  const auto it = layers.find(layer);
  if (it == layers.end()) {
    return;
  }
  // Sends one selectionChanged even when nothing on the layer was selected.
  change_selection([&it, this]() {
    for (Slot& slot : it->second.slot_list) {
      set_slot_selected(it->second, slot, false);
    }
  });
}

void MapScene::update_visibility_of(const ViewSettings& view_settings,
                                    const std::function<bool(const EntityModel&)>& concerned) {
  sync();
  this->view_settings = &view_settings;
  for (auto& [layer, entries] : layers) {
    for (const Slot& slot : std::as_const(entries.slot_list)) {
      if (slot.item != nullptr && concerned(*slot.entity)) {
        slot.item->update_visibility(view_settings);
      }
    }
  }
  // Every layer's chunks are dropped, whatever the filter, since any chunk tile may be concerned.
  invalidate_tiles();
  bool deselected = false;
  for (auto& [layer, entries] : layers) {
    // The call comes before the ||, so every layer is checked even after one has changed.
    deselected = deselect_hidden_tiles(layer) || deselected;
  }
  if (deselected) {
    emit selectionChanged();
  }
}

void MapScene::update_traversables_visibility(const ViewSettings& view_settings) {
  // Only the items of traversable entities are updated; the chunks handle the tiles.
  update_visibility_of(view_settings, [](const EntityModel& entity) { return entity.is_traversable(); });
}

void MapScene::update_obstacles_visibility(const ViewSettings& view_settings) {
  update_visibility_of(view_settings, [](const EntityModel& entity) { return !entity.is_traversable(); });
}

void MapScene::update_entity_type_visibility(EntityType type, const ViewSettings& view_settings) {
  update_visibility_of(view_settings, [type](const EntityModel& entity) { return entity.get_type() == type; });
}

// ---------------------------------------------------------------- Drawing

/**
 * The checkerboard, and over the map's area the tileset's background colour.
 * An opaque colour hides the checkerboard: it is then drawn only around the
 * map, which spares a big map's export one fill of the whole picture.
 */
void MapScene::drawBackground(QPainter* painter, const QRectF& rect) {
  // Every repaint starts here, before the chunks and the frames paint.
  sync();
  const TilesetModel* tileset = map.get_tileset_model();
  const QRect map_area(get_margin_top_left(), map.get_size());
  // The part of the repainted area inside the map; empty when only the margin repaints.
  const QRect exposed = rect.toRect() & map_area;
  const QColor color = tileset != nullptr ? tileset->get_background_color() : QColor();
  // With no tileset, no map area exposed or a translucent colour, the whole checkerboard is drawn,
  // the colour going over it.
  if (tileset == nullptr || exposed.isEmpty() || color.alpha() != 255) {
    QGraphicsScene::drawBackground(painter, rect);
  } else {
    // Example: repainting the whole scene of a 320x240 map, the region keeps only the 64-pixel
    // frame around (64,64,320,240), as a few rectangles.
    for (const QRect& part : QRegion(rect.toAlignedRect()).subtracted(QRegion(exposed))) {
      // Each aligned rectangle is cut back to the requested area.
      QGraphicsScene::drawBackground(painter, QRectF(part) & rect);
    }
  }
  if (tileset != nullptr && !exposed.isEmpty()) {
    // Filled over the map's area only, after the checkerboard.
    painter->fillRect(exposed, color);
  }
}

/** Each layer in its order, without the chunks: every entity once, unclipped. */
void MapScene::render_map(QPainter& painter, const QRect& map_rect) {
  sync();
  // map_rect is in map coordinates; the margin moves it into the scene.
  const QRectF source(map_rect.translated(get_margin_top_left()));
  painter.save();
  // Shifted so the source's top left lands at the painter's origin.
  painter.translate(-source.topLeft());
  painter.setClipRect(source, Qt::IntersectClip);
  // The same background as the views, drawn in scene coordinates under the translation.
  drawBackground(&painter, source);
  // Layers come in ascending order, so higher layers paint over lower ones.
  for (const auto& [layer, entries] : layers) {
    const ShownTiles shown = get_shown_tiles(layer);
    for (const Slot& slot : entries.slot_list) {
      if (slot.in_chunks) {
        if (shown.shows(*slot.entity) && source.intersects(QRectF(slot.box))) {
          // Chunk tiles are drawn one by one rather than from cached pictures, and only when
          // shown.
          draw_tile(painter, *slot.entity, slot.box);
        }
        continue;
      }
      const EntityItem* item = slot.item;
      // Own items are drawn only when visible and touching the source; temporary items are never
      // reached, since their slots took the branch above.
      if (item == nullptr || !item->isVisible() || !source.intersects(item->sceneBoundingRect())) {
        continue;
      }
      painter.save();
      // The entity draws at its item's position.
      painter.translate(item->pos());
      try {
        item->get_entity().draw(painter);
      } catch (const std::exception& error) {
        // One entity that fails to draw is reported and skipped; the rest of the map is still
        // drawn.
        qWarning("Cannot draw an entity: %s", error.what());
      }
      painter.restore();
    }
  }
  // Restores the translation and clip, undoing the save at the start.
  painter.restore();
}

qint64 MapScene::get_tile_cache_bytes() const {
  // Bytes held by the shared cache of chunk pictures.
  return tile_cache->get_used_bytes();
}

// ---------------------------------------------------------------- Following the model

void MapScene::size_changed(const QSize&) {
  // The new size is read from the model, not from the argument.
  update_scene_size();
}

void MapScene::layer_range_changed(int min_layer, int max_layer) {
  sync();
  // With no layer yet, every layer of the range is created.
  if (layers.empty()) {
    for (int layer = min_layer; layer <= max_layer; ++layer) {
      create_layer(layer);
    }
    return;
  }
  // The old range is the first and last key of the ordered map of layers.
  const int old_min = layers.begin()->first;
  const int old_max = layers.rbegin()->first;
  if (old_min == min_layer && old_max == max_layer) {
    return;
  }
  // Layers below the new minimum go; remove_layer ignores numbers that are missing.
  for (int layer = old_min; layer < min_layer; ++layer) {
    remove_layer(layer);
  }
  for (int layer = max_layer + 1; layer <= old_max; ++layer) {
    remove_layer(layer);
  }
  // Example: old 0 to 2, new -1 to 1: layer 2 is removed and layer -1 created.
  for (int layer = min_layer; layer < old_min && layer <= max_layer; ++layer) {
    create_layer(layer);
  }
  for (int layer = std::max(old_max + 1, min_layer); layer <= max_layer; ++layer) {
    create_layer(layer);
  }
}

/** Each layer's list takes its new entities in one pass, rather than one shift of the list per entity. */
void MapScene::entities_added(const EntityIndexes& indexes) {
  // Lists still waiting for a rebuild are rebuilt from the model, which already holds the new
  // entities.
  if (!pending_layers.empty()) {
    // The lists follow the model, which holds the new entities already.
    for (const EntityIndex& index : indexes) {
      pending_layers.insert(index.layer);
    }
    sync();
    return;
  }
  sync();
  for (auto first = indexes.cbegin(); first != indexes.cend();) {
    const int layer_number = first->layer;
    // The end of this layer's run; the indexes are taken as grouped by layer.
    const auto end =
        std::find_if(first, indexes.cend(), [layer_number](const EntityIndex& index) { return index.layer != layer_number; });
    Layer& layer = get_layer(layer_number);
    // The places are those once all are in, ascending: the former slots fill the others.
    QList<Slot> merged;
    merged.reserve(layer.slot_list.size() + (end - first));
    qsizetype next_old = 0;
    for (auto it = first; it != end; ++it) {
      // Example: old [A, B, C] with new entities at 1 and 3 gives [A, new, B, new, C].
      while (merged.size() < it->index && next_old < layer.slot_list.size()) {
        merged.append(layer.slot_list[next_old++]);
      }
      Slot slot;
      // An index the model does not hold gets an empty slot, removed below.
      slot.entity = map.entity_exists(*it) ? &map.get_entity(*it) : nullptr;
      merged.append(slot);
    }
    while (next_old < layer.slot_list.size()) {
      merged.append(layer.slot_list[next_old++]);
    }
    layer.slot_list = std::move(merged);
    // Items from the last one, so that each is stacked under the items after it.
    for (auto it = end; it != first;) {
      --it;
      // Clamped so an index past the merged list's end falls on its last slot.
      const int order = static_cast<int>(std::min<qsizetype>(it->index, layer.slot_list.size() - 1));
      Slot& slot = layer.slot_list[order];
      // An empty slot has no entity and gets no item.
      if (slot.entity == nullptr) {
        continue;
      }
      if (!slot.entity->is_dynamic()) {
        slot.box = get_scene_box(*slot.entity);
        slot.in_chunks = TileChunks::fits(slot.box);
      }
      if (slot.in_chunks) {
        // Chunk tiles are added to the chunks; their slots have no item.
        layer.chunks->add(*slot.entity, slot.box);
      } else {
        make_own_item(layer, order);
      }
    }
    // The empty slots go only now, so the orders used above still matched.
    layer.slot_list.removeIf([](const Slot& slot) { return slot.entity == nullptr; });
    first = end;
  }
}

/** Each layer's list loses its entities in one pass. */
void MapScene::entities_about_to_be_removed(const EntityIndexes& indexes) {
  // Applying queued changes first makes the given indexes match the lists.
  sync();
  std::set<int> touched;
  for (auto it = indexes.crbegin(); it != indexes.crend(); ++it) {
    Slot* slot = find_slot(*it);
    if (slot == nullptr) {
      continue;
    }
    // Unselects and removes a chunk tile from the chunks, or deletes its item, while the entity
    // still exists.
    release_slot(layers.at(it->layer), *slot);
    // Marked and removed below, so the other indexes stay valid during the loop.
    slot->entity = nullptr;
    touched.insert(it->layer);
  }
  for (const int layer : touched) {
    // Each touched layer loses its marked slots in one pass.
    layers.at(layer).slot_list.removeIf([](const Slot& slot) { return slot.entity == nullptr; });
  }
}

void MapScene::entity_layer_changed(const EntityIndex& index_before, const EntityIndex& index_after) {
  // Queued geometry uses indexes from before this move, so it is applied while they still match
  // the lists.
  apply_pending_geometry();
  if (map.is_bulk_mode()) {
    // In bulk mode, both layers are rebuilt from the model later.
    pending_layers.insert(index_before.layer);
    pending_layers.insert(index_after.layer);
    return;
  }
  apply_pending_structure();
  Slot* found = find_slot(index_before);
  if (found == nullptr) {
    return;
  }
  Layer& old_layer = layers.at(index_before.layer);
  // A copy, since removing the slot from the old list makes found invalid.
  Slot slot = *found;
  const bool selected = is_slot_selected(slot);
  if (slot.in_chunks) {
    // Unselected in the old layer, so its counter and frames are right.
    set_slot_selected(old_layer, *found, false);
    old_layer.chunks->remove(*slot.entity, slot.box);
    // Cleared in the copy, so the new layer's counter rises only through set_slot_selected.
    slot.selected = false;
  }
  old_layer.slot_list.removeAt(index_before.index);

  Layer& new_layer = get_layer(index_after.layer);
  // Example: order 5 on a layer of 2 slots becomes 2, an append.
  const int order = std::clamp(index_after.index, 0, static_cast<int>(new_layer.slot_list.size()));
  EntityModel& entity = *slot.entity;
  if (slot.in_chunks) {
    // The box is computed again for the new layer.
    slot.box = get_scene_box(entity);
    new_layer.slot_list.insert(order, slot);
    new_layer.chunks->add(entity, slot.box);
    if (slot.item != nullptr) {
      // A temporary item follows its tile to the new layer's parent item.
      slot.item->setParentItem(new_layer.item);
      apply_visibility(*slot.item);
    }
    Slot& moved = new_layer.slot_list[order];
    // The selection goes with the tile only when it is shown on its new layer.
    if (selected && is_tile_visible(entity)) {
      set_slot_selected(new_layer, moved, true);
    }
    return;
  }
  new_layer.slot_list.insert(order, slot);
  if (slot.item != nullptr) {
    // An own item keeps its Qt selection when it moves to the new parent.
    slot.item->setParentItem(new_layer.item);
    // Stacked under the next own item, as make_own_item does.
    for (qsizetype next = order + 1; next < new_layer.slot_list.size(); ++next) {
      const Slot& other = new_layer.slot_list[next];
      if (!other.in_chunks && other.item != nullptr) {
        slot.item->stackBefore(other.item);
        break;
      }
    }
    apply_visibility(*slot.item);
  }
}

/** The entity gets a new item at its new place, unselected. */
void MapScene::entity_order_changed(const EntityIndex& index_before, int order_after) {
  apply_pending_geometry();
  // In bulk mode, the layer is rebuilt from the model later.
  if (map.is_bulk_mode()) {
    pending_layers.insert(index_before.layer);
    return;
  }
  apply_pending_structure();
  Slot* found = find_slot(index_before);
  if (found == nullptr) {
    return;
  }
  Layer& layer = layers.at(index_before.layer);
  EntityModel& entity = *found->entity;
  // Deletes the entity's item, so the entity comes back unselected.
  release_slot(layer, *found);
  layer.slot_list.removeAt(index_before.index);
  // Inserted again at its new order, which insert_entity clamps to the list.
  insert_entity(entity, index_before.layer, order_after);
}

void MapScene::entity_xy_changed(const EntityIndex& index, const QPoint&) {
  // Both position and size changes go through follow_geometry, which queues them in bulk mode.
  follow_geometry(index);
}

void MapScene::entity_size_changed(const EntityIndex& index, const QSize&) {
  follow_geometry(index);
}

void MapScene::repaint_frame(const EntityIndex& index) {
  sync();
  Slot* slot = find_slot(index);
  if (slot == nullptr) {
    return;
  }
  // A chunk tile's frame is repainted only while selected; an unselected tile draws none.
  if (slot->in_chunks && slot->selected) {
    layers.at(index.layer).frames->frame_changed(slot->box);
  }
  if (slot->item != nullptr) {
    // Own and temporary items repaint themselves.
    slot->item->update();
  }
}

void MapScene::entity_locked_changed(const EntityIndex& index, bool) {
  // A change of locking leaves the entity's box and place as they were, so only its frame and item
  // repaint.
  repaint_frame(index);
}

void MapScene::entity_group_changed(const EntityIndex& index, int) {
  repaint_frame(index);
}

}  // namespace VelmoraEditor
