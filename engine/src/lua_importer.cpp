#include "velmora/lua_importer.h"
#include "velmora/file_tools.h"
#include "velmora/lua_data.h"
#include "velmora/lua_writer.h"
#include "lua_import_budget.h"
#include "lua_literal_reader.h"
#include "lua_source_scanner.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string_view>
#include <utility>

extern "C" {
#include <lauxlib.h>
#include <lua.h>
#include <luajit.h>
#include <lualib.h>
}

namespace Velmora {

namespace {

// Name of the first piece of a file inside Lua; the other pieces are named
// "data+N", N being the number of lines before them, so that every message
// and every function knows its line in the whole file.
constexpr const char* chunk_prefix = "data";

constexpr int hook_interval = 1000;
constexpr size_t default_min_chunk_size = 64 * 1024;
// What a copied string costs besides its bytes.
constexpr size_t string_cost = sizeof(std::string);

}  // namespace

namespace {

// Registry key of the FFI library loaded with a new state.
char ffi_library_key = 0;

int load_ffi_library(lua_State* l) {
  lua_pushlightuserdata(l, &ffi_library_key);
  lua_pushcfunction(l, &luaopen_ffi);
  lua_pushliteral(l, LUA_FFILIBNAME);
  lua_call(l, 1, 1);
  lua_rawset(l, LUA_REGISTRYINDEX);
  return 0;
}

}  // namespace

lua_State* new_lua_state_without_libraries() {
  lua_State* l = luaL_newstate();
  if (l == nullptr) {
    return nullptr;
  }
  if (lua_cpcall(l, &load_ffi_library, nullptr) != 0) {
    lua_close(l);
    return nullptr;
  }
  return l;
}

const char* const lua_out_of_memory_message = "not enough memory to read the file";
const char* const lua_out_of_time_message = "reading the file takes too long (endless loop?)";

void LuaImportBudget::start(size_t buffer_size) {
  memory_limit = LuaImporter::memory_limit_for(buffer_size);
  instruction_limit = LuaImporter::instruction_limit_for(buffer_size);
  allocation_limit = LuaImporter::allocation_limit_for(buffer_size);
  deadline = std::chrono::steady_clock::now() + LuaImporter::time_limit_for(buffer_size);
}

void* LuaImportBudget::allocate(void* ud, void* pointer, size_t old_size, size_t new_size) {
  LuaImportBudget* budget = static_cast<LuaImportBudget*>(ud);
  if (pointer == nullptr) {
    old_size = 0;  // Holds the kind of object being made, not a size.
  }
  if (new_size == 0) {
    budget->state_allocate(budget->state_allocator_data, pointer, old_size, 0);
    budget->memory_used -= old_size;
    return nullptr;
  }
  if (new_size > old_size) {
    const size_t growth = new_size - old_size;
    if (growth > budget->memory_limit - budget->memory_used) {
      return nullptr;
    }
    budget->allocated += growth;
    if (budget->allocated >= budget->next_clock_check) {
      if (budget->out_of_time || budget->allocated > budget->allocation_limit ||
          budget->past_deadline()) {
        budget->out_of_time = true;
        return nullptr;
      }
      budget->next_clock_check = budget->allocated + lua_clock_check_interval;
    }
  }
  void* result = budget->state_allocate(budget->state_allocator_data, pointer, old_size, new_size);
  if (result == nullptr) {
    return nullptr;
  }
  budget->memory_used = budget->memory_used - old_size + new_size;
  return result;
}

LuaDataException::LuaDataException(const std::string& message) :
  std::runtime_error(message) {
}

// ---------------------------------------------------------------- LuaTable

const char* LuaTable::type_name(int type) {
  switch (type) {
    case LUA_TNIL: return "nothing";
    case LUA_TBOOLEAN: return "boolean";
    case LUA_TNUMBER: return "number";
    case LUA_TSTRING: return "string";
    case LUA_TTABLE: return "table";
    case LUA_TFUNCTION: return "function";
    default: return "other value";
  }
}

static_assert(LuaValue::NIL == LUA_TNIL && LuaValue::BOOLEAN == LUA_TBOOLEAN && LuaValue::NUMBER == LUA_TNUMBER &&
                  LuaValue::STRING == LUA_TSTRING && LuaValue::TABLE == LUA_TTABLE,
              "LuaValue's types are Lua's");

LuaTable::LuaTable(lua_State* l, int index, std::string context) :
  l(l),
  index(index),
  context(std::move(context)),
  budget(LuaImportBudget::of(l)) {
  charge(this->context.size());
}

LuaTable::LuaTable(const LuaLiteralTable& literal, LuaLiteralReader& reader, std::string context) :
  l(nullptr),
  index(0),
  context(std::move(context)),
  budget(&reader.get_budget()),
  literal(&literal),
  literal_reader(&reader) {
  charge(this->context.size());
}

lua_State* LuaTable::get_lua_state() const {
  if (literal != nullptr && l == nullptr) {
    l = literal_reader->push_lua_copy(*literal, index);
    if (l == nullptr) {
      error("Cannot copy " + context + " to Lua");
    }
  }
  return l;
}

int LuaTable::get_index() const {
  get_lua_state();
  return index;
}

void LuaTable::charge(size_t bytes) const {
  if (budget != nullptr) {
    budget->charge(bytes);
  }
}

std::string LuaTable::copy_string(int stack_index) const {
  size_t size = 0;
  const char* text = lua_tolstring(get_lua_state(), stack_index, &size);
  charge(size + string_cost);
  return std::string(text, size);
}

namespace {

/** The value on top of the stack, which the table holds: its strings stay valid once popped. */
LuaValue lua_value_at(lua_State* l, int stack_index) {
  LuaValue value;
  value.type = lua_type(l, stack_index);
  switch (value.type) {
    case LUA_TBOOLEAN:
      value.boolean = lua_toboolean(l, stack_index) != 0;
      break;
    case LUA_TNUMBER:
      value.number = lua_tonumber(l, stack_index);
      break;
    case LUA_TSTRING:
      value.text = lua_tolstring(l, stack_index, &value.size);
      break;
    case LUA_TTABLE:
      value.table = nullptr;
      break;
    default:
      break;
  }
  return value;
}

}  // namespace

LuaValue LuaTable::get_field(const char* key) const {
  if (literal != nullptr) {
    const size_t size = std::strlen(key);
    const LuaLiteralField* field = literal->find(key, size, LuaLiteralReader::hash(key, size));
    return field != nullptr ? field->value : LuaValue();
  }
  lua_getfield(l, index, key);
  const LuaValue value = lua_value_at(l, -1);
  lua_pop(l, 1);
  return value;
}

void LuaTable::visit_fields(FieldVisitor visitor, void* data) const {
  if (literal != nullptr) {
    for (uint32_t i = 0; i < literal->num_fields; ++i) {
      visitor(data, literal->fields[i].key, literal->fields[i].value);
    }
    return;
  }
  lua_pushnil(l);
  while (lua_next(l, index) != 0) {
    const LuaValue key = lua_value_at(l, -2);
    const LuaValue value = lua_value_at(l, -1);
    visitor(data, key, value);
    lua_pop(l, 1);
  }
}

void LuaTable::error(const std::string& message) const {
  throw LuaDataException(message);
}

void LuaTable::type_error(const char* key, const char* expected, int actual) const {
  if (actual == LUA_TNIL) {
    error("Missing field '" + std::string(key) + "' in " + context);
  }
  error("Bad field '" + std::string(key) + "' in " + context + " (" + expected + " expected, got " +
        LuaTable::type_name(actual) + ")");
}

bool LuaTable::has_field(const char* key) const {
  return get_field(key).type != LUA_TNIL;
}

std::string LuaTable::get_string(const char* key) const {
  return get_string(key, get_field(key));
}

std::string_view LuaTable::get_string_view(const char* key, const LuaValue& value) const {
  if (value.type != LUA_TSTRING) {
    type_error(key, "string", value.type);
  }
  charge(value.size + string_cost);
  return std::string_view(value.text, value.size);
}

std::string LuaTable::get_string(const char* key, const LuaValue& value) const {
  return std::string(get_string_view(key, value));
}

std::string LuaTable::opt_string(const char* key, const std::string& default_value) const {
  // One look-up: this runs for every field of every entry of big files.
  const LuaValue value = get_field(key);
  if (value.type == LUA_TSTRING) {
    charge(value.size + string_cost);
    return std::string(value.text, value.size);
  }
  if (value.type != LUA_TNIL) {
    type_error(key, "string", value.type);
  }
  return default_value;
}

int64_t LuaTable::get_int64(const char* key) const {
  return get_int64(key, get_field(key));
}

int64_t LuaTable::get_int64(const char* key, const LuaValue& field) const {
  if (field.type != LUA_TNUMBER) {
    type_error(key, "integer", field.type);
  }
  const double value = field.number;
  // Integers are exact in a double up to 2^53.
  if (value != std::floor(value) || std::fabs(value) > 9007199254740992.0) {
    error("Bad field '" + std::string(key) + "' in " + context + " (integer expected, got " +
          LuaWriter::number_to_string(value) + ")");
  }
  return static_cast<int64_t>(value);
}

int64_t LuaTable::opt_int64(const char* key, int64_t default_value) const {
  return has_field(key) ? get_int64(key) : default_value;
}

int LuaTable::get_int(const char* key) const {
  return get_int(key, get_field(key));
}

int LuaTable::get_int(const char* key, const LuaValue& field) const {
  // Most often a whole number in range: taken at once, else checked below.
  if (field.type == LUA_TNUMBER && field.number >= INT32_MIN && field.number <= INT32_MAX) {
    const int number = static_cast<int>(field.number);
    if (number == field.number) {
      return number;
    }
  }
  const int64_t value = get_int64(key, field);
  if (value < INT32_MIN || value > INT32_MAX) {
    error("Bad field '" + std::string(key) + "' in " + context + " (value out of range)");
  }
  return static_cast<int>(value);
}

int LuaTable::opt_int(const char* key, int default_value) const {
  return opt_int(key, get_field(key), default_value);
}

int LuaTable::opt_int(const char* key, const LuaValue& value, int default_value) const {
  return value.type != LUA_TNIL ? get_int(key, value) : default_value;
}

double LuaTable::get_number(const char* key) const {
  const LuaValue field = get_field(key);
  if (field.type != LUA_TNUMBER) {
    type_error(key, "number", field.type);
  }
  if (!std::isfinite(field.number)) {
    error("Bad field '" + std::string(key) + "' in " + context + " (finite number expected)");
  }
  return field.number;
}

double LuaTable::opt_number(const char* key, double default_value) const {
  return has_field(key) ? get_number(key) : default_value;
}

bool LuaTable::get_bool(const char* key) const {
  return get_bool(key, get_field(key));
}

bool LuaTable::get_bool(const char* key, const LuaValue& field) const {
  if (field.type != LUA_TBOOLEAN) {
    type_error(key, "boolean", field.type);
  }
  return field.boolean;
}

bool LuaTable::opt_bool(const char* key, bool default_value) const {
  return opt_bool(key, get_field(key), default_value);
}

bool LuaTable::opt_bool(const char* key, const LuaValue& value, bool default_value) const {
  return value.type != LUA_TNIL ? get_bool(key, value) : default_value;
}

int LuaTable::get_literal_list_size() const {
  if (!literal->list) {
    // Holes, or number keys besides the items: LuaJIT's length is its own search's.
    error("Table of " + context + " left to LuaJIT");
  }
  return static_cast<int>(literal->list_size);
}

std::vector<std::string> LuaTable::opt_string_list(const char* key) const {
  std::vector<std::string> result;
  if (literal != nullptr) {
    const LuaValue field = get_field(key);
    if (field.type == LUA_TNIL) {
      return result;
    }
    if (field.type != LUA_TTABLE) {
      type_error(key, "list of strings", field.type);
    }
    const LuaLiteralTable& list = *field.table;
    if (!list.list) {
      error("Table of " + context + " left to LuaJIT");
    }
    // Every field an item, every item a string.
    bool valid = list.num_fields == list.list_size;
    for (uint32_t i = 0; valid && i < list.num_fields; ++i) {
      valid = list.fields[i].value.type == LUA_TSTRING;
    }
    if (!valid) {
      error("Bad field '" + std::string(key) + "' in " + context + " (list of strings expected)");
    }
    result.reserve(list.num_fields);
    for (uint32_t i = 0; i < list.num_fields; ++i) {
      const LuaValue& value = list.fields[i].value;
      charge(value.size + string_cost);
      result.emplace_back(value.text, value.size);
    }
    return result;
  }

  lua_getfield(l, index, key);
  const int type = lua_type(l, -1);
  if (type == LUA_TNIL) {
    lua_pop(l, 1);
    return result;
  }
  if (type != LUA_TTABLE) {
    lua_pop(l, 1);
    type_error(key, "list of strings", type);
  }
  const int list_index = lua_gettop(l);
  const int size = static_cast<int>(lua_objlen(l, list_index));
  lua_pushnil(l);
  int count = 0;
  while (lua_next(l, list_index) != 0) {
    ++count;
    const bool valid_key = lua_type(l, -2) == LUA_TNUMBER &&
        lua_tonumber(l, -2) >= 1 && lua_tonumber(l, -2) <= size &&
        lua_tonumber(l, -2) == std::floor(lua_tonumber(l, -2));
    if (!valid_key || lua_type(l, -1) != LUA_TSTRING) {
      error("Bad field '" + std::string(key) + "' in " + context + " (list of strings expected)");
    }
    lua_pop(l, 1);
  }
  if (count != size) {
    error("Bad field '" + std::string(key) + "' in " + context + " (list of strings expected)");
  }
  result.reserve(static_cast<size_t>(size));
  for (int i = 1; i <= size; ++i) {
    lua_rawgeti(l, list_index, i);
    result.push_back(copy_string(-1));
    lua_pop(l, 1);
  }
  lua_pop(l, 1);
  return result;
}

bool LuaTable::with_table(const char* key, const std::function<void(const LuaTable&)>& function) const {
  if (literal != nullptr) {
    const LuaValue field = get_field(key);
    if (field.type == LUA_TNIL) {
      return false;
    }
    if (field.type != LUA_TTABLE) {
      type_error(key, "table", field.type);
    }
    LuaTable table(*field.table, *literal_reader, context + "." + key);
    function(table);
    return true;
  }
  lua_getfield(l, index, key);
  const int type = lua_type(l, -1);
  if (type == LUA_TNIL) {
    lua_pop(l, 1);
    return false;
  }
  if (type != LUA_TTABLE) {
    lua_pop(l, 1);
    type_error(key, "table", type);
  }
  LuaTable table(l, lua_gettop(l), context + "." + key);
  function(table);
  lua_pop(l, 1);
  return true;
}

void LuaTable::for_each_table_in_list(
    const char* key, const std::function<void(const LuaTable&, int)>& function) const {
  with_table(key, [&](const LuaTable& list) {
    const int size = list.get_array_length();
    list.check_array(size);
    // The context of each element, "context.key[i]", made in one piece: lists of small tables are common.
    const std::string prefix = list.context + "[";
    for (int i = 1; i <= size; ++i) {
      LuaValue element;
      if (list.literal != nullptr) {
        element = list.literal->fields[i - 1].value;
      } else {
        lua_rawgeti(l, list.index, i);
        element.type = lua_type(l, -1);
        if (element.type != LUA_TTABLE) {
          lua_pop(l, 1);
        }
      }
      if (element.type != LUA_TTABLE) {
        error("Bad element " + std::to_string(i) + " of '" + key + "' in " + context +
              " (table expected, got " + LuaTable::type_name(element.type) + ")");
      }
      char number[16];
      const int number_size = std::snprintf(number, sizeof(number), "%d]", i);
      std::string element_context;
      element_context.reserve(prefix.size() + static_cast<size_t>(number_size));
      element_context.append(prefix).append(number, static_cast<size_t>(number_size));
      if (list.literal != nullptr) {
        const LuaTable table(*element.table, *literal_reader, std::move(element_context));
        function(table, i);
      } else {
        const LuaTable table(l, lua_gettop(l), std::move(element_context));
        function(table, i);
        lua_pop(l, 1);
      }
    }
  });
}

void LuaTable::check_array(int size) const {
  if (literal != nullptr) {
    // The items are 1 to size: any other field is not.
    if (literal->num_fields != static_cast<uint32_t>(size)) {
      error("Bad field in " + context + " (a list is expected)");
    }
    return;
  }
  lua_pushnil(l);
  while (lua_next(l, index) != 0) {
    const bool valid_key = lua_type(l, -2) == LUA_TNUMBER &&
        lua_tonumber(l, -2) >= 1 && lua_tonumber(l, -2) <= size &&
        lua_tonumber(l, -2) == std::floor(lua_tonumber(l, -2));
    lua_pop(l, 1);
    if (!valid_key) {
      lua_pop(l, 1);
      error("Bad field in " + context + " (a list is expected)");
    }
  }
}

namespace {

/** Whether a name (ended by a NUL) is that text: read once, without measuring it first. */
bool is_name(const char* name, const char* text, size_t size) {
  for (size_t i = 0; i < size; ++i) {
    if (name[i] != text[i] || name[i] == '\0') {
      return false;
    }
  }
  return name[size] == '\0';
}

}  // namespace

void LuaTable::check_fields(std::initializer_list<const char*> allowed) const {
  read_fields(allowed, nullptr);
}

void LuaTable::read_fields(std::initializer_list<const char*> allowed, LuaValue* values) const {
  if (values != nullptr) {
    std::fill(values, values + allowed.size(), LuaValue());
  }
  // Of several wrong fields, the one reported does not depend on the order
  // of the table (LuaJIT's changes from one state to the next): a key that is
  // no string first, else the first unknown name in byte order.
  bool invalid_key = false;
  bool unknown = false;
  std::string_view first_unknown;
  const char* const* names = allowed.begin();
  const size_t count = allowed.size();
  // A file that the editor wrote gives the fields in the order of the list
  // most often: the name after the last one found is tried first.
  size_t next = 0;
  for_each_field([&](const LuaValue& key, const LuaValue& value) {
    if (key.type != LUA_TSTRING) {
      invalid_key = true;
      return;
    }
    for (size_t tried = 0, i = next; tried < count; ++tried, i = i + 1 < count ? i + 1 : 0) {
      if (is_name(names[i], key.text, key.size)) {
        if (values != nullptr) {
          values[i] = value;
        }
        next = i + 1 < count ? i + 1 : 0;
        return;
      }
    }
    const std::string_view name(key.text, key.size);
    if (!unknown || name < first_unknown) {
      first_unknown = name;
    }
    unknown = true;
  });
  if (invalid_key) {
    error("Invalid field in " + context + " (field names must be strings)");
  }
  if (unknown) {
    error("Unknown field '" + std::string(first_unknown) + "' in " + context);
  }
}

int LuaTable::get_array_length() const {
  if (literal != nullptr) {
    return get_literal_list_size();
  }
  return static_cast<int>(lua_objlen(l, index));
}

// ---------------------------------------------------------------- Cutting

namespace {

bool is_ascii_name_start(unsigned char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_';
}

/** What a name means to the cutter. */
enum class Word {
  NAME,
  STOP,           // local, return, break, goto: not cut at the top level.
  BLOCK,          // function, if: a block that "end" closes.
  LOOP,           // while, for: a block from its "do" on.
  DO,
  REPEAT,
  END,
  UNTIL,
  OTHER_KEYWORD,  // Neither opens nor closes a block.
};

struct Keyword {
  std::string_view word;
  Word meaning;
};

constexpr Keyword keywords[] = {
  { "local", Word::STOP }, { "return", Word::STOP }, { "break", Word::STOP }, { "goto", Word::STOP },
  { "function", Word::BLOCK }, { "if", Word::BLOCK }, { "while", Word::LOOP }, { "for", Word::LOOP },
  { "do", Word::DO }, { "repeat", Word::REPEAT }, { "end", Word::END }, { "until", Word::UNTIL },
  { "and", Word::OTHER_KEYWORD }, { "or", Word::OTHER_KEYWORD }, { "not", Word::OTHER_KEYWORD },
  { "then", Word::OTHER_KEYWORD }, { "else", Word::OTHER_KEYWORD }, { "elseif", Word::OTHER_KEYWORD },
  { "in", Word::OTHER_KEYWORD }, { "nil", Word::OTHER_KEYWORD }, { "true", Word::OTHER_KEYWORD },
  { "false", Word::OTHER_KEYWORD },
};

Word classify_word(std::string_view word) {
  if (word.size() < 2 || word.size() > 8) {
    return Word::NAME;
  }
  for (const Keyword& keyword : keywords) {
    // The first byte and the size rule out most names before any comparison of the bytes.
    if (keyword.word[0] == word[0] && keyword.word.size() == word.size()) {
      size_t i = 1;
      while (i < word.size() && keyword.word[i] == word[i]) {
        ++i;
      }
      if (i == word.size()) {
        return keyword.meaning;
      }
    }
  }
  return Word::NAME;
}

}  // namespace

std::vector<LuaImporter::Chunk> LuaImporter::split_statements(std::string_view source,
                                                               size_t min_chunk_size) {
  const std::vector<Chunk> whole { { 0, source.size(), 1 } };
  if (source.size() <= min_chunk_size) {
    return whole;
  }

  // Open blocks: 'b' a block that "end" closes, 'l' a while or for loop before
  // its "do", 'r' a repeat that "until" closes.
  std::vector<char> blocks;
  int bracket_depth = 0;
  bool after_closer = false;  // The last token can end a top-level call.
  // The last token can end an expression: a name after it starts a new
  // statement, unless the statement began with a list of names ("a, b{}"),
  // which only "=" completes: LuaJIT reports the token after it.
  bool after_expression = false;
  bool assigned = false;   // The statement has had its top-level "=".
  bool name_list = false;  // A top-level "," came before it.
  std::vector<Chunk> chunks;
  size_t chunk_start = 0;
  int chunk_line = 1;

  LuaSourceScanner scanner(source);
  for (LuaSourceScanner::Token token = scanner.next(); token.kind != LuaSourceScanner::Kind::END;
       token = scanner.next()) {
    const bool top_level = bracket_depth == 0 && blocks.empty();
    bool closer = false;
    bool expression_end = false;
    switch (token.kind) {
      case LuaSourceScanner::Kind::END:
        break;
      case LuaSourceScanner::Kind::ERROR:
        return whole;
      case LuaSourceScanner::Kind::STRING:
        closer = true;
        break;
      case LuaSourceScanner::Kind::NUMBER:
        expression_end = true;
        break;
      case LuaSourceScanner::Kind::NAME:
        switch (classify_word(scanner.text(token))) {
          case Word::STOP:
            if (top_level) {
              return whole;
            }
            break;
          case Word::BLOCK:
            blocks.push_back('b');
            break;
          case Word::LOOP:
            blocks.push_back('l');
            break;
          case Word::DO:
            if (!blocks.empty() && blocks.back() == 'l') {
              blocks.back() = 'b';
            } else {
              blocks.push_back('b');
            }
            break;
          case Word::REPEAT:
            blocks.push_back('r');
            break;
          case Word::END:
            if (blocks.empty() || blocks.back() != 'b') {
              return whole;
            }
            blocks.pop_back();
            closer = true;
            break;
          case Word::UNTIL:
            if (blocks.empty() || blocks.back() != 'r') {
              return whole;
            }
            blocks.pop_back();
            break;
          case Word::OTHER_KEYWORD: {
            const std::string_view word = scanner.text(token);
            expression_end = word == "true" || word == "false" || word == "nil";
            break;
          }
          case Word::NAME:
            expression_end = true;
            if (!top_level || !after_expression || name_list) {
              break;
            }
            // A name after a complete expression can only start a new statement.
            assigned = false;
            if (after_closer && is_ascii_name_start(source[token.start]) &&
                token.start - chunk_start >= min_chunk_size) {
              // Cut after a complete call. Only before an ASCII letter: a
              // piece must not start with what LuaJIT skips at the start of a
              // text (a byte order mark).
              chunks.push_back({ chunk_start, token.start - chunk_start, chunk_line });
              chunk_start = token.start;
              chunk_line = token.line;
            }
            break;
        }
        break;
      case LuaSourceScanner::Kind::SYMBOL:
        // Symbols of one byte but "::": the byte tells them apart.
        if (token.size == 1) {
          switch (source[token.start]) {
            case '(':
            case '{':
            case '[':
              ++bracket_depth;
              break;
            case ')':
            case '}':
              --bracket_depth;
              closer = true;
              break;
            case ']':
              --bracket_depth;
              expression_end = true;
              break;
            case ';':
              closer = true;
              // Only at the top level does it end a statement: in a table it
              // separates fields.
              if (top_level) {
                assigned = false;
                name_list = false;
              }
              break;
            case ',':
              if (top_level && !assigned) {
                name_list = true;
              }
              break;
            case '=':
              if (top_level) {
                assigned = true;
                name_list = false;
              }
              break;
            default:
              break;
          }
        } else if (top_level && scanner.text(token) == "::") {
          return whole;  // A label.
        }
        break;
    }
    if (bracket_depth < 0) {
      return whole;
    }
    after_closer = closer;
    after_expression = closer || expression_end;
  }

  if (chunks.empty() || bracket_depth != 0 || !blocks.empty()) {
    return whole;
  }
  chunks.push_back({ chunk_start, source.size() - chunk_start, chunk_line });
  return chunks;
}

// ---------------------------------------------------------------- LuaImporter

struct LuaImporter::Impl {
  struct Entry {
    std::string name;
    EntryFunction function;
  };

