#include "map/map_model.h"
#include "core/data_files.h"
#include "core/editor_exception.h"
#include "core/point.h"
#include "core/quest.h"
#include "core/size.h"
#include "models/tileset_model.h"

#include <QRect>

#include <algorithm>

namespace VelmoraEditor {

namespace {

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

  const QString path = quest.get_map_data_file_path(map_id);
  DataFiles::load(map, path, tr("Cannot open map data file '%1'").arg(path));

  const QString tileset_id = get_tileset_id();
  if (!tileset_id.isEmpty()) {
    set_tileset(quest.get_tileset(tileset_id));
  }

  // Only the layers that hold entities get a list now: a layer range read
  // from a file may span billions of layers. Every other layer reads as empty.
  for (const int layer : map.get_layers_with_entities()) {
    EntityList& list = entities[layer];
    const int count = map.get_num_entities(layer);
    for (int i = 0; i < count; ++i) {
      const EntityIndex index(layer, i);
      list.push_back(EntityModel::create(*this, index));
      const int group = list.back()->get_group();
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
  set_tileset(new_tileset);
  notify_tileset_changed();
  emit tileset_id_changed(tileset_id);
}

QPointer<TilesetModel> MapModel::get_tileset_model() const {
  return tileset_model;
}

void MapModel::set_tileset(const QPointer<TilesetModel>& tileset_model) {
  if (this->tileset_model != nullptr) {
    this->tileset_model->disconnect(this);
  }
  if (tileset_model != nullptr) {
    connect(tileset_model, &TilesetModel::modelReset, this,
            &MapModel::notify_tileset_changed);
  }
  this->tileset_model = tileset_model;
}

void MapModel::notify_tileset_changed() {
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
  return const_cast<EntityModel*>(static_cast<const MapModel&>(*this).find_entity(index));
}

void MapModel::throw_no_entity(const EntityIndex& index) const {
  throw EditorException(tr("No entity at layer %1, index %2 of map '%3'")
                            .arg(index.layer).arg(index.index).arg(map_id));
}

bool MapModel::entity_exists(const EntityIndex& index) const {
  return find_entity(index) != nullptr;
}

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

QRect MapModel::get_entity_bounding_box(const EntityIndex& index) const {
  const EntityModel* entity = find_entity(index);
  return entity != nullptr ? QRect(entity->get_top_left(), entity->get_size()) : QRect();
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
  if (indexes.isEmpty()) {
    return false;
  }
  return std::all_of(indexes.begin(), indexes.end(), [this](const EntityIndex& index) {
    const EntityType type = get_entity(index).get_type();
    return type == EntityType::TILE || type == EntityType::DYNAMIC_TILE;
  });
}

EntityIndexes MapModel::find_entities_of_type(EntityType type) const {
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
  if (!no_direction_allowed) {
    no_direction_text.clear();
  }
  return true;
}

bool MapModel::is_common_direction(const EntityIndexes& indexes, int& direction) const {
  int num_directions = 0;
  QString no_direction_text;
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
  if (indexes.isEmpty()) {
    return -1;
  }
  const int group = get_entity(indexes.first()).get_group();
  for (const EntityIndex& index : indexes) {
    if (get_entity(index).get_group() != group) {
      return -1;
    }
  }
  return group;
}

EntityIndexes MapModel::get_entities_in_group(int group) const {
  EntityIndexes indexes;
  const auto it = groups.constFind(group);
  if (it != groups.constEnd()) {
    for (const EntityIndex& index : it.value()) {
      indexes.append(index);
    }
  }
  return indexes;
}

bool MapModel::group_exists(int group) const {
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
  QMap<QString, EntityIndex> result;
  for (const auto& kvp : map.get_named_entities_indexes()) {
    result.insert(QString::fromStdString(kvp.first), kvp.second);
  }
  return result;
}

// ---------------------------------------------------------------- Changes

void MapModel::add_entities(AddableEntities&& items) {
  if (items.empty()) {
    return;
  }
  // Every place is checked before anything changes: (static tiles, entities) per layer as they will be.
  std::map<int, std::pair<int, int>> counts;
  for (const AddableEntity& item : items) {
    const EntityIndex& index = item.index;
    if (item.entity == nullptr || item.entity->is_on_map() || item.entity->get_map() != this) {
      throw EditorException(tr("Cannot add an entity that is on a map or belongs to another map"));
    }
    auto count = counts.find(index.layer);
    if (count == counts.end()) {
      count = counts.emplace(index.layer, std::make_pair(get_num_tiles(index.layer),
                                                         get_num_entities(index.layer))).first;
    }
    int& num_tiles = count->second.first;
    int& num_entities = count->second.second;
    const bool tile = !item.entity->is_dynamic();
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

  std::set<int> layers;
  for (AddableEntity& item : items) {
    EntityModel& entity = *item.entity;
    const EntityIndex& index = item.index;
    entity.ensure_valid_on_map();
    map.insert_entity(entity.get_entity(), index);
    const int group = entity.get_group();
    if (group != 0) {
      groups[group].insert(index);
    }
    EntityList& list = entities[index.layer];
    const size_t position = std::min(static_cast<size_t>(std::max(index.index, 0)), list.size());
    list.insert(list.begin() + static_cast<std::ptrdiff_t>(position), std::move(item.entity));
    entity.added_to_map(index);
    layers.insert(index.layer);
  }
  rebuild_entity_indexes(layers);
  emit entities_added(indexes);
}

AddableEntities MapModel::remove_entities(const EntityIndexes& indexes) {
  AddableEntities removed;
  if (indexes.isEmpty()) {
    return removed;
  }
  // Ascending and naming entities, checked before anything changes: each
  // removal, from the last, leaves the places of those still to come.
  for (int i = 0; i < indexes.size(); ++i) {
    if (!entity_exists(indexes[i])) {
      throw_no_entity(indexes[i]);
    }
    if (i > 0 && !(indexes[i - 1] < indexes[i])) {
      throw EditorException(tr("Cannot remove entities whose indexes are not in ascending order"));
    }
  }
  emit entities_about_to_be_removed(indexes);

  std::set<int> layers;
  for (auto it = indexes.rbegin(); it != indexes.rend(); ++it) {
    const EntityIndex& index = *it;
    EntityList& list = entities.at(index.layer);
    const auto position = list.begin() + index.index;
    EntityModelPtr entity = std::move(*position);
    entity->about_to_be_removed_from_map();
    list.erase(position);
    const int group = entity->get_group();
    if (group != 0) {
      groups[group].erase(index);
    }
    map.remove_entity(index);
    layers.insert(index.layer);
    removed.emplace_front(std::move(entity), index);
  }
  rebuild_entity_indexes(layers);
  emit entities_removed(indexes);
  return removed;
}

bool MapModel::set_entity_name(const EntityIndex& index, const QString& name) {
  EntityModel* entity = find_entity(index);
  if (entity == nullptr || !map.set_entity_name(index, name.toStdString())) {
    return false;
  }
  entity->set_name(name);
  emit entity_name_changed(index, name);
  return true;
}

void MapModel::rebuild_entity_indexes(const std::set<int>& layers) {
  std::set<int> changed_groups;
  for (const int layer : layers) {
    EntityList& list = entities[layer];
    for (size_t i = 0; i < list.size(); ++i) {
      EntityModel& entity = *list[i];
      entity.index_changed(EntityIndex(entity.get_index().layer, static_cast<int>(i)));
      if (entity.get_group() != 0) {
        changed_groups.insert(entity.get_group());
      }
    }
  }
  for (const int group : changed_groups) {
    std::set<EntityIndex>& members = groups[group];
    for (auto it = members.begin(); it != members.end();) {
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

bool MapModel::is_bulk_mode() const {
  return bulk_mode;
}

void MapModel::set_bulk_mode(bool bulk_mode) {
  if (bulk_mode == this->bulk_mode) {
    return;
  }
  this->bulk_mode = bulk_mode;
  emit bulk_mode_changed(bulk_mode);
}

}  // namespace VelmoraEditor
