// The main window's quest lifecycle: opening a quest (with the offer to
// upgrade an older one), the upgrade itself, and creating a new quest.
#include "shell/main_window.h"

#include "core/editor_exception.h"
#include "core/editor_settings.h"
#include "core/file_tools.h"
#include "core/new_quest_builder.h"
#include "core/quest_format.h"
#include "editor_kit/gui_tools.h"
#include "scripts/external_script_dialog.h"
#include "shell/editor_tabs.h"
#include "shell/quest_upgrade_folders.h"
#include "workspace/new_quest_dialog.h"
#include "workspace/quest_tree_view.h"

#include <QFileInfo>

namespace VelmoraEditor {

namespace {

/** What the user reads about a folder that holds no quest. */
QString no_quest_found(const QString& quest_path) {
  return MainWindow::tr("No quest was found in directory\n'%1'").arg(quest_path);
}

}  // namespace

bool MainWindow::switch_to_quest(const QString& quest_path) {
  if (!Quest::is_quest_folder(quest_path)) {
    GuiTools::error_dialog(no_quest_found(quest_path));
    return false;
  }
  close_quest();
  return open_quest(quest_path);
}

bool MainWindow::open_quest(const QString& quest_path) {
  bool success = false;
  try {
    // The files of an older format may hold what the supported format
    // refuses: then the format that the file declares decides.
    QString load_error;
    try {
      quest.set_root_path(quest_path);
    } catch (const EditorException& ex) {
      load_error = ex.get_message();
    }
    if (!quest.exists()) {
      throw EditorException(no_quest_found(quest_path));
    }

    QString obsolete_format;
    if (!load_error.isEmpty()) {
      const QString format = QuestFormat::read_declared(quest.get_properties_path());
      // A declared format that is no version cannot be upgraded: the load error stands.
      const int comparison =
          !QuestFormat::is_version(format) ? 0 : QuestFormat::compare_with_supported(format);
      if (comparison > 0) {
        throw ObsoleteEditorException(format);
      }
      if (comparison == 0) {
        throw EditorException(load_error);
      }
      obsolete_format = format;
    } else {
      try {
        quest.check_version();
      } catch (const ObsoleteQuestException& ex) {
        obsolete_format = ex.get_quest_format();
      }
    }

    bool upgrade_refused = false;
    if (!obsolete_format.isEmpty()) {
      if (!confirm_upgrade_quest(obsolete_format)) {
        upgrade_refused = true;
      } else {
        upgrade_quest();
        // Read the upgraded files again.
        quest.set_root_path(QString());
        quest.set_root_path(quest_path);
        quest.check_version();
      }
    }

    if (!upgrade_refused) {
      finish_open_quest();
      success = true;
    }
  } catch (const EditorException& ex) {
    GuiTools::show_dialog(ex);
  }

  if (!success) {
    try {
      quest.set_root_path(QString());
    } catch (const EditorException& ex) {
      ex.print_message();
    }
  }
  update_title();
  ui.quest_tree_view->set_quest(quest);
  return success;
}

bool MainWindow::confirm_upgrade_quest(const QString& quest_format) {
  GuiTools::MessageBoxRequest request;
  request.icon = QMessageBox::Question;
  request.title = tr("Obsolete quest");
  request.text = tr("The format of this quest (%1) is outdated.\n"
                    "Your data files will be automatically updated to Velmora %2.\n"
                    "Would you like to update this quest?").arg(quest_format, QuestFormat::supported);
  request.buttons = QMessageBox::Ok | QMessageBox::Cancel;
  request.default_button = QMessageBox::Ok;
  request.button_texts.insert(QMessageBox::Ok, tr("Update"));
  return GuiTools::show_message_box(request) == QMessageBox::Ok;
}

void MainWindow::upgrade_quest() {
  // Read from the file: the properties of an older format may not have loaded.
  const QString format = QuestFormat::without_patch(QuestFormat::read_declared(quest.get_properties_path()));
  const QString root_path = quest.get_root_path();
  const QuestUpgradeFolders folders(root_path, format);
  folders.make_backup();

  ExternalScriptDialog dialog(tr("Upgrading quest data files"), ":/quest_converter/update_quest", root_path);
  dialog.exec();
  if (dialog.is_successful()) {
    // The backup stays beside the upgraded data.
    return;
  }
  throw EditorException(folders.restore_backup());
}

void MainWindow::on_action_new_quest_triggered() {
  if (FileTools::get_assets_path().isEmpty()) {
    GuiTools::error_dialog(tr("Could not find the assets directory.\n"
                              "Make sure that Velmora Quest Editor is properly installed."));
    return;
  }
  if (!confirm_before_closing()) {
    return;
  }

  QString initial_directory;
  if (quest.is_valid()) {
    const QFileInfo parent(QFileInfo(quest.get_root_path()).absolutePath());
    if (parent.isDir()) {
      initial_directory = parent.absoluteFilePath();
    }
  }
  if (initial_directory.isEmpty()) {
    initial_directory = EditorSettings().get_value_string(EditorSettings::working_directory);
  }

  NewQuestDialog dialog(initial_directory, this);
  if (dialog.exec() != QDialog::Accepted) {
    return;
  }

  try {
    close_quest();
    const NewQuestBuilder::NewQuestConfig config = dialog.get_new_quest_config();
    NewQuestBuilder::create_initial_quest_files(config);
    if (open_quest(config.quest_path)) {
      // The data folder opens the quest properties editor.
      ui.tab_widget->open_file_requested(quest, quest.get_data_path());
    }
  } catch (const EditorException& ex) {
    GuiTools::show_dialog(ex);
  }
}

}  // namespace VelmoraEditor
