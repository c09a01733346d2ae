#pragma once

#include "core/grid_style.h"

#include <QBrush>
#include <QColor>
#include <QRect>
#include <QSize>

class QPainter;

namespace VelmoraEditor {

/** The drawing helpers that the models and the editors share (the message boxes are in the editor kit). */
namespace GuiTools {

/**
 * \brief Fills a border of the given thickness inside the rectangle.
 *
 * The rectangle's right and bottom are the last column and row inside it.
 */
void draw_rectangle_border(QPainter& painter, const QRect& rect, const QColor& color, int thickness);

/** A border of thickness 2 in the colour, outlined in black inside and outside. */
void draw_rectangle_border_double(QPainter& painter, const QRect& rect, const QColor& color);

/**
 * \brief Draws the grid of cells of the given size over the rectangle.
 *
 * Lines start at the rectangle's left and top; none is drawn on its right or
 * bottom. A size below 1 in a direction is taken as 1.
 */
void draw_grid(QPainter& painter, const QRect& rect, const QSize& size, const QColor& color, GridStyle style);

/** One point at each intersection of the grid (the point style). */
void draw_grid_point(QPainter& painter, const QRect& rect, const QSize& size, const QColor& color);

/** The checkerboard drawn behind transparent images. */
QBrush get_checkered_brush();

}  // namespace GuiTools
}  // namespace VelmoraEditor
