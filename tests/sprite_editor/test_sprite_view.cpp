// The sprite view, with the mouse driven through the window system as a user's:
// drawing a new direction, moving and duplicating one, choosing the numbers of
// frames and columns, the context menu; each change leaves as a request,
// nothing else. And the corner a large image opens on in the editor's tab.
#include "sprite_fixture.h"

#include "core/editor_settings.h"
#include "core/view_settings.h"
#include "sprite_editor/sprite_editor.h"
#include "sprite_editor/sprite_scene.h"
#include "sprite_editor/sprite_view.h"
#include "support/first_paint_recorder.h"
#include "support/popup_menu_answerer.h"

#include <QContextMenuEvent>
#include <QScrollBar>
#include <QSettings>
#include <QSignalSpy>

using namespace VelmoraEditor;
using namespace VelmoraEditor::TestSupport;
using Index = SpriteModel::Index;
using Mode = SpriteView::ChangingNumFramesColumnsMode;

namespace {

/** The view on the hero sprite at zoom 2, every request spied on. */
class ViewFixture {
public:
  // Members are built in declaration order, so the model is loaded before the view exists and
  // every spy attaches to a view already built. They are destroyed in reverse order, so the spies
  // and the view go before the model they watch.
  explicit ViewFixture(const Index& selection) :
      model(sprite.load()),
      delete_spy(&view, &SpriteView::delete_selected_direction_requested),
      add_spy(&view, &SpriteView::add_direction_requested),
      move_spy(&view, &SpriteView::change_selected_direction_position_requested),
      duplicate_spy(&view, &SpriteView::duplicate_selected_direction_requested),
      frames_columns_spy(&view, &SpriteView::change_direction_num_frames_columns_requested) {
    // The selection is set before the model is handed to the view, so the view first meets a model
    // that already points at the chosen row.
    model->set_selected_index(selection);
    view.resize(400, 300);
    view.set_model(model.get());
    view.show();
    // The mouse helpers send their events through the native window, so the test waits until that
    // window is shown on screen.
    QVERIFY(QTest::qWaitForWindowExposed(&view));
  }

  /** The viewport point of a scene point. */
  QPoint at(const QPoint& scene_point) const { return view.mapFromScene(QPointF(scene_point)); }

  /** The window point of a scene point: the mouse goes through the window system, as a user's does. */
  QPoint in_window(const QPoint& scene_point) const { return view.viewport()->mapTo(&view, at(scene_point)); }

  // Events go to the QWindow rather than to the widget, so they are routed down to the viewport as
  // a user's clicks are; in_window gives the positions in window coordinates.
  void press(const QPoint& scene_point) {
    QTest::mousePress(view.windowHandle(), Qt::LeftButton, {}, in_window(scene_point));
  }
  // No button is passed: the drag comes from the earlier press, which is still held.
  void move(const QPoint& scene_point) { QTest::mouseMove(view.windowHandle(), in_window(scene_point)); }
  void release(const QPoint& scene_point) {
    QTest::mouseRelease(view.windowHandle(), Qt::LeftButton, {}, in_window(scene_point));
  }
  // A release at the press point leaves no distance dragged.
  void click(const QPoint& scene_point) {
    press(scene_point);
    release(scene_point);
  }
  /** Puts the mouse cursor over a scene point. */
  void put_cursor(const QPoint& scene_point) { QCursor::setPos(view.viewport()->mapToGlobal(at(scene_point))); }

