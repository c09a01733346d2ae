// What a user does with the editor from start to end, on a copy of the sample
// quest: a real main window driven through its actions and the quest tree's
// context menu, the dialogs answered as a user would, and checked by what the
// user sees: files on disk, tabs, tree rows, message boxes, console lines.
#include "support/test_support.h"
#include "modal_dialog_answerer.h"

#include "core/editor_settings.h"
#include "core/file_tools.h"
#include "core/quest.h"
#include "editor_kit/editor.h"
#include "editor_kit/input_dialog_with_check_box.h"
#include "map_editor/map_editor.h"
#include "map_editor/map_view.h"
#include "models/tileset_model.h"
#include "scripts/console.h"
#include "scripts/quest_runner.h"
#include "scripts/text_editor.h"
#include "scripts/text_editor_widget.h"
#include "shell/editor_mode.h"
#include "shell/editor_tabs.h"
#include "shader_editor/shader_editor.h"
#include "shader_editor/shader_model.h"
#include "shader_editor/shader_previewer.h"
#include "shell/main_window.h"
#include "text_resources/dialogs_editor.h"
#include "text_resources/dialogs_model.h"
#include "text_resources/strings_editor.h"
#include "text_resources/strings_model.h"
#include "tileset_editor/tileset_editor.h"
#include "workspace/change_resource_id_dialog.h"
#include "workspace/import_dialog.h"
#include "workspace/new_element_dialog.h"
#include "workspace/new_quest_dialog.h"
#include "workspace/new_resource_element_dialog.h"
#include "workspace/package_dialog.h"
#include "workspace/quest_files_model.h"
#include "workspace/quest_properties_editor.h"
#include "sprite_editor/sprite_editor.h"
#include "workspace/quest_tree_view.h"

#include <QCheckBox>
#include <QContextMenuEvent>
#include <QDialogButtonBox>
#include <QElapsedTimer>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QStackedWidget>
#include <QTemporaryDir>
#include <QUndoStack>

#include <algorithm>
#include <memory>

using namespace VelmoraEditor;
using TestSupport::MessageBoxRecorder;
using TestSupport::ModalDialogAnswerer;

namespace {

// Ten seconds, in milliseconds as the QTRY macros and QElapsedTimer take them, for the quest tree
// to load and show rows and for dialogs to settle.
constexpr int load_timeout = 10000;
// Twenty seconds for the quest process to start, print output and answer console commands, which
// takes longer than loading the tree.
constexpr int quest_timeout = 20000;

// The sample quest in the assets, located relative to the test sources; each test works on a copy,
// so its edits never reach these files.
const QString sample_quest = QString(VELMORA_TEST_SOURCE_DIR) + "/../../assets/initial_quest";

// Looks up an action by object name among all of the window's children; when nothing matches, it
// logs a warning and returns null, so a wrong name shows in the log.
QAction* action(MainWindow& window, const char* name) {
  QAction* found = window.findChild<QAction*>(name);
  if (found == nullptr) {
    qWarning("No action '%s'", name);
  }
  return found;
}

// Null while the quest tree has no model, or has a model of another type; wait_for_row polls until
// it is set.
QuestFilesModel* files_model(MainWindow& window) {
  return qobject_cast<QuestFilesModel*>(window.get_quest_tree_view().model());
}

/** The files of the tabs, relative to a folder, in tab order. */
QStringList tab_files(MainWindow& window, const QString& folder) {
  QStringList files;
  EditorTabs& tabs = window.get_editor_tabs();
  for (int i = 0; i < tabs.count(); ++i) {
    // Each path is made relative to the folder: root/data/maps/first_map.lua against root/data
    // gives maps/first_map.lua.
    files << QDir(folder).relativeFilePath(tabs.get_editor(i)->get_file_path());
  }
  return files;
}

QStringList tab_texts(MainWindow& window) {
  QStringList texts;
  EditorTabs& tabs = window.get_editor_tabs();
  for (int i = 0; i < tabs.count(); ++i) {
    // Tab texts are the editors' titles, with a trailing * while an editor has unsaved changes,
    // which is what the tests compare.
    texts << tabs.tabText(i);
  }
  return texts;
}

TextEditorWidget* text_widget(Editor* editor) {
  // Null for any editor that is not a text editor, so callers can check before typing into it.
  auto* text_editor = qobject_cast<TextEditor*>(editor);
  return text_editor == nullptr ? nullptr : &text_editor->get_text_widget();
}

/** Types text at the end of the current tab's text, as from the keyboard. */
void type_at_end(MainWindow& window, const QString& text) {
  TextEditorWidget* widget = text_widget(window.get_current_editor());
  QVERIFY(widget != nullptr);
  // Moving to the end first appends the typed text after the existing content.
  widget->moveCursor(QTextCursor::End);
  // Splitting on line feeds and pressing Return between pieces types multi-line text: "a\nb\n"
  // splits into "a", "b" and "", so it types a, Return, b, Return, and nothing after.
  const QStringList lines = text.split('\n');
  for (int i = 0; i < lines.size(); ++i) {
    if (i > 0) {
      QTest::keyClick(widget, Qt::Key_Return);
    }
    QTest::keyClicks(widget, lines.at(i));
  }
}

/** Triggers Undo until the current tab is back at its saved state. */
void undo_to_clean(MainWindow& window) {
  QAction* undo = action(window, "action_undo");
  Editor* editor = window.get_current_editor();
  // Capped at 100 steps, so a stack that never becomes clean still ends the loop; each step
  // requires Undo to be enabled.
  for (int i = 0; i < 100 && !editor->get_undo_stack().isClean(); ++i) {
    QVERIFY(undo->isEnabled());
    undo->trigger();
  }
  // After the loop, the stack must sit at its clean index, the point of the last save.
  QVERIFY(editor->get_undo_stack().isClean());
}

/** Answers the next new resource element dialog: its proposed id, then the given id and description. */
void answer_new_resource_element(QString* proposed_id, const QString& id, const QString& description) {
  // Registered before the dialog opens, because the dialog is modal and the code that opens it
  // only returns once it has closed.
  ModalDialogAnswerer::answer<NewResourceElementDialog>([=](NewResourceElementDialog& dialog) {
    if (proposed_id != nullptr) {
      *proposed_id = dialog.get_element_id();
    }
    // A null id keeps the id that the dialog proposes, which the image and audio cases rely on.
    if (!id.isNull()) {
      dialog.set_element_id(id);
    }
    dialog.set_element_description(description);
    // accept() can refuse the values and keep the dialog open; the visibility check then rejects
    // it, so the test does not hang on an open modal dialog.
    dialog.accept();
    if (dialog.isVisible()) {
      // Refused: the error box was recorded; do not leave the dialog open.
      dialog.reject();
    }
  });
}

void answer_new_file(const QString& name) {
  // The same pattern for file and folder names: set the name, accept, and reject if still open.
  ModalDialogAnswerer::answer<NewElementDialog>([=](NewElementDialog& dialog) {
    dialog.set_element_id(name);
    dialog.accept();
    if (dialog.isVisible()) {
      dialog.reject();
    }
  });
}

void answer_text_input(const QString& text) {
  // Answers plain text prompts, such as a new dialog id or a folder's new name.
  ModalDialogAnswerer::answer<QInputDialog>([=](QInputDialog& dialog) {
    dialog.setTextValue(text);
    dialog.accept();
  });
}

/** Lines of a zip archive's listing, sorted. */
QStringList archive_names(const QString& archive) {
  QProcess unzip;
  // -Z1 makes unzip print only the entry names, one per line, with directories included and ending
  // in a slash.
  unzip.start("unzip", { "-Z1", archive });
  // On a timeout after 30 seconds, or on a non-zero exit, the list holds a single line with the
  // error, so a comparison against it fails with the reason in view.
  if (!unzip.waitForFinished(30000) || unzip.exitCode() != 0) {
    return { "unzip failed: " + QString::fromUtf8(unzip.readAllStandardError()) };
  }
  QStringList names = QString::fromUtf8(unzip.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts);
  // Sorted, so the order of entries inside the archive does not matter.
  names.sort();
  return names;
}

QByteArray map_with_teletransporter(const QByteArray& destination_map) {
  // One map with a single teletransporter. The same bytes are written before a rename and compared
  // after it, so the map file is expected to be rewritten in exactly this layout with only
  // destination_map changed.
  return "properties{\n  x = 0,\n  y = 0,\n  width = 320,\n  height = 240,\n  min_layer = 0,\n"
         "  max_layer = 2,\n  tileset = \"overworld\",\n}\n\n"
         "teletransporter{\n  layer = 0,\n  x = 0,\n  y = 0,\n  width = 16,\n  height = 16,\n"
         "  name = \"to_start\",\n  destination_map = \"" + destination_map + "\",\n"
         "  destination = \"start\",\n  transition = \"fade\",\n}\n\n";
}

}  // namespace

// Each slot runs on a fresh copy of the sample quest, made by init and removed by cleanup. Dialogs
// are answered by handlers registered before the action that opens them. Message boxes go to a
// recorder that keeps their texts and gives them queued answers.
class TestUserJourneys : public QObject {
  Q_OBJECT

private slots:
  void init();
  void cleanup();

