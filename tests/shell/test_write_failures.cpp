// What the user reads when a file of the quest cannot be written, moved or
// deleted: each kind of write (a save, a description written to the resource
// list, an export, a new file, folder or quest, a copy) and each move, rename
// or deletion of a file, a folder or a resource keeps its own first line and
// gives the system's reason on the line below. They fail for real: a file
// size limit makes writing fail half-way ("File too large", as a full disk
// does), a read-only folder refuses new, renamed and deleted entries
// ("Permission denied"), a move into a folder that is not there finds no such
// folder ("No such file or directory") and a folder that still holds a file
// cannot be deleted alone ("Directory not empty").
#include "support/test_support.h"

#include "core/editor_exception.h"
#include "core/editor_settings.h"
#include "core/file_tools.h"
#include "core/new_quest_builder.h"
#include "core/quest.h"
#include "core/quest_properties.h"
#include "core/rename_service.h"
#include "map/map_model.h"
#include "map_editor/map_editor.h"
#include "scripts/text_editor.h"
#include "scripts/text_editor_widget.h"
#include "workspace/import_dialog.h"
#include "workspace/quest_files_model.h"

#include <QDir>
#include <QTemporaryDir>

#include <cerrno>
#include <functional>
#include <memory>

using namespace VelmoraEditor;
using TestSupport::exception_message;
using TestSupport::FileSizeLimit;

namespace {

/** A copy of the sample quest, open. */
struct Fixture {
  // Holds the sample quest's copy; check_message copies it in here and renames that copy to the
  // folder "quest", and the directory and everything in it go when the fixture is destroyed.
  QTemporaryDir dir;
  // Empty until check_message sets it to the temporary directory's path plus "/quest"; every
  // expected message has "%1" replaced by this value.
  QString root;
  // Created only after the row's preparation has run, so the quest is opened on a tree that
  // already holds any prepared files and folders.
  std::unique_ptr<Quest> quest;

