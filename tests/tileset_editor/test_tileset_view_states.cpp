// The mouse interaction of the tileset view, driven through the window
// system as a user would: clicks and rubber bands that select, the menu that
// makes a new pattern, moves and copies by drag and drop, resizing, and
// cancelling each of them.
#include "tileset_view_fixture.h"

#include "support/popup_menu_answerer.h"

#include <QDrag>
#include <QLineEdit>
#include <QMimeData>
#include <QSignalSpy>

using namespace VelmoraEditor;
using namespace VelmoraEditor::TestSupport;
using Velmora::Ground;

namespace {

/**
 * "a" and "b" side by side in the first row, "c" apart, "anim" of two
 * frames; the right half of the 128x64 image and its lower rows are free.
 */
Velmora::TilesetData make_states_tileset() {
  // "a" covers 0..16, "b" 16..32 and "c" 48..64 in the top row, which leaves 32..48 as a free gap;
  // "anim" covers 0..32 from y 32 to 48.
  Velmora::TilesetData tileset;
  tileset.add_pattern("a", pattern_at(0, 0));
  tileset.add_pattern("b", pattern_at(16, 0));
  tileset.add_pattern("c", pattern_at(48, 0));
  Velmora::TilePatternData anim = pattern_at(0, 32);
  anim.set_frames({Velmora::Rectangle(0, 32, 16, 16), Velmora::Rectangle(16, 32, 16, 16)});
  tileset.add_pattern("anim", anim);
  return tileset;
}

// Bands and ghosts are drawn yellow where the area is free and red where it is not, and the tests
// below read this from the pen.
QColor pen_color(const QGraphicsRectItem& item) {
  return item.pen().color();
}

/** The view's action with that text. */
QAction* find_action(const TilesetView& view, const QString& text) {
  for (QAction* action : view.actions()) {
    if (action->text() == text) {
      return action;
    }
  }
  return nullptr;
}

}  // namespace

class TestTilesetViewStates : public QObject {
  Q_OBJECT

private slots:
  void init();
  void click_data();
  void click();
  void modifier_click_and_band();
  void band_snaps_and_selects_covered_patterns();
  void band_on_free_space_offers_new_pattern();
  void band_that_is_not_free_offers_nothing_data();
  void band_that_is_not_free_offers_nothing();
  void move_data();
  void move();
  void ghost_outside_the_image_is_red();
  void drag_text_lists_sorted_ids();
  void resize_data();
  void resize();
  void cancel_data();
  void cancel();
  void cancelled_band_restores_the_selection();
  void model_reset_during_a_band();
  void focus_loss_ends_a_band();

private:
  /** The request signals of a view, to check that none was emitted. */
  static int count_requests(const QList<QSignalSpy*>& spies);
  static QList<QSignalSpy*> spy_requests(TilesetView& view, QObject& owner);
};

void TestTilesetViewStates::init() {
  // The real pointer stays away from the windows, so that it sends no moves.
  QCursor::setPos(1500, 1100);
  QTest::qWait(20);
}

// Each spy is parented to owner, which deletes them along with itself; all four must stay at zero
// when an interaction is cancelled.
QList<QSignalSpy*> TestTilesetViewStates::spy_requests(TilesetView& view, QObject& owner) {
  QList<QSignalSpy*> spies;
  spies << new QSignalSpy(&view, &TilesetView::create_pattern_requested);
  spies << new QSignalSpy(&view, &TilesetView::duplicate_selected_patterns_requested);
  spies << new QSignalSpy(&view, &TilesetView::change_selected_patterns_position_requested);
  spies << new QSignalSpy(&view, &TilesetView::resize_selected_pattern_requested);
  for (QSignalSpy* spy : spies) {
    spy->setParent(&owner);
  }
  return spies;
}

// Sums over all the spies, so zero means no request of any kind was emitted.
int TestTilesetViewStates::count_requests(const QList<QSignalSpy*>& spies) {
  int count = 0;
  for (const QSignalSpy* spy : spies) {
    count += spy->count();
  }
  return count;
}

