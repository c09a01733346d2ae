#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

struct lua_State;

namespace Velmora {

struct LuaDataError;
namespace FileTools {
class ReadOnlyFile;
}
struct LuaImportBudget;
struct LuaLiteralTable;
class LuaLiteralReader;

/**
 * \brief Which reader reads a data file: the literal reader, which reads a file
 * of entry calls with literal tables without running it, or LuaJIT, which runs
 * any file in its sandbox.
 */
enum class LuaReader {
  LITERAL,
  LUA,
};

/**
 * \brief A key or value of a table, as LuaTable::for_each_field() shows it.
 *
 * Its type is Lua's type number (LUA_TNIL, LUA_TNUMBER...), which
 * LuaTable::type_name() names.
 */
struct LuaValue {
  static constexpr int NIL = 0;
  static constexpr int BOOLEAN = 1;
  static constexpr int NUMBER = 3;
  static constexpr int STRING = 4;
  static constexpr int TABLE = 5;

  int type = NIL;
  size_t size = 0;  // Bytes of a string.
  union {
    double number;
    bool boolean;
    const char* text;               // Bytes of a string, not followed by a zero.
    const LuaLiteralTable* table;   // A table of the literal reader; null for one of LuaJIT.
  };

  LuaValue() :
    number(0.0) {
  }
};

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
 * The table is one of LuaJIT's or one of the literal reader's: the getters
 * give the same values either way. Entry code that reads the table with Lua's
 * API (get_lua_state()) gets a copy of a literal table in a Lua state.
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
  LuaTable(const LuaLiteralTable& literal, LuaLiteralReader& reader, std::string context);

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

  /**
   * \brief Twins of the getters for the value of a field already read (see
   * read_fields()): the same checks, the same messages and the same count
   * against the memory limit as the getter of that key. A value of type NIL
   * is an absent field.
   */
  std::string get_string(const char* key, const LuaValue& value) const;
  /** The bytes of a string value, valid while the table is; counted as get_string() counts its copy. */
  std::string_view get_string_view(const char* key, const LuaValue& value) const;
  int get_int(const char* key, const LuaValue& value) const;
  int opt_int(const char* key, const LuaValue& value, int default_value) const;
  int64_t get_int64(const char* key, const LuaValue& value) const;
  bool get_bool(const char* key, const LuaValue& value) const;
  bool opt_bool(const char* key, const LuaValue& value, bool default_value) const;

  /** Calls the function on the table at this key; false when it is absent. */
  bool with_table(const char* key, const std::function<void(const LuaTable&)>& function) const;
  /** Calls the function on each table of the array at this key, in order (absent: none). */
  void for_each_table_in_list(const char* key,
                              const std::function<void(const LuaTable&, int)>& function) const;

  /** Fails on any field whose name is not in the list (and on non-string keys). */
  void check_fields(std::initializer_list<const char*> allowed) const;
  /**
   * \brief Fails as check_fields() does, and gives the value of each allowed
   * field in values[i], i being its place in the list (type NIL when absent):
   * the fields of a table read in one pass instead of one look-up by name each.
   */
  void read_fields(std::initializer_list<const char*> allowed, LuaValue* values) const;

  /** Number of elements of the array part (1..n). */
  int get_array_length() const;

  /**
   * \brief Calls function(const LuaValue& key, const LuaValue& value) for every
   * field, in no particular order. A table value can be read with with_table().
   */
  template <typename Function>
  void for_each_field(Function&& function) const {
    visit_fields(
        [](void* data, const LuaValue& key, const LuaValue& value) {
          (*static_cast<std::remove_reference_t<Function>*>(data))(key, value);
        },
        &function);
  }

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

  /** The state and stack index of the table; for a literal table, of a copy made on the first call. */
  lua_State* get_lua_state() const;
  int get_index() const;

