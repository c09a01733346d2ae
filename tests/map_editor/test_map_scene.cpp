// The map scene: one item per entity under one parent item per layer,
// following the map model; visibility filters, selection by index, the
// layer under a rectangle, and what the scene draws.
#include "map_view_fixture.h"

#include "core/editor_exception.h"
#include "map_editor/tile_chunks.h"
#include "models/tileset_model.h"

#include <QGraphicsPixmapItem>
#include <QSignalSpy>

#include <functional>
#include <limits>
#include <memory>

using namespace VelmoraEditor;
using TestSupport::indexes;
using TestSupport::map_text;
using TestSupport::MapQuest;
using TestSupport::tile_line;

Q_DECLARE_METATYPE(std::function<void(VelmoraEditor::MapModel&)>)

namespace {

/** Layer 0: two tiles then a chest; layer 1: a sensor; layer 2: a tile of group 5 and a locked chest. */
const QByteArray entities =
    tile_line(0, 16, 8) + tile_line(0, 32, 8, "g3") +
    "chest{ layer = 0, x = 72, y = 77, name = \"box\" }\n"
    "sensor{ layer = 1, x = 104, y = 93, width = 32, height = 16, name = \"trigger\" }\n" +
    tile_line(2, 160, 160, "g2", 5) + "chest{ layer = 2, x = 200, y = 77, enabled_at_start = true, locked = true }\n";

/** Fails the test unless every item of the scene sits where its entity says, and nothing else is there. */
void check_items_follow_model(MapScene& scene, const MapModel& map) {
  QCOMPARE(scene.get_entity_items().size(), static_cast<size_t>(map.get_max_layer() - map.get_min_layer() + 1));
  for (int layer = map.get_min_layer(); layer <= map.get_max_layer(); ++layer) {
    const QList<EntityItem*> items = scene.get_entity_items(layer);
    QCOMPARE(items.size(), map.get_num_entities(layer));
    for (int i = 0; i < items.size(); ++i) {
      const EntityIndex index(layer, i);
      QCOMPARE(items[i]->get_index(), index);
      QCOMPARE(&items[i]->get_entity(), &map.get_entity(index));
      QCOMPARE(items[i]->scenePos().toPoint(), map.get_entity_top_left(index) + QPoint(64, 64));
      QCOMPARE(items[i]->boundingRect().size().toSize(), map.get_entity_size(index));
      QCOMPARE(items[i]->scene(), &scene);
    }
    // The entities drawn by their own items stack in the layer's order.
    if (!items.isEmpty()) {
      int previous = -1;
      for (const QGraphicsItem* child : items.first()->parentItem()->childItems()) {
        const auto* item = qgraphicsitem_cast<const EntityItem*>(child);
        if (item != nullptr && !item->is_drawn_by_chunks()) {
          QCOMPARE(item->get_index().layer, layer);
          QVERIFY(previous < item->get_index().index);
          previous = item->get_index().index;
        }
      }
    }
  }
}

/** The pixel of the scene's rendering of the map at a map point. */
QColor pixel(const QImage& image, const QPoint& map_point) {
  return image.pixelColor(map_point);
}

}  // namespace

class TestMapScene : public QObject {
  Q_OBJECT

private slots:
  void geometry_and_layer_items();
  void items_follow_the_model_data();
  void items_follow_the_model();
  void layer_range_keeps_the_items_of_kept_layers();
  void visibility_filters_data();
  void visibility_filters();
  void selection_by_index();
  void selection_skips_locked_layers();
  void layer_under_a_rectangle();
  void frame_colours();
  void static_tiles_are_drawn_by_chunks_in_layer_order();
  void oversized_tiles_are_drawn_by_their_own_item_data();
  void oversized_tiles_are_drawn_by_their_own_item();
};

void TestMapScene::geometry_and_layer_items() {
  MapQuest quest(map_text(tile_line(0, 16, 8), 320, 240, -1, 2));
  MapScene scene(quest.get_map(), nullptr);
  QCOMPARE(scene.sceneRect(), QRectF(0, 0, 448, 368));
  QCOMPARE(scene.get_entity_item(EntityIndex(0, 0))->pos(), QPointF(80, 72));
  QCOMPARE(scene.get_entity_item(EntityIndex(0, 1)), nullptr);
  QCOMPARE(scene.get_entity_item(EntityIndex(0, -1)), nullptr);

  QList<qreal> layer_z;
  for (QGraphicsItem* item : scene.items(Qt::AscendingOrder)) {
    if (item->parentItem() == nullptr) {
      QVERIFY(qgraphicsitem_cast<QGraphicsPixmapItem*>(item) != nullptr);
      layer_z.append(item->zValue());
    }
  }
  QCOMPARE(layer_z, QList<qreal>({-1, 0, 1, 2}));

  quest.get_map().set_size(QSize(640, 480));
  QCOMPARE(scene.sceneRect(), QRectF(0, 0, 768, 608));
}

