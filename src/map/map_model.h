#pragma once

#include "core/entity_traits.h"
#include "map/entities/entity_model.h"
#include "map/entity_index.h"
#include "map/layer_moves.h"

#include <velmora/map_data.h>

#include <QMap>
#include <QObject>
#include <QPoint>
#include <QPointer>
#include <QSize>
#include <QString>
#include <QVariant>

#include <deque>
#include <map>
#include <set>
#include <utility>
#include <vector>

namespace VelmoraEditor {

class Quest;
class TilesetModel;

/** An entity model with the index at which it is to be inserted, or that it had. */
struct AddableEntity {
  AddableEntity(EntityModelPtr entity, const EntityIndex& index);

  EntityModelPtr entity;
  EntityIndex index;
};

using AddableEntities = std::deque<AddableEntity>;

/**
 * \brief The model of one map of the quest.
 *
 * Holds the engine's map data read from the map data file and one entity
 * model per entity, layer by layer in the engine's order (the static tiles of
 * a layer first, then its dynamic entities): the model at position i of a
 * layer's list has the index (layer, i). Every change goes through the model,
 * which changes the engine data, keeps its lists and its group index in step
 * and announces the change by a signal of its own; a setter given the current
 * value changes nothing and emits nothing.
 *
 * The map's tileset model is the quest's shared one (Quest::get_tileset),
 * held by a guarded pointer: it becomes null when the quest drops its shared
 * models, so every user tests it before use.
 *
 * Queries on an index that names no entity return the documented defaults;
 * get_entity() and get_internal_entity() throw EditorException for such an
 * index. A layer of the range that holds no entity has an empty list.
 */
class MapModel : public QObject {
  Q_OBJECT

public:
  /**
   * \brief Loads the map data file of a map of the quest.
   *
   * An empty file loads as an empty map.
   * \throws EditorException when the file cannot be read, or when the map's
   * tileset cannot be opened.
   */
  MapModel(Quest& quest, const QString& map_id, QObject* parent = nullptr);
  ~MapModel() override;

  const Quest& get_quest() const;
  Quest& get_quest();
  QString get_map_id() const;

  // The map's properties.
  QSize get_size() const;
  void set_size(const QSize& size);
  int get_min_layer() const;
  int get_max_layer() const;
  bool is_valid_layer(int layer) const;
  /**
   * \brief Changes the lowest layer.
   *
   * Raising it removes the entities of the layers that leave the map and
   * returns them, with the indexes they had.
   */
  AddableEntities set_min_layer(int min_layer);
  /** Changes the highest layer; lowering it removes and returns the entities that leave. */
  AddableEntities set_max_layer(int max_layer);
  bool has_world() const;
  QString get_world() const;
  void set_world(const QString& world);
  bool has_floor() const;
  int get_floor() const;
  void set_floor(int floor);
  QPoint get_location() const;
  void set_location(const QPoint& location);
  QString get_tileset_id() const;
  /**
   * \brief Changes the map's tileset.
   *
   * The quest's shared model of the new tileset (none for an empty id) is
   * taken first: when it cannot be opened, the EditorException leaves the map
   * as it was.
   */
  void set_tileset_id(const QString& tileset_id);
  /** The map's tileset model, null when the map has none or the quest dropped it. */
  QPointer<TilesetModel> get_tileset_model() const;
  QString get_music_id() const;
  void set_music_id(const QString& music_id);

  // Entities.
  int get_num_entities() const;
  int get_num_entities(int layer) const;
  int get_num_tiles(int layer) const;
  int get_num_dynamic_entities(int layer) const;
  /** Whether the index names an entity. */
  bool entity_exists(const EntityIndex& index) const;
  /** The entity model at an index; EditorException when the index names none. */
  const EntityModel& get_entity(const EntityIndex& index) const;
  EntityModel& get_entity(const EntityIndex& index);
  /** The engine record at an index; EditorException when the index names none. */
  const Velmora::EntityData& get_internal_entity(const EntityIndex& index) const;
  Velmora::EntityData& get_internal_entity(const EntityIndex& index);