  void start_up_edit_save_and_undo();
  void create_one_element_of_each_type();
  void rename_a_map_updating_its_references();
  void rename_a_sprite_and_keep_working();
  void rename_a_folder_holding_an_open_file();
  void delete_a_file_and_a_folder_with_open_tabs();
  void run_the_quest_and_use_the_console();
  void edit_the_quest_properties();
  void edit_the_dialogs_and_strings_of_a_language();
  void edit_a_tileset_and_rename_a_pattern_in_the_maps();
  void edit_a_map_and_run_it();
  void edit_the_shader_of_the_sample_quest();
  void new_quest_then_package_it();
  void import_from_another_quest();
  void close_the_window_with_two_modified_files();

private:
  /** A copy of the sample quest in the temporary folder; returns its canonical root. */
  QString copy_sample(const QString& name);
  /** Opens a copy of the sample quest in the window and waits for the tree to show it. */
  void open_sample(MainWindow& window);
  // Polls until the quest tree holds a row for the path, expanding towards it on each try.
  void wait_for_row(MainWindow& window, const QString& path);
  // Polls until the tree reports as many selected paths as were asked for.
  void select(MainWindow& window, const QStringList& paths);
  /**
   * \brief Opens the quest tree's context menu on the selection; returns the
   * texts of its entries and triggers the one named, if any.
   */
  QStringList context_menu(MainWindow& window, const QString& path, const QString& entry = QString());
  /**
   * \brief Imports paths of another quest through the import dialog; returns
   * the paths selected in its source tree and gives the import button's text.
   */
  QStringList import_paths(MainWindow& window, const QStringList& paths, QString* button_text = nullptr);
  // With no argument, this is the data folder itself.
  QString data_path(const QString& relative = QString()) const {
    return relative.isEmpty() ? root + "/data" : root + "/data/" + relative;
  }

  // Owned here, so the temporary folder lives from init to cleanup; resetting it removes the copy
  // with every edit made to it.
  std::unique_ptr<QTemporaryDir> dir;
  // The canonical root of the copy under test; every data_path is built from it.
  QString root;
};

void TestUserJourneys::init() {
  // Clearing the settings first keeps values saved by an earlier test, such as the last quest or
  // the restored files, from affecting this one.
  QSettings().clear();
  dir = std::make_unique<QTemporaryDir>();
  QVERIFY(dir->isValid());
  root = copy_sample("quest");
}

void TestUserJourneys::cleanup() {
  // Drops dialog handlers that were registered but never used, so none of them answers a dialog in
  // the next test.
  ModalDialogAnswerer::cancel_all();
  // Destroying the QTemporaryDir removes the quest copy from disk.
  dir.reset();
}

QString TestUserJourneys::copy_sample(const QString& name) {
  // Copies the whole sample folder under the given name inside the temporary folder.
  FileTools::copy_recursive(sample_quest, dir->path() + "/" + name);
  // canonicalFilePath resolves symbolic links in the temporary path, so paths built from it
  // compare equal to resolved paths.
  return QFileInfo(dir->path() + "/" + name).canonicalFilePath();
}

void TestUserJourneys::open_sample(MainWindow& window) {
  // Opening must succeed; the first map's row then shows that the tree has loaded the quest's
  // folders.
  QVERIFY(window.open_quest(root));
  wait_for_row(window, data_path("maps/first_map.dat"));
}

void TestUserJourneys::wait_for_row(MainWindow& window, const QString& path) {
  QuestTreeView& tree = window.get_quest_tree_view();
  // The model exists only once the quest is loaded, so it is awaited first.
  QTRY_VERIFY_WITH_TIMEOUT(files_model(window) != nullptr, load_timeout);
  QTRY_VERIFY_WITH_TIMEOUT(
      [&]() {
        // Expansion is repeated on each try, since the folders along the path may fill in after
        // the first attempt.
        tree.expand_to_path(path);
        return files_model(window)->get_file_index(path).isValid();
      }(),
      load_timeout);
}

void TestUserJourneys::select(MainWindow& window, const QStringList& paths) {
  QuestTreeView& tree = window.get_quest_tree_view();
  QTRY_VERIFY_WITH_TIMEOUT(
      [&]() {
        // The selection is set again on each try, for paths whose rows are not there yet.
        tree.set_selected_paths(paths);
        return tree.get_selected_paths().size() == paths.size();
      }(),
      load_timeout);
}

QStringList TestUserJourneys::context_menu(MainWindow& window, const QString& path, const QString& entry) {
  QuestTreeView& tree = window.get_quest_tree_view();
  select(window, { path });
  // Sent straight to the viewport, this event opens the tree's menu for the selection just made,
  // without moving the mouse; the global position is the viewport point (5, 5) mapped to the
  // screen.
  QContextMenuEvent event(QContextMenuEvent::Keyboard, QPoint(5, 5), tree.viewport()->mapToGlobal(QPoint(5, 5)));
  QApplication::sendEvent(tree.viewport(), &event);
  QMenu* menu = nullptr;
  // The menu is found as a visible QMenu child of the tree; when several are visible, the last one
  // in child order wins.
  for (QMenu* candidate : tree.findChildren<QMenu*>()) {
    if (candidate->isVisible()) {
      menu = candidate;
    }
  }
  // No visible menu gives an empty list, which callers see as a missing entry.
  if (menu == nullptr) {
    return {};
  }
  QStringList texts;
  QAction* chosen = nullptr;
  for (QAction* menu_action : menu->actions()) {
    // Separators have no text and are left out of the returned list.
    if (menu_action->isSeparator()) {
      continue;
    }
    texts << menu_action->text();
    if (menu_action->text() == entry) {
      chosen = menu_action;
    }
  }
  // Hidden before the entry runs, so the menu is no longer up while the entry opens its modal
  // dialogs.
  menu->hide();
  if (chosen != nullptr) {
    // A disabled entry is logged and not triggered, so the checks that follow fail on the missing
    // effect.
    if (!chosen->isEnabled()) {
      qWarning("Menu entry '%s' is disabled", qPrintable(entry));
    } else {
      chosen->trigger();
    }
  } else if (!entry.isEmpty()) {
    // A named entry that is not in the menu is logged together with every entry the menu did have.
    qWarning("No menu entry '%s' in: %s", qPrintable(entry), qPrintable(texts.join(", ")));
  }
  // Closed after the entry has run; the returned texts describe the menu as it was when opened.
  menu->close();
  return texts;
}

QStringList TestUserJourneys::import_paths(MainWindow& window, const QStringList& paths, QString* button_text) {
  QStringList selection_made;
  // The handler runs while the import dialog is open. It captures by reference, which works
  // because the action below returns only after the dialog has closed.
  ModalDialogAnswerer::answer<ImportDialog>([&](ImportDialog& dialog) {
    auto* source_tree = dialog.findChild<QuestTreeView*>("source_quest_tree_view");
    QElapsedTimer timer;
    timer.start();
    // The source tree loads its own quest, so for up to ten seconds the paths are expanded and
    // selected again every 20 ms, until all of them are selected.
    while (timer.elapsed() < load_timeout) {
      for (const QString& path : paths) {
        source_tree->expand_to_path(path);
      }
      source_tree->set_selected_paths(paths);
      if (source_tree->get_selected_paths().size() == paths.size()) {
        break;
      }
      QTest::qWait(20);
    }
    selection_made = source_tree->get_selected_paths();
    // Every push button whose text starts with "Import" is clicked; its text, such as "Import 2
    // items", is handed back to the caller.
    for (QPushButton* button : dialog.findChildren<QPushButton*>()) {
      if (button->text().startsWith("Import")) {
        if (button_text != nullptr) {
          *button_text = button->text();
        }
        button->click();
      }
    }
    // Rejecting afterwards closes the dialog in case the import left it open.
    dialog.reject();
  });
  // The handler is already registered, since the modal dialog blocks inside this call.
  action(window, "action_import")->trigger();
  return selection_made;
}

