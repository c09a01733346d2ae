/*
 * Implements the map editor's undoable edits as QUndoCommand subclasses that reach the map model
 * and its view through the editor. Each redo applies a change and each undo reverses it from state
 * the command kept: values read before the change, entities that remove_entities handed back, or
 * entity indexes as they stood before and after. Index lists are mostly sorted before the map gets
 * them. Indexes are recomputed wherever removals or insertions shift entities within a layer. Big
 * steps show a busy cursor, several wrap their edits in a BulkMode guard, and most end by
 * selecting the touched entities in the view.
 */
#include "map_editor/map_editor_commands.h"
#include "editor_kit/busy_cursor.h"
#include "map/entities/dynamic_tile.h"
#include "map/entities/entity_model.h"
#include "map/entities/tile.h"
#include "map_editor/map_editor.h"
#include "map_editor/map_scene.h"
#include "map_editor/map_view.h"

#include <algorithm>
#include <map>
#include <utility>

namespace VelmoraEditor {
namespace MapEditorCommands {

namespace {

/** Keeps the map in bulk mode while it lives, then puts back the mode it found, also when a change throws. */
class BulkMode {
public:
  // The old mode is read before bulk mode is switched on, so nested guards each restore what they
  // found and only the outermost one turns bulk mode off.
  explicit BulkMode(MapModel& map) : map(map), was_bulk(map.is_bulk_mode()) { map.set_bulk_mode(true); }
  ~BulkMode() { map.set_bulk_mode(was_bulk); }