  /** Every request made so far, one line each. */
  QStringList requests() const {
    // Lines are grouped by kind in the fixed order delete, add, move, duplicate, frames/columns,
    // not in the order the signals came. A delete sent after an add still reads first.
    QStringList lines;
    for (int i = 0; i < delete_spy.count(); ++i) {
      lines << "delete";
    }
    for (const QList<QVariant>& call : add_spy) {
      // For add, argument 0 is the first frame's rectangle, 1 the number of frames and 2 the
      // number of columns. A 16 x 16 frame at 16,32 with 6 frames in 3 columns reads "add 16,32
      // 16x16 frames 6 columns 3".
      const QRect frame = call.at(0).toRect();
      lines << QString("add %1,%2 %3x%4 frames %5 columns %6")
                   .arg(frame.x())
                   .arg(frame.y())
                   .arg(frame.width())
                   .arg(frame.height())
                   .arg(call.at(1).toInt())
                   .arg(call.at(2).toInt());
    }
    for (const QList<QVariant>& call : move_spy) {
      // Only the direction's new top-left corner is sent.
      lines << QString("move to %1,%2").arg(call.at(0).toPoint().x()).arg(call.at(0).toPoint().y());
    }
    for (const QList<QVariant>& call : duplicate_spy) {
      // The corner the copy would have.
      lines << QString("duplicate at %1,%2").arg(call.at(0).toPoint().x()).arg(call.at(0).toPoint().y());
    }
    for (const QList<QVariant>& call : frames_columns_spy) {
      lines << QString("frames %1 columns %2").arg(call.at(0).toInt()).arg(call.at(1).toInt());
    }
    return lines;
  }

  /** Whether the outline of the interaction is in the scene. */
  bool area_shown() const { return view.get_area_item().scene() != nullptr; }

  // Declared first, so it is destroyed last and outlives the model loaded from its files.
  SpriteFixture sprite;
  // Held by pointer so that a test can destroy the model while the view still shows it.
  std::unique_ptr<SpriteModel> model;
  SpriteView view;
  // Each spy records every emission of one request signal, together with its arguments.
  QSignalSpy delete_spy;
  QSignalSpy add_spy;
  QSignalSpy move_spy;
  QSignalSpy duplicate_spy;
  QSignalSpy frames_columns_spy;
};

// Compares exact texts and returns the first match, or nullptr when no action has that text.
QAction* find_action(const SpriteView& view, const QString& text) {
  for (QAction* action : view.actions()) {
    if (action->text() == text) {
      return action;
    }
  }
  return nullptr;
}

}  // namespace

class TestSpriteView : public QObject {
  Q_OBJECT

private slots:
  void init();
  void starts_at_zoom_2();
  void drawing_a_new_direction_data();
  void drawing_a_new_direction();
  void new_multiframe_direction();
  void moving_and_duplicating_data();
  void moving_and_duplicating();
  void frames_and_columns_by_mouse_data();
  void frames_and_columns_by_mouse();
  void escape_cancels_only_the_choice_of_frames_and_columns();
  void counts_rule_data();
  void counts_rule();
  void context_menu_data();
  void context_menu();
  void model_destroyed_while_shown();
  void a_large_image_opens_on_its_top_left_corner_in_the_editor_data();
  void a_large_image_opens_on_its_top_left_corner_in_the_editor();
};

void TestSpriteView::init() {
  // Runs before every test slot. Clearing the stored settings makes each test start from the
  // defaults, whatever an earlier test stored.
  QSettings().clear();
  // The real pointer stays away from the windows, so that it sends no moves.
  QCursor::setPos(1500, 1100);
  // The short wait lets the cursor move be handled before the next test builds its window.
  QTest::qWait(20);
}

void TestSpriteView::starts_at_zoom_2() {
  ViewFixture fixture(Index("walking", 0));
  // The view settings and the view itself must both report the zoom of 2.
  QCOMPARE(fixture.view.get_view_settings()->get_zoom(), 2.0);
  QCOMPARE(fixture.view.get_zoom(), 2.0);
  // There is no horizontal scrolling, so the scene's left edge sits at the viewport's left edge.
  QCOMPARE(fixture.view.horizontalScrollBar()->value(), 0);
  // At zoom 2 with no scrolling, each coordinate doubles: scene 13,21 becomes viewport 26,42.
  QCOMPARE(fixture.at(QPoint(13, 21)), QPoint(26, 42));
}

