// The main window's renaming from the quest tree and its tabs around the
// rewriting of references that follows a rename: the other files are saved
// first, the tabs of the changed files are reloaded after, and a rename that
// would move a modified file is refused. (The rewriting itself is tested on
// the rename service and the reference rewriter, without a window.)
#include "support/test_support.h"
#include "modal_dialog_answerer.h"

#include "core/editor_exception.h"
#include "core/editor_settings.h"
#include "core/quest.h"
#include "core/rename_fixture.h"
#include "editor_kit/editor.h"
#include "editor_kit/input_dialog_with_check_box.h"
#include "shell/editor_tabs.h"
#include "shell/main_window.h"
#include "workspace/change_resource_id_dialog.h"

#include <QInputDialog>
#include <QTemporaryDir>
#include <QUndoCommand>

#include <map>
#include <memory>

using namespace VelmoraEditor;
using TestSupport::MessageBoxRecorder;
using TestSupport::ModalDialogAnswerer;
using namespace VelmoraEditor::RenameFixture;

namespace {

// An editor that never writes to disk, used for the map and sprite tabs. save() either throws an
// EditorException naming the file or sets saved. modify() gives the tab unsaved changes through
// the editor's own command path, so the window's unsaved-file checks see it.
class FakeEditor : public Editor {
public:
  FakeEditor(Quest& quest, const QString& path) :
    Editor(quest, path) {
    // The close confirmation names the file through get_file_name(), which the base Editor has
    // already set up from the path passed to it.
    set_close_confirm_message(QString("File '%1' has been modified. Save changes?").arg(get_file_name()));
  }

  void save() override {
    // The throw comes before saved is set, so a failing save leaves saved false and the exception
    // reaches the window's caller.
    if (save_fails) {
      throw EditorException("Cannot save " + get_file_name());
    }
    saved = true;
  }

  // The command does nothing to the file; its presence on the undo stack is what makes the editor
  // count as modified.
  void modify() { try_command(new QUndoCommand("Change")); }

  bool saved = false;
  bool save_fails = false;
};

// Returns a factory that open_tabs installs for map and sprite tabs, so those tabs get a
// FakeEditor, owned by the tabs through the unique_ptr, instead of the real editors.
EditorTabs::EditorFactory fake_factory() {
  return [](Quest& quest, const QString& path) -> std::unique_ptr<Editor> {
    return std::make_unique<FakeEditor>(quest, path);
  };
}

}  // namespace

// Each test writes a quest under a fresh temporary directory and opens a MainWindow on it with a
// MessageBoxRecorder. It then drives a rename through a refactor_* call or rename_file_requested,
// and checks the files on disk, the recorded boxes and the tabs.
class TestMainWindowRefactoring : public QObject {
  Q_OBJECT

private slots:
  void init();
  void cleanup();

  void changed_tabs_are_reloaded_data();
  void changed_tabs_are_reloaded();
  void failure_reloads_the_files_changed_so_far();
  void unsaved_files_are_saved_first_data();
  void unsaved_files_are_saved_first();
  void rename_of_a_modified_file_is_refused_data();
  void rename_of_a_modified_file_is_refused();
  void resource_folders_keep_their_names();
  void rename_plain_file_data();
  void rename_plain_file();
  void rename_resource_element_data();
  void rename_resource_element();
  void rename_sprite_image_data();
  void rename_sprite_image();

private:
  /** Writes the quest, declaring the given elements ("map:first", ...) in this order. */
  void make_quest(const QStringList& elements, const FileMap& files);
  /** Opens a tab for each file (fake editors for maps and sprites). */
  QMap<QString, Editor*> open_tabs(MainWindow& window, const QStringList& paths);

  // Recreated by init and released by cleanup, which deletes the quest written under it.
  std::unique_ptr<QTemporaryDir> dir;
  // Canonical, so that paths built from it match the paths the tabs and the quest hold once
  // symbolic links are resolved.
  QString root;
};

