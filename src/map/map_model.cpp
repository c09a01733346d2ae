/*
 * Keeps the editor's model of one map: the engine's map data (map), one EntityModel per entity in
 * per-layer lists (entities) whose positions mirror the engine's indexes, and a table from group
 * number to the indexes in it (groups). Every change goes to the engine data and to the model
 * lists together; the indexes held by models and groups are then renumbered through
 * rebuild_entity_indexes, and a signal is emitted. Multi-entity adds and removals check every
 * place first, emit an about-to signal, then change each layer in one batch pass. Layer moves of
 * many entities are planned by LayerMoves and carried out by move_entities, which takes all of
 * them out and puts each straight at its final place.
 */
#include "map/map_model.h"
#include "core/data_files.h"
#include "core/editor_exception.h"
#include "core/point.h"
#include "core/quest.h"
#include "core/size.h"
#include "map/entities/tile.h"
#include "models/tileset_model.h"

#include <velmora/batch_edit.h>

#include <QRect>
#include <QSet>

#include <algorithm>
#include <numeric>

namespace VelmoraEditor {

namespace {

// Field of a destination that marks it as the map's default; add_entities clears it on an added
// destination when one is already set.
const QString default_key = "default";

}  // namespace

AddableEntity::AddableEntity(EntityModelPtr entity, const EntityIndex& index) :
  entity(std::move(entity)),
  index(index) {
}

MapModel::MapModel(Quest& quest, const QString& map_id, QObject* parent) :
  QObject(parent),
  quest(quest),
  map_id(map_id) {

  // The failure text goes to the loader and is reused below as the first line of a tileset error.
  const QString path = quest.get_map_data_file_path(map_id);
  const QString failure = tr("Cannot open map data file '%1'").arg(path);
  DataFiles::load(map, path, failure);

  // An empty tileset id opens no tileset, and tileset_model stays null.
  const QString tileset_id = get_tileset_id();
  if (!tileset_id.isEmpty()) {
    try {
      set_tileset(quest.get_tileset(tileset_id));
    } catch (const EditorException& ex) {
      // Say which map the user was opening, then why its tileset failed.
      throw EditorException(failure + "\n" + ex.get_message());
    }
  }

  // Only the layers that hold entities get a list now: a layer range read
  // from a file may span billions of layers. Every other layer reads as empty.
  const Tile::PatternCache pattern_cache;
  for (const int layer : map.get_layers_with_entities()) {
    // operator[] creates the layer's list here; a layer that never gets one has no entries, so
    // find_entity reports its indexes as absent.
    EntityList& list = entities[layer];
    const int count = map.get_num_entities(layer);
    for (int i = 0; i < count; ++i) {
      const EntityIndex index(layer, i);
      list.push_back(EntityModel::create(*this, index));
      // Group 0 means no group; only other numbers get an entry in groups.
      const int group = map.get_entity(index).get_group();
      if (group != 0) {
        groups[group].insert(index);
      }
    }
  }
}

MapModel::~MapModel() = default;

const Quest& MapModel::get_quest() const {
  return quest;
}

Quest& MapModel::get_quest() {
  return quest;
}

QString MapModel::get_map_id() const {
  return map_id;
}

void MapModel::save() const {
  const QString path = quest.get_map_data_file_path(map_id);
  DataFiles::save(map, path, tr("Cannot save map data file '%1'").arg(path));
}

// ---------------------------------------------------------------- Properties

QSize MapModel::get_size() const {
  return Size::to_qsize(map.get_size());
}

void MapModel::set_size(const QSize& size) {
  const Velmora::Size velmora_size = Size::to_velmora_size(size);
  // No signal when the size is unchanged or when the engine refuses it (set_size returns false).
  if (velmora_size == map.get_size() || !map.set_size(velmora_size)) {
    return;
  }
  emit size_changed(size);
}

int MapModel::get_min_layer() const {
  return map.get_min_layer();
}

int MapModel::get_max_layer() const {
  return map.get_max_layer();
}

bool MapModel::is_valid_layer(int layer) const {
  return map.is_valid_layer(layer);
}

EntityIndexes MapModel::get_entities_of_layers(int first, int last) const {
  EntityIndexes indexes;
  // Only the layers that have a list: the range may end at the largest int.
  for (auto it = entities.lower_bound(first); it != entities.end() && it->first <= last; ++it) {
    for (int i = 0; i < static_cast<int>(it->second.size()); ++i) {
      indexes.append(EntityIndex(it->first, i));
    }
  }
  return indexes;
}

AddableEntities MapModel::set_min_layer(int min_layer) {
  AddableEntities removed;
  // A range the file could not hold (lowest above highest) is refused.
  if (min_layer == map.get_min_layer() || min_layer > map.get_max_layer()) {
    return removed;
  }
  // Raising the lowest layer first removes the entities of the layers that drop out and returns
  // them, in ascending order, so a caller can add them back after restoring the range. Example:
  // layers 0..2 set to start at 1 remove every entity of layer 0. Removal runs while the engine
  // still holds those layers; lowering the bound removes nothing.
  if (min_layer > map.get_min_layer()) {
    removed = remove_entities(get_entities_of_layers(map.get_min_layer(), min_layer - 1));
  }
  map.set_min_layer(min_layer);
  emit layer_range_changed(min_layer, map.get_max_layer());
  return removed;
}

AddableEntities MapModel::set_max_layer(int max_layer) {
  AddableEntities removed;
  if (max_layer == map.get_max_layer() || max_layer < map.get_min_layer()) {
    return removed;
  }
  // Mirror of set_min_layer: lowering the highest layer removes the entities above it before the
  // range shrinks.
  if (max_layer < map.get_max_layer()) {
    removed = remove_entities(get_entities_of_layers(max_layer + 1, map.get_max_layer()));
  }
  map.set_max_layer(max_layer);
  emit layer_range_changed(map.get_min_layer(), max_layer);
  return removed;
}

bool MapModel::has_world() const {
  return map.has_world();
}

QString MapModel::get_world() const {
  return QString::fromStdString(map.get_world());
}

void MapModel::set_world(const QString& world) {
  const std::string utf8_world = world.toStdString();
  if (utf8_world == map.get_world()) {
    return;
  }
  map.set_world(utf8_world);
  emit world_changed(world);
}

bool MapModel::has_floor() const {
  return map.has_floor();
}

int MapModel::get_floor() const {
  return map.get_floor();
}

void MapModel::set_floor(int floor) {
  if (floor == map.get_floor()) {
    return;
  }
  map.set_floor(floor);
  emit floor_changed(floor);
}

QPoint MapModel::get_location() const {
  return Point::to_qpoint(map.get_location());
}

void MapModel::set_location(const QPoint& location) {
  const Velmora::Point velmora_location = Point::to_velmora_point(location);
  if (velmora_location == map.get_location()) {
    return;
  }
  map.set_location(velmora_location);
  emit location_changed(location);
}

QString MapModel::get_tileset_id() const {
  return QString::fromStdString(map.get_tileset_id());
}

void MapModel::set_tileset_id(const QString& tileset_id) {
  const std::string utf8_id = tileset_id.toStdString();
  if (utf8_id == map.get_tileset_id()) {
    return;
  }
  // Opened before anything changes: a tileset that cannot be read leaves the
  // map with its data and its model naming the same tileset.
  TilesetModel* new_tileset = tileset_id.isEmpty() ? nullptr : quest.get_tileset(tileset_id);
  map.set_tileset_id(utf8_id);
  // set_tileset only listens for later resets, so entities are told of the new id directly on the
  // next line.
  set_tileset(new_tileset);
  notify_tileset_changed();
  emit tileset_id_changed(tileset_id);
}

QPointer<TilesetModel> MapModel::get_tileset_model() const {
  return tileset_model;
}

void MapModel::set_tileset(const QPointer<TilesetModel>& tileset_model) {
  if (this->tileset_model != nullptr) {
    // Drops every connection from the old tileset to this map, so only the current tileset's
    // resets reach notify_tileset_changed.
    this->tileset_model->disconnect(this);
  }
  if (tileset_model != nullptr) {
    connect(tileset_model, &TilesetModel::modelReset, this,
            &MapModel::notify_tileset_changed);
  }
  this->tileset_model = tileset_model;
}

void MapModel::notify_tileset_changed() {
  // Held for the whole pass, as in the constructor, so it spans every entity's refresh.
  const Tile::PatternCache pattern_cache;
  const QString tileset_id = get_tileset_id();
  for (auto& kvp : entities) {
    for (const EntityModelPtr& entity : kvp.second) {
      entity->notify_tileset_changed(tileset_id);
    }
  }
}

QString MapModel::get_music_id() const {
  return QString::fromStdString(map.get_music_id());
}

void MapModel::set_music_id(const QString& music_id) {
  const std::string utf8_id = music_id.toStdString();
  if (utf8_id == map.get_music_id()) {
    return;
  }
  map.set_music_id(utf8_id);
  emit music_id_changed(music_id);
}

// ---------------------------------------------------------------- Entities

int MapModel::get_num_entities() const {
  return map.get_num_entities();
}

int MapModel::get_num_entities(int layer) const {
  return map.get_num_entities(layer);
}

int MapModel::get_num_tiles(int layer) const {
  return map.get_num_tiles(layer);
}

int MapModel::get_num_dynamic_entities(int layer) const {
  return map.get_num_dynamic_entities(layer);
}

const EntityModel* MapModel::find_entity(const EntityIndex& index) const {
  // Reads the model lists, not the engine's: null for a negative index, a layer with no list, or a
  // position past the end of the list.
  if (index.index < 0) {
    return nullptr;
  }
  const auto it = entities.find(index.layer);
  if (it == entities.end() || index.index >= static_cast<int>(it->second.size())) {
    return nullptr;
  }
  return it->second[static_cast<size_t>(index.index)].get();
}

EntityModel* MapModel::find_entity(const EntityIndex& index) {
  // The non-const form reuses the const search and removes const, which is valid because this
  // object is not const.
  return const_cast<EntityModel*>(static_cast<const MapModel&>(*this).find_entity(index));
}

void MapModel::throw_no_entity(const EntityIndex& index) const {
  throw EditorException(tr("No entity at layer %1, index %2 of map '%3'")
                            .arg(index.layer).arg(index.index).arg(map_id));
}

bool MapModel::entity_exists(const EntityIndex& index) const {
  return find_entity(index) != nullptr;
}

// Unlike the getters below, a missing entity throws here instead of returning a neutral value.
const EntityModel& MapModel::get_entity(const EntityIndex& index) const {
  const EntityModel* entity = find_entity(index);
  if (entity == nullptr) {
    throw_no_entity(index);
  }
  return *entity;
}

EntityModel& MapModel::get_entity(const EntityIndex& index) {
  return const_cast<EntityModel&>(static_cast<const MapModel&>(*this).get_entity(index));
}

const Velmora::EntityData& MapModel::get_internal_entity(const EntityIndex& index) const {
  // The engine's list, not the models': during a change the two may differ in length.
  const Velmora::EntityData* entity = map.find_entity(index);
  if (entity == nullptr) {
    throw_no_entity(index);
  }
  return *entity;
}

Velmora::EntityData& MapModel::get_internal_entity(const EntityIndex& index) {
  return const_cast<Velmora::EntityData&>(static_cast<const MapModel&>(*this).get_internal_entity(index));
}

// Each per-entity getter from here on returns a neutral value (TILE, an empty string, -1, 0, false
// or an empty geometry) for an index with no entity instead of throwing; an absent entity
// therefore reads as a tile.
EntityType MapModel::get_entity_type(const EntityIndex& index) const {
  const EntityModel* entity = find_entity(index);
  return entity != nullptr ? entity->get_type() : EntityType::TILE;
}

QString MapModel::get_entity_type_name(const EntityIndex& index) const {
  const EntityModel* entity = find_entity(index);
  return entity != nullptr ? entity->get_type_name() : QString();
}

QString MapModel::get_entity_name(const EntityIndex& index) const {
  const EntityModel* entity = find_entity(index);
  return entity != nullptr ? entity->get_name() : QString();
}

int MapModel::get_entity_layer(const EntityIndex& index) const {
  const EntityModel* entity = find_entity(index);
  return entity != nullptr ? entity->get_layer() : -1;
}

QVariant MapModel::get_entity_field(const EntityIndex& index, const QString& key) const {
  const EntityModel* entity = find_entity(index);
  return entity != nullptr ? entity->get_field(key) : QVariant();
}

bool MapModel::has_entity_field(const EntityIndex& index, const QString& key) const {
  const EntityModel* entity = find_entity(index);
  return entity != nullptr && entity->has_field(key);
}

QPoint MapModel::get_entity_xy(const EntityIndex& index) const {
  const EntityModel* entity = find_entity(index);
  return entity != nullptr ? entity->get_xy() : QPoint();
}

QPoint MapModel::get_entity_top_left(const EntityIndex& index) const {
  const EntityModel* entity = find_entity(index);
  return entity != nullptr ? entity->get_top_left() : QPoint();
}

QPoint MapModel::get_entity_origin(const EntityIndex& index) const {
  const EntityModel* entity = find_entity(index);
  return entity != nullptr ? entity->get_origin() : QPoint();
}

QSize MapModel::get_entity_size(const EntityIndex& index) const {
  const EntityModel* entity = find_entity(index);
  return entity != nullptr ? entity->get_size() : QSize();
}

QSize MapModel::get_entity_closest_snapped_size(const EntityIndex& index, const QSize& size) const {
  const EntityModel* entity = find_entity(index);
  return entity != nullptr ? entity->get_closest_snapped_size(size) : QSize();
}

// Snaps the entity's current size; an absent entity gives an empty size both times.
QSize MapModel::get_entity_closest_snapped_size(const EntityIndex& index) const {
  return get_entity_closest_snapped_size(index, get_entity_size(index));
}

bool MapModel::is_entity_size_valid(const EntityIndex& index, const QSize& size) const {
  const EntityModel* entity = find_entity(index);
  return entity != nullptr && entity->is_size_valid(size);
}

bool MapModel::is_entity_size_valid(const EntityIndex& index) const {
  return is_entity_size_valid(index, get_entity_size(index));
}

QSize MapModel::get_entity_valid_size(const EntityIndex& index) const {
  const EntityModel* entity = find_entity(index);
  return entity != nullptr ? entity->get_valid_size() : QSize();
}

QRect MapModel::get_entity_bounding_box(const EntityIndex& index) const {
  const EntityModel* entity = find_entity(index);
  return entity != nullptr ? entity->get_bounding_box() : QRect();
}

bool MapModel::has_entity_direction_field(const EntityIndex& index) const {
  const EntityModel* entity = find_entity(index);
  return entity != nullptr && entity->has_direction_field();
}

bool MapModel::is_entity_no_direction_allowed(const EntityIndex& index) const {
  const EntityModel* entity = find_entity(index);
  return entity != nullptr && entity->is_no_direction_allowed();
}

QString MapModel::get_entity_no_direction_text(const EntityIndex& index) const {
  const EntityModel* entity = find_entity(index);
  return entity != nullptr ? entity->get_no_direction_text() : QString("");
}

int MapModel::get_entity_num_directions(const EntityIndex& index) const {
  const EntityModel* entity = find_entity(index);
  return entity != nullptr ? entity->get_num_directions() : 0;
}

int MapModel::get_entity_direction(const EntityIndex& index) const {
  const EntityModel* entity = find_entity(index);
  return entity != nullptr ? entity->get_direction() : -1;
}

bool MapModel::is_entity_locked(const EntityIndex& index) const {
  const EntityModel* entity = find_entity(index);
  return entity != nullptr && entity->is_locked();
}

int MapModel::get_entity_group(const EntityIndex& index) const {
  const EntityModel* entity = find_entity(index);
  return entity != nullptr ? entity->get_group() : 0;
}

int MapModel::get_entity_user_property_count(const EntityIndex& index) const {
  const EntityModel* entity = find_entity(index);
  return entity != nullptr ? entity->get_user_property_count() : 0;
}

std::pair<QString, QString> MapModel::get_entity_user_property(const EntityIndex& index, int i) const {
  const EntityModel* entity = find_entity(index);
  return entity != nullptr ? entity->get_user_property(i) : std::pair<QString, QString>();
}

// ---------------------------------------------------------------- Queries over several entities

bool MapModel::is_common_type(const EntityIndexes& indexes, EntityType& type) const {
  // Every index must name an entity, or get_entity throws. type is set from the first entity even
  // when the result is false.
  if (indexes.isEmpty()) {
    return false;
  }
  type = get_entity(indexes.first()).get_type();
  for (const EntityIndex& index : indexes) {
    if (get_entity(index).get_type() != type) {
      return false;
    }
  }
  return true;
}

bool MapModel::are_tiles(const EntityIndexes& indexes) const {
  // Both static and dynamic tiles count; an empty list is false.
  if (indexes.isEmpty()) {
    return false;
  }
  return std::all_of(indexes.begin(), indexes.end(), [this](const EntityIndex& index) {
    const EntityType type = get_entity(index).get_type();
    return type == EntityType::TILE || type == EntityType::DYNAMIC_TILE;
  });
}

EntityIndexes MapModel::find_entities_of_type(EntityType type) const {
  // Walks the layers from lowest to highest and each list in order, so the result is in ascending
  // index order; it relies on each model holding its current index.
  EntityIndexes indexes;
  for (const auto& kvp : entities) {
    for (const EntityModelPtr& entity : kvp.second) {
      if (entity->get_type() == type) {
        indexes.append(entity->get_index());
      }
    }
  }
  return indexes;
}

EntityIndex MapModel::find_default_destination_index() const {
  // The first destination, by index, whose "default" field is true, or an invalid index when there
  // is none.
  for (const EntityIndex& index : find_entities_of_type(EntityType::DESTINATION)) {
    if (get_entity(index).get_field(default_key).toBool()) {
      return index;
    }
  }
  return EntityIndex();
}

bool MapModel::is_common_layer(const EntityIndexes& indexes, int& layer) const {
  if (indexes.isEmpty()) {
    return false;
  }
  layer = indexes.first().layer;
  return std::all_of(indexes.begin(), indexes.end(),
                     [layer](const EntityIndex& index) { return index.layer == layer; });
}

bool MapModel::is_common_direction_rules(const EntityIndexes& indexes, int& num_directions,
                                         QString& no_direction_text) const {
  // Matches only when every entity has the same number of directions, the same permission for no
  // direction and the same text for it.
  if (indexes.isEmpty()) {
    return false;
  }
  const EntityModel& first = get_entity(indexes.first());
  num_directions = first.get_num_directions();
  no_direction_text = first.get_no_direction_text();
  const bool no_direction_allowed = first.is_no_direction_allowed();
  for (const EntityIndex& index : indexes) {
    const EntityModel& entity = get_entity(index);
    if (entity.get_num_directions() != num_directions ||
        entity.is_no_direction_allowed() != no_direction_allowed ||
        entity.get_no_direction_text() != no_direction_text) {
      return false;
    }
  }
  // The text is returned empty when no direction is not allowed, even though the entities agreed
  // on it.
  if (!no_direction_allowed) {
    no_direction_text.clear();
  }
  return true;
}

bool MapModel::is_common_direction(const EntityIndexes& indexes, int& direction) const {
  int num_directions = 0;
  QString no_direction_text;
  // Directions are compared only when the rules match; otherwise the result is false.
  if (!is_common_direction_rules(indexes, num_directions, no_direction_text)) {
    return false;
  }
  direction = get_entity(indexes.first()).get_direction();
  const int first_direction = direction;
  return std::all_of(indexes.begin(), indexes.end(), [this, first_direction](const EntityIndex& index) {
    return get_entity(index).get_direction() == first_direction;
  });
}

int MapModel::get_entities_group(const EntityIndexes& indexes) const {
  // -1 for an empty list or mixed groups, 0 when every entity is ungrouped; a missing index throws
  // through get_internal_entity.
  if (indexes.isEmpty()) {
    return -1;
  }
  // The engine's records: one look-up each, on a selection of a whole big map.
  const int group = get_internal_entity(indexes.first()).get_group();
  for (const EntityIndex& index : indexes) {
    if (get_internal_entity(index).get_group() != group) {
      return -1;
    }
  }
  return group;
}

EntityIndexes MapModel::get_entities_in_group(int group) const {
  EntityIndexes indexes;
  // The indexes come out in the std::set's ascending order.
  const auto it = groups.constFind(group);
  if (it != groups.constEnd()) {
    for (const EntityIndex& index : it.value()) {
      indexes.append(index);
    }
  }
  return indexes;
}

bool MapModel::group_exists(int group) const {
  // Group 0 never exists. A number whose set was emptied, for example by remove_entities, keeps
  // its key but reads as not existing.
  if (group == 0) {
    return false;
  }
  const auto it = groups.constFind(group);
  return it != groups.constEnd() && !it.value().empty();
}

// ---------------------------------------------------------------- Names

bool MapModel::entity_name_exists(const QString& name) const {
  return map.entity_exists(name.toStdString());
}

EntityIndex MapModel::find_entity_by_name(const QString& name) const {
  return map.get_entity_index(name.toStdString());
}

QMap<QString, EntityIndex> MapModel::get_named_entities() const {
  // The result is sorted by name, as QMap orders its keys.
  QMap<QString, EntityIndex> result;
  for (const auto& kvp : map.get_named_entities_indexes()) {
    result.insert(QString::fromStdString(kvp.first), kvp.second);
  }
  return result;
}

// ---------------------------------------------------------------- Changes

void MapModel::add_entities(AddableEntities&& items) {
  // Items must be in strictly ascending index order, each entity belonging to this map and off it.
  // Each index is the place the entity holds once all items are in, so it is checked against its
  // layer's counts as the earlier items leave them. Nothing changes if any check throws.
  if (items.empty()) {
    return;
  }
  // Every place is checked before anything changes: (static tiles, entities) per layer as they will be.
  std::map<int, std::pair<int, int>> counts;
  for (size_t i = 0; i < items.size(); ++i) {
    const AddableEntity& item = items[i];
    const EntityIndex& index = item.index;
    if (item.entity == nullptr || item.entity->is_on_map() || item.entity->get_map() != this) {
      throw EditorException(tr("Cannot add an entity that is on a map or belongs to another map"));
    }
    // The comparison is strict, so a repeated index is refused too.
    if (i > 0 && !(items[i - 1].index < index)) {
      throw EditorException(tr("Cannot add entities whose indexes are not in ascending order"));
    }
    auto count = counts.find(index.layer);
    if (count == counts.end()) {
      count = counts.emplace(index.layer, std::make_pair(get_num_tiles(index.layer),
                                                         get_num_entities(index.layer))).first;
    }
    int& num_tiles = count->second.first;
    int& num_entities = count->second.second;
    const bool tile = !item.entity->is_dynamic();
    // A static tile goes among the static tiles (0..num_tiles); a dynamic entity goes after them
    // (num_tiles..num_entities). Example: a layer with 2 tiles and 5 entities accepts a tile at
    // 0..2, which makes it 3 and 6, and then a dynamic entity at 3..6.
    const bool valid_place = is_valid_layer(index.layer) &&
        (tile ? index.index >= 0 && index.index <= num_tiles :
                index.index >= num_tiles && index.index <= num_entities);
    if (!valid_place) {
      throw EditorException(tr("Cannot add an entity at layer %1, index %2 of map '%3'")
                                .arg(index.layer).arg(index.index).arg(map_id));
    }
    num_tiles += tile ? 1 : 0;
    ++num_entities;
  }

  EntityIndexes indexes;
  for (const AddableEntity& item : items) {
    indexes.append(item.index);
  }
  emit entities_about_to_be_added(indexes);

  // Names and default destinations made unique in queue order, as if each
  // entity came in after the ones before it; then all go in at once, in one
  // pass per layer instead of one shift of the layer per entity.
  QSet<QString> names;
  // True when the map already has a default destination, so an added one loses its flag; among the
  // added ones, only the first flagged one keeps it.
  bool default_destination_exists = find_default_destination_index().is_valid();
  std::vector<std::pair<EntityIndex, Velmora::EntityData>> records;
  records.reserve(items.size());
  for (AddableEntity& item : items) {
    EntityModel& entity = *item.entity;
    // names holds the names taken by earlier items in this call, so that two added entities do not
    // end up with the same name.
    entity.ensure_name_unique(names);
    if (entity.has_name()) {
      names.insert(entity.get_name());
    }
    if (entity.get_type() == EntityType::DESTINATION && entity.get_field(default_key).toBool()) {
      if (default_destination_exists) {
        entity.set_field(default_key, false);
      }
      default_destination_exists = true;
    }
    // Read after the name and flag are settled, so the engine receives the adjusted record.
    records.emplace_back(item.index, entity.get_entity());
  }
  const bool inserted = map.insert_entities(std::move(records));
  Q_ASSERT(inserted);  // The places and names were checked above.
  Q_UNUSED(inserted);

  std::set<int> layers;
  // Called back once per run of items on the same layer, with the range [first, end); since the
  // items are sorted, each layer forms a single run.
  Velmora::BatchEdit::for_each_run(
      items.size(), [&items](size_t i) { return items[i].index.layer; },
      [&](int layer, size_t first, size_t end) {
        std::vector<std::pair<int, EntityModelPtr>> models;
        for (size_t i = first; i < end; ++i) {
          models.emplace_back(items[i].index.index, std::move(items[i].entity));
        }
        // put inserts the models at their ascending final positions in one pass over the layer's
        // list.
        Velmora::BatchEdit::put(entities[layer], std::move(models));
        layers.insert(layer);
      });
  // Groups and added_to_map use each item's placed index. Then rebuild renumbers every model of
  // the touched layers, because the entities after an inserted one moved up.
  for (const EntityIndex& index : indexes) {
    EntityModel& entity = *entities.at(index.layer)[static_cast<size_t>(index.index)];
    const int group = entity.get_group();
    if (group != 0) {
      groups[group].insert(index);
    }
    entity.added_to_map(index);
  }
  rebuild_entity_indexes(layers);
  emit entities_added(indexes);
}

// Returns each removed model with the index it had, in the ascending order that add_entities
// requires. Every index is checked before anything changes.
AddableEntities MapModel::remove_entities(const EntityIndexes& indexes) {
  AddableEntities removed;
  if (indexes.isEmpty()) {
    return removed;
  }
  // Ascending and naming entities, checked before anything changes.
  for (int i = 0; i < indexes.size(); ++i) {
    if (!entity_exists(indexes[i])) {
      throw_no_entity(indexes[i]);
    }
    if (i > 0 && !(indexes[i - 1] < indexes[i])) {
      throw EditorException(tr("Cannot remove entities whose indexes are not in ascending order"));
    }
  }
  emit entities_about_to_be_removed(indexes);

  // Each model takes its record back, then all leave at once, in one pass per layer.
  for (auto it = indexes.rbegin(); it != indexes.rend(); ++it) {
    EntityModel& entity = *entities.at(it->layer)[static_cast<size_t>(it->index)];
    entity.about_to_be_removed_from_map();
    const int group = entity.get_group();
    // Removed entities leave their group sets here; the others on touched layers are renumbered in
    // rebuild_entity_indexes. An emptied set keeps its key.
    if (group != 0) {
      groups[group].erase(*it);
    }
  }
  std::set<int> layers;
  const std::vector<EntityIndex> engine_indexes(indexes.begin(), indexes.end());
  Velmora::BatchEdit::for_each_run(
      engine_indexes.size(), [&engine_indexes](size_t i) { return engine_indexes[i].layer; },
      [&](int layer, size_t first, size_t end) {
        std::vector<int> positions;
        for (size_t i = first; i < end; ++i) {
          positions.push_back(engine_indexes[i].index);
        }
        // take removes the given positions from the layer's list and returns the models in the
        // same order as positions, so taken[i - first] goes with engine_indexes[i].
        std::vector<EntityModelPtr> taken = Velmora::BatchEdit::take(entities.at(layer), positions);
        for (size_t i = first; i < end; ++i) {
          removed.emplace_back(std::move(taken[i - first]), engine_indexes[i]);
        }
        layers.insert(layer);
      });
  // The engine removes its records with the same ascending indexes, after the models have taken
  // theirs back.
  const size_t num_removed = map.remove_entities(engine_indexes).size();
  Q_ASSERT(num_removed == removed.size());  // Checked above.
  Q_UNUSED(num_removed);
  rebuild_entity_indexes(layers);
  emit entities_removed(indexes);
  return removed;
}

bool MapModel::set_entity_name(const EntityIndex& index, const QString& name) {
  EntityModel* entity = find_entity(index);
  // The engine decides first; the model takes the name only if the engine accepted it.
  if (entity == nullptr || !map.set_entity_name(index, name.toStdString())) {
    return false;
  }
  entity->set_name(name);
  emit entity_name_changed(index, name);
  return true;
}

// Makes every model of the given layers hold its list position, then rebuilds those layers' part
// of every group met there. Example: removing (0,1) makes the entity at position 2 report (0,1),
// and its group holds (0,1) instead of (0,2).
void MapModel::rebuild_entity_indexes(const std::set<int>& layers) {
  std::set<int> changed_groups;
  for (const int layer : layers) {
    EntityList& list = entities[layer];
    for (size_t i = 0; i < list.size(); ++i) {
      EntityModel& entity = *list[i];
      // The layer is kept from the index the model already holds; only the position is refreshed.
      entity.index_changed(EntityIndex(entity.get_index().layer, static_cast<int>(i)));
      if (entity.get_group() != 0) {
        changed_groups.insert(entity.get_group());
      }
    }
  }
  for (const int group : changed_groups) {
    std::set<EntityIndex>& members = groups[group];
    for (auto it = members.begin(); it != members.end();) {
      // Only members on the touched layers are dropped; they are re-added from the models below,
      // while members on other layers stay as they are.
      it = layers.count(it->layer) != 0 ? members.erase(it) : std::next(it);
    }
  }
  for (const int layer : layers) {
    for (const EntityModelPtr& entity : entities[layer]) {
      if (entity->get_group() != 0) {
        groups[entity->get_group()].insert(entity->get_index());
      }
    }
  }
}

// ---------------------------------------------------------------- Layers and order

LayerMoves::Counts MapModel::get_layer_counts(int layer) const {
  // The counts as the engine holds them at the time of the call, for LayerMoves.
  return { map.get_num_tiles(layer), map.get_num_entities(layer) };
}

void MapModel::move_entities(const std::vector<std::pair<EntityIndex, EntityIndex>>& moves) {
  // Each pair is (current place, final place), with every entity moving at once; final places are
  // read against the layers once all are in, as in add_entities. No signal is emitted here;
  // callers emit their own.
  if (moves.empty()) {
    return;
  }
  // order sorts the moves without reordering them; data and models stay indexed by move.
  std::vector<size_t> order(moves.size());
  std::iota(order.begin(), order.end(), 0);

  // Out, by ascending place.
  std::sort(order.begin(), order.end(),
            [&moves](size_t a, size_t b) { return moves[a].first < moves[b].first; });
  std::vector<EntityIndex> from;
  for (const size_t i : order) {
    from.push_back(moves[i].first);
  }
  // The records come back in the order of from, so taken_data[k] belongs to move order[k].
  std::vector<Velmora::EntityData> taken_data = map.remove_entities(from);
  Q_ASSERT(taken_data.size() == moves.size());
  std::vector<Velmora::EntityData> data(moves.size());
  std::vector<EntityModelPtr> models(moves.size());
  std::set<int> layers;
  Velmora::BatchEdit::for_each_run(
      order.size(), [&](size_t k) { return moves[order[k]].first.layer; },
      [&](int layer, size_t first, size_t end) {
        std::vector<int> positions;
        for (size_t k = first; k < end; ++k) {
          positions.push_back(moves[order[k]].first.index);
        }
        std::vector<EntityModelPtr> taken = Velmora::BatchEdit::take(entities.at(layer), positions);
        for (size_t k = first; k < end; ++k) {
          models[order[k]] = std::move(taken[k - first]);
          data[order[k]] = std::move(taken_data[k]);
        }
        layers.insert(layer);
      });

  // In, by ascending place.
  std::sort(order.begin(), order.end(),
            [&moves](size_t a, size_t b) { return moves[a].second < moves[b].second; });
  // The records are re-sorted by ascending final place for the engine, as insert_entities
  // requires.
  std::vector<std::pair<EntityIndex, Velmora::EntityData>> put_data;
  for (const size_t i : order) {
    put_data.emplace_back(moves[i].second, std::move(data[i]));
  }
  const bool inserted = map.insert_entities(std::move(put_data));
  Q_ASSERT(inserted);
  Q_UNUSED(inserted);
  Velmora::BatchEdit::for_each_run(
      order.size(), [&](size_t k) { return moves[order[k]].second.layer; },
      [&](int layer, size_t first, size_t end) {
        std::vector<std::pair<int, EntityModelPtr>> items;
        for (size_t k = first; k < end; ++k) {
          items.emplace_back(moves[order[k]].second.index, std::move(models[order[k]]));
        }
        Velmora::BatchEdit::put(entities[layer], std::move(items));
        layers.insert(layer);
      });
  // Renumbering takes each model's layer from the index it holds.
  for (const auto& move : moves) {
    // Sets the new layer on each moved model; rebuild then fixes the positions on every touched
    // layer, both sources and targets.
    entities.at(move.second.layer)[static_cast<size_t>(move.second.index)]->index_changed(move.second);
  }
  rebuild_entity_indexes(layers);
}

// Returns the new index, the same index when the layer is unchanged, or an invalid index for a
// missing entity or layer.
EntityIndex MapModel::set_entity_layer(const EntityIndex& index, int layer) {
  if (!entity_exists(index)) {
    return EntityIndex();
  }
  if (index.layer == layer) {
    return index;
  }
  if (!is_valid_layer(layer)) {
    return EntityIndex();
  }
  const bool tile = !get_entity(index).is_dynamic();
  // A static tile goes after the static tiles, a dynamic entity after everything. Example: a layer
  // with 3 tiles and 7 entities takes a tile at 3 and a dynamic entity at 7.
  const EntityIndex new_index(layer, tile ? get_num_tiles(layer) : get_num_entities(layer));
  move_entities({ { index, new_index } });
  emit entity_layer_changed(index, new_index);
  return new_index;
}

// The moves count as made one after the other. LayerMoves computes every place, then all entities
// move straight to their final places in one move_entities call. indexes_before receives each
// entity's place just before its own move, and indexes_after its final place; both are appended
// to, not cleared.
void MapModel::set_entities_layer(const EntityIndexes& indexes, const QList<int>& layers,
                                  EntityIndexes& indexes_before, EntityIndexes& indexes_after) {
  if (indexes.size() != layers.size()) {
    throw EditorException(tr("Cannot move %1 entities to %2 layers").arg(indexes.size()).arg(layers.size()));
  }
  std::vector<EntityIndex> originals;
  std::vector<bool> tiles;
  std::vector<int> targets;
  for (int i = 0; i < indexes.size(); ++i) {
    const EntityModel& entity = get_entity(indexes[i]);
    // The layer is checked only when it changes, so a move to the entity's own layer is accepted.
    if (layers[i] != indexes[i].layer && !is_valid_layer(layers[i])) {
      throw EditorException(tr("No layer %1 in map '%2'").arg(layers[i]).arg(map_id));
    }
    originals.push_back(indexes[i]);
    tiles.push_back(!entity.is_dynamic());
    targets.push_back(layers[i]);
  }
  const std::vector<LayerMoves::Move> moves =
      LayerMoves::forwards(originals, tiles, targets, [this](int layer) { return get_layer_counts(layer); });
  // forwards returns an empty list when two originals are equal, which shows here as a size
  // mismatch.
  if (moves.size() != originals.size()) {
    throw EditorException(tr("An entity to move to another layer is listed twice"));
  }

  std::vector<std::pair<EntityIndex, EntityIndex>> places;
  for (const LayerMoves::Move& move : moves) {
    // Moves to the entity's own layer change no place and are left out.
    if (move.after.layer != move.before.layer) {
      places.emplace_back(move.original, move.final);
    }
  }
  move_entities(places);

  for (const LayerMoves::Move& move : moves) {
    indexes_before.append(move.before);
    if (move.after.layer != move.before.layer) {
      // The signals describe each move as a single step (before to after), in move order, although
      // the entities are already at their final places.
      emit entity_layer_changed(move.before, move.after);
    }
  }
  for (const LayerMoves::Move& move : moves) {
    indexes_after.append(move.final);
  }
}

// Takes the lists produced by set_entities_layer and the map as they left it. backwards rebuilds
// every move, the entities return to their originals in one move_entities call, and then the
// signals replay the moves undone from the last.
void MapModel::undo_set_entities_layer(const EntityIndexes& indexes_after, const EntityIndexes& indexes_before) {
  std::vector<EntityIndex> finals;
  std::vector<bool> tiles;
  std::vector<EntityIndex> befores;
  for (int i = 0; i < indexes_after.size(); ++i) {
    // get_entity throws if a final place holds no entity.
    tiles.push_back(!get_entity(indexes_after[i]).is_dynamic());
    finals.push_back(indexes_after[i]);
  }
  for (const EntityIndex& index : indexes_before) {
    befores.push_back(index);
  }
  const std::vector<LayerMoves::Move> moves =
      LayerMoves::backwards(finals, tiles, befores, [this](int layer) { return get_layer_counts(layer); });
  if (moves.size() != finals.size()) {
    throw EditorException(tr("The entities of map '%1' are not where their change of layer left them").arg(map_id));
  }

  std::vector<std::pair<EntityIndex, EntityIndex>> places;
  for (const LayerMoves::Move& move : moves) {
    if (move.after.layer != move.before.layer) {
      places.emplace_back(move.final, move.original);
    }
  }
  move_entities(places);

  for (auto it = moves.rbegin(); it != moves.rend(); ++it) {
    if (it->after.layer == it->before.layer) {
      continue;
    }
    // Each entity first lands at the end of its part on its former layer (returned), then moves
    // within that part to before.index when that is a different place.
    emit entity_layer_changed(it->after, it->returned);
    if (it->returned != it->before) {
      emit entity_order_changed(it->returned, it->before.index);
    }
  }
}

// order is clamped into the entity's part of the layer: static tiles at 0..num_tiles-1, dynamic
// entities at num_tiles..num_entities-1. Example: with 4 tiles and 9 entities, a dynamic entity
// asked for 1 goes to 4.
void MapModel::set_entity_order(const EntityIndex& index, int order) {
  const EntityModel* entity = find_entity(index);
  if (entity == nullptr) {
    return;
  }
  // Within the entity's part of the layer, as the engine keeps it.
  const int num_tiles = get_num_tiles(index.layer);
  const bool tile = !entity->is_dynamic();
  const int first = tile ? 0 : num_tiles;
  const int last = tile ? num_tiles - 1 : get_num_entities(index.layer) - 1;
  order = std::max(first, std::min(order, last));
  if (order == index.index) {
    return;
  }
  EntityList& list = entities.at(index.layer);
  // The model is taken out, the engine reorders its record, then the model goes in at order;
  // rebuild renumbers the entities in between, which shifted by one.
  EntityModelPtr moved = std::move(list[static_cast<size_t>(index.index)]);
  list.erase(list.begin() + index.index);
  map.set_entity_order(index, order);
  list.insert(list.begin() + order, std::move(moved));
  list[static_cast<size_t>(order)]->index_changed(EntityIndex(index.layer, order));
  rebuild_entity_indexes({ index.layer });
  emit entity_order_changed(index, order);
}

EntityIndex MapModel::bring_entity_to_front(const EntityIndex& index) {
  const EntityModel* entity = find_entity(index);
  if (entity == nullptr) {
    return EntityIndex();
  }
  // The last place of the entity's part; the returned index assumes set_entity_order moved it
  // there.
  const int order = entity->is_dynamic() ? get_num_entities(index.layer) - 1 : get_num_tiles(index.layer) - 1;
  set_entity_order(index, order);
  return EntityIndex(index.layer, order);
}

EntityIndex MapModel::bring_entity_to_back(const EntityIndex& index) {
  const EntityModel* entity = find_entity(index);
  if (entity == nullptr) {
    return EntityIndex();
  }
  // The first place of the entity's part: 0 for a static tile, just after the static tiles for a
  // dynamic entity.
  const int order = entity->is_dynamic() ? get_num_tiles(index.layer) : 0;
  set_entity_order(index, order);
  return EntityIndex(index.layer, order);
}

// ---------------------------------------------------------------- Setters of one entity

void MapModel::set_entity_xy(const EntityIndex& index, const QPoint& xy) {
  EntityModel* entity = find_entity(index);
  // No signal when the entity is missing or already there; the other single-entity setters below
  // follow the same rule.
  if (entity == nullptr || entity->get_xy() == xy) {
    return;
  }
  entity->set_xy(xy);
  emit entity_xy_changed(index, xy);
}

void MapModel::add_entity_xy(const EntityIndex& index, const QPoint& translation) {
  set_entity_xy(index, get_entity_xy(index) + translation);
}

void MapModel::set_entity_top_left(const EntityIndex& index, const QPoint& top_left) {
  // Position is stored as xy, which is the top-left corner plus the origin.
  set_entity_xy(index, top_left + get_entity_origin(index));
}

void MapModel::set_entity_size(const EntityIndex& index, const QSize& size) {
  EntityModel* entity = find_entity(index);
  if (entity == nullptr || entity->get_size() == size) {
    return;
  }
  entity->set_size(size);
  emit entity_size_changed(index, size);
}

void MapModel::set_entity_bounding_box(const EntityIndex& index, const QRect& box) {
  // xy is set before the size, and each emits its own signal.
  set_entity_xy(index, box.topLeft() + get_entity_origin(index));
  set_entity_size(index, box.size());
}

void MapModel::set_entity_direction(const EntityIndex& index, int direction) {
  EntityModel* entity = find_entity(index);
  if (entity == nullptr || entity->get_direction() == direction) {
    return;
  }
  entity->set_direction(direction);
  emit entity_direction_changed(index, direction);
}

void MapModel::set_entity_locked(const EntityIndex& index, bool locked) {
  EntityModel* entity = find_entity(index);
  if (entity == nullptr || entity->is_locked() == locked) {
    return;
  }
  entity->set_locked(locked);
  emit entity_locked_changed(index, locked);
}

void MapModel::set_entity_group(const EntityIndex& index, int group) {
  EntityModel* entity = find_entity(index);
  if (entity == nullptr) {
    return;
  }
  const int old_group = entity->get_group();
  if (old_group == group) {
    return;
  }
  // An emptied group is dropped here, unlike in remove_entities, so generate_group_id can reuse
  // its number when it was the largest.
  if (old_group != 0) {
    const auto it = groups.find(old_group);
    if (it != groups.end()) {
      it.value().erase(index);
      if (it.value().empty()) {
        groups.erase(it);
      }
    }
  }
  entity->set_group(group);
  if (group != 0) {
    groups[group].insert(index);
  }
  emit entity_group_changed(index, group);
}

void MapModel::set_entity_field(const EntityIndex& index, const QString& key, const QVariant& value) {
  EntityModel* entity = find_entity(index);
  // An invalid QVariant is ignored rather than clearing the field.
  if (entity == nullptr || !value.isValid()) {
    return;
  }
  const QVariant old_value = entity->get_field(key);
  if (old_value == value) {
    return;
  }
  entity->set_field(key, value);
  // A value the field cannot hold (a name its enumeration lacks) is not stored: nothing to announce.
  if (entity->get_field(key) != old_value) {
    emit entity_field_changed(index, key, value);
  }
}

void MapModel::set_entity_user_property(const EntityIndex& index, int property_index,
                                        const std::pair<QString, QString>& property) {
  EntityModel* entity = find_entity(index);
  // Only a change that the entity accepts is announced.
  if (entity == nullptr || entity->get_user_property(property_index) == property) {
    return;
  }
  if (entity->set_user_property(property_index, property)) {
    emit entity_user_property_changed(index, property_index, property);
  }
}

void MapModel::add_entity_user_property(const EntityIndex& index, const std::pair<QString, QString>& property) {
  EntityModel* entity = find_entity(index);
  if (entity != nullptr && entity->add_user_property(property)) {
    // The property is appended, so its index is the new count minus one.
    emit entity_user_property_added(index, entity->get_user_property_count() - 1, property);
  }
}

void MapModel::remove_entity_user_property(const EntityIndex& index, int property_index) {
  EntityModel* entity = find_entity(index);
  if (entity != nullptr && entity->remove_user_property(property_index)) {
    emit entity_user_property_removed(index, property_index);
  }
}

// ---------------------------------------------------------------- Groups

int MapModel::generate_group_id() const {
  // One more than the largest key in groups, so the new number is above every existing one, or 1
  // when there are none. Keys whose sets are empty still count.
  return groups.isEmpty() ? 1 : groups.lastKey() + 1;
}

int MapModel::create_group(const EntityIndexes& indexes) {
  // Each entity leaves its old group through set_entity_group, with one signal per entity; an
  // empty list returns a number that no entity holds.
  const int group = generate_group_id();
  for (const EntityIndex& index : indexes) {
    set_entity_group(index, group);
  }
  return group;
}

bool MapModel::is_bulk_mode() const {
  return bulk_mode;
}

void MapModel::set_bulk_mode(bool bulk_mode) {
  // Only stored and announced here; the receivers of bulk_mode_changed decide what it changes.
  if (bulk_mode == this->bulk_mode) {
    return;
  }
  this->bulk_mode = bulk_mode;
  emit bulk_mode_changed(bulk_mode);
}

}  // namespace VelmoraEditor
