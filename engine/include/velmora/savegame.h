#pragma once

#include <map>
#include <string>

namespace Velmora {

class MainLoop;

/** A saved game: values by key, the engine's own keys starting with "_". */
class Savegame {
public:
  static const std::string KEY_STARTING_MAP;
  static const std::string KEY_STARTING_POINT;

  Savegame(MainLoop& main_loop, const std::string& file_name);

  const std::string& get_file_name() const { return file_name; }
  MainLoop& get_main_loop() const { return main_loop; }

  /** Starts from the values of a new game. */
  void initialize();

  bool is_set(const std::string& key) const;
  std::string get_string(const std::string& key) const;
  void set_string(const std::string& key, const std::string& value);
  void unset(const std::string& key);

private:
  MainLoop& main_loop;
  std::string file_name;
  std::map<std::string, std::string> values;
};

}  // namespace Velmora
