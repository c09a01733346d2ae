/*
 * Describes a tile pattern: its ground, default layer, repeat mode, scrolling, one or more frame
 * rectangles, a frame delay and a mirror flag. The setters refuse invalid enum values, empty or
 * out-of-range frame lists and non-positive delays, so frames never becomes empty through them.
 * check applies the same rules to the whole object and returns the first problem as text, or an
 * empty string when none is found.
 */
#include "velmora/tile_pattern_data.h"

#include <algorithm>

namespace Velmora {

// The default pattern has one 16x16 frame at (0, 0).
TilePatternData::TilePatternData() : TilePatternData(Rectangle(0, 0, 16, 16)) {}

TilePatternData::TilePatternData(const Rectangle& frame) : frames({frame}) {}

bool TilePatternData::set_ground(Ground ground) {
  if (!is_valid_enum_value(ground)) {
    return false;
  }
  this->ground = ground;
  return true;
}

bool TilePatternData::set_repeat_mode(PatternRepeatMode repeat_mode) {
  if (!is_valid_enum_value(repeat_mode)) {
    return false;
  }
  this->repeat_mode = repeat_mode;
  return true;
}

bool TilePatternData::set_scrolling(PatternScrolling scrolling) {
  if (!is_valid_enum_value(scrolling)) {
    return false;
  }
  this->scrolling = scrolling;
  return true;
}

bool TilePatternData::set_frames(const std::vector<Rectangle>& frames) {
  // Every rectangle is checked before assigning, so a refused list leaves the current frames
  // unchanged.
  if (frames.empty() || !std::all_of(frames.begin(), frames.end(), &is_valid_frame)) {
    return false;
  }
  this->frames = frames;
  return true;
}

bool TilePatternData::set_frame(const Rectangle& frame) {
  if (!is_valid_frame(frame)) {
    return false;
  }
  // Changing the first frame resizes the others too while keeping their positions: a new 8x8 first
  // frame makes every other frame 8x8 at its old x and y.
  frames.front() = frame;
  for (size_t i = 1; i < frames.size(); ++i) {
    frames[i].width = frame.width;
    frames[i].height = frame.height;
  }
  return true;
}

bool TilePatternData::set_frame_delay(int frame_delay) {
  if (frame_delay <= 0) {
    return false;
  }
  this->frame_delay = frame_delay;
  return true;
}

bool TilePatternData::is_valid_frame(const Rectangle& frame) {
  // Positions may range from -max_frame_coordinate to +max_frame_coordinate, and width and height
  // from 1 to max_frame_coordinate, both ends included.
  const auto in_range = [](int value, int min) { return value >= min && value <= max_frame_coordinate; };
  return in_range(frame.x, -max_frame_coordinate) && in_range(frame.y, -max_frame_coordinate) &&
         in_range(frame.width, 1) && in_range(frame.height, 1);
}

std::string TilePatternData::check() const {
  if (!is_valid_enum_value(ground)) {
    return "invalid ground " + std::to_string(static_cast<int>(ground));
  }
  if (!is_valid_enum_value(repeat_mode)) {
    return "invalid repeat mode " + std::to_string(static_cast<int>(repeat_mode));
  }
  if (!is_valid_enum_value(scrolling)) {
    return "invalid scrolling " + std::to_string(static_cast<int>(scrolling));
  }
  for (const Rectangle& frame : frames) {
    if (!is_valid_frame(frame)) {
      return "invalid frame (" + std::to_string(frame.x) + ", " + std::to_string(frame.y) + ", " +
             std::to_string(frame.width) + ", " + std::to_string(frame.height) + ")";
    }
  }
  // The delay is only checked when is_multi_frame holds, so otherwise any delay passes.
  if (is_multi_frame() && frame_delay <= 0) {
    return "invalid frame delay " + std::to_string(frame_delay);
  }
  return std::string();
}

bool TilePatternData::operator==(const TilePatternData& other) const {
  return ground == other.ground && default_layer == other.default_layer && repeat_mode == other.repeat_mode &&
         scrolling == other.scrolling && frames == other.frames && frame_delay == other.frame_delay &&
         mirror_loop == other.mirror_loop;
}

}  // namespace Velmora
