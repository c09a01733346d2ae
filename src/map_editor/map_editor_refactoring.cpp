#include "map_editor/map_editor.h"
#include "map_editor/map_editor_commands.h"

#include <QUndoCommand>

namespace VelmoraEditor {

using namespace MapEditorCommands;

void MapEditor::refactor_destination_name(QUndoCommand* command, const QString& old_name, const QString& new_name) {
  // For now the destination is renamed in this map only, as an ordinary edit.
  Q_UNUSED(old_name)
  Q_UNUSED(new_name)
  try_command(command);
}

QList<QString> MapEditor::update_destination_name_in_other_maps(const QString& old_name, const QString& new_name) {
  Q_UNUSED(old_name)
  Q_UNUSED(new_name)
  return {};
}

bool MapEditor::update_destination_name_in_map(const QString& map_id, const QString& old_name,
                                               const QString& new_name) {
  Q_UNUSED(map_id)
  Q_UNUSED(old_name)
  Q_UNUSED(new_name)
  return false;
}

void MapEditor::generate_borders_requested(const EntityIndexes& indexes) {
  Q_UNUSED(indexes)
}

}  // namespace VelmoraEditor