  // Plain concatenation with no normalisation: data("maps/first_map.dat") gives root +
  // "/data/maps/first_map.dat", so the relative path must not start with a slash.
  QString data(const QString& relative_path) const { return root + "/data/" + relative_path; }
};

/** Makes one write (or move, or deletion), which fails, and returns the message that the user is shown. */
using Write = std::function<QString(Fixture& fixture)>;

/** The message of the exception that a call throws, or else the text of the one box it shows. */
QString shown_message(const std::function<void()>& call) {
  // The recorder stays alive for the whole call, so any box shown while the call runs is counted.
  TestSupport::MessageBoxRecorder boxes;
  // A thrown message takes precedence: if one is caught, it is returned even when boxes were also
  // shown.
  const QString thrown = exception_message(call);
  if (!thrown.isEmpty()) {
    return thrown;
  }
  // With zero or several boxes this gives a text such as "0 boxes" or "2 boxes", which can never
  // equal an expected message, so the row fails and shows the count.
  return boxes.count() == 1 ? boxes.get_texts().first() : QString("%1 boxes").arg(boxes.count());
}

// The model is built and resized before the size limit exists, so only the save meets the limit.
QString save_map(Fixture& fixture) {
  MapModel map(*fixture.quest, "first_map");
  map.set_size(QSize(640, 480));
  // The limit lasts until the function returns, which covers the save inside exception_message.
  FileSizeLimit full_disk;
  return exception_message([&]() { map.save(); });
}

// No size limit here: the row makes "data" read-only, so the failure is a refused entry rather
// than a short write.
QString save_quest_properties(Fixture& fixture) {
  QuestProperties properties(*fixture.quest);
  properties.set_title("Another title");
  return exception_message([&]() { properties.save(); });
}

QString edit_description_in_quest_tree(Fixture& fixture) {
  QuestFilesModel model(*fixture.quest);
  QModelIndex index;
  // The model reads its folders in the background.
  const bool found = QTest::qWaitFor(
      [&]() { return (index = model.get_file_index(fixture.data("maps/first_map.dat"))).isValid(); },
      TestSupport::scaled_ms(5000));
  // This text cannot match any expected message, so a missing row fails the comparison with a
  // readable reason.
  if (!found) {
    return "The map's row did not appear";
  }
  FileSizeLimit full_disk;
  // Column 1 of the map's row is edited; per its row, the resulting write goes to project_db.dat,
  // not to the map file.
  return shown_message([&]() { model.setData(index.siblingAtColumn(1), "A new description", Qt::EditRole); });
}

QString save_script_in_its_tab(Fixture& fixture) {
  TextEditor editor(*fixture.quest, fixture.data("main.lua"));
  // The inserted line makes the text differ from the file, so try_save has something to write.
  editor.get_text_widget().insertPlainText("-- A new line\n");
  FileSizeLimit full_disk;
  // The expected first line for this row names only 'main.lua', not the full path.
  return shown_message([&]() { editor.try_save(); });
}

QString export_map_to_png(Fixture& fixture) {
  MapEditor editor(*fixture.quest, fixture.data("maps/first_map.dat"));
  // The pushed answer is the path the export receives from the picker, so no real dialog is needed
  // to choose the PNG's name.
  TestSupport::PickerRecorder pickers;
  pickers.push_answer(fixture.root + "/first_map.png");
  FileSizeLimit full_disk;
  return shown_message([&]() { editor.export_to_image(); });
}

QString create_map(Fixture& fixture) {
  FileSizeLimit full_disk;
  return exception_message([&]() {
    fixture.quest->create_resource_element(ResourceType::MAP, "second_map", "Second map", {}, {});
  });
}

QString create_file_from_text(Fixture& fixture) {
  FileSizeLimit full_disk;
  return exception_message([&]() {
    fixture.quest->create_file_from_string(fixture.data("shaders/new.glsl"), "void main() {}\n");
  });
}

// An empty file has no bytes for the size limit to stop, so this write can fail only through the
// read-only folder set by its row.
QString create_empty_script(Fixture& fixture) {
  return exception_message([&]() { fixture.quest->create_script(fixture.data("maps/second_map.lua")); });
}

QString create_folder(Fixture& fixture) {
  return exception_message([&]() { fixture.quest->create_dir(fixture.data("maps/dungeons")); });
}

// This form takes the parent and the name separately, and its message names only 'dungeons'.
QString create_folder_named_in_its_parent(Fixture& fixture) {
  return exception_message([&]() { fixture.quest->create_dir(fixture.data("maps"), "dungeons"); });
}

/** A new quest in the folder "new_quest" of the quest's root, or in the one given below it. */
QString create_quest(Fixture& fixture, int contents_mode, const QString& inner_folder = QString()) {
  NewQuestBuilder::NewQuestConfig config;
  config.contents_mode = contents_mode;
  // inner_folder is appended as given, so "/inner" yields root + "/new_quest/inner".
  config.quest_path = fixture.root + "/new_quest" + inner_folder;
  config.title = "New quest";
  return exception_message([&]() { NewQuestBuilder::create_initial_quest_files(config); });
}

QString create_empty_quest(Fixture& fixture) {
  // The folder is made before the limit is set, so the first thing that fails is writing the quest
  // properties, not creating folders.
  QDir().mkpath(fixture.root + "/new_quest");
  FileSizeLimit full_disk;
  return create_quest(fixture, 1);
}

QString copy_file_of_a_tree(Fixture& fixture) {
  FileSizeLimit full_disk;
  return exception_message(
      [&]() { FileTools::copy_recursive(fixture.data("maps/first_map.dat"), fixture.root + "/copy.dat"); });
}

// check_message has already created "new_quest" and made it read-only for this row, so the copy
// cannot create "maps" inside it.
QString copy_folder(Fixture& fixture) {
  return exception_message(
      [&]() { FileTools::copy_recursive(fixture.data("maps"), fixture.root + "/new_quest/maps"); });
}

QString import_file(Fixture& fixture) {
  // This is a sibling of the quest's root inside the same temporary directory, so the expected
  // "%1_source" becomes root + "_source".
  const QString source_root = fixture.root + "_source";
  QDir().rename(TestSupport::copy_sample_quest(fixture.dir), source_root);
  // notes.lua exists only in the source quest, so the import has a file to copy that is not
  // already in the target.
  TestSupport::write_file(source_root + "/data/maps/notes.lua", "-- Notes\n");
  // The setting is written before the dialog is constructed.
  EditorSettings().set_value(EditorSettings::import_last_source_quest, source_root);
  ImportDialog dialog(*fixture.quest);
  FileSizeLimit full_disk;
  return exception_message([&]() { dialog.import_path(source_root + "/data/maps/notes.lua", false); });
}

// Moves and deletions, in a quest whose maps folder also holds the folder
// "dungeons" with a file and an empty folder "deep" in it (see
// failed_move_or_deletion_gives_the_reason).

QString rename_file(Fixture& fixture) {
  // Both paths are in data/maps, which the row makes read-only, so the rename is refused there.
  return exception_message([&]() {
    fixture.quest->rename_file(fixture.data("maps/first_map.lua"), fixture.data("maps/notes.lua"));
  });
}

QString move_file(Fixture& fixture) {
  return exception_message(
      [&]() { fixture.quest->rename_file(fixture.data("main.lua"), fixture.data("maps/main.lua")); });
}

// "gone" is never created, so the system finds no such folder.
QString move_file_to_missing_folder(Fixture& fixture) {
  return exception_message(
      [&]() { fixture.quest->rename_file(fixture.data("main.lua"), fixture.data("gone/main.lua")); });
}

QString delete_file(Fixture& fixture) {
  return exception_message([&]() { fixture.quest->delete_file(fixture.data("maps/first_map.lua")); });
}

// Deleting the map resource removes first_map.dat, which is the file the expected message names.
QString delete_map(Fixture& fixture) {
  return exception_message([&]() { fixture.quest->delete_resource_element(ResourceType::MAP, "first_map"); });
}

// "deep" is empty, but its parent "dungeons" is read-only, and removing an entry needs write
// access to the parent.
QString delete_empty_folder(Fixture& fixture) {
  return exception_message([&]() { fixture.quest->delete_dir(fixture.data("maps/dungeons/deep")); });
}

// "dungeons" still holds notes.txt and "deep", so deleting it on its own fails with ENOTEMPTY and
// no read-only folder is needed.
QString delete_folder_alone(Fixture& fixture) {
  return exception_message([&]() { fixture.quest->delete_dir(fixture.data("maps/dungeons")); });
}

// With "dungeons" read-only, its contents cannot be removed, and the expected message starts with
// "Failed to" rather than "Cannot".
QString delete_folder_tree(Fixture& fixture) {
  return exception_message([&]() { fixture.quest->delete_dir_recursive(fixture.data("maps/dungeons")); });
}

QString delete_language(Fixture& fixture) {
  return exception_message([&]() { fixture.quest->delete_resource_element(ResourceType::LANGUAGE, "en"); });
}

QString rename_folder(Fixture& fixture) {
  return exception_message(
      [&]() { fixture.quest->rename_dir(fixture.data("maps/dungeons"), fixture.data("maps/caves")); });
}

QString move_folder_to_missing_folder(Fixture& fixture) {
  return exception_message(
      [&]() { fixture.quest->rename_dir(fixture.data("maps/dungeons"), fixture.data("gone/dungeons")); });
}

QString rename_map(Fixture& fixture) {
  return exception_message(
      [&]() { fixture.quest->rename_resource_element(ResourceType::MAP, "first_map", "second_map"); });
}

// The slash in the new id places the map file under "gone", a folder that does not exist.
QString move_map_to_missing_folder(Fixture& fixture) {
  return exception_message(
      [&]() { fixture.quest->rename_resource_element(ResourceType::MAP, "first_map", "gone/first_map"); });
}

QString rename_tileset_with_references(Fixture& fixture) {
  return exception_message([&]() {
    RenameService(*fixture.quest)
        .rename_resource_element_with_references(ResourceType::TILESET, "overworld", "forest");
  });
}

QString rename_language(Fixture& fixture) {
  return exception_message(
      [&]() { fixture.quest->rename_resource_element(ResourceType::LANGUAGE, "en", "fr"); });
}

QString move_sprite_image_with_references(Fixture& fixture) {
  return exception_message([&]() {
    // The destination folder sprites/gone does not exist, so the image's move fails with ENOENT.
    RenameService(*fixture.quest)
        .rename_sprite_image_with_references(fixture.data("sprites/hero.png"),
                                             fixture.data("sprites/gone/hero.png"));
  });
}

}  // namespace