void TestUserJourneys::start_up_edit_save_and_undo() {
  MainWindow window;
  MessageBoxRecorder boxes;
  // open_startup_files receives a quest folder and a file, as from a command line.
  open_startup_files(window, root, data_path("main.lua"));

  // The tree shows the quest, with the descriptions of its elements.
  QCOMPARE(window.windowTitle(), QString("quest"));
  wait_for_row(window, data_path("maps/first_map.dat"));
  QuestFilesModel* model = files_model(window);
  const QModelIndex map_row = model->get_file_index(data_path("maps/first_map.dat"));
  // Column 1 of a tree row holds the element's description.
  QCOMPARE(model->data(map_row.siblingAtColumn(1)).toString(), QString("First map"));

  // The file of the command line is open and current.
  QCOMPARE(tab_files(window, data_path()), QStringList{ "main.lua" });
  QCOMPARE(tab_texts(window), QStringList{ "main.lua" });
  const QByteArray original = TestSupport::read_file(data_path("main.lua"));
  TextEditorWidget* widget = text_widget(window.get_current_editor());
  QVERIFY(widget != nullptr);
  QCOMPARE(widget->toPlainText(), QString::fromUtf8(original));
  // Nothing has been edited yet, so Undo starts disabled.
  QVERIFY(!action(window, "action_undo")->isEnabled());

  // Typing marks the tab; undoing it all makes it clean again.
  type_at_end(window, "-- first try");
  QCOMPARE(tab_texts(window), QStringList{ "main.lua*" });
  // Undo is triggered until the stack is clean; the * then goes and the text matches the file
  // again.
  undo_to_clean(window);
  QCOMPARE(tab_texts(window), QStringList{ "main.lua" });
  QCOMPARE(widget->toPlainText(), QString::fromUtf8(original));

  // Typed and saved: the file on disk has it.
  type_at_end(window, "print(\"edited\")\n");
  QCOMPARE(tab_texts(window), QStringList{ "main.lua*" });
  // Saving marks the undo stack clean, which removes the * from the tab text.
  action(window, "action_save")->trigger();
  QCOMPARE(boxes.get_texts(), QStringList());
  QCOMPARE(tab_texts(window), QStringList{ "main.lua" });
  QCOMPARE(TestSupport::read_file(data_path("main.lua")), original + "print(\"edited\")\n");

  // Undo after the save differs from the file again; redo is back at the saved text.
  action(window, "action_undo")->trigger();
  QCOMPARE(tab_texts(window), QStringList{ "main.lua*" });
  QVERIFY(window.get_current_editor()->has_unsaved_changes());
  // QTRY, because Redo may only become enabled once queued events have run.
  QTRY_VERIFY(action(window, "action_redo")->isEnabled());
  // Redo repeats until the stack is back at its clean index, or until there is nothing left to
  // redo.
  while (!window.get_current_editor()->get_undo_stack().isClean() && action(window, "action_redo")->isEnabled()) {
    action(window, "action_redo")->trigger();
  }
  QCOMPARE(tab_texts(window), QStringList{ "main.lua" });
  QCOMPARE(widget->toPlainText(), QString::fromUtf8(original) + "print(\"edited\")\n");

  // Typing again after the save is a change of its own.
  type_at_end(window, "-- more");
  QCOMPARE(tab_texts(window), QStringList{ "main.lua*" });
  // The clean point is now the save, so undoing stops at the saved text, not at the original file.
  undo_to_clean(window);
  QCOMPARE(widget->toPlainText(), QString::fromUtf8(original) + "print(\"edited\")\n");
  QCOMPARE(boxes.count(), 0);
}

void TestUserJourneys::create_one_element_of_each_type() {
  // An image to make a sprite of, and audio and font files to add.
  QVERIFY(QFile::copy(data_path("sprites/hero.png"), data_path("sprites/knight.png")));
  // Audio and font files written before the window opens, so the tree lists them when the quest
  // loads.
  TestSupport::write_file(data_path("musics/theme.ogg"), "OggS music");
  TestSupport::write_file(data_path("sounds/bell.ogg"), "OggS sound");
  TestSupport::write_file(data_path("fonts/pixel.ttf"), "font");

  MainWindow window;
  MessageBoxRecorder boxes;
  open_sample(window);
  Quest& quest = window.get_quest();
  QuestDatabase& database = quest.get_database();
  EditorTabs& tabs = window.get_editor_tabs();

  struct Creation {
    ResourceType type;
    QString id;
    QStringList files;  // Relative to the data folder.
    QString opened;     // The file of the tab opened.
  };
  const QList<Creation> creations = {
    { ResourceType::MAP, "village", { "maps/village.dat", "maps/village.lua" }, "maps/village.dat" },
    { ResourceType::TILESET, "forest", { "tilesets/forest.dat" }, "tilesets/forest.dat" },
    { ResourceType::SPRITE, "npc", { "sprites/npc.dat" }, "sprites/npc.dat" },
    { ResourceType::ITEM, "sword", { "items/sword.lua" }, "items/sword.lua" },
    { ResourceType::ENEMY, "slime", { "enemies/slime.lua" }, "enemies/slime.lua" },
    { ResourceType::ENTITY, "lever", { "entities/lever.lua" }, "entities/lever.lua" },
    { ResourceType::LANGUAGE, "fr", { "languages/fr/text/dialogs.dat", "languages/fr/text/strings.dat" },
      "languages/fr/text/dialogs.dat" },
    { ResourceType::SHADER, "blur", { "shaders/blur.dat" }, "shaders/blur.dat" },
  };
  for (const Creation& creation : creations) {
    // Recorded boxes are cleared on each pass, so any message belongs to the current element only.
    boxes.clear();
    const int tab_count = tabs.count();
    // The menu entry is the database's friendly name for creating the type, shown on the type's
    // resource folder.
    const QString folder = quest.get_resource_path(creation.type);
    const QString entry = database.get_create_friendly_name(creation.type);
    // The answer is registered before the menu, since the creation dialog is modal.
    answer_new_resource_element(nullptr, creation.id, "The " + creation.id);
    const QStringList entries = context_menu(window, folder, entry);
    QVERIFY2(entries.contains(entry), qPrintable(entries.join(", ")));

    QVERIFY2(database.exists(creation.type, creation.id), qPrintable(creation.id));
    QCOMPARE(database.get_description(creation.type, creation.id), "The " + creation.id);
    for (const QString& file : creation.files) {
      QVERIFY2(QFileInfo(data_path(file)).isFile(), qPrintable(file));
    }
    // Every kind opens in its editor.
    QCOMPARE(boxes.get_texts(), QStringList());
    QCOMPARE(tabs.count(), tab_count + 1);
    QCOMPARE(window.get_current_editor()->get_file_path(), data_path(creation.opened));
    // The tree shows the new element with its description.
    wait_for_row(window, quest.get_resource_element_path(creation.type, creation.id));
    // The row can appear only after the file system reports the new file, which is why
    // wait_for_row ran first.
    const QModelIndex row = files_model(window)->get_file_index(quest.get_resource_element_path(creation.type, creation.id));
    QCOMPARE(files_model(window)->data(row.siblingAtColumn(1)).toString(), "The " + creation.id);
  }

  // The project file declares them all.
  const QString resource_list = QString::fromUtf8(TestSupport::read_file(data_path("project_db.dat")));
  for (const Creation& creation : creations) {
    // The declaration is checked in its exact layout: a two-space indent, and the id line followed
    // directly by the description line.
    QVERIFY2(resource_list.contains("  id = \"" + creation.id + "\",\n  description = \"The " + creation.id + "\","),
             qPrintable(creation.id));
  }

  // A sprite made from an image: the tree proposes the id of the image.
  boxes.clear();
  QString proposed_id;
  // A null id keeps the proposed id, which is recorded for the check below.
  answer_new_resource_element(&proposed_id, QString(), "Knight");
  context_menu(window, data_path("sprites/knight.png"), "New sprite from image...");
  QCOMPARE(proposed_id, QString("knight"));
  QVERIFY(database.exists(ResourceType::SPRITE, "knight"));
  const QString sprite_text = QString::fromUtf8(TestSupport::read_file(data_path("sprites/knight.dat")));
  // The new sprite refers to its source image by file name only.
  QVERIFY2(sprite_text.contains("src_image = \"knight.png\""), qPrintable(sprite_text));
  // It opens in its editor.
  QCOMPARE(boxes.get_texts(), QStringList());
  QCOMPARE(window.get_current_editor()->get_file_path(), data_path("sprites/knight.dat"));

  // Audio and font files are added to the quest as they are; no tab opens.
  const QList<QPair<QString, ResourceType>> added = {
    { "musics/theme.ogg", ResourceType::MUSIC },
    { "sounds/bell.ogg", ResourceType::SOUND },
    { "fonts/pixel.ttf", ResourceType::FONT },
  };
  for (const auto& [file, type] : added) {
    boxes.clear();
    const int tab_count = tabs.count();
    // completeBaseName drops the last suffix: "theme.ogg" gives "theme", the id the dialog should
    // propose.
    const QString element_id = QFileInfo(file).completeBaseName();
    proposed_id.clear();
    answer_new_resource_element(&proposed_id, QString(), "Added " + element_id);
    // The entry text is built from the type's friendly name.
    context_menu(window, data_path(file), "Add to quest as " + database.get_friendly_name(type) + "...");
    QCOMPARE(proposed_id, element_id);
    QVERIFY2(database.exists(type, element_id), qPrintable(file));
    QCOMPARE(database.get_description(type, element_id), "Added " + element_id);
    QCOMPARE(boxes.get_texts(), QStringList());
    // The tab count is unchanged: adding these types opens no editor.
    QCOMPARE(tabs.count(), tab_count);
  }

  // What was created opens again from the tree: the scripts as text, the strings in their tab.
  tabs.close_without_confirmation();
  boxes.clear();
  // All tabs were closed without asking, so each open below adds one tab, in order.
  context_menu(window, data_path("items/sword.lua"), "Open");
  QCOMPARE(tab_files(window, data_path()), QStringList{ "items/sword.lua" });
  // "Open Script" on a map opens its .lua file, not its .dat.
  context_menu(window, data_path("maps/village.dat"), "Open Script");
  QCOMPARE(tab_files(window, data_path()), (QStringList{ "items/sword.lua", "maps/village.lua" }));
  // A language folder offers to open its strings file.
  context_menu(window, data_path("languages/fr"), "Open Strings");
  QCOMPARE(tab_files(window, data_path()),
           (QStringList{ "items/sword.lua", "maps/village.lua", "languages/fr/text/strings.dat" }));
  // An image opens in the image viewer.
  boxes.clear();
  context_menu(window, data_path("sprites/knight.png"), "Open");
  QCOMPARE(tab_files(window, data_path()), (QStringList{ "items/sword.lua", "maps/village.lua",
                                                         "languages/fr/text/strings.dat", "sprites/knight.png" }));
  QCOMPARE(boxes.get_texts(), QStringList());
}

