// The contour generator: the tiles it makes around entities for inner and
// outer contours, their places in the map, and the contours it refuses.
#include "core/editor_exception.h"
#include "core/quest.h"
#include "core/quest_fixture.h"
#include "map/auto_tiler.h"
#include "map/map_model.h"
#include "models/tileset_fixture.h"

#include <velmora/border_set.h>

#include <QTemporaryDir>

using namespace VelmoraEditor;
using TestSupport::exception_message;

using Sizes = QList<QSize>;
Q_DECLARE_METATYPE(Sizes)

namespace {

/**
 * A tileset with a pattern "floor" and the contour "contour": the pattern
 * "kN" of kind N has the size at position N of the list (an empty size: the
 * contour has no pattern for that kind).
 */
Velmora::TilesetData make_tileset(const Sizes& sizes, bool inner) {
  Velmora::TilesetData tileset;
  tileset.add_pattern("floor", Velmora::TilePatternData(Velmora::Rectangle(0, 0, 16, 16)));
  Velmora::BorderSet contour;
  contour.set_inner(inner);
  for (int kind = 0; kind < sizes.size(); ++kind) {
    if (sizes[kind].isEmpty()) {
      continue;
    }
    const std::string id = "k" + std::to_string(kind);
    tileset.add_pattern(id, Velmora::TilePatternData(Velmora::Rectangle(32 * kind, 32, sizes[kind].width(),
                                                                        sizes[kind].height())));
    contour.set_pattern(static_cast<Velmora::BorderKind>(kind), id);
  }
  tileset.add_border_set("contour", contour);
  Velmora::BorderSet broken;
  broken.set_pattern(Velmora::BorderKind::TOP, "k1");
  broken.set_pattern(Velmora::BorderKind::LEFT, "nowhere");
  tileset.add_border_set("broken", broken);
  tileset.add_border_set("empty", Velmora::BorderSet());
  return tileset;
}

/** Sides (kinds 0 to 3) of one size, corners (4 to 11) of another. */
Sizes sizes(const QSize& sides, const QSize& corners) {
  Sizes result;
  for (int kind = 0; kind < 12; ++kind) {
    result << (kind < 4 ? sides : corners);
  }
  return result;
}

/** Layer 1 holds a static tile of group 3, then one wall per rectangle. */
QByteArray map_text(const QList<QRect>& rectangles) {
  QByteArray text =
      "properties{\n  x = 0,\n  y = 0,\n  width = 320,\n  height = 240,\n  min_layer = 0,\n  max_layer = 2,\n"
      "  tileset = \"main\",\n}\n\n"
      "tile{\n  layer = 1,\n  x = 0,\n  y = 0,\n  width = 16,\n  height = 16,\n  pattern = \"floor\",\n"
      "  group = 3,\n}\n\n";
  for (const QRect& rectangle : rectangles) {
    text += QString("wall{\n  layer = 1,\n  x = %1,\n  y = %2,\n  width = %3,\n  height = %4,\n}\n\n")
                .arg(rectangle.x())
                .arg(rectangle.y())
                .arg(rectangle.width())
                .arg(rectangle.height())
                .toUtf8();
  }
  return text;
}

EntityIndexes walls(int count) {
  EntityIndexes indexes;
  for (int i = 0; i < count; ++i) {
    indexes << EntityIndex(1, 1 + i);
  }
  return indexes;
}

/** "pattern x,y wxh" of each tile, in order. */
QStringList describe(const AddableEntities& tiles) {
  QStringList result;
  for (const AddableEntity& tile : tiles) {
    const QPoint xy = tile.entity->get_xy();
    const QSize size = tile.entity->get_size();
    result << QString("%1 %2,%3 %4x%5")
                  .arg(tile.entity->get_field("pattern").toString())
                  .arg(xy.x())
                  .arg(xy.y())
                  .arg(size.width())
                  .arg(size.height());
  }
  return result;
}

}  // namespace

class TestAutoTiler : public QObject {
  Q_OBJECT

private slots:
  void init();

