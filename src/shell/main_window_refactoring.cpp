// The main window's running of the quest, renaming from the quest tree, and
// the policy of its tabs around the rewriting of references after a rename:
// the renames and rewrites themselves are the rename service's.
#include "shell/main_window.h"

#include "core/editor_exception.h"
#include "core/editor_settings.h"
#include "core/reference_rewriter.h"
#include "core/rename_service.h"
#include "editor_kit/editor.h"
#include "editor_kit/gui_tools.h"
#include "editor_kit/input_dialog_with_check_box.h"
#include "shell/editor_tabs.h"
#include "workspace/change_resource_id_dialog.h"

#include <QFileInfo>
#include <QInputDialog>

namespace VelmoraEditor {

// Returns the window's own runner by reference, so callers share the object that run_quest starts
// and stops.
QuestRunner& MainWindow::get_quest_runner() {
  return quest_runner;
}

// Running the quest.

void MainWindow::run_quest(const QString& map_id) {
  // The call acts as a toggle: while a quest is running it stops the runner and refreshes the run
  // action, and map_id is ignored.
  if (quest_runner.is_started()) {
    quest_runner.stop();
    update_run_quest();
    return;
  }

  if (ui.tab_widget->has_unsaved_files()) {
    // "yes" saves without asking and "no" runs with the unsaved files; any other stored value,
    // "ask" or an unknown string, falls through to the question below.
    const QString save_files = EditorSettings().get_value_string(EditorSettings::save_files_before_running);
    if (save_files == "yes") {
      ui.tab_widget->save_all_files_requested();
    } else if (save_files != "no") {
      GuiTools::MessageBoxRequest request;
      request.icon = QMessageBox::Warning;
      request.parent = this;
      request.title = tr("Files are modified");
      request.text = tr("Do you want to save modifications before running the quest?");
      request.buttons = QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel;
      request.default_button = QMessageBox::Yes;
      // Yes saves, No runs without saving, and Cancel or closing the box returns before anything
      // starts.
      const QMessageBox::StandardButton answer = GuiTools::show_message_box(request);
      if (answer == QMessageBox::Yes) {
        // A failed save shows its own error; the quest runs all the same.
        ui.tab_widget->save_all_files_requested();
      } else if (answer != QMessageBox::No) {
        return;
      }
    }
  }

  // The quest runs from the root folder of the open quest, and map_id is passed through to the
  // runner as given.
  quest_runner.start(quest.get_root_path(), map_id);
  // The console and its menu action are set together so that they stay in agreement.
  set_console_visible(true);
  ui.action_show_console->setChecked(true);
  update_run_quest();
}

// Renaming from the quest tree.

Editor* MainWindow::find_modified_editor_moved_by_rename(Quest& quest, const QString& path) {
  // The rename service is built once on the quest passed in, which shadows the member of the same
  // name here, and is reused for every tab.
  const RenameService renames(quest);
  // Returns the first tab whose editor has unsaved changes and whose file moves_file says a rename
  // of path would move, or nullptr when no tab qualifies.
  for (int i = 0; i < ui.tab_widget->count(); ++i) {
    Editor* editor = ui.tab_widget->get_editor(i);
    if (editor != nullptr && editor->has_unsaved_changes() &&
        renames.moves_file(path, editor->get_file_path())) {
      return editor;
    }
  }
  return nullptr;
}

void MainWindow::rename_file_requested(Quest& quest, const QString& path) {
  // An empty path or the data folder itself cannot be renamed, so the call ends without any
  // dialog.
  if (path.isEmpty() || path == quest.get_data_path()) {
    return;
  }

  // Given a defined value before the quest calls below receive the variable.
  ResourceType resource_type = ResourceType::MAP;
  if (quest.is_resource_path(path, resource_type)) {
    // Resource folders keep their names.
    return;
  }

  // A rename closes the tabs of every file it moves: none of them may hold unsaved work.
  Editor* editor = find_modified_editor_moved_by_rename(quest, path);
  // The rename is refused: the warning is shown and the unsaved file's tab is brought forward
  // instead.
  if (editor != nullptr) {
    GuiTools::MessageBoxRequest request;
    request.icon = QMessageBox::Warning;
    request.parent = this;
    request.title = tr("File modified");
    request.text = tr("This file is open and has unsaved changes.\nPlease save it or close it before renaming.");
    GuiTools::show_message_box(request);
    ui.tab_widget->show_editor(editor->get_file_path());
    return;
  }

  // Any EditorException from the dialogs, the name checks or the renames ends here and is shown;
  // nothing already renamed is undone.
  try {
    QString element_id;
    // Paths that name a resource element are renamed by their id through the id dialog, not by
    // file name.
    if (quest.is_resource_element(path, resource_type, element_id)) {
      ChangeResourceIdDialog dialog(quest, resource_type, element_id);
      if (dialog.exec() != QDialog::Accepted) {
        return;
      }
      const QString new_id = dialog.get_element_id();
      if (new_id == element_id) {
        return;
      }
      // References are rewritten only when the user asks and the rewriter handles that resource
      // type; otherwise the element is renamed alone and its references stay as they are.
      if (dialog.get_update_references() && ReferenceRewriter::has_references(resource_type)) {
        refactor_resource_id(resource_type, element_id, new_id);
        // The refactoring reports its own errors, so there is nothing more to do here.
        return;
      }
      quest.rename_resource_element(resource_type, element_id, new_id);
      return;
    }

    const QString file_name = QFileInfo(path).fileName();
    // The trailing slash keeps a sibling folder out: "…/sprites2/a.png" does not start with
    // "…/sprites/", while "…/sprites/hero.png" does.
    const QString sprites_path = quest.get_resource_path(ResourceType::SPRITE) + '/';
    // Images under the sprites folder are named relative to that folder, and the sprite image path
    // is rebuilt from the value the user types.
    if (quest.is_image(path) && path.startsWith(sprites_path)) {
      const QString relative_path = quest.get_path_relative_to_sprites_path(path);
      InputDialogWithCheckBox dialog(tr("Rename file"), tr("New name for file '%1':").arg(file_name),
                                     tr("Update existing sprites using this image"), relative_path, this);
      // The box starts checked, so by default the sprites that use the image are updated too.
      dialog.set_checked(true);
      if (dialog.exec() != QDialog::Accepted) {
        return;
      }
      const QString value = dialog.get_value();
      if (value == relative_path) {
        return;
      }
      // When the name is refused, the exception reaches the catch below and nothing is renamed.
      Quest::check_valid_file_name(value);
      const QString new_path = quest.get_sprite_image_path(value);
      // A checked box rewrites the sprites through refactor_image_file; an unchecked one moves the
      // file alone.
      if (dialog.is_checked()) {
        refactor_image_file(path, new_path);
      } else {
        quest.rename_file(path, new_path);
      }
      return;
    }

    bool accepted = false;
    // Every other file or folder gets a plain text dialog filled with its current name; cancelling
    // or keeping the same name stops here.
    const QString new_file_name = QInputDialog::getText(this, tr("Rename file"),
                                                        tr("New name for file '%1':").arg(file_name),
                                                        QLineEdit::Normal, file_name, &accepted);
    if (!accepted || new_file_name == file_name) {
      return;
    }
    Quest::check_valid_file_name(new_file_name);
    // The new path stays in the same parent folder: "data/scripts/a.lua" renamed to "b.lua"
    // becomes "data/scripts/b.lua".
    const QString new_path = QFileInfo(path).path() + '/' + new_file_name;
    // Folders and files go through separate quest calls.
    if (quest.is_dir(path)) {
      quest.rename_dir(path, new_path);
    } else {
      quest.rename_file(path, new_path);
    }
  } catch (const EditorException& ex) {
    GuiTools::show_dialog(ex);
  }
}

// Rewriting references.

bool MainWindow::update_destination_map_in_map(const QString& map_id, const QString& old_map_id,
                                               const QString& new_map_id) {
  // Each of these update helpers builds a rewriter on the member quest for a single map and
  // resource type, and returns the rewriter's result unchanged.
  return ReferenceRewriter(quest).rewrite_in_map(ResourceType::MAP, map_id, old_map_id, new_map_id);
}

bool MainWindow::update_tileset_in_map(const QString& map_id, const QString& old_tileset_id,
                                       const QString& new_tileset_id) {
  return ReferenceRewriter(quest).rewrite_in_map(ResourceType::TILESET, map_id, old_tileset_id,
                                                 new_tileset_id);
}

bool MainWindow::update_music_in_map(const QString& map_id, const QString& old_music_id,
                                     const QString& new_music_id) {
  return ReferenceRewriter(quest).rewrite_in_map(ResourceType::MUSIC, map_id, old_music_id, new_music_id);
}

bool MainWindow::update_enemy_breed_in_map(const QString& map_id, const QString& old_enemy_id,
                                           const QString& new_enemy_id) {
  return ReferenceRewriter(quest).rewrite_in_map(ResourceType::ENEMY, map_id, old_enemy_id, new_enemy_id);
}

bool MainWindow::update_custom_entity_model_in_map(const QString& map_id, const QString& old_model_id,
                                                   const QString& new_model_id) {
  return ReferenceRewriter(quest).rewrite_in_map(ResourceType::ENTITY, map_id, old_model_id, new_model_id);
}

bool MainWindow::update_image_in_sprite(const QString& sprite_id, const QString& old_image_path,
                                        const QString& new_image_path) {
  // Same for one sprite: the image path in that sprite is rewritten from the old value to the new.
  return ReferenceRewriter(quest).rewrite_image_in_sprite(sprite_id, old_image_path, new_image_path);
}

void MainWindow::refactor_resource_id(ResourceType resource_type, const QString& old_id,
                                      const QString& new_id) {
  // The rename is wrapped rather than run at once, so that refactoring_requested can first require
  // saved files; the ids are captured by value for the lambda's later call.
  refactoring_requested(Refactoring([this, resource_type, old_id, new_id]() {
    return RenameService(quest).rename_resource_element_with_references(resource_type, old_id, new_id);
  }));
}

// Each of these entry points only fixes the resource type before delegating to
// refactor_resource_id.
void MainWindow::refactor_map_id(const QString& old_map_id, const QString& new_map_id) {
  refactor_resource_id(ResourceType::MAP, old_map_id, new_map_id);
}

void MainWindow::refactor_tileset_id(const QString& old_tileset_id, const QString& new_tileset_id) {
  refactor_resource_id(ResourceType::TILESET, old_tileset_id, new_tileset_id);
}

void MainWindow::refactor_music_id(const QString& old_music_id, const QString& new_music_id) {
  refactor_resource_id(ResourceType::MUSIC, old_music_id, new_music_id);
}

void MainWindow::refactor_enemy_id(const QString& old_enemy_id, const QString& new_enemy_id) {
  refactor_resource_id(ResourceType::ENEMY, old_enemy_id, new_enemy_id);
}

void MainWindow::refactor_custom_entity_id(const QString& old_model_id, const QString& new_model_id) {
  refactor_resource_id(ResourceType::ENTITY, old_model_id, new_model_id);
}

void MainWindow::refactor_image_file(const QString& old_image_path, const QString& new_image_path) {
  // An unchanged path returns before the unsaved-files question is ever shown.
  if (old_image_path == new_image_path) {
    return;
  }
  refactoring_requested(Refactoring([this, old_image_path, new_image_path]() {
    return RenameService(quest).rename_sprite_image_with_references(old_image_path, new_image_path);
  }));
}

void MainWindow::refactoring_requested(const Refactoring& refactoring) {
  // Files that the refactoring lists as allowed may stay unsaved; any other unsaved file makes the
  // user save all or give up.
  if (ui.tab_widget->has_unsaved_files_other_than(refactoring.get_files_unsaved_allowed())) {
    GuiTools::MessageBoxRequest request;
    request.icon = QMessageBox::Question;
    request.title = tr("Unsaved changes");
    request.text = tr("All files must be saved before this operation.\nDo you want to save them now?");
    request.buttons = QMessageBox::SaveAll | QMessageBox::Cancel;
    request.default_button = QMessageBox::SaveAll;
    // Cancelling or a failed save leaves the refactoring unexecuted.
    if (GuiTools::show_message_box(request) != QMessageBox::SaveAll ||
        !ui.tab_widget->save_all_files_requested()) {
      return;
    }
  }

  QStringList modified_paths;
  QString error_message;
  try {
    // On success, execute returns the paths of the files it changed.
    modified_paths = refactoring.execute();
  } catch (const RefactoringFailure& ex) {
    // The files changed before the failure are changed: show them as they are now.
    modified_paths = ex.get_modified_paths();
    error_message = ex.get_message();
  } catch (const EditorException& ex) {
    // A plain EditorException leaves modified_paths empty, so no tab is reloaded.
    error_message = ex.get_message();
  }

  try {
    // Only files open in a tab are reloaded; find_editor gives -1 for the others.
    for (const QString& path : std::as_const(modified_paths)) {
      const int index = ui.tab_widget->find_editor(path);
      if (index != -1) {
        ui.tab_widget->reload_file_requested(index);
      }
    }
  } catch (const EditorException& ex) {
    // The first error is kept: a refactoring error is never replaced by a reload error, and a
    // reload that throws stops the reload of the remaining tabs.
    if (error_message.isEmpty()) {
      error_message = ex.get_message();
    }
  }

  // All errors end in a single dialog, shown after the tabs are reloaded.
  if (!error_message.isEmpty()) {
    GuiTools::error_dialog(error_message);
  }
}

}  // namespace VelmoraEditor
