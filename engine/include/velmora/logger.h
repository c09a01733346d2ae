#pragma once

#include <string>

namespace Velmora {

/**
 * \brief The engine's log.
 *
 * Each message is written to standard output as one line
 * "[Velmora] [<milliseconds since start>] <Level>: <message>" and flushed at once,
 * so that a reader of the quest process sees it immediately and in order.
 */
namespace Logger {

void debug(const std::string& message);
void info(const std::string& message);
void warning(const std::string& message);
void error(const std::string& message);
void fatal(const std::string& message);

/** Writes a line of the given level (a word such as "Info"). */
void print(const std::string& level, const std::string& message);

/** Writes raw text to the log's stream (no prefix) and flushes it. */
void print_raw(const std::string& text);

/** Milliseconds since the log was first used. */
long long get_elapsed_ms();

}  // namespace Logger
}  // namespace Velmora
