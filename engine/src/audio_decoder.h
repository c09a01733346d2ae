#pragma once

#include <memory>
#include <string>

namespace Velmora {

/** Streams the samples of an audio file as interleaved stereo floats. */
class AudioDecoder {
public:
  virtual ~AudioDecoder();

  /**
   * \brief Opens a file, choosing the decoder by its extension.
   * \param output_rate The rate wanted; tracker modules are rendered at it,
   * other files keep their own rate (see get_sample_rate()).
   * \param loop Whether a module should repeat forever.
   * \return null with a message in \p error when the file cannot be played.
   */
  static std::unique_ptr<AudioDecoder> open(const std::string& file_name, int output_rate, bool loop,
                                            std::string& error);

  /** Reads up to num_frames frames; fewer (0) at the end. */
  virtual int read(float* output, int num_frames) = 0;
  /** Goes back to the start; false when it cannot. */
  virtual bool rewind() = 0;
  virtual int get_sample_rate() const = 0;
};

}  // namespace Velmora
