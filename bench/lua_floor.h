// The floor that the benchmarks of maps compare with: LuaJIT merely running
// a map data file (read as every import reads it, mapped from the page
// cache) with entry functions that do nothing. Plain C++ and the engine.
#pragma once

#include <velmora/entity_type.h>
#include <velmora/file_tools.h>
#include <velmora/lua_data.h>
#include <velmora/lua_importer.h>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace LuaFloor {

/** Runs a map data file with empty entries; false, with the reason, when it cannot. */
inline bool run_map_file(const std::string& file_name, std::string& error) {
  Velmora::FileTools::ReadOnlyFile file;
  if (!file.open(file_name, error)) {
    return false;
  }
  Velmora::LuaImporter importer(file.text(), file_name);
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

/** The same, for a benchmark that cannot go on without its floor: prints the reason and exits. */
inline void run_map_file_or_exit(const std::string& file_name) {
  std::string error;
  if (!run_map_file(file_name, error)) {
    std::fprintf(stderr, "%s\n", error.c_str());
    std::exit(1);
  }
}

}  // namespace LuaFloor
