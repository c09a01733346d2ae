#pragma once

#include "core/entity_traits.h"
#include "core/enum_traits.h"
#include "core/quest.h"
#include "core/refactoring.h"
#include "editor_kit/enum_actions.h"
#include "scripts/quest_runner.h"
#include "shell/settings_dialog.h"

#include <QAction>
#include <QList>
#include <QMainWindow>
#include <QMap>
#include <QString>


class QMenu;
class QMenuBar;
class QSplitter;
class QToolBar;
class QToolButton;
class QVBoxLayout;

namespace VelmoraEditor {

class Console;
class Editor;
class EditorTabs;
class PairSpinBox;
class QuestTreeView;

/**
 * \brief The editor's window: the quest tree, the editor tabs, the console,
 * the menus and the tool bar.
 *
 * The window owns the open quest, the quest runner and the settings dialog.
 * Its actions follow the current editor: they are enabled from the features
 * the editor supports, and the zoom, grid, layer and visibility controls show
 * the editor's view settings and change them.
 */
class MainWindow : public QMainWindow {
  Q_OBJECT

public:
  explicit MainWindow(QWidget* parent = nullptr);
  ~MainWindow() override;

  /** Sizes the window for the screen under the mouse and centres it there. */
  void initialize_geometry_on_screen();

  Quest& get_quest();
  Editor* get_current_editor();
  EditorTabs& get_editor_tabs();
  QuestTreeView& get_quest_tree_view();
  Console& get_console();
  SettingsDialog& get_settings_dialog();

  /**
   * \brief Opens a quest folder: checks it, then sets up the window for it.
   * \return Whether the quest is open afterwards; a failure is shown in an error box.
   */
  bool open_quest(const QString& quest_path);
  /**
   * \brief Opens a quest in place of the open one, without asking.
   *
   * A folder that holds no quest is refused first, with an error box: the
   * open quest and its tabs then stay as they are.
   * \return Whether the new quest is open afterwards.
   */
  bool switch_to_quest(const QString& quest_path);
  /** Closes every tab without asking and leaves the window without quest. */
  void close_quest();
  /** Opens a file of the quest in a tab, or shows its tab. */
  void open_file(Quest& quest, const QString& path);
  /** Asks to save each modified file; false when the user cancels or a save fails. */
  bool confirm_before_closing();

  // Quest lifecycle, running and reference rewriting
  // (main_window_quest.cpp, main_window_refactoring.cpp).
  /** Asks whether to upgrade a quest of an older format; true when the user accepts. */
  bool confirm_upgrade_quest(const QString& quest_format);
  /**
   * \brief Upgrades the open quest's data files to the supported format.
   *
   * The data folder is first copied to "data.<format>.bak", which stays. On
   * failure the data is set aside as "data.err" and the backup restored.
   * \throws EditorException when the upgrade fails.
   */
  void upgrade_quest();
  QuestRunner& get_quest_runner();
  /** Renames a resource element and rewrites the references to it in every map. */
  void refactor_map_id(const QString& old_map_id, const QString& new_map_id);
  void refactor_tileset_id(const QString& old_tileset_id, const QString& new_tileset_id);
  void refactor_music_id(const QString& old_music_id, const QString& new_music_id);
  void refactor_enemy_id(const QString& old_enemy_id, const QString& new_enemy_id);
  void refactor_custom_entity_id(const QString& old_model_id, const QString& new_model_id);
  /** Renames a sprite image and rewrites the sprites that use it. */
  void refactor_image_file(const QString& old_image_path, const QString& new_image_path);
  /**
   * \brief Rewrites one field of a map or sprite file from an old value to a
   * new one, where the file sets it on a line of its own.
   * \return Whether the file changed (false for a missing file).
   * \throws EditorException when the file cannot be read or written.
   */
  bool update_destination_map_in_map(const QString& map_id, const QString& old_map_id, const QString& new_map_id);
  bool update_tileset_in_map(const QString& map_id, const QString& old_tileset_id, const QString& new_tileset_id);
  bool update_music_in_map(const QString& map_id, const QString& old_music_id, const QString& new_music_id);
  bool update_enemy_breed_in_map(const QString& map_id, const QString& old_enemy_id, const QString& new_enemy_id);
  bool update_custom_entity_model_in_map(const QString& map_id, const QString& old_model_id,
                                         const QString& new_model_id);
  bool update_image_in_sprite(const QString& sprite_id, const QString& old_image_path,
                              const QString& new_image_path);

  void update_title();
  bool is_quest_files_visible() const;
  bool is_console_visible() const;

  bool eventFilter(QObject* watched, QEvent* event) override;

public slots:
  void set_quest_files_visible(bool visible);
  void set_console_visible(bool visible);
  void current_editor_changed(int index);
  void update_grouping_actions();
  void update_zoom();
  void update_grid_visibility();
  void update_grid_size();
  void change_grid_size();
  void update_layer_range();
  void update_layer_visibility(int layer);
  void update_layers_visibility();
  void update_layer_locking(int layer);
  void update_layers_locking();
  void update_traversables_visibility();
  void update_obstacles_visibility();
  void update_entity_type_visibility(EntityType entity_type);
  void update_entity_types_visibility();
  void update_music_actions();
  void current_music_changed(const QString& music_id);
  void selected_path_changed(const QString& path);
  void reload_settings();

