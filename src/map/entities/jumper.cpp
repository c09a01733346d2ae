/*
 * Models a jumper: an entity with eight directions, not traversable, whose sizes are multiples of
 * 8 and whose resize rule follows its direction. The constructor sets these rules and a shape
 * description, then picks the resize mode. notify_field_changed() picks the mode again on each
 * "direction" change, so the rule tracks the direction after set_field(), the factory and
 * set_entity(). draw() paints its own diagonal band only for a square diagonal jumper; every other
 * jumper falls back to the base drawing.
 */
#include "map/entities/jumper.h"

#include <QPainter>
#include <QPainterPath>
#include <QPen>
#include <QPolygon>

namespace VelmoraEditor {

namespace {

const QColor band_color(144, 224, 240);
const QColor inner_color(48, 184, 208);

}  // namespace

Jumper::Jumper(MapModel& map, const EntityIndex& index) :
  EntityModel(map, index, EntityType::JUMPER) {
  set_base_size(QSize(8, 8));
  set_num_directions(8);
  set_traversable(false);
  set_draw_shape_info(EntityDrawing::make_shape(inner_color, band_color, QString()));
  // This uses the direction the record holds now; later changes come through
  // notify_field_changed().
  update_resize_mode();
}

bool Jumper::is_jump_horizontal() const {
  const int direction = get_direction();
  return direction == 0 || direction == 4;
}

bool Jumper::is_jump_vertical() const {
  const int direction = get_direction();
  return direction == 2 || direction == 6;
}

bool Jumper::is_jump_diagonal() const {
  const int direction = get_direction();
  // Odd directions (1, 3, 5, 7) are diagonal; -1 is excluded, though -1 % 2 is -1, which is
  // nonzero.
  return direction != -1 && direction % 2 != 0;
}

void Jumper::update_resize_mode() {
  if (is_jump_diagonal()) {
    set_resize_mode(ResizeMode::SQUARE);
  } else if (is_jump_horizontal()) {
    // Jumping to the side crosses a vertical strip.
    set_resize_mode(ResizeMode::VERTICAL);
  } else {
    // Reached for directions 2 and 6, and also for -1.
    set_resize_mode(ResizeMode::HORIZONTAL);
  }
}

// Each size is a multiple of the 8 by 8 base size; for example, a direction of 0 gives 8 wide and
// 32 high.
QSize Jumper::get_valid_size() const {
  if (is_jump_diagonal()) {
    return QSize(32, 32);
  }
  if (is_jump_horizontal()) {
    return QSize(8, 32);
  }
  if (is_jump_vertical()) {
    return QSize(32, 8);
  }
  return EntityModel::get_valid_size();
}

void Jumper::draw(QPainter& painter) const {
  const int direction = get_direction();
  const int w = get_width();
  // A diagonal jumper that is not square falls back to the shape drawing.
  if (!is_jump_diagonal() || w != get_height()) {
    EntityModel::draw(painter);
    return;
  }

  // A band along the diagonal, on the side the hero jumps from.
  QPolygon outer;
  QPolygon inner;
  // With w = 32 and direction 1, the outer band runs from (0,0)-(8,0) to (32,24)-(32,32): a strip
  // 8 pixels wide along the main diagonal.
  switch (direction) {
    case 1:
      outer << QPoint(0, 0) << QPoint(8, 0) << QPoint(w, w - 8) << QPoint(w, w);
      inner << QPoint(4, 2) << QPoint(8, 2) << QPoint(w - 2, w - 8) << QPoint(w - 2, w - 4);
      break;
    case 3:
      outer << QPoint(w - 8, 0) << QPoint(w, 0) << QPoint(0, w) << QPoint(0, w - 8);
      inner << QPoint(w - 8, 2) << QPoint(w - 4, 2) << QPoint(2, w - 4) << QPoint(2, w - 8);
      break;
    case 5:
      outer << QPoint(0, 0) << QPoint(w, w) << QPoint(w - 8, w) << QPoint(0, 8);
      inner << QPoint(2, 4) << QPoint(w - 4, w - 2) << QPoint(w - 8, w - 2) << QPoint(2, 8);
      break;
    default:  // 7
      outer << QPoint(w, 0) << QPoint(w, 8) << QPoint(8, w) << QPoint(0, w);
      inner << QPoint(w - 2, 4) << QPoint(w - 2, 8) << QPoint(8, w - 2) << QPoint(4, w - 2);
      break;
  }

  painter.save();
  // Pen width 0 is Qt's cosmetic pen, one device pixel at any zoom.
  painter.setPen(QPen(QBrush(Qt::black), 0, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin));
  QPainterPath outer_path;
  outer_path.addPolygon(outer);
  outer_path.closeSubpath();
  QPainterPath inner_path;
  inner_path.addPolygon(inner);
  inner_path.closeSubpath();
  // Both fills come before the outlines, so neither fill covers an outline.
  painter.fillPath(outer_path, band_color);
  painter.fillPath(inner_path, inner_color);
  painter.drawPath(outer_path);
  painter.drawPath(inner_path);
  painter.restore();
}

void Jumper::notify_field_changed(const QString& key, const QVariant& value) {
  EntityModel::notify_field_changed(key, value);
  if (key == "direction") {
    update_resize_mode();
  }
}

}  // namespace VelmoraEditor
