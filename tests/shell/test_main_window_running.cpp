// Running the quest from the main window: F5 starts the sample quest in the
// editor's own run mode and stops it; modified files are saved or not before
// running, as the setting says; the current map runs with its id.
#include "support/test_support.h"

#include "core/editor_exception.h"
#include "core/editor_settings.h"
#include "core/file_tools.h"
#include "editor_kit/editor.h"
#include "scripts/console.h"
#include "scripts/quest_runner.h"
#include "shell/editor_tabs.h"
#include "shell/main_window.h"

#include <QPlainTextEdit>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QUndoCommand>

#include <memory>

using namespace VelmoraEditor;
using TestSupport::MessageBoxRecorder;

namespace {

// Counts every save before possibly throwing, so a failing save still counts 1, as the "ask,
// failed save" row expects. run_map asks for the map "first_map", the id the window must pass on
// to the quest program.
class FakeEditor : public Editor {
public:
  FakeEditor(Quest& quest, const QString& path) :
    Editor(quest, path) {
  }

  void save() override {
    ++save_count;
    if (save_fails) {
      throw EditorException("Cannot save " + get_file_name());
    }
  }

  void run_map() override { emit run_map_requested("first_map"); }

  int save_count = 0;
  bool save_fails = false;
};

// Finds a window action by its object name, returning null when there is none.
QAction* action(MainWindow& window, const char* name) {
  return window.findChild<QAction*>(name);
}

}  // namespace

class TestMainWindowRunning : public QObject {
  Q_OBJECT

private slots:
  void init();
  void cleanup();

  void f5_runs_and_stops_the_sample_quest();
  void saving_before_running_data();
  void saving_before_running();
  void running_the_current_map();

private:
  /** A quest program that notes its arguments and waits for its input to end. */
  QString make_fake_quest_program();

  std::unique_ptr<QTemporaryDir> dir;
  QString root;
};

// Copies the sample quest from the assets folder, located relative to the test sources, into the
// temporary directory. Only then is root made canonical, once the folder exists.
void TestMainWindowRunning::init() {
  QSettings().clear();
  dir = std::make_unique<QTemporaryDir>();
  QVERIFY(dir->isValid());
  FileTools::copy_recursive(QString(VELMORA_TEST_SOURCE_DIR) + "/../../assets/initial_quest", dir->path() + "/quest");
  root = QFileInfo(dir->path() + "/quest").canonicalFilePath();
}

void TestMainWindowRunning::cleanup() {
  dir.reset();
}

// Writes a shell script that records its arguments, separated by spaces and ended by a newline, in
// arguments.txt beside the quest. It then reads its input until that ends, so it keeps running
// until the runner stops it. Only the owner may read, write and execute it.
QString TestMainWindowRunning::make_fake_quest_program() {
  const QString path = dir->path() + "/quest_program.sh";
  TestSupport::write_file(path, "#!/bin/sh\necho \"$@\" > \"" + QFile::encodeName(dir->path()) +
                                    "/arguments.txt\"\nwhile read -r line; do :; done\n");
  QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
  return path;
}

