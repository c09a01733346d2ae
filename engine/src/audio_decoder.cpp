/*
 * Opens an audio file as a decoder that yields interleaved stereo floats, choosing the backend
 * from the lowercased extension. Tracker modules go to libopenmpt, which renders them at the
 * requested output rate, while Ogg Vorbis and WAV go to libsndfile and keep the file's own rate.
 * Each decoder owns its library handle and frees it when destroyed. On failure open() returns null
 * and leaves a message in the caller's error string.
 */
#include "audio_decoder.h"

#include <libopenmpt/libopenmpt.hpp>
#include <sndfile.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <ostream>
#include <streambuf>
#include <vector>

namespace Velmora {

namespace {

// A dot counts only after the last slash: "dir.v2/music" gives "", while "Song.OGG" gives ".ogg".
// Only ASCII A-Z are lowered.
std::string lower_extension(const std::string& file_name) {
  const size_t slash = file_name.find_last_of('/');
  const size_t dot = file_name.find_last_of('.');
  if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) {
    return std::string();
  }
  std::string extension = file_name.substr(dot);
  std::transform(extension.begin(), extension.end(), extension.begin(),
                 [](unsigned char c) { return static_cast<char>(c >= 'A' && c <= 'Z' ? c + 32 : c); });
  return extension;
}

/** Ogg Vorbis and WAV, decoded by libsndfile. */
class SndfileDecoder : public AudioDecoder {
public:
  SndfileDecoder(SNDFILE* file, const SF_INFO& info) :
    file(file),
    info(info) {
  }

  ~SndfileDecoder() override {
    sf_close(file);
  }

  int read(float* output, int num_frames) override {
    const int channels = info.channels;
    // The scratch buffer holds num_frames frames in the file's own channel count, so a 6-channel
    // file needs 6 floats per frame before the downmix.
    buffer.resize(static_cast<size_t>(num_frames) * static_cast<size_t>(channels));
    const sf_count_t count = sf_readf_float(file, buffer.data(), num_frames);
    for (sf_count_t i = 0; i < count; ++i) {
      const float* frame = &buffer[static_cast<size_t>(i) * static_cast<size_t>(channels)];
      // Only the first two channels are kept; a mono frame is copied to both sides, so output
      // always receives 2 * count floats.
      output[2 * i] = frame[0];
      output[2 * i + 1] = channels >= 2 ? frame[1] : frame[0];
    }
    return static_cast<int>(count);
  }

  bool rewind() override {
    return sf_seek(file, 0, SEEK_SET) == 0;
  }

  int get_sample_rate() const override {
    return info.samplerate;
  }

private:
  SNDFILE* file;
  SF_INFO info;
  std::vector<float> buffer;
};

/** Discards libopenmpt's log. */
class NullBuffer : public std::streambuf {
protected:
  // Reports each character as written while storing nothing.
  int overflow(int c) override { return c; }
};

/** Tracker modules (.it, .xm, .mod), rendered by libopenmpt. */
class ModuleDecoder : public AudioDecoder {
public:
  ModuleDecoder(std::unique_ptr<openmpt::module> module, int sample_rate) :
    module(std::move(module)),
    sample_rate(sample_rate) {
  }

  int read(float* output, int num_frames) override {
    // Returns the number of frames rendered, which drops to 0 once the module has finished and
    // does not repeat.
    return static_cast<int>(
        module->read_interleaved_stereo(sample_rate, static_cast<size_t>(num_frames), output));
  }

  bool rewind() override {
    module->set_position_seconds(0.0);
    return true;
  }

  int get_sample_rate() const override {
    return sample_rate;
  }

private:
  std::unique_ptr<openmpt::module> module;
  int sample_rate;
};

}  // namespace

AudioDecoder::~AudioDecoder() = default;

std::unique_ptr<AudioDecoder> AudioDecoder::open(const std::string& file_name, int output_rate,
                                                 bool loop, std::string& error) {
  const std::string extension = lower_extension(file_name);

  if (extension == ".it" || extension == ".xm" || extension == ".mod") {
    // The whole module is read into memory, because openmpt::module is built here from the byte
    // vector.
    std::ifstream stream(file_name, std::ios::binary);
    if (!stream) {
      error = "Cannot open file '" + file_name + "'";
      return nullptr;
    }
    const std::vector<char> data((std::istreambuf_iterator<char>(stream)),
                                 std::istreambuf_iterator<char>());
    try {
      // Built once and shared by every module opened here.
      static NullBuffer null_buffer;
      static std::ostream null_log(&null_buffer);
      auto module = std::make_unique<openmpt::module>(data, null_log);
      // -1 repeats forever; 0 plays the module once.
      module->set_repeat_count(loop ? -1 : 0);
      return std::make_unique<ModuleDecoder>(std::move(module), output_rate);
    } catch (const std::exception& exception) {
      error = "Cannot decode module '" + file_name + "': " + exception.what();
      return nullptr;
    }
  }

  if (extension == ".ogg" || extension == ".wav") {
    SF_INFO info = {};
    SNDFILE* file = sf_open(file_name.c_str(), SFM_READ, &info);
    if (file == nullptr) {
      // A null handle makes sf_strerror report the error of the failed sf_open.
      error = "Cannot decode '" + file_name + "': " + sf_strerror(nullptr);
      return nullptr;
    }
    // A file with no channel or no rate is refused here, so read() always has at least one channel
    // to copy. The handle is closed here because no decoder has taken it yet.
    if (info.channels <= 0 || info.samplerate <= 0) {
      sf_close(file);
      error = "Cannot decode '" + file_name + "': no audio in it";
      return nullptr;
    }
    return std::make_unique<SndfileDecoder>(file, info);
  }

  error = "Cannot play '" + file_name + "': the format '" + extension + "' is not supported";
  return nullptr;
}

}  // namespace Velmora