// Clears the stored settings so that no test starts from what an earlier one saved. The canonical
// path is taken of the temporary directory itself and "/quest" is appended afterwards, because
// QFileInfo::canonicalFilePath returns an empty string for a path that does not exist yet, and the
// quest folder is only written later by make_quest.
void TestMainWindowRefactoring::init() {
  QSettings().clear();
  dir = std::make_unique<QTemporaryDir>();
  QVERIFY(dir->isValid());
  root = QFileInfo(dir->path()).canonicalFilePath() + "/quest";
}

// Pending dialog answers are cancelled before the directory and its quest are deleted.
void TestMainWindowRefactoring::cleanup() {
  ModalDialogAnswerer::cancel_all();
  dir.reset();
}

void TestMainWindowRefactoring::make_quest(const QStringList& elements, const FileMap& files) {
  RenameFixture::make_quest(root, elements, files);
}

// Installs the fake factories before opening, so map and sprite tabs get a FakeEditor, while other
// files such as main.lua get the tabs' usual editor. Each tab is found again by the same full path
// used to open it. The returned map is keyed by the relative path as given, for example
// "maps/m.dat", and holds a null editor if no tab was found.
QMap<QString, Editor*> TestMainWindowRefactoring::open_tabs(MainWindow& window, const QStringList& paths) {
  EditorTabs& tabs = window.get_editor_tabs();
  tabs.set_editor_factory(EditorTabs::EditorKind::MAP, fake_factory());
  tabs.set_editor_factory(EditorTabs::EditorKind::SPRITE, fake_factory());
  QMap<QString, Editor*> editors;
  for (const QString& path : paths) {
    window.open_file(window.get_quest(), root + "/data/" + path);
    const int index = tabs.find_editor(root + "/data/" + path);
    Editor* editor = tabs.get_editor(index);
    if (editor != nullptr) {
      // A reloaded tab has a new editor, without this mark.
      editor->setProperty("opened_by_test", true);
    }
    editors.insert(path, editor);
  }
  return editors;
}

// One row per kind of rename. kind chooses the refactor_* call, elements are the declared
// resources, changed is the one file expected to be rewritten, and changed_after is its expected
// content.
void TestMainWindowRefactoring::changed_tabs_are_reloaded_data() {
  QTest::addColumn<QString>("kind");
  QTest::addColumn<QStringList>("elements");
  QTest::addColumn<FileMap>("before");  // Each file that names "old" changes; a tab is open on each data file.
  QTest::addColumn<QString>("changed");
  QTest::addColumn<QByteArray>("changed_after");

  // A map with no reference, used for every file that must stay as it is.
  const QByteArray none = map_text("");
  QTest::newRow("map") << "map" << QStringList{ "map:old", "map:m", "map:n" }
                       << FileMap{ { "maps/old.dat", none },
                                   { "maps/m.dat", map_text("", "  destination_map = \"old\",\n") },
                                   { "maps/n.dat", none } }
                       << "maps/m.dat" << map_text("", "  destination_map = \"new\",\n");
  QTest::newRow("tileset") << "tileset" << QStringList{ "tileset:old", "map:m", "map:n" }
                           << FileMap{ { "tilesets/old.dat", "" },
                                       { "maps/m.dat", map_text("  tileset = \"old\",\n") },
                                       { "maps/n.dat", none } }
                           << "maps/m.dat" << map_text("  tileset = \"new\",\n");
  QTest::newRow("music") << "music" << QStringList{ "music:old", "map:m", "map:n" }
                         << FileMap{ { "musics/old.ogg", "music" },
                                     { "maps/m.dat", map_text("  music = \"old\",\n") },
                                     { "maps/n.dat", none } }
                         << "maps/m.dat" << map_text("  music = \"new\",\n");
  QTest::newRow("enemy") << "enemy" << QStringList{ "enemy:old", "map:m", "map:n" }
                         << FileMap{ { "enemies/old.lua", "" },
                                     { "maps/m.dat", map_text("", "  breed = \"old\",\n") },
                                     { "maps/n.dat", none } }
                         << "maps/m.dat" << map_text("", "  breed = \"new\",\n");
  QTest::newRow("custom entity") << "entity" << QStringList{ "entity:old", "map:m", "map:n" }
                                 << FileMap{ { "entities/old.lua", "" },
                                             { "maps/m.dat", map_text("", "  model = \"old\",\n") },
                                             { "maps/n.dat", none } }
                                 << "maps/m.dat" << map_text("", "  model = \"new\",\n");
  // The image is not a declared element. Only hero.dat points at old.png, so only hero.dat is
  // rewritten, while npc.dat, which points at npc.png, keeps its text.
  QTest::newRow("sprite image") << "image" << QStringList{ "sprite:hero", "sprite:npc" }
                                << FileMap{ { "sprites/old.png", "png" },
                                            { "sprites/hero.dat", sprite_text("  src_image = \"old.png\",\n") },
                                            { "sprites/npc.dat", sprite_text("  src_image = \"npc.png\",\n") } }
                                << "sprites/hero.dat" << sprite_text("  src_image = \"new.png\",\n");
}