void TestUserJourneys::edit_the_shader_of_the_sample_quest() {
  MainWindow window;
  MessageBoxRecorder boxes;
  open_sample(window);
  // The window must be shown and exposed for the shader preview to render.
  window.resize(1200, 800);
  window.show();
  QVERIFY(QTest::qWaitForWindowExposed(&window));

  // The sample's shader opens from the tree in its tab, and its preview compiles.
  wait_for_row(window, data_path("shaders/scanlines.dat"));
  // Opening from the tree makes the shader editor the current tab.
  context_menu(window, data_path("shaders/scanlines.dat"), "Open");
  auto* editor = qobject_cast<ShaderEditor*>(window.get_current_editor());
  QVERIFY(editor != nullptr);
  QCOMPARE(editor->get_file_path(), data_path("shaders/scanlines.dat"));
  QCOMPARE(editor->get_shader().get_fragment_file(), QString("scanlines.frag.glsl"));
  QCOMPARE(editor->get_shader().get_scaling_factor(), 2.0);
  ShaderPreviewer& previewer = editor->get_previewer();
  // Grabbing the framebuffer makes the previewer render now, which builds the shader program that
  // is checked next.
  previewer.grabFramebuffer();
  QVERIFY(previewer.has_shader_program());
  // The preview's output size is read after this first render.
  QCOMPARE(previewer.get_output_size(), QSize(640, 480));
  Console& console = window.get_console();
  QCOMPARE(console.get_messages(), QStringList());

  // A broken fragment text, saved with its button: the error and its line reach the console.
  TextEditor* fragment = editor->get_glsl_editor(ShaderEditor::FRAGMENT);
  // The text is changed through a QTextCursor on the document, the way an edit in the widget would
  // change it.
  QTextCursor cursor(fragment->get_text_widget().document());
  cursor.movePosition(QTextCursor::End);
  cursor.insertText("float broken = no_such_thing;\n");
  EditorTabs& tabs = window.get_editor_tabs();
  QCOMPARE(tabs.tabText(tabs.currentIndex()), QString("Shader scanlines*"));
  // Saving the fragment source on its own clears the * from the shader tab.
  editor->save_source_file(ShaderEditor::FRAGMENT);
  QCOMPARE(tabs.tabText(tabs.currentIndex()), QString("Shader scanlines"));
  previewer.grabFramebuffer();
  // The broken line is the last of the file, before its closing line feed.
  const int broken_line = fragment->get_text_widget().document()->blockCount() - 1;
  QTRY_VERIFY(!console.get_messages().isEmpty());
  const QString messages = console.get_messages().join("\n");
  QVERIFY2(messages.contains("Failed to compile fragment shader"), qPrintable(messages));
  // The inserted text ends with a line feed, which leaves an empty last block; with N blocks, the
  // broken line is line N - 1. The message must name it as "0:", then the number, then an opening
  // parenthesis.
  QVERIFY2(messages.contains(QString("0:%1(").arg(broken_line)), qPrintable(messages));
  QVERIFY(previewer.has_shader_program());  // The shader that compiled keeps drawing.

  // The scaling factor through the window's undo and redo.
  editor->findChild<QCheckBox*>("scaling_factor_check_box")->click();
  // Clicking the check box turns the scaling factor off, which is stored as 0.
  QCOMPARE(editor->get_shader().get_scaling_factor(), 0.0);
  // Undo goes through the editor and brings back 2.
  editor->undo();
  QCOMPARE(editor->get_shader().get_scaling_factor(), 2.0);
  QVERIFY(editor->try_save());
  // The saved file holds only the fragment file and the scaling factor, with no vertex file entry.
  QCOMPARE(TestSupport::read_file(data_path("shaders/scanlines.dat")),
           QByteArray("shader{\n  fragment_file = \"scanlines.frag.glsl\",\n  scaling_factor = 2,\n}\n\n"));
  QCOMPARE(boxes.get_texts(), QStringList());
}

void TestUserJourneys::rename_a_map_updating_its_references() {
  // A second map whose teletransporter leads to the first one.
  TestSupport::write_file(data_path("maps/cave.dat"), map_with_teletransporter("first_map"));
  TestSupport::write_file(data_path("maps/cave.lua"), "-- cave\n");
  // The second map is declared by appending to the project file before the window reads it.
  TestSupport::write_file(data_path("project_db.dat"),
                          TestSupport::read_file(data_path("project_db.dat")) +
                              "map{\n  id = \"cave\",\n  description = \"Cave\",\n}\n\n");

  // A script that is no map's yet, in the way of one of the names tried.
  TestSupport::write_file(data_path("maps/forest.lua"), "-- forest, some day\n");

  // The script maps/forest.lua now exists without a map, so the id "forest" is blocked by a file.
  MainWindow window;
  MessageBoxRecorder boxes;
  open_sample(window);
  // The map scripts are open.
  context_menu(window, data_path("maps/first_map.dat"), "Open Script");
  // Both map scripts are opened, so the rename has to deal with an open script tab.
  context_menu(window, data_path("maps/cave.dat"), "Open Script");

  // A new id whose script file is taken: refused before anything moves.
  ModalDialogAnswerer::answer<ChangeResourceIdDialog>([&](ChangeResourceIdDialog& dialog) {
    // Asks to update references; accept() returns into the rename code, which must refuse this id.
    dialog.set_element_id("forest");
    dialog.set_update_references(true);
    dialog.accept();
  });
  // The rename runs while both map scripts are open in tabs.
  context_menu(window, data_path("maps/first_map.dat"), "Rename...");
  // Refused with a single box naming the taken script path; nothing was moved or rewritten.
  QCOMPARE(boxes.get_texts(), QStringList{ "File '" + data_path("maps/forest.lua") + "' already exists" });
  QCOMPARE(TestSupport::list_files(data_path("maps")),
           (QStringList{ "cave.dat", "cave.lua", "first_map.dat", "first_map.lua", "forest.lua" }));
  QCOMPARE(TestSupport::read_file(data_path("maps/forest.lua")), QByteArray("-- forest, some day\n"));
  QCOMPARE(TestSupport::read_file(data_path("maps/cave.dat")), map_with_teletransporter("first_map"));
  QVERIFY(window.get_quest().get_database().exists(ResourceType::MAP, "first_map"));
  QVERIFY(!window.get_quest().get_database().exists(ResourceType::MAP, "forest"));
  QCOMPARE(tab_texts(window), (QStringList{ "first_map.lua", "cave.lua" }));
  boxes.clear();

  // The main script is open too, modified.
  context_menu(window, data_path("main.lua"), "Open");
  // The unsaved edit to main.lua makes the rename ask to save all files first.
  type_at_end(window, "-- unsaved\n");
  QCOMPARE(tab_texts(window), (QStringList{ "first_map.lua", "cave.lua", "main.lua*" }));

  QString label;
  ModalDialogAnswerer::answer<ChangeResourceIdDialog>([&](ChangeResourceIdDialog& dialog) {
    label = dialog.windowTitle();
    dialog.set_element_id("meadow");
    dialog.set_update_references(true);
    dialog.accept();
  });
  // SaveAll answers the save prompt, so main.lua is written before the rename goes on.
  boxes.push_answer(QMessageBox::SaveAll);
  const QStringList entries = context_menu(window, data_path("maps/first_map.dat"), "Rename...");
  // The same menu holds the description entry next to Rename.
  QVERIFY2(entries.contains("Change description..."), qPrintable(entries.join(", ")));

  // The other modified file had to be saved first.
  QCOMPARE(boxes.get_texts(),
           QStringList{ "All files must be saved before this operation.\nDo you want to save them now?" });
  QVERIFY(TestSupport::read_file(data_path("main.lua")).endsWith("-- unsaved\n"));

  // Both files of the map moved, the other map leads to the new id, the list knows it.
  Quest& quest = window.get_quest();
  QVERIFY(!QFileInfo::exists(data_path("maps/first_map.dat")));
  QVERIFY(!QFileInfo::exists(data_path("maps/first_map.lua")));
  QVERIFY(QFileInfo(data_path("maps/meadow.dat")).isFile());
  QVERIFY(QFileInfo(data_path("maps/meadow.lua")).isFile());
  // The cave map now leads to meadow: references in other maps are rewritten.
  QCOMPARE(TestSupport::read_file(data_path("maps/cave.dat")), map_with_teletransporter("meadow"));
  QVERIFY(quest.get_database().exists(ResourceType::MAP, "meadow"));
  QVERIFY(!quest.get_database().exists(ResourceType::MAP, "first_map"));
  // The description follows the element to its new id.
  QCOMPARE(quest.get_database().get_description(ResourceType::MAP, "meadow"), QString("First map"));
  const QString resource_list = QString::fromUtf8(TestSupport::read_file(data_path("project_db.dat")));
  QVERIFY(resource_list.contains("id = \"meadow\""));
  QVERIFY(!resource_list.contains("id = \"first_map\""));

  // The moved script's tab closed; the others stay, clean.
  QCOMPARE(tab_files(window, data_path()), (QStringList{ "maps/cave.lua", "main.lua" }));
  // The tab titles confirm that the tab of the moved script is gone and that the others carry no
  // *.
  QCOMPARE(tab_texts(window), (QStringList{ "cave.lua", "main.lua" }));
  // The tree follows the files as the file system reports them: the new rows
  // are files, not rows of missing elements, and the old rows go.
  QuestFilesModel* model = files_model(window);
  // The old row goes once the file system reports the move.
  QTRY_VERIFY_WITH_TIMEOUT(!model->get_file_index(data_path("maps/first_map.dat")).isValid(), load_timeout);
  // A pause that lets later file system notifications arrive before the new rows are checked.
  QTest::qWait(500);
  for (const QString& file : { QString("maps/meadow.dat"), QString("maps/meadow.lua") }) {
    wait_for_row(window, data_path(file));
    QString missing_path;
    // is_extra_path being false means the row is a real file, not a row for a declared element
    // whose file is missing.
    QVERIFY2(!model->is_extra_path(model->get_file_index(data_path(file)), missing_path), qPrintable(file));
  }
  QCOMPARE(model->data(model->get_file_index(data_path("maps/meadow.dat")).siblingAtColumn(1)).toString(),
           QString("First map"));
}

