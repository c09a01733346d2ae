// The main window's quest lifecycle: opening quests (and upgrading older
// ones, with the backup and its restoration), the recent quests, new quests,
// and closing the window or the quest with modified files.
#include "support/test_support.h"
#include "modal_dialog_answerer.h"

#include "core/editor_exception.h"
#include "core/editor_settings.h"
#include "core/file_tools.h"
#include "core/quest.h"
#include "editor_kit/editor.h"
#include "scripts/external_script_dialog.h"
#include "shell/editor_tabs.h"
#include "shell/main_window.h"
#include "shell/quest_upgrade_folders.h"
#include "workspace/new_quest_dialog.h"
#include "workspace/quest_tree_view.h"

#include <QDirIterator>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QUndoCommand>

#include <sys/stat.h>

#include <memory>

using namespace VelmoraEditor;
using TestSupport::MessageBoxRecorder;
using TestSupport::ModalDialogAnswerer;

namespace {

// Each fixture folder holds a quest tree under "before" and the expected converted data under
// "after/data"; the path is built from the test source folder, so the tests read the fixtures in
// place.
const QString upgrade_fixtures = QString(VELMORA_TEST_SOURCE_DIR) + "/../scripts/fixtures/quest_upgrade/";

// The %1 is filled with the version that the quest declares, such as "1.0.3" for the 1.0 fixture,
// and the tests compare the whole text of the question box with it.
const QString upgrade_question =
    "The format of this quest (%1) is outdated.\n"
    "Your data files will be automatically updated to Velmora 2.0.\n"
    "Would you like to update this quest?";

/** An editor whose saving can be watched and made to fail. */
class FakeEditor : public Editor {
public:
  // The close confirmation names the file so that the tests can match the exact question, for
  // example "File 'a.lua' has been modified. Save changes?".
  FakeEditor(Quest& quest, const QString& path) :
    Editor(quest, path) {
    set_close_confirm_message(QString("File '%1' has been modified. Save changes?").arg(get_file_name()));
  }

  // The call is recorded before the failure is thrown, so a failed save still appears in
  // saved_files: the "failed save" row expects "a.lua" there and "Cannot save a.lua" as the next
  // box.
  void save() override {
    ++save_count;
    saved_files() << get_file_name();
    if (save_fails) {
      throw EditorException("Cannot save " + get_file_name());
    }
  }

  // An undo command pushed through try_command is what marks the editor as modified; the tests
  // then expect has_unsaved_changes to be true.
  void modify() { try_command(new QUndoCommand("Change")); }

  /** The files that every fake editor was asked to save, in order. */
  static QStringList& saved_files() {
    // A function-local static shared by every fake editor and kept from one test to the next, so
    // closing_the_window clears it before sending its close event.
    static QStringList files;
    return files;
  }

  // Counts the calls to this one editor only, whereas saved_files gathers the calls to all of
  // them.
  int save_count = 0;
  // When set, save still counts and records the call before it throws.
  bool save_fails = false;
};

/** Relative paths and contents of the files under a folder. */
std::map<QString, QByteArray> read_tree(const QString& folder) {
  // Keyed by path relative to the folder, so that two trees under different roots compare equal
  // when they hold the same files with the same bytes, in a fixed order.
  std::map<QString, QByteArray> files;
  // Only files are listed, hidden ones and those in subfolders included; empty folders leave no
  // entry, so two trees that differ only by empty folders compare equal.
  QDirIterator it(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
  while (it.hasNext()) {
    const QString path = it.next();
    files[QDir(folder).relativeFilePath(path)] = TestSupport::read_file(path);
  }
  return files;
}

// Recreates each file under the given folder from its relative path, which is how a fixture's
// "before" tree is copied into the temporary quest.
void write_tree(const QString& folder, const std::map<QString, QByteArray>& files) {
  for (const auto& file : files) {
    TestSupport::write_file(folder + "/" + file.first, file.second);
  }
}

/** A quest of the latest format with nothing in it. */
QString make_small_quest(const QString& path) {
  // The smallest quest that opens without an upgrade: quest.dat declares format 2.0 and
  // project_db.dat is empty.
  TestSupport::write_file(path + "/data/quest.dat", "quest{\n  velmora_version = \"2.0\",\n}\n\n");
  TestSupport::write_file(path + "/data/project_db.dat", "");
  // The canonical path is returned because the window stores canonical paths, and the tests
  // compare the settings and menu entries against this value.
  return QFileInfo(path).canonicalFilePath();
}

/** Closes the upgrade's script dialog with OK once its script has run. */
void answer_script_dialog() {
  // Each test that goes through an upgrade registers this before calling open_quest, since the
  // script dialog appears during that call.
  ModalDialogAnswerer::answer<ExternalScriptDialog>(
      [](ExternalScriptDialog& dialog) { dialog.accept(); },
      [](ExternalScriptDialog& dialog) { return dialog.is_finished(); });
}

// Finds the menu by its title among the window's children and returns nullptr if there is none;
// the callers dereference the result without checking it.
QMenu* recent_quests_menu(MainWindow& window) {
  for (QMenu* menu : window.findChildren<QMenu*>()) {
    if (menu->title() == "Recent quests") {
      return menu;
    }
  }
  return nullptr;
}

// Collects the labels in menu order; the recent quests menu is labelled with full canonical paths,
// as the comparisons below expect.
QStringList texts(const QList<QAction*>& actions) {
  QStringList result;
  for (const QAction* action : actions) {
    result << action->text();
  }
  return result;
}

}  // namespace

// Each slot with a "_data" twin runs once for every row that its twin adds.
class TestMainWindowLifecycle : public QObject {
  Q_OBJECT

private slots:
  void init();
  void cleanup();

