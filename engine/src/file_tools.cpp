#include "velmora/file_tools.h"

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <random>
#include <sys/stat.h>
#include <unistd.h>

namespace Velmora {
namespace FileTools {

namespace {

std::string system_error() {
  return std::strerror(errno);
}

std::string random_suffix() {
  static thread_local std::mt19937_64 generator(std::random_device{}());
  static const char digits[] = "abcdefghijklmnopqrstuvwxyz0123456789";
  std::string suffix;
  for (int i = 0; i < 8; ++i) {
    suffix += digits[generator() % (sizeof(digits) - 1)];
  }
  return suffix;
}

/** Follows links so that the final file, not the link, is replaced. */
std::string resolve_target(const std::string& file_name) {
  struct stat info;
  if (lstat(file_name.c_str(), &info) == 0 && S_ISLNK(info.st_mode)) {
    char* resolved = realpath(file_name.c_str(), nullptr);
    if (resolved != nullptr) {
      std::string result(resolved);
      std::free(resolved);
      return result;
    }
  }
  return file_name;
}

bool write_all(int fd, const std::string& content) {
  const char* data = content.data();
  size_t remaining = content.size();
  while (remaining > 0) {
    const ssize_t written = ::write(fd, data, remaining);
    if (written < 0) {
      if (errno == EINTR) {
        continue;
      }
      return false;
    }
    data += written;
    remaining -= static_cast<size_t>(written);
  }
  return true;
}

}  // namespace

bool read_file(const std::string& file_name, std::string& content, std::string& error,
               size_t max_size) {
  content.clear();
  FILE* file = std::fopen(file_name.c_str(), "rb");
  if (file == nullptr) {
    error = "Cannot open file '" + file_name + "': " + system_error();
    return false;
  }
  struct stat info;
  if (fstat(fileno(file), &info) == 0) {
    if (S_ISDIR(info.st_mode)) {
      std::fclose(file);
      error = "Cannot read file '" + file_name + "': it is a folder";
      return false;
    }
    if (info.st_size > 0) {
      if (static_cast<unsigned long long>(info.st_size) > max_size) {
        std::fclose(file);
        error = "File '" + file_name + "' is too big";
        return false;
      }
      // Read straight into the string: a big map is read many times a session.
      content.resize(static_cast<size_t>(info.st_size));
      const size_t count = std::fread(&content[0], 1, content.size(), file);
      content.resize(count);
    }
  }
  char buffer[65536];
  size_t count;
  // The rest, for a file that grew or that has no size (a pipe).
  while ((count = std::fread(buffer, 1, sizeof(buffer), file)) > 0) {
    if (content.size() + count > max_size) {
      std::fclose(file);
      content.clear();
      error = "File '" + file_name + "' is too big";
      return false;
    }
    content.append(buffer, count);
  }
  const bool failed = std::ferror(file) != 0;
  std::fclose(file);
  if (failed) {
    content.clear();
    error = "Cannot read file '" + file_name + "'";
    return false;
  }
  return true;
}

bool write_file_atomically(const std::string& file_name, const std::string& content,
                           std::string& error) {
  AtomicFileWriter writer(file_name);
  return writer.commit(content, error);
}

AtomicFileWriter::AtomicFileWriter(const std::string& file_name) :
  file_name(file_name),
  target(resolve_target(file_name)) {
}

AtomicFileWriter::~AtomicFileWriter() {
  if (fd >= 0) {
    ::close(fd);
    ::unlink(temp_name.c_str());
  }
}

bool AtomicFileWriter::open(std::string& error) {
  const size_t slash = target.rfind('/');
  const std::string folder = slash == std::string::npos ? std::string(".") : target.substr(0, slash);
  const std::string base = slash == std::string::npos ? target : target.substr(slash + 1);
  for (int attempt = 0; attempt < 16 && fd < 0; ++attempt) {
    temp_name = folder + "/." + base + "." + random_suffix() + ".tmp";
    // Mode 0666 so that the process umask gives a new file its usual permissions.
    fd = ::open(temp_name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0 && errno != EEXIST) {
      break;
    }
  }
  if (fd < 0) {
    failed = true;
    error = "Cannot write file '" + file_name + "': " + system_error();
    return false;
  }
  struct stat info;
  if (stat(target.c_str(), &info) == 0) {
    (void) fchmod(fd, info.st_mode & 07777);
  }
  return true;
}

bool AtomicFileWriter::fail(std::string& error) {
  const std::string failure = system_error();
  ::close(fd);
  ::unlink(temp_name.c_str());
  fd = -1;
  failed = true;
  error = "Cannot write file '" + file_name + "': " + failure;
  return false;
}

bool AtomicFileWriter::write(const std::string& content, std::string& error) {
  if (failed) {
    error = "Cannot write file '" + file_name + "'";
    return false;
  }
  if (fd < 0 && !open(error)) {
    return false;
  }
  return write_all(fd, content) || fail(error);
}

bool AtomicFileWriter::commit(const std::string& content, std::string& error) {
  if (!write(content, error)) {
    return false;
  }
  if (::fsync(fd) != 0) {
    return fail(error);
  }
  const int closed = ::close(fd);
  fd = -1;
  if (closed != 0 || std::rename(temp_name.c_str(), target.c_str()) != 0) {
    const std::string failure = system_error();
    ::unlink(temp_name.c_str());
    failed = true;
    error = "Cannot write file '" + file_name + "': " + failure;
    return false;
  }
  return true;
}

}  // namespace FileTools
}  // namespace Velmora
