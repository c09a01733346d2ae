/*
 * Sets up each test process and gives the tests small tools. prepare_environment points the XDG
 * folders and QSettings into one temporary folder per process, and installs handlers that answer
 * any message box, picker or dialog without waiting. Each recorder class replaces one of those
 * handlers for its lifetime and puts back the one it found. Other helpers read and write test
 * files, capture stderr through its file descriptor and cap file sizes. When the tests run as
 * root, they can also run code as an unprivileged user against a read-only folder.
 */
#include "support/test_support.h"
#include "core/app_info.h"
#include "core/editor_exception.h"
#include "core/file_tools.h"

#include <QDialog>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace VelmoraEditor {
namespace TestSupport {

namespace {

// Created on the first call and kept for the program's life, so every caller gets the same folder.
QTemporaryDir& settings_dir() {
  static QTemporaryDir dir(QDir::tempPath() + "/velmora-test-XXXXXX");
  return dir;
}

}  // namespace

int time_factor() {
  return VELMORA_TEST_TIME_FACTOR;
}

int scaled_ms(int milliseconds) {
  // With a factor of 3, 100 ms becomes 300 ms.
  return milliseconds * time_factor();
}

void prepare_environment() {
  QTemporaryDir& dir = settings_dir();
  const QByteArray root = dir.path().toLocal8Bit();
  // Before the application object: Qt reads these when it starts.
  for (const char* variable : { "XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME", "XDG_STATE_HOME" }) {
    // For example XDG_CONFIG_HOME becomes <root>/xdg_config_home; each folder is created first.
    const QByteArray value = root + "/" + QByteArray(variable).toLower();
    QDir().mkpath(QString::fromLocal8Bit(value));
    qputenv(variable, value);
  }
  QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, dir.path() + "/settings");
  QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, dir.path() + "/settings");
  QStandardPaths::setTestModeEnabled(true);
  QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
  AppInfo::set_application_identity();
  // No test ever waits on a modal box: unexpected ones are answered and printed.
  GuiTools::set_message_box_handler([](const GuiTools::MessageBoxRequest& request) {
    qWarning("Message box answered by the test harness: %s: %s",
             qPrintable(request.title), qPrintable(request.text));
    // A box with no default button is answered Ok.
    return request.default_button != QMessageBox::NoButton ? request.default_button : QMessageBox::Ok;
  });
  // Nor on a file or colour picker: unexpected ones are cancelled and printed.
  GuiTools::set_picker_handler([](const GuiTools::PickerRequest& request) {
    qWarning("Picker cancelled by the test harness: %s", qPrintable(request.caption));
    return QString();
  });
  // Nor on a modal dialog run through the kit: unexpected ones are rejected and printed.
  GuiTools::set_dialog_handler([](QDialog& dialog) {
    qWarning("Dialog rejected by the test harness: %s", dialog.metaObject()->className());
    return static_cast<int>(QDialog::Rejected);
  });
}

// Saves the handler in place and restores it on destruction, so nested recorders must be destroyed
// in the reverse order of their creation.
PickerRecorder::PickerRecorder() :
  previous_handler(GuiTools::get_picker_handler()) {
  GuiTools::set_picker_handler([this](const GuiTools::PickerRequest& request) {
    requests.append(request);
    // Answers are used first in, first out; once they run out, an empty string stands for a
    // cancelled picker.
    return answers.isEmpty() ? QString() : answers.takeFirst();
  });
}

PickerRecorder::~PickerRecorder() {
  GuiTools::set_picker_handler(previous_handler);
}

void PickerRecorder::push_answer(const QString& answer) {
  answers.append(answer);
}

DialogRecorder::DialogRecorder() :
  previous_handler(GuiTools::get_dialog_handler()) {
  GuiTools::set_dialog_handler([this](QDialog& dialog) {
    classes.append(QString::fromLatin1(dialog.metaObject()->className()));
    if (answers.isEmpty()) {
      // With no queued answer the dialog is rejected, as the handler of prepare_environment does.
      return static_cast<int>(QDialog::Rejected);
    }
    // Each queued answer is a handler that receives the dialog itself.
    return answers.takeFirst()(dialog);
  });
}

