/*
 * Watches the viewport of its parent scroll area and forwards mouse moves and leaves to slots of
 * the view, named by string and called immediately. The filter never consumes an event.
 */
#include "editor_kit/mouse_coordinates_tracking_tool.h"

#include <QAbstractScrollArea>
#include <QMouseEvent>

namespace VelmoraEditor {

MouseCoordinatesTrackingTool::MouseCoordinatesTrackingTool(QAbstractScrollArea* view) : QObject(view) {
  // Moves without a button pressed only reach a widget that tracks the mouse.
  view->viewport()->setMouseTracking(true);
  view->viewport()->installEventFilter(this);
}

bool MouseCoordinatesTrackingTool::eventFilter(QObject* watched, QEvent* event) {
  // The view is read from the parent on each event; if the parent is not a scroll area, nothing is
  // forwarded.
  auto* view = qobject_cast<QAbstractScrollArea*>(parent());
  if (view != nullptr && watched == view->viewport()) {
    if (event->type() == QEvent::MouseMove) {
      // Viewport coordinates, rounded to whole pixels.
      const QPoint position = static_cast<QMouseEvent*>(event)->position().toPoint();
      // Called by name: if the view has no such slot, invokeMethod() fails and the move is
      // silently dropped.
      QMetaObject::invokeMethod(view, "mouse_coordinates_changed", Qt::DirectConnection,
                                Q_ARG(QPoint, position));
    } else if (event->type() == QEvent::Leave) {
      QMetaObject::invokeMethod(view, "mouse_left", Qt::DirectConnection);
    }
  }
  return QObject::eventFilter(watched, event);
}

}  // namespace VelmoraEditor
