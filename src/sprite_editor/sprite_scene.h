#pragma once

#include "models/sprite_model.h"

#include <QGraphicsScene>
#include <QItemSelection>
#include <QList>
#include <QRect>
#include <QString>

class QGraphicsSimpleTextItem;

namespace VelmoraEditor {

class DirectionItem;
class Quest;

/**
 * \brief The graphics scene of the sprite editor: the source image of the
 * selected animation, dimmed over a checkerboard, with one selectable item
 * per direction of that animation.
 *
 * Scene coordinates are pixels of the source image; without image, the
 * scene rectangle grows to what the scene shows (the message). The scene's selection and
 * the model's selection follow each other; the scene never changes the
 * sprite. Its items are made again only when the selection moves to another
 * animation or the number of directions changes; a direction's position and
 * size follow the model's signals.
 */
class SpriteScene : public QGraphicsScene {
  Q_OBJECT

public:
  SpriteScene(SpriteModel& model, QObject* parent);
  ~SpriteScene() override;

  SpriteModel& get_model();
  const Quest& get_quest() const;

  /** The index of a direction item; an empty index for any other item or null. */
  SpriteModel::Index get_direction_index(const QGraphicsItem* item) const;
  /** The item of a direction number, or null. */
  DirectionItem* get_direction_item(int direction_nb) const;
  /** The text shown instead of a missing image (empty when none). */
  QString get_message() const;
  /** The rectangle of the animation's image: where directions may lie. Empty without image. */
  QRect get_image_rect() const;

  /** Makes the items again for the animation that the model's selection names. */
  void rebuild();

public slots:
  void update_image();
  void update_selection_to_scene(const QItemSelection& selected, const QItemSelection& deselected);
  void set_selection_from_scene();
  void update_direction_position(const SpriteModel::Index& index, const QPoint& pos);
  void update_direction_rect(const SpriteModel::Index& index);
  void update_moved_directions(const SpriteModel::Index& index, int new_direction_nb);

protected:
  void drawBackground(QPainter* painter, const QRectF& rect) override;

private:
  DirectionItem* find_item(const SpriteModel::Index& index) const;

  SpriteModel& model;
  QString animation_name;
  QList<DirectionItem*> direction_items;
  QGraphicsSimpleTextItem* message_item = nullptr;
  QRect image_rect;
};

}  // namespace VelmoraEditor
