/*
 * Builds a read-only image tab: an ImageView fills the editor, saving is off and zoom is on.
 */
#include "shell/image_editor.h"
#include "editor_kit/image_view.h"

#include <QVBoxLayout>

namespace VelmoraEditor {

ImageEditor::ImageEditor(Quest& quest, const QString& file_path, QWidget* parent) :
    Editor(quest, file_path, parent) {
  set_icon(QIcon(":/images/icon_image.svg"));
  set_save_supported(false);
  set_zoom_supported(true);

  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  image_view = new ImageView(file_path, this);
  layout->addWidget(image_view);

  // The zoom is set on the editor's view settings before the view receives them.
  get_view_settings().set_zoom(2.0);
  image_view->set_view_settings(get_view_settings());
}

}  // namespace VelmoraEditor
