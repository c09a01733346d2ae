/*
 * Wraps one map entity record for the editor. Off the map, the model owns its own copy of the
 * record; on the map, it reads and writes the map's record through its index. The create factories
 * make the subclass for the type, load the name, size and origin, then announce every field
 * through notify_field_changed, so that subclasses can derive their state (sprites,
 * traversability) from the record. Size and origin live in the model and are written to integer
 * fields when the type has them. Drawing state is made on first need and tries a sprite, then a
 * shape, then an image, and falls back to the type icon.
 */
#include "map/entities/entity_model.h"
#include "core/editor_exception.h"
#include "core/point.h"
#include "core/quest.h"
#include "core/rectangle.h"
#include "map/entities/block.h"
#include "map/entities/chest.h"
#include "map/entities/crystal.h"
#include "map/entities/crystal_block.h"
#include "map/entities/custom_entity.h"
#include "map/entities/destination.h"
#include "map/entities/destructible.h"
#include "map/entities/door.h"
#include "map/entities/dynamic_tile.h"
#include "map/entities/enemy.h"
#include "map/entities/jumper.h"
#include "map/entities/npc.h"
#include "map/entities/pickable.h"
#include "map/entities/sensor.h"
#include "map/entities/separator.h"
#include "map/entities/shop_treasure.h"
#include "map/entities/stairs.h"
#include "map/entities/stream.h"
#include "map/entities/switch.h"
#include "map/entities/teletransporter.h"
#include "map/entities/tile.h"
#include "map/entities/wall.h"
#include "map/map_model.h"
#include "models/sprite_model.h"
#include "models/tileset_model.h"

#include <QDebug>
#include <QPainter>

#include <cstring>
#include <vector>

