#include "editor_kit/image_view.h"
#include "core/editor_exception.h"
#include "core/view_settings.h"
#include "editor_kit/gui_tools.h"
#include "editor_kit/pan_tool.h"
#include "editor_kit/zoom_tool.h"

#include <QGraphicsPixmapItem>
#include <QGraphicsRectItem>
#include <QGraphicsScene>
#include <QImageReader>
#include <QScrollBar>

namespace VelmoraEditor {

ImageView::ImageView(const QString& file_path, QWidget* parent) :
    QGraphicsView(parent), image_scene(new QGraphicsScene(this)) {
  QImageReader reader(file_path);
  const QImage image = reader.read();
  if (image.isNull()) {
    throw EditorException(tr("Failed to load image '%1'").arg(file_path));
  }

  new PanTool(this);
  new ZoomTool(this);

  image_scene->setBackgroundBrush(palette().base());
  QGraphicsRectItem* background =
      image_scene->addRect(QRectF(QPointF(0, 0), image.size()), Qt::NoPen, GuiTools::get_checkered_brush());
  QGraphicsPixmapItem* picture = image_scene->addPixmap(QPixmap::fromImage(image));
  picture->setZValue(background->zValue() + 1);
  setScene(image_scene);
}

void ImageView::set_view_settings(ViewSettings& view_settings) {
  this->view_settings = &view_settings;
  connect(&view_settings, &ViewSettings::zoom_changed, this, &ImageView::update_zoom);
  update_zoom();
  horizontalScrollBar()->setValue(0);
  verticalScrollBar()->setValue(0);
}

void ImageView::update_zoom() {
  if (view_settings.isNull()) {
    return;
  }
  const double new_zoom = view_settings->get_zoom();
  if (new_zoom == zoom) {
    return;
  }
  setTransformationAnchor(QGraphicsView::AnchorUnderMouse);
  scale(new_zoom / zoom, new_zoom / zoom);
  zoom = new_zoom;
}

void ImageView::zoom_in() {
  if (!view_settings.isNull()) {
    view_settings->set_zoom(view_settings->get_zoom() * 2.0);
  }
}

void ImageView::zoom_out() {
  if (!view_settings.isNull()) {
    view_settings->set_zoom(view_settings->get_zoom() / 2.0);
  }
}

void ImageView::changeEvent(QEvent* event) {
  // The background follows a change of colour mode.
  if (event->type() == QEvent::PaletteChange) {
    image_scene->setBackgroundBrush(palette().base());
  }
  QGraphicsView::changeEvent(event);
}

}  // namespace VelmoraEditor