void TestMapScene::items_follow_the_model_data() {
  QTest::addColumn<std::function<void(MapModel&)>>("change");
  QTest::addColumn<bool>("bulk");

  const QList<std::pair<const char*, std::function<void(MapModel&)>>> changes = {
    { "add a tile before the others",
      [](MapModel& map) {
        AddableEntities added;
        EntityModelPtr tile = EntityModel::create(map, EntityType::TILE);
        tile->set_field("pattern", "g6");
        tile->set_size(QSize(16, 16));
        tile->set_top_left(QPoint(48, 48));
        added.emplace_back(std::move(tile), EntityIndex(0, 0));
        map.add_entities(std::move(added));
      } },
    { "remove positions 0 and 2 of layer 0", [](MapModel& map) { map.remove_entities(indexes({{0, 0}, {0, 2}})); } },
    { "move and resize",
      [](MapModel& map) {
        map.add_entity_xy(EntityIndex(1, 0), QPoint(300, 8));
        map.set_entity_size(EntityIndex(1, 0), QSize(48, 32));
        map.add_entity_xy(EntityIndex(0, 1), QPoint(-8, 400));
      } },
    { "tile to another layer", [](MapModel& map) { map.set_entity_layer(EntityIndex(0, 0), 2); } },
    { "chest to another layer", [](MapModel& map) { map.set_entity_layer(EntityIndex(0, 2), 1); } },
    { "bring to front and back",
      [](MapModel& map) {
        map.bring_entity_to_front(EntityIndex(0, 0));
        map.bring_entity_to_back(EntityIndex(2, 1));
      } },
    { "several layers at once, then back",
      [](MapModel& map) {
        EntityIndexes before;
        EntityIndexes after;
        map.set_entities_layer(indexes({{0, 0}, {0, 1}, {1, 0}}), {1, 2, 0}, before, after);
        map.undo_set_entities_layer(after, before);
      } },
    { "several layers at once, moved, then removed and added back",
      [](MapModel& map) {
        EntityIndexes before;
        EntityIndexes after;
        map.set_entities_layer(indexes({{0, 0}, {0, 2}, {2, 0}}), {1, 2, 0}, before, after);
        for (const EntityIndex& index : after) {
          map.add_entity_xy(index, QPoint(8, 16));
        }
        AddableEntities removed = map.remove_entities(indexes({{1, 0}, {2, 1}}));
        map.add_entities(std::move(removed));
      } },
  };
  for (const auto& [name, change] : changes) {
    QTest::newRow(name) << change << false;
    QTest::addRow("%s, in bulk mode", name) << change << true;
  }
}

void TestMapScene::items_follow_the_model() {
  QFETCH(std::function<void(MapModel&)>, change);
  QFETCH(bool, bulk);
  MapQuest quest(map_text(entities));
  MapScene scene(quest.get_map(), nullptr);
  check_items_follow_model(scene, quest.get_map());
  quest.get_map().set_bulk_mode(bulk);
  change(quest.get_map());
  quest.get_map().set_bulk_mode(false);
  check_items_follow_model(scene, quest.get_map());

  // The picture of the static tiles follows too: every visible static tile
  // shows its pattern's pixel at its top-left corner.
  QImage image(quest.get_map().get_size(), QImage::Format_ARGB32);
  image.fill(Qt::transparent);
  QPainter painter(&image);
  scene.render_map(painter, QRect(QPoint(0, 0), quest.get_map().get_size()));
  painter.end();
  const MapModel& map = quest.get_map();
  for (int layer = map.get_min_layer(); layer <= map.get_max_layer(); ++layer) {
    for (int i = 0; i < map.get_num_tiles(layer); ++i) {
      const EntityIndex index(layer, i);
      const QPoint top_left = map.get_entity_top_left(index);
      if (!QRect(QPoint(0, 0), map.get_size()).contains(top_left)) {
        continue;
      }
      const int pattern = map.get_tileset_model()->id_to_index(map.get_entity_field(index, "pattern").toString());
      const QPoint source = map.get_tileset_model()->get_pattern_frame(pattern).topLeft();
      QCOMPARE(pixel(image, top_left), QColor(qRgb(source.x(), source.y(), 200)));
    }
  }
}

