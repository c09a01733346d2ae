#pragma once

#include "velmora/entity_type.h"
#include "velmora/lua_data.h"
#include "velmora/point.h"

#include <map>
#include <string>
#include <utility>
#include <vector>

namespace Velmora {

class LuaTable;

/**
 * \brief One entity of a map: a tile, a teletransporter, an enemy...
 *
 * The common properties (type, name, layer, position, enabled at start,
 * locked, group, user properties) have their own accessors. Everything else
 * the entity holds is a specific property ("field"): a key with a string,
 * integer or boolean value. Fields are kept by key, whatever the type, so an
 * entity is always written back with all it was read with.
 *
 * As a data file of its own, an entity text is exactly one entry in the
 * syntax of a map data file (see MapData).
 */
class EntityData : public LuaData {
public:
  enum class FieldKind { STRING, INTEGER, BOOLEAN };

  /** The value of one specific property. */
  struct FieldValue {
    FieldKind kind = FieldKind::STRING;
    std::string string_value;
    int int_value = 0;
    bool bool_value = false;

    static FieldValue of_string(const std::string& value);
    static FieldValue of_integer(int value);
    static FieldValue of_boolean(bool value);

    bool operator==(const FieldValue& other) const;
    bool operator!=(const FieldValue& other) const { return !(*this == other); }
  };

  using FieldMap = std::map<std::string, FieldValue>;
  using UserProperty = std::pair<std::string, std::string>;

  /** A tile at (0, 0) on layer 0, without name nor field. */
  EntityData();
  explicit EntityData(EntityType type);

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
  const std::vector<UserProperty>& get_user_properties() const { return user_properties; }
  int get_user_property_count() const { return static_cast<int>(user_properties.size()); }
  /** The pair at that position, or two empty strings. */
  UserProperty get_user_property(int index) const;
  bool has_user_property(const std::string& key) const;
  /** False when out of range, the key is not valid or another position holds it. */
  bool set_user_property(int index, const UserProperty& property);
  /** False when the key is not valid or already present. */
  bool add_user_property(const UserProperty& property);
  bool remove_user_property(int index);
  /** A key is a Lua identifier: a letter or "_", then letters, digits or "_". */
  static bool is_user_property_key_valid(const std::string& key);

  // Specific properties.
  const FieldMap& get_fields() const { return fields; }
  bool has_field(const std::string& key) const;
  bool is_string(const std::string& key) const;
  bool is_integer(const std::string& key) const;
  bool is_boolean(const std::string& key) const;
  /** The value, or empty, 0, false when the key holds no value of that kind. */
  std::string get_string(const std::string& key) const;
  int get_integer(const std::string& key) const;
  bool get_boolean(const std::string& key) const;
  /**
   * \brief Sets a field, adding it when missing.
   * \return false (nothing changed) when the key is a common property's,
   * is not a valid key, or holds a value of another kind.
   */
  bool set_string(const std::string& key, const std::string& value);
  bool set_integer(const std::string& key, int value);
  bool set_boolean(const std::string& key, bool value);
  /** Whether the field may be left unset in a map file (none may, for now). */
  bool is_field_optional(const std::string& key) const;
  /** Whether an optional field has no value. */
  bool is_field_unset(const std::string& key) const;

  /** Whether a key is one of the common properties written by every entity. */
  static bool is_common_key(const std::string& key);

  /**
   * \brief Reads an entity from the table of its entry.
   *
   * Throws LuaDataException with a clear message on a bad field.
   */
  static EntityData from_table(EntityType type, const LuaTable& table);
  /** Writes the entity as one entry. */
  void write(LuaWriter& writer) const;

  bool operator==(const EntityData& other) const;
  bool operator!=(const EntityData& other) const { return !(*this == other); }

protected:
  bool import_from_lua(LuaImporter& importer) override;
  void export_to_lua(LuaWriter& writer) const override;

private:
  bool set_field(const std::string& key, const FieldValue& value);

  EntityType type = EntityType::TILE;
  std::string name;
  int layer = 0;
  Point xy;
  bool enabled_at_start = true;
  bool locked = false;
  int group = 0;
  std::vector<UserProperty> user_properties;
  FieldMap fields;
};

}  // namespace Velmora