void TestTilesetViewStates::click_data() {
  QTest::addColumn<QStringList>("selected_before");
  QTest::addColumn<QPointF>("where");
  QTest::addColumn<Qt::MouseButton>("button");
  QTest::addColumn<QStringList>("selected_after");

  // A left click on empty space clears the selection.
  QTest::newRow("left on empty space")
      << QStringList{"a"} << QPointF(100, 20) << Qt::LeftButton << QStringList();
  // (20, 4) is in "b", so the click selects "b" alone.
  QTest::newRow("left on an unselected pattern")
      << QStringList{"a"} << QPointF(20, 4) << Qt::LeftButton << QStringList{"b"};
  // (4, 4) is in "a", which is selected, so both stay selected: a press on the selection may start
  // a move.
  QTest::newRow("left on the selected pattern")
      << QStringList{"a", "b"} << QPointF(4, 4) << Qt::LeftButton << QStringList{"a", "b"};
  // (52, 4) is in "c"; a right click also selects the pattern under it alone.
  QTest::newRow("right on an unselected pattern")
      << QStringList{"a"} << QPointF(52, 4) << Qt::RightButton << QStringList{"c"};
}

void TestTilesetViewStates::click() {
  QFETCH(QStringList, selected_before);
  QFETCH(QPointF, where);
  QFETCH(Qt::MouseButton, button);
  QFETCH(QStringList, selected_after);

  TilesetViewFixture fixture(make_states_tileset());
  QVERIFY(fixture.show());
  TilesetModel& model = fixture.get_model();
  QList<int> indexes;
  for (const QString& id : selected_before) {
    indexes << model.id_to_index(id);
  }
  model.set_selected_indexes(indexes);
  QSignalSpy by_user(&fixture.get_view(), &TilesetView::selection_changed_by_user);

  // A click on the selected pattern starts a drag that the release ends at once.
  EventScript script({[&]() { fixture.release(where, button); }});
  fixture.press(where, button);
  fixture.release(where, button);
  // Waits until the scripted release has run too, whether or not the press started a drag.
  QTRY_VERIFY(script.is_done());

  QCOMPARE(selected_ids(model), selected_after);
  // selection_changed_by_user fires once when the click changed the selection, and not at all when
  // it did not.
  QCOMPARE(by_user.count(), selected_before == selected_after ? 0 : 1);
  // No band or ghost is left after the click.
  QVERIFY(area_items(fixture.get_scene()).isEmpty());
}

void TestTilesetViewStates::modifier_click_and_band() {
  TilesetViewFixture fixture(make_states_tileset());
  QVERIFY(fixture.show());
  TilesetModel& model = fixture.get_model();
  model.set_selected_indexes({model.id_to_index("a"), model.id_to_index("b")});

  // Ctrl+click on a selected pattern deselects it alone.
  fixture.press(QPointF(4, 4), Qt::LeftButton, Qt::ControlModifier);
  fixture.release(QPointF(4, 4), Qt::LeftButton, Qt::ControlModifier);
  QCOMPARE(selected_ids(model), QStringList{"b"});

  // Ctrl+drag adds the patterns covered by the band.
  fixture.drag({QPointF(46, 0), QPointF(60, 8), QPointF(66, 18)}, Qt::ControlModifier);
  QCOMPARE(selected_ids(model), (QStringList{"b", "c"}));
}

