#pragma once

#include "editor_kit/gui_tools.h"

#include <QApplication>
#include <QList>
#include <QStringList>
#include <QString>
#include <QTemporaryDir>
#include <QTemporaryFile>
#include <QTest>

#include <functional>

namespace VelmoraEditor {
namespace TestSupport {

/**
 * \brief Prepares the process for a test, before the application object exists.
 *
 * Points the settings store, the home-like folders and the caches to a fresh
 * temporary folder, so that no test reads or writes the user's settings, and
 * sets the application's identity.
 */
void prepare_environment();

/**
 * \brief How many times longer than in a plain build the tests of this build
 * may take: 1, or more in a sanitized build, whose code runs several times
 * slower. CTest's time-outs are multiplied by it, and so are the limits of a
 * test's own waits (scaled_ms).
 */
int time_factor();
/** A limit in milliseconds for a wait of the test, scaled to this build. */
int scaled_ms(int milliseconds);

/** The temporary folder holding this test's settings store. */
QString get_settings_folder();

/** A copy of the sample quest (the initial quest) in a folder of the test's; returns its root. */
QString copy_sample_quest(const QTemporaryDir& dir);

/** Where a screenshot of that name goes: the screenshot folder of the build, made if needed. */
QString screenshot_path(const QString& file_name);

/** Writes a file (creating its folders); fails the test on error. */
void write_file(const QString& path, const QByteArray& content);
QByteArray read_file(const QString& path);

/** A field of /proc/self/status in kilobytes (VmRSS, VmHWM...), or -1. */
qint64 process_status_kb(const QByteArray& field);
/** Makes the peak resident size of the process (VmHWM) its current size; false when the system does not allow it. */
bool reset_peak_resident_size();

/** Paths of the files under a folder (hidden ones too), relative to it, sorted. */
QStringList list_files(const QString& folder);

/** The message of the EditorException that a call throws, or an empty string when it throws none. */
QString exception_message(const std::function<void()>& call);

/**
 * \brief The system's text for an error number (strerror, in the locale the
 * test runs in): the reason that the message of a failed write gives on the
 * line below what failed.
 */
QString system_reason(int error_number);

/** Captures what is written to the process's standard error while it lives. */
class StderrCapture {
public:
  StderrCapture();
  ~StderrCapture();

  StderrCapture(const StderrCapture&) = delete;
  StderrCapture& operator=(const StderrCapture&) = delete;

  /** Ends the capture and returns what was written. */
  QByteArray bytes();
  QString text() { return QString::fromUtf8(bytes()); }

private:
  void restore();

  QTemporaryFile file;
  int saved_fd = -1;
};

/**
 * \brief While it lives, no file of this process may grow beyond a size:
 * a longer write fails half-way, as on a full disk (the signal such a write
 * raises is ignored).
 */
class FileSizeLimit {
public:
  explicit FileSizeLimit(qint64 bytes = 1);
  ~FileSizeLimit();

  FileSizeLimit(const FileSizeLimit&) = delete;
  FileSizeLimit& operator=(const FileSizeLimit&) = delete;

private:
  unsigned long long previous_limit = 0;
};

/** What a call writes to the process's standard error. */
QByteArray capture_stderr(const std::function<void()>& call);

/**
 * \brief Runs code without the privileges that would ignore file permissions.
 *
 * Tests of read-only files and folders mean nothing for root, who may write
 * anywhere. As root, the body runs in a child process under the user nobody
 * (folders it must reach need to be world-traversable: see make_world_traversable);
 * otherwise it runs here. Returns the body's result.
 */
int run_unprivileged(const std::function<int()>& body);

/** Lets every user traverse the folder and each of its parents up to the root. */
void make_world_traversable(const QString& folder);

/**
 * \brief Runs code unprivileged (run_unprivileged) while the folder is
 * read-only, so that no file can be made in it; the folder's permissions come
 * back afterwards. Returns the body's result.
 */
int run_with_read_only_folder(const QString& folder, const std::function<int()>& body);

}  // namespace TestSupport
}  // namespace VelmoraEditor

#define VELMORA_TEST_MAIN_IMPL(TestClass, ApplicationClass)            \
  int main(int argc, char** argv) {                                     \
    VelmoraEditor::TestSupport::prepare_environment();                  \
    ApplicationClass application(argc, argv);                           \
    QTEST_SET_MAIN_SOURCE_PATH                                           \
    TestClass test;                                                      \
    return QTest::qExec(&test, argc, argv);                              \
  }

