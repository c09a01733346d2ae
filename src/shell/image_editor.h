#pragma once

#include "editor_kit/editor.h"

namespace VelmoraEditor {

class ImageView;

/**
 * \brief Read-only tab showing a PNG image of the quest.
 */
class ImageEditor : public Editor {
  Q_OBJECT

public:
  /** \throws EditorException when the image cannot be loaded. */
  ImageEditor(Quest& quest, const QString& file_path, QWidget* parent = nullptr);

private:
  ImageView* image_view = nullptr;
};

}  // namespace VelmoraEditor