void TestMapScene::layer_range_keeps_the_items_of_kept_layers() {
  MapQuest quest(map_text(entities));
  MapModel& map = quest.get_map();
  MapScene scene(map, nullptr);
  EntityItem* kept = scene.get_entity_item(EntityIndex(1, 0));
  map.set_min_layer(-1);
  map.set_max_layer(3);
  check_items_follow_model(scene, map);
  QCOMPARE(scene.get_entity_item(EntityIndex(1, 0)), kept);
  QVERIFY(scene.get_entity_items(-1).isEmpty());

  map.set_min_layer(1);
  map.set_max_layer(1);
  check_items_follow_model(scene, map);
  QCOMPARE(scene.get_entity_item(EntityIndex(1, 0)), kept);
}

void TestMapScene::visibility_filters_data() {
  QTest::addColumn<std::function<void(ViewSettings&)>>("change");
  QTest::addColumn<EntityIndexes>("hidden");
  QTest::addColumn<bool>("tiles_checked");

  // Tiles count as traversable or not by their patterns' grounds: the rows
  // on kinds check the sensor (traversable) and the chests (obstacles) only.
  using Change = std::function<void(ViewSettings&)>;
  QTest::newRow("nothing hidden") << Change([](ViewSettings&) {}) << EntityIndexes() << true;
  QTest::newRow("layer 0 hidden") << Change([](ViewSettings& settings) { settings.set_layer_visible(0, false); })
                                  << indexes({{0, 0}, {0, 1}, {0, 2}}) << true;
  QTest::newRow("layer hidden and shown again") << Change([](ViewSettings& settings) {
    settings.set_layer_visible(2, false);
    settings.set_layer_visible(2, true);
  }) << EntityIndexes() << true;
  QTest::newRow("chests hidden") << Change([](ViewSettings& settings) {
    settings.set_entity_type_visible(EntityType::CHEST, false);
  }) << indexes({{0, 2}, {2, 1}}) << true;
  QTest::newRow("tiles hidden") << Change([](ViewSettings& settings) {
    settings.set_entity_type_visible(EntityType::TILE, false);
  }) << indexes({{0, 0}, {0, 1}, {2, 0}}) << true;
  QTest::newRow("obstacles hidden") << Change([](ViewSettings& settings) { settings.set_obstacles_visible(false); })
                                    << indexes({{0, 2}, {2, 1}}) << false;
  QTest::newRow("traversables hidden") << Change([](ViewSettings& settings) {
    settings.set_traversables_visible(false);
  }) << indexes({{1, 0}}) << false;
  QTest::newRow("a locked layer stays visible") << Change([](ViewSettings& settings) {
    settings.set_layer_locked(1, true);
  }) << EntityIndexes() << true;
}

void TestMapScene::visibility_filters() {
  QFETCH(std::function<void(ViewSettings&)>, change);
  QFETCH(EntityIndexes, hidden);
  QFETCH(bool, tiles_checked);
  TestSupport::MapViewFixture fixture(map_text(entities));
  MapScene& scene = fixture.get_scene();
  scene.select_all();
  change(fixture.get_settings());

  const MapModel& map = fixture.get_map();
  for (int layer = 0; layer <= 2; ++layer) {
    for (int i = 0; i < map.get_num_entities(layer); ++i) {
      const EntityIndex index(layer, i);
      if (!tiles_checked && map.get_entity_type(index) == EntityType::TILE) {
        continue;
      }
      QCOMPARE(scene.get_entity_item(index)->isVisible(), !hidden.contains(index));
      if (hidden.contains(index)) {
        // Hiding deselects, and selecting never reaches hidden items.
        QVERIFY(!scene.get_selected_entities().contains(index));
      }
    }
  }
  if (tiles_checked) {
    scene.select_all();
    QCOMPARE(scene.get_selected_entities().size(), map.get_num_entities() - hidden.size());
  }
}

