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

}  // namespace FileTools
}  // namespace Velmora
