/*
 * Stores the fields of map entities in reference-counted blocks that records share copy-on-write,
 * and reads and writes those records as Lua map entries. Each EntityData points at a Values block:
 * a header with type, group, name and user properties, followed in the same allocation by the
 * type's int32 numbers and then its std::string values, each found by a field's slot. Copies share
 * a block, and every setter that changes a value first calls own_values(), which copies the block
 * when another record or the process-wide block of defaults also holds it. The Reader turns a Lua
 * table, either a parsed literal or a table on a lua_State, into a record. Keys map to ids through
 * hash tables, values go into a per-type scratch block of a ValuesCache, and share() then hands
 * back an equal block already read or a new copy. write() does the reverse and leaves out optional
 * fields still at their defaults.
 */
#include "velmora/entity_data.h"
#include "lua_literal_reader.h"
#include "velmora/ground.h"
#include "velmora/lua_importer.h"
#include "velmora/lua_writer.h"
#include "velmora/starting_location_mode.h"
#include "velmora/transition.h"

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstring>
#include <new>
#include <unordered_set>

extern "C" {
#include <lauxlib.h>
#include <lua.h>
}

namespace Velmora {

namespace {

// Returned by reference when a record has no list of user properties, so callers always get a
// vector to iterate.
const std::vector<EntityData::UserProperty> no_user_properties;

/** Where the strings start in a block of values: after the numbers, aligned. */
size_t strings_offset(int num_numbers) {
  // Example: with three numbers and an alignment of 8 for std::string, the numbers take 12 bytes,
  // rounded up to 16 for the first string; zero numbers give an offset of 0.
  const size_t size = static_cast<size_t>(num_numbers) * sizeof(int32_t);
  const size_t alignment = alignof(std::string);
  return (size + alignment - 1) / alignment * alignment;
}

// Bytes a block needs after its header: the aligned numbers plus one std::string per string field.
size_t values_size(const EntityTypeFields& fields) {
  return strings_offset(fields.get_num_numbers()) +
      static_cast<size_t>(fields.get_num_strings()) * sizeof(std::string);
}

// The word naming what a restricted string field holds, used in the reader's "unknown ..."
// message; unrestricted fields fall back to "name".
const char* names_word(EntityFieldNames names) {
  switch (names) {
    case EntityFieldNames::GROUND: return EnumInfoTraits<Ground>::pretty_name.c_str();
    case EntityFieldNames::TRANSITION_STYLE: return EnumInfoTraits<Transition::Style>::pretty_name.c_str();
    case EntityFieldNames::STARTING_LOCATION_MODE:
      return EnumInfoTraits<StartingLocationMode>::pretty_name.c_str();
    case EntityFieldNames::ANY: break;
  }
  return "name";
}

// Builds the Lua text of a list of key/value tables, with both sides quoted by LuaWriter; one pair
// gives { { key = ..., value = ... } } and an empty list gives { }.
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

// ---------------------------------------------------------------- Values

/**
 * The name, user properties and field values of one or more records, with
 * the numbers and strings of the type's table right after the header.
 */
struct EntityData::Values {
  std::atomic<int> references{ 1 };  // Unused by the blocks of defaults, which live as long as the process.
  // Fixed for the block's life, since the numbers and strings after the header are laid out for
  // it.
  const EntityType type;
  // Copied with the fields and hashed by the reader's cache; set_group() and the reader both
  // refuse negative values.
  int group = 0;
  // Set only on the blocks of defaults: reference counting then skips them and release() never
  // frees them.
  bool lasting = false;
  // Points at the type's field table, found once in the constructor so that fields() needs no
  // lookup.
  const EntityTypeFields* const type_fields;
  std::string name;
  // Null when there are none: removing the last property resets it, so an empty list is never
  // kept.
  std::unique_ptr<std::vector<UserProperty>> user_properties;

  // Builds only the header; make() constructs the numbers and strings that follow it.
  explicit Values(EntityType type) : type(type), type_fields(&EntityTypeFields::of(type)) {}
  Values(const Values&) = delete;
  Values& operator=(const Values&) = delete;

  const EntityTypeFields& fields() const { return *type_fields; }
  // The numbers begin right after the header, which the static_assert in make() keeps aligned for
  // strings, and so for int32_t too.
  int32_t* numbers() {
    return reinterpret_cast<int32_t*>(reinterpret_cast<unsigned char*>(this) + sizeof(Values));
  }
  // Skips the numbers as rounded up by strings_offset(), so the first string lands on an aligned
  // address.
  std::string* strings() {
    return reinterpret_cast<std::string*>(reinterpret_cast<unsigned char*>(this) + sizeof(Values) +
                                          strings_offset(fields().get_num_numbers()));
  }
  // Same arithmetic as the non-const forms, which only compute addresses.
  const int32_t* numbers() const { return const_cast<Values*>(this)->numbers(); }
  const std::string* strings() const { return const_cast<Values*>(this)->strings(); }

  /** A block of the type's defaults, or a copy of another block, referenced once. */
  static Values* make(EntityType type, const Values* other = nullptr);
  // A relaxed increment is enough because the caller already holds a reference, so the block
  // cannot be freed meanwhile. Returns the block so it can be used in an initializer.
  static Values* add_reference(Values* values) noexcept {
    if (!values->lasting) {
      values->references.fetch_add(1, std::memory_order_relaxed);
    }
    return values;
  }
  static void release(Values* values) noexcept;
  /** The block of defaults that new records of the type share. */
  static Values* defaults(EntityType type);
  /** Whether no other record shares the block: it may change in place. */
  bool is_own() const { return !lasting && references.load(std::memory_order_acquire) == 1; }

