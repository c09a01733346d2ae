#pragma once

#include "velmora/sound.h"

#include <memory>
#include <string>
#include <vector>

namespace Velmora {

class AudioDecoder;

/**
 * \brief The state behind Sound and MusicSystem: the audio device, the
 * sounds being played and the music, mixed together by update().
 *
 * Everything runs in the caller's thread: update() mixes a little ahead and
 * queues the result on the device, so no callback touches this state.
 */
namespace AudioSystem {

bool initialize(bool audio_wanted);
void quit();
bool is_initialized();
bool has_device();
int get_output_rate();
void update();

void add_sound(const SoundPtr& sound);
std::vector<SoundPtr> get_playing_sounds();

bool play_music(std::unique_ptr<AudioDecoder> decoder, const std::string& music_id, bool loop);
void stop_music();
bool is_music_playing();
std::string get_music_id();

}  // namespace AudioSystem
}  // namespace Velmora
