#pragma once

#include <velmora/rectangle.h>

#include <QPoint>
#include <QRect>
#include <QSize>

namespace VelmoraEditor {

/** Conversions of rectangles between the engine and Qt, and the rectangles of selections. */
namespace Rectangle {

QRect to_qrect(const Velmora::Rectangle& rectangle);
Velmora::Rectangle to_velmora_rect(const QRect& rectangle);

/**
 * \brief The rectangle spanned by two corners.
 *
 * Its left and top are the smaller coordinates; it reaches up to the larger
 * ones without including them, so two equal points give an empty rectangle.
 */
QRect from_two_points(const QPoint& point_1, const QPoint& point_2);

/**
 * \brief A rectangle after one edge per axis was dragged during a resize.
 *
 * For each axis, a reference coordinate of -1 means that the right (bottom)
 * edge moves and the left (top) one stays; any other value means the
 * opposite. The offset is how far the moving edge went, already a multiple
 * of the grid size. When the moving edge reaches or passes the fixed one,
 * the rectangle turns over: it then covers the cell at the dragged position
 * and the first cell of the rectangle before the drag.
 */
QRect expand_rect(const QRect& rectangle, const QPoint& reference, const QPoint& offset, const QSize& size);

/**
 * \brief The rectangle of a corner and a size, computed on 64 bits and held
 * within the whole numbers of 32 bits: an edge beyond them is put at the
 * nearest one.
 *
 * A corner and a size that each hold in an int may still end beyond (a tile
 * of two thousand million pixels a side away from the origin), where QRect's
 * own sums of a corner and a size would overflow.
 */
QRect clamped(qint64 left, qint64 top, qint64 width, qint64 height);

}  // namespace Rectangle
}  // namespace VelmoraEditor
