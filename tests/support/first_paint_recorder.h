#pragma once

#include <QEvent>
#include <QGraphicsView>
#include <QImage>
#include <QPainter>
#include <QScrollBar>
#include <QRect>
#include <QTransform>

namespace VelmoraEditor {
namespace TestSupport {

/**
 * \brief What a graphics view showed when its viewport first painted: the
 * viewport's rectangle and where each scene point lay in it, whatever the
 * view did after.
 */
class FirstPaintRecorder : public QObject {
public:
  explicit FirstPaintRecorder(QGraphicsView& view) : view(view) { view.viewport()->installEventFilter(this); }

  bool has_painted() const { return painted; }
  QRect get_viewport() const { return viewport; }

  /** The viewport point where a scene point was painted, as QGraphicsView::mapFromScene() rounds it. */
  QPoint map_from_scene(const QPointF& scene_point) const { return transform.map(scene_point).toPoint(); }

  /** Whether a scene point was inside the viewport at the first paint. */
  bool showed(const QPointF& scene_point) const { return viewport.contains(map_from_scene(scene_point)); }

  /** "at x,y in WxH": where a scene point was painted, for a failure message. */
  QString describe(const QPointF& scene_point) const {
    const QPoint point = map_from_scene(scene_point);
    return QString("at %1,%2 in %3x%4")
        .arg(point.x())
        .arg(point.y())
        .arg(viewport.width())
        .arg(viewport.height());
  }

protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (!painted && watched == view.viewport() && event->type() == QEvent::Paint) {
      painted = true;
      viewport = view.viewport()->rect();
      transform = view.viewportTransform();
    }
    return false;
  }

private:
  QGraphicsView& view;
  bool painted = false;
  QRect viewport;
  QTransform transform;
};

/**
 * \brief A picture filled with one colour, with a red line of some pixels
 * along its top row and another along its left column: what a view that
 * cuts off its top-left corner hides.
 */
inline QImage make_red_cornered_image(const QSize& size, const QColor& fill, int line_width = 2) {
  QImage image(size, QImage::Format_ARGB32);
  image.fill(fill);
  QPainter painter(&image);
  painter.fillRect(QRect(0, 0, size.width(), line_width), Qt::red);
  painter.fillRect(QRect(0, 0, line_width, size.height()), Qt::red);
  return image;
}

/** Whether a colour is clearly red, even dimmed over a checkerboard. */
inline bool is_red(const QColor& color) {
  return color.red() > 100 && color.red() > 2 * color.green() && color.red() > 2 * color.blue();
}

/**
 * \brief What is wrong with how a view of a red-cornered picture larger than
 * itself opened: the picture's point (0, 0) outside the viewport at the first
 * paint; once settled, scroll bars off 0 or a red line off screen. Empty
 * when it opened on its top-left corner.
 */
inline QString check_opened_on_top_left_corner(QGraphicsView& view, const FirstPaintRecorder& first_paint) {
  if (view.horizontalScrollBar()->maximum() <= 0 || view.verticalScrollBar()->maximum() <= 0) {
    return "the picture is not larger than the view";
  }
  if (!first_paint.showed(QPointF(0, 0))) {
    return "first painted (0, 0) " + first_paint.describe(QPointF(0, 0));
  }
  if (view.horizontalScrollBar()->value() != 0 || view.verticalScrollBar()->value() != 0) {
    return QString("scrolled to %1,%2 afterwards")
        .arg(view.horizontalScrollBar()->value())
        .arg(view.verticalScrollBar()->value());
  }
  const QImage shown = view.viewport()->grab().toImage();
  const QPointF middle = view.mapToScene(view.viewport()->rect().center());
  const QPoint top_row = view.mapFromScene(QPointF(middle.x(), 1));
  const QPoint left_column = view.mapFromScene(QPointF(1, middle.y()));
  if (!is_red(shown.pixelColor(top_row))) {
    return "the top row shows " + shown.pixelColor(top_row).name();
  }
  if (!is_red(shown.pixelColor(left_column))) {
    return "the left column shows " + shown.pixelColor(left_column).name();
  }
  return QString();
}

}  // namespace TestSupport
}  // namespace VelmoraEditor
