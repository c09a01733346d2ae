// The map model: loading a map of the quest, its size, layers and tileset, saving.
#include "core/editor_exception.h"
#include "core/quest.h"
#include "core/quest_fixture.h"
#include "map/map_model.h"
#include "models/tileset_model.h"

#include <velmora/map_data.h>

#include <QElapsedTimer>
#include <QFileInfo>
#include <QSignalSpy>
#include <QTemporaryDir>

using namespace VelmoraEditor;

// Registers the change callback as a Qt metatype so that data rows can carry it. QTest::addColumn
// and QFETCH need this for MapChange in the entity-change tests.
Q_DECLARE_METATYPE(std::function<void(VelmoraEditor::MapModel&)>)
using TestSupport::exception_message;

namespace {

/** Layers -1 to 2; layer 0 lists a tile after dynamic entities, as a hand-written file may. */
const QByteArray layered_map_file =
    "properties{\n  x = 0,\n  y = 0,\n  width = 320,\n  height = 240,\n  min_layer = -1,\n  max_layer = 2,\n}\n\n"
    "tile{ layer = -1, x = 0, y = 0, width = 32, height = 16, pattern = \"grass\" }\n"
    "npc{ layer = 0, x = 8, y = 13, name = \"guard\", direction = 1, group = 4 }\n"
    "destination{ layer = 0, x = 24, y = 13, name = \"entry\", direction = 3 }\n"
    "tile{ layer = 0, x = 0, y = 16, width = 16, height = 16, pattern = \"grass\", group = 4 }\n"
    "block{ layer = 0, x = 40, y = 13, direction = 2 }\n"
    "destination{ layer = 2, x = 56, y = 13, name = \"start\", default = true, direction = 3 }\n"
    "destination{ layer = 2, x = 72, y = 13, name = \"other\", default = true, direction = 3, group = 9 }\n";

// This is the forest tileset, with a single 16 x 16 pattern named grass. The size tests snap tile
// sizes to multiples of this 16 x 16 pattern.
const QByteArray tileset_file =
    "tile_pattern{\n  id = \"grass\",\n  ground = \"traversable\",\n  x = 0,\n  y = 0,\n"
    "  width = 16,\n  height = 16,\n}\n\n";

// This is the main map: 160 x 96, layers -1 to 2, tileset forest. It holds a tile on layer -1, a
// chest named box on layer 0 and an npc on layer 2. The save test compares the written file byte
// for byte with this text, so its layout must be exactly what saving produces.
const QByteArray map_file =
    "properties{\n  x = 0,\n  y = 0,\n  width = 160,\n  height = 96,\n  min_layer = -1,\n"
    "  max_layer = 2,\n  tileset = \"forest\",\n}\n\n"
    "tile{\n  layer = -1,\n  x = 0,\n  y = 0,\n  width = 16,\n  height = 16,\n  pattern = \"grass\",\n}\n\n"
    "chest{\n  layer = 0,\n  x = 8,\n  y = 13,\n  name = \"box\",\n}\n\n"
    "npc{\n  layer = 2,\n  x = 40,\n  y = 53,\n  direction = 3,\n}\n\n";

// Reads a saved file through the engine's MapData rather than MapModel, so saved state is checked
// without the model under test. qFatal aborts the whole run if the file cannot be read back,
// rather than failing one test.
Velmora::MapData read_map(const QString& path) {
  Velmora::MapData map;
  if (!map.import_from_file(QFile::encodeName(path).toStdString())) {
    qFatal("cannot read back %s", qPrintable(path));
  }
  return map;
}

}  // namespace

// Qt Test calls init before every test slot, so each test starts from a fresh quest in a new
// temporary folder. Each slot ending in _data supplies the rows for the slot of the same name
// without that suffix.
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
  void map_properties_announce_changes_only();
  void tileset_that_cannot_open_changes_nothing();
  void entity_lists_by_layer_with_static_tiles_first();
  void queries_on_indexes_that_name_no_entity_data();
  void queries_on_indexes_that_name_no_entity();
  void size_queries_follow_each_entity_rule_data();
  void size_queries_follow_each_entity_rule();
  void queries_over_several_entities();
  void removing_and_adding_back_renumbers_the_layer();
  void entity_changes_check_their_places_first_data();
  void entity_changes_check_their_places_first();
  void maps_of_the_sample_quest_and_every_entity_type_load_and_save_unchanged_data();
  void maps_of_the_sample_quest_and_every_entity_type_load_and_save_unchanged();

