#pragma once

#include <QObject>
#include <QPoint>

class QAbstractScrollArea;

namespace VelmoraEditor {

/**
 * \brief Pans a view: drag with the middle button; Shift with the wheel scrolls sideways.
 *
 * Created with the view as parent; watches the view's viewport.
 */
class PanTool : public QObject {
  Q_OBJECT

public:
  explicit PanTool(QAbstractScrollArea* view);
  ~PanTool() override;

  bool eventFilter(QObject* watched, QEvent* event) override;

private:
  QPoint pan_anchor;
  bool panning = false;  // Whether this tool set the override cursor.
};

}  // namespace VelmoraEditor
