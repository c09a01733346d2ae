/*
 * Undo commands for the sprite editor, each holding a reference to one SpriteModel. Redo applies
 * the change and undo reverses it, and most of them then move the model's selection to the
 * affected animation or direction. Commands that remove something read its data in redo before
 * deleting it, so that undo can insert it again. The two free functions at the top let one
 * property command read and write a direction's frame count and column count as a single pair.
 */
#include "sprite_editor/sprite_editor_commands.h"

#include "core/point.h"

#include <QCoreApplication>

#include <utility>

namespace VelmoraEditor {
namespace SpriteEditorCommands {

// Reads both counts together so that one command can change them as a unit.
NumFramesColumns get_direction_num_frames_columns(const SpriteModel& model, const Index& index) {
  return NumFramesColumns{model.get_direction_num_frames(index), model.get_direction_num_columns(index)};
}

// Writes the frame count first, then the column count.
void set_direction_num_frames_columns(SpriteModel& model, const Index& index, const NumFramesColumns& value) {
  model.set_direction_num_frames(index, value.num_frames);
  model.set_direction_num_columns(index, value.num_columns);
}

// ---------------------------------------------------------------- Base

SpriteEditorCommand::SpriteEditorCommand(SpriteModel& model, const QString& text) :
    QUndoCommand(text), model(model) {}

// Subclasses go through this accessor because the model reference is held by the base class.
SpriteModel& SpriteEditorCommand::get_model() const {
  return model;
}

// ---------------------------------------------------------------- Default animation

SetDefaultAnimationCommand::SetDefaultAnimationCommand(SpriteModel& model, const QString& name,
                                                       const QString& text) :
    DefaultAnimationValueCommand(model, name, text),
    model(model),
    old_name(model.get_default_animation_name()) {}

// The base undo restores the previous default animation, and then that animation becomes the
// selection.
void SetDefaultAnimationCommand::undo() {
  DefaultAnimationValueCommand::undo();
  model.set_selected_animation(Index(old_name));  // An empty name clears the selection.
}

// Selects the animation that has just become the default.
void SetDefaultAnimationCommand::redo() {
  DefaultAnimationValueCommand::redo();
  model.set_selected_animation(Index(get_value()));
}

// ---------------------------------------------------------------- Animations

CreateAnimationCommand::CreateAnimationCommand(SpriteModel& model, const QString& name,
                                               const QString& source_image) :
    SpriteEditorCommand(model,
                        QCoreApplication::translate("VelmoraEditor::SpriteEditor", "Create animation")),
    name(name),
    source_image(source_image) {}

// Deletes by the stored name, so this relies on the animation still having the name it was created
// with.
void CreateAnimationCommand::undo() {
  get_model().delete_animation(Index(name));
}

// An empty source image skips the setter and leaves the animation as create_animation made it.
void CreateAnimationCommand::redo() {
  SpriteModel& model = get_model();
  model.create_animation(name);
  if (!source_image.isEmpty()) {
    model.set_animation_source_image(Index(name), source_image);
  }
  model.set_selected_animation(Index(name));
}

RenameAnimationCommand::RenameAnimationCommand(SpriteModel& model, const Index& index,
                                               const QString& new_name) :
    SpriteEditorCommand(model,
                        QCoreApplication::translate("VelmoraEditor::SpriteEditor", "Change animation name")),
    index(index),
    old_name(index.animation_name),
    new_name(new_name) {}

// The stored index is pointed at the animation's current name before each rename. For example,
// when renaming "walk" to "run", redo renames the animation found under "walk" and undo renames
// the one found under "run".
void RenameAnimationCommand::undo() {
  index.animation_name = new_name;
  get_model().set_animation_name(index, old_name);
  get_model().set_selected_index(Index(old_name));
}

// Resets the index to the old name, which is the name the animation has before redo runs.
void RenameAnimationCommand::redo() {
  index.animation_name = old_name;
  get_model().set_animation_name(index, new_name);
  // What changed is the animation: its row, even when one of its directions was selected.
  get_model().set_selected_index(Index(new_name));
}

DuplicateAnimationCommand::DuplicateAnimationCommand(SpriteModel& model, const Index& index) :
    SpriteEditorCommand(model,
                        QCoreApplication::translate("VelmoraEditor::SpriteEditor", "Duplicate animation")),
    index(index),
    copy_index(index) {}

// Deletes the copy at the index set by the most recent redo.
void DuplicateAnimationCommand::undo() {
  get_model().delete_animation(copy_index);
}

// The copy's name is the source name plus a translated suffix, such as "walk" giving "walk
// (copy)". It is recomputed on every redo.
void DuplicateAnimationCommand::redo() {
  SpriteModel& model = get_model();
  copy_index =
      Index(index.animation_name + QCoreApplication::translate("VelmoraEditor::SpriteEditor", " (copy)"));
  model.insert_animation(copy_index, model.get_animation_data(index));
  model.set_selected_animation(copy_index);
}

DeleteAnimationCommand::DeleteAnimationCommand(SpriteModel& model, const Index& index) :
    SpriteEditorCommand(model,
                        QCoreApplication::translate("VelmoraEditor::SpriteEditor", "Delete animation")),
    index(index) {}

// Inserts the animation again under its original name and makes it the default again if it was the
// default before.
void DeleteAnimationCommand::undo() {
  SpriteModel& model = get_model();
  model.insert_animation(Index(index.animation_name), animation_data);
  if (was_default) {
    model.set_default_animation_name(index.animation_name);
  }
  model.set_selected_animation(index);
}

// The default status and the data are read before the deletion and stored only after it.
void DeleteAnimationCommand::redo() {
  SpriteModel& model = get_model();
  const bool is_default = model.get_default_animation_name() == index.animation_name;
  Velmora::SpriteAnimationData data = model.get_animation_data(index);
  model.delete_animation(index);
  was_default = is_default;
  animation_data = std::move(data);
}

// ---------------------------------------------------------------- Directions

CreateDirectionCommand::CreateDirectionCommand(SpriteModel& model, const Index& index, const QRect& frame,
                                               int num_frames, int num_columns) :
    SpriteEditorCommand(model, QCoreApplication::translate("VelmoraEditor::SpriteEditor", "Add direction")),
    index(index),
    frame(frame),
    num_frames(num_frames),
    num_columns(num_columns) {}

void CreateDirectionCommand::undo() {
  get_model().delete_direction(index);
}

// add_direction returns the new direction's number, which is stored so that undo deletes that same
// direction.
void CreateDirectionCommand::redo() {
  index.direction_nb = get_model().add_direction(index, frame, num_frames, num_columns);
  get_model().set_selected_index(index);
}

DuplicateDirectionCommand::DuplicateDirectionCommand(SpriteModel& model, const Index& index,
                                                     const QPoint& position) :
    SpriteEditorCommand(model,
                        QCoreApplication::translate("VelmoraEditor::SpriteEditor", "Duplicate direction")),
    index(index),
    direction_data(model.get_direction_data(index)) {
  // The copy takes the given position in place of the source direction's own position.
  direction_data.set_xy(Point::to_velmora_point(position));
  // The copy comes after the last direction.
  this->index.direction_nb = model.get_animation_num_directions(index);
}

// Removes the direction at the number that the last redo recorded.
void DuplicateDirectionCommand::undo() {
  get_model().delete_direction(index);
}

// The number returned by insert_direction replaces the one computed in the constructor.
void DuplicateDirectionCommand::redo() {
  index.direction_nb = get_model().insert_direction(index, direction_data);
  get_model().set_selected_index(index);
}

// The target is offset from the current number: direction 2 with an offset of -1 moves to 1.
MoveDirectionCommand::MoveDirectionCommand(SpriteModel& model, const Index& index, int offset,
                                           const QString& text) :
    SpriteEditorCommand(model, text),
    index(index),
    new_index(index.animation_name, index.direction_nb + offset) {}

// Moves the direction back from its target number to its original number.
void MoveDirectionCommand::undo() {
  get_model().move_direction(new_index, index.direction_nb);
  get_model().set_selected_index(index);
}

void MoveDirectionCommand::redo() {
  get_model().move_direction(index, new_index.direction_nb);
  get_model().set_selected_index(new_index);
}

MoveUpDirectionCommand::MoveUpDirectionCommand(SpriteModel& model, const Index& index) :
    MoveDirectionCommand(model, index, -1,
                         QCoreApplication::translate("VelmoraEditor::SpriteEditor", "Move direction up")) {}

MoveDownDirectionCommand::MoveDownDirectionCommand(SpriteModel& model, const Index& index) :
    MoveDirectionCommand(model, index, 1,
                         QCoreApplication::translate("VelmoraEditor::SpriteEditor", "Move direction down")) {}

DeleteDirectionCommand::DeleteDirectionCommand(SpriteModel& model, const Index& index) :
    SpriteEditorCommand(model,
                        QCoreApplication::translate("VelmoraEditor::SpriteEditor", "Delete direction")),
    index(index) {}

// Puts the saved direction back and records the number at which it was inserted.
void DeleteDirectionCommand::undo() {
  index.direction_nb = get_model().insert_direction(index, direction_data);
  get_model().set_selected_index(index);
}

// Copies the direction's data before deleting it, so that undo has something to insert.
void DeleteDirectionCommand::redo() {
  Velmora::SpriteAnimationDirectionData data = get_model().get_direction_data(index);
  get_model().delete_direction(index);
  direction_data = data;
}

}  // namespace SpriteEditorCommands
}  // namespace VelmoraEditor
