/*
 * Builds, once, a description of the fields each map entity type may carry, and answers lookups on
 * it. The source is a static table of rows; each row gives an entity type, a key, a value kind,
 * whether the key must appear, and a default. On the first call, tables() has
 * EntityTypeFieldsBuilder::build() give every distinct key an id shared by all types. It also
 * gives each type its fields sorted by key, an index from key id to field, value slots, a mask of
 * required fields and the order in which to write them. EntityFieldKeys and EntityTypeFields then
 * only read that single built Tables.
 */
#include "velmora/entity_fields.h"

#include <algorithm>
#include <array>
#include <cstring>

namespace Velmora {

namespace {

// REQUIRED rows set a bit in required_mask. OPTIONAL and LEGACY rows do not set one, and LEGACY
// rows also mark the field as legacy.
enum class Need { REQUIRED, OPTIONAL, LEGACY };

// One line of entity_field_table. Integer and boolean rows keep their default in number and string
// rows keep it in text; the other member stays 0 or empty.
struct Row {
  EntityType type;
  const char* key;
  EntityFieldKind kind;
  Need need;
  int number;
  const char* text;
  // Copied to the field as it is. Only a few string rows set it to something other than ANY, such
  // as N::TRANSITION_STYLE for the teletransporter transition.
  EntityFieldNames names;
};

// Each helper fills the default it does not use with 0 or an empty string, so the row's kind
// decides which default is meaningful.
constexpr Row text(EntityType type, const char* key, Need need, const char* default_value,
                   EntityFieldNames names = EntityFieldNames::ANY) {
  return { type, key, EntityFieldKind::STRING, need, 0, default_value, names };
}

constexpr Row integer(EntityType type, const char* key, Need need, int default_value) {
  return { type, key, EntityFieldKind::INTEGER, need, default_value, "", EntityFieldNames::ANY };
}

// A boolean default is stored in number as 1 or 0.
constexpr Row boolean(EntityType type, const char* key, Need need, bool default_value) {
  return { type, key, EntityFieldKind::BOOLEAN, need, default_value ? 1 : 0, "", EntityFieldNames::ANY };
}

// Short names, so that table rows read as REQUIRED, OPTIONAL or LEGACY.
constexpr Need REQUIRED = Need::REQUIRED;
constexpr Need OPTIONAL = Need::OPTIONAL;
constexpr Need LEGACY = Need::LEGACY;

using T = EntityType;
using N = EntityFieldNames;

/**
 * The specific fields of every type a map file may hold. docs/data-files.md
 * shows this table; keep the two in step.
 */
const Row entity_field_table[] = {
  integer(T::TILE, "width", REQUIRED, 16),
  integer(T::TILE, "height", REQUIRED, 16),
  text(T::TILE, "pattern", REQUIRED, ""),
  text(T::TILE, "tileset", OPTIONAL, ""),

  integer(T::DESTINATION, "direction", REQUIRED, 3),
  text(T::DESTINATION, "sprite", OPTIONAL, ""),
  boolean(T::DESTINATION, "default", OPTIONAL, false),
  text(T::DESTINATION, "starting_location_mode", OPTIONAL, "when_world_changes", N::STARTING_LOCATION_MODE),

  integer(T::TELETRANSPORTER, "width", REQUIRED, 16),
  integer(T::TELETRANSPORTER, "height", REQUIRED, 16),
  text(T::TELETRANSPORTER, "transition", REQUIRED, "fade", N::TRANSITION_STYLE),
  text(T::TELETRANSPORTER, "destination_map", REQUIRED, ""),
  text(T::TELETRANSPORTER, "destination", REQUIRED, ""),
  text(T::TELETRANSPORTER, "sprite", OPTIONAL, ""),
  text(T::TELETRANSPORTER, "sound", OPTIONAL, ""),

  text(T::PICKABLE, "treasure_name", REQUIRED, ""),
  integer(T::PICKABLE, "treasure_variant", OPTIONAL, 1),
  text(T::PICKABLE, "treasure_savegame_variable", OPTIONAL, ""),

  text(T::DESTRUCTIBLE, "treasure_name", OPTIONAL, ""),
  integer(T::DESTRUCTIBLE, "treasure_variant", OPTIONAL, 1),
  text(T::DESTRUCTIBLE, "treasure_savegame_variable", OPTIONAL, ""),
  text(T::DESTRUCTIBLE, "sprite", OPTIONAL, ""),
  text(T::DESTRUCTIBLE, "destruction_sound", OPTIONAL, ""),
  integer(T::DESTRUCTIBLE, "weight", OPTIONAL, 0),
  boolean(T::DESTRUCTIBLE, "can_be_cut", OPTIONAL, false),
  boolean(T::DESTRUCTIBLE, "can_explode", OPTIONAL, false),
  boolean(T::DESTRUCTIBLE, "can_regenerate", OPTIONAL, false),
  integer(T::DESTRUCTIBLE, "damage_on_enemies", OPTIONAL, 1),
  text(T::DESTRUCTIBLE, "ground", OPTIONAL, "wall", N::GROUND),
  text(T::DESTRUCTIBLE, "subtype", LEGACY, ""),  // Left by the upgrade when it did not know it.

  text(T::CHEST, "treasure_name", OPTIONAL, ""),
  integer(T::CHEST, "treasure_variant", OPTIONAL, 1),
  text(T::CHEST, "treasure_savegame_variable", OPTIONAL, ""),
  text(T::CHEST, "sprite", OPTIONAL, ""),
  text(T::CHEST, "opening_method", OPTIONAL, "interaction"),
  text(T::CHEST, "opening_condition", OPTIONAL, ""),
  boolean(T::CHEST, "opening_condition_consumed", OPTIONAL, false),
  text(T::CHEST, "cannot_open_dialog", OPTIONAL, ""),

  integer(T::JUMPER, "width", REQUIRED, 8),
  integer(T::JUMPER, "height", REQUIRED, 32),
  integer(T::JUMPER, "direction", REQUIRED, 0),
  integer(T::JUMPER, "jump_length", OPTIONAL, 40),

  integer(T::ENEMY, "direction", REQUIRED, 3),
  text(T::ENEMY, "breed", REQUIRED, ""),
  text(T::ENEMY, "savegame_variable", OPTIONAL, ""),
  text(T::ENEMY, "treasure_name", OPTIONAL, ""),
  integer(T::ENEMY, "treasure_variant", OPTIONAL, 1),
  text(T::ENEMY, "treasure_savegame_variable", OPTIONAL, ""),
  integer(T::ENEMY, "rank", LEGACY, 0),  // Ranks above 2 are left by the upgrade.

  integer(T::NPC, "direction", REQUIRED, 3),
  text(T::NPC, "subtype", OPTIONAL, "0"),
  text(T::NPC, "sprite", OPTIONAL, ""),
  text(T::NPC, "behavior", OPTIONAL, "map"),
  integer(T::NPC, "transition", LEGACY, 0),

  integer(T::BLOCK, "direction", OPTIONAL, -1),
  text(T::BLOCK, "sprite", OPTIONAL, ""),
  boolean(T::BLOCK, "pushable", OPTIONAL, true),
  boolean(T::BLOCK, "pullable", OPTIONAL, false),
  integer(T::BLOCK, "max_moves", OPTIONAL, -1),
  integer(T::BLOCK, "maximum_moves", OPTIONAL, -1),  // The older form; 2 meant unlimited.

  integer(T::DYNAMIC_TILE, "width", REQUIRED, 16),
  integer(T::DYNAMIC_TILE, "height", REQUIRED, 16),
  text(T::DYNAMIC_TILE, "pattern", REQUIRED, ""),
  text(T::DYNAMIC_TILE, "tileset", OPTIONAL, ""),

  text(T::SWITCH, "subtype", REQUIRED, "walkable"),
  text(T::SWITCH, "sprite", OPTIONAL, ""),
  text(T::SWITCH, "sound", OPTIONAL, ""),
  boolean(T::SWITCH, "needs_block", OPTIONAL, false),
  boolean(T::SWITCH, "inactivate_when_leaving", OPTIONAL, false),

  integer(T::WALL, "width", REQUIRED, 16),
  integer(T::WALL, "height", REQUIRED, 16),
  boolean(T::WALL, "stops_hero", OPTIONAL, false),
  boolean(T::WALL, "stops_npcs", OPTIONAL, false),
  boolean(T::WALL, "stops_enemies", OPTIONAL, false),
  boolean(T::WALL, "stops_blocks", OPTIONAL, false),
  boolean(T::WALL, "stops_projectiles", OPTIONAL, false),

  integer(T::SENSOR, "width", REQUIRED, 16),
  integer(T::SENSOR, "height", REQUIRED, 16),
  text(T::SENSOR, "subtype", LEGACY, ""),

  integer(T::CRYSTAL_BLOCK, "width", REQUIRED, 16),
  integer(T::CRYSTAL_BLOCK, "height", REQUIRED, 16),
  text(T::CRYSTAL_BLOCK, "subtype", REQUIRED, "0"),

  text(T::SHOP_TREASURE, "treasure_name", REQUIRED, ""),
  integer(T::SHOP_TREASURE, "treasure_variant", OPTIONAL, 1),
  text(T::SHOP_TREASURE, "treasure_savegame_variable", OPTIONAL, ""),
  integer(T::SHOP_TREASURE, "price", REQUIRED, 0),
  text(T::SHOP_TREASURE, "font", OPTIONAL, ""),
  text(T::SHOP_TREASURE, "dialog", OPTIONAL, ""),

  integer(T::STREAM, "direction", REQUIRED, 0),
  text(T::STREAM, "sprite", OPTIONAL, ""),
  integer(T::STREAM, "speed", OPTIONAL, 64),
  boolean(T::STREAM, "allow_movement", OPTIONAL, true),
  boolean(T::STREAM, "allow_attack", OPTIONAL, true),
  boolean(T::STREAM, "allow_item", OPTIONAL, true),

  integer(T::DOOR, "direction", REQUIRED, 1),
  text(T::DOOR, "sprite", OPTIONAL, ""),
  text(T::DOOR, "savegame_variable", OPTIONAL, ""),
  text(T::DOOR, "opening_method", OPTIONAL, "none"),
  text(T::DOOR, "opening_condition", OPTIONAL, ""),
  boolean(T::DOOR, "opening_condition_consumed", OPTIONAL, false),
  text(T::DOOR, "cannot_open_dialog", OPTIONAL, ""),

  integer(T::STAIRS, "direction", REQUIRED, 1),
  text(T::STAIRS, "subtype", REQUIRED, "0"),

  integer(T::SEPARATOR, "width", REQUIRED, 16),
  integer(T::SEPARATOR, "height", REQUIRED, 16),

  integer(T::CUSTOM, "width", REQUIRED, 16),
  integer(T::CUSTOM, "height", REQUIRED, 16),
  integer(T::CUSTOM, "direction", REQUIRED, 3),
  text(T::CUSTOM, "sprite", OPTIONAL, ""),
  text(T::CUSTOM, "model", OPTIONAL, ""),
  boolean(T::CUSTOM, "tiled", OPTIONAL, false),
};

// Keys that every entity may have. They take key ids 0 to 7, ahead of any key from the table. No
// row of the table uses them, so find_by_key_id gives null for them in every type.
const char* const common_keys[] = {
  "layer", "x", "y", "name", "enabled_at_start", "locked", "group", "user_properties",
};

// One entry per EntityType value up to HOOKSHOT. A type with no rows in the table gets an empty
// field list.
constexpr size_t num_types = static_cast<size_t>(EntityType::HOOKSHOT) + 1;

/** The order of fields in a file: width and height first, then by this key. */
std::string file_order_key(const std::string& key) {
  // Width and height map to the one-character strings "\0" and "\1". These sort below any key that
  // starts with a letter, so the two fields always come first.
  if (key == "width") {
    return std::string(1, '\0');
  }
  if (key == "height") {
    return std::string(1, '\1');
  }
  // The two lines of a teletransporter that renaming a map or a destination rewrites.
  if (key == "destination_map") {
    // Plain comparison would put "destination" before its extension "destination_map". These two
    // keys reverse that and keep the pair side by side. A teletransporter is thus written as
    // width, height, destination_map, destination, sound, sprite, transition.
    return std::string("destination") + '\0';
  }
  if (key == "destination") {
    return std::string("destination") + '\1';
  }
  // Any other key sorts as itself.
  return key;
}

// The built result. keys is indexed by key id, and types holds one EntityTypeFields per type,
// indexed by the type's numeric value.
struct Tables {
  std::vector<std::string> keys;
  std::array<EntityTypeFields, num_types> types;
};

}  // namespace

struct EntityTypeFieldsBuilder {
  // Works in two passes: first the shared key list, then each type's fields. For each type it
  // scans the whole table once.
  static Tables build() {
    Tables tables;
    // Common keys go first so that their ids stay fixed. A table key seen again, such as width,
    // keeps the id it got the first time; width is the first new key, so its id is 8.
    tables.keys.assign(std::begin(common_keys), std::end(common_keys));
    for (const Row& row : entity_field_table) {
      if (std::find(tables.keys.begin(), tables.keys.end(), row.key) == tables.keys.end()) {
        tables.keys.push_back(row.key);
      }
    }

    for (size_t t = 0; t < num_types; ++t) {
      EntityTypeFields& type = tables.types[t];
      for (const Row& row : entity_field_table) {
        if (static_cast<size_t>(row.type) != t) {
          continue;
        }
        EntityField field;
        field.key = row.key;
        field.key_size = std::strlen(row.key);
        field.kind = row.kind;
        // LEGACY rows count as optional, so they never set a bit in required_mask.
        field.optional = row.need != Need::REQUIRED;
        field.legacy = row.need == Need::LEGACY;
        field.names = row.names;
        field.default_number = row.number;
        field.default_string = row.text;
        // The real slot is set in the second loop, after the fields are sorted.
        field.slot = 0;
        // The first pass put every row key into keys, so this search always finds an index.
        field.key_id = static_cast<int>(
            std::find(tables.keys.begin(), tables.keys.end(), row.key) - tables.keys.begin());
        type.fields.push_back(field);
      }
      // Sorting by key makes field indexes, slots and required_mask bits follow alphabetical
      // order, whatever order the rows have in the table.
      std::sort(type.fields.begin(), type.fields.end(), [](const EntityField& a, const EntityField& b) {
        return std::strcmp(a.key, b.key) < 0;
      });
      // -1 marks every key id this type does not have.
      type.field_by_key_id.assign(tables.keys.size(), -1);
      for (size_t i = 0; i < type.fields.size(); ++i) {
        EntityField& field = type.fields[i];
        // Numbers and strings are counted separately. A slot is therefore the field's index among
        // the fields of its own group, in key order, and num_numbers and num_strings end up as the
        // sizes of the two groups.
        field.slot = field.is_number() ? type.num_numbers++ : type.num_strings++;
        type.field_by_key_id[static_cast<size_t>(field.key_id)] = static_cast<int16_t>(i);
        // Bit i stands for fields[i]. For TILE the fields are height, pattern, tileset, width, and
        // tileset is optional, so the mask is 1+2+8 = 11.
        if (!field.optional) {
          type.required_mask |= 1u << i;
        }
        // These pointers point into fields, so fields must not grow or be reordered after this
        // loop.
        type.file_order.push_back(&field);
      }
      // The sort starts from the alphabetical order of fields and is stable. Only width, height
      // and the destination pair therefore change places.
      std::stable_sort(type.file_order.begin(), type.file_order.end(),
                       [](const EntityField* a, const EntityField* b) {
                         return file_order_key(a->key) < file_order_key(b->key);
                       });
    }
    return tables;
  }
};

namespace {

const Tables& tables() {
  // Built on the first call and shared by every later call. The language makes this static's
  // initialisation run once, even when several threads make that first call together.
  static const Tables instance = EntityTypeFieldsBuilder::build();
  return instance;
}

}  // namespace

const std::vector<std::string>& EntityFieldKeys::get_all() {
  return tables().keys;
}

// Searches linearly, comparing length and then bytes, so key needs no terminating null. Returns
// the key id, or -1 when the key is absent.
int EntityFieldKeys::find(const char* key, size_t size) {
  const std::vector<std::string>& keys = tables().keys;
  for (size_t i = 0; i < keys.size(); ++i) {
    if (keys[i].size() == size && std::memcmp(keys[i].data(), key, size) == 0) {
      return static_cast<int>(i);
    }
  }
  return -1;
}

const EntityTypeFields& EntityTypeFields::of(EntityType type) {
  // A type value outside the table gets this empty instance instead of a read past the end of
  // types.
  static const EntityTypeFields none;
  const size_t index = static_cast<size_t>(type);
  return index < num_types ? tables().types[index] : none;
}

// Uses the same length-then-bytes match over this type's fields. Returns null when the type has no
// such key.
const EntityField* EntityTypeFields::find(const char* key, size_t size) const {
  for (const EntityField& field : fields) {
    if (field.key_size == size && std::memcmp(field.key, key, size) == 0) {
      return &field;
    }
  }
  return nullptr;
}

const EntityField* EntityTypeFields::find_by_key_id(int key_id) const {
  // Gives null for ids outside the key list, including the -1 that EntityFieldKeys::find returns.
  // It also gives null for ids of keys the type lacks.
  if (key_id < 0 || static_cast<size_t>(key_id) >= field_by_key_id.size()) {
    return nullptr;
  }
  const int16_t index = field_by_key_id[static_cast<size_t>(key_id)];
  return index >= 0 ? &fields[static_cast<size_t>(index)] : nullptr;
}

}  // namespace Velmora
