/*
 * Turns Ctrl plus wheel on a scroll area's viewport into calls of the view's zoom_in or zoom_out,
 * looked up by name at run time, and lets every other event through untouched.
 */
#include "editor_kit/zoom_tool.h"

#include <QAbstractScrollArea>
#include <QWheelEvent>

namespace VelmoraEditor {

ZoomTool::ZoomTool(QAbstractScrollArea* view) : QObject(view) {
  view->viewport()->installEventFilter(this);
}

bool ZoomTool::eventFilter(QObject* watched, QEvent* event) {
  auto* view = qobject_cast<QAbstractScrollArea*>(parent());
  if (view == nullptr || watched != view->viewport() || event->type() != QEvent::Wheel) {
    return QObject::eventFilter(watched, event);
  }
  const auto* wheel_event = static_cast<QWheelEvent*>(event);
  // Ctrl alone only; combinations such as Ctrl+Shift reach the view as ordinary wheel events.
  if (wheel_event->modifiers() != Qt::ControlModifier) {
    return QObject::eventFilter(watched, event);
  }
  // The slots are found by name, so the view's class must declare zoom_in and zoom_out as slots or
  // invokables; DirectConnection runs them before the filter returns, and each event is one zoom
  // step whatever the size of its delta.
  QMetaObject::invokeMethod(view, wheel_event->angleDelta().y() > 0 ? "zoom_in" : "zoom_out",
                            Qt::DirectConnection);
  return true;
}

}  // namespace VelmoraEditor