  void contour_tiles_data();
  void contour_tiles();
  void tiles_of_another_tileset();
  void contours_that_give_nothing_data();
  void contours_that_give_nothing();
  void contour_with_missing_patterns_is_refused();

private:
  void write_map(const QList<QRect>& rectangles, const Sizes& pattern_sizes, bool inner);

  std::unique_ptr<QTemporaryDir> dir;
  std::unique_ptr<Quest> quest;
};

void TestAutoTiler::init() {
  dir = std::make_unique<QTemporaryDir>();
  const QString root =
      QuestFixture::make_quest(dir->filePath("quest"), QuestFixture::element("map", "main") +
                                                           QuestFixture::element("tileset", "main") +
                                                           QuestFixture::element("tileset", "other"));
  quest = std::make_unique<Quest>(root);
}

void TestAutoTiler::write_map(const QList<QRect>& rectangles, const Sizes& pattern_sizes, bool inner) {
  for (const char* tileset : { "main", "other" }) {
    TestSupport::write_file(quest->get_tileset_data_file_path(tileset),
                            TestSupport::tileset_text(make_tileset(pattern_sizes, inner)));
  }
  TestSupport::write_file(quest->get_map_data_file_path("main"), map_text(rectangles));
}

void TestAutoTiler::contour_tiles_data() {
  QTest::addColumn<QList<QRect>>("rectangles");
  QTest::addColumn<Sizes>("pattern_sizes");
  QTest::addColumn<bool>("inner");
  QTest::addColumn<QStringList>("tiles");  // Sides in the order of their first cell, then corners.

  const Sizes all_8 = sizes(QSize(8, 8), QSize(8, 8));
  const QRect square(32, 32, 16, 16);
  // Kinds: 0 right, 1 top, 2 left, 3 bottom; convex corners 4 top-right,
  // 5 top-left, 6 bottom-left, 7 bottom-right; concave 8 to 11 likewise.
  QTest::newRow("square, outer")
      << QList<QRect>({ square }) << all_8 << false
      << QStringList({ "k1 32,24 16x8", "k2 24,32 8x16", "k0 48,32 8x16", "k3 32,48 16x8", "k5 24,24 8x8",
                       "k4 48,24 8x8", "k6 24,48 8x8", "k7 48,48 8x8" });
  QTest::newRow("square, inner") << QList<QRect>({ square }) << all_8 << true
                                 << QStringList({ "k5 32,32 8x8", "k4 40,32 8x8", "k6 32,40 8x8", "k7 40,40 8x8" });
  const QStringList bar = { "k1 32,24 32x8", "k2 24,32 8x16", "k0 64,32 8x16", "k3 32,48 32x8",
                            "k5 24,24 8x8",  "k4 64,24 8x8",  "k6 24,48 8x8",  "k7 64,48 8x8" };
  QTest::newRow("sides over several cells") << QList<QRect>({ QRect(32, 32, 32, 16) }) << all_8 << false << bar;
  // Their common edges make one run, not two.
  QTest::newRow("two touching entities")
      << QList<QRect>({ square, QRect(48, 32, 16, 16) }) << all_8 << false << bar;
  // The free cell in the bend takes a concave corner; the runs beside it stop there.
  QTest::newRow("L shape, outer")
      << QList<QRect>({ QRect(32, 32, 32, 16), QRect(32, 48, 16, 16) }) << all_8 << false
      << QStringList({ "k1 32,24 32x8", "k2 24,32 8x32", "k0 64,32 8x16", "k3 56,48 8x8", "k0 48,56 8x8",
                       "k3 32,64 16x8", "k5 24,24 8x8", "k4 64,24 8x8", "k11 48,48 8x8", "k7 64,48 8x8",
                       "k6 24,64 8x8", "k7 48,64 8x8" });
  // Without corner patterns, inner sides grow over the corner cells and meet.
  QTest::newRow("sides only, inner")
      << QList<QRect>({ QRect(32, 32, 32, 32) }) << sizes(QSize(8, 8), QSize()) << true
      << QStringList({ "k1 32,32 32x8", "k2 32,32 8x32", "k0 56,32 8x32", "k3 32,56 32x8" });
  QTest::newRow("sides only, outer")
      << QList<QRect>({ QRect(32, 32, 32, 32) }) << sizes(QSize(8, 8), QSize()) << false
      << QStringList({ "k1 32,24 32x8", "k2 24,32 8x32", "k0 64,32 8x32", "k3 32,64 32x8" });
  // Sides 16 pixels long over runs of 3 cells: one more cell at the end.
  Sizes long_sides = all_8;
  long_sides[0] = long_sides[2] = QSize(8, 16);
  long_sides[1] = long_sides[3] = QSize(16, 8);
  QTest::newRow("sides of 16 pixels")
      << QList<QRect>({ QRect(32, 32, 24, 16) }) << long_sides << false
      << QStringList({ "k1 32,24 32x8", "k2 24,32 8x16", "k0 56,32 8x16", "k3 32,48 32x8", "k5 24,24 8x8",
                       "k4 56,24 8x8", "k6 24,48 8x8", "k7 56,48 8x8" });
  // Outer patterns of 24 pixels reach away from the entity.
  QTest::newRow("patterns of 24 pixels")
      << QList<QRect>({ square }) << sizes(QSize(24, 24), QSize(24, 24)) << false
      << QStringList({ "k1 32,8 24x24", "k2 8,32 24x24", "k0 48,32 24x24", "k3 32,48 24x24", "k5 8,8 24x24",
                       "k4 48,8 24x24", "k6 8,48 24x24", "k7 48,48 24x24" });
  // Corners smaller than a cell make no tile; the sides are as with any corner.
  QTest::newRow("corners of 4 pixels")
      << QList<QRect>({ square }) << sizes(QSize(8, 8), QSize(4, 4)) << false
      << QStringList({ "k1 32,24 16x8", "k2 24,32 8x16", "k0 48,32 8x16", "k3 32,48 16x8" });
  QTest::newRow("sides of 4 pixels")
      << QList<QRect>({ square }) << sizes(QSize(4, 4), QSize(8, 8)) << false
      << QStringList({ "k5 24,24 8x8", "k4 48,24 8x8", "k6 24,48 8x8", "k7 48,48 8x8" });
  // Patterns of 12 pixels count as one cell each.
  QTest::newRow("patterns of 12 pixels")
      << QList<QRect>({ square }) << sizes(QSize(12, 12), QSize(12, 12)) << false
      << QStringList({ "k1 28,20 16x12", "k2 20,28 12x16", "k0 44,28 12x16", "k3 28,44 16x12", "k5 20,20 12x12",
                       "k4 44,20 12x12", "k6 20,44 12x12", "k7 44,44 12x12" });
  // An entity whose size is no multiple of 8 has its walk round its whole
  // cells only: its right and bottom edges get no border.
  QTest::newRow("entity of 20 by 12 pixels")
      << QList<QRect>({ QRect(36, 36, 20, 12) }) << sizes(QSize(12, 12), QSize(12, 12)) << false
      << QStringList({ "k1 32,24 24x12", "k2 24,32 12x16", "k5 24,24 12x12" });
}

