/*
 * Stores localized strings by key in an ordered map, with keys and texts checked against
 * LanguageText rules. set_string only changes existing entries, add_string only adds new ones, and
 * set_string_key renames one, so each operation fails instead of silently creating or overwriting
 * an entry. Import reads "text" entries into a new map, rejecting duplicates, and replaces the
 * strings only when the whole run succeeds; export writes one entry per string in key order, the
 * order import expects.
 */
#include "velmora/string_resources.h"
#include "language_text.h"
#include "velmora/debug.h"
#include "velmora/lua_importer.h"
#include "velmora/lua_writer.h"

namespace Velmora {

StringResources::StringResources() = default;

void StringResources::clear() {
  strings.clear();
}

const StringResources::StringMap& StringResources::get_strings() const {
  return strings;
}

bool StringResources::has_string(const std::string& key) const {
  return strings.find(key) != strings.end();
}

const std::string& StringResources::get_string(const std::string& key) const {
  const auto it = strings.find(key);
  if (it == strings.end()) {
    // A missing key goes to Debug::die; has_string lets callers check first.
    Debug::die("No such string: '" + key + "'");
  }
  return it->second;
}

bool StringResources::set_string(const std::string& key, const std::string& value) {
  const auto it = strings.find(key);
  // Only existing keys change: an unknown key fails even with valid text, so new strings go
  // through add_string.
  if (it == strings.end() || !LanguageText::is_valid_text(value)) {
    return false;
  }
  it->second = value;
  return true;
}

bool StringResources::add_string(const std::string& key, const std::string& value) {
  if (!is_valid_key(key) || !LanguageText::is_valid_text(value)) {
    return false;
  }
  // emplace leaves an existing entry untouched and reports false, so a duplicate key is refused.
  return strings.emplace(key, value).second;
}

bool StringResources::remove_string(const std::string& key) {
  return strings.erase(key) != 0;
}

bool StringResources::set_string_key(const std::string& old_key, const std::string& new_key) {
  // new_key is checked before extracting, so a refused rename never takes old_key out of the map;
  // renaming a key to itself fails because it already exists.
  if (!is_valid_key(new_key) || has_string(new_key)) {
    return false;
  }
  auto node = strings.extract(old_key);
  if (node.empty()) {
    return false;
  }
  node.key() = new_key;
  strings.insert(std::move(node));
  return true;
}

bool StringResources::is_valid_key(const std::string& key) {
  return LanguageText::is_valid_key(key);
}

bool StringResources::import_from_lua(LuaImporter& importer) {
  StringMap new_strings;
  importer.add_entry("text", [&new_strings](const LuaTable& table) {
    table.check_fields({ "key", "value" });
    std::string key = LanguageText::read_key(table, "key");
    std::string value = LanguageText::read_text(table, "value", true);
    // Files are written in key order: hinting at the end makes each insertion constant time.
    const size_t size_before = new_strings.size();
    const auto it = new_strings.emplace_hint(new_strings.end(), std::move(key), std::move(value));
    // For a key already present emplace_hint inserts nothing and returns the existing entry, so an
    // unchanged size marks the duplicate.
    if (new_strings.size() == size_before) {
      table.error("Duplicate string '" + it->first + "'");
    }
  });

  if (!importer.run()) {
    return false;
  }
  strings = std::move(new_strings);
  return true;
}

void StringResources::export_to_lua(LuaWriter& writer) const {
  for (const auto& kvp : strings) {
    writer.begin_entry("text");
    writer.write_string("key", kvp.first);
    writer.write_string("value", kvp.second);
    writer.end_entry();
  }
}

}  // namespace Velmora