  /** Whether the fields and the group hold the same values (the name and user properties aside). */
  bool same_fields(const Values& other) const {
    // The type is compared first, so when it matches both blocks have the same counts of numbers
    // and strings and the ranges line up.
    const EntityTypeFields& type_fields = fields();
    return type == other.type && group == other.group &&
           std::equal(numbers(), numbers() + type_fields.get_num_numbers(), other.numbers()) &&
           std::equal(strings(), strings() + type_fields.get_num_strings(), other.strings());
  }
  };

// Lets the numbers start at the offset after the header without breaking the alignment of the
// strings.
static_assert(alignof(std::string) >= alignof(int32_t), "numbers and strings share the alignment of strings");

// Allocates header and values in one piece, builds the header in place, then fills the values
// either from other or from the type's defaults. Only strings need construction; constructed
// counts how many exist, so an exception destroys just those before the memory is freed and the
// exception rethrown.
EntityData::Values* EntityData::Values::make(EntityType type, const Values* other) {
  const EntityTypeFields& type_fields = EntityTypeFields::of(type);
  static_assert(sizeof(Values) % alignof(std::string) == 0, "the values follow the header, aligned");
  // Example: a type with 3 numbers and 2 strings, with an alignment of 8, allocates sizeof(Values)
  // + 16 + 2 * sizeof(std::string).
  void* memory = ::operator new(sizeof(Values) + values_size(type_fields));
  Values* values = new (memory) Values(type);
  std::string* texts = values->strings();
  int constructed = 0;
  try {
    if (other != nullptr) {
      // The group, name and user properties are copied too, the properties as a new vector, so the
      // copy shares nothing mutable with other.
      values->group = other->group;
      values->name = other->name;
      if (other->user_properties != nullptr) {
        values->user_properties = std::make_unique<std::vector<UserProperty>>(*other->user_properties);
      }
      // Numbers are plain int32_t values in raw memory, so copying their bytes is their
      // construction.
      std::copy_n(other->numbers(), type_fields.get_num_numbers(), values->numbers());
      // Strings are built in slot order, so after a throw the first constructed slots are exactly
      // the ones to destroy.
      for (; constructed < type_fields.get_num_strings(); ++constructed) {
        new (&texts[constructed]) std::string(other->strings()[constructed]);
      }
    } else {
      // Every number field sets its slot to its default; the two passes keep numbers and strings
      // apart.
      for (const EntityField& field : type_fields.get_fields()) {
        if (field.is_number()) {
          values->numbers()[field.slot] = field.default_number;
        }
      }
      for (const EntityField& field : type_fields.get_fields()) {
        if (!field.is_number()) {
          // Slots follow key order, so each string is built at the next place.
          new (&texts[field.slot]) std::string(field.default_string);
          ++constructed;
        }
      }
    }
  } catch (...) {
    // The header's destructor frees the name and user properties but not the strings after it,
    // which are destroyed here first.
    for (int i = 0; i < constructed; ++i) {
      texts[i].~basic_string();
    }
    values->~Values();
    ::operator delete(memory);
    throw;
  }
  return values;
}

// fetch_sub returns the count before the decrement, so 1 means this was the last reference.
// acq_rel makes writes made through the other holders visible before the block is torn down.
// Lasting blocks of defaults return at once.
void EntityData::Values::release(Values* values) noexcept {
  if (values->lasting || values->references.fetch_sub(1, std::memory_order_acq_rel) != 1) {
    return;
  }
  // The strings live outside the header's members, so they are destroyed by hand, then the header,
  // then the raw memory.
  std::string* texts = values->strings();
  for (int i = 0; i < values->fields().get_num_strings(); ++i) {
    texts[i].~basic_string();
  }
  values->~Values();
  ::operator delete(values);
}

inline EntityData::Values* EntityData::Values::defaults(EntityType type) {
  // One block per type, made once and kept for the whole process: the list
  // too, never destroyed, so that the blocks stay reachable to the end.
  static const std::vector<Values*>& blocks = *new std::vector<Values*>([]() {
    // Indexed by the enum's value, with gaps between named values left null. Example: names for
    // values 0 and 2 give three entries, with entry 1 null.
    std::vector<Values*> result;
    for (const auto& kvp : EnumInfoTraits<EntityType>::names()) {
      const size_t index = static_cast<size_t>(kvp.first);
      if (result.size() <= index) {
        result.resize(index + 1, nullptr);
      }
      // Marked lasting after make(), so the block's initial count of 1 is never used.
      result[index] = make(kvp.first);
      result[index]->lasting = true;
    }
    return result;
  }());
  // Every call returns the same block for a type, so all new records of it share one allocation.
  return blocks[static_cast<size_t>(type)];
}

// ---------------------------------------------------------------- EntityData

EntityData::EntityData() :
  EntityData(EntityType::TILE) {
}

// Shares the lasting block of defaults: nothing is allocated until a field is changed.
EntityData::EntityData(EntityType type) :
  values(Values::defaults(type)) {
}

// The copy shares the block and adds one reference; the first change on either side makes a
// private copy through own_values().
EntityData::EntityData(const EntityData& other) :
  LuaData(other),
  layer(other.layer),
  xy(other.xy),
  enabled_at_start(other.enabled_at_start),
  locked(other.locked),
  values(Values::add_reference(other.values)) {
}

// Takes over the block without changing its count.
EntityData::EntityData(EntityData&& other) noexcept :
  LuaData(other),
  layer(other.layer),
  xy(other.xy),
  enabled_at_start(other.enabled_at_start),
  locked(other.locked),
  values(other.values) {
  // The moved-from entity becomes a crystal with its defaults: it may only be
  // destroyed or assigned to, as any moved-from object.
  other.values = Values::defaults(EntityType::CRYSTAL);
}

// The reference on the new block is added before the old one is released, so a block held by both
// records keeps a count of at least one throughout.
EntityData& EntityData::operator=(const EntityData& other) {
  if (this != &other) {
    LuaData::operator=(other);
    Values::add_reference(other.values);
    Values::release(values);
    values = other.values;
    layer = other.layer;
    xy = other.xy;
    enabled_at_start = other.enabled_at_start;
    locked = other.locked;
  }
  return *this;
}

// Releases the old block and takes the other's without changing its count; the other falls back to
// the lasting crystal defaults, which need no reference.
EntityData& EntityData::operator=(EntityData&& other) noexcept {
  if (this != &other) {
    LuaData::operator=(other);
    Values::release(values);
    values = other.values;
    other.values = Values::defaults(EntityType::CRYSTAL);
    layer = other.layer;
    xy = other.xy;
    enabled_at_start = other.enabled_at_start;
    locked = other.locked;
  }
  return *this;
}

// Frees the block only when this was its last reference; lasting defaults are left alone.
EntityData::~EntityData() {
  Values::release(values);
}

const int32_t* EntityData::numbers() const {
  return values->numbers();
}

const std::string* EntityData::strings() const {
  return values->strings();
}

// Copy-on-write: a block shared with other records, or a lasting block of defaults, is copied with
// make() before a change, and this record's reference to the old one is dropped. Setters compare
// first, so one that keeps the value keeps sharing.
EntityData::Values& EntityData::own_values() {
  if (!values->is_own()) {
    Values* copy = Values::make(values->type, values);
    Values::release(values);
    values = copy;
  }
  return *values;
}

const std::string& EntityData::get_name() const {
  return values->name;
}

// Comparing first keeps a shared block shared when the name does not change.
void EntityData::set_name(const std::string& name) {
  if (name != values->name) {
    own_values().name = name;
  }
}

bool EntityData::has_name() const {
  return !values->name.empty();
}

EntityType EntityData::get_type() const {
  return values->type;
}

bool EntityData::is_dynamic() const {
  // Every type but TILE counts as dynamic.
  return values->type != EntityType::TILE;
}

const EntityTypeFields& EntityData::get_type_fields() const {
  return *values->type_fields;
}

// Built once, by enum value, from the table of names; a type without an entry there is named by
// enum_to_name() instead.
const std::string& EntityData::get_type_name() const {
  // Every entry of a map file names its type: found by the number, not in the table of names.
  static const std::vector<const std::string*> names = []() {
    std::vector<const std::string*> result;
    for (const auto& kvp : EnumInfoTraits<EntityType>::names()) {
      const size_t index = static_cast<size_t>(kvp.first);
      if (result.size() <= index) {
        result.resize(index + 1, nullptr);
      }
      result[index] = &kvp.second;
    }
    return result;
  }();
  const size_t index = static_cast<size_t>(values->type);
  return index < names.size() && names[index] != nullptr ? *names[index] : enum_to_name(values->type);
}

const std::vector<EntityData::UserProperty>& EntityData::get_user_properties() const {
  // A record without properties returns the shared empty vector.
  return values->user_properties != nullptr ? *values->user_properties : no_user_properties;
}

int EntityData::get_user_property_count() const {
  return static_cast<int>(get_user_properties().size());
}

EntityData::UserProperty EntityData::get_user_property(int index) const {
  // Out of range, including any index when there are no properties, gives an empty pair; inside
  // the range the vector is known to exist.
  if (index < 0 || index >= get_user_property_count()) {
    return UserProperty();
  }
  return (*values->user_properties)[static_cast<size_t>(index)];
}

bool EntityData::has_user_property(const std::string& key) const {
  const std::vector<UserProperty>& properties = get_user_properties();
  return std::any_of(properties.begin(), properties.end(),
                     [&key](const UserProperty& property) { return property.first == key; });
}

bool EntityData::set_user_property(int index, const UserProperty& property) {
  // Fails for a bad index, for a key that is no valid identifier, or for a key held at another
  // index; reusing the same key at the same index is allowed.
  if (index < 0 || index >= get_user_property_count() ||
      !is_user_property_key_valid(property.first)) {
    return false;
  }
  // Linear check against the other entries, so that keys stay unique in the list.
  for (int i = 0; i < get_user_property_count(); ++i) {
    if (i != index && (*values->user_properties)[static_cast<size_t>(i)].first == property.first) {
      return false;
    }
  }
  // Copied before own_values(), which can swap out the block the argument may point into.
  const UserProperty copy = property;
  (*own_values().user_properties)[static_cast<size_t>(index)] = copy;
  return true;
}

bool EntityData::add_user_property(const UserProperty& property) {
  // Duplicate keys are refused, as in the reader.
  if (!is_user_property_key_valid(property.first) || has_user_property(property.first)) {
    return false;
  }
  // Copied before own_values() for the same reason as in set_user_property().
  const UserProperty copy = property;
  Values& own = own_values();
  // The list is made only when the first property arrives.
  if (own.user_properties == nullptr) {
    own.user_properties = std::make_unique<std::vector<UserProperty>>();
  }
  own.user_properties->push_back(copy);
  return true;
}

bool EntityData::remove_user_property(int index) {
  // A bad index fails before anything is copied.
  if (index < 0 || index >= get_user_property_count()) {
    return false;
  }
  Values& own = own_values();
  own.user_properties->erase(own.user_properties->begin() + index);
  // An empty list becomes null, so write() omits the field and share() may share the block again.
  if (own.user_properties->empty()) {
    own.user_properties.reset();
  }
  return true;
}

bool EntityData::is_user_property_key_valid(const std::string& key) {
  // Keys must be Lua identifiers as LuaWriter judges them; set, add and the reader all check
  // through here.
  return LuaWriter::is_identifier(key);
}

int EntityData::get_group() const {
  return values->group;
}

bool EntityData::set_group(int group) {
  // Negative groups are refused; zero, the value that write() omits, is allowed.
  if (group < 0) {
    return false;
  }
  if (group != values->group) {
    own_values().group = group;
  }
  return true;
}

const EntityField* EntityData::find_field(const std::string& key) const {
  // Legacy fields count as absent for every lookup by key.
  const EntityField* field = get_type_fields().find(key);
  return field != nullptr && !field->legacy ? field : nullptr;
}

bool EntityData::has_field(const std::string& key) const {
  return find_field(key) != nullptr;
}

bool EntityData::is_string(const std::string& key) const {
  const EntityField* field = find_field(key);
  return field != nullptr && field->kind == EntityFieldKind::STRING;
}

bool EntityData::is_integer(const std::string& key) const {
  const EntityField* field = find_field(key);
  return field != nullptr && field->kind == EntityFieldKind::INTEGER;
}

bool EntityData::is_boolean(const std::string& key) const {
  const EntityField* field = find_field(key);
  return field != nullptr && field->kind == EntityFieldKind::BOOLEAN;
}

std::string EntityData::get_string(const std::string& key) const {
  // An unknown key, or one of another kind, gives an empty string rather than an error.
  return is_string(key) ? get_string(*find_field(key)) : std::string();
}

int EntityData::get_integer(const std::string& key) const {
  // 0 for an unknown key or one of another kind.
  return is_integer(key) ? get_number(*find_field(key)) : 0;
}

bool EntityData::get_boolean(const std::string& key) const {
  // Booleans are stored as numbers, and any nonzero number is true.
  return is_boolean(key) ? get_number(*find_field(key)) != 0 : false;
}

// No checks: the field must belong to this record's type, since its slot indexes this block's
// strings.
const std::string& EntityData::get_string(const EntityField& field) const {
  return strings()[field.slot];
}

int EntityData::get_number(const EntityField& field) const {
  // No checks: the field must belong to this record's type, since its slot indexes this block's
  // numbers.
  return numbers()[field.slot];
}

// Only optional fields can be unset: an unset field is one still at its default, which write()
// leaves out.
bool EntityData::is_unset(const EntityField& field) const {
  if (!field.optional) {
    return false;
  }
  if (field.is_number()) {
    return get_number(field) == field.default_number;
  }
  // Most defaults are empty: told without measuring them.
  const std::string& value = get_string(field);
  return field.default_string[0] == '\0' ? value.empty() : value == field.default_string;
}

bool EntityData::set_string(const EntityField& field, const std::string& value) {
  // Fields restricted to a set of names refuse other values and leave the record unchanged.
  if (!is_allowed_name(field.names, value)) {
    return false;
  }
  // Only a changed value costs a copy of a shared block.
  if (strings()[field.slot] != value) {
    own_values().strings()[field.slot] = value;
  }
  return true;
}

void EntityData::set_number(const EntityField& field, int value) {
  // Booleans are kept as 0 or 1 so that equal records compare and hash equal: setting a boolean to
  // 5 stores 1.
  const int32_t number = field.kind == EntityFieldKind::BOOLEAN ? (value != 0 ? 1 : 0) : value;
  if (numbers()[field.slot] != number) {
    own_values().numbers()[field.slot] = number;
  }
}

bool EntityData::set_string(const std::string& key, const std::string& value) {
  // Fails for an unknown or non-string key before the name check in set_string(field, value).
  return is_string(key) && set_string(*find_field(key), value);
}

bool EntityData::set_integer(const std::string& key, int value) {
  // Fails for a key that is unknown or not an integer field.
  if (!is_integer(key)) {
    return false;
  }
  set_number(*find_field(key), value);
  return true;
}

bool EntityData::set_boolean(const std::string& key, bool value) {
  // Fails for a key that is unknown or not a boolean field.
  if (!is_boolean(key)) {
    return false;
  }
  set_number(*find_field(key), value ? 1 : 0);
  return true;
}

bool EntityData::is_field_optional(const std::string& key) const {
  const EntityField* field = find_field(key);
  return field != nullptr && field->optional;
}

bool EntityData::is_field_unset(const std::string& key) const {
  // False for an unknown key as well, so has_field() is needed to tell absence from a set value.
  const EntityField* field = find_field(key);
  return field != nullptr && is_unset(*field);
}

bool EntityData::is_common_key(const std::string& key) {
  // Key ids below NUM_COMMON_KEYS are the keys every entity shares, such as layer, x and y; a
  // negative id means an unknown key.
  const int id = EntityFieldKeys::find(key.data(), key.size());
  return id >= 0 && id < EntityFieldKeys::NUM_COMMON_KEYS;
}

bool EntityData::is_allowed_name(EntityFieldNames names, std::string_view value) {
  // A value is allowed when it parses as the enumeration the field names.
  switch (names) {
    case EntityFieldNames::ANY:
      return true;
    case EntityFieldNames::GROUND: {
      Ground ground;
      return try_name_to_enum(value, ground);
    }
    case EntityFieldNames::TRANSITION_STYLE: {
      Transition::Style style;
      return try_name_to_enum(value, style);
    }
    case EntityFieldNames::STARTING_LOCATION_MODE: {
      StartingLocationMode mode;
      return try_name_to_enum(value, mode);
    }
  }
  // Reached only by a value outside the enumerators listed.
  return false;
}

bool EntityData::operator==(const EntityData& other) const {
  // Position, layer and flags live in the record, not in the block, so they are compared first.
  if (get_type() != other.get_type() || layer != other.layer || xy != other.xy ||
      enabled_at_start != other.enabled_at_start || locked != other.locked) {
    return false;
  }
  // Two records sharing a block are equal at once; otherwise the name and properties are compared,
  // then the fields.
  return values == other.values ||
         (values->name == other.values->name && get_user_properties() == other.get_user_properties() &&
          values->same_fields(*other.values));
}

// Writes one entry named by the type: position first, then any leading width and height, then the
// name, enabled_at_start only when false, locked only when true and group only when nonzero. The
// other fields follow unless unset, and the user properties come last as raw Lua text.
void EntityData::write(LuaWriter& writer) const {
  // Every key an entity may write, made ready once, by key id.
  static const std::vector<LuaWriter::Key> keys = []() {
    // Indexed by key id, in the order of EntityFieldKeys::get_all().
    std::vector<LuaWriter::Key> result;
    for (const std::string& key : EntityFieldKeys::get_all()) {
      result.emplace_back(key);
    }
    return result;
  }();
  writer.begin_entry(get_type_name());
  writer.write_int(keys[EntityFieldKeys::LAYER], layer);
  writer.write_int(keys[EntityFieldKeys::X], xy.x);
  writer.write_int(keys[EntityFieldKeys::Y], xy.y);
  const std::vector<const EntityField*>& order = get_type_fields().get_file_order();
  const auto write_field = [this, &writer](const EntityField& field) {
    const LuaWriter::Key& key = keys[static_cast<size_t>(field.key_id)];
    switch (field.kind) {
      case EntityFieldKind::STRING: writer.write_string(key, get_string(field)); break;
      case EntityFieldKind::INTEGER: writer.write_int(key, get_number(field)); break;
      case EntityFieldKind::BOOLEAN: writer.write_bool(key, get_number(field) != 0); break;
    }
  };
  // Looked up once, on the first call.
  static const int width_id = EntityFieldKeys::find("width", 5);
  static const int height_id = EntityFieldKeys::find("height", 6);
  // Counts the fields already written, so the loop at the end resumes after them; only width and
  // height at the very front of the file order are taken here.
  size_t next = 0;
  // The size stays next to the position.
  while (next < order.size() && (order[next]->key_id == width_id || order[next]->key_id == height_id)) {
    write_field(*order[next]);
    ++next;
  }
  if (has_name()) {
    writer.write_string(keys[EntityFieldKeys::NAME], values->name);
  }
  if (!enabled_at_start) {
    writer.write_bool(keys[EntityFieldKeys::ENABLED_AT_START], false);
  }
  if (locked) {
    writer.write_bool(keys[EntityFieldKeys::LOCKED], true);
  }
  if (values->group != 0) {
    writer.write_int(keys[EntityFieldKeys::GROUP], values->group);
  }
  for (; next < order.size(); ++next) {
    // Required fields are always written; optional ones only when they differ from their default.
    if (!is_unset(*order[next])) {
      write_field(*order[next]);
    }
  }
  if (values->user_properties != nullptr) {
    // The list is never empty here, since an emptied list is reset to null.
    writer.write_raw_field("user_properties", user_properties_to_lua(*values->user_properties));
  }
  writer.end_entry();
}

bool EntityData::import_from_lua(LuaImporter& importer) {
  // Read into a local first, so a failed import leaves this record unchanged.
  EntityData entity;
  int count = 0;
  // Shared by the handlers, each a copy of the lambda, so all entries use one reader and its cache
  // of blocks.
  auto reader = std::make_shared<Reader>();
  for (const auto& kvp : EnumInfoTraits<EntityType>::names()) {
    // Types that a map file cannot hold get no handler.
    if (!EntityTypeInfo::can_be_stored_in_map_file(kvp.first)) {
      continue;
    }
    const EntityType entity_type = kvp.first;
    importer.add_entry(kvp.second, [&entity, &count, reader, entity_type](const LuaTable& table) {
      // A second entry of any type is reported as an error.
      if (++count > 1) {
        table.error("Only one entity is expected");
      }
      // Each entry replaces the local record.
      entity = reader->read(entity_type, table);
    });
  }
  if (!importer.run()) {
    return false;
  }
  // A text without any entry runs without error, so the absence is reported here.
  if (count == 0) {
    throw LuaDataException("No entity");
  }
  *this = std::move(entity);
  return true;
}

void EntityData::export_to_lua(LuaWriter& writer) const {
  // What the engine alone makes would give a text that no map file, nor the
  // import of one entity, reads back.
  if (!EntityTypeInfo::can_be_stored_in_map_file(get_type())) {
    throw LuaDataException("Cannot export an entity of type '" + get_type_name() +
                           "': a map file cannot hold it");
  }
  write(writer);
}

// ---------------------------------------------------------------- Reader

namespace {

constexpr size_t key_slots = 1024;  // A power of two, well above the number of keys: few probes.

size_t address_hash(const char* address) {
  // The shift drops low bits that alignment leaves at zero before the multiply spreads the rest;
  // callers then shift by 8 and mask to key_slots.
  return static_cast<size_t>((reinterpret_cast<uintptr_t>(address) >> 3) * 0x9E3779B97F4A7C15ull);
}

}  // namespace

/**
 * The blocks of values of the entities read so far, found by their fields, and
 * what an entry is read into: a block of its type for the numbers, the name
 * and the user properties, and the texts of its strings where the table holds
 * them, copied only into a new block.
 */
struct EntityData::ValuesCache {
  // Scratch blocks, one per type read so far, reset by start() for each entry and never handed to
  // a record.
  std::vector<Values*> read_blocks;  // By type.
  std::vector<const Values*> default_blocks;  // By type: Values::defaults(), at hand.
  // Views of the strings of the lasting defaults, which stay valid for the whole process.
  std::vector<std::vector<std::string_view>> default_texts;  // By type.
  // The current entry's strings: views of the defaults, each replaced by a view into the table's
  // text when its field is read, and copied into a block only by share().
  std::vector<std::string_view> read_texts;
  std::vector<Values*> slots;        // Open addressing by the hash of the fields; null: free.
  // Blocks held in slots; kept at most half the table size, so probing always reaches a free slot.
  size_t count = 0;