void TestSpriteView::drawing_a_new_direction_data() {
  QTest::addColumn<QPoint>("pressed");
  QTest::addColumn<QPoint>("dragged");
  QTest::addColumn<QRect>("area");  // Snapped to 8 pixels.
  QTest::addColumn<bool>("valid");
  // An empty choice means that no menu is expected to open.
  QTest::addColumn<QString>("choice");
  QTest::addColumn<QStringList>("requests");

  // The ends snap to the nearest multiple of 8. x 13 and 37 become 16 and 40, and y 21 and 5
  // become 24 and 8, which gives 16,8 24x16.
  QTest::newRow("new direction") << QPoint(13, 21) << QPoint(37, 5) << QRect(16, 8, 24, 16) << true
                                 << "New direction" << QStringList{ "add 16,8 24x16 frames 1 columns 1" };
  QTest::newRow("cancelled") << QPoint(13, 21) << QPoint(37, 5) << QRect(16, 8, 24, 16) << true << "Cancel"
                             << QStringList();
  // The corners snap to 104,40 and 144,64. That area is marked invalid, and its release opens no
  // menu.
  QTest::newRow("partly outside the image")
      << QPoint(100, 40) << QPoint(140, 60) << QRect(104, 40, 40, 24) << false << "" << QStringList();
  // x 100 and 101 both snap to 104, so the width is 0. The empty area is still valid, yet its
  // release opens no menu.
  QTest::newRow("empty") << QPoint(100, 40) << QPoint(101, 59) << QRect(104, 40, 0, 16) << true << ""
                         << QStringList();
}

void TestSpriteView::drawing_a_new_direction() {
  QFETCH(QPoint, pressed);
  QFETCH(QPoint, dragged);
  QFETCH(QRect, area);
  QFETCH(bool, valid);
  QFETCH(QString, choice);
  QFETCH(QStringList, requests);

  ViewFixture fixture(Index("walking", 0));
  fixture.press(pressed);
  // A press on an empty place selects the animation.
  QCOMPARE(index_text(fixture.model->get_selected_index()), QString("walking -1"));
  // The press alone enters the drawing state, before any move.
  QCOMPARE(fixture.view.get_state(), SpriteView::State::DRAWING_RECTANGLE);
  fixture.move(dragged);
  QCOMPARE(fixture.view.get_area_item().get_direction_all_frames_rect(), area);
  QCOMPARE(fixture.view.get_area_item().is_valid(), valid);

  // The answerer is created before the release because the menu opens on the release. is_done must
  // be false whenever choice is empty.
  PopupMenuAnswerer answerer(choice);
  fixture.release(dragged);
  QCOMPARE(answerer.is_done(), !choice.isEmpty());
  if (answerer.is_done()) {
    // The "-" entry stands for the separator before Cancel.
    QCOMPARE(answerer.get_texts(), QStringList({ "New direction", "New multiframe direction", "-", "Cancel" }));
  }
  QCOMPARE(fixture.requests(), requests);
  // Every outcome, with or without a request, returns to the normal state and takes the outline
  // out of the scene.
  QCOMPARE(fixture.view.get_state(), SpriteView::State::NORMAL);
  QVERIFY(!fixture.area_shown());
  // Nothing changed but the selection.
  QCOMPARE(fixture.sprite.saved_text(*fixture.model), QByteArray(hero_sprite));
}

