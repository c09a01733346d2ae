#pragma once

#include <QObject>

class QAbstractScrollArea;

namespace VelmoraEditor {

/**
 * \brief Reports the mouse over a view: calls the view's slots
 * mouse_coordinates_changed(QPoint) on each move (viewport coordinates) and
 * mouse_left() when the mouse leaves.
 *
 * Created with the view as parent; watches the view's viewport and lets
 * every event through.
 */
class MouseCoordinatesTrackingTool : public QObject {
  Q_OBJECT

public:
  explicit MouseCoordinatesTrackingTool(QAbstractScrollArea* view);

  bool eventFilter(QObject* watched, QEvent* event) override;
};

}  // namespace VelmoraEditor
