#pragma once

#include <csignal>
#include <ctime>
#include <string>
#include <string_view>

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
 * \brief A whole file's bytes, read-only, followed by a zero byte.
 *
 * A regular file's whole pages are mapped from the page cache instead of
 * being copied, so that reading a big file touches no new memory; the bytes
 * of its last, partial page are copied into a page of our own, so that what
 * follows the text (a zero byte, then zeros up to a page that cannot be read)
 * is ours whatever another program writes to the file. Anything else (a pipe,
 * a file that cannot be mapped) is read into memory as read_file() reads it.
 *
 * Another program may change the file while it is read. A file cut shorter
 * reads as zero bytes from the cut on, instead of ending the process; a file
 * written again in place shows some of its new bytes. Either way the reader
 * never sees a byte past the size the file had when it was opened, and
 * has_changed() tells that the text is not the file's: the caller throws what
 * it read away. Opened, read and closed on one thread.
 */
class ReadOnlyFile {
public:
  ReadOnlyFile() = default;
  ~ReadOnlyFile();

  ReadOnlyFile(const ReadOnlyFile&) = delete;
  ReadOnlyFile& operator=(const ReadOnlyFile&) = delete;

  /** Opens the file; false with a message in \p error as read_file() gives it. */
  bool open(const std::string& file_name, std::string& error, size_t max_size = 256u * 1024u * 1024u);

  /** The bytes of the file, empty before open(). */
  std::string_view text() const { return std::string_view(data, size); }
  /**
   * Whether the file was cut, grew or was written since it was opened: the
   * text may not be the file's. Told from the file's size and its times of
   * modification, as the file system keeps them.
   */
  bool has_changed() const;

  // For the handler of the signal that a cut file raises.
  struct Mapping {
    char* start;
    size_t size;  // What can be read: the file's bytes and the zeros after them.
    size_t file_size;  // The bytes mapped from the file: its whole pages.
    volatile std::sig_atomic_t* cut;
    Mapping* next;
  };

private:
  void close();
  /** Maps a regular file of that size, with its fd; false when it cannot be mapped. */
  bool map(int fd, size_t file_size);

  const char* data = "";
  size_t size = 0;
  std::string copy;  // What was read into memory, when the file is not mapped.
  Mapping mapping{ nullptr, 0, 0, nullptr, nullptr };
  size_t reserved_size = 0;  // The mapping and the page after it, which cannot be read.
  int fd = -1;  // Open while the file is mapped, to see whether it changed.
  timespec opened_modified{};  // The file's time of modification when it was opened.
  volatile std::sig_atomic_t cut = 0;
};

/**
 * \brief The system's text for an error number (errno): the reason that a
 * message of a failed write gives on its own line, below what failed.
 */
std::string system_error_text(int error_number);

/** Writes all the bytes to an open file, again after an interruption; false with errno set when it fails. */
bool write_all(int fd, const char* data, size_t size);

/**
 * \brief Replaces a file's content without ever leaving it half-written.
 *
 * Writes a temporary file in the same folder and renames it over the target,
 * which keeps its permissions. A link is followed: its target is replaced.
 * On failure the old file is left whole and the temporary file removed; the
 * error is "Cannot write file '...'" and, on the next line, the system's reason.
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
  /** The system's error number (errno) of the failure, 0 while nothing failed. */
  int get_error_number() const { return error_number; }

private:
  bool open(std::string& error);
  bool fail(int failure, std::string& error);

  std::string file_name;
  std::string target;
  std::string temp_name;
  int fd = -1;
  bool failed = false;
  int error_number = 0;
  size_t written = 0;       // Bytes written so far.
  size_t sent_to_disk = 0;  // Bytes whose writing to the disk has started.
};

}  // namespace FileTools
}  // namespace Velmora
