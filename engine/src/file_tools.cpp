#include "velmora/file_tools.h"

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <mutex>
#include <random>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

namespace Velmora {
namespace FileTools {

std::string system_error_text(int error_number) {
  return std::strerror(error_number);
}

bool write_all(int fd, const char* data, size_t size) {
  while (size > 0) {
    const ssize_t written = ::write(fd, data, size);
    if (written < 0) {
      if (errno == EINTR) {
        continue;
      }
      return false;
    }
    data += written;
    size -= static_cast<size_t>(written);
  }
  return true;
}

namespace {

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

/** Reads what is left of an open file, as read_file() does. */
bool read_rest(int fd, const std::string& file_name, std::string& content, std::string& error, size_t max_size) {
  char buffer[65536];
  while (true) {
    const ssize_t count = ::read(fd, buffer, sizeof(buffer));
    if (count < 0) {
      if (errno == EINTR) {
        continue;
      }
      content.clear();
      error = "Cannot read file '" + file_name + "'";
      return false;
    }
    if (count == 0) {
      return true;
    }
    if (content.size() + static_cast<size_t>(count) > max_size) {
      content.clear();
      error = "File '" + file_name + "' is too big";
      return false;
    }
    content.append(buffer, static_cast<size_t>(count));
  }
}

// The files mapped by this thread. A signal of a bad access is delivered to
// the thread that made it, so its handler finds the mapping here.
thread_local ReadOnlyFile::Mapping* thread_mappings = nullptr;
struct sigaction previous_bus_action;
size_t page_size = 4096;

/**
 * Reading a mapped page that the file no longer holds raises SIGBUS: the rest
 * of the mapping becomes zero pages, the file is marked cut, and the read
 * goes on. Any other SIGBUS goes where it went before.
 */
void on_bus_error(int signal, siginfo_t* info, void* context) {
  char* const address = static_cast<char*>(info->si_addr);
  for (ReadOnlyFile::Mapping* mapping = thread_mappings; mapping != nullptr; mapping = mapping->next) {
    if (address >= mapping->start && address < mapping->start + mapping->file_size) {
      char* const from = mapping->start + (static_cast<size_t>(address - mapping->start) & ~(page_size - 1));
      void* const zeros = ::mmap(from, static_cast<size_t>(mapping->start + mapping->size - from), PROT_READ,
                                 MAP_PRIVATE | MAP_ANONYMOUS | MAP_FIXED, -1, 0);
      if (zeros != MAP_FAILED) {
        *mapping->cut = 1;
        return;
      }
      break;
    }
  }
  if ((previous_bus_action.sa_flags & SA_SIGINFO) != 0 && previous_bus_action.sa_sigaction != nullptr) {
    previous_bus_action.sa_sigaction(signal, info, context);
  } else if (previous_bus_action.sa_handler != SIG_DFL && previous_bus_action.sa_handler != SIG_IGN) {
    previous_bus_action.sa_handler(signal);
  } else {
    // The access is made again on return and ends the process, as without this handler.
    ::signal(SIGBUS, SIG_DFL);
  }
}

void install_bus_error_handler() {
  static std::once_flag installed;
  std::call_once(installed, []() {
    page_size = static_cast<size_t>(sysconf(_SC_PAGESIZE));
    struct sigaction action {};
    action.sa_sigaction = &on_bus_error;
    action.sa_flags = SA_SIGINFO;
    sigemptyset(&action.sa_mask);
    sigaction(SIGBUS, &action, &previous_bus_action);
  });
}

}  // namespace

ReadOnlyFile::~ReadOnlyFile() {
  close();
}

void ReadOnlyFile::close() {
  if (mapping.start != nullptr) {
    for (Mapping** link = &thread_mappings; *link != nullptr; link = &(*link)->next) {
      if (*link == &mapping) {
        *link = mapping.next;
        break;
      }
    }
    ::munmap(mapping.start, reserved_size);
    mapping = Mapping{ nullptr, 0, 0, nullptr, nullptr };
    reserved_size = 0;
  }
  if (fd >= 0) {
    ::close(fd);
    fd = -1;
  }
  copy.clear();
  data = "";
  size = 0;
  cut = 0;
}

bool ReadOnlyFile::has_changed() const {
  if (cut != 0) {
    return true;
  }
  if (fd < 0) {
    return false;  // Read into memory at once: what was read is what the file held.
  }
  // Cut or grown, or written in place: a write moves the time of modification.
  struct stat info;
  return fstat(fd, &info) != 0 ||
      static_cast<unsigned long long>(info.st_size) != size ||
      info.st_mtim.tv_sec != opened_modified.tv_sec ||
      info.st_mtim.tv_nsec != opened_modified.tv_nsec;
}

bool ReadOnlyFile::open(const std::string& file_name, std::string& error, size_t max_size) {
  close();
  const int fd = ::open(file_name.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    error = "Cannot open file '" + file_name + "': " + system_error_text(errno);
    return false;
  }
  struct stat info;
  if (fstat(fd, &info) != 0) {
    info.st_mode = 0;
    info.st_size = 0;
  }
  if (S_ISDIR(info.st_mode)) {
    ::close(fd);
    error = "Cannot read file '" + file_name + "': it is a folder";
    return false;
  }
  if (info.st_size > 0 && static_cast<unsigned long long>(info.st_size) > max_size) {
    ::close(fd);
    error = "File '" + file_name + "' is too big";
    return false;
  }
  if (S_ISREG(info.st_mode) && info.st_size > 0 && map(fd, static_cast<size_t>(info.st_size))) {
    opened_modified = info.st_mtim;
    return true;
  }
  // Not a file that can be mapped: read into memory.
  const bool read = read_rest(fd, file_name, copy, error, max_size);
  ::close(fd);
  if (!read) {
    return false;
  }
  data = copy.data();
  size = copy.size();
  return true;
}

bool ReadOnlyFile::map(int fd, size_t file_size) {
  install_bus_error_handler();
  // The file's whole pages, mapped; its last bytes, copied, and zeros after
  // them up to a page end: at least one zero after the text; then a page that
  // cannot be read. The page of the last bytes is not mapped from the file:
  // it would show what another program writes past the text.
  const size_t whole_pages_size = file_size & ~(page_size - 1);
  const size_t readable_size = (file_size / page_size + 1) * page_size;
  const size_t reserved = readable_size + page_size;
  void* const area = ::mmap(nullptr, reserved, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (area == MAP_FAILED) {
    return false;
  }
  char* const start = static_cast<char*>(area);
  if (whole_pages_size > 0 &&
      ::mmap(start, whole_pages_size, PROT_READ, MAP_PRIVATE | MAP_FIXED | MAP_POPULATE, fd, 0) == MAP_FAILED) {
    ::munmap(area, reserved);
    return false;
  }
  // The last bytes, as the file holds them now: fewer when it was just cut.
  size_t copied = 0;
  const size_t last_bytes = file_size - whole_pages_size;
  while (copied < last_bytes) {
    const ssize_t count = ::pread(fd, start + whole_pages_size + copied, last_bytes - copied,
                                  static_cast<off_t>(whole_pages_size + copied));
    if (count < 0 && errno == EINTR) {
      continue;
    }
    if (count < 0) {
      ::munmap(area, reserved);
      return false;
    }
    if (count == 0) {
      cut = 1;
      break;
    }
    copied += static_cast<size_t>(count);
  }
  if (::mprotect(start + whole_pages_size, readable_size - whole_pages_size, PROT_READ) != 0 ||
      ::mprotect(start + readable_size, page_size, PROT_NONE) != 0) {
    ::munmap(area, reserved);
    cut = 0;
    return false;
  }
  this->fd = fd;
  reserved_size = reserved;
  mapping = Mapping{ start, readable_size, whole_pages_size, &cut, thread_mappings };
  thread_mappings = &mapping;
  data = mapping.start;
  size = file_size;
  return true;
}

bool read_file(const std::string& file_name, std::string& content, std::string& error,
               size_t max_size) {
  content.clear();
  FILE* file = std::fopen(file_name.c_str(), "rb");
  if (file == nullptr) {
    error = "Cannot open file '" + file_name + "': " + system_error_text(errno);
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

namespace {

/** The message of a failed write: the file, then the system's reason on its own line. */
std::string write_error(const std::string& file_name, int error_number) {
  return "Cannot write file '" + file_name + "'\n" + system_error_text(error_number);
}

}  // namespace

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
  int failure = 0;
  for (int attempt = 0; attempt < 16 && fd < 0; ++attempt) {
    temp_name = folder + "/." + base + "." + random_suffix() + ".tmp";
    // Mode 0666 so that the process umask gives a new file its usual permissions.
    fd = ::open(temp_name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0) {
      failure = errno;
      if (failure != EEXIST) {
        break;
      }
    }
  }
  if (fd < 0) {
    failed = true;
    error_number = failure;
    error = write_error(file_name, failure);
    return false;
  }
  struct stat info;
  if (stat(target.c_str(), &info) == 0) {
    (void) fchmod(fd, info.st_mode & 07777);
  }
  return true;
}

bool AtomicFileWriter::fail(int failure, std::string& error) {
  ::close(fd);
  ::unlink(temp_name.c_str());
  fd = -1;
  failed = true;
  error_number = failure;
  error = write_error(file_name, failure);
  return false;
}

bool AtomicFileWriter::write(const std::string& content, std::string& error) {
  if (failed) {
    error = write_error(file_name, error_number);
    return false;
  }
  if (fd < 0 && !open(error)) {
    return false;
  }
  if (!write_all(fd, content.data(), content.size())) {
    return fail(errno, error);
  }
  written += content.size();
#ifdef SYNC_FILE_RANGE_WRITE
  // A big file goes to the disk while the rest is written, so that the sync
  // at the end has little left to wait for.
  constexpr size_t early_write_size = 1024 * 1024;
  if (written - sent_to_disk >= early_write_size) {
    (void) ::sync_file_range(fd, static_cast<off_t>(sent_to_disk), static_cast<off_t>(written - sent_to_disk),
                             SYNC_FILE_RANGE_WRITE);
    sent_to_disk = written;
  }
#endif
  return true;
}

bool AtomicFileWriter::commit(const std::string& content, std::string& error) {
  if (!write(content, error)) {
    return false;
  }
  if (::fsync(fd) != 0) {
    return fail(errno, error);
  }
  const int closed = ::close(fd);
  fd = -1;
  if (closed != 0 || std::rename(temp_name.c_str(), target.c_str()) != 0) {
    const int failure = errno;
    ::unlink(temp_name.c_str());
    failed = true;
    error_number = failure;
    error = write_error(file_name, failure);
    return false;
  }
  return true;
}

}  // namespace FileTools
}  // namespace Velmora