  // Starts at 1024 slots; the size stays a power of two, so masks replace modulo.
  ValuesCache() : slots(1024, nullptr) {}
  // Drops the cache's own references; records that share a block keep it alive.
  ~ValuesCache() {
    for (Values* values : read_blocks) {
      if (values != nullptr) {
        Values::release(values);
      }
    }
    for (Values* values : slots) {
      if (values != nullptr) {
        Values::release(values);
      }
    }
  }
  ValuesCache(const ValuesCache&) = delete;
  ValuesCache& operator=(const ValuesCache&) = delete;

  /** The block of the type to read an entry into, and its texts, holding the defaults. */
  Values& start(EntityType type) {
    // The scratch block for a type is made on its first entry, together with the views of that
    // type's defaults.
    const size_t index = static_cast<size_t>(type);
    if (read_blocks.size() <= index) {
      read_blocks.resize(index + 1, nullptr);
    }
    if (read_blocks[index] == nullptr) {
      read_blocks[index] = Values::make(type);
      default_texts.resize(read_blocks.size());
      default_blocks.resize(read_blocks.size(), nullptr);
      const Values& defaults = *Values::defaults(type);
      default_blocks[index] = &defaults;
      default_texts[index].assign(defaults.strings(), defaults.strings() + defaults.fields().get_num_strings());
    }
    Values& values = *read_blocks[index];
    // Every entry starts from the defaults: group 0, no name, no properties and default numbers.
    values.group = 0;
    values.name.clear();
    values.user_properties.reset();
    const Values& defaults = *default_blocks[index];
    std::copy_n(defaults.numbers(), values.fields().get_num_numbers(), values.numbers());
    // The scratch block's own strings stay at their defaults; the entry's strings are tracked only
    // as views here.
    read_texts = default_texts[index];
    return values;
  }

