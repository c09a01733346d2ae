/*
 * Paints editor overlays with a QPainter: filled rectangle borders, a double border outlined in
 * black, grids drawn as lines, dashes, small crosses or points, and a shared checkerboard brush.
 * Each drawing call sets the painter's pen or fills with a brush, and any pen it sets stays on the
 * painter afterwards. The grid functions step from the rectangle's left and top by the cell size,
 * collect every line or point first, then send them in one batched call.
 */
#include "core/drawing_tools.h"

#include <QLine>
#include <QPainter>
#include <QPen>
#include <QPixmap>
#include <QPoint>
#include <QVarLengthArray>

#include <algorithm>

namespace VelmoraEditor {
namespace GuiTools {

namespace {

/** The outline of a rectangle on its own border pixels (right and bottom included). */
void draw_outline(QPainter& painter, const QRect& rect) {
  // With a one-pixel pen, drawing a QRect strokes one pixel past its width and height, hence the
  // minus one: for a 10x10 rect at 0,0 the outline covers columns and rows 0 to 9, which are
  // rect.right() and rect.bottom().
  painter.drawRect(QRect(rect.left(), rect.top(), rect.width() - 1, rect.height() - 1));
}

// Grid steps of at least 1 pixel, so that a bad size cannot stall a repaint.
int grid_step(int size) {
  // A step of 0 or below would leave the loop counters where they are; sizes 0 and -5 both become
  // 1.
  return std::max(1, size);
}

}  // namespace

void draw_rectangle_border(QPainter& painter, const QRect& rect, const QColor& color, int thickness) {
  const QBrush brush(color, Qt::SolidPattern);
  painter.fillRect(QRect(rect.left(), rect.top(), rect.width(), thickness), brush);
  // Starting at bottom - thickness + 1 puts the last filled row on rect.bottom(): for top 0,
  // height 10 and thickness 2, bottom is 9 and the band covers rows 8 and 9, as the right band
  // does for columns.
  painter.fillRect(QRect(rect.left(), rect.bottom() - thickness + 1, rect.width(), thickness), brush);
  painter.fillRect(QRect(rect.left(), rect.top(), thickness, rect.height()), brush);
  painter.fillRect(QRect(rect.right() - thickness + 1, rect.top(), thickness, rect.height()), brush);
}

void draw_rectangle_border_double(QPainter& painter, const QRect& rect, const QColor& color) {
  draw_rectangle_border(painter, rect, color, 2);
  painter.setPen(QPen(QBrush(Qt::black), 0, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin));
  // Drawn after the coloured band so the outlines cover it: for rows 0 to 9, black lands on rows
  // 0, 2, 7 and 9, leaving the colour on rows 1 and 8.
  draw_outline(painter, rect);
  draw_outline(painter, rect.adjusted(2, 2, -2, -2));
}

void draw_grid(QPainter& painter, const QRect& rect, const QSize& size, const QColor& color,
               GridStyle style) {
  if (style == GridStyle::INTERSECT_POINT) {
    draw_grid_point(painter, rect, size, color);
    return;
  }

  // 64-bit positions: stepping past the end of a rectangle near the limits of
  // int must not wrap around.
  const qint64 step_x = grid_step(size.width());
  const qint64 step_y = grid_step(size.height());
  const int left = rect.left();
  const int top = rect.top();
  const int right = rect.right();
  const int bottom = rect.bottom();

  QVarLengthArray<QLine, 100> lines;
  if (style == GridStyle::INTERSECT_CROSS) {
    // The casts back to int are exact because x and y stay below right and bottom; with left 0,
    // width 40 and step 16, x takes 0, 16 and 32, and nothing sits on column 39.
    for (qint64 x = left; x < right; x += step_x) {
      for (qint64 y = top; y < bottom; y += step_y) {
        const int cx = static_cast<int>(x);
        const int cy = static_cast<int>(y);
        // Each intersection gets a cross five pixels wide and high, centred on it.
        lines.append(QLine(cx - 2, cy, cx + 2, cy));
        lines.append(QLine(cx, cy - 2, cx, cy + 2));
      }
    }
  } else {
    for (qint64 x = left; x < right; x += step_x) {
      lines.append(QLine(static_cast<int>(x), top, static_cast<int>(x), bottom));
    }
    for (qint64 y = top; y < bottom; y += step_y) {
      lines.append(QLine(left, static_cast<int>(y), right, static_cast<int>(y)));
    }
  }

  const Qt::PenStyle pen_style = style == GridStyle::DASHED ? Qt::DashLine : Qt::SolidLine;
  // Pen width 0 is cosmetic: one pixel wide whatever the painter's scale.
  painter.setPen(QPen(QBrush(color), 0, pen_style, Qt::SquareCap, Qt::BevelJoin));
  painter.drawLines(lines.constData(), static_cast<int>(lines.size()));
}

void draw_grid_point(QPainter& painter, const QRect& rect, const QSize& size, const QColor& color) {
  const qint64 step_x = grid_step(size.width());
  const qint64 step_y = grid_step(size.height());

  QVarLengthArray<QPoint, 100> points;
  for (qint64 x = rect.left(); x < rect.right(); x += step_x) {
    for (qint64 y = rect.top(); y < rect.bottom(); y += step_y) {
      points.append(QPoint(static_cast<int>(x), static_cast<int>(y)));
    }
  }

  painter.setPen(QPen(QBrush(color), 1, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin));
  painter.drawPoints(points.constData(), static_cast<int>(points.size()));
}

QBrush get_checkered_brush() {
  // Built once and shared: every copy keeps the same pixmap.
  static const QBrush brush = [] {
    QPixmap pixmap(16, 16);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    const QBrush light(QColor("#D8D8D8"));
    const QBrush dark(QColor("#B8B8B8"));
    painter.fillRect(0, 0, 8, 8, light);
    painter.fillRect(8, 8, 8, 8, light);
    painter.fillRect(8, 0, 8, 8, dark);
    painter.fillRect(0, 8, 8, 8, dark);
    painter.end();
    return QBrush(pixmap);
  }();
  return brush;
}

}  // namespace GuiTools
}  // namespace VelmoraEditor