  /** The literal reader's table, null for a table of LuaJIT. */
  const LuaLiteralTable* get_literal() const { return literal; }

private:
  using FieldVisitor = void (*)(void* data, const LuaValue& key, const LuaValue& value);

  /** The value at key, of type NIL when absent. */
  LuaValue get_field(const char* key) const;
  [[noreturn]] void type_error(const char* key, const char* expected, int actual) const;
  /** Fails unless every key is an integer from 1 to size. */
  void check_array(int size) const;
  void visit_fields(FieldVisitor visitor, void* data) const;
  /** The length of a literal list; the file goes to LuaJIT when only its search can tell. */
  int get_literal_list_size() const;

  mutable lua_State* l;
  mutable int index;
  std::string context;
  LuaImportBudget* budget;  // Null for a state that no importer runs.
  const LuaLiteralTable* literal = nullptr;
  LuaLiteralReader* literal_reader = nullptr;
};

/**
 * \brief Makes a Lua state without any standard library, in which any text
 * can be compiled: the state of a data file, or one that only checks syntax.
 *
 * LuaJIT's lexer loads the FFI library the first time it meets a number such
 * as 2i, 3LL or 0x10ULL. Loaded that way in a state without the package
 * library, the library's table of finalizers is anchored nowhere (a fault of
 * the LuaJIT of Debian 12): the collector frees it and LuaJIT writes to it
 * later. Here the library is loaded at once and kept in the registry, where
 * no Lua text reaches it, and the lexer never loads it again.
 *
 * \return The state, or null when it cannot be made.
 */
lua_State* new_lua_state_without_libraries();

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

  /**
   * \brief An importer of the buffer. With LuaReader::LITERAL, run() reads a
   * file of literal entries without running it (see LuaLiteralReader) and
   * hands anything else over to LuaJIT. The text stays alive and unchanged
   * while the importer is used, and is followed by a zero byte, as a
   * std::string's is (or a FileTools::ReadOnlyFile's).
   */
  LuaImporter(std::string_view buffer, const std::string& file_name,
              LuaReader first_reader = LuaReader::LUA);
  ~LuaImporter();

  LuaImporter(const LuaImporter&) = delete;
  LuaImporter& operator=(const LuaImporter&) = delete;

  void add_entry(const std::string& name, EntryFunction function);

  /**
   * \brief Reads the file; false with get_error() set on failure.
   *
   * When the literal reader stops after it called entries (something only
   * LuaJIT reads, or an error, which LuaJIT must report), run() returns false
   * and must_start_over() is true: the caller reads the file again from the
   * start with a new importer for LuaJIT, and new entry functions.
   */
  bool run();

  /** Whether run() stopped for LuaJIT to read the file again from the start. */
  bool must_start_over() const { return start_over; }
  /** The reader that read the file in the last run(). */
  LuaReader get_reader() const { return reader; }

  /**
   * \brief The file the text is mapped from: a run that read it while another
   * program cut the file shorter fails, whatever it read.
   */
  void set_source_file(const FileTools::ReadOnlyFile* file) { source_file = file; }

  /** Files up to this size are read in one piece (64 KiB unless set). */
  void set_min_chunk_size(size_t size) { min_chunk_size = size; }
  /** Sets the memory limit of this file instead of memory_limit_for() its size. */
  void set_memory_limit(size_t bytes) { memory_limit = bytes; }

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
  static std::vector<Chunk> split_statements(std::string_view source, size_t min_chunk_size);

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
  /** Runs the file in LuaJIT. */
  bool run_lua();
  /** Reads the file with the first reader, then LuaJIT. */
  bool read_text();

  const std::string_view buffer;
  std::string file_name;
  size_t min_chunk_size;
  size_t memory_limit = 0;  // 0: memory_limit_for() the buffer's size.
  const FileTools::ReadOnlyFile* source_file = nullptr;
  LuaReader first_reader;
  LuaReader reader;
  bool start_over = false;
};

}  // namespace Velmora