// For the "map" row, before holds maps/old.dat, maps/m.dat and maps/n.dat. The filter drops
// old.dat, the file being renamed, and keeps m.dat and n.dat, so there are two tabs. In the
// "tileset" row, tilesets/old.dat fails both tests. In the "sprite image" row, old.png is not a
// .dat file, which leaves hero.dat and npc.dat.
void TestMainWindowRefactoring::changed_tabs_are_reloaded() {
  QFETCH(QString, kind);
  QFETCH(QStringList, elements);
  QFETCH(FileMap, before);
  QFETCH(QString, changed);
  QFETCH(QByteArray, changed_after);

  make_quest(elements, before);
  MainWindow window;
  MessageBoxRecorder boxes;
  QVERIFY(window.open_quest(root));

  // A tab on every map and sprite file that stays.
  QStringList tab_files;
  for (const auto& file : before) {
    if (file.first.endsWith(".dat") && !file.first.endsWith("old.dat") &&
        (file.first.startsWith("maps/") || file.first.startsWith("sprites/"))) {
      tab_files << file.first;
    }
  }
  open_tabs(window, tab_files);
  // Every file opened in its own tab; the positions in tab_files are later compared with the tab
  // indexes.
  QCOMPARE(window.get_editor_tabs().count(), tab_files.size());

  if (kind == "map") {
    window.refactor_map_id("old", "new");
  } else if (kind == "tileset") {
    window.refactor_tileset_id("old", "new");
  } else if (kind == "music") {
    window.refactor_music_id("old", "new");
  } else if (kind == "enemy") {
    window.refactor_enemy_id("old", "new");
  } else if (kind == "entity") {
    window.refactor_custom_entity_id("old", "new");
  } else {
    // The image is renamed by its full file path, not by a resource id.
    window.refactor_image_file(root + "/data/sprites/old.png", root + "/data/sprites/new.png");
  }
  // On failure, the texts of any boxes shown are joined into the message.
  QVERIFY2(boxes.count() == 0, qPrintable(boxes.get_texts().join("\n")));
  QCOMPARE(TestSupport::read_file(root + "/data/" + changed), changed_after);

  // The tab of the file that changed was reloaded in place; the others kept their editor.
  EditorTabs& tabs = window.get_editor_tabs();
  // The tab count is unchanged and each file is still at the index it was opened at. Only the
  // changed file's tab lacks the mark set by open_tabs, because reloading replaced its editor with
  // a new one.
  QCOMPARE(tabs.count(), tab_files.size());
  for (int i = 0; i < tab_files.size(); ++i) {
    const QString& file = tab_files.at(i);
    QCOMPARE(tabs.find_editor(root + "/data/" + file), i);
    const bool same_editor = tabs.get_editor(i)->property("opened_by_test").toBool();
    QVERIFY2(same_editor == (file != changed), qPrintable(file));
  }
}