private:
  // Replacing this pointer in init destroys the previous QTemporaryDir, which removes the previous
  // test's files.
  std::unique_ptr<QTemporaryDir> dir;
  QString root;
  // Built in init only after all its data files are written.
  std::unique_ptr<Quest> quest;
};

// The quest declares the map main and the tilesets forest and cave. The empty.dat map is written
// as a file only, and the empty map test still loads it by id. Tests that need more maps or
// tilesets write them under root before opening them.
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

// The empty file gives no properties, so every value read here is the model's default: 320 x 240,
// layers 0 to 2 and no tileset.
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

// There are three failures, checked in turn: a missing file, a field of the wrong type, and a
// readable map whose tileset is missing. Each message starts with the map file's path.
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
  // The message names the map first, then why its tileset failed.
  const QString tileset_error = exception_message([&] { MapModel map(*quest, "bad_tileset"); });
  QVERIFY2(tileset_error.startsWith(
               QString("Cannot open map data file '%1'\nCannot open tileset data file '%2'")
                   .arg(quest->get_map_data_file_path("bad_tileset"), quest->get_tileset_data_file_path("nothing"))),
           qPrintable(tileset_error));
}

// Two models of the same map get the very same tileset object from the quest, not copies.
void TestMapModel::map_takes_the_shared_tileset() {
  MapModel map(*quest, "main");
  QCOMPARE(map.get_tileset_id(), QString("forest"));
  QVERIFY(map.get_tileset_model() != nullptr);
  QCOMPARE(map.get_tileset_model().data(), quest->get_tileset("forest"));
  MapModel same(*quest, "main");
  QCOMPARE(same.get_tileset_model().data(), map.get_tileset_model().data());

  // Changing to cave and then to the empty id gives two emissions. The second carries the empty
  // string, and after it the model has no tileset.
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
  // This runs pending deleteLater deletions. Without it the dropped tileset model would still be
  // alive at the check below, and the pointer would not yet read null.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  QVERIFY(map.get_tileset_model() == nullptr);
}

// The first four setters pass the values main.dat already has (160 x 96, -1 to 2, forest), so no
// spy may fire. Only the later real changes count.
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

// Each range change emits (min, max): (0, 2) after raising the minimum and (0, 1) after lowering
// the maximum. After lowering the minimum again it emits (-2, 1). Only the chest on layer 0
// survives, as the reread file shows.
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

// The npcs sit on the lowest int, layer 5, layer 1 and the highest int. Lowering the maximum to 2
// drops the highest-int npc and the one named five. Raising the minimum to 0 drops the lowest-int
// npc, which leaves one entity on layer 1. The 5 second bound catches a loop over every layer
// number.
void TestMapModel::layer_range_of_the_whole_int_range() {
  // A file may give any layer range: shrinking it must visit the layers that
  // hold entities, not every number up to the largest int.
  TestSupport::write_file(root + "/data/maps/wide.dat",
                          "properties{\n  min_layer = -2147483648,\n  max_layer = 2147483647,\n}\n\n"
                          "npc{\n  layer = 2147483647,\n  x = 0,\n  y = 0,\n  direction = 0,\n}\n\n"
                          "npc{\n  layer = 5,\n  x = 0,\n  y = 0,\n  direction = 0,\n  name = \"five\",\n}\n\n"
                          "npc{\n  layer = -2147483648,\n  x = 0,\n  y = 0,\n  direction = 0,\n}\n\n"
                          "npc{\n  layer = 1,\n  x = 0,\n  y = 0,\n  direction = 0,\n}\n\n");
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

// The inner block ends the first model before the file is reloaded, so the reload reads only what
// was saved.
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
  // The lambda runs while the map folder is read-only and reports through its return value. It
  // gives 0 only if save threw the expected message.
  const int result = TestSupport::run_with_read_only_folder(QFileInfo(path).absolutePath(), [&]() {
    return exception_message([&] { reloaded.save(); })
                   .startsWith(QString("Cannot save map data file '%1'").arg(path))
               ? 0
               : 1;
  });
  QCOMPARE(result, 0);
  // The failed save left the file exactly as it was on disk before the attempt.
  QCOMPARE(TestSupport::read_file(path), before);
}

