#include "velmora/lua_importer.h"
#include "velmora/lua_data.h"
#include "velmora/lua_writer.h"

#include <cmath>
#include <cstdlib>
#include <cstring>

extern "C" {
#include <lauxlib.h>
#include <lua.h>
#include <luajit.h>
}

namespace Velmora {

namespace {

// Name of every chunk inside Lua; replaced by the file name in messages.
constexpr const char* chunk_name = "=data";
constexpr const char* chunk_prefix = "data:";

constexpr int hook_interval = 1000;
constexpr size_t min_chunk_size = 64 * 1024;

const char* lua_type_name(int type) {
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

bool is_name_start(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_';
}

bool is_name_char(char c) {
  return is_name_start(c) || (c >= '0' && c <= '9');
}

bool is_digit(char c) {
  return c >= '0' && c <= '9';
}

}  // namespace

LuaDataException::LuaDataException(const std::string& message) :
  std::runtime_error(message) {
}

// ---------------------------------------------------------------- LuaTable

LuaTable::LuaTable(lua_State* l, int index, std::string context) :
  l(l),
  index(index),
  context(std::move(context)) {
}

int LuaTable::push_field(const char* key) const {
  lua_getfield(l, index, key);
  return lua_type(l, -1);
}

void LuaTable::error(const std::string& message) const {
  throw LuaDataException(message);
}

void LuaTable::type_error(const char* key, const char* expected, int actual) const {
  if (actual == LUA_TNIL) {
    error("Missing field '" + std::string(key) + "' in " + context);
  }
  error("Bad field '" + std::string(key) + "' in " + context + " (" + expected + " expected, got " +
        lua_type_name(actual) + ")");
}

bool LuaTable::has_field(const char* key) const {
  const int type = push_field(key);
  lua_pop(l, 1);
  return type != LUA_TNIL;
}

std::string LuaTable::get_string(const char* key) const {
  const int type = push_field(key);
  if (type != LUA_TSTRING) {
    lua_pop(l, 1);
    type_error(key, "string", type);
  }
  size_t size = 0;
  const char* text = lua_tolstring(l, -1, &size);
  std::string result(text, size);
  lua_pop(l, 1);
  return result;
}

std::string LuaTable::opt_string(const char* key, const std::string& default_value) const {
  // One look-up: this runs for every field of every entry of big files.
  const int type = push_field(key);
  if (type == LUA_TSTRING) {
    size_t size = 0;
    const char* text = lua_tolstring(l, -1, &size);
    std::string result(text, size);
    lua_pop(l, 1);
    return result;
  }
  lua_pop(l, 1);
  if (type != LUA_TNIL) {
    type_error(key, "string", type);
  }
  return default_value;
}

int64_t LuaTable::get_int64(const char* key) const {
  const int type = push_field(key);
  if (type != LUA_TNUMBER) {
    lua_pop(l, 1);
    type_error(key, "integer", type);
  }
  const double value = lua_tonumber(l, -1);
  lua_pop(l, 1);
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
  const int64_t value = get_int64(key);
  if (value < INT32_MIN || value > INT32_MAX) {
    error("Bad field '" + std::string(key) + "' in " + context + " (value out of range)");
  }
  return static_cast<int>(value);
}

int LuaTable::opt_int(const char* key, int default_value) const {
  return has_field(key) ? get_int(key) : default_value;
}

double LuaTable::get_number(const char* key) const {
  const int type = push_field(key);
  if (type != LUA_TNUMBER) {
    lua_pop(l, 1);
    type_error(key, "number", type);
  }
  const double value = lua_tonumber(l, -1);
  lua_pop(l, 1);
  if (!std::isfinite(value)) {
    error("Bad field '" + std::string(key) + "' in " + context + " (finite number expected)");
  }
  return value;
}

double LuaTable::opt_number(const char* key, double default_value) const {
  return has_field(key) ? get_number(key) : default_value;
}

bool LuaTable::get_bool(const char* key) const {
  const int type = push_field(key);
  if (type != LUA_TBOOLEAN) {
    lua_pop(l, 1);
    type_error(key, "boolean", type);
  }
  const bool value = lua_toboolean(l, -1) != 0;
  lua_pop(l, 1);
  return value;
}

bool LuaTable::opt_bool(const char* key, bool default_value) const {
  return has_field(key) ? get_bool(key) : default_value;
}

std::vector<std::string> LuaTable::opt_string_list(const char* key) const {
  std::vector<std::string> result;
  const int type = push_field(key);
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
    size_t length = 0;
    const char* text = lua_tolstring(l, -1, &length);
    result.emplace_back(text, length);
    lua_pop(l, 1);
  }
  lua_pop(l, 1);
  return result;
}

bool LuaTable::with_table(const char* key, const std::function<void(const LuaTable&)>& function) const {
  const int type = push_field(key);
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
    for (int i = 1; i <= size; ++i) {
      lua_rawgeti(l, list.index, i);
      if (lua_type(l, -1) != LUA_TTABLE) {
        const int actual = lua_type(l, -1);
        lua_pop(l, 1);
        error("Bad element " + std::to_string(i) + " of '" + key + "' in " + context +
              " (table expected, got " + lua_type_name(actual) + ")");
      }
      LuaTable element(l, lua_gettop(l), context + "." + key + "[" + std::to_string(i) + "]");
      function(element, i);
      lua_pop(l, 1);
    }
  });
}

