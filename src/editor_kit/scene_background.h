#pragma once

#include <QImage>
#include <QRectF>

class QBrush;
class QPainter;

namespace VelmoraEditor {

/** The background that the editing scenes paint under their items. */
namespace SceneBackground {

/**
 * \brief Fills the exposed area with the brush (the checkerboard of
 * transparent pictures), then draws the part of the picture that lies in it,
 * with its top-left corner at the scene origin.
 *
 * Only the exposed part of the picture is drawn, so that a repaint costs what
 * it shows, not what the picture holds. A null picture draws nothing over
 * the brush.
 */
void draw(QPainter& painter, const QRectF& exposed, const QBrush& brush, const QImage& image,
          qreal opacity = 1.0);

}  // namespace SceneBackground
}  // namespace VelmoraEditor
