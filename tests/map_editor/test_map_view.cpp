// The map view: zoom steps, the grid through the map's origin, the entity
// clipboard, the image export, view settings, the context menu and its
// actions.
#include "map_view_fixture.h"

#include "models/tileset_model.h"

#include <QAction>
#include <QClipboard>
#include <QMenu>
#include <QScrollBar>
#include <QSignalSpy>

using namespace VelmoraEditor;
using TestSupport::indexes;
using TestSupport::map_text;
using TestSupport::MapViewFixture;
using TestSupport::tile_line;

namespace {

/**
 * Layer 0: tiles "g0" (twice, one with the tileset written out) and "g3", a
 * dynamic tile "g0", a chest; layer 1: two npcs facing up and a sensor;
 * layer 2: a locked block.
 */
const QByteArray entities =
    tile_line(0, 16, 8) + tile_line(0, 32, 8, "g3") + tile_line(0, 48, 8, "g0", 1) +
    "tile{ layer = 0, x = 64, y = 8, width = 16, height = 16, pattern = \"g0\", tileset = \"main\" }\n"
    "dynamic_tile{ layer = 0, x = 80, y = 8, width = 16, height = 16, pattern = \"g0\" }\n"
    "chest{ layer = 0, x = 104, y = 61, name = \"box\", group = 1 }\n"
    "npc{ layer = 1, x = 136, y = 61, name = \"guard\", direction = 1 }\n"
    "npc{ layer = 1, x = 168, y = 61, direction = 1 }\n"
    "sensor{ layer = 1, x = 200, y = 61, width = 16, height = 16 }\n"
    "block{ layer = 2, x = 232, y = 61, locked = true }\n";

/** The entities being added, that follow the mouse: items of entities that are not on the map. */
QList<EntityItem*> ghosts(MapScene& scene) {
  QList<EntityItem*> result;
  // Ascending stacking order fixes the result's order, and the paste test compares the i-th ghost
  // with the i-th copied entity.
  for (QGraphicsItem* item : scene.items(Qt::AscendingOrder)) {
    // An invalid index marks an item with no entity of the map behind it. The static_cast is only
    // reached after the type check before the &&.
    if (item->type() == EntityItem::Type && !static_cast<EntityItem*>(item)->get_index().is_valid()) {
      result.append(static_cast<EntityItem*>(item));
    }
  }
  return result;
}

/** The texts of the actions of a menu, separators as "-", submenus by their titles. */
QStringList menu_texts(const QMenu& menu) {
  QStringList texts;
  for (const QAction* action : menu.actions()) {
    if (action->isSeparator()) {
      // A separator is recorded only after an entry that is not one. Leading and doubled
      // separators drop out, while a trailing one stays, as in the "nothing" row of
      // context_menu_data, which ends in "-".
      if (!texts.isEmpty() && texts.last() != "-") {
        texts.append("-");
      }
    } else {
      // A submenu appears once, by its title, as "Direction" does; its own actions are not listed.
      texts.append(action->menu() != nullptr ? action->menu()->title() : action->text());
    }
  }
  return texts;
}

}  // namespace

// Qt Test runs each private slot as a test. A slot ending in _data fills the rows that QFETCH
// reads in the slot of the same name without that suffix.
class TestMapView : public QObject {
  Q_OBJECT

private slots:
  void zoom_steps();
  void grid_lines_pass_through_the_map_origin_data();
  void grid_lines_pass_through_the_map_origin();
  void copy_then_paste_gives_equal_entities();
  void paste_of_text_that_is_not_only_entities_changes_nothing_data();
  void paste_of_text_that_is_not_only_entities_changes_nothing();
  void copy_and_cut_without_selection();
  void export_shows_the_map_without_frames();
  void views_show_the_tiles_at_every_zoom_data();
  void views_show_the_tiles_at_every_zoom();
  void former_view_settings_are_dropped();
  void context_menu_data();
  void context_menu();
  void direction_submenu();
  void layer_entries_follow_the_layer_range();
  void pattern_of_similar_tiles();
  void edit_asks_the_dialog_for_one_entity();
};