  static size_t hash(EntityType type, int group, const int32_t* numbers, int num_numbers,
                     const std::string_view* texts, int num_texts) {
    // Seeded by the type plus one; each value is then xored in and multiplied. Texts mix their
    // length before their bytes, so "ab","c" and "a","bc" differ. Bytes go in eight at a time, in
    // host order, then one by one for the tail.
    uint64_t result = static_cast<uint64_t>(type) + 1;
    const auto mix = [&result](uint64_t value) { result = (result ^ value) * 0x100000001B3ull; };
    mix(static_cast<uint32_t>(group));
    for (int i = 0; i < num_numbers; ++i) {
      mix(static_cast<uint32_t>(numbers[i]));
    }
    for (int i = 0; i < num_texts; ++i) {
      const std::string_view text = texts[i];
      mix(text.size());
      size_t j = 0;
      for (; j + 8 <= text.size(); j += 8) {
        uint64_t bytes = 0;
        std::memcpy(&bytes, text.data() + j, 8);
        mix(bytes);
      }
      for (; j < text.size(); ++j) {
        mix(static_cast<unsigned char>(text[j]));
      }
    }
    // Folds high bits into the low ones, which the masks of the slot table use.
    return static_cast<size_t>(result ^ (result >> 29));
  }

  // The same hash over a stored block, with its strings seen as views; grow() relies on it
  // matching the hash share() computed from the read texts.
  static size_t hash(const Values& values) {
    const EntityTypeFields& fields = values.fields();
    std::vector<std::string_view> texts(values.strings(), values.strings() + fields.get_num_strings());
    return hash(values.type, values.group, values.numbers(), fields.get_num_numbers(), texts.data(),
                fields.get_num_strings());
  }

