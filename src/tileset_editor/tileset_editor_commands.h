/*
 * Undo commands for the tileset editor, each of which writes its change into the TilesetModel.
 * Property edits on several patterns go through ValueCommand with pattern ids as targets. Those
 * ids are turned into current indexes at each undo or redo, so the commands still find their
 * patterns after other commands have shifted indexes. The other commands derive from
 * TilesetEditorCommand and reach the model through the editor. PatternRecord snapshots a pattern
 * so that deleting and duplicating can rebuild it. The creating commands remove what they have
 * just made when a later step throws, then rethrow.
 */
#pragma once

// The undo commands of the tileset editor. Included by tileset_editor.cpp only.
#include "editor_kit/value_command.h"
#include "models/tileset_model.h"
#include "tileset_editor/tileset_editor.h"

#include <QList>
#include <QPair>
#include <QPoint>
#include <QRect>
#include <QStringList>
#include <QUndoCommand>

#include <functional>

namespace VelmoraEditor {
namespace TilesetEditorCommands {

/** Base of the commands that are not a property set on several targets. */
class TilesetEditorCommand : public QUndoCommand {
public:
  // Keeps the editor rather than the model; each get_model() call asks the editor for its model at
  // that moment.
  TilesetEditorCommand(TilesetEditor& editor, const QString& text) : QUndoCommand(text), editor(editor) {}

protected:
  TilesetModel& get_model() { return editor.get_model(); }

private:
  TilesetEditor& editor;
};

// Adapts a model getter that takes a pattern index to one that takes a pattern id, looking the
// index up at the time of the call; set_pattern_value below does the same for setters. A command
// holding ids still reaches its patterns after a rename, creation or deletion has moved their
// indexes.
template <typename Value, auto getter>
Value get_pattern_value(const TilesetModel& model, const QString& pattern_id) {
  return std::invoke(getter, model, model.id_to_index(pattern_id));
}

template <typename Value, auto setter>
void set_pattern_value(TilesetModel& model, const QString& pattern_id, const Value& value) {
  std::invoke(setter, model, model.id_to_index(pattern_id), value);
}

/**
 * \brief Sets one property of the selected patterns to one value; undo gives
 * each pattern its own value back. Both select the patterns.
 */
template <typename Value, auto getter, auto setter>
class SetPatternsPropertyCommand
    : public ValueCommand<TilesetModel, Value, &get_pattern_value<Value, getter>,
                          &set_pattern_value<Value, setter>, QString> {
  using Base = ValueCommand<TilesetModel, Value, &get_pattern_value<Value, getter>,
                            &set_pattern_value<Value, setter>, QString>;

public:
  // pattern_ids become the base's targets, and value is the single value that redo gives to all of
  // them.
  SetPatternsPropertyCommand(TilesetModel& model, const QStringList& pattern_ids, const Value& value,
                             const QString& text) :
      Base(model, pattern_ids, value, text), model(model) {}

  void undo() override {
    Base::undo();
    select();
  }

  void redo() override {
    Base::redo();
    select();
  }

protected:
  TilesetModel& get_model() { return model; }

  // Replaces the model's selection with the targets, each id turned into its index as it is now,
  // since the selection is kept as indexes while the targets are ids.
  void select() {
    QList<int> indexes;
    for (const QString& pattern_id : this->get_targets()) {
      indexes.append(model.id_to_index(pattern_id));
    }
    model.set_selected_indexes(indexes);
  }

private:
  // The same model handed to the base, kept here for select().
  TilesetModel& model;
};

using M = TilesetModel;
using SetPatternsGroundCommand =
    SetPatternsPropertyCommand<Velmora::Ground, &M::get_pattern_ground, &M::set_pattern_ground>;
using SetPatternsDefaultLayerCommand =
    SetPatternsPropertyCommand<int, &M::get_pattern_default_layer, &M::set_pattern_default_layer>;
using SetPatternsRepeatModeCommand = SetPatternsPropertyCommand<Velmora::PatternRepeatMode,
                                                                &M::get_pattern_repeat_mode,
                                                                &M::set_pattern_repeat_mode>;
using SetPatternsScrollingCommand =
    SetPatternsPropertyCommand<Velmora::PatternScrolling, &M::get_pattern_scrolling, &M::set_pattern_scrolling>;
using SetPatternsSeparationCommand =
    SetPatternsPropertyCommand<PatternSeparation, &M::get_pattern_separation, &M::set_pattern_separation>;
using SetPatternsFrameDelayCommand =
    SetPatternsPropertyCommand<int, &M::get_pattern_frame_delay, &M::set_pattern_frame_delay>;
using SetPatternsMirrorLoopCommand =
    SetPatternsPropertyCommand<bool, &M::is_pattern_mirror_loop, &M::set_pattern_mirror_loop>;

/**
 * \brief The number of frames: a pattern that goes down to one frame forgets
 * how its frames were laid out, so undo puts each layout back too.
 */
class SetPatternsNumFramesCommand
    : public SetPatternsPropertyCommand<int, &M::get_pattern_num_frames, &M::set_pattern_num_frames> {
  using Base = SetPatternsPropertyCommand<int, &M::get_pattern_num_frames, &M::set_pattern_num_frames>;

public:
  // Snapshots each pattern's separation before anything changes, one entry per id in the order of
  // pattern_ids; undo pairs them by position with get_targets().
  SetPatternsNumFramesCommand(TilesetModel& model, const QStringList& pattern_ids, int num_frames,
                              const QString& text) :
      Base(model, pattern_ids, num_frames, text) {
    for (const QString& pattern_id : pattern_ids) {
      separations_before.append(model.get_pattern_separation(model.id_to_index(pattern_id)));
    }
  }

  void undo() override {
    // Frame counts come back first, then each separation is written over them, so a pattern that
    // had gone down to one frame gets back its layout as well as its count.
    Base::undo();
    TilesetModel& model = get_model();
    const QStringList& pattern_ids = get_targets();
    for (qsizetype i = 0; i < pattern_ids.size(); ++i) {
      model.set_pattern_separation(model.id_to_index(pattern_ids.at(i)), separations_before.at(i));
    }
  }

private:
  QList<PatternSeparation> separations_before;
};

using SetBackgroundCommand =
    ValueCommand<TilesetModel, QColor, &M::get_background_color, &M::set_background_color>;
using SetBorderSetPatternsCommand =
    ValueCommand<TilesetModel, QStringList, &M::get_border_set_patterns, &M::set_border_set_patterns, QString>;
using SetBorderSetInnerCommand =
    ValueCommand<TilesetModel, bool, &M::is_border_set_inner, &M::set_border_set_inner, QString>;

// Moves one pattern, by index, between two absolute positions; both directions make it the only
// selected pattern.
class SetPatternPositionCommand : public TilesetEditorCommand {
public:
  SetPatternPositionCommand(TilesetEditor& editor, int index, const QPoint& before, const QPoint& after) :
      TilesetEditorCommand(editor, TilesetEditor::tr("Move pattern")), index(index), before(before),
      after(after) {}

