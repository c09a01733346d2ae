// The main window's renaming from the quest tree and the rewriting of
// references in map and sprite files that follows a rename.
#include "support/test_support.h"
#include "modal_dialog_answerer.h"

#include "core/editor_exception.h"
#include "core/editor_settings.h"
#include "core/quest.h"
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

namespace {

using FileMap = std::map<QString, QByteArray>;

class FakeEditor : public Editor {
public:
  FakeEditor(Quest& quest, const QString& path) :
    Editor(quest, path) {
    set_close_confirm_message(QString("File '%1' has been modified. Save changes?").arg(get_file_name()));
  }

  void save() override {
    if (save_fails) {
      throw EditorException("Cannot save " + get_file_name());
    }
    saved = true;
  }

  void modify() { try_command(new QUndoCommand("Change")); }

  bool saved = false;
  bool save_fails = false;
};

EditorTabs::EditorFactory fake_factory() {
  return [](Quest& quest, const QString& path) -> std::unique_ptr<Editor> {
    return std::make_unique<FakeEditor>(quest, path);
  };
}

/** A map file: its properties, then a teletransporter whose lines are given. */
QByteArray map_text(const QByteArray& properties_lines, const QByteArray& entity_lines = QByteArray()) {
  QByteArray text = "properties{\n  x = 0,\n  y = 0,\n  width = 320,\n  height = 240,\n" + properties_lines + "}\n";
  if (!entity_lines.isEmpty()) {
    text += "\nteletransporter{\n  layer = 0,\n  x = 0,\n  y = 0,\n" + entity_lines + "}\n";
  }
  return text;
}

QByteArray sprite_text(const QByteArray& src_image_line) {
  return "animation{\n  name = \"walking\",\n" + src_image_line +
         "  directions = {\n    { x = 0, y = 0, frame_width = 16, frame_height = 16 },\n  },\n}\n";
}

}  // namespace

class TestMainWindowRefactoring : public QObject {
  Q_OBJECT

private slots:
  void init();
  void cleanup();

  void rewrite_table_data();
  void rewrite_table();
  void rewrite_values_with_backslashes();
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

  std::unique_ptr<QTemporaryDir> dir;
  QString root;
};

void TestMainWindowRefactoring::init() {
  QSettings().clear();
  dir = std::make_unique<QTemporaryDir>();
  QVERIFY(dir->isValid());
  root = QFileInfo(dir->path()).canonicalFilePath() + "/quest";
}

void TestMainWindowRefactoring::cleanup() {
  ModalDialogAnswerer::cancel_all();
  dir.reset();
}

void TestMainWindowRefactoring::make_quest(const QStringList& elements, const FileMap& files) {
  TestSupport::write_file(root + "/data/quest.dat", "quest{\n  velmora_version = \"2.0\",\n}\n\n");
  QByteArray database;
  for (const QString& element : elements) {
    const QString type = element.section(':', 0, 0);
    QString id = element.section(':', 1);
    id.replace("\\", "\\\\").replace("\"", "\\\"");
    database += (type + "{\n  id = \"" + id + "\",\n  description = \"\",\n}\n\n").toUtf8();
  }
  TestSupport::write_file(root + "/data/project_db.dat", database);
  for (const auto& file : files) {
    TestSupport::write_file(root + "/data/" + file.first, file.second);
  }
}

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