  /** Whether a block holds the fields read. */
  bool holds(const Values& values, const Values& read) const {
    // Name and user properties are not compared, since share() caches only blocks that have
    // neither.
    const EntityTypeFields& fields = read.fields();
    if (values.type != read.type || values.group != read.group ||
        !std::equal(read.numbers(), read.numbers() + fields.get_num_numbers(), values.numbers())) {
      return false;
    }
    // Texts compare by size first, then with LuaLiteralReader::same_text.
    for (size_t i = 0; i < read_texts.size(); ++i) {
      const std::string& text = values.strings()[i];
      if (text.size() != read_texts[i].size() ||
          !LuaLiteralReader::same_text(text.data(), read_texts[i].data(), text.size())) {
        return false;
      }
    }
    return true;
  }

  /** The block the entity read keeps: one equal to it already made, or a new one. */
  Values* share(const Values& read, const LuaTable& table) {
    // Charges the block to the table, copies the scratch block (numbers, group, name, properties
    // and default strings), then overwrites each string with the text read.
    const auto make_copy = [this, &read, &table]() {
      table.charge(sizeof(Values) + values_size(read.fields()));
      Values* values = Values::make(read.type, &read);
      for (size_t i = 0; i < read_texts.size(); ++i) {
        values->strings()[i].assign(read_texts[i].data(), read_texts[i].size());
      }
      return values;
    };
    // Records with a name or user properties are never cached, so cached blocks hold neither.
    if (!read.name.empty() || read.user_properties != nullptr) {
      return make_copy();  // Its own anyway.
    }
    const EntityTypeFields& fields = read.fields();
    const size_t read_hash = hash(read.type, read.group, read.numbers(), fields.get_num_numbers(),
                                  read_texts.data(), static_cast<int>(read_texts.size()));
    const size_t mask = slots.size() - 1;
    // Linear probing from the hash; a null slot ends the search.
    size_t slot = read_hash & mask;
    while (slots[slot] != nullptr) {
      if (holds(*slots[slot], read)) {
        // A hit costs no allocation: the record gets one more reference, and the scratch block
        // stays free for the next entry.
        return Values::add_reference(slots[slot]);
      }
      slot = (slot + 1) & mask;
    }
    Values* values = make_copy();
    // Grows before the table reaches half full: at 1024 slots, adding a 513th block doubles the
    // table to 2048. Past max_slots, new blocks are returned uncached.
    if (count * 2 >= slots.size()) {
      if (slots.size() >= max_slots) {
        return values;  // Many different entities: the next ones keep their own.
      }
      grow();
      // The mask changed with the size, so the free slot is searched for again.
      slot = read_hash & (slots.size() - 1);
      while (slots[slot] != nullptr) {
        slot = (slot + 1) & (slots.size() - 1);
      }
    }
    // The cache keeps one reference, and the record keeps the one make() gave.
    Values::add_reference(values);  // The cache's.
    slots[slot] = values;
    ++count;
    return values;
  }

