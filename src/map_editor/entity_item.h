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

  /**
   * \brief Whether the item is drawn by parts: one so big that, drawn whole,
   * its coordinates would go beyond what a painter holds (a tile of two
   * thousand million pixels a side).
   *
   * It draws only its exposed part. Its bounding rectangle is the part of
   * its box that a view of the scene can show, the scene's rectangle and a
   * wide band around it: the graphics framework places an item in a view by
   * its rectangle in whole pixels, which such a box overflows, and then
   * never draws or repaints it.
   */
  bool is_drawn_by_parts() const;
  /** Follows a change of the scene's rectangle, on which the bounds of an item drawn by parts depend. */
  void update_bounds();

  /** Draws the selection frame over the item's rectangle, the part of it inside an exposed rectangle. */
  void draw_selection_frame(QPainter& painter, const QRectF& exposed) const;
  /** Draws the selection frames of many rectangles of one colour: a band inside each edge and an outline. */
  static void draw_selection_frames(QPainter& painter, const QList<QRect>& rects, const QColor& color);

  /** Items with a side above this many map pixels are drawn by parts. */
  static constexpr int max_side_drawn_whole = 16384;

  /** Whether the tile chunks draw this item's entity: the item is a stand-in that draws nothing. */
  bool is_drawn_by_chunks() const;
  void set_drawn_by_chunks(bool drawn_by_chunks);

protected:
  QVariant itemChange(GraphicsItemChange change, const QVariant& value) override;

private:
  /** The bounding rectangle for the current size, place and scene. */
  QRectF compute_bounds() const;

  EntityModel& entity;
  QSize size;
  QRectF bounds;
  bool drawn_by_chunks = false;
};

}  // namespace VelmoraEditor