void LuaTable::check_array(int size) const {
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

void LuaTable::check_fields(std::initializer_list<const char*> allowed) const {
  lua_pushnil(l);
  while (lua_next(l, index) != 0) {
    lua_pop(l, 1);
    if (lua_type(l, -1) != LUA_TSTRING) {
      lua_pop(l, 1);
      error("Invalid field in " + context + " (field names must be strings)");
    }
    size_t size = 0;
    const char* name = lua_tolstring(l, -1, &size);
    bool found = false;
    for (const char* candidate : allowed) {
      if (std::strlen(candidate) == size && std::memcmp(candidate, name, size) == 0) {
        found = true;
        break;
      }
    }
    if (!found) {
      std::string field(name, size);
      lua_pop(l, 1);
      error("Unknown field '" + field + "' in " + context);
    }
  }
}

int LuaTable::get_array_length() const {
  return static_cast<int>(lua_objlen(l, index));
}

// ---------------------------------------------------------------- LuaImporter

struct LuaImporter::Impl {
  struct Entry {
    std::string name;
    EntryFunction function;
    Impl* impl;
  };

  lua_State* l = nullptr;
  size_t memory_used = 0;
  size_t memory_limit = 0;
  uint64_t instructions = 0;
  uint64_t instruction_limit = 0;
  int line_offset = 0;
  std::vector<std::unique_ptr<Entry>> entries;
  LuaDataError error;

  static void* allocate(void* ud, void* pointer, size_t old_size, size_t new_size) {
    Impl* impl = static_cast<Impl*>(ud);
    if (pointer == nullptr) {
      old_size = 0;  // Holds the kind of object being made, not a size.
    }
    if (new_size == 0) {
      std::free(pointer);
      impl->memory_used -= old_size;
      return nullptr;
    }
    if (new_size > old_size && impl->memory_used - old_size + new_size > impl->memory_limit) {
      return nullptr;
    }
    void* result = std::realloc(pointer, new_size);
    if (result == nullptr) {
      return nullptr;
    }
    impl->memory_used = impl->memory_used - old_size + new_size;
    return result;
  }

  static void count_instructions(lua_State* l, lua_Debug*) {
    void* ud = nullptr;
    lua_getallocf(l, &ud);
    Impl* impl = static_cast<Impl*>(ud);
    impl->instructions += hook_interval;
    if (impl->instructions > impl->instruction_limit) {
      luaL_where(l, 0);
      lua_pushstring(l, "too many instructions (endless loop?)");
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

  void set_error_from_lua(const std::string& file_name, int status) {
    size_t size = 0;
    const char* text = lua_tolstring(l, -1, &size);
    std::string message = text != nullptr ? std::string(text, size) : std::string("unknown error");
    error = LuaDataError();
    error.file = file_name;
    if (status == LUA_ERRMEM) {
      error.message = "not enough memory to read the file";
      return;
    }
    const size_t prefix_size = std::strlen(chunk_prefix);
    if (message.compare(0, prefix_size, chunk_prefix) == 0) {
      size_t position = prefix_size;
      int line = 0;
      while (position < message.size() && is_digit(message[position]) && line < 100000000) {
        line = line * 10 + (message[position] - '0');
        ++position;
      }
      if (position < message.size() && message[position] == ':' && position > prefix_size) {
        ++position;
        if (position < message.size() && message[position] == ' ') {
          ++position;
        }
        error.line = line + line_offset;
        error.message = message.substr(position);
        return;
      }
    }
    error.message = message;
  }
};

LuaImporter::LuaImporter(const std::string& buffer, const std::string& file_name) :
  impl(new Impl()),
  buffer(buffer),
  file_name(file_name) {
}

LuaImporter::~LuaImporter() {
  if (impl->l != nullptr) {
    lua_close(impl->l);
  }
}

void LuaImporter::add_entry(const std::string& name, EntryFunction function) {
  impl->entries.emplace_back(new Impl::Entry{ name, std::move(function), impl.get() });
}

size_t LuaImporter::memory_limit_for(size_t buffer_size) {
  return 64u * 1024u * 1024u + 8u * buffer_size;
}

uint64_t LuaImporter::instruction_limit_for(size_t buffer_size) {
  return 10000000u + 64u * static_cast<uint64_t>(buffer_size);
}

const LuaDataError& LuaImporter::get_error() const {
  return impl->error;
}

bool LuaImporter::run() {
  impl->memory_limit = memory_limit_for(buffer.size());
  impl->instruction_limit = instruction_limit_for(buffer.size());
  impl->l = lua_newstate(&Impl::allocate, impl.get());
  if (impl->l == nullptr) {
    impl->error = LuaDataError{ file_name, 0, "cannot create a Lua state" };
    return false;
  }
  lua_State* l = impl->l;
  // Hooks only run in the interpreter: compiled loops would escape the count.
  luaJIT_setmode(l, 0, LUAJIT_MODE_ENGINE | LUAJIT_MODE_OFF);
  lua_sethook(l, &Impl::count_instructions, LUA_MASKCOUNT, hook_interval);

  for (const std::unique_ptr<Impl::Entry>& entry : impl->entries) {
    lua_pushlightuserdata(l, entry.get());
    lua_pushcclosure(l, &Impl::call_entry, 1);
    lua_setfield(l, LUA_GLOBALSINDEX, entry->name.c_str());
  }

  for (const Chunk& chunk : split_statements(buffer, min_chunk_size)) {
    impl->line_offset = chunk.first_line - 1;
    int status = luaL_loadbufferx(l, buffer.data() + chunk.offset, chunk.size, chunk_name, "t");
    if (status == 0) {
      status = lua_pcall(l, 0, 0, 0);
    }
    if (status != 0) {
      impl->set_error_from_lua(file_name, status);
      return false;
    }
    lua_settop(l, 0);
  }
  return true;
}

std::vector<LuaImporter::Chunk> LuaImporter::split_statements(const std::string& source,
                                                               size_t min_chunk_size) {
  const std::vector<Chunk> whole { { 0, source.size(), 1 } };
  if (source.size() <= min_chunk_size) {
    return whole;
  }

  const size_t n = source.size();
  size_t i = 0;
  int line = 1;
  int bracket_depth = 0;
  int block_depth = 0;
  bool after_closer = false;  // The last token can end a top-level call.
  std::vector<Chunk> chunks;
  size_t chunk_start = 0;
  int chunk_line = 1;

  auto skip_newline = [&]() {
    const char first = source[i];
    ++i;
    if (i < n && (source[i] == '\n' || source[i] == '\r') && source[i] != first) {
      ++i;
    }
    ++line;
  };

  // Level of a long bracket "[==[" at i, or -1.
  auto long_bracket_level = [&](size_t position) {
    size_t j = position + 1;
    int level = 0;
    while (j < n && source[j] == '=') {
      ++level;
      ++j;
    }
    return (j < n && source[j] == '[') ? level : -1;
  };

  // Skips a long string or comment opened at i; false if unterminated.
  auto skip_long = [&](int level) {
    i += static_cast<size_t>(level) + 2;
    while (i < n) {
      const char c = source[i];
      if (c == ']') {
        size_t j = i + 1;
        int closing = 0;
        while (j < n && source[j] == '=') {
          ++closing;
          ++j;
        }
        if (closing == level && j < n && source[j] == ']') {
          i = j + 1;
          return true;
        }
        ++i;
      } else if (c == '\n' || c == '\r') {
        skip_newline();
      } else {
        ++i;
      }
    }
    return false;
  };

  while (i < n) {
    const char c = source[i];
    if (c == '\n' || c == '\r') {
      skip_newline();
      continue;
    }
    if (c == ' ' || c == '\t' || c == '\v' || c == '\f') {
      ++i;
      continue;
    }
    const size_t token_start = i;
    const int token_line = line;

    if (c == '-' && i + 1 < n && source[i + 1] == '-') {
      i += 2;
      int level = -1;
      if (i < n && source[i] == '[' && (level = long_bracket_level(i)) >= 0) {
        if (!skip_long(level)) {
          return whole;
        }
      } else {
        while (i < n && source[i] != '\n' && source[i] != '\r') {
          ++i;
        }
      }
      continue;  // Comments leave the previous token as it was.
    }

    bool closer = false;
    if (is_name_start(c)) {
      while (i < n && is_name_char(source[i])) {
        ++i;
      }
      const std::string word = source.substr(token_start, i - token_start);
      const bool top_level = bracket_depth == 0 && block_depth == 0;
      if (word == "local" || word == "return" || word == "break" || word == "goto") {
        if (top_level) {
          return whole;
        }
      } else if (word == "function" || word == "if" || word == "do" || word == "repeat") {
        ++block_depth;
      } else if (word == "end") {
        --block_depth;
        closer = true;
      } else if (word == "until") {
        --block_depth;
      } else if (word == "and" || word == "or" || word == "not" || word == "then" ||
                 word == "else" || word == "elseif" || word == "while" || word == "for" ||
                 word == "in" || word == "nil" || word == "true" || word == "false") {
        // Keywords that neither open nor close a block.
      } else if (after_closer && top_level && token_start - chunk_start >= min_chunk_size) {
        // A name after a complete call can only start a new statement.
        chunks.push_back({ chunk_start, token_start - chunk_start, chunk_line });
        chunk_start = token_start;
        chunk_line = token_line;
      }
    } else if (c == '"' || c == '\'') {
      ++i;
      bool closed = false;
      while (i < n) {
        const char d = source[i];
        if (d == c) {
          ++i;
          closed = true;
          break;
        }
        if (d == '\n' || d == '\r') {
          return whole;  // Unfinished string: let Lua report it.
        }
        if (d == '\\') {
          ++i;
          if (i >= n) {
            break;
          }
          if (source[i] == '\n' || source[i] == '\r') {
            skip_newline();
          } else if (source[i] == 'z') {
            ++i;
            while (i < n && (source[i] == ' ' || source[i] == '\t' || source[i] == '\n' ||
                             source[i] == '\r' || source[i] == '\v' || source[i] == '\f')) {
              if (source[i] == '\n' || source[i] == '\r') {
                skip_newline();
              } else {
                ++i;
              }
            }
          } else {
            ++i;
          }
          continue;
        }
        ++i;
      }
      if (!closed) {
        return whole;
      }
      closer = true;
    } else if (c == '[' && long_bracket_level(i) >= 0) {
      if (!skip_long(long_bracket_level(i))) {
        return whole;
      }
      closer = true;
    } else if (is_digit(c) || (c == '.' && i + 1 < n && is_digit(source[i + 1]))) {
      ++i;
      while (i < n) {
        const char d = source[i];
        if (is_name_char(d) || d == '.') {
          ++i;
        } else if ((d == '+' || d == '-') &&
                   (source[i - 1] == 'e' || source[i - 1] == 'E' ||
                    source[i - 1] == 'p' || source[i - 1] == 'P')) {
          ++i;
        } else {
          break;
        }
      }
    } else {
      ++i;
      switch (c) {
        case '(': case '{': case '[':
          ++bracket_depth;
          break;
        case ')': case '}':
          --bracket_depth;
          closer = true;
          break;
        case ']':
          --bracket_depth;
          break;
        case ';':
          closer = true;
          break;
        case ':':
          if (i < n && source[i] == ':' && bracket_depth == 0 && block_depth == 0) {
            return whole;  // A label.
          }
          break;
        default:
          break;
      }
    }
    if (bracket_depth < 0 || block_depth < 0) {
      return whole;
    }
    after_closer = closer;
  }

  if (chunks.empty()) {
    return whole;
  }
  chunks.push_back({ chunk_start, n - chunk_start, chunk_line });
  return chunks;
}

}  // namespace Velmora