void TestSpriteView::new_multiframe_direction() {
  ViewFixture fixture(Index("walking", 0));
  // The last mode used does not matter: a new direction chooses frames and columns.
  fixture.put_cursor(QPoint(8, 8));
  // The cursor was first put at 8,8, inside direction 0 (16 x 16 at 0,0). Calling the slot
  // directly makes frames-only the last mode used.
  fixture.view.change_num_frames_requested();
  QCOMPARE(fixture.view.get_state(), SpriteView::State::CHANGING_NUM_FRAMES_COLUMNS);
  // Escape leaves that choice without a request, so the only trace left behind is the mode.
  QTest::keyClick(&fixture.view, Qt::Key_Escape);

  fixture.press(QPoint(16, 32));
  fixture.move(QPoint(32, 48));
  PopupMenuAnswerer answerer("New multiframe direction");
  fixture.release(QPoint(32, 48));
  QVERIFY(answerer.is_done());
  // Choosing the multiframe entry sends nothing yet. It goes on to the frame/column choice with
  // the new 16,32 16x16 frame outlined.
  QCOMPARE(fixture.view.get_state(), SpriteView::State::CHANGING_NUM_FRAMES_COLUMNS);
  QVERIFY(fixture.area_shown());
  QVERIFY(fixture.requests().isEmpty());

  // Three columns and two rows reached: six frames in three columns.
  fixture.move(QPoint(60, 50));
  // From corner 16,32 with 16 x 16 frames, x 60 gives (60 - 16) / 16 = 2.75, the third column. y
  // 50 gives (50 - 32) / 16 = 1.125, the second row. That is 3 x 2 = 6 frames, 48 x 32 in all.
  QCOMPARE(fixture.view.get_area_item().get_num_frames(), 6);
  QCOMPARE(fixture.view.get_area_item().get_num_columns(), 3);
  QCOMPARE(fixture.view.get_area_item().get_direction_all_frames_rect(), QRect(16, 32, 48, 32));
  // The click's release ends the choice. It sends one add request, which carries the first frame's
  // rectangle rather than the whole area.
  fixture.click(QPoint(60, 50));
  QCOMPARE(fixture.requests(), QStringList({ "add 16,32 16x16 frames 6 columns 3" }));
  QCOMPARE(fixture.view.get_state(), SpriteView::State::NORMAL);
  QVERIFY(!fixture.area_shown());
}

void TestSpriteView::moving_and_duplicating_data() {
  QTest::addColumn<QPoint>("dropped");
  QTest::addColumn<bool>("valid");
  QTest::addColumn<QString>("choice");
  QTest::addColumn<QStringList>("requests");

  // Direction 1 of walking: 16 x 32 at (48, 0), pressed at (50, 4).
  QTest::newRow("move here") << QPoint(75, 20) << true << "Move here" << QStringList{ "move to 72,16" };
  // A drop at 75,20 is 25,16 away from the press. The 16 x 32 direction at 48,0 therefore lands at
  // 72,16 on the 8-pixel grid, for a move or a duplicate alike.
  QTest::newRow("duplicate here") << QPoint(75, 20) << true << "Duplicate here"
                                  << QStringList{ "duplicate at 72,16" };
  QTest::newRow("cancelled") << QPoint(75, 20) << true << "Cancel" << QStringList();
  // A drop back on the starting place opens no menu and sends nothing.
  QTest::newRow("dropped where it was") << QPoint(54, 7) << true << "" << QStringList();
  // Dragged outside the image, the outline is marked invalid, and the release opens no menu.
  QTest::newRow("outside the image") << QPoint(125, 50) << false << "" << QStringList();
}

