/*
 * Lets the user move the contents of a scroll area by dragging with the middle button, and scroll
 * sideways with Shift and the wheel, by filtering the events of the area's viewport. The
 * constructor makes the view the parent and installs the filter, and eventFilter drives the view's
 * scroll bars directly. A press stores an anchor in content coordinates, each move sets the bars
 * so that this content point stays under the cursor, and a release ends the drag. The panning flag
 * pairs the override cursor set on press with its restore on release or destruction.
 */
#include "editor_kit/pan_tool.h"

#include <QAbstractScrollArea>
#include <QApplication>
#include <QMouseEvent>
#include <QScrollBar>
#include <QWheelEvent>

namespace VelmoraEditor {

PanTool::PanTool(QAbstractScrollArea* view) : QObject(view) {
  view->viewport()->installEventFilter(this);
}

PanTool::~PanTool() {
  if (panning) {
    QApplication::restoreOverrideCursor();
  }
}

bool PanTool::eventFilter(QObject* watched, QEvent* event) {
  // The view is taken from parent() on each event; events of any other object, or arriving with no
  // scroll area parent, get the default handling untouched.
  auto* view = qobject_cast<QAbstractScrollArea*>(parent());
  if (view == nullptr || watched != view->viewport()) {
    return QObject::eventFilter(watched, event);
  }
  QScrollBar* horizontal_bar = view->horizontalScrollBar();
  QScrollBar* vertical_bar = view->verticalScrollBar();

  switch (event->type()) {
    case QEvent::MouseButtonPress: {
      const auto* mouse_event = static_cast<QMouseEvent*>(event);
      if (mouse_event->button() != Qt::MiddleButton) {
        break;
      }
      // Override cursors stack in QApplication, so the flag keeps a second press during a drag
      // from pushing another cursor that a single release would leave behind.
      if (!panning) {
        QApplication::setOverrideCursor(Qt::ClosedHandCursor);
        panning = true;
      }
      const QPointF position = mouse_event->position();
      // Anchor is scroll value plus cursor position, the content point under the cursor: bar at
      // 200 and a press at x 50 give an anchor x of 250.
      pan_anchor = QPoint(static_cast<int>(horizontal_bar->value() + position.x()),
                          static_cast<int>(vertical_bar->value() + position.y()));
      return true;
    }

    case QEvent::MouseMove: {
      const auto* mouse_event = static_cast<QMouseEvent*>(event);
      // buttons() is the set held during the move, unlike button() of a press; moves without the
      // middle button held pass through.
      if (!(mouse_event->buttons() & Qt::MiddleButton)) {
        break;
      }
      const QPointF position = mouse_event->position();
      // Keeps the anchor under the cursor: anchor 250 with the cursor moved to x 80 sets the bar
      // to 170, so the contents follow the mouse 30 pixels right. The bars clamp values outside
      // their range.
      horizontal_bar->setValue(static_cast<int>(pan_anchor.x() - position.x()));
      vertical_bar->setValue(static_cast<int>(pan_anchor.y() - position.y()));
      return true;
    }

    case QEvent::MouseButtonRelease: {
      const auto* mouse_event = static_cast<QMouseEvent*>(event);
      if (mouse_event->button() != Qt::MiddleButton) {
        break;
      }
      if (panning) {
        QApplication::restoreOverrideCursor();
        panning = false;
      }
      // The release is consumed even when this tool recorded no drag.
      return true;
    }

    case QEvent::Wheel: {
      const auto* wheel_event = static_cast<QWheelEvent*>(event);
      // Shift alone only: Shift with Ctrl or any other modifier passes the wheel event on
      // unchanged.
      if (wheel_event->modifiers() != Qt::ShiftModifier) {
        break;
      }
      // Touchpads give pixels; ordinary mice only give angles (120 per notch), and
      // vertically: the horizontal component is used when there is one.
      int delta = 0;
      const QPoint pixel_delta = wheel_event->pixelDelta();
      if (!pixel_delta.isNull()) {
        delta = pixel_delta.x() != 0 ? pixel_delta.x() : pixel_delta.y();
      } else {
        const QPoint angle_delta = wheel_event->angleDelta();
        const int angle = angle_delta.x() != 0 ? angle_delta.x() : angle_delta.y();
        // One notch of 120 with 3 wheel lines and a bar step of 20 gives 120 * 3 * 20 / 120 = 60
        // pixels; dividing last keeps partial notches of fine-grained wheels from rounding to zero
        // before the multiplication.
        delta = angle * QApplication::wheelScrollLines() * horizontal_bar->singleStep() / 120;
      }
      // A positive delta lowers the bar value, scrolling towards the left edge.
      horizontal_bar->setValue(horizontal_bar->value() - delta);
      return true;
    }

    default:
      break;
  }
  return QObject::eventFilter(watched, event);
}

}  // namespace VelmoraEditor
