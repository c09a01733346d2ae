#pragma once

#include <QGraphicsView>
#include <QPointer>

class QGraphicsScene;

namespace VelmoraEditor {

class ViewSettings;

/**
 * \brief Shows an image over a checkered background, zoomed through view settings.
 */
class ImageView : public QGraphicsView {
  Q_OBJECT

public:
  /** \throws EditorException when the image cannot be loaded. */
  explicit ImageView(const QString& file_path, QWidget* parent = nullptr);

  void set_view_settings(ViewSettings& view_settings);

public slots:
  void zoom_in();
  void zoom_out();
  void update_zoom();

protected:
  void changeEvent(QEvent* event) override;

private:
  QGraphicsScene* image_scene = nullptr;
  QPointer<ViewSettings> view_settings;
  double zoom = 1.0;
};

}  // namespace VelmoraEditor