void TestMapView::zoom_steps() {
  MapViewFixture fixture(map_text(entities));
  MapView& view = fixture.get_view();
  // The view starts at the zoom of the fixture's settings.
  QCOMPARE(fixture.get_settings().get_zoom(), 2.0);
  QCOMPARE(view.get_zoom(), 2.0);
  QList<double> zooms;
  for (int i = 0; i < 4; ++i) {
    view.zoom_in();
    zooms.append(view.get_zoom());
  }
  for (int i = 0; i < 6; ++i) {
    view.zoom_out();
    zooms.append(view.get_zoom());
  }
  // Each step doubles or halves the zoom and stops at the ends. From 2, zooming in gives 4 and
  // then stays at 4; zooming out gives 2, 1, 0.5, 0.25 and then stays at 0.25.
  QCOMPARE(zooms, QList<double>({4, 4, 4, 4, 2, 1, 0.5, 0.25, 0.25, 0.25}));
  // The view's transform carries the zoom as its horizontal scale, so m11 shows the last clamped
  // value.
  QCOMPARE(view.transform().m11(), 0.25);
}

void TestMapView::grid_lines_pass_through_the_map_origin_data() {
  // Each row draws a square grid of the given cell size at the given zoom.
  QTest::addColumn<int>("cell");
  QTest::addColumn<double>("zoom");
  QTest::newRow("16 at zoom 1") << 16 << 1.0;
  QTest::newRow("16 at zoom 2") << 16 << 2.0;
  QTest::newRow("24 at zoom 1") << 24 << 1.0;
  QTest::newRow("24 at zoom 0.5") << 24 << 0.5;
}

void TestMapView::grid_lines_pass_through_the_map_origin() {
  QFETCH(int, cell);
  QFETCH(double, zoom);
  // An empty map, so no entity is drawn over the grid lines.
  MapViewFixture fixture(map_text(QByteArray()));
  QVERIFY(fixture.show());
  ViewSettings& settings = fixture.get_settings();
  settings.set_zoom(zoom);
  settings.set_grid_size(QSize(cell, cell));
  settings.set_grid_style(GridStyle::PLAIN);
  settings.set_grid_color(Qt::red);
  settings.set_grid_visible(true);
  MapView& view = fixture.get_view();
  // Scrolling to the top-left keeps the margin left of the map, where the line at 64 - cell lies,
  // inside the viewport.
  view.horizontalScrollBar()->setValue(0);
  view.verticalScrollBar()->setValue(0);
  const QImage shot = view.viewport()->grab().toImage();
  // Maps a scene point to its pixel in the grabbed viewport image and checks for exactly the grid
  // colour set above.
  const auto is_red = [&shot, &view](double scene_x, double scene_y) {
    return shot.pixelColor(view.mapFromScene(QPointF(scene_x, scene_y))) == QColor(Qt::red);
  };
  // Vertical lines at the map's left edge, every cell after it, and in the margin.
  QVERIFY(is_red(64, 100));
  // The map's left edge is at scene x 64, so lines fall at 64 + k times the cell for whole k.
  QVERIFY(is_red(64 + cell, 100));
  QVERIFY(is_red(64 + 5 * cell, 100));
  // A negative k gives a line in the margin, for cell 24 at scene x 40.
  QVERIFY(is_red(64 - cell, 100));
  // A point inside a cell is on no line. The + 1 matters for cell 24, where 100 + 12 = 112 = 64 +
  // 2·24 is a horizontal line.
  QVERIFY(!is_red(64 + cell / 2, 100 + cell / 2 + 1));
  // Horizontal ones likewise.
  QVERIFY(is_red(100 + 1, 64 + 2 * cell));
}

