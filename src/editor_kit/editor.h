#pragma once

#include "core/refactoring.h"
#include "core/view_settings.h"

#include <velmora/resource_type.h>

#include <QAction>
#include <QIcon>
#include <QMap>
#include <QString>
#include <QStringList>
#include <QWidget>

class QUndoCommand;
class QUndoStack;

namespace VelmoraEditor {

class Quest;
class QuestDatabase;

/**
 * \brief Base of every editing tab: the edited file, its undo stack and view
 * settings, and what the main window's common actions can do with it.
 *
 * Subclasses change their model only through try_command(), which runs the
 * command at once and keeps it on the undo stack only when it succeeded. The
 * undo stack's clean state is the tab's saved state.
 */
class Editor : public QWidget {
  Q_OBJECT

public:
  Editor(Quest& quest, const QString& file_path, QWidget* parent = nullptr);
  ~Editor() override;

  Quest& get_quest();
  const Quest& get_quest() const;
  QuestDatabase& get_database();
  const QuestDatabase& get_database() const;

  QString get_file_path() const;
  void set_file_path(const QString& file_path);
  QString get_file_name() const;
  QString get_file_name_without_extension() const;
  QString get_title() const;
  void set_title(const QString& title);
  QIcon get_icon() const;
  void set_icon(const QIcon& icon);
  QString get_close_confirm_message() const;
  void set_close_confirm_message(const QString& message);

  QUndoStack& get_undo_stack();
  const QUndoStack& get_undo_stack() const;
  QMap<QString, QAction*> get_common_actions() const;
  /** The main window's shared actions by name ("cut", "undo"...), given each time the tab becomes current. */
  virtual void set_common_actions(const QMap<QString, QAction*>& actions);
  ViewSettings& get_view_settings();
  const ViewSettings& get_view_settings() const;

  bool is_save_supported() const;
  void set_save_supported(bool supported);
  bool is_select_all_supported() const;
  void set_select_all_supported(bool supported);
  bool is_grouping_supported() const;
  void set_grouping_supported(bool supported);
  bool is_run_map_supported() const;
  void set_run_map_supported(bool supported);
  bool is_find_supported() const;
  void set_find_supported(bool supported);
  bool is_zoom_supported() const;
  void set_zoom_supported(bool supported);
  bool is_grid_supported() const;
  void set_grid_supported(bool supported);
  bool is_traversables_visibility_supported() const;
  void set_traversables_visibility_supported(bool supported);
  bool is_obstacles_visibility_supported() const;
  void set_obstacles_visibility_supported(bool supported);
  bool is_entity_type_visibility_supported() const;
  void set_entity_type_visibility_supported(bool supported);
  bool is_export_to_image_supported() const;
  void set_export_to_image_supported(bool supported);
  /** Stores the layer range (min, max), or (0, -1) when max < min. */
  void set_layers_supported(int min, int max);
  void get_layers_supported(int& min, int& max) const;
  bool is_layer_supported() const;

  /**
   * \brief Runs a command and keeps it on the undo stack when it succeeded.
   *
   * Takes ownership of the command. An EditorException is shown in an error
   * box; the engine's errors and other standard exceptions are printed to
   * standard error. A failed command is deleted and the history is unchanged.
   */
  bool try_command(QUndoCommand* command);

  /** Asks to save unsaved changes; false when the user cancels or the save fails. */
  bool confirm_before_closing();
  /**
   * \brief Hands to the model what a field of the tab still holds, as leaving
   * the field would.
   *
   * A field commits its value when it loses the focus, which a tool bar button
   * never takes: the window calls this before its undo or redo acts on the
   * tab, so that the edit being typed becomes a step of the history instead of
   * being thrown away. The base ends the edit of the tab's focused field (a
   * line, spin box or plain-text field, a cell being edited in a view): the
   * field loses the focus and gets it back. An editor that keeps edits
   * elsewhere hands them over too, then calls the base.
   */
  virtual void commit_pending_edit();
  /**
   * \brief Saves, then marks the undo stack clean.
   *
   * A failure is shown in an error box (a save that the user cancelled when
   * asked shows nothing) and leaves the stack as it was.
   * \return Whether the file was saved.
   */
  bool try_save();

  virtual bool has_unsaved_changes() const;
  /** \throws EditorException when saving fails, CancelledException when the user stops it. */
  virtual void save();
  virtual void path_changed();
  virtual bool can_cut() const;
  virtual void cut();
  virtual bool can_copy() const;
  virtual void copy();
  virtual bool can_paste() const;
  virtual void paste();
  virtual bool can_group() const;
  virtual void group();
  virtual bool can_ungroup() const;
  virtual void ungroup();
  virtual void select_all();
  virtual void unselect_all();
  virtual void run_map();
  virtual void find();
  virtual void export_to_image();
  virtual void reload_settings();
  virtual void about_to_be_closed();
  /** The editor gained focus or the application became active: refresh what may have changed outside. */
  virtual void editor_made_visible();

signals:
  void can_cut_changed(bool can_cut);
  void can_copy_changed(bool can_copy);
  void can_paste_changed(bool can_paste);
  void can_group_ungroup_changed();
  void open_file_requested(Quest& quest, const QString& path);
  void refactoring_requested(const Refactoring& refactoring);
  void run_map_requested(const QString& map_id);
  void clear_console();
  void log_message_to_console(const QString& log_level, const QString& message);

public slots:
  void undo();
  void application_state_changed(Qt::ApplicationState state);

protected:
  void focusInEvent(QFocusEvent* event) override;
  /**
   * \brief The id of the resource element that the edited file is, for the
   * constructors of the editors of one kind of element.
   * \throws EditorException when the file does not exist, or with the message
   * given when it is no declared element of that type.
   */
  QString find_resource_element_id(Velmora::ResourceType type, const QString& not_an_element_message) const;

private:
  void undo_redo_failed(const QString& message);
  void drop_failed_history();

  Quest& quest;
  QString file_path;
  QString title;
  QIcon icon;
  QString close_confirm_message;
  QUndoStack* undo_stack = nullptr;
  QMap<QString, QAction*> common_actions;
  bool save_supported = true;
  bool select_all_supported = false;
  bool grouping_supported = false;
  bool run_map_supported = false;
  bool find_supported = false;
  bool zoom_supported = false;
  bool grid_supported = false;
  int min_layer_supported = 0;
  int max_layer_supported = -1;
  bool traversables_visibility_supported = false;
  bool obstacles_visibility_supported = false;
  bool entity_type_visibility_supported = false;
  bool export_to_image_supported = false;
  ViewSettings view_settings;

  // A command that failed while undone or redone, waiting for the history to be cut.
  bool history_broken = false;
  QStringList undo_redo_errors;
};

}  // namespace VelmoraEditor