  lua_State* l = nullptr;
  LuaImportBudget budget;
  std::vector<std::unique_ptr<Entry>> entries;
  LuaDataError error;

  static void count_instructions(lua_State* l, lua_Debug*) {
    LuaImportBudget* budget = LuaImportBudget::of(l);
    budget->instructions += hook_interval;
    const char* message = nullptr;
    if (budget->instructions > budget->instruction_limit) {
      message = "too many instructions (endless loop?)";
    } else if (budget->past_deadline()) {
      budget->out_of_time = true;
      message = lua_out_of_time_message;
    }
    if (message != nullptr) {
      luaL_where(l, 0);
      lua_pushstring(l, message);
      lua_concat(l, 2);
      lua_error(l);
    }
  }

  static int call_entry(lua_State* l) {
    Entry* entry = static_cast<Entry*>(lua_touserdata(l, lua_upvalueindex(1)));
    // The message is built in a scope of its own: lua_error must not run
    // while C++ objects of this function are alive.
    if (!run_entry(l, *entry)) {
      luaL_where(l, 1);
      lua_insert(l, -2);
      lua_concat(l, 2);
      return lua_error(l);
    }
    return 0;
  }

  /** Runs the entry function; false with the error message pushed. */
  static bool run_entry(lua_State* l, Entry& entry) {
    std::string message;
    if (lua_gettop(l) != 1 || lua_type(l, 1) != LUA_TTABLE) {
      message = "Bad argument to '" + entry.name + "' (table expected)";
    } else {
      try {
        LuaTable table(l, 1, entry.name);
        entry.function(table);
        lua_settop(l, 1);
        return true;
      } catch (const std::exception& exception) {
        // Lua's own errors are not std::exception: they pass through to Lua.
        message = exception.what();
      }
    }
    lua_settop(l, 0);
    lua_pushlstring(l, message.data(), message.size());
    return false;
  }

