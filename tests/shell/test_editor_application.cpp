// The editor's application object: an error that leaves an event handler,
// a fault of the editor, is shown and printed, and the editor goes on with
// its tabs. Real window-system events, under Xvfb.
#include "support/test_support.h"

#include "core/editor_exception.h"
#include "core/quest.h"
#include "editor_kit/editor.h"
#include "map_editor/map_editor.h"
#include "map_editor/map_view.h"
#include "shell/editor_application.h"
#include "shell/editor_tabs.h"
#include "shell/main_window.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTimer>
#include <QUndoStack>

#include <functional>
#include <stdexcept>

using namespace VelmoraEditor;
using TestSupport::MessageBoxRecorder;
using TestSupport::StderrCapture;

namespace {

/** How a handler fails: the error thrown. */
using Failure = std::function<void()>;

/** A widget whose handlers fail once, when asked to, then work again. */
class FailingWidget : public QWidget {
public:
  // Mouse tracking makes move events arrive with no button pressed, which the mouse-move trigger
  // relies on. Strong focus lets the key clicks sent to the window reach this widget once setFocus
  // has run.
  explicit FailingWidget(QWidget* parent = nullptr) : QWidget(parent) {
    setMouseTracking(true);
    setFocusPolicy(Qt::StrongFocus);
  }

  /** The kind of event whose handler fails next. */
  QEvent::Type failing_type = QEvent::None;
  // Called by fail_if when the armed event type arrives. It is meant to throw, so the throw leaves
  // the handler in the middle of the event. It must be set whenever failing_type is armed, because
  // calling an empty std::function throws std::bad_function_call.
  Failure failure;
  // Each counter goes up before fail_if runs, so a handler that throws is still counted. The test
  // reads the counts before and after a later event to see that the handler ran again.
  int mouse_moves = 0;
  int key_presses = 0;
  int paints = 0;

protected:
  void mouseMoveEvent(QMouseEvent*) override {
    ++mouse_moves;
    fail_if(QEvent::MouseMove);
  }
  void keyPressEvent(QKeyEvent*) override {
    ++key_presses;
    fail_if(QEvent::KeyPress);
  }
  // The painter is a local, so when fail_if throws it is destroyed during unwinding and painting
  // on the widget ends.
  void paintEvent(QPaintEvent*) override {
    ++paints;
    QPainter painter(this);
    painter.fillRect(rect(), Qt::darkCyan);
    fail_if(QEvent::Paint);
  }

private:
  // Disarms by resetting failing_type before calling failure. The throw therefore happens once per
  // arming, and the next event of the same type runs normally. Disarming after the call would
  // never be reached, and the handler would fail on every later event.
  void fail_if(QEvent::Type type) {
    if (failing_type == type) {
      failing_type = QEvent::None;
      failure();
    }
  }
};

/** Throws from a mouse move over a widget, as a faulty handler of a view would. */
class FailingMouseFilter : public QObject {
public:
  using QObject::QObject;
  // Starts true so the first mouse move throws. It is cleared before the throw, so every later
  // move passes through.
  bool failing = true;

protected:
  // Returns false for every other event, so the viewport still gets it. The failing move never
  // reaches the viewport because the throw leaves the filter.
  bool eventFilter(QObject*, QEvent* event) override {
    if (failing && event->type() == QEvent::MouseMove) {
      failing = false;
      throw EditorException("No entity at layer 2, index 0");
    }
    return false;
  }
};

}  // namespace

using Trigger = std::function<void(FailingWidget&)>;
// Lets both std::function types be QTest data columns read back with QFETCH.
Q_DECLARE_METATYPE(Failure)
Q_DECLARE_METATYPE(Trigger)

class TestEditorApplication : public QObject {
  Q_OBJECT

private slots:
  void a_failing_handler_is_shown_and_the_editor_goes_on_data();
  void a_failing_handler_is_shown_and_the_editor_goes_on();
  void a_handler_failing_again_shows_one_box_at_a_time();
  void the_main_window_keeps_its_tabs();
};

