/*
 * Finds and plays the open quest's music through the audio system. A music id resolves to the
 * first file "musics/<id>" plus one of the listed extensions that exists among the quest's data
 * files. play stops the current music before anything else, so a failed play leaves no music
 * running.
 */
#include "velmora/music_system.h"
#include "velmora/logger.h"
#include "velmora/quest_files.h"
#include "audio_decoder.h"
#include "audio_system.h"

namespace Velmora {
namespace MusicSystem {

namespace {

// Tried in this order; the first existing file wins.
const char* const extensions[] = { ".ogg", ".it", ".xm", ".mod", ".spc" };

}  // namespace

std::string find_music_file(const std::string& music_id) {
  if (music_id.empty()) {
    return std::string();
  }
  for (const char* extension : extensions) {
    const std::string file_name = "musics/" + music_id + extension;
    if (QuestFiles::data_file_exists(file_name)) {
      return file_name;
    }
  }
  return std::string();
}

bool exists(const std::string& music_id) {
  return !find_music_file(music_id).empty();
}

bool play(const std::string& music_id, bool loop) {
  AudioSystem::stop_music();
  if (!AudioSystem::has_device()) {
    Logger::warning("No sound: music '" + music_id + "' is not played");
    return false;
  }
  const std::string file_name = find_music_file(music_id);
  if (file_name.empty()) {
    Logger::error("Cannot find music '" + music_id + "'");
    return false;
  }
  std::string error;
  // Decodes at the device's output rate; on success the decoder's ownership passes to the audio
  // system.
  std::unique_ptr<AudioDecoder> decoder = AudioDecoder::open(
      QuestFiles::get_data_file_path(file_name), AudioSystem::get_output_rate(), loop, error);
  if (decoder == nullptr) {
    Logger::warning("Cannot play music '" + music_id + "': " + error);
    return false;
  }
  return AudioSystem::play_music(std::move(decoder), music_id, loop);
}

void stop_playing() {
  AudioSystem::stop_music();
}

bool is_playing() {
  return AudioSystem::is_music_playing();
}

std::string get_current_music_id() {
  return AudioSystem::get_music_id();
}

}  // namespace MusicSystem
}  // namespace Velmora