void TestMapView::copy_then_paste_gives_equal_entities() {
  MapViewFixture fixture(map_text(entities));
  MapView& view = fixture.get_view();
  MapModel& map = fixture.get_map();
  // The grouped g0 tile of layer 0 and the npc named guard, so the copy spans two layers.
  const EntityIndexes copied = indexes({{0, 2}, {1, 0}});
  view.set_selected_entities(copied);
  view.copy();
  const QString text = QGuiApplication::clipboard()->text();
  // Copy writes each selected entity's text in selection order, with nothing between them.
  QCOMPARE(text, map.get_entity(copied[0]).to_string() + map.get_entity(copied[1]).to_string());

  for (int paste = 0; paste < 2; ++paste) {
    view.paste();
    const QList<EntityItem*> pasted = ghosts(fixture.get_scene());
    // After the second paste there are still two ghosts, so a paste replaces the earlier ghosts
    // instead of adding to them.
    QCOMPARE(pasted.size(), 2);
    // The entities keep their places relative to each other.
    QCOMPARE(pasted[1]->get_entity().get_top_left() - pasted[0]->get_entity().get_top_left(),
             map.get_entity_top_left(copied[1]) - map.get_entity_top_left(copied[0]));
    for (int i = 0; i < 2; ++i) {
      EntityModel& entity = pasted[i]->get_entity();
      QCOMPARE(entity.get_layer(), copied[i].layer);
      // Ghosts sit where the mouse is, so their position is set back to the copied one before
      // comparing; every other field must then match.
      entity.set_top_left(map.get_entity_top_left(copied[i]));
      QCOMPARE(entity.to_string(), map.get_entity(copied[i]).to_string());
    }
  }
  // Cancelling the adding state takes the ghosts out of the scene.
  view.cancel_state_requested();
  QVERIFY(ghosts(fixture.get_scene()).isEmpty());
}

// Each row is clipboard text that the paste must refuse as a whole: valid entities before a bad
// one still add nothing.
void TestMapView::paste_of_text_that_is_not_only_entities_changes_nothing_data() {
  QTest::addColumn<QString>("text");
  const QString chest = "chest{\n  layer = 0,\n  x = 8,\n  y = 13,\n}\n\n";
  QTest::newRow("ordinary text") << "Hello, world\n";
  QTest::newRow("two entities and a damaged one") << chest + chest + "chest{\n  layer = 0,\n  x = \n}\n\n";
  QTest::newRow("an unknown type") << chest + "dragon{\n  layer = 0,\n  x = 8,\n  y = 13,\n}\n\n";
  // These rows put calls and an endless loop where field values or entities are expected; they
  // pass only if nothing is added and no state ends.
  QTest::newRow("code calling the system") << "chest{\n  layer = 0,\n  x = os.exit(3),\n  y = 13,\n}\n\n";
  QTest::newRow("code that never ends") << "while true do end\nchest{\n  layer = 0,\n  x = 8,\n  y = 13,\n}\n\n";
  QTest::newRow("an entity that reads a file")
      << "chest{\n  layer = 0,\n  x = 8,\n  y = 13,\n  name = io.open(\"/etc/passwd\"):read(\"*a\"),\n}\n\n";
  // A field with the right name but the wrong kind, a string for the layer, is refused too.
  QTest::newRow("a field of the wrong kind") << "chest{\n  layer = \"top\",\n  x = 8,\n  y = 13,\n}\n\n";
}

void TestMapView::paste_of_text_that_is_not_only_entities_changes_nothing() {
  QFETCH(QString, text);
  MapViewFixture fixture(map_text(entities));
  MapView& view = fixture.get_view();
  // A refused paste starts no state and ends none, so stopped_state stays silent.
  QSignalSpy stopped(&view, &MapView::stopped_state);
  QGuiApplication::clipboard()->setText(text);
  view.paste();
  QVERIFY(ghosts(fixture.get_scene()).isEmpty());
  QCOMPARE(stopped.count(), 0);
  // All ten entities of entities are still there, and no more.
  QCOMPARE(fixture.get_map().get_num_entities(), 10);
}

void TestMapView::copy_and_cut_without_selection() {
  MapViewFixture fixture(map_text(entities));
  MapView& view = fixture.get_view();
  // A marker that copy and cut without a selection must leave on the clipboard.
  QGuiApplication::clipboard()->setText("kept");
  QSignalSpy removals(&view, &MapView::remove_entities_requested);
  view.copy();
  view.cut();
  QCOMPARE(QGuiApplication::clipboard()->text(), QString("kept"));
  // With nothing selected there is no removal request either.
  QCOMPARE(removals.count(), 0);

  view.set_selected_entities(indexes({{1, 2}}));
  view.cut();
  // Cut copies the text and emits a removal request instead of removing. Nothing here handles that
  // request, so the map still holds the sensor (1, 2) when its text is compared.
  QCOMPARE(QGuiApplication::clipboard()->text(), fixture.get_map().get_entity(EntityIndex(1, 2)).to_string());
  QCOMPARE(removals.count(), 1);
  // The request's first argument is exactly the cut selection.
  QCOMPARE(removals.first().first().value<EntityIndexes>(), indexes({{1, 2}}));
}

