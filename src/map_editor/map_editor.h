#pragma once

#include "core/entity_traits.h"
#include "core/view_settings.h"
#include "editor_kit/editor.h"
#include "map/entity_index.h"
#include "map/map_model.h"

#include <QList>
#include <QMap>
#include <QPoint>
#include <QRect>
#include <QString>

class QAction;
class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;
class QSplitter;
class QStatusBar;
class QTabWidget;
class QToolBar;
class QToolButton;
class QUndoCommand;

namespace VelmoraEditor {

class BorderSetSelector;
class MapView;
class MusicChooser;
class PairSpinBox;
class ResourceSelector;
class TilesetView;

/**
 * \brief The editing tab of one map data file.
 *
 * The map view fills the tab, under the entity creation toolbar and above the
 * status bar; the side panel on the left shows the map's properties, then a
 * read-only palette of the tileset's patterns, from which tiles are placed,
 * and the contour generator.
 *
 * The view and the side panel only ask for changes: every change of the map
 * reaches one of the request slots below, which refuses what would change
 * nothing and otherwise runs one undo command through try_command(). The
 * side panel follows the model's change signals. The description lives in
 * the resource list and is saved there at once, without undo.
 */
class MapEditor : public Editor {
  Q_OBJECT

public:
  /**
   * A step on at least this many entities at once (select all, a move, an
   * undo, a save) shows the busy cursor: it may take half a second on a slow
   * machine. So does opening a map file of at least busy_file_size bytes.
   */
  static constexpr int busy_entity_count = 10000;
  static constexpr qint64 busy_file_size = 1024 * 1024;

  /** \throws EditorException when the file is missing, is not a declared map, or cannot be read. */
  MapEditor(Quest& quest, const QString& path, QWidget* parent = nullptr);
  ~MapEditor() override;

  QString get_map_id() const;
  MapModel& get_map();
  MapView& get_map_view();
  /** The palette of the tileset's patterns. */
  TilesetView& get_tileset_view();
  QToolBar& get_entity_creation_toolbar();
  QStatusBar& get_status_bar();

  void set_common_actions(const QMap<QString, QAction*>& actions) override;
  void save() override;
  bool can_cut() const override;
  void cut() override;
  bool can_copy() const override;
  void copy() override;
  bool can_paste() const override;
  void paste() override;
  bool can_group() const override;
  void group() override;
  bool can_ungroup() const override;
  void ungroup() override;
  void select_all() override;
  void unselect_all() override;
  void run_map() override;
  void export_to_image() override;
  void reload_settings() override;
  void about_to_be_closed() override;

  /**
   * \brief Renames a destination with the teletransporters that lead to it,
   * in this map and in the other maps, as a refactoring run by the main window.
   *
   * Takes ownership of the command (the edit of the destination, not run yet).
   */
  void refactor_destination_name(QUndoCommand* command, const QString& old_name, const QString& new_name);
  /**
   * \brief Whether a teletransporter leads to a destination of this map: one
   * of this map or of another open map as it is now, saved or not, or one of
   * another map's file.
   *
   * A map file that cannot be read counts as naming it: the rename then says why.
   */
  bool is_destination_named_by_teletransporters(const QString& name) const;
  /**
   * Every map tab alive: a destination rename looks at the teletransporters of
   * the other open maps as they are now, saved or not.
   */
  static QList<const MapEditor*>& open_map_editors();
  /** Rewrites the teletransporters of the other maps that lead to a renamed destination; returns the files changed. */
  QList<QString> update_destination_name_in_other_maps(const QString& old_name, const QString& new_name);
  /** Rewrites the teletransporters of one map that lead to a renamed destination of this map; whether it changed. */
  bool update_destination_name_in_map(const QString& map_id, const QString& old_name, const QString& new_name);

public slots:
  void update();
  void update_map_id_field();
  void open_script_requested();
  void update_description_to_gui();
  void set_description_from_gui();
  void update_size_field();
  void change_size_requested();
  void update_min_layer_field();
  void change_min_layer_requested();
  void update_max_layer_field();
  void change_max_layer_requested();
  void layer_range_changed();
  void update_world_field();
  void world_check_box_changed();
  void change_world_requested();
  void update_floor_field();
  void floor_check_box_changed();
  void change_floor_requested();
  void update_location_field();
  void change_location_requested();
  void update_tileset_field();
  void tileset_id_changed(const QString& tileset_id);
  void tileset_selector_activated();
  void open_tileset_requested(const QString& tileset_id);
  void update_music_field();
  void music_selector_activated();
  void update_tileset_view();
  void border_set_tileset_changed();
  void tileset_selection_changed();
  void map_selection_changed();
  void map_bulk_mode_changed(bool bulk_mode);
  void uncheck_entity_creation_buttons();
  void update_status_bar();

