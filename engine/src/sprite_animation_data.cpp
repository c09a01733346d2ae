/*
 * Describes one sprite animation: a source image name, a frame delay, the frame to loop on and an
 * ordered list of direction layouts. set_loop_on_frame and add_direction refuse values that would
 * fail validation, and is_valid rechecks each direction and the loop frame, reporting the first
 * problem. The loop frame must be -1 or below the largest frame count of any direction, so
 * removing a direction can leave an earlier accepted loop frame out of range, which only is_valid
 * then reports.
 */
#include "velmora/sprite_animation_data.h"

#include <algorithm>
#include <stdexcept>

namespace Velmora {

namespace {

const char* const tileset_src_image = "tileset";

}  // namespace

SpriteAnimationData::SpriteAnimationData() = default;

bool SpriteAnimationData::src_image_is_tileset() const {
  // True only for the exact name "tileset"; any other name, including an empty one, is a separate
  // image.
  return src_image == tileset_src_image;
}

int SpriteAnimationData::get_num_directions() const {
  return static_cast<int>(directions.size());
}

const SpriteAnimationDirectionData& SpriteAnimationData::get_direction(int direction_nb) const {
  if (direction_nb < 0 || direction_nb >= get_num_directions()) {
    throw std::out_of_range("No direction " + std::to_string(direction_nb) + " in this animation");
  }
  return directions[static_cast<size_t>(direction_nb)];
}

SpriteAnimationDirectionData& SpriteAnimationData::get_direction(int direction_nb) {
  // The non-const overload reuses the const one's range check; the cast only removes a const that
  // this function added, since *this is non-const here.
  const SpriteAnimationData& self = *this;
  return const_cast<SpriteAnimationDirectionData&>(self.get_direction(direction_nb));
}

bool SpriteAnimationData::set_loop_on_frame(int value) {
  // -1 means no loop; with no directions the maximum is 0, so only -1 is accepted.
  if (value < -1 || value >= get_max_num_frames()) {
    return false;
  }
  loop_on_frame = value;
  return true;
}

bool SpriteAnimationData::add_direction(const SpriteAnimationDirectionData& direction) {
  std::string error;
  // Invalid directions are refused, but the error text stays here; callers only get the bool.
  if (!direction.is_valid(error)) {
    return false;
  }
  directions.push_back(direction);
  return true;
}

bool SpriteAnimationData::remove_direction(int direction_nb) {
  if (direction_nb < 0 || direction_nb >= get_num_directions()) {
    return false;
  }
  directions.erase(directions.begin() + direction_nb);
  return true;
}

bool SpriteAnimationData::move_direction(int from, int to) {
  const int count = get_num_directions();
  if (from < 0 || from >= count || to < 0 || to >= count) {
    return false;
  }
  const auto first = directions.begin();
  if (from < to) {
    // Moves one element and keeps the others in order: from 1 to 3 in [A,B,C,D] rotates [B,C,D]
    // into [C,D,B], giving [A,C,D,B]; from 3 to 1 rotates the same range the other way, giving
    // [A,D,B,C]. Equal indexes change nothing.
    std::rotate(first + from, first + from + 1, first + to + 1);
  } else if (to < from) {
    std::rotate(first + to, first + from, first + from + 1);
  }
  return true;
}

int SpriteAnimationData::get_max_num_frames() const {
  int max = 0;
  for (const SpriteAnimationDirectionData& direction : directions) {
    max = std::max(max, direction.get_num_frames());
  }
  return max;
}

bool SpriteAnimationData::is_valid(std::string& error) const {
  for (size_t i = 0; i < directions.size(); ++i) {
    if (!directions[i].is_valid(error)) {
      // Prefixes the direction's own message with its index, e.g. "direction 2: the number of
      // frames must be ...".
      error = "direction " + std::to_string(i) + ": " + error;
      return false;
    }
  }
  const int max_num_frames = get_max_num_frames();
  if (loop_on_frame < -1 || loop_on_frame >= max_num_frames) {
    // The range is named only when some direction has frames: with a maximum of 3 and a loop frame
    // of 5 the text ends "or a frame from 0 to 2 (got 5)".
    error = "the frame to loop on must be -1 (no loop)";
    if (max_num_frames > 0) {
      error += " or a frame from 0 to " + std::to_string(max_num_frames - 1);
    }
    error += " (got " + std::to_string(loop_on_frame) + ")";
    return false;
  }
  return true;
}

bool SpriteAnimationData::operator==(const SpriteAnimationData& other) const {
  // Directions compare in order, so the same directions in another order make the animations
  // unequal.
  return src_image == other.src_image && frame_delay == other.frame_delay &&
      loop_on_frame == other.loop_on_frame && directions == other.directions;
}

}  // namespace Velmora