// main.dat sets no world and no floor. The first batch of setters passes values equal to the
// current ones (empty world, origin location, empty music, current floor), so no signal may fire.
void TestMapModel::map_properties_announce_changes_only() {
  MapModel map(*quest, "main");
  QVERIFY(!map.has_world());
  QVERIFY(!map.has_floor());
  QSignalSpy world_spy(&map, &MapModel::world_changed);
  QSignalSpy floor_spy(&map, &MapModel::floor_changed);
  QSignalSpy location_spy(&map, &MapModel::location_changed);
  QSignalSpy music_spy(&map, &MapModel::music_id_changed);

  map.set_world("");
  map.set_location(QPoint(0, 0));
  map.set_music_id("");
  map.set_floor(map.get_floor());
  QCOMPARE(world_spy.count() + floor_spy.count() + location_spy.count() + music_spy.count(), 0);

  map.set_world("outside");
  map.set_floor(-1);
  map.set_location(QPoint(320, -240));
  // Setting the same music twice must give one signal, not two.
  map.set_music_id("village");
  map.set_music_id("village");
  QCOMPARE(world_spy.count(), 1);
  QCOMPARE(floor_spy.count(), 1);
  QCOMPARE(location_spy.count(), 1);
  QCOMPARE(music_spy.count(), 1);
  QCOMPARE(location_spy.at(0).at(0).toPoint(), QPoint(320, -240));
  map.save();

  // The reload proves that each property was written to the file and read back, including a
  // negative floor and a negative y location.
  MapModel reloaded(*quest, "main");
  QVERIFY(reloaded.has_world());
  QCOMPARE(reloaded.get_world(), QString("outside"));
  QVERIFY(reloaded.has_floor());
  QCOMPARE(reloaded.get_floor(), -1);
  QCOMPARE(reloaded.get_location(), QPoint(320, -240));
  QCOMPARE(reloaded.get_music_id(), QString("village"));
}

// id = 3 gives the pattern id as a number, so this tileset fails to load. The failed switch must
// leave the id, the shared model, the signals and the saved file on forest.
void TestMapModel::tileset_that_cannot_open_changes_nothing() {
  TestSupport::write_file(root + "/data/tilesets/broken.dat", "tile_pattern{ id = 3 }\n");
  MapModel map(*quest, "main");
  QSignalSpy spy(&map, &MapModel::tileset_id_changed);
  QVERIFY(TestSupport::exception_message([&] { map.set_tileset_id("broken"); })
              .startsWith("Cannot open tileset data file"));
  // The data and the model still name the same tileset.
  QCOMPARE(map.get_tileset_id(), QString("forest"));
  QCOMPARE(map.get_tileset_model().data(), quest->get_tileset("forest"));
  QCOMPARE(spy.count(), 0);
  map.save();
  QCOMPARE(read_map(quest->get_map_data_file_path("main")).get_tileset_id(), std::string("forest"));
}

// layered.dat lists the tile of layer 0 after three dynamic entities. The model must still place
// it at index 0 and shift the others up by one.
void TestMapModel::entity_lists_by_layer_with_static_tiles_first() {
  TestSupport::write_file(root + "/data/maps/layered.dat", layered_map_file);
  MapModel map(*quest, "layered");
  QCOMPARE(map.get_num_entities(), 7);
  // Each row is {layer, entities, tiles}. Layer 0 has 4 entities with 1 tile, layer 1 is in range
  // but empty, and layer 2 has two destinations.
  const QList<QList<int>> counts = { { -1, 1, 1 }, { 0, 4, 1 }, { 1, 0, 0 }, { 2, 2, 0 } };
  for (const QList<int>& count : counts) {
    QCOMPARE(map.get_num_entities(count[0]), count[1]);
    QCOMPARE(map.get_num_tiles(count[0]), count[2]);
    QCOMPARE(map.get_num_dynamic_entities(count[0]), count[1] - count[2]);
  }
  // The tile of layer 0 comes first; each model holds its own index.
  const QList<EntityType> layer_0 = { EntityType::TILE, EntityType::NPC, EntityType::DESTINATION, EntityType::BLOCK };
  for (int i = 0; i < layer_0.size(); ++i) {
    QCOMPARE(map.get_entity_type({ 0, i }), layer_0[i]);
    QCOMPARE(map.get_entity({ 0, i }).get_index(), EntityIndex(0, i));
    QCOMPARE(&map.get_entity({ 0, i }).get_entity(), &map.get_internal_entity({ 0, i }));
  }
  QCOMPARE(map.get_entity({ -1, 0 }).get_size(), QSize(32, 16));
  QCOMPARE(map.get_entity_layer({ -1, 0 }), -1);
  QVERIFY(!map.entity_exists({ 1, 0 }));

  // QMap sorts by name, and the indexes are the renumbered ones: guard moves from file position 0
  // to index 1 on layer 0.
  const QMap<QString, EntityIndex> named = { { "entry", { 0, 2 } }, { "guard", { 0, 1 } },
                                             { "other", { 2, 1 } }, { "start", { 2, 0 } } };
  QCOMPARE(map.get_named_entities(), named);
  QCOMPARE(map.find_entity_by_name("guard"), EntityIndex(0, 1));
  QCOMPARE(map.get_entity_name({ 0, 1 }), QString("guard"));
  QVERIFY(map.entity_name_exists("start"));
  // An unknown name gives a default-constructed EntityIndex.
  QCOMPARE(map.find_entity_by_name("nobody"), EntityIndex());

  // Group 4 holds the tile and guard, at their model indexes (0, 0) and (0, 1). Group 0 counts as
  // no group, so group_exists(0) is false even though most entities have no group field.
  QCOMPARE(map.get_entities_in_group(4), EntityIndexes({ { 0, 0 }, { 0, 1 } }));
  QCOMPARE(map.get_entities_in_group(9), EntityIndexes({ { 2, 1 } }));
  QVERIFY(map.get_entities_in_group(5).isEmpty());
  QVERIFY(map.group_exists(4));
  QVERIFY(!map.group_exists(0));
}

