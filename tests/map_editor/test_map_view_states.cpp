// The interaction states of the map view, driven by real mouse and key
// events: each ends as the selection it makes or as the request it emits.
#include "map_view_fixture.h"

#include "models/tileset_model.h"

#include <QAction>
#include <QClipboard>
#include <QMenu>
#include <QSignalSpy>

using namespace VelmoraEditor;
using TestSupport::indexes;
using TestSupport::map_text;
using TestSupport::MapViewFixture;
using TestSupport::tile_line;

namespace {

/**
 * Layer 0: tile A (16, 16); tiles B (48, 16) and C (80, 16) of group 7; a
 * locked chest D (112, 16). Layer 1: a sensor E (16, 64). Layer 2: tile F
 * (16, 112), and a chest G (160, 160).
 */
const QByteArray entities = tile_line(0, 16, 16) + tile_line(0, 48, 16, "g3", 7) + tile_line(0, 80, 16, "g6", 7) +
                            "chest{ layer = 0, x = 120, y = 29, locked = true }\n"
                            "sensor{ layer = 1, x = 24, y = 77, width = 16, height = 16 }\n" +
                            tile_line(2, 16, 112) + "chest{ layer = 2, x = 168, y = 173 }\n";

// The entities of entities by (layer, position in the layer), in the order they are written.
const EntityIndex a(0, 0), b(0, 1), c(0, 2), d(0, 3), e(1, 0), f(2, 0), g(2, 1);

/** The centre of an entity's box, in map coordinates. */
QPoint centre_of(const MapModel& map, const EntityIndex& index) {
  // A click at a box's centre hits the entity, whatever its written x and y. For the chests, the
  // written point is not the box's corner.
  return map.get_entity_bounding_box(index).center();
}

/** Closes the context menu that a right click opened. */
void close_popups() {
  // Repeats until no popup is active, so a menu opened from another menu closes too.
  while (QWidget* popup = QApplication::activePopupWidget()) {
    popup->close();
  }
}

/** The entities of every add request, taken over from the view. */
class AddedEntities {
public:
  // Moves each requested entity out of the signal's list and clears that list, so the view gets an
  // empty list back; each replace_selection flag is recorded.
  explicit AddedEntities(MapView& view) {
    QObject::connect(&view, &MapView::add_entities_requested, &view,
                     [this](AddableEntities& added, bool replace_selection) {
                       replace_selections.append(replace_selection);
                       for (AddableEntity& entity : added) {
                         entities.push_back(std::move(entity));
                       }
                       added.clear();
                     });
  }

  // Every entity taken, in the order the requests came.
  AddableEntities entities;
  QList<bool> replace_selections;
};

}  // namespace

// Each test shows the fixture's window and sends events to its window handle, turning map points
// into window points through the fixture.
class TestMapViewStates : public QObject {
  Q_OBJECT

private slots:
  void cleanup();
  void click_selection_data();
  void click_selection();
  void rectangle_selection_data();
  void rectangle_selection();
  void drag_moves_in_steps_of_8();
  void escape_during_a_drag_undoes_only_what_it_moved();
  void undo_during_a_drag_ends_it();
  void resizing_follows_the_base_size_and_mode();
  void tiles_from_the_palette_take_the_layer_under_them();
  void pasted_groups_get_new_numbers();
  void right_press_while_adding_keeps_a_copy_to_place();
  void unreadable_tileset_of_the_palette_shows_an_error();
};

// Runs after each test, so a menu left open by a failure before close_popups cannot reach the next
// test.
void TestMapViewStates::cleanup() {
  close_popups();
}

