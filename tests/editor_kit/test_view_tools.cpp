/*
 * Drives the editor's pan, zoom and mouse-tracking tools through a real view. It sends synthetic
 * wheel, mouse and leave events to the view's viewport, then checks the scroll bars, the
 * application's override cursor, and which slots and event handlers of the view were reached.
 * ToolView installs all three tools on itself. Its counters record both the slots the tools call
 * and the events the tools let through to the view's own handlers. Each test builds a fresh view,
 * so counters and scroll positions always start from the same state.
 */
#include "support/test_support.h"

#include "editor_kit/mouse_coordinates_tracking_tool.h"
#include "editor_kit/pan_tool.h"
#include "editor_kit/zoom_tool.h"

#include <QGraphicsScene>
#include <QGraphicsView>
#include <QScrollBar>

using namespace VelmoraEditor;

namespace {

/** A view offering the slots that the tools call, counting what reaches it. */
class ToolView : public QGraphicsView {
  Q_OBJECT

public:
  // A 4000 by 4000 scene in a 400 by 300 view leaves room to scroll both ways. Starting both bars
  // at 1000 lets a test see moves in either direction from a known value.
  ToolView() {
    scene.setSceneRect(0, 0, 4000, 4000);
    setScene(&scene);
    resize(400, 300);
    // Each tool gets the view as its constructor argument; nothing here keeps a pointer to it.
    new PanTool(this);
    new ZoomTool(this);
    new MouseCoordinatesTrackingTool(this);
    horizontalScrollBar()->setValue(1000);
    verticalScrollBar()->setValue(1000);
  }

  // Counters for the slots below; coordinates keeps every reported position in the order it
  // arrived.
  int zoom_in_calls = 0;
  int zoom_out_calls = 0;
  int mouse_left_calls = 0;
  QList<QPoint> coordinates;
  // Counters of the events that got past the tools to the view's own handlers; zero means a tool
  // took the event.
  int wheel_events_seen = 0;
  int mouse_presses_seen = 0;
  int mouse_moves_seen = 0;

public slots:
  void zoom_in() { ++zoom_in_calls; }
  void zoom_out() { ++zoom_out_calls; }
  void mouse_coordinates_changed(const QPoint& xy) { coordinates << xy; }
  void mouse_left() { ++mouse_left_calls; }

protected:
  // Accepting without calling the base keeps the view from scrolling itself, so any change in the
  // scroll bars comes from a tool.
  void wheelEvent(QWheelEvent* event) override {
    ++wheel_events_seen;
    event->accept();
  }
  // The press and move handlers likewise skip QGraphicsView's own handling, so a left drag that
  // reaches them must leave the scroll bars alone.
  void mousePressEvent(QMouseEvent* event) override {
    ++mouse_presses_seen;
    event->accept();
  }
  void mouseMoveEvent(QMouseEvent* event) override {
    ++mouse_moves_seen;
    event->accept();
  }

private:
  QGraphicsScene scene;
};

// Sends the wheel event synchronously to the viewport, not the view, at viewport point (50, 50)
// with no scroll phase and no inversion, so the results can be checked right after the call.
void send_wheel(ToolView& view, Qt::KeyboardModifiers modifiers, QPoint pixel_delta, QPoint angle_delta) {
  QWheelEvent event(QPointF(50, 50), view.viewport()->mapToGlobal(QPointF(50, 50)), pixel_delta, angle_delta,
                    Qt::NoButton, modifiers, Qt::NoScrollPhase, false);
  QCoreApplication::sendEvent(view.viewport(), &event);
}

// Delivers a mouse event synchronously to the viewport; button is the one that changed, buttons
// those held after the event.
void send_mouse(ToolView& view, QEvent::Type type, QPointF position, Qt::MouseButton button,
                Qt::MouseButtons buttons) {
  QMouseEvent event(type, position, view.viewport()->mapToGlobal(position), button, buttons, Qt::NoModifier);
  QCoreApplication::sendEvent(view.viewport(), &event);
}

}  // namespace

class TestViewTools : public QObject {
  Q_OBJECT

private slots:

