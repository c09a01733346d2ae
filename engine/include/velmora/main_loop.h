#pragma once

#include "velmora/arguments.h"
#include "velmora/quest_properties.h"

#include <csignal>
#include <memory>
#include <string>

struct lua_State;

namespace Velmora {

class Game;

/**
 * \brief Runs a quest until it ends.
 *
 * Opens the quest's properties, runs its main script in a Lua state of its
 * own and, with the option "-lua-console=yes", reads Lua commands from
 * standard input, one per line. Each command is numbered from 0 and its
 * output is framed in the log by
 * "====== Begin Lua command #N ======" and "====== End Lua command #N: success ======"
 * (or "failure"), with its error logged as "In Lua command: ...".
 *
 * The loop ends at the end of the input, when the quest calls
 * velmora.main.exit(), or on SIGTERM or SIGINT (within one second).
 */
class MainLoop {
public:
  explicit MainLoop(const Arguments& arguments);
  ~MainLoop();

  MainLoop(const MainLoop&) = delete;
  MainLoop& operator=(const MainLoop&) = delete;

  /** Takes the game over; it starts when the loop runs. */
  void set_game(Game* game);
  Game* get_game() const { return game.get(); }

  /** Runs the quest; returns the exit code: 0, or 1 when the quest could not be opened. */
  int run();

  /** Asks the loop to stop after the current step. */
  void request_stop();
  bool is_stop_requested() const;

  bool is_quest_open() const { return quest_open; }
  const std::string& get_quest_path() const { return quest_path; }
  std::string get_data_path() const { return quest_path + "/data"; }
  const QuestProperties& get_properties() const { return properties; }

  /** Runs one console command in the quest's Lua state, framed in the log; returns its number. */
  int execute_lua_command(const std::string& command);

private:
  void install_signal_handlers();
  void restore_signal_handlers();
  bool open_quest();
  void initialize_lua();
  void run_main_script();
  void call_main_callback(const char* name);
  void read_console_input(bool& input_ended);

  Arguments arguments;
  std::string quest_path;
  QuestProperties properties;
  bool quest_open = false;
  bool lua_console = false;
  bool stop_requested = false;
  int next_command_id = 0;
  std::string pending_input;
  std::unique_ptr<Game> game;
  lua_State* l = nullptr;
  struct sigaction saved_signal_actions[4];
};

}  // namespace Velmora
