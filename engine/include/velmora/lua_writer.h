#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace Velmora {

/**
 * \brief Writes data files in the engine's stable layout.
 *
 * \code
 * kind{
 *   name = value,
 *   other = "text",
 * }
 *
 * \endcode
 * The entry name and "{" on one line, each field on its own line indented by
 * two spaces, then "}" alone in column 0 and an empty line.
 *
 * Values are formatted straight into a piece of memory of the writer's own,
 * without a string or a stream of their own, and the piece goes to the output
 * when it is full and at finish(): a map file has a hundred thousand
 * entries.
 */
class LuaWriter {
public:
  /**
   * \brief A field name made ready once for the many lines that write it: the
   * start of its line, "  name = " (or "  [\"name\"] = ").
   */
  class Key {
  public:
    explicit Key(std::string_view name);
    std::string_view line_start() const { return text; }

  private:
    friend class LuaWriter;
    static constexpr size_t short_size = 32;

    std::string text;
    char short_text[short_size] = {};  // The text again when it is this short, copied whole at once.
  };

  explicit LuaWriter(std::string& output);
  /**
   * \brief A writer that hands its output to flush() (which empties it) after
   * each entry that brings it past a size: a big file is written piece after
   * piece, without ever being whole in memory.
   */
  LuaWriter(std::string& output, std::function<void(std::string&)> flush);
  /** Hands what is left over to the output, as finish() does (but failing silently). */
  ~LuaWriter();

  LuaWriter(const LuaWriter&) = delete;
  LuaWriter& operator=(const LuaWriter&) = delete;

  /** Hands what is written over to the output, which is then complete. */
  void finish();

  void begin_entry(std::string_view kind);
  void end_entry();

  void write_string(std::string_view name, std::string_view value);
  void write_string(const Key& key, std::string_view value);
  void write_int(const Key& key, long long value);
  void write_bool(const Key& key, bool value);
  void write_int(std::string_view name, long long value);
  void write_number(std::string_view name, double value);
  void write_bool(std::string_view name, bool value);
  void write_string_list(std::string_view name, const std::vector<std::string>& values);
  /**
   * \brief Writes a text that may span lines.
   *
   * A text of several lines is written as a long bracket string that starts on
   * the next line, so that the file shows it as it reads; a text of one line, or
   * one that a long string would not read back exactly (carriage returns, other
   * control bytes), as a quoted string.
   */
  void write_text(std::string_view name, const std::string& value);
  /** Writes a field whose value is already Lua text (may span lines). */
  void write_raw_field(std::string_view name, std::string_view lua_value);
  /** Writes text as it is. */
  void write_raw(std::string_view text);

  /** A Lua string literal that reads back as exactly these bytes. */
  static std::string quote(const std::string& text);
  /** The literal that write_text() uses for this text. */
  static std::string quote_text(const std::string& text);
  /** The shortest decimal text that reads back as this number. */
  static std::string number_to_string(double value);
  /** The name as a table key: itself when it is an identifier, else ["name"]. */
  static std::string key(const std::string& name);
  static bool is_identifier(std::string_view name);

  /** Appends quote(text) to the output. */
  static void append_quoted(std::string& output, std::string_view text);
  /** Appends number_to_string(value) to the output. */
  static void append_number(std::string& output, double value);

private:
  /** "  key = " */
  void begin_field(std::string_view name);
  /** Starts a line "  name = " of a value of at most value_size bytes in the piece; false when it cannot. */
  bool begin_line(std::string_view name, size_t value_size);
  bool begin_line(const Key& key, size_t value_size);
  /** Writes the quoted value and ends the line started; false (nothing written) when it needs escapes. */
  bool end_string_line(std::string_view value);
  /** Ends the line started with begin_line() once its value is written at next. */
  void end_line();
  /** Room for size bytes at next; false when the piece cannot hold them. */
  bool reserve(size_t size) {
    return static_cast<size_t>(piece_end - next) >= size || make_room(size);
  }
  /** Hands the piece over for room; false when the piece cannot hold size bytes. */
  bool make_room(size_t size);
  void put(std::string_view text);
  /** Appends the piece to the output. */
  void hand_over();

  std::string& output;
  std::function<void(std::string&)> flush;
  std::unique_ptr<char[]> piece;
  char* next;  // Where the next byte goes in the piece.
  char* piece_end;
};

}  // namespace Velmora