void TestMapViewStates::click_selection_data() {
  QTest::addColumn<EntityIndexes>("before");
  QTest::addColumn<EntityIndex>("target");  // Invalid: an empty place.
  QTest::addColumn<int>("button");
  QTest::addColumn<int>("modifiers");
  QTest::addColumn<bool>("lock_layer_2");
  QTest::addColumn<EntityIndexes>("after");

  const int left = Qt::LeftButton;
  const int right = Qt::RightButton;
  const int none = Qt::NoModifier;
  const int ctrl = Qt::ControlModifier;
  const int shift = Qt::ShiftModifier;
  // A plain click replaces the selection, so e is dropped.
  QTest::newRow("click selects") << EntityIndexes{e} << a << left << none << false << EntityIndexes{a};
  // b and c share group 7, so clicking b selects both.
  QTest::newRow("click selects the group") << EntityIndexes() << b << left << none << false << EntityIndexes{b, c};
  QTest::newRow("click on a selected one keeps the selection")
      << EntityIndexes{a, e} << a << left << none << false << EntityIndexes{a, e};
  QTest::newRow("click on an empty place clears") << EntityIndexes{a} << EntityIndex() << left << none << false
                                                  << EntityIndexes();
  // Ctrl removes b's whole group and keeps a.
  QTest::newRow("ctrl click deselects the group") << EntityIndexes{a, b, c} << b << left << ctrl << false
                                                  << EntityIndexes{a};
  QTest::newRow("shift click adds the group") << EntityIndexes{a} << c << left << shift << false
                                              << EntityIndexes{a, b, c};
  // A locked entity can still be clicked into the selection; only a locked layer blocks it.
  QTest::newRow("a locked entity is selected") << EntityIndexes{a} << d << left << none << false << EntityIndexes{d};
  // With layer 2 locked, a click on f acts like a click on an empty place and clears the
  // selection.
  QTest::newRow("nothing on a locked layer") << EntityIndexes{a} << f << left << none << true << EntityIndexes();
  QTest::newRow("right click selects") << EntityIndexes{e} << b << right << none << false << EntityIndexes{b, c};
  QTest::newRow("right click on an empty place clears")
      << EntityIndexes{a} << EntityIndex() << right << none << false << EntityIndexes();
  QTest::newRow("ctrl right click adds") << EntityIndexes{e} << a << right << ctrl << false
                                         << EntityIndexes{a, e};
  // With ctrl, a right click adds a, but it does not add the locked d.
  QTest::newRow("ctrl right click skips locked") << EntityIndexes{e} << d << right << ctrl << false
                                                 << EntityIndexes{e};
}

void TestMapViewStates::click_selection() {
  QFETCH(EntityIndexes, before);
  QFETCH(EntityIndex, target);
  QFETCH(int, button);
  QFETCH(int, modifiers);
  QFETCH(bool, lock_layer_2);
  QFETCH(EntityIndexes, after);
  MapViewFixture fixture(map_text(entities));
  QVERIFY(fixture.show());
  // Only rows with lock_layer_2 set lock layer 2.
  fixture.get_settings().set_layer_locked(2, lock_layer_2);
  MapView& view = fixture.get_view();
  view.set_selected_entities(before);
  QSignalSpy moves(&view, &MapView::move_entities_requested);

  // (150, 120) is clear of every box of entities.
  const QPoint point = target.is_valid() ? centre_of(fixture.get_map(), target) : QPoint(150, 120);
  fixture.click(point, static_cast<Qt::MouseButton>(button), static_cast<Qt::KeyboardModifiers>(modifiers));
  // A right click opens the context menu, which is closed before the check.
  close_popups();
  QCOMPARE(view.get_selected_entities(), after);
  // A click without moving requests no move.
  QCOMPARE(moves.count(), 0);
}

void TestMapViewStates::rectangle_selection_data() {
  QTest::addColumn<QPoint>("from");
  QTest::addColumn<QPoint>("to");
  QTest::addColumn<int>("modifiers");
  QTest::addColumn<EntityIndexes>("after");

  // A, B and C lie at y 16 to 31; B and C form a group.
  QTest::newRow("a whole group") << QPoint(8, 8) << QPoint(100, 40) << int(Qt::NoModifier) << EntityIndexes{a, b, c};
  // C ends past x 70, so the group of b and c is left out, even though b lies fully inside.
  QTest::newRow("part of a group") << QPoint(8, 8) << QPoint(70, 40) << int(Qt::NoModifier) << EntityIndexes{a};
  // The rectangle takes the locked chest d because its layer 0 is not locked.
  QTest::newRow("a locked entity of an unlocked layer")
      << QPoint(100, 8) << QPoint(136, 40) << int(Qt::NoModifier) << EntityIndexes{d};
  // Around f on the locked layer 2 the rectangle selects nothing, and g's selection is replaced.
  QTest::newRow("nothing of a locked layer") << QPoint(8, 100) << QPoint(40, 136) << int(Qt::NoModifier)
                                             << EntityIndexes();
  // Dragged up and to the left around e. Shift adds e and keeps g, even though g's layer is
  // locked.
  QTest::newRow("backwards, with shift, keeps the selection")
      << QPoint(40, 100) << QPoint(8, 56) << int(Qt::ShiftModifier) << EntityIndexes{e, g};
}