void TestTilesetViewStates::band_snaps_and_selects_covered_patterns() {
  Velmora::TilesetData tileset;
  tileset.add_pattern("inside", pattern_at(8, 0));
  tileset.add_pattern("across", pattern_at(16, 8));
  TilesetViewFixture fixture(tileset);
  QVERIFY(fixture.show());
  QSignalSpy by_user(&fixture.get_view(), &TilesetView::selection_changed_by_user);

  // A press at (3, 3) and a move to (21, 13) give the band (0, 0, 24, 16) on an 8-pixel grid.
  fixture.press(QPointF(3, 3));
  fixture.move(QPointF(21, 13));
  const QList<QGraphicsRectItem*> bands = area_items(fixture.get_scene());
  QCOMPARE(bands.size(), 1);
  QCOMPARE(bands.first()->rect(), QRectF(0, 0, 24, 16));
  QCOMPARE(pen_color(*bands.first()), QColor(Qt::yellow));
  // "inside" (8..24 by 0..16) lies wholly within the band and is selected; "across" (16..32 by
  // 8..24) only partly, so it is not.
  QCOMPARE(selected_ids(fixture.get_model()), QStringList{"inside"});
  // The selection follows the band while the button is still down, with a single user signal.
  QCOMPARE(by_user.count(), 1);

  PopupMenuAnswerer answerer;
  fixture.release(QPointF(21, 13));
  QVERIFY(!answerer.is_done());  // Something is selected: no new pattern.
  QVERIFY(area_items(fixture.get_scene()).isEmpty());
}

void TestTilesetViewStates::band_on_free_space_offers_new_pattern() {
  TilesetViewFixture fixture(make_states_tileset());
  QVERIFY(fixture.show());
  QSignalSpy created(&fixture.get_view(), &TilesetView::create_pattern_requested);

  PopupMenuAnswerer answerer("New pattern (Wall)");
  // A band from (64, 48) to (96, 64) in the free lower right gives the 32x16 rectangle checked
  // below.
  fixture.drag({QPointF(64, 48), QPointF(80, 56), QPointF(96, 64)});
  QVERIFY(answerer.is_done());

  const QStringList texts = answerer.get_texts();
  // The menu lists the two common grounds first, then a submenu with the rest.
  QCOMPARE(texts.mid(0, 3),
           (QStringList{"New pattern (Traversable)", "New pattern (Wall)", "New pattern (more options)"}));
  QVERIFY(texts.contains("New pattern (more options)/Empty"));
  QVERIFY(texts.contains("New pattern (more options)/Lava"));
  // Wall, already at the top level, is not repeated in the submenu.
  QVERIFY(!texts.contains("New pattern (more options)/Wall"));
  QCOMPARE(texts.mid(texts.size() - 2), (QStringList{"-", "Cancel"}));

  QCOMPARE(created.count(), 1);
  // No numeric id exists in this tileset, so the automatic id is "1".
  QCOMPARE(created.first().at(0).toString(), QString("1"));
  QCOMPARE(created.first().at(1).toRect(), QRect(64, 48, 32, 16));
  QCOMPARE(created.first().at(2).value<Ground>(), Ground::WALL);
  QVERIFY(area_items(fixture.get_scene()).isEmpty());
}

void TestTilesetViewStates::band_that_is_not_free_offers_nothing_data() {
  QTest::addColumn<QPointF>("from");
  QTest::addColumn<QPointF>("to");
  QTest::addColumn<bool>("menu");

  // "edge" lies at x 48 just right of the band, "overlap" one pixel into it.
  QTest::newRow("touching along an edge") << QPointF(32, 16) << QPointF(48, 32) << true;
  // The first row's band ends at x 48, where "edge" begins, so they share only an edge; here
  // "overlap" spans 47..63 by 44..60 and shares one column with the band 32..48 by 40..56.
  QTest::newRow("overlapping by one pixel") << QPointF(32, 40) << QPointF(48, 56) << false;
  // Reaching x 136 takes the band past the image's right edge.
  QTest::newRow("reaching outside the image") << QPointF(112, 48) << QPointF(136, 64) << false;
}

void TestTilesetViewStates::band_that_is_not_free_offers_nothing() {
  QFETCH(QPointF, from);
  QFETCH(QPointF, to);
  QFETCH(bool, menu);

  Velmora::TilesetData tileset;
  tileset.add_pattern("edge", pattern_at(48, 16));
  tileset.add_pattern("overlap", pattern_at(47, 44));
  TilesetViewFixture fixture(tileset);
  QVERIFY(fixture.show());
  QSignalSpy created(&fixture.get_view(), &TilesetView::create_pattern_requested);

  PopupMenuAnswerer answerer;
  fixture.drag({from, to});
  QCOMPARE(answerer.is_done(), menu);
  // No pattern is requested in any row, whether or not the menu opened.
  QCOMPARE(created.count(), 0);
}

