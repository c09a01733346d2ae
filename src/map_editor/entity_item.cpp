#include "map_editor/entity_item.h"

#include "core/view_settings.h"
#include "map/entities/entity_model.h"
#include "map_editor/map_scene.h"

#include <QGraphicsScene>
#include <QPainter>
#include <QPen>
#include <QStyleOptionGraphicsItem>

#include <algorithm>
#include <cmath>
#include <exception>

namespace VelmoraEditor {

EntityItem::EntityItem(EntityModel& entity, QGraphicsItem* parent) :
  QGraphicsItem(parent),
  entity(entity),
  size(entity.get_size()) {
  setFlags(QGraphicsItem::ItemIsSelectable | QGraphicsItem::ItemIsFocusable);
  setFlag(QGraphicsItem::ItemUsesExtendedStyleOption, is_drawn_by_parts());
  bounds = compute_bounds();
  update_xy();
}

EntityItem::~EntityItem() = default;

QRectF EntityItem::boundingRect() const {
  return bounds;
}

/**
 * A big item draws under a clip of its exposed part: the entity's tiled
 * drawings then draw only the copies inside it (EntityDrawing::draw_tiled).
 */
void EntityItem::paint(QPainter* painter, const QStyleOptionGraphicsItem* option, QWidget*) {
  const bool by_parts = is_drawn_by_parts();
  if (!drawn_by_chunks) {
    if (by_parts) {
      painter->save();
      painter->setClipRect(option->exposedRect, Qt::IntersectClip);
    }
    try {
      entity.draw(*painter);
    } catch (const std::exception& error) {
      qWarning("Cannot draw an entity: %s", error.what());
    }
    if (by_parts) {
      painter->restore();
    }
  }
  if (option->state & QStyle::State_Selected) {
    draw_selection_frame(*painter, by_parts ? option->exposedRect : boundingRect());
  }
}

bool EntityItem::is_drawn_by_parts() const {
  return size.width() > max_side_drawn_whole || size.height() > max_side_drawn_whole;
}

/**
 * A view never shows more than its viewport's pixels beyond the scene's
 * rectangle, a few thousand at the smallest zoom: a band of a million
 * pixels around it is out of sight, and at the biggest zoom still far
 * within the view's whole pixels.
 */
QRectF EntityItem::compute_bounds() const {
  QRectF rect(0, 0, size.width(), size.height());
  const QGraphicsScene* scene = this->scene();
  if (!is_drawn_by_parts() || scene == nullptr) {
    return rect;
  }
  constexpr qreal band = 1 << 20;
  return rect & mapRectFromScene(scene->sceneRect().adjusted(-band, -band, band, band));
}

void EntityItem::update_bounds() {
  const QRectF new_bounds = compute_bounds();
  if (new_bounds != bounds) {
    prepareGeometryChange();
    bounds = new_bounds;
  }
}

/**
 * Of a big item's frame, only the part near the exposed rectangle is drawn:
 * the frame is cut a few device pixels outside it, so that the cut edges
 * stay out of sight.
 */
void EntityItem::draw_selection_frame(QPainter& painter, const QRectF& exposed) const {
  QRect frame(0, 0, size.width(), size.height());
  if (is_drawn_by_parts()) {
    const QTransform& transform = painter.worldTransform();
    const qreal device_pixels_per_unit = std::max(
        std::min(std::hypot(transform.m11(), transform.m12()), std::hypot(transform.m21(), transform.m22())),
        1.0 / 1024);
    // One unit for the band inside each edge, and two device pixels for the outline.
    const qreal margin = 1 + 2 / device_pixels_per_unit;
    const QRectF area = exposed.adjusted(-margin, -margin, margin, margin) & QRectF(frame);
    if (area.isEmpty()) {
      return;
    }
    frame &= area.toAlignedRect();
  }
  draw_selection_frames(painter, { frame }, get_line_color());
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
  // In floating point: the sum may go beyond the whole numbers of 32 bits.
  setPos(QPointF(entity.get_top_left()) + QPointF(MapScene::get_margin_top_left()));
  update_bounds();
}

void EntityItem::update_size() {
  prepareGeometryChange();
  size = entity.get_size();
  setFlag(QGraphicsItem::ItemUsesExtendedStyleOption, is_drawn_by_parts());
  bounds = compute_bounds();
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
  if (change == QGraphicsItem::ItemSceneHasChanged || change == QGraphicsItem::ItemParentHasChanged) {
    update_bounds();
  }
  return QGraphicsItem::itemChange(change, value);
}

}  // namespace VelmoraEditor
