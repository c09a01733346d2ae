// The map model: loading a map of the quest, its size, layers and tileset, saving.
#include "core/editor_exception.h"
#include "core/quest.h"
#include "core/quest_fixture.h"
#include "map/map_model.h"
#include "models/tileset_model.h"

#include <velmora/map_data.h>

#include <QFileInfo>
#include <QSignalSpy>
#include <QTemporaryDir>

using namespace VelmoraEditor;
using TestSupport::exception_message;

namespace {

const QByteArray tileset_file =
    "tile_pattern{\n  id = \"grass\",\n  ground = \"traversable\",\n  x = 0,\n  y = 0,\n"
    "  width = 16,\n  height = 16,\n}\n\n";

const QByteArray map_file =
    "properties{\n  x = 0,\n  y = 0,\n  width = 160,\n  height = 96,\n  min_layer = -1,\n"
    "  max_layer = 2,\n  tileset = \"forest\",\n}\n\n"
    "tile{\n  layer = -1,\n  x = 0,\n  y = 0,\n  width = 16,\n  height = 16,\n  pattern = \"grass\",\n}\n\n"
    "chest{\n  layer = 0,\n  x = 8,\n  y = 13,\n  name = \"box\",\n}\n\n"
    "npc{\n  layer = 2,\n  x = 40,\n  y = 53,\n  direction = 3,\n}\n\n";

Velmora::MapData read_map(const QString& path) {
  Velmora::MapData map;
  if (!map.import_from_file(QFile::encodeName(path).toStdString())) {
    qFatal("cannot read back %s", qPrintable(path));
  }
  return map;
}

}  // namespace

class TestMapModel : public QObject {
  Q_OBJECT

private slots:
  void init();
  void empty_file_loads_as_empty_map();
  void unreadable_files_are_refused();
  void map_takes_the_shared_tileset();
  void setters_announce_changes_only();
  void layer_range_drops_the_entities_that_leave_it();
  void layer_range_of_the_whole_int_range();
  void save_writes_the_file_or_fails_cleanly();

private:
  std::unique_ptr<QTemporaryDir> dir;
  QString root;
  std::unique_ptr<Quest> quest;
};

void TestMapModel::init() {
  dir = std::make_unique<QTemporaryDir>();
  root = QuestFixture::make_quest(dir->filePath("quest"),
                                  QuestFixture::element("map", "main") + QuestFixture::element("tileset", "forest") +
                                      QuestFixture::element("tileset", "cave"));
  TestSupport::write_file(root + "/data/maps/main.dat", map_file);
  TestSupport::write_file(root + "/data/maps/empty.dat", QByteArray());
  TestSupport::write_file(root + "/data/tilesets/forest.dat", tileset_file);
  TestSupport::write_file(root + "/data/tilesets/cave.dat", QByteArray());
  quest = std::make_unique<Quest>(root);
}

void TestMapModel::empty_file_loads_as_empty_map() {
  MapModel map(*quest, "empty");
  QCOMPARE(&map.get_quest(), quest.get());
  QCOMPARE(map.get_map_id(), QString("empty"));
  QCOMPARE(map.get_size(), QSize(320, 240));
  QCOMPARE(map.get_min_layer(), 0);
  QCOMPARE(map.get_max_layer(), 2);
  QVERIFY(map.is_valid_layer(2));
  QVERIFY(!map.is_valid_layer(3));
  QVERIFY(map.get_tileset_id().isEmpty());
  QVERIFY(map.get_tileset_model() == nullptr);
}

void TestMapModel::unreadable_files_are_refused() {
  const QString missing = quest->get_map_data_file_path("missing");
  QVERIFY(exception_message([&] { MapModel map(*quest, "missing"); })
              .startsWith(QString("Cannot open map data file '%1'").arg(missing)));

  TestSupport::write_file(root + "/data/maps/broken.dat", "properties{ width = \"wide\" }\n");
  const QString broken_error = exception_message([&] { MapModel map(*quest, "broken"); });
  QVERIFY(broken_error.startsWith(
      QString("Cannot open map data file '%1'").arg(quest->get_map_data_file_path("broken"))));
  QVERIFY2(broken_error.contains(":1: Bad field 'width'"), qPrintable(broken_error));

  // A map whose tileset cannot be read is no map model either.
  TestSupport::write_file(root + "/data/maps/bad_tileset.dat", "properties{ tileset = \"nothing\" }\n");
  QVERIFY(exception_message([&] { MapModel map(*quest, "bad_tileset"); })
              .startsWith("Cannot open tileset data file"));
}

void TestMapModel::map_takes_the_shared_tileset() {
  MapModel map(*quest, "main");
  QCOMPARE(map.get_tileset_id(), QString("forest"));
  QVERIFY(map.get_tileset_model() != nullptr);
  QCOMPARE(map.get_tileset_model().data(), quest->get_tileset("forest"));
  MapModel same(*quest, "main");
  QCOMPARE(same.get_tileset_model().data(), map.get_tileset_model().data());

  QSignalSpy spy(&map, &MapModel::tileset_id_changed);
  map.set_tileset_id("cave");
  QCOMPARE(map.get_tileset_model().data(), quest->get_tileset("cave"));
  map.set_tileset_id("");
  QVERIFY(map.get_tileset_model() == nullptr);
  QCOMPARE(spy.count(), 2);
  QCOMPARE(spy.at(1).at(0).toString(), QString());

  // The quest drops its shared models with its root path: the map sees none.
  map.set_tileset_id("forest");
  quest->set_root_path(root);
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  QVERIFY(map.get_tileset_model() == nullptr);
}

