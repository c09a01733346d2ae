#pragma once

#include <cstdint>
#include <string>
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
 */
class LuaWriter {
public:
  explicit LuaWriter(std::string& output);

  void begin_entry(const std::string& kind);
  void end_entry();

  void write_string(const std::string& name, const std::string& value);
  void write_int(const std::string& name, long long value);
  void write_number(const std::string& name, double value);
  void write_bool(const std::string& name, bool value);
  void write_string_list(const std::string& name, const std::vector<std::string>& values);
  /**
   * \brief Writes a text that may span lines.
   *
   * A text of several lines is written as a long bracket string that starts on
   * the next line, so that the file shows it as it reads; a text of one line, or
   * one that a long string would not read back exactly (carriage returns, other
   * control bytes), as a quoted string.
   */
  void write_text(const std::string& name, const std::string& value);
  /** Writes a field whose value is already Lua text (may span lines). */
  void write_raw_field(const std::string& name, const std::string& lua_value);
  /** Writes text as it is. */
  void write_raw(const std::string& text);

  /** A Lua string literal that reads back as exactly these bytes. */
  static std::string quote(const std::string& text);
  /** The literal that write_text() uses for this text. */
  static std::string quote_text(const std::string& text);
  /** The shortest decimal text that reads back as this number. */
  static std::string number_to_string(double value);
  /** The name as a table key: itself when it is an identifier, else ["name"]. */
  static std::string key(const std::string& name);
  static bool is_identifier(const std::string& name);

private:
  std::string& output;
};

}  // namespace Velmora