void TestAutoTiler::contour_tiles() {
  QFETCH(QList<QRect>, rectangles);
  QFETCH(Sizes, pattern_sizes);
  QFETCH(bool, inner);
  QFETCH(QStringList, tiles);

  write_map(rectangles, pattern_sizes, inner);
  MapModel map(*quest, "main");
  const QString before = QString::fromUtf8(map_text(rectangles));
  AutoTiler tiler(map, QString(), "contour", walls(rectangles.size()));
  AddableEntities result = tiler.generate_border_tiles();
  QCOMPARE(describe(result), tiles);

  // One new group, right after the static tiles of the first entity's layer, in order.
  for (size_t i = 0; i < result.size(); ++i) {
    const EntityModel& tile = *result[i].entity;
    QCOMPARE(result[i].index, EntityIndex(1, 1 + static_cast<int>(i)));
    QCOMPARE(tile.get_type(), EntityType::TILE);
    QVERIFY(!tile.is_on_map());
    QCOMPARE(tile.get_layer(), 1);
    QCOMPARE(tile.get_group(), 4);
    QVERIFY(tile.get_field("tileset").toString().isEmpty());
  }
  // The map is left as it was, and takes the tiles as they are.
  QCOMPARE(map.get_num_entities(), 1 + rectangles.size());
  const int count = static_cast<int>(result.size());
  map.add_entities(std::move(result));
  QCOMPARE(map.get_num_tiles(1), 1 + count);
  QCOMPARE(map.get_entities_in_group(4).size(), count);
  QCOMPARE(map.get_entity_type({ 1, 1 + count }), EntityType::WALL);
}