void TestSpriteView::moving_and_duplicating() {
  QFETCH(QPoint, dropped);
  QFETCH(bool, valid);
  QFETCH(QString, choice);
  QFETCH(QStringList, requests);

  ViewFixture fixture(Index("walking", 0));
  // Pressing an unselected direction selects it and starts dragging it.
  fixture.press(QPoint(50, 4));
  // The press moves the selection from direction 0 to direction 1 before any request is made.
  QCOMPARE(index_text(fixture.model->get_selected_index()), QString("walking 1"));
  QCOMPARE(fixture.view.get_state(), SpriteView::State::MOVING_DIRECTION);
  // The outline starts at the direction's current place and size.
  QCOMPARE(fixture.view.get_area_item().get_direction_all_frames_rect(), QRect(48, 0, 16, 32));

  fixture.move(dropped);
  QCOMPARE(fixture.view.get_area_item().is_valid(), valid);
  PopupMenuAnswerer answerer(choice);
  fixture.release(dropped);
  QCOMPARE(answerer.is_done(), !choice.isEmpty());
  if (answerer.is_done()) {
    QCOMPARE(answerer.get_texts(), QStringList({ "Move here", "Duplicate here", "-", "Cancel" }));
  }
  QCOMPARE(fixture.requests(), requests);
  QCOMPARE(fixture.view.get_state(), SpriteView::State::NORMAL);
  QVERIFY(!fixture.area_shown());
  // The selection made by the press is the only change the model sees.
  QCOMPARE(fixture.sprite.saved_text(*fixture.model), QByteArray(hero_sprite));
}

void TestSpriteView::frames_and_columns_by_mouse_data() {
  QTest::addColumn<int>("mode");
  QTest::addColumn<int>("num_frames");   // Of direction 0 of walking, 16 x 16 at (0, 0), before.
  QTest::addColumn<int>("num_columns");  // Before.
  QTest::addColumn<QPoint>("cursor");
  QTest::addColumn<QStringList>("requests");

  // Modes travel as int in the data columns. In frames_and_columns_by_mouse the same values index
  // the action texts.
  const int both = int(Mode::CHANGE_BOTH);
  const int frames = int(Mode::CHANGE_NUM_FRAMES);
  const int columns = int(Mode::CHANGE_NUM_COLUMNS);
  QTest::newRow("both: 3 columns, 2 rows") << both << 3 << 3 << QPoint(40, 20)
                                           << QStringList{ "frames 6 columns 3" };
  // In both-counts mode at 40,20, 40 / 16 = 2.5 is the third column and 20 / 16 = 1.25 the second
  // row, so 6 frames in 3 columns. At 2,2 only the first frame is reached, giving 1 and 1.
  QTest::newRow("both: first frame") << both << 3 << 3 << QPoint(2, 2) << QStringList{ "frames 1 columns 1" };
  // In frames-only mode the columns stay at 4, and the third cell of the second row is frame 4 + 3
  // = 7.
  QTest::newRow("frames: third column, second row of 4")
      << frames << 3 << 4 << QPoint(40, 20) << QStringList{ "frames 7 columns 4" };
  // In columns-only mode, 104 / 16 = 6.5 points at the seventh column. The count stops at the 5
  // frames there are, and the frame count stays 5.
  QTest::newRow("columns: seventh column of 5 frames")
      << columns << 5 << 3 << QPoint(104, 8) << QStringList{ "frames 5 columns 5" };
  // Past the image, the click still ends the choice but sends no request.
  QTest::newRow("both: beyond the image") << both << 3 << 3 << QPoint(140, 8) << QStringList();
}

void TestSpriteView::frames_and_columns_by_mouse() {
  QFETCH(int, mode);
  QFETCH(int, num_frames);
  QFETCH(int, num_columns);
  QFETCH(QPoint, cursor);
  QFETCH(QStringList, requests);

  ViewFixture fixture(Index("walking", 0));
  // The counts are set on the model directly, not through requests, so the spies start out empty.
  fixture.model->set_direction_num_frames(Index("walking", 0), num_frames);
  fixture.model->set_direction_num_columns(Index("walking", 0), num_columns);
  // 8,8 lies inside direction 0 (16 x 16 at 0,0). The cursor is placed there before the action
  // fires.
  fixture.put_cursor(QPoint(8, 8));
  // The texts are indexed by the mode's value, so they must follow Mode's numeric order:
  // CHANGE_BOTH, CHANGE_NUM_FRAMES, CHANGE_NUM_COLUMNS as 0, 1 and 2.
  const char* const texts[] = { "Change the number of frames/columns", "Change the number of frames",
                                "Change the number of columns" };
  find_action(fixture.view, texts[mode])->trigger();
  QCOMPARE(fixture.view.get_state(), SpriteView::State::CHANGING_NUM_FRAMES_COLUMNS);
  QVERIFY(fixture.area_shown());

  // The move alone fixes the counts; the click that follows only ends the choice.
  fixture.move(cursor);
  // A press does nothing; the release ends the choice.
  fixture.click(cursor);
  QCOMPARE(fixture.requests(), requests);
  QCOMPARE(fixture.view.get_state(), SpriteView::State::NORMAL);
  QVERIFY(!fixture.area_shown());
  // The choice never changes the selection.
  QCOMPARE(index_text(fixture.model->get_selected_index()), QString("walking 0"));
}

