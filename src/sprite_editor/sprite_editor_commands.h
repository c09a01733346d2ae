#pragma once

#include "editor_kit/value_command.h"
#include "models/sprite_model.h"

#include <velmora/sprite_animation_data.h>
#include <velmora/sprite_animation_direction_data.h>

#include <QPoint>
#include <QRect>
#include <QSize>
#include <QString>
#include <QUndoCommand>

namespace VelmoraEditor {

/**
 * \brief The undo commands of the sprite editor.
 *
 * The editor builds them from its request slots with the values that it has
 * validated and hands them to Editor::try_command(). They act on the sprite
 * model only; the model's signals update the views.
 *
 * Every command puts the selection back exactly: undoing a step selects the
 * animation or direction that was selected when it was made, and redoing it
 * selects what it created or changed (after a deletion, what the model
 * selected the first time).
 *
 * Property changes are value commands: the request slot gives the selection
 * as the target and the undo text, translated in the sprite editor's context:
 * \code
 * try_command(new SetAnimationFrameDelayCommand(*model, { selection }, delay, tr("Change frame delay")));
 * \endcode
 */
namespace SpriteEditorCommands {

using Index = SpriteModel::Index;

/** The numbers of frames and columns of a direction, changed in one step. */
struct NumFramesColumns {
  int num_frames = 1;
  int num_columns = 1;

