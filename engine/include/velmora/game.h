#pragma once

#include <memory>
#include <string>

namespace Velmora {

class MainLoop;
class Savegame;

/** A game being played from a savegame. */
class Game {
public:
  Game(MainLoop& main_loop, const std::shared_ptr<Savegame>& savegame);

  Savegame& get_savegame() const { return *savegame; }
  /** The map that the game starts on, from the savegame. */
  std::string get_starting_map_id() const;

  /** Announces the game in the log and checks its starting map. */
  void start();

private:
  MainLoop& main_loop;
  std::shared_ptr<Savegame> savegame;
};

}  // namespace Velmora