// long_id is 251 characters, so "maps/<long_id>.dat" has a 255-character name, the file name limit
// of common file systems. The maps are named so that first < m… < z_last.
void TestMainWindowRefactoring::failure_reloads_the_files_changed_so_far() {
  // The map after "first" cannot be written back: a file name so long that
  // no temporary file fits beside it.
  const QString long_id = "m" + QString(250, 'x');
  const QByteArray reference = "  destination_map = \"a\",\n";
  make_quest({ "map:a", "map:first", "map:" + long_id, "map:z_last" },
             { { "maps/a.dat", map_text("") },
               { "maps/first.dat", map_text("", reference) },
               { "maps/" + long_id + ".dat", map_text("", reference) },
               { "maps/z_last.dat", map_text("", reference) } });
  MainWindow window;
  MessageBoxRecorder boxes;
  QVERIFY(window.open_quest(root));
  const QMap<QString, Editor*> editors = open_tabs(window, { "maps/first.dat", "maps/z_last.dat" });

  // The expectations below show that the rewriting stops at the failing file: first.dat already
  // says "b", while the long file and z_last.dat still say "a".
  window.refactor_map_id("a", "b");

  const QString long_path = root + "/data/maps/" + long_id + ".dat";
  // The error names the file that could not be written.
  QCOMPARE(boxes.count(), 1);
  QVERIFY2(boxes.get_texts().first().contains("'" + long_path + "'"), qPrintable(boxes.get_texts().first()));
  // The map file itself was already renamed to b.dat before the failure.
  QVERIFY(QFileInfo::exists(root + "/data/maps/b.dat"));
  const QByteArray changed = map_text("", "  destination_map = \"b\",\n");
  QCOMPARE(TestSupport::read_file(root + "/data/maps/first.dat"), changed);
  QCOMPARE(TestSupport::read_file(long_path), map_text("", reference));
  QCOMPARE(TestSupport::read_file(root + "/data/maps/z_last.dat"), map_text("", reference));

  EditorTabs& tabs = window.get_editor_tabs();
  // first.dat was rewritten, so its tab was reloaded and lost the mark. z_last.dat never changed,
  // so its tab kept the editor opened by the test.
  QVERIFY(!tabs.get_editor(tabs.find_editor(root + "/data/maps/first.dat"))->property("opened_by_test").toBool());
  QVERIFY(tabs.get_editor(tabs.find_editor(root + "/data/maps/z_last.dat"))->property("opened_by_test").toBool());
  Q_UNUSED(editors);
}

// answer is given to the "Unsaved changes" question. runs tells whether the rename happens: a
// cancelled question stops it, and so does a save that throws even after SaveAll.
void TestMainWindowRefactoring::unsaved_files_are_saved_first_data() {
  QTest::addColumn<QMessageBox::StandardButton>("answer");
  QTest::addColumn<bool>("save_fails");
  QTest::addColumn<bool>("runs");
  QTest::newRow("save all") << QMessageBox::SaveAll << false << true;
  QTest::newRow("cancel") << QMessageBox::Cancel << false << false;
  QTest::newRow("failed save") << QMessageBox::SaveAll << true << false;
}