void TestTilesetViewStates::move_data() {
  QTest::addColumn<QPointF>("to");
  QTest::addColumn<QString>("choice");
  QTest::addColumn<bool>("menu");
  QTest::addColumn<bool>("duplicate_enabled");
  QTest::addColumn<QPoint>("moved");
  QTest::addColumn<QPoint>("duplicated");

  // "a" and "b" are selected and dragged from (4, 4).
  QTest::newRow("16 right, onto the pair itself")
      << QPointF(20, 4) << "Move here" << true << false << QPoint(16, 0) << QPoint();
  // Moving the pair 16 right onto itself is allowed, but a copy there would overlap "b", so
  // Duplicate here is disabled and choosing it emits nothing.
  QTest::newRow("duplicate 16 right is refused")
      << QPointF(20, 4) << "Duplicate here" << true << false << QPoint() << QPoint();
  // From (4, 4) to (68, 20) is a delta of (64, 16): the copies at 64..96 by 16..32 are free.
  QTest::newRow("32 right, free") << QPointF(68, 20) << "Duplicate here" << true << true << QPoint()
                                  << QPoint(64, 16);
  // A delta of (32, 0) would put "b" on "c" at x 48, so no menu opens.
  QTest::newRow("onto another pattern")
      << QPointF(36, 4) << "Move here" << false << false << QPoint() << QPoint();
  // A delta of (2, 2) leaves the pair where it was, so no menu opens.
  QTest::newRow("back where it started")
      << QPointF(6, 6) << "Move here" << false << false << QPoint() << QPoint();
}

void TestTilesetViewStates::move() {
  QFETCH(QPointF, to);
  QFETCH(QString, choice);
  QFETCH(bool, menu);
  QFETCH(bool, duplicate_enabled);
  QFETCH(QPoint, moved);
  QFETCH(QPoint, duplicated);

  TilesetViewFixture fixture(make_states_tileset());
  QVERIFY(fixture.show());
  TilesetModel& model = fixture.get_model();
  model.set_selected_indexes({model.id_to_index("a"), model.id_to_index("b")});
  TilesetView& view = fixture.get_view();
  QSignalSpy move_spy(&view, &TilesetView::change_selected_patterns_position_requested);
  QSignalSpy duplicate_spy(&view, &TilesetView::duplicate_selected_patterns_requested);

  PopupMenuAnswerer answerer(choice);
  int ghosts_during_drag = 0;
  // The steps run in turn while the drag is under way: a move that starts the drag, the move to
  // the target, the ghost count, and the release.
  EventScript script({[&]() { fixture.move(QPointF(10, 4)); }, [&]() { fixture.move(to); },
                      [&]() { ghosts_during_drag = area_items(fixture.get_scene()).size(); },
                      [&]() { fixture.release(to); }});
  fixture.press(QPointF(4, 4));
  QTRY_VERIFY(script.is_done());

  // There is one ghost per selected pattern.
  QCOMPARE(ghosts_during_drag, 2);
  QCOMPARE(answerer.is_done(), menu);
  if (menu) {
    QCOMPARE(answerer.get_texts(), (QStringList{"Move here", "Duplicate here", "-", "Cancel"}));
    // get_disabled_texts shows whether Duplicate here was greyed out.
    QCOMPARE(answerer.get_disabled_texts().contains("Duplicate here"), !duplicate_enabled);
  }
  // A null QPoint in the row means no request of that kind is expected.
  QCOMPARE(move_spy.count(), moved.isNull() ? 0 : 1);
  if (!moved.isNull()) {
    QCOMPARE(move_spy.first().first().toPoint(), moved);
  }
  QCOMPARE(duplicate_spy.count(), duplicated.isNull() ? 0 : 1);
  if (!duplicated.isNull()) {
    QCOMPARE(duplicate_spy.first().first().toPoint(), duplicated);
  }
  QTRY_VERIFY(area_items(fixture.get_scene()).isEmpty());
  // Whatever happened, "a" and "b" stay selected.
  QCOMPARE(selected_ids(model), (QStringList{"a", "b"}));
}