  // Queries of one entity; an index that names no entity gives the value after "or".
  /** Or the static tile type. */
  EntityType get_entity_type(const EntityIndex& index) const;
  /** Or a null string. */
  QString get_entity_type_name(const EntityIndex& index) const;
  /** Or a null string. */
  QString get_entity_name(const EntityIndex& index) const;
  /** Or -1. */
  int get_entity_layer(const EntityIndex& index) const;
  /** Or an invalid QVariant. */
  QVariant get_entity_field(const EntityIndex& index, const QString& key) const;
  /** Or false. */
  bool has_entity_field(const EntityIndex& index, const QString& key) const;
  /** Or (0, 0). */
  QPoint get_entity_xy(const EntityIndex& index) const;
  /** Or (0, 0). */
  QPoint get_entity_top_left(const EntityIndex& index) const;
  /** Or (0, 0). */
  QPoint get_entity_origin(const EntityIndex& index) const;
  /** Or an invalid size. */
  QSize get_entity_size(const EntityIndex& index) const;
  /** A size snapped to the entity's size rule (not always valid); or an invalid size. */
  QSize get_entity_closest_snapped_size(const EntityIndex& index, const QSize& size) const;
  /** The entity's own size snapped to its rule; or an invalid size. */
  QSize get_entity_closest_snapped_size(const EntityIndex& index) const;
  /** Whether a size follows the entity's rule; or false. */
  bool is_entity_size_valid(const EntityIndex& index, const QSize& size) const;
  /** Whether the entity's own size follows its rule; or false. */
  bool is_entity_size_valid(const EntityIndex& index) const;
  /** A size the entity's type accepts; or an invalid size. */
  QSize get_entity_valid_size(const EntityIndex& index) const;
  /** Its box, its far edges held within int (EntityModel::get_bounding_box()); or a null rectangle. */
  QRect get_entity_bounding_box(const EntityIndex& index) const;
  /** Or false. */
  bool has_entity_direction_field(const EntityIndex& index) const;
  /** Or false. */
  bool is_entity_no_direction_allowed(const EntityIndex& index) const;
  /** Or an empty string. */
  QString get_entity_no_direction_text(const EntityIndex& index) const;
  /** Or 0. */
  int get_entity_num_directions(const EntityIndex& index) const;
  /** Or -1. */
  int get_entity_direction(const EntityIndex& index) const;
  /** Or false. */
  bool is_entity_locked(const EntityIndex& index) const;
  /** Or 0. */
  int get_entity_group(const EntityIndex& index) const;
  /** Or 0. */
  int get_entity_user_property_count(const EntityIndex& index) const;
  /** Or a pair of null strings. */
  std::pair<QString, QString> get_entity_user_property(const EntityIndex& index, int i) const;

  // Queries of several entities; the indexes must name entities.
  /** False for an empty list (type untouched); else the first type, and whether all have it. */
  bool is_common_type(const EntityIndexes& indexes, EntityType& type) const;
  /** Whether the list is not empty and every entity is a static or dynamic tile. */
  bool are_tiles(const EntityIndexes& indexes) const;
  /** The entities of a type, layer by layer from the lowest, each layer in list order. */
  EntityIndexes find_entities_of_type(EntityType type) const;
  /** The first destination whose "default" field is true; the invalid index when none. */
  EntityIndex find_default_destination_index() const;
  /** False for an empty list (layer untouched); else the first index's layer, and whether all have it. */
  bool is_common_layer(const EntityIndexes& indexes, int& layer) const;
  bool is_common_direction_rules(const EntityIndexes& indexes, int& num_directions,
                                 QString& no_direction_text) const;
  bool is_common_direction(const EntityIndexes& indexes, int& direction) const;
  /** -1 for an empty list or entities of different groups; else their group (0: none). */
  int get_entities_group(const EntityIndexes& indexes) const;
  /** The members of a group, in ascending order. */
  EntityIndexes get_entities_in_group(int group) const;
  bool group_exists(int group) const;