void TestMapView::export_shows_the_map_without_frames() {
  // A map of 64 by 48: tile g5 at (16, 8) on layer 0, tile g1 at (32, 32) on layer 1, and a sensor
  // on layer 2 placed outside the map's bounds.
  MapViewFixture fixture(map_text(tile_line(0, 16, 8, "g5") + tile_line(1, 32, 32, "g1") +
                                  "sensor{ layer = 2, x = 104, y = 61, width = 16, height = 16 }\n",
                                  64, 48));
  MapView& view = fixture.get_view();
  view.set_selected_entities(indexes({{0, 0}, {2, 0}}));
  // Layer 1 is hidden, so the g1 tile must not appear in the image.
  fixture.get_settings().set_layer_visible(1, false);

  const QImage image = view.export_to_image();
  // The image has the map's size, without the scene's margin.
  QCOMPARE(image.size(), QSize(64, 48));
  QCOMPARE(image.format(), QImage::Format_ARGB32);
  // The tile "g5" is cut at (80, 0) of the tiles image, whose pixel (x, y) is (x, y, 200).
  QCOMPARE(image.pixelColor(16, 8), QColor(qRgb(80, 0, 200)));
  // The tile's last pixel is 15 past its first both ways, so (16, 8) + (15, 15) = (31, 23) shows
  // source pixel (80 + 15, 0 + 15).
  QCOMPARE(image.pixelColor(31, 23), QColor(qRgb(95, 15, 200)));
  // The tileset's background where nothing is, and nothing of the hidden layer.
  QCOMPARE(image.pixelColor(0, 0), QColor(32, 64, 128));
  // (40, 40) lies in the hidden g1 tile, which covers (32, 32) to (47, 47), so the background
  // shows there.
  QCOMPARE(image.pixelColor(40, 40), QColor(32, 64, 128));
  // Still selected, and no frame in the picture.
  QCOMPARE(view.get_selected_entities(), indexes({{0, 0}, {2, 0}}));

  // Without a tileset, the checkerboard.
  fixture.get_map().set_tileset_id(QString());
  const QImage bare = view.export_to_image();
  QVERIFY(bare.pixelColor(0, 0) == QColor("#D8D8D8") || bare.pixelColor(0, 0) == QColor("#B8B8B8"));

  // A view with no map exports a null image.
  MapView empty;
  QVERIFY(empty.export_to_image().isNull());
}

void TestMapView::views_show_the_tiles_at_every_zoom_data() {
  QTest::addColumn<double>("zoom");
  QTest::newRow("0.25") << 0.25;
  QTest::newRow("0.5") << 0.5;
  QTest::newRow("1") << 1.0;
  QTest::newRow("2") << 2.0;
}

/**
 * The chunks' pictures at the view's scale show what the tiles show: each
 * viewport pixel over the map has the colour of a pixel of the tile under
 * it (the tiles image's pixel (x, y) is (x, y, 200)), and a tile moved
 * afterwards shows at its new place.
 */