void TestTilesetViewStates::ghost_outside_the_image_is_red() {
  TilesetViewFixture fixture(make_states_tileset());
  QVERIFY(fixture.show());
  TilesetModel& model = fixture.get_model();
  model.set_selected_indexes({model.id_to_index("a"), model.id_to_index("b")});
  QSignalSpy move_spy(&fixture.get_view(), &TilesetView::change_selected_patterns_position_requested);

  // "b" dragged 16 left: "a" would leave the image, "b" would take the place of "a".
  QMap<int, QColor> ghost_colors;
  PopupMenuAnswerer answerer;
  // The drag presses on "b" at (20, 4) and ends at (4, 4); the delta of -16 puts "a" at x -16,
  // outside the image, and "b" at 0.
  EventScript script({[&]() { fixture.move(QPointF(14, 4)); }, [&]() { fixture.move(QPointF(4, 4)); },
                      [&]() {
                        for (QGraphicsRectItem* ghost : area_items(fixture.get_scene())) {
                          ghost_colors[static_cast<int>(ghost->rect().x())] = pen_color(*ghost);
                        }
                      },
                      [&]() { fixture.release(QPointF(4, 4)); }});
  fixture.press(QPointF(20, 4));
  QTRY_VERIFY(script.is_done());

  QCOMPARE(ghost_colors.value(-16), QColor(Qt::red));
  // "b" at 0 lands where "a" is moving away from, and that counts as free.
  QCOMPARE(ghost_colors.value(0), QColor(Qt::yellow));
  // One red ghost is enough for no menu and no move request.
  QVERIFY(!answerer.is_done());
  QCOMPARE(move_spy.count(), 0);
  QTRY_VERIFY(area_items(fixture.get_scene()).isEmpty());
}

void TestTilesetViewStates::drag_text_lists_sorted_ids() {
  Velmora::TilesetData tileset;
  // The ids are chosen so that string order, "10" < "9" < "a", differs from numeric order.
  tileset.add_pattern("a", pattern_at(0, 0));
  tileset.add_pattern("9", pattern_at(16, 0));
  tileset.add_pattern("10", pattern_at(32, 0));
  TilesetViewFixture fixture(tileset);
  QVERIFY(fixture.show());
  TilesetModel& model = fixture.get_model();
  model.select_all();

  QString text;
  EventScript script({[&]() { fixture.move(QPointF(10, 4)); },
                      [&]() {
                        // The QDrag is a child of the view only while the drag runs, so its text
                        // is read from inside the script.
                        if (QDrag* drag = fixture.get_view().findChild<QDrag*>()) {
                          text = drag->mimeData()->text();
                        }
                      },
                      [&]() { fixture.release(QPointF(4, 4)); }});
  fixture.press(QPointF(4, 4));
  QTRY_VERIFY(script.is_done());
  // The drag text holds one id per line, in string order.
  QCOMPARE(text, QString("10\n9\na"));
}

void TestTilesetViewStates::resize_data() {
  QTest::addColumn<QPointF>("cursor");
  QTest::addColumn<QPointF>("to");
  QTest::addColumn<QRect>("box");
  QTest::addColumn<bool>("requested");

  // "c" is 16x16 at (48, 0); "b" ends at x 32.
  QTest::newRow("lower right quarter") << QPointF(60, 12) << QPointF(78, 5) << QRect(48, 0, 32, 8) << true;
  // Ending within 48..64 by 0..16 gives back the 16x16 box, so nothing is requested.
  QTest::newRow("within the last column keeps the size")
      << QPointF(60, 12) << QPointF(63, 15) << QRect(48, 0, 16, 16) << false;
  // From the upper left quarter, the left and top edges follow the pointer; at (20, 4) the box
  // reaches back over "b" to x 16, so it is drawn red and not requested.
  QTest::newRow("onto another pattern") << QPointF(50, 2) << QPointF(20, 4) << QRect(16, 0, 48, 16) << false;
  QTest::newRow("upper left quarter turns over")
      << QPointF(50, 2) << QPointF(70, 3) << QRect(56, 0, 16, 16) << true;
}