void TestMainWindowRefactoring::unsaved_files_are_saved_first() {
  QFETCH(QMessageBox::StandardButton, answer);
  QFETCH(bool, save_fails);
  QFETCH(bool, runs);

  make_quest({ "map:a", "map:m" }, { { "maps/a.dat", map_text("") },
                                     { "maps/m.dat", map_text("", "  destination_map = \"a\",\n") } });
  MainWindow window;
  MessageBoxRecorder boxes;
  QVERIFY(window.open_quest(root));
  // maps/m.dat is opened through the MAP factory installed by open_tabs, so its editor is a
  // FakeEditor.
  auto* editor = static_cast<FakeEditor*>(open_tabs(window, { "maps/m.dat" }).value("maps/m.dat"));
  editor->modify();
  editor->save_fails = save_fails;
  // Queued before the call, so that it answers the first box the window shows.
  boxes.push_answer(answer);

  window.refactor_map_id("a", "b");

  // The first box is the question; it is checked in every row, whichever way the row goes
  // afterwards.
  const GuiTools::MessageBoxRequest& question = boxes.get_requests().first();
  QCOMPARE(question.title, QString("Unsaved changes"));
  QCOMPARE(question.text, QString("All files must be saved before this operation.\nDo you want to save them now?"));
  QCOMPARE(question.buttons, QMessageBox::SaveAll | QMessageBox::Cancel);
  QCOMPARE(question.default_button, QMessageBox::SaveAll);
  // b.dat exists and m.dat names "b" only when the rename ran. Otherwise the whole operation was
  // left untouched.
  QCOMPARE(QFileInfo::exists(root + "/data/maps/b.dat"), runs);
  QCOMPARE(TestSupport::read_file(root + "/data/maps/m.dat"),
           map_text("", runs ? "  destination_map = \"b\",\n" : "  destination_map = \"a\",\n"));
}

// renamed is the path given to rename_file_requested, and modified is the file with unsaved
// changes. The rows cover the file itself, the folder right above it, a folder two levels above
// it, and a.lua, which shares the id of map "a" with a.dat.
void TestMainWindowRefactoring::rename_of_a_modified_file_is_refused_data() {
  QTest::addColumn<QString>("renamed");
  QTest::addColumn<QString>("modified");
  QTest::newRow("the file itself") << "maps/a.dat" << "maps/a.dat";
  QTest::newRow("a folder holding it") << "maps/inside" << "maps/inside/b.dat";
  QTest::newRow("a folder deep above it") << "sprites/hero" << "sprites/hero/walk/c.lua";
  QTest::newRow("another file of the element") << "maps/a.dat" << "maps/a.lua";
}

void TestMainWindowRefactoring::rename_of_a_modified_file_is_refused() {
  QFETCH(QString, renamed);
  QFETCH(QString, modified);
  make_quest({ "map:a", "map:inside/b" }, { { "maps/a.dat", map_text("") }, { "maps/a.lua", "" },
                                          { "maps/inside/b.dat", map_text("") },
                                          { "sprites/hero/walk/c.lua", "" }, { "main.lua", "" } });
  MainWindow window;
  MessageBoxRecorder boxes;
  QVERIFY(window.open_quest(root));
  // main.lua takes tab index 1 and is made current, so the check on get_current_editor shows that
  // the refusal brings the modified file's tab to the front.
  Editor* editor = open_tabs(window, { modified, "main.lua" }).value(modified);
  QVERIFY(editor != nullptr);
  // Pushing directly on the undo stack is enough to give the editor unsaved changes.
  editor->get_undo_stack().push(new QUndoCommand("Edit"));
  window.get_editor_tabs().setCurrentIndex(1);

  bool dialog_shown = false;
  // Any dialog opening marks dialog_shown and is rejected. The refusal must come before any rename
  // dialog is shown.
  ModalDialogAnswerer::answer<QDialog>([&](QDialog& dialog) {
    dialog_shown = true;
    dialog.reject();
  });
  window.rename_file_requested(window.get_quest(), root + "/data/" + renamed);
  QVERIFY(!dialog_shown);
  QCOMPARE(boxes.count(), 1);
  QCOMPARE(boxes.get_requests().first().title, QString("File modified"));
  QCOMPARE(boxes.get_texts(),
           QStringList{ "This file is open and has unsaved changes.\nPlease save it or close it before renaming." });
  QCOMPARE(window.get_current_editor(), editor);
  // The modified file stays in place and its changes are kept.
  QVERIFY(QFileInfo::exists(root + "/data/" + modified));
  QVERIFY(editor->has_unsaved_changes());
}