  // Doubles the table and reinserts each block by rehashing it; after the swap, old holds the
  // previous slots.
  void grow() {
    std::vector<Values*> old(slots.size() * 2, nullptr);
    old.swap(slots);
    const size_t mask = slots.size() - 1;
    for (Values* values : old) {
      if (values != nullptr) {
        size_t slot = hash(*values) & mask;
        while (slots[slot] != nullptr) {
          slot = (slot + 1) & mask;
        }
        slots[slot] = values;
      }
    }
  }

  // With growth stopping here, at most half of these slots, 32768 blocks, are cached.
  static constexpr size_t max_slots = 1u << 16;
};

// Key ids are found by address for tables on a lua_State, through key_table filled by prepare(),
// and by text hash for literal tables, through literal_key_table built here once. Both use linear
// probing over key_slots entries.
EntityData::Reader::Reader() :
  key_table(key_slots, { nullptr, -1 }),
  literal_key_table(key_slots) {
  // The literal reader gives each key with the hash of its text.
  const std::vector<std::string>& keys = EntityFieldKeys::get_all();
  for (size_t i = 0; i < keys.size(); ++i) {
    const uint32_t hash = LuaLiteralReader::hash(keys[i].data(), keys[i].size());
    size_t slot = hash & (key_slots - 1);
    // A slot with a negative id is free, the same test find_key uses to stop.
    while (literal_key_table[slot].id >= 0) {
      slot = (slot + 1) & (key_slots - 1);
    }
    literal_key_table[slot] = { hash, static_cast<int>(i), keys[i].size(), keys[i].data() };
  }
}

EntityData::Reader::~Reader() = default;

void EntityData::Reader::prepare(lua_State* state) {
  // Remembered so that read() calls prepare() again only when the state changes.
  l = state;
  // Addresses from another state mean nothing here, so the table is emptied first.
  std::fill(key_table.begin(), key_table.end(), std::pair<const char*, int>(nullptr, -1));
  // The keys stay alive as long as the state, in a table of the registry: a
  // key read later with the same text is the same string, at the same address.
  const std::vector<std::string>& keys = EntityFieldKeys::get_all();
  lua_createtable(l, static_cast<int>(keys.size()), 0);
  for (size_t i = 0; i < keys.size(); ++i) {
    lua_pushlstring(l, keys[i].data(), keys[i].size());
    const char* address = lua_tostring(l, -1);
    // Must match the slot computation in find_key(address).
    size_t slot = (address_hash(address) >> 8) & (key_slots - 1);
    while (key_table[slot].first != nullptr) {
      slot = (slot + 1) & (key_slots - 1);
    }
    key_table[slot] = { address, static_cast<int>(i) };
    // Stores the string at index i+1 and pops it, leaving the table on top.
    lua_rawseti(l, -2, static_cast<int>(i) + 1);
  }
  // Anchors the table in the registry and pops it, so the key strings stay alive with the state.
  luaL_ref(l, LUA_REGISTRYINDEX);
}

// Returns -1 for a string that is not one of the keys, once an empty slot is reached.
int EntityData::Reader::find_key(const char* address) const {
  size_t slot = (address_hash(address) >> 8) & (key_slots - 1);
  while (key_table[slot].first != nullptr) {
    if (key_table[slot].first == address) {
      return key_table[slot].second;
    }
    slot = (slot + 1) & (key_slots - 1);
  }
  return -1;
}

// Compares hash, size and text, so keys whose hashes collide are told apart; a free slot ends the
// search with -1.
inline int EntityData::Reader::find_key(const char* text, size_t size, uint32_t hash) const {
  const LiteralKey* const slots = literal_key_table.data();
  for (size_t slot = hash & (key_slots - 1);; slot = (slot + 1) & (key_slots - 1)) {
    const LiteralKey& candidate = slots[slot];
    if (candidate.id < 0) {
      return -1;
    }
    if (candidate.hash == hash && candidate.size == size && LuaLiteralReader::same_text(candidate.text, text, size)) {
      return candidate.id;
    }
  }
}

// Reads one entry into a new record. Fields are checked as they come and errors go through
// table.error; when one occurs, the table is scanned again so that the message does not depend on
// iteration order. Required fields are checked after all fields have been read, and the block
// comes from the cache.
EntityData EntityData::Reader::read(EntityType type, const LuaTable& table) {
  const LuaLiteralTable* literal = table.get_literal();
  // Only tables on a lua_State need the address table; literal tables carry their key hashes.
  if (literal == nullptr) {
    lua_State* state = table.get_lua_state();
    if (state != l) {
      prepare(state);
    }
  }
  const std::string& context = table.get_context();
  // Starts on the lasting block of defaults, so nothing is released when the block is replaced at
  // the end.
  EntityData entity(type);
  const EntityTypeFields& type_fields = entity.get_type_fields();
  const std::vector<EntityField>& fields = type_fields.get_fields();
  if (values_cache == nullptr) {
    values_cache = std::make_unique<ValuesCache>();
  }
  // The fields are read into a block of the reader's own, which the entity
  // then shares with the equal entities read before, or copies.
  Values& read_values = values_cache->start(type);
  // Taken after start(), so both point at values just reset to the type's defaults.
  int32_t* const numbers = read_values.numbers();
  std::string_view* const strings = values_cache->read_texts.data();
  // What the entity keeps counts against the file's memory: the record now,
  // each string as it is copied, and a new block of values.
  table.charge(sizeof(EntityData));

  // Reports through table.error, whose exceptions the catch below collects.
  const auto bad_kind = [&table, &context](const char* key, const char* expected, int actual) {
    table.error("Bad field '" + std::string(key) + "' in " + context + " (" + expected +
                " expected, got " + LuaTable::type_name(actual) + ")");
  };
  // An integer in the range of int.
  const auto read_int = [&](const char* key, const LuaValue& value) {
    if (value.type != LuaValue::NUMBER) {
      bad_kind(key, "integer", value.type);
    }
    const double number = value.number;
    if (!(number >= INT32_MIN && number <= INT32_MAX) || number != static_cast<double>(static_cast<int>(number))) {
      table.error("Bad field '" + std::string(key) + "' in " + context + " (integer expected, got " +
                  LuaWriter::number_to_string(number) + ")");
    }
    return static_cast<int>(number);
  };

  bool has_layer = false;
  bool has_x = false;
  bool has_y = false;
  // One bit per field, by its index in the type's field list, matched later against
  // get_required_mask().
  uint32_t seen = 0;
  const auto read_field = [&](const LuaValue& key, const LuaValue& value, int key_id) {
    if (key.type != LuaValue::STRING) {
      table.error("Invalid field in " + context + " (field names must be strings)");
    }
    // Ids below NUM_COMMON_KEYS are keys of every entity and have no field; for higher ids the
    // type must have the key.
    const EntityField* field = key_id >= EntityFieldKeys::NUM_COMMON_KEYS ?
        type_fields.find_by_key_id(key_id) : nullptr;
    if (key_id < 0 || (key_id >= EntityFieldKeys::NUM_COMMON_KEYS && field == nullptr)) {
      table.error("Unknown field '" + std::string(key.text, key.size) + "' in " + context);
    }

    if (field != nullptr) {
      switch (field->kind) {
        case EntityFieldKind::STRING: {
          if (value.type != LuaValue::STRING) {
            bad_kind(field->key, "string", value.type);
          }
          table.charge(value.size);
          const std::string_view text(value.text, value.size);
          // Only a view is kept; the text is copied into a block in share() if the entry needs a
          // new one.
          strings[field->slot] = text;
          // Names are checked after storing, so the error can quote the text.
          if (field->names != EntityFieldNames::ANY && !is_allowed_name(field->names, text)) {
            table.error("Bad field '" + std::string(field->key) + "' in " + context + " (unknown " +
                        names_word(field->names) + " '" + std::string(text) + "')");
          }
          break;
        }
        case EntityFieldKind::INTEGER:
          numbers[field->slot] = read_int(field->key, value);
          break;
        case EntityFieldKind::BOOLEAN:
          if (value.type != LuaValue::BOOLEAN) {
            bad_kind(field->key, "boolean", value.type);
          }
          numbers[field->slot] = value.boolean ? 1 : 0;
          break;
      }
      // The pointer difference gives the field's index in the type's list.
      seen |= 1u << static_cast<unsigned>(field - fields.data());
      return;
    }

    switch (key_id) {
      case EntityFieldKeys::LAYER:
        // layer, x and y live in the record itself, not in the block.
        entity.layer = read_int("layer", value);
        has_layer = true;
        break;
      case EntityFieldKeys::X:
        entity.xy.x = read_int("x", value);
        has_x = true;
        break;
      case EntityFieldKeys::Y:
        entity.xy.y = read_int("y", value);
        has_y = true;
        break;
      case EntityFieldKeys::NAME: {
        if (value.type != LuaValue::STRING) {
          bad_kind("name", "string", value.type);
        }
        table.charge(value.size);
        // The name makes the block unique, so share() copies it rather than looking it up.
        read_values.name.assign(value.text, value.size);
        break;
      }
      case EntityFieldKeys::ENABLED_AT_START:
      case EntityFieldKeys::LOCKED: {
        const char* name = key_id == EntityFieldKeys::LOCKED ? "locked" : "enabled_at_start";
        if (value.type != LuaValue::BOOLEAN) {
          bad_kind(name, "boolean", value.type);
        }
        (key_id == EntityFieldKeys::LOCKED ? entity.locked : entity.enabled_at_start) = value.boolean;
        break;
      }
      case EntityFieldKeys::GROUP:
        read_values.group = read_int("group", value);
        // read_int() has already ensured an int, and zero passes.
        if (read_values.group < 0) {
          table.error("Bad field 'group' in " + context + " (a positive number is expected)");
        }
        break;
      case EntityFieldKeys::USER_PROPERTIES: {
        // The keys met so far, so that a long list is checked in linear time.
        std::unordered_set<std::string> keys;
        table.for_each_table_in_list("user_properties", [&read_values, &keys](const LuaTable& property, int) {
          property.check_fields({ "key", "value" });
          UserProperty pair(property.get_string("key"), property.get_string("value"));
          if (!is_user_property_key_valid(pair.first)) {
            property.error("Invalid user property key '" + pair.first + "' in " + property.get_context());
          }
          if (!keys.insert(pair.first).second) {
            property.error("Duplicate user property '" + pair.first + "' in " + property.get_context());
          }
          // Charged per property: the pair, its key and a few pointers of overhead, as estimated
          // here.
          property.charge(sizeof(UserProperty) + pair.first.size() + 4 * sizeof(void*));
          if (read_values.user_properties == nullptr) {
            read_values.user_properties = std::make_unique<std::vector<UserProperty>>();
          }
          read_values.user_properties->push_back(std::move(pair));
        });
        break;
      }
      // A common key with no case here is accepted and ignored.
      default:
        break;
    }
  };

  // Non-string keys get -1, which read_field() turns into an error. The hash is used only for
  // literal tables.
  const auto key_id_of = [&](const LuaValue& key, uint32_t hash) {
    if (key.type != LuaValue::STRING) {
      return -1;
    }
    // A string key of a Lua state is the one string of its text: found by its address.
    return literal != nullptr ? find_key(key.text, key.size, hash) : find_key(key.text);
  };
  try {
    if (literal != nullptr) {
      // Literal fields carry the hash of their key, so no hashing is done here.
      for (uint32_t i = 0; i < literal->num_fields; ++i) {
        const LuaLiteralField& field = literal->fields[i];
        read_field(field.key, field.value, key_id_of(field.key, field.key_hash));
      }
    } else {
      table.for_each_field([&](const LuaValue& key, const LuaValue& value) {
        // Live tables give no key hash, so 0 is passed; lookups by address do not use it.
        read_field(key, value, key_id_of(key, 0));
      });
    }
  } catch (const LuaDataException&) {
    // Of several wrong fields, the one reported does not depend on the order
    // of the table (LuaJIT's changes from one state to the next): a key that
    // is no string first, else the first wrong field in byte order of the keys.
    bool found = false;
    // Records whether the kept error came from a non-string key, which then wins over all later
    // ones.
    bool found_invalid_key = false;
    std::string first_key;
    std::string first_message;
    table.for_each_field([&](const LuaValue& key, const LuaValue& value) {
      const bool invalid_key = key.type != LuaValue::STRING;
      const std::string name = invalid_key ? std::string() : std::string(key.text, key.size);
      // Skips fields that cannot beat the kept error. Example: with bad fields y and color, color
      // is kept whichever comes first, since it sorts lower.
      if (found && (found_invalid_key || (!invalid_key && name >= first_key))) {
        return;
      }
      // A failed read may leave what it pushed on the stack, under the iteration's key.
      const int top = literal == nullptr ? lua_gettop(l) : 0;
      try {
        // Each field is read again alone; the scratch values it overwrites are discarded with the
        // error.
        read_field(key, value, key_id_of(key, invalid_key ? 0 : LuaLiteralReader::hash(key.text, key.size)));
      } catch (const LuaDataException& exception) {
        if (literal == nullptr) {
          lua_settop(l, top);
        }
        found = true;
        found_invalid_key = invalid_key;
        first_key = name;
        first_message = exception.what();
      }
    });
    // If no field fails on its own, the original error is rethrown.
    if (!found) {
      throw;
    }
    throw LuaDataException(first_message);
  }

  // layer, x and y are required for every type and are reported in that order.
  for (const auto& common : { std::make_pair(has_layer, "layer"), std::make_pair(has_x, "x"),
                              std::make_pair(has_y, "y") }) {
    if (!common.first) {
      table.error("Missing field '" + std::string(common.second) + "' in " + context);
    }
  }
  // Required type fields not seen; the first missing one in field order is reported.
  const uint32_t missing = type_fields.get_required_mask() & ~seen;
  if (missing != 0) {
    for (size_t i = 0; i < fields.size(); ++i) {
      if ((missing & (1u << i)) != 0) {
        table.error("Missing field '" + std::string(fields[i].key) + "' in " + context);
      }
    }
  }
  // The record held the lasting block of defaults until now: nothing to release.
  entity.values = values_cache->share(read_values, table);
  // The record holds one reference to the shared or new block.
  return entity;
}

}  // namespace Velmora
