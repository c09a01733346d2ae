// Reading a data file with each reader, for the tests and the fuzz target that
// compare them: the literal reader first (as every import does) against
// LuaJIT alone. Plain C++, so that the fuzz target needs no Qt.
#pragma once

#include <velmora/dialog_resources.h>
#include <velmora/entity_data.h>
#include <velmora/entity_type.h>
#include <velmora/lua_data.h>
#include <velmora/lua_importer.h>
#include <velmora/lua_writer.h>
#include <velmora/map_data.h>
#include <velmora/quest_database.h>
#include <velmora/quest_properties.h>
#include <velmora/resource_type.h>
#include <velmora/shader_data.h>
#include <velmora/sprite_data.h>
#include <velmora/string_resources.h>
#include <velmora/tileset_data.h>

extern "C" {
#include <lua.h>
}

#include <algorithm>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace DataFileReaders {

/** What a file is read as: each data class of the engine, or the recorder of any entry. */
enum class Kind { RECORDER, QUEST, RESOURCES, MAP, TILESET, SPRITE, DIALOGS, STRINGS, SHADER, ENTITY };
constexpr int num_kinds = 10;

/**
 * \brief Keeps every entry of a file as it is given, whatever its name (among
 * the entries of every kind of file) and its fields: keys, values and nested
 * tables, numbers to the bit.
 */
class EntryRecorder : public Velmora::LuaData {
public:
  std::string dump;

  static const std::vector<std::string>& entry_names() {
    static const std::vector<std::string> names = []() {
      std::vector<std::string> result = { "value", "file", "quest", "properties", "background_color",
                                          "tile_pattern", "border_set", "animation", "default_animation",
                                          "dialog", "text", "shader" };
      for (const auto& kvp : Velmora::EnumInfoTraits<Velmora::ResourceType>::names()) {
        result.push_back(kvp.second);
      }
      for (const auto& kvp : Velmora::EnumInfoTraits<Velmora::EntityType>::names()) {
        result.push_back(kvp.second);
      }
      return result;
    }();
    return names;
  }

protected:
  bool import_from_lua(Velmora::LuaImporter& importer) override {
    std::string result;
    for (const std::string& name : entry_names()) {
      importer.add_entry(name, [&result, name](const Velmora::LuaTable& table) {
        result += name;
        result += dump_table(table.get_lua_state(), table.get_index());
        result += '\n';
      });
    }
    if (!importer.run()) {
      return false;
    }
    dump = result;
    return true;
  }

  void export_to_lua(Velmora::LuaWriter&) const override {}

private:
  static std::string dump_value(lua_State* l, int index) {
    char text[64];
    switch (lua_type(l, index)) {
      case LUA_TBOOLEAN:
        return lua_toboolean(l, index) != 0 ? "true" : "false";
      case LUA_TNUMBER:
        // Every bit, the sign of a zero included.
        std::snprintf(text, sizeof(text), "%a", lua_tonumber(l, index));
        return text;
      case LUA_TSTRING: {
        size_t size = 0;
        const char* bytes = lua_tolstring(l, index, &size);
        return Velmora::LuaWriter::quote(std::string(bytes, size));
      }
      case LUA_TTABLE:
        return dump_table(l, index);
      default:
        return lua_typename(l, lua_type(l, index));
    }
  }

  static std::string dump_table(lua_State* l, int index) {
    if (index < 0) {
      index = lua_gettop(l) + index + 1;
    }
    lua_checkstack(l, 4);
    std::vector<std::string> fields;
    lua_pushnil(l);
    while (lua_next(l, index) != 0) {
      fields.push_back(dump_value(l, -2) + "=" + dump_value(l, -1));
      lua_pop(l, 1);
    }
    std::sort(fields.begin(), fields.end());
    std::string result = "{";
    for (const std::string& field : fields) {
      result += field + ",";
    }
    return result + "}";
  }
};

inline std::unique_ptr<Velmora::LuaData> make_data(Kind kind) {
  switch (kind) {
    case Kind::RECORDER: return std::make_unique<EntryRecorder>();
    case Kind::QUEST: return std::make_unique<Velmora::QuestProperties>();
    case Kind::RESOURCES: return std::make_unique<Velmora::QuestDatabase>();
    case Kind::MAP: return std::make_unique<Velmora::MapData>();
    case Kind::TILESET: return std::make_unique<Velmora::TilesetData>();
    case Kind::SPRITE: return std::make_unique<Velmora::SpriteData>();
    case Kind::DIALOGS: return std::make_unique<Velmora::DialogResources>();
    case Kind::STRINGS: return std::make_unique<Velmora::StringResources>();
    case Kind::SHADER: return std::make_unique<Velmora::ShaderData>();
    case Kind::ENTITY: return std::make_unique<Velmora::EntityData>();
  }
  return nullptr;
}

/** What reading a text gave: the data written back (or recorded), or the error; and the reader. */
struct Reading {
  bool success = false;
  std::string data;
  Velmora::LuaDataError error;
  Velmora::LuaReader reader = Velmora::LuaReader::LUA;

  std::string to_string() const {
    return success ? "read: " + data : "error: " + error.to_string();
  }
};

inline Reading read(Kind kind, const std::string& text, Velmora::LuaReader first_reader) {
  std::unique_ptr<Velmora::LuaData> data = make_data(kind);
  Reading reading;
  reading.success = data->import_from_buffer(text, "file.dat", first_reader, &reading.reader);
  if (!reading.success) {
    reading.error = data->get_last_error();
  } else if (kind == Kind::RECORDER) {
    reading.data = static_cast<const EntryRecorder&>(*data).dump;
  } else if (!data->export_to_buffer(reading.data)) {
    reading.data = "cannot be written: " + data->get_last_error().to_string();
  }
  return reading;
}

/** Whether two readings are the same: the same data, or the same error (file, line and message). */
inline bool same(const Reading& a, const Reading& b) {
  if (a.success != b.success) {
    return false;
  }
  return a.success ? a.data == b.data
                   : a.error.file == b.error.file && a.error.line == b.error.line && a.error.message == b.error.message;
}

/**
 * \brief Whether LuaJIT alone may end with this error, in some runs: it visits
 * a table in an order that changes from one state to the next, so an entry
 * that checks its fields one by one (the properties of a dialog) reports the
 * first wrong one it meets. Only an error that LuaJIT reported in the end
 * (after the literal reader handed the file over) may be one of these.
 */
inline bool lua_may_say(Kind kind, const std::string& text, const Reading& reading) {
  if (reading.success || reading.reader != Velmora::LuaReader::LUA) {
    return false;
  }
  for (int i = 0; i < 64; ++i) {
    if (same(reading, read(kind, text, Velmora::LuaReader::LUA))) {
      return true;
    }
  }
  return false;
}

}  // namespace DataFileReaders
