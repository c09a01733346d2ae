/*
 * Implements FileWriteError and the FileTools helpers that copy, delete, list, create, move and
 * atomically rewrite files and folders, and check paths for new quests. Most helpers turn a path
 * into file-system bytes with QFile::encodeName, call the POSIX function directly, and turn a
 * failing errno into a FileWriteError whose message gains the system's text through with_reason.
 * copy_recursive and copy_file share copy_to_new_file, which only ever creates a new file.
 * write_file first runs holds and write_access_error, then hands the bytes to the engine's
 * AtomicFileWriter. The only shared state is assets_path with its flag, filled once by
 * get_assets_path.
 */
#include "core/file_tools.h"
#include "core/editor_exception.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QStringDecoder>
#include <QStringList>

#include <velmora/file_tools.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>
#include <vector>

namespace VelmoraEditor {

// The message is built by with_reason before the number is stored, so error number 0 gives the
// bare message; opening is true only for write_file's access check.
FileWriteError::FileWriteError(const QString& message, int error_number, bool opening) :
    EditorException(FileTools::with_reason(message, error_number)),
    error_number(error_number),
    opening(opening) {}

// Takes the cause's number and opening flag, so the new first line gets the same system reason
// appended and is_opening() carries over; the cause's own first line is dropped.
FileWriteError::FileWriteError(const QString& message, const FileWriteError& cause) :
    FileWriteError(message, cause.error_number, cause.opening) {}

bool FileWriteError::is_opening() const {
  return opening;
}

int FileWriteError::get_error_number() const {
  return error_number;
}

namespace FileTools {

namespace {

// Stays empty until a candidate folder is found.
QString assets_path;
// Set even when no candidate exists, so get_assets_path() searches only once.
bool assets_initialized = false;

// Hidden and system entries are included so that copying, deleting and listing also see dot files;
// NoDotAndDotDot keeps the recursion away from "." and "..", which would loop forever.
constexpr QDir::Filters all_entries =
    QDir::Dirs | QDir::Files | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot;

/** Whether a canonical path is the folder itself or lies in it, component by component. */
bool is_same_or_inside(const QString& path, const QString& folder) {
  // The caller passes canonical paths. Adding the slash keeps "/a/bc" out of "/a/b": the prefix
  // "/a/b/" does not match it. A folder that already ends in "/", such as the root, is used as it
  // is.
  if (path == folder) {
    return true;
  }
  const QString prefix = folder.endsWith('/') ? folder : folder + '/';
  return path.startsWith(prefix);
}

// Outside Windows it uses the same bytes as to_engine_path, so std::filesystem sees the
// file-system encoding.
std::filesystem::path to_std_path(const QString& path) {
#ifdef Q_OS_WIN
  return std::filesystem::path(path.toStdWString());
#else
  return std::filesystem::path(to_engine_path(path));
#endif
}

/** The files under a folder, with the prefix before each relative path. */
void list_files(const QString& folder, const QString& prefix, QStringList& files) {
  // Sorted by name, so for "b/c.txt" and "a.txt" the result is "a.txt", "b/c.txt". The recursion
  // goes only into real folders; a link to a folder is listed as one entry.
  const QFileInfoList entries = QDir(folder).entryInfoList(all_entries, QDir::Name);
  for (const QFileInfo& entry : entries) {
    const QString relative_path = prefix + entry.fileName();
    if (entry.isDir() && !entry.isSymLink()) {
      list_files(entry.filePath(), relative_path + '/', files);
    } else {
      files << relative_path;
    }
  }
}

/** A link to a folder: copied as a link so that the tree is never left or looped through. */
bool is_link_to_folder(const QFileInfo& info) {
  // isDir() follows the link, so this holds only for a link whose target is a folder; a dangling
  // link or a link to a file gives false.
  return info.isSymLink() && info.isDir();
}

/** What copy_to_new_file() returns when the source could not be read. */
constexpr int read_failure = -1;

/**
 * Copies the rest of an open source into a new file made for it (a file
 * already at the path is an error). Returns 0, read_failure, or the system's
 * error number of a failed write; a failed copy removes the file it made.
 */
int copy_to_new_file(QFile& source, const QByteArray& path) {
  // O_EXCL makes the call fail with EEXIST when anything, even a dangling link, is already at the
  // path; copy_file relies on that EEXIST to try another name. The mode is reduced by the umask.
  const int fd = ::open(path.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
  if (fd < 0) {
    return errno;
  }
  int failure = 0;
  // A 64 KiB buffer; the loop ends at end of file (read returns 0) or at the first failure.
  std::vector<char> buffer(1 << 16);
  while (failure == 0) {
    const qint64 count = source.read(buffer.data(), static_cast<qint64>(buffer.size()));
    if (count == 0) {
      break;
    }
    // read_failure is -1, which no errno value can be, so callers can tell a read error from a
    // write error.
    if (count < 0) {
      failure = read_failure;
    } else if (!Velmora::FileTools::write_all(fd, buffer.data(), static_cast<size_t>(count))) {
      failure = errno;
    }
  }
  // close() can report a delayed write error; it counts only when nothing failed earlier, so the
  // first error wins.
  if (::close(fd) != 0 && failure == 0) {
    failure = errno;
  }
  // The partial file is removed so no half copy remains at the path; the unlink result is ignored.
  if (failure != 0) {
    ::unlink(path.constData());
  }
  return failure;
}

/** Why a file cannot be replaced where it is: the system's error number, 0 when it can. */
int write_access_error(const QString& path) {
  // A target that exists must not be a folder and must be writable; a missing target is fine. The
  // folder must then exist and be writable, since the atomic writer makes its temporary file
  // there. A read-only file in a writable folder gives access()'s errno, e.g. EACCES.
  struct stat info;
  const QByteArray file = QFile::encodeName(path);
  if (::stat(file.constData(), &info) == 0) {
    if (S_ISDIR(info.st_mode)) {
      return EISDIR;
    }
    if (::access(file.constData(), W_OK) != 0) {
      return errno;
    }
  }
  // For a bare file name, QFileInfo::path() gives ".", so the current folder is checked.
  const QByteArray folder = QFile::encodeName(QFileInfo(path).path());
  if (::stat(folder.constData(), &info) != 0) {
    return errno;
  }
  if (!S_ISDIR(info.st_mode)) {
    return ENOTDIR;
  }
  return ::access(folder.constData(), W_OK) != 0 ? errno : 0;
}

}  // namespace

// Candidates in order: "assets" beside the executable, then the shared install folder when run
// from /usr/local/bin, otherwise the build folder if one was configured. The first that exists
// wins.
void initialize_assets() {
  const QString executable_dir = QCoreApplication::applicationDirPath();
  QStringList candidates;
  candidates << executable_dir + "/assets";
  if (executable_dir == "/usr/local/bin") {
    candidates << "/usr/local/share/velmora-editor/assets";
  } else {
#ifdef VELMORA_BUILD_ASSETS_DIR
    candidates << QStringLiteral(VELMORA_BUILD_ASSETS_DIR);
#endif
  }

  // Set before the search, so an unsuccessful search is not repeated and any earlier assets_path
  // is kept.
  assets_initialized = true;
  for (const QString& candidate : candidates) {
    if (QFileInfo::exists(candidate)) {
      assets_path = candidate;
      return;
    }
  }
}

QString get_assets_path() {
  if (!assets_initialized) {
    initialize_assets();
  }
  return assets_path;
}

void copy_recursive(const QString& source_path, const QString& destination_path) {
  // A plain string comparison of the two paths as given.
  if (source_path == destination_path) {
    throw EditorException(
        QCoreApplication::translate("QApplication", "Source and destination are the same: '%1'")
            .arg(source_path));
  }

  const QFileInfo source_info(source_path);
  if (!source_info.exists()) {
    throw EditorException(
        QCoreApplication::translate("QApplication", "No such file or folder: '%1'").arg(source_path));
  }
  if (!source_info.isReadable()) {
    throw EditorException(
        QCoreApplication::translate("QApplication", "Source file cannot be read: '%1'").arg(source_path));
  }
  const QFileInfo destination_info(destination_path);
  // exists() follows links, so isSymLink() is also checked to treat a dangling link at the
  // destination as taken.
  if (destination_info.exists() || destination_info.isSymLink()) {
    throw EditorException(QCoreApplication::translate("QApplication", "Destination already exists: '%1'")
                              .arg(destination_path));
  }

  // Must come before the isDir() branch, which is also true for a link to a folder.
  if (is_link_to_folder(source_info)) {
    std::error_code error;
    std::filesystem::copy_symlink(to_std_path(source_path), to_std_path(destination_path), error);
    if (error) {
      throw FileWriteError(QCoreApplication::translate("QApplication", "Cannot copy file '%1' to '%2'")
                               .arg(source_path, destination_path),
                           error.value());
    }
    return;
  }

  if (source_info.isDir()) {
    // cleanPath drops a trailing slash and resolves "..", so path() is the real parent:
    // "/q/data/new/" gives "/q/data".
    const QFileInfo clean_destination(QDir::cleanPath(destination_info.absoluteFilePath()));
    const QString parent_path = clean_destination.path();
    const QFileInfo parent_info(parent_path);
    if (!parent_info.isDir()) {
      throw EditorException(
          QCoreApplication::translate("QApplication", "No such folder: '%1'").arg(destination_path));
    }
    // Canonical paths resolve links, so copying "/q" to "/q/sub/copy" is refused: the parent
    // "/q/sub" lies inside "/q".
    if (is_same_or_inside(parent_info.canonicalFilePath(), source_info.canonicalFilePath())) {
      throw EditorException(QCoreApplication::translate(
                                "QApplication", "Cannot copy folder '%1' to one of its own subfolders: '%2'")
                                .arg(source_path, destination_path));
    }
    // create_folder fails on an existing folder, so each destination folder is made fresh; each
    // entry then goes through every check again on its own call.
    create_folder(
        clean_destination.filePath(),
        QCoreApplication::translate("QApplication", "Cannot create folder '%1'").arg(destination_path));
    const QStringList names = QDir(source_path).entryList(all_entries);
    for (const QString& name : names) {
      copy_recursive(source_path + '/' + name, destination_path + '/' + name);
    }
    return;
  }

  const QString failure = QCoreApplication::translate("QApplication", "Cannot copy file '%1' to '%2'")
                              .arg(source_path, destination_path);
  QFile source(source_path);
  // A source that cannot be opened is treated like a failed read: both give a plain
  // EditorException with no system reason.
  const int copy_error = source.open(QIODevice::ReadOnly)
                             ? copy_to_new_file(source, QFile::encodeName(destination_path))
                             : read_failure;
  if (copy_error == read_failure) {
    throw EditorException(failure);
  }
  if (copy_error != 0) {
    throw FileWriteError(failure, copy_error);
  }
  // Permissions are applied after the content is written; the results of setPermissions are
  // ignored.
  QFile::setPermissions(destination_path, source.permissions());
  if (source_path.startsWith(":/")) {
    // Compiled-in resources are read-only: make the copy editable.
    QFile::setPermissions(destination_path, QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                                QFileDevice::ExeOwner | QFileDevice::ReadUser |
                                                QFileDevice::WriteUser | QFileDevice::ExeUser |
                                                QFileDevice::ReadGroup | QFileDevice::ExeGroup |
                                                QFileDevice::ReadOther | QFileDevice::ExeOther);
  }
}

// exists() is false for a dangling link, so isSymLink() keeps such a link deletable. Children go
// first because rmdir only removes empty folders. A link to a folder goes to delete_file, which
// removes only the link.
void delete_recursive(const QString& path) {
  const QFileInfo info(path);
  if (!info.exists() && !info.isSymLink()) {
    return;
  }

  if (info.isDir() && !info.isSymLink()) {
    const QStringList names = QDir(path).entryList(all_entries);
    for (const QString& name : names) {
      delete_recursive(path + '/' + name);
    }
    delete_folder(path,
                  QCoreApplication::translate("QApplication", "Failed to delete folder '%1'").arg(path));
    return;
  }

  delete_file(path, QCoreApplication::translate("QApplication", "Failed to delete file '%1'").arg(path));
}

// encodeName gives the bytes of the local file-system encoding.
std::string to_engine_path(const QString& path) {
  return QFile::encodeName(path).toStdString();
}

namespace {

/** Whether a file holds exactly these bytes, read a block at a time. */
bool holds(const QString& path, const char* data, qint64 size) {
  // The sizes are compared first so a file of another length is never read. A missing file fails
  // to open, so empty content is still written there.
  QFile file(path);
  if (file.size() != size || !file.open(QIODevice::ReadOnly)) {
    return false;
  }
  constexpr qint64 block_size = 1 << 16;
  // For empty content the block is empty and the loop does not run, so an existing empty file
  // counts as holding it.
  std::vector<char> block(static_cast<size_t>(std::min(size, block_size)));
  for (qint64 offset = 0; offset < size;) {
    const qint64 count = file.read(block.data(), std::min(size - offset, block_size));
    // A count of 0 or less before size bytes were read means the file is shorter than expected.
    if (count <= 0 || std::memcmp(block.data(), data + offset, static_cast<size_t>(count)) != 0) {
      return false;
    }
    offset += count;
  }
  return true;
}

}  // namespace

bool write_file(const QString& path, const QByteArray& content) {
  return write_file(path, content.toStdString());
}

bool write_file(const QString& path, const std::string& content) {
  // Identical bytes are left untouched, so the file's time stays the same.
  if (holds(path, content.data(), static_cast<qint64>(content.size()))) {
    return false;
  }

  // A temporary file and a rename would also replace a read-only file in a
  // writable folder: refuse what could not be written in place.
  const int access_error = write_access_error(path);
  if (access_error != 0) {
    throw FileWriteError(
        QCoreApplication::translate("QApplication", "Cannot open file '%1' for writing").arg(path),
        access_error, true);
  }
  // Only the writer's error number is used; the system text comes from with_reason, not from the
  // error string.
  Velmora::FileTools::AtomicFileWriter writer(to_engine_path(path));
  std::string error;
  if (!writer.commit(content, error)) {
    throw FileWriteError(QCoreApplication::translate("QApplication", "Cannot write file '%1'").arg(path),
                         writer.get_error_number());
  }
  return true;
}

bool write_text_file(const QString& path, const QString& text) {
  // The text is stored as UTF-8, the same encoding read_text_file expects.
  return write_file(path, text.toUtf8());
}

QStringList list_files(const QString& folder) {
  QStringList files;
  // A folder that is itself a link lists nothing.
  if (!QFileInfo(folder).isSymLink()) {
    list_files(folder, QString(), files);
  }
  return files;
}

void create_directories(const QString& path) {
  std::error_code error;
  // An existing folder is no error; a file in the way reports one through the error code instead
  // of an exception.
  std::filesystem::create_directories(to_std_path(path), error);
  if (error) {
    throw FileWriteError(QCoreApplication::translate("QApplication", "Cannot create folder '%1'").arg(path),
                         error.value());
  }
}

void create_new_file(const QString& path, const QString& failure_message, const QByteArray& content) {
  const QByteArray file_name = QFile::encodeName(path);
  const int fd = ::open(file_name.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
  if (fd < 0) {
    // errno is saved before building the message, since the QString work could change it.
    const int failure = errno;
    throw FileWriteError(failure_message, failure);
  }
  int failure = Velmora::FileTools::write_all(fd, content.constData(), static_cast<size_t>(content.size())) ? 0 : errno;
  if (::close(fd) != 0 && failure == 0) {
    failure = errno;
  }
  // The partial file is removed so a failed create leaves nothing at the path.
  if (failure != 0) {
    ::unlink(file_name.constData());
    throw FileWriteError(failure_message, failure);
  }
}

void create_folder(const QString& path, const QString& failure_message) {
  // Makes only the last component, so the parent must exist; an existing entry gives EEXIST. The
  // 0777 mode is reduced by the umask.
  if (::mkdir(QFile::encodeName(path).constData(), 0777) != 0) {
    const int failure = errno;
    throw FileWriteError(failure_message, failure);
  }
}

void move_path(const QString& old_path, const QString& new_path, const QString& failure_message) {
  const QByteArray old_name = QFile::encodeName(old_path);
  const QByteArray new_name = QFile::encodeName(new_path);
  // Never over something that came there since the caller looked.
  if (::renameat2(AT_FDCWD, old_name.constData(), AT_FDCWD, new_name.constData(), RENAME_NOREPLACE) == 0) {
    return;
  }
  // renameat2 with RENAME_NOREPLACE fails with EEXIST when something is at the new path.
  int failure = errno;
  // EINVAL means the file system rejects the flag and ENOSYS that the call is unavailable; the
  // fallback checks for an entry at the new path, then renames.
  if (failure == EINVAL || failure == ENOSYS) {
    // A file system that cannot tell: as close as it can be.
    if (QFileInfo::exists(new_path) || QFileInfo(new_path).isSymLink()) {
      throw FileWriteError(failure_message, EEXIST);
    }
    if (std::rename(old_name.constData(), new_name.constData()) == 0) {
      return;
    }
    failure = errno;
  }
  // EXDEV means the two paths are on different file systems; QFile::rename then copies a file and
  // removes the old one. Folders are not moved this way and end in EXDEV.
  if (failure == EXDEV && !QFileInfo(old_path).isDir() && QFile::rename(old_path, new_path)) {
    return;  // Copied to the other file system, then removed.
  }
  throw FileWriteError(failure_message, failure);
}

void delete_file(const QString& path, const QString& failure_message) {
  // unlink removes a link itself and fails on a folder.
  if (::unlink(QFile::encodeName(path).constData()) != 0) {
    const int failure = errno;
    throw FileWriteError(failure_message, failure);
  }
}

void delete_folder(const QString& path, const QString& failure_message) {
  // rmdir removes only an empty folder.
  if (::rmdir(QFile::encodeName(path).constData()) != 0) {
    const int failure = errno;
    throw FileWriteError(failure_message, failure);
  }
}

void copy_file(const QString& source_path, const QString& destination_path, const QString& failure_message) {
  QFile source(source_path);
  if (!source.open(QIODevice::ReadOnly)) {
    throw EditorException(failure_message);
  }
  const QFileInfo destination_info(destination_path);
  // A hidden name in the destination's folder, so the final rename stays on one file system:
  // "/q/a.png" gives "/q/.a.png.Xk3p9Z".
  const QString prefix = destination_info.absolutePath() + "/." + destination_info.fileName() + ".";
  static const char letters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
  QByteArray temporary_path;
  int failure = EEXIST;
  // A new random name is tried only while the last one was taken (EEXIST). Open fails before
  // anything is read, so the source's position is unchanged for the next try.
  for (int attempt = 0; attempt < 16 && failure == EEXIST; ++attempt) {
    QString suffix;
    for (int i = 0; i < 6; ++i) {
      suffix +=
          QLatin1Char(letters[QRandomGenerator::global()->bounded(static_cast<int>(sizeof(letters) - 1))]);
    }
    temporary_path = QFile::encodeName(prefix + suffix);
    failure = copy_to_new_file(source, temporary_path);
  }
  // After 16 taken names, failure is still EEXIST and becomes a FileWriteError below.
  if (failure == read_failure) {
    throw EditorException(failure_message);
  }
  if (failure != 0) {
    throw FileWriteError(failure_message, failure);
  }
  // A link at the destination is replaced, never followed.
  if (std::rename(temporary_path.constData(), QFile::encodeName(destination_path).constData()) != 0) {
    // errno is saved before unlink changes it; removing the temporary file leaves the destination
    // as it was.
    const int rename_error = errno;
    ::unlink(temporary_path.constData());
    throw FileWriteError(failure_message, rename_error);
  }
  // The copy was created with 0666 reduced by the umask; the source's permissions are set once it
  // is in place.
  QFile::setPermissions(destination_path, source.permissions());
}

QString system_error_text(int error_number) {
  return QString::fromLocal8Bit(Velmora::FileTools::system_error_text(error_number).c_str());
}

QString with_reason(const QString& message, int error_number) {
  // "Cannot write file 'x'" with a failure becomes that line, a newline, then the system's text
  // for the number.
  return error_number == 0 ? message : message + '\n' + system_error_text(error_number);
}

QString read_text_file(const QString& path) {
  QFile file(path);
  // Text mode turns "\r\n" into "\n" on reading, so a changed file is written back with "\n" line
  // ends.
  if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) {
    throw EditorException(QCoreApplication::translate("QApplication", "Cannot open file '%1'").arg(path));
  }
  const QByteArray bytes = file.readAll();
  file.close();
  // Bytes that are not UTF-8 would come back as replacement characters all
  // over the file: leave such a file as it is.
  QStringDecoder decoder(QStringDecoder::Utf8);
  // hasError() is set by any invalid byte sequence in the whole buffer.
  QString text = decoder(bytes);
  if (decoder.hasError()) {
    throw EditorException(
        QCoreApplication::translate("QApplication", "Cannot rewrite file '%1': it is not UTF-8 text")
            .arg(path));
  }
  return text;
}

bool replace_in_file(const QString& path, const QRegularExpression& regex,
                     const QString& replacement, bool all) {
  const QString old_text = read_text_file(path);
  QString text = old_text;
  // This form expands \1-style references; the other branch splices the replacement in literally.
  if (all) {
    text.replace(regex, replacement);
  } else {
    const QRegularExpressionMatch match = regex.match(text);
    if (match.hasMatch()) {
      text.replace(match.capturedStart(), match.capturedLength(), replacement);
    }
  }
  // No write when nothing matched or the replacement gave back the same text.
  if (text == old_text) {
    return false;
  }

  write_text_file(path, text);
  return true;
}

QString to_file_name(const QString& title) {
  // Listed characters become spaces and the rest lower case; simplified() trims and collapses runs
  // of spaces. "My Quest: Part 2." becomes "my quest  part 2 ", then "my quest part 2", then
  // "my-quest-part-2".
  static const QString replaced_characters = QStringLiteral("()<>\\/\"'|&:;.?*");
  QString name = title;
  for (QChar& character : name) {
    if (replaced_characters.contains(character)) {
      character = ' ';
    } else {
      character = character.toLower();
    }
  }
  name = name.simplified();
  name.replace(' ', '-');
  return name;
}

bool is_valid_unix_path(const QString& path) {
  // Characters with a special meaning to a Unix shell.
  static const QString forbidden = QStringLiteral("*?[]$`\"'|&;><!");
  for (const QChar character : path) {
    if (forbidden.contains(character)) {
      return false;
    }
  }
  return true;
}

bool is_valid_windows_path(const QString& path) {
  static const QString forbidden = QStringLiteral("<>\"\\|?*");
  for (const QChar character : path) {
    // Control characters below 0x20 are refused; "/" is allowed as a separator.
    if (forbidden.contains(character) || character.unicode() < 0x20) {
      return false;
    }
  }
  // Matched against the whole string given, case-insensitive and with any extension: "nul.txt" and
  // "CON" are refused.
  static const QRegularExpression reserved(
      QStringLiteral("^(CON|PRN|AUX|NUL|COM[1-9]|LPT[1-9])(\\..*)?$"),
      QRegularExpression::CaseInsensitiveOption | QRegularExpression::DotMatchesEverythingOption);
  return !reserved.match(path).hasMatch();
}

bool is_path_valid(const QString& path) {
  // "/a/.." has no "/../" but ends with '.', so it is still refused.
  return is_valid_unix_path(path) && !path.isEmpty() && !path.contains("/./") &&
         !path.contains("/../") && !path.endsWith(' ') && !path.endsWith('.');
}

int check_new_quest_path(const QString& path) {
  // Tested first: an empty path would otherwise count as relative and give 4.
  if (path.isEmpty()) {
    return 5;
  }
  if (QDir::isRelativePath(path)) {
    return 4;
  }
  if (!is_path_valid(path)) {
    return 6;
  }
  const QFileInfo info(path);
  if (info.exists()) {
    if (!info.isDir()) {
      return 2;
    }
    // Only a folder holding data/quest.dat counts as a quest; any other existing folder, even a
    // non-empty one, gives 0.
    if (QFileInfo(path + "/data").isDir() && QFileInfo::exists(path + "/data/quest.dat")) {
      return 3;
    }
    return 0;
  }
  // cleanPath drops a trailing slash, so "/a/new/" gives the parent "/a".
  const QString parent = QFileInfo(QDir::cleanPath(path)).path();
  return QFileInfo(parent).isDir() ? 0 : 1;
}

}  // namespace FileTools
}  // namespace VelmoraEditor
