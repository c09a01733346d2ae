#pragma once

#include "velmora/block_allocator.h"
#include "velmora/entity_data.h"
#include "velmora/entity_index.h"
#include "velmora/lua_data.h"
#include "velmora/point.h"
#include "velmora/size.h"

#include <climits>
#include <deque>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace Velmora {

/**
 * \brief A map of a quest (file "maps/<id>.dat").
 *
 * The entry "properties" first, then one entry per entity, named after its
 * type. Each layer keeps its entities in order: the static tiles first, then
 * the dynamic entities. Names are unique on a map; the map keeps a table of
 * them. An empty file is an empty map with the default properties.
 */
class MapData : public LuaData {
public:
  /** The floor value of a map without floor. */
  static constexpr int NO_FLOOR = INT_MIN;

  MapData();

  /** 320x240 unless set. */
  Size get_size() const { return size; }
  /** False (nothing changed) unless the width and height are positive. */
  bool set_size(const Size& size);
  /** The map's place in its world. */
  Point get_location() const { return location; }
  void set_location(const Point& location) { this->location = location; }

  /** Layers 0 to 2 unless set. */
  int get_min_layer() const { return min_layer; }
  /**
   * \brief Sets the lowest layer. The caller removes the entities of the layers
   * that leave the range first.
   * \return false (nothing changed) above the highest layer, or while entities
   * are on a layer that would leave the range: a file could not hold either.
   */
  bool set_min_layer(int min_layer);
  int get_max_layer() const { return max_layer; }
  /** Sets the highest layer; false as set_min_layer. */
  bool set_max_layer(int max_layer);
  bool is_valid_layer(int layer) const { return layer >= min_layer && layer <= max_layer; }

  bool has_world() const { return !world.empty(); }
  const std::string& get_world() const { return world; }
  void set_world(const std::string& world) { this->world = world; }

  bool has_floor() const { return floor != NO_FLOOR; }
  int get_floor() const { return floor; }
  /** NO_FLOOR removes the floor: a file cannot hold that value as a floor. */
  void set_floor(int floor) { this->floor = floor; }

  bool has_tileset() const { return !tileset_id.empty(); }
  const std::string& get_tileset_id() const { return tileset_id; }
  void set_tileset_id(const std::string& tileset_id) { this->tileset_id = tileset_id; }

  bool has_music() const { return !music_id.empty(); }
  const std::string& get_music_id() const { return music_id; }
  void set_music_id(const std::string& music_id) { this->music_id = music_id; }

  // Entities.
  int get_num_entities() const;
  int get_num_entities(int layer) const;
  int get_num_tiles(int layer) const;
  int get_num_dynamic_entities(int layer) const;
  /** The layers that hold at least one entity, lowest first (a layer range may be huge). */
  std::vector<int> get_layers_with_entities() const;

  /** Whether the index names an entity. */
  bool entity_exists(const EntityIndex& index) const;
  /** The entity at an index, or null when there is none. */
  const EntityData* find_entity(const EntityIndex& index) const;
  EntityData* find_entity(const EntityIndex& index);
  /** The entity at an index; std::out_of_range when there is none. */
  const EntityData& get_entity(const EntityIndex& index) const;
  EntityData& get_entity(const EntityIndex& index);

  /**
   * \brief Inserts an entity at an index.
   *
   * The entity's layer becomes the index's layer. A static tile goes among the
   * static tiles of the layer (index at most get_num_tiles), a dynamic entity
   * after them. Its name is registered when no other entity has it, else the
   * inserted copy is left unnamed.
   * \return false (nothing inserted) for a layer outside the map, a bad index
   * or an engine-only type, which a map file cannot hold.
   */
  bool insert_entity(const EntityData& entity, const EntityIndex& index);
  /** Adds an entity at the end of its part of its own layer; the invalid index when refused. */
  EntityIndex add_entity(const EntityData& entity);
  /** Removes an entity; false when the index names none. */
  bool remove_entity(const EntityIndex& index);
  /**
   * \brief Moves an entity to the end of its part of another layer.
   * \return its new index (the index itself for its own layer, the invalid index
   * when the index names no entity or the layer is outside the map).
   */
  EntityIndex set_entity_layer(const EntityIndex& index, int layer);
  /** Moves an entity to another place of its part of the layer (order clamped to that part). */
  void set_entity_order(const EntityIndex& index, int order);
  /**
   * \brief Removes entities at strictly ascending indexes, in one pass per layer.
   * \return the removed entities in the order of the indexes; nothing is
   * removed, and the result is empty, when an index names no entity or the
   * indexes are not strictly ascending.
   */
  std::vector<EntityData> remove_entities(const std::vector<EntityIndex>& indexes);
  /**
   * \brief Inserts entities in one pass per layer.
   *
   * The entities come by strictly ascending index, each index being the
   * entity's place once all are in: what insert_entity() of each, in this
   * order, would do. Names are registered in this order, like insert_entity()
   * does.
   * \return false (nothing inserted) when insert_entity() would refuse one
   * of them, or the indexes are not strictly ascending.
   */
  bool insert_entities(std::vector<std::pair<EntityIndex, EntityData>>&& entities);

  // Names.
  bool entity_exists(const std::string& name) const;
  /** The index of the named entity, or the invalid index. */
  EntityIndex get_entity_index(const std::string& name) const;
  const std::map<std::string, EntityIndex>& get_named_entities_indexes() const { return named_entities; }
  /**
   * \brief Renames an entity, keeping the table of names in step.
   * \return false when the index names no entity or another entity has the name.
   */
  bool set_entity_name(const EntityIndex& index, const std::string& name);

protected:
  bool import_from_lua(LuaImporter& importer) override;
  void export_to_lua(LuaWriter& writer) const override;

private:
  struct Layer {
    std::deque<EntityData, BlockAllocator<EntityData>> entities;
    int num_tiles = 0;
  };

  const Layer* find_layer(int layer) const;
  /** Brings the table of names in step with the entities of one layer. */
  void update_names(int layer);

  Size size;
  Point location;
  int min_layer = 0;
  int max_layer = 2;
  std::string world;
  int floor = NO_FLOOR;
  std::string tileset_id;
  std::string music_id;
  std::map<int, Layer> layers;
  std::map<std::string, EntityIndex> named_entities;
};

}  // namespace Velmora
