#pragma once

#include "velmora/enum_info.h"

namespace Velmora {

/** When reaching a destination makes it the saved starting place of the game. */
enum class StartingLocationMode { WHEN_WORLD_CHANGES, ALWAYS, NEVER };

template <>
struct EnumInfoTraits<StartingLocationMode> {
  static const std::string pretty_name;
  static const EnumInfo<StartingLocationMode>::names_type& names();
};

}  // namespace Velmora
