#pragma once

#include "core/entity_traits.h"
#include "map/entity_index.h"

#include <QGraphicsScene>
#include <QList>
#include <QMap>
#include <QPoint>
#include <QPointer>
#include <QSet>
#include <QSize>

#include <functional>
#include <map>
#include <memory>

class QGraphicsPixmapItem;

namespace VelmoraEditor {

class EntityItem;
class EntityModel;
class MapModel;
class Quest;
class TileChunkCache;
class TileChunks;
class ViewSettings;

/**
 * \brief The graphics scene of one map: one item per entity under one parent
 * item per layer, inside a margin of 64 pixels on every side.
 *
 * It follows the map model's signals and never changes the model. Scene
 * coordinates are map coordinates plus the margin. A layer's parent item has
 * the layer as z value, so every entity of a higher layer is drawn over every
 * entity of a lower one; within a layer entities stack in the layer's order.
 *
 * The static tiles of a layer are drawn by square chunks (TileChunks) rather
 * than each by its own item, so that repaints and exports of big maps cost
 * what they show. The item of a static tile is made when something needs
 * it (a selection, a hit test, get_entity_item) and dropped again once it is
 * not selected any more, so that a big map does not hold a graphics item
 * per tile. Hit tests ask the items and the chunks, and the topmost entity
 * is the one with the greatest index: the layer's order is the drawing order.
 *
 * The scene uses no item index: lookups go down the layer items and skip
 * whole chunks, which keeps them cheap on big maps.
 */
class MapScene : public QGraphicsScene {
  Q_OBJECT

public:
  /**
   * \brief Makes the items of a map.
   * \throws EditorException when the map holds what no scene can show: layers
   * beyond the range the editor offers, or a tile that would take millions of
   * chunks.
   */
  MapScene(MapModel& map, QObject* parent);

  /** The lowest and the highest layer that a map shown here may have. */
  static constexpr int min_layer_shown = -9999;
  static constexpr int max_layer_shown = 9999;
  ~MapScene() override;

  static QPoint get_margin_top_left();
  static QSize get_margin_size();

  const MapModel& get_model() const;
  MapModel& get_model();
  const Quest& get_quest() const;
  Quest& get_quest();

  void update_scene_size();

  /** The item of an entity (made now for a static tile that has none), or null for an index that names none. */
  EntityItem* get_entity_item(const EntityIndex& index);
  /** The items of a layer's entities in order, all made. */
  QList<EntityItem*> get_entity_items(int layer);
  /** The items of every layer, all made. */
  std::map<int, QList<EntityItem*>> get_entity_items();
  /** The number of items of static tiles that exist now (for tests and measurements). */
  int get_num_tile_items() const;
  static const EntityModel* get_entity_from_item(const QGraphicsItem& item);
  static EntityModel* get_entity_from_item(QGraphicsItem& item);

  /**
   * \brief The item of the topmost visible entity of the map under a scene
   * rectangle (the one with the greatest index), or null.
   *
   * Items that are no entities of the map (ghosts, rubber bands) are skipped.
   */
  EntityItem* get_topmost_entity_item(const QRectF& scene_rect);
  /** The items of the visible entities of the map whose box lies inside a scene rectangle. */
  QList<EntityItem*> get_entity_items_inside(const QRectF& scene_rect);

  EntityIndexes get_selected_entities() const;
  void select_only_entities(const EntityIndexes& indexes);
  void set_entities_selected(const EntityIndexes& indexes, bool selected);
  void select_all();
  void select_all_except_locked();
  void unselect_all();

  void redraw_entity(const EntityIndex& index);
  void redraw_entities(const EntityIndexes& indexes);
  /** Repaints everything, the static tiles drawn again from their patterns (a tileset changed). */
  void redraw_all();

  /** The highest layer among the visible entities under a rectangle of map coordinates; the lowest layer when none. */
  int get_layer_in_rectangle(const QRect& rect) const;

  void update_layer_visibility(int layer, const ViewSettings& view_settings);
  void update_layer_locking(int layer, const ViewSettings& view_settings);
  void update_traversables_visibility(const ViewSettings& view_settings);
  void update_obstacles_visibility(const ViewSettings& view_settings);
  void update_entity_type_visibility(EntityType type, const ViewSettings& view_settings);

  /**
   * \brief Draws a part of the map (a rectangle of map coordinates) as the
   * view shows it, without selection frames and without the view's
   * temporary items: the background, then the visible entities layer by
   * layer. The painter's origin is the rectangle's top-left corner.
   */
  void render_map(QPainter& painter, const QRect& map_rect);

  /** The bytes that the pictures of the tile chunks take (for measurements). */
  qint64 get_tile_cache_bytes() const;

public slots:
  void size_changed(const QSize& size);
  void layer_range_changed(int min_layer, int max_layer);
  void entities_added(const EntityIndexes& indexes);
  void entities_about_to_be_removed(const EntityIndexes& indexes);
  void entity_layer_changed(const EntityIndex& index_before, const EntityIndex& index_after);
  void entity_order_changed(const EntityIndex& index_before, int order_after);
  void entity_xy_changed(const EntityIndex& index, const QPoint& xy);
  void entity_size_changed(const EntityIndex& index, const QSize& size);
  void entity_locked_changed(const EntityIndex& index, bool locked);
  void entity_group_changed(const EntityIndex& index, int group);

protected:
  void drawBackground(QPainter* painter, const QRectF& rect) override;

private:
  /** What the scene keeps of one entity. */
  struct Slot {
    EntityModel* entity = nullptr;
    EntityItem* item = nullptr;  ///< Null for a static tile without item.
    QRect box;                   ///< For a static tile: its scene box as its layer's chunks know it.
  };

  void build();
  void create_layer_parent_item(int layer);
  void remove_layer(int layer);
  void create_entity_item(EntityModel& entity);
  /** Puts an entity at a place of a layer's list: a static tile into the layer's chunks, any other entity with a new item. */
  void insert_entity(EntityModel& entity, int layer, int order);
  /** The slot of an index, or null. */
  Slot* find_slot(const EntityIndex& index);
  /** The item of an index if it exists, without making one. */
  EntityItem* find_entity_item(const EntityIndex& index);
  /** Makes the item of a static tile. */
  EntityItem& make_tile_item(Slot& slot, EntityModel& entity);
  /** Deletes the items of static tiles that are not selected. */
  void drop_unselected_tile_items();
  /** A static tile's box changed: its chunks learn the new one, and its item follows. */
  void update_tile_box(const EntityIndex& index);
  void follow_geometry(const EntityIndex& index);
  bool is_tile_visible(const EntityModel& tile) const;
  /** Repaints the static tiles of every layer, or of one. */
  void invalidate_tiles();
  /** Sets the selection of items with the signals blocked, then announces it once. */
  template <typename Change>
  void change_selection(Change&& change);
  void apply_visibility(EntityItem& item);
  /** Applies the settings to the items whose entity passes a test, then repaints the static tiles. */
  void update_visibility_of(const ViewSettings& view_settings, const std::function<bool(const EntityModel&)>& concerned);
  QList<Slot>& layer_slots(int layer);

  MapModel& map;
  std::map<int, QList<Slot>> entity_slots;
  QSet<EntityItem*> tile_items;
  bool tile_items_drop_pending = false;
  std::map<int, QGraphicsPixmapItem*> layer_parent_items;
  std::map<int, std::unique_ptr<TileChunks>> tile_chunks;
  std::unique_ptr<TileChunkCache> tile_cache;
  QPointer<const ViewSettings> view_settings;
};

}  // namespace VelmoraEditor
