/*
 * Draws one direction of a sprite animation as a selectable scene item, reading its sizes, frames
 * and pixmaps from the shared SpriteModel through its index. The item sits at the first frame's
 * top-left, so all drawing uses coordinates relative to that corner. update_rect must be called
 * when the model's frames change so the bounding rect follows. set_index points the item at
 * another index without touching its geometry.
 */
#include "sprite_editor/direction_item.h"

#include "editor_kit/gui_tools.h"

#include <QGraphicsScene>
#include <QPainter>
#include <QPalette>
#include <QStyleOptionGraphicsItem>
#include <QWidget>
#include <QtDebug>

namespace VelmoraEditor {

namespace {

/** The side of the mark drawn for a direction whose frames have no area. */
constexpr int empty_frame_mark_size = 8;

}  // namespace

DirectionItem::DirectionItem(SpriteModel& model, const SpriteModel::Index& index) :
    model(model), index(index) {
  // The position is read only here; update_rect changes the size alone.
  setPos(model.get_direction_first_frame_rect(index).topLeft());
  setFlags(QGraphicsItem::ItemIsSelectable | QGraphicsItem::ItemIsFocusable);
  update_rect();
}

DirectionItem::~DirectionItem() = default;

const SpriteModel::Index& DirectionItem::get_index() const {
  return index;
}

void DirectionItem::set_index(const SpriteModel::Index& index) {
  this->index = index;
}

void DirectionItem::update_rect() {
  // The scene must learn of the change before rect changes, or it keeps stale bounds and repaint
  // areas.
  prepareGeometryChange();
  const QSize size = model.get_direction_all_frames_rect(index).size();
  // When the frames have no width or height, an 8x8 square keeps the item clickable.
  if (size.width() < 1 || size.height() < 1) {
    rect = QRect(0, 0, empty_frame_mark_size, empty_frame_mark_size);
    return;
  }
  rect = QRect(QPoint(0, 0), size);
}

QRectF DirectionItem::boundingRect() const {
  return rect;
}

void DirectionItem::paint(QPainter* painter, const QStyleOptionGraphicsItem* option, QWidget* widget) {
  // A stale index draws nothing and logs, instead of asking the model for a direction that is
  // gone.
  if (!model.direction_exists(index)) {
    qCritical() << "No such direction index:" << index.direction_nb;
    return;
  }

  const QRect first_frame = model.get_direction_first_frame_rect(index);
  if (first_frame.width() < 1 || first_frame.height() < 1) {
    // Frames without area: a mark that can be selected, instead of nothing.
    painter->save();
    painter->setPen(QPen(Qt::red, 0));
    painter->drawRect(QRectF(rect).adjusted(0.5, 0.5, -0.5, -0.5));
    painter->drawLine(rect.topLeft(), rect.bottomRight());
    painter->drawLine(rect.topRight(), rect.bottomLeft());
    painter->restore();
    return;
  }

  // Only the first frame's area is cleared with the background; the other frames are drawn
  // straight over whatever lies beneath them.
  QBrush background;
  if (scene() != nullptr) {
    background = scene()->backgroundBrush();
  } else if (widget != nullptr) {
    background = widget->palette().base();
  }
  painter->fillRect(QRect(QPoint(0, 0), first_frame.size()), background);

  const QList<QRect> frames = model.get_direction_frames(index);
  const QList<QPixmap> pixmaps = model.get_direction_all_frames(index);
  const bool selected = option->state & QStyle::State_Selected;
  for (qsizetype i = 0; i < frames.size(); ++i) {
    // Frames are moved into item coordinates. A frame at (48,16), with the first frame at (32,16),
    // is drawn at (16,0).
    const QRect frame = frames[i].translated(-first_frame.topLeft());
    // When there are fewer pixmaps than frames, the frames without a pixmap get no image, though
    // they still get their selection border.
    if (i < pixmaps.size()) {
      painter->drawPixmap(frame, pixmaps[i]);
    }
    if (selected) {
      GuiTools::draw_rectangle_border(*painter, frame, Qt::blue, 1);
    }
  }
}

int DirectionItem::type() const {
  return Type;
}

}  // namespace VelmoraEditor
