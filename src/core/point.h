#pragma once

#include <velmora/point.h>

#include <QPoint>
#include <QPointF>
#include <QSize>

#include <algorithm>
#include <cmath>

namespace VelmoraEditor {

/**
 * \brief Conversions of positions between the engine and Qt, and snapping to grids.
 *
 * The snapping functions run on every mouse move of the editing views: they
 * stay small and inline. A size below 1 is taken as 1 so that no caller can
 * divide by zero.
 */
namespace Point {

inline QPoint to_qpoint(const Velmora::Point& point) {
  return QPoint(point.x, point.y);
}

inline Velmora::Point to_velmora_point(const QPoint& point) {
  return Velmora::Point(point.x(), point.y());
}

namespace Detail {

/** The largest multiple of step that is not above value (step >= 1). */
inline int floor_to(int value, int step) {
  int remainder = value % step;
  if (remainder < 0) {
    remainder += step;
  }
  return value - remainder;
}

/** The value itself when it is a multiple of step, else the next multiple away from zero. */
inline int ceil_away_from_zero(int value, int step) {
  const int remainder = value % step;
  if (remainder == 0) {
    return value;
  }
  return value > 0 ? value - remainder + step : value - remainder - step;
}

/** Nearest integer, halves away from zero. */
inline int round_to_int(qreal value) {
  return static_cast<int>(std::lround(value));
}

inline QPoint round_to_qpoint(const QPointF& point) {
  return QPoint(round_to_int(point.x()), round_to_int(point.y()));
}

inline int positive(int step) {
  return std::max(1, step);
}

}  // namespace Detail

/** Each coordinate to the nearest multiple of 8, halves upward. */
inline QPoint round_8(const QPoint& point) {
  return QPoint(Detail::floor_to(point.x() + 4, 8), Detail::floor_to(point.y() + 4, 8));
}

/** Each coordinate down to a multiple of 8. */
inline QPoint floor_8(const QPoint& point) {
  return QPoint(Detail::floor_to(point.x(), 8), Detail::floor_to(point.y(), 8));
}

/** Like round_8 after rounding each coordinate to the nearest integer. */
inline QPoint round_8(const QPointF& point) {
  return round_8(Detail::round_to_qpoint(point));
}

/** Like floor_8 after rounding each coordinate to the nearest integer. */
inline QPoint floor_8(const QPointF& point) {
  return floor_8(Detail::round_to_qpoint(point));
}

/** Each coordinate down to a multiple of the size (x with the width, y with the height). */
inline QPoint floor(const QPoint& point, const QSize& size) {
  return QPoint(Detail::floor_to(point.x(), Detail::positive(size.width())),
                Detail::floor_to(point.y(), Detail::positive(size.height())));
}

/** Like floor after rounding each coordinate to the nearest integer. */
inline QPoint floor(const QPointF& point, const QSize& size) {
  return floor(Detail::round_to_qpoint(point), size);
}

/** Each coordinate away from zero to a multiple of the size; multiples stay. */
inline QPoint ceil(const QPoint& point, const QSize& size) {
  return QPoint(Detail::ceil_away_from_zero(point.x(), Detail::positive(size.width())),
                Detail::ceil_away_from_zero(point.y(), Detail::positive(size.height())));
}

/** Like ceil after taking the ceiling of each coordinate. */
inline QPoint ceil(const QPointF& point, const QSize& size) {
  return ceil(QPoint(static_cast<int>(std::ceil(point.x())), static_cast<int>(std::ceil(point.y()))), size);
}

}  // namespace Point
}  // namespace VelmoraEditor
