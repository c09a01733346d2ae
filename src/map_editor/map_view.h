#pragma once

#include "core/entity_traits.h"
#include "editor_kit/editor_graphics_view.h"
#include "editor_kit/interaction_state.h"
#include "editor_kit/interaction_state_holder.h"
#include "map/entity_index.h"
#include "map/map_model.h"

#include <QImage>
#include <QList>
#include <QMap>
#include <QPointer>
#include <QRect>
#include <QString>

#include <functional>
#include <memory>

class QAction;
class QActionGroup;
class QMenu;

namespace VelmoraEditor {

class EntityModel;
class MapScene;
class TilesetModel;

/**
 * \brief The graphics view of one map, where the user edits it with the
 * mouse and the keyboard.
 *
 * The view never changes the map model: every edit leaves it as one of the
 * *_requested signals, which the map editor turns into an undo command. It
 * changes only the scene's selection and the entities that are not on the
 * map yet (those being added). Mouse, key, context-menu and tileset-palette
 * events go to one interaction state (MapView::State).
 *
 * Map coordinates are scene coordinates minus the scene margin
 * (MapScene::get_margin_top_left()).
 *
 * Copy and paste go through the system clipboard as the text of the copied
 * entities in the map file's syntax, one after the other in index order.
 */
class MapView : public EditorGraphicsView {
  Q_OBJECT

public:
  class State;

  /**
   * \brief Runs the entity properties dialog on an entity: returns the
   * edited copy when the user accepts it, null when the user cancels.
   */
  using EntityDialogRunner = std::function<EntityModelPtr(EntityModel& entity)>;

  explicit MapView(QWidget* parent = nullptr);
  ~MapView() override;

  MapModel* get_map() const;
  MapScene* get_scene() const;
  /** Shows a map (a scene of its own, zoom 2, the idle state), or none. */
  void set_map(MapModel* map);
  /** Follows other view settings, dropping the connections to the former ones. */
  void set_view_settings(ViewSettings& view_settings) override;

  const QMap<QString, QAction*>* get_common_actions() const;
  /**
   * \brief The editor's shared actions by name: the context menu shows "cut",
   * "copy", "paste", "group" and "ungroup"; "undo" and "redo" end a drag
   * first.
   */
  void set_common_actions(const QMap<QString, QAction*>* common_actions);

  /** Sets what the "Edit" action runs; without it, editing an entity does nothing. */
  void set_entity_dialog_runner(const EntityDialogRunner& runner);

  // Selection.
  EntityIndexes get_selected_entities() const;
  int get_num_selected_entities() const;
  bool is_selection_empty() const;
  void clear_selection();
  void set_selected_entities(const EntityIndexes& indexes);
  void set_entity_and_group_selected(const EntityIndex& index, bool selected);
  void set_selected_entity_and_group(const EntityIndex& index);
  bool are_entities_resizable(const EntityIndexes& indexes) const;
  /** Copies of the selected entities, off the map, in index order. */
  AddableEntities clone_selected_entities() const;
  EntityIndex get_entity_index_under_cursor() const;

  // Interaction states.
  void set_state(std::unique_ptr<State> state);
  void start_state_idle();
  /** \param initial_point The press position, in viewport coordinates. */
  void start_state_drawing_rectangle(const QPoint& initial_point);
  void start_state_moving_entities(const QPoint& initial_point);
  void start_state_resizing_entities();
  void start_state_adding_entities(AddableEntities&& entities, bool guess_layer);
  void start_adding_entities_from_tileset(const QString& tileset_id, const QList<int>& indexes);

  // Menus.
  QMenu* create_context_menu();
  QMenu* create_direction_context_menu(const EntityIndexes& indexes);

  /**
   * \brief The map as a picture of its size: the background and the visible
   * entities, without grid, selection frames or entities being added.
   * Null without a map.
   */
  QImage export_to_image();

