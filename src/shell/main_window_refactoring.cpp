// The main window's running of the quest, renaming from the quest tree, and
// the rewriting of references in map and sprite files after a rename.
#include "shell/main_window.h"

#include "core/editor_exception.h"
#include "core/editor_settings.h"
#include "core/file_tools.h"
#include "editor_kit/editor.h"
#include "editor_kit/gui_tools.h"
#include "editor_kit/input_dialog_with_check_box.h"
#include "shell/editor_tabs.h"
#include "workspace/change_resource_id_dialog.h"

#include <QFileInfo>
#include <QInputDialog>
#include <QRegularExpression>

#include <velmora/lua_writer.h>

namespace VelmoraEditor {

namespace {

/**
 * \brief A reference rewriting that failed after it had changed some files:
 * their tabs must still be reloaded.
 */
class RefactoringFailure : public EditorException {
public:
  RefactoringFailure(const QString& message, const QStringList& modified_paths) :
    EditorException(message),
    modified_paths(modified_paths) {
  }

  const QStringList& get_modified_paths() const { return modified_paths; }

private:
  QStringList modified_paths;
};

/**
 * \brief The text of a Lua string literal between its double quotes, as the
 * engine writes it.
 */
QString to_lua_string_content(const QString& text) {
  const std::string literal = Velmora::LuaWriter::quote(text.toStdString());
  return QString::fromStdString(literal.substr(1, literal.size() - 2));
}

/**
 * \brief Rewrites the line that sets a field of a data file to an old value.
 *
 * The values are compared and written as the data file holds them: as the
 * content of a Lua string literal. The old value is matched literally, never
 * as a pattern. A missing file changes nothing.
 * \param pattern The line with \%1 for the old value (already in its quotes or not).
 * \param replacement The line with \%1 for the new value.
 * \return Whether the file changed.
 */
bool rewrite_line(const QString& path, const QString& pattern, const QString& replacement,
                  const QString& old_value, const QString& new_value, bool all) {
  if (!QFileInfo(path).isFile()) {
    return false;
  }
  const QRegularExpression regex(
      pattern.arg(QRegularExpression::escape(to_lua_string_content(old_value))));
  // The expression has no capture group, so nothing in the new value can be
  // read as a reference to one.
  return FileTools::replace_in_file(path, regex, replacement.arg(to_lua_string_content(new_value)), all);
}

}  // namespace

QuestRunner& MainWindow::get_quest_runner() {
  return quest_runner;
}

// Running the quest.

void MainWindow::run_quest(const QString& map_id) {
  if (quest_runner.is_started()) {
    quest_runner.stop();
    update_run_quest();
    return;
  }

  if (ui.tab_widget->has_unsaved_files()) {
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
      const QMessageBox::StandardButton answer = GuiTools::show_message_box(request);
      if (answer == QMessageBox::Yes) {
        // A failed save shows its own error; the quest runs all the same.
        ui.tab_widget->save_all_files_requested();
      } else if (answer != QMessageBox::No) {
        return;
      }
    }
  }

  quest_runner.start(quest.get_root_path(), map_id);
  set_console_visible(true);
  ui.action_show_console->setChecked(true);
  update_run_quest();
}

// Renaming from the quest tree.

Editor* MainWindow::find_modified_editor_moved_by_rename(Quest& quest, const QString& path) {
  QStringList moved_paths{ path };
  ResourceType resource_type = ResourceType::MAP;
  QString element_id;
  if (quest.is_resource_element(path, resource_type, element_id)) {
    moved_paths = quest.get_resource_element_paths(resource_type, element_id);
  }
  const bool is_folder = quest.is_dir(path);
  for (int i = 0; i < ui.tab_widget->count(); ++i) {
    Editor* editor = ui.tab_widget->get_editor(i);
    if (editor == nullptr || !editor->has_unsaved_changes()) {
      continue;
    }
    const QString& file_path = editor->get_file_path();
    if (moved_paths.contains(file_path) || (is_folder && file_path.startsWith(path + '/'))) {
      return editor;
    }
  }
  return nullptr;
}