void TestMapViewStates::rectangle_selection() {
  QFETCH(QPoint, from);
  QFETCH(QPoint, to);
  QFETCH(int, modifiers);
  QFETCH(EntityIndexes, after);
  MapViewFixture fixture(map_text(entities));
  QVERIFY(fixture.show());
  // Layer 2 is locked and g is selected in every row.
  fixture.get_settings().set_layer_locked(2, true);
  MapView& view = fixture.get_view();
  view.set_selected_entities({g});
  QSignalSpy stopped(&view, &MapView::stopped_state);

  const auto mods = static_cast<Qt::KeyboardModifiers>(modifiers);
  fixture.press(from, Qt::LeftButton, mods);
  // The cursor passes the midpoint before it reaches the end.
  QTest::mouseMove(fixture.get_window().windowHandle(), fixture.to_window((from + to) / 2));
  QTest::mouseMove(fixture.get_window().windowHandle(), fixture.to_window(to));
  fixture.release(to, Qt::LeftButton, mods);
  QCOMPARE(view.get_selected_entities(), after);
  // The release ends the rectangle state exactly once.
  QCOMPARE(stopped.count(), 1);
  // The rubber band is gone with its state.
  for (QGraphicsItem* item : fixture.get_scene().items()) {
    // No rectangle item remains once the state has ended.
    QVERIFY(qgraphicsitem_cast<QGraphicsRectItem*>(item) == nullptr);
  }
}

void TestMapViewStates::drag_moves_in_steps_of_8() {
  MapViewFixture fixture(map_text(entities));
  QVERIFY(fixture.show());
  MapView& view = fixture.get_view();
  // d is locked, so only a and e move.
  view.set_selected_entities({a, d, e});
  QList<QPoint> translations;
  QList<bool> merges;
  connect(&view, &MapView::move_entities_requested, &view,
          [&](const EntityIndexes& moved, const QPoint& translation, bool allow_merge) {
            QCOMPARE(moved, EntityIndexes({a, e}));  // Not the locked one.
            translations.append(translation);
            merges.append(allow_merge);
          });
  QWindow* window = fixture.get_window().windowHandle();
  // The press at map x 20 is at scene x 84, on the 8-pixel cell from 80.
  fixture.press(QPoint(20, 20));
  // Scene x 87 stays in the cell from 80, and 88 enters the next one, giving (8, 0). (31, 21) is
  // scene (95, 85), still in the same cells. (40, 28) is scene (104, 92), which gives (16, 8).
  for (const QPoint& point : {QPoint(23, 20), QPoint(24, 20), QPoint(31, 21), QPoint(40, 28)}) {
    QTest::mouseMove(window, fixture.to_window(point));
  }
  fixture.release(QPoint(40, 28));
  // Each translation is the step since the previous request, not since the press; they add up to
  // (24, 8).
  QCOMPARE(translations, QList<QPoint>({QPoint(8, 0), QPoint(16, 8)}));
  QCOMPARE(merges, QList<bool>({false, true}));

  // The drag is over: moves reach no state that moves entities.
  QTest::mouseMove(window, fixture.to_window(QPoint(80, 80)));
  // A move after the release brings no request.
  QCOMPARE(translations.size(), 2);
}

void TestMapViewStates::escape_during_a_drag_undoes_only_what_it_moved() {
  MapViewFixture fixture(map_text(entities));
  QVERIFY(fixture.show());
  MapView& view = fixture.get_view();
  QSignalSpy undos(&view, &MapView::undo_requested);
  QSignalSpy moves(&view, &MapView::move_entities_requested);
  QWindow* window = fixture.get_window().windowHandle();

  // Escape before the drag moved anything undoes nothing of the editor's.
  fixture.press(centre_of(fixture.get_map(), a));
  // Escape before any move asks for no undo.
  QTest::keyClick(window, Qt::Key_Escape);
  QCOMPARE(undos.count(), 0);
  fixture.release(centre_of(fixture.get_map(), a));

  fixture.press(centre_of(fixture.get_map(), a));
  QTest::mouseMove(window, fixture.to_window(centre_of(fixture.get_map(), a) + QPoint(16, 0)));
  QCOMPARE(moves.count(), 1);
  // After one move, escape asks for one undo, for that move.
  QTest::keyClick(window, Qt::Key_Escape);
  QCOMPARE(undos.count(), 1);
  QTest::mouseMove(window, fixture.to_window(centre_of(fixture.get_map(), a) + QPoint(32, 0)));
  fixture.release(centre_of(fixture.get_map(), a) + QPoint(32, 0));
  // Escape ended the drag, so the later move and the release request nothing.
  QCOMPARE(moves.count(), 1);
}

