#pragma once

#include "velmora/entity_fields.h"
#include "velmora/entity_type.h"
#include "velmora/lua_data.h"
#include "velmora/point.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

struct lua_State;

namespace Velmora {

class LuaTable;

/**
 * \brief One entity of a map: a tile, a teletransporter, an enemy...
 *
 * The common properties (type, name, layer, position, enabled at start,
 * locked, group, user properties) have their own accessors. Everything else
 * is a specific property ("field") of the type, as the engine's table of
 * entity fields gives it (EntityTypeFields): a key with a string, integer or
 * boolean value, required or optional. A new entity holds the default of
 * every field.
 *
 * The name, the user properties and the values of the fields are kept in one
 * block laid out by the type's table, which records share until one of them
 * changes (copy on write): the hundred thousand tiles of a big map hold a few
 * dozen blocks between them, and each record stays small. A reference that
 * an accessor returns stays valid until the entity changes.
 *
 * As a data file of its own, an entity text is exactly one entry in the
 * syntax of a map data file (see MapData).
 */
class EntityData : public LuaData {
public:
  using UserProperty = std::pair<std::string, std::string>;

  class Reader;

  /** A tile at (0, 0) on layer 0, without name. */
  EntityData();
  explicit EntityData(EntityType type);
  EntityData(const EntityData& other);
  EntityData(EntityData&& other) noexcept;
  EntityData& operator=(const EntityData& other);
  EntityData& operator=(EntityData&& other) noexcept;
  ~EntityData() override;

  EntityType get_type() const;
  /** The entity type's name in map files, such as "tile". */
  const std::string& get_type_name() const;
  /** Every type but the static tile. */
  bool is_dynamic() const;

  bool has_name() const;
  const std::string& get_name() const;
  /** Sets the record's name only; the map keeps its own table of names (MapData::set_entity_name). */
  void set_name(const std::string& name);

  int get_layer() const { return layer; }
  void set_layer(int layer) { this->layer = layer; }
  Point get_xy() const { return xy; }
  void set_xy(const Point& xy) { this->xy = xy; }

  bool is_enabled_at_start() const { return enabled_at_start; }
  void set_enabled_at_start(bool enabled) { enabled_at_start = enabled; }
  bool is_locked() const { return locked; }
  void set_locked(bool locked) { this->locked = locked; }
  /** 0 means no group. */
  int get_group() const;
  /** False (nothing changed) for a negative group, which a map file cannot hold. */
  bool set_group(int group);

  // User properties: free key and value pairs, in order, keys unique.
  const std::vector<UserProperty>& get_user_properties() const;
  int get_user_property_count() const;
  /** The pair at that position, or two empty strings. */
  UserProperty get_user_property(int index) const;
  bool has_user_property(const std::string& key) const;
  /** False when out of range, the key is not valid or another position holds it. */
  bool set_user_property(int index, const UserProperty& property);
  /** False when the key is not valid or already present. */
  bool add_user_property(const UserProperty& property);
  bool remove_user_property(int index);
  /** A key is a Lua identifier: a letter or "_", then letters, digits or "_", and no Lua keyword. */
  static bool is_user_property_key_valid(const std::string& key);

  // Specific properties. A key that is not a field of the type (legacy
  // fields included) has none of them.
  const EntityTypeFields& get_type_fields() const;
  bool has_field(const std::string& key) const;
  bool is_string(const std::string& key) const;
  bool is_integer(const std::string& key) const;
  bool is_boolean(const std::string& key) const;
  /** The value, or empty, 0, false when the key holds no value of that kind. */
  std::string get_string(const std::string& key) const;
  int get_integer(const std::string& key) const;
  bool get_boolean(const std::string& key) const;
  /**
   * \brief Sets a field.
   * \return false (nothing changed) when the type has no field of that key
   * and kind, or when the value is not one of the names the field allows.
   */
  bool set_string(const std::string& key, const std::string& value);
  bool set_integer(const std::string& key, int value);
  bool set_boolean(const std::string& key, bool value);
  /** Whether the field may be left out of a map file. */
  bool is_field_optional(const std::string& key) const;
  /** Whether an optional field holds its default, so that it is not written. */
  bool is_field_unset(const std::string& key) const;

  /** The value of a field of the type's table (any field of get_type_fields(), legacy ones too). */
  const std::string& get_string(const EntityField& field) const;
  /** An integer, or 0 and 1 for a boolean. */
  int get_number(const EntityField& field) const;
  bool is_unset(const EntityField& field) const;
  /** Sets a string field; false (nothing changed) for a name the field does not allow. */
  bool set_string(const EntityField& field, const std::string& value);
  /** Sets an integer, or a boolean from 0 or 1. */
  void set_number(const EntityField& field, int value);

  /** Whether a key is one of the common properties written by every entity. */
  static bool is_common_key(const std::string& key);
  /** Whether a string is one of the names a field allows. */
  static bool is_allowed_name(EntityFieldNames names, std::string_view value);

  /** Writes the entity as one entry. */
  void write(LuaWriter& writer) const;

  bool operator==(const EntityData& other) const;
  bool operator!=(const EntityData& other) const { return !(*this == other); }

protected:
  bool import_from_lua(LuaImporter& importer) override;
  void export_to_lua(LuaWriter& writer) const override;

private:
  struct Values;
  struct ValuesCache;

  const EntityField* find_field(const std::string& key) const;
  /** The values, for reading. */
  const int32_t* numbers() const;
  const std::string* strings() const;
  /** The values, for writing: the record's own block first. */
  Values& own_values();

  // The common properties that most entities hold values of their own for:
  // the rest (the type and the group too) is in the shared block, so that the
  // record stays small.
  int layer = 0;
  Point xy;
  bool enabled_at_start = true;
  bool locked = false;
  Values* values;  // Never null; shared with other records until it changes.
};

/**
 * \brief Reads entity entries, checking each field against the table of
 * entity fields.
 *
 * A big map has a hundred thousand entries with the same few keys. Every key
 * an entity may hold is interned once in a Lua state and found again by the
 * address of its string, since Lua keeps one copy of equal strings; in a
 * table of the literal reader, by the hash of its text, which that reader
 * computes as it reads the key.
 */
class EntityData::Reader {
public:
  Reader();
  ~Reader();
  Reader(const Reader&) = delete;
  Reader& operator=(const Reader&) = delete;

  /**
   * \brief Reads the table of an entry of that type.
   *
   * Throws LuaDataException on an unknown field, a value of the wrong kind or
   * a missing required field.
   */
  EntityData read(EntityType type, const LuaTable& table);

private:
  void prepare(lua_State* l);
  int find_key(const char* address) const;
  int find_key(const char* text, size_t size, uint32_t hash) const;

  lua_State* l = nullptr;
  /** The blocks of values read so far, so that equal entities share theirs. */
  std::unique_ptr<ValuesCache> values_cache;
  std::vector<std::pair<const char*, int>> key_table;  // Open addressing by address.
  /** A key as the literal reader's keys are looked up: by the hash of its text, which is at hand. */
  struct LiteralKey {
    uint32_t hash = 0;
    int id = -1;  // -1: a free slot.
    size_t size = 0;
    const char* text = nullptr;
  };
  std::vector<LiteralKey> literal_key_table;  // Open addressing by hash of the text.
};

}  // namespace Velmora
