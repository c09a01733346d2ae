// What the user reads when a file of the quest cannot be written: each kind
// of write (a save, a description written to the resource list, an export,
// a new file, folder or quest, a copy) keeps its own first line and gives the
// system's reason on the line below. The writes fail for real: a file size
// limit makes writing fail half-way ("File too large", as a full disk does),
// and a read-only folder refuses new entries ("Permission denied").
#include "support/test_support.h"

#include "core/editor_exception.h"
#include "core/editor_settings.h"
#include "core/file_tools.h"
#include "core/new_quest_builder.h"
#include "core/quest.h"
#include "core/quest_properties.h"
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
  QTemporaryDir dir;
  QString root;
  std::unique_ptr<Quest> quest;

  QString data(const QString& relative_path) const { return root + "/data/" + relative_path; }
};

/** Makes one write, which fails, and returns the message that the user is shown. */
using Write = std::function<QString(Fixture& fixture)>;

/** The message of the exception that a call throws, or else the text of the one box it shows. */
QString shown_message(const std::function<void()>& call) {
  TestSupport::MessageBoxRecorder boxes;
  const QString thrown = exception_message(call);
  if (!thrown.isEmpty()) {
    return thrown;
  }
  return boxes.count() == 1 ? boxes.get_texts().first() : QString("%1 boxes").arg(boxes.count());
}

QString save_map(Fixture& fixture) {
  MapModel map(*fixture.quest, "first_map");
  map.set_size(QSize(640, 480));
  FileSizeLimit full_disk;
  return exception_message([&]() { map.save(); });
}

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
  if (!found) {
    return "The map's row did not appear";
  }
  FileSizeLimit full_disk;
  return shown_message([&]() { model.setData(index.siblingAtColumn(1), "A new description", Qt::EditRole); });
}

QString save_script_in_its_tab(Fixture& fixture) {
  TextEditor editor(*fixture.quest, fixture.data("main.lua"));
  editor.get_text_widget().insertPlainText("-- A new line\n");
  FileSizeLimit full_disk;
  return shown_message([&]() { editor.try_save(); });
}

QString export_map_to_png(Fixture& fixture) {
  MapEditor editor(*fixture.quest, fixture.data("maps/first_map.dat"));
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

QString create_empty_script(Fixture& fixture) {
  return exception_message([&]() { fixture.quest->create_script(fixture.data("maps/second_map.lua")); });
}

QString create_folder(Fixture& fixture) {
  return exception_message([&]() { fixture.quest->create_dir(fixture.data("maps/dungeons")); });
}

QString create_folder_named_in_its_parent(Fixture& fixture) {
  return exception_message([&]() { fixture.quest->create_dir(fixture.data("maps"), "dungeons"); });
}

/** A new quest in the folder "new_quest" of the quest's root, or in the one given below it. */
QString create_quest(Fixture& fixture, int contents_mode, const QString& inner_folder = QString()) {
  NewQuestBuilder::NewQuestConfig config;
  config.contents_mode = contents_mode;
  config.quest_path = fixture.root + "/new_quest" + inner_folder;
  config.title = "New quest";
  return exception_message([&]() { NewQuestBuilder::create_initial_quest_files(config); });
}

QString create_empty_quest(Fixture& fixture) {
  QDir().mkpath(fixture.root + "/new_quest");
  FileSizeLimit full_disk;
  return create_quest(fixture, 1);
}

QString copy_file_of_a_tree(Fixture& fixture) {
  FileSizeLimit full_disk;
  return exception_message(
      [&]() { FileTools::copy_recursive(fixture.data("maps/first_map.dat"), fixture.root + "/copy.dat"); });
}

QString copy_folder(Fixture& fixture) {
  return exception_message(
      [&]() { FileTools::copy_recursive(fixture.data("maps"), fixture.root + "/new_quest/maps"); });
}

QString import_file(Fixture& fixture) {
  const QString source_root = fixture.root + "_source";
  QDir().rename(TestSupport::copy_sample_quest(fixture.dir), source_root);
  TestSupport::write_file(source_root + "/data/maps/notes.lua", "-- Notes\n");
  EditorSettings().set_value(EditorSettings::import_last_source_quest, source_root);
  ImportDialog dialog(*fixture.quest);
  FileSizeLimit full_disk;
  return exception_message([&]() { dialog.import_path(source_root + "/data/maps/notes.lua", false); });
}

}  // namespace

Q_DECLARE_METATYPE(Write)

class TestWriteFailures : public QObject {
  Q_OBJECT

private slots:
  void failed_write_gives_the_reason_data();
  void failed_write_gives_the_reason();
};

void TestWriteFailures::failed_write_gives_the_reason_data() {
  QTest::addColumn<Write>("write");
  // The folder (under the quest's root) made read-only for the write; without
  // one, the write itself makes sure no file may grow beyond a byte.
  QTest::addColumn<QString>("read_only_folder");
  QTest::addColumn<QString>("first_line");  // "%1": the quest's root.
  QTest::addColumn<int>("error_number");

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
  QTest::newRow("new empty quest") << Write(create_empty_quest) << ""
                                   << "Could not create quest properties." << EFBIG;
  QTest::newRow("new empty quest in a read-only folder")
      << Write([](Fixture& fixture) { return create_quest(fixture, 1); }) << "new_quest"
      << "Could not create data directory." << EACCES;
  QTest::newRow("new quest in a read-only folder")
      << Write([](Fixture& fixture) { return create_quest(fixture, 0, "/inner"); }) << "new_quest"
      << "Cannot create folder '%1/new_quest/inner'" << EACCES;
  QTest::newRow("file copied as a tree")
      << Write(copy_file_of_a_tree) << ""
      << "Cannot copy file '%1/data/maps/first_map.dat' to '%1/copy.dat'" << EFBIG;
  QTest::newRow("folder copied into a read-only folder")
      << Write(copy_folder) << "new_quest"
      << "Cannot create folder '%1/new_quest/maps'" << EACCES;
  QTest::newRow("file imported from another quest")
      << Write(import_file) << ""
      << "Failed to copy file '%1_source/data/maps/notes.lua' to '%1/data/maps/notes.lua'" << EFBIG;
}

void TestWriteFailures::failed_write_gives_the_reason() {
  QFETCH(Write, write);
  QFETCH(QString, read_only_folder);
  QFETCH(QString, first_line);
  QFETCH(int, error_number);

  Fixture fixture;
  QVERIFY(fixture.dir.isValid());
  fixture.root = fixture.dir.path() + "/quest";
  QVERIFY(QDir().rename(TestSupport::copy_sample_quest(fixture.dir), fixture.root));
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
  QVERIFY(QDir().mkpath(folder));
  const int result = TestSupport::run_with_read_only_folder(folder, [&]() {
    const QString message = write(fixture);
    if (message != expected) {
      qWarning("Shown:    %s\nExpected: %s", qPrintable(message), qPrintable(expected));
      return 1;
    }
    return 0;
  });
  QCOMPARE(result, 0);
}

VELMORA_TEST_MAIN(TestWriteFailures)
#include "test_write_failures.moc"
