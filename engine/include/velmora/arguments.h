#pragma once

#include <string>
#include <vector>

namespace Velmora {

/**
 * \brief The command line given to the engine.
 *
 * Options have the form "-name" or "-name=value"; the quest path is the last
 * argument that is not an option.
 */
class Arguments {
public:
  Arguments() = default;
  Arguments(int argc, char** argv);

  const std::string& get_program_name() const { return program_name; }
  /** Every argument after the program name. */
  const std::vector<std::string>& get_arguments() const { return args; }

  bool has_argument(const std::string& argument) const;
  /**
   * \brief The value of an option "key=value".
   *
   * An option given as the key alone has an empty value; an absent one
   * gives the default.
   */
  std::string get_argument_value(const std::string& key, const std::string& default_value = "") const;
  /** The last argument that is not an option, or "." when there is none. */
  std::string get_quest_path() const;

private:
  std::string program_name;
  std::vector<std::string> args;
};

}  // namespace Velmora
