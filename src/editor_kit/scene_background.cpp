#include "editor_kit/scene_background.h"

#include <QBrush>
#include <QPainter>

namespace VelmoraEditor {
namespace SceneBackground {

void draw(QPainter& painter, const QRectF& exposed, const QBrush& brush, const QImage& image, qreal opacity) {
  painter.fillRect(exposed, brush);
  if (image.isNull()) {
    return;
  }
  // Whole pixels of the picture that meet the exposed area.
  const QRect source = exposed.toAlignedRect() & image.rect();
  if (source.isEmpty()) {
    return;
  }
  const qreal previous_opacity = painter.opacity();
  painter.setOpacity(previous_opacity * opacity);
  painter.drawImage(source.topLeft(), image, source);
  painter.setOpacity(previous_opacity);
}

}  // namespace SceneBackground
}  // namespace VelmoraEditor
