#pragma once

#include "velmora/enum_info.h"

namespace Velmora {

/** How the picture of a tile pattern moves while the game runs. */
enum class PatternScrolling { NONE, SELF, PARALLAX };

template <>
struct EnumInfoTraits<PatternScrolling> {
  static const std::string pretty_name;
  static const EnumInfo<PatternScrolling>::names_type& names();
};

}  // namespace Velmora