void TestSpriteView::escape_cancels_only_the_choice_of_frames_and_columns() {
  ViewFixture fixture(Index("walking", 0));
  // Shortcuts act only in the active window.
  fixture.view.activateWindow();
  QVERIFY(QTest::qWaitForWindowActive(&fixture.view));
  fixture.view.setFocus();

  // The R shortcut with a direction selected; Escape cancels without a request.
  QTest::keyClick(&fixture.view, Qt::Key_R);
  QCOMPARE(fixture.view.get_state(), SpriteView::State::CHANGING_NUM_FRAMES_COLUMNS);
  QTest::keyClick(&fixture.view, Qt::Key_Escape);
  QCOMPARE(fixture.view.get_state(), SpriteView::State::NORMAL);
  QVERIFY(!fixture.area_shown());

  // With the animation row selected, R does nothing.
  fixture.model->set_selected_index(Index("walking"));
  QTest::keyClick(&fixture.view, Qt::Key_R);
  QCOMPARE(fixture.view.get_state(), SpriteView::State::NORMAL);

  // Escape while drawing or moving does not stop the drag.
  PopupMenuAnswerer no_menu;
  // no_menu was built without a choice, so it only records whether any menu opened, and none may
  // open during the next two drags.
  fixture.press(QPoint(13, 21));
  QTest::keyClick(&fixture.view, Qt::Key_Escape);
  QCOMPARE(fixture.view.get_state(), SpriteView::State::DRAWING_RECTANGLE);
  // Released where it was pressed, the drawn area is empty and opens no menu.
  fixture.release(QPoint(13, 21));
  fixture.press(QPoint(50, 4));
  QTest::keyClick(&fixture.view, Qt::Key_Escape);
  QCOMPARE(fixture.view.get_state(), SpriteView::State::MOVING_DIRECTION);
  // Released on the place it started from, the direction sends nothing.
  fixture.release(QPoint(50, 4));
  QCOMPARE(fixture.view.get_state(), SpriteView::State::NORMAL);
  QVERIFY(!no_menu.is_done());
  QVERIFY(fixture.requests().isEmpty());
}