void TestMapScene::selection_by_index() {
  MapQuest quest(map_text(entities));
  MapScene scene(quest.get_map(), nullptr);
  QSignalSpy changes(&scene, &QGraphicsScene::selectionChanged);

  scene.select_only_entities(indexes({{2, 1}, {0, 2}, {1, 0}}));
  QCOMPARE(changes.count(), 1);
  QCOMPARE(scene.get_selected_entities(), indexes({{0, 2}, {1, 0}, {2, 1}}));
  QCOMPARE(scene.get_entity_item(EntityIndex(1, 0))->isSelected(), true);

  scene.select_only_entities(indexes({{1, 0}, {0, 2}, {2, 1}}));
  QCOMPARE(changes.count(), 1);

  scene.set_entities_selected(indexes({{1, 0}, {5, 0}, {0, 9}}), false);
  QCOMPARE(changes.count(), 2);
  QCOMPARE(scene.get_selected_entities(), indexes({{0, 2}, {2, 1}}));

  scene.unselect_all();
  scene.unselect_all();
  QCOMPARE(changes.count(), 4);
  QVERIFY(scene.get_selected_entities().isEmpty());

  scene.select_all();
  QCOMPARE(changes.count(), 5);
  QCOMPARE(scene.get_selected_entities().size(), quest.get_map().get_num_entities());

  // The item of a static tile is a stand-in that follows the tile's
  // selection both ways, and goes at the next turn of the event loop: the
  // selection stays without it.
  scene.unselect_all();
  EntityItem* tile = scene.get_entity_item(EntityIndex(0, 0));
  QVERIFY(!tile->isSelected());
  scene.select_only_entities(indexes({{0, 0}}));
  QVERIFY(tile->isSelected());
  tile->setSelected(false);
  QVERIFY(scene.get_selected_entities().isEmpty());
  tile->setSelected(true);
  QCOMPARE(scene.get_selected_entities(), indexes({{0, 0}}));
  scene.select_only_entities(indexes({{0, 1}}));
  QCoreApplication::processEvents();
  QCOMPARE(scene.get_num_tile_items(), 0);
  QCOMPARE(scene.get_selected_entities(), indexes({{0, 1}}));
  QVERIFY(scene.is_entity_selected(EntityIndex(0, 1)));
  QCOMPARE(scene.get_num_selected_entities(), 1);
}

void TestMapScene::selection_skips_locked_layers() {
  TestSupport::MapViewFixture fixture(map_text(entities));
  fixture.get_settings().set_layer_locked(1, true);
  MapScene& scene = fixture.get_scene();
  scene.select_all_except_locked();
  QCOMPARE(scene.get_selected_entities(), indexes({{0, 0}, {0, 1}, {0, 2}, {2, 0}, {2, 1}}));

  scene.select_all();
  fixture.get_settings().set_layer_locked(2, true);
  QCOMPARE(scene.get_selected_entities(), indexes({{0, 0}, {0, 1}, {0, 2}, {1, 0}}));
}

void TestMapScene::layer_under_a_rectangle() {
  TestSupport::MapViewFixture fixture(map_text(entities));
  const MapScene& scene = fixture.get_scene();
  QCOMPARE(scene.get_layer_in_rectangle(QRect(240, 200, 16, 16)), 0);
  QCOMPARE(scene.get_layer_in_rectangle(QRect(16, 8, 16, 16)), 0);
  // The sensor of layer 1 spans (96, 80) to (128, 96); the tile of layer 2 is at (160, 160).
  QCOMPARE(scene.get_layer_in_rectangle(QRect(90, 80, 16, 16)), 1);
  QCOMPARE(scene.get_layer_in_rectangle(QRect(120, 88, 48, 80)), 2);
  // Touching edges do not count.
  QCOMPARE(scene.get_layer_in_rectangle(QRect(144, 144, 16, 16)), 0);
  // The bounding box of a tile of 2147483632 pixels a side, held within int.
  constexpr int max = std::numeric_limits<int>::max();
  QCOMPARE(scene.get_layer_in_rectangle(QRect(QPoint(104, 96), QPoint(max, max))), 2);
  fixture.get_settings().set_layer_visible(2, false);
  QCOMPARE(scene.get_layer_in_rectangle(QRect(120, 88, 48, 80)), 1);
  QCOMPARE(scene.get_layer_in_rectangle(QRect(QPoint(104, 80), QPoint(max, max))), 1);
}

void TestMapScene::frame_colours() {
  MapQuest quest(map_text(entities + "sensor{ layer = 1, x = 8, y = 13, width = 16, height = 16, group = 2, "
                                     "locked = true }\n"));
  MapScene scene(quest.get_map(), nullptr);
  QCOMPARE(scene.get_entity_item(EntityIndex(0, 0))->get_line_color(), QColor(Qt::green));
  QCOMPARE(scene.get_entity_item(EntityIndex(2, 0))->get_line_color(), QColor(Qt::cyan));
  QCOMPARE(scene.get_entity_item(EntityIndex(2, 1))->get_line_color(), QColor(Qt::gray));
  QCOMPARE(scene.get_entity_item(EntityIndex(1, 1))->get_line_color(), QColor(Qt::gray));
}