// Runs the editor's own executable as the quest program on the sample quest. The window has to be
// active so that the F5 key click reaches its shortcut.
void TestMainWindowRunning::f5_runs_and_stops_the_sample_quest() {
  MainWindow window;
  MessageBoxRecorder boxes;
  QuestRunner& runner = window.get_quest_runner();
  runner.set_program(VELMORA_EDITOR_EXECUTABLE);
  QVERIFY(window.open_quest(root));
  window.show();
  QVERIFY(QTest::qWaitForWindowExposed(&window));
  // No window manager gives the focus in the virtual display: the window takes it.
  window.activateWindow();
  QApplication::setActiveWindow(&window);
  QVERIFY(QTest::qWaitForWindowActive(&window));

  QAction* run_quest = action(window, "action_run_quest");
  QAction* run_map = action(window, "action_run_map");
  QCOMPARE(run_quest->toolTip(), QString("Run quest"));
  QSignalSpy running(&runner, &QuestRunner::running);
  QSignalSpy finished(&runner, &QuestRunner::finished);

  QTest::keyClick(&window, Qt::Key_F5);
  // The runner counts as started right after the key. The running signal can take up to 20 s,
  // while the quest starts.
  QVERIFY(runner.is_started());
  QTRY_COMPARE_WITH_TIMEOUT(running.count(), 1, 20000);
  // While the quest runs, only the tooltip turns to "Stop quest" and the text keeps "Run quest".
  // Running a map is disabled, and the console is shown with its action checked.
  QCOMPARE(run_quest->toolTip(), QString("Stop quest"));
  QCOMPARE(run_quest->text(), QString("Run quest"));
  QVERIFY(!run_map->isEnabled());
  QVERIFY(window.is_console_visible());
  QVERIFY(action(window, "action_show_console")->isChecked());
  QVERIFY(!window.get_console().isHidden());

  // The quest really runs: its log reaches the console, and it answers a command.
  const QPlainTextEdit* log_view = window.get_console().findChild<QPlainTextEdit*>("log_view");
  QTRY_VERIFY_WITH_TIMEOUT(log_view->toPlainText().contains("Welcome to the Velmora sample quest."), 20000);
  QSignalSpy results(&window.get_console(), &Console::command_result_received);
  QCOMPARE(window.get_console().execute_command("print(6 * 7)"), 0);
  QTRY_COMPARE_WITH_TIMEOUT(results.count(), 1, 20000);
  // The fourth argument of the result signal holds the printed value, here 6 * 7 = 42.
  QCOMPARE(results.first().at(3).toString(), QString("42"));

  // The second F5 stops the quest: finished is emitted and the tooltip returns to "Run quest".
  QTest::keyClick(&window, Qt::Key_F5);
  QTRY_COMPARE_WITH_TIMEOUT(finished.count(), 1, 20000);
  QVERIFY(!runner.is_started());
  QCOMPARE(run_quest->toolTip(), QString("Run quest"));
  QCOMPARE(boxes.count(), 0);

  // Once ended, F5 starts it again.
  QTest::keyClick(&window, Qt::Key_F5);
  QTRY_COMPARE_WITH_TIMEOUT(running.count(), 2, 20000);
  QTest::keyClick(&window, Qt::Key_F5);
  QTRY_COMPARE_WITH_TIMEOUT(finished.count(), 2, 20000);
}

// setting is stored as save_files_before_running. A NoButton answer means no question is expected,
// so none is queued. In "other value asks", "Yes" is not "yes", so the window asks, and a No
// answer lets the quest run unsaved. In "ask, failed save", the save is tried once, its error is
// shown, and the quest still runs.
void TestMainWindowRunning::saving_before_running_data() {
  QTest::addColumn<QString>("setting");
  QTest::addColumn<QMessageBox::StandardButton>("answer");  // NoButton: no question.
  QTest::addColumn<bool>("save_fails");
  QTest::addColumn<int>("save_count");
  QTest::addColumn<bool>("runs");

  QTest::newRow("yes") << "yes" << QMessageBox::NoButton << false << 1 << true;
  QTest::newRow("no") << "no" << QMessageBox::NoButton << false << 0 << true;
  QTest::newRow("ask, yes") << "ask" << QMessageBox::Yes << false << 1 << true;
  QTest::newRow("ask, no") << "ask" << QMessageBox::No << false << 0 << true;
  QTest::newRow("ask, cancel") << "ask" << QMessageBox::Cancel << false << 0 << false;
  QTest::newRow("ask, failed save") << "ask" << QMessageBox::Yes << true << 1 << true;
  QTest::newRow("other value asks") << "Yes" << QMessageBox::No << false << 0 << true;
}

