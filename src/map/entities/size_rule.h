#pragma once

#include <QSize>

#include <cstdint>

namespace VelmoraEditor {

/** The size rule of an entity: which sizes it may take. */
enum class ResizeMode : uint8_t {
  FIXED,                   ///< Exactly the base size.
  HORIZONTAL,              ///< Any width, the base height.
  VERTICAL,                ///< Any height, the base width.
  SQUARE,                  ///< Width equal to height.
  HORIZONTAL_OR_VERTICAL,  ///< The base width or the base height.
  FREE_SINGLE_AXIS,        ///< Any size; the map editor resizes one axis at a time.
  FREE,                    ///< Any size.
};

/**
 * \brief The sizes an entity may take: multiples of a base size, at least
 * 8 x 8, shaped by a resize mode.
 *
 * A base size below 1 in a dimension (a hand-edited tileset with an empty
 * pattern) counts as 1 there.
 */
class SizeRule {
public:
  SizeRule(const QSize& base_size, ResizeMode mode);

  /** Whether a size follows the rule. */
  bool is_valid(const QSize& size) const;
  /**
   * \brief The size of the rule nearest to a size, each dimension rounded to
   * a multiple of the base size (halves away from zero, never below the base
   * size); a square takes the smaller side as it is.
   *
   * The result is not always valid: a square of a side that is not a
   * multiple of the base size is not.
   */
  QSize closest_snapped(const QSize& size) const;

private:
  QSize base_size;
  ResizeMode mode;
};

}  // namespace VelmoraEditor
