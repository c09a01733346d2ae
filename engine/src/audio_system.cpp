/*
 * Mixes the playing sounds and at most one music into one stereo float stream, and queues it on an
 * SDL audio device from the caller's thread. All state lives in one function-local State.
 * initialize() opens the device once and records its real rate, update() must be called often to
 * keep about 100 ms queued, and quit() frees everything so that initialize() can run again.
 * MusicStream pulls chunks from an AudioDecoder and resamples them linearly to the device's rate.
 */
#include "audio_system.h"
#include "audio_decoder.h"
#include "velmora/logger.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <array>
#include <stdexcept>

namespace Velmora {

namespace {

constexpr int wanted_rate = 44100;
// Frames mixed per pass of update(); MusicStream also reads its decoder in chunks of this size.
constexpr int chunk_frames = 512;
constexpr int queue_ahead_ms = 100;

/** A music being decoded, resampled to the device's rate. */
class MusicStream {
public:
  // step is source frames per output frame: a 22050 Hz file on a 44100 Hz device gives 0.5, so
  // each source frame feeds two output frames.
  MusicStream(std::unique_ptr<AudioDecoder> decoder, std::string id, bool loop, int output_rate) :
    decoder(std::move(decoder)),
    id(std::move(id)),
    loop(loop),
    step(static_cast<double>(this->decoder->get_sample_rate()) / output_rate),
    chunk(2 * chunk_frames) {
  }

  const std::string& get_id() const { return id; }
  bool has_ended() const { return ended; }

  /** Adds the next frames to a stereo output; false once the music has ended. */
  bool mix(float* output, int num_frames) {
    for (int i = 0; i < num_frames; ++i) {
      // With step above 1 several source frames are consumed per output frame. Because position
      // starts at 1.0, the first call reads a frame at once, and the first output still blends
      // from the zero frame in previous.
      while (position >= 1.0) {
        previous = next;
        if (!read_frame(next)) {
          // Frames after i are left untouched, and the caller drops the stream.
          ended = true;
          return false;
        }
        position -= 1.0;
      }
      // Linear interpolation between the two source frames around position; the result is added,
      // so the music sums with the sounds.
      const float t = static_cast<float>(position);
      output[2 * i] += previous[0] + (next[0] - previous[0]) * t;
      output[2 * i + 1] += previous[1] + (next[1] - previous[1]) * t;
      position += step;
    }
    return true;
  }

private:
  bool read_frame(std::array<float, 2>& frame) {
    if (chunk_position >= chunk_size) {
      chunk_size = decoder->read(chunk.data(), chunk_frames);
      // At the end a looping music rewinds and reads once more; if nothing comes even after
      // rewinding, the music ends instead of retrying forever.
      if (chunk_size <= 0 && loop && decoder->rewind()) {
        chunk_size = decoder->read(chunk.data(), chunk_frames);
      }
      chunk_position = 0;
      if (chunk_size <= 0) {
        return false;
      }
    }
    frame[0] = chunk[2 * static_cast<size_t>(chunk_position)];
    frame[1] = chunk[2 * static_cast<size_t>(chunk_position) + 1];
    ++chunk_position;
    return true;
  }

  std::unique_ptr<AudioDecoder> decoder;
  std::string id;
  bool loop;
  double step;
  double position = 1.0;
  std::array<float, 2> previous = { 0.0f, 0.0f };
  std::array<float, 2> next = { 0.0f, 0.0f };
  std::vector<float> chunk;
  int chunk_size = 0;
  int chunk_position = 0;
  bool ended = false;
};

struct State {
  // Set even when no device opens, so a later initialize() returns the earlier outcome without
  // retrying until quit().
  bool initialized = false;
  bool sdl_audio_started = false;
  SDL_AudioDeviceID device = 0;
  int output_rate = wanted_rate;
  std::vector<SoundPtr> sounds;
  std::unique_ptr<MusicStream> music;
  std::vector<float> mix_buffer;
};

State& state() {
  static State state;
  return state;
}

}  // namespace

namespace AudioSystem {

bool initialize(bool audio_wanted) {
  State& s = state();
  if (s.initialized) {
    return s.device != 0;
  }
  s.initialized = true;
  if (!audio_wanted) {
    Logger::info("Sound is disabled");
    return false;
  }
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    Logger::warning(std::string("No sound: cannot start the audio system: ") + SDL_GetError());
    return false;
  }
  s.sdl_audio_started = true;

