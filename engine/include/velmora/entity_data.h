#pragma once

#include "velmora/entity_fields.h"
#include "velmora/entity_type.h"
#include "velmora/lua_data.h"
#include "velmora/point.h"

#include <cstdint>
#include <memory>
#include <string>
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
 * The values are kept in one block laid out by the type's table, so that the
 * hundred thousand tiles of a big map stay small. A block as small as a
 * tile's lives inside the record: no allocation of its own.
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

  EntityType get_type() const { return type; }
  /** The entity type's name in map files, such as "tile". */
  const std::string& get_type_name() const;
  /** Every type but the static tile. */
  bool is_dynamic() const { return type != EntityType::TILE; }

  bool has_name() const { return !name.empty(); }
  const std::string& get_name() const { return name; }
  /** Sets the record's name only; the map keeps its own table of names (MapData::set_entity_name). */
  void set_name(const std::string& name) { this->name = name; }

  int get_layer() const { return layer; }
  void set_layer(int layer) { this->layer = layer; }
  Point get_xy() const { return xy; }
  void set_xy(const Point& xy) { this->xy = xy; }

  bool is_enabled_at_start() const { return enabled_at_start; }
  void set_enabled_at_start(bool enabled) { enabled_at_start = enabled; }
  bool is_locked() const { return locked; }
  void set_locked(bool locked) { this->locked = locked; }
  /** 0 means no group. */
  int get_group() const { return group; }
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
  const EntityTypeFields& get_type_fields() const { return EntityTypeFields::of(type); }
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
  static bool is_allowed_name(EntityFieldNames names, const std::string& value);

  /** Writes the entity as one entry. */
  void write(LuaWriter& writer) const;

  bool operator==(const EntityData& other) const;
  bool operator!=(const EntityData& other) const { return !(*this == other); }

protected:
  bool import_from_lua(LuaImporter& importer) override;
  void export_to_lua(LuaWriter& writer) const override;

private:
  const EntityField* find_field(const std::string& key) const;
  int32_t* numbers() const;
  std::string* strings() const;
  /** Room for the values of this record's type: inside the record when they fit, else on the heap. */
  unsigned char* allocate_values();
  void make_values();
  void copy_values(const EntityData& other);
  /** Takes the values of a record of the same type, leaving it none. */
  void take_values(EntityData& other) noexcept;
  void free_values();

  // The values of a tile: two integers and two strings.
  static constexpr size_t inline_values_size = 2 * sizeof(int32_t) + 2 * sizeof(std::string);

  EntityType type = EntityType::TILE;
  bool enabled_at_start = true;
  bool locked = false;
  int layer = 0;
  Point xy;
  int group = 0;
  std::string name;
  std::unique_ptr<std::vector<UserProperty>> user_properties;  // Null while there are none.
  unsigned char* values = nullptr;  // Integers and booleans, then strings; see make_values().
  alignas(std::string) unsigned char inline_values[inline_values_size];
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
  std::vector<std::pair<const char*, int>> key_table;  // Open addressing by address.
  std::vector<std::pair<uint32_t, int>> literal_key_table;  // Open addressing by hash of the text.
};

}  // namespace Velmora