void TestMainWindowRefactoring::rewrite_table_data() {
  QTest::addColumn<QString>("kind");
  QTest::addColumn<QStringList>("elements");
  QTest::addColumn<QString>("old_id");
  QTest::addColumn<QString>("new_id");
  QTest::addColumn<FileMap>("before");
  QTest::addColumn<FileMap>("after");  // Null content: the file is gone.
  QTest::addColumn<QStringList>("reloaded");

  QTest::newRow("map, quoted and not, and an id that starts with the old one")
      << "map" << QStringList{ "map:a", "map:first", "map:other" } << "a" << "b"
      << FileMap{ { "maps/a.dat", map_text("", "  destination_map = \"a\",\n  destination = \"in\",\n") },
                  { "maps/first.dat", map_text("", "  destination_map = \"a\",\n  destination = \"x\",\n"
                                                    "  destination_map = a,\n  destination = \"y\",\n"
                                                    "  destination_map = \"ab\",\n  destination = \"z\",\n") },
                  { "maps/other.dat", map_text("", "  destination_map = \"ab\",\n  destination = \"z\",\n") } }
      << FileMap{ { "maps/a.dat", QByteArray() },
                  { "maps/b.dat", map_text("", "  destination_map = \"b\",\n  destination = \"in\",\n") },
                  { "maps/first.dat", map_text("", "  destination_map = \"b\",\n  destination = \"x\",\n"
                                                    "  destination_map = \"b\",\n  destination = \"y\",\n"
                                                    "  destination_map = \"ab\",\n  destination = \"z\",\n") },
                  { "maps/other.dat", map_text("", "  destination_map = \"ab\",\n  destination = \"z\",\n") } }
      << QStringList{ "maps/first.dat" };

  QTest::newRow("map id with regular-expression characters")
      << "map" << QStringList{ "map:a.b+", "map:m" } << "a.b+" << "c"
      << FileMap{ { "maps/a.b+.dat", map_text("") },
                  { "maps/m.dat", map_text("", "  destination_map = \"a.b+\",\n"
                                                "  destination_map = \"axb+\",\n"
                                                "  destination_map = \"a.bb\",\n") } }
      << FileMap{ { "maps/c.dat", map_text("") },
                  { "maps/m.dat", map_text("", "  destination_map = \"c\",\n"
                                                "  destination_map = \"axb+\",\n"
                                                "  destination_map = \"a.bb\",\n") } }
      << QStringList{ "maps/m.dat" };

  QTest::newRow("map ids with quotes")
      << "map" << QStringList{ "map:say \"hi\"", "map:m" } << "say \"hi\"" << "it's \"ok\""
      << FileMap{ { "maps/say \"hi\".dat", map_text("") },
                  { "maps/m.dat", map_text("", "  destination_map = \"say \\\"hi\\\"\",\n"
                                                "  destination_map = \"say \\\"hi\\\"x\",\n") } }
      << FileMap{ { "maps/it's \"ok\".dat", map_text("") },
                  { "maps/m.dat", map_text("", "  destination_map = \"it's \\\"ok\\\"\",\n"
                                                "  destination_map = \"say \\\"hi\\\"x\",\n") } }
      << QStringList{ "maps/m.dat" };

  QTest::newRow("tileset: the map's own only")
      << "tileset" << QStringList{ "tileset:old", "map:m", "map:n" } << "old" << "new"
      << FileMap{ { "tilesets/old.dat", "" },
                  { "maps/m.dat", map_text("  tileset = \"old\",\n", "  tileset = \"old\",\n") },
                  { "maps/n.dat", map_text("  tileset = old,\n") } }
      << FileMap{ { "tilesets/new.dat", "" },
                  { "maps/m.dat", map_text("  tileset = \"new\",\n", "  tileset = \"old\",\n") },
                  { "maps/n.dat", map_text("  tileset = \"new\",\n") } }
      << QStringList{ "maps/m.dat", "maps/n.dat" };

  QTest::newRow("music")
      << "music" << QStringList{ "music:village", "map:m" } << "village" << "town"
      << FileMap{ { "musics/village.ogg", "music" },
                  { "maps/m.dat", map_text("  music = \"village\",\n", "  music = village,\n") } }
      << FileMap{ { "musics/town.ogg", "music" },
                  { "maps/m.dat", map_text("  music = \"town\",\n", "  music = \"town\",\n") } }
      << QStringList{ "maps/m.dat" };

  QTest::newRow("enemy breed")
      << "enemy" << QStringList{ "enemy:slime", "map:m" } << "slime" << "blob"
      << FileMap{ { "enemies/slime.lua", "" },
                  { "maps/m.dat", map_text("", "  breed = \"slime\",\n  breed = \"slime_king\",\n") } }
      << FileMap{ { "enemies/blob.lua", "" },
                  { "maps/m.dat", map_text("", "  breed = \"blob\",\n  breed = \"slime_king\",\n") } }
      << QStringList{ "maps/m.dat" };

  QTest::newRow("custom entity model")
      << "entity" << QStringList{ "entity:lever", "map:m", "map:n" } << "lever" << "switch_lever"
      << FileMap{ { "entities/lever.lua", "" },
                  { "maps/m.dat", map_text("", "  model = \"lever\",\n") },
                  { "maps/n.dat", map_text("", "  model = \"other\",\n") } }
      << FileMap{ { "entities/switch_lever.lua", "" },
                  { "maps/m.dat", map_text("", "  model = \"switch_lever\",\n") },
                  { "maps/n.dat", map_text("", "  model = \"other\",\n") } }
      << QStringList{ "maps/m.dat" };

  QTest::newRow("sprite image")
      << "image" << QStringList{ "sprite:hero", "sprite:npc", "sprite:shadow" } << "hero/old.png" << "hero/new.png"
      << FileMap{ { "sprites/hero/old.png", "png" },
                  { "sprites/hero.dat", sprite_text("  src_image = \"hero/old.png\",\n") },
                  { "sprites/npc.dat", sprite_text("  src_image = hero/old.png,\n") },
                  { "sprites/shadow.dat", sprite_text("  src_image = \"hero/old.png2\",\n") } }
      << FileMap{ { "sprites/hero/old.png", QByteArray() },
                  { "sprites/hero/new.png", "png" },
                  { "sprites/hero.dat", sprite_text("  src_image = \"hero/new.png\",\n") },
                  { "sprites/npc.dat", sprite_text("  src_image = hero/old.png,\n") },
                  { "sprites/shadow.dat", sprite_text("  src_image = \"hero/old.png2\",\n") } }
      << QStringList{ "sprites/hero.dat" };
}

