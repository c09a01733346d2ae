#pragma once

#include "velmora/point.h"
#include "velmora/rectangle.h"
#include "velmora/size.h"

#include <string>
#include <vector>

namespace Velmora {

/**
 * \brief One direction of a sprite animation: where its frames lie in the
 * source image and where the sprite's origin is in a frame.
 *
 * The frames are laid out row by row in a grid of num_columns columns whose
 * top-left cell is at get_xy(); every frame has the same size.
 *
 * The setters refuse (return false) a size, frame count or column count that
 * a sprite file could not hold; the computations (get_all_frames) still clamp
 * them, so a zero column count never divides by zero and no coordinate
 * overflows.
 */
class SpriteAnimationDirectionData {
public:
  /** Most frames (and columns) that a direction may have. */
  static constexpr int max_num_frames = 99999;

  /** A 16 x 16 frame at (0, 0), origin (0, 0), one frame in one column. */
  SpriteAnimationDirectionData();
  /** One frame of that size at that position, origin (0, 0). */
  SpriteAnimationDirectionData(const Point& xy, const Size& size);

  const Point& get_xy() const { return xy; }
  void set_xy(const Point& value) { xy = value; }
  const Size& get_size() const { return size; }
  /** False unless the width and height are positive. */
  bool set_size(const Size& value);
  const Point& get_origin() const { return origin; }
  void set_origin(const Point& value) { origin = value; }
  int get_num_frames() const { return num_frames; }
  /** False unless from 1 to max_num_frames. */
  bool set_num_frames(int value);
  int get_num_columns() const { return num_columns; }
  /** False unless from 1 to max_num_frames. */
  bool set_num_columns(int value);

  /** The first frame's rectangle in the source image. */
  Rectangle get_frame() const;
  /** Every frame's rectangle, in frame order. */
  std::vector<Rectangle> get_all_frames() const;

  /**
   * \brief Whether every value can be written to a file and read back.
   * \param[out] error What is wrong, when it returns false.
   */
  bool is_valid(std::string& error) const;

  bool operator==(const SpriteAnimationDirectionData& other) const;
  bool operator!=(const SpriteAnimationDirectionData& other) const { return !(*this == other); }

private:
  Point xy;
  Size size;
  Point origin;
  int num_frames = 1;
  int num_columns = 1;
};

}  // namespace Velmora
