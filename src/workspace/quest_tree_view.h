#pragma once

#include <QPointer>
#include <QString>
#include <QStringList>
#include <QTreeView>

class QAction;
class QMenu;

namespace VelmoraEditor {

class Quest;
class QuestFilesModel;

/**
 * \brief The tree of the quest's files, with the actions that open, play,
 * create, describe, rename and delete them.
 *
 * Creating, deleting, describing and recording authors and licences are done
 * here, through the quest, and saved at once without undo. Opening and
 * renaming are only requested from the host, by signals.
 */
class QuestTreeView : public QTreeView {
  Q_OBJECT

public:
  explicit QuestTreeView(QWidget* parent = nullptr);

  /** Shows a quest; a quest that does not exist leaves the tree without a model. */
  void set_quest(Quest& quest);

  bool is_read_only() const;
  void set_read_only(bool read_only);
  bool is_opening_files_allowed() const;
  void set_opening_files_allowed(bool opening_files_allowed);

  /** The path of the selected row when exactly one row is selected, else an empty string. */
  QString get_selected_path() const;
  QStringList get_selected_paths() const;
  void set_selected_path(const QString& path);
  void set_selected_paths(const QStringList& paths);
  void add_selected_path(const QString& path);
  void expand_to_path(const QString& path);

signals:
  void open_file_requested(Quest& quest, const QString& path);
  void rename_file_requested(Quest& quest, const QString& path);
  void selected_path_changed(const QString& path);

public slots:
  void default_action_triggered();
  void new_element_action_triggered();
  void new_directory_action_triggered();
  void new_script_action_triggered();
  void new_shader_code_file_action_triggered();
  void play_action_triggered();
  void open_action_triggered();
  void open_map_script_action_triggered();
  void open_language_strings_action_triggered();
  void rename_action_triggered();
  void file_renamed(const QString& old_path, const QString& new_path);
  void change_description_action_triggered();
  void change_file_info_action_triggered();
  void delete_action_triggered();

protected:
  bool event(QEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void contextMenuEvent(QContextMenuEvent* event) override;

private:
  Quest* get_quest() const;
  void build_context_menu_play(QMenu& menu, const QStringList& paths);
  void build_context_menu_open(QMenu& menu, const QStringList& paths);
  void build_context_menu_new(QMenu& menu, const QStringList& paths);
  void build_context_menu_rename(QMenu& menu, const QStringList& paths);
  void build_context_menu_delete(QMenu& menu, const QStringList& paths);
  bool can_delete_paths(const QStringList& paths) const;
  void create_new_file(const QString& extension);
  /** The enabled action of the tree whose shortcut a key press is, if any. */
  QAction* get_shortcut_action(const QKeyEvent& event) const;

  QPointer<QuestFilesModel> files_model;
  QAction* play_action = nullptr;
  QAction* open_action = nullptr;
  QAction* rename_action = nullptr;
  QAction* delete_action = nullptr;
  QAction* change_file_info_action = nullptr;
  QStringList paths_before_layout_change;
  bool read_only = false;
  bool opening_files_allowed = true;
};

}  // namespace VelmoraEditor
