#include "map/entities/entity_drawing.h"
#include "core/drawing_tools.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QHash>
#include <QPainter>

#include <cmath>

namespace VelmoraEditor {
namespace EntityDrawing {

namespace {

/** Runs a drawing with the painter scaled down by a factor, then restores it. */
template <typename Draw>
void draw_scaled(QPainter& painter, double factor, Draw draw) {
  painter.save();
  painter.scale(1.0 / factor, 1.0 / factor);
  draw();
  painter.restore();
}

}  // namespace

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
  const QRect area(0, 0, static_cast<int>(std::trunc(scale * size.width())),
                   static_cast<int>(std::trunc(scale * size.height())));
  draw_scaled(painter, scale, [&] { painter.drawTiledPixmap(area, part.pixmap); });
  return true;
}

void draw_tiled_picture(QPainter& painter, const QPixmap& picture, const QSize& size) {
  if (picture.isNull()) {
    return;
  }
  const QRect area(0, 0, picture_scale * size.width(), picture_scale * size.height());
  draw_scaled(painter, picture_scale, [&] { painter.drawTiledPixmap(area, picture); });
}

QPixmap get_picture(const QString& file_name) {
  if (qobject_cast<QGuiApplication*>(QCoreApplication::instance()) == nullptr) {
    return QPixmap();
  }
  static QHash<QString, QPixmap> pictures;
  const auto it = pictures.constFind(file_name);
  if (it != pictures.constEnd()) {
    return it.value();
  }
  const QPixmap picture(file_name);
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
