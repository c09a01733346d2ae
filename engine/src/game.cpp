/*
 * Game keeps the main loop and a shared savegame. start() logs the savegame's starting map and, if
 * it is set, its starting point. It then checks that the map's data file exists, and logs an error
 * and returns if it does not.
 */
#include "velmora/game.h"
#include "velmora/logger.h"
#include "velmora/main_loop.h"
#include "velmora/savegame.h"

#include <sys/stat.h>

namespace Velmora {

Game::Game(MainLoop& main_loop, const std::shared_ptr<Savegame>& savegame) :
  main_loop(main_loop),
  savegame(savegame) {
}

std::string Game::get_starting_map_id() const {
  return savegame->get_string(Savegame::KEY_STARTING_MAP);
}

void Game::start() {
  const std::string& file_name = savegame->get_file_name();
  const std::string map_id = get_starting_map_id();
  Logger::info("Savegame '" + file_name + "': " + Savegame::KEY_STARTING_MAP + " = '" + map_id + "'");
  if (savegame->is_set(Savegame::KEY_STARTING_POINT)) {
    Logger::info("Savegame '" + file_name + "': " + Savegame::KEY_STARTING_POINT + " = '" +
                 savegame->get_string(Savegame::KEY_STARTING_POINT) + "'");
  } else {
    Logger::info("Savegame '" + file_name + "': " + Savegame::KEY_STARTING_POINT + " is not set");
  }

  // With data path "data" and map id "first", this gives "data/maps/first.dat".
  const std::string map_file = main_loop.get_data_path() + "/maps/" + map_id + ".dat";
  struct stat info;
  // Only checks that the file can be found; nothing is read from it here.
  if (stat(map_file.c_str(), &info) != 0) {
    Logger::error("No such map: '" + map_id + "'");
    return;
  }
  Logger::info("Starting game on map '" + map_id + "'");
}

}  // namespace Velmora