  void undo() override { apply(before); }
  void redo() override { apply(after); }

private:
  void apply(const QPoint& position) {
    get_model().set_pattern_position(index, position);
    get_model().set_selected_index(index);
  }

  int index;
  QPoint before;
  QPoint after;
};

// Moves several patterns by an offset rather than to stored positions. Redo adds delta to each
// pattern's current top-left and undo subtracts it, e.g. (16, 32) moved by (8, 0) goes to (24, 32)
// and back to (16, 32). After either direction, the moved patterns are the selection.
class SetPatternsPositionCommand : public TilesetEditorCommand {
public:
  SetPatternsPositionCommand(TilesetEditor& editor, const QList<int>& indexes, const QPoint& delta) :
      TilesetEditorCommand(editor, TilesetEditor::tr("Move patterns")), indexes(indexes), delta(delta) {}

  void undo() override { translate(-delta); }
  void redo() override { translate(delta); }

private:
  void translate(const QPoint& translation) {
    TilesetModel& model = get_model();
    for (const int index : std::as_const(indexes)) {
      model.set_pattern_position(index, model.get_pattern_frame(index).topLeft() + translation);
    }
    model.set_selected_indexes(indexes);
  }

  QList<int> indexes;
  QPoint delta;
};

// Same scheme as SetPatternPositionCommand, but it stores the whole box before and after.
class ResizePatternCommand : public TilesetEditorCommand {
public:
  ResizePatternCommand(TilesetEditor& editor, int index, const QRect& before, const QRect& after) :
      TilesetEditorCommand(editor, TilesetEditor::tr("Resize pattern")), index(index), before(before),
      after(after) {}