namespace VelmoraEditor {

/** The state that few entities set. */
struct EntityModel::Extras {
  // Translated once per entity that sets Extras; get_no_direction_text gives the same default
  // without allocating Extras.
  QString no_direction_text = EntityModel::tr("No direction");
  // Pairs of strings for the editor's subtype choice; empty unless set_existing_subtypes was
  // called.
  QList<std::pair<QString, QString>> existing_subtypes;
};

namespace {

// Base-class keys; each one is looked up in the type's field table, so a type without one of them
// makes the matching getters return nothing.
const QString direction_key = "direction";
const QString subtype_key = "subtype";
const QString width_key = "width";
const QString height_key = "height";
const QString origin_x_key = "origin_x";
const QString origin_y_key = "origin_y";
const QString default_key = "default";
const QString sprite_key = "sprite";

/** Every key of the table of entity fields as a QString, made once and shared. */
const QString& key_string(const Velmora::EntityField& field) {
  // Built on the first call; field.key_id is used as the position in the list from get_all(), so
  // both follow one order.
  static const QStringList keys = [] {
    QStringList list;
    for (const std::string& key : Velmora::EntityFieldKeys::get_all()) {
      list << QString::fromStdString(key);
    }
    return list;
  }();
  return keys[field.key_id];
}

/**
 * The size and origin fields of a type, found once per type: each pair when
 * both are integers, and whether the type has such a pair of another kind.
 */
struct GeometryFields {
  // Each pointer is set only when both fields of its pair exist, are not legacy, and are integers.
  const Velmora::EntityField* width = nullptr;
  const Velmora::EntityField* height = nullptr;
  const Velmora::EntityField* origin_x = nullptr;
  const Velmora::EntityField* origin_y = nullptr;
  // True when both fields of a pair exist but they are not both integers; create then goes through
  // the setters with the values converted to int.
  bool other_size_fields = false;
  bool other_origin_fields = false;
};

// One entry per enum value from 0 to 63, built on the first call; a type value past the table gets
// the all-empty entry.
const GeometryFields& geometry_fields(EntityType type) {
  static const std::vector<GeometryFields> table = [] {
    // A pair of integer fields, or none; other_kind tells a pair of fields of another kind.
    const auto find_pair = [](const Velmora::EntityTypeFields& fields, const char* first_key, const char* second_key,
                              const Velmora::EntityField*& first, const Velmora::EntityField*& second,
                              bool& other_kind) {
      // Legacy fields count as absent, as they do in find_field.
      const auto find = [&fields](const char* key) {
        const Velmora::EntityField* field = fields.find(key, std::strlen(key));
        return field != nullptr && !field->legacy ? field : nullptr;
      };
      first = find(first_key);
      second = find(second_key);
      // Example: an integer "width" with a string "height" sets other_kind to true and both
      // pointers to null; a missing "height" sets other_kind to false.
      if (first == nullptr || second == nullptr || first->kind != Velmora::EntityFieldKind::INTEGER ||
          second->kind != Velmora::EntityFieldKind::INTEGER) {
        other_kind = first != nullptr && second != nullptr;
        first = second = nullptr;
      }
    };
    std::vector<GeometryFields> result(64);
    for (size_t i = 0; i < result.size(); ++i) {
      const Velmora::EntityTypeFields& fields = Velmora::EntityTypeFields::of(static_cast<EntityType>(i));
      GeometryFields& geometry = result[i];
      find_pair(fields, "width", "height", geometry.width, geometry.height, geometry.other_size_fields);
      find_pair(fields, "origin_x", "origin_y", geometry.origin_x, geometry.origin_y, geometry.other_origin_fields);
    }
    return result;
  }();
  // No pointers and no flags, so create reads no geometry for such a type.
  static const GeometryFields none;
  const auto index = static_cast<size_t>(type);
  return index < table.size() ? table[index] : none;
}

/** The model of the subclass of a type; null for a type map files cannot hold. */
EntityModelPtr make_model(MapModel& map, const EntityIndex& index, EntityType type) {
  // Each listed type gets its own subclass; any other value reaches the default and yields null,
  // which create reports.
  switch (type) {
    case EntityType::TILE: return std::make_unique<Tile>(map, index);
    case EntityType::DESTINATION: return std::make_unique<Destination>(map, index);
    case EntityType::TELETRANSPORTER: return std::make_unique<Teletransporter>(map, index);
    case EntityType::PICKABLE: return std::make_unique<Pickable>(map, index);
    case EntityType::DESTRUCTIBLE: return std::make_unique<Destructible>(map, index);
    case EntityType::CHEST: return std::make_unique<Chest>(map, index);
    case EntityType::JUMPER: return std::make_unique<Jumper>(map, index);
    case EntityType::ENEMY: return std::make_unique<Enemy>(map, index);
    case EntityType::NPC: return std::make_unique<Npc>(map, index);
    case EntityType::BLOCK: return std::make_unique<Block>(map, index);
    case EntityType::DYNAMIC_TILE: return std::make_unique<DynamicTile>(map, index);
    case EntityType::SWITCH: return std::make_unique<Switch>(map, index);
    case EntityType::WALL: return std::make_unique<Wall>(map, index);
    case EntityType::SENSOR: return std::make_unique<Sensor>(map, index);
    case EntityType::CRYSTAL: return std::make_unique<Crystal>(map, index);
    case EntityType::CRYSTAL_BLOCK: return std::make_unique<CrystalBlock>(map, index);
    case EntityType::SHOP_TREASURE: return std::make_unique<ShopTreasure>(map, index);
    case EntityType::STREAM: return std::make_unique<Stream>(map, index);
    case EntityType::DOOR: return std::make_unique<Door>(map, index);
    case EntityType::STAIRS: return std::make_unique<Stairs>(map, index);
    case EntityType::SEPARATOR: return std::make_unique<Separator>(map, index);
    case EntityType::CUSTOM: return std::make_unique<CustomEntity>(map, index);
    default: return nullptr;
  }
}

}  // namespace

// An on-map model holds no record of its own and reads the map's record. An off-map model owns a
// fresh record of the type. Size and base size start at 16x16 until create or a subclass changes
// them.
EntityModel::EntityModel(MapModel& map, const EntityIndex& index, EntityType type) :
  map(&map),
  index(index),
  stored_entity(index.is_valid() ? nullptr : std::make_unique<Velmora::EntityData>(type)),
  size(16, 16),
  base_size(16, 16) {
}

EntityModel::~EntityModel() = default;

// ---------------------------------------------------------------- Factories

EntityModelPtr EntityModel::create(MapModel& map, const EntityIndex& index, EntityType type) {
  // For an entity on the map, the record's type wins over the type passed in.
  if (index.is_valid()) {
    type = map.get_internal_entity(index).get_type();
  }
  EntityModelPtr model = make_model(map, index, type);
  if (model == nullptr) {
    qCritical().noquote() << tr("Unexpected entity type (not allowed in map files): %1")
                                 .arg(EnumTraits<EntityType>::get_lua_name(type));
    return nullptr;
  }

  // A new entity gets its subclass's starting values; an entity on the map takes its name from its
  // record, and a new one keeps an empty name.
  if (!index.is_valid()) {
    model->set_initial_values();
  } else {
    model->name = QString::fromStdString(model->get_entity().get_name());
  }
  // The model's size and origin are those of the record: read once, with
  // nothing to write back (every field is announced just below). A map
  // loads a hundred thousand of these.
  const GeometryFields& geometry = geometry_fields(type);
  const Velmora::EntityData& data = model->get_entity();
  // Both pointers are set together, so height is never null here.
  if (geometry.width != nullptr) {
    model->size = QSize(data.get_number(*geometry.width), data.get_number(*geometry.height));
  } else if (geometry.other_size_fields) {
    // Values that are not integers convert through toInt, so a non-numeric string gives 0.
    model->set_size(QSize(model->get_field(width_key).toInt(), model->get_field(height_key).toInt()));
  }
  if (geometry.origin_x != nullptr) {
    // Assigned directly, like size, so nothing is written back to the record.
    model->origin = QPoint(data.get_number(*geometry.origin_x), data.get_number(*geometry.origin_y));
  } else if (geometry.other_origin_fields) {
    model->set_origin(QPoint(model->get_field(origin_x_key).toInt(), model->get_field(origin_y_key).toInt()));
  }
  // Runs after size and origin are set, so subclass hooks that read the geometry see the record's
  // values.
  model->notify_all_fields_changed();
  return model;
}

EntityModelPtr EntityModel::create(MapModel& map, const EntityIndex& index) {
  return create(map, index, map.get_internal_entity(index).get_type());
}

EntityModelPtr EntityModel::create(MapModel& map, EntityType type) {
  return create(map, EntityIndex(), type);
}

// A blank text gives null with an empty error; a text that does not parse gives null with the
// parser's message.
EntityModelPtr EntityModel::create(MapModel& map, const QString& text, QString* error) {
  if (error != nullptr) {
    error->clear();
  }
  if (text.simplified().isEmpty()) {
    return nullptr;
  }
  Velmora::EntityData record;
  if (!record.import_from_buffer(text.toStdString(), "entity")) {
    if (error != nullptr) {
      *error = QString::fromStdString(record.get_last_error().to_string());
    }
    return nullptr;
  }
  // The new model is off the map, so set_initial_values runs on its fresh record first; set_entity
  // then replaces that record with the parsed one.
  EntityModelPtr model = create(map, EntityIndex(), record.get_type());
  if (model == nullptr) {
    return nullptr;
  }
  // set_entity also applies the parsed size and origin and announces every field.
  model->set_entity(record);
  model->index = EntityIndex();
  // The parsed name is kept as is; clashes with the map's names are left to ensure_name_unique.
  model->name = QString::fromStdString(record.get_name());
  return model;
}

// Goes through the map's own model of that index, so the copy starts from the record on the map.
EntityModelPtr EntityModel::clone(MapModel& map, const EntityIndex& index) {
  return map.get_entity(index).clone();
}

// The copy is off the map but belongs to the same map, and it owns a copy of the record. It keeps
// the source's name unchanged, so the name clashes until it is changed, for example by
// ensure_name_unique. Throws when the map is closed.
EntityModelPtr EntityModel::clone() const {
  const Velmora::EntityData& data = get_entity();
  EntityModelPtr copy = create(get_existing_map(), EntityIndex(), data.get_type());
  if (copy == nullptr) {
    return nullptr;
  }
  copy->set_entity(data);
  copy->index = EntityIndex();
  copy->name = name;
  return copy;
}

// Splits a pasted text into one text per entity. A text ends at a line that is exactly "}", with
// no spaces. Blank lines before a text are dropped, a trailing "\r" is removed from each line, and
// a last text without a closing "}" is still returned. For example, "tile{\n x =
// 0\n}\n\nenemy{\n}\n" gives two texts.
QStringList EntityModel::split_entity_texts(const QString& text) {
  QStringList result;
  QString current;
  const QStringList lines = text.split('\n');
  for (int i = 0; i < lines.size(); ++i) {
    QString line = lines[i];
    if (line.endsWith('\r')) {
      line.chop(1);
    }
    // Blank lines inside a text are kept, because current is no longer empty there.
    if (current.isEmpty() && line.trimmed().isEmpty()) {
      continue;  // Blank lines between two texts.
    }
    current += line + '\n';
    if (line == "}") {
      result << current;
      current.clear();
    }
  }
  if (!current.trimmed().isEmpty()) {
    result << current;
  }
  return result;
}

// ---------------------------------------------------------------- Map and record

MapModel* EntityModel::get_map() {
  // Null once the map is gone; get_existing_map throws in that case.
  return map.data();
}

const MapModel* EntityModel::get_map() const {
  return map.data();
}

MapModel& EntityModel::get_existing_map() const {
  if (map == nullptr) {
    throw EditorException(tr("The map of this entity is closed"));
  }
  return *map;
}

Quest& EntityModel::get_quest() const {
  return get_existing_map().get_quest();
}

const QuestDatabase& EntityModel::get_database() const {
  return get_quest().get_database();
}

QString EntityModel::get_map_tileset_id() const {
  return get_existing_map().get_tileset_id();
}

// Unlike get_map_tileset_id, returns null instead of throwing when there is no map.
TilesetModel* EntityModel::get_map_tileset() const {
  return map != nullptr ? map->get_tileset_model().data() : nullptr;
}

EntityIndex EntityModel::get_index() const {
  return index;
}

bool EntityModel::is_on_map() const {
  return index.is_valid();
}

// The model's record must be non-null whenever the index is invalid: the constructor and
// about_to_be_removed_from_map both make sure of it.
Velmora::EntityData& EntityModel::get_entity() {
  if (index.is_valid()) {
    return get_existing_map().get_internal_entity(index);
  }
  return *stored_entity;
}

const Velmora::EntityData& EntityModel::get_entity() const {
  if (index.is_valid()) {
    return const_cast<const MapModel&>(get_existing_map()).get_internal_entity(index);
  }
  return *stored_entity;
}

// Always replaces the model's own record, then applies its integer size and origin through the
// setters, which write back the same values, and finally announces every field.
void EntityModel::set_entity(const Velmora::EntityData& data) {
  stored_entity = std::make_unique<Velmora::EntityData>(data);
  const Velmora::EntityTypeFields& fields = data.get_type_fields();
  const Velmora::EntityField* width = fields.find("width");
  const Velmora::EntityField* height = fields.find("height");
  if (width != nullptr && height != nullptr && width->kind == Velmora::EntityFieldKind::INTEGER &&
      height->kind == Velmora::EntityFieldKind::INTEGER) {
    set_size(QSize(data.get_number(*width), data.get_number(*height)));
  }
  const Velmora::EntityField* origin_x = fields.find("origin_x");
  const Velmora::EntityField* origin_y = fields.find("origin_y");
  if (origin_x != nullptr && origin_y != nullptr && origin_x->kind == Velmora::EntityFieldKind::INTEGER &&
      origin_y->kind == Velmora::EntityFieldKind::INTEGER) {
    set_origin(QPoint(data.get_number(*origin_x), data.get_number(*origin_y)));
  }
  notify_all_fields_changed();
}

// The model must be off the map, with its own record. The map's record takes the model's record
// and layer, but keeps the name the map's table knows, until set_entity_name registers the model's
// name. Returns what set_entity_name returns.
bool EntityModel::added_to_map(const EntityIndex& new_index) {
  stored_entity->set_layer(new_index.layer);
  index = new_index;
  MapModel& map_model = get_existing_map();
  Velmora::EntityData& record = map_model.get_internal_entity(index);
  // The map's table of names knows the name the record was inserted with:
  // the record keeps it until the map registers the model's name.
  const std::string registered_name = record.get_name();
  record = *stored_entity;
  record.set_name(registered_name);
  // On the map, the map's record is the current data: the model's own goes.
  stored_entity.reset();
  return map_model.set_entity_name(index, name);
}

void EntityModel::about_to_be_removed_from_map() {
  // The copy is taken while the index still points at the map's record: clearing the index first
  // would make get_entity read the model's record, which is null here.
  stored_entity = std::make_unique<Velmora::EntityData>(get_entity());
  index = EntityIndex();
}

// The record's layer follows the index's layer; the index is updated first, so get_entity reads
// the record at its new place.
void EntityModel::index_changed(const EntityIndex& new_index) {
  index = new_index;
  get_entity().set_layer(new_index.layer);
}

void EntityModel::ensure_valid_on_map() {
  ensure_name_unique();
  ensure_default_destination_unique();
}

void EntityModel::ensure_name_unique() {
  ensure_name_unique(QSet<QString>());
}

// Leaves the name unchanged when it is empty, or when it is taken by no entity on the map other
// than this one and is not in the batch. Otherwise it counts up: "chest" tries "chest_2",
// "chest_3", and so on, and "chest_5" tries "chest_5", then "chest_6". Names in names_being_added
// count as taken, so that a batch of pasted entities gets distinct names.
void EntityModel::ensure_name_unique(const QSet<QString>& names_being_added) {
  if (name.isEmpty()) {
    return;
  }
  MapModel& map_model = get_existing_map();
  const auto taken = [&](const QString& candidate) {
    return names_being_added.contains(candidate) || map_model.entity_name_exists(candidate);
  };
  const EntityIndex found = map_model.find_entity_by_name(name);
  if (!names_being_added.contains(name) && (!found.is_valid() || found == index)) {
    return;
  }

  QString prefix = name + '_';
  // 64 bits: counting on from the largest int must not wrap around.
  qint64 counter = 2;
  const QStringList parts = name.split('_', Qt::KeepEmptyParts);
  if (parts.size() > 1) {
    bool ok = false;
    // A base-10 number after the last underscore becomes the start of the count; "chest_a" has
    // none and becomes "chest_a_2".
    const int number = parts.last().toInt(&ok, 10);
    if (ok) {
      prefix = name.left(name.lastIndexOf('_') + 1);
      counter = number;
    }
  }
  QString candidate;
  do {
    candidate = prefix + QString::number(counter);
    ++counter;
  } while (taken(candidate));
  // set_name writes the name to both the model and the record, and calls the name hook.
  set_name(candidate);
}

// Only a destination whose "default" field is true is changed: if the map already has a default
// destination, this one loses the flag.
void EntityModel::ensure_default_destination_unique() {
  if (get_type() != EntityType::DESTINATION || !get_field(default_key).toBool()) {
    return;
  }
  if (get_existing_map().find_default_destination_index().is_valid()) {
    set_field(default_key, false);
  }
}

// The record's text form; an empty string when the export fails.
QString EntityModel::to_string() const {
  std::string buffer;
  if (!get_entity().export_to_buffer(buffer)) {
    return QString();
  }
  return QString::fromStdString(buffer);
}

// ---------------------------------------------------------------- Identity

EntityType EntityModel::get_type() const {
  return get_entity().get_type();
}

QString EntityModel::get_type_name() const {
  return QString::fromStdString(get_entity().get_type_name());
}

// Every type but TILE counts as dynamic.
bool EntityModel::is_dynamic() const {
  return get_type() != EntityType::TILE;
}

QString EntityModel::get_name() const {
  return name;
}

bool EntityModel::has_name() const {
  return !name.isEmpty();
}

// Does no uniqueness check; the model's copy and the record both get the new name.
void EntityModel::set_name(const QString& name) {
  this->name = name;
  get_entity().set_name(name.toStdString());
  notify_name_changed(name);
}

// ---------------------------------------------------------------- Fields

const Velmora::EntityField* EntityModel::find_field(const QString& key) const {
  // Keys are short ASCII words: no allocation on the way to the table.
  char buffer[64];
  // Keys of 64 characters or more cannot be copied into the buffer, and so name no field.
  const qsizetype size = key.size();
  if (size >= static_cast<qsizetype>(sizeof(buffer))) {
    return nullptr;
  }
  const QChar* characters = key.constData();
  for (qsizetype i = 0; i < size; ++i) {
    const char16_t c = characters[i].unicode();
    // A NUL or non-ASCII character cannot be part of a key, so the key names no field. The buffer
    // is never NUL-terminated: find receives the length.
    if (c == 0 || c >= 128) {
      return nullptr;
    }
    buffer[i] = static_cast<char>(c);
  }
  const Velmora::EntityField* field =
      get_entity().get_type_fields().find(buffer, static_cast<size_t>(size));
  // Legacy fields are hidden from every field accessor.
  return field != nullptr && !field->legacy ? field : nullptr;
}

// Booleans are stored as numbers: any non-zero value reads as true.
QVariant EntityModel::get_field(const Velmora::EntityField& field) const {
  const Velmora::EntityData& data = get_entity();
  switch (field.kind) {
    case Velmora::EntityFieldKind::STRING: return QString::fromStdString(data.get_string(field));
    case Velmora::EntityFieldKind::INTEGER: return data.get_number(field);
    case Velmora::EntityFieldKind::BOOLEAN: return data.get_number(field) != 0;
  }
  // A kind not handled above gives an invalid QVariant.
  return QVariant();
}

bool EntityModel::has_field(const QString& key) const {
  return find_field(key) != nullptr;
}

QVariant EntityModel::get_field(const QString& key) const {
  const Velmora::EntityField* field = find_field(key);
  return field != nullptr ? get_field(*field) : QVariant();
}

// A key with no field writes nothing but still calls the hook, so subclasses see every key they
// are given. Values convert with toString, toInt or toBool, so a non-numeric string set on an
// integer field stores 0.
void EntityModel::set_field(const QString& key, const QVariant& value) {
  const Velmora::EntityField* field = find_field(key);
  if (field != nullptr) {
    Velmora::EntityData& data = get_entity();
    switch (field->kind) {
      case Velmora::EntityFieldKind::STRING: data.set_string(*field, value.toString().toStdString()); break;
      case Velmora::EntityFieldKind::INTEGER: data.set_number(*field, value.toInt()); break;
      case Velmora::EntityFieldKind::BOOLEAN: data.set_number(*field, value.toBool() ? 1 : 0); break;
    }
  }
  notify_field_changed(key, value);
}

bool EntityModel::is_field_optional(const QString& key) const {
  const Velmora::EntityField* field = find_field(key);
  return field != nullptr && field->optional;
}

bool EntityModel::is_field_unset(const QString& key) const {
  const Velmora::EntityField* field = find_field(key);
  return field != nullptr && get_entity().is_unset(*field);
}

// Listed in table order; legacy fields are left out.
QStringList EntityModel::get_field_keys() const {
  QStringList keys;
  for (const Velmora::EntityField& field : get_entity().get_type_fields().get_fields()) {
    if (!field.legacy) {
      keys << key_string(field);
    }
  }
  return keys;
}

void EntityModel::notify_all_fields_changed() {
  // The table lists each type's fields in ascending key order.
  for (const Velmora::EntityField& field : get_entity().get_type_fields().get_fields()) {
    // Each non-legacy field is announced with its current value, so every subclass hook runs once
    // per field.
    if (!field.legacy) {
      notify_field_changed(key_string(field), get_field(field));
    }
  }
}

// ---------------------------------------------------------------- Common properties

int EntityModel::get_layer() const {
  return get_entity().get_layer();
}

void EntityModel::set_layer(int layer) {
  get_entity().set_layer(layer);
}

bool EntityModel::is_enabled_at_start() const {
  return get_entity().is_enabled_at_start();
}

void EntityModel::set_enabled_at_start(bool enabled) {
  get_entity().set_enabled_at_start(enabled);
}

bool EntityModel::is_locked() const {
  return get_entity().is_locked();
}

void EntityModel::set_locked(bool locked) {
  get_entity().set_locked(locked);
}

// Unlike the other accessors, this one does not throw: with no map or no entity at the index, it
// reads the model's own record, or returns 0 when there is none.
int EntityModel::get_group() const {
  if (index.is_valid() && map != nullptr && map->entity_exists(index)) {
    return map->get_internal_entity(index).get_group();
  }
  return stored_entity != nullptr ? stored_entity->get_group() : 0;
}

void EntityModel::set_group(int group) {
  get_entity().set_group(group);
}

// ---------------------------------------------------------------- Direction

bool EntityModel::has_direction_field() const {
  return has_field(direction_key);
}

// The stored count matters only when the type has a direction field; otherwise the count is 0.
int EntityModel::get_num_directions() const {
  return has_direction_field() ? num_directions : 0;
}

void EntityModel::set_num_directions(int num_directions) {
  this->num_directions = num_directions;
}

bool EntityModel::is_no_direction_allowed() const {
  return has_direction_field() && no_direction_allowed;
}

void EntityModel::set_no_direction_allowed(bool allowed) {
  no_direction_allowed = allowed;
}

QString EntityModel::get_no_direction_text() const {
  if (!has_direction_field()) {
    return QString();
  }
  // Without Extras, the same default text is made on the spot.
  return extras != nullptr ? extras->no_direction_text : tr("No direction");
}

void EntityModel::set_no_direction_text(const QString& text) {
  get_extras().no_direction_text = text;
}

// -1 when the type has no direction field or its value does not convert to an int.
int EntityModel::get_direction() const {
  if (!has_direction_field()) {
    return -1;
  }
  bool ok = false;
  const int direction = get_field(direction_key).toInt(&ok);
  return ok ? direction : -1;
}

// Without a direction field, the call does nothing.
void EntityModel::set_direction(int direction) {
  if (has_direction_field()) {
    set_field(direction_key, direction);
  }
}

// ---------------------------------------------------------------- Subtype

bool EntityModel::has_subtype_field() const {
  return has_field(subtype_key);
}

QList<std::pair<QString, QString>> EntityModel::get_existing_subtypes() const {
  // A copy; empty when no subtypes were set.
  return extras != nullptr ? extras->existing_subtypes : QList<std::pair<QString, QString>>();
}

void EntityModel::set_existing_subtypes(const QList<std::pair<QString, QString>>& subtypes) {
  get_extras().existing_subtypes = subtypes;
}

QString EntityModel::get_subtype() const {
  return has_subtype_field() ? get_field(subtype_key).toString() : QString();
}

void EntityModel::set_subtype(const QString& subtype) {
  if (has_subtype_field()) {
    set_field(subtype_key, subtype);
  }
}

// ---------------------------------------------------------------- User properties

int EntityModel::get_user_property_count() const {
  return get_entity().get_user_property_count();
}

std::pair<QString, QString> EntityModel::get_user_property(int i) const {
  const Velmora::EntityData::UserProperty property = get_entity().get_user_property(i);
  return { QString::fromStdString(property.first), QString::fromStdString(property.second) };
}

bool EntityModel::set_user_property(int i, const std::pair<QString, QString>& property) {
  return get_entity().set_user_property(i, { property.first.toStdString(), property.second.toStdString() });
}

bool EntityModel::add_user_property(const std::pair<QString, QString>& property) {
  return get_entity().add_user_property({ property.first.toStdString(), property.second.toStdString() });
}

bool EntityModel::remove_user_property(int i) {
  return get_entity().remove_user_property(i);
}

bool EntityModel::is_valid_user_property_key(const QString& key) {
  return Velmora::EntityData::is_user_property_key_valid(key.toStdString());
}

// ---------------------------------------------------------------- Model-only flags

bool EntityModel::is_traversable() const {
  return traversable;
}

void EntityModel::set_traversable(bool traversable) {
  this->traversable = traversable;
}

bool EntityModel::get_has_preferred_layer() const {
  return has_preferred_layer;
}

void EntityModel::set_has_preferred_layer(bool has_preferred_layer) {
  this->has_preferred_layer = has_preferred_layer;
}

int EntityModel::get_preferred_layer() const {
  return preferred_layer;
}

void EntityModel::set_preferred_layer(int preferred_layer) {
  this->preferred_layer = preferred_layer;
}

// Made on first write, so entities that never set these values allocate nothing.
EntityModel::Extras& EntityModel::get_extras() {
  if (extras == nullptr) {
    extras = std::make_unique<Extras>();
  }
  return *extras;
}

// ---------------------------------------------------------------- Geometry

QPoint EntityModel::get_xy() const {
  return Point::to_qpoint(get_entity().get_xy());
}

void EntityModel::set_xy(const QPoint& xy) {
  get_entity().set_xy(Point::to_velmora_point(xy));
}

QPoint EntityModel::get_origin() const {
  return origin;
}

// The member is set first, so field hooks triggered by set_field see the new origin. Each of the
// two coordinates sends its own notification.
void EntityModel::set_origin(const QPoint& origin) {
  this->origin = origin;
  if (has_origin_fields()) {
    set_field(origin_x_key, origin.x());
    set_field(origin_y_key, origin.y());
  }
}

bool EntityModel::has_origin_fields() const {
  return has_field(origin_x_key) && has_field(origin_y_key);
}

// Example: xy (100, 50) with origin (8, 13) gives a top-left of (92, 37).
QPoint EntityModel::get_top_left() const {
  return get_xy() - origin;
}

void EntityModel::set_top_left(const QPoint& top_left) {
  set_xy(top_left + origin);
}

QSize EntityModel::get_size() const {
  return size;
}

// Width is written before height, so a hook on "width" still sees the old height field.
void EntityModel::set_size(const QSize& size) {
  this->size = size;
  if (has_size_fields()) {
    set_field(width_key, size.width());
    set_field(height_key, size.height());
  }
}

bool EntityModel::has_size_fields() const {
  return has_field(width_key) && has_field(height_key);
}

QSize EntityModel::get_base_size() const {
  return base_size;
}

void EntityModel::set_base_size(const QSize& base_size) {
  this->base_size = base_size;
}

ResizeMode EntityModel::get_resize_mode() const {
  return resize_mode;
}

void EntityModel::set_resize_mode(ResizeMode resize_mode) {
  this->resize_mode = resize_mode;
}

// ---------------------------------------------------------------- Geometry (continued)

QPoint EntityModel::get_bottom_right() const {
  // The corner just past the box: top-left (92, 37) with a 16x16 size gives (108, 53).
  return get_top_left() + QPoint(size.width(), size.height());
}

void EntityModel::set_bottom_right(const QPoint& bottom_right) {
  // The inverse of get_bottom_right: it keeps the size and moves the position.
  set_xy(bottom_right + origin - QPoint(size.width(), size.height()));
}

QPoint EntityModel::get_center() const {
  // Integer halves: a 15-pixel width puts the centre 7 pixels from the left edge.
  return get_top_left() + QPoint(size.width() / 2, size.height() / 2);
}

void EntityModel::set_center(const QPoint& center) {
  set_xy(center + origin - QPoint(size.width() / 2, size.height() / 2));
}

QRect EntityModel::get_bounding_box() const {
  const QPoint top_left = get_top_left();
  return Rectangle::clamped(top_left.x(), top_left.y(), size.width(), size.height());
}

int EntityModel::get_width() const {
  return size.width();
}

int EntityModel::get_height() const {
  return size.height();
}

void EntityModel::set_width(int width) {
  set_size(QSize(width, size.height()));
}

void EntityModel::set_height(int height) {
  set_size(QSize(size.width(), height));
}

void EntityModel::set_resizable(bool resizable) {
  resize_mode = resizable ? ResizeMode::FREE : ResizeMode::FIXED;
}

bool EntityModel::is_resizable() const {
  // A locked entity is not resizable, whatever its mode.
  return resize_mode != ResizeMode::FIXED && !is_locked();
}

bool EntityModel::is_size_valid() const {
  return is_size_valid(size);
}

bool EntityModel::is_size_valid(const QSize& size) const {
  // The rule is built from the base size and the mode on each call.
  return SizeRule(base_size, resize_mode).is_valid(size);
}

// The fallback size used by get_closest_valid_size.
QSize EntityModel::get_valid_size() const {
  return QSize(16, 16);
}

// The size itself when valid, otherwise the snapped size when that is valid, otherwise
// get_valid_size().
QSize EntityModel::get_closest_valid_size(const QSize& size) const {
  if (is_size_valid(size)) {
    return size;
  }
  const QSize snapped = get_closest_snapped_size(size);
  return is_size_valid(snapped) ? snapped : get_valid_size();
}

QSize EntityModel::get_closest_snapped_size(const QSize& size) const {
  return SizeRule(base_size, resize_mode).closest_snapped(size);
}

// ---------------------------------------------------------------- Drawing

/** How the entity draws itself, with the pictures taken for it; made on first need. */
struct EntityModel::Drawing {
  DrawSpriteInfo sprite_info;
  DrawShapeInfo shape_info;
  DrawImageInfo image_info;
  // Kept between drawings and replaced only when the sprite id changes.
  std::unique_ptr<SpriteModel> sprite_model;
  /** The frame drawn, and what it was taken for. */
  QPixmap sprite_image;
  // The key of the cached frame: the frame is taken again only when the sprite id, the index or
  // the frame differs.
  SpriteModel::Index sprite_image_index;
  QString sprite_image_sprite_id;
  int sprite_image_frame = 0;
  /**
   * Sprites that could not be read: not read again until the sprite
   * description, the tileset or reload_sprite() asks.
   */
  QStringList failed_sprite_ids;

