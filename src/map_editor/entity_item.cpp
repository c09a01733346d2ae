#include "map_editor/entity_item.h"

#include "core/view_settings.h"
#include "map/entities/entity_model.h"
#include "map_editor/map_scene.h"

#include <QPainter>
#include <QPen>
#include <QStyleOptionGraphicsItem>

#include <exception>

namespace VelmoraEditor {

EntityItem::EntityItem(EntityModel& entity, QGraphicsItem* parent) :
  QGraphicsItem(parent),
  entity(entity),
  size(entity.get_size()) {
  setFlags(QGraphicsItem::ItemIsSelectable | QGraphicsItem::ItemIsFocusable);
  update_xy();
}

EntityItem::~EntityItem() = default;

QRectF EntityItem::boundingRect() const {
  return QRectF(0, 0, size.width(), size.height());
}

void EntityItem::paint(QPainter* painter, const QStyleOptionGraphicsItem* option, QWidget*) {
  if (!drawn_by_chunks) {
    try {
      entity.draw(*painter);
    } catch (const std::exception& error) {
      qWarning("Cannot draw an entity: %s", error.what());
    }
  }
  if (option->state & QStyle::State_Selected) {
    draw_selection_frame(*painter);
  }
}

void EntityItem::draw_selection_frame(QPainter& painter) const {
  draw_selection_frames(painter, { QRect(0, 0, size.width(), size.height()) }, get_line_color());
}

void EntityItem::draw_selection_frames(QPainter& painter, const QList<QRect>& rects, const QColor& color) {
  if (rects.isEmpty()) {
    return;
  }
  painter.save();
  // The band of one pixel inside each edge, then the outline of one device pixel.
  QList<QRect> bands;
  bands.reserve(rects.size() * 4);
  for (const QRect& rect : rects) {
    bands.append(QRect(rect.left(), rect.top(), rect.width(), 1));
    bands.append(QRect(rect.left(), rect.bottom(), rect.width(), 1));
    bands.append(QRect(rect.left(), rect.top(), 1, rect.height()));
    bands.append(QRect(rect.right(), rect.top(), 1, rect.height()));
  }
  painter.setPen(Qt::NoPen);
  painter.setBrush(color);
  painter.drawRects(bands.constData(), static_cast<int>(bands.size()));
  painter.setPen(QPen(QBrush(color), 0, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin));
  painter.setBrush(Qt::NoBrush);
  painter.drawRects(rects.constData(), static_cast<int>(rects.size()));
  painter.restore();
}

int EntityItem::type() const {
  return Type;
}

const EntityModel& EntityItem::get_entity() const {
  return entity;
}

EntityModel& EntityItem::get_entity() {
  return entity;
}

EntityIndex EntityItem::get_index() const {
  return entity.get_index();
}

EntityType EntityItem::get_entity_type() const {
  return entity.get_type();
}

void EntityItem::update_xy() {
  setPos(entity.get_top_left() + MapScene::get_margin_top_left());
}

void EntityItem::update_size() {
  prepareGeometryChange();
  size = entity.get_size();
}

void EntityItem::update_visibility(const ViewSettings& view_settings) {
  const bool kind_visible =
      entity.is_traversable() ? view_settings.are_traversables_visible() : view_settings.are_obstacles_visible();
  setVisible(view_settings.is_layer_visible(entity.get_layer()) &&
             view_settings.is_entity_type_visible(entity.get_type()) && kind_visible);
}

QColor EntityItem::get_line_color() const {
  return get_line_color(entity);
}

QColor EntityItem::get_line_color(const EntityModel& entity) {
  if (entity.is_locked()) {
    return Qt::gray;
  }
  if (entity.get_group() != 0) {
    return Qt::cyan;
  }
  return Qt::green;
}

bool EntityItem::is_drawn_by_chunks() const {
  return drawn_by_chunks;
}

void EntityItem::set_drawn_by_chunks(bool drawn_by_chunks) {
  this->drawn_by_chunks = drawn_by_chunks;
  setFlag(QGraphicsItem::ItemHasNoContents, drawn_by_chunks);
}

/** A stand-in's selection is the scene's selection of its tile: the scene follows a change made on the item. */
QVariant EntityItem::itemChange(GraphicsItemChange change, const QVariant& value) {
  if (change == QGraphicsItem::ItemSelectedHasChanged && drawn_by_chunks) {
    if (auto* map_scene = qobject_cast<MapScene*>(scene())) {
      map_scene->tile_item_selection_changed(*this);
    }
  }
  return QGraphicsItem::itemChange(change, value);
}

}  // namespace VelmoraEditor