/**
 * Two overlapping tiles of one layer in different squares of the chunks: the
 * later one is drawn over the earlier one, whichever square holds it, and a
 * tile over the edge of two squares is drawn whole.
 */
void TestMapScene::static_tiles_are_drawn_by_chunks_in_layer_order() {
  const int edge = TileChunks::square_size;
  MapQuest quest(map_text("tile{ layer = 0, x = " + QByteArray::number(edge - 32) +
                              ", y = 0, width = 64, height = 16, pattern = \"g0\" }\n" +
                              tile_line(0, edge, 0, "g4"),
                          edge * 2, 64));
  MapModel& map = quest.get_map();
  MapScene scene(map, nullptr);
  const auto render = [&scene, &map]() {
    QImage image(map.get_size(), QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    scene.render_map(painter, QRect(QPoint(0, 0), map.get_size()));
    return image;
  };
  const QColor g0 = QColor(qRgb(0, 0, 200));
  const QColor g4 = QColor(qRgb(64, 0, 200));
  QImage image = render();
  QCOMPARE(image.pixelColor(edge - 32, 0), g0);
  QCOMPARE(image.pixelColor(edge + 16, 0), g0);
  QCOMPARE(image.pixelColor(edge, 0), g4);

  map.bring_entity_to_front(EntityIndex(0, 0));
  image = render();
  QCOMPARE(image.pixelColor(edge, 0), g0);
  // The map's background outside the tiles: the tileset's colour.
  QCOMPARE(image.pixelColor(8, 40), QColor(32, 64, 128));
}

/**
 * A tile far bigger than the map (the entity dialog accepts 999999 pixels a
 * side) would meet millions of the squares in which tiles are drawn
 * together: it gets an item of its own instead, whether the map holds it
 * when it opens or an edit makes it that big, and goes back to the squares
 * when it shrinks.
 */
void TestMapScene::oversized_tiles_are_drawn_by_their_own_item_data() {
  QTest::addColumn<int>("side_in_file");
  QTest::addColumn<int>("side_after_edit");
  QTest::newRow("in the file") << 200000 << 200000;
  QTest::newRow("grown by an edit") << 16 << 999999;
  QTest::newRow("shrunk by an edit") << 200000 << 64;
}

void TestMapScene::oversized_tiles_are_drawn_by_their_own_item() {
  QFETCH(int, side_in_file);
  QFETCH(int, side_after_edit);
  // The big tile first, then a small tile of the same layer and a chest of layer 1 over it.
  MapQuest quest(map_text("tile{ layer = 0, x = 0, y = 0, width = " + QByteArray::number(side_in_file) +
                          ", height = " + QByteArray::number(side_in_file) + ", pattern = \"g0\" }\n" +
                          tile_line(0, 32, 32, "g4") + "chest{ layer = 1, x = 200, y = 77 }\n"));
  MapModel& map = quest.get_map();
  std::unique_ptr<MapScene> scene;
  try {
    scene = std::make_unique<MapScene>(map, nullptr);
  } catch (const EditorException& error) {
    QFAIL(qPrintable(error.get_message()));
  }
  map.set_entity_size(EntityIndex(0, 0), QSize(side_after_edit, side_after_edit));
  // The layers, the chunks of the small tiles and a few items: nothing that grows with the tile.
  QVERIFY2(scene->items().size() < 40, qPrintable(QString::number(scene->items().size())));

  QImage image(map.get_size(), QImage::Format_ARGB32);
  image.fill(Qt::transparent);
  QPainter painter(&image);
  scene->render_map(painter, QRect(QPoint(0, 0), map.get_size()));
  painter.end();
  // The patterns' pictures at their top-left pixels.
  const QColor g0 = QColor(qRgb(0, 0, 200));
  QCOMPARE(image.pixelColor(16, 16), g0);
  QCOMPARE(image.pixelColor(32, 32), QColor(qRgb(64, 0, 200)));
  if (side_after_edit > 64) {
    QCOMPARE(image.pixelColor(304, 224), g0);
  }

  // Under the mouse and selectable, like any other entity.
  const QRectF point(QPointF(8, 8) + MapScene::get_margin_top_left(), QSizeF(1, 1));
  const EntityItem* item = scene->get_topmost_entity_item(point);
  QVERIFY(item != nullptr);
  QCOMPARE(item->get_index(), EntityIndex(0, 0));
  scene->select_only_entities(indexes({{0, 0}}));
  QCOMPARE(scene->get_selected_entities(), indexes({{0, 0}}));
}

VELMORA_TEST_MAIN(TestMapScene)
#include "test_map_scene.moc"
