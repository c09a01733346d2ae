/*
 * A scene item that draws one pattern of a tileset model from one picture of all its frames. The
 * item sits at the top-left corner of the frames' bounding box, so paint works in coordinates
 * relative to that corner. Whoever owns the item keeps index equal to the pattern's row through
 * set_index and calls rebuild_pixmap when the pattern's picture changes.
 */
#include "tileset_editor/pattern_item.h"

#include "editor_kit/gui_tools.h"
#include "models/tileset_model.h"

#include <QGraphicsScene>
#include <QPainter>
#include <QStyleOptionGraphicsItem>
#include <QWidget>

namespace VelmoraEditor {

PatternItem::PatternItem(TilesetModel& model, int index) : model(model), index(index) {
  // Selectable and focusable, but not movable: no ItemIsMovable flag.
  setFlags(ItemIsSelectable | ItemIsFocusable);
  setZValue(0);
  setPos(model.get_pattern_frames_bounding_box(index).topLeft());
  rebuild_pixmap();
}

PatternItem::~PatternItem() = default;

int PatternItem::get_index() const {
  return index;
}

void PatternItem::set_index(int index) {
  this->index = index;
}

void PatternItem::rebuild_pixmap() {
  setPixmap(model.get_pattern_image_all_frames(index));
}

void PatternItem::paint(QPainter* painter, const QStyleOptionGraphicsItem* option, QWidget* widget) {
  // A stale index draws nothing and logs the error instead of asking the model about a pattern it
  // does not have.
  if (!model.pattern_exists(index)) {
    qCritical().noquote() << tr("No such pattern index: %1").arg(index);
    return;
  }

  // The picture is the frames' bounding box cut from the tiles image.
  const QRect box(QPoint(0, 0), pixmap().size());
  // The background is painted under the pixmap, so transparent pixels show the scene's background
  // or, outside a scene, the widget's base colour.
  if (scene() != nullptr) {
    painter->fillRect(box, scene()->backgroundBrush());
  } else if (widget != nullptr) {
    painter->fillRect(box, widget->palette().base());
  }

  // Without the selected flag, so that the dashed outline of Qt is never drawn.
  QStyleOptionGraphicsItem unselected(*option);
  unselected.state &= ~QStyle::State_Selected;
  QGraphicsPixmapItem::paint(painter, &unselected, widget);

  if (option->state & QStyle::State_Selected) {
    // Frames are in tileset coordinates; moving them by minus the box origin puts them in the
    // item's. With the box at (32, 16), a frame at (48, 16) is outlined at (16, 0).
    const QPoint origin = model.get_pattern_frames_bounding_box(index).topLeft();
    for (const QRect& frame : model.get_pattern_frames(index)) {
      GuiTools::draw_rectangle_border(*painter, frame.translated(-origin), Qt::blue, 1);
    }
  }
}

int PatternItem::type() const {
  return Type;
}

}  // namespace VelmoraEditor
