#include "velmora/entity_data.h"
#include "velmora/lua_importer.h"
#include "velmora/lua_writer.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

extern "C" {
#include <lua.h>
}

namespace Velmora {

namespace {

const char* const common_keys[] = {
  "layer", "x", "y", "name", "enabled_at_start", "locked", "group", "user_properties",
};

/**
 * \brief The order in which fields are written.
 *
 * Key order, except that a destination map comes right before its destination:
 * the two lines of a teletransporter are rewritten together when a map or a
 * destination is renamed.
 */
std::string field_sort_key(const std::string& key) {
  if (key == "destination_map") {
    return std::string("destination") + '\0';
  }
  if (key == "destination") {
    return std::string("destination") + '\1';
  }
  return key;
}

/** The fields in the order they are written; width and height come first. */
std::vector<const EntityData::FieldMap::value_type*> fields_in_file_order(
    const EntityData::FieldMap& fields) {
  std::vector<const EntityData::FieldMap::value_type*> result;
  for (const char* key : { "width", "height" }) {
    const auto it = fields.find(key);
    if (it != fields.end()) {
      result.push_back(&*it);
    }
  }
  std::vector<const EntityData::FieldMap::value_type*> others;
  for (const auto& kvp : fields) {
    if (kvp.first != "width" && kvp.first != "height") {
      others.push_back(&kvp);
    }
  }
  std::sort(others.begin(), others.end(), [](const auto* a, const auto* b) {
    return field_sort_key(a->first) < field_sort_key(b->first);
  });
  result.insert(result.end(), others.begin(), others.end());
  return result;
}

std::string user_properties_to_lua(const std::vector<EntityData::UserProperty>& properties) {
  std::string text = "{";
  for (size_t i = 0; i < properties.size(); ++i) {
    text += i == 0 ? " " : ", ";
    text += "{ key = " + LuaWriter::quote(properties[i].first) +
        ", value = " + LuaWriter::quote(properties[i].second) + " }";
  }
  text += " }";
  return text;
}

}  // namespace

// ---------------------------------------------------------------- FieldValue

EntityData::FieldValue EntityData::FieldValue::of_string(const std::string& value) {
  FieldValue result;
  result.kind = FieldKind::STRING;
  result.string_value = value;
  return result;
}

EntityData::FieldValue EntityData::FieldValue::of_integer(int value) {
  FieldValue result;
  result.kind = FieldKind::INTEGER;
  result.int_value = value;
  return result;
}

EntityData::FieldValue EntityData::FieldValue::of_boolean(bool value) {
  FieldValue result;
  result.kind = FieldKind::BOOLEAN;
  result.bool_value = value;
  return result;
}

bool EntityData::FieldValue::operator==(const FieldValue& other) const {
  if (kind != other.kind) {
    return false;
  }
  switch (kind) {
    case FieldKind::STRING: return string_value == other.string_value;
    case FieldKind::INTEGER: return int_value == other.int_value;
    case FieldKind::BOOLEAN: return bool_value == other.bool_value;
  }
  return false;
}

// ---------------------------------------------------------------- EntityData

EntityData::EntityData() = default;

EntityData::EntityData(EntityType type) :
  type(type) {
}

const std::string& EntityData::get_type_name() const {
  return enum_to_name(type);
}

EntityData::UserProperty EntityData::get_user_property(int index) const {
  if (index < 0 || index >= get_user_property_count()) {
    return UserProperty();
  }
  return user_properties[static_cast<size_t>(index)];
}

bool EntityData::has_user_property(const std::string& key) const {
  return std::any_of(user_properties.begin(), user_properties.end(),
                     [&key](const UserProperty& property) { return property.first == key; });
}

bool EntityData::set_user_property(int index, const UserProperty& property) {
  if (index < 0 || index >= get_user_property_count() ||
      !is_user_property_key_valid(property.first)) {
    return false;
  }
  for (int i = 0; i < get_user_property_count(); ++i) {
    if (i != index && user_properties[static_cast<size_t>(i)].first == property.first) {
      return false;
    }
  }
  user_properties[static_cast<size_t>(index)] = property;
  return true;
}

bool EntityData::add_user_property(const UserProperty& property) {
  if (!is_user_property_key_valid(property.first) || has_user_property(property.first)) {
    return false;
  }
  user_properties.push_back(property);
  return true;
}

bool EntityData::remove_user_property(int index) {
  if (index < 0 || index >= get_user_property_count()) {
    return false;
  }
  user_properties.erase(user_properties.begin() + index);
  return true;
}

bool EntityData::is_user_property_key_valid(const std::string& key) {
  return LuaWriter::is_identifier(key);
}

bool EntityData::set_group(int group) {
  if (group < 0) {
    return false;
  }
  this->group = group;
  return true;
}

bool EntityData::has_field(const std::string& key) const {
  return fields.count(key) != 0;
}

bool EntityData::is_string(const std::string& key) const {
  const auto it = fields.find(key);
  return it != fields.end() && it->second.kind == FieldKind::STRING;
}

bool EntityData::is_integer(const std::string& key) const {
  const auto it = fields.find(key);
  return it != fields.end() && it->second.kind == FieldKind::INTEGER;
}

bool EntityData::is_boolean(const std::string& key) const {
  const auto it = fields.find(key);
  return it != fields.end() && it->second.kind == FieldKind::BOOLEAN;
}

std::string EntityData::get_string(const std::string& key) const {
  return is_string(key) ? fields.at(key).string_value : std::string();
}

int EntityData::get_integer(const std::string& key) const {
  return is_integer(key) ? fields.at(key).int_value : 0;
}

bool EntityData::get_boolean(const std::string& key) const {
  return is_boolean(key) ? fields.at(key).bool_value : false;
}

bool EntityData::set_field(const std::string& key, const FieldValue& value) {
  if (is_common_key(key) || !LuaWriter::is_identifier(key)) {
    return false;
  }
  const auto it = fields.find(key);
  if (it != fields.end() && it->second.kind != value.kind) {
    return false;
  }
  fields[key] = value;
  return true;
}

bool EntityData::set_string(const std::string& key, const std::string& value) {
  return set_field(key, FieldValue::of_string(value));
}

bool EntityData::set_integer(const std::string& key, int value) {
  return set_field(key, FieldValue::of_integer(value));
}

bool EntityData::set_boolean(const std::string& key, bool value) {
  return set_field(key, FieldValue::of_boolean(value));
}

bool EntityData::is_field_optional(const std::string& /* key */) const {
  return false;
}

bool EntityData::is_field_unset(const std::string& /* key */) const {
  return false;
}

bool EntityData::is_common_key(const std::string& key) {
  return std::any_of(std::begin(common_keys), std::end(common_keys),
                     [&key](const char* common_key) { return key == common_key; });
}

bool EntityData::operator==(const EntityData& other) const {
  return type == other.type && name == other.name && layer == other.layer && xy == other.xy &&
         enabled_at_start == other.enabled_at_start && locked == other.locked &&
         group == other.group && user_properties == other.user_properties &&
         fields == other.fields;
}

EntityData EntityData::from_table(EntityType type, const LuaTable& table) {
  EntityData entity(type);
  const std::string& context = table.get_context();
  entity.layer = table.get_int("layer");
  entity.xy = Point(table.get_int("x"), table.get_int("y"));
  entity.name = table.opt_string("name", std::string());
  entity.enabled_at_start = table.opt_bool("enabled_at_start", true);
  entity.locked = table.opt_bool("locked", false);
  entity.group = table.opt_int("group", 0);
  if (entity.group < 0) {
    table.error("Bad field 'group' in " + context + " (a positive number is expected)");
  }

  table.for_each_table_in_list("user_properties", [&entity](const LuaTable& property, int) {
    property.check_fields({ "key", "value" });
    UserProperty pair(property.get_string("key"), property.get_string("value"));
    if (!is_user_property_key_valid(pair.first)) {
      property.error("Invalid user property key '" + pair.first + "' in " + property.get_context());
    }
    if (entity.has_user_property(pair.first)) {
      property.error("Duplicate user property '" + pair.first + "' in " + property.get_context());
    }
    entity.user_properties.push_back(std::move(pair));
  });

  // Every other field is a specific property, kept as it is.
  lua_State* l = table.get_lua_state();
  const int index = table.get_index();
  lua_pushnil(l);
  while (lua_next(l, index) != 0) {
    if (lua_type(l, -2) != LUA_TSTRING) {
      table.error("Invalid field in " + context + " (field names must be strings)");
    }
    const std::string key = table.copy_string(-2);
    if (is_common_key(key)) {
      lua_pop(l, 1);
      continue;
    }
    if (!LuaWriter::is_identifier(key)) {
      table.error("Invalid field name '" + key + "' in " + context);
    }
    FieldValue value;
    switch (lua_type(l, -1)) {
      case LUA_TSTRING:
        value = FieldValue::of_string(table.copy_string(-1));
        break;
      case LUA_TBOOLEAN:
        value = FieldValue::of_boolean(lua_toboolean(l, -1) != 0);
        break;
      case LUA_TNUMBER: {
        const double number = lua_tonumber(l, -1);
        if (number != std::floor(number) || number < INT32_MIN || number > INT32_MAX) {
          table.error("Bad field '" + key + "' in " + context + " (integer expected, got " +
                      LuaWriter::number_to_string(number) + ")");
        }
        value = FieldValue::of_integer(static_cast<int>(number));
        break;
      }
      default:
        table.error("Bad field '" + key + "' in " + context +
                    " (string, integer or boolean expected)");
    }
    // The node that keeps the field, besides its strings.
    table.charge(sizeof(FieldMap::value_type) + 4 * sizeof(void*));
    entity.fields[key] = std::move(value);
    lua_pop(l, 1);
  }
  return entity;
}

void EntityData::write(LuaWriter& writer) const {
  writer.begin_entry(get_type_name());
  writer.write_int("layer", layer);
  writer.write_int("x", xy.x);
  writer.write_int("y", xy.y);
  const auto write_field = [&writer](const FieldMap::value_type& field) {
    const FieldValue& value = field.second;
    switch (value.kind) {
      case FieldKind::STRING: writer.write_string(field.first, value.string_value); break;
      case FieldKind::INTEGER: writer.write_int(field.first, value.int_value); break;
      case FieldKind::BOOLEAN: writer.write_bool(field.first, value.bool_value); break;
    }
  };
  const auto ordered_fields = fields_in_file_order(fields);
  size_t next_field = 0;
  // Width and height stay next to the position.
  while (next_field < ordered_fields.size() &&
         (ordered_fields[next_field]->first == "width" ||
          ordered_fields[next_field]->first == "height")) {
    write_field(*ordered_fields[next_field]);
    ++next_field;
  }
  if (!name.empty()) {
    writer.write_string("name", name);
  }
  if (!enabled_at_start) {
    writer.write_bool("enabled_at_start", false);
  }
  if (locked) {
    writer.write_bool("locked", true);
  }
  if (group != 0) {
    writer.write_int("group", group);
  }
  for (; next_field < ordered_fields.size(); ++next_field) {
    write_field(*ordered_fields[next_field]);
  }
  if (!user_properties.empty()) {
    writer.write_raw_field("user_properties", user_properties_to_lua(user_properties));
  }
  writer.end_entry();
}

bool EntityData::import_from_lua(LuaImporter& importer) {
  EntityData entity;
  int count = 0;
  for (const auto& kvp : EnumInfoTraits<EntityType>::names()) {
    if (!EntityTypeInfo::can_be_stored_in_map_file(kvp.first)) {
      continue;
    }
    const EntityType entity_type = kvp.first;
    importer.add_entry(kvp.second, [&entity, &count, entity_type](const LuaTable& table) {
      if (++count > 1) {
        table.error("Only one entity is expected");
      }
      entity = from_table(entity_type, table);
    });
  }
  if (!importer.run()) {
    return false;
  }
  if (count == 0) {
    throw LuaDataException("No entity");
  }
  *this = entity;
  return true;
}

void EntityData::export_to_lua(LuaWriter& writer) const {
  write(writer);
}

}  // namespace Velmora