void TestMainWindowRefactoring::rewrite_table() {
  QFETCH(QString, kind);
  QFETCH(QStringList, elements);
  QFETCH(QString, old_id);
  QFETCH(QString, new_id);
  QFETCH(FileMap, before);
  QFETCH(FileMap, after);
  QFETCH(QStringList, reloaded);

  make_quest(elements, before);
  MainWindow window;
  MessageBoxRecorder boxes;
  QVERIFY(window.open_quest(root));

  // A tab on every map and sprite file that stays.
  QStringList tab_files;
  for (const auto& file : before) {
    const auto kept = after.find(file.first);
    if (kept != after.end() && !kept->second.isNull() && file.first.endsWith(".dat") &&
        (file.first.startsWith("maps/") || file.first.startsWith("sprites/"))) {
      tab_files << file.first;
    }
  }
  const QMap<QString, Editor*> editors = open_tabs(window, tab_files);
  QCOMPARE(window.get_editor_tabs().count(), tab_files.size());

  if (kind == "map") {
    window.refactor_map_id(old_id, new_id);
  } else if (kind == "tileset") {
    window.refactor_tileset_id(old_id, new_id);
  } else if (kind == "music") {
    window.refactor_music_id(old_id, new_id);
  } else if (kind == "enemy") {
    window.refactor_enemy_id(old_id, new_id);
  } else if (kind == "entity") {
    window.refactor_custom_entity_id(old_id, new_id);
  } else {
    window.refactor_image_file(root + "/data/sprites/" + old_id, root + "/data/sprites/" + new_id);
  }
  QVERIFY2(boxes.count() == 0, qPrintable(boxes.get_texts().join("\n")));

  for (const auto& file : after) {
    const QString path = root + "/data/" + file.first;
    if (file.second.isNull()) {
      QVERIFY2(!QFileInfo::exists(path), qPrintable(path));
    } else {
      QCOMPARE(QString::fromUtf8(TestSupport::read_file(path)), QString::fromUtf8(file.second));
    }
  }

  // The tabs of the files that changed were reloaded in place; the others kept their editor.
  EditorTabs& tabs = window.get_editor_tabs();
  QCOMPARE(tabs.count(), tab_files.size());
  for (int i = 0; i < tab_files.size(); ++i) {
    const QString& file = tab_files.at(i);
    QCOMPARE(tabs.find_editor(root + "/data/" + file), i);
    const bool same_editor = tabs.get_editor(i)->property("opened_by_test").toBool();
    QVERIFY2(same_editor == !reloaded.contains(file), qPrintable(file));
  }
}

