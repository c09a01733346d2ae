/*
 * Reports fatal errors by throwing VelmoraFatal, or, once abort mode is on, by logging the message
 * and aborting the process.
 */
#include "velmora/debug.h"
#include "velmora/logger.h"

#include <atomic>
#include <cstdlib>

namespace Velmora {

VelmoraFatal::VelmoraFatal(const std::string& message) :
  std::runtime_error(message) {
}

namespace Debug {

namespace {

// Atomic, so the mode can be switched from any thread.
std::atomic<bool> abort_on_die(false);

}  // namespace

void set_abort_on_die(bool abort) {
  abort_on_die = abort;
}

bool is_abort_on_die() {
  return abort_on_die;
}

void die(const std::string& message) {
  if (abort_on_die) {
    Logger::fatal(message);
    std::abort();
  }
  // Reached only when abort mode is off; callers may catch it.
  throw VelmoraFatal(message);
}

}  // namespace Debug
}  // namespace Velmora