  void undo() override { apply(before); }
  void redo() override { apply(after); }

private:
  void apply(const QRect& box) {
    get_model().set_pattern_box(index, box);
    get_model().set_selected_index(index);
  }

  int index;
  QRect before;
  QRect after;
};

// A rename can move the pattern to another index: set_pattern_id returns where it lands, redo
// stores that in index_after, and undo renames the pattern found there.
class SetPatternIdCommand : public TilesetEditorCommand {
public:
  SetPatternIdCommand(TilesetEditor& editor, int index, const QString& id_before, const QString& id_after) :
      TilesetEditorCommand(editor, TilesetEditor::tr("Pattern id")), index(index), id_before(id_before),
      id_after(id_after) {}

  void undo() override {
    get_model().set_pattern_id(index_after, id_before);
    // After renaming back, the index the pattern had before the rename is selected.
    get_model().set_selected_index(index);
  }

  void redo() override {
    index_after = get_model().set_pattern_id(index, id_after);
    get_model().set_selected_index(index_after);
  }

private:
  int index;
  // -1 until the first redo.
  int index_after = -1;
  QString id_before;
  QString id_after;
};

// Creates one pattern with a frame and a ground, then adds it to the current selection rather than
// replacing the selection.
class CreatePatternCommand : public TilesetEditorCommand {
public:
  CreatePatternCommand(TilesetEditor& editor, const QString& pattern_id, const QRect& frame,
                       Velmora::Ground ground) :
      TilesetEditorCommand(editor, TilesetEditor::tr("Create pattern")), pattern_id(pattern_id), frame(frame),
      ground(ground) {}

  // Deletes by the index that the last redo recorded.
  void undo() override { get_model().delete_pattern(index); }

  void redo() override {
    TilesetModel& model = get_model();
    index = model.create_pattern(pattern_id, frame);
    // If the ground cannot be set, the pattern just made is deleted before the exception goes on,
    // so a failed redo leaves no half-made pattern.
    try {
      model.set_pattern_ground(index, ground);
    } catch (...) {
      model.delete_pattern(index);
      throw;
    }
    model.add_to_selected(index);
  }

private:
  int index = -1;
  QString pattern_id;
  QRect frame;
  Velmora::Ground ground;
};

/** The properties of a pattern that a copy or a restored pattern takes, the number of frames before the rest. */
struct PatternRecord {
  QString id;
  QRect frame;
  // These defaults apply only to a record that read() has not filled; read() overwrites every
  // field.
  Velmora::Ground ground = Velmora::Ground::TRAVERSABLE;
  int default_layer = 0;
  Velmora::PatternScrolling scrolling = Velmora::PatternScrolling::NONE;
  int num_frames = 1;
  PatternSeparation separation = PatternSeparation::HORIZONTAL;
  int frame_delay = 0;
  bool mirror_loop = false;
  Velmora::PatternRepeatMode repeat_mode = Velmora::PatternRepeatMode::ALL;

  // Copies every stored property of the pattern at index, including its id, as the model has them
  // at the time of the call.
  static PatternRecord read(const TilesetModel& model, int index) {
    PatternRecord record;
    record.id = model.index_to_id(index);
    record.frame = model.get_pattern_frame(index);
    record.ground = model.get_pattern_ground(index);
    record.default_layer = model.get_pattern_default_layer(index);
    record.scrolling = model.get_pattern_scrolling(index);
    record.num_frames = model.get_pattern_num_frames(index);
    record.separation = model.get_pattern_separation(index);
    record.frame_delay = model.get_pattern_frame_delay(index);
    record.mirror_loop = model.is_pattern_mirror_loop(index);
    record.repeat_mode = model.get_pattern_repeat_mode(index);
    return record;
  }

