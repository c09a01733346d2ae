#pragma once

#include "lua_import_budget.h"
#include "velmora/lua_importer.h"

#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

struct lua_State;

namespace Velmora {

/** A field of a table read by LuaLiteralReader: its key and its value, never nil. */
struct LuaLiteralField {
  LuaValue key;
  LuaValue value;
  uint32_t key_hash = 0;  // LuaLiteralReader::hash() of a string key.
  uint8_t flags = 0;      // LuaLiteralReader's marks, while the entry is read.
};

/**
 * \brief A table of an entry read by LuaLiteralReader, as LuaJIT would hold it
 * once its constructor ran: a key given twice holds the value LuaJIT keeps,
 * a key whose value is nil is absent, number keys are Lua's.
 */
struct LuaLiteralTable {
  const LuaLiteralField* fields = nullptr;
  uint32_t first = 0;       // Index of the first field in the reader's fields.
  uint32_t num_fields = 0;
  uint32_t list_size = 0;   // Number of items without a key ({ "a", "b" }).
  // The items without a key are the fields 0 to list_size - 1, their keys 1
  // to list_size, and no other field has a whole positive number as its key:
  // the table is a list of list_size items. Else its length is what LuaJIT's
  // own search makes of it, which only LuaJIT can tell.
  bool list = true;

  /** The field of a string key, or null. */
  const LuaLiteralField* find(const char* key, size_t size, uint32_t hash) const;
};

/**
 * \brief Reads a data file that holds nothing but entry calls with a literal
 * table argument, without running it, and hands each table to its entry.
 *
 * A file such as the editor writes: `kind{ key = value, ... }` or
 * `kind({ ... })`, with comments, both separators, nested tables, every form of
 * string and number, unary minus on a number, true, false and nil. Every value
 * is what LuaJIT would make of the same text, including where a key is given
 * twice.
 *
 * Whatever else the file holds (code, a syntax error, an unknown entry) stops
 * the reading: the file is then LuaJIT's to read, from the start. So does an
 * error of an entry, so that every message is LuaJIT's, with its file and
 * line. The memory the reader holds for the entry being read counts against
 * the file's memory limit, and the deadline holds as for LuaJIT.
 */
/** ' ', '\t', '\v', '\f', '\n', '\r': what LuaJIT skips between tokens. */
struct LuaLiteralSpaces {
  unsigned char of[256];

  constexpr LuaLiteralSpaces() :
    of() {
    for (const char c : { ' ', '\t', '\v', '\f', '\n', '\r' }) {
      of[static_cast<unsigned char>(c)] = 1;
    }
  }
};

inline constexpr LuaLiteralSpaces lua_literal_spaces;

class LuaLiteralReader {
public:
  struct Entry {
    const std::string* name;
    const LuaImporter::EntryFunction* function;
  };

  enum class Result {
    READ,         // Every entry was read and handed over.
    NOT_LITERAL,  // Stopped: LuaJIT has to read the file.
    OUT_OF_TIME,  // The deadline passed: LuaJIT would take longer still.
  };

  /** The text is followed by a zero byte, as a std::string's is. */
  LuaLiteralReader(std::string_view buffer, std::vector<Entry> entries, LuaImportBudget& budget);
  ~LuaLiteralReader();

  LuaLiteralReader(const LuaLiteralReader&) = delete;
  LuaLiteralReader& operator=(const LuaLiteralReader&) = delete;

  Result read();

  LuaImportBudget& get_budget() { return budget; }

  /** Entries called so far: once there is one, a stop means reading again from the start. */
  int get_num_entries_called() const { return num_entries_called; }

  /**
   * \brief A copy of the table in a Lua state of the reader's own, for entries
   * that read a table with Lua's API; pushed on the state's stack.
   * \return The state, or null when the copy cannot be made.
   */
  lua_State* push_lua_copy(const LuaLiteralTable& table, int& index);