  /** The action of the table of entity actions with that text (untranslated), for the editor and tests. */
  QAction* get_action(const QString& name) const;
  /** The layer actions, lowest layer first. */
  QList<QAction*> get_layer_actions() const;

signals:
  void mouse_map_coordinates_changed(const QPoint& xy);
  void mouse_left();
  void stopped_state();
  void undo_requested();
  /** The user asked to edit an entity and accepted the dialog; the receiver takes the copy over. */
  void edit_entity_requested(const EntityIndex& index, EntityModelPtr& values);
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
  /** The receiver takes the entities over. */
  void add_entities_requested(AddableEntities& entities, bool replace_selection);
  void remove_entities_requested(const EntityIndexes& indexes);
  void generate_borders_requested(const EntityIndexes& indexes);

public slots:
  void cut();
  void copy();
  void paste();
  void update_layer_visibility(int layer);
  void update_layer_locking(int layer);
  void update_traversables_visibility();
  void update_obstacles_visibility();
  void update_entity_type_visibility(Velmora::EntityType type);
  void tileset_selection_changed(const QString& tileset_id, const QList<int>& indexes);
  void tileset_id_changed(const QString& tileset_id);
  void notify_tileset_changed();
  void cancel_state_requested();
  void undo_last_command();
  void edit_selected_entity();
  void move_selected_entities(const QPoint& translation, bool allow_merge_to_previous);
  void resize_entities(const QMap<EntityIndex, QRect>& boxes, bool allow_merge_to_previous);
  void convert_selected_tiles();
  void change_pattern_of_similar_tiles();
  void remove_selected_entities();
  void mouse_coordinates_changed(const QPoint& xy);
  void map_selection_changed();

protected:
  QPointF get_grid_origin() const override;
  void keyPressEvent(QKeyEvent* event) override;
  void keyReleaseEvent(QKeyEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void contextMenuEvent(QContextMenuEvent* event) override;

private:
  void build_context_menu_actions();
  void build_context_menu_layer_actions();
  bool is_interactive() const;
  /** Ends a drag without undoing it: an undo or a redo of the editor runs meanwhile. */
  void end_drag();
  void connect_view_settings();
  /** Ends a state that holds entity indexes: the map's entities were renumbered. */
  void entities_renumbered();

  QPointer<MapModel> map;
  MapScene* scene = nullptr;
  InteractionStateHolder<State> state;
  const QMap<QString, QAction*>* common_actions = nullptr;
  EntityDialogRunner entity_dialog_runner;
  QPointer<TilesetModel> followed_tileset;
  QMap<QString, QAction*> actions;
  QActionGroup* layer_action_group = nullptr;
  QList<QAction*> layer_actions;
  bool tools_installed = false;
};

/**
 * \brief A mode of the mouse and key interaction of a map view; the view
 * holds exactly one once a map is set.
 */
class MapView::State : public InteractionState {
public:
  explicit State(MapView& view);

  const MapView& get_view() const;
  MapView& get_view();
  const MapScene* get_scene() const;
  MapScene* get_scene();
  const MapModel* get_map() const;
  MapModel* get_map();

  /** The map point of an event: its position in whole viewport pixels, in the scene, minus the margin, floored. */
  QPoint to_map_point(const QMouseEvent& event) const;

  /** Whether the view still holds this state. */
  bool is_current() const;
  /** Whether an undo or a redo of the editor must end this state first (a drag that merges its steps). */
  virtual bool ends_on_undo() const;
  /**
   * \brief Whether the state keeps indexes of entities of the map: it then
   * ends (without cancelling) as soon as entities are added, removed or
   * reordered, move to another layer or the layer range changes, since its
   * indexes may name other entities, or none.
   */
  virtual bool holds_entity_indexes() const;

  virtual void tileset_selection_changed(const QString& tileset_id, const QList<int>& indexes);

private:
  MapView& view;
};

}  // namespace VelmoraEditor