  // With shift, a pixel delta is used as is: touchpad (0, 30) gives -30 and (-25, 4) gives 25.
  // Without a pixel delta, the angle delta counts in notches: (0, 120) gives -1 notch and (-120,
  // 0) gives +1. Ctrl with a zero delta zooms out. Rows with other modifiers reach the view and
  // change nothing.
  void wheel_data() {
    QTest::addColumn<Qt::KeyboardModifiers>("modifiers");
    QTest::addColumn<QPoint>("pixel_delta");
    QTest::addColumn<QPoint>("angle_delta");
    QTest::addColumn<int>("zoom_in");
    QTest::addColumn<int>("zoom_out");
    QTest::addColumn<int>("horizontal_change");  // in wheel steps when "per_notch"
    QTest::addColumn<bool>("per_notch");
    QTest::addColumn<bool>("view_sees_it");

    const Qt::KeyboardModifiers ctrl = Qt::ControlModifier;
    const Qt::KeyboardModifiers shift = Qt::ShiftModifier;
    QTest::newRow("ctrl, away") << ctrl << QPoint() << QPoint(0, 120) << 1 << 0 << 0 << false << false;
    QTest::newRow("ctrl, towards") << ctrl << QPoint() << QPoint(0, -120) << 0 << 1 << 0 << false << false;
    QTest::newRow("ctrl, zero") << ctrl << QPoint() << QPoint(0, 0) << 0 << 1 << 0 << false << false;
    QTest::newRow("shift, touchpad") << shift << QPoint(0, 30) << QPoint(0, 240) << 0 << 0 << -30 << false
                                     << false;
    QTest::newRow("shift, sideways touchpad")
        << shift << QPoint(-25, 4) << QPoint(-200, 32) << 0 << 0 << 25 << false << false;
    QTest::newRow("shift, ordinary mouse away")
        << shift << QPoint() << QPoint(0, 120) << 0 << 0 << -1 << true << false;
    QTest::newRow("shift, ordinary mouse towards")
        << shift << QPoint() << QPoint(0, -120) << 0 << 0 << 1 << true << false;
    QTest::newRow("shift, tilt wheel")
        << shift << QPoint() << QPoint(-120, 0) << 0 << 0 << 1 << true << false;
    QTest::newRow("ctrl and shift") << (ctrl | shift) << QPoint() << QPoint(0, 120) << 0 << 0 << 0 << false
                                    << true;
    QTest::newRow("plain") << Qt::KeyboardModifiers() << QPoint() << QPoint(0, 120) << 0 << 0 << 0 << false
                           << true;
    QTest::newRow("alt") << Qt::KeyboardModifiers(Qt::AltModifier) << QPoint() << QPoint(0, 120) << 0 << 0
                         << 0 << false << true;
  }

  void wheel() {
    QFETCH(Qt::KeyboardModifiers, modifiers);
    QFETCH(QPoint, pixel_delta);
    QFETCH(QPoint, angle_delta);
    QFETCH(int, zoom_in);
    QFETCH(int, zoom_out);
    QFETCH(int, horizontal_change);
    QFETCH(bool, per_notch);
    QFETCH(bool, view_sees_it);

    ToolView view;
    const int horizontal = view.horizontalScrollBar()->value();
    const int vertical = view.verticalScrollBar()->value();
    send_wheel(view, modifiers, pixel_delta, angle_delta);
    QCOMPARE(view.zoom_in_calls, zoom_in);
    QCOMPARE(view.zoom_out_calls, zoom_out);
    // A notch is the system's wheel scroll lines times the bar's single step, so the per-notch
    // rows hold on any platform setting. The check keeps a zero notch from letting those rows pass
    // trivially.
    const int notch = QApplication::wheelScrollLines() * view.horizontalScrollBar()->singleStep();
    QVERIFY(notch > 0);
    QCOMPARE(view.horizontalScrollBar()->value() - horizontal,
             per_notch ? horizontal_change * notch : horizontal_change);
    // No row may scroll vertically, not even those with a vertical delta.
    QCOMPARE(view.verticalScrollBar()->value(), vertical);
    QCOMPARE(view.wheel_events_seen, view_sees_it ? 1 : 0);
  }