void TestTilesetViewStates::resize() {
  QFETCH(QPointF, cursor);
  QFETCH(QPointF, to);
  QFETCH(QRect, box);
  QFETCH(bool, requested);

  TilesetViewFixture fixture(make_states_tileset());
  QVERIFY(fixture.show());
  TilesetModel& model = fixture.get_model();
  TilesetView& view = fixture.get_view();
  model.set_selected_index(model.id_to_index("c"));
  QSignalSpy resized(&view, &TilesetView::resize_selected_pattern_requested);

  // The real cursor is placed over "c" before the action is triggered, because its position at
  // that moment picks which corner follows.
  QCursor::setPos(view.viewport()->mapToGlobal(view.mapFromScene(cursor)));
  QTest::qWait(50);
  QAction* resize_action = find_action(view, "Resize");
  QVERIFY(resize_action != nullptr && resize_action->isEnabled());
  // Triggering the action starts resizing without a press.
  resize_action->trigger();

  fixture.move(to);
  const QList<QGraphicsRectItem*> bands = area_items(fixture.get_scene());
  QCOMPARE(bands.size(), 1);
  QCOMPARE(bands.first()->rect().toRect(), box);
  // Only the row that reaches over "b" is blocked and drawn red.
  const bool free = box != QRect(16, 0, 48, 16);
  QCOMPARE(pen_color(*bands.first()), QColor(free ? Qt::yellow : Qt::red));

  // A click ends the resize, which emits the box only in the rows marked as requested.
  fixture.press(to);
  fixture.release(to);
  QCOMPARE(resized.count(), requested ? 1 : 0);
  if (requested) {
    QCOMPARE(resized.first().first().toRect(), box);
  }
  QVERIFY(area_items(fixture.get_scene()).isEmpty());
}

void TestTilesetViewStates::cancel_data() {
  QTest::addColumn<QString>("interaction");
  QTest::newRow("rubber band") << "band";
  QTest::newRow("move") << "move";
  QTest::newRow("resize") << "resize";
}

void TestTilesetViewStates::cancel() {
  QFETCH(QString, interaction);

  TilesetViewFixture fixture(make_states_tileset());
  QVERIFY(fixture.show());
  TilesetModel& model = fixture.get_model();
  TilesetView& view = fixture.get_view();
  // All four request signals are watched, parented to the test object.
  QList<QSignalSpy*> spies = spy_requests(view, *this);
  PopupMenuAnswerer answerer;
  int areas_before_escape = 0;

  if (interaction == "band") {
    // A band over free space is cancelled with Escape while the button is still down.
    fixture.press(QPointF(64, 48));
    fixture.move(QPointF(96, 64));
    areas_before_escape = area_items(fixture.get_scene()).size();
    QTest::keyClick(&view, Qt::Key_Escape);
    // The release after Escape must not offer the new-pattern menu.
    fixture.release(QPointF(96, 64));
  } else if (interaction == "move") {
    model.set_selected_index(model.id_to_index("a"));
    // During a move a QDrag is running, so Escape is sent to the window's native window from
    // inside the script, while the drag is live.
    EventScript script({[&]() { fixture.move(QPointF(10, 4)); }, [&]() { fixture.move(QPointF(84, 52)); },
                        [&]() { areas_before_escape = area_items(fixture.get_scene()).size(); },
                        [&]() { QTest::keyClick(fixture.get_window().windowHandle(), Qt::Key_Escape); },
                        [&]() { fixture.release(QPointF(84, 52)); }});
    fixture.press(QPointF(4, 4));
    QTRY_VERIFY(script.is_done());
  } else {
    model.set_selected_index(model.id_to_index("a"));
    // Resizing is started directly, then the box is dragged to (40, 40) before Escape.
    view.start_state_resizing_pattern();
    fixture.move(QPointF(40, 40));
    areas_before_escape = area_items(fixture.get_scene()).size();
    QTest::keyClick(&view, Qt::Key_Escape);
    fixture.press(QPointF(40, 40));
    fixture.release(QPointF(40, 40));
  }

  // Each interaction had drawn at least one band or ghost before Escape, so the empty scene below
  // is Escape's doing.
  QVERIFY(areas_before_escape > 0);
  QTRY_VERIFY(area_items(fixture.get_scene()).isEmpty());
  QVERIFY(!answerer.is_done());
  QCOMPARE(count_requests(spies), 0);
}

