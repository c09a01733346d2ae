#pragma once

#include "editor_kit/editor.h"
#include "models/border_kind_traits.h"
#include "models/pattern_separation.h"

#include <velmora/ground.h>
#include <velmora/pattern_repeat_mode.h>
#include <velmora/pattern_scrolling.h>

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QPoint>
#include <QRect>
#include <QString>
#include <QStringList>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;
class QSplitter;
class QTabWidget;
class QToolButton;
class QWidget;

namespace VelmoraEditor {

class BorderSetTreeView;
class ColorChooser;
class TilePatternsListView;
class TilesetModel;
class TilesetView;
template <typename E>
class EnumSelector;

/**
 * \brief The editing tab of one tileset data file.
 *
 * The side panel shows the tileset's id, description and background colour,
 * then two pages: the patterns, with the properties of the selected ones, and
 * the contours, with the properties of the selected one. The tileset view
 * fills the rest. Every change of the tileset is an undo command made in a
 * request slot; the side panel follows the model's change signals, never the
 * requests. The description lives in the resource list and is saved there at
 * once, without undo.
 *
 * The editor keeps a tileset model of its own, which does not reload its data
 * file by itself: when another program changes the file, the tab reloads it
 * if it has no unsaved changes, and otherwise lets the user choose between
 * reloading and keeping the tab's version.
 */
class TilesetEditor : public Editor {
  Q_OBJECT

public:
  /** \throws EditorException when the file is missing, is not a declared tileset, or cannot be read. */
  TilesetEditor(Quest& quest, const QString& path, QWidget* parent = nullptr);
  ~TilesetEditor() override;

  TilesetModel& get_model();
  TilesetView& get_tileset_view();

  void save() override;
  void select_all() override;
  void unselect_all() override;
  void reload_settings() override;

public slots:
  void update();
  void update_tileset_id_field();
  void update_background_color();
  void change_background_color();
  void update_description_to_gui();
  void set_description_from_gui();
  void update_pattern_view();
  void update_pattern_id_field();
  void change_selected_patterns_position_requested(const QPoint& delta);
  void resize_selected_pattern_requested(const QRect& box);
  void update_ground_field();
  void ground_selector_activated();
  void change_selected_patterns_ground_requested(Velmora::Ground ground);
  void update_default_layer_field();
  void change_selected_patterns_default_layer_requested(int default_layer);
  void update_repeat_mode_field();
  void repeat_mode_selector_activated();
  void change_selected_patterns_repeat_mode_requested(Velmora::PatternRepeatMode repeat_mode);
  void update_scrolling_field();
  void scrolling_selector_activated();
  void change_selected_patterns_scrolling_requested(Velmora::PatternScrolling scrolling);
  void update_num_frames_field();
  void change_selected_patterns_num_frames_requested(int num_frames);
  void update_animation_separation_field();
  void animation_separation_selector_activated();
  void change_selected_patterns_separation_requested(PatternSeparation separation);
  void update_frame_delay_field();
  void change_selected_patterns_frame_delay_requested(int frame_delay);
  void update_mirror_loop_field();
  void change_selected_patterns_mirror_loop_requested(int mirror_loop);
  void create_pattern_requested(const QString& pattern_id, const QRect& frame, Velmora::Ground ground);
  void duplicate_selected_patterns_requested(const QPoint& delta);
  void delete_selected_patterns_requested();
  void change_selected_pattern_id_requested();
  void update_border_set_view();
  void create_border_set_requested(const QList<QString>& pattern_ids);
  void delete_border_set_selection_requested();
  void delete_border_sets_requested(const QList<QString>& border_set_ids);
  void delete_border_set_patterns_requested(const QList<QPair<QString, BorderKind>>& patterns);
  void update_border_set_id_field();
  void change_selected_border_set_id_requested();
  void update_border_set_inner_field();
  void border_set_inner_selector_activated();
  void change_border_set_patterns_requested(const QString& border_set_id, const QList<QString>& pattern_ids);

private:
  void build_form();
  void connect_form();
  void load_settings();
  void tileset_data_file_changed();
  /** Runs a command; when it is refused, the field that asked for it shows the model's value again. */
  void try_pattern_command(QUndoCommand* command, void (TilesetEditor::*refresh)());
  /** The rename with the maps that use the pattern, handed to the main window. */
  void refactor_pattern_id(int index, const QString& old_id, const QString& new_id);
  /** A fingerprint of the data file as it is on disk now (empty when it cannot be read). */
  QByteArray read_data_file_digest() const;

  QString tileset_id;
  TilesetModel* model = nullptr;
  /** The data file as this tab last loaded, saved or chose to keep it. */
  QByteArray disk_digest;

  QSplitter* splitter = nullptr;
  QLabel* tileset_id_field = nullptr;
  QLineEdit* description_field = nullptr;
  ColorChooser* background_field = nullptr;
  QTabWidget* patterns_border_sets_tab_widget = nullptr;
  QWidget* border_sets_view = nullptr;
  TilePatternsListView* patterns_list_view = nullptr;
  QWidget* pattern_properties_group_box = nullptr;
  QLabel* pattern_id_label = nullptr;
  QWidget* pattern_id_field = nullptr;
  QLabel* pattern_id_value = nullptr;
  QToolButton* pattern_id_button = nullptr;
  QLabel* ground_label = nullptr;
  EnumSelector<Velmora::Ground>* ground_field = nullptr;
  QLabel* default_layer_label = nullptr;
  QSpinBox* default_layer_field = nullptr;
  QLabel* repeat_mode_label = nullptr;
  EnumSelector<Velmora::PatternRepeatMode>* repeat_mode_field = nullptr;
  QLabel* scrolling_label = nullptr;
  EnumSelector<Velmora::PatternScrolling>* scrolling_field = nullptr;
  QLabel* num_frames_label = nullptr;
  QSpinBox* num_frames_field = nullptr;
  EnumSelector<PatternSeparation>* animation_separation_field = nullptr;
  QLabel* frame_delay_label = nullptr;
  QSpinBox* frame_delay_field = nullptr;
  QCheckBox* mirror_loop_field = nullptr;
  BorderSetTreeView* border_sets_tree_view = nullptr;
  QPushButton* create_border_set_button = nullptr;
  QPushButton* rename_border_set_button = nullptr;
  QPushButton* delete_border_set_button = nullptr;
  QWidget* border_set_properties_group_box = nullptr;
  QLabel* border_set_id_label = nullptr;
  QLabel* border_set_id_value = nullptr;
  QToolButton* border_set_id_button = nullptr;
  QComboBox* border_set_inner_field = nullptr;
  TilesetView* tileset_view = nullptr;
};

}  // namespace VelmoraEditor
