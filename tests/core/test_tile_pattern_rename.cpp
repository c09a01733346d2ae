// Renaming a tile pattern with the maps that use it: which tiles follow, which
// maps are written, and what stays untouched when something fails.
#include "core/editor_exception.h"
#include "core/quest.h"
#include "core/refactoring.h"
#include "core/rename_fixture.h"
#include "core/rename_service.h"

#include <QDir>
#include <QTemporaryDir>

#include <memory>

using namespace VelmoraEditor;
using namespace VelmoraEditor::RenameFixture;

namespace {

QByteArray properties(const QByteArray& tileset_id) {
  return "properties{\n  x = 0,\n  y = 0,\n  width = 320,\n  height = 240,\n  min_layer = 0,\n"
         "  max_layer = 2,\n  tileset = \"" +
         tileset_id + "\",\n}\n";
}

/** A static tile, or a dynamic one when a tileset is named (dynamic tiles may name theirs). */
QByteArray tile(const QByteArray& pattern, int layer = 0, const QByteArray& tileset_line = QByteArray()) {
  const QByteArray type = tileset_line.isEmpty() ? "tile" : "dynamic_tile";
  return "\n" + type + "{\n  layer = " + QByteArray::number(layer) +
         ",\n  x = 0,\n  y = 0,\n  width = 16,\n  height = 16,\n  pattern = \"" + pattern + "\",\n" +
         tileset_line + "}\n";
}

/**
 * Maps of the tileset "main" and of the tileset "other"; "main" has the
 * pattern "g0". The map "untouched" is written by hand, not as the engine
 * would write it, and has no tile of "main".
 */
const FileMap& fixture_maps() {
  static const FileMap maps = {
      {"maps/same.dat", properties("main") + tile("g0") + tile("g1") + tile("g0", 2) +
                            "\ncustom_entity{\n  layer = 0,\n  x = 0,\n  y = 0,\n  width = 16,\n  height = 16,\n"
                            "  direction = 0,\n  user_properties = {\n    { key = \"pattern\", value = \"g0\" },\n  },\n}\n"},
      {"maps/untouched.dat", "-- Written by hand.\n" + properties("other") + tile("g0")},
      {"maps/explicit.dat", properties("other") + tile("g0", 1, "  tileset = \"main\",\n")},
  };
  return maps;
}

const QStringList fixture_elements = {"tileset:main", "tileset:other", "map:same",
                                      "map:untouched", "map:missing", "map:explicit"};

}  // namespace

class TestTilePatternRename : public QObject {
  Q_OBJECT

private slots:
  void init();

  void tiles_of_the_tileset_follow();
  void nothing_changes_when_it_fails_before_writing_data();
  void nothing_changes_when_it_fails_before_writing();
  void failed_map_write_reports_the_maps_written_before();

private:
  QString map_path(const QString& map_id) const { return dir->path() + "/data/maps/" + map_id + ".dat"; }
  QByteArray map_bytes(const QString& map_id) const { return TestSupport::read_file(map_path(map_id)); }
  /** The data files of some maps, in the order of the resource list. */
  QStringList maps_in_resource_list_order(const QStringList& map_ids) const {
    QStringList paths;
    for (const QString& map_id : quest->get_database().get_elements(ResourceType::MAP)) {
      if (map_ids.contains(map_id)) {
        paths << map_path(map_id);
      }
    }
    return paths;
  }

  std::unique_ptr<QTemporaryDir> dir;
  std::unique_ptr<Quest> quest;
};

void TestTilePatternRename::init() {
  quest.reset();
  dir = std::make_unique<QTemporaryDir>();
  make_quest(dir->path(), fixture_elements, fixture_maps());
  quest = std::make_unique<Quest>(dir->path());
}

void TestTilePatternRename::tiles_of_the_tileset_follow() {
  bool maps_unwritten_at_rename = false;
  const QStringList written = RenameService(*quest).rename_tile_pattern_with_references(
      "main", "g0", "z0", [&]() { maps_unwritten_at_rename = map_bytes("same").contains("\"g0\""); });

  QVERIFY(maps_unwritten_at_rename);
  QCOMPARE(written, maps_in_resource_list_order({"same", "explicit"}));

  // Tiles of "main" on every layer; the other pattern and a custom entity's property stay.
  const QByteArray same = map_bytes("same");
  QCOMPARE(same.count("pattern = \"z0\""), 2);
  QCOMPARE(same.count("pattern = \"g1\""), 1);
  QVERIFY2(same.contains("value = \"g0\""), same.constData());
  // A dynamic tile that names "main" in a map of another tileset.
  QVERIFY(map_bytes("explicit").contains("pattern = \"z0\""));
  // A map of another tileset is not even reformatted.
  QCOMPARE(map_bytes("untouched"), fixture_maps().at("maps/untouched.dat"));
}

void TestTilePatternRename::nothing_changes_when_it_fails_before_writing_data() {
  QTest::addColumn<QByteArray>("bad_map");
  QTest::addColumn<bool>("tileset_fails");
  QTest::addColumn<QString>("message");

  QTest::newRow("map not readable as a map") << QByteArray("properties{ x = ") << false << "Invalid map file";
  QTest::newRow("tileset cannot be saved") << QByteArray() << true << "Cannot save the tileset";
}

void TestTilePatternRename::nothing_changes_when_it_fails_before_writing() {
  QFETCH(QByteArray, bad_map);
  QFETCH(bool, tileset_fails);
  QFETCH(QString, message);

  if (!bad_map.isEmpty()) {
    // After the maps that would change: they are still left alone.
    TestSupport::write_file(map_path("missing"), bad_map);
  }
  bool renamed = false;
  const QString error = TestSupport::exception_message([&]() {
    RenameService(*quest).rename_tile_pattern_with_references("main", "g0", "z0", [&]() {
      renamed = true;
      if (tileset_fails) {
        throw EditorException("Cannot save the tileset");
      }
    });
  });

  QVERIFY2(error.contains(message), qPrintable(error));
  QCOMPARE(renamed, tileset_fails);
  for (const auto& file : fixture_maps()) {
    QCOMPARE(TestSupport::read_file(dir->path() + "/data/" + file.first), file.second);
  }
}

void TestTilePatternRename::failed_map_write_reports_the_maps_written_before() {
  const QStringList changed = maps_in_resource_list_order({"same", "explicit"});
  QStringList written;
  QString error;
  try {
    RenameService(*quest).rename_tile_pattern_with_references("main", "g0", "z0", [&]() {
      // Once the texts are computed, the second map's file can no longer be replaced.
      QFile::remove(changed.last());
      QDir().mkdir(changed.last());
    });
  } catch (const RefactoringFailure& failure) {
    written = failure.get_modified_paths();
    error = failure.get_message();
  }

  QCOMPARE(written, QStringList{changed.first()});
  QVERIFY2(error.contains(changed.last()), qPrintable(error));
  QVERIFY(TestSupport::read_file(changed.first()).contains("pattern = \"z0\""));
}

VELMORA_TEST_MAIN_CORE(TestTilePatternRename)
#include "test_tile_pattern_rename.moc"
