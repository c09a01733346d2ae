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

#include <velmora/lua_data.h>
#include <velmora/lua_importer.h>

#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <utility>

namespace VelmoraEditor {

namespace {

/**
 * \brief Reads only the format that a quest properties file declares, whatever
 * else the file holds: the files of older formats have properties that the
 * supported format refuses.
 */
class DeclaredFormatReader : public Velmora::LuaData {
public:
  std::string version;

protected:
  bool import_from_lua(Velmora::LuaImporter& importer) override {
    std::string found;
    importer.add_entry("quest", [&found](const Velmora::LuaTable& table) {
      found = table.opt_string("velmora_version", std::string());
    });
    if (!importer.run()) {
      return false;
    }
    version = found;
    return true;
  }

  void export_to_lua(Velmora::LuaWriter& /* writer */) const override {}
};

/** The format declared by a quest properties file, or an empty string. */
QString read_declared_format(const QString& properties_path) {
  DeclaredFormatReader reader;
  if (!reader.import_from_file(QFile::encodeName(properties_path).toStdString())) {
    return QString();
  }
  return QString::fromStdString(reader.version);
}

/**
 * \brief Compares a format with the supported one by their first two numbers.
 * \return -1 (older), 1 (newer) or 0 (the same, or a format that does not parse).
 */
int compare_with_supported_format(const QString& format) {
  static const QRegularExpression numbers("^(\\d+)\\.(\\d+)");
  const QRegularExpressionMatch match = numbers.match(format);
  const QRegularExpressionMatch supported = numbers.match(QuestFormat::supported);
  if (!match.hasMatch()) {
    return 0;
  }
  const std::pair<int, int> version(match.captured(1).toInt(), match.captured(2).toInt());
  const std::pair<int, int> supported_version(supported.captured(1).toInt(), supported.captured(2).toInt());
  return version < supported_version ? -1 : (supported_version < version ? 1 : 0);
}

/** A format without its patch number: "1.6.2" gives "1.6". */
QString without_patch(const QString& version) {
  const qsizetype first_dot = version.indexOf('.');
  if (first_dot < 0 || version.indexOf('.', first_dot + 1) < 0) {
    return version;
  }
  return version.left(version.lastIndexOf('.'));
}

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
      const QString format = read_declared_format(quest.get_properties_path());
      const int comparison = compare_with_supported_format(format);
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
  const QString format = without_patch(read_declared_format(quest.get_properties_path()));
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