void TestSpriteView::counts_rule_data() {
  QTest::addColumn<int>("mode");
  QTest::addColumn<QSize>("frame_size");
  QTest::addColumn<QPoint>("point");
  QTest::addColumn<int>("num_frames");  // Before, then after.
  QTest::addColumn<int>("num_columns");
  QTest::addColumn<int>("new_num_frames");
  QTest::addColumn<int>("new_num_columns");

  // A frame of zero width or height, read from a file, divides nothing by zero.
  QTest::newRow("zero frame size") << int(Mode::CHANGE_BOTH) << QSize(0, 0) << QPoint(5, 2) << 1 << 1 << 18 << 6;
  // The expected counts match a zero side taken as 1 pixel. In the row above, 5,2 is column 6 and
  // row 3, so 18 frames in 6 columns. Here x 3 gives 4 columns and the 8 frames stay.
  QTest::newRow("zero width, columns") << int(Mode::CHANGE_NUM_COLUMNS) << QSize(0, 16) << QPoint(3, 40) << 8 << 1
                                       << 8 << 4;
  // In frames-only mode with 4 columns, x 40 / 16 is the third column. y 1, over a height taken as
  // 1, is the second row, so 4 + 3 = 7 frames.
  QTest::newRow("zero height, frames") << int(Mode::CHANGE_NUM_FRAMES) << QSize(16, 0) << QPoint(40, 1) << 1 << 4
                                       << 7 << 4;
  // Left of and above the area: the first column and row.
  QTest::newRow("above and left") << int(Mode::CHANGE_BOTH) << QSize(16, 16) << QPoint(-10, -10) << 3 << 3 << 1 << 1;
  // Far away with tiny frames: no more frames than a direction may have.
  QTest::newRow("far away") << int(Mode::CHANGE_BOTH) << QSize(1, 1) << QPoint(1000000, 1000000) << 1 << 1 << 99999
                            << 99999;
  // In frames-only mode with 0 columns, the column count stays 0 and the point gives 2 frames.
  QTest::newRow("columns kept at 0") << int(Mode::CHANGE_NUM_FRAMES) << QSize(16, 16) << QPoint(40, 20) << 1 << 0
                                     << 2 << 0;
}

void TestSpriteView::counts_rule() {
  QFETCH(int, mode);
  QFETCH(QSize, frame_size);
  QFETCH(QPoint, point);
  QFETCH(int, num_frames);
  QFETCH(int, num_columns);
  QFETCH(int, new_num_frames);
  QFETCH(int, new_num_columns);

  // The rule is static and needs no view. The area's corner is 0,0, and both counts are
  // overwritten in place.
  SpriteView::compute_num_frames_columns(Mode(mode), QPoint(0, 0), frame_size, point, num_frames, num_columns);
  QCOMPARE(num_frames, new_num_frames);
  QCOMPARE(num_columns, new_num_columns);
}

void TestSpriteView::context_menu_data() {
  QTest::addColumn<QString>("selection");
  QTest::addColumn<QPoint>("scene_point");  // (-1, -1): from the keyboard.
  QTest::addColumn<QString>("choice");
  QTest::addColumn<QStringList>("texts");
  QTest::addColumn<QStringList>("requests");

  const QStringList texts = { "Duplicate...",
                              "-",
                              "Change the number of frames/columns",
                              "Change the number of frames",
                              "Change the number of columns",
                              "-",
                              "Delete..." };
  // Duplicating from the menu asks for the copy at the direction's own corner, 48,0.
  QTest::newRow("duplicate") << "walking 1" << QPoint(50, 4) << "Duplicate..." << texts
                             << QStringList{ "duplicate at 48,0" };
  QTest::newRow("delete") << "walking 1" << QPoint(50, 4) << "Delete..." << texts << QStringList{ "delete" };
  // Opened from the keyboard with direction 2 selected, the menu lists the same entries. Giving no
  // choice closes it without a request.
  QTest::newRow("from the keyboard") << "walking 2" << QPoint(-1, -1) << "" << texts << QStringList();
  // With the animation row selected, no menu opens, so the expected texts are empty.
  QTest::newRow("animation row") << "walking -1" << QPoint(100, 40) << "" << QStringList() << QStringList();
  QTest::newRow("nothing selected, from the keyboard")
      << "walking -1" << QPoint(-1, -1) << "" << QStringList() << QStringList();
}