// Each row gives the event to arm, a trigger that produces that event, the value thrown and the
// one box text expected. The rows expect an EditorException to show its message as is. A
// std::exception shows "Unexpected error: " followed by what(), and a thrown int shows "Unexpected
// error" alone.
void TestEditorApplication::a_failing_handler_is_shown_and_the_editor_goes_on_data() {
  QTest::addColumn<int>("event_type");
  QTest::addColumn<Trigger>("trigger");
  QTest::addColumn<Failure>("failure");
  QTest::addColumn<QString>("message");

  const Trigger mouse_move = [](FailingWidget& widget) {
    // The event goes through the window handle, so the point is mapped from the widget to the
    // window. With the widget at (10, 10), widget point (30, 30) becomes window point (40, 40),
    // inside the widget.
    QTest::mouseMove(widget.window()->windowHandle(), widget.mapTo(widget.window(), QPoint(30, 30)));
  };
  const Trigger key_press = [](FailingWidget& widget) { QTest::keyClick(widget.window()->windowHandle(), Qt::Key_A); };
  // repaint paints at once, so the paint handler and its throw run inside the trigger call.
  const Trigger paint = [](FailingWidget& widget) { widget.repaint(); };
  const Failure editor_error = [] { throw EditorException("Cannot find the entity"); };
  const Failure standard_error = [] { throw std::out_of_range("index 7 out of range"); };
  const Failure anything = [] { throw 42; };

  QTest::newRow("mouse move, editor error")
      << int(QEvent::MouseMove) << mouse_move << editor_error << "Cannot find the entity";
  QTest::newRow("key press, standard error")
      << int(QEvent::KeyPress) << key_press << standard_error << "Unexpected error: index 7 out of range";
  QTest::newRow("paint, editor error") << int(QEvent::Paint) << paint << editor_error << "Cannot find the entity";
  QTest::newRow("key press, anything thrown") << int(QEvent::KeyPress) << key_press << anything << "Unexpected error";
}

void TestEditorApplication::a_failing_handler_is_shown_and_the_editor_goes_on() {
  QFETCH(int, event_type);
  QFETCH(Trigger, trigger);
  QFETCH(Failure, failure);
  QFETCH(QString, message);

  QWidget window;
  auto* widget = new FailingWidget(&window);
  widget->setGeometry(10, 10, 200, 150);
  window.resize(220, 170);
  window.show();
  window.activateWindow();
  widget->setFocus();
  // Synthetic window-system events are only delivered as expected to an exposed window, and key
  // clicks need the window active.
  QVERIFY(QTest::qWaitForWindowExposed(&window) && QTest::qWaitForWindowActive(&window));
  // Parks the pointer at (5, 5), outside the widget that starts at (10, 10). The trigger's move
  // into the widget is then a real change of position.
  QTest::mouseMove(window.windowHandle(), QPoint(5, 5));

  MessageBoxRecorder boxes;
  widget->failing_type = static_cast<QEvent::Type>(event_type);
  widget->failure = failure;
  // Capture starts just before the trigger, so its text holds only this failure's output.
  StderrCapture error_output;
  trigger(*widget);
  // The box comes once the event is over.
  QTRY_COMPARE(boxes.count(), 1);
  // The failure is reported with the critical icon.
  QCOMPARE(boxes.get_requests().first().icon, QMessageBox::Critical);
  QCOMPARE(boxes.get_texts(), QStringList{ message });
  // If the message is missing from the printed output, QVERIFY2 prints the captured text.
  QVERIFY2(error_output.text().contains(message), qPrintable(error_output.text()));

  // The same handler works on the next event, and the window is still there.
  QVERIFY(window.isVisible());
  const int moves = widget->mouse_moves;
  // Widget point (80, 60) maps to window point (90, 70), not where the trigger left the pointer,
  // so a new move is generated. It is polled with QTRY_VERIFY because the move may be handled
  // later.
  QTest::mouseMove(window.windowHandle(), widget->mapTo(&window, QPoint(80, 60)));
  QTRY_VERIFY(widget->mouse_moves > moves);
  const int keys = widget->key_presses;
  QTest::keyClick(window.windowHandle(), Qt::Key_B);
  QCOMPARE(widget->key_presses, keys + 1);
  const int paints = widget->paints;
  widget->repaint();
  QVERIFY(widget->paints > paints);
  // Still one box: none of the three events after the failure threw.
  QCOMPARE(boxes.count(), 1);
}

