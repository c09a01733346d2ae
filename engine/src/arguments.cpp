/*
 * Splits the command line into the program name and the arguments after it, then answers lookups
 * on them: exact flags, "key=value" options and the quest path.
 */
#include "velmora/arguments.h"

namespace Velmora {

Arguments::Arguments(int argc, char** argv) {
  if (argc > 0 && argv[0] != nullptr) {
    program_name = argv[0];
  }
  // Starts at 1 so argv[0] never counts as an argument; null entries are skipped.
  for (int i = 1; i < argc; ++i) {
    if (argv[i] != nullptr) {
      args.emplace_back(argv[i]);
    }
  }
}

bool Arguments::has_argument(const std::string& argument) const {
  for (const std::string& arg : args) {
    if (arg == argument) {
      return true;
    }
  }
  return false;
}

std::string Arguments::get_argument_value(const std::string& key,
                                          const std::string& default_value) const {
  const std::string prefix = key + "=";
  std::string value = default_value;
  for (const std::string& arg : args) {
    // The last matching argument wins: with arguments "-lang=fr" then "-lang", the result is an
    // empty string, not "fr" and not the default.
    if (arg == key) {
      value.clear();
    } else if (arg.compare(0, prefix.size(), prefix) == 0) {
      value = arg.substr(prefix.size());
    }
  }
  return value;
}

std::string Arguments::get_quest_path() const {
  // Scans from the end, so the last argument that is not empty and does not start with '-' is the
  // quest path; "." when there is none.
  for (auto it = args.rbegin(); it != args.rend(); ++it) {
    if (!it->empty() && (*it)[0] != '-') {
      return *it;
    }
  }
  return ".";
}

}  // namespace Velmora