  /** Reads a line number at position; false when there is no digit. */
  static bool read_number(const std::string& text, size_t& position, int& value) {
    const size_t start = position;
    value = 0;
    while (position < text.size() && is_digit(static_cast<unsigned char>(text[position])) &&
           value < 100000000) {
      value = value * 10 + (text[position] - '0');
      ++position;
    }
    return position > start;
  }

  /**
   * \brief Moves a line number that LuaJIT's message holds after its
   * location ("... (to close 'function' at line 3) ...", "function at line 3
   * has more than ...") by the lines before the piece.
   */
  static std::string shift_inner_line(const std::string& message, int offset) {
    static const std::string marker = " at line ";
    size_t position = std::string::npos;
    if (message.compare(0, 12, "function at ") == 0) {
      position = std::strlen("function");
    } else if (!message.empty() && message[0] == '\'') {
      const size_t close = message.find("' expected (to close '");
      if (close != std::string::npos) {
        position = message.find(marker, close);
      }
    }
    if (position == std::string::npos || message.compare(position, marker.size(), marker) != 0) {
      return message;
    }
    size_t end = position + marker.size();
    int line = 0;
    if (!read_number(message, end, line)) {
      return message;
    }
    return message.substr(0, position + marker.size()) + std::to_string(line + offset) +
           message.substr(end);
  }