void TestMapModel::setters_announce_changes_only() {
  MapModel map(*quest, "main");
  QSignalSpy size_spy(&map, &MapModel::size_changed);
  QSignalSpy layers_spy(&map, &MapModel::layer_range_changed);
  QSignalSpy tileset_spy(&map, &MapModel::tileset_id_changed);

  map.set_size(QSize(160, 96));
  map.set_min_layer(-1);
  map.set_max_layer(2);
  map.set_tileset_id("forest");
  QCOMPARE(size_spy.count() + layers_spy.count() + tileset_spy.count(), 0);

  map.set_size(QSize(320, 240));
  QCOMPARE(map.get_size(), QSize(320, 240));
  QCOMPARE(size_spy.count(), 1);
  QCOMPARE(size_spy.at(0).at(0).toSize(), QSize(320, 240));
  map.set_tileset_id("cave");
  QCOMPARE(tileset_spy.count(), 1);
  QCOMPARE(tileset_spy.at(0).at(0).toString(), QString("cave"));
}

void TestMapModel::layer_range_drops_the_entities_that_leave_it() {
  MapModel map(*quest, "main");
  QSignalSpy spy(&map, &MapModel::layer_range_changed);

  map.set_min_layer(0);  // The tile of layer -1 goes.
  map.set_max_layer(1);  // The npc of layer 2 goes.
  map.set_min_layer(-2);  // Lowering removes nothing.
  QCOMPARE(spy.count(), 3);
  QCOMPARE(spy.at(0), QList<QVariant>({ 0, 2 }));
  QCOMPARE(spy.at(1), QList<QVariant>({ 0, 1 }));
  QCOMPARE(spy.at(2), QList<QVariant>({ -2, 1 }));
  QCOMPARE(map.get_min_layer(), -2);
  QCOMPARE(map.get_max_layer(), 1);

  map.save();
  const Velmora::MapData saved = read_map(quest->get_map_data_file_path("main"));
  QCOMPARE(saved.get_min_layer(), -2);
  QCOMPARE(saved.get_max_layer(), 1);
  QCOMPARE(saved.get_num_entities(), 1);
  QVERIFY(saved.entity_exists("box"));
}

void TestMapModel::layer_range_of_the_whole_int_range() {
  // A file may give any layer range: shrinking it must visit the layers that
  // hold entities, not every number up to the largest int.
  TestSupport::write_file(root + "/data/maps/wide.dat",
                          "properties{\n  min_layer = -2147483648,\n  max_layer = 2147483647,\n}\n\n"
                          "npc{\n  layer = 2147483647,\n  x = 0,\n  y = 0,\n}\n\n"
                          "npc{\n  layer = 5,\n  x = 0,\n  y = 0,\n  name = \"five\",\n}\n\n"
                          "npc{\n  layer = -2147483648,\n  x = 0,\n  y = 0,\n}\n\n"
                          "npc{\n  layer = 1,\n  x = 0,\n  y = 0,\n}\n\n");
  MapModel map(*quest, "wide");
  QElapsedTimer timer;
  timer.start();
  map.set_max_layer(2);
  map.set_min_layer(0);
  QVERIFY2(timer.elapsed() < 5000, qPrintable(QString::number(timer.elapsed())));
  QCOMPARE(map.get_min_layer(), 0);
  QCOMPARE(map.get_max_layer(), 2);
  map.save();
  const Velmora::MapData saved = read_map(quest->get_map_data_file_path("wide"));
  QCOMPARE(saved.get_num_entities(), 1);
  QCOMPARE(saved.get_num_entities(1), 1);
  QVERIFY(!saved.entity_exists("five"));
}

void TestMapModel::save_writes_the_file_or_fails_cleanly() {
  const QString path = quest->get_map_data_file_path("main");
  {
    MapModel map(*quest, "main");
    map.save();
    // Unchanged, the file is written back as it was.
    QCOMPARE(TestSupport::read_file(path), map_file);
    map.set_size(QSize(640, 480));
    map.save();
  }
  MapModel reloaded(*quest, "main");
  QCOMPARE(reloaded.get_size(), QSize(640, 480));

  // A size the file could not hold is refused: the model keeps its size.
  reloaded.set_size(QSize(0, 16));
  QCOMPARE(reloaded.get_size(), QSize(640, 480));

  // A save that cannot write fails with a message and keeps the file.
  const QByteArray before = TestSupport::read_file(path);
  reloaded.set_size(QSize(800, 600));
  const int result = TestSupport::run_with_read_only_folder(QFileInfo(path).absolutePath(), [&]() {
    return exception_message([&] { reloaded.save(); })
                   .startsWith(QString("Cannot save map data file '%1'").arg(path))
               ? 0
               : 1;
  });
  QCOMPARE(result, 0);
  QCOMPARE(TestSupport::read_file(path), before);
}

VELMORA_TEST_MAIN(TestMapModel)
#include "test_map_model.moc"