// A wrapper replaces the message box handler. On its first call only, while the first box is being
// shown, it makes three more paint failures, then forwards to the recorder's handler. The test
// expects two boxes: the repeated "Paint failed" is not shown again while that text is open, and
// "Another failure" is.
void TestEditorApplication::a_handler_failing_again_shows_one_box_at_a_time() {
  QWidget window;
  auto* widget = new FailingWidget(&window);
  widget->setGeometry(0, 0, 200, 150);
  window.resize(200, 150);
  window.show();
  QVERIFY(QTest::qWaitForWindowExposed(&window));

  // While its box is open, the handler fails again, with the same message and with another.
  MessageBoxRecorder boxes;
  int failures_while_shown = 0;
  // Keeps the handler that MessageBoxRecorder installed, so the wrapper can forward to it and it
  // can be put back.
  GuiTools::MessageBoxHandler recorder = GuiTools::get_message_box_handler();
  GuiTools::set_message_box_handler([&](const GuiTools::MessageBoxRequest& request) {
    // Only the first call makes new failures. The boxes those failures open come through this
    // wrapper again and are just forwarded, so nesting stops after one level.
    if (failures_while_shown++ == 0) {
      for (const char* text : { "Paint failed", "Paint failed", "Another failure" }) {
        widget->failing_type = QEvent::Paint;
        widget->failure = [text] { throw EditorException(text); };
        widget->repaint();
      }
    }
    return recorder(request);
  });
  StderrCapture error_output;
  widget->failing_type = QEvent::Paint;
  widget->failure = [] { throw EditorException("Paint failed"); };
  widget->repaint();
  QTRY_COMPARE(boxes.count(), 2);
  // Put back before the wrapper's by-reference captures, widget and failures_while_shown, go out
  // of scope.
  GuiTools::set_message_box_handler(recorder);
  QCOMPARE(boxes.get_texts(), (QStringList{ "Paint failed", "Another failure" }));
  // Each failure is printed.
  QCOMPARE(error_output.text().count("Paint failed"), 3);
  QCOMPARE(error_output.text().count("Another failure"), 1);
}

// Uses a copy of the sample quest with its first map open and unsaved. A filter on the map view's
// viewport throws on the first mouse move. The test expects one box and no loss: the same tab is
// current, the undo stack is still modified, and the view still handles moves afterwards.
void TestEditorApplication::the_main_window_keeps_its_tabs() {
  QTemporaryDir dir;
  // Works on a copy in a temporary folder, so the sample quest itself is never changed.
  const QString root = TestSupport::copy_sample_quest(dir);
  MainWindow window;
  window.resize(1200, 800);
  QVERIFY(window.open_quest(root));
  const QString map_path = root + "/data/maps/first_map.dat";
  window.open_file(window.get_quest(), map_path);
  auto* editor = dynamic_cast<MapEditor*>(window.get_current_editor());
  QVERIFY(editor != nullptr);
  window.show();
  window.activateWindow();
  QVERIFY(QTest::qWaitForWindowExposed(&window) && QTest::qWaitForWindowActive(&window));
  // Unsaved work in the tab.
  editor->move_entities_requested({ editor->get_map().find_entities_of_type(EntityType::DESTINATION).first() },
                                  QPoint(8, 8), false);
  // Moving the first destination entity by (8, 8) leaves the undo stack not clean. That is the
  // unsaved work that must survive the failure.
  QVERIFY(!editor->get_undo_stack().isClean());

  MessageBoxRecorder boxes;
  QWidget* viewport = editor->get_map_view().viewport();
  // Parented to the viewport, so the filter is deleted together with it.
  auto* filter = new FailingMouseFilter(viewport);
  viewport->installEventFilter(filter);
  const QPoint over_view = viewport->mapTo(&window, viewport->rect().center());
  // Both the real cursor and the synthetic event are put over the centre of the view.
  QCursor::setPos(window.mapToGlobal(over_view));
  QTest::mouseMove(window.windowHandle(), over_view);
  QTRY_COMPARE(boxes.count(), 1);
  QCOMPARE(boxes.get_texts(), QStringList{ "No entity at layer 2, index 0" });

  // The tab, its work and the view are all still there, and the view follows the mouse again.
  QVERIFY(window.isVisible());
  // The map's tab is found at the current index, so it is still the tab in front.
  QCOMPARE(window.get_editor_tabs().find_editor(map_path), window.get_editor_tabs().currentIndex());
  QCOMPARE(window.get_current_editor(), static_cast<Editor*>(editor));
  QVERIFY(!editor->get_undo_stack().isClean());
  // Cleared first, so a message seen later can only come from the next move.
  editor->get_status_bar().clearMessage();
  // An offset of (24, 16) from the centre makes a new move. The filter has already disarmed
  // itself, so this move reaches the view.
  const QPoint elsewhere = over_view + QPoint(24, 16);
  QCursor::setPos(window.mapToGlobal(elsewhere));
  QTest::mouseMove(window.windowHandle(), elsewhere);
  QTRY_VERIFY(!editor->get_status_bar().currentMessage().isEmpty());
  QCOMPARE(boxes.count(), 1);
}

// Names EditorApplication next to the test class. It is the application whose handling of errors
// that leave event handlers the tests above check.
VELMORA_TEST_MAIN_IMPL(TestEditorApplication, VelmoraEditor::EditorApplication)
#include "test_editor_application.moc"
