#pragma once

#include <algorithm>
#include <cmath>

namespace VelmoraEditor {

/**
 * \brief The range a number read from outside is held to before use: a
 * setting, a zoom, a scale.
 *
 * One rule for all of them: a value beyond a bound takes that bound, and a
 * value that is not a number takes the minimum. What comes out is finite and
 * within the range, so that the arithmetic done with it cannot overflow.
 */
struct Bounds {
  double min = 0.0;
  double max = 0.0;

  double apply(double value) const { return std::isnan(value) ? min : std::clamp(value, min, max); }
  /** As apply(), rounded towards zero; the bounds must be ints. */
  int apply_int(double value) const { return static_cast<int>(apply(value)); }
};

}  // namespace VelmoraEditor
