/*
 * A text input dialog for an animation name that checks the name in done before closing. A refused
 * name shows an error and keeps the dialog open.
 */
#include "sprite_editor/get_animation_name_dialog.h"

#include "editor_kit/gui_tools.h"
#include "models/sprite_model.h"

namespace VelmoraEditor {

GetAnimationNameDialog::GetAnimationNameDialog(const SpriteModel& model, QWidget* parent) :
    GetAnimationNameDialog(model, QString(), parent) {
  setWindowTitle(tr("New animation"));
}

GetAnimationNameDialog::GetAnimationNameDialog(const SpriteModel& model, const QString& animation_name,
                                               QWidget* parent) :
    QInputDialog(parent), model(model), initial_name(animation_name) {
  setWindowTitle(tr("Change animation name"));
  setInputMode(QInputDialog::TextInput);
  setLabelText(tr("Animation name:"));
  set_animation_name(animation_name);
}

QString GetAnimationNameDialog::get_animation_name() const {
  return textValue();
}

void GetAnimationNameDialog::set_animation_name(const QString& animation_name) {
  setTextValue(animation_name);
}

void GetAnimationNameDialog::done(int result) {
  if (result == QDialog::Accepted) {
    const QString name = get_animation_name();
    if (name.isEmpty()) {
      GuiTools::error_dialog(tr("Empty animation name"));
      return;
    }
    // When renaming, keeping the initial name is allowed even though that animation exists.
    if (name != initial_name && model.animation_exists(SpriteModel::Index(name))) {
      GuiTools::error_dialog(tr("Animation '%1' already exists").arg(name));
      return;
    }
  }
  QInputDialog::done(result);
}

}  // namespace VelmoraEditor
