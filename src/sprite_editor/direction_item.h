#pragma once

#include "models/sprite_model.h"

#include <QGraphicsItem>
#include <QRect>

namespace VelmoraEditor {

/**
 * \brief The graphics item of one direction of a sprite animation.
 *
 * Placed at the top-left corner of the direction's first frame, it covers all
 * its frames and draws them at full strength over the dimmed source image.
 * Selected, it outlines each frame in blue. A direction whose frames have no
 * area is drawn as a small red-crossed square, so that it can still be
 * selected and fixed.
 */
class DirectionItem : public QGraphicsItem {
public:
  static constexpr int Type = QGraphicsItem::UserType + 1;

  DirectionItem(SpriteModel& model, const SpriteModel::Index& index);
  ~DirectionItem() override;

  const SpriteModel::Index& get_index() const;
  void set_index(const SpriteModel::Index& index);

  /** Takes the size of the direction's frames from the model again. */
  void update_rect();

  QRectF boundingRect() const override;
  void paint(QPainter* painter, const QStyleOptionGraphicsItem* option, QWidget* widget) override;
  int type() const override;

private:
  SpriteModel& model;
  SpriteModel::Index index;
  QRect rect;
};

}  // namespace VelmoraEditor
