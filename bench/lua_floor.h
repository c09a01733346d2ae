// The floor that the benchmarks of maps compare with: LuaJIT merely running
// a map data file (read from disk, cut into chunks as the engine cuts it)
// with entry functions that do nothing. Plain C++ and the engine.
#pragma once

#include <velmora/entity_type.h>
#include <velmora/file_tools.h>
#include <velmora/lua_data.h>
#include <velmora/lua_importer.h>

#include <string>

namespace LuaFloor {

/** Runs a map data file with empty entries; false, with the reason, when it cannot. */
inline bool run_map_file(const std::string& file_name, std::string& error) {
  std::string content;
  if (!Velmora::FileTools::read_file(file_name, content, error)) {
    return false;
  }
  Velmora::LuaImporter importer(content, file_name);
  importer.add_entry("properties", [](const Velmora::LuaTable&) {});
  for (const auto& kvp : Velmora::EnumInfoTraits<Velmora::EntityType>::names()) {
    if (Velmora::EntityTypeInfo::can_be_stored_in_map_file(kvp.first)) {
      importer.add_entry(kvp.second, [](const Velmora::LuaTable&) {});
    }
  }
  if (!importer.run()) {
    error = importer.get_error().to_string();
    return false;
  }
  return true;
}

}  // namespace LuaFloor