void TestMainWindowRunning::saving_before_running() {
  QFETCH(QString, setting);
  QFETCH(QMessageBox::StandardButton, answer);
  QFETCH(bool, save_fails);
  QFETCH(int, save_count);
  QFETCH(bool, runs);

  EditorSettings().set_value(EditorSettings::save_files_before_running, setting);
  MainWindow window;
  MessageBoxRecorder boxes;
  QuestRunner& runner = window.get_quest_runner();
  runner.set_program(make_fake_quest_program());
  QVERIFY(window.open_quest(root));
  // Toggling the console action hides the console, so that each row can check whether running
  // shows it again.
  action(window, "action_show_console")->trigger();  // Hidden, so that running shows it.
  QVERIFY(window.get_console().isHidden());
  EditorTabs& tabs = window.get_editor_tabs();
  // The editor is inserted into the tabs directly rather than through open_file, and the raw
  // pointer is kept before ownership moves.
  auto editor = std::make_unique<FakeEditor>(window.get_quest(), root + "/data/main.lua");
  FakeEditor* fake = editor.get();
  tabs.insert_editor(std::move(editor), 0);
  fake->try_command(new QUndoCommand("Change"));
  fake->save_fails = save_fails;
  if (answer != QMessageBox::NoButton) {
    boxes.push_answer(answer);
  }

  QSignalSpy finished(&runner, &QuestRunner::finished);
  // A null map id runs the whole quest.
  window.run_quest(QString());

  if (answer == QMessageBox::NoButton) {
    QCOMPARE(boxes.count(), 0);
  } else {
    const GuiTools::MessageBoxRequest& question = boxes.get_requests().first();
    QCOMPARE(question.icon, QMessageBox::Warning);
    QCOMPARE(question.parent, &window);
    QCOMPARE(question.title, QString("Files are modified"));
    QCOMPARE(question.text, QString("Do you want to save modifications before running the quest?"));
    QCOMPARE(question.buttons, QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
    QCOMPARE(question.default_button, QMessageBox::Yes);
  }
  if (save_fails) {
    // The error box carries the exception's text.
    QCOMPARE(boxes.get_texts().last(), QString("Cannot save main.lua"));
  }
  QCOMPARE(fake->save_count, save_count);
  // The changes stay unsaved when no save happened or when the save threw.
  QCOMPARE(fake->has_unsaved_changes(), save_count == 0 || save_fails);
  QCOMPARE(runner.is_started(), runs);
  QCOMPARE(!window.get_console().isHidden(), runs);
  QCOMPARE(action(window, "action_show_console")->isChecked(), runs);
  if (runs) {
    // A second call while the quest runs stops it. Waiting for finished keeps the script from
    // outliving the test's directory.
    window.run_quest(QString());  // Stops it.
    QTRY_COMPARE_WITH_TIMEOUT(finished.count(), 1, 10000);
  }
}

// Running a map is enabled only while the current tab supports it. Triggering it makes
// FakeEditor::run_map ask for "first_map", which the runner must pass as -map=first_map.
void TestMainWindowRunning::running_the_current_map() {
  MainWindow window;
  MessageBoxRecorder boxes;
  QuestRunner& runner = window.get_quest_runner();
  runner.set_program(make_fake_quest_program());
  QVERIFY(window.open_quest(root));
  QAction* run_map = action(window, "action_run_map");
  QVERIFY(!run_map->isEnabled());

  EditorTabs& tabs = window.get_editor_tabs();
  auto editor = std::make_unique<FakeEditor>(window.get_quest(), root + "/data/maps/first_map.dat");
  editor->set_run_map_supported(true);
  tabs.insert_editor(std::move(editor), 0);
  tabs.setCurrentIndex(0);
  QVERIFY(run_map->isEnabled());

  QSignalSpy running(&runner, &QuestRunner::running);
  QSignalSpy finished(&runner, &QuestRunner::finished);
  run_map->trigger();
  QTRY_COMPARE_WITH_TIMEOUT(running.count(), 1, 10000);
  QVERIFY(!run_map->isEnabled());
  QTRY_VERIFY(QFileInfo::exists(dir->path() + "/arguments.txt"));
  // The trailing newline shows that the script's echo has finished writing, before the arguments
  // are read.
  QTRY_VERIFY(TestSupport::read_file(dir->path() + "/arguments.txt").endsWith("\n"));
  const QString arguments = QString::fromUtf8(TestSupport::read_file(dir->path() + "/arguments.txt")).trimmed();
  QVERIFY2(arguments.startsWith("-run -lua-console=yes -map=first_map "), qPrintable(arguments));
  // The quest path comes last, after the options.
  QVERIFY2(arguments.endsWith(" " + root), qPrintable(arguments));

  // While the quest runs, the run quest action stops it, and afterwards the run map action is
  // enabled again.
  action(window, "action_run_quest")->trigger();
  QTRY_COMPARE_WITH_TIMEOUT(finished.count(), 1, 10000);
  QVERIFY(run_map->isEnabled());
}

VELMORA_TEST_MAIN(TestMainWindowRunning)

#include "test_main_window_running.moc"
