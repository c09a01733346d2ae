#pragma once

#include "core/quest_properties.h"
#include "editor_kit/editor.h"

#include <QButtonGroup>
#include <QString>

#include <memory>

namespace VelmoraEditor {

namespace Ui {
class QuestPropertiesEditor;
}

/**
 * \brief The editor tab of the quest properties file.
 *
 * It keeps a QuestProperties of its own over the file: every edit of a field
 * is an undo command on that model, and the form follows the model's change
 * signals, so undo and redo refresh it the same way as an edit.
 */
class QuestPropertiesEditor : public Editor {
  Q_OBJECT

public:
  /** \throws EditorException when the properties file cannot be read. */
  explicit QuestPropertiesEditor(Quest& quest, QWidget* parent = nullptr);
  ~QuestPropertiesEditor() override;

  /**
   * \brief Whether the model differs from the file, or a field holds a value
   * typed but not handed over yet (its field still has the focus).
   */
  bool has_unsaved_changes() const override;

  /**
   * \brief Hands over what is typed in a field still being edited, writes the
   * properties file, then reloads the quest's own properties from it.
   */
  void save() override;

  QuestProperties& get_model();

  /**
   * \brief Whether a write directory stays a folder of its own inside the
   * user's data folder: not empty, not absolute, no "." or ".." step and no
   * separator.
   */
  static bool is_valid_write_dir(const QString& write_dir);

public slots:
  void update();

  void update_write_dir_field();
  void change_write_dir_requested();
  void update_title_field();
  void change_title_requested();
  void update_short_description_field();
  void change_short_description_requested();
  void update_long_description_field();
  void change_long_description_requested();
  void update_author_field();
  void change_author_requested();
  void update_quest_version_field();
  void change_quest_version_requested();
  void update_release_date_field();
  void change_release_date_requested();
  void update_website_field();
  void change_website_requested();
  void update_normal_size_field();
  void change_normal_size_requested();
  void update_min_size_field();
  void change_min_size_requested();
  void update_max_size_field();
  void change_max_size_requested();
  void update_subpixel_camera_field();
  void change_subpixel_camera_requested();
  void update_dynamic_timestep_field();
  void change_dynamic_timestep_requested();
  void update_initial_release_date_field();
  void change_initial_release_date_requested();
  void update_license_field();
  void change_license_requested();
  void update_language_field();
  void change_language_requested();
  void update_min_players_field();
  void change_min_players_requested();
  void update_max_players_field();
  void change_max_players_requested();
  void update_genres_field();
  void change_genres_requested();

  void set_min_size_values();
  void set_max_size_values();

private:
  using ChangeSlot = void (QuestPropertiesEditor::*)();

  /** The slots that would hand over the values typed in the fields and not handed over yet. */
  QList<ChangeSlot> get_pending_edits() const;

  QuestProperties model;
  std::unique_ptr<Ui::QuestPropertiesEditor> ui;
  QButtonGroup release_status_group;
  QButtonGroup initial_release_status_group;
};

}  // namespace VelmoraEditor