void TestUserJourneys::rename_a_sprite_and_keep_working() {
  MainWindow window;
  MessageBoxRecorder boxes;
  open_sample(window);
  QString label;
  bool offers_references = true;
  ModalDialogAnswerer::answer<ChangeResourceIdDialog>([&](ChangeResourceIdDialog& dialog) {
    // The label and check box are read inside the handler, while the dialog still exists.
    label = dialog.findChild<QLabel*>("label")->text();
    // isVisibleTo the dialog tells whether the box would show, regardless of the dialog's own
    // visibility.
    offers_references = dialog.findChild<QCheckBox*>("update_references_check_box")->isVisibleTo(&dialog);
    dialog.set_element_id("player");
    dialog.accept();
  });
  context_menu(window, data_path("sprites/hero.dat"), "Rename...");
  QCOMPARE(label, QString("New id for Sprite 'hero':"));
  // No reference update is offered for sprites.
  QVERIFY(!offers_references);
  QCOMPARE(boxes.get_texts(), QStringList());
  // The image keeps its name; only the sprite file moves.
  QCOMPARE(TestSupport::list_files(data_path("sprites")), (QStringList{ "hero.png", "player.dat" }));
  QVERIFY(window.get_quest().get_database().exists(ResourceType::SPRITE, "player"));

  // The editor goes on while the file system reports the move to the tree.
  QuestFilesModel* model = files_model(window);
  QTRY_VERIFY_WITH_TIMEOUT(!model->get_file_index(data_path("sprites/hero.dat")).isValid(), load_timeout);
  // A pause that lets the file system reports settle before the new row is awaited.
  QTest::qWait(1000);
  wait_for_row(window, data_path("sprites/player.dat"));
  const QModelIndex row = model->get_file_index(data_path("sprites/player.dat"));
  QString missing_path;
  QVERIFY(!model->is_extra_path(row, missing_path));
  QCOMPARE(model->data(row.siblingAtColumn(1)).toString(), QString("Hero"));
  // The renamed sprite opens in its editor, on its default animation's first direction.
  context_menu(window, data_path("sprites/player.dat"), "Open");
  QCOMPARE(boxes.get_texts(), QStringList());
  auto* editor = qobject_cast<SpriteEditor*>(window.get_editor_tabs().get_editor());
  QVERIFY(editor != nullptr);
  QCOMPARE(editor->get_title(), QString("Sprite player"));
  // Direction 0 is selected when the sprite opens.
  QCOMPARE(editor->get_model().get_selected_index().direction_nb, 0);
  QVERIFY(!editor->has_unsaved_changes());
}

void TestUserJourneys::rename_a_folder_holding_an_open_file() {
  MainWindow window;
  MessageBoxRecorder boxes;
  open_sample(window);

  // A folder and a script in it, made from the tree: the new script opens.
  answer_new_file("scripts");
  // Triggered on the data folder itself, whose menu also has "Open Properties".
  const QStringList entries = context_menu(window, data_path(), "New folder...");
  QVERIFY2(entries.contains("Open Properties"), qPrintable(entries.join(", ")));
  QVERIFY(QFileInfo(data_path("scripts")).isDir());
  wait_for_row(window, data_path("scripts"));
  answer_new_file("menu");
  context_menu(window, data_path("scripts"), "New script...");
  QVERIFY(QFileInfo(data_path("scripts/menu.lua")).isFile());
  QCOMPARE(tab_files(window, data_path()), QStringList{ "scripts/menu.lua" });
  context_menu(window, data_path("main.lua"), "Open");
  // Tab 0 is the new script: it is made current and typed into, then tab 1 becomes current again,
  // so the unsaved file is not the current one.
  window.get_editor_tabs().setCurrentIndex(0);
  type_at_end(window, "local menu = {}\n");
  window.get_editor_tabs().setCurrentIndex(1);

  // Renaming the folder is refused while the file holds unsaved work.
  bool asked = false;
  // Records whether the name prompt ever opens; it must not.
  ModalDialogAnswerer::answer<QInputDialog>([&](QInputDialog& dialog) {
    asked = true;
    dialog.reject();
  });
  context_menu(window, data_path("scripts"), "Rename...");
  QVERIFY(!asked);
  QCOMPARE(boxes.get_texts(),
           QStringList{ "This file is open and has unsaved changes.\nPlease save it or close it before renaming." });
  // The refusal brings the tab of the unsaved file to the front.
  QCOMPARE(window.get_current_editor()->get_file_path(), data_path("scripts/menu.lua"));
  QVERIFY(QFileInfo(data_path("scripts/menu.lua")).isFile());
  QCOMPARE(tab_texts(window), (QStringList{ "menu.lua*", "main.lua" }));
  // Drops the unused QInputDialog handler, so it does not reject the rename prompt answered with
  // "ui" below.
  ModalDialogAnswerer::cancel_all();

  // Saved, it moves with its folder.
  boxes.clear();
  // The current tab is the unsaved script, so Save writes it to disk.
  action(window, "action_save")->trigger();
  // The folder's new name comes from a plain text prompt.
  answer_text_input("ui");
  context_menu(window, data_path("scripts"), "Rename...");
  QCOMPARE(boxes.get_texts(), QStringList());
  QVERIFY(!QFileInfo::exists(data_path("scripts")));
  QVERIFY(TestSupport::read_file(data_path("ui/menu.lua")).endsWith("local menu = {}\n"));
  // The tab of the moved file closes; nothing was lost, it opens from its new place.
  QCOMPARE(tab_files(window, data_path()), QStringList{ "main.lua" });
  wait_for_row(window, data_path("ui/menu.lua"));
  context_menu(window, data_path("ui/menu.lua"), "Open");
  QCOMPARE(tab_files(window, data_path()), (QStringList{ "main.lua", "ui/menu.lua" }));
  QVERIFY(text_widget(window.get_current_editor())->toPlainText().endsWith("local menu = {}\n"));
}

void TestUserJourneys::delete_a_file_and_a_folder_with_open_tabs() {
  // Files written before the window opens, so the tree finds them when the quest loads.
  TestSupport::write_file(data_path("scripts/menus/pause.lua"), "-- pause\n");
  TestSupport::write_file(data_path("scripts/menus/title.lua"), "-- title\n");
  TestSupport::write_file(data_path("scripts/helper.lua"), "-- helper\n");
  MainWindow window;
  MessageBoxRecorder boxes;
  open_sample(window);
  answer_new_resource_element(nullptr, "shield", "Shield");
  // The new item opens its script in a tab first.
  context_menu(window, data_path("items"), "New item...");
  for (const QString& file : QStringList{ "scripts/menus/pause.lua", "scripts/menus/title.lua", "scripts/helper.lua",
                                          "main.lua" }) {
    // Each file waits for its row before its menu is opened.
    wait_for_row(window, data_path(file));
    context_menu(window, data_path(file), "Open");
  }
  QCOMPARE(tab_files(window, data_path()), (QStringList{ "items/shield.lua", "scripts/menus/pause.lua",
                                                         "scripts/menus/title.lua", "scripts/helper.lua",
                                                         "main.lua" }));

  // A plain file: asked, deleted, its tab closed.
  boxes.push_answer(QMessageBox::Yes);
  // The answer Yes was queued before the menu, and the confirmation box takes it.
  context_menu(window, data_path("scripts/helper.lua"), "Delete...");
  QCOMPARE(boxes.get_texts(), QStringList{ "Do you really want to delete '" + data_path("scripts/helper.lua") + "'?" });
  // The first recorded request also holds the box's title.
  QCOMPARE(boxes.get_requests().first().title, QString("Delete confirmation"));
  QVERIFY(!QFileInfo::exists(data_path("scripts/helper.lua")));
  QCOMPARE(tab_files(window, data_path()),
           (QStringList{ "items/shield.lua", "scripts/menus/pause.lua", "scripts/menus/title.lua", "main.lua" }));

  // Answering No keeps everything.
  boxes.clear();
  boxes.push_answer(QMessageBox::No);
  context_menu(window, data_path("scripts/menus"), "Delete...");
  QVERIFY(QFileInfo(data_path("scripts/menus/pause.lua")).isFile());
  // Answering No keeps the folder and all four tabs.
  QCOMPARE(window.get_editor_tabs().count(), 4);

  // A folder: every tab under it closes.
  boxes.clear();
  boxes.push_answer(QMessageBox::Yes);
  context_menu(window, data_path("scripts/menus"), "Delete...");
  QCOMPARE(boxes.get_texts(), QStringList{ "Do you really want to delete '" + data_path("scripts/menus") + "'?" });
  QVERIFY(!QFileInfo::exists(data_path("scripts/menus")));
  // Both tabs under the deleted folder close.
  QCOMPARE(tab_files(window, data_path()), (QStringList{ "items/shield.lua", "main.lua" }));

  // A resource element: its file, its tab and its declaration go.
  boxes.clear();
  boxes.push_answer(QMessageBox::Yes);
  context_menu(window, data_path("items/shield.lua"), "Delete...");
  QVERIFY(!QFileInfo::exists(data_path("items/shield.lua")));
  QVERIFY(!window.get_quest().get_database().exists(ResourceType::ITEM, "shield"));
  // The declaration is gone from the project file too.
  QVERIFY(!TestSupport::read_file(data_path("project_db.dat")).contains("shield"));
  QCOMPARE(tab_files(window, data_path()), QStringList{ "main.lua" });

  // The quest's own folders cannot be deleted: the tree does not offer it.
  QVERIFY(!context_menu(window, data_path("maps")).contains("Delete..."));
  // Menus opened without an entry only list their texts; neither the maps folder nor the data
  // folder offers Delete.
  QVERIFY(!context_menu(window, data_path()).contains("Delete..."));
  // The recorder was last cleared before the item was deleted, and that deletion asked once.
  QCOMPARE(boxes.count(), 1);
}