void TestMapView::views_show_the_tiles_at_every_zoom() {
  QFETCH(double, zoom);
  // Pattern "g4" covers (64, 0) to (79, 15) of the tiles image; a second tile
  // lies over the edge of two chunks.
  MapViewFixture fixture(map_text("tile{ layer = 0, x = 0, y = 0, width = 512, height = 64, pattern = \"g4\" }\n" +
                                  tile_line(1, 248, 16, "g1"), 512, 64));
  QVERIFY(fixture.show());
  fixture.get_settings().set_zoom(zoom);
  MapView& view = fixture.get_view();
  // Centres the view on a map point, which is at scene point + (64, 64), then grabs the viewport
  // and reads that pixel. A failure message names the colour and the map point.
  const auto check = [&view, zoom](const QPoint& map_point, int source_x, int source_y) {
    view.centerOn(QPointF(map_point + QPoint(64, 64)));
    const QImage shot = view.viewport()->grab().toImage();
    const QPoint at = view.mapFromScene(QPointF(map_point + QPoint(64, 64)));
    const QColor color = shot.pixelColor(at);
    // Below zoom 1 a viewport pixel shows one of the map pixels it covers.
    const int tolerance = zoom < 1 ? static_cast<int>(2 / zoom) : 1;
    QVERIFY2(color.blue() == 200 && std::abs(color.red() - source_x) <= tolerance &&
                 std::abs(color.green() - source_y) <= tolerance,
             qPrintable(QString("%1 at %2, %3").arg(color.name()).arg(map_point.x()).arg(map_point.y())));
  };
  // The g4 tile covers the whole 512 by 64 map and repeats every 16 pixels, so map (0, 0) shows
  // source (64, 0).
  check(QPoint(0, 0), 64, 0);
  // 40 mod 16 = 8 and 36 mod 16 = 4, so (40, 36) shows source (64 + 8, 4).
  check(QPoint(40, 36), 64 + 8, 4);
  // The g1 tile on layer 1 spans x 248 to 263. (252, 16) is 4 past its left edge and (260, 24) is
  // 12 past it, on the two sides of the chunk edge.
  check(QPoint(252, 16), 16 + 4, 0);
  check(QPoint(260, 24), 16 + 12, 8);

  // Moves the g1 tile by (-200, 0), to x 48. (252, 16) now shows g4 at 252 mod 16 = 12, and (52,
  // 16) shows g1 at 4 past its new left edge.
  fixture.get_map().add_entity_xy(EntityIndex(1, 0), QPoint(-200, 0));
  check(QPoint(252, 16), 64 + 12, 0);
  check(QPoint(52, 16), 16 + 4, 0);
}

void TestMapView::former_view_settings_are_dropped() {
  MapViewFixture fixture(map_text(entities));
  MapView& view = fixture.get_view();
  ViewSettings other;
  // The range 0 to 2 gives other the layers used by entities, layer 1 among them.
  other.set_layer_range(0, 2);
  view.set_view_settings(other);
  // This change comes after set_view_settings and the view still sees it, so the view follows the
  // settings object itself.
  other.set_zoom(1.0);
  QCOMPARE(view.get_zoom(), 1.0);

  fixture.get_settings().set_zoom(4.0);
  fixture.get_settings().set_layer_visible(1, false);
  // The fixture's settings, given to the view before, no longer change its zoom or visibility.
  QCOMPARE(view.get_zoom(), 1.0);
  QVERIFY(fixture.get_scene().get_entity_item(EntityIndex(1, 0))->isVisible());
  other.set_layer_visible(1, false);
  QVERIFY(!fixture.get_scene().get_entity_item(EntityIndex(1, 0))->isVisible());
}

void TestMapView::context_menu_data() {
  QTest::addColumn<EntityIndexes>("selection");
  QTest::addColumn<QStringList>("expected");

  // head and tail come with every selection of entities. common holds the three common actions,
  // shown by the texts given to them in context_menu.
  const QStringList head = {"Edit", "Resize", "Direction", "-"};
  const QStringList common = {"cut", "copy", "paste", "-"};
  const QStringList tail = {"Generate borders around selection", "-", "Layer 0", "Layer 1", "Layer 2",
                            "One layer up", "One layer down", "Bring to front", "Bring to back", "-", "Lock",
                            "Unlock", "-", "group", "ungroup", "-", "Delete"};
  // With nothing selected, only the common actions remain.
  QTest::newRow("nothing") << EntityIndexes() << QStringList({"cut", "copy", "paste", "-"});
  QTest::newRow("one static tile")
      << indexes({{0, 0}})
      << head + QStringList({"Convert to dynamic tile", "Change pattern...", "Change pattern of similar tiles...", "-"}) +
             common + tail;
  // (0, 0) is g0 and (0, 1) is g3. The convert entry becomes plural, and the similar-tiles entry
  // goes because there is no single pattern.
  QTest::newRow("two static tiles of different patterns")
      << indexes({{0, 0}, {0, 1}}) << head + QStringList({"Convert to dynamic tiles", "Change pattern...", "-"}) + common + tail;
  // (0, 4) is the dynamic g0 tile. With both kinds selected there is no convert entry, but the
  // shared pattern keeps the similar-tiles entry.
  QTest::newRow("a static and a dynamic tile alike")
      << indexes({{0, 0}, {0, 4}})
      << head + QStringList({"Change pattern...", "Change pattern of similar tiles...", "-"}) + common + tail;
  // (0, 3) is the g0 tile that names the tileset; with it in the selection both pattern entries
  // go.
  QTest::newRow("tileset empty and written out") << indexes({{0, 0}, {0, 3}})
                                                 << head + QStringList({"Convert to dynamic tiles", "-"}) + common + tail;
  QTest::newRow("a dynamic tile") << indexes({{0, 4}})
                                  << head + QStringList({"Convert to static tile", "Change pattern...",
                                                         "Change pattern of similar tiles...", "-"}) +
                                         common + tail;
  // Npcs get only the entries shared by all entities.
  QTest::newRow("npcs") << indexes({{1, 0}, {1, 1}}) << head + common + tail;
}

