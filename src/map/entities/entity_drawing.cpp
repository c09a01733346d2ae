/*
 * Draws the entity looks that need no map: shapes (fill, picture, border), parts of compiled-in
 * images, and type icons. Every picture comes through get_picture, which loads each file once into
 * one process-wide cache and returns null pictures when no GUI application runs. Scaled drawings
 * go through draw_scaled, which shrinks the painter so that large pictures land on map pixels. All
 * tiling ends in draw_tiled, which draws only the copies that the painter's clip can show.
 */
#include "map/entities/entity_drawing.h"
#include "core/drawing_tools.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QHash>
#include <QPainter>

#include <algorithm>
#include <cmath>
#include <limits>

namespace VelmoraEditor {
namespace EntityDrawing {

namespace {

/** Runs a drawing with the painter scaled down by a factor, then restores it. */
template <typename Draw>
void draw_scaled(QPainter& painter, double factor, Draw draw) {
  // save() and restore() bracket the scale, so the caller's transform is unchanged after the
  // drawing, even when the drawing translates the painter.
  painter.save();
  painter.scale(1.0 / factor, 1.0 / factor);
  draw();
  painter.restore();
}

}  // namespace

// An empty picture name leaves the pixmap null, so draw_shape draws no picture.
ShapeInfo make_shape(const QColor& background, const QColor& border, const QString& picture,
                     bool tiled_picture) {
  ShapeInfo shape;
  shape.enabled = true;
  shape.background_color = background;
  shape.border_color = border;
  if (!picture.isEmpty()) {
    shape.pixmap = get_picture(picture);
  }
  shape.tiled_pixmap = tiled_picture;
  return shape;
}

// The fill goes first, then the picture, then the border, so the border stays visible over the
// picture.
bool draw_shape(QPainter& painter, const ShapeInfo& shape, const QSize& size) {
  if (!shape.enabled) {
    return false;
  }
  const int w = size.width();
  const int h = size.height();
  if (shape.background_color.isValid()) {
    painter.fillRect(QRect(0, 0, w, h), shape.background_color);
  }
  if (!shape.pixmap.isNull()) {
    if (shape.tiled_pixmap) {
      draw_tiled_picture(painter, shape.pixmap, size);
    } else {
      // Computed in picture pixels, which are eight per map pixel. For example, a 16x16 entity
      // with a 64x64 pixmap gives corner (64 - 32, 64 - 32) = (32, 32), so the picture covers map
      // pixels 4 to 12 on each axis. A 160-pixel-wide pixmap would give x = -16 and be skipped.
      const QPoint corner(picture_scale * w / 2 - shape.pixmap.width() / 2,
                          picture_scale * h / 2 - shape.pixmap.height() / 2);
      // A picture larger than the entity is left out rather than cut.
      if (corner.x() >= 0 && corner.y() >= 0) {
        draw_scaled(painter, picture_scale, [&] { painter.drawPixmap(corner, shape.pixmap); });
      }
    }
  }
  if (shape.border_color.isValid()) {
    GuiTools::draw_rectangle_border_double(painter, QRect(0, 0, w, h), shape.border_color);
  }
  return true;
}

bool draw_image(QPainter& painter, const SubImage& part, double scale, const QSize& size) {
  if (part.file_name.isEmpty()) {
    return false;
  }
  // The part is cut only once; later drawings reuse the mutable pixmap.
  if (part.pixmap.isNull()) {
    const QPixmap image = get_picture(part.file_name);
    if (image.isNull()) {
      return false;
    }
    part.pixmap = image.copy(part.src_rect);
    if (part.pixmap.isNull()) {
      return false;
    }
  }
  // The size is in image pixels. At scale 2, a 16x24 entity gives 32x48, which the painter, shrunk
  // by 1/2, shows over the 16x24 map pixels.
  const auto width = static_cast<qint64>(std::trunc(scale * size.width()));
  const auto height = static_cast<qint64>(std::trunc(scale * size.height()));
  draw_scaled(painter, scale, [&] { draw_tiled(painter, part.pixmap, width, height); });
  return true;
}

void draw_tiled_picture(QPainter& painter, const QPixmap& picture, const QSize& size) {
  if (picture.isNull()) {
    return;
  }
  // At scale 8, a 16x16 entity gives a 128x128 area, so a 32-pixel icon is tiled 4x4 times.
  draw_scaled(painter, picture_scale, [&] {
    draw_tiled(painter, picture, qint64(picture_scale) * size.width(), qint64(picture_scale) * size.height());
  });
}

void draw_tiled(QPainter& painter, const QPixmap& picture, qint64 width, qint64 height) {
  if (picture.isNull() || width <= 0 || height <= 0) {
    return;
  }
  // Limiting the part to the clip keeps the loop of tiles to what is visible.
  QRectF part(0, 0, static_cast<qreal>(width), static_cast<qreal>(height));
  if (painter.hasClipping()) {
    part &= painter.clipBoundingRect();
    if (part.isEmpty()) {
      return;
    }
  }
  // Whole copies from the one at or before the part's corner to the part's end.
  const qint64 copy_width = picture.width();
  const qint64 copy_height = picture.height();
  // Rounds down to a whole copy, so the copies line up with tiling from (0, 0). For example, with
  // a 16x16 picture and a clip at x 100.5, y 40, the left is 96 and the top is 32.
  const qint64 left = static_cast<qint64>(std::floor(part.left() / copy_width)) * copy_width;
  const qint64 top = static_cast<qint64>(std::floor(part.top() / copy_height)) * copy_height;
  // Continuing that example, a clip 50 wide and 30 high gives a right of 151 and a bottom of 70,
  // so the area is 55x38, drawn at (96, 32).
  const qint64 right = std::min(width, static_cast<qint64>(std::ceil(part.right())));
  const qint64 bottom = std::min(height, static_cast<qint64>(std::ceil(part.bottom())));
  // QRect takes int sides, so each side is capped at the largest int.
  constexpr qint64 max_side = std::numeric_limits<int>::max();
  const QRect area(0, 0, static_cast<int>(std::min(right - left, max_side)),
                   static_cast<int>(std::min(bottom - top, max_side)));
  if (left == 0 && top == 0) {
    painter.drawTiledPixmap(area, picture);
    return;
  }
  painter.save();
  painter.translate(static_cast<qreal>(left), static_cast<qreal>(top));
  painter.drawTiledPixmap(area, picture);
  painter.restore();
}

QPixmap get_picture(const QString& file_name) {
  // Without a GUI application no QPixmap can be made, so every caller gets a null picture.
  if (qobject_cast<QGuiApplication*>(QCoreApplication::instance()) == nullptr) {
    return QPixmap();
  }
  // A function-local static: filled on first use, and never emptied.
  static QHash<QString, QPixmap> pictures;
  const auto it = pictures.constFind(file_name);
  if (it != pictures.constEnd()) {
    return it.value();
  }
  const QPixmap picture(file_name);
  // A file that fails to load is cached as a null picture too, so later calls return the null
  // picture without reading the file again.
  pictures.insert(file_name, picture);
  return picture;
}

QPixmap get_type_icon(const QString& type_name) {
  return get_picture(":/images/entity_" + type_name + ".png");
}

QPixmap get_missing_tile_mark() {
  return get_picture(":/images/entity_tile_missing.png");
}

}  // namespace EntityDrawing
}  // namespace VelmoraEditor