// Registers std::function as a metatype so it can be stored in a QTest column and read back with
// QFETCH.
Q_DECLARE_METATYPE(Write)

class TestWriteFailures : public QObject {
  Q_OBJECT

private slots:
  // Qt Test calls each _data slot first, then runs the matching slot once per row it added.
  void failed_write_gives_the_reason_data();
  void failed_write_gives_the_reason();
  void failed_move_or_deletion_gives_the_reason_data();
  void failed_move_or_deletion_gives_the_reason();

private:
  // Shared by both test slots; prepare may be null, which adds nothing to the quest's copy.
  void check_message(const std::function<void(Fixture&)>& prepare);
};

namespace {

// Both data slots use these columns; the names must match the QFETCH calls in check_message.
void add_columns() {
  QTest::addColumn<Write>("write");
  // The folder (under the quest's root) made read-only for the write; without
  // one, the write itself makes sure that it fails (no file may grow beyond a
  // byte, a folder is not there or not empty).
  QTest::addColumn<QString>("read_only_folder");
  QTest::addColumn<QString>("first_line");  // "%1": the quest's root.
  // An errno value, turned into the system's text by system_reason when the expected message is
  // built.
  QTest::addColumn<int>("error_number");
}

}  // namespace

void TestWriteFailures::failed_write_gives_the_reason_data() {
  add_columns();

  QTest::newRow("map saved through its model")
      << Write(save_map) << ""
      << "Cannot save map data file '%1/data/maps/first_map.dat'" << EFBIG;
  QTest::newRow("quest properties saved in a read-only folder")
      << Write(save_quest_properties) << "data"
      << "Cannot write file '%1/data/quest.dat'" << EACCES;
  QTest::newRow("description edited in the quest tree")
      << Write(edit_description_in_quest_tree) << ""
      << "Cannot write file '%1/data/project_db.dat'" << EFBIG;
  QTest::newRow("script saved in its text tab") << Write(save_script_in_its_tab) << ""
                                                << "Cannot write file 'main.lua'" << EFBIG;
  QTest::newRow("map exported to PNG") << Write(export_map_to_png) << ""
                                       << "Cannot save the image of the map to '%1/first_map.png'" << EFBIG;
  QTest::newRow("new map") << Write(create_map) << ""
                           << "Cannot save map data file '%1/data/maps/second_map.dat'" << EFBIG;
  QTest::newRow("new file from a text") << Write(create_file_from_text) << ""
                                        << "Cannot write file '%1/data/shaders/new.glsl'" << EFBIG;
  QTest::newRow("new empty file in a read-only folder")
      << Write(create_empty_script) << "data/maps"
      << "Cannot create file '%1/data/maps/second_map.lua'" << EACCES;
  QTest::newRow("new folder in a read-only folder")
      << Write(create_folder) << "data/maps"
      << "Cannot create folder '%1/data/maps/dungeons'" << EACCES;
  QTest::newRow("new folder named in its parent") << Write(create_folder_named_in_its_parent) << "data/maps"
                                                  << "Cannot create folder 'dungeons'" << EACCES;
  // With new_quest already existing, the first failing step reports a fixed line with no path.
  QTest::newRow("new empty quest") << Write(create_empty_quest) << ""
                                   << "Could not create quest properties." << EFBIG;
  // check_message creates "new_quest" and makes it read-only, so the builder cannot create the
  // data folder inside it.
  QTest::newRow("new empty quest in a read-only folder")
      << Write([](Fixture& fixture) { return create_quest(fixture, 1); }) << "new_quest"
      << "Could not create data directory." << EACCES;
  // The inner folder itself cannot be created inside the read-only "new_quest", and that folder's
  // path is what the message reports.
  QTest::newRow("new quest in a read-only folder")
      << Write([](Fixture& fixture) { return create_quest(fixture, 0, "/inner"); }) << "new_quest"
      << "Cannot create folder '%1/new_quest/inner'" << EACCES;
  QTest::newRow("file copied as a tree")
      << Write(copy_file_of_a_tree) << ""
      << "Cannot copy file '%1/data/maps/first_map.dat' to '%1/copy.dat'" << EFBIG;
  QTest::newRow("folder copied into a read-only folder")
      << Write(copy_folder) << "new_quest"
      << "Cannot create folder '%1/new_quest/maps'" << EACCES;
  // Each "%1" is replaced by the root, so "%1_source" matches the source_root that import_file
  // builds.
  QTest::newRow("file imported from another quest")
      << Write(import_file) << ""
      << "Failed to copy file '%1_source/data/maps/notes.lua' to '%1/data/maps/notes.lua'" << EFBIG;
}

