#pragma once

#include "core/entity_traits.h"
#include "map/entity_index.h"

#include <QGraphicsScene>
#include <QList>
#include <QPoint>
#include <QPointer>
#include <QSet>
#include <QSize>

#include <functional>
#include <map>
#include <memory>
#include <set>
#include <vector>

class QGraphicsPixmapItem;

namespace VelmoraEditor {

class EntityItem;
class EntityModel;
class MapModel;
class Quest;
class TileChunkCache;
class TileChunks;
class ViewSettings;
struct ShownTiles;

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
 * what they show; a tile too big for them (thousands of squares) gets an
 * item of its own, like a dynamic entity. The scene keeps the selection of
 * the tiles drawn by chunks itself and draws their frames above every chunk
 * of their layer, so that selecting a hundred thousand tiles makes no item.
 * An item of such a tile is made only when a caller asks for one
 * (get_entity_item): a stand-in that goes again once control is back in the
 * event loop. Hit tests ask the items and the chunks, and the topmost entity
 * is the one with the greatest index: the layer's order is the drawing order.
 *
 * While the map is in bulk mode, the chunks learn the new places of moved
 * tiles, and the layers' lists the changes of layer and order, once, when
 * bulk mode ends (or when something asks the scene before).
 *
 * The scene uses no item index: lookups go down the layer items and skip
 * whole chunks, which keeps them cheap on big maps.
 */
class MapScene : public QGraphicsScene {
  Q_OBJECT

public:
  /**
   * \brief Makes the items of a map.
   * \throws EditorException when the map has layers beyond the range the
   * editor offers.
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

  /** The item of an entity (a stand-in made now for a tile drawn by chunks), or null for an index that names none. */
  EntityItem* get_entity_item(const EntityIndex& index);
  /** The items of a layer's entities in order, all made. */
  QList<EntityItem*> get_entity_items(int layer);
  /** The items of every layer, all made. */
  std::map<int, QList<EntityItem*>> get_entity_items();
  /** The number of stand-in items of tiles drawn by chunks that exist now (for tests and measurements). */
  int get_num_tile_items() const;
  static const EntityModel* get_entity_from_item(const QGraphicsItem& item);
  static EntityModel* get_entity_from_item(QGraphicsItem& item);

  /**
   * \brief The topmost visible entity of the map under a scene rectangle
   * (the one with the greatest index), or the invalid index; makes no item.
   *
   * Items that are no entities of the map (ghosts, rubber bands) are skipped.
   */
  EntityIndex get_topmost_entity(const QRectF& scene_rect);
  /** The item of get_topmost_entity(), or null. */
  EntityItem* get_topmost_entity_item(const QRectF& scene_rect);
  /** The visible entities of the map whose box lies inside a scene rectangle, ascending. */
  EntityIndexes get_entities_inside(const QRectF& scene_rect);

  bool is_entity_selected(const EntityIndex& index) const;
  int get_num_selected_entities() const;
  bool is_selection_empty() const;
  EntityIndexes get_selected_entities() const;
  void select_only_entities(const EntityIndexes& indexes);
  void set_entities_selected(const EntityIndexes& indexes, bool selected);
  void select_all();
  void select_all_except_locked();
  void unselect_all();
  /** The stand-in item of a tile was selected or deselected on its own: the tile follows. */
  void tile_item_selection_changed(EntityItem& item);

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
  class TileFramesItem;

  /** What the scene keeps of one entity. */
  struct Slot {
    EntityModel* entity = nullptr;
    /**
     * The entity's item: its own for a dynamic entity or a tile too big for
     * the chunks, a stand-in or null for a tile drawn by the chunks.
     */
    EntityItem* item = nullptr;
    QRect box;               ///< For a tile drawn by the chunks: its scene box as the chunks know it.
    bool in_chunks = false;  ///< Drawn by the layer's chunks.
    bool selected = false;   ///< For a tile drawn by the chunks: its selection.
  };

