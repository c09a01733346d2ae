/*
 * Writes log lines to stdout under one mutex, so lines from different threads do not interleave.
 * Each line starts with the milliseconds since the clock was first read.
 */
#include "velmora/logger.h"

#include <chrono>
#include <cstdio>
#include <mutex>

namespace Velmora {
namespace Logger {

namespace {

std::mutex& log_mutex() {
  static std::mutex mutex;
  return mutex;
}

std::chrono::steady_clock::time_point start_time() {
  // Set on the first call only, so the first logged line shows 0 ms rather than the time since
  // program start.
  static const std::chrono::steady_clock::time_point start = std::chrono::steady_clock::now();
  return start;
}

}  // namespace

long long get_elapsed_ms() {
  using namespace std::chrono;
  return duration_cast<milliseconds>(steady_clock::now() - start_time()).count();
}

void print(const std::string& level, const std::string& message) {
  // Read before taking the lock, so two threads can print their stamps out of order.
  const long long elapsed = get_elapsed_ms();
  std::lock_guard<std::mutex> lock(log_mutex());
  std::fprintf(stdout, "[Velmora] [%lld] %s: %s\n", elapsed, level.c_str(), message.c_str());
  // Flushed per line so output shows at once even when stdout is buffered.
  std::fflush(stdout);
}

void print_raw(const std::string& text) {
  std::lock_guard<std::mutex> lock(log_mutex());
  // Written as given, with no prefix or newline added.
  std::fwrite(text.data(), 1, text.size(), stdout);
  std::fflush(stdout);
}

void debug(const std::string& message) { print("Debug", message); }
void info(const std::string& message) { print("Info", message); }
void warning(const std::string& message) { print("Warning", message); }
void error(const std::string& message) { print("Error", message); }
void fatal(const std::string& message) { print("Fatal", message); }

}  // namespace Logger
}  // namespace Velmora
