#include "core/rectangle.h"

#include <algorithm>
#include <cstdlib>
#include <limits>
#include <utility>

namespace VelmoraEditor {
namespace Rectangle {

namespace {

/**
 * The new [start, end) span of one axis.
 * start and end: the span before the drag; offset: how far the moving edge went;
 * step: the cell size; end_moves: whether the end edge is the dragged one.
 */
std::pair<int, int> expand_span(int start, int end, int offset, int step, bool end_moves) {
  const int length = end - start;
  if (end_moves) {
    if (length + offset > 0) {
      return {start, end + offset};
    }
    return {end + offset - step, start + step};
  }
  if (length - offset > 0) {
    return {start + offset, end};
  }
  return {end - step, start + offset + step};
}

}  // namespace

QRect to_qrect(const Velmora::Rectangle& rectangle) {
  return QRect(rectangle.x, rectangle.y, rectangle.width, rectangle.height);
}

Velmora::Rectangle to_velmora_rect(const QRect& rectangle) {
  return Velmora::Rectangle(rectangle.x(), rectangle.y(), rectangle.width(), rectangle.height());
}

QRect from_two_points(const QPoint& point_1, const QPoint& point_2) {
  const int x = std::min(point_1.x(), point_2.x());
  const int y = std::min(point_1.y(), point_2.y());
  const int width = std::abs(point_2.x() - point_1.x());
  const int height = std::abs(point_2.y() - point_1.y());
  return QRect(x, y, width, height);
}

QRect expand_rect(const QRect& rectangle, const QPoint& reference, const QPoint& offset, const QSize& size) {
  // QRect's right and bottom are the last column and row inside: work on
  // half-open spans instead.
  const std::pair<int, int> x_span = expand_span(rectangle.x(), rectangle.x() + rectangle.width(), offset.x(),
                                                 size.width(), reference.x() == -1);
  const std::pair<int, int> y_span = expand_span(rectangle.y(), rectangle.y() + rectangle.height(),
                                                 offset.y(), size.height(), reference.y() == -1);
  return QRect(x_span.first, y_span.first, x_span.second - x_span.first, y_span.second - y_span.first);
}

QRect clamped(qint64 left, qint64 top, qint64 width, qint64 height) {
  const auto bound = [](qint64 value) {
    return static_cast<int>(
        std::clamp<qint64>(value, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
  };
  return QRect(QPoint(bound(left), bound(top)), QPoint(bound(left + width - 1), bound(top + height - 1)));
}

}  // namespace Rectangle
}  // namespace VelmoraEditor
