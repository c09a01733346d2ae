#pragma once

#include <QEvent>
#include <QGraphicsView>
#include <QImage>
#include <QPainter>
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

}  // namespace TestSupport
}  // namespace VelmoraEditor
