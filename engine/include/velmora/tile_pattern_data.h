#pragma once

#include "velmora/ground.h"
#include "velmora/pattern_repeat_mode.h"
#include "velmora/pattern_scrolling.h"
#include "velmora/rectangle.h"

#include <string>
#include <vector>

namespace Velmora {

/**
 * \brief One tile pattern of a tileset: where its picture is in the tiles
 * image and how it behaves in a map.
 *
 * A pattern has at least one frame. With several frames it is animated: the
 * frames are shown one after the other, each for the frame delay, and with
 * the mirror loop the animation runs back before it starts again.
 *
 * Setters refuse (return false, change nothing) a value that a tileset file
 * could not hold, so a pattern is always one that reads back; TilesetData
 * still checks every pattern before it writes (see check()).
 */
class TilePatternData {
public:
  /** Largest coordinate and size of a frame, in pixels, so that strips of frames never overflow. */
  static constexpr int max_frame_coordinate = 1 << 20;
  static constexpr int default_frame_delay = 250;

  /** A single-frame 16x16 pattern at (0, 0). */
  TilePatternData();
  /** A single-frame pattern with this frame and the default properties. */
  explicit TilePatternData(const Rectangle& frame);

  Ground get_ground() const { return ground; }
  bool set_ground(Ground ground);

  int get_default_layer() const { return default_layer; }
  void set_default_layer(int default_layer) { this->default_layer = default_layer; }

  PatternRepeatMode get_repeat_mode() const { return repeat_mode; }
  bool set_repeat_mode(PatternRepeatMode repeat_mode);

  PatternScrolling get_scrolling() const { return scrolling; }
  bool set_scrolling(PatternScrolling scrolling);

  /** The frames, frame 0 first; never empty. */
  const std::vector<Rectangle>& get_frames() const { return frames; }
  /** Replaces every frame; false for an empty list (a pattern keeps at least one frame) or a bad frame. */
  bool set_frames(const std::vector<Rectangle>& frames);
  int get_num_frames() const { return static_cast<int>(frames.size()); }
  bool is_multi_frame() const { return frames.size() > 1; }

  /** Frame 0. */
  const Rectangle& get_frame() const { return frames.front(); }
  /**
   * \brief Replaces frame 0. The other frames keep their positions and take
   * the new size, since every frame of an animation has the same size.
   * False for a frame outside the limits (is_valid_frame).
   */
  bool set_frame(const Rectangle& frame);

  /** Milliseconds between two frames (meaningful with several frames). */
  int get_frame_delay() const { return frame_delay; }
  /** False for a delay that is not positive. */
  bool set_frame_delay(int frame_delay);

  /** Whether the animation runs back and forth (meaningful with several frames). */
  bool is_mirror_loop() const { return mirror_loop; }
  void set_mirror_loop(bool mirror_loop) { this->mirror_loop = mirror_loop; }

  /** Whether a frame is within the limits that data files accept. */
  static bool is_valid_frame(const Rectangle& frame);

  /**
   * \brief What prevents this pattern from being stored in a data file.
   * \return an empty string when it can be written and read back.
   */
  std::string check() const;

  bool operator==(const TilePatternData& other) const;
  bool operator!=(const TilePatternData& other) const { return !(*this == other); }

private:
  Ground ground = Ground::TRAVERSABLE;
  int default_layer = 0;
  PatternRepeatMode repeat_mode = PatternRepeatMode::ALL;
  PatternScrolling scrolling = PatternScrolling::NONE;
  std::vector<Rectangle> frames;
  int frame_delay = default_frame_delay;
  bool mirror_loop = false;
};

}  // namespace Velmora