void TestMapView::context_menu() {
  QFETCH(EntityIndexes, selection);
  QFETCH(QStringList, expected);
  MapViewFixture fixture(map_text(entities));
  MapView& view = fixture.get_view();
  QMap<QString, QAction*> common;
  QObject owner;
  // Actions whose texts are their names, owned by owner. undo and redo are given, but none of the
  // expected lists shows them.
  for (const char* name : {"cut", "copy", "paste", "group", "ungroup", "undo", "redo"}) {
    common.insert(name, new QAction(name, &owner));
  }
  view.set_common_actions(&common);
  view.set_selected_entities(selection);
  // The test deletes the returned menu through the unique_ptr.
  std::unique_ptr<QMenu> menu(view.create_context_menu());
  QCOMPARE(menu_texts(*menu), expected);
}

void TestMapView::direction_submenu() {
  MapViewFixture fixture(map_text(entities));
  MapView& view = fixture.get_view();
  QSignalSpy requests(&view, &MapView::set_entities_direction_requested);

  std::unique_ptr<QMenu> npcs(view.create_direction_context_menu(indexes({{1, 0}, {1, 1}})));
  QVERIFY(npcs->isEnabled());
  // Entry i stands for direction i - 1: Any is -1, Right 0, Up 1, Left 2, Down 3.
  QCOMPARE(menu_texts(*npcs), QStringList({"Any", "Right", "Up", "Left", "Down"}));
  // Both npcs face up (direction 1), so entry 2 is checked.
  QVERIFY(npcs->actions()[2]->isChecked());
  QVERIFY(!npcs->actions()[0]->isChecked());
  npcs->actions()[4]->trigger();
  QCOMPARE(requests.count(), 1);
  QCOMPARE(requests.first()[0].value<EntityIndexes>(), indexes({{1, 0}, {1, 1}}));
  // Down, entry 4, requests direction 3 for both npcs.
  QCOMPARE(requests.first()[1].toInt(), 3);

  // The block has no direction: the entry for none is checked.
  std::unique_ptr<QMenu> block(view.create_direction_context_menu(indexes({{2, 0}})));
  // An entity without a direction still gets all five entries.
  QCOMPARE(block->actions().size(), 5);
  QVERIFY(block->actions()[0]->isChecked());
  block->actions()[0]->trigger();
  // Any requests -1.
  QCOMPARE(requests.last()[1].toInt(), -1);

  std::unique_ptr<QMenu> mixed(view.create_direction_context_menu(indexes({{1, 0}, {1, 2}})));
  // The npc and the sensor (1, 2) together give a disabled, empty menu.
  QVERIFY(!mixed->isEnabled());
  QVERIFY(mixed->actions().isEmpty());
}

