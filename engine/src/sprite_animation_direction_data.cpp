/*
 * One direction of a sprite animation: the position of its first frame, the frame size, an origin,
 * a frame count and a column count. Frames are laid out left to right in rows of num_columns, and
 * get_all_frames computes their rectangles in 64-bit arithmetic, clamping counts and coordinates
 * so out-of-range values cannot overflow or loop without end. The setters refuse out-of-range
 * counts and flat sizes, and is_valid checks the same count ranges plus positive sizes, reporting
 * the first problem as text.
 */
#include "velmora/sprite_animation_direction_data.h"

#include <algorithm>
#include <climits>
#include <cstdint>

namespace Velmora {

namespace {

// Clamps a 64-bit result into int range, so a coordinate past INT_MAX ends at INT_MAX instead of
// wrapping.
int saturate(int64_t value) {
  return static_cast<int>(std::clamp<int64_t>(value, INT_MIN, INT_MAX));
}

}  // namespace

SpriteAnimationDirectionData::SpriteAnimationDirectionData() :
  size(16, 16) {
}

SpriteAnimationDirectionData::SpriteAnimationDirectionData(const Point& xy, const Size& size) :
  xy(xy),
  size(size) {
}

bool SpriteAnimationDirectionData::set_size(const Size& value) {
  if (value.is_flat()) {
    return false;
  }
  size = value;
  return true;
}

bool SpriteAnimationDirectionData::set_num_frames(int value) {
  if (value < 1 || value > max_num_frames) {
    return false;
  }
  num_frames = value;
  return true;
}

bool SpriteAnimationDirectionData::set_num_columns(int value) {
  // Columns share the frame count's upper bound but need not be at most num_frames; extra columns
  // are simply never reached.
  if (value < 1 || value > max_num_frames) {
    return false;
  }
  num_columns = value;
  return true;
}

Rectangle SpriteAnimationDirectionData::get_frame() const {
  return Rectangle(xy, size);
}

std::vector<Rectangle> SpriteAnimationDirectionData::get_all_frames() const {
  // Values set through the API are not checked: clamp them here.
  const int count = std::clamp(num_frames, 0, max_num_frames);
  // At least 1 so the division and modulo below cannot divide by zero; 64-bit so that column times
  // width cannot overflow int.
  const int64_t columns = std::max(num_columns, 1);
  std::vector<Rectangle> frames;
  frames.reserve(static_cast<size_t>(count));
  for (int i = 0; i < count; ++i) {
    // With 5 frames, 2 columns, xy (10, 20) and 16x8 frames, frame 3 is row 1, column 1, at (26,
    // 28).
    const int64_t row = i / columns;
    const int64_t column = i % columns;
    frames.emplace_back(saturate(xy.x + column * size.width),
                        saturate(xy.y + row * size.height),
                        size.width,
                        size.height);
  }
  return frames;
}

bool SpriteAnimationDirectionData::is_valid(std::string& error) const {
  if (size.width <= 0 || size.height <= 0) {
    error = "the frame size must be positive (got " + std::to_string(size.width) + "x" +
        std::to_string(size.height) + ")";
    return false;
  }
  if (num_frames < 1 || num_frames > max_num_frames) {
    error = "the number of frames must be from 1 to " + std::to_string(max_num_frames) + " (got " +
        std::to_string(num_frames) + ")";
    return false;
  }
  if (num_columns < 1 || num_columns > max_num_frames) {
    error = "the number of columns must be from 1 to " + std::to_string(max_num_frames) + " (got " +
        std::to_string(num_columns) + ")";
    return false;
  }
  return true;
}

bool SpriteAnimationDirectionData::operator==(const SpriteAnimationDirectionData& other) const {
  // The origin and column count take part too, not only what get_frame returns.
  return xy == other.xy && size == other.size && origin == other.origin &&
      num_frames == other.num_frames && num_columns == other.num_columns;
}

}  // namespace Velmora