void MainWindow::rename_file_requested(Quest& quest, const QString& path) {
  if (path.isEmpty() || path == quest.get_data_path()) {
    return;
  }

  // A rename closes the tabs of every file it moves: none of them may hold unsaved work.
  Editor* editor = find_modified_editor_moved_by_rename(quest, path);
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

  try {
    ResourceType resource_type = ResourceType::MAP;
    QString element_id;
    if (quest.is_resource_path(path, resource_type)) {
      // Resource folders keep their names.
      return;
    }

    if (quest.is_resource_element(path, resource_type, element_id)) {
      ChangeResourceIdDialog dialog(quest, resource_type, element_id);
      if (dialog.exec() != QDialog::Accepted) {
        return;
      }
      const QString new_id = dialog.get_element_id();
      if (new_id == element_id) {
        return;
      }
      if (dialog.get_update_references()) {
        switch (resource_type) {
          case ResourceType::MAP: refactor_map_id(element_id, new_id); return;
          case ResourceType::TILESET: refactor_tileset_id(element_id, new_id); return;
          case ResourceType::MUSIC: refactor_music_id(element_id, new_id); return;
          case ResourceType::ENEMY: refactor_enemy_id(element_id, new_id); return;
          case ResourceType::ENTITY: refactor_custom_entity_id(element_id, new_id); return;
          default: break;
        }
      }
      quest.rename_resource_element(resource_type, element_id, new_id);
      return;
    }

    const QString file_name = QFileInfo(path).fileName();
    const QString sprites_path = quest.get_resource_path(ResourceType::SPRITE) + '/';
    if (quest.is_image(path) && path.startsWith(sprites_path)) {
      const QString relative_path = quest.get_path_relative_to_sprites_path(path);
      InputDialogWithCheckBox dialog(tr("Rename file"), tr("New name for file '%1':").arg(file_name),
                                     tr("Update existing sprites using this image"), relative_path, this);
      dialog.set_checked(true);
      if (dialog.exec() != QDialog::Accepted) {
        return;
      }
      const QString value = dialog.get_value();
      if (value == relative_path) {
        return;
      }
      Quest::check_valid_file_name(value);
      const QString new_path = quest.get_sprite_image_path(value);
      if (dialog.is_checked()) {
        refactor_image_file(path, new_path);
      } else {
        quest.rename_file(path, new_path);
      }
      return;
    }

    bool accepted = false;
    const QString new_file_name = QInputDialog::getText(this, tr("Rename file"),
                                                        tr("New name for file '%1':").arg(file_name),
                                                        QLineEdit::Normal, file_name, &accepted);
    if (!accepted || new_file_name == file_name) {
      return;
    }
    Quest::check_valid_file_name(new_file_name);
    const QString new_path = QFileInfo(path).path() + '/' + new_file_name;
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
  return rewrite_line(quest.get_map_data_file_path(map_id), "\n  destination_map = \"?%1\"?,\n",
                      "\n  destination_map = \"%1\",\n", old_map_id, new_map_id, true);
}

bool MainWindow::update_tileset_in_map(const QString& map_id, const QString& old_tileset_id,
                                       const QString& new_tileset_id) {
  // Only the map's own tileset, in its properties, which come first.
  return rewrite_line(quest.get_map_data_file_path(map_id), "\n  tileset = \"?%1\"?,\n",
                      "\n  tileset = \"%1\",\n", old_tileset_id, new_tileset_id, false);
}

bool MainWindow::update_music_in_map(const QString& map_id, const QString& old_music_id,
                                     const QString& new_music_id) {
  return rewrite_line(quest.get_map_data_file_path(map_id), "\n  music = \"?%1\"?,\n",
                      "\n  music = \"%1\",\n", old_music_id, new_music_id, true);
}

bool MainWindow::update_enemy_breed_in_map(const QString& map_id, const QString& old_enemy_id,
                                           const QString& new_enemy_id) {
  return rewrite_line(quest.get_map_data_file_path(map_id), "\n  breed = \"?%1\"?,\n",
                      "\n  breed = \"%1\",\n", old_enemy_id, new_enemy_id, true);
}

bool MainWindow::update_custom_entity_model_in_map(const QString& map_id, const QString& old_model_id,
                                                   const QString& new_model_id) {
  return rewrite_line(quest.get_map_data_file_path(map_id), "\n  model = \"?%1\"?,\n",
                      "\n  model = \"%1\",\n", old_model_id, new_model_id, true);
}

bool MainWindow::update_image_in_sprite(const QString& sprite_id, const QString& old_image_path,
                                        const QString& new_image_path) {
  return rewrite_line(quest.get_sprite_path(sprite_id), "\n  src_image = \"%1\",\n",
                      "\n  src_image = \"%1\",\n", old_image_path, new_image_path, true);
}

void MainWindow::refactor_resource_id(ResourceType resource_type, const QString& old_id, const QString& new_id,
                                      MapRewrite rewrite) {
  const Refactoring refactoring([this, resource_type, old_id, new_id, rewrite]() {
    quest.rename_resource_element(resource_type, old_id, new_id);

    // Every map, the renamed one among them under its new id.
    QStringList modified_paths;
    for (const QString& map_id : quest.get_database().get_elements(ResourceType::MAP)) {
      const QString path = quest.get_map_data_file_path(map_id);
      try {
        if ((this->*rewrite)(map_id, old_id, new_id)) {
          modified_paths << path;
        }
      } catch (const EditorException& ex) {
        QString message = ex.get_message();
        if (!message.contains(path)) {
          message = tr("Cannot update the references in file '%1':\n%2").arg(path, message);
        }
        throw RefactoringFailure(message, modified_paths);
      }
    }
    return modified_paths;
  });
  refactoring_requested(refactoring);
}

void MainWindow::refactor_map_id(const QString& old_map_id, const QString& new_map_id) {
  refactor_resource_id(ResourceType::MAP, old_map_id, new_map_id, &MainWindow::update_destination_map_in_map);
}

void MainWindow::refactor_tileset_id(const QString& old_tileset_id, const QString& new_tileset_id) {
  refactor_resource_id(ResourceType::TILESET, old_tileset_id, new_tileset_id, &MainWindow::update_tileset_in_map);
}

void MainWindow::refactor_music_id(const QString& old_music_id, const QString& new_music_id) {
  refactor_resource_id(ResourceType::MUSIC, old_music_id, new_music_id, &MainWindow::update_music_in_map);
}

void MainWindow::refactor_enemy_id(const QString& old_enemy_id, const QString& new_enemy_id) {
  refactor_resource_id(ResourceType::ENEMY, old_enemy_id, new_enemy_id, &MainWindow::update_enemy_breed_in_map);
}

void MainWindow::refactor_custom_entity_id(const QString& old_model_id, const QString& new_model_id) {
  refactor_resource_id(ResourceType::ENTITY, old_model_id, new_model_id,
                       &MainWindow::update_custom_entity_model_in_map);
}

void MainWindow::refactor_image_file(const QString& old_image_path, const QString& new_image_path) {
  if (old_image_path == new_image_path) {
    return;
  }
  const Refactoring refactoring([this, old_image_path, new_image_path]() {
    const QString old_relative_path = quest.get_path_relative_to_sprites_path(old_image_path);
    const QString new_relative_path = quest.get_path_relative_to_sprites_path(new_image_path);
    if (old_relative_path.isEmpty() || new_relative_path.isEmpty()) {
      return QStringList();
    }
    quest.rename_file(old_image_path, new_image_path);

    QStringList modified_paths;
    for (const QString& sprite_id : quest.get_database().get_elements(ResourceType::SPRITE)) {
      const QString path = quest.get_sprite_path(sprite_id);
      try {
        if (update_image_in_sprite(sprite_id, old_relative_path, new_relative_path)) {
          modified_paths << path;
        }
      } catch (const EditorException& ex) {
        QString message = ex.get_message();
        if (!message.contains(path)) {
          message = tr("Cannot update the references in file '%1':\n%2").arg(path, message);
        }
        throw RefactoringFailure(message, modified_paths);
      }
    }
    return modified_paths;
  });
  refactoring_requested(refactoring);
}

void MainWindow::refactoring_requested(const Refactoring& refactoring) {
  if (ui.tab_widget->has_unsaved_files_other_than(refactoring.get_files_unsaved_allowed())) {
    GuiTools::MessageBoxRequest request;
    request.icon = QMessageBox::Question;
    request.title = tr("Unsaved changes");
    request.text = tr("All files must be saved before this operation.\nDo you want to save them now?");
    request.buttons = QMessageBox::SaveAll | QMessageBox::Cancel;
    request.default_button = QMessageBox::SaveAll;
    if (GuiTools::show_message_box(request) != QMessageBox::SaveAll ||
        !ui.tab_widget->save_all_files_requested()) {
      return;
    }
  }

  QStringList modified_paths;
  QString error_message;
  try {
    modified_paths = refactoring.execute();
  } catch (const RefactoringFailure& ex) {
    // The files changed before the failure are changed: show them as they are now.
    modified_paths = ex.get_modified_paths();
    error_message = ex.get_message();
  } catch (const EditorException& ex) {
    error_message = ex.get_message();
  }

  try {
    for (const QString& path : std::as_const(modified_paths)) {
      const int index = ui.tab_widget->find_editor(path);
      if (index != -1) {
        ui.tab_widget->reload_file_requested(index);
      }
    }
  } catch (const EditorException& ex) {
    if (error_message.isEmpty()) {
      error_message = ex.get_message();
    }
  }

  if (!error_message.isEmpty()) {
    GuiTools::error_dialog(error_message);
  }
}

}  // namespace VelmoraEditor
