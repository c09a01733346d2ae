#pragma once

#include "editor_kit/editor.h"
#include "models/sprite_model.h"

#include <QMenu>

class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QScrollArea;
class QSpinBox;
class QSplitter;
class QToolButton;

namespace VelmoraEditor {

class PairSpinBox;
class ResourceSelector;
class SpritePreviewer;
class SpriteTreeView;
class SpriteView;

/**
 * \brief The editing tab of a sprite: the tree of animations and directions,
 * their property fields, the view of the selected animation's source image
 * and the previewer of the selected direction, all following the model's
 * single selection.
 *
 * Every change that the user asks for arrives at a request slot, which checks
 * it against the model and runs one undo command. The description (stored in
 * the resource list at once), the tileset that tileset-sourced animations are
 * shown with and the reloading of a source image make no command.
 */
class SpriteEditor : public Editor {
  Q_OBJECT

public:
  /** \throws EditorException when the file is missing, is not a sprite or cannot be read. */
  SpriteEditor(Quest& quest, const QString& path, QWidget* parent = nullptr);
  ~SpriteEditor() override;

  SpriteModel& get_model();

  void save() override;
  void reload_settings() override;
  void about_to_be_closed() override;

public slots:
  void update();
  void update_sprite_id_field();
  void update_description_to_gui();
  void set_description_from_gui();
  void update_selection();
  void create_requested();
  void create_animation_requested();
  void rename_animation_requested();
  void create_direction_requested();
  void add_direction_requested(const QRect& frame, int num_frames, int num_columns);
  void duplicate_requested();
  void duplicate_selected_direction_requested(const QPoint& position);
  void move_up_requested();
  void move_down_requested();
  void delete_requested();
  void delete_direction_requested();
  void update_animation_view();
  void update_default_animation_field();
  void change_default_animation_requested();
  void update_animation_source_image_field();
  void change_animation_source_image_requested();
  void refresh_animation_source_image();
  void tileset_selector_activated();
  void update_animation_frame_delay_field();
  void change_animation_frame_delay_requested();
  void update_animation_loop_on_frame_field();
  void change_animation_loop_on_frame_requested();
  void update_direction_view();
  void update_direction_size_field();
  void change_direction_size_requested();
  void update_direction_position_field();
  void change_direction_position_requested_from_field();
  void change_direction_position_requested(const QPoint& position);
  void update_direction_origin_field();
  void change_direction_origin_requested();
  void update_direction_num_frames_field();
  void change_direction_num_frames_requested();
  void update_direction_num_columns_field();
  void change_direction_num_columns_requested();
  void change_direction_num_frames_columns_requested(int num_frames, int num_columns);

private:
  void build_form();
  void load_settings();
  void auto_detect_grid_size();
  SpriteModel::Index get_selected_index() const;
  bool is_direction_selected() const;
  bool is_animation_selected() const;
  /** Runs a property command on the selection, unless the value is the model's already. */
  template <typename Command, typename Value>
  void request_change(const Value& value, Value (SpriteModel::*getter)(const SpriteModel::Index&) const,
                      const QString& text);

  QString sprite_id;
  SpriteModel* model = nullptr;
  QMenu create_menu;
  QAction* create_animation_action = nullptr;
  QAction* create_direction_action = nullptr;
  bool auto_detect_grid = false;

  // The form.
  QSplitter* horizontal_splitter = nullptr;
  QSplitter* vertical_splitter = nullptr;
  QScrollArea* sprite_side_view_scroll_area = nullptr;
  QLabel* sprite_id_field = nullptr;
  QLineEdit* description_field = nullptr;
  SpriteTreeView* sprite_tree_view = nullptr;
  QPushButton* create_button = nullptr;
  QPushButton* rename_button = nullptr;
  QPushButton* duplicate_button = nullptr;
  QPushButton* up_button = nullptr;
  QPushButton* down_button = nullptr;
  QPushButton* delete_button = nullptr;
  QGroupBox* animation_properties_group_box = nullptr;
  QCheckBox* default_animation_value = nullptr;
  QLabel* src_image_value = nullptr;
  ResourceSelector* tileset_field = nullptr;
  QToolButton* src_image_refresh_button = nullptr;
  QToolButton* src_image_button = nullptr;
  QSpinBox* frame_delay_field = nullptr;
  QCheckBox* loop_on_frame_check_box = nullptr;
  QSpinBox* loop_on_frame_field = nullptr;
  QGroupBox* direction_properties_group_box = nullptr;
  PairSpinBox* size_field = nullptr;
  PairSpinBox* position_field = nullptr;
  PairSpinBox* origin_field = nullptr;
  QSpinBox* num_frames_field = nullptr;
  QSpinBox* num_columns_field = nullptr;
  SpriteView* sprite_view = nullptr;
  SpritePreviewer* sprite_previewer = nullptr;
};

}  // namespace VelmoraEditor
