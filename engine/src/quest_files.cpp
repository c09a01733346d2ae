/*
 * Tracks which quest directory is open, in one function-local state, and builds paths to files
 * under its "data" subdirectory. open_quest closes the current quest first, so a failed open
 * leaves no quest open. Data file paths and existence checks give empty or false while no quest is
 * open.
 */
#include "velmora/quest_files.h"
#include "velmora/logger.h"

#include <sys/stat.h>

namespace Velmora {
namespace QuestFiles {

namespace {

struct State {
  std::string program_name;
  std::string quest_path;
  bool open = false;
};

// Created on first use, which avoids depending on the order in which static objects are
// initialised.
State& state() {
  static State state;
  return state;
}

bool is_directory(const std::string& path) {
  struct stat info;
  return stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

bool is_regular_file(const std::string& path) {
  struct stat info;
  return stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

}  // namespace

bool open_quest(const std::string& program_name, const std::string& quest_path) {
  close_quest();
  State& s = state();
  s.program_name = program_name;
  // A quest is a directory with a "data" subdirectory; the program name is kept even when this
  // check fails.
  if (quest_path.empty() || !is_directory(quest_path + "/data")) {
    Logger::error("No quest was found in the directory '" + quest_path + "'");
    return false;
  }
  s.quest_path = quest_path;
  s.open = true;
  return true;
}

void close_quest() {
  State& s = state();
  s.quest_path.clear();
  s.open = false;
}

bool is_quest_open() {
  return state().open;
}

const std::string& get_quest_path() {
  return state().quest_path;
}

std::string get_data_file_path(const std::string& file_name) {
  const State& s = state();
  if (!s.open) {
    return std::string();
  }
  return s.quest_path + "/data/" + file_name;
}

// True only for a regular file; a directory of that name does not count.
bool data_file_exists(const std::string& file_name) {
  if (!is_quest_open() || file_name.empty()) {
    return false;
  }
  return is_regular_file(get_data_file_path(file_name));
}

}  // namespace QuestFiles
}  // namespace Velmora
