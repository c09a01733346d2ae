#pragma once

#include <memory>
#include <string>
#include <vector>

namespace Velmora {

/**
 * \brief The decoded samples of one sound of the open quest.
 *
 * A sound id names the file "sounds/<id>.ogg" (or ".wav") of the quest.
 * Several sounds may play the same buffer at once.
 */
class SoundBuffer {
public:
  explicit SoundBuffer(const std::string& sound_id);

  SoundBuffer(const SoundBuffer&) = delete;
  SoundBuffer& operator=(const SoundBuffer&) = delete;

  const std::string& get_id() const { return id; }

  /**
   * \brief Decodes the sound's file from the open quest.
   * \return false (logged) when the file is missing or cannot be decoded;
   * the buffer then stays empty and plays nothing.
   */
  bool load();
  bool is_loaded() const { return loaded; }

  /** The file it was loaded from, empty before a successful load. */
  const std::string& get_file_name() const { return file_name; }
  /** Interleaved stereo samples in [-1, 1]. */
  const std::vector<float>& get_samples() const { return samples; }
  int get_num_frames() const { return static_cast<int>(samples.size() / 2); }
  int get_sample_rate() const { return sample_rate; }
  /** Length in milliseconds. */
  int get_duration() const;

private:
  std::string id;
  std::string file_name;
  std::vector<float> samples;
  int sample_rate = 0;
  bool loaded = false;
};

using SoundBufferPtr = std::shared_ptr<SoundBuffer>;

}  // namespace Velmora