  /**
   * \brief The hash of a string key, as the reader computes it for every key
   * it reads: of its size and four of its bytes (the first two, the middle one
   * and the last one), so that it takes the same time for any key. Keys that
   * share them are told apart by their text, as any keys of the same hash.
   */
  static uint32_t hash(const char* text, size_t size) {
    if (size == 0) {
      return hash_mix(0);
    }
    const auto byte = [text](size_t index) { return static_cast<uint64_t>(static_cast<unsigned char>(text[index])); };
    return hash_mix(byte(0) | byte(size > 1 ? 1 : 0) << 8 | byte(size / 2) << 16 | byte(size - 1) << 24 |
                    static_cast<uint64_t>(size) << 32);
  }

  /**
   * \brief Whether two texts of that size hold the same bytes: the keys and
   * names of a file are short, compared here without a call.
   */
  static bool same_text(const char* a, const char* b, size_t size) {
    if (size > 16) {
      return std::memcmp(a, b, size) == 0;
    }
    for (size_t i = 0; i < size; ++i) {
      if (a[i] != b[i]) {
        return false;
      }
    }
    return true;
  }

private:
  struct NotLiteral {};

  static uint32_t hash_mix(uint64_t bits) {
    return static_cast<uint32_t>(((bits ^ (bits >> 29)) * 0x9E3779B97F4A7C15ull) >> 32);
  }

  [[noreturn]] static void stop() { throw NotLiteral(); }

  /** Skips spaces, line breaks and comments. */
  void skip_space() {
    while (lua_literal_spaces.of[static_cast<unsigned char>(*p)] != 0) {
      ++p;
    }
    if (*p == '-' && p[1] == '-') {
      skip_comments();
    }
  }
  void skip_comments();
  void skip_long_comment_or_string(int level, const char*& content, const char*& content_end);
  int long_bracket_level(const char* bracket) const;
  bool read_entry();
  uint32_t read_table(int depth);
  bool read_name(const char*& name, size_t& size, uint32_t& hash);
  /** A whole number of a few digits or a string without escapes, the most common values; false for another. */
  bool read_plain_value(LuaValue& value);
  void read_value(LuaValue& value, uint8_t& flags, int depth);
  void read_short_string(LuaValue& value, uint8_t& flags, uint8_t decoded_flag);
  void read_long_string(LuaValue& value, uint8_t& flags, uint8_t decoded_flag, int level);
  void read_number(LuaValue& value);
  void read_escape();
  void finish_table(size_t first_pending, uint32_t list_size, bool number_key);
  void remove_overridden(LuaLiteralField* fields, size_t count);
  void resolve_entry();
  void reserve_fields(std::vector<LuaLiteralField>& vector) {
    if (vector.size() == vector.capacity()) {
      grow_fields(vector);
    }
  }
  void grow_fields(std::vector<LuaLiteralField>& vector);
  void charge_growth(size_t old_capacity, size_t new_capacity, size_t element_size);
  void release_memory();

  const std::string_view buffer;
  const char* p;
  const char* const end;
  std::vector<Entry> entries;
  std::vector<uint32_t> entry_hashes;
  std::vector<int> entry_slots;  // Open addressing by hash: the last entry registered under each name, or -1.
  LuaImportBudget& budget;
  int num_entries_called = 0;

  // The entry being read. Strings read as they are in the file point into
  // it; the others are written into `decoded` and point there once the entry
  // is read. Nested tables are values that point to their table then too.
  std::vector<LuaLiteralField> pending;  // Fields of the tables still open.
  std::vector<LuaLiteralField> fields;   // Fields of the finished tables, table after table.
  std::vector<LuaLiteralTable> tables;
  std::string decoded;
  size_t charged_memory = 0;
  size_t runtime_fields = 0;
  bool strings_decoded = false;  // Whether a string of the entry is in `decoded`.

  lua_State* lua_copy_state = nullptr;
};

}  // namespace Velmora