  // Names.
  bool entity_name_exists(const QString& name) const;
  /** The index of the entity of that name; the invalid index when none. */
  EntityIndex find_entity_by_name(const QString& name) const;
  QMap<QString, EntityIndex> get_named_entities() const;

  // Changing entities.
  /**
   * \brief Inserts entities and takes them over.
   *
   * The entities are sorted by ascending index, each index being the place
   * the entity has once all of them are in, where the engine accepts it
   * (a static tile among the static tiles of its layer, a dynamic entity
   * after them). A clashing name gets a numbered variant and a second default
   * destination loses its flag. The caller's queue is left with null models.
   * \throws EditorException (nothing changed) for a place the engine would
   * refuse, or an entity that is on a map or of another map.
   */
  void add_entities(AddableEntities&& entities);
  /**
   * \brief Removes the entities at indexes sorted ascending and returns them
   * with the indexes they had, ascending: given back to add_entities(), they
   * restore the map.
   * \throws EditorException (nothing changed) for indexes that are not
   * ascending or name no entity.
   */
  AddableEntities remove_entities(const EntityIndexes& indexes);
  /**
   * \brief Renames an entity in the engine's table of names, then in its model.
   * \return false (nothing changed) when the index names no entity or another entity has the name.
   */
  bool set_entity_name(const EntityIndex& index, const QString& name);

  // Layers and order. A static tile stays among the static tiles of its
  // layer, a dynamic entity after them.
  /**
   * \brief Moves an entity to the end of its part of another layer.
   * \return its new index: the index itself for its own layer, the invalid
   * index (nothing changed) when the index names no entity or the layer is
   * outside the map.
   */
  EntityIndex set_entity_layer(const EntityIndex& index, int layer);
  /**
   * \brief Moves entities to layers, one after the other in list order, as
   * set_entity_layer() of each would.
   *
   * Appends to indexes_before the index each entity had just before its own
   * move (after the moves of those before it), and to indexes_after the index
   * each has once all have moved: what undo_set_entities_layer() needs. All
   * the entities go to their places at once, then entity_layer_changed() is
   * emitted for each move in order, with the indexes of that single move.
   * \throws EditorException (nothing changed) when an index names no entity
   * or is listed twice, a layer is outside the map, or the lists differ in
   * length.
   */
  void set_entities_layer(const EntityIndexes& indexes, const QList<int>& layers, EntityIndexes& indexes_before,
                          EntityIndexes& indexes_after);
  /**
   * \brief Undoes set_entities_layer(): the entities at indexes_after go back
   * to their layers and places, as moving them back one after the other from
   * the last would; an entity that did not change layer stays.
   *
   * The signals of each move back follow once all are in place, from the
   * last move to the first: entity_layer_changed() to the end of its part of
   * the former layer, then entity_order_changed() to its former place.
   * \throws EditorException (nothing changed) when the indexes are not those
   * that set_entities_layer() left on this map.
   */
  void undo_set_entities_layer(const EntityIndexes& indexes_after, const EntityIndexes& indexes_before);
  /**
   * \brief Moves an entity to another place of its part of its layer (an
   * order outside that part goes to its nearest end).
   */
  void set_entity_order(const EntityIndex& index, int order);
  /** Moves an entity to the last place of its part of its layer; returns its new index. */
  EntityIndex bring_entity_to_front(const EntityIndex& index);
  /** Moves an entity to the first place of its part of its layer; returns its new index. */
  EntityIndex bring_entity_to_back(const EntityIndex& index);

  // Setters of one entity: nothing for an index that names no entity or an
  // unchanged value; else the value is set and announced.
  void set_entity_xy(const EntityIndex& index, const QPoint& xy);
  void add_entity_xy(const EntityIndex& index, const QPoint& translation);
  void set_entity_top_left(const EntityIndex& index, const QPoint& top_left);
  /** Any size is stored, also one that the entity's rule refuses. */
  void set_entity_size(const EntityIndex& index, const QSize& size);
  /** set_entity_top_left() then set_entity_size(), each announced on its own. */
  void set_entity_bounding_box(const EntityIndex& index, const QRect& box);
  void set_entity_direction(const EntityIndex& index, int direction);
  void set_entity_locked(const EntityIndex& index, bool locked);
  /** Keeps the group index in step; a group left empty by this loses its entry. */
  void set_entity_group(const EntityIndex& index, int group);
  /** Nothing for an invalid value; compared with the current value as QVariants. */
  void set_entity_field(const EntityIndex& index, const QString& key, const QVariant& value);
  /** Nothing when the entity refuses the pair (a bad key, or a key another position has). */
  void set_entity_user_property(const EntityIndex& index, int property_index,
                                const std::pair<QString, QString>& property);
  void add_entity_user_property(const EntityIndex& index, const std::pair<QString, QString>& property);
  void remove_entity_user_property(const EntityIndex& index, int property_index);