void TestUserJourneys::run_the_quest_and_use_the_console() {
  MainWindow window;
  MessageBoxRecorder boxes;
  QuestRunner& runner = window.get_quest_runner();
  open_sample(window);
  window.show();
  QVERIFY(QTest::qWaitForWindowExposed(&window));
  window.activateWindow();
  // The window is made active so that the F5 key clicks reach its shortcuts.
  QApplication::setActiveWindow(&window);
  QVERIFY(QTest::qWaitForWindowActive(&window));
  // A map script is open, which enables Run map.
  context_menu(window, data_path("maps/first_map.dat"), "Open Script");
  QAction* run_quest = action(window, "action_run_quest");
  QAction* run_map = action(window, "action_run_map");
  QVERIFY(run_map->isEnabled());

  // A quest program that cannot start: said in the console, and the actions offer to run again.
  Console& console = window.get_console();
  QSignalSpy errors(&runner, &QuestRunner::error);
  // A program path that does not exist makes the start fail.
  runner.set_program(dir->path() + "/missing_program");
  // F5 is expected to trigger Run quest.
  QTest::keyClick(&window, Qt::Key_F5);
  QTRY_COMPARE_WITH_TIMEOUT(errors.count(), 1, quest_timeout);
  QVERIFY(console.isVisible());
  QCOMPARE(console.get_messages(), QStringList{ "Fatal: The quest process failed to start." });
  QVERIFY(!runner.is_started());
  // After the failure, the action offers to run again.
  QCOMPARE(run_quest->toolTip(), QString("Run quest"));
  QVERIFY(run_map->isEnabled());

  runner.set_program(VELMORA_EDITOR_EXECUTABLE);
  QSignalSpy running(&runner, &QuestRunner::running);
  QSignalSpy finished(&runner, &QuestRunner::finished);
  QTest::keyClick(&window, Qt::Key_F5);
  QTRY_COMPARE_WITH_TIMEOUT(running.count(), 1, quest_timeout);
  // While the quest runs, Run map is disabled and Run quest stops it.
  QVERIFY(!run_map->isEnabled());
  QCOMPARE(run_quest->toolTip(), QString("Stop quest"));
  const QPlainTextEdit* log_view = console.findChild<QPlainTextEdit*>("log_view");
  QTRY_VERIFY_WITH_TIMEOUT(log_view->toPlainText().contains("Welcome to the Velmora sample quest."), quest_timeout);

  // A command typed in the console: echoed, then its result, without the delimiters.
  auto* command_field = console.findChild<QLineEdit*>("command_field");
  QVERIFY(command_field != nullptr && command_field->isVisible());
  QTest::keyClicks(command_field, "print(6 * 7)");
  QTest::keyClick(command_field, Qt::Key_Return);
  // The field empties once the command is sent.
  QCOMPARE(command_field->text(), QString());
  // The console echoes the command after "> ", then shows its result on the next line.
  QTRY_VERIFY_WITH_TIMEOUT(log_view->toPlainText().contains("> print(6 * 7)\n42"), quest_timeout);
  QVERIFY2(!log_view->toPlainText().contains("====="), qPrintable(log_view->toPlainText()));
  const QStringList messages = console.get_messages();
  // The message after the echo is the result; if the echo were missing, indexOf would give -1 and
  // the first message would be compared instead.
  QCOMPARE(messages.value(messages.indexOf("> print(6 * 7)") + 1), QString("42"));

  // A failing command shows its error.
  command_field->setText("error('no such thing', 0)");
  // Level 0 in Lua's error() adds no position to the message, so the console shows just the text.
  QTest::keyClick(command_field, Qt::Key_Return);
  QTRY_VERIFY_WITH_TIMEOUT(console.get_messages().contains("Error: In Lua command: no such thing"), quest_timeout);

  // Stopped, the process ends within a second, and the quest says goodbye.
  QElapsedTimer timer;
  // Timed from the stop request.
  timer.start();
  run_quest->trigger();
  QTRY_COMPARE_WITH_TIMEOUT(finished.count(), 1, 1000);
  // The stop must finish within one second of the request.
  QVERIFY2(timer.elapsed() <= 1000, qPrintable(QString::number(timer.elapsed())));
  QVERIFY(!runner.is_started());
  QCOMPARE(run_quest->toolTip(), QString("Run quest"));
  QVERIFY(run_map->isEnabled());
  QTRY_VERIFY(console.get_messages().contains("Goodbye."));
  QCOMPARE(boxes.count(), 0);
}

void TestUserJourneys::edit_a_map_and_run_it() {
  MainWindow window;
  MessageBoxRecorder boxes;
  open_sample(window);
  context_menu(window, data_path("maps/first_map.dat"), "Open");
  QCOMPARE(tab_texts(window), QStringList{ "Map first_map" });
  auto* editor = qobject_cast<MapEditor*>(window.get_current_editor());
  QVERIFY(editor != nullptr);
  QCOMPARE(editor->get_map().get_tileset_id(), QString("overworld"));

  // Everything selected and moved: one step, undone from the window.
  action(window, "action_select_all")->trigger();
  // Select all through the window selects every entity of the map.
  const EntityIndexes selection = editor->get_map_view().get_selected_entities();
  QCOMPARE(selection.size(), editor->get_map().get_num_entities());
  QVERIFY(action(window, "action_copy")->isEnabled());
  const QPoint xy = editor->get_map().get_entity_xy(selection.first());
  // Two moves, the first with false and the second with true, add up to (16, 8); a single Undo
  // below puts the entity back, so together they form one undo step.
  editor->move_entities_requested(selection, QPoint(8, 8), false);
  editor->move_entities_requested(selection, QPoint(8, 0), true);
  QCOMPARE(tab_texts(window), QStringList{ "Map first_map*" });
  QCOMPARE(editor->get_map().get_entity_xy(selection.first()), xy + QPoint(16, 8));
  action(window, "action_undo")->trigger();
  QCOMPARE(editor->get_map().get_entity_xy(selection.first()), xy);
  QCOMPARE(tab_texts(window), QStringList{ "Map first_map" });

  // Run map asks the window to run the quest on this map.
  QSignalSpy runs(&window.get_editor_tabs(), &EditorTabs::run_map_requested);
  // The runner points at a missing program; the check only needs the request signal.
  window.get_quest_runner().set_program(dir->path() + "/missing_program");
  QVERIFY(action(window, "action_run_map")->isEnabled());
  action(window, "action_run_map")->trigger();
  QCOMPARE(runs.count(), 1);
  // The signal's first argument is the map id.
  QCOMPARE(runs.first().first().toString(), QString("first_map"));
  QCOMPARE(boxes.get_texts(), QStringList());
}

