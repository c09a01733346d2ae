#pragma once

#include "velmora/sound_buffer.h"

#include <memory>
#include <string>
#include <vector>

namespace Velmora {

class Arguments;
class Sound;

using SoundPtr = std::shared_ptr<Sound>;

/**
 * \brief One playing of a sound buffer, and the engine's sound system.
 *
 * The sound system mixes the started sounds and the music and hands them to
 * the audio device. It must be updated regularly (every 10 ms or so) by
 * update(). Without an audio device (none on the machine, or the option
 * "-no-audio") it stays silent: nothing starts, and nothing fails.
 */
class Sound : public std::enable_shared_from_this<Sound> {
public:
  /**
   * \brief Starts the sound system.
   * \return true when an audio device is open. A failure is logged.
   */
  static bool initialize(const Arguments& arguments);
  /** Stops every sound and the music and closes the device. */
  static void quit();
  static bool is_initialized();
  /** Whether sounds can be heard: the system runs with an audio device. */
  static bool is_audio_enabled();
  /** Mixes what plays and feeds the device; drops finished sounds. */
  static void update();

  /** Whether the open quest has a sound of that id. */
  static bool exists(const std::string& sound_id);
  static SoundPtr create(const SoundBufferPtr& buffer);
  /** The sounds started and not finished yet. */
  static std::vector<SoundPtr> get_playing_sounds();

  explicit Sound(const SoundBufferPtr& buffer);

  Sound(const Sound&) = delete;
  Sound& operator=(const Sound&) = delete;

  const SoundBufferPtr& get_buffer() const { return buffer; }

  /**
   * \brief Plays the sound once, from its start. The sound system keeps it
   * until it ends, so the caller may drop it at once.
   * \return false when there is no audio device or the buffer is empty.
   */
  bool start();
  void stop();
  bool is_playing() const { return playing; }

  /** Mixes the next frames into a stereo output; false once the sound has ended. */
  bool mix(float* output, int num_frames, int output_rate);

private:
  SoundBufferPtr buffer;
  double position = 0.0;  // In frames of the buffer.
  bool playing = false;
};

}  // namespace Velmora