void TestMapViewStates::undo_during_a_drag_ends_it() {
  MapViewFixture fixture(map_text(entities));
  QVERIFY(fixture.show());
  MapView& view = fixture.get_view();
  QObject owner;
  // Only the undo common action is given; the view reacts when it is triggered.
  QMap<QString, QAction*> common{{"undo", new QAction("undo", &owner)}};
  view.set_common_actions(&common);
  QSignalSpy moves(&view, &MapView::move_entities_requested);
  QWindow* window = fixture.get_window().windowHandle();

  fixture.press(centre_of(fixture.get_map(), e));
  QTest::mouseMove(window, fixture.to_window(centre_of(fixture.get_map(), e) + QPoint(16, 0)));
  QCOMPARE(moves.count(), 1);
  // Triggering undo during the drag ends the drag.
  common["undo"]->trigger();
  // Without the drag, a later move cannot merge into a command before the undone one.
  QTest::mouseMove(window, fixture.to_window(centre_of(fixture.get_map(), e) + QPoint(32, 0)));
  QCOMPARE(moves.count(), 1);
  fixture.release(centre_of(fixture.get_map(), e) + QPoint(32, 0));
}

void TestMapViewStates::resizing_follows_the_base_size_and_mode() {
  // A free sensor of base 16 x 16, and a tile of pattern "g1", which repeats
  // horizontally only.
  MapViewFixture fixture(map_text("sensor{ layer = 0, x = 40, y = 45, width = 16, height = 16 }\n" +
                                  tile_line(1, 96, 96, "g1")));
  QVERIFY(fixture.show());
  fixture.get_settings().set_zoom(1.0);
  MapView& view = fixture.get_view();
  QList<QMap<EntityIndex, QRect>> requests;
  QList<bool> merges;
  connect(&view, &MapView::resize_entities_requested, &view,
          [&](const QMap<EntityIndex, QRect>& boxes, bool allow_merge) {
            requests.append(boxes);
            merges.append(allow_merge);
          });

  // The sensor from its bottom-right side.
  view.set_selected_entities({EntityIndex(0, 0)});
  fixture.move(QPoint(52, 44));
  // The resize action starts resizing the selection, and the mouse moves after it change the box.
  view.get_action("resize")->trigger();
  QWindow* window = fixture.get_window().windowHandle();
  QTest::mouseMove(window, fixture.to_window(QPoint(75, 60)));
  QTest::mouseMove(window, fixture.to_window(QPoint(90, 61)));
  QTest::mouseClick(window, Qt::LeftButton, Qt::NoModifier, fixture.to_window(QPoint(90, 61)));
  QCOMPARE(requests.size(), 2);
  // The first request opens a command, and the second may merge into it.
  QCOMPARE(merges, QList<bool>({false, true}));
  // The box starts at the sensor's top-left (32, 32). x 75 is 43 past it and y 60 is 28 past it,
  // giving 48 by 32, both multiples of the base 16.
  QCOMPARE(requests[0].value(EntityIndex(0, 0)), QRect(32, 32, 48, 32));
  // x 90 is 58 past 32, giving 64; y 61 is 29 past, so the height stays 32. The click at the same
  // place adds no third request.
  QCOMPARE(requests[1].value(EntityIndex(0, 0)), QRect(32, 32, 64, 32));

  // The tile only grows in width.
  requests.clear();
  view.set_selected_entities({EntityIndex(1, 0)});
  fixture.move(QPoint(108, 108));
  view.get_action("resize")->trigger();
  QTest::mouseMove(window, fixture.to_window(QPoint(150, 170)));
  QTest::mouseClick(window, Qt::LeftButton, Qt::NoModifier, fixture.to_window(QPoint(150, 170)));
  QCOMPARE(requests.size(), 1);
  // x 150 is 54 past 96, giving a width of 64. The cursor's y 170 is ignored because g1 repeats
  // only horizontally, so the height stays 16.
  QCOMPARE(requests[0].value(EntityIndex(1, 0)), QRect(96, 96, 64, 16));
}

