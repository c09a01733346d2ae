#pragma once

#include "velmora/enum_info.h"

namespace Velmora {

/** How a tile of a pattern may be stretched over a bigger area. */
enum class PatternRepeatMode { ALL, HORIZONTAL, VERTICAL, NONE };

template <>
struct EnumInfoTraits<PatternRepeatMode> {
  static const std::string pretty_name;
  static const EnumInfo<PatternRepeatMode>::names_type& names();
};

}  // namespace Velmora
