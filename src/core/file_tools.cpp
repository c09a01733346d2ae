#include "core/file_tools.h"
#include "core/editor_exception.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>
#include <QStringList>

#include <velmora/file_tools.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <system_error>
#include <vector>

namespace VelmoraEditor {

FileWriteError::FileWriteError(const QString& message, bool opening) :
    EditorException(message), opening(opening) {}

bool FileWriteError::is_opening() const {
  return opening;
}

namespace FileTools {

namespace {

QString assets_path;
bool assets_initialized = false;

constexpr QDir::Filters all_entries =
    QDir::Dirs | QDir::Files | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot;

/** Whether a canonical path is the folder itself or lies in it, component by component. */
bool is_same_or_inside(const QString& path, const QString& folder) {
  if (path == folder) {
    return true;
  }
  const QString prefix = folder.endsWith('/') ? folder : folder + '/';
  return path.startsWith(prefix);
}

std::filesystem::path to_std_path(const QString& path) {
#ifdef Q_OS_WIN
  return std::filesystem::path(path.toStdWString());
#else
  return std::filesystem::path(to_engine_path(path));
#endif
}

/** The files under a folder, with the prefix before each relative path. */
void list_files(const QString& folder, const QString& prefix, QStringList& files) {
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
  return info.isSymLink() && info.isDir();
}

}  // namespace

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
  if (destination_info.exists() || destination_info.isSymLink()) {
    throw EditorException(QCoreApplication::translate("QApplication", "Destination already exists: '%1'")
                              .arg(destination_path));
  }

  if (is_link_to_folder(source_info)) {
    std::error_code error;
    std::filesystem::copy_symlink(to_std_path(source_path), to_std_path(destination_path), error);
    if (error) {
      throw EditorException(QCoreApplication::translate("QApplication", "Cannot copy file '%1' to '%2'")
                                .arg(source_path, destination_path));
    }
    return;
  }

  if (source_info.isDir()) {
    const QFileInfo clean_destination(QDir::cleanPath(destination_info.absoluteFilePath()));
    const QString parent_path = clean_destination.path();
    const QFileInfo parent_info(parent_path);
    if (!parent_info.isDir()) {
      throw EditorException(
          QCoreApplication::translate("QApplication", "No such folder: '%1'").arg(destination_path));
    }
    if (is_same_or_inside(parent_info.canonicalFilePath(), source_info.canonicalFilePath())) {
      throw EditorException(QCoreApplication::translate(
                                "QApplication", "Cannot copy folder '%1' to one of its own subfolders: '%2'")
                                .arg(source_path, destination_path));
    }
    if (!QDir(parent_path).mkdir(clean_destination.fileName())) {
      throw EditorException(
          QCoreApplication::translate("QApplication", "Cannot create folder '%1'").arg(destination_path));
    }
    const QStringList names = QDir(source_path).entryList(all_entries);
    for (const QString& name : names) {
      copy_recursive(source_path + '/' + name, destination_path + '/' + name);
    }
    return;
  }

  if (!QFile::copy(source_path, destination_path)) {
    throw EditorException(QCoreApplication::translate("QApplication", "Cannot copy file '%1' to '%2'")
                              .arg(source_path, destination_path));
  }
  if (source_path.startsWith(":/")) {
    // Compiled-in resources are read-only: make the copy editable.
    QFile::setPermissions(destination_path, QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                                QFileDevice::ExeOwner | QFileDevice::ReadUser |
                                                QFileDevice::WriteUser | QFileDevice::ExeUser |
                                                QFileDevice::ReadGroup | QFileDevice::ExeGroup |
                                                QFileDevice::ReadOther | QFileDevice::ExeOther);
  }
}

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
    if (!QDir().rmdir(path)) {
      throw EditorException(
          QCoreApplication::translate("QApplication", "Failed to delete folder '%1'").arg(path));
    }
    return;
  }

  if (!QFile::remove(path)) {
    throw EditorException(
        QCoreApplication::translate("QApplication", "Failed to delete file '%1'").arg(path));
  }
}

