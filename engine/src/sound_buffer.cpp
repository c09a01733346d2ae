/*
 * Loads a sound by id from the quest data files, trying .ogg before .wav, and decodes it fully
 * into memory as interleaved stereo floats. The samples, rate, file name and loaded flag are only
 * replaced after decoding ends, so a missing file or failed open leaves the buffer as it was.
 */
#include "velmora/sound_buffer.h"
#include "velmora/logger.h"
#include "velmora/quest_files.h"
#include "audio_decoder.h"

namespace Velmora {

namespace {

// Frames decoded per read call; chunk holds two floats for each of them.
constexpr int read_frames = 4096;

}  // namespace

SoundBuffer::SoundBuffer(const std::string& sound_id) :
  id(sound_id) {
}

int SoundBuffer::get_duration() const {
  // Computed in long long so frames times 1000 cannot overflow int: 88200 frames at 44100 Hz gives
  // 2000 ms. A rate of 0 gives 0 instead of dividing by zero.
  return sample_rate > 0 ? static_cast<int>(static_cast<long long>(get_num_frames()) * 1000 / sample_rate) : 0;
}

bool SoundBuffer::load() {
  std::string relative_name;
  for (const char* extension : { ".ogg", ".wav" }) {
    if (QuestFiles::data_file_exists("sounds/" + id + extension)) {
      relative_name = "sounds/" + id + extension;
      break;
    }
  }
  if (relative_name.empty()) {
    Logger::error("Cannot find sound '" + id + "'");
    return false;
  }
  const std::string path = QuestFiles::get_data_file_path(relative_name);
  std::string error;
  const std::unique_ptr<AudioDecoder> decoder = AudioDecoder::open(path, 0, false, error);
  if (decoder == nullptr) {
    Logger::error("Cannot load sound '" + id + "': " + error);
    return false;
  }
  std::vector<float> new_samples;
  std::vector<float> chunk(2 * read_frames);
  int count = 0;
  while ((count = decoder->read(chunk.data(), read_frames)) > 0) {
    // After a short read only the first 2 * count floats of chunk are filled, so only those are
    // appended.
    new_samples.insert(new_samples.end(), chunk.begin(), chunk.begin() + 2 * count);
  }
  samples = std::move(new_samples);
  sample_rate = decoder->get_sample_rate();
  file_name = path;
  loaded = true;
  return true;
}

}  // namespace Velmora