// The lowest int is written as -2147483647 - 1 because the literal 2147483648 does not fit an int.
// Negating it would give a wider type.
void TestMapModel::queries_on_indexes_that_name_no_entity_data() {
  QTest::addColumn<int>("layer");
  QTest::addColumn<int>("index");
  QTest::newRow("the invalid index") << 0 << -1;
  QTest::newRow("past the end") << 0 << 4;
  QTest::newRow("negative index") << 2 << -5;
  QTest::newRow("empty layer of the range") << 1 << 0;
  QTest::newRow("layer outside the range") << 7 << 0;
  QTest::newRow("lowest int") << -2147483647 - 1 << 0;
}

// Every query must answer an index that names no entity with a neutral value rather than read out
// of bounds. Note that the type query gives TILE and the layer query gives -1.
void TestMapModel::queries_on_indexes_that_name_no_entity() {
  QFETCH(int, layer);
  QFETCH(int, index);
  TestSupport::write_file(root + "/data/maps/layered.dat", layered_map_file);
  const MapModel map(*quest, "layered");
  const EntityIndex nothing(layer, index);

  QVERIFY(!map.entity_exists(nothing));
  QCOMPARE(map.get_entity_type(nothing), EntityType::TILE);
  QVERIFY(map.get_entity_type_name(nothing).isNull());
  QVERIFY(map.get_entity_name(nothing).isNull());
  QCOMPARE(map.get_entity_layer(nothing), -1);
  QVERIFY(!map.get_entity_field(nothing, "direction").isValid());
  QVERIFY(!map.has_entity_field(nothing, "direction"));
  QCOMPARE(map.get_entity_xy(nothing), QPoint());
  QCOMPARE(map.get_entity_top_left(nothing), QPoint());
  QCOMPARE(map.get_entity_origin(nothing), QPoint());
  QVERIFY(!map.get_entity_size(nothing).isValid());
  QVERIFY(map.get_entity_bounding_box(nothing).isNull());
  QVERIFY(!map.get_entity_closest_snapped_size(nothing, QSize(16, 16)).isValid());
  QVERIFY(!map.get_entity_closest_snapped_size(nothing).isValid());
  QVERIFY(!map.is_entity_size_valid(nothing, QSize(16, 16)));
  QVERIFY(!map.is_entity_size_valid(nothing));
  QVERIFY(!map.get_entity_valid_size(nothing).isValid());
  QVERIFY(!map.has_entity_direction_field(nothing));
  QVERIFY(!map.is_entity_no_direction_allowed(nothing));
  QVERIFY(map.get_entity_no_direction_text(nothing).isEmpty());
  QCOMPARE(map.get_entity_num_directions(nothing), 0);
  QCOMPARE(map.get_entity_direction(nothing), -1);
  QVERIFY(!map.is_entity_locked(nothing));
  QCOMPARE(map.get_entity_group(nothing), 0);
  QCOMPARE(map.get_entity_user_property_count(nothing), 0);
  QVERIFY(map.get_entity_user_property(nothing, 0).first.isNull());
  // Only layers 0 and 2 of layered.dat hold entities (4 and 2). Any other layer, in range or not,
  // counts 0.
  QCOMPARE(map.get_num_entities(layer), 0 + (layer == 0 ? 4 : layer == 2 ? 2 : 0));

  // The entity itself is an error, never a look-up out of bounds.
  const QString expected = QString("No entity at layer %1, index %2").arg(layer).arg(index);
  QVERIFY(TestSupport::exception_message([&] { map.get_entity(nothing); }).startsWith(expected));
  QVERIFY(TestSupport::exception_message([&] { map.get_internal_entity(nothing); }).startsWith(expected));
  // clone takes a non-const map, so the const map needs const_cast. As with get_entity, only the
  // error message is checked.
  QVERIFY(TestSupport::exception_message([&] { EntityModel::clone(const_cast<MapModel&>(map), nothing); })
              .startsWith(expected));
}

