#pragma once

#include "velmora/lua_data.h"

#include <map>
#include <string>

namespace Velmora {

/**
 * \brief The strings of one language (file "languages/<language>/text/strings.dat").
 *
 * One entry "text" per string, with the fields key and value; strings are kept
 * and written in byte order of their keys. A key is dotted text such as
 * "menu.quit", with the rules of a dialog id; values are UTF-8 text.
 * See docs/data-files.md.
 */
class StringResources : public LuaData {
public:
  using StringMap = std::map<std::string, std::string>;

  StringResources();

  void clear();

  const StringMap& get_strings() const;
  bool has_string(const std::string& key) const;
  /** The value of a key; an unknown key is a fatal error (test with has_string first). */
  const std::string& get_string(const std::string& key) const;
  /** Replaces the value of an existing key; false when the key is unknown or the value not UTF-8. */
  bool set_string(const std::string& key, const std::string& value);
  /** Adds a string; false when the key cannot be stored or is taken, or the value is not UTF-8. */
  bool add_string(const std::string& key, const std::string& value);
  /** Removes a string; false when there is none with this key. */
  bool remove_string(const std::string& key);
  /** Renames a string, keeping its value; false when the old key is unknown or the new one invalid or taken.
   */
  bool set_string_key(const std::string& old_key, const std::string& new_key);

  /** Whether a key can be stored. */
  static bool is_valid_key(const std::string& key);

protected:
  bool import_from_lua(LuaImporter& importer) override;
  void export_to_lua(LuaWriter& writer) const override;

private:
  StringMap strings;
};

}  // namespace Velmora
