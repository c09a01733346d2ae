#pragma once

#include "editor_kit/editor_graphics_view.h"

class QGraphicsScene;

namespace VelmoraEditor {

/**
 * \brief Shows an image over a checkered background, zoomed through view settings.
 */
class ImageView : public EditorGraphicsView {
  Q_OBJECT

public:
  /** \throws EditorException when the image cannot be loaded. */
  explicit ImageView(const QString& file_path, QWidget* parent = nullptr);

protected:
  void changeEvent(QEvent* event) override;

private:
  QGraphicsScene* image_scene = nullptr;
};

}  // namespace VelmoraEditor