void TestWriteFailures::failed_write_gives_the_reason() {
  // Write rows need no extra files, so no preparation runs.
  check_message(nullptr);
}

void TestWriteFailures::failed_move_or_deletion_gives_the_reason_data() {
  add_columns();

  QTest::newRow("file renamed in a read-only folder")
      << Write(rename_file) << "data/maps"
      << "Cannot rename file '%1/data/maps/first_map.lua'" << EACCES;
  QTest::newRow("file moved into a read-only folder") << Write(move_file) << "data/maps"
                                                      << "Cannot rename file '%1/data/main.lua'" << EACCES;
  QTest::newRow("file moved into a folder that is not there")
      << Write(move_file_to_missing_folder) << ""
      << "Cannot rename file '%1/data/main.lua'" << ENOENT;
  QTest::newRow("sprite image moved with its references into a folder that is not there")
      << Write(move_sprite_image_with_references) << ""
      << "Cannot rename file '%1/data/sprites/hero.png'" << ENOENT;
  QTest::newRow("file deleted in a read-only folder")
      << Write(delete_file) << "data/maps"
      << "Cannot delete file '%1/data/maps/first_map.lua'" << EACCES;
  QTest::newRow("map deleted in a read-only folder")
      << Write(delete_map) << "data/maps"
      << "Cannot delete file '%1/data/maps/first_map.dat'" << EACCES;
  QTest::newRow("empty folder deleted in a read-only folder")
      << Write(delete_empty_folder) << "data/maps/dungeons"
      << "Cannot delete folder '%1/data/maps/dungeons/deep'" << EACCES;
  // No folder is made read-only; only the contents that the preparation added make this deletion
  // fail.
  QTest::newRow("folder that holds a file deleted alone")
      << Write(delete_folder_alone) << ""
      << "Cannot delete folder '%1/data/maps/dungeons'" << ENOTEMPTY;
  QTest::newRow("folder deleted with its read-only content")
      << Write(delete_folder_tree) << "data/maps/dungeons"
      << "Failed to delete folder '%1/data/maps/dungeons'" << EACCES;
  QTest::newRow("language deleted with its read-only folder")
      << Write(delete_language) << "data/languages/en"
      << "Failed to delete folder '%1/data/languages/en'" << EACCES;
  QTest::newRow("folder renamed in a read-only folder")
      << Write(rename_folder) << "data/maps"
      << "Cannot rename file '%1/data/maps/dungeons'" << EACCES;
  QTest::newRow("folder moved into a folder that is not there")
      << Write(move_folder_to_missing_folder) << ""
      << "Cannot rename file '%1/data/maps/dungeons'" << ENOENT;
  QTest::newRow("map renamed in a read-only folder")
      << Write(rename_map) << "data/maps"
      << "Cannot rename file '%1/data/maps/first_map.dat'" << EACCES;
  QTest::newRow("map moved into a folder that is not there")
      << Write(move_map_to_missing_folder) << ""
      << "Cannot rename file '%1/data/maps/first_map.dat'" << ENOENT;
  QTest::newRow("tileset renamed with its references in a read-only folder")
      << Write(rename_tileset_with_references) << "data/tilesets"
      << "Cannot rename file '%1/data/tilesets/overworld.dat'" << EACCES;
  QTest::newRow("language renamed in a read-only folder")
      << Write(rename_language) << "data/languages"
      << "Cannot rename file '%1/data/languages/en'" << EACCES;
}