// Row one: 41 is 7 from 48 and 9 from 32, so width snaps to 48. 20 is 4 from 16 and 12 from 32, so
// height snaps to 16. Sizes below one pattern snap up to 16 x 16. The npc accepts only 16 x 16.
void TestMapModel::size_queries_follow_each_entity_rule_data() {
  QTest::addColumn<int>("index");
  QTest::addColumn<QSize>("asked");
  QTest::addColumn<QSize>("snapped");
  QTest::addColumn<bool>("asked_valid");
  // The tile (32 x 16) repeats its 16 x 16 pattern both ways; the npc keeps its 16 x 16.
  QTest::newRow("tile, between multiples") << 0 << QSize(41, 20) << QSize(48, 16) << false;
  QTest::newRow("tile, a multiple") << 0 << QSize(48, 32) << QSize(48, 32) << true;
  QTest::newRow("tile, below its pattern") << 0 << QSize(3, 3) << QSize(16, 16) << false;
  QTest::newRow("npc, another size") << 1 << QSize(32, 32) << QSize(16, 16) << false;
  QTest::newRow("npc, its size") << 1 << QSize(16, 16) << QSize(16, 16) << true;
}

void TestMapModel::size_queries_follow_each_entity_rule() {
  QFETCH(int, index);
  QFETCH(QSize, asked);
  QFETCH(QSize, snapped);
  QFETCH(bool, asked_valid);
  TestSupport::write_file(root + "/data/maps/sizes.dat",
                          "properties{ width = 320, height = 240, tileset = \"forest\" }\n"
                          "tile{ layer = 0, x = 0, y = 0, width = 32, height = 16, pattern = \"grass\" }\n"
                          "npc{ layer = 0, x = 40, y = 13, direction = 1 }\n");
  MapModel map(*quest, "sizes");
  const EntityIndex entity(0, index);
  QVERIFY(map.entity_exists(entity));

  QCOMPARE(map.get_entity_closest_snapped_size(entity, asked), snapped);
  QCOMPARE(map.is_entity_size_valid(entity, asked), asked_valid);
  // The sizes from the file are valid, so snapping the current size gives it back unchanged.
  QVERIFY(map.is_entity_size_valid(entity));
  QCOMPARE(map.get_entity_closest_snapped_size(entity), map.get_entity_size(entity));
  // For the tile the valid size is one pattern, and for the npc it is its fixed size. Both are 16
  // x 16.
  QCOMPARE(map.get_entity_valid_size(entity), QSize(16, 16));

  // The one-argument forms read the entity's size as it is now.
  map.set_entity_size(entity, asked);
  QCOMPARE(map.is_entity_size_valid(entity), asked_valid);
  QCOMPARE(map.get_entity_closest_snapped_size(entity), snapped);
}