void TestMapView::layer_entries_follow_the_layer_range() {
  MapViewFixture fixture(map_text(entities));
  MapView& view = fixture.get_view();
  // One layer action per layer from the map's lowest layer to its highest; entities uses 0 to 2.
  QCOMPARE(view.get_layer_actions().size(), 3);
  // The range grows to -1 to 4 and the actions follow: six of them, lowest first.
  fixture.get_map().set_max_layer(4);
  fixture.get_map().set_min_layer(-1);
  QStringList texts;
  for (const QAction* action : view.get_layer_actions()) {
    texts.append(action->text());
  }
  QCOMPARE(texts, QStringList({"Layer -1", "Layer 0", "Layer 1", "Layer 2", "Layer 3", "Layer 4"}));

  QSignalSpy requests(&view, &MapView::set_entities_layer_requested);
  view.set_selected_entities(indexes({{1, 0}}));
  std::unique_ptr<QMenu> menu(view.create_context_menu());
  // Building the menu checks the selected npc's layer 1, which is action 2 when -1 comes first.
  QVERIFY(view.get_layer_actions()[2]->isChecked());
  view.get_layer_actions()[5]->trigger();
  QCOMPARE(requests.count(), 1);
  // Action 5 is layer 4, sent as the request's second argument.
  QCOMPARE(requests.first()[1].toInt(), 4);
}

void TestMapView::pattern_of_similar_tiles() {
  // "g0" of the map's tileset: three static tiles, one dynamic tile; the
  // tile that names the tileset is not alike.
  MapViewFixture fixture(map_text(entities + "dynamic_tile{ layer = 2, x = 8, y = 8, width = 16, height = 16, "
                                             "pattern = \"g0\" }\n"));
  MapView& view = fixture.get_view();
  QSignalSpy requests(&view, &MapView::change_tiles_pattern_requested);
  // With no selection there is no request.
  view.change_pattern_of_similar_tiles();
  QCOMPARE(requests.count(), 0);
  view.set_selected_entities(indexes({{0, 4}}));
  view.change_pattern_of_similar_tiles();
  QCOMPARE(requests.count(), 1);
  // The selected tile's pattern g0 gives every g0 tile of the map's tileset, of both kinds and on
  // all layers, the selected one included. (0, 1) is g3 and (0, 3) names the tileset, so both are
  // left out. (2, 1) is the added dynamic tile, after the block (2, 0).
  QCOMPARE(requests.first().first().value<EntityIndexes>(), indexes({{0, 0}, {0, 2}, {0, 4}, {2, 1}}));
}

void TestMapView::edit_asks_the_dialog_for_one_entity() {
  MapViewFixture fixture(map_text(entities));
  MapView& view = fixture.get_view();
  QList<EntityIndex> edited;
  QString edited_name;
  // Records the request and takes the values, leaving them empty; nothing applies the edit to the
  // map.
  connect(&view, &MapView::edit_entity_requested, &view, [&](const EntityIndex& index, EntityModelPtr& values) {
    edited.append(index);
    edited_name = values->get_name();
    values.reset();
  });
  bool accept = false;
  int dialogs = 0;
  // Returns null for a cancelled dialog, and otherwise a clone of the given entity with a new
  // name.
  view.set_entity_dialog_runner([&](EntityModel& entity) -> EntityModelPtr {
    ++dialogs;
    if (!accept) {
      return nullptr;
    }
    EntityModelPtr copy = entity.clone();
    copy->set_name("renamed");
    return copy;
  });

  view.set_selected_entities(indexes({{1, 0}, {1, 1}}));
  view.get_action("edit")->trigger();
  // With two entities selected, the edit action opens no dialog.
  QCOMPARE(dialogs, 0);

  view.set_selected_entities(indexes({{1, 0}}));
  view.get_action("edit")->trigger();
  QCOMPARE(dialogs, 1);
  // The dialog was cancelled, so no edit request was made.
  QVERIFY(edited.isEmpty());

  accept = true;
  view.edit_selected_entity();
  // Accepted: exactly one request, for the selected entity, carrying the dialog's renamed values.
  QCOMPARE(edited, QList<EntityIndex>({EntityIndex(1, 0)}));
  QCOMPARE(edited_name, QString("renamed"));
  // The map keeps guard because only the request was emitted and the handler applied nothing.
  QCOMPARE(fixture.get_map().get_entity_name(EntityIndex(1, 0)), QString("guard"));
}

VELMORA_TEST_MAIN(TestMapView)
#include "test_map_view.moc"