// The empty path, the data folder and the maps resource folder are all given. None of them may
// show a dialog or a box, or bring the modified a.dat tab forward, so main.lua stays current at
// index 1.
void TestMainWindowRefactoring::resource_folders_keep_their_names() {
  // A modified file under a resource folder is no reason to ask: the folder is never renamed.
  make_quest({ "map:a" }, { { "maps/a.dat", map_text("") }, { "main.lua", "" } });
  MainWindow window;
  MessageBoxRecorder boxes;
  QVERIFY(window.open_quest(root));
  Editor* editor = open_tabs(window, { "maps/a.dat", "main.lua" }).value("maps/a.dat");
  QVERIFY(editor != nullptr);
  editor->get_undo_stack().push(new QUndoCommand("Edit"));
  window.get_editor_tabs().setCurrentIndex(1);
  // Any dialog would be an error: it is refused and noted.
  bool dialog_shown = false;
  ModalDialogAnswerer::answer<QDialog>([&](QDialog& dialog) {
    dialog_shown = true;
    dialog.reject();
  });
  window.rename_file_requested(window.get_quest(), QString());
  window.rename_file_requested(window.get_quest(), root + "/data");
  window.rename_file_requested(window.get_quest(), root + "/data/maps");
  QVERIFY(!dialog_shown);
  QCOMPARE(boxes.get_texts(), QStringList());
  QCOMPARE(window.get_editor_tabs().currentIndex(), 1);
  QVERIFY(QFileInfo(root + "/data/maps/a.dat").isFile());
}

// A null answer rejects the input dialog, while "" accepts it with empty text. new_path is where
// the content must be found afterwards. In the "folder" row, renaming scripts to menus moves
// menu.lua to menus/menu.lua.
void TestMainWindowRefactoring::rename_plain_file_data() {
  QTest::addColumn<QString>("path");
  QTest::addColumn<QString>("answer");  // Null: cancelled.
  QTest::addColumn<QString>("new_path");
  QTest::addColumn<QStringList>("messages");
  QTest::newRow("file") << "scripts/menu.lua" << "title.lua" << "scripts/title.lua" << QStringList();
  QTest::newRow("folder") << "scripts" << "menus" << "menus/menu.lua" << QStringList();
  QTest::newRow("same name") << "scripts/menu.lua" << "menu.lua" << "scripts/menu.lua" << QStringList();
  QTest::newRow("cancelled") << "scripts/menu.lua" << QString() << "scripts/menu.lua" << QStringList();
  QTest::newRow("empty name") << "scripts/menu.lua" << "" << "scripts/menu.lua" << QStringList{ "Empty file name" };
  QTest::newRow("invalid name") << "scripts/menu.lua" << ".." << "scripts/menu.lua"
                                << QStringList{ "Invalid file name: '..'" };
}

// The quest declares no element, so the rename goes through a plain QInputDialog. The answerer
// records the label and the initial text before it rejects the dialog or fills it in.
void TestMainWindowRefactoring::rename_plain_file() {
  QFETCH(QString, path);
  QFETCH(QString, answer);
  QFETCH(QString, new_path);
  QFETCH(QStringList, messages);

  make_quest({}, { { "scripts/menu.lua", "-- menu\n" } });
  MainWindow window;
  MessageBoxRecorder boxes;
  QVERIFY(window.open_quest(root));
  QString label;
  QString initial_text;
  ModalDialogAnswerer::answer<QInputDialog>([&](QInputDialog& dialog) {
    label = dialog.labelText();
    initial_text = dialog.textValue();
    if (answer.isNull()) {
      dialog.reject();
    } else {
      dialog.setTextValue(answer);
      dialog.accept();
    }
  });
  window.rename_file_requested(window.get_quest(), root + "/data/" + path);

  // For the "folder" row, name is "scripts", so the label there still reads "New name for file
  // 'scripts':".
  const QString name = QFileInfo(path).fileName();
  QCOMPARE(label, "New name for file '" + name + "':");
  QCOMPARE(initial_text, name);
  QCOMPARE(boxes.get_texts(), messages);
  // Reading the content at new_path shows where the file ended up, whether it was moved or stayed
  // in place.
  QCOMPARE(TestSupport::read_file(root + "/data/" + new_path), QByteArray("-- menu\n"));
}

