/*
 * Runs a quest from open to close. The constructor installs the stop signal handlers, trims the
 * quest path, logs the options and reads quest.dat, checking its format. If that failed, run()
 * returns 1. Otherwise it creates the Lua state unless a console command already did, runs
 * main.lua, calls velmora.main.on_started and starts the game. It then loops in 10 ms ticks until
 * velmora.main.exit(), SIGTERM or SIGINT requests a stop, or console input ends, and finally calls
 * on_finished. Lua functions reach this object through a light userdata upvalue. The destructor
 * frees the game, then closes Lua, then restores the signal handlers.
 */
#include "velmora/main_loop.h"
#include "velmora/game.h"
#include "velmora/logger.h"

#include <cerrno>
#include <csignal>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

extern "C" {
#include <lauxlib.h>
#include <lua.h>
#include <lualib.h>
}

namespace Velmora {

namespace {

constexpr const char* engine_version = "2.0.1";
// Each loop pass waits up to this long in poll, so a stop flag is seen within about one tick.
constexpr int tick_ms = 10;

// Written from a signal handler, hence volatile sig_atomic_t.
volatile sig_atomic_t stop_signal_received = 0;

void on_stop_signal(int) {
  stop_signal_received = 1;
  // If the quest is stuck in its own code, end anyway one second later.
  alarm(1);
}

void on_stop_timeout(int) {
  // _exit skips destructors and atexit handlers, which a signal handler cannot run; the status is
  // 0.
  _exit(0);
}

// Upvalue 1 is the light userdata set to this in initialize_lua.
MainLoop* get_main_loop(lua_State* l) {
  return static_cast<MainLoop*>(lua_touserdata(l, lua_upvalueindex(1)));
}

int l_exit(lua_State* l) {
  get_main_loop(l)->request_stop();
  return 0;
}

int l_get_elapsed_time(lua_State* l) {
  lua_pushnumber(l, static_cast<lua_Number>(Logger::get_elapsed_ms()));
  return 1;
}

int l_get_quest_write_dir(lua_State* l) {
  const std::string& write_dir = get_main_loop(l)->get_properties().get_quest_write_dir();
  lua_pushlstring(l, write_dir.data(), write_dir.size());
  return 1;
}

/** print() writes straight to the log's stream, flushed, so it stays in order with the log. */
int l_print(lua_State* l) {
  const int count = lua_gettop(l);
  // tostring is fetched once, at slot count + 1, just above the arguments.
  lua_getglobal(l, "tostring");
  // The buffer keeps pieces on the stack as it fills: tostring is reached by
  // its own slot, not the top, and nothing is added to the buffer while a
  // value waits on top of it.
  const int tostring_index = count + 1;
  luaL_Buffer buffer;
  luaL_buffinit(l, &buffer);
  for (int i = 1; i <= count; ++i) {
    if (i > 1) {
      luaL_addchar(&buffer, '\t');
    }
    lua_pushvalue(l, tostring_index);
    lua_pushvalue(l, i);
    lua_call(l, 1, 1);
    // Checked before luaL_addvalue, which would otherwise take a non-string.
    if (!lua_isstring(l, -1)) {
      return luaL_error(l, "'tostring' must return a string to 'print'");
    }
    luaL_addvalue(&buffer);
  }
  luaL_addchar(&buffer, '\n');
  luaL_pushresult(&buffer);
  size_t size = 0;
  const char* text = lua_tolstring(l, -1, &size);
  Logger::print_raw(std::string(text, size));
  return 0;
}

// Message handler for lua_pcall: anything other than a string, e.g. a table, is returned
// unchanged, and so is a string when debug.traceback is missing.
int traceback(lua_State* l) {
  if (!lua_isstring(l, 1)) {
    return 1;
  }
  lua_getglobal(l, "debug");
  if (!lua_istable(l, -1)) {
    lua_pop(l, 1);
    return 1;
  }
  lua_getfield(l, -1, "traceback");
  if (!lua_isfunction(l, -1)) {
    lua_pop(l, 2);
    return 1;
  }
  lua_pushvalue(l, 1);
  // Level 2 starts the trace above this handler.
  lua_pushinteger(l, 2);
  lua_call(l, 2, 1);
  return 1;
}

/** The error value on top of the stack as text: a script may raise a table or nothing at all. */
std::string error_text(lua_State* l) {
  size_t size = 0;
  const char* text = lua_tolstring(l, -1, &size);
  if (text != nullptr) {
    return std::string(text, size);
  }
  // E.g. error({}) gives "(error object is a table value)"; numbers come out through lua_tolstring
  // as text.
  return std::string("(error object is a ") + luaL_typename(l, -1) + " value)";
}

bool file_exists(const std::string& path) {
  struct stat info;
  // Any path stat accepts counts, directories included.
  return stat(path.c_str(), &info) == 0;
}

}  // namespace

MainLoop::MainLoop(const Arguments& arguments) :
  arguments(arguments),
  quest_path(arguments.get_quest_path()) {
  // First of all: a stop request that comes while the quest opens must end it
  // cleanly, not kill it.
  install_signal_handlers();
  // "quests/a//" becomes "quests/a", while "/" itself is kept.
  while (quest_path.size() > 1 && quest_path.back() == '/') {
    quest_path.pop_back();
  }
  // Only the exact value "yes" enables the console.
  lua_console = arguments.get_argument_value("-lua-console", "no") == "yes";

  Logger::info("Velmora " + std::string(engine_version));
  for (const char* option : { "-no-audio", "-force-software-rendering" }) {
    if (arguments.has_argument(option)) {
      Logger::info(std::string("Option ") + option);
    }
  }
  for (const char* option : { "-suspend-unfocused", "-quest-size" }) {
    const std::string value = arguments.get_argument_value(option, "");
    if (!value.empty()) {
      Logger::info(std::string("Option ") + option + "=" + value);
    }
  }
  // run() refuses to start when this is false.
  quest_open = open_quest();
}

MainLoop::~MainLoop() {
  game.reset();
  if (l != nullptr) {
    lua_close(l);
  }
  restore_signal_handlers();
}

void MainLoop::install_signal_handlers() {
  // Cleared so a signal from an earlier loop does not stop this one.
  stop_signal_received = 0;
  struct sigaction stop_action = {};
  stop_action.sa_handler = &on_stop_signal;
  sigemptyset(&stop_action.sa_mask);
  struct sigaction timeout_action = {};
  timeout_action.sa_handler = &on_stop_timeout;
  sigemptyset(&timeout_action.sa_mask);
  struct sigaction ignore_action = {};
  ignore_action.sa_handler = SIG_IGN;
  sigemptyset(&ignore_action.sa_mask);
  // Slots 0 to 3 hold the previous actions in the order that restore_signal_handlers puts them
  // back.
  sigaction(SIGTERM, &stop_action, &saved_signal_actions[0]);
  sigaction(SIGINT, &stop_action, &saved_signal_actions[1]);
  sigaction(SIGALRM, &timeout_action, &saved_signal_actions[2]);
  // A closed log reader must not kill the quest.
  sigaction(SIGPIPE, &ignore_action, &saved_signal_actions[3]);
}

void MainLoop::restore_signal_handlers() {
  // Cancels a pending one-second timeout before the previous SIGALRM action returns.
  alarm(0);
  sigaction(SIGTERM, &saved_signal_actions[0], nullptr);
  sigaction(SIGINT, &saved_signal_actions[1], nullptr);
  sigaction(SIGALRM, &saved_signal_actions[2], nullptr);
  sigaction(SIGPIPE, &saved_signal_actions[3], nullptr);
}

bool MainLoop::open_quest() {
  Logger::info("Opening quest '" + quest_path + "'");
  const std::string properties_file = get_data_path() + "/quest.dat";
  if (!file_exists(properties_file)) {
    Logger::error("No quest was found in the directory '" + quest_path + "'");
    return false;
  }
  if (!properties.import_from_file(properties_file)) {
    Logger::error("Cannot read quest properties: " + properties.get_last_error().to_string());
    return false;
  }
  const std::string& format = properties.get_velmora_version();
  // "2.0" and "2.0.3" are accepted, while "2.01" and "2.1" fail the four-byte "2.0." prefix.
  const bool supported = format == "2.0" || format.compare(0, 4, "2.0.") == 0;
  if (!supported) {
    Logger::error("This quest is made for Velmora '" + format + "' but this is Velmora " +
                  engine_version);
    return false;
  }
  Logger::info("Quest format: " + format);
  if (!properties.get_title().empty()) {
    Logger::info("Quest title: " + properties.get_title());
  }
  return true;
}

void MainLoop::set_game(Game* game) {
  // Takes ownership and deletes any previous game.
  this->game.reset(game);
}

void MainLoop::request_stop() {
  stop_requested = true;
}

bool MainLoop::is_stop_requested() const {
  return stop_requested || stop_signal_received != 0;
}

void MainLoop::initialize_lua() {
  l = luaL_newstate();
  luaL_openlibs(l);

  lua_pushlightuserdata(l, this);
  lua_pushcclosure(l, &l_print, 1);
  lua_setglobal(l, "print");

  // Inside the loop below, velmora sits at -2 and velmora.main at -1, so each function lands in
  // velmora.main.
  lua_newtable(l);  // velmora
  lua_newtable(l);  // velmora.main
  const luaL_Reg functions[] = {
    { "exit", &l_exit },
    { "get_elapsed_time", &l_get_elapsed_time },
    { "get_quest_write_dir", &l_get_quest_write_dir },
    { nullptr, nullptr }
  };
  for (const luaL_Reg* function = functions; function->name != nullptr; ++function) {
    lua_pushlightuserdata(l, this);
    lua_pushcclosure(l, function->func, 1);
    lua_setfield(l, -2, function->name);
  }
  lua_setfield(l, -2, "main");
  lua_setglobal(l, "velmora");

  // The quest's own modules are found in its data folder.
  lua_getglobal(l, "package");
  // This replaces the default path: require("a.b") looks for data/a/b.lua, then data/a/b/init.lua.
  const std::string path = get_data_path() + "/?.lua;" + get_data_path() + "/?/init.lua";
  lua_pushlstring(l, path.data(), path.size());
  lua_setfield(l, -2, "path");
  lua_pop(l, 1);
}

void MainLoop::run_main_script() {
  const std::string script = get_data_path() + "/main.lua";
  if (!file_exists(script)) {
    Logger::warning("The quest has no main script 'main.lua'");
    return;
  }
  // The handler sits below the chunk, so -2 reaches it once the chunk is pushed; a load error
  // skips it and leaves its message on top.
  lua_pushcfunction(l, &traceback);
  if (luaL_loadfile(l, script.c_str()) != 0 || lua_pcall(l, 0, 0, -2) != 0) {
    Logger::error("In main.lua: " + error_text(l));
  }
  lua_settop(l, 0);
}

void MainLoop::call_main_callback(const char* name) {
  lua_getglobal(l, "velmora");
  if (!lua_istable(l, -1)) {
    lua_settop(l, 0);
    return;
  }
  lua_getfield(l, -1, "main");
  if (!lua_istable(l, -1)) {
    lua_settop(l, 0);
    return;
  }
  // The stack is now velmora, main, handler, function; after main is pushed as the argument, -3 is
  // the handler, so the callback is called as main.name(main).
  lua_pushcfunction(l, &traceback);
  lua_getfield(l, -2, name);
  if (lua_isfunction(l, -1)) {
    lua_pushvalue(l, -3);
    if (lua_pcall(l, 1, 0, -3) != 0) {
      Logger::error(std::string("In ") + name + ": " + error_text(l));
    }
  }
  lua_settop(l, 0);
}

int MainLoop::execute_lua_command(const std::string& command) {
  // Ids grow with each command, failures included.
  const int id = next_command_id++;
  const std::string number = std::to_string(id);
  Logger::info("====== Begin Lua command #" + number + " ======");
  if (l == nullptr) {
    // Created on demand, so a command works even before run().
    initialize_lua();
  }
  // The chunk is named after the command itself, so errors read [string "..."]:1: ...
  bool success = luaL_loadbuffer(l, command.data(), command.size(), command.c_str()) == 0 &&
      lua_pcall(l, 0, 0, 0) == 0;
  if (!success) {
    Logger::error("In Lua command: " + error_text(l));
  }
  lua_settop(l, 0);
  Logger::info("====== End Lua command #" + number + ": " + (success ? "success" : "failure") +
               " ======");
  return id;
}

void MainLoop::read_console_input(bool& input_ended) {
  pollfd input { STDIN_FILENO, POLLIN, 0 };
  // This wait also serves as the console loop's tick.
  const int ready = poll(&input, 1, tick_ms);
  if (ready <= 0) {
    return;
  }
  char buffer[4096];
  const ssize_t count = read(STDIN_FILENO, buffer, sizeof(buffer));
  if (count < 0) {
    // EINTR and EAGAIN leave the input open for the next tick.
    if (errno != EINTR && errno != EAGAIN) {
      input_ended = true;
    }
    return;
  }
  if (count == 0) {
    input_ended = true;
  } else {
    pending_input.append(buffer, static_cast<size_t>(count));
  }
  size_t line_end;
  // Each complete line is run; once input has ended, a last line without a line feed is run too.
  while ((line_end = pending_input.find('\n')) != std::string::npos || (input_ended && !pending_input.empty())) {
    if (line_end == std::string::npos) {
      line_end = pending_input.size();  // Last line without line feed.
    }
    std::string line = pending_input.substr(0, line_end);
    // For that last line, min erases the rest without going past the end.
    pending_input.erase(0, std::min(line_end + 1, pending_input.size()));
    if (!line.empty() && line.back() == '\r') {
      line.pop_back();
    }
    if (!line.empty()) {  // Empty lines are no command.
      execute_lua_command(line);
    }
    // Lines after a stop stay in pending_input unrun.
    if (is_stop_requested()) {
      return;
    }
  }
}

int MainLoop::run() {
  // Lua is never created for a quest that failed to open.
  if (!quest_open) {
    return 1;
  }

  if (l == nullptr) {
    initialize_lua();
  }
  run_main_script();
  call_main_callback("on_started");
  if (game != nullptr) {
    game->start();
  }

  bool input_ended = false;
  // Without the console, only a stop request ends the loop.
  while (!is_stop_requested() && !(lua_console && input_ended)) {
    if (lua_console) {
      read_console_input(input_ended);
    } else {
      // poll with no descriptors just sleeps one tick, or less when a signal interrupts it.
      poll(nullptr, 0, tick_ms);
    }
  }

  // Called however the loop ended: exit(), a signal or the end of console input.
  call_main_callback("on_finished");
  Logger::info("Quest finished");

  return 0;
}

}  // namespace Velmora