  // Requests of the map view, each made one undo command.
  /** Takes the edited copy over. */
  void edit_entity_requested(const EntityIndex& index, EntityModelPtr& entity_after);
  void move_entities_requested(const EntityIndexes& indexes, const QPoint& translation, bool allow_merge_to_previous);
  void resize_entities_requested(const QMap<EntityIndex, QRect>& boxes, bool allow_merge_to_previous);
  void convert_tiles_requested(const EntityIndexes& indexes);
  void change_tiles_pattern_requested(const EntityIndexes& indexes);
  void set_entities_direction_requested(const EntityIndexes& indexes, int direction);
  void set_entities_layer_requested(const EntityIndexes& indexes, int layer);
  void increase_entities_layer_requested(const EntityIndexes& indexes);
  void decrease_entities_layer_requested(const EntityIndexes& indexes);
  void bring_entities_to_front_requested(const EntityIndexes& indexes);
  void bring_entities_to_back_requested(const EntityIndexes& indexes);
  void set_entities_locked_requested(const EntityIndexes& indexes, bool locked);
  /** Takes the entities over. */
  void add_entities_requested(AddableEntities& entities, bool replace_selection);
  void remove_entities_requested(const EntityIndexes& indexes);
  void set_entities_grouped_requested(const EntityIndexes& indexes, bool grouped);
  void generate_borders_requested(const EntityIndexes& indexes);

private:
  void build_form();
  void connect_form();
  void build_entity_creation_toolbar();
  void build_status_bar();
  void load_settings();
  void entity_creation_button_triggered(EntityType type, bool checked);
  /** Asks before a layer change removes entities; false (the field put back) when the user cancels. */
  bool confirm_layer_removal(QSpinBox* field, int num_entities, int current_layer);
  /** The shared tileset model of an id, or of the map's tileset for an empty id; null (the error shown) when it cannot be opened. */
  TilesetModel* find_tileset(const QString& tileset_id);

  QString map_id;
  MapModel* map = nullptr;
  ViewSettings tileset_view_settings;
  QMap<QString, QAction*> common_actions;

  QSplitter* splitter = nullptr;
  QLabel* map_id_field = nullptr;
  QToolButton* open_script_button = nullptr;
  QLineEdit* description_field = nullptr;
  PairSpinBox* size_field = nullptr;
  QSpinBox* min_layer_field = nullptr;
  QSpinBox* max_layer_field = nullptr;
  QCheckBox* world_check_box = nullptr;
  QLineEdit* world_field = nullptr;
  QCheckBox* floor_check_box = nullptr;
  QSpinBox* floor_field = nullptr;
  PairSpinBox* location_field = nullptr;
  MusicChooser* music_field = nullptr;
  ResourceSelector* tileset_field = nullptr;
  QToolButton* tileset_edit_button = nullptr;
  QTabWidget* tileset_tab_widget = nullptr;
  ResourceSelector* patterns_tileset_field = nullptr;
  QToolButton* patterns_tileset_edit_button = nullptr;
  TilesetView* tileset_view = nullptr;
  ResourceSelector* border_set_tileset_field = nullptr;
  QToolButton* border_set_tileset_edit_button = nullptr;
  BorderSetSelector* border_set_field = nullptr;
  QPushButton* generate_borders_button = nullptr;
  MapView* map_view = nullptr;
  QToolBar* entity_creation_toolbar = nullptr;
  QStatusBar* status_bar = nullptr;
};

}  // namespace VelmoraEditor