  bool operator==(const NumFramesColumns& other) const {
    return num_frames == other.num_frames && num_columns == other.num_columns;
  }
};

NumFramesColumns get_direction_num_frames_columns(const SpriteModel& model, const Index& index);
/** Sets the number of frames first, then the number of columns. */
void set_direction_num_frames_columns(SpriteModel& model, const Index& index, const NumFramesColumns& value);

/** A property of animations or directions of the sprite; the targets are their indexes. */
template <typename Value, auto getter, auto setter>
using PropertyCommand = ValueCommand<SpriteModel, Value, getter, setter, Index, -1,
                                     &SpriteModel::get_selected_index, &SpriteModel::set_selected_index>;

/** "Change default animation": a property of the whole sprite. */
using SetDefaultAnimationCommand =
    ValueCommand<SpriteModel, QString, &SpriteModel::get_default_animation_name,
                 &SpriteModel::set_default_animation_name, WholeModel, -1, &SpriteModel::get_selected_index,
                 &SpriteModel::set_selected_index>;
/** "Change source image" */
using SetAnimationSourceImageCommand = PropertyCommand<QString, &SpriteModel::get_animation_source_image,
                                                       &SpriteModel::set_animation_source_image>;
/** "Change frame delay" */
using SetAnimationFrameDelayCommand = PropertyCommand<quint32, &SpriteModel::get_animation_frame_delay,
                                                      &SpriteModel::set_animation_frame_delay>;
/** "Change loop on frame" */
using SetAnimationLoopOnFrameCommand = PropertyCommand<int, &SpriteModel::get_animation_loop_on_frame,
                                                       &SpriteModel::set_animation_loop_on_frame>;
/** "Change direction size" */
using SetDirectionSizeCommand =
    PropertyCommand<QSize, &SpriteModel::get_direction_size, &SpriteModel::set_direction_size>;
/** "Change direction position" */
using SetDirectionPositionCommand =
    PropertyCommand<QPoint, &SpriteModel::get_direction_position, &SpriteModel::set_direction_position>;
/** "Change direction origin" */
using SetDirectionOriginCommand =
    PropertyCommand<QPoint, &SpriteModel::get_direction_origin, &SpriteModel::set_direction_origin>;
/** "Change number of frames of direction" */
using SetDirectionNumFramesCommand =
    PropertyCommand<int, &SpriteModel::get_direction_num_frames, &SpriteModel::set_direction_num_frames>;
/** "Change number of columns of direction" */
using SetDirectionNumColumnsCommand =
    PropertyCommand<int, &SpriteModel::get_direction_num_columns, &SpriteModel::set_direction_num_columns>;
/** "Change number of frames/columns of direction" */
using SetDirectionNumFramesColumnsCommand =
    PropertyCommand<NumFramesColumns, &get_direction_num_frames_columns, &set_direction_num_frames_columns>;

/**
 * \brief Base of the commands that add, remove, rename or move animations and
 * directions: it keeps the selection that the command was made with.
 */
class SpriteEditorCommand : public QUndoCommand {
public:
  SpriteEditorCommand(SpriteModel& model, const QString& text);

protected:
  SpriteModel& get_model() const;
  /** Selects again what was selected when the command was made. */
  void restore_selection_before();
  /**
   * \brief At the end of a redo that leaves the selection to the model: the
   * first time, remembers what the model selected; later, selects it again.
   */
  void restore_selection_after_first_redo();

private:
  SpriteModel& model;
  Index selection_before;
  bool redone = false;
  Index selection_after;
};

/** "Create animation": an empty animation, with a source image unless it is empty. */
class CreateAnimationCommand : public SpriteEditorCommand {
public:
  CreateAnimationCommand(SpriteModel& model, const QString& name, const QString& source_image);
  void undo() override;
  void redo() override;

private:
  QString name;
  QString source_image;
};

/** "Change animation name" */
class RenameAnimationCommand : public SpriteEditorCommand {
public:
  RenameAnimationCommand(SpriteModel& model, const Index& index, const QString& new_name);
  void undo() override;
  void redo() override;

private:
  Index index;  // Its direction number is the one selected when renaming.
  QString old_name;
  QString new_name;
};

/** "Add direction": a new last direction of the animation, with the default origin. */
class CreateDirectionCommand : public SpriteEditorCommand {
public:
  CreateDirectionCommand(SpriteModel& model, const Index& index, const QRect& frame, int num_frames,
                         int num_columns);
  void undo() override;
  void redo() override;

private:
  Index index;  // Its direction number: the new direction's, once created.
  QRect frame;
  int num_frames;
  int num_columns;
};

/** "Duplicate animation": a copy named after the animation followed by " (copy)". */
class DuplicateAnimationCommand : public SpriteEditorCommand {
public:
  DuplicateAnimationCommand(SpriteModel& model, const Index& index);
  void undo() override;
  void redo() override;

private:
  Index index;
  Index copy_index;
};

/** "Duplicate direction": a copy at a position of its own, after the last direction. */
class DuplicateDirectionCommand : public SpriteEditorCommand {
public:
  DuplicateDirectionCommand(SpriteModel& model, const Index& index, const QPoint& position);
  void undo() override;
  void redo() override;

private:
  Index index;  // Its direction number: the copy's.
  Velmora::SpriteAnimationDirectionData direction_data;
};

/** Moves a direction one number up or down within its animation. */
class MoveDirectionCommand : public SpriteEditorCommand {
public:
  void undo() override;
  void redo() override;

protected:
  MoveDirectionCommand(SpriteModel& model, const Index& index, int offset, const QString& text);

private:
  Index index;
  Index new_index;
};

/** "Move direction up" */
class MoveUpDirectionCommand : public MoveDirectionCommand {
public:
  MoveUpDirectionCommand(SpriteModel& model, const Index& index);
};

/** "Move direction down" */
class MoveDownDirectionCommand : public MoveDirectionCommand {
public:
  MoveDownDirectionCommand(SpriteModel& model, const Index& index);
};

/** "Delete animation": undo puts the whole animation back, default or not. */
class DeleteAnimationCommand : public SpriteEditorCommand {
public:
  DeleteAnimationCommand(SpriteModel& model, const Index& index);
  void undo() override;
  void redo() override;

private:
  Index index;
  bool was_default = false;
  Velmora::SpriteAnimationData animation_data;  // Taken again at each redo.
};

/** "Delete direction": undo puts it back at its number. */
class DeleteDirectionCommand : public SpriteEditorCommand {
public:
  DeleteDirectionCommand(SpriteModel& model, const Index& index);
  void undo() override;
  void redo() override;

private:
  Index index;
  Velmora::SpriteAnimationDirectionData direction_data;  // Taken again at each redo.
};

}  // namespace SpriteEditorCommands
}  // namespace VelmoraEditor