// These helpers take a list of indexes and report whether they agree. Most also write the shared
// value into an out parameter, which an empty list leaves untouched.
void TestMapModel::queries_over_several_entities() {
  TestSupport::write_file(root + "/data/maps/layered.dat", layered_map_file);
  MapModel map(*quest, "layered");
  const EntityIndex tile(0, 0), guard(0, 1), entry(0, 2), block(0, 3), start(2, 0), other(2, 1);

  EntityType type = EntityType::WALL;
  QVERIFY(!map.is_common_type({}, type));
  QCOMPARE(type, EntityType::WALL);
  QVERIFY(map.is_common_type({ entry, start, other }, type));
  QCOMPARE(type, EntityType::DESTINATION);
  QVERIFY(!map.is_common_type({ entry, block }, type));
  QCOMPARE(type, EntityType::DESTINATION);
  QVERIFY(map.are_tiles({ tile, { -1, 0 } }));
  QVERIFY(!map.are_tiles({ tile, guard }));
  // An empty list does not count as all tiles.
  QVERIFY(!map.are_tiles({}));

  int layer = 42;
  QVERIFY(!map.is_common_layer({}, layer));
  QCOMPARE(layer, 42);
  QVERIFY(map.is_common_layer({ guard, block }, layer));
  QCOMPARE(layer, 0);
  QVERIFY(!map.is_common_layer({ guard, start }, layer));

  QCOMPARE(map.find_entities_of_type(EntityType::DESTINATION), EntityIndexes({ entry, start, other }));
  QVERIFY(map.find_entities_of_type(EntityType::CHEST).isEmpty());
  // The first default destination, in layer then list order.
  QCOMPARE(map.find_default_destination_index(), start);

  // The group result is -1 for an empty list or mixed groups. Entities with no group share group
  // 0.
  QCOMPARE(map.get_entities_group({}), -1);
  QCOMPARE(map.get_entities_group({ tile, guard }), 4);
  QCOMPARE(map.get_entities_group({ entry, start }), 0);
  QCOMPARE(map.get_entities_group({ guard, other }), -1);

  // Directions: npcs and blocks have four directions and the choice "Any".
  int num_directions = -7;
  QString no_direction_text = "untouched";
  QVERIFY(!map.is_common_direction_rules({}, num_directions, no_direction_text));
  QCOMPARE(num_directions, -7);
  QVERIFY(map.is_common_direction_rules({ guard, block }, num_directions, no_direction_text));
  QCOMPARE(num_directions, 4);
  QCOMPARE(no_direction_text, QString("Any"));
  // A destination has another label for no direction.
  QVERIFY(!map.is_common_direction_rules({ guard, entry }, num_directions, no_direction_text));
  map.get_entity(block).set_no_direction_allowed(false);
  QVERIFY(!map.is_common_direction_rules({ guard, block }, num_directions, no_direction_text));
  map.get_entity(guard).set_no_direction_allowed(false);
  QVERIFY(map.is_common_direction_rules({ guard, block }, num_directions, no_direction_text));
  QVERIFY(no_direction_text.isEmpty());
  // Eight directions on the block alone breaks the match, so the count is reset to 4 before the
  // tile check.
  map.get_entity(block).set_num_directions(8);
  QVERIFY(!map.is_common_direction_rules({ guard, block }, num_directions, no_direction_text));
  map.get_entity(block).set_num_directions(4);
  // A type without direction has its own rules.
  QVERIFY(!map.is_common_direction_rules({ guard, tile }, num_directions, no_direction_text));

  int direction = -9;
  QVERIFY(!map.is_common_direction({}, direction));
  QCOMPARE(direction, -9);
  // guard faces 1 and block faces 2, so this fails, yet direction is still set to 1, guard's
  // value. entry and start both face 3.
  QVERIFY(!map.is_common_direction({ guard, block }, direction));
  QCOMPARE(direction, 1);
  QVERIFY(map.is_common_direction({ entry, start }, direction));
  QCOMPARE(direction, 3);
}