  void upgrade_keeps_a_backup_data();
  void upgrade_keeps_a_backup();
  void upgrade_replaces_an_older_backup();
  void upgrade_refused();
  void failed_upgrade_restores_the_old_files();
  void upgrade_to_a_format_still_unsupported();
  void quest_already_up_to_date();
  void backup_of_a_linked_data_folder();
  void restore_that_fails_says_where_the_files_are();
  void restore_without_backup_keeps_the_converted_files();

  void stored_quest_path_is_canonical_data();
  void stored_quest_path_is_canonical();
  void failed_open_keeps_the_stored_quest();
  void folder_without_quest_keeps_the_open_one_data();
  void folder_without_quest_keeps_the_open_one();
  void recent_quests();
  void new_quest();
  void new_quest_cancelled();

  void cancel_keeps_quest_and_tabs_data();
  void cancel_keeps_quest_and_tabs();
  void closing_the_window_data();
  void closing_the_window();
  void exit_action();

private:
  FakeEditor* add_editor(MainWindow& window, const QString& file_name);
  /** Opens the quests one after the other, as the user would: the last stays open, all are recent. */
  void open_in_turn(MainWindow& window, const QStringList& quests);

  // A new temporary folder for each test, deleted again in cleanup; root is the "quest" folder
  // inside it, which init does not create.
  std::unique_ptr<QTemporaryDir> dir;
  QString root;
};

void TestMainWindowLifecycle::init() {
  // Clearing the stored settings makes every test start with no current quest, no recent quests
  // and no remembered files.
  QSettings().clear();
  dir = std::make_unique<QTemporaryDir>();
  QVERIFY(dir->isValid());
  // The tests create this folder themselves by writing files into it or with mkpath.
  root = dir->path() + "/quest";
}

void TestMainWindowLifecycle::cleanup() {
  // Answerers that a test registered but never used are dropped, so that none of them is still
  // waiting when the next test opens a dialog.
  ModalDialogAnswerer::cancel_all();
  // Deleting the QTemporaryDir also deletes its folder and everything in it.
  dir.reset();
}

FakeEditor* TestMainWindowLifecycle::add_editor(MainWindow& window, const QString& file_name) {
  EditorTabs& tabs = window.get_editor_tabs();
  // The editor's file lies in the open quest's data folder, so the window must already have a
  // quest open.
  auto editor = std::make_unique<FakeEditor>(window.get_quest(), window.get_quest().get_data_path() + "/" + file_name);
  FakeEditor* raw = editor.get();
  // Appended after the existing tabs: in closing_the_window the three editors take indexes 0, 1
  // and 2.
  tabs.insert_editor(std::move(editor), tabs.count());
  // The tabs own the editor, so the returned pointer is only usable while its tab stays open;
  // closing_the_window reads a and b only when the close was refused.
  return raw;
}

void TestMainWindowLifecycle::open_in_turn(MainWindow& window, const QStringList& quests) {
  for (const QString& quest_path : quests) {
    // Closing first keeps each open_quest call free of questions about the previous quest.
    window.close_quest();
    QVERIFY(window.open_quest(quest_path));
  }
}

void TestMainWindowLifecycle::upgrade_keeps_a_backup_data() {
  // fixture is the fixture folder, version the text shown in the question, and backup the name of
  // the folder expected to hold the old data, "data.<format>.bak".
  QTest::addColumn<QString>("fixture");
  QTest::addColumn<QString>("version");
  QTest::addColumn<QString>("backup");
  // The files of format 1.0 are refused by the readers of the supported
  // format: the version that the file declares still offers the upgrade.
  QTest::newRow("1.0") << "1.0" << "1.0.3" << "data.1.0.bak";
  // Here the quest declares version 1.6.2, while the backup is named after the format only,
  // "data.1.6.bak".
  QTest::newRow("1.6") << "1.6" << "1.6.2" << "data.1.6.bak";
}

void TestMainWindowLifecycle::upgrade_keeps_a_backup() {
  QFETCH(QString, fixture);
  QFETCH(QString, version);
  QFETCH(QString, backup);
  // The data is read right after the fixture is copied, before any upgrade, so it can later be
  // compared with the backup.
  write_tree(root, read_tree(upgrade_fixtures + fixture + "/before"));
  const auto old_data = read_tree(root + "/data");
  // Only now does root exist, so only now can it be made canonical; the stored settings hold this
  // form.
  root = QFileInfo(root).canonicalFilePath();

  MainWindow window;
  MessageBoxRecorder boxes;
  answer_script_dialog();
  // On failure the recorded box texts are printed, which shows why the open was refused.
  QVERIFY2(window.open_quest(root), qPrintable(boxes.get_texts().join("\n")));

  // The upgrade question is the only box: a successful upgrade shows no other message.
  QCOMPARE(boxes.count(), 1);
  const GuiTools::MessageBoxRequest& question = boxes.get_requests().first();
  QCOMPARE(question.icon, QMessageBox::Question);
  QCOMPARE(question.title, QString("Obsolete quest"));
  QCOMPARE(question.text, upgrade_question.arg(version));
  QCOMPARE(question.buttons, QMessageBox::Ok | QMessageBox::Cancel);
  QCOMPARE(question.default_button, QMessageBox::Ok);
  QCOMPARE(question.button_texts.value(QMessageBox::Ok), QString("Update"));

  // The converted files must match the fixture's expected data, and the backup must match the data
  // from before the upgrade byte for byte.
  QCOMPARE(read_tree(root + "/data"), read_tree(upgrade_fixtures + fixture + "/after/data"));
  QCOMPARE(read_tree(root + "/" + backup), old_data);
  QCOMPARE(window.get_quest().get_properties().get_velmora_version(), QString("2.0"));
  // The window title is the name of the quest folder, here "quest".
  QCOMPARE(window.windowTitle(), QString("quest"));
  QCOMPARE(EditorSettings().get_value_string(EditorSettings::current_quest), root);
  QCOMPARE(EditorSettings().get_value_string_list(EditorSettings::last_quests), QStringList{ root });
}

void TestMainWindowLifecycle::upgrade_replaces_an_older_backup() {
  write_tree(root, read_tree(upgrade_fixtures + "1.6/before"));
  const auto old_data = read_tree(root + "/data");
  // A file left in the backup folder by an earlier upgrade; since the new backup must equal the
  // old data exactly, the stale file must be gone, so the older backup is replaced rather than
  // merged with.
  TestSupport::write_file(root + "/data.1.6.bak/stale.dat", "from an earlier upgrade");

  MainWindow window;
  MessageBoxRecorder boxes;
  answer_script_dialog();
  QVERIFY(window.open_quest(root));
  QCOMPARE(read_tree(root + "/data.1.6.bak"), old_data);
}

void TestMainWindowLifecycle::upgrade_refused() {
  write_tree(root, read_tree(upgrade_fixtures + "1.4/before"));
  const auto old_data = read_tree(root + "/data");

  MainWindow window;
  MessageBoxRecorder boxes;
  // Cancel refuses the upgrade: the open fails, and the files stay as they were with no backup
  // made.
  boxes.push_answer(QMessageBox::Cancel);
  QVERIFY(!window.open_quest(root));
  QCOMPARE(boxes.get_texts(), QStringList{ upgrade_question.arg("1.4.1") });
  QCOMPARE(read_tree(root + "/data"), old_data);
  QVERIFY(!QFileInfo::exists(root + "/data.1.4.bak"));
  QVERIFY(!window.get_quest().is_valid());
  // With no quest open the title is empty and no current quest is stored.
  QCOMPARE(window.windowTitle(), QString());
  QCOMPARE(EditorSettings().get_value_string(EditorSettings::current_quest), QString());
}

void TestMainWindowLifecycle::failed_upgrade_restores_the_old_files() {
  // A sprite that format 1.0 cannot read stops the first step after the
  // quest properties were converted.
  write_tree(root, read_tree(upgrade_fixtures + "1.0/before"));
  // Written after the fixture is copied, so this content is the one that the upgrade meets.
  TestSupport::write_file(root + "/data/sprites/hero/tunic1.dat", "walking hero.png two 100 0\n");
  const auto old_data = read_tree(root + "/data");

  MainWindow window;
  MessageBoxRecorder boxes;
  answer_script_dialog();
  QVERIFY(!window.open_quest(root));

  // The second box says the quest stayed in its old format, which is 1.0 here.
  QCOMPARE(boxes.get_texts(),
           (QStringList{ upgrade_question.arg("1.0.3"),
                         "An error occurred while upgrading the quest.\nYour quest was kept unchanged in format 1.0." }));
  // The data folder again holds the files from before the upgrade, while "data.err" holds the
  // partly converted files, whose quest.dat already has the header of a 1.1 properties file.
  QCOMPARE(read_tree(root + "/data"), old_data);
  QVERIFY(TestSupport::read_file(root + "/data.err/quest.dat")
              .startsWith("-- This is a quest properties file for Velmora 1.1.\n"));
  // No backup folder is left beside the restored data.
  QVERIFY(!QFileInfo::exists(root + "/data.1.0.bak"));
  QVERIFY(!window.get_quest().is_valid());
  QCOMPARE(window.windowTitle(), QString());
}

void TestMainWindowLifecycle::upgrade_to_a_format_still_unsupported() {
  // No step knows format 0.9: the scripts succeed, the quest stays obsolete.
  TestSupport::write_file(root + "/data/quest.dat", "quest{ velmora_version = \"0.9\" }\n");
  TestSupport::write_file(root + "/data/project_db.dat", "");

  MainWindow window;
  MessageBoxRecorder boxes;
  answer_script_dialog();
  QVERIFY(!window.open_quest(root));
  // The scripts succeed, yet opening still fails: the first box is the upgrade question and the
  // second is the message of an ObsoleteQuestException for 0.9.
  QCOMPARE(boxes.count(), 2);
  QCOMPARE(boxes.get_texts().first(), upgrade_question.arg("0.9"));
  QCOMPARE(boxes.get_texts().last(), ObsoleteQuestException("0.9").get_message());
  QVERIFY(!window.get_quest().is_valid());
}

void TestMainWindowLifecycle::quest_already_up_to_date() {
  write_tree(root, read_tree(upgrade_fixtures + "2.0/before"));
  MainWindow window;
  MessageBoxRecorder boxes;
  QVERIFY(window.open_quest(root));
  // A quest already in format 2.0 opens without any box.
  QCOMPARE(boxes.count(), 0);
  // No backup folder is created: "data" is the only folder in the quest.
  QCOMPARE(QDir(root).entryList(QDir::Dirs | QDir::NoDotAndDotDot), QStringList{ "data" });
}

void TestMainWindowLifecycle::backup_of_a_linked_data_folder() {
  // A data folder that is a link: the backup holds copies, not the same files.
  TestSupport::write_file(dir->path() + "/elsewhere/data/quest.dat", "quest{ velmora_version = \"1.6\" }\n");
  QDir().mkpath(root);
  // On a Unix system QFile::link makes a symbolic link, so the quest's data folder points to a
  // folder outside the quest.
  QVERIFY(QFile::link(dir->path() + "/elsewhere/data", root + "/data"));

  // The version given here names the backup folder, "data.1.6.bak".
  const QuestUpgradeFolders folders(root, "1.6");
  folders.make_backup();
  const QFileInfo backup(root + "/data.1.6.bak");
  QVERIFY(backup.isDir());
  // The backup must be a real folder holding copies; a link would still point to the files that
  // the upgrade goes on to change.
  QVERIFY(!backup.isSymLink());
  QCOMPARE(TestSupport::read_file(root + "/data.1.6.bak/quest.dat"),
           QByteArray("quest{ velmora_version = \"1.6\" }\n"));
}

void TestMainWindowLifecycle::restore_that_fails_says_where_the_files_are() {
  // Everything is in the way: an old "data.err" that cannot be deleted, and a
  // converted data folder that cannot be deleted either.
  QDir().mkpath(root);
  // The folder is opened to everyone so that the unprivileged process can create and delete files
  // in it.
  chmod(QFile::encodeName(root).constData(), 0777);
  TestSupport::make_world_traversable(root);

  // Run without privileges because a privileged process could delete the locked folders anyway;
  // the nonzero results tell which check failed: 1 for the message, 2 for a changed backup and 3
  // for lost converted files.
  const int result = TestSupport::run_unprivileged([this]() {
    TestSupport::write_file(root + "/data/quest.dat", "before");
    const QuestUpgradeFolders folders(root, "1.6");
    folders.make_backup();
    TestSupport::write_file(root + "/data/quest.dat", "converted");
    TestSupport::write_file(root + "/data/locked/map.dat", "converted map");
    // A folder with mode 0555 gives no write permission, so the files in it cannot be deleted, and
    // neither can the converted data folder.
    chmod(QFile::encodeName(root + "/data/locked").constData(), 0555);
    TestSupport::write_file(root + "/data.err/locked/old.dat", "older failure");
    // The same lock on an older "data.err" keeps the partly converted files from being set aside
    // under that name.
    chmod(QFile::encodeName(root + "/data.err/locked").constData(), 0555);

    const QString message = folders.restore_backup();
    // The write permissions are given back before any check, so that cleanup can delete the whole
    // temporary folder.
    chmod(QFile::encodeName(root + "/data/locked").constData(), 0777);
    chmod(QFile::encodeName(root + "/data.err/locked").constData(), 0777);

    // The message must name both folders: the intact backup and the data folder that still holds
    // the partly converted files.
    const QString expected =
        "An error occurred while upgrading the quest, and its data folder could not be restored.\n"
        "The data files from before the upgrade (format 1.6) are in '" + root + "/data.1.6.bak'.\n"
        "The partly converted data files are in '" + root + "/data'.";
    if (message != expected) {
      qWarning("%s", qPrintable(message));
      return 1;
    }
    if (TestSupport::read_file(root + "/data.1.6.bak/quest.dat") != "before") {
      return 2;
    }
    // The converted map must still be in the data folder, since it could be neither deleted nor
    // moved.
    return TestSupport::read_file(root + "/data/locked/map.dat") == "converted map" ? 0 : 3;
  });
  QCOMPARE(result, 0);
}

void TestMainWindowLifecycle::restore_without_backup_keeps_the_converted_files() {
  // The backup vanished and an old "data.err" cannot be deleted: the partly
  // converted files cannot be set aside and are all that is left.
  QDir().mkpath(root);
  chmod(QFile::encodeName(root).constData(), 0777);
  TestSupport::make_world_traversable(root);

  const int result = TestSupport::run_unprivileged([this]() {
    TestSupport::write_file(root + "/data/quest.dat", "before");
    const QuestUpgradeFolders folders(root, "1.6");
    folders.make_backup();
    // The backup is removed by hand after it was made, so restore_backup finds nothing to restore.
    QDir(root + "/data.1.6.bak").removeRecursively();
    TestSupport::write_file(root + "/data/quest.dat", "converted");
    TestSupport::write_file(root + "/data.err/locked/old.dat", "older failure");
    chmod(QFile::encodeName(root + "/data.err/locked").constData(), 0555);

    const QString message = folders.restore_backup();
    // The permission is restored before checking so that cleanup can delete the folder.
    chmod(QFile::encodeName(root + "/data.err/locked").constData(), 0777);

    const QString expected =
        "An error occurred while upgrading the quest, and its data folder could not be restored.\n"
        "The backup of the data files ('" + root + "/data.1.6.bak') is missing.\n"
        "The partly converted data files are in '" + root + "/data'.";
    if (message != expected) {
      qWarning("%s", qPrintable(message));
      return 1;
    }
    // With no backup and no way to set them aside, the converted files must stay where they are.
    return TestSupport::read_file(root + "/data/quest.dat") == "converted" ? 0 : 2;
  });
  QCOMPARE(result, 0);
}

void TestMainWindowLifecycle::stored_quest_path_is_canonical_data() {
  // Three ways to name the same quest: a path with "..", a path through a link, and a path
  // relative to the current folder.
  QTest::addColumn<QString>("form");
  QTest::newRow("with dots") << "%1/sub/../quest/";
  QTest::newRow("through a link") << "%1/link";
  QTest::newRow("relative") << "quest";
}

void TestMainWindowLifecycle::stored_quest_path_is_canonical() {
  QFETCH(QString, form);
  const QString canonical = make_small_quest(root);
  QDir().mkpath(dir->path() + "/sub");
  QVERIFY(QFile::link(root, dir->path() + "/link"));

  const QString old_current = QDir::currentPath();
  // The relative form has no "%1" and is resolved from the temporary folder, made the current
  // folder for the open only.
  const QString path = form.contains("%1") ? form.arg(dir->path()) : form;
  if (!form.contains("%1")) {
    QDir::setCurrent(dir->path());
  }
  MainWindow window;
  MessageBoxRecorder boxes;
  const bool opened = window.open_quest(path);
  // The current folder is restored before any check, since a failing QVERIFY returns at once and
  // would leave it changed for the next tests.
  QDir::setCurrent(old_current);

  QVERIFY(opened);
  // Each form must be stored as the same canonical path, in the current quest, in the recent
  // quests and in the menu.
  QCOMPARE(EditorSettings().get_value_string(EditorSettings::current_quest), canonical);
  QCOMPARE(EditorSettings().get_value_string_list(EditorSettings::last_quests), QStringList{ canonical });
  QCOMPARE(texts(recent_quests_menu(window)->actions()), QStringList{ canonical });
}

void TestMainWindowLifecycle::failed_open_keeps_the_stored_quest() {
  const QString canonical = make_small_quest(root);
  MainWindow window;
  MessageBoxRecorder boxes;
  QVERIFY(window.open_quest(root));
  window.close_quest();
  // After close_quest the stored current quest is set again by hand, to the state that the next
  // start of the editor would find.
  EditorSettings().set_value(EditorSettings::current_quest, canonical);  // As a restart would find it.
  // The temporary folder holds the quest folder but has no quest of its own, so this open fails
  // and must leave both stored values as they were.
  QVERIFY(!window.open_quest(dir->path()));
  QCOMPARE(EditorSettings().get_value_string(EditorSettings::current_quest), canonical);
  QCOMPARE(EditorSettings().get_value_string_list(EditorSettings::last_quests), QStringList{ canonical });
}

void TestMainWindowLifecycle::folder_without_quest_keeps_the_open_one_data() {
  QTest::addColumn<QString>("operation");
  QTest::newRow("load quest") << "action_load_quest";
  QTest::newRow("recent quest gone") << "recent";
}

void TestMainWindowLifecycle::folder_without_quest_keeps_the_open_one() {
  QFETCH(QString, operation);
  // "gone" is opened first and "quest" last, so the recent list is {quest, gone} and its second
  // entry, at index 1, is "gone".
  const QString gone = make_small_quest(dir->path() + "/gone");
  const QString canonical = make_small_quest(root);
  const QString not_a_quest = dir->path() + "/not_a_quest";
  QVERIFY(QDir().mkpath(not_a_quest + "/data"));

  MainWindow window;
  MessageBoxRecorder boxes;
  TestSupport::PickerRecorder pickers;
  // The folder picker of the load action is answered with a folder that has a data folder but no
  // quest files.
  pickers.push_answer(not_a_quest);
  open_in_turn(window, { gone, canonical });
  add_editor(window, "main.lua");
  // The quest is deleted after it was opened, so that its recent entry now names a folder without
  // a quest.
  QVERIFY(QDir(gone).removeRecursively());
  // The boxes shown while opening the quests are forgotten, so only the boxes of the operation are
  // compared.
  boxes.clear();

  QString chosen = not_a_quest;
  if (operation == "recent") {
    chosen = gone;
    recent_quests_menu(window)->actions().at(1)->trigger();
  } else {
    window.findChild<QAction*>(operation)->trigger();
  }

  // In both cases the only box names the folder that was tried, and everything of the open quest
  // stays in place: title, editor tab, quest tree, enabled actions and the stored current quest.
  QCOMPARE(boxes.get_texts(), QStringList{ QString("No quest was found in directory\n'%1'").arg(chosen) });
  QCOMPARE(window.get_quest().get_root_path(), canonical);
  QCOMPARE(window.windowTitle(), QString("quest"));
  QCOMPARE(window.get_editor_tabs().count(), 1);
  QVERIFY(window.get_quest_tree_view().model() != nullptr);
  QVERIFY(window.findChild<QAction*>("action_open_quest_properties")->isEnabled());
  QCOMPARE(EditorSettings().get_value_string(EditorSettings::current_quest), canonical);
}

void TestMainWindowLifecycle::recent_quests() {
  QStringList quests;
  for (int i = 0; i < 11; ++i) {
    // Prepending puts the quest made last first: quests.at(0) is quest_10 and quests.at(10) is
    // quest_0.
    quests.prepend(make_small_quest(QString("%1/quest_%2").arg(dir->path()).arg(i)));
  }

  MainWindow window;
  MessageBoxRecorder boxes;
  // Opening from index 10 down to 0 opens quest_0 first and quest_10 last, so the newest quest
  // heads the list as index 0 does.
  for (int i = quests.size() - 1; i >= 0; --i) {
    window.close_quest();
    QVERIFY(window.open_quest(quests.at(i)));
  }
  // The list keeps ten quests: quest_10 down to quest_1 stay, and quest_0, opened first, is
  // dropped.
  const QStringList expected = quests.mid(0, 10);  // The oldest one dropped.
  QCOMPARE(EditorSettings().get_value_string_list(EditorSettings::last_quests), expected);
  QMenu* menu = recent_quests_menu(window);
  QVERIFY(menu->isEnabled());
  QCOMPARE(texts(menu->actions()), expected);

  // The quest that heads the list changes nothing.
  const QList<QAction*> actions = menu->actions();
  window.close_quest();
  QVERIFY(window.open_quest(quests.first()));
  // Reopening the quest that already heads the list leaves the very same QAction objects, since
  // the comparison is between pointers.
  QCOMPARE(menu->actions(), actions);

  // An entry opens its quest, which moves to the head.
  actions.at(3)->trigger();
  QCOMPARE(window.get_quest().get_root_path(), quests.at(3));
  // That quest moves to the head, and the others keep their order: indexes 0 to 2, then 4 to 9,
  // ten entries in all.
  const QStringList reordered = QStringList{ quests.at(3) } + quests.mid(0, 3) + quests.mid(4, 6);
  QCOMPARE(EditorSettings().get_value_string_list(EditorSettings::last_quests), reordered);
  QCOMPARE(texts(menu->actions()), reordered);
}

void TestMainWindowLifecycle::new_quest() {
  const QString first = make_small_quest(root);
  MainWindow window;
  MessageBoxRecorder boxes;
  QVERIFY(window.open_quest(first));

  QString proposed_folder;
  // The wizard is filled page by page: the title, then the folder (the proposed one is noted
  // before it is replaced), then the empty quest template.
  ModalDialogAnswerer::answer<NewQuestDialog>([&](NewQuestDialog& dialog) {
    auto* next = dialog.findChild<QPushButton*>("next_button");
    dialog.findChild<QLineEdit*>("quest_title_field")->setText("Second quest");
    next->click();
    QLineEdit* path_field = dialog.findChild<QLineEdit*>("quest_path_field");
    proposed_folder = path_field->text();
    path_field->setText(dir->path() + "/second");
    next->click();
    dialog.findChild<QRadioButton*>("empty_quest_radio")->setChecked(true);
    next->click();
  });
  window.findChild<QAction*>("action_new_quest")->trigger();

  // The new folder must exist once the wizard is done, or canonicalFilePath would return an empty
  // string.
  const QString second = QFileInfo(dir->path() + "/second").canonicalFilePath();
  QVERIFY(!second.isEmpty());
  // The wizard starts beside the open quest.
  QVERIFY2(proposed_folder.startsWith(dir->path()), qPrintable(proposed_folder));
  QCOMPARE(window.get_quest().get_root_path(), second);
  QCOMPARE(window.windowTitle(), QString("second"));
  // The new quest opens with a single tab, and it heads the recent list before the quest opened
  // first.
  QCOMPARE(window.get_editor_tabs().count(), 1);  // The quest properties.
  QCOMPARE(EditorSettings().get_value_string_list(EditorSettings::last_quests), (QStringList{ second, first }));
}

void TestMainWindowLifecycle::new_quest_cancelled() {
  const QString first = make_small_quest(root);
  MainWindow window;
  MessageBoxRecorder boxes;
  QVERIFY(window.open_quest(first));
  ModalDialogAnswerer* answerer =
      ModalDialogAnswerer::answer<NewQuestDialog>([](NewQuestDialog& dialog) { dialog.reject(); });
  window.findChild<QAction*>("action_new_quest")->trigger();
  // is_done shows the dialog was shown and answered; after the rejection the first quest stays
  // open.
  QVERIFY(answerer->is_done());
  QCOMPARE(window.get_quest().get_root_path(), first);
}

void TestMainWindowLifecycle::cancel_keeps_quest_and_tabs_data() {
  // Every row leaves the current quest one way or another: the menu actions, a recent entry, or
  // the window's close event.
  QTest::addColumn<QString>("operation");
  QTest::newRow("load quest") << "action_load_quest";
  QTest::newRow("new quest") << "action_new_quest";
  QTest::newRow("close quest") << "action_close_quest";
  QTest::newRow("exit") << "action_exit";
  QTest::newRow("recent quest") << "recent";
  QTest::newRow("window closing") << "close";
}

void TestMainWindowLifecycle::cancel_keeps_quest_and_tabs() {
  QFETCH(QString, operation);
  // "other" is opened first, so it is the second recent entry, and the picker would pick it too if
  // the load action got as far as asking for a folder.
  const QString other = make_small_quest(dir->path() + "/other");
  const QString canonical = make_small_quest(root);

  MainWindow window;
  MessageBoxRecorder boxes;
  TestSupport::PickerRecorder pickers;
  pickers.push_answer(other);
  open_in_turn(window, { other, canonical });
  FakeEditor* editor = add_editor(window, "main.lua");
  editor->modify();
  boxes.clear();
  // Cancel is given to the question about the modified editor, which every operation must ask
  // first.
  boxes.push_answer(QMessageBox::Cancel);

  if (operation == "recent") {
    recent_quests_menu(window)->actions().at(1)->trigger();
  } else if (operation == "close") {
    QCloseEvent event;
    QApplication::sendEvent(&window, &event);
    // A refused close event is left unaccepted, so the window stays open.
    QVERIFY(!event.isAccepted());
  } else {
    window.findChild<QAction*>(operation)->trigger();
  }

  QCOMPARE(boxes.get_texts(), QStringList{ "File 'main.lua' has been modified. Save changes?" });
  // No folder picker was shown: the question comes before the picker, and Cancel stops the
  // operation there.
  QCOMPARE(pickers.count(), 0);
  QCOMPARE(window.get_quest().get_root_path(), canonical);
  QCOMPARE(window.get_editor_tabs().count(), 1);
  QVERIFY(editor->has_unsaved_changes());
  // Cancelling neither saves the editor nor clears its changes.
  QCOMPARE(editor->save_count, 0);
}

void TestMainWindowLifecycle::closing_the_window_data() {
  // answer is given to every question, save_fails makes a.lua fail to save, accepted is the result
  // of the close event, and the last two columns are the boxes expected and the files saved, in
  // order.
  QTest::addColumn<QMessageBox::StandardButton>("answer");
  QTest::addColumn<bool>("save_fails");
  QTest::addColumn<bool>("accepted");
  QTest::addColumn<QStringList>("boxes_shown");
  QTest::addColumn<QStringList>("saved");

  const QString question_a = "File 'a.lua' has been modified. Save changes?";
  const QString question_b = "File 'b.lua' has been modified. Save changes?";
  QTest::newRow("save") << QMessageBox::Save << false << true << QStringList{ question_a, question_b }
                        << QStringList{ "a.lua", "b.lua" };
  QTest::newRow("discard") << QMessageBox::Discard << false << true << QStringList{ question_a, question_b }
                           << QStringList();
  // Cancel stops at the first question, so b.lua is never asked about.
  QTest::newRow("cancel") << QMessageBox::Cancel << false << false << QStringList{ question_a } << QStringList();
  // The failed save shows its error and stops the close: b.lua is neither asked about nor saved.
  QTest::newRow("failed save") << QMessageBox::Save << true << false
                               << QStringList{ question_a, "Cannot save a.lua" } << QStringList{ "a.lua" };
}

void TestMainWindowLifecycle::closing_the_window() {
  QFETCH(QMessageBox::StandardButton, answer);
  QFETCH(bool, save_fails);
  QFETCH(bool, accepted);
  QFETCH(QStringList, boxes_shown);
  QFETCH(QStringList, saved);

  MainWindow window;
  MessageBoxRecorder boxes;
  QVERIFY(window.open_quest(make_small_quest(root)));
  FakeEditor* a = add_editor(window, "a.lua");
  FakeEditor* b = add_editor(window, "b.lua");
  add_editor(window, "unchanged.lua");
  // Makes b.lua, at index 1, the current tab; it is remembered as the last file when the window
  // closes.
  window.get_editor_tabs().setCurrentIndex(1);
  a->modify();
  b->modify();
  a->save_fails = save_fails;
  boxes.clear();
  // Two answers because at most two editors are modified; in the "cancel" and "failed save" rows
  // the second is never used.
  boxes.push_answer(answer);
  boxes.push_answer(answer);
  FakeEditor::saved_files().clear();

  QCloseEvent event;
  QApplication::sendEvent(&window, &event);

  QCOMPARE(event.isAccepted(), accepted);
  QCOMPARE(boxes.get_texts(), boxes_shown);
  QCOMPARE(FakeEditor::saved_files(), saved);
  // An accepted close closes all three tabs; a refused one keeps all three with their changes.
  QCOMPARE(window.get_editor_tabs().count(), accepted ? 0 : 3);
  if (!accepted) {
    QVERIFY(a->has_unsaved_changes());
    QVERIFY(b->has_unsaved_changes());
  }
  const QString data = window.get_quest().get_data_path() + "/";
  const EditorSettings settings;
  const QStringList remembered = { data + "a.lua", data + "b.lua", data + "unchanged.lua" };
  // After an accepted close every file that was open is remembered in tab order, unchanged.lua
  // included; after a refused one nothing is stored.
  QCOMPARE(settings.get_value_string_list(EditorSettings::last_files), accepted ? remembered : QStringList());
  QCOMPARE(settings.get_value_string(EditorSettings::last_file), accepted ? data + "b.lua" : QString());
}

void TestMainWindowLifecycle::exit_action() {
  MainWindow window;
  MessageBoxRecorder boxes;
  QVERIFY(window.open_quest(make_small_quest(root)));
  FakeEditor* editor = add_editor(window, "a.lua");
  editor->modify();
  boxes.clear();
  boxes.push_answer(QMessageBox::Save);

  // Exit goes through the same question as closing the window: Save is accepted, the tabs are
  // closed and the open file is remembered.
  window.findChild<QAction*>("action_exit")->trigger();
  QCOMPARE(boxes.count(), 1);
  QCOMPARE(window.get_editor_tabs().count(), 0);
  QCOMPARE(EditorSettings().get_value_string_list(EditorSettings::last_files),
           QStringList{ window.get_quest().get_data_path() + "/a.lua" });
}

VELMORA_TEST_MAIN(TestMainWindowLifecycle)

#include "test_main_window_lifecycle.moc"