  /** Creates the pattern with its properties; returns its index. */
  int create(TilesetModel& model, const QString& pattern_id, const QRect& first_frame) const {
    const int index = model.create_pattern(pattern_id, first_frame);
    try {
      model.set_pattern_ground(index, ground);
      model.set_pattern_default_layer(index, default_layer);
      model.set_pattern_scrolling(index, scrolling);
      model.set_pattern_num_frames(index, num_frames);
      model.set_pattern_separation(index, separation);
      // A record with a single frame skips the frame delay, so the new pattern keeps whatever
      // delay the model gives it.
      if (num_frames > 1) {
        model.set_pattern_frame_delay(index, frame_delay);
      }
      model.set_pattern_mirror_loop(index, mirror_loop);
      model.set_pattern_repeat_mode(index, repeat_mode);
    } catch (...) {
      // The half-made pattern is found again by its id and deleted, and the exception continues to
      // the caller.
      model.delete_pattern(model.id_to_index(pattern_id));
      throw;
    }
    return index;
  }
};

// Copies each source pattern, with all recorded properties, under a new id and with its frame
// shifted by delta; the copies replace the selection.
class DuplicatePatternsCommand : public TilesetEditorCommand {
public:
  DuplicatePatternsCommand(TilesetEditor& editor, const QStringList& source_ids, const QPoint& delta) :
      TilesetEditorCommand(editor, TilesetEditor::tr("Duplicate")), source_ids(source_ids), delta(delta) {}

  void undo() override {
    TilesetModel& model = get_model();
    for (const QString& copy_id : std::as_const(copy_ids)) {
      model.delete_pattern(model.id_to_index(copy_id));
    }
  }

  void redo() override {
    TilesetModel& model = get_model();
    model.clear_selection();
    copy_ids.clear();
    try {
      for (const QString& source_id : std::as_const(source_ids)) {
        // The source is read at redo time, so a copy takes the source's properties as they are
        // then.
        const PatternRecord source = PatternRecord::read(model, model.id_to_index(source_id));
        // A fresh id is chosen on each redo; copy_ids remembers them so that undo can find the
        // copies by id.
        const QString copy_id = model.get_unique_pattern_id(source_id);
        source.create(model, copy_id, source.frame.translated(delta));
        // Appended only after create() succeeded; a failing create() removes its own pattern, so
        // copy_ids holds only copies that were fully made.
        copy_ids.append(copy_id);
        model.add_to_selected(model.id_to_index(copy_id));
      }
    } catch (...) {
      // No copy of a failed duplication stays.
      undo();
      // Cleared so that a later undo() of this command deletes nothing.
      copy_ids.clear();
      throw;
    }
  }

private:
  QStringList source_ids;
  QStringList copy_ids;
  QPoint delta;
};

// Records every pattern in the constructor, before any deletion; redo and undo then work by id.
class DeletePatternsCommand : public TilesetEditorCommand {
public:
  DeletePatternsCommand(TilesetEditor& editor, const QList<int>& indexes) :
      TilesetEditorCommand(editor, TilesetEditor::tr("Delete")) {
    for (const int index : indexes) {
      records.append(PatternRecord::read(get_model(), index));
    }
  }

  void undo() override {
    TilesetModel& model = get_model();
    for (const PatternRecord& record : std::as_const(records)) {
      // Each record is rebuilt under its old id with its first frame; the model decides where it
      // lands, so the indexes to select are looked up afterwards.
      record.create(model, record.id, record.frame);
    }
    QList<int> indexes;
    for (const PatternRecord& record : std::as_const(records)) {
      indexes.append(model.id_to_index(record.id));
    }
    model.set_selected_indexes(indexes);
  }

