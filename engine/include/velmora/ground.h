#pragma once

#include "velmora/enum_info.h"

namespace Velmora {

/** What a tile pattern is made of for the entities that walk on it. */
enum class Ground {
  EMPTY,
  TRAVERSABLE,
  WALL,
  LOW_WALL,
  WALL_TOP_RIGHT,
  WALL_TOP_LEFT,
  WALL_BOTTOM_LEFT,
  WALL_BOTTOM_RIGHT,
  WALL_TOP_RIGHT_WATER,
  WALL_TOP_LEFT_WATER,
  WALL_BOTTOM_LEFT_WATER,
  WALL_BOTTOM_RIGHT_WATER,
  DEEP_WATER,
  SHALLOW_WATER,
  GRASS,
  HOLE,
  ICE,
  LADDER,
  PRICKLES,
  LAVA
};

template <>
struct EnumInfoTraits<Ground> {
  static const std::string pretty_name;
  static const EnumInfo<Ground>::names_type& names();
};

}  // namespace Velmora