  void set_error_from_lua(const std::string& file_name, int status) {
    size_t size = 0;
    const char* text = lua_tolstring(l, -1, &size);
    std::string message = text != nullptr ? std::string(text, size) : std::string("unknown error");
    error = LuaDataError();
    error.file = file_name;
    if (budget.out_of_time && message.find(lua_out_of_time_message) == std::string::npos) {
      // Lua's allocator stopped the file: Lua reports it as a lack of memory.
      error.message = lua_out_of_time_message;
      return;
    }
    if (status == LUA_ERRMEM) {
      error.message = lua_out_of_memory_message;
      return;
    }
    // "data:LINE: message" or "data+OFFSET:LINE: message".
    const size_t prefix_size = std::strlen(chunk_prefix);
    if (message.compare(0, prefix_size, chunk_prefix) == 0) {
      size_t position = prefix_size;
      int offset = 0;
      int line = 0;
      bool valid = true;
      if (position < message.size() && message[position] == '+') {
        ++position;
        valid = read_number(message, position, offset);
      }
      if (valid && position < message.size() && message[position] == ':') {
        ++position;
        if (read_number(message, position, line) && position < message.size() &&
            message[position] == ':') {
          ++position;
          if (position < message.size() && message[position] == ' ') {
            ++position;
          }
          error.line = line + offset;
          error.message = shift_inner_line(message.substr(position), offset);
          return;
        }
      }
    }
    error.message = message;
  }
};

LuaImporter::LuaImporter(std::string_view buffer, const std::string& file_name, LuaReader first_reader) :
  impl(new Impl()),
  buffer(buffer),
  file_name(file_name),
  min_chunk_size(default_min_chunk_size),
  first_reader(first_reader),
  reader(first_reader) {
}

LuaImporter::~LuaImporter() {
  if (impl->l != nullptr) {
    // Closed by the allocator it came with, which then frees its memory at once.
    lua_setallocf(impl->l, impl->budget.state_allocate, impl->budget.state_allocator_data);
    lua_close(impl->l);
  }
}

void LuaImporter::add_entry(const std::string& name, EntryFunction function) {
  impl->entries.emplace_back(new Impl::Entry{ name, std::move(function) });
}

size_t LuaImporter::memory_limit_for(size_t buffer_size) {
  return 64u * 1024u * 1024u + 16u * buffer_size;
}

uint64_t LuaImporter::instruction_limit_for(size_t buffer_size) {
  return 10000000u + 64u * static_cast<uint64_t>(buffer_size);
}

uint64_t LuaImporter::allocation_limit_for(size_t buffer_size) {
  return 1024u * 1024u * 1024u + 256u * static_cast<uint64_t>(buffer_size);
}

std::chrono::milliseconds LuaImporter::time_limit_for(size_t buffer_size) {
  // Generous: a big map reads at several megabytes a second.
  return std::chrono::milliseconds(2000 + static_cast<int64_t>(buffer_size / 200));
}

const LuaDataError& LuaImporter::get_error() const {
  return impl->error;
}

int LuaImporter::load_chunk(const Chunk& chunk) {
  // The first piece is "data", the others "data+N", N being the lines before them.
  const std::string name = chunk.first_line == 1 ?
      std::string("=") + chunk_prefix :
      std::string("=") + chunk_prefix + "+" + std::to_string(chunk.first_line - 1);
  return luaL_loadbufferx(impl->l, buffer.data() + chunk.offset, chunk.size, name.c_str(), "t");
}

bool LuaImporter::run() {
  const bool success = read_text();
  if (source_file != nullptr && source_file->has_changed()) {
    start_over = false;
    impl->error = LuaDataError{ file_name, 0, "the file changed while it was read" };
    return false;
  }
  return success;
}

bool LuaImporter::read_text() {
  start_over = false;
  if (first_reader == LuaReader::LITERAL) {
    reader = LuaReader::LITERAL;
    LuaImportBudget budget;
    budget.start(buffer.size());
    if (memory_limit != 0) {
      budget.memory_limit = memory_limit;
    }
    std::vector<LuaLiteralReader::Entry> entries;
    for (const std::unique_ptr<Impl::Entry>& entry : impl->entries) {
      entries.push_back({ &entry->name, &entry->function });
    }
    LuaLiteralReader literal_reader(buffer, std::move(entries), budget);
    switch (literal_reader.read()) {
      case LuaLiteralReader::Result::READ:
        return true;
      case LuaLiteralReader::Result::OUT_OF_TIME:
        impl->error = LuaDataError{ file_name, 0, lua_out_of_time_message };
        return false;
      case LuaLiteralReader::Result::NOT_LITERAL:
        break;
    }
    if (literal_reader.get_num_entries_called() > 0) {
      // The entries have seen part of the file: new ones must read it all again.
      start_over = true;
      impl->error = LuaDataError{ file_name, 0, "the file is to be read again by LuaJIT" };
      return false;
    }
  }
  reader = LuaReader::LUA;
  return run_lua();
}

bool LuaImporter::run_lua() {
  LuaImportBudget& budget = impl->budget;
  budget.start(buffer.size());
  if (memory_limit != 0) {
    budget.memory_limit = memory_limit;
  }
  impl->l = new_lua_state_without_libraries();
  if (impl->l == nullptr) {
    impl->error = LuaDataError{ file_name, 0, "cannot create a Lua state" };
    return false;
  }
  lua_State* l = impl->l;
  // From here on, every allocation of the state is counted. What the new
  // state holds already counts too, so that freeing it balances.
  budget.state_allocate = lua_getallocf(l, &budget.state_allocator_data);
  budget.memory_used = static_cast<size_t>(lua_gc(l, LUA_GCCOUNT, 0)) * 1024 +
      static_cast<size_t>(lua_gc(l, LUA_GCCOUNTB, 0));
  lua_setallocf(l, &LuaImportBudget::allocate, &budget);
  // Hooks only run in the interpreter: compiled loops would escape the count.
  luaJIT_setmode(l, 0, LUAJIT_MODE_ENGINE | LUAJIT_MODE_OFF);
  lua_sethook(l, &Impl::count_instructions, LUA_MASKCOUNT, hook_interval);

  for (const std::unique_ptr<Impl::Entry>& entry : impl->entries) {
    lua_pushlightuserdata(l, entry.get());
    lua_pushcclosure(l, &Impl::call_entry, 1);
    lua_setfield(l, LUA_GLOBALSINDEX, entry->name.c_str());
  }

  const std::vector<Chunk> chunks = split_statements(buffer, min_chunk_size);
  for (size_t i = 0; i < chunks.size(); ++i) {
    int status = load_chunk(chunks[i]);
    if (status == 0) {
      status = lua_pcall(l, 0, 0, 0);
      if (status != 0) {
        // A whole file with a syntax error runs nothing: that error comes first.
        impl->set_error_from_lua(file_name, status);
        for (size_t j = i + 1; j < chunks.size(); ++j) {
          const int later_status = load_chunk(chunks[j]);
          if (later_status == LUA_ERRSYNTAX) {
            impl->set_error_from_lua(file_name, later_status);
          }
          if (later_status != 0) {
            break;
          }
          lua_pop(l, 1);
        }
        return false;
      }
    }
    if (status != 0) {
      impl->set_error_from_lua(file_name, status);
      return false;
    }
  }
  lua_settop(l, 0);
  return true;
}

}  // namespace Velmora