  void run_quest(const QString& map_id);
  void update_run_quest();
  void quest_running();
  void quest_finished();
  void log_message_to_console(const QString& log_level, const QString& message);
  void rename_file_requested(Quest& quest, const QString& path);
  Editor* find_modified_editor_moved_by_rename(Quest& quest, const QString& path);
  void refactoring_requested(const Refactoring& refactoring);

protected:
  void closeEvent(QCloseEvent* event) override;

private slots:
  void on_action_new_quest_triggered();
  void on_action_load_quest_triggered();
  void on_action_close_quest_triggered();
  void on_action_reopen_closed_tab_triggered();
  void on_action_close_triggered();
  void on_action_close_all_triggered();
  void on_action_save_triggered();
  void on_action_save_all_triggered();
  void on_action_import_triggered();
  void on_action_open_quest_properties_triggered();
  void on_action_package_quest_triggered();
  void on_action_exit_triggered();
  void on_action_cut_triggered();
  void on_action_copy_triggered();
  void on_action_paste_triggered();
  void on_action_group_triggered();
  void on_action_ungroup_triggered();
  void on_action_select_all_triggered();
  void on_action_unselect_all_triggered();
  void on_action_find_triggered();
  void on_action_run_quest_triggered();
  void on_action_run_map_triggered();
  void on_action_stop_music_triggered();
  void on_action_show_grid_triggered();
  void on_action_show_quest_files_triggered();
  void on_action_show_console_triggered();
  void on_action_show_layer_0_triggered();
  void on_action_show_layer_1_triggered();
  void on_action_show_layer_2_triggered();
  void on_action_show_traversables_triggered();
  void on_action_show_obstacles_triggered();
  void on_action_export_to_image_triggered();
  void on_action_settings_triggered();
  void on_action_website_triggered();
  void on_action_doc_triggered();
  void on_action_about_triggered();

private:
  /** The widgets and actions of the window's form. */
  struct Form {
    QWidget* central_widget = nullptr;
    QVBoxLayout* vertical_layout = nullptr;
    QSplitter* quest_tree_splitter = nullptr;
    QuestTreeView* quest_tree_view = nullptr;
    QSplitter* console_splitter = nullptr;
    EditorTabs* tab_widget = nullptr;
    Console* console_widget = nullptr;

    QMenuBar* menu_bar = nullptr;
    QMenu* menu_quest = nullptr;
    QMenu* menu_edit = nullptr;
    QMenu* menu_view = nullptr;
    QMenu* menu_run = nullptr;
    QMenu* menu_audio = nullptr;
    QMenu* menu_tools = nullptr;
    QMenu* menu_help = nullptr;
    QToolBar* tool_bar = nullptr;

    QAction* action_new_quest = nullptr;
    QAction* action_load_quest = nullptr;
    QAction* action_close_quest = nullptr;
    QAction* action_reopen_closed_tab = nullptr;
    QAction* action_close = nullptr;
    QAction* action_close_all = nullptr;
    QAction* action_save = nullptr;
    QAction* action_save_all = nullptr;
    QAction* action_import = nullptr;
    QAction* action_open_quest_properties = nullptr;
    QAction* action_package_quest = nullptr;
    QAction* action_exit = nullptr;
    QAction* action_cut = nullptr;
    QAction* action_copy = nullptr;
    QAction* action_paste = nullptr;
    QAction* action_group = nullptr;
    QAction* action_ungroup = nullptr;
    QAction* action_select_all = nullptr;
    QAction* action_unselect_all = nullptr;
    QAction* action_find = nullptr;
    QAction* action_run_quest = nullptr;
    QAction* action_run_map = nullptr;
    QAction* action_stop_music = nullptr;
    QAction* action_show_grid = nullptr;
    QAction* action_show_quest_files = nullptr;
    QAction* action_show_console = nullptr;
    QAction* action_show_layer_0 = nullptr;
    QAction* action_show_layer_1 = nullptr;
    QAction* action_show_layer_2 = nullptr;
    QAction* action_show_traversables = nullptr;
    QAction* action_show_obstacles = nullptr;
    QAction* action_export_to_image = nullptr;
    QAction* action_settings = nullptr;
    QAction* action_website = nullptr;
    QAction* action_doc = nullptr;
    QAction* action_about = nullptr;
  };

  void setup_form();
  QAction* make_action(const char* object_name, const QString& text, const QString& icon_path = QString());
  void create_zoom_menu();
  void create_show_layers_menu();
  void update_show_layers_menu();
  void update_lock_layers_menu();
  void create_show_entities_menu();
  void set_layer_visible(int layer, bool visible);
  /** Gives the console a quarter of the height it shares with the tabs. */
  void fit_console_height();
  bool is_selected_music_playable(QString& music_id) const;
  /** Runs an action of the current editor, if there is one. */
  void forward_to_current_editor(void (Editor::*action)());
  void finish_open_quest();
  void refactor_resource_id(ResourceType resource_type, const QString& old_id, const QString& new_id);
  void add_quest_to_recent_list();
  void update_recent_quests_menu();

  Form ui;
  Quest quest;
  QuestRunner quest_runner;
  QMenu* recent_quests_menu = nullptr;
  QMenu* zoom_menu = nullptr;
  QToolButton* zoom_button = nullptr;
  QMap<double, QAction*> zoom_actions;
  PairSpinBox* grid_size = nullptr;
  QMenu* show_layers_menu = nullptr;
  QToolButton* show_layers_button = nullptr;
  QAction* show_layers_action = nullptr;
  QMenu* lock_layers_menu = nullptr;
  QMenu* show_entities_menu = nullptr;
  QToolButton* show_entities_button = nullptr;
  QMap<QString, QAction*> show_entities_actions;
  QMap<QString, QAction*> common_actions;
  bool console_sized_by_user = false;
  SettingsDialog settings_dialog;
};

}  // namespace VelmoraEditor
