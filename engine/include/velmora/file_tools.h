#pragma once

#include <string>

namespace Velmora {

/** Byte-level file helpers of the engine. */
namespace FileTools {

/**
 * \brief Reads a whole file.
 * \return false with a message in \p error when it cannot be read
 * or is larger than \p max_size bytes.
 */
bool read_file(const std::string& file_name, std::string& content, std::string& error,
               size_t max_size = 256u * 1024u * 1024u);

/**
 * \brief Replaces a file's content without ever leaving it half-written.
 *
 * Writes a temporary file in the same folder and renames it over the target,
 * which keeps its permissions. A link is followed: its target is replaced.
 * On failure the old file is left whole and the temporary file removed.
 */
bool write_file_atomically(const std::string& file_name, const std::string& content,
                           std::string& error);

/**
 * \brief Writes a file piece after piece as write_file_atomically() writes it
 * whole: into a temporary file in the same folder, synced, then renamed over
 * the target. Until commit() succeeds the target is untouched; a writer
 * destroyed before removes its temporary file.
 */
class AtomicFileWriter {
public:
  explicit AtomicFileWriter(const std::string& file_name);
  ~AtomicFileWriter();

  AtomicFileWriter(const AtomicFileWriter&) = delete;
  AtomicFileWriter& operator=(const AtomicFileWriter&) = delete;

  /** Appends to the file (opening its temporary file first); false with error set on failure. */
  bool write(const std::string& content, std::string& error);
  /** Writes what is left, syncs and renames; false with error set on failure. */
  bool commit(const std::string& content, std::string& error);

private:
  bool open(std::string& error);
  bool fail(std::string& error);

  std::string file_name;
  std::string target;
  std::string temp_name;
  int fd = -1;
  bool failed = false;
};

}  // namespace FileTools
}  // namespace Velmora
