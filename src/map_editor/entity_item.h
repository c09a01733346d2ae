#pragma once

#include "core/entity_traits.h"
#include "map/entity_index.h"

#include <QColor>
#include <QGraphicsItem>
#include <QRect>
#include <QSize>

namespace VelmoraEditor {

class EntityModel;
class ViewSettings;

/**
 * \brief The graphics item of one entity of a map scene.
 *
 * It sits at the entity's top-left corner plus the scene margin, is as big as
 * the entity, lets the entity draw itself and frames itself when selected.
 * Items of entities that are not on the map yet (the ghosts of entities
 * being added) have no parent.
 *
 * The static tiles of a layer are drawn together by the layer's tile chunks
 * (TileChunks), and the scene keeps their selection and draws their frames
 * itself: the item of such a tile, made only when a caller asks for it, is a
 * stand-in that draws nothing and mirrors the tile's place, visibility and
 * selection (see MapScene).
 */
class EntityItem : public QGraphicsItem {
public:
  enum { Type = QGraphicsItem::UserType + 2 };

  EntityItem(EntityModel& entity, QGraphicsItem* parent);
  ~EntityItem() override;

  QRectF boundingRect() const override;
  void paint(QPainter* painter, const QStyleOptionGraphicsItem* option, QWidget* widget) override;
  int type() const override;

  const EntityModel& get_entity() const;
  EntityModel& get_entity();
  EntityIndex get_index() const;
  EntityType get_entity_type() const;

  /** Moves the item to the entity's top-left corner plus the scene margin. */
  void update_xy();
  /** Takes the entity's current size. */
  void update_size();
  /** Shows the item when the settings show its layer, its type and its kind (traversable or obstacle). */
  void update_visibility(const ViewSettings& view_settings);
  /** The selection frame's colour: gray when locked, else cyan when grouped, else green. */
  QColor get_line_color() const;
  static QColor get_line_color(const EntityModel& entity);

  /** Draws the selection frame over the item's rectangle. */
  void draw_selection_frame(QPainter& painter) const;
  /** Draws the selection frames of many rectangles of one colour: a band inside each edge and an outline. */
  static void draw_selection_frames(QPainter& painter, const QList<QRect>& rects, const QColor& color);

  /** Whether the tile chunks draw this item's entity: the item is a stand-in that draws nothing. */
  bool is_drawn_by_chunks() const;
  void set_drawn_by_chunks(bool drawn_by_chunks);

protected:
  QVariant itemChange(GraphicsItemChange change, const QVariant& value) override;

private:
  EntityModel& entity;
  QSize size;
  bool drawn_by_chunks = false;
};

}  // namespace VelmoraEditor