DialogRecorder::~DialogRecorder() {
  GuiTools::set_dialog_handler(previous_handler);
}

void DialogRecorder::push_answer(const GuiTools::DialogHandler& answer) {
  answers.append(answer);
}

MessageBoxRecorder::MessageBoxRecorder() :
  previous_handler(GuiTools::get_message_box_handler()) {
  GuiTools::set_message_box_handler([this](const GuiTools::MessageBoxRequest& request) {
    requests.append(request);
    if (!answers.isEmpty()) {
      return answers.takeFirst();
    }
    return request.default_button != QMessageBox::NoButton ? request.default_button : QMessageBox::Ok;
  });
}

MessageBoxRecorder::~MessageBoxRecorder() {
  GuiTools::set_message_box_handler(previous_handler);
}

void MessageBoxRecorder::push_answer(QMessageBox::StandardButton answer) {
  answers.append(answer);
}

QStringList MessageBoxRecorder::get_texts() const {
  QStringList texts;
  for (const GuiTools::MessageBoxRequest& request : requests) {
    texts << request.text;
  }
  return texts;
}

QString get_settings_folder() {
  return settings_dir().path() + "/settings";
}

QString copy_sample_quest(const QTemporaryDir& dir) {
  const QString root = dir.path() + "/initial_quest";
  FileTools::copy_recursive(VELMORA_SAMPLE_QUEST_DIR, root);
  return root;
}

// For a line "VmHWM:   1234 kB" this returns 1234; it returns -1 when the file cannot be read or
// the field is absent.
qint64 process_status_kb(const QByteArray& field) {
  QFile status("/proc/self/status");
  if (!status.open(QIODevice::ReadOnly)) {
    return -1;
  }
  for (const QByteArray& line : status.readAll().split('\n')) {
    if (line.startsWith(field + ":")) {
      return line.mid(field.size() + 1).trimmed().split(' ').first().toLongLong();
    }
  }
  return -1;
}

bool reset_peak_resident_size() {
  QFile clear_refs("/proc/self/clear_refs");
  return clear_refs.open(QIODevice::WriteOnly) && clear_refs.write("5") == 1 && clear_refs.flush();
}

QString screenshot_path(const QString& file_name) {
  const QString folder = qEnvironmentVariable("VELMORA_SCREENSHOT_DIR", QDir::tempPath());
  QDir().mkpath(folder);
  return folder + "/" + file_name;
}

void write_file(const QString& path, const QByteArray& content) {
  QDir().mkpath(QFileInfo(path).absolutePath());
  QFile file(path);
  // Missing parent folders were created above, so only a failure to open stops the program.
  if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
    qFatal("Cannot write test file '%s'", qPrintable(path));
  }
  file.write(content);
}

QByteArray read_file(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) {
    return QByteArray();
  }
  return file.readAll();
}

