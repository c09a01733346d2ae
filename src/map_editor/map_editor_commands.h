#pragma once

// The undo commands of the map editor. Included by the map editor's own sources only.
#include "editor_kit/value_command.h"
#include "map/entity_index.h"
#include "map/map_model.h"

#include <QList>
#include <QMap>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <QString>
#include <QUndoCommand>

namespace VelmoraEditor {

class MapEditor;
class MapView;

namespace MapEditorCommands {

/** The ids of the commands that merge: the steps of one drag make one undo step. */
enum CommandId { MOVE_ENTITIES = 1, RESIZE_ENTITIES = 2 };

// The map's own properties: no selection, the side panel follows the model.
using SetSizeCommand = ValueCommand<MapModel, QSize, &MapModel::get_size, &MapModel::set_size>;
using SetWorldCommand = ValueCommand<MapModel, QString, &MapModel::get_world, &MapModel::set_world>;
using SetFloorCommand = ValueCommand<MapModel, int, &MapModel::get_floor, &MapModel::set_floor>;
using SetLocationCommand = ValueCommand<MapModel, QPoint, &MapModel::get_location, &MapModel::set_location>;
using SetTilesetCommand = ValueCommand<MapModel, QString, &MapModel::get_tileset_id, &MapModel::set_tileset_id>;
using SetMusicCommand = ValueCommand<MapModel, QString, &MapModel::get_music_id, &MapModel::set_music_id>;

/** Base of the commands that change entities or the layer range: they reach the map and the view through the editor. */
class MapEditorCommand : public QUndoCommand {
public:
  MapEditorCommand(MapEditor& editor, const QString& text);

protected:
  MapEditor& get_editor() { return editor; }
  MapModel& get_map();
  MapView& get_map_view();
  /** Selects exactly these entities in the view. */
  void select(const EntityIndexes& indexes);
  /** Whether a step over that many entities shows the busy cursor (MapEditor::busy_entity_count). */
  static bool is_big(qsizetype num_entities);

private:
  MapEditor& editor;
};

/** Raises or lowers one end of the layer range; the entities of the layers that leave are kept for undo. */
class SetLayerRangeCommand : public MapEditorCommand {
public:
  enum class End { MIN, MAX };

  SetLayerRangeCommand(MapEditor& editor, End end, int layer);
  void undo() override;
  void redo() override;

private:
  AddableEntities set_layer(int layer);

  End end;
  int before;
  int after;
  AddableEntities removed;
};

class SetMinLayerCommand : public SetLayerRangeCommand {
public:
  SetMinLayerCommand(MapEditor& editor, int layer) : SetLayerRangeCommand(editor, End::MIN, layer) {}
};

class SetMaxLayerCommand : public SetLayerRangeCommand {
public:
  SetMaxLayerCommand(MapEditor& editor, int layer) : SetLayerRangeCommand(editor, End::MAX, layer) {}
};

/** Replaces an entity by an edited copy, which may go to another layer. */
class EditEntityCommand : public MapEditorCommand {
public:
  /** Takes the edited copy over. */
  EditEntityCommand(MapEditor& editor, const EntityIndex& index, EntityModelPtr entity_after);
  void undo() override;
  void redo() override;

private:
  EntityIndex index_before;
  EntityIndex index_after;
  EntityModelPtr entity_before;
  EntityModelPtr entity_after;
  EntityIndex default_destination_index;
  bool entity_after_is_default_destination = false;
};

/** Moves entities by a translation; the steps of one drag merge. */
class MoveEntitiesCommand : public MapEditorCommand {
public:
  MoveEntitiesCommand(MapEditor& editor, const EntityIndexes& indexes, const QPoint& translation,
                      bool allow_merge_to_previous);
  void undo() override;
  void redo() override;
  int id() const override;
  bool mergeWith(const QUndoCommand* other) override;

private:
  void move(const QPoint& translation);

  EntityIndexes indexes;
  QPoint translation;
  bool allow_merge_to_previous;
};

/** Gives entities new boxes; the steps of one drag merge, keeping the boxes from before the first. */
class ResizeEntitiesCommand : public MapEditorCommand {
public:
  ResizeEntitiesCommand(MapEditor& editor, const QMap<EntityIndex, QRect>& boxes, bool allow_merge_to_previous);
  void undo() override;
  void redo() override;
  int id() const override;
  bool mergeWith(const QUndoCommand* other) override;

private:
  void apply(const QMap<EntityIndex, QRect>& boxes);

  QMap<EntityIndex, QRect> boxes_before;
  QMap<EntityIndex, QRect> boxes_after;
  bool allow_merge_to_previous;
};

/** Turns static tiles into dynamic tiles, or the reverse; the new entities go to the end of their part of their layer. */
class ConvertTilesCommand : public MapEditorCommand {
public:
  enum class Direction { TO_DYNAMIC, FROM_DYNAMIC };

