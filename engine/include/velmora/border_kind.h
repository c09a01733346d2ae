#pragma once

#include "velmora/enum_info.h"

namespace Velmora {

/**
 * \brief The sides and corners of a contour (border set).
 *
 * Each group of corners is in the order top-right, top-left, bottom-left,
 * bottom-right. NONE has no name in data files.
 */
enum class BorderKind {
  NONE = -1,
  RIGHT,
  TOP,
  LEFT,
  BOTTOM,
  TOP_RIGHT_CONVEX,
  TOP_LEFT_CONVEX,
  BOTTOM_LEFT_CONVEX,
  BOTTOM_RIGHT_CONVEX,
  TOP_RIGHT_CONCAVE,
  TOP_LEFT_CONCAVE,
  BOTTOM_LEFT_CONCAVE,
  BOTTOM_RIGHT_CONCAVE
};

/** Number of border kinds that hold a pattern (all but NONE). */
constexpr int border_kind_count = 12;

template <>
struct EnumInfoTraits<BorderKind> {
  static const std::string pretty_name;
  static const EnumInfo<BorderKind>::names_type& names();
};

}  // namespace Velmora