/** Test main with a QCoreApplication. */
#define VELMORA_TEST_MAIN_CORE(TestClass) VELMORA_TEST_MAIN_IMPL(TestClass, QCoreApplication)
/** Test main with a QApplication (widgets; offscreen unless under Xvfb). */
#define VELMORA_TEST_MAIN(TestClass) VELMORA_TEST_MAIN_IMPL(TestClass, QApplication)

/**
 * Test main with a QApplication on the offscreen platform, with no display and
 * no OpenGL: what a machine without OpenGL gives (the shader editor then shows
 * a message in place of its preview).
 */
#define VELMORA_TEST_MAIN_WITHOUT_OPENGL(TestClass)                    \
  int main(int argc, char** argv) {                                     \
    VelmoraEditor::TestSupport::prepare_environment();                  \
    qunsetenv("DISPLAY");                                               \
    qputenv("QT_QPA_OFFSCREEN_NO_GLX", "1");                            \
    qputenv("QT_QPA_PLATFORM", "offscreen");                            \
    QApplication application(argc, argv);                               \
    QTEST_SET_MAIN_SOURCE_PATH                                           \
    TestClass test;                                                      \
    return QTest::qExec(&test, argc, argv);                              \
  }

namespace VelmoraEditor {
namespace TestSupport {

/**
 * \brief Answers and records the editor's message boxes while it lives.
 *
 * Every test program starts with one that answers each box with its default
 * button (or OK), so that no test ever waits on a modal box. Make one in a
 * test to check what was shown or to choose the answers.
 */
class MessageBoxRecorder {
public:
  MessageBoxRecorder();
  ~MessageBoxRecorder();

  MessageBoxRecorder(const MessageBoxRecorder&) = delete;
  MessageBoxRecorder& operator=(const MessageBoxRecorder&) = delete;

  /** Answers to give, in order; after them, the default button or OK. */
  void push_answer(QMessageBox::StandardButton answer);

  const QList<GuiTools::MessageBoxRequest>& get_requests() const { return requests; }
  /** The texts of the boxes shown so far. */
  QStringList get_texts() const;
  int count() const { return requests.size(); }
  void clear() { requests.clear(); }

private:
  QList<GuiTools::MessageBoxRequest> requests;
  QList<QMessageBox::StandardButton> answers;
  GuiTools::MessageBoxHandler previous_handler;
};

/**
 * \brief Answers and records the editor's file, folder and colour pickers
 * while it lives.
 *
 * Every test program starts with a handler that cancels each picker. Make one
 * in a test to give answers: a path, or a colour name for a colour picker; an
 * empty answer cancels.
 */
class PickerRecorder {
public:
  PickerRecorder();
  ~PickerRecorder();

  PickerRecorder(const PickerRecorder&) = delete;
  PickerRecorder& operator=(const PickerRecorder&) = delete;

  /** Answers to give, in order; after them, every picker is cancelled. */
  void push_answer(const QString& answer);

  const QList<GuiTools::PickerRequest>& get_requests() const { return requests; }
  int count() const { return requests.size(); }

private:
  QList<GuiTools::PickerRequest> requests;
  QStringList answers;
  GuiTools::PickerHandler previous_handler;
};

/**
 * \brief Answers and records the modal dialogs run through
 * GuiTools::exec_dialog() while it lives.
 *
 * Every test program starts with a handler that rejects each such dialog.
 * Make one in a test to answer them: each answer fills the dialog in and
 * returns its result; after the answers, every dialog is rejected.
 */
class DialogRecorder {
public:
  DialogRecorder();
  ~DialogRecorder();

  DialogRecorder(const DialogRecorder&) = delete;
  DialogRecorder& operator=(const DialogRecorder&) = delete;

  void push_answer(const GuiTools::DialogHandler& answer);
  /** The class names of the dialogs run so far. */
  const QStringList& get_classes() const { return classes; }

private:
  QStringList classes;
  QList<GuiTools::DialogHandler> answers;
  GuiTools::DialogHandler previous_handler;
};

}  // namespace TestSupport
}  // namespace VelmoraEditor