QStringList list_files(const QString& folder) {
  QStringList files;
  // Recursive, with hidden files included and folders left out; the paths are relative to folder
  // and sorted, so comparisons do not depend on listing order.
  QDirIterator it(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
  while (it.hasNext()) {
    files << QDir(folder).relativeFilePath(it.next());
  }
  files.sort();
  return files;
}

QString exception_message(const std::function<void()>& call) {
  try {
    call();
  } catch (const EditorException& exception) {
    return exception.get_message();
  }
  return QString();
}

QString system_reason(int error_number) {
  return QString::fromLocal8Bit(std::strerror(error_number));
}

StderrCapture::StderrCapture() {
  if (!file.open()) {
    qFatal("Cannot create a temporary file");
  }
  // Flushing first sends output that is already buffered to the old stderr instead of the capture
  // file.
  std::fflush(stderr);
  saved_fd = dup(STDERR_FILENO);
  dup2(file.handle(), STDERR_FILENO);
}

StderrCapture::~StderrCapture() {
  restore();
}

// Restores stderr before reading, so output after this call is not captured, then reads from the
// start of the file.
QByteArray StderrCapture::bytes() {
  restore();
  file.seek(0);
  return file.readAll();
}

void StderrCapture::restore() {
  // A saved_fd of -1 marks stderr as restored, so calling bytes() and then the destructor restores
  // it only once.
  if (saved_fd >= 0) {
    std::fflush(stderr);
    dup2(saved_fd, STDERR_FILENO);
    close(saved_fd);
    saved_fd = -1;
  }
}

QByteArray capture_stderr(const std::function<void()>& call) {
  StderrCapture capture;
  call();
  return capture.bytes();
}

FileSizeLimit::FileSizeLimit(qint64 bytes) {
  // With SIGXFSZ ignored, a write past the limit fails instead of ending the process.
  std::signal(SIGXFSZ, SIG_IGN);
  rlimit limit{};
  getrlimit(RLIMIT_FSIZE, &limit);
  previous_limit = limit.rlim_cur;
  limit.rlim_cur = static_cast<rlim_t>(bytes);
  if (setrlimit(RLIMIT_FSIZE, &limit) != 0) {
    qFatal("Cannot limit the size of files");
  }
}

FileSizeLimit::~FileSizeLimit() {
  rlimit limit{};
  getrlimit(RLIMIT_FSIZE, &limit);
  // Only the soft limit is changed, and only it is put back.
  limit.rlim_cur = static_cast<rlim_t>(previous_limit);
  setrlimit(RLIMIT_FSIZE, &limit);
}

int run_unprivileged(const std::function<int()>& body) {
  // Without root the body runs in this process; as root it runs in a forked child under the nobody
  // ids, since root passes file permission checks.
  if (geteuid() != 0) {
    return body();
  }
  // Flushing before the fork keeps buffered output from being written twice, once by each process.
  std::fflush(nullptr);
  const pid_t child = fork();
  if (child < 0) {
    qFatal("fork failed");
  }
  if (child == 0) {
    const uid_t nobody = 65534;
    // The group is dropped first, because after setuid the process could no longer change it; a
    // failure exits with 127.
    if (setgid(nobody) != 0 || setuid(nobody) != 0) {
      _exit(127);
    }
    const int result = body();
    std::fflush(nullptr);
    _exit(result);
  }
  int status = 0;
  while (waitpid(child, &status, 0) < 0) {
  }
  // A child killed by a signal yields 128.
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128;
}

// Adds execute for owner, group and others on the folder and on each parent up to the root, so
// that the unprivileged child can reach it; a path that cannot be stat'ed is skipped.
void make_world_traversable(const QString& folder) {
  QDir dir(QFileInfo(folder).absoluteFilePath());
  while (true) {
    struct stat info;
    const QByteArray path = QFile::encodeName(dir.absolutePath());
    if (stat(path.constData(), &info) == 0) {
      chmod(path.constData(), (info.st_mode & 07777) | 0111);
    }
    if (dir.isRoot() || !dir.cdUp()) {
      break;
    }
  }
}

int run_with_read_only_folder(const QString& folder, const std::function<int()>& body) {
  // Saved so the folder's permissions can be set back once the body returns, whatever it returned.
  const QFile::Permissions permissions = QFile::permissions(folder);
  make_world_traversable(folder);
  // Read and search for everyone, write for no one.
  QFile::setPermissions(folder, QFile::ReadOwner | QFile::ExeOwner | QFile::ReadGroup | QFile::ExeGroup |
                                    QFile::ReadOther | QFile::ExeOther);
  const int result = run_unprivileged(body);
  QFile::setPermissions(folder, permissions);
  return result;
}

}  // namespace TestSupport
}  // namespace VelmoraEditor