  void redo() override {
    TilesetModel& model = get_model();
    QList<int> indexes;
    for (const PatternRecord& record : std::as_const(records)) {
      indexes.append(model.id_to_index(record.id));
    }
    // The ids are turned into current indexes and all of them are deleted in one call.
    model.delete_patterns(indexes);
  }

private:
  QList<PatternRecord> records;
};

// Creates a contour and gives it its patterns; if setting the patterns throws, the new contour is
// deleted and the exception continues.
class CreateBorderSetCommand : public TilesetEditorCommand {
public:
  CreateBorderSetCommand(TilesetEditor& editor, const QString& border_set_id, const QStringList& pattern_ids) :
      TilesetEditorCommand(editor, TilesetEditor::tr("Create contour")), border_set_id(border_set_id),
      pattern_ids(pattern_ids) {}

  void undo() override { get_model().delete_border_set(border_set_id); }

  void redo() override {
    TilesetModel& model = get_model();
    model.create_border_set(border_set_id);
    try {
      model.set_border_set_patterns(border_set_id, pattern_ids);
    } catch (...) {
      model.delete_border_set(border_set_id);
      throw;
    }
  }

private:
  QString border_set_id;
  QStringList pattern_ids;
};

class DeleteBorderSetsCommand : public TilesetEditorCommand {
public:
  DeleteBorderSetsCommand(TilesetEditor& editor, const QStringList& border_set_ids) :
      TilesetEditorCommand(editor, TilesetEditor::tr("Delete contour")) {
    // Snapshots the id, patterns and inner flag of each contour before any is deleted; undo
    // recreates them in the same order, setting patterns before the inner flag.
    for (const QString& border_set_id : border_set_ids) {
      records.append({border_set_id, get_model().get_border_set_patterns(border_set_id),
                      get_model().is_border_set_inner(border_set_id)});
    }
  }

  void undo() override {
    TilesetModel& model = get_model();
    for (const Record& record : std::as_const(records)) {
      model.create_border_set(record.id);
      model.set_border_set_patterns(record.id, record.pattern_ids);
      model.set_border_set_inner(record.id, record.inner);
    }
  }

  void redo() override {
    for (const Record& record : std::as_const(records)) {
      get_model().delete_border_set(record.id);
    }
  }

private:
  struct Record {
    QString id;
    QStringList pattern_ids;
    bool inner = false;
  };

  QList<Record> records;
};

// Each entry names a contour and one BorderKind in it. Redo writes an empty id into every listed
// slot, and undo writes back the ids recorded by the constructor.
class DeleteBorderSetPatternsCommand : public TilesetEditorCommand {
public:
  using Pattern = QPair<QString, BorderKind>;

  DeleteBorderSetPatternsCommand(TilesetEditor& editor, const QList<Pattern>& patterns) :
      TilesetEditorCommand(editor, TilesetEditor::tr("Delete contour pattern")), patterns(patterns) {
    for (const Pattern& pattern : patterns) {
      pattern_ids_before.append(get_model().get_border_set_pattern(pattern.first, pattern.second));
    }
  }

  void undo() override {
    // Walks the list backwards, the reverse of redo's order.
    for (qsizetype i = patterns.size() - 1; i >= 0; --i) {
      get_model().set_border_set_pattern(patterns.at(i).first, patterns.at(i).second, pattern_ids_before.at(i));
    }
  }

  void redo() override {
    for (const Pattern& pattern : std::as_const(patterns)) {
      get_model().set_border_set_pattern(pattern.first, pattern.second, QString());
    }
  }

private:
  QList<Pattern> patterns;
  // One entry per pair, in the order of patterns.
  QStringList pattern_ids_before;
};

// Renames a contour by id in both directions and leaves the selection as it is.
class SetBorderSetIdCommand : public TilesetEditorCommand {
public:
  SetBorderSetIdCommand(TilesetEditor& editor, const QString& id_before, const QString& id_after) :
      TilesetEditorCommand(editor, TilesetEditor::tr("Border set id")), id_before(id_before),
      id_after(id_after) {}

  void undo() override { get_model().set_border_set_id(id_after, id_before); }
  void redo() override { get_model().set_border_set_id(id_before, id_after); }

private:
  QString id_before;
  QString id_after;
};

}  // namespace TilesetEditorCommands
}  // namespace VelmoraEditor
