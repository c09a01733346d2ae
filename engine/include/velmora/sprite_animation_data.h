#pragma once

#include "velmora/sprite_animation_direction_data.h"

#include <cstdint>
#include <string>
#include <vector>

namespace Velmora {

/**
 * \brief One animation of a sprite: its source image, timing and directions.
 *
 * The source image is a file name relative to the quest's sprites folder, or
 * "tileset" for an animation whose frames come from the entities image of the
 * tileset of the map that shows the sprite.
 *
 * Direction numbers are checked: a number outside the directions throws
 * std::out_of_range from the accessors and makes the changes return false.
 * Setters refuse (return false) what a sprite file could not hold; only a
 * frame to loop on left past the frames by a later change of the directions
 * is caught when the sprite is written (is_valid).
 */
class SpriteAnimationData {
public:
  /** No source image, no delay, no loop, no direction. */
  SpriteAnimationData();

  const std::string& get_src_image() const { return src_image; }
  void set_src_image(const std::string& value) { src_image = value; }
  /** Whether the frames come from the tileset's entities image. */
  bool src_image_is_tileset() const;

  /** Milliseconds between two frames; 0 means the animation does not advance. */
  uint32_t get_frame_delay() const { return frame_delay; }
  void set_frame_delay(uint32_t value) { frame_delay = value; }
  /** The frame to go back to after the last one; -1: no loop. */
  int get_loop_on_frame() const { return loop_on_frame; }
  /** False unless -1 or a frame of the directions (below get_max_num_frames()). */
  bool set_loop_on_frame(int value);

  int get_num_directions() const;
  const std::vector<SpriteAnimationDirectionData>& get_directions() const { return directions; }
  const SpriteAnimationDirectionData& get_direction(int direction_nb) const;
  SpriteAnimationDirectionData& get_direction(int direction_nb);
  /** Appends a direction; false when it cannot be written (is_valid). */
  bool add_direction(const SpriteAnimationDirectionData& direction);
  /** Removes a direction; the following ones move one number down. */
  bool remove_direction(int direction_nb);
  /** Moves a direction to another number; the ones between shift by one. */
  bool move_direction(int from, int to);

  /** The largest frame count of the directions; 0 without direction. */
  int get_max_num_frames() const;

  /**
   * \brief Whether every value can be written to a file and read back.
   * \param[out] error What is wrong, when it returns false.
   */
  bool is_valid(std::string& error) const;

  bool operator==(const SpriteAnimationData& other) const;
  bool operator!=(const SpriteAnimationData& other) const { return !(*this == other); }

private:
  std::string src_image;
  uint32_t frame_delay = 0;
  int loop_on_frame = -1;
  std::vector<SpriteAnimationDirectionData> directions;
};

}  // namespace Velmora