void TestUserJourneys::edit_a_tileset_and_rename_a_pattern_in_the_maps() {
  MainWindow window;
  MessageBoxRecorder boxes;
  open_sample(window);
  context_menu(window, data_path("tilesets/overworld.dat"), "Open");
  QCOMPARE(tab_texts(window), QStringList{"Tileset overworld"});
  auto* editor = qobject_cast<TilesetEditor*>(window.get_current_editor());
  QVERIFY(editor != nullptr);
  QVERIFY(action(window, "action_select_all")->isEnabled());

  // An edit marks the tab; the rename with the maps saves it first, when the user agrees.
  TilesetModel& model = editor->get_model();
  // "grass" is selected before its default layer is changed.
  model.set_selected_index(model.id_to_index("grass"));
  // Changing the selected pattern's default layer marks the tab as modified.
  editor->change_selected_patterns_default_layer_requested(1);
  QCOMPARE(tab_texts(window), QStringList{"Tileset overworld*"});
  // The dialog gets the new id, and its check box is ticked so the maps are updated too.
  ModalDialogAnswerer::answer<InputDialogWithCheckBox>([](InputDialogWithCheckBox& dialog) {
    dialog.set_value("meadow");
    dialog.set_checked(true);
    dialog.accept();
  });
  // SaveAll answers the prompt to save the modified tileset first.
  boxes.push_answer(QMessageBox::SaveAll);
  editor->change_selected_pattern_id_requested();

  // One box only: that save prompt.
  QCOMPARE(boxes.count(), 1);
  QVERIFY(model.pattern_exists("meadow"));
  const QByteArray tileset = TestSupport::read_file(data_path("tilesets/overworld.dat"));
  QVERIFY(tileset.contains("id = \"meadow\""));
  const QByteArray map = TestSupport::read_file(data_path("maps/first_map.dat"));
  QVERIFY(map.contains("pattern = \"meadow\""));
  QVERIFY(!map.contains("pattern = \"grass\""));
  QCOMPARE(tab_texts(window), QStringList{"Tileset overworld"});
  // After the save and the rename, Undo is disabled.
  QVERIFY(!action(window, "action_undo")->isEnabled());
}

void TestUserJourneys::edit_the_quest_properties() {
  MainWindow window;
  MessageBoxRecorder boxes;
  open_sample(window);
  QVERIFY(action(window, "action_open_quest_properties")->isEnabled());
  action(window, "action_open_quest_properties")->trigger();
  auto* editor = qobject_cast<QuestPropertiesEditor*>(window.get_current_editor());
  QVERIFY(editor != nullptr);
  QCOMPARE(editor->get_file_path(), data_path("quest.dat"));
  auto* title_field = editor->findChild<QLineEdit*>("title_field");
  const QString old_title = title_field->text();
  QVERIFY(!old_title.isEmpty());
  const QByteArray old_file = TestSupport::read_file(data_path("quest.dat"));
  // The tab text is recorded to compare with and without the *.
  const QString tab_title = window.get_editor_tabs().tabText(0);

  title_field->setFocus();
  // Selecting all before typing replaces the old title.
  title_field->selectAll();
  QTest::keyClicks(title_field, "The Lost Lantern");
  // Return commits the field into the model.
  QTest::keyClick(title_field, Qt::Key_Return);
  QCOMPARE(editor->get_model().get_title(), QString("The Lost Lantern"));
  QCOMPARE(tab_texts(window), QStringList{ tab_title + "*" });

  action(window, "action_undo")->trigger();
  QCOMPARE(title_field->text(), old_title);
  QCOMPARE(tab_texts(window), QStringList{ tab_title });
  action(window, "action_redo")->trigger();
  QCOMPARE(title_field->text(), QString("The Lost Lantern"));
  QCOMPARE(tab_texts(window), QStringList{ tab_title + "*" });
  // Undo and redo change only the model; the file stays as it was until it is saved.
  QCOMPARE(TestSupport::read_file(data_path("quest.dat")), old_file);

  action(window, "action_save")->trigger();
  QCOMPARE(boxes.get_texts(), QStringList());
  QCOMPARE(tab_texts(window), QStringList{ tab_title });
  QVERIFY2(TestSupport::read_file(data_path("quest.dat")).contains("  title = \"The Lost Lantern\",\n"),
           TestSupport::read_file(data_path("quest.dat")).constData());
  // The open quest follows the saved file.
  QCOMPARE(window.get_quest().get_properties().get_title(), QString("The Lost Lantern"));

  // Another window reads it back from disk.
  action(window, "action_close_quest")->trigger();
  // Closing the quest closes every tab.
  QCOMPARE(window.get_editor_tabs().count(), 0);
  // A second window reading the same root sees the saved title, and its editor starts without
  // changes.
  MainWindow second;
  QVERIFY(second.open_quest(root));
  action(second, "action_open_quest_properties")->trigger();
  auto* reopened = qobject_cast<QuestPropertiesEditor*>(second.get_current_editor());
  QVERIFY(reopened != nullptr);
  QCOMPARE(reopened->findChild<QLineEdit*>("title_field")->text(), QString("The Lost Lantern"));
  QVERIFY(!reopened->has_unsaved_changes());
  QCOMPARE(boxes.count(), 0);
}

void TestUserJourneys::edit_the_dialogs_and_strings_of_a_language() {
  MainWindow window;
  MessageBoxRecorder boxes;
  open_sample(window);
  wait_for_row(window, data_path("languages/en"));

  // The language opens its dialogs.
  context_menu(window, data_path("languages/en"), "Open Dialogs");
  auto* dialogs = qobject_cast<DialogsEditor*>(window.get_current_editor());
  QVERIFY(dialogs != nullptr);
  QCOMPARE(dialogs->get_file_path(), data_path("languages/en/text/dialogs.dat"));
  QCOMPARE(tab_texts(window), QStringList{ "Dialogs en" });
  // A dialog is selected before a new one is asked for.
  dialogs->get_model().set_selected_id("welcome");
  // The id prompt is answered with "welcome.again".
  answer_text_input("welcome.again");
  dialogs->create_dialog_requested();
  QCOMPARE(tab_texts(window), QStringList{ "Dialogs en*" });
  action(window, "action_undo")->trigger();
  QCOMPARE(tab_texts(window), QStringList{ "Dialogs en" });

  // Its strings get a tab of their own; an edit is saved to the file.
  context_menu(window, data_path("languages/en"), "Open Strings");
  auto* strings = qobject_cast<StringsEditor*>(window.get_current_editor());
  QVERIFY(strings != nullptr);
  QCOMPARE(tab_files(window, data_path()), (QStringList{ "languages/en/text/dialogs.dat",
                                                         "languages/en/text/strings.dat" }));
  StringsModel& model = strings->get_model();
  // Column 1 of the strings model holds the text of a key.
  QVERIFY(model.setData(model.key_to_index("map.first_map", 1), "Green meadow", Qt::EditRole));
  QCOMPARE(tab_texts(window), (QStringList{ "Dialogs en", "Strings en*" }));
  action(window, "action_save")->trigger();
  QCOMPARE(tab_texts(window), (QStringList{ "Dialogs en", "Strings en" }));
  QVERIFY(TestSupport::read_file(data_path("languages/en/text/strings.dat")).contains("\"Green meadow\""));

  // Opening the language again shows its tab.
  context_menu(window, data_path("languages/en"), "Open Dialogs");
  // Opening the dialogs again makes the existing tab current instead of adding one.
  QCOMPARE(window.get_editor_tabs().count(), 2);
  QCOMPARE(window.get_current_editor(), dialogs);
  QCOMPARE(boxes.get_texts(), QStringList());
}

void TestUserJourneys::new_quest_then_package_it() {
  MainWindow window;
  MessageBoxRecorder boxes;
  open_sample(window);
  const QString new_folder = dir->path() + "/lantern";
  // The handler steps through the wizard: the title, the folder, then the resources choice,
  // pressing Next after each page.
  ModalDialogAnswerer::answer<NewQuestDialog>([&](NewQuestDialog& dialog) {
    auto* next = dialog.findChild<QPushButton*>("next_button");
    dialog.findChild<QLineEdit*>("quest_title_field")->setText("Lantern");
    next->click();
    dialog.findChild<QLineEdit*>("quest_path_field")->setText(new_folder);
    next->click();
    dialog.findChild<QRadioButton*>("community_resources_radio")->setChecked(true);
    next->click();
  });
  action(window, "action_new_quest")->trigger();
  QCOMPARE(boxes.get_texts(), QStringList());

  // The new quest is open, its properties in a tab, its title written.
  const QString new_root = QFileInfo(new_folder).canonicalFilePath();
  // canonicalFilePath is empty when the folder does not exist, so this also checks that the folder
  // was created.
  QVERIFY(!new_root.isEmpty());
  QCOMPARE(window.get_quest().get_root_path(), new_root);
  QCOMPARE(window.windowTitle(), QString("lantern"));
  QCOMPARE(tab_files(window, new_root + "/data"), QStringList{ "quest.dat" });
  QCOMPARE(window.get_quest().get_properties().get_title(), QString("Lantern"));
  QVERIFY(QFileInfo(new_root + "/data/main.lua").isFile());

  // Closed and opened again from the quest menu.
  action(window, "action_close_quest")->trigger();
  // With no quest open, packaging is disabled.
  QVERIFY(!action(window, "action_package_quest")->isEnabled());
  {
    // The picker recorder answers the folder picker with the new root; it is scoped so that it
    // stops answering after this action.
    TestSupport::PickerRecorder pickers;
    pickers.push_answer(new_root);
    action(window, "action_load_quest")->trigger();
  }
  QCOMPARE(window.get_quest().get_root_path(), new_root);
  QVERIFY(action(window, "action_package_quest")->isEnabled());

  // Its package: a zip archive of the data folder.
  const QString package = dir->path() + "/lantern.velmora";
  QString final_page;
  QString failure;
  ModalDialogAnswerer::answer<PackageDialog>([&](PackageDialog& dialog) {
    dialog.set_save_path(package);
    auto* buttons = dialog.findChild<QDialogButtonBox*>("button_box");
    buttons->button(QDialogButtonBox::Apply)->click();
    auto* pages = dialog.findChild<QStackedWidget*>("stacked_widget");
    QElapsedTimer timer;
    timer.start();
    // Packaging runs while the dialog shows its ongoing page; the loop waits up to 30 seconds for
    // any other page.
    while (pages->currentWidget()->objectName() == "ongoing_page" && timer.elapsed() < 30000) {
      QTest::qWait(20);
    }
    final_page = pages->currentWidget()->objectName();
    // The text of every plain text view in the dialog is gathered to explain a failure.
    for (QPlainTextEdit* view : dialog.findChildren<QPlainTextEdit*>()) {
      failure += view->toPlainText();
    }
    buttons->button(QDialogButtonBox::Close)->click();
  });
  action(window, "action_package_quest")->trigger();
  QVERIFY2(final_page == "completed_page", qPrintable(final_page + ": " + failure));
  QCOMPARE(boxes.get_texts(), QStringList());

  QStringList expected = TestSupport::list_files(new_root + "/data");
  QStringList names = archive_names(package);
  // Directory entries end with '/' in the listing and are removed, leaving only files to compare
  // with the data folder's files.
  names.erase(std::remove_if(names.begin(), names.end(), [](const QString& name) { return name.endsWith('/'); }),
              names.end());
  // Both lists are relative to the data folder: the archive holds the folder's contents, not the
  // folder itself.
  QCOMPARE(names, expected);
  QVERIFY(names.contains("quest.dat"));
  QVERIFY(names.contains("maps/first_map.dat"));
}

