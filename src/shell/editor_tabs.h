#pragma once

#include "core/refactoring.h"

#include "core/quest_database.h"

#include <QMap>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QTabWidget>

#include <functional>
#include <map>
#include <memory>

class QUndoGroup;

namespace VelmoraEditor {

class Editor;
class Quest;

/**
 * \brief The tabs in the middle of the main window: one editor per open file.
 *
 * Owns the editors, chooses which kind of editor a file gets, shows the tab
 * of a file already open instead of opening it twice, keeps an undo group
 * whose active stack is the current tab's and marks modified tabs with "*".
 */
class EditorTabs : public QTabWidget {
  Q_OBJECT

public:
  /** The kinds of editing tabs. */
  enum class EditorKind {
    MAP,
    TILESET,
    SPRITE,
    DIALOGS,
    STRINGS,
    TEXT,
    SHADER,
    IMAGE,
    QUEST_PROPERTIES
  };

  /**
   * \brief Makes the editor of one kind.
   *
   * Gets the quest and the file path, or the language id for dialogs and
   * strings (nothing for the quest properties). Throws EditorException when
   * the file cannot be edited.
   */
  using EditorFactory = std::function<std::unique_ptr<Editor>(Quest& quest, const QString& argument)>;

  explicit EditorTabs(QWidget* parent = nullptr);
  ~EditorTabs() override;

  /** Installs the editor of a kind; a kind without editor shows an error box when asked to open. */
  void set_editor_factory(EditorKind kind, const EditorFactory& factory);
  bool has_editor_factory(EditorKind kind) const;
  /** The translated name of a kind, as the error box of a missing editor names it. */
  static QString get_editor_kind_name(EditorKind kind);

  QUndoGroup* get_undo_group();
  /**
   * \brief The window's undo and redo: the current tab first hands over the
   * edit of the field being typed in (Editor::commit_pending_edit()), then the
   * group's active stack acts.
   */
  void undo();
  void redo();
  Editor* get_editor(int index);
  Editor* get_editor();
  int find_editor(const QString& path);
  void show_editor(const QString& path);
  QString get_last_closed_file() const;
  void reopen_last_closed_editor(Quest& quest);

  bool confirm_before_closing();
  void close_without_confirmation();
  bool has_unsaved_files();
  bool has_unsaved_files_other_than(const QSet<QString>& paths);
  void reload_settings();
  void save_open_files_list();

  void open_resource(Quest& quest, ResourceType resource_type, const QString& element_id);
  void open_map_editor(Quest& quest, const QString& path);
  void open_tileset_editor(Quest& quest, const QString& path);
  void open_sprite_editor(Quest& quest, const QString& path);
  void open_text_editor(Quest& quest, const QString& path);
  void open_shader_editor(Quest& quest, const QString& path);
  void open_image_editor(Quest& quest, const QString& path);
  void open_dialogs_editor(Quest& quest, const QString& language_id);
  void open_strings_editor(Quest& quest, const QString& language_id);
  void open_quest_properties_editor(Quest& quest);

  void insert_editor(std::unique_ptr<Editor> editor, int index);
  void remove_editor(int index);

  /**
   * \brief Splits an external editor command into the program and its arguments.
   *
   * The command is split as Qt splits command lines (spaces separate, double
   * quotes group, tripled quotes give one quote); "%f" and "%p" are then
   * replaced inside the program and each argument by the file path and the
   * quest folder, in one pass. No shell ever reads the result, so a path
   * stays one argument whatever it holds.
   * \return false when the command names no program.
   */
  static bool make_external_editor_command(const QString& command, const QString& file_path,
                                           const QString& quest_path, QString& program,
                                           QStringList& arguments);

signals:
  void can_cut_changed(bool can_cut);
  void can_copy_changed(bool can_copy);
  void can_paste_changed(bool can_paste);
  void can_group_ungroup_changed();
  void refactoring_requested(const Refactoring& refactoring);
  void run_map_requested(const QString& map_id);
  void clear_console();
  void log_message_to_console(const QString& log_level, const QString& message);

public slots:
  bool save_file_requested(int index);
  bool save_all_files_requested();
  bool close_file_requested(int index);
  void close_all_files_requested();
  void open_file_requested(Quest& quest, const QString& path);
  void reload_file_requested(int index);
  void file_renamed(const QString& old_path, const QString& new_path);
  void file_deleted(const QString& path);

protected:
  void keyPressEvent(QKeyEvent* event) override;

private slots:
  void current_editor_changed(int index);
  void current_editor_modification_state_changed(bool clean);
  void modification_state_changed(int index, bool clean);
  void show_tabbar_context_menu(const QPoint& mouse_position);
  /**
   * \brief Makes the undo group act on the history of what has the focus: an
   * editor inside the current tab (a GLSL text of a shader) while the focus is
   * in it, else the current tab's own.
   */
  void update_active_undo_stack();

private:
  void open_editor(EditorKind kind, Quest& quest, const QString& file_path, const QString& argument);
  bool open_in_external_editor(Quest& quest, const QString& path);
  void close_files_under(const QString& path);

  std::map<QString, std::unique_ptr<Editor>> editors;
  QUndoGroup* undo_group = nullptr;
  QString last_closed_file;
  QMap<EditorKind, EditorFactory> factories;
};

}  // namespace VelmoraEditor
