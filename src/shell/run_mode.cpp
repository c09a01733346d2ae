/*
 * Lets the editor binary run a quest on its own: the "-run" test on the first argument chooses
 * this mode, and run_quest hands the whole command line to the engine's main loop, starting a
 * fresh game on a map when "-map" names one.
 */
#include "shell/run_mode.h"

#include <velmora/arguments.h>
#include <velmora/debug.h>
#include <velmora/game.h>
#include <velmora/main_loop.h>
#include <velmora/savegame.h>

#include <cstring>
#include <memory>

namespace VelmoraEditor {

bool is_run_mode(int argc, char** argv) {
  return argc > 1 && argv[1] != nullptr && std::strcmp(argv[1], "-run") == 0;
}

int run_quest(int argc, char** argv) {
  Velmora::Debug::set_abort_on_die(true);

  Velmora::Arguments arguments(argc, argv);
  const std::string map_id = arguments.get_argument_value("-map", "");

  Velmora::MainLoop main_loop(arguments);
  if (!map_id.empty()) {
    // Writes a new save1.dat state so that the game starts on the given map, with no starting
    // point.
    auto savegame = std::make_shared<Velmora::Savegame>(main_loop, "save1.dat");
    savegame->initialize();
    savegame->set_string(Velmora::Savegame::KEY_STARTING_MAP, map_id);
    savegame->unset(Velmora::Savegame::KEY_STARTING_POINT);
    main_loop.set_game(new Velmora::Game(main_loop, savegame));
  }
  return main_loop.run();
}

}  // namespace VelmoraEditor