  // Groups.
  /** 1 when no group number has an entry yet, else the highest one plus 1. */
  int generate_group_id() const;
  /** Puts the entities in a new group; returns its number (also for an empty list, which changes nothing). */
  int create_group(const EntityIndexes& indexes);

  bool is_bulk_mode() const;
  void set_bulk_mode(bool bulk_mode);

public slots:
  /** \throws EditorException when the map data file cannot be written. */
  void save() const;

signals:
  void size_changed(const QSize& size);
  void layer_range_changed(int min_layer, int max_layer);
  void world_changed(const QString& world);
  void floor_changed(int floor);
  void location_changed(const QPoint& location);
  void tileset_id_changed(const QString& tileset_id);
  void music_id_changed(const QString& music_id);
  void entities_about_to_be_added(const EntityIndexes& indexes);
  void entities_added(const EntityIndexes& indexes);
  void entities_about_to_be_removed(const EntityIndexes& indexes);
  void entities_removed(const EntityIndexes& indexes);
  void entity_layer_changed(const EntityIndex& index_before, const EntityIndex& index_after);
  void entity_order_changed(const EntityIndex& index_before, int order_after);
  void entity_name_changed(const EntityIndex& index, const QString& name);
  void entity_xy_changed(const EntityIndex& index, const QPoint& xy);
  void entity_size_changed(const EntityIndex& index, const QSize& size);
  void entity_direction_changed(const EntityIndex& index, int direction);
  void entity_locked_changed(const EntityIndex& index, bool locked);
  void entity_group_changed(const EntityIndex& index, int group);
  void entity_user_property_changed(const EntityIndex& index, int property_index,
                                    const std::pair<QString, QString>& property);
  void entity_user_property_added(const EntityIndex& index, int property_index,
                                  const std::pair<QString, QString>& property);
  void entity_user_property_removed(const EntityIndex& index, int property_index);
  void entity_field_changed(const EntityIndex& index, const QString& key, const QVariant& value);
  void bulk_mode_changed(bool bulk_mode);

private:
  using EntityList = std::deque<EntityModelPtr>;

  /** The model at an index, or null when the index names no entity. */
  const EntityModel* find_entity(const EntityIndex& index) const;
  EntityModel* find_entity(const EntityIndex& index);
  [[noreturn]] void throw_no_entity(const EntityIndex& index) const;
  /** The entities of the layers from first to last, as an ascending list. */
  EntityIndexes get_entities_of_layers(int first, int last) const;
  void set_tileset(const QPointer<TilesetModel>& tileset_model);
  void notify_tileset_changed();
  /** Renumbers the entities of some layers and their entries in the group index. */
  void rebuild_entity_indexes(const std::set<int>& layers);
  /** The number of static tiles and of entities of each layer, for the replay of layer moves. */
  LayerMoves::Counts get_layer_counts(int layer) const;
  /**
   * Moves entities from places to others (each its place once all have
   * moved), in one pass per layer, then renumbers the layers. The places are
   * checked by the caller.
   */
  void move_entities(const std::vector<std::pair<EntityIndex, EntityIndex>>& moves);

  Quest& quest;
  const QString map_id;
  Velmora::MapData map;
  QPointer<TilesetModel> tileset_model;
  std::map<int, EntityList> entities;
  QMap<int, std::set<EntityIndex>> groups;
  bool bulk_mode = false;
};

}  // namespace VelmoraEditor