// Each handler logs one event, so the order of the signals and the state the model is in when each
// fires can be checked at the end.
void TestMapModel::removing_and_adding_back_renumbers_the_layer() {
  TestSupport::write_file(root + "/data/maps/layered.dat", layered_map_file);
  MapModel map(*quest, "layered");
  QList<QString> events;
  connect(&map, &MapModel::entities_about_to_be_removed, this, [&](const EntityIndexes& indexes) {
    events << QString("about to remove %1").arg(indexes.size());
  });
  connect(&map, &MapModel::entities_removed, this, [&](const EntityIndexes& indexes) {
    // The lists are renumbered by then.
    events << QString("removed %1, guard at %2").arg(indexes.size()).arg(map.find_entity_by_name("guard").index);
  });
  connect(&map, &MapModel::entities_about_to_be_added, this, [&](const EntityIndexes& indexes) {
    events << QString("about to add %1").arg(indexes.size());
  });
  connect(&map, &MapModel::entity_name_changed, this, [&](const EntityIndex& index, const QString& name) {
    events << QString("named %1 at %2").arg(name).arg(index.index);
  });
  connect(&map, &MapModel::entities_added, this, [&](const EntityIndexes& indexes) {
    events << QString("added %1").arg(indexes.size());
  });

  const EntityModel* tile = &map.get_entity({ 0, 0 });
  const EntityModel* entry = &map.get_entity({ 0, 2 });
  // Removing returns each entity with the index it had, and the models are the same objects, so
  // adding them back restores the exact objects.
  AddableEntities removed = map.remove_entities({ { 0, 0 }, { 0, 2 } });
  QCOMPARE(removed.size(), size_t(2));
  QCOMPARE(removed[0].index, EntityIndex(0, 0));
  QCOMPARE(removed[0].entity.get(), tile);
  QCOMPARE(removed[1].index, EntityIndex(0, 2));
  QCOMPARE(removed[1].entity.get(), entry);
  // Layer 0 keeps guard at 0 and block at 1, with no tile left. Group 4 now lists guard alone, at
  // its new index (0, 0).
  QCOMPARE(map.get_num_entities(0), 2);
  QCOMPARE(map.get_num_tiles(0), 0);
  QCOMPARE(map.get_entity({ 0, 1 }).get_type(), EntityType::BLOCK);
  QCOMPARE(map.get_entity({ 0, 1 }).get_index(), EntityIndex(0, 1));
  QVERIFY(!map.entity_name_exists("entry"));
  // The group keeps its other member at its new index.
  QCOMPARE(map.get_entities_in_group(4), EntityIndexes({ { 0, 0 } }));

  // The indexes come back in ascending order (0, 0) then (0, 2). The tile returns before the
  // dynamic entities, and guard shifts back to 1.
  map.add_entities(std::move(removed));
  QVERIFY(removed[0].entity == nullptr);
  QCOMPARE(map.get_entity({ 0, 0 }).get_type(), EntityType::TILE);
  QCOMPARE(&map.get_entity({ 0, 2 }), entry);
  QCOMPARE(map.find_entity_by_name("entry"), EntityIndex(0, 2));
  QCOMPARE(map.find_entity_by_name("guard"), EntityIndex(0, 1));
  QCOMPARE(map.get_entities_in_group(4), EntityIndexes({ { 0, 0 }, { 0, 1 } }));
  // Each added entity's name is registered, the empty name too.
  QCOMPARE(events, QList<QString>({ "about to remove 2", "removed 2, guard at 0", "about to add 2",
                                    "named  at 0", "named entry at 2", "added 2" }));
  map.save();
  MapModel reloaded(*quest, "layered");
  // The reload compares the underlying entities, so the layer survived the round trip in its
  // restored order.
  for (int i = 0; i < 4; ++i) {
    QVERIFY(reloaded.get_internal_entity({ 0, i }) == map.get_internal_entity({ 0, i }));
  }
}

using MapChange = std::function<void(MapModel&)>;

// layered.dat gives layer 0 four entities with a tile at index 0, so dynamic entities may go at 1
// to 4 and a tile only at 0 or 1. Each row must fail before the map changes.
void TestMapModel::entity_changes_check_their_places_first_data() {
  QTest::addColumn<MapChange>("change");
  QTest::addColumn<QString>("error");
  // Layer 0 holds a tile, then three dynamic entities.
  const auto add = [](EntityType type, QList<EntityIndex> places) {
    return MapChange([type, places](MapModel& map) {
      AddableEntities entities;
      for (const EntityIndex& place : places) {
        entities.emplace_back(EntityModel::create(map, type), place);
      }
      map.add_entities(std::move(entities));
    });
  };
  QTest::newRow("dynamic entity among the tiles")
      << add(EntityType::CHEST, { { 0, 0 } }) << "Cannot add an entity at layer 0, index 0";
  QTest::newRow("tile after the dynamic entities")
      << add(EntityType::TILE, { { 0, 2 } }) << "Cannot add an entity at layer 0, index 2";
  QTest::newRow("past the end")
      << add(EntityType::CHEST, { { 0, 5 } }) << "Cannot add an entity at layer 0, index 5";
  // The places are final indexes. Once an entity goes at 4, the next free place is 5, so 6 is
  // refused and named in the error.
  QTest::newRow("second one past the end")
      << add(EntityType::CHEST, { { 0, 4 }, { 0, 6 } }) << "Cannot add an entity at layer 0, index 6";
  // layered.dat allows layers -1 to 2, so layer 3 is refused.
  QTest::newRow("layer outside the map")
      << add(EntityType::CHEST, { { 3, 0 } }) << "Cannot add an entity at layer 3, index 0";
  QTest::newRow("out of order")
      << add(EntityType::CHEST, { { 0, 4 }, { 0, 3 } })
      << "Cannot add entities whose indexes are not in ascending order";
  QTest::newRow("one place twice")
      << add(EntityType::CHEST, { { 0, 4 }, { 0, 4 } })
      << "Cannot add entities whose indexes are not in ascending order";
  QTest::newRow("negative index")
      << add(EntityType::TILE, { { 0, -1 } }) << "Cannot add an entity at layer 0, index -1";
  // The chest is created for a second model of the same map, so the target map refuses it as
  // another map's entity.
  QTest::newRow("entity of another map") << MapChange([](MapModel& map) {
    MapModel other(map.get_quest(), map.get_map_id());
    AddableEntities entities;
    entities.emplace_back(EntityModel::create(other, EntityType::CHEST), EntityIndex(0, 4));
    map.add_entities(std::move(entities));
  }) << "Cannot add an entity that is on a map or belongs to another map";
  // (0, 1) exists but (1, 0) does not. The whole removal is refused, not just the missing one.
  QTest::newRow("removing what is not there")
      << MapChange([](MapModel& map) { map.remove_entities({ { 0, 1 }, { 1, 0 } }); })
      << "No entity at layer 1, index 0";
  QTest::newRow("removing out of order")
      << MapChange([](MapModel& map) { map.remove_entities({ { 0, 2 }, { 0, 1 } }); })
      << "Cannot remove entities whose indexes are not in ascending order";
  QTest::newRow("removing one twice")
      << MapChange([](MapModel& map) { map.remove_entities({ { 0, 2 }, { 0, 2 } }); })
      << "Cannot remove entities whose indexes are not in ascending order";
}

