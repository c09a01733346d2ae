// The graphics-view pieces that the editing views share: the grid painted on
// the viewport, zoom steps that keep the point under the mouse, the corner
// that settings handed in while hidden open on, the scene background, and the
// holder of the current interaction state.
#include "support/first_paint_recorder.h"
#include "support/test_support.h"

#include "core/view_settings.h"
#include "editor_kit/editor_graphics_view.h"
#include "editor_kit/gui_tools.h"
#include "editor_kit/interaction_state.h"
#include "editor_kit/interaction_state_holder.h"
#include "editor_kit/scene_background.h"

#include <QGraphicsScene>
#include <QPainter>
#include <QScrollBar>

#include <functional>
#include <memory>

using namespace VelmoraEditor;

namespace {

/** A state that writes what happens to it in a shared log. */
class LoggingState : public InteractionState {
public:
  LoggingState(QString name, QStringList& log) : name(std::move(name)), log(log) {}
  ~LoggingState() override { log << name + " deleted"; }

  void start() override { log << name + " started"; }
  void stop() override { log << name + " stopped"; }
  void mouse_pressed(const QMouseEvent&) override {
    log << name + " pressed";
    if (on_press) {
      on_press();
    }
    // Still alive: the holder keeps a replaced state until its handler returns.
    log << name + " still here";
  }

  std::function<void()> on_press;

private:
  QString name;
  QStringList& log;
};

/** A view over a large empty scene. */
class PlainView : public EditorGraphicsView {
public:
  PlainView() {
    setScene(new QGraphicsScene(0, 0, 2000, 2000, this));
    resize(300, 200);
  }
};

QImage blank(const QSize& size) {
  QImage image(size, QImage::Format_ARGB32);
  image.fill(Qt::white);
  return image;
}

}  // namespace

class TestGraphicsViewPieces : public QObject {
  Q_OBJECT

private slots:
  void grid_rect_matches_a_grid_drawn_from_its_origin_data();
  void grid_rect_matches_a_grid_drawn_from_its_origin();
  void grid_starts_at_its_origin();
  void zoom_keeps_the_point_under_the_mouse_data();
  void zoom_keeps_the_point_under_the_mouse();
  void settings_handed_in_while_hidden_open_on_the_top_left_corner_data();
  void settings_handed_in_while_hidden_open_on_the_top_left_corner();
  void background_draws_only_the_exposed_part();
  void replaced_state_lives_until_its_handler_returns();
  void replaced_state_lives_through_nested_handlers();
};

void TestGraphicsViewPieces::grid_rect_matches_a_grid_drawn_from_its_origin_data() {
  QTest::addColumn<QRect>("exposed");
  QTest::addColumn<QSize>("cell");
  QTest::addColumn<GridStyle>("style");

  QTest::newRow("dashed, 32 pixels, scrolled far")
      << QRect(517, 389, 180, 120) << QSize(32, 32) << GridStyle::DASHED;
  QTest::newRow("dashed, 16 x 20") << QRect(201, 333, 150, 90) << QSize(16, 20) << GridStyle::DASHED;
  QTest::newRow("dashed, 7 pixels") << QRect(95, 61, 77, 55) << QSize(7, 7) << GridStyle::DASHED;
  QTest::newRow("plain, 24 pixels") << QRect(300, 10, 100, 100) << QSize(24, 24) << GridStyle::PLAIN;
  QTest::newRow("crosses, 16 pixels")
      << QRect(130, 170, 100, 100) << QSize(16, 16) << GridStyle::INTERSECT_CROSS;
  QTest::newRow("points, 8 pixels") << QRect(45, 45, 60, 60) << QSize(8, 8) << GridStyle::INTERSECT_POINT;
}

/**
 * Drawing from the last lines before the exposed area gives the same pixels
 * as drawing from the origin itself, dashes included.
 */