void TestMainWindowRefactoring::rewrite_values_with_backslashes() {
  // Such values come from files written by hand; they are compared and
  // written as the content of Lua string literals.
  make_quest({ "map:m" }, { { "maps/m.dat", map_text("", "  destination_map = \"a\\\\b\",\n"
                                                          "  destination_map = \"a\\\\bc\",\n") } });
  MainWindow window;
  MessageBoxRecorder boxes;
  QVERIFY(window.open_quest(root));
  QVERIFY(window.update_destination_map_in_map("m", "a\\b", "c\\1$0\"\\"));
  QCOMPARE(TestSupport::read_file(root + "/data/maps/m.dat"),
           map_text("", "  destination_map = \"c\\\\1$0\\\"\\\\\",\n"
                        "  destination_map = \"a\\\\bc\",\n"));
  QVERIFY(!window.update_destination_map_in_map("missing", "a", "b"));
}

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

  window.refactor_map_id("a", "b");

  const QString long_path = root + "/data/maps/" + long_id + ".dat";
  // The error names the file that could not be written.
  QCOMPARE(boxes.count(), 1);
  QVERIFY2(boxes.get_texts().first().contains("'" + long_path + "'"), qPrintable(boxes.get_texts().first()));
  QVERIFY(QFileInfo::exists(root + "/data/maps/b.dat"));
  const QByteArray changed = map_text("", "  destination_map = \"b\",\n");
  QCOMPARE(TestSupport::read_file(root + "/data/maps/first.dat"), changed);
  QCOMPARE(TestSupport::read_file(long_path), map_text("", reference));
  QCOMPARE(TestSupport::read_file(root + "/data/maps/z_last.dat"), map_text("", reference));

  EditorTabs& tabs = window.get_editor_tabs();
  QVERIFY(!tabs.get_editor(tabs.find_editor(root + "/data/maps/first.dat"))->property("opened_by_test").toBool());
  QVERIFY(tabs.get_editor(tabs.find_editor(root + "/data/maps/z_last.dat"))->property("opened_by_test").toBool());
  Q_UNUSED(editors);
}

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
  auto* editor = static_cast<FakeEditor*>(open_tabs(window, { "maps/m.dat" }).value("maps/m.dat"));
  editor->modify();
  editor->save_fails = save_fails;
  boxes.push_answer(answer);

  window.refactor_map_id("a", "b");

  const GuiTools::MessageBoxRequest& question = boxes.get_requests().first();
  QCOMPARE(question.title, QString("Unsaved changes"));
  QCOMPARE(question.text, QString("All files must be saved before this operation.\nDo you want to save them now?"));
  QCOMPARE(question.buttons, QMessageBox::SaveAll | QMessageBox::Cancel);
  QCOMPARE(question.default_button, QMessageBox::SaveAll);
  QCOMPARE(QFileInfo::exists(root + "/data/maps/b.dat"), runs);
  QCOMPARE(TestSupport::read_file(root + "/data/maps/m.dat"),
           map_text("", runs ? "  destination_map = \"b\",\n" : "  destination_map = \"a\",\n"));
}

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
  Editor* editor = open_tabs(window, { modified, "main.lua" }).value(modified);
  QVERIFY(editor != nullptr);
  editor->get_undo_stack().push(new QUndoCommand("Edit"));
  window.get_editor_tabs().setCurrentIndex(1);

  bool dialog_shown = false;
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
  QVERIFY(QFileInfo::exists(root + "/data/" + modified));
  QVERIFY(editor->has_unsaved_changes());
}

void TestMainWindowRefactoring::resource_folders_keep_their_names() {
  make_quest({}, { { "maps/.keep", "" } });
  MainWindow window;
  MessageBoxRecorder boxes;
  QVERIFY(window.open_quest(root));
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
  QCOMPARE(boxes.count(), 0);
  QVERIFY(QFileInfo(root + "/data/maps").isDir());
}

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

  const QString name = QFileInfo(path).fileName();
  QCOMPARE(label, "New name for file '" + name + "':");
  QCOMPARE(initial_text, name);
  QCOMPARE(boxes.get_texts(), messages);
  QCOMPARE(TestSupport::read_file(root + "/data/" + new_path), QByteArray("-- menu\n"));
}

void TestMainWindowRefactoring::rename_resource_element_data() {
  QTest::addColumn<bool>("update_references");
  QTest::newRow("with references") << true;
  QTest::newRow("without references") << false;
}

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
  ModalDialogAnswerer::answer<InputDialogWithCheckBox>([&](InputDialogWithCheckBox& dialog) {
    initial_value = dialog.get_value();
    initially_checked = dialog.is_checked();
    dialog.set_value(answer);
    dialog.set_checked(update_sprites);
    dialog.accept();
  });
  window.rename_file_requested(window.get_quest(), root + "/data/sprites/hero/body.png");

  QCOMPARE(boxes.get_texts(), QStringList());
  QCOMPARE(initial_value, QString("hero/body.png"));
  QVERIFY(initially_checked);
  QVERIFY(!QFileInfo::exists(root + "/data/sprites/hero/body.png"));
  QCOMPARE(TestSupport::read_file(root + "/data/sprites/" + answer), QByteArray("png"));
  const QString src_image = update_sprites ? answer : "hero/body.png";
  QCOMPARE(TestSupport::read_file(root + "/data/sprites/hero.dat"),
           sprite_text("  src_image = \"" + src_image.toUtf8() + "\",\n"));
}

VELMORA_TEST_MAIN(TestMainWindowRefactoring)

#include "test_main_window_refactoring.moc"
