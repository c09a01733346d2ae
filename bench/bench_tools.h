// Timing helpers shared by the benchmark programs. Plain C++, so that the
// engine's benchmarks need no Qt.
#pragma once

#include <algorithm>
#include <chrono>
#include <functional>
#include <vector>

namespace BenchTools {

/** The time one call takes, in milliseconds. */
inline double time_ms(const std::function<void()>& function) {
  const auto start = std::chrono::steady_clock::now();
  function();
  const auto end = std::chrono::steady_clock::now();
  return std::chrono::duration<double, std::milli>(end - start).count();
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

}  // namespace BenchTools
