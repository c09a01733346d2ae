#pragma once

#include <memory>
#include <string>
#include <string_view>

namespace Velmora {

class LuaImporter;
class LuaWriter;
enum class LuaReader;
namespace FileTools {
class ReadOnlyFile;
}

/** Why the last import or export failed: where, and what. */
struct LuaDataError {
  std::string file;     /**< File (or buffer name) being read or written. */
  int line = 0;         /**< Line of the file, 0 when unknown. */
  std::string message;  /**< What went wrong. */

  /** "file:line: message", or "file: message" without a line. */
  std::string to_string() const;
};

/**
 * \brief Base class of every data file of a quest.
 *
 * Data files are Lua data: a sequence of entries `kind{ field = value, ... }`.
 * A file of entries with literal tables, as the editor writes them, is read
 * without running it; any other file is run in a sandboxed Lua state that
 * offers nothing but the entry functions of the file kind, with bounded
 * memory and instructions, so a broken or hostile file fails cleanly. Both
 * give the same data and the same errors. A failed import leaves the object
 * unchanged.
 *
 * Writing uses one stable layout for every kind (see LuaWriter), and writing
 * a file never leaves it half-written.
 *
 * Failures are reported by a false result, never thrown; the reason is kept
 * in get_last_error().
 */
class LuaData {
public:
  LuaData();
  LuaData(const LuaData& other);
  LuaData& operator=(const LuaData& other);
  virtual ~LuaData();

  bool import_from_file(const std::string& file_name);
  bool import_from_buffer(const std::string& buffer, const std::string& file_name);
  /**
   * \brief Reads the buffer as import_from_buffer() does, from the reader given
   * (LITERAL, as every import; LUA: LuaJIT at once, as before the literal
   * reader), and tells which one read it. For tests and benchmarks.
   */
  bool import_from_buffer(const std::string& buffer, const std::string& file_name, LuaReader first_reader,
                          LuaReader* reader);
  bool export_to_file(const std::string& file_name) const;
  bool export_to_buffer(std::string& buffer) const;

  const LuaDataError& get_last_error() const;

protected:
  /**
   * \brief Reads the data: registers the entry functions, runs the importer,
   * and on success replaces the object's content.
   * \return false when importer.run() failed.
   */
  virtual bool import_from_lua(LuaImporter& importer) = 0;

  /** Writes every entry. */
  virtual void export_to_lua(LuaWriter& writer) const = 0;

private:
  void set_last_error(LuaDataError error) const;
  /** Reads the text of a buffer, or of a file (which may be cut while it is read). */
  bool import_text(std::string_view text, const std::string& file_name, LuaReader first_reader, LuaReader* reader,
                   const FileTools::ReadOnlyFile* file);

  // Null while the last import or export went well: a map holds a hundred
  // thousand entity records, each of them data of its own.
  mutable std::unique_ptr<LuaDataError> last_error;
};

}  // namespace Velmora