void TestMainWindowRefactoring::rename_resource_element_data() {
  QTest::addColumn<bool>("update_references");
  QTest::newRow("with references") << true;
  QTest::newRow("without references") << false;
}

// Renaming maps/a.dat goes through ChangeResourceIdDialog, which is answered with id "b". The
// update_references check box decides whether m.dat's destination_map is rewritten; the map itself
// is renamed in the database and on disk either way.
void TestMainWindowRefactoring::rename_resource_element() {
  QFETCH(bool, update_references);
  make_quest({ "map:a", "map:m" }, { { "maps/a.dat", map_text("") },
                                     { "maps/m.dat", map_text("", "  destination_map = \"a\",\n") } });
  MainWindow window;
  MessageBoxRecorder boxes;
  QVERIFY(window.open_quest(root));
  ModalDialogAnswerer::answer<ChangeResourceIdDialog>([&](ChangeResourceIdDialog& dialog) {
    dialog.set_element_id("b");
    dialog.set_update_references(update_references);
    dialog.accept();
  });
  window.rename_file_requested(window.get_quest(), root + "/data/maps/a.dat");

  QCOMPARE(boxes.count(), 0);
  QVERIFY(window.get_quest().get_database().exists(ResourceType::MAP, "b"));
  QVERIFY(QFileInfo::exists(root + "/data/maps/b.dat"));
  QCOMPARE(TestSupport::read_file(root + "/data/maps/m.dat"),
           map_text("", update_references ? "  destination_map = \"b\",\n" : "  destination_map = \"a\",\n"));
}

// answer is the new image path, relative to the sprites folder. update_sprites is the state the
// check box is set to. In "to another folder", the image moves from hero/ to people/.
void TestMainWindowRefactoring::rename_sprite_image_data() {
  QTest::addColumn<QString>("answer");
  QTest::addColumn<bool>("update_sprites");
  QTest::newRow("updating the sprites") << "hero/tunic.png" << true;
  QTest::newRow("image alone") << "hero/tunic.png" << false;
  QTest::newRow("to another folder") << "people/hero.png" << true;
}

void TestMainWindowRefactoring::rename_sprite_image() {
  QFETCH(QString, answer);
  QFETCH(bool, update_sprites);
  make_quest({ "sprite:hero" }, { { "sprites/hero/body.png", "png" },
                                  { "sprites/people/.keep", "" },
                                  { "sprites/hero.dat", sprite_text("  src_image = \"hero/body.png\",\n") } });
  MainWindow window;
  MessageBoxRecorder boxes;
  QVERIFY(window.open_quest(root));
  QString initial_value;
  bool initially_checked = false;
  // The dialog's initial value and check state are recorded before being replaced with the row's
  // answer.
  ModalDialogAnswerer::answer<InputDialogWithCheckBox>([&](InputDialogWithCheckBox& dialog) {
    initial_value = dialog.get_value();
    initially_checked = dialog.is_checked();
    dialog.set_value(answer);
    dialog.set_checked(update_sprites);
    dialog.accept();
  });
  window.rename_file_requested(window.get_quest(), root + "/data/sprites/hero/body.png");

  QCOMPARE(boxes.get_texts(), QStringList());
  // The image is proposed relative to the sprites folder, which is the same form that src_image
  // uses.
  QCOMPARE(initial_value, QString("hero/body.png"));
  QVERIFY(initially_checked);
  QVERIFY(!QFileInfo::exists(root + "/data/sprites/hero/body.png"));
  QCOMPARE(TestSupport::read_file(root + "/data/sprites/" + answer), QByteArray("png"));
  // hero.dat names the new path only when the sprites were updated; the image file moves in every
  // row.
  const QString src_image = update_sprites ? answer : "hero/body.png";
  QCOMPARE(TestSupport::read_file(root + "/data/sprites/hero.dat"),
           sprite_text("  src_image = \"" + src_image.toUtf8() + "\",\n"));
}

VELMORA_TEST_MAIN(TestMainWindowRefactoring)

#include "test_main_window_refactoring.moc"