void TestUserJourneys::import_from_another_quest() {
  // The other quest: a copy of the sample with one more item and a plain script.
  const QString other = copy_sample("other");
  TestSupport::write_file(other + "/data/items/lamp.lua", "-- the lamp\n");
  TestSupport::write_file(other + "/data/scripts/tools.lua", "-- tools\n");
  // The lamp is declared with a description and with a file entry naming an author and a license.
  TestSupport::write_file(other + "/data/project_db.dat",
                          TestSupport::read_file(other + "/data/project_db.dat") +
                              "item{\n  id = \"lamp\",\n  description = \"Oil lamp\",\n}\n\n"
                              "file{\n  path = \"items/lamp.lua\",\n  author = \"Ann\",\n  license = \"MIT\",\n}\n\n");
  // Stored as the last source quest, so the import dialog starts on the other quest.
  EditorSettings().set_value(EditorSettings::import_last_source_quest, other);

  MainWindow window;
  MessageBoxRecorder boxes;
  open_sample(window);
  QVERIFY(action(window, "action_import")->isEnabled());

  QString import_button_text;
  const QStringList selection_made =
      import_paths(window, { other + "/data/items/lamp.lua", other + "/data/scripts/tools.lua" }, &import_button_text);
  QCOMPARE(selection_made.size(), 2);
  // The button text counts the selected items: 2.
  QCOMPARE(import_button_text, QString("Import 2 items"));
  QCOMPARE(boxes.get_texts(), QStringList());

  // The copies are in the open quest; the element is declared with its description and author.
  QCOMPARE(TestSupport::read_file(data_path("items/lamp.lua")), QByteArray("-- the lamp\n"));
  QCOMPARE(TestSupport::read_file(data_path("scripts/tools.lua")), QByteArray("-- tools\n"));
  QuestDatabase& database = window.get_quest().get_database();
  QVERIFY(database.exists(ResourceType::ITEM, "lamp"));
  QCOMPARE(database.get_description(ResourceType::ITEM, "lamp"), QString("Oil lamp"));
  QCOMPARE(database.get_file_author("items/lamp.lua"), QString("Ann"));
  QCOMPARE(database.get_file_license("items/lamp.lua"), QString("MIT"));
  QVERIFY(TestSupport::read_file(data_path("project_db.dat")).contains("id = \"lamp\""));
  // The source quest is untouched; the tree shows the new element.
  QVERIFY(!TestSupport::read_file(other + "/data/project_db.dat").contains("scripts/tools.lua"));
  wait_for_row(window, data_path("items/lamp.lua"));
  const QModelIndex row = files_model(window)->get_file_index(data_path("items/lamp.lua"));
  QCOMPARE(files_model(window)->data(row.siblingAtColumn(1)).toString(), QString("Oil lamp"));
  context_menu(window, data_path("items/lamp.lua"), "Open");
  QCOMPARE(tab_files(window, data_path()), QStringList{ "items/lamp.lua" });

  // An element whose id the quest has already: kept under a free id, all its files together.
  QStringList prompts;
  // The handler replaces the overwrite box: it records the text, clears apply_to_all, and answers
  // No when renaming is allowed and Cancel otherwise. The results below show that No keeps the
  // imported map under a new id.
  ImportDialog::set_overwrite_confirmation_handler(
      [&](const QString& /* title */, const QString& text, const QString& /* check_box_text */,
          bool allow_rename, bool& apply_to_all) {
        prompts << text;
        apply_to_all = false;
        return allow_rename ? QMessageBox::No : QMessageBox::Cancel;
      });
  import_paths(window, { other + "/data/maps/first_map.dat", other + "/data/maps/first_map.lua" });
  // Reset, so later tests get the normal box.
  ImportDialog::set_overwrite_confirmation_handler(nullptr);
  // Only one prompt, for the .dat file; the script follows its map to the new id without asking.
  QCOMPARE(prompts, QStringList{ "The destination file '" + data_path("maps/first_map.dat") +
                                 "' already exists.\nDo you want to overwrite it?" });
  QCOMPARE(boxes.get_texts(), QStringList());
  // The free id is the old one with the suffix _2, on both files of the map.
  QCOMPARE(TestSupport::list_files(data_path("maps")),
           (QStringList{ "first_map.dat", "first_map.lua", "first_map_2.dat", "first_map_2.lua" }));
  QCOMPARE(TestSupport::read_file(data_path("maps/first_map_2.lua")), TestSupport::read_file(other + "/data/maps/first_map.lua"));
  QCOMPARE(database.get_description(ResourceType::MAP, "first_map_2"), QString("First map"));
  QCOMPARE(database.get_description(ResourceType::MAP, "first_map"), QString("First map"));
}

void TestUserJourneys::close_the_window_with_two_modified_files() {
  // With restore turned on, closing the window stores the open files for the next start.
  EditorSettings().set_value(EditorSettings::restore_last_files, true);
  const QByteArray main_before = TestSupport::read_file(data_path("main.lua"));
  const QByteArray map_script_before = TestSupport::read_file(data_path("maps/first_map.lua"));
  {
    MainWindow window;
    MessageBoxRecorder boxes;
    open_sample(window);
    context_menu(window, data_path("main.lua"), "Open");
    type_at_end(window, "-- kept\n");
    context_menu(window, data_path("maps/first_map.dat"), "Open Script");
    type_at_end(window, "-- dropped\n");
    // Opening main.lua again makes its existing tab current.
    context_menu(window, data_path("main.lua"), "Open");
    QCOMPARE(tab_texts(window), (QStringList{ "main.lua*", "first_map.lua*" }));

    // Cancel keeps the window open with both changes.
    boxes.push_answer(QMessageBox::Cancel);
    // close() returns false when the user cancels.
    QVERIFY(!window.close());
    QCOMPARE(tab_texts(window), (QStringList{ "main.lua*", "first_map.lua*" }));

    boxes.clear();
    // Answers are taken in tab order: Save for main.lua, Discard for the map script.
    boxes.push_answer(QMessageBox::Save);
    boxes.push_answer(QMessageBox::Discard);
    QVERIFY(window.close());
    QCOMPARE(boxes.get_texts(), (QStringList{ "File 'main.lua' has been modified. Save changes?",
                                              "File 'first_map.lua' has been modified. Save changes?" }));
    QCOMPARE(boxes.get_requests().first().title, QString("Save changes"));
    QCOMPARE(boxes.get_requests().first().buttons, QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel);
  }
  // The window was destroyed at the end of the scope, so the files on disk show what was saved.
  QCOMPARE(TestSupport::read_file(data_path("main.lua")), main_before + "-- kept\n");
  QCOMPARE(TestSupport::read_file(data_path("maps/first_map.lua")), map_script_before);

  // The settings hold the open files; the next start opens them again.
  const EditorSettings settings;
  QCOMPARE(settings.get_value_string(EditorSettings::current_quest), root);
  QCOMPARE(settings.get_value_string_list(EditorSettings::last_files),
           (QStringList{ data_path("main.lua"), data_path("maps/first_map.lua") }));
  QCOMPARE(settings.get_value_string(EditorSettings::last_file), data_path("main.lua"));

  MainWindow next;
  MessageBoxRecorder boxes;
  // Empty arguments: the start falls back to the quest and files stored in the settings.
  open_startup_files(next, QString(), QString());
  QCOMPARE(next.get_quest().get_root_path(), root);
  QCOMPARE(tab_files(next, data_path()), (QStringList{ "main.lua", "maps/first_map.lua" }));
  QCOMPARE(next.get_current_editor()->get_file_path(), data_path("main.lua"));
  QCOMPARE(text_widget(next.get_current_editor())->toPlainText(), QString::fromUtf8(main_before + "-- kept\n"));
  QCOMPARE(boxes.count(), 0);
}

VELMORA_TEST_MAIN(TestUserJourneys)

#include "test_user_journeys.moc"
