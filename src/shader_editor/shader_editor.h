#pragma once

#include "editor_kit/editor.h"
#include "editor_kit/enum_selector.h"
#include "shader_editor/shader_preview_mode.h"

#include <QImage>

#include <memory>

class QCheckBox;
class QComboBox;
class QDoubleSpinBox;
class QLabel;
class QLineEdit;
class QRadioButton;
class QSpinBox;
class QSplitter;
class QStackedWidget;
class QTabWidget;
class QToolButton;

namespace VelmoraEditor {

class ResourceSelector;
class ShaderModel;
class ShaderPreviewer;
class TextEditor;

/**
 * \brief Editing tab of a shader: its id, description and scaling factor,
 * its vertex and fragment GLSL files in two text editors, and a live preview
 * of a picture, a map or a sprite through it.
 *
 * File names and the scaling factor change through undo commands of the tab;
 * the GLSL texts have the undo history of their own text editor. Saving a
 * GLSL file recompiles the preview, whose messages go to the console.
 */
class ShaderEditor : public Editor {
  Q_OBJECT

public:
  enum WhichGlslEditor { VERTEX = 0, FRAGMENT = 1 };

  /** \throws EditorException when the path is not a shader of the quest or cannot be read. */
  ShaderEditor(Quest& quest, const QString& path, QWidget* parent = nullptr);
  ~ShaderEditor() override;

  ShaderModel& get_shader();
  ShaderPreviewer& get_previewer();
  TextEditor* get_glsl_editor(WhichGlslEditor which) const;

  bool has_unsaved_changes() const override;
  void save() override;
  void reload_settings() override;

  void update();
  void update_shader_id_field();
  void update_description_to_gui();
  void set_description_from_gui();
  void update_scaling_factor_field();
  void scaling_factor_check_box_changed();
  void scaling_factor_field_changed();
  void preview_radio_changed();
  void browse_preview_picture();
  void update_preview_image();
  void preview_selected_sprite_changed();
  void preview_sprite_animation_changed();

  void update_source_editor_tab(WhichGlslEditor which);
  void source_file_check_box_changed(WhichGlslEditor which);
  void new_source_file(WhichGlslEditor which);
  void browse_source_file(WhichGlslEditor which);
  void save_source_file(WhichGlslEditor which);
  void source_editor_modification_state_changed(WhichGlslEditor which, bool clean);

  /**
   * \brief The name of a GLSL file relative to the shaders folder, or an empty
   * string for a path outside it (compared by whole path segments).
   */
  static QString get_file_name_in_folder(const QString& folder, const QString& path);

private:
  /** The widgets of one GLSL file's tab. */
  struct FileTab {
    QWidget* page = nullptr;
    QCheckBox* check_box = nullptr;
    QStackedWidget* stacked_widget = nullptr;
    QToolButton* new_button = nullptr;
    QLineEdit* file_field = nullptr;
    QToolButton* browse_button = nullptr;
    QToolButton* save_button = nullptr;
    TextEditor* editor = nullptr;
    QString last_file;
    // The user let the text go (saved or discarded) before choosing another file.
    bool text_released = false;
  };

  void build_form();
  QWidget* build_properties_side();
  QWidget* build_file_tab(WhichGlslEditor which);
  void connect_form();
  FileTab* get_file_tab(WhichGlslEditor which);
  const FileTab* get_file_tab(WhichGlslEditor which) const;
  QString get_glsl_file(WhichGlslEditor which) const;
  QString get_existing_glsl_path(WhichGlslEditor which) const;
  bool has_sprite_to_preview(const QString& sprite_id) const;
  QImage make_preview_image(QString& type);
  void show_preview_error(const QString& message);
  void set_glsl_file(WhichGlslEditor which, const QString& file_name);
  /**
   * \brief Gives a file tab's text editor another file, after saving the
   * text that it holds: the undo or redo that changes the file cannot be
   * cancelled, and must not throw away what was typed.
   * \return Whether the editor shows the file: false when the text could not
   * be saved (it stays, unsaved, on its own file) or the file not read (the
   * editor then holds no file). Either is shown in an error box.
   */
  bool show_glsl_file(FileTab& tab, const QString& path);
  /** Once saved, a text kept on its own file after a failed save gives way to the shader's file. */
  void follow_glsl_file(WhichGlslEditor which);

  QString shader_id;
  ShaderModel* model = nullptr;

  QSplitter* main_splitter = nullptr;
  QLabel* shader_id_field = nullptr;
  QLineEdit* description_field = nullptr;
  QCheckBox* scaling_factor_check_box = nullptr;
  QDoubleSpinBox* scaling_factor_field = nullptr;
  EnumSelector<ShaderPreviewMode>* preview_mode_selector = nullptr;
  QRadioButton* preview_picture_radio = nullptr;
  QRadioButton* preview_map_radio = nullptr;
  QRadioButton* preview_sprite_radio = nullptr;
  QStackedWidget* preview_file_widget = nullptr;
  QLineEdit* preview_picture_field = nullptr;
  QToolButton* preview_picture_browse_button = nullptr;
  ResourceSelector* preview_map_field = nullptr;
  ResourceSelector* preview_sprite_field = nullptr;
  QComboBox* preview_sprite_animation_field = nullptr;
  QSpinBox* preview_sprite_direction_field = nullptr;
  QLabel* preview_error_label = nullptr;
  QSplitter* right_splitter = nullptr;
  ShaderPreviewer* shader_previewer = nullptr;
  std::unique_ptr<ShaderPreviewer> detached_previewer;  // Owns the previewer while no window shows it.
  QTabWidget* shader_files_tab_widget = nullptr;
  FileTab vertex_tab;
  FileTab fragment_tab;
};

}  // namespace VelmoraEditor
