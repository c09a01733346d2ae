#pragma once

#include <QObject>

class QAbstractScrollArea;

namespace VelmoraEditor {

/**
 * \brief Zooms a view with Ctrl and the wheel, through the view's slots
 * zoom_in() and zoom_out().
 *
 * Created with the view as parent; watches the view's viewport.
 */
class ZoomTool : public QObject {
  Q_OBJECT

public:
  explicit ZoomTool(QAbstractScrollArea* view);

  bool eventFilter(QObject* watched, QEvent* event) override;
};

}  // namespace VelmoraEditor
