/*
 * Static functions wrap AudioSystem for startup, shutdown, per-frame update and the list of
 * playing sounds, while each Sound instance plays one shared SoundBuffer. start resets the
 * position and registers the sound with AudioSystem through shared_from_this, so a Sound must be
 * owned by a shared_ptr, as create makes it. mix adds this sound's resampled stereo frames into an
 * output block and returns false once the sound is stopped or has run past its last frame.
 */
#include "velmora/sound.h"
#include "velmora/arguments.h"
#include "velmora/quest_files.h"
#include "audio_system.h"

#include <cmath>

namespace Velmora {

bool Sound::initialize(const Arguments& arguments) {
  // Audio is turned off by passing "-no-audio" among the arguments; the result of
  // AudioSystem::initialize is returned as is.
  return AudioSystem::initialize(!arguments.has_argument("-no-audio"));
}

void Sound::quit() {
  AudioSystem::quit();
}

bool Sound::is_initialized() {
  return AudioSystem::is_initialized();
}

bool Sound::is_audio_enabled() {
  return AudioSystem::has_device();
}

void Sound::update() {
  AudioSystem::update();
}

bool Sound::exists(const std::string& sound_id) {
  // An empty id is rejected before any path is built; .ogg is looked for before .wav, the same
  // order SoundBuffer::load uses.
  return !sound_id.empty() && (QuestFiles::data_file_exists("sounds/" + sound_id + ".ogg") ||
                               QuestFiles::data_file_exists("sounds/" + sound_id + ".wav"));
}

SoundPtr Sound::create(const SoundBufferPtr& buffer) {
  return std::make_shared<Sound>(buffer);
}

std::vector<SoundPtr> Sound::get_playing_sounds() {
  return AudioSystem::get_playing_sounds();
}

Sound::Sound(const SoundBufferPtr& buffer) :
  buffer(buffer) {
}

bool Sound::start() {
  // Fails without a device, a buffer or any frames, so playing is only set for a non-empty buffer
  // and mix can index it.
  if (!AudioSystem::has_device() || buffer == nullptr || buffer->get_num_frames() == 0) {
    return false;
  }
  position = 0.0;
  playing = true;
  AudioSystem::add_sound(shared_from_this());
  return true;
}

void Sound::stop() {
  playing = false;
}

bool Sound::mix(float* output, int num_frames, int output_rate) {
  if (!playing) {
    return false;
  }
  const std::vector<float>& samples = buffer->get_samples();
  const int frames = buffer->get_num_frames();
  // step is source frames per output frame: a 22050 Hz buffer mixed at 44100 Hz gives 0.5, so each
  // source frame spans two output frames.
  const double step = static_cast<double>(buffer->get_sample_rate()) / output_rate;
  for (int i = 0; i < num_frames; ++i) {
    const int frame = static_cast<int>(position);
    if (frame >= frames) {
      playing = false;
      return false;
    }
    // Linear interpolation by the fractional part of position: position 3.25 blends 75% of frame 3
    // with 25% of frame 4. At the last frame next equals frame, so nothing past the end is read.
    const float t = static_cast<float>(position - frame);
    const int next = frame + 1 < frames ? frame + 1 : frame;
    for (int channel = 0; channel < 2; ++channel) {
      // Samples and output are both interleaved stereo, two floats per frame; the result is added,
      // so output holds whatever was already mixed into it.
      const float a = samples[2 * static_cast<size_t>(frame) + channel];
      const float b = samples[2 * static_cast<size_t>(next) + channel];
      output[2 * i + channel] += a + (b - a) * t;
    }
    position += step;
  }
  // Ends the sound when the last step went past the end, so this call already reports it finished
  // rather than the next one.
  if (static_cast<int>(position) >= frames) {
    playing = false;
  }
  return playing;
}

}  // namespace Velmora
