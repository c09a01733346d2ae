/*
 * Keeps a savegame's values as a string-keyed map, where initialize empties it, get_string reads
 * unset keys as empty, and set_string and unset add, replace or remove single entries.
 */
#include "velmora/savegame.h"

namespace Velmora {

const std::string Savegame::KEY_STARTING_MAP = "_starting_map";
const std::string Savegame::KEY_STARTING_POINT = "_starting_point";

Savegame::Savegame(MainLoop& main_loop, const std::string& file_name) :
  main_loop(main_loop),
  file_name(file_name) {
}

void Savegame::initialize() {
  values.clear();
}

bool Savegame::is_set(const std::string& key) const {
  return values.count(key) != 0;
}

std::string Savegame::get_string(const std::string& key) const {
  const auto it = values.find(key);
  // An unset key and a key set to the empty string both read back as empty here; is_set tells them
  // apart.
  return it != values.end() ? it->second : std::string();
}

void Savegame::set_string(const std::string& key, const std::string& value) {
  values[key] = value;
}

void Savegame::unset(const std::string& key) {
  values.erase(key);
}

}  // namespace Velmora