void TestTilesetViewStates::cancelled_band_restores_the_selection() {
  TilesetViewFixture fixture(make_states_tileset());
  QVERIFY(fixture.show());
  TilesetModel& model = fixture.get_model();
  model.set_selected_index(model.id_to_index("a"));

  // A Ctrl band starting at (46, 0) adds "c" to "a" while the button is down.
  fixture.press(QPointF(46, 0), Qt::LeftButton, Qt::ControlModifier);
  fixture.move(QPointF(66, 18));
  QCOMPARE(selected_ids(model), (QStringList{"a", "c"}));
  QSignalSpy by_user(&fixture.get_view(), &TilesetView::selection_changed_by_user);
  // Escape restores the selection from before the band and reports it as one user change.
  QTest::keyClick(&fixture.get_view(), Qt::Key_Escape);
  QCOMPARE(selected_ids(model), QStringList{"a"});
  QCOMPARE(by_user.count(), 1);
  // The release after the cancel leaves the selection alone.
  fixture.release(QPointF(66, 18));
  QCOMPARE(selected_ids(model), QStringList{"a"});
}

void TestTilesetViewStates::model_reset_during_a_band() {
  TilesetViewFixture fixture(make_states_tileset());
  QVERIFY(fixture.show());
  PopupMenuAnswerer answerer;

  fixture.press(QPointF(64, 48));
  fixture.move(QPointF(96, 64));
  fixture.get_model().load();  // The data file read again resets the model.
  QVERIFY(area_items(fixture.get_scene()).isEmpty());
  // After the reset the band is gone, and the item count equals the pattern count, so only pattern
  // items remain.
  QCOMPARE(fixture.get_scene().items().size(), fixture.get_model().get_num_patterns());
  // Moving and releasing after the reset neither bring the band back nor open the menu.
  fixture.move(QPointF(104, 64));
  fixture.release(QPointF(104, 64));
  QVERIFY(!answerer.is_done());
  QVERIFY(area_items(fixture.get_scene()).isEmpty());
}

void TestTilesetViewStates::focus_loss_ends_a_band() {
  TilesetViewFixture fixture(make_states_tileset());
  // A second focusable widget in the window takes the focus away from the view.
  auto* other = new QLineEdit(&fixture.get_window());
  fixture.get_window().layout()->addWidget(other);
  QVERIFY(fixture.show());
  fixture.get_window().activateWindow();
  QVERIFY(QTest::qWaitForWindowActive(&fixture.get_window()));
  fixture.get_view().setFocus();
  QTRY_VERIFY(fixture.get_view().hasFocus());

  fixture.press(QPointF(64, 48));
  fixture.move(QPointF(96, 64));
  QCOMPARE(area_items(fixture.get_scene()).size(), 1);
  // Losing focus in the middle of a band removes the band at once.
  other->setFocus(Qt::TabFocusReason);
  QVERIFY(area_items(fixture.get_scene()).isEmpty());
}

VELMORA_TEST_MAIN(TestTilesetViewStates)
#include "test_tileset_view_states.moc"
