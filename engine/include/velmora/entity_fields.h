#pragma once

#include "velmora/entity_type.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace Velmora {

/** The kind of value of an entity field. */
enum class EntityFieldKind : uint8_t { STRING, INTEGER, BOOLEAN };

/** The names a string field is limited to, for the fields that name a value of an enumeration. */
enum class EntityFieldNames : uint8_t { ANY, GROUND, TRANSITION_STYLE, STARTING_LOCATION_MODE };

/**
 * \brief One specific field of an entity type.
 *
 * A required field must be in a map file and is always written. An optional
 * field may be left out: it then holds its default, and while it holds its
 * default it is unset and not written.
 *
 * A legacy field is an optional field that older formats left in map files
 * (the quest upgrade rewrites only what it knows): it is read and written
 * back as it is, but it is not one of the type's fields for the editor.
 */
struct EntityField {
  const char* key;
  size_t key_size;
  EntityFieldKind kind;
  bool optional;
  bool legacy;
  EntityFieldNames names;
  int default_number;          /**< Default of an integer, 0 or 1 for a boolean. */
  const char* default_string;  /**< Default of a string. */
  int slot;                    /**< Place among the entity's numbers (integers and booleans) or strings. */
  int key_id;                  /**< The key's place in EntityFieldKeys::get_all(). */

  bool is_number() const { return kind != EntityFieldKind::STRING; }
};

/**
 * \brief Every key an entity entry of a map file may hold.
 *
 * The common properties come first, with the ids below; then the key of
 * every field of every type, once each.
 */
namespace EntityFieldKeys {

enum CommonKey { LAYER, X, Y, NAME, ENABLED_AT_START, LOCKED, GROUP, USER_PROPERTIES, NUM_COMMON_KEYS };

const std::vector<std::string>& get_all();
/** The id of a key, or -1. */
int find(const char* key, size_t size);

}  // namespace EntityFieldKeys

/**
 * \brief The fields of one entity type, from the engine's table of entity fields.
 *
 * The types that map files cannot hold have no field.
 */
class EntityTypeFields {
public:
  static const EntityTypeFields& of(EntityType type);

  /** Every field, legacy ones included, in key order. */
  const std::vector<EntityField>& get_fields() const { return fields; }
  /** The field of a key, legacy ones included; null when the type has none. */
  const EntityField* find(const char* key, size_t size) const;
  const EntityField* find(const std::string& key) const { return find(key.data(), key.size()); }
  /** The field of a key id (EntityFieldKeys); null when the type has none. */
  const EntityField* find_by_key_id(int key_id) const;

  /** How many integer and boolean fields the type has. */
  int get_num_numbers() const { return num_numbers; }
  int get_num_strings() const { return num_strings; }

  /**
   * \brief The fields in the order a map file lists them: "width" and
   * "height" first, then key order, except that "destination_map" comes right
   * before "destination".
   */
  const std::vector<const EntityField*>& get_file_order() const { return file_order; }

  /** The required fields, one bit per position in get_fields(). */
  uint32_t get_required_mask() const { return required_mask; }

private:
  friend struct EntityTypeFieldsBuilder;

  std::vector<EntityField> fields;
  std::vector<const EntityField*> file_order;
  std::vector<int16_t> field_by_key_id;
  int num_numbers = 0;
  int num_strings = 0;
  uint32_t required_mask = 0;
};

}  // namespace Velmora