void TestGraphicsViewPieces::grid_rect_matches_a_grid_drawn_from_its_origin() {
  QFETCH(QRect, exposed);
  QFETCH(QSize, cell);
  QFETCH(GridStyle, style);

  const QPoint origin(13, 9);
  const QSize canvas(800, 600);
  QImage from_origin = blank(canvas);
  {
    QPainter painter(&from_origin);
    GuiTools::draw_grid(painter, QRect(origin, exposed.bottomRight()), cell, Qt::black, style);
  }
  QImage from_exposed = blank(canvas);
  {
    QPainter painter(&from_exposed);
    painter.setClipRect(exposed);
    GuiTools::draw_grid(painter, EditorGraphicsView::get_grid_rect(exposed, origin, cell), cell, Qt::black,
                        style);
  }
  const QRect rect = EditorGraphicsView::get_grid_rect(exposed, origin, cell);
  QVERIFY(rect.left() > exposed.left() - 6 * cell.width());
  QVERIFY(rect.top() > exposed.top() - 6 * cell.height());
  QCOMPARE(from_exposed.copy(exposed), from_origin.copy(exposed));
}

void TestGraphicsViewPieces::grid_starts_at_its_origin() {
  // An exposed area that begins before the origin: nothing left of or above it.
  QCOMPARE(EditorGraphicsView::get_grid_rect(QRect(0, 0, 100, 80), QPoint(10, 20), QSize(16, 16)),
           QRect(QPoint(10, 20), QPoint(99, 79)));
}

void TestGraphicsViewPieces::zoom_keeps_the_point_under_the_mouse_data() {
  QTest::addColumn<QPoint>("cursor");
  QTest::addColumn<double>("zoom");

  QTest::newRow("zoom in under the mouse") << QPoint(40, 30) << 2.0;
  QTest::newRow("zoom out under the mouse") << QPoint(250, 150) << 0.5;
  QTest::newRow("mouse outside: the centre stays") << QPoint(-50, -50) << 2.0;
}

void TestGraphicsViewPieces::zoom_keeps_the_point_under_the_mouse() {
  QFETCH(QPoint, cursor);
  QFETCH(double, zoom);

  PlainView view;
  view.show();
  QVERIFY(QTest::qWaitForWindowExposed(&view));
  ViewSettings& settings = *view.get_view_settings();
  settings.set_zoom(1.0);
  // Scrolled without any mouse move, as a pan or the wheel does.
  view.horizontalScrollBar()->setValue(700);
  view.verticalScrollBar()->setValue(500);
  QCursor::setPos(view.viewport()->mapToGlobal(cursor));
  QCoreApplication::processEvents();

  const QPoint anchor = view.viewport()->rect().contains(cursor) ? cursor : view.viewport()->rect().center();
  const QPointF before = view.mapToScene(anchor);
  settings.set_zoom(zoom);
  QCOMPARE(view.get_zoom(), zoom);
  const QPointF after = view.mapToScene(anchor);
  QVERIFY2(std::abs(after.x() - before.x()) <= 1 && std::abs(after.y() - before.y()) <= 1,
           qPrintable(QString("(%1, %2) moved to (%3, %4)")
                          .arg(before.x())
                          .arg(before.y())
                          .arg(after.x())
                          .arg(after.y())));
}

void TestGraphicsViewPieces::settings_handed_in_while_hidden_open_on_the_top_left_corner_data() {
  QTest::addColumn<double>("zoom");  // Set on the settings after they were handed in, still hidden.
  QTest::addColumn<QSize>("size");
  QTest::newRow("zoom 2") << 2.0 << QSize(300, 200);
  QTest::newRow("zoom 4, larger") << 4.0 << QSize(640, 480);
  QTest::newRow("zoom 0.5") << 0.5 << QSize(300, 200);
  QTest::newRow("zoom unchanged") << 1.0 << QSize(300, 200);
}

/**
 * A hidden view has no size of its own yet: a zoom set meanwhile keeps the
 * centre of a provisional viewport. Shown, the view is on the scene's
 * top-left corner from its first paint on, whatever the subclass.
 */
