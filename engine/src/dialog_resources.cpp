#include "velmora/dialog_resources.h"
#include "language_text.h"
#include "velmora/debug.h"
#include "velmora/lua_importer.h"
#include "velmora/lua_writer.h"

#include <string_view>
#include <utility>

extern "C" {
#include <lua.h>
}

namespace Velmora {

namespace {

// What a map node costs besides its value: its links and colour.
constexpr size_t map_node_cost = 4 * sizeof(void*);

/**
 * \brief Reads the properties of a dialog entry: every field but id and text.
 *
 * A small file can hand one big table, or one big string, to many entries:
 * each key and value copied and each node kept count against the file's
 * memory, which also looks at the clock while one entry copies a lot.
 *
 * Of several wrong properties, the one reported does not depend on the order
 * of the table (LuaJIT's changes from one state to the next): a key that is
 * no string first, else the first wrong property in byte order of the keys.
 */
void read_properties(const LuaTable& table, const std::string& where, DialogData& dialog) {
  lua_State* l = table.get_lua_state();
  const int index = table.get_index();
  std::string first_wrong_key;
  std::string first_error;
  lua_pushnil(l);
  while (lua_next(l, index) != 0) {
    if (lua_type(l, -2) != LUA_TSTRING) {
      table.error("Invalid field in " + where + " (field names must be strings)");
    }
    size_t key_size = 0;
    const char* key_data = lua_tolstring(l, -2, &key_size);
    const std::string_view key_view(key_data, key_size);
    if (key_view == "id" || key_view == "text") {
      lua_pop(l, 1);
      continue;
    }
    const std::string key = table.copy_string(-2);
    std::string error;
    if (!DialogData::is_valid_property_key(key)) {
      error = "Invalid property name '" + key + "' in " + where + " (a Lua identifier is expected)";
    } else if (lua_type(l, -1) != LUA_TSTRING) {
      error = "Bad property '" + key + "' in " + where + " (string expected, got " +
              lua_typename(l, lua_type(l, -1)) + ")";
    } else {
      const std::string value = table.copy_string(-1);
      table.charge(map_node_cost);
      if (!dialog.set_property(key, value)) {
        error = "Bad property '" + key + "' in " + where + " (UTF-8 text expected)";
      }
    }
    if (!error.empty() && (first_error.empty() || key < first_wrong_key)) {
      first_wrong_key = key;
      first_error = std::move(error);
    }
    lua_pop(l, 1);
  }
  if (!first_error.empty()) {
    table.error(first_error);
  }
}

}  // namespace

DialogResources::DialogResources() = default;

void DialogResources::clear() {
  dialogs.clear();
}

const DialogResources::DialogMap& DialogResources::get_dialogs() const {
  return dialogs;
}

bool DialogResources::has_dialog(const std::string& id) const {
  return dialogs.find(id) != dialogs.end();
}

const DialogData& DialogResources::get_dialog(const std::string& id) const {
  const auto it = dialogs.find(id);
  if (it == dialogs.end()) {
    Debug::die("No such dialog: '" + id + "'");
  }
  return it->second;
}

DialogData& DialogResources::get_dialog(const std::string& id) {
  const auto it = dialogs.find(id);
  if (it == dialogs.end()) {
    Debug::die("No such dialog: '" + id + "'");
  }
  return it->second;
}

bool DialogResources::add_dialog(const std::string& id, const DialogData& dialog) {
  if (!is_valid_id(id)) {
    return false;
  }
  return dialogs.emplace(id, dialog).second;
}

bool DialogResources::remove_dialog(const std::string& id) {
  return dialogs.erase(id) != 0;
}

bool DialogResources::set_dialog_id(const std::string& old_id, const std::string& new_id) {
  if (!is_valid_id(new_id) || has_dialog(new_id)) {
    return false;
  }
  auto node = dialogs.extract(old_id);
  if (node.empty()) {
    return false;
  }
  node.key() = new_id;
  dialogs.insert(std::move(node));
  return true;
}

bool DialogResources::is_valid_id(const std::string& id) {
  return LanguageText::is_valid_key(id);
}

bool DialogResources::import_from_lua(LuaImporter& importer) {
  DialogMap new_dialogs;
  importer.add_entry("dialog", [&new_dialogs](const LuaTable& table) {
    std::string id = LanguageText::read_key(table, "id");
    const std::string where = "dialog '" + id + "'";
    DialogData dialog;
    dialog.set_text(LanguageText::read_text(table, "text", false));
    read_properties(table, where, dialog);
    table.charge(sizeof(DialogMap::value_type) + map_node_cost);
    // Files are written in id order: hinting at the end makes each insertion constant time.
    const size_t size_before = new_dialogs.size();
    new_dialogs.emplace_hint(new_dialogs.end(), std::move(id), std::move(dialog));
    if (new_dialogs.size() == size_before) {
      table.error("Duplicate " + where);
    }
  });

  if (!importer.run()) {
    return false;
  }
  dialogs = std::move(new_dialogs);
  return true;
}

void DialogResources::export_to_lua(LuaWriter& writer) const {
  for (const auto& kvp : dialogs) {
    writer.begin_entry("dialog");
    writer.write_string("id", kvp.first);
    for (const auto& property : kvp.second.get_properties()) {
      writer.write_string(property.first, property.second);
    }
    writer.write_text("text", kvp.second.get_text());
    writer.end_entry();
  }
}

}  // namespace Velmora
