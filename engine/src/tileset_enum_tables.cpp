/*
 * Gives four enumerations their names in data files and a readable name for messages. Each names()
 * builds its table on its first call, in a function-local static, and returns it by reference.
 * read_enum lists the allowed names in table order when a name is unknown. The border set reader
 * and writer go through the BorderKind table in order.
 */
#include "velmora/border_kind.h"
#include "velmora/ground.h"
#include "velmora/pattern_repeat_mode.h"
#include "velmora/pattern_scrolling.h"

namespace Velmora {

// The word put before the bad name in errors, as in "Unknown ground 'sand'".
const std::string EnumInfoTraits<Ground>::pretty_name = "ground";

// The names a tile pattern's ground field accepts.
const EnumInfo<Ground>::names_type& EnumInfoTraits<Ground>::names() {
  static const EnumInfo<Ground>::names_type names = {
      {Ground::EMPTY, "empty"},
      {Ground::TRAVERSABLE, "traversable"},
      {Ground::WALL, "wall"},
      {Ground::LOW_WALL, "low_wall"},
      {Ground::WALL_TOP_RIGHT, "wall_top_right"},
      {Ground::WALL_TOP_LEFT, "wall_top_left"},
      {Ground::WALL_BOTTOM_LEFT, "wall_bottom_left"},
      {Ground::WALL_BOTTOM_RIGHT, "wall_bottom_right"},
      {Ground::WALL_TOP_RIGHT_WATER, "wall_top_right_water"},
      {Ground::WALL_TOP_LEFT_WATER, "wall_top_left_water"},
      {Ground::WALL_BOTTOM_LEFT_WATER, "wall_bottom_left_water"},
      {Ground::WALL_BOTTOM_RIGHT_WATER, "wall_bottom_right_water"},
      {Ground::DEEP_WATER, "deep_water"},
      {Ground::SHALLOW_WATER, "shallow_water"},
      {Ground::GRASS, "grass"},
      {Ground::HOLE, "hole"},
      {Ground::ICE, "ice"},
      {Ground::LADDER, "ladder"},
      {Ground::PRICKLES, "prickles"},
      {Ground::LAVA, "lava"},
  };
  return names;
}

const std::string EnumInfoTraits<PatternRepeatMode>::pretty_name = "pattern repeat mode";

// ALL is what an absent repeat_mode field means, and export leaves it out.
const EnumInfo<PatternRepeatMode>::names_type& EnumInfoTraits<PatternRepeatMode>::names() {
  static const EnumInfo<PatternRepeatMode>::names_type names = {
      {PatternRepeatMode::ALL, "all"},
      {PatternRepeatMode::HORIZONTAL, "horizontal"},
      {PatternRepeatMode::VERTICAL, "vertical"},
      {PatternRepeatMode::NONE, "none"},
  };
  return names;
}

const std::string EnumInfoTraits<PatternScrolling>::pretty_name = "pattern scrolling";

// NONE is likewise the meaning of an absent scrolling field.
const EnumInfo<PatternScrolling>::names_type& EnumInfoTraits<PatternScrolling>::names() {
  static const EnumInfo<PatternScrolling>::names_type names = {
      {PatternScrolling::NONE, "none"},
      {PatternScrolling::SELF, "self"},
      {PatternScrolling::PARALLAX, "parallax"},
  };
  return names;
}

const std::string EnumInfoTraits<BorderKind>::pretty_name = "border kind";

// These twelve names are the pattern fields of a border_set entry; inner is read separately.
const EnumInfo<BorderKind>::names_type& EnumInfoTraits<BorderKind>::names() {
  static const EnumInfo<BorderKind>::names_type names = {
      {BorderKind::RIGHT, "right"},
      {BorderKind::TOP, "top"},
      {BorderKind::LEFT, "left"},
      {BorderKind::BOTTOM, "bottom"},
      {BorderKind::TOP_RIGHT_CONVEX, "top_right_convex"},
      {BorderKind::TOP_LEFT_CONVEX, "top_left_convex"},
      {BorderKind::BOTTOM_LEFT_CONVEX, "bottom_left_convex"},
      {BorderKind::BOTTOM_RIGHT_CONVEX, "bottom_right_convex"},
      {BorderKind::TOP_RIGHT_CONCAVE, "top_right_concave"},
      {BorderKind::TOP_LEFT_CONCAVE, "top_left_concave"},
      {BorderKind::BOTTOM_LEFT_CONCAVE, "bottom_left_concave"},
      {BorderKind::BOTTOM_RIGHT_CONCAVE, "bottom_right_concave"},
  };
  return names;
}

}  // namespace Velmora