void TestGraphicsViewPieces::settings_handed_in_while_hidden_open_on_the_top_left_corner() {
  QFETCH(double, zoom);
  QFETCH(QSize, size);
  PlainView view;
  ViewSettings settings;
  view.set_view_settings(settings);
  settings.set_zoom(zoom);
  view.resize(size);
  TestSupport::FirstPaintRecorder first_paint(view);
  view.show();
  QVERIFY(QTest::qWaitForWindowExposed(&view));
  QTRY_VERIFY(first_paint.has_painted());

  QCOMPARE(view.get_zoom(), zoom);
  QVERIFY2(first_paint.showed(QPointF(0, 0)), qPrintable(first_paint.describe(QPointF(0, 0))));
  QCOMPARE(view.horizontalScrollBar()->value(), 0);
  QCOMPARE(view.verticalScrollBar()->value(), 0);
}

void TestGraphicsViewPieces::background_draws_only_the_exposed_part() {
  QImage picture(32, 32, QImage::Format_ARGB32_Premultiplied);
  picture.fill(QColor(200, 20, 20));
  QImage canvas = blank(QSize(64, 64));
  {
    QPainter painter(&canvas);
    SceneBackground::draw(painter, QRectF(8, 8, 40, 16), QBrush(QColor(0, 0, 255)), picture);
  }
  QCOMPARE(canvas.pixelColor(10, 10), QColor(200, 20, 20));  // The picture where both are.
  QCOMPARE(canvas.pixelColor(40, 10), QColor(0, 0, 255));    // The brush beyond the picture.
  QCOMPARE(canvas.pixelColor(10, 30), QColor(Qt::white));    // Nothing outside the exposed area.
  QCOMPARE(canvas.pixelColor(4, 4), QColor(Qt::white));

  QImage dimmed = blank(QSize(32, 32));
  {
    QPainter painter(&dimmed);
    SceneBackground::draw(painter, QRectF(0, 0, 32, 32), QBrush(Qt::white), picture, 0.5);
  }
  QCOMPARE(dimmed.pixelColor(5, 5).red(), 228);
}

void TestGraphicsViewPieces::replaced_state_lives_until_its_handler_returns() {
  QStringList log;
  InteractionStateHolder<InteractionState> holder;
  auto first = std::make_unique<LoggingState>("first", log);
  first->on_press = [&]() { holder.set(std::make_unique<LoggingState>("second", log)); };
  holder.set(std::move(first));

  QMouseEvent event(QEvent::MouseButtonPress, QPointF(), QPointF(), Qt::LeftButton, Qt::LeftButton, {});
  holder.handle([&](InteractionState& state) { state.mouse_pressed(event); });
  QCOMPARE(log, (QStringList{"first started", "first pressed", "first stopped", "second started",
                             "first still here", "first deleted"}));
  holder.set(nullptr);
  QCOMPARE(log.mid(6), (QStringList{"second stopped", "second deleted"}));
}

void TestGraphicsViewPieces::replaced_state_lives_through_nested_handlers() {
  // As a drag does: the first state's start() runs an event loop in which
  // another event ends it.
  QStringList log;
  InteractionStateHolder<InteractionState> holder;
  QMouseEvent event(QEvent::MouseButtonPress, QPointF(), QPointF(), Qt::LeftButton, Qt::LeftButton, {});
  auto idle = std::make_unique<LoggingState>("idle", log);
  auto* dragging = new LoggingState("dragging", log);
  idle->on_press = [&]() {
    dragging->on_press = [&]() { holder.set(std::make_unique<LoggingState>("idle 2", log)); };
    holder.set(std::unique_ptr<InteractionState>(dragging));
    holder.handle([&](InteractionState& state) { state.mouse_pressed(event); });
    log << "nested loop over";
  };
  holder.set(std::move(idle));
  holder.handle([&](InteractionState& state) { state.mouse_pressed(event); });

  const int deleted = static_cast<int>(log.indexOf("dragging deleted"));
  QVERIFY(deleted > log.indexOf("nested loop over"));
  QVERIFY(deleted > log.indexOf("idle still here"));
  QCOMPARE(log.count("dragging deleted"), 1);
  QCOMPARE(log.count("idle deleted"), 1);
  QVERIFY(log.indexOf("idle 2 deleted") == -1);
}

VELMORA_TEST_MAIN(TestGraphicsViewPieces)
#include "test_graphics_view_base.moc"