void TestSpriteView::context_menu() {
  QFETCH(QString, selection);
  QFETCH(QPoint, scene_point);
  QFETCH(QString, choice);
  QFETCH(QStringList, texts);
  QFETCH(QStringList, requests);

  ViewFixture fixture(parse_index(selection));
  // A keyboard menu is sent at viewport 0,0, and 0,0 also selects the Keyboard reason. A mouse
  // point that mapped to 0,0 would therefore be sent as a keyboard event.
  const QPoint where = scene_point == QPoint(-1, -1) ? QPoint(0, 0) : fixture.at(scene_point);
  PopupMenuAnswerer answerer(choice);
  QContextMenuEvent event(where == QPoint(0, 0) ? QContextMenuEvent::Keyboard : QContextMenuEvent::Mouse, where,
                          fixture.view.viewport()->mapToGlobal(where));
  // The event goes straight to the viewport, which is where a scroll area's view receives context
  // menu events, rather than through the window system.
  QApplication::sendEvent(fixture.view.viewport(), &event);
  // The wait gives the menu time to open and be answered before its texts are read.
  QTest::qWait(50);
  QCOMPARE(answerer.get_texts(), texts);
  QCOMPARE(fixture.requests(), requests);
}

void TestSpriteView::model_destroyed_while_shown() {
  ViewFixture fixture(Index("walking", 0));
  fixture.press(QPoint(13, 21));
  // Destroying the model during a drawing drag must leave the view without a scene.
  fixture.model.reset();
  QVERIFY(fixture.view.get_scene() == nullptr);
  // The rest of the drag and a repaint then run with no model, and no request may come out of
  // them.
  fixture.move(QPoint(40, 40));
  fixture.release(QPoint(40, 40));
  fixture.view.repaint();
  QVERIFY(fixture.requests().isEmpty());
}

void TestSpriteView::a_large_image_opens_on_its_top_left_corner_in_the_editor_data() {
  QTest::addColumn<double>("zoom");  // The editor's stored zoom.
  QTest::addColumn<QSize>("window_size");
  // Each window is smaller than the 3000 x 3000 image at its zoom, so the image never fits.
  QTest::newRow("zoom 2") << 2.0 << QSize(1100, 800);
  QTest::newRow("zoom 2, small window") << 2.0 << QSize(900, 650);
  QTest::newRow("zoom 1") << 1.0 << QSize(1100, 800);
  QTest::newRow("zoom 4, large window") << 4.0 << QSize(1400, 1000);
}

/**
 * The selected animation's source image, larger than the view, shows its
 * top row and left column from the first paint on.
 */
void TestSpriteView::a_large_image_opens_on_its_top_left_corner_in_the_editor() {
  QFETCH(double, zoom);
  QFETCH(QSize, window_size);
  // The stored zoom is set before the editor is built, and the view's zoom must later equal it.
  EditorSettings().set_value(EditorSettings::sprite_main_zoom, zoom);
  SpriteFixture sprite;
  // The hero sprite's image is replaced by a 3000 x 3000 one before the editor loads it.
  QVERIFY(make_red_cornered_image(QSize(3000, 3000), QColor(0, 0, 128))
              .save(sprite.dir.filePath("data/sprites/hero.png"), "PNG"));
  SpriteEditor editor(*sprite.quest, sprite.quest->get_sprite_path("hero"));
  // The editor opens with direction 0 of walking selected, so that animation's source image is the
  // one shown.
  QCOMPARE(index_text(editor.get_model().get_selected_index()), QString("walking 0"));
  SpriteView& view = *editor.findChild<SpriteView*>("sprite_view");
  // The recorder is attached before show so that it catches the very first paint, not a later one.
  FirstPaintRecorder first_paint(view);
  editor.resize(window_size);
  editor.show();
  QVERIFY(QTest::qWaitForWindowExposed(&editor));
  // QTRY_VERIFY polls until the first paint has happened and fails after its timeout.
  QTRY_VERIFY(first_paint.has_painted());

  QCOMPARE(view.get_zoom(), zoom);
  // check_opened_on_top_left_corner returns an empty text when the view opened on the corner, and
  // otherwise a description printed on failure.
  const QString complaint = check_opened_on_top_left_corner(view, first_paint);
  QVERIFY2(complaint.isEmpty(), qPrintable(complaint));
}

VELMORA_TEST_MAIN(TestSpriteView)
#include "test_sprite_view.moc"
