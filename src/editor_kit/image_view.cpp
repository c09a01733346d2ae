/*
 * Loads an image file when constructed and throws if it cannot be decoded. It then builds a scene
 * where a checkered rectangle the size of the image lies under the picture, so transparent pixels
 * show the pattern. The scene backdrop uses the palette's base colour and is refreshed on each
 * palette change.
 */
#include "editor_kit/image_view.h"
#include "core/editor_exception.h"
#include "editor_kit/gui_tools.h"

#include <QGraphicsPixmapItem>
#include <QGraphicsRectItem>
#include <QGraphicsScene>
#include <QImageReader>

namespace VelmoraEditor {

ImageView::ImageView(const QString& file_path, QWidget* parent) :
    EditorGraphicsView(parent), image_scene(new QGraphicsScene(this)) {
  QImageReader reader(file_path);
  // read() returns a null image on any failure: a missing file, an unknown format or bad data.
  const QImage image = reader.read();
  if (image.isNull()) {
    throw EditorException(tr("Failed to load image '%1'").arg(file_path));
  }

  install_view_tools();

  image_scene->setBackgroundBrush(palette().base());
  QGraphicsRectItem* background =
      image_scene->addRect(QRectF(QPointF(0, 0), image.size()), Qt::NoPen, GuiTools::get_checkered_brush());
  QGraphicsPixmapItem* picture = image_scene->addPixmap(QPixmap::fromImage(image));
  // One step above the checkered rectangle, so the picture is always drawn over it.
  picture->setZValue(background->zValue() + 1);
  setScene(image_scene);
}

void ImageView::changeEvent(QEvent* event) {
  // The background follows a change of colour mode.
  if (event->type() == QEvent::PaletteChange) {
    image_scene->setBackgroundBrush(palette().base());
  }
  EditorGraphicsView::changeEvent(event);
}

}  // namespace VelmoraEditor
