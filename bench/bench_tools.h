// Timing helpers shared by the benchmark programs. Plain C++, so that the
// engine's benchmarks need no Qt.
#pragma once

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <functional>
#include <sys/resource.h>
#include <vector>

namespace BenchTools {

/** The time one call takes, in milliseconds. */
inline double time_ms(const std::function<void()>& function) {
  const auto start = std::chrono::steady_clock::now();
  function();
  const auto end = std::chrono::steady_clock::now();
  return std::chrono::duration<double, std::milli>(end - start).count();
}

/** The processor time the calling thread has used, in milliseconds. */
inline double thread_cpu_ms() {
  timespec now{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
  return static_cast<double>(now.tv_sec) * 1000.0 + static_cast<double>(now.tv_nsec) / 1e6;
}

/**
 * The processor time one call takes on the calling thread, in milliseconds:
 * unlike the time on the clock, it does not grow while other processes of a
 * busy machine run instead.
 */
inline double cpu_time_ms(const std::function<void()>& function) {
  const double start = thread_cpu_ms();
  function();
  return thread_cpu_ms() - start;
}

/** What the process has used so far: processor time (user and system, and system alone) and page faults. */
struct Usage {
  double cpu_ms;
  double system_ms;
  long page_faults;
};

inline Usage usage() {
  rusage now{};
  getrusage(RUSAGE_SELF, &now);
  const auto ms = [](const timeval& time) {
    return static_cast<double>(time.tv_sec) * 1000.0 + static_cast<double>(time.tv_usec) / 1000.0;
  };
  return { ms(now.ru_utime) + ms(now.ru_stime), ms(now.ru_stime), now.ru_minflt + now.ru_majflt };
}

/** Both times of one call, in milliseconds. */
struct Timing {
  double wall_ms;
  double cpu_ms;
};

inline Timing timing(const std::function<void()>& function) {
  const double cpu_start = thread_cpu_ms();
  const double wall = time_ms(function);
  return { wall, thread_cpu_ms() - cpu_start };
}

inline double median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  const size_t n = values.size();
  return n % 2 == 1 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

/** Times each run; after_each runs between them, untimed. */
inline std::vector<double> repeat(int runs, const std::function<void()>& function,
                                  const std::function<void()>& after_each = nullptr) {
  std::vector<double> times;
  for (int i = 0; i < runs; ++i) {
    times.push_back(time_ms(function));
    if (after_each) {
      after_each();
    }
  }
  return times;
}

/** The shortest of several runs, in milliseconds. */
inline double best_of(int runs, const std::function<void()>& function) {
  double best = 1e100;
  for (int i = 0; i < runs; ++i) {
    best = std::min(best, time_ms(function));
  }
  return best;
}

/** The resident memory of the process now, in bytes (0 where /proc cannot tell). */
inline long long resident_memory() {
  std::FILE* file = std::fopen("/proc/self/statm", "r");
  if (file == nullptr) {
    return 0;
  }
  long long pages = 0;
  long long resident = 0;
  if (std::fscanf(file, "%lld %lld", &pages, &resident) != 2) {
    resident = 0;
  }
  std::fclose(file);
  return resident * 4096;
}

/** The largest resident memory of the process so far, in bytes (0 where /proc cannot tell). */
inline long long peak_resident_memory() {
  std::FILE* file = std::fopen("/proc/self/status", "r");
  if (file == nullptr) {
    return 0;
  }
  char line[256];
  long long kilobytes = 0;
  while (std::fgets(line, sizeof(line), file) != nullptr) {
    if (std::sscanf(line, "VmHWM: %lld kB", &kilobytes) == 1) {
      break;
    }
  }
  std::fclose(file);
  return kilobytes * 1024;
}

}  // namespace BenchTools