  /** What the scene keeps of one layer. */
  struct Layer {
    QGraphicsPixmapItem* item = nullptr;  ///< The parent item, owned by the scene.
    std::unique_ptr<TileChunks> chunks;
    TileFramesItem* frames = nullptr;     ///< Child of the parent item.
    QList<Slot> slot_list;
    int num_selected_tiles = 0;
  };

  void build();
  Layer& create_layer(int layer);
  Layer& get_layer(int layer);
  void remove_layer(int layer);
  void create_entity_item(EntityModel& entity);
  /** Puts an entity at a place of a layer's list: a static tile into the layer's chunks when it fits, else with an item of its own. */
  void insert_entity(EntityModel& entity, int layer, int order);
  /** Gives an entity an item of its own, stacked at its place in the layer. */
  void make_own_item(Layer& layer, int order);
  /** Takes an entity out of what draws it (chunks, item, stand-in), keeping its slot; returns whether it was selected. */
  bool release_slot(Layer& layer, Slot& slot);
  Slot* find_slot(const EntityIndex& index);
  const Slot* find_slot(const EntityIndex& index) const;
  bool is_slot_selected(const Slot& slot) const;
  /** Selects or deselects an entity; a tile of the chunks repaints its frame unless the whole layer repaints. */
  void set_slot_selected(Layer& layer, Slot& slot, bool selected, bool repaint_frame = true);
  /** Selects or deselects entities by index; many tiles repaint their layers' frames at once. */
  void set_selected(const EntityIndexes& indexes, bool selected);
  /** Deselects everything. */
  void clear_selected();
  /** Repaints the frame of a selected entity (its colour follows its lock and its group). */
  void repaint_frame(const EntityIndex& index);
  void drop_tile_items();
  void schedule_tile_items_drop();
  /** A static tile's box changed: its chunks learn the new one (or it changes between chunks and item of its own). */
  void update_tile_box(const EntityIndex& index);
  void follow_geometry(const EntityIndex& index);
  /** The chunks learn the boxes of the tiles moved during bulk mode. */
  void apply_pending_geometry();
  /** The lists of the layers whose entities changed layer or order during bulk mode follow the model, in one pass each. */
  void apply_pending_structure();
  /** What bulk mode left pending: every look-up starts with it. */
  void sync() const;
  void bulk_mode_changed(bool bulk_mode);
  bool is_tile_visible(const EntityModel& tile) const;
  ShownTiles get_shown_tiles(int layer) const;
  /** Deselects the tiles of the chunks that the view settings hide; returns whether any was selected. */
  bool deselect_hidden_tiles(int layer);
  /** Repaints the static tiles of every layer, or of one. */
  void invalidate_tiles();
  /** Sets the selection with the signals blocked, then announces it once. */
  template <typename Change>
  void change_selection(Change&& change);
  void select_all_shown(bool except_locked);
  void apply_visibility(EntityItem& item);
  /** Applies the settings to the items whose entity passes a test, then repaints the static tiles. */
  void update_visibility_of(const ViewSettings& view_settings, const std::function<bool(const EntityModel&)>& concerned);
  /** Draws the selection frames of the selected tiles of a layer's chunks inside an exposed rectangle. */
  void draw_tile_frames(int layer, QPainter& painter, const QRectF& exposed);

  MapModel& map;
  std::map<int, Layer> layers;
  QSet<EntityItem*> tile_items;
  bool tile_items_drop_pending = false;
  std::unique_ptr<TileChunkCache> tile_cache;
  QPointer<const ViewSettings> view_settings;
  /** Tiles moved during bulk mode, whose chunks have not learnt it yet. */
  std::vector<EntityIndex> pending_geometry;
  /** Layers whose entities changed layer or order during bulk mode, whose lists have not followed yet. */
  std::set<int> pending_layers;
  /** While set, a stand-in's change of selection comes from the scene itself. */
  bool mirroring_selection = false;
};

}  // namespace VelmoraEditor
