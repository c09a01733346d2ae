#include "lua_literal_reader.h"
#include "lua_keywords.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <string_view>

extern "C" {
#include <lauxlib.h>
#include <lua.h>
}

namespace Velmora {

namespace {

// Classes of bytes, as LuaJIT's lexer sees them.
enum : uint8_t {
  LITERAL_SPACE = 1,    // ' ', '\t', '\v', '\f'
  LITERAL_NEWLINE = 2,  // '\n', '\r'
  LITERAL_NAME = 4,     // Letters, digits, '_', and every byte from 0x80 on.
  LITERAL_DIGIT = 8,
  LITERAL_HEX = 16,
};

struct LiteralCharClasses {
  uint8_t of[256];

  constexpr LiteralCharClasses() :
    of() {
    for (int c = 0; c < 256; ++c) {
      uint8_t kind = 0;
      if (c == ' ' || c == '\t' || c == '\v' || c == '\f') {
        kind |= LITERAL_SPACE;
      }
      if (c == '\n' || c == '\r') {
        kind |= LITERAL_NEWLINE;
      }
      const bool digit = c >= '0' && c <= '9';
      if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_' || c >= 0x80 || digit) {
        kind |= LITERAL_NAME;
      }
      if (digit) {
        kind |= LITERAL_DIGIT | LITERAL_HEX;
      }
      if ((c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F')) {
        kind |= LITERAL_HEX;
      }
      of[c] = kind;
    }
  }
};

constexpr LiteralCharClasses literal_chars;

inline uint8_t literal_class(char c) {
  return literal_chars.of[static_cast<unsigned char>(c)];
}

inline bool literal_name_start(char c) {
  return (literal_class(c) & (LITERAL_NAME | LITERAL_DIGIT)) == LITERAL_NAME;
}

inline int literal_hex_value(char c) {
  return c <= '9' ? c - '0' : (c | 0x20) - 'a' + 10;
}

// Marks of a field while its entry is read.
enum : uint8_t {
  LITERAL_KEY_DECODED = 1,    // The key's text is an offset in the decoded strings.
  LITERAL_VALUE_DECODED = 2,  // The value's text is.
  // LuaJIT stores the field when the constructor runs, after the fields that
  // its template table holds (a constant key with a constant value): a table
  // value, a negated zero (which it does not fold) or a key of that kind.
  LITERAL_RUNTIME = 4,
  LITERAL_ITEM = 8,           // An item without a key.
  LITERAL_REMOVED = 16,       // Overridden by a later field of the same key, or nil.
};

// Bounds well inside what LuaJIT can compile, so that it would read every file
// that this reader reads: nesting, and what one function holds besides its
// template tables.
constexpr int literal_max_depth = 32;
constexpr size_t literal_max_runtime_fields = 16384;
constexpr uint32_t literal_max_list_size = 1u << 24;
constexpr int literal_max_bracket_level = 1 << 16;
constexpr int literal_entries_between_clock_checks = 64;
// LuaJIT refuses a number whose exponent, decimal or binary, reaches this.
constexpr int32_t literal_max_exponent = 1 << 20;

// Where a literal table's copy waits in the registry of the reader's Lua state.
char literal_copy_key;

inline void copy_value(LuaValue& to, const LuaValue& from) {
  to.type = from.type;
  to.size = from.size;
  std::memcpy(&to.number, &from.number, sizeof(to.number));
}

/** The decoded text of a string that points into the decoded strings. */
inline const char* literal_decoded_text(const std::string& decoded, const LuaValue& value) {
  return decoded.data() + reinterpret_cast<uintptr_t>(value.text);
}

void literal_push_copy(lua_State* l, const LuaLiteralTable& table) {
  luaL_checkstack(l, 4, "table too deep");
  lua_createtable(l, static_cast<int>(table.list_size),
                  static_cast<int>(table.num_fields - std::min(table.num_fields, table.list_size)));
  for (uint32_t i = 0; i < table.num_fields; ++i) {
    const LuaLiteralField& field = table.fields[i];
    for (const LuaValue* value : { &field.key, &field.value }) {
      switch (value->type) {
        case LuaValue::BOOLEAN:
          lua_pushboolean(l, value->boolean ? 1 : 0);
          break;
        case LuaValue::NUMBER:
          lua_pushnumber(l, value->number);
          break;
        case LuaValue::STRING:
          lua_pushlstring(l, value->text, value->size);
          break;
        case LuaValue::TABLE:
          literal_push_copy(l, *value->table);
          break;
        default:
          lua_pushnil(l);
          break;
      }
    }
    lua_rawset(l, -3);
  }
}

int literal_copy_table(lua_State* l) {
  const LuaLiteralTable* table = static_cast<const LuaLiteralTable*>(lua_touserdata(l, 1));
  lua_pushlightuserdata(l, &literal_copy_key);
  literal_push_copy(l, *table);
  lua_rawset(l, LUA_REGISTRYINDEX);
  return 0;
}

int literal_panic(lua_State* l) {
  // An entry's Lua call failed outside any protected call: its error, not an end of the program.
  const char* message = lua_tostring(l, -1);
  throw LuaDataException(message != nullptr ? message : "error in a copy of a table");
}

}  // namespace

const LuaLiteralField* LuaLiteralTable::find(const char* key, size_t size, uint32_t hash) const {
  for (uint32_t i = list_size; i < num_fields; ++i) {
    const LuaLiteralField& field = fields[i];
    if (field.key_hash == hash && field.key.type == LuaValue::STRING && field.key.size == size &&
        LuaLiteralReader::same_text(field.key.text, key, size)) {
      return &field;
    }
  }
  return nullptr;
}

LuaLiteralReader::LuaLiteralReader(std::string_view buffer, std::vector<Entry> entries,
                                   LuaImportBudget& budget) :
  buffer(buffer),
  p(buffer.data()),
  end(buffer.data() + buffer.size()),
  entries(std::move(entries)),
  budget(budget) {
  for (const Entry& entry : this->entries) {
    entry_hashes.push_back(hash(entry.name->data(), entry.name->size()));
  }
  // Every entry of a map file looks its function up: found by the hash of its name.
  size_t slots = 16;
  while (slots < 2 * this->entries.size()) {
    slots *= 2;
  }
  entry_slots.assign(slots, -1);
  for (size_t i = 0; i < this->entries.size(); ++i) {
    size_t slot = entry_hashes[i] & (slots - 1);
    while (entry_slots[slot] >= 0 &&
           *this->entries[static_cast<size_t>(entry_slots[slot])].name != *this->entries[i].name) {
      slot = (slot + 1) & (slots - 1);
    }
    entry_slots[slot] = static_cast<int>(i);  // A later one of the same name takes the place.
  }
}

LuaLiteralReader::~LuaLiteralReader() {
  if (lua_copy_state != nullptr) {
    lua_setallocf(lua_copy_state, budget.state_allocate, budget.state_allocator_data);
    lua_close(lua_copy_state);
  }
  release_memory();
}

LuaLiteralReader::Result LuaLiteralReader::read() {
  try {
    // As LuaJIT: a byte order mark, then a first line starting with '#', are skipped.
    if (end - p >= 3 && std::memcmp(p, "\xEF\xBB\xBF", 3) == 0) {
      p += 3;
    }
    if (*p == '#') {
      while (p < end && (literal_class(*p) & LITERAL_NEWLINE) == 0) {
        ++p;
      }
    }
    int count = 0;
    while (read_entry()) {
      if (++count % literal_entries_between_clock_checks == 0 && budget.past_deadline()) {
        return Result::OUT_OF_TIME;
      }
    }
  } catch (const NotLiteral&) {
    release_memory();
    return budget.out_of_time ? Result::OUT_OF_TIME : Result::NOT_LITERAL;
  }
  release_memory();
  return Result::READ;
}

void LuaLiteralReader::release_memory() {
  budget.memory_used -= std::min(budget.memory_used, charged_memory);
  charged_memory = 0;
  pending = std::vector<LuaLiteralField>();
  fields = std::vector<LuaLiteralField>();
  tables = std::vector<LuaLiteralTable>();
  decoded = std::string();
}

void LuaLiteralReader::charge_growth(size_t old_capacity, size_t new_capacity, size_t element_size) {
  if (new_capacity <= old_capacity) {
    return;
  }
  const size_t bytes = (new_capacity - old_capacity) * element_size;
  if (bytes > budget.memory_limit - budget.memory_used) {
    stop();  // LuaJIT, with the same limit, tells where.
  }
  budget.memory_used += bytes;
  charged_memory += bytes;
}

void LuaLiteralReader::grow_fields(std::vector<LuaLiteralField>& vector) {
  const size_t capacity = std::max<size_t>(64, vector.capacity() * 2);
  charge_growth(vector.capacity(), capacity, sizeof(LuaLiteralField));
  vector.reserve(capacity);
}

void LuaLiteralReader::skip_comments() {
  while (true) {
    if ((literal_class(*p) & (LITERAL_SPACE | LITERAL_NEWLINE)) != 0) {
      ++p;
      continue;
    }
    if (*p == '-' && p[1] == '-') {
      p += 2;
      if (*p == '[') {
        const int level = long_bracket_level(p);
        if (level >= 0) {
          const char* content = nullptr;
          const char* content_end = nullptr;
          skip_long_comment_or_string(level, content, content_end);
          continue;
        }
      }
      while (p < end && (literal_class(*p) & LITERAL_NEWLINE) == 0) {
        ++p;
      }
      continue;
    }
    return;
  }
}

int LuaLiteralReader::long_bracket_level(const char* bracket) const {
  const char* q = bracket + 1;
  while (*q == '=') {  // The zero after the buffer stops it.
    ++q;
  }
  const long level = q - bracket - 1;
  if (level > literal_max_bracket_level) {
    stop();
  }
  if (q < end && *q == '[') {
    return static_cast<int>(level);
  }
  return level == 0 ? -1 : -2;  // -2: "[=" without its second bracket, which LuaJIT refuses.
}

void LuaLiteralReader::skip_long_comment_or_string(int level, const char*& content, const char*& content_end) {
  const char* q = p + level + 2;
  content = q;
  while (true) {
    const char* close = static_cast<const char*>(std::memchr(q, ']', static_cast<size_t>(end - q)));
    if (close == nullptr) {
      stop();  // Not closed.
    }
    if (end - close >= level + 2 && close[level + 1] == ']') {
      int i = 1;
      while (i <= level && close[i] == '=') {
        ++i;
      }
      if (i > level) {
        content_end = close;
        p = close + level + 2;
        return;
      }
    }
    q = close + 1;
  }
}

inline bool LuaLiteralReader::read_name(const char*& name, size_t& size, uint32_t& hash) {
  if (!literal_name_start(*p)) {
    return false;
  }
  const char* const start = p;
  const char* q = p;
  while ((literal_class(*q) & LITERAL_NAME) != 0) {
    ++q;
  }
  name = start;
  p = q;
  size = static_cast<size_t>(q - start);
  hash = LuaLiteralReader::hash(start, size);
  return true;
}

bool LuaLiteralReader::read_entry() {
  skip_space();
  if (p >= end) {
    return false;
  }
  const char* name = nullptr;
  size_t size = 0;
  uint32_t hash = 0;
  if (!read_name(name, size, hash)) {
    stop();
  }
  // The last one registered under a name is the global of that name.
  const Entry* entry = nullptr;
  const size_t mask = entry_slots.size() - 1;
  for (size_t slot = hash & mask; entry_slots[slot] >= 0; slot = (slot + 1) & mask) {
    const size_t i = static_cast<size_t>(entry_slots[slot]);
    if (entry_hashes[i] == hash && entries[i].name->size() == size &&
        same_text(entries[i].name->data(), name, size)) {
      entry = &entries[i];
      break;
    }
  }
  if (entry == nullptr) {
    stop();  // Any other global: LuaJIT says what it is.
  }
  const char* name_end = p;
  skip_space();
  const bool parenthesis = *p == '(';
  if (parenthesis) {
    // LuaJIT refuses "name" and "(" on two lines (a call, or a new statement?).
    for (const char* q = name_end; q < p; ++q) {
      if ((literal_class(*q) & LITERAL_NEWLINE) != 0) {
        stop();
      }
    }
    ++p;
    skip_space();
  }
  if (*p != '{') {
    stop();
  }
  ++p;
  runtime_fields = 0;
  strings_decoded = false;
  const uint32_t root = read_table(1);
  if (parenthesis) {
    skip_space();
    if (*p != ')') {
      stop();
    }
    ++p;
  }
  skip_space();
  if (*p == ';') {
    ++p;
    skip_space();
  }
  // Anything but another statement would use the call's result or be an error.
  if (p < end && !literal_name_start(*p)) {
    stop();
  }
  resolve_entry();

  ++num_entries_called;
  try {
    LuaTable table(tables[root], *this, *entry->name);
    (*entry->function)(table);
  } catch (...) {
    // LuaJIT reports it, with the line it knows.
    stop();
  }
  if (lua_copy_state != nullptr) {
    lua_settop(lua_copy_state, 0);
  }
  pending.clear();
  fields.clear();
  tables.clear();
  decoded.clear();
  return true;
}

inline bool LuaLiteralReader::read_plain_value(LuaValue& value) {
  const char* q = p;
  if ((literal_class(*q) & LITERAL_DIGIT) != 0) {
    // As read_number() reads it first.
    int64_t whole = 0;
    while ((literal_class(*q) & LITERAL_DIGIT) != 0 && q - p < 15) {
      whole = whole * 10 + (*q - '0');
      ++q;
    }
    if ((literal_class(*q) & LITERAL_NAME) != 0 || *q == '.') {
      return false;
    }
    p = q;
    value.type = LuaValue::NUMBER;
    value.number = static_cast<double>(whole);
    return true;
  }
  if (*q == '"') {
    // As read_short_string() reads one without escapes.
    ++q;
    const char* const start = q;
    while (*q != '"' && *q != '\\' && (literal_class(*q) & LITERAL_NEWLINE) == 0 && q < end) {
      ++q;
    }
    if (*q != '"' || q >= end) {
      return false;
    }
    p = q + 1;
    value.type = LuaValue::STRING;
    value.text = start;
    value.size = static_cast<size_t>(q - start);
    return true;
  }
  return false;
}

uint32_t LuaLiteralReader::read_table(int depth) {
  if (depth > literal_max_depth) {
    stop();
  }
  const size_t first_pending = pending.size();
  uint32_t list_size = 0;
  bool number_key = false;
  while (true) {
    if (p[0] == '\n' && p[1] == ' ' && p[2] == ' ' && literal_name_start(p[3])) {
      p += 3;  // A field's line as the editor writes it.
    } else {
      skip_space();
      if (*p == '}') {
        break;
      }
    }
    LuaValue key;
    uint32_t key_hash = 0;
    uint8_t flags = 0;
    bool item = true;
    if (*p == '[' && long_bracket_level(p) == -1) {
      // [key] = value
      ++p;
      skip_space();
      if (*p == '"' || *p == '\'') {
        read_short_string(key, flags, LITERAL_KEY_DECODED);
      } else if (*p == '[') {
        const int level = long_bracket_level(p);
        if (level < 0) {
          stop();
        }
        read_long_string(key, flags, LITERAL_KEY_DECODED, level);
      } else {
        uint8_t value_flags = 0;
        read_value(key, value_flags, depth);
        if (key.type != LuaValue::NUMBER && key.type != LuaValue::BOOLEAN) {
          stop();  // nil (an error when it runs) or a table.
        }
        // A key that LuaJIT does not fold (a negated zero) is stored when the constructor runs.
        flags |= value_flags & LITERAL_RUNTIME;
        if (key.type == LuaValue::NUMBER) {
          number_key = true;
          if (key.number == 0) {
            key.number = 0.0;  // -0 is the key 0.
          }
        }
      }
      if (key.type == LuaValue::STRING) {
        const char* text = (flags & LITERAL_KEY_DECODED) != 0 ? literal_decoded_text(decoded, key) : key.text;
        key_hash = hash(text, key.size);
      }
      skip_space();
      if (*p != ']') {
        stop();
      }
      ++p;
      skip_space();
      if (*p != '=' || p[1] == '=') {
        stop();
      }
      ++p;
      item = false;
    } else if (literal_name_start(*p)) {
      const char* start = p;
      const char* name = nullptr;
      size_t size = 0;
      read_name(name, size, key_hash);
      if (is_lua_keyword(std::string_view(name, size))) {
        p = start;  // A value (true, false, nil) or an error: read as an item.
        key_hash = 0;
      } else {
        if (p[0] == ' ' && p[1] == '=' && p[2] == ' ') {
          p += 3;  // As the editor writes it.
        } else {
          skip_space();
          if (*p != '=' || p[1] == '=') {
            stop();  // A global variable as a value.
          }
          ++p;
        }
        key.type = LuaValue::STRING;
        key.text = name;
        key.size = size;
        item = false;
      }
    }
    if (item) {
      if (++list_size > literal_max_list_size) {
        stop();
      }
      key.type = LuaValue::NUMBER;
      key.number = list_size;
      flags |= LITERAL_ITEM;
    }
    skip_space();
    LuaValue value;
    if (!read_plain_value(value)) {
      read_value(value, flags, depth);
    }
    if ((flags & LITERAL_RUNTIME) != 0 && ++runtime_fields > literal_max_runtime_fields) {
      stop();
    }
    reserve_fields(pending);
    pending.emplace_back();
    LuaLiteralField& field = pending.back();
    // Member by member: the values were just written that way, and a copy in
    // wider pieces would wait for those writes to finish.
    copy_value(field.key, key);
    copy_value(field.value, value);
    field.key_hash = key_hash;
    field.flags = flags;

    skip_space();
    if (*p == ',' || *p == ';') {
      ++p;
      continue;
    }
    if (*p == '}') {
      break;
    }
    stop();
  }
  ++p;

  const uint32_t table = static_cast<uint32_t>(tables.size());
  finish_table(first_pending, list_size, number_key);
  return table;
}

void LuaLiteralReader::finish_table(size_t first_pending, uint32_t list_size, bool number_key) {
  LuaLiteralField* begin = pending.data() + first_pending;
  const size_t count = pending.size() - first_pending;
  remove_overridden(begin, count);

  LuaLiteralTable result;
  result.first = static_cast<uint32_t>(fields.size());
  result.list_size = list_size;
  result.list = !number_key;
  bool in_order = list_size == 0;  // No item, and no field removed: kept as it is.
  for (size_t i = 0; i < count && in_order; ++i) {
    in_order = (begin[i].flags & LITERAL_REMOVED) == 0;
  }
  if (in_order) {
    while (fields.capacity() - fields.size() < count) {
      grow_fields(fields);
    }
    fields.insert(fields.end(), begin, begin + count);
  }
  // Else the items first, in order, then the other fields.
  for (int pass = 0; pass < 2 && !in_order; ++pass) {
    for (size_t i = 0; i < count; ++i) {
      const LuaLiteralField& field = begin[i];
      if (((field.flags & LITERAL_ITEM) != 0) != (pass == 0)) {
        continue;
      }
      if ((field.flags & LITERAL_REMOVED) != 0) {
        if (pass == 0) {
          result.list = false;  // An item that is nil: a hole in the list.
        }
        continue;
      }
      reserve_fields(fields);
      fields.push_back(field);
    }
  }
  result.num_fields = static_cast<uint32_t>(fields.size()) - result.first;
  pending.resize(first_pending);
  if (tables.size() == tables.capacity()) {
    const size_t capacity = std::max<size_t>(16, tables.capacity() * 2);
    charge_growth(tables.capacity(), capacity, sizeof(LuaLiteralTable));
    tables.reserve(capacity);
  }
  tables.push_back(result);
}

void LuaLiteralReader::remove_overridden(LuaLiteralField* begin, size_t count) {
  const auto key_text = [this](const LuaLiteralField& field) {
    return (field.flags & LITERAL_KEY_DECODED) != 0 ? literal_decoded_text(decoded, field.key) : field.key.text;
  };
  const auto same_key = [&key_text](const LuaLiteralField& a, const LuaLiteralField& b) {
    if (a.key.type != b.key.type) {
      return false;
    }
    switch (a.key.type) {
      case LuaValue::STRING:
        return a.key_hash == b.key_hash && a.key.size == b.key.size &&
            same_text(key_text(a), key_text(b), a.key.size);
      case LuaValue::NUMBER:
        return a.key.number == b.key.number;
      default:
        return a.key.boolean == b.key.boolean;
    }
  };
  // 128 buckets, in two words.
  const auto bucket = [](const LuaLiteralField& field) -> unsigned {
    switch (field.key.type) {
      case LuaValue::STRING:
        return field.key_hash & 127u;
      case LuaValue::NUMBER: {
        uint64_t bits = 0;
        std::memcpy(&bits, &field.key.number, sizeof(bits));
        return static_cast<unsigned>((bits ^ (bits >> 29) ^ (bits >> 52)) & 127u);
      }
      default:
        return field.key.boolean ? 126u : 125u;
    }
  };
  struct Seen {
    uint64_t words[2] = {};

    /** Whether the bucket was seen already; then marks it. */
    bool add(unsigned bucket) {
      uint64_t& word = words[bucket >> 6];
      const uint64_t bit = uint64_t(1) << (bucket & 63u);
      const bool seen = (word & bit) != 0;
      word |= bit;
      return seen;
    }
    bool shares(const Seen& other) const {
      return (words[0] & other.words[0]) != 0 || (words[1] & other.words[1]) != 0;
    }
  };

  // In one pass: the buckets of the keys and of the items, and nil values,
  // which are absent. Items have keys of their own unless a [number] key is
  // there too.
  bool has_number_key = false;
  bool twice_among_keys = false;
  bool twice_among_items = false;
  Seen seen_keys;
  Seen seen_items;
  for (size_t i = 0; i < count; ++i) {
    LuaLiteralField& field = begin[i];
    if (field.value.type == LuaValue::NIL) {
      field.flags |= LITERAL_REMOVED;
    }
    const unsigned field_bucket = bucket(field);
    if ((field.flags & LITERAL_ITEM) != 0) {
      twice_among_items = seen_items.add(field_bucket) || twice_among_items;
    } else {
      has_number_key = has_number_key || field.key.type == LuaValue::NUMBER;
      twice_among_keys = seen_keys.add(field_bucket) || twice_among_keys;
    }
  }
  const bool maybe_twice =
      twice_among_keys || (has_number_key && (twice_among_items || seen_keys.shares(seen_items)));

  if (maybe_twice) {
    // The field that LuaJIT leaves: the last one stored when the constructor
    // runs, else the last one of the template.
    const auto later = [begin](uint32_t a, uint32_t b) {
      const bool a_runtime = (begin[a].flags & LITERAL_RUNTIME) != 0;
      const bool b_runtime = (begin[b].flags & LITERAL_RUNTIME) != 0;
      return a_runtime != b_runtime ? a_runtime : a > b;
    };
    // Every field that may be concerned: those skipped above are items alone.
    const auto concerned = [begin, has_number_key](size_t i) {
      return (begin[i].flags & LITERAL_ITEM) == 0 || has_number_key;
    };
    const auto compare_pairs = [&](const uint32_t* candidates, size_t size) {
      for (size_t a = 0; a < size; ++a) {
        for (size_t b = a + 1; b < size; ++b) {
          const uint32_t i = candidates[a];
          const uint32_t j = candidates[b];
          if (same_key(begin[i], begin[j])) {
            begin[later(i, j) ? j : i].flags |= LITERAL_REMOVED;
          }
        }
      }
    };
    constexpr size_t max_pairs_compared = 64;
    if (count <= max_pairs_compared) {
      // Two keys in one bucket, most often different ones: found out without
      // memory of its own, as the table is small.
      uint32_t candidates[max_pairs_compared];
      size_t size = 0;
      for (size_t i = 0; i < count; ++i) {
        if (concerned(i)) {
          candidates[size++] = static_cast<uint32_t>(i);
        }
      }
      compare_pairs(candidates, size);
      return;
    }
    std::vector<uint32_t> candidates;
    for (size_t i = 0; i < count; ++i) {
      if (concerned(i)) {
        candidates.push_back(static_cast<uint32_t>(i));
      }
    }
    if (candidates.size() <= max_pairs_compared) {
      compare_pairs(candidates.data(), candidates.size());
    } else {
      const auto before = [&](uint32_t a, uint32_t b) {
        const LuaLiteralField& x = begin[a];
        const LuaLiteralField& y = begin[b];
        if (x.key.type != y.key.type) {
          return x.key.type < y.key.type;
        }
        switch (x.key.type) {
          case LuaValue::STRING: {
            if (x.key_hash != y.key_hash) {
              return x.key_hash < y.key_hash;
            }
            if (x.key.size != y.key.size) {
              return x.key.size < y.key.size;
            }
            return std::memcmp(key_text(x), key_text(y), x.key.size) < 0;
          }
          case LuaValue::NUMBER:
            return x.key.number < y.key.number;
          default:
            return x.key.boolean < y.key.boolean;
        }
      };
      charge_growth(0, candidates.size(), sizeof(uint32_t));
      std::stable_sort(candidates.begin(), candidates.end(), before);
      size_t run = 0;
      while (run < candidates.size()) {
        size_t run_end = run + 1;
        uint32_t kept = candidates[run];
        while (run_end < candidates.size() && same_key(begin[candidates[run]], begin[candidates[run_end]])) {
          const uint32_t other = candidates[run_end];
          if (later(other, kept)) {
            begin[kept].flags |= LITERAL_REMOVED;
            kept = other;
          } else {
            begin[other].flags |= LITERAL_REMOVED;
          }
          ++run_end;
        }
        run = run_end;
      }
      const size_t bytes = candidates.size() * sizeof(uint32_t);
      budget.memory_used -= std::min(budget.memory_used, bytes);
      charged_memory -= std::min(charged_memory, bytes);
    }
  }
}

void LuaLiteralReader::resolve_entry() {
  for (LuaLiteralTable& table : tables) {
    table.fields = fields.data() + table.first;
  }
  if (!strings_decoded && tables.size() == 1) {
    return;  // Most entries: no string to point to, no table in a field.
  }
  for (LuaLiteralField& field : fields) {
    if ((field.flags & LITERAL_KEY_DECODED) != 0) {
      field.key.text = literal_decoded_text(decoded, field.key);
    }
    if ((field.flags & LITERAL_VALUE_DECODED) != 0) {
      field.value.text = literal_decoded_text(decoded, field.value);
    }
    if (field.value.type == LuaValue::TABLE) {
      field.value.table = &tables[field.value.size];
      field.value.size = 0;
    }
  }
}

void LuaLiteralReader::read_value(LuaValue& value, uint8_t& flags, int depth) {
  const char c = *p;
  if (c == '"' || c == '\'') {
    read_short_string(value, flags, LITERAL_VALUE_DECODED);
    return;
  }
  if (c == '[') {
    const int level = long_bracket_level(p);
    if (level < 0) {
      stop();
    }
    read_long_string(value, flags, LITERAL_VALUE_DECODED, level);
    return;
  }
  if (c == '{') {
    ++p;
    const uint32_t table = read_table(depth + 1);
    value.type = LuaValue::TABLE;
    value.size = table;  // Its index until the entry is read.
    flags |= LITERAL_RUNTIME;
    return;
  }
  if (c == '-') {
    ++p;
    skip_space();
    if (!((literal_class(*p) & LITERAL_DIGIT) != 0 || (*p == '.' && (literal_class(p[1]) & LITERAL_DIGIT) != 0))) {
      stop();  // Unary minus on anything but a number.
    }
    read_number(value);
    if (value.number == 0) {
      // LuaJIT does not fold a negated zero: the constructor computes -0.
      value.number = -0.0;
      flags |= LITERAL_RUNTIME;
    } else {
      value.number = -value.number;
    }
    return;
  }
  if ((literal_class(c) & LITERAL_DIGIT) != 0 || (c == '.' && (literal_class(p[1]) & LITERAL_DIGIT) != 0)) {
    read_number(value);
    return;
  }
  const char* name = nullptr;
  size_t size = 0;
  uint32_t hash = 0;
  if (read_name(name, size, hash)) {
    const std::string_view word(name, size);
    if (word == "true" || word == "false") {
      value.type = LuaValue::BOOLEAN;
      value.boolean = word == "true";
      return;
    }
    if (word == "nil") {
      value.type = LuaValue::NIL;
      return;
    }
  }
  stop();
}

void LuaLiteralReader::read_short_string(LuaValue& value, uint8_t& flags, uint8_t decoded_flag) {
  const char delimiter = *p;
  ++p;
  const char* start = p;
  while (true) {
    const char c = *p;
    if (c == delimiter) {
      value.type = LuaValue::STRING;
      value.text = start;
      value.size = static_cast<size_t>(p - start);
      ++p;
      return;
    }
    if (c == '\\' || (literal_class(c) & LITERAL_NEWLINE) != 0 || p >= end) {
      break;
    }
    ++p;
  }
  if (*p != '\\' || p >= end) {
    stop();  // Not closed on its line.
  }
  // Escapes: the string is decoded.
  const size_t capacity = decoded.capacity();
  const size_t offset = decoded.size();
  decoded.append(start, static_cast<size_t>(p - start));
  while (true) {
    const char c = *p;
    if (c == delimiter) {
      ++p;
      break;
    }
    if (p >= end || (literal_class(c) & LITERAL_NEWLINE) != 0) {
      stop();
    }
    if (c == '\\') {
      ++p;
      read_escape();
    } else {
      // The bytes up to the next special one, at once.
      const char* run = p;
      while (p < end && *p != delimiter && *p != '\\' && (literal_class(*p) & LITERAL_NEWLINE) == 0) {
        ++p;
      }
      decoded.append(run, static_cast<size_t>(p - run));
    }
  }
  charge_growth(capacity, decoded.capacity(), 1);
  value.type = LuaValue::STRING;
  value.text = reinterpret_cast<const char*>(static_cast<uintptr_t>(offset));
  value.size = decoded.size() - offset;
  flags |= decoded_flag;
  strings_decoded = true;
}

void LuaLiteralReader::read_escape() {
  const char c = *p;
  if (p >= end) {
    stop();
  }
  switch (c) {
    case 'a': decoded += '\a'; ++p; return;
    case 'b': decoded += '\b'; ++p; return;
    case 'f': decoded += '\f'; ++p; return;
    case 'n': decoded += '\n'; ++p; return;
    case 'r': decoded += '\r'; ++p; return;
    case 't': decoded += '\t'; ++p; return;
    case 'v': decoded += '\v'; ++p; return;
    case '\\':
    case '"':
    case '\'':
      decoded += c;
      ++p;
      return;
    case '\n':
    case '\r':
      // A line break in the string: one, whatever its bytes.
      decoded += '\n';
      ++p;
      if (p < end && (literal_class(*p) & LITERAL_NEWLINE) != 0 && *p != c) {
        ++p;
      }
      return;
    case 'x':
      if ((literal_class(p[1]) & LITERAL_HEX) == 0 || p + 1 >= end ||
          (literal_class(p[2]) & LITERAL_HEX) == 0 || p + 2 >= end) {
        stop();
      }
      decoded += static_cast<char>(literal_hex_value(p[1]) * 16 + literal_hex_value(p[2]));
      p += 3;
      return;
    case 'z':
      ++p;
      while (p < end && (literal_class(*p) & (LITERAL_SPACE | LITERAL_NEWLINE)) != 0) {
        ++p;
      }
      return;
    case 'u': {
      if (p[1] != '{' || p + 1 >= end) {
        stop();
      }
      p += 2;
      uint32_t code = 0;
      int digits = 0;
      while (p < end && (literal_class(*p) & LITERAL_HEX) != 0) {
        code = code * 16 + static_cast<uint32_t>(literal_hex_value(*p));
        if (code >= 0x110000) {
          stop();
        }
        ++digits;
        ++p;
      }
      if (digits == 0 || p >= end || *p != '}') {
        stop();
      }
      ++p;
      if (code >= 0xD800 && code < 0xE000) {
        stop();  // Surrogates: LuaJIT's versions differ.
      }
      if (code < 0x80) {
        decoded += static_cast<char>(code);
      } else if (code < 0x800) {
        decoded += static_cast<char>(0xC0 | (code >> 6));
        decoded += static_cast<char>(0x80 | (code & 0x3F));
      } else if (code < 0x10000) {
        decoded += static_cast<char>(0xE0 | (code >> 12));
        decoded += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        decoded += static_cast<char>(0x80 | (code & 0x3F));
      } else {
        decoded += static_cast<char>(0xF0 | (code >> 18));
        decoded += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
        decoded += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        decoded += static_cast<char>(0x80 | (code & 0x3F));
      }
      return;
    }
    default:
      break;
  }
  if ((literal_class(c) & LITERAL_DIGIT) == 0) {
    stop();  // Not an escape.
  }
  int code = 0;
  for (int i = 0; i < 3 && p < end && (literal_class(*p) & LITERAL_DIGIT) != 0; ++i) {
    code = code * 10 + (*p - '0');
    ++p;
  }
  if (code > 255) {
    stop();
  }
  decoded += static_cast<char>(code);
}

void LuaLiteralReader::read_long_string(LuaValue& value, uint8_t& flags, uint8_t decoded_flag, int level) {
  const char* content = nullptr;
  const char* content_end = nullptr;
  skip_long_comment_or_string(level, content, content_end);
  // A line break right after the opening bracket is not part of the string.
  if (content < content_end && (literal_class(*content) & LITERAL_NEWLINE) != 0) {
    const char first = *content;
    ++content;
    if (content < content_end && (literal_class(*content) & LITERAL_NEWLINE) != 0 && *content != first) {
      ++content;
    }
  }
  const size_t size = static_cast<size_t>(content_end - content);
  value.type = LuaValue::STRING;
  if (std::memchr(content, '\r', size) == nullptr) {
    value.text = content;
    value.size = size;
    return;
  }
  // Every line break is one "\n", whatever its bytes.
  const size_t capacity = decoded.capacity();
  const size_t offset = decoded.size();
  for (const char* q = content; q < content_end;) {
    const char c = *q;
    ++q;
    if ((literal_class(c) & LITERAL_NEWLINE) != 0) {
      decoded += '\n';
      if (q < content_end && (literal_class(*q) & LITERAL_NEWLINE) != 0 && *q != c) {
        ++q;
      }
    } else {
      decoded += c;
    }
  }
  charge_growth(capacity, decoded.capacity(), 1);
  value.text = reinterpret_cast<const char*>(static_cast<uintptr_t>(offset));
  value.size = decoded.size() - offset;
  flags |= decoded_flag;
  strings_decoded = true;
}

void LuaLiteralReader::read_number(LuaValue& value) {
  // Most numbers of a file: a whole number of a few digits, exact in a
  // double, which no name byte or dot follows (a sign can only follow an
  // exponent letter, which is a name byte).
  {
    const char* q = p;
    int64_t whole = 0;
    while ((literal_class(*q) & LITERAL_DIGIT) != 0 && q - p < 15) {
      whole = whole * 10 + (*q - '0');
      ++q;
    }
    if (q > p && (literal_class(*q) & LITERAL_NAME) == 0 && *q != '.') {
      p = q;
      value.type = LuaValue::NUMBER;
      value.number = static_cast<double>(whole);
      return;
    }
  }

  // The token as LuaJIT's lexer takes it: name bytes, dots, and a sign after
  // the exponent letter ('p' after "0x", else 'e').
  const char* start = p;
  const char* q = p;
  if (*q == '.') {
    ++q;
  }
  const char exponent = (*q == '0' && (q[1] | 0x20) == 'x') ? 'p' : 'e';
  char previous = *q;
  while ((literal_class(*q) & LITERAL_NAME) != 0 || *q == '.' ||
         ((*q == '-' || *q == '+') && (previous | 0x20) == exponent)) {
    previous = *q;
    ++q;
  }
  p = q;

  // Most numbers of a file: a whole number of a few digits, exact in a double.
  if (q - start <= 15) {
    int64_t whole = 0;
    const char* s = start;
    while (s < q && (literal_class(*s) & LITERAL_DIGIT) != 0) {
      whole = whole * 10 + (*s - '0');
      ++s;
    }
    if (s == q) {
      value.type = LuaValue::NUMBER;
      value.number = static_cast<double>(whole);
      return;
    }
  }

  // Only the plain forms, whose value every correct conversion agrees on.
  const bool hex = q - start > 2 && start[0] == '0' && (start[1] | 0x20) == 'x';
  const char* s = hex ? start + 2 : start;
  const uint8_t digit_class = hex ? LITERAL_HEX : LITERAL_DIGIT;
  int digits = 0;
  int significant = 0;  // Hex digits from the first one that is not zero.
  const auto read_digits = [&]() {
    while (s < q && (literal_class(*s) & digit_class) != 0) {
      if (significant > 0 || *s != '0') {
        ++significant;
      }
      ++digits;
      ++s;
    }
  };
  read_digits();
  if (s < q && *s == '.') {
    ++s;
    read_digits();
  }
  if (digits == 0) {
    stop();
  }
  if (s < q && (*s | 0x20) == exponent) {
    ++s;
    if (s < q && (*s == '+' || *s == '-')) {
      ++s;
    }
    const char* exponent_digits = s;
    int32_t exponent_value = 0;
    while (s < q && (literal_class(*s) & LITERAL_DIGIT) != 0) {
      exponent_value = exponent_value * 10 + (*s - '0');
      if (exponent_value >= literal_max_exponent) {
        stop();  // LuaJIT calls the number malformed.
      }
      ++s;
    }
    if (s == exponent_digits) {
      stop();
    }
  }
  if (s != q || (hex && significant > 13)) {
    stop();  // A suffix, a second dot, or more bits than a double holds exactly.
  }
  double number = 0.0;
  const std::from_chars_result result =
      std::from_chars(hex ? start + 2 : start, q, number, hex ? std::chars_format::hex : std::chars_format::general);
  if (result.ec != std::errc() || result.ptr != q || !std::isfinite(number) ||
      (number != 0 && std::fabs(number) < 2.2250738585072014e-308)) {
    stop();  // Out of range, or below the normal numbers: left to LuaJIT's rounding.
  }
  value.type = LuaValue::NUMBER;
  value.number = number;
}

lua_State* LuaLiteralReader::push_lua_copy(const LuaLiteralTable& table, int& index) {
  if (lua_copy_state == nullptr) {
    lua_State* l = luaL_newstate();
    if (l == nullptr) {
      return nullptr;
    }
    budget.state_allocate = lua_getallocf(l, &budget.state_allocator_data);
    budget.memory_used += static_cast<size_t>(lua_gc(l, LUA_GCCOUNT, 0)) * 1024 +
        static_cast<size_t>(lua_gc(l, LUA_GCCOUNTB, 0));
    lua_setallocf(l, &LuaImportBudget::allocate, &budget);
    lua_atpanic(l, &literal_panic);
    lua_copy_state = l;
  }
  lua_State* l = lua_copy_state;
  // Room on the stack without growing it, which could fail outside a protected call.
  if (lua_gettop(l) >= LUA_MINSTACK / 2) {
    return nullptr;
  }
  if (lua_cpcall(l, &literal_copy_table, const_cast<LuaLiteralTable*>(&table)) != 0) {
    lua_pop(l, 1);
    return nullptr;
  }
  lua_pushlightuserdata(l, &literal_copy_key);
  lua_rawget(l, LUA_REGISTRYINDEX);
  index = lua_gettop(l);
  return l;
}

}  // namespace Velmora
