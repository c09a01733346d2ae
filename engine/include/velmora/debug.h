#pragma once

#include <stdexcept>
#include <string>

namespace Velmora {

/**
 * \brief The engine's own fatal error.
 *
 * Thrown by Debug::die() unless the engine was told to abort instead.
 */
class VelmoraFatal : public std::runtime_error {
public:
  explicit VelmoraFatal(const std::string& message);
};

namespace Debug {

void set_abort_on_die(bool abort);
bool is_abort_on_die();

/**
 * \brief Reports an error that the engine cannot recover from.
 *
 * Throws VelmoraFatal, or prints the message and aborts the process
 * when set_abort_on_die(true) was called. Never returns.
 */
[[noreturn]] void die(const std::string& message);

}  // namespace Debug
}  // namespace Velmora