  void middle_button_drag_pans() {
    ToolView view;
    QScrollBar* horizontal_bar = view.horizontalScrollBar();
    QScrollBar* vertical_bar = view.verticalScrollBar();
    QCOMPARE(QApplication::overrideCursor(), nullptr);

    send_mouse(view, QEvent::MouseButtonPress, QPointF(100, 100), Qt::MiddleButton, Qt::MiddleButton);
    QVERIFY(QApplication::overrideCursor() != nullptr);
    QCOMPARE(QApplication::overrideCursor()->shape(), Qt::ClosedHandCursor);
    // The tool consumes the middle press; the view never sees it.
    QCOMPARE(view.mouse_presses_seen, 0);

    // The content point under the mouse at the press stays under the mouse.
    send_mouse(view, QEvent::MouseMove, QPointF(60, 70.7), Qt::NoButton, Qt::MiddleButton);
    // Press at (100, 100), move to (60, 70.7): the bars go to 1000 + 40 and 1000 + 29.3, kept as
    // 1029.
    QCOMPARE(horizontal_bar->value(), 1040);
    QCOMPARE(vertical_bar->value(), 1029);
    send_mouse(view, QEvent::MouseMove, QPointF(130, 150), Qt::NoButton, Qt::MiddleButton);
    // The second move is measured from the press, not from the last move: 1000 + (100 - 130) = 970
    // and 1000 + (100 - 150) = 950.
    QCOMPARE(horizontal_bar->value(), 970);
    QCOMPARE(vertical_bar->value(), 950);
    QCOMPARE(view.mouse_moves_seen, 0);

    send_mouse(view, QEvent::MouseButtonRelease, QPointF(130, 150), Qt::MiddleButton, Qt::NoButton);
    QCOMPARE(QApplication::overrideCursor(), nullptr);

    // A release of the middle button that this tool did not start leaves other cursors alone.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    send_mouse(view, QEvent::MouseButtonRelease, QPointF(130, 150), Qt::MiddleButton, Qt::NoButton);
    QVERIFY(QApplication::overrideCursor() != nullptr);
    QApplication::restoreOverrideCursor();
  }

  // A left drag passes through to the view: both events arrive, and no tool scrolls or changes the
  // cursor.
  void left_button_drag_is_the_view_s() {
    ToolView view;
    send_mouse(view, QEvent::MouseButtonPress, QPointF(100, 100), Qt::LeftButton, Qt::LeftButton);
    send_mouse(view, QEvent::MouseMove, QPointF(60, 60), Qt::NoButton, Qt::LeftButton);
    QCOMPARE(view.mouse_presses_seen, 1);
    QCOMPARE(view.mouse_moves_seen, 1);
    QCOMPARE(view.horizontalScrollBar()->value(), 1000);
    QCOMPARE(QApplication::overrideCursor(), nullptr);
  }

  void mouse_tracking_and_leaving() {
    ToolView view;
    // Mouse tracking must be on for the viewport, so that moves with no button held are reported.
    QVERIFY(view.viewport()->hasMouseTracking());
    send_mouse(view, QEvent::MouseMove, QPointF(10.6, 20.4), Qt::NoButton, Qt::NoButton);
    send_mouse(view, QEvent::MouseMove, QPointF(-3.5, 7.5), Qt::NoButton, Qt::NoButton);
    // Positions are rounded half away from zero: 10.6 to 11, 20.4 to 20, -3.5 to -4, 7.5 to 8.
    QCOMPARE(view.coordinates, (QList<QPoint>{QPoint(11, 20), QPoint(-4, 8)}));
    // The events still reach the view.
    QCOMPARE(view.mouse_moves_seen, 2);

    QEvent leave(QEvent::Leave);
    QCoreApplication::sendEvent(view.viewport(), &leave);
    QCOMPARE(view.mouse_left_calls, 1);
    // A second leave is reported again; repeats are not skipped.
    QCoreApplication::sendEvent(view.viewport(), &leave);
    QCOMPARE(view.mouse_left_calls, 2);

    // Events of the view itself, outside its viewport, are not the tools' business.
    QEvent leave_view(QEvent::Leave);
    QCoreApplication::sendEvent(&view, &leave_view);
    QCOMPARE(view.mouse_left_calls, 2);
  }
};

VELMORA_TEST_MAIN(TestViewTools)
#include "test_view_tools.moc"