std::string to_engine_path(const QString& path) {
  return QFile::encodeName(path).toStdString();
}

namespace {

/** Whether a file holds exactly these bytes, read a block at a time. */
bool holds(const QString& path, const char* data, qint64 size) {
  QFile file(path);
  if (file.size() != size || !file.open(QIODevice::ReadOnly)) {
    return false;
  }
  constexpr qint64 block_size = 1 << 16;
  std::vector<char> block(static_cast<size_t>(std::min(size, block_size)));
  for (qint64 offset = 0; offset < size;) {
    const qint64 count = file.read(block.data(), std::min(size - offset, block_size));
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
  if (holds(path, content.data(), static_cast<qint64>(content.size()))) {
    return false;
  }

  // A temporary file and a rename would also replace a read-only file in a
  // writable folder: refuse what could not be written in place.
  const QFileInfo info(path);
  const QFileInfo folder_info(info.path());
  if (info.isDir() || (info.exists() && !info.isWritable()) || !folder_info.isDir() ||
      !folder_info.isWritable()) {
    throw FileWriteError(
        QCoreApplication::translate("QApplication", "Cannot open file '%1' for writing").arg(path), true);
  }
  std::string error;
  if (!Velmora::FileTools::write_file_atomically(to_engine_path(path), content, error)) {
    throw FileWriteError(QCoreApplication::translate("QApplication", "Cannot write file '%1'").arg(path),
                         false);
  }
  return true;
}

bool write_text_file(const QString& path, const QString& text) {
  return write_file(path, text.toUtf8());
}

QStringList list_files(const QString& folder) {
  QStringList files;
  if (!QFileInfo(folder).isSymLink()) {
    list_files(folder, QString(), files);
  }
  return files;
}

void create_directories(const QString& path) {
  if (!QDir().mkpath(path)) {
    throw EditorException(QCoreApplication::translate("QApplication", "Cannot create folder '%1'").arg(path));
  }
}

QString read_text_file(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) {
    throw EditorException(QCoreApplication::translate("QApplication", "Cannot open file '%1'").arg(path));
  }
  const QByteArray bytes = file.readAll();
  file.close();
  // Bytes that are not UTF-8 would come back as replacement characters all
  // over the file: leave such a file as it is.
  QStringDecoder decoder(QStringDecoder::Utf8);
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
  if (all) {
    text.replace(regex, replacement);
  } else {
    const QRegularExpressionMatch match = regex.match(text);
    if (match.hasMatch()) {
      text.replace(match.capturedStart(), match.capturedLength(), replacement);
    }
  }
  if (text == old_text) {
    return false;
  }

  write_text_file(path, text);
  return true;
}

QString to_file_name(const QString& title) {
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
    if (forbidden.contains(character) || character.unicode() < 0x20) {
      return false;
    }
  }
  static const QRegularExpression reserved(
      QStringLiteral("^(CON|PRN|AUX|NUL|COM[1-9]|LPT[1-9])(\\..*)?$"),
      QRegularExpression::CaseInsensitiveOption | QRegularExpression::DotMatchesEverythingOption);
  return !reserved.match(path).hasMatch();
}

bool is_path_valid(const QString& path) {
  return is_valid_unix_path(path) && !path.isEmpty() && !path.contains("/./") &&
         !path.contains("/../") && !path.endsWith(' ') && !path.endsWith('.');
}

int check_new_quest_path(const QString& path) {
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
    if (QFileInfo(path + "/data").isDir() && QFileInfo::exists(path + "/data/quest.dat")) {
      return 3;
    }
    return 0;
  }
  const QString parent = QFileInfo(QDir::cleanPath(path)).path();
  return QFileInfo(parent).isDir() ? 0 : 1;
}

}  // namespace FileTools
}  // namespace VelmoraEditor