void TestWriteFailures::failed_move_or_deletion_gives_the_reason() {
  // Gives every move and deletion row the "dungeons" folder, holding a file and the empty folder
  // "deep".
  check_message([](Fixture& fixture) {
    TestSupport::write_file(fixture.data("maps/dungeons/notes.txt"), "Notes\n");
    // A failing QVERIFY here returns only from this lambda, which is why check_message checks
    // currentTestFailed after calling it.
    QVERIFY(QDir().mkpath(fixture.data("maps/dungeons/deep")));
  });
}

/** Runs the row's operation on a copy of the sample quest, prepared, and compares the message shown. */
void TestWriteFailures::check_message(const std::function<void(Fixture&)>& prepare) {
  QFETCH(Write, write);
  QFETCH(QString, read_only_folder);
  QFETCH(QString, first_line);
  QFETCH(int, error_number);

  Fixture fixture;
  QVERIFY(fixture.dir.isValid());
  fixture.root = fixture.dir.path() + "/quest";
  // copy_sample_quest returns the copy's path inside the temporary directory, and renaming it
  // gives the fixed name that the expected messages rely on.
  QVERIFY(QDir().rename(TestSupport::copy_sample_quest(fixture.dir), fixture.root));
  if (prepare) {
    prepare(fixture);
    // Stops this row if the preparation reported a failure, since its QVERIFY could not return
    // from check_message itself.
    QVERIFY(!QTest::currentTestFailed());
  }
  // Opened after the preparation, so the quest sees "dungeons" and "deep" when it is created.
  fixture.quest = std::make_unique<Quest>(fixture.root);
  // The text first, unchanged; the system's reason on the line below.
  const QString expected =
      QString(first_line).replace("%1", fixture.root) + "\n" + TestSupport::system_reason(error_number);

  if (read_only_folder.isEmpty()) {
    QCOMPARE(write(fixture), expected);
    return;
  }
  // Root writes anywhere: the write is made by an unprivileged process.
  const QString folder = fixture.root + "/" + read_only_folder;
  // Makes the folder if it is missing ("new_quest" in several rows), so it exists before it is
  // made read-only.
  QVERIFY(QDir().mkpath(folder));
  // The result comes back as an exit-style code instead of a QCOMPARE, because the check runs in
  // the unprivileged process; 0 means the shown message matched.
  const int result = TestSupport::run_with_read_only_folder(folder, [&]() {
    const QString message = write(fixture);
    if (message != expected) {
      // Both texts are printed here because only the numeric result reaches this process's
      // comparison.
      qWarning("Shown:    %s\nExpected: %s", qPrintable(message), qPrintable(expected));
      return 1;
    }
    return 0;
  });
  QCOMPARE(result, 0);
}

VELMORA_TEST_MAIN(TestWriteFailures)
#include "test_write_failures.moc"