void TestAutoTiler::tiles_of_another_tileset() {
  write_map({ QRect(32, 32, 16, 16) }, sizes(QSize(8, 8), QSize(8, 8)), false);
  MapModel map(*quest, "main");
  // Entities of several layers: the tiles go to the first one's layer.
  AddableEntities extra;
  EntityModelPtr chest = EntityModel::create(map, EntityType::CHEST);
  chest->set_xy(QPoint(72, 77));
  extra.emplace_back(std::move(chest), EntityIndex(2, 0));
  map.add_entities(std::move(extra));

  AutoTiler tiler(map, "other", "contour", { { 2, 0 }, { 1, 1 } });
  const AddableEntities result = tiler.generate_border_tiles();
  QCOMPARE(result.size(), size_t(16));
  for (size_t i = 0; i < result.size(); ++i) {
    QCOMPARE(result[i].index, EntityIndex(2, static_cast<int>(i)));
    QCOMPARE(result[i].entity->get_layer(), 2);
    QCOMPARE(result[i].entity->get_field("tileset").toString(), QString("other"));
  }
}

void TestAutoTiler::contours_that_give_nothing_data() {
  QTest::addColumn<QString>("border_set");
  QTest::addColumn<Sizes>("pattern_sizes");
  QTest::addColumn<EntityIndexes>("indexes");

  const Sizes all_8 = sizes(QSize(8, 8), QSize(8, 8));
  QTest::newRow("no entity") << "contour" << all_8 << EntityIndexes();
  QTest::newRow("no pattern in the contour") << "empty" << all_8 << walls(1);
  QTest::newRow("patterns of 4 pixels") << "contour" << sizes(QSize(4, 4), QSize(4, 4)) << walls(1);
  QTest::newRow("an index that names nothing") << "contour" << all_8 << EntityIndexes({ { 1, 7 } });
}

void TestAutoTiler::contours_that_give_nothing() {
  QFETCH(QString, border_set);
  QFETCH(Sizes, pattern_sizes);
  QFETCH(EntityIndexes, indexes);

  write_map({ QRect(0, 0, 16, 16) }, pattern_sizes, false);
  MapModel map(*quest, "main");
  AutoTiler tiler(map, QString(), border_set, indexes);
  QVERIFY(tiler.generate_border_tiles().empty());
}

void TestAutoTiler::contour_with_missing_patterns_is_refused() {
  write_map({ QRect(32, 32, 16, 16) }, sizes(QSize(8, 8), QSize(8, 8)), false);
  MapModel map(*quest, "main");
  const int next_group = map.generate_group_id();
  for (const QString& border_set : { QString("broken"), QString("nowhere") }) {
    AutoTiler tiler(map, QString(), border_set, walls(1));
    QCOMPARE(exception_message([&] { tiler.generate_border_tiles(); }),
             QString("Cannot generate tiles: some patterns of the contour '%1' are missing.\n"
                     "Please fix it in the tileset.")
                 .arg(border_set));
  }
  QCOMPARE(map.get_num_entities(), 2);
  QCOMPARE(map.generate_group_id(), next_group);
}

VELMORA_TEST_MAIN(TestAutoTiler)
#include "test_auto_tiler.moc"
