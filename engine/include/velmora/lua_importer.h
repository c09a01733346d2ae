#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

struct lua_State;

namespace Velmora {

struct LuaDataError;
struct LuaImportBudget;

/** Error raised while reading an entry; becomes "file:line: message". */
class LuaDataException : public std::runtime_error {
public:
  explicit LuaDataException(const std::string& message);
};

/**
 * \brief Read access to the table argument of an entry (or to a table inside it).
 *
 * Every getter checks the type of the value and throws LuaDataException
 * with a clear message when it is missing or of the wrong type.
 * Only valid while the entry function runs.
 *
 * What an entry copies out of Lua counts against the file's memory limit,
 * with Lua's own memory: the string getters count the strings they return,
 * and entry code that keeps more (container nodes, fields it reads with the
 * Lua API) counts it with charge(). A small hostile file that makes entries
 * copy a big value many times is refused like one that fills Lua's memory.
 */
class LuaTable {
public:
  LuaTable(lua_State* l, int index, std::string context);

  /** What this table is in messages, such as "map" or "directions[2]". */
  const std::string& get_context() const { return context; }

  bool has_field(const char* key) const;

  std::string get_string(const char* key) const;
  std::string opt_string(const char* key, const std::string& default_value) const;
  int get_int(const char* key) const;
  int opt_int(const char* key, int default_value) const;
  int64_t get_int64(const char* key) const;
  int64_t opt_int64(const char* key, int64_t default_value) const;
  double get_number(const char* key) const;
  double opt_number(const char* key, double default_value) const;
  bool get_bool(const char* key) const;
  bool opt_bool(const char* key, bool default_value) const;
  std::vector<std::string> opt_string_list(const char* key) const;

  /** Calls the function on the table at this key; false when it is absent. */
  bool with_table(const char* key, const std::function<void(const LuaTable&)>& function) const;
  /** Calls the function on each table of the array at this key, in order (absent: none). */
  void for_each_table_in_list(const char* key,
                              const std::function<void(const LuaTable&, int)>& function) const;

  /** Fails on any field whose name is not in the list (and on non-string keys). */
  void check_fields(std::initializer_list<const char*> allowed) const;

  /** Number of elements of the array part (1..n). */
  int get_array_length() const;

  [[noreturn]] void error(const std::string& message) const;

  /**
   * \brief Counts bytes that the entry copies out of Lua or allocates for what
   * it keeps, against the file's memory limit. Cheap: an addition and a test.
   * \throws LuaDataException "not enough memory to read the file" past the limit.
   */
  void charge(size_t bytes) const;
  /** Copies the string at a Lua stack index, counted as the getters count their strings. */
  std::string copy_string(int stack_index) const;

  /** A Lua type (LUA_TSTRING...) in words for messages, such as "string" or "nothing". */
  static const char* type_name(int lua_type);

  lua_State* get_lua_state() const { return l; }
  int get_index() const { return index; }

private:
  /** Pushes the value at key; returns its Lua type. */
  int push_field(const char* key) const;
  [[noreturn]] void type_error(const char* key, const char* expected, int actual) const;
  /** Fails unless every key is an integer from 1 to size. */
  void check_array(int size) const;

  lua_State* l;
  int index;
  std::string context;
  LuaImportBudget* budget;  // Null for a state that no importer runs.
};

/**
 * \brief Runs a data file in a sandbox and dispatches its entries.
 *
 * The state has no standard library at all: only the registered entry
 * functions are defined. The JIT is off and binary chunks are refused.
 * Every import is bounded, each bound growing with the file's size:
 * - memory: Lua's memory plus what the entries copy out (LuaTable::charge);
 * - time: virtual machine instructions, bytes allocated by Lua (freed or not:
 *   copying a big string again and again is work that instructions miss),
 *   and, for what nothing counts, a deadline on the clock.
 * A file that passes a bound fails with a message, never hangs.
 *
 * Big files are cut at statement boundaries into pieces, so that no piece
 * reaches the limits of a single Lua function. The cutter reads the text as
 * LuaJIT's lexer does, and a syntax error in a later piece is reported
 * before a run-time error of an earlier one, so a cut file is read exactly as
 * the whole one would be: same entries, same errors, line numbers of the
 * whole file.
 */
class LuaImporter {
public:
  using EntryFunction = std::function<void(const LuaTable&)>;

  LuaImporter(const std::string& buffer, const std::string& file_name);
  ~LuaImporter();

  LuaImporter(const LuaImporter&) = delete;
  LuaImporter& operator=(const LuaImporter&) = delete;

  void add_entry(const std::string& name, EntryFunction function);

  /** Runs the file; false with get_error() set on failure. */
  bool run();

  /** Files up to this size are read in one piece (64 KiB unless set). */
  void set_min_chunk_size(size_t size) { min_chunk_size = size; }

  const LuaDataError& get_error() const;
  const std::string& get_file_name() const { return file_name; }

  struct Chunk {
    size_t offset;
    size_t size;
    int first_line;  // 1-based line of the chunk's first byte
  };

  /**
   * \brief Cuts Lua source into runnable pieces of at least min_chunk_size bytes.
   *
   * Cuts only before a name that starts a top-level statement after a
   * complete call; a file with top-level local variables, return, break,
   * goto or labels, or that cannot be lexed, stays whole.
   */
  static std::vector<Chunk> split_statements(const std::string& source, size_t min_chunk_size);

  /** Memory available to a file: Lua's memory and the bytes entries copy, together. */
  static size_t memory_limit_for(size_t buffer_size);
  /** Virtual machine instructions allowed to a file. */
  static uint64_t instruction_limit_for(size_t buffer_size);
  /** Bytes Lua may allocate in all while it reads a file. */
  static uint64_t allocation_limit_for(size_t buffer_size);
  /** Time after which reading a file stops, whatever it does. */
  static std::chrono::milliseconds time_limit_for(size_t buffer_size);

private:
  /** Compiles a piece, pushing its function or the error message; returns Lua's status. */
  int load_chunk(const Chunk& chunk);

  struct Impl;
  std::unique_ptr<Impl> impl;
  const std::string& buffer;
  std::string file_name;
  size_t min_chunk_size;
};

}  // namespace Velmora
