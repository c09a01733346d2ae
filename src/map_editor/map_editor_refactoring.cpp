// The map editor's operations that reach beyond one undo command: renaming a
// destination together with the teletransporters that lead to it, in this map
// and in the quest's other maps, and generating contour tiles around entities.
#include "map_editor/map_editor.h"
#include "map_editor/map_editor_commands.h"

#include "core/editor_exception.h"
#include "core/quest.h"
#include "core/reference_rewriter.h"
#include "core/refactoring.h"
#include "editor_kit/gui_tools.h"
#include "map/auto_tiler.h"
#include "models/tileset_model.h"
#include "tileset_editor/border_set_selector.h"
#include "workspace/resource_selector.h"

#include <QUndoCommand>

#include <memory>

namespace VelmoraEditor {

using namespace MapEditorCommands;

void MapEditor::refactor_destination_name(QUndoCommand* command, const QString& old_name, const QString& new_name) {
  // The edit runs with the refactoring; when the main window drops the
  // refactoring, the command goes with it, never run.
  const auto pending = std::make_shared<std::unique_ptr<QUndoCommand>>(command);
  Refactoring refactoring([this, pending, old_name, new_name]() -> QStringList {
    if (*pending == nullptr) {
      return {};
    }
    // The other maps are read first: one that cannot be read stops the
    // rename while this map and every file are still as they were.
    const QList<ReferenceRewriter::FileText> other_maps =
        ReferenceRewriter(get_quest()).prepare_destination_rename(map_id, old_name, new_name);
    if (!try_command(pending->release())) {
      return {};
    }
    for (const EntityIndex& index : map->find_entities_of_type(EntityType::TELETRANSPORTER)) {
      if (map->get_entity_field(index, "destination_map").toString() == map_id &&
          map->get_entity_field(index, "destination").toString() == old_name) {
        map->set_entity_field(index, "destination", new_name);
      }
    }
    save();
    // Once other maps lead to the new name, neither the rename nor what came
    // before it can be undone.
    get_undo_stack().clear();
    return ReferenceRewriter::write_files(other_maps);
  });
  refactoring.set_file_unsaved_allowed(get_file_path(), true);
  emit refactoring_requested(refactoring);
}

bool MapEditor::is_destination_named_by_teletransporters(const QString& name) const {
  for (const MapEditor* editor : open_map_editors()) {
    if (&editor->get_quest() != &get_quest()) {
      continue;
    }
    const MapModel& open_map = *editor->map;
    for (const EntityIndex& index : open_map.find_entities_of_type(EntityType::TELETRANSPORTER)) {
      if (open_map.get_entity_field(index, "destination_map").toString() == map_id &&
          open_map.get_entity_field(index, "destination").toString() == name) {
        return true;
      }
    }
  }
  try {
    // Any other name will do: only whether some file changes matters.
    return !ReferenceRewriter(get_quest()).prepare_destination_rename(map_id, name, name + '_').isEmpty();
  } catch (const EditorException&) {
    return true;
  }
}

QList<QString> MapEditor::update_destination_name_in_other_maps(const QString& old_name, const QString& new_name) {
  return ReferenceRewriter::write_files(
      ReferenceRewriter(get_quest()).prepare_destination_rename(map_id, old_name, new_name));
}

bool MapEditor::update_destination_name_in_map(const QString& rewritten_map_id, const QString& old_name,
                                               const QString& new_name) {
  return ReferenceRewriter(get_quest()).rewrite_destination_in_map(rewritten_map_id, map_id, old_name, new_name);
}

void MapEditor::generate_borders_requested(const EntityIndexes& indexes) {
  if (indexes.isEmpty()) {
    return;
  }
  const QString border_set_id = border_set_field->get_selected_border_set_id();
  if (border_set_id.isEmpty()) {
    return;
  }
  QString tileset_id = border_set_tileset_field->get_selected_id();
  if (tileset_id.isEmpty()) {
    tileset_id = map->get_tileset_id();
  }
  if (tileset_id.isEmpty()) {
    return;
  }

  GuiTools::run_showing_errors([&]() {
    const TilesetModel* tileset = get_quest().get_tileset(tileset_id);
    if (tileset == nullptr) {
      return;
    }
    if (!tileset->border_set_patterns_exist(border_set_id)) {
      GuiTools::error_dialog(
          tr("Cannot generate tiles: some patterns of the contour '%1' are missing.\nPlease fix it in the tileset.")
              .arg(border_set_id));
      return;
    }
    AddableEntities tiles = AutoTiler(*map, tileset_id, border_set_id, indexes).generate_border_tiles();
    try_command(new AddEntitiesCommand(*this, std::move(tiles), false));
  });
}

}  // namespace VelmoraEditor
