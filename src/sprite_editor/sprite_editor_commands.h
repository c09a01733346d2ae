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

#include <functional>

namespace VelmoraEditor {

/**
 * \brief The undo commands of the sprite editor.
 *
 * The editor builds them from its request slots with the values that it has
 * validated and hands them to Editor::try_command(). They act on the sprite
 * model only; the model's signals update the views.
 *
 * After each step the selection shows what the step changed, whatever the
 * user selected in between:
 * - a direction's property: that direction;
 * - an animation's property: the animation's row, unless one of its
 *   directions is selected, which stays (SpriteModel::set_selected_animation);
 * - the default animation: the row of the new default, and after undo the row
 *   of the old one (nothing when there was none);
 * - what a step creates, duplicates, renames, moves or puts back: its row; a
 *   renamed animation's row even when one of its directions was selected.
 * Undoing a creation or a duplication and redoing a deletion select nothing:
 * the selection that the model keeps through the removal stands.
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

/**
 * \brief A property of animations or directions of the sprite; the targets
 * are their indexes. After each step, `select` shows the target on the model.
 */
template <typename Value, auto getter, auto setter, auto select>
class PropertyCommand : public ValueCommand<SpriteModel, Value, getter, setter, Index> {
  using Base = ValueCommand<SpriteModel, Value, getter, setter, Index>;

public:
  PropertyCommand(SpriteModel& model, const QList<Index>& targets, const Value& value, const QString& text) :
      Base(model, targets, value, text), model(model) {}

  void undo() override {
    Base::undo();
    select_target();
  }

  void redo() override {
    Base::redo();
    select_target();
  }

private:
  void select_target() {
    if (!this->get_targets().isEmpty()) {
      std::invoke(select, model, this->get_targets().first());
    }
  }

  SpriteModel& model;
};

/** A property of an animation: its row is selected, or one of its directions stays. */
template <typename Value, auto getter, auto setter>
using AnimationPropertyCommand = PropertyCommand<Value, getter, setter, &SpriteModel::set_selected_animation>;

/** A property of a direction: the direction is selected. */
template <typename Value, auto getter, auto setter>
using DirectionPropertyCommand = PropertyCommand<Value, getter, setter, &SpriteModel::set_selected_index>;

using DefaultAnimationValueCommand =
    ValueCommand<SpriteModel, QString, &SpriteModel::get_default_animation_name,
                 &SpriteModel::set_default_animation_name>;

/**
 * \brief "Change default animation": a property of the whole sprite. Selects
 * the row of the new default, and after undo the row of the old one (nothing
 * when the sprite had none).
 */
class SetDefaultAnimationCommand : public DefaultAnimationValueCommand {
public:
  SetDefaultAnimationCommand(SpriteModel& model, const QString& name, const QString& text);
  void undo() override;
  void redo() override;

private:
  SpriteModel& model;
  QString old_name;
};

/** "Change source image" */
using SetAnimationSourceImageCommand =
    AnimationPropertyCommand<QString, &SpriteModel::get_animation_source_image,
                             &SpriteModel::set_animation_source_image>;
/** "Change frame delay" */
using SetAnimationFrameDelayCommand =
    AnimationPropertyCommand<quint32, &SpriteModel::get_animation_frame_delay,
                             &SpriteModel::set_animation_frame_delay>;
/** "Change loop on frame" */
using SetAnimationLoopOnFrameCommand =
    AnimationPropertyCommand<int, &SpriteModel::get_animation_loop_on_frame,
                             &SpriteModel::set_animation_loop_on_frame>;
/** "Change direction size" */
using SetDirectionSizeCommand =
    DirectionPropertyCommand<QSize, &SpriteModel::get_direction_size, &SpriteModel::set_direction_size>;
/** "Change direction position" */
using SetDirectionPositionCommand = DirectionPropertyCommand<QPoint, &SpriteModel::get_direction_position,
                                                             &SpriteModel::set_direction_position>;
/** "Change direction origin" */
using SetDirectionOriginCommand =
    DirectionPropertyCommand<QPoint, &SpriteModel::get_direction_origin, &SpriteModel::set_direction_origin>;
/** "Change number of frames of direction" */
using SetDirectionNumFramesCommand = DirectionPropertyCommand<int, &SpriteModel::get_direction_num_frames,
                                                              &SpriteModel::set_direction_num_frames>;
/** "Change number of columns of direction" */
using SetDirectionNumColumnsCommand = DirectionPropertyCommand<int, &SpriteModel::get_direction_num_columns,
                                                               &SpriteModel::set_direction_num_columns>;
/** "Change number of frames/columns of direction" */
using SetDirectionNumFramesColumnsCommand =
    DirectionPropertyCommand<NumFramesColumns, &get_direction_num_frames_columns,
                             &set_direction_num_frames_columns>;

/** Base of the commands that add, remove, rename or move animations and directions. */
class SpriteEditorCommand : public QUndoCommand {
public:
  SpriteEditorCommand(SpriteModel& model, const QString& text);

protected:
  SpriteModel& get_model() const;

private:
  SpriteModel& model;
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
  Index index;  // The selection when renaming: the animation's row or one of its directions.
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