  void drop_sprite_image() { sprite_image = QPixmap(); }
};

// A const method that still creates the state on first call, so drawing from const code fills it.
EntityModel::Drawing& EntityModel::get_drawing() const {
  if (drawing == nullptr) {
    drawing = std::make_unique<Drawing>();
  }
  return *drawing;
}

void EntityModel::draw(QPainter& painter) const {
  // The first method that draws wins; the icon is the fallback and always draws.
  if (draw_as_sprite(painter) || draw_as_shape(painter) || draw_as_image(painter)) {
    return;
  }
  draw_as_icon(painter);
}

const QPixmap* EntityModel::get_plain_picture() const {
  return nullptr;
}

// The "sprite" field comes first. It uses the sprite's default animation, direction 0 (or the
// direction field) and frame 0, and when the type has no such field its id is empty and fails at
// once. Then the sprite description is tried.
bool EntityModel::draw_as_sprite(QPainter& painter) const {
  const QString field_sprite_id = get_field(sprite_key).toString();
  if (draw_as_sprite(painter, field_sprite_id, QString(), 0, 0)) {
    return true;
  }
  // With no drawing state, no description was ever set.
  if (drawing == nullptr) {
    return false;
  }
  const DrawSpriteInfo& info = drawing->sprite_info;
  return draw_as_sprite(painter, info.sprite_id, info.animation, info.direction, info.frame);
}

bool EntityModel::draw_as_sprite(QPainter& painter, const QString& sprite_id, const QString& animation,
                                 int direction, int frame) const {
  if (sprite_id.isEmpty()) {
    return false;
  }
  Drawing& state = get_drawing();
  // Ids that threw once are skipped until the list is cleared.
  if (state.failed_sprite_ids.contains(sprite_id)) {
    return false;
  }
  // The sprite model is rebuilt only when the id differs from the loaded one.
  if (state.sprite_model == nullptr || state.sprite_model->get_sprite_id() != sprite_id) {
    const Quest& quest = get_quest();
    // A sprite missing from the database or from disk fails this time only, without being listed
    // as failed.
    if (!quest.get_database().exists(ResourceType::SPRITE, sprite_id) ||
        !quest.exists(quest.get_sprite_path(sprite_id))) {
      return false;
    }
    try {
      auto sprite = std::make_unique<SpriteModel>(quest, sprite_id);
      sprite->set_tileset_id(get_map_tileset_id());
      state.sprite_model = std::move(sprite);
    } catch (const EditorException& error) {
      // Only a sprite that throws while loading is listed as failed, so later drawings skip it.
      state.failed_sprite_ids << sprite_id;
      qWarning().noquote() << error.get_message();
      return false;
    }
    // The frame of the former sprite is no frame of this one.
    state.drop_sprite_image();
  }
  const SpriteModel& sprite = *state.sprite_model;

  // An animation name that does not exist, including an empty one, falls back to the sprite's
  // default animation.
  SpriteModel::Index index(animation, 0);
  if (!sprite.animation_exists(index)) {
    index.animation_name = sprite.get_default_animation_name();
    if (!sprite.animation_exists(index)) {
      return false;
    }
  }
  // The entity's direction field wins over the description's direction; a direction the animation
  // lacks falls back to 0.
  index.direction_nb = has_direction_field() ? get_field(direction_key).toInt() : direction;
  if (!sprite.direction_exists(index)) {
    index.direction_nb = 0;
    if (!sprite.direction_exists(index)) {
      return false;
    }
  }

  if (state.sprite_image.isNull() || state.sprite_image_sprite_id != sprite_id ||
      state.sprite_image_index != index || state.sprite_image_frame != frame) {
    // A negative frame counts from the end: -1 with 4 frames gives frame 3.
    const int frame_nb = frame < 0 ? sprite.get_direction_num_frames(index) + frame : frame;
    state.sprite_image = sprite.get_direction_frame(index, frame_nb);
    state.sprite_image_sprite_id = sprite_id;
    state.sprite_image_index = index;
    state.sprite_image_frame = frame;
  }
  if (state.sprite_image.isNull()) {
    return false;
  }

  // Places the sprite's origin on the entity's origin: an entity origin of (8, 13) and a sprite
  // origin of (8, 13) draw the frame at the entity's top-left.
  const QPoint offset = origin - sprite.get_direction_origin(index);
  // The tiled flag comes from the description, even when the sprite came from the "sprite" field.
  if (state.sprite_info.tiled) {
    painter.save();
    painter.translate(offset);
    EntityDrawing::draw_tiled(painter, state.sprite_image, size.width(), size.height());
    painter.restore();
  } else {
    painter.drawPixmap(offset, state.sprite_image);
  }
  return true;
}

bool EntityModel::draw_as_shape(QPainter& painter) const {
  return drawing != nullptr && EntityDrawing::draw_shape(painter, drawing->shape_info, size);
}

bool EntityModel::draw_as_image(QPainter& painter) const {
  if (drawing == nullptr) {
    return false;
  }
  const DrawImageInfo& info = drawing->image_info;
  const int direction = get_direction();
  // The direction's image comes first when the direction indexes one; if that image fails, the
  // main image is drawn instead.
  if (direction >= 0 && direction < info.images_by_direction.size() &&
      draw_as_image(painter, info.images_by_direction[direction])) {
    return true;
  }
  return draw_as_image(painter, info.main_image);
}

bool EntityModel::draw_as_image(QPainter& painter, const SubImage& part) const {
  // Without drawing state, the scale is 1.
  const double scale = drawing != nullptr ? drawing->image_info.scale : 1.0;
  return EntityDrawing::draw_image(painter, part, scale, size);
}

bool EntityModel::draw_as_icon(QPainter& painter) const {
  // The icon is tiled over the entity at one eighth of its size.
  EntityDrawing::draw_tiled_picture(painter, EntityDrawing::get_type_icon(get_type_name()), size);
  return true;
}

EntityModel::DrawSpriteInfo EntityModel::get_draw_sprite_info() const {
  return drawing != nullptr ? drawing->sprite_info : DrawSpriteInfo();
}

// Clears the loaded sprite, the cached frame and the failures, so that the new description is read
// from scratch on the next drawing.
void EntityModel::set_draw_sprite_info(const DrawSpriteInfo& info) {
  Drawing& state = get_drawing();
  state.sprite_info = info;
  state.sprite_model.reset();
  state.drop_sprite_image();
  state.failed_sprite_ids.clear();
}

EntityModel::DrawShapeInfo EntityModel::get_draw_shape_info() const {
  return drawing != nullptr ? drawing->shape_info : DrawShapeInfo();
}

void EntityModel::set_draw_shape_info(const DrawShapeInfo& info) {
  get_drawing().shape_info = info;
}

EntityModel::DrawImageInfo EntityModel::get_draw_image_info() const {
  return drawing != nullptr ? drawing->image_info : DrawImageInfo();
}

void EntityModel::set_draw_image_info(const DrawImageInfo& info) {
  get_drawing().image_info = info;
}

// Keeps the loaded sprite model, but drops the frame and the failures, so that the next drawing
// takes the frame again and retries sprites that failed.
void EntityModel::reload_sprite() {
  if (drawing != nullptr) {
    drawing->drop_sprite_image();
    drawing->failed_sprite_ids.clear();
  }
}

// ---------------------------------------------------------------- Hooks

void EntityModel::notify_tileset_changed(const QString& tileset_id) {
  // Sprite pictures follow the map's tileset, so the failures and the cached frame are both
  // dropped.
  if (drawing == nullptr) {
    return;
  }
  drawing->failed_sprite_ids.clear();
  if (drawing->sprite_model != nullptr) {
    try {
      drawing->sprite_model->set_tileset_id(tileset_id);
    } catch (const EditorException&) {
      // Read again on the next drawing.
      drawing->sprite_model.reset();
    }
    drawing->drop_sprite_image();
  }
}

void EntityModel::notify_being_added() {
}

void EntityModel::notify_name_changed(const QString& /* name */) {
}

void EntityModel::notify_field_changed(const QString& /* key */, const QVariant& /* value */) {
}

// Puts the entity's top-left at (0, 0), since the top-left is xy minus origin.
void EntityModel::set_initial_values() {
  set_xy(origin);
}

}  // namespace VelmoraEditor