  // A copy would restore the saved mode twice, so copying is refused.
  BulkMode(const BulkMode&) = delete;
  BulkMode& operator=(const BulkMode&) = delete;

private:
  MapModel& map;
  bool was_bulk;
};

// Takes the list by value and returns it sorted, so callers keep their own order untouched.
EntityIndexes sorted(EntityIndexes indexes) {
  std::sort(indexes.begin(), indexes.end());
  return indexes;
}

/**
 * \brief The places of entities once others were inserted among them.
 * \param indexes Places before the insertion.
 * \param inserted The places of the inserted entities once all are in, ascending.
 */
EntityIndexes shifted_by_insertion(const EntityIndexes& indexes, const EntityIndexes& inserted) {
  // The inserted places must be ascending: each earlier insertion at or before an index pushes it
  // up one, and the next comparison uses the pushed value. E.g. a kept entity at (0, 2) with
  // insertions at (0, 1) and (0, 3) becomes 3 after the first, then 4 after the second.
  EntityIndexes result;
  for (EntityIndex index : indexes) {
    for (const EntityIndex& new_index : inserted) {
      // Only insertions in the same layer shift an entity, and an insertion exactly at its old
      // place pushes it up.
      if (new_index.layer == index.layer && new_index.index <= index.index) {
        ++index.index;
      }
    }
    result.append(index);
  }
  return result;
}

}  // namespace

// ---------------------------------------------------------------- Base

MapEditorCommand::MapEditorCommand(MapEditor& editor, const QString& text) : QUndoCommand(text), editor(editor) {}

MapModel& MapEditorCommand::get_map() {
  return editor.get_map();
}

MapView& MapEditorCommand::get_map_view() {
  return editor.get_map_view();
}

// The threshold counts as big, so a step over exactly busy_entity_count entities already shows the
// busy cursor.
bool MapEditorCommand::is_big(qsizetype num_entities) {
  return num_entities >= MapEditor::busy_entity_count;
}

void MapEditorCommand::select(const EntityIndexes& indexes) {
  get_map_view().set_selected_entities(indexes);
}

// ---------------------------------------------------------------- Layer range

SetLayerRangeCommand::SetLayerRangeCommand(MapEditor& editor, End end, int layer) :
    MapEditorCommand(editor, end == End::MIN ? MapEditor::tr("Lowest layer") : MapEditor::tr("Highest layer")),
    end(end),
    before(end == End::MIN ? editor.get_map().get_min_layer() : editor.get_map().get_max_layer()),
    after(layer) {}

// The map returns the entities of the layers that drop out of the range, which redo keeps for
// undo.
AddableEntities SetLayerRangeCommand::set_layer(int layer) {
  return end == End::MIN ? get_map().set_min_layer(layer) : get_map().set_max_layer(layer);
}

void SetLayerRangeCommand::redo() {
  // The whole map's entity count decides the busy cursor, since changing the range may touch any
  // layer.
  const BusyCursor busy(is_big(get_map().get_num_entities()));
  removed = set_layer(after);
}

void SetLayerRangeCommand::undo() {
  const BusyCursor busy(is_big(get_map().get_num_entities()));
  // The layers that redo removed come back empty, then get their entities back.
  set_layer(before);
  // The removed queue is moved into the map and then cleared, so a later redo fills it afresh.
  get_map().add_entities(std::move(removed));
  removed.clear();
}

// ---------------------------------------------------------------- Edit

EditEntityCommand::EditEntityCommand(MapEditor& editor, const EntityIndex& index, EntityModelPtr entity_after) :
    MapEditorCommand(editor, MapEditor::tr("Edit entity")),
    index_before(index),
    entity_after(std::move(entity_after)) {
  // The edited copy is checked once here, because redo moves it into the map and the pointer is
  // empty until undo gives it back.
  entity_after_is_default_destination = this->entity_after->get_type() == EntityType::DESTINATION &&
                                        this->entity_after->get_field("default").toBool();
}

void EditEntityCommand::redo() {
  MapModel& map = get_map();
  // An entity that keeps its layer is put back at its own place.
  index_after = index_before;
  const int layer = entity_after->get_layer();
  if (layer != index_before.layer) {
    // A dynamic entity goes last in its new layer, a static tile right after the static tiles there.
    index_after = EntityIndex(layer, entity_after->is_dynamic() ? map.get_num_entities(layer) : map.get_num_tiles(layer));
  }

  // The current default destination is looked up before anything changes, and kept so that undo
  // can give it back its flag.
  default_destination_index = map.find_default_destination_index();
  // Only when the edited entity becomes the default while another entity holds that role does the
  // other one lose its flag.
  const bool other_default = entity_after_is_default_destination && default_destination_index.is_valid() &&
                             default_destination_index != index_before;
  if (other_default) {
    map.set_entity_field(default_destination_index, "default", false);
  }

  try {
    // The old entity is taken out first and kept as entity_before for undo. When the layer
    // changes, index_after was counted in the other layer, so this removal does not shift it.
    AddableEntities removed = map.remove_entities({ index_before });
    entity_before = std::move(removed.front().entity);
    AddableEntities added;
    added.emplace_back(std::move(entity_after), index_after);
    try {
      map.add_entities(std::move(added));
    } catch (...) {
      entity_after = std::move(added.front().entity);
      AddableEntities back;
      back.emplace_back(std::move(entity_before), index_before);
      map.add_entities(std::move(back));
      throw;
    }
  } catch (...) {
    // Any failure, including the removal, gives the other entity its default flag back, so the map
    // is left as it was.
    if (other_default) {
      map.set_entity_field(default_destination_index, "default", true);
    }
    throw;
  }

  get_map_view().clear_selection();
  get_map_view().set_selected_entity_and_group(index_after);
}

void EditEntityCommand::undo() {
  MapModel& map = get_map();
  // Undo swaps the two entities back and keeps the edited copy for the next redo.
  AddableEntities removed = map.remove_entities({ index_after });
  entity_after = std::move(removed.front().entity);
  AddableEntities back;
  back.emplace_back(std::move(entity_before), index_before);
  map.add_entities(std::move(back));
  // This is the same test redo used to clear the other default destination, rebuilt from the
  // fields redo stored.
  if (entity_after_is_default_destination && default_destination_index.is_valid() &&
      default_destination_index != index_before) {
    map.set_entity_field(default_destination_index, "default", true);
  }
  get_map_view().clear_selection();
  get_map_view().set_selected_entity_and_group(index_before);
}

// ---------------------------------------------------------------- Move

MoveEntitiesCommand::MoveEntitiesCommand(MapEditor& editor, const EntityIndexes& indexes, const QPoint& translation,
                                         bool allow_merge_to_previous) :
    MapEditorCommand(editor, MapEditor::tr("Move entities")),
    indexes(indexes),
    translation(translation),
    allow_merge_to_previous(allow_merge_to_previous) {}

/** In bulk mode: the views follow a move of many entities once. */
void MoveEntitiesCommand::move(const QPoint& translation) {
  // The guard is placed before the loop, so every entity moves inside one bulk phase.
  const BulkMode bulk(get_map());
  for (const EntityIndex& index : std::as_const(indexes)) {
    get_map().add_entity_xy(index, translation);
  }
  select(indexes);
}

void MoveEntitiesCommand::redo() {
  const BusyCursor busy(is_big(indexes.size()));
  move(translation);
}

void MoveEntitiesCommand::undo() {
  const BusyCursor busy(is_big(indexes.size()));
  move(-translation);
}

int MoveEntitiesCommand::id() const {
  return MOVE_ENTITIES;
}

// QUndoStack offers the newer command to the older one. Merging only happens when the newer step
// allows it, so a new drag starts a new undo step.
bool MoveEntitiesCommand::mergeWith(const QUndoCommand* other) {
  if (other->id() != id()) {
    return false;
  }
  const auto& next = static_cast<const MoveEntitiesCommand&>(*other);
  if (!next.allow_merge_to_previous) {
    return false;
  }
  // The translations add up: (3, 0) then (2, 1) gives (5, 1), and one undo moves back by (-5, -1).
  // The entity list of the newer step is not read.
  translation += next.translation;
  return true;
}

// ---------------------------------------------------------------- Resize

ResizeEntitiesCommand::ResizeEntitiesCommand(MapEditor& editor, const QMap<EntityIndex, QRect>& boxes,
                                             bool allow_merge_to_previous) :
    MapEditorCommand(editor, MapEditor::tr("Resize entities")),
    boxes_after(boxes),
    allow_merge_to_previous(allow_merge_to_previous) {
  // The boxes from before are read from the map at construction, so they must be taken before the
  // resize is applied.
  for (auto it = boxes.cbegin(); it != boxes.cend(); ++it) {
    boxes_before.insert(it.key(), editor.get_map().get_entity_bounding_box(it.key()));
  }
}

void ResizeEntitiesCommand::apply(const QMap<EntityIndex, QRect>& boxes) {
  for (auto it = boxes.cbegin(); it != boxes.cend(); ++it) {
    get_map().set_entity_bounding_box(it.key(), it.value());
  }
  select(boxes.keys());
}

void ResizeEntitiesCommand::redo() {
  const BusyCursor busy(is_big(boxes_after.size()));
  apply(boxes_after);
}

void ResizeEntitiesCommand::undo() {
  const BusyCursor busy(is_big(boxes_after.size()));
  apply(boxes_before);
}

int ResizeEntitiesCommand::id() const {
  return RESIZE_ENTITIES;
}

bool ResizeEntitiesCommand::mergeWith(const QUndoCommand* other) {
  if (other->id() != id()) {
    return false;
  }
  const auto& next = static_cast<const ResizeEntitiesCommand&>(*other);
  if (!next.allow_merge_to_previous) {
    return false;
  }
  // Later boxes win, while a box from before the first step stays untouched. Undo then returns
  // each entity to where it was before the whole drag.
  for (auto it = next.boxes_after.cbegin(); it != next.boxes_after.cend(); ++it) {
    boxes_after.insert(it.key(), it.value());
    // An entity that only a later step resized keeps its box from before that step.
    if (!boxes_before.contains(it.key())) {
      boxes_before.insert(it.key(), next.boxes_before.value(it.key()));
    }
  }
  return true;
}

// ---------------------------------------------------------------- Convert

ConvertTilesCommand::ConvertTilesCommand(MapEditor& editor, const EntityIndexes& indexes, Direction direction) :
    MapEditorCommand(editor, MapEditor::tr("Convert tiles")),
    indexes_before(sorted(indexes)),
    direction(direction) {}

// The new entities are built before the old tiles are removed, because create_from_normal_tile and
// create_from_dynamic_tile read the tile at its current index.
void ConvertTilesCommand::redo() {
  const BusyCursor busy(is_big(indexes_before.size()));
  MapModel& map = get_map();
  AddableEntities converted;
  for (const EntityIndex& index : std::as_const(indexes_before)) {
    EntityModelPtr entity = direction == Direction::TO_DYNAMIC ? DynamicTile::create_from_normal_tile(map, index)
                                                               : Tile::create_from_dynamic_tile(map, index);
    // Same layer; the place comes below, once the old tiles are gone.
    entity->set_layer(index.layer);
    converted.emplace_back(std::move(entity), EntityIndex(index.layer, 0));
  }

  // indexes_before is sorted, like every list this file passes to remove_entities. The returned
  // entities are kept for undo.
  removed = map.remove_entities(indexes_before);

  // Dynamic tiles go last in their layer, static tiles right after the static tiles of theirs.
  std::map<int, int> counts;
  // Counts are read after removal. Converting to dynamic uses all entities of the layer, so new
  // dynamic tiles go last. Converting back uses the tile count, so new tiles go right after the
  // static tiles.
  for (int layer = map.get_min_layer(); layer <= map.get_max_layer(); ++layer) {
    counts[layer] = direction == Direction::TO_DYNAMIC ? map.get_num_entities(layer) : map.get_num_tiles(layer);
  }
  indexes_after.clear();
  for (AddableEntity& entity : converted) {
    // Each new entity takes the next free slot, in the sorted order of the old tiles. E.g. a layer
    // left with 3 tiles and 2 dynamic tiles gives two new dynamic tiles indexes 5 and 6.
    entity.index.index = counts[entity.index.layer]++;
    indexes_after.append(entity.index);
  }
  try {
    map.add_entities(std::move(converted));
  } catch (...) {
    // If adding fails, the removed tiles go back so the map is unchanged, and the queue is cleared
    // before rethrowing.
    map.add_entities(std::move(removed));
    removed.clear();
    throw;
  }
  select(indexes_after);
}

void ConvertTilesCommand::undo() {
  const BusyCursor busy(is_big(indexes_before.size()));
  MapModel& map = get_map();
  // The converted entities are removed in sorted order, and the original tiles return at their
  // saved places.
  map.remove_entities(sorted(indexes_after));
  map.add_entities(std::move(removed));
  removed.clear();
  select(indexes_before);
}

// ---------------------------------------------------------------- Pattern

ChangeTilesPatternCommand::ChangeTilesPatternCommand(MapEditor& editor, const EntityIndexes& indexes,
                                                     const QString& pattern_id) :
    MapEditorCommand(editor, MapEditor::tr("Change pattern")),
    indexes(indexes),
    pattern_id(pattern_id) {
  // Patterns and sizes are recorded at construction, in the same order as indexes, which undo
  // relies on.
  const MapModel& map = editor.get_map();
  for (const EntityIndex& index : indexes) {
    patterns_before.append(map.get_entity_field(index, "pattern").toString());
    sizes_before.append(map.get_entity_size(index));
  }
}

void ChangeTilesPatternCommand::redo() {
  const BusyCursor busy(is_big(indexes.size()));
  MapModel& map = get_map();
  for (const EntityIndex& index : std::as_const(indexes)) {
    map.set_entity_field(index, "pattern", pattern_id);
    // The snapped size is applied only when the map accepts it. Otherwise the tile keeps its old
    // size with the new pattern.
    const QSize size = map.get_entity_closest_snapped_size(index);
    if (map.is_entity_size_valid(index, size)) {
      map.set_entity_size(index, size);
    }
  }
  select(indexes);
  // The scene is redrawn explicitly, since a pattern change alters what the tiles look like.
  get_map_view().get_scene()->redraw_entities(indexes);
}

void ChangeTilesPatternCommand::undo() {
  const BusyCursor busy(is_big(indexes.size()));
  MapModel& map = get_map();
  for (qsizetype i = 0; i < indexes.size(); ++i) {
    map.set_entity_field(indexes.at(i), "pattern", patterns_before.at(i));
    // Undo always restores the old size, whether or not redo changed it.
    map.set_entity_size(indexes.at(i), sizes_before.at(i));
  }
  select(indexes);
  get_map_view().get_scene()->redraw_entities(indexes);
}

// ---------------------------------------------------------------- Direction

SetEntitiesDirectionCommand::SetEntitiesDirectionCommand(MapEditor& editor, const EntityIndexes& indexes,
                                                         int direction) :
    MapEditorCommand(editor, MapEditor::tr("Set direction")),
    indexes(indexes),
    direction(direction) {}

void SetEntitiesDirectionCommand::redo() {
  const BusyCursor busy(is_big(indexes.size()));
  MapModel& map = get_map();
  // The previous directions and sizes are recorded afresh on each redo, so undo restores the state
  // this redo found.
  directions_before.clear();
  sizes_before.clear();
  for (const EntityIndex& index : std::as_const(indexes)) {
    // Only a size that was valid and became invalid is replaced. A size that was already invalid
    // is left alone.
    const bool was_valid = map.is_entity_size_valid(index);
    directions_before.append(map.get_entity_direction(index));
    sizes_before.append(map.get_entity_size(index));
    map.set_entity_direction(index, direction);
    if (was_valid && !map.is_entity_size_valid(index)) {
      map.set_entity_size(index, map.get_entity_valid_size(index));
    }
    // The sprite is reloaded because it depends on the direction.
    map.get_entity(index).reload_sprite();
  }
  select(indexes);
  get_map_view().get_scene()->redraw_entities(indexes);
}

void SetEntitiesDirectionCommand::undo() {
  const BusyCursor busy(is_big(indexes.size()));
  MapModel& map = get_map();
  for (qsizetype i = 0; i < indexes.size(); ++i) {
    map.set_entity_direction(indexes.at(i), directions_before.at(i));
    map.set_entity_size(indexes.at(i), sizes_before.at(i));
    map.get_entity(indexes.at(i)).reload_sprite();
  }
  select(indexes);
  get_map_view().get_scene()->redraw_entities(indexes);
}

// ---------------------------------------------------------------- Layers

namespace {

// Each target layer is kept within the map's range. E.g. +1 on an entity already at the max layer
// leaves it there.
QList<int> layers_of(const EntityIndexes& indexes, int delta, const MapModel& map) {
  QList<int> layers;
  for (const EntityIndex& index : indexes) {
    layers.append(std::clamp(index.layer + delta, map.get_min_layer(), map.get_max_layer()));
  }
  return layers;
}

}  // namespace

ChangeEntitiesLayerCommand::ChangeEntitiesLayerCommand(MapEditor& editor, const EntityIndexes& indexes,
                                                       const QList<int>& layers, const QString& text) :
    MapEditorCommand(editor, text),
    indexes_before(indexes),
    layers(layers) {}

void ChangeEntitiesLayerCommand::redo() {
  const BusyCursor busy(is_big(indexes_before.size()));
  {
    // The map fills intermediate and after indexes, which undo needs to walk the move back. The
    // block ends bulk mode before the selection is set.
    BulkMode bulk(get_map());
    EntityIndexes intermediate;
    EntityIndexes after;
    get_map().set_entities_layer(indexes_before, layers, intermediate, after);
    indexes_intermediate = intermediate;
    indexes_after = after;
  }
  select(indexes_after);
}

void ChangeEntitiesLayerCommand::undo() {
  const BusyCursor busy(is_big(indexes_before.size()));
  {
    BulkMode bulk(get_map());
    // Undo passes the two index lists that redo recorded, so it must follow a redo.
    get_map().undo_set_entities_layer(indexes_after, indexes_intermediate);
  }
  select(indexes_before);
}

// The layer list has one entry per index. Since every entry is equal, it stays aligned after
// sorting.
SetEntitiesLayerCommand::SetEntitiesLayerCommand(MapEditor& editor, const EntityIndexes& indexes, int layer) :
    ChangeEntitiesLayerCommand(editor, sorted(indexes), QList<int>(indexes.size(), layer), MapEditor::tr("Set layer")) {}

// layers_of gets the same sorted list as the base, so each target layer lines up with its index.
IncreaseEntitiesLayerCommand::IncreaseEntitiesLayerCommand(MapEditor& editor, const EntityIndexes& indexes) :
    ChangeEntitiesLayerCommand(editor, sorted(indexes), layers_of(sorted(indexes), 1, editor.get_map()),
                               MapEditor::tr("Increment layer")) {}

DecreaseEntitiesLayerCommand::DecreaseEntitiesLayerCommand(MapEditor& editor, const EntityIndexes& indexes) :
    ChangeEntitiesLayerCommand(editor, sorted(indexes), layers_of(sorted(indexes), -1, editor.get_map()),
                               MapEditor::tr("Decrement layer")) {}

// ---------------------------------------------------------------- Order

BringEntitiesCommand::BringEntitiesCommand(MapEditor& editor, const EntityIndexes& indexes, Side side) :
    MapEditorCommand(editor, side == Side::FRONT ? MapEditor::tr("Bring to front") : MapEditor::tr("Bring to back")),
    indexes_before(sorted(indexes)),
    indexes_after(indexes),
    side(side) {}

void BringEntitiesCommand::redo() {
  const BusyCursor busy(is_big(indexes_before.size()));
  MapModel& map = get_map();
  // Pointers are kept because each bring shifts the indexes of the others. Every current index is
  // asked of the entity itself.
  QList<EntityModel*> entities;
  for (const EntityIndex& index : std::as_const(indexes_before)) {
    entities.append(&map.get_entity(index));
  }
  // To the back from the last one, so that the entities keep their order.
  if (side == Side::FRONT) {
    // The front goes from the first entity on, so each one lands ahead of those brought before and
    // the original order is kept.
    for (EntityModel* entity : std::as_const(entities)) {
      map.bring_entity_to_front(entity->get_index());
    }
  } else {
    for (auto it = entities.crbegin(); it != entities.crend(); ++it) {
      map.bring_entity_to_back((*it)->get_index());
    }
  }
  // The new indexes are read once all moves are done, since later moves shift earlier ones.
  indexes_after.clear();
  for (const EntityModel* entity : std::as_const(entities)) {
    indexes_after.append(entity->get_index());
  }
  select(indexes_after);
}

void BringEntitiesCommand::undo() {
  const BusyCursor busy(is_big(indexes_before.size()));
  MapModel& map = get_map();
  QList<EntityModel*> entities;
  for (const EntityIndex& index : std::as_const(indexes_after)) {
    entities.append(&map.get_entity(index));
  }
  // Each entity goes back to its old index within the layer, reading its current index at call
  // time.
  const auto put_back = [&](qsizetype i) { map.set_entity_order(entities.at(i)->get_index(), indexes_before.at(i).index); };
  // The loop order matters. After a bring to back of B and D in [A, B, C, D], the layer is [B, D,
  // A, C]. Restoring D to 3, then B to 1, gives back [A, B, C, D].
  if (side == Side::FRONT) {
    for (qsizetype i = 0; i < entities.size(); ++i) {
      put_back(i);
    }
  } else {
    for (qsizetype i = entities.size() - 1; i >= 0; --i) {
      put_back(i);
    }
  }
  select(indexes_before);
}

// ---------------------------------------------------------------- Lock

SetEntitiesLockedCommand::SetEntitiesLockedCommand(MapEditor& editor, const EntityIndexes& indexes, bool locked) :
    MapEditorCommand(editor, locked ? MapEditor::tr("Lock") : MapEditor::tr("Unlock")),
    indexes(indexes),
    locked(locked) {}

void SetEntitiesLockedCommand::redo() {
  const BusyCursor busy(is_big(indexes.size()));
  MapModel& map = get_map();
  locked_before.clear();
  // Each entity's own flag is saved, so undo does not set one value for all.
  for (const EntityIndex& index : std::as_const(indexes)) {
    locked_before.append(map.is_entity_locked(index));
    map.set_entity_locked(index, locked);
  }
  select(indexes);
}

void SetEntitiesLockedCommand::undo() {
  const BusyCursor busy(is_big(indexes.size()));
  for (qsizetype i = 0; i < indexes.size(); ++i) {
    get_map().set_entity_locked(indexes.at(i), locked_before.at(i));
  }
  select(indexes);
}

// ---------------------------------------------------------------- Groups

SetEntitiesGroupCommand::SetEntitiesGroupCommand(MapEditor& editor, const EntityIndexes& indexes, bool grouped) :
    MapEditorCommand(editor, grouped ? MapEditor::tr("Group") : MapEditor::tr("Ungroup")),
    indexes(indexes),
    grouped(grouped) {}

// Grouping changes which of the group and ungroup actions apply, so the editor is told after each
// step.
void SetEntitiesGroupCommand::done() {
  select(indexes);
  emit get_editor().can_group_ungroup_changed();
}

void SetEntitiesGroupCommand::redo() {
  const BusyCursor busy(is_big(indexes.size()));
  MapModel& map = get_map();
  groups_before.clear();
  for (const EntityIndex& index : std::as_const(indexes)) {
    groups_before.append(map.get_entity_group(index));
  }
  if (grouped) {
    // A new group is created on each redo from the current indexes. Its value is stored in group.
    group = map.create_group(indexes);
  } else {
    for (const EntityIndex& index : std::as_const(indexes)) {
      // Group 0 is used here to take an entity out of any group.
      map.set_entity_group(index, 0);
    }
  }
  done();
}

void SetEntitiesGroupCommand::undo() {
  const BusyCursor busy(is_big(indexes.size()));
  for (qsizetype i = 0; i < indexes.size(); ++i) {
    get_map().set_entity_group(indexes.at(i), groups_before.at(i));
  }
  done();
}

// ---------------------------------------------------------------- Add and remove

AddEntitiesCommand::AddEntitiesCommand(MapEditor& editor, AddableEntities&& entities, bool replace_selection) :
    MapEditorCommand(editor, MapEditor::tr("Add entities")),
    entities(std::move(entities)) {
  // This clears the parameter, not the member, leaving the caller's moved-from queue empty as the
  // header states.
  entities.clear();
  // Sorting by index puts the entities in the order of their final places. Stable order keeps
  // equal indexes as the caller gave them.
  std::stable_sort(this->entities.begin(), this->entities.end(),
                   [](const AddableEntity& a, const AddableEntity& b) { return a.index < b.index; });
  for (const AddableEntity& entity : this->entities) {
    indexes.append(entity.index);
  }
  // When the selection is replaced, selection_kept stays empty, so only the new entities get
  // selected.
  if (!replace_selection) {
    selection_kept = editor.get_map_view().get_selected_entities();
  }
}

void AddEntitiesCommand::redo() {
  const BusyCursor busy(is_big(indexes.size()));
  get_map().add_entities(std::move(entities));
  entities.clear();
  // The entities kept selected move along when new ones go in before them.
  select(indexes + shifted_by_insertion(selection_kept, indexes));
}

void AddEntitiesCommand::undo() {
  const BusyCursor busy(is_big(indexes.size()));
  // The removed entities are kept for the next redo. indexes is sorted from the constructor's
  // sort.
  entities = get_map().remove_entities(indexes);
  select(selection_kept);
}

RemoveEntitiesCommand::RemoveEntitiesCommand(MapEditor& editor, const EntityIndexes& indexes) :
    MapEditorCommand(editor, MapEditor::tr("Delete entities")),
    indexes(sorted(indexes)) {}

void RemoveEntitiesCommand::redo() {
  const BusyCursor busy(is_big(indexes.size()));
  BulkMode bulk(get_map());
  // Nothing is selected afterwards, since the removed entities are gone.
  removed = get_map().remove_entities(indexes);
}

void RemoveEntitiesCommand::undo() {
  const BusyCursor busy(is_big(indexes.size()));
  {
    // Undo takes the removed entities back out of the queue. The block ends bulk mode before they
    // get selected at their old indexes.
    BulkMode bulk(get_map());
    get_map().add_entities(std::move(removed));
    removed.clear();
  }
  select(indexes);
}

}  // namespace MapEditorCommands
}  // namespace VelmoraEditor
