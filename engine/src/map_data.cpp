/*
 * Stores a map's properties and its entities, grouped into layers keyed by layer number, where
 * each layer's vector holds its static tiles first (counted by num_tiles) and its dynamic entities
 * after them. A name index, named_entities, maps each entity name to its layer and position. Edits
 * that shift entities within a layer rebuild that layer's names through update_names, while
 * appends and removals at the end adjust one entry. Batch edits check the whole list first, then
 * apply it one run of same-layer indexes at a time through BatchEdit. Import builds a fresh map
 * from Lua entries and replaces this one only when the whole file was read.
 */
#include "velmora/map_data.h"
#include "velmora/batch_edit.h"
#include "velmora/lua_importer.h"
#include "velmora/lua_writer.h"

#include <algorithm>
#include <iterator>
#include <map>
#include <set>
#include <stdexcept>
#include <vector>

namespace Velmora {

namespace {

// Used by the constructor and as the width and height that an imported properties entry falls back
// to.
constexpr Size default_map_size(320, 240);

}  // namespace

MapData::MapData() :
  size(default_map_size) {
}

// Refuses a flat size and leaves the old one in place, so size stays one that export_to_lua
// accepts.
bool MapData::set_size(const Size& size) {
  if (size.is_flat()) {
    return false;
  }
  this->size = size;
  return true;
}

// Refused if it would pass max_layer or strand entities below it; this relies on
// get_layers_with_entities listing layers in ascending order, so front() is the lowest occupied
// layer. Example: with entities on layers 0 and 2, set_min_layer(1) fails and set_min_layer(-1)
// succeeds.
bool MapData::set_min_layer(int min_layer) {
  const std::vector<int> layers_with_entities = get_layers_with_entities();
  if (min_layer > max_layer ||
      (!layers_with_entities.empty() && layers_with_entities.front() < min_layer)) {
    return false;
  }
  this->min_layer = min_layer;
  return true;
}

// Mirror of set_min_layer: back() is taken as the highest occupied layer, which the new maximum
// may not drop below.
bool MapData::set_max_layer(int max_layer) {
  const std::vector<int> layers_with_entities = get_layers_with_entities();
  if (max_layer < min_layer ||
      (!layers_with_entities.empty() && layers_with_entities.back() > max_layer)) {
    return false;
  }
  this->max_layer = max_layer;
  return true;
}

// Looks up without creating, unlike layers[...], which the editing methods use and which adds an
// empty layer.
const MapData::Layer* MapData::find_layer(int layer) const {
  const auto it = layers.find(layer);
  return it != layers.end() ? &it->second : nullptr;
}

// Sums every stored layer, including layers that hold no entities.
int MapData::get_num_entities() const {
  int count = 0;
  for (const auto& kvp : layers) {
    count += static_cast<int>(kvp.second.entities.size());
  }
  return count;
}

int MapData::get_num_entities(int layer) const {
  const Layer* entities = find_layer(layer);
  return entities != nullptr ? static_cast<int>(entities->entities.size()) : 0;
}

int MapData::get_num_tiles(int layer) const {
  const Layer* entities = find_layer(layer);
  return entities != nullptr ? entities->num_tiles : 0;
}

// Tiles sit at the front of the layer, so the rest are dynamic: 5 entities with 2 tiles gives 3.
int MapData::get_num_dynamic_entities(int layer) const {
  return get_num_entities(layer) - get_num_tiles(layer);
}

// Layers created empty by layers[...] are skipped, so only layers that really hold entities bound
// the layer range.
std::vector<int> MapData::get_layers_with_entities() const {
  std::vector<int> result;
  for (const auto& kvp : layers) {
    if (!kvp.second.entities.empty()) {
      result.push_back(kvp.first);
    }
  }
  return result;
}

// A negative index, a missing layer or an index past the end all give nullptr rather than an
// error.
const EntityData* MapData::find_entity(const EntityIndex& index) const {
  if (index.index < 0) {
    return nullptr;
  }
  const Layer* layer = find_layer(index.layer);
  if (layer == nullptr || index.index >= static_cast<int>(layer->entities.size())) {
    return nullptr;
  }
  return &layer->entities[static_cast<size_t>(index.index)];
}

// Casting away const is sound here because *this is itself non-const.
EntityData* MapData::find_entity(const EntityIndex& index) {
  return const_cast<EntityData*>(static_cast<const MapData&>(*this).find_entity(index));
}

bool MapData::entity_exists(const EntityIndex& index) const {
  return find_entity(index) != nullptr;
}

// Throws std::out_of_range naming the layer and index, where find_entity would return nullptr.
const EntityData& MapData::get_entity(const EntityIndex& index) const {
  const EntityData* entity = find_entity(index);
  if (entity == nullptr) {
    throw std::out_of_range("No entity at layer " + std::to_string(index.layer) + ", index " +
                            std::to_string(index.index));
  }
  return *entity;
}

EntityData& MapData::get_entity(const EntityIndex& index) {
  return const_cast<EntityData&>(static_cast<const MapData&>(*this).get_entity(index));
}

// Drops every name entry that points into this layer, then re-adds names from their current
// positions, so it must run after any edit that shifts entities within the layer. emplace keeps an
// existing entry, so a name already held on another layer keeps pointing there.
void MapData::update_names(int layer) {
  for (auto it = named_entities.begin(); it != named_entities.end();) {
    if (it->second.layer == layer) {
      it = named_entities.erase(it);
    } else {
      ++it;
    }
  }
  const Layer* entities = find_layer(layer);
  if (entities == nullptr) {
    return;
  }
  for (size_t i = 0; i < entities->entities.size(); ++i) {
    const EntityData& entity = entities->entities[i];
    if (entity.has_name()) {
      named_entities.emplace(entity.get_name(), EntityIndex(layer, static_cast<int>(i)));
    }
  }
}

// A tile may go anywhere in [0, num_tiles] and a dynamic entity anywhere in [num_tiles, size].
// Example: a layer with 2 tiles and 3 dynamic entities takes a tile at 0 to 2 and a dynamic entity
// at 2 to 5.
bool MapData::insert_entity(const EntityData& entity, const EntityIndex& index) {
  if (!is_valid_layer(index.layer) || index.index < 0 ||
      !EntityTypeInfo::can_be_stored_in_map_file(entity.get_type())) {
    return false;
  }
  // Creates the layer if it had no entry yet; its number was already checked against the map's
  // range.
  Layer& layer = layers[index.layer];
  const int num_entities = static_cast<int>(layer.entities.size());
  const bool tile = !entity.is_dynamic();
  if ((tile && index.index > layer.num_tiles) ||
      (!tile && (index.index < layer.num_tiles || index.index > num_entities))) {
    return false;
  }
  EntityData copy = entity;
  copy.set_layer(index.layer);
  // A name already used anywhere in the map is dropped instead of refusing the insert.
  if (copy.has_name() && entity_exists(copy.get_name())) {
    copy.set_name(std::string());
  }
  // Measured before the insert, while num_entities is still the old size.
  const bool appended = index.index == num_entities;
  layer.entities.insert(layer.entities.begin() + index.index, std::move(copy));
  if (tile) {
    ++layer.num_tiles;
  }
  if (appended) {
    // Nothing moved: only the new entity's name is new. Loading a map appends
    // every entity, so this keeps loading linear in the number of entities.
    const EntityData& added = layer.entities.back();
    if (added.has_name()) {
      named_entities.emplace(added.get_name(), index);
    }
  } else {
    update_names(index.layer);
  }
  return true;
}

// Puts a tile at the end of the tile block and a dynamic entity at the end of the layer: with 2
// tiles and 3 dynamic entities, a tile goes to index 2 and a dynamic entity to 5. A failed insert
// returns a default EntityIndex.
EntityIndex MapData::add_entity(const EntityData& entity) {
  const int layer = entity.get_layer();
  const EntityIndex index(layer, entity.is_dynamic() ? get_num_entities(layer) : get_num_tiles(layer));
  return insert_entity(entity, index) ? index : EntityIndex();
}

// The name entry is removed only when it points at this index, since a name may map elsewhere if
// it is also used on another layer.
bool MapData::remove_entity(const EntityIndex& index) {
  if (!entity_exists(index)) {
    return false;
  }
  Layer& layer = layers[index.layer];
  const auto it = layer.entities.begin() + index.index;
  if (!it->is_dynamic()) {
    --layer.num_tiles;
  }
  // Computed before the erase, while the size still includes the removed entity.
  const bool last = index.index + 1 == static_cast<int>(layer.entities.size());
  if (last) {
    // Nothing moves: only the removed entity's name goes.
    const auto name = named_entities.find(it->get_name());
    if (it->has_name() && name != named_entities.end() && name->second == index) {
      named_entities.erase(name);
    }
    layer.entities.erase(it);
  } else {
    // Later entities shifted down by one, so every name on this layer is rebuilt.
    layer.entities.erase(it);
    update_names(index.layer);
  }
  return true;
}

// Moves by copying, removing, then adding at the end of the entity's group on the new layer;
// removing first frees its name, so add_entity can keep it. Returns the new index, the same index
// when the layer does not change, or a default index when refused.
EntityIndex MapData::set_entity_layer(const EntityIndex& index, int layer) {
  if (!entity_exists(index) || !is_valid_layer(layer)) {
    return EntityIndex();
  }
  if (index.layer == layer) {
    return index;
  }
  EntityData entity = get_entity(index);
  remove_entity(index);
  entity.set_layer(layer);
  return add_entity(entity);
}

// The order is clamped to the entity's own group. Example: with 3 tiles and 4 dynamic entities, a
// dynamic entity asked for order 0 goes to 3, and a tile asked for 10 goes to 2.
void MapData::set_entity_order(const EntityIndex& index, int order) {
  if (!entity_exists(index)) {
    return;
  }
  Layer& layer = layers[index.layer];
  const bool tile = !layer.entities[static_cast<size_t>(index.index)].is_dynamic();
  const int first = tile ? 0 : layer.num_tiles;
  const int last = tile ? layer.num_tiles - 1 : static_cast<int>(layer.entities.size()) - 1;
  order = std::max(first, std::min(order, last));
  if (order == index.index) {
    return;
  }
  // Erase then insert at the clamped position, which counts positions after the erase; names are
  // rebuilt because everything in between shifted.
  EntityData entity = std::move(layer.entities[static_cast<size_t>(index.index)]);
  layer.entities.erase(layer.entities.begin() + index.index);
  layer.entities.insert(layer.entities.begin() + order, std::move(entity));
  update_names(index.layer);
}

// Every index must exist and each must compare greater than the one before; otherwise nothing is
// removed and an empty vector is returned, as it also is for an empty list. The removed entities
// are returned in the order BatchEdit::take yields them for each layer, layer run after layer run.
std::vector<EntityData> MapData::remove_entities(const std::vector<EntityIndex>& indexes) {
  for (size_t i = 0; i < indexes.size(); ++i) {
    if (!entity_exists(indexes[i]) || (i > 0 && !(indexes[i - 1] < indexes[i]))) {
      return {};
    }
  }
  std::vector<EntityData> removed;
  removed.reserve(indexes.size());
  // The indexes of one layer follow each other.
  BatchEdit::for_each_run(
      indexes.size(), [&indexes](size_t i) { return indexes[i].layer; },
      [&](int layer_number, size_t first, size_t end) {
        // Positions within one layer, ascending because the indexes were checked to be ascending.
        std::vector<int> positions;
        for (size_t i = first; i < end; ++i) {
          positions.push_back(indexes[i].index);
        }
        Layer& layer = layers[layer_number];
        for (EntityData& entity : BatchEdit::take(layer.entities, positions)) {
          // Keeps num_tiles equal to the number of tiles still at the front of the layer.
          if (!entity.is_dynamic()) {
            --layer.num_tiles;
          }
          removed.push_back(std::move(entity));
        }
        // Names are rebuilt once per layer rather than once per removed entity.
        update_names(layer_number);
      });
  return removed;
}

// Indexes must be ascending, and each is checked against the layer's counts as they will be after
// the earlier items. Example: a layer holding 1 tile takes a tile at 1 (counts become 2 and 2),
// then a dynamic entity at 2. Nothing changes unless every item passes. Names that clash with the
// map or with an earlier item are cleared.
bool MapData::insert_entities(std::vector<std::pair<EntityIndex, EntityData>>&& entities) {
  // Checked as insert_entity() would, one after the other, before anything changes.
  std::map<int, std::pair<int, int>> counts;  // Static tiles and entities, as they will be.
  // Names taken by earlier items of this batch, so a second use of a name within the batch is
  // cleared like a clash with the map.
  std::set<std::string> names;
  for (size_t i = 0; i < entities.size(); ++i) {
    const EntityIndex& index = entities[i].first;
    EntityData& entity = entities[i].second;
    if (!is_valid_layer(index.layer) || index.index < 0 ||
        (i > 0 && !(entities[i - 1].first < index)) ||
        !EntityTypeInfo::can_be_stored_in_map_file(entity.get_type())) {
      return false;
    }
    auto count = counts.find(index.layer);
    if (count == counts.end()) {
      count = counts.emplace(index.layer, std::make_pair(get_num_tiles(index.layer),
                                                         get_num_entities(index.layer))).first;
    }
    int& num_tiles = count->second.first;
    int& num_entities = count->second.second;
    const bool tile = !entity.is_dynamic();
    if ((tile && index.index > num_tiles) ||
        (!tile && (index.index < num_tiles || index.index > num_entities))) {
      return false;
    }
    num_tiles += tile ? 1 : 0;
    ++num_entities;
  }

  // Runs only after every check passed, because it changes the caller's entities.
  for (auto& item : entities) {
    EntityData& entity = item.second;
    entity.set_layer(item.first.layer);
    if (entity.has_name() && (entity_exists(entity.get_name()) || !names.insert(entity.get_name()).second)) {
      entity.set_name(std::string());
    }
  }
  BatchEdit::for_each_run(
      entities.size(), [&entities](size_t i) { return entities[i].first.layer; },
      [&](int layer_number, size_t first, size_t end) {
        std::vector<std::pair<int, EntityData>> items;
        for (size_t i = first; i < end; ++i) {
          items.emplace_back(entities[i].first.index, std::move(entities[i].second));
        }
        Layer& layer = layers[layer_number];
        for (const auto& item : items) {
          // Counted before the items are moved into BatchEdit::put.
          layer.num_tiles += item.second.is_dynamic() ? 0 : 1;
        }
        BatchEdit::put(layer.entities, std::move(items));
        // Insertions shift later entities, so the layer's names are rebuilt once, after all of
        // them.
        update_names(layer_number);
      });
  return true;
}

// Answers from the name index alone.
bool MapData::entity_exists(const std::string& name) const {
  return named_entities.count(name) != 0;
}

EntityIndex MapData::get_entity_index(const std::string& name) const {
  const auto it = named_entities.find(name);
  return it != named_entities.end() ? it->second : EntityIndex();
}

// An empty name clears the entity's name. Keeping the entity's own name is allowed, but a name
// held by another index is refused. The old entry is erased only when it points at this index.
bool MapData::set_entity_name(const EntityIndex& index, const std::string& name) {
  if (!entity_exists(index)) {
    return false;
  }
  if (!name.empty()) {
    const auto it = named_entities.find(name);
    if (it != named_entities.end() && it->second != index) {
      return false;
    }
  }
  EntityData& entity = get_entity(index);
  const auto old = named_entities.find(entity.get_name());
  if (old != named_entities.end() && old->second == index) {
    named_entities.erase(old);
  }
  entity.set_name(name);
  if (!name.empty()) {
    named_entities[name] = index;
  }
  return true;
}

// Reads into a local map, so this map changes only once importer.run() succeeds. Entity entries
// may only come after the single properties entry, and each lands on a layer inside the range that
// entry declared.
bool MapData::import_from_lua(LuaImporter& importer) {
  MapData map;
  bool properties_found = false;

  importer.add_entry("properties", [&map, &properties_found](const LuaTable& table) {
    if (properties_found) {
      table.error("Duplicate properties entry");
    }
    if (map.get_num_entities() != 0) {
      table.error("The properties entry must come before the entities");
    }
    properties_found = true;
    table.check_fields({ "x", "y", "width", "height", "min_layer", "max_layer", "world", "floor",
                         "tileset", "music" });
    // Missing fields default to location (0, 0), the default size, layers 0 to 2, no world, no
    // floor, no tileset and no music.
    map.location = Point(table.opt_int("x", 0), table.opt_int("y", 0));
    map.size = Size(table.opt_int("width", default_map_size.width),
                    table.opt_int("height", default_map_size.height));
    if (map.size.is_flat()) {
      table.error("Bad map size in properties (a positive width and height are expected)");
    }
    map.min_layer = table.opt_int("min_layer", 0);
    map.max_layer = table.opt_int("max_layer", 2);
    if (map.min_layer > map.max_layer) {
      table.error("Bad layers in properties (min_layer is above max_layer)");
    }
    map.world = table.opt_string("world", std::string());
    map.floor = table.opt_int("floor", NO_FLOOR);
    if (table.has_field("floor") && map.floor == NO_FLOOR) {
      // The one value that stands for no floor: the map could not keep it.
      table.error("Bad field 'floor' in properties (value out of range)");
    }
    map.tileset_id = table.opt_string("tileset", std::string());
    map.music_id = table.opt_string("music", std::string());
  });

  // Each layer keeps its static tiles first. A tile written after dynamic
  // entities of its layer waits here, so that reading stays linear.
  std::map<int, std::vector<EntityData>> late_tiles;
  // Shared through a shared_ptr captured by value, so every entity handler reads with the same
  // reader.
  auto reader = std::make_shared<EntityData::Reader>();
  // The layer of the entity before, which most entities share.
  Layer* last_layer = nullptr;
  int last_layer_index = 0;
  // Each storable entity type gets its own entry, keyed by the type's name.
  for (const auto& kvp : EnumInfoTraits<EntityType>::names()) {
    if (!EntityTypeInfo::can_be_stored_in_map_file(kvp.first)) {
      continue;
    }
    const EntityType type = kvp.first;
    importer.add_entry(kvp.second, [&map, &properties_found, &late_tiles, &last_layer, &last_layer_index, reader,
                                    type](const LuaTable& table) {
      if (!properties_found) {
        table.error("The properties entry must come before the entities");
      }
      EntityData entity = reader->read(type, table);
      const int layer_index = entity.get_layer();
      if (!map.is_valid_layer(layer_index)) {
        table.error("Bad field 'layer' in " + table.get_context() + " (layer " +
                    std::to_string(layer_index) + " is not between " +
                    std::to_string(map.min_layer) + " and " + std::to_string(map.max_layer) + ")");
      }
      // Checks against the names read so far, so the second entity with a name is the one
      // reported.
      if (entity.has_name() && map.entity_exists(entity.get_name())) {
        table.error("Duplicate entity name '" + entity.get_name() + "' in " + table.get_context());
      }
      // Keeping this pointer across entries relies on layers not moving an element when other
      // layers are added.
      if (last_layer == nullptr || last_layer_index != layer_index) {
        last_layer = &map.layers[layer_index];
        last_layer_index = layer_index;
      }
      Layer& layer = *last_layer;
      const int index = static_cast<int>(layer.entities.size());
      if (entity.has_name()) {
        // A late tile's index is set right once the layer is complete.
        table.charge(entity.get_name().size() + sizeof(*map.named_entities.begin()) + 4 * sizeof(void*));
        map.named_entities.emplace(entity.get_name(), EntityIndex(layer_index, index));
      }
      // Dynamic entities always append. A tile appends only while the layer holds nothing but
      // tiles (num_tiles equals its size); with 2 tiles and 1 dynamic entity, a new tile waits in
      // late_tiles.
      if (entity.is_dynamic()) {
        layer.entities.push_back(std::move(entity));
      } else if (layer.num_tiles == index) {
        layer.entities.push_back(std::move(entity));
        ++layer.num_tiles;
      } else {
        late_tiles[layer_index].push_back(std::move(entity));
      }
    });
  }

  if (!importer.run()) {
    return false;
  }
  // Each layer's late tiles go right after its tile block, in the order they were read; dynamic
  // entities move up, so that layer's names are rebuilt.
  for (auto& kvp : late_tiles) {
    Layer& layer = map.layers[kvp.first];
    layer.entities.insert(layer.entities.begin() + layer.num_tiles,
                          std::make_move_iterator(kvp.second.begin()),
                          std::make_move_iterator(kvp.second.end()));
    layer.num_tiles += static_cast<int>(kvp.second.size());
    map.update_names(kvp.first);
  }
  *this = std::move(map);
  return true;
}

// Throws std::invalid_argument for a flat size, inverted layers or entities outside the layer
// range, refusing what import would reject. Properties come first because import requires them
// before any entity. Entities follow layer by layer, tiles first within each layer, so reading
// them back appends every entity with no late tiles.
void MapData::export_to_lua(LuaWriter& writer) const {
  if (size.is_flat()) {
    throw std::invalid_argument("A map must have a positive width and height");
  }
  if (min_layer > max_layer) {
    throw std::invalid_argument("The lowest layer of a map is above its highest layer");
  }
  writer.begin_entry("properties");
  writer.write_int("x", location.x);
  writer.write_int("y", location.y);
  writer.write_int("width", size.width);
  writer.write_int("height", size.height);
  writer.write_int("min_layer", min_layer);
  writer.write_int("max_layer", max_layer);
  if (has_world()) {
    writer.write_string("world", world);
  }
  if (has_floor()) {
    writer.write_int("floor", floor);
  }
  if (has_tileset()) {
    writer.write_string("tileset", tileset_id);
  }
  if (has_music()) {
    writer.write_string("music", music_id);
  }
  writer.end_entry();

  for (const auto& kvp : layers) {
    // Empty layers outside the range are allowed, since they write nothing.
    if (!kvp.second.entities.empty() && !is_valid_layer(kvp.first)) {
      throw std::invalid_argument("Entities on layer " + std::to_string(kvp.first) +
                                  ", outside the map's layers");
    }
    for (const EntityData& entity : kvp.second.entities) {
      entity.write(writer);
    }
  }
}

}  // namespace Velmora