  SDL_AudioSpec wanted = {};
  wanted.freq = wanted_rate;
  wanted.format = AUDIO_F32SYS;
  wanted.channels = 2;
  wanted.samples = 1024;
  SDL_AudioSpec obtained = {};
  // No changes allowed: SDL converts our float stereo to whatever the device wants.
  s.device = SDL_OpenAudioDevice(nullptr, 0, &wanted, &obtained, 0);
  if (s.device == 0) {
    Logger::warning(std::string("No sound: cannot open an audio device: ") + SDL_GetError());
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    s.sdl_audio_started = false;
    return false;
  }
  // The device may grant another rate; every resampling afterwards uses the obtained one.
  s.output_rate = obtained.freq > 0 ? obtained.freq : wanted_rate;
  s.mix_buffer.assign(2 * chunk_frames, 0.0f);
  // A new device starts paused; unpausing lets queued data play.
  SDL_PauseAudioDevice(s.device, 0);
  const char* driver = SDL_GetCurrentAudioDriver();
  Logger::info(std::string("Sound: audio driver '") + (driver != nullptr ? driver : "?") + "'");
  return true;
}

void quit() {
  State& s = state();
  s.sounds.clear();
  s.music.reset();
  if (s.device != 0) {
    SDL_CloseAudioDevice(s.device);
    s.device = 0;
  }
  if (s.sdl_audio_started) {
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    s.sdl_audio_started = false;
  }
  s.initialized = false;
}

bool is_initialized() {
  return state().initialized;
}

bool has_device() {
  return state().device != 0;
}

int get_output_rate() {
  return state().output_rate;
}

void update() {
  State& s = state();
  if (!s.initialized || s.device == 0) {
    return;
  }
  // Example: at 44100 Hz the target is 44100 * 100 / 1000 = 4410 frames, times 8 bytes = 35280
  // bytes.
  const Uint32 frame_bytes = 2 * sizeof(float);
  const Uint32 target_bytes = static_cast<Uint32>(s.output_rate) * queue_ahead_ms / 1000 * frame_bytes;
  // Runs only while something plays; each pass adds one chunk, so the queue can pass the target by
  // up to one chunk.
  while ((!s.sounds.empty() || s.music != nullptr) && SDL_GetQueuedAudioSize(s.device) < target_bytes) {
    std::fill(s.mix_buffer.begin(), s.mix_buffer.end(), 0.0f);
    for (const SoundPtr& sound : s.sounds) {
      sound->mix(s.mix_buffer.data(), chunk_frames, s.output_rate);
    }
    if (s.music != nullptr) {
      bool music_goes_on = false;
      try {
        music_goes_on = s.music->mix(s.mix_buffer.data(), chunk_frames);
      } catch (const std::exception& exception) {
        // A decoder that fails half-way silences its music, nothing more.
        Logger::error("Cannot play music '" + s.music->get_id() + "': " + exception.what());
      }
      // The music is dropped both when it ends and when its decoder throws.
      if (!music_goes_on) {
        s.music.reset();
      }
    }
    // Several sources summed can go past full scale; each sample is clipped to [-1, 1].
    for (float& sample : s.mix_buffer) {
      sample = std::max(-1.0f, std::min(sample, 1.0f));
    }
    // 512 frames of 8 bytes: 4096 bytes per pass. On failure the loop stops and retries on the
    // next update().
    if (SDL_QueueAudio(s.device, s.mix_buffer.data(), chunk_frames * frame_bytes) != 0) {
      Logger::warning(std::string("Sound: cannot queue audio: ") + SDL_GetError());
      break;
    }
    // Finished sounds are removed only after their last samples have been queued.
    s.sounds.erase(std::remove_if(s.sounds.begin(), s.sounds.end(),
                                  [](const SoundPtr& sound) { return !sound->is_playing(); }),
                   s.sounds.end());
  }
}

void add_sound(const SoundPtr& sound) {
  State& s = state();
  // A sound already in the list is not added again, so it never mixes twice into one chunk.
  if (std::find(s.sounds.begin(), s.sounds.end(), sound) == s.sounds.end()) {
    s.sounds.push_back(sound);
  }
}

std::vector<SoundPtr> get_playing_sounds() {
  std::vector<SoundPtr> result;
  for (const SoundPtr& sound : state().sounds) {
    if (sound->is_playing()) {
      result.push_back(sound);
    }
  }
  return result;
}

bool play_music(std::unique_ptr<AudioDecoder> decoder, const std::string& music_id, bool loop) {
  State& s = state();
  // The current music stops first, even when the new one is then refused.
  stop_music();
  if (s.device == 0 || decoder == nullptr) {
    return false;
  }
  s.music = std::make_unique<MusicStream>(std::move(decoder), music_id, loop, s.output_rate);
  return true;
}

void stop_music() {
  State& s = state();
  if (s.music == nullptr) {
    return;
  }
  s.music.reset();
  // Cut what was mixed ahead, unless sounds are still in it.
  if (s.device != 0 && s.sounds.empty()) {
    SDL_ClearQueuedAudio(s.device);
  }
}

bool is_music_playing() {
  const State& s = state();
  // A stream that has ended counts as stopped even while it is still held.
  return s.music != nullptr && !s.music->has_ended();
}

std::string get_music_id() {
  return is_music_playing() ? state().music->get_id() : std::string();
}

}  // namespace AudioSystem
}  // namespace Velmora