void TestMapViewStates::tiles_from_the_palette_take_the_layer_under_them() {
  // Pattern "g1" has the default layer 1. The sensor is on layer 0, the chest
  // G on layer 2.
  MapViewFixture fixture(map_text(entities));
  QVERIFY(fixture.show());
  fixture.get_settings().set_zoom(1.0);
  MapView& view = fixture.get_view();
  AddedEntities added(view);
  // The palette selects by the tileset model's index, so g1 is looked up by its id.
  const int g1 = fixture.get_map().get_tileset_model()->id_to_index("g1");

  // Hovers the point, picks g1 in the palette, then moves one pixel and clicks to place the tile.
  const auto place_over = [&](const QPoint& point) {
    fixture.move(point);
    view.tileset_selection_changed(QString(), {g1});
    fixture.move(point + QPoint(1, 1));
    fixture.click(point + QPoint(1, 1));
  };
  place_over(centre_of(fixture.get_map(), a));
  place_over(centre_of(fixture.get_map(), g));
  QCOMPARE(added.entities.size(), static_cast<size_t>(2));
  // Over layer 0 the pattern's own layer; over layer 2 the higher one. Each
  // new static tile comes after the tiles of its layer, before its other entities.
  QCOMPARE(added.entities[0].index, EntityIndex(1, 0));
  // Over g, the new tile is (2, 1), after f and before g on layer 2.
  QCOMPARE(added.entities[1].index, EntityIndex(2, 1));
  QCOMPARE(added.entities[1].entity->get_field("pattern").toString(), QString("g1"));
  // Each placement replaces the selection.
  QCOMPARE(added.replace_selections, QList<bool>({true, true}));
}

void TestMapViewStates::pasted_groups_get_new_numbers() {
  // The map has groups 1 and 2; the clipboard holds entities of groups 1 and 3.
  MapViewFixture fixture(map_text(tile_line(0, 16, 16, "g0", 1) + tile_line(0, 32, 16, "g0", 2)));
  QVERIFY(fixture.show());
  fixture.get_settings().set_zoom(1.0);
  MapModel& map = fixture.get_map();
  QString text;
  // Four sensors of groups 1, 3, 1 and 0, written one after another.
  for (const int group : {1, 3, 1, 0}) {
    EntityModelPtr entity = EntityModel::create(map, EntityType::SENSOR);
    entity->set_group(group);
    text += entity->to_string();
  }
  QGuiApplication::clipboard()->setText(text);
  MapView& view = fixture.get_view();
  AddedEntities added(view);
  fixture.move(QPoint(100, 100));
  // The paste turns the clipboard into ghosts, and the click places them.
  view.paste();
  fixture.click(QPoint(100, 100));
  QCOMPARE(added.entities.size(), static_cast<size_t>(4));
  QList<int> groups;
  for (const AddableEntity& entity : added.entities) {
    groups.append(entity.entity->get_group());
  }
  // The map's highest group is 2. Clipboard group 1 becomes 4 and group 3 becomes 5, in order of
  // first appearance. Both sensors of group 1 stay together, and group 0 stays 0.
  QCOMPARE(groups, QList<int>({4, 5, 4, 0}));
}

void TestMapViewStates::right_press_while_adding_keeps_a_copy_to_place() {
  MapViewFixture fixture(map_text(entities));
  QVERIFY(fixture.show());
  fixture.get_settings().set_zoom(1.0);
  MapView& view = fixture.get_view();
  AddedEntities added(view);
  view.set_selected_entities({g});
  // The clipboard now holds g's text.
  view.copy();
  fixture.move(QPoint(200, 40));
  view.paste();
  // A right press places the pasted copy and keeps another one to place; the menu it opens is
  // closed.
  fixture.click(QPoint(200, 40), Qt::RightButton);
  close_popups();
  fixture.move(QPoint(240, 40));
  fixture.click(QPoint(240, 40));
  QCOMPARE(added.entities.size(), static_cast<size_t>(2));
  // The two placed copies differ by the mouse's move of (40, 0).
  QCOMPARE(added.entities[1].entity->get_top_left() - added.entities[0].entity->get_top_left(), QPoint(40, 0));
}

void TestMapViewStates::unreadable_tileset_of_the_palette_shows_an_error() {
  MapViewFixture fixture(map_text(entities));
  // A tileset file that stops in the middle of an entry.
  TestSupport::write_file(fixture.get_quest().get_tileset_data_file_path("broken"), "tile_pattern{ id = ");
  // Records the message boxes that are asked for.
  TestSupport::MessageBoxRecorder boxes;
  MapView& view = fixture.get_view();
  QSignalSpy stopped(&view, &MapView::stopped_state);
  view.tileset_selection_changed("broken", {0});
  // Selecting from the broken tileset gives exactly one critical message box.
  QCOMPARE(boxes.count(), 1);
  QCOMPARE(boxes.get_requests().first().icon, QMessageBox::Critical);
  // The failed selection neither starts nor ends a state.
  QCOMPARE(stopped.count(), 0);
}

VELMORA_TEST_MAIN(TestMapViewStates)
#include "test_map_view_states.moc"