// After a failed change, no about-to signal may have fired, the counts must stand and the saved
// bytes must match.
void TestMapModel::entity_changes_check_their_places_first() {
  QFETCH(MapChange, change);
  QFETCH(QString, error);
  TestSupport::write_file(root + "/data/maps/layered.dat", layered_map_file);
  MapModel map(*quest, "layered");
  // Saving first rewrites the hand-written file in the model's own layout, so the byte comparison
  // below is against model output.
  map.save();
  const QByteArray before = TestSupport::read_file(quest->get_map_data_file_path("layered"));
  QSignalSpy added(&map, &MapModel::entities_about_to_be_added);
  QSignalSpy removed(&map, &MapModel::entities_about_to_be_removed);

  const QString message = exception_message([&] { change(map); });
  QVERIFY2(message.startsWith(error), qPrintable(message));
  QCOMPARE(added.count() + removed.count(), 0);
  QCOMPARE(map.get_num_entities(0), 4);
  QCOMPARE(map.get_num_tiles(0), 1);
  map.save();
  QCOMPARE(TestSupport::read_file(quest->get_map_data_file_path("layered")), before);
}

// Both files are taken from the source tree two levels above the test source folder.
void TestMapModel::maps_of_the_sample_quest_and_every_entity_type_load_and_save_unchanged_data() {
  QTest::addColumn<QString>("source");
  const QString sources = QString(VELMORA_TEST_SOURCE_DIR) + "/../..";
  QTest::newRow("sample quest") << sources + "/assets/initial_quest/data/maps/first_map.dat";
  QTest::newRow("every entity type") << sources + "/tests/engine/fixtures/every_entity_type.dat";
}

// Each file is copied into the test quest under the forest tileset. Saving unchanged must then
// reproduce the copy byte for byte.
void TestMapModel::maps_of_the_sample_quest_and_every_entity_type_load_and_save_unchanged() {
  QFETCH(QString, source);
  // On the tileset of these tests, which has none of their patterns.
  QByteArray text = TestSupport::read_file(source);
  // This check makes sure the tileset line exists with this exact layout, so the replacement below
  // really takes place.
  QVERIFY(text.contains("\n  tileset = \"overworld\",\n"));
  text.replace("\n  tileset = \"overworld\",\n", "\n  tileset = \"forest\",\n");
  TestSupport::write_file(root + "/data/maps/copy.dat", text);
  {
    MapModel map(*quest, "copy");
    QVERIFY(map.get_num_entities() > 0);
    map.save();
  }
  QCOMPARE(QString::fromUtf8(TestSupport::read_file(root + "/data/maps/copy.dat")), QString::fromUtf8(text));
}

VELMORA_TEST_MAIN(TestMapModel)
#include "test_map_model.moc"