  ConvertTilesCommand(MapEditor& editor, const EntityIndexes& indexes, Direction direction);
  void undo() override;
  void redo() override;

private:
  EntityIndexes indexes_before;
  EntityIndexes indexes_after;
  AddableEntities removed;
  Direction direction;
};

class ConvertTilesToDynamicCommand : public ConvertTilesCommand {
public:
  ConvertTilesToDynamicCommand(MapEditor& editor, const EntityIndexes& indexes) :
      ConvertTilesCommand(editor, indexes, Direction::TO_DYNAMIC) {}
};

class ConvertTilesFromDynamicCommand : public ConvertTilesCommand {
public:
  ConvertTilesFromDynamicCommand(MapEditor& editor, const EntityIndexes& indexes) :
      ConvertTilesCommand(editor, indexes, Direction::FROM_DYNAMIC) {}
};

/** Gives tiles another pattern, each resized to a multiple of its new pattern's size when that size is valid. */
class ChangeTilesPatternCommand : public MapEditorCommand {
public:
  ChangeTilesPatternCommand(MapEditor& editor, const EntityIndexes& indexes, const QString& pattern_id);
  void undo() override;
  void redo() override;

private:
  EntityIndexes indexes;
  QList<QString> patterns_before;
  QList<QSize> sizes_before;
  QString pattern_id;
};

/** Turns entities to a direction; a size that the new direction refuses becomes the type's valid size. */
class SetEntitiesDirectionCommand : public MapEditorCommand {
public:
  SetEntitiesDirectionCommand(MapEditor& editor, const EntityIndexes& indexes, int direction);
  void undo() override;
  void redo() override;

private:
  EntityIndexes indexes;
  QList<int> directions_before;
  QList<QSize> sizes_before;
  int direction;
};

/** Moves entities to other layers: one layer for all, or one layer up or down each. */
class ChangeEntitiesLayerCommand : public MapEditorCommand {
public:
  ChangeEntitiesLayerCommand(MapEditor& editor, const EntityIndexes& indexes, const QList<int>& layers,
                             const QString& text);
  void undo() override;
  void redo() override;

private:
  EntityIndexes indexes_before;
  EntityIndexes indexes_intermediate;
  EntityIndexes indexes_after;
  QList<int> layers;
};

class SetEntitiesLayerCommand : public ChangeEntitiesLayerCommand {
public:
  SetEntitiesLayerCommand(MapEditor& editor, const EntityIndexes& indexes, int layer);
};

class IncreaseEntitiesLayerCommand : public ChangeEntitiesLayerCommand {
public:
  IncreaseEntitiesLayerCommand(MapEditor& editor, const EntityIndexes& indexes);
};

class DecreaseEntitiesLayerCommand : public ChangeEntitiesLayerCommand {
public:
  DecreaseEntitiesLayerCommand(MapEditor& editor, const EntityIndexes& indexes);
};

/** Brings entities to the front or to the back of their part of their layer, keeping their relative order. */
class BringEntitiesCommand : public MapEditorCommand {
public:
  enum class Side { FRONT, BACK };

  BringEntitiesCommand(MapEditor& editor, const EntityIndexes& indexes, Side side);
  void undo() override;
  void redo() override;

private:
  EntityIndexes indexes_before;
  EntityIndexes indexes_after;
  Side side;
};

class BringEntitiesToFrontCommand : public BringEntitiesCommand {
public:
  BringEntitiesToFrontCommand(MapEditor& editor, const EntityIndexes& indexes) :
      BringEntitiesCommand(editor, indexes, Side::FRONT) {}
};

class BringEntitiesToBackCommand : public BringEntitiesCommand {
public:
  BringEntitiesToBackCommand(MapEditor& editor, const EntityIndexes& indexes) :
      BringEntitiesCommand(editor, indexes, Side::BACK) {}
};

/** Locks or unlocks entities; undo gives each its own flag back. */
class SetEntitiesLockedCommand : public MapEditorCommand {
public:
  SetEntitiesLockedCommand(MapEditor& editor, const EntityIndexes& indexes, bool locked);
  void undo() override;
  void redo() override;

private:
  EntityIndexes indexes;
  QList<bool> locked_before;
  bool locked;
};

/** Puts entities in a new group, or out of every group; undo gives each its own group back. */
class SetEntitiesGroupCommand : public MapEditorCommand {
public:
  SetEntitiesGroupCommand(MapEditor& editor, const EntityIndexes& indexes, bool grouped);
  void undo() override;
  void redo() override;

private:
  void done();

  EntityIndexes indexes;
  QList<int> groups_before;
  bool grouped;
  int group = 0;
};

class GroupEntitiesCommand : public SetEntitiesGroupCommand {
public:
  GroupEntitiesCommand(MapEditor& editor, const EntityIndexes& indexes) :
      SetEntitiesGroupCommand(editor, indexes, true) {}
};

class UngroupEntitiesCommand : public SetEntitiesGroupCommand {
public:
  UngroupEntitiesCommand(MapEditor& editor, const EntityIndexes& indexes) :
      SetEntitiesGroupCommand(editor, indexes, false) {}
};

/** Puts new entities on the map, selected with the selection kept (none when it is replaced). */
class AddEntitiesCommand : public MapEditorCommand {
public:
  /** Takes the entities over, leaving the caller's queue empty. */
  AddEntitiesCommand(MapEditor& editor, AddableEntities&& entities, bool replace_selection);
  void undo() override;
  void redo() override;

private:
  AddableEntities entities;
  EntityIndexes indexes;
  EntityIndexes selection_kept;
};

/** Deletes entities; undo puts them back at their places, selected. */
class RemoveEntitiesCommand : public MapEditorCommand {
public:
  RemoveEntitiesCommand(MapEditor& editor, const EntityIndexes& indexes);
  void undo() override;
  void redo() override;

private:
  EntityIndexes indexes;
  AddableEntities removed;
};

}  // namespace MapEditorCommands
}  // namespace VelmoraEditor
