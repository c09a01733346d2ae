/*
 * Shows one map through a MapScene that the view makes, owns and replaces whenever set_map() is
 * called, and hands every key, mouse and context-menu event to the current State object, which
 * decides what the input does. Selection queries and changes go through to the scene, and
 * visibility and locking changes of the view settings are passed on to it as well. Moves and
 * resizes of entities are not applied here: they leave as signals, with locked entities left out.
 * Any change that renumbers entities, and any undo or redo, sends a state that reports it depends
 * on them back to idle.
 */
#include "map_editor/map_view.h"

#include "core/view_settings.h"
#include "editor_kit/mouse_coordinates_tracking_tool.h"
#include "map/entities/entity_model.h"
#include "map_editor/entity_item.h"
#include "map_editor/map_scene.h"
#include "models/tileset_model.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QCursor>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

#include <algorithm>
#include <cmath>
#include <exception>

namespace VelmoraEditor {

// Settings may still be absent here, so connect_view_settings() can do nothing now;
// set_view_settings() connects them later.
MapView::MapView(QWidget* parent) : EditorGraphicsView(parent) {
  setAlignment(Qt::AlignLeft | Qt::AlignTop);
  set_update_mode_without_grid(QGraphicsView::FullViewportUpdate);
  connect_view_settings();
  build_context_menu_actions();
}

/** The current state leaves the scene before the scene goes. */
MapView::~MapView() {
  state.set(nullptr);
  if (scene != nullptr) {
    // Disconnected first, so that nothing the scene emits while it is being deleted reaches
    // map_selection_changed or any other slot of this view.
    disconnect(scene, nullptr, this, nullptr);
    delete scene;
    scene = nullptr;
  }
}

MapModel* MapView::get_map() const {
  return map.data();
}

MapScene* MapView::get_scene() const {
  return scene;
}

void MapView::set_view_settings(ViewSettings& view_settings) {
  // Without this disconnect, a view given new settings would still follow the old ones as well,
  // and each change would reach the scene twice.
  if (ViewSettings* previous = get_view_settings()) {
    disconnect(previous, nullptr, this, nullptr);
  }
  EditorGraphicsView::set_view_settings(view_settings);
  connect_view_settings();
}

/** The visibility signals of the settings; the base class follows zoom and grid. */
void MapView::connect_view_settings() {
  ViewSettings* view_settings = get_view_settings();
  if (view_settings == nullptr) {
    return;
  }
  // The lambdas drop the bool: the scene reads the current value from the settings it is passed.
  connect(view_settings, &ViewSettings::layer_visibility_changed, this,
          [this](int layer, bool) { update_layer_visibility(layer); });
  connect(view_settings, &ViewSettings::layer_locking_changed, this,
          [this](int layer, bool) { update_layer_locking(layer); });
  connect(view_settings, &ViewSettings::traversables_visibility_changed, this,
          &MapView::update_traversables_visibility);
  connect(view_settings, &ViewSettings::obstacles_visibility_changed, this,
          &MapView::update_obstacles_visibility);
  connect(view_settings, &ViewSettings::entity_type_visibility_changed, this,
          [this](EntityType type, bool) { update_entity_type_visibility(type); });
}

void MapView::set_map(MapModel* map) {
  // The state goes first, since it may hold indexes or items of the old map.
  state.set(nullptr);
  if (!this->map.isNull()) {
    disconnect(this->map, nullptr, this, nullptr);
  }
  if (!followed_tileset.isNull()) {
    disconnect(followed_tileset, nullptr, this, nullptr);
    followed_tileset = nullptr;
  }
  this->map = map;
  if (scene != nullptr) {
    MapScene* old_scene = scene;
    // The member is nulled and the scene detached from the view before the delete, so no call made
    // during the deletion finds a scene being destroyed through get_scene().
    scene = nullptr;
    setScene(nullptr);
    delete old_scene;
  }
  if (map == nullptr) {
    return;
  }

  // Per its header, the scene's constructor throws EditorException for a map whose layers lie
  // outside the range the editor offers.
  scene = new MapScene(*map, this);
  setScene(scene);
  connect(map, &MapModel::layer_range_changed, this, &MapView::build_context_menu_layer_actions);
  build_context_menu_layer_actions();

  if (ViewSettings* view_settings = get_view_settings()) {
    // Each new map starts at zoom 2.
    view_settings->set_zoom(2.0);
  }
  // Hidden, the view scrolls there again once shown, after the zooms that
  // the editor's settings set meanwhile.
  scroll_to_top_left();

  // The tools belong to the view, not to the map, so they are installed once, however many maps
  // the view shows in turn.
  if (!tools_installed) {
    install_view_tools();
    new MouseCoordinatesTrackingTool(this);
    tools_installed = true;
  }

  connect(map, &MapModel::tileset_id_changed, this, &MapView::tileset_id_changed);
  // Before the change, so that no state acts on indexes that are about to move.
  connect(map, &MapModel::entities_about_to_be_added, this, &MapView::entities_renumbered);
  connect(map, &MapModel::entities_about_to_be_removed, this, &MapView::entities_renumbered);
  connect(map, &MapModel::entity_layer_changed, this, &MapView::entities_renumbered);
  connect(map, &MapModel::entity_order_changed, this, &MapView::entities_renumbered);
  connect(map, &MapModel::layer_range_changed, this, &MapView::entities_renumbered);
  // The scene reads the map when it paints: it goes with the map.
  connect(map, &QObject::destroyed, this, [this]() { set_map(nullptr); });
  // Connects the map's current tileset and redraws the scene with it, exactly as a later change of
  // tileset does.
  tileset_id_changed(map->get_tileset_id());
  start_state_idle();
  // Connected last, once the idle state exists, so map_selection_changed always has a state to
  // work with.
  connect(scene, &QGraphicsScene::selectionChanged, this, &MapView::map_selection_changed);
}

const QMap<QString, QAction*>* MapView::get_common_actions() const {
  return common_actions;
}

// Undo and redo trigger end_drag, so that a state that ends on undo, such as a drag, does not keep
// working on geometry that the command has just changed.
void MapView::set_common_actions(const QMap<QString, QAction*>* common_actions) {
  if (this->common_actions != nullptr) {
    for (const QString& name : {QStringLiteral("undo"), QStringLiteral("redo")}) {
      if (QAction* action = this->common_actions->value(name)) {
        disconnect(action, nullptr, this, nullptr);
      }
    }
  }
  this->common_actions = common_actions;
  if (common_actions == nullptr) {
    return;
  }
  for (const QString& name : {QStringLiteral("undo"), QStringLiteral("redo")}) {
    if (QAction* action = common_actions->value(name)) {
      connect(action, &QAction::triggered, this, &MapView::end_drag);
    }
  }
}

void MapView::set_entity_dialog_runner(const EntityDialogRunner& runner) {
  entity_dialog_runner = runner;
}

// ---------------------------------------------------------------- Selection

EntityIndexes MapView::get_selected_entities() const {
  // With no scene, the selection reads as empty: no indexes, a count of zero, and
  // is_selection_empty() true.
  return scene != nullptr ? scene->get_selected_entities() : EntityIndexes();
}

int MapView::get_num_selected_entities() const {
  return scene != nullptr ? scene->get_num_selected_entities() : 0;
}

bool MapView::is_selection_empty() const {
  return scene == nullptr || scene->is_selection_empty();
}

void MapView::clear_selection() {
  set_selected_entities(EntityIndexes());
}

void MapView::set_selected_entities(const EntityIndexes& indexes) {
  if (scene != nullptr) {
    scene->select_only_entities(indexes);
  }
}

// A group of 0 means no group; otherwise every member of the group follows. For example, an entity
// of group 3 whose group has three members selects or deselects all three.
void MapView::set_entity_and_group_selected(const EntityIndex& index, bool selected) {
  if (scene == nullptr || map.isNull()) {
    return;
  }
  const int group = map->get_entity_group(index);
  scene->set_entities_selected(group != 0 ? map->get_entities_in_group(group) : EntityIndexes{index}, selected);
}

void MapView::set_selected_entity_and_group(const EntityIndex& index) {
  if (scene == nullptr || map.isNull()) {
    return;
  }
  const int group = map->get_entity_group(index);
  scene->select_only_entities(group != 0 ? map->get_entities_in_group(group) : EntityIndexes{index});
}

// True as soon as one index names an existing resizable entity, so a list that is empty, or holds
// only stale indexes, gives false.
bool MapView::are_entities_resizable(const EntityIndexes& indexes) const {
  if (map.isNull()) {
    return false;
  }
  return std::any_of(indexes.begin(), indexes.end(), [this](const EntityIndex& index) {
    return map->entity_exists(index) && map->get_entity(index).is_resizable();
  });
}

// Each clone is paired with an invalid index, and clones come in the order of the selected
// indexes.
AddableEntities MapView::clone_selected_entities() const {
  AddableEntities clones;
  if (map.isNull()) {
    return clones;
  }
  for (const EntityIndex& index : get_selected_entities()) {
    clones.emplace_back(EntityModel::clone(*map, index), EntityIndex());
  }
  return clones;
}

EntityIndex MapView::get_entity_index_under_cursor() const {
  // The cursor is read globally because this is asked outside mouse events; a cursor outside the
  // viewport gives the invalid index.
  const QPoint position = viewport()->mapFromGlobal(QCursor::pos());
  if (scene == nullptr || !viewport()->rect().contains(position)) {
    return EntityIndex();
  }
  // A hit test that makes no item: the status bar asks on every move of the mouse.
  return scene->get_topmost_entity(QRectF(mapToScene(position), QSizeF(1, 1)));
}

// ---------------------------------------------------------------- Clipboard

void MapView::copy() {
  if (map.isNull() || scene == nullptr) {
    return;
  }
  const EntityIndexes indexes = get_selected_entities();
  if (indexes.isEmpty()) {
    return;
  }
  // The texts are joined with no separator added; paste() splits them again with
  // split_entity_texts().
  QString text;
  for (const EntityIndex& index : indexes) {
    text += map->get_entity(index).to_string();
  }
  QGuiApplication::clipboard()->setText(text, QClipboard::Clipboard);
}

void MapView::cut() {
  // Any running state is cancelled before the removal, so that no drag or edit keeps indexes of
  // entities that are about to go.
  state.handle([](State& current) { current.cancel(); });
  if (!is_selection_empty()) {
    copy();
    remove_selected_entities();
  }
}

/**
 * Every entity text of the clipboard must read as one entity: a text of
 * which one part is anything else pastes nothing.
 */
void MapView::paste() {
  if (scene == nullptr || map.isNull()) {
    return;
  }
  const QString text = QGuiApplication::clipboard()->text(QClipboard::Clipboard);
  if (text.isEmpty()) {
    return;
  }
  AddableEntities entities;
  for (const QString& part : EntityModel::split_entity_texts(text)) {
    // Blank parts, such as trailing whitespace between texts, are skipped rather than treated as
    // failures.
    if (part.simplified().isEmpty()) {
      continue;
    }
    EntityModelPtr entity = EntityModel::create(*map, part);
    // A single part that fails to parse abandons the whole paste before the current state is
    // touched.
    if (entity == nullptr) {
      return;
    }
    entities.emplace_back(std::move(entity), EntityIndex());
  }
  if (entities.empty()) {
    return;
  }
  state.handle([](State& current) { current.cancel(); });
  start_state_adding_entities(std::move(entities), false);
}

// ---------------------------------------------------------------- Export

QImage MapView::export_to_image() {
  if (scene == nullptr || map.isNull()) {
    return QImage();
  }
  // Drawn premultiplied, the painter's own format, which spares a conversion
  // of the picture's pixels at every tile drawn; converted once at the end.
  QImage image(map->get_size(), QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::transparent);
  QPainter painter(&image);
  // The rectangle is in map coordinates, so the margin around the map is left out and the map's
  // corner lands at the image's origin.
  scene->render_map(painter, QRect(QPoint(0, 0), map->get_size()));
  painter.end();
  image.convertTo(QImage::Format_ARGB32);
  return image;
}

// ---------------------------------------------------------------- View settings

void MapView::update_layer_visibility(int layer) {
  if (scene != nullptr && get_view_settings() != nullptr) {
    scene->update_layer_visibility(layer, *get_view_settings());
  }
}

void MapView::update_layer_locking(int layer) {
  if (scene != nullptr && get_view_settings() != nullptr) {
    scene->update_layer_locking(layer, *get_view_settings());
  }
}

void MapView::update_traversables_visibility() {
  if (scene != nullptr && get_view_settings() != nullptr) {
    scene->update_traversables_visibility(*get_view_settings());
  }
}

void MapView::update_obstacles_visibility() {
  if (scene != nullptr && get_view_settings() != nullptr) {
    scene->update_obstacles_visibility(*get_view_settings());
  }
}

void MapView::update_entity_type_visibility(Velmora::EntityType type) {
  if (scene != nullptr && get_view_settings() != nullptr) {
    scene->update_entity_type_visibility(type, *get_view_settings());
  }
}

/** Grid lines pass through the map's top-left corner, and from there over the margin too. */
QPointF MapView::get_grid_origin() const {
  // Sizes fall back to 16 by 16 without settings and are clamped to at least 1, so the modulo
  // below never divides by zero.
  const QSize grid_size = get_view_settings() != nullptr ? get_view_settings()->get_grid_size() : QSize(16, 16);
  const int origin = scene != nullptr ? MapScene::get_margin_top_left().x() : 0;
  const int width = std::max(1, grid_size.width());
  const int height = std::max(1, grid_size.height());
  // The origin lies one cell left of and above the margin corner, on the same lines. With a margin
  // of 64 and a grid of 24: 64 % 24 - 24 = -8, giving lines at -8, 16, 40 and 64, the map's
  // corner.
  return QPointF(origin % width - width, origin % height - height);
}

// ---------------------------------------------------------------- Tileset

void MapView::tileset_selection_changed(const QString& tileset_id, const QList<int>& indexes) {
  // Passed to the current state whatever it is; the base State ignores it.
  state.handle([&tileset_id, &indexes](State& current) { current.tileset_selection_changed(tileset_id, indexes); });
}

// The id itself is unused: the tileset is read from the map, disconnected from the old one, and
// both a reset and a reload of its image redraw the scene.
void MapView::tileset_id_changed(const QString&) {
  if (!followed_tileset.isNull()) {
    disconnect(followed_tileset, nullptr, this, nullptr);
  }
  followed_tileset = map.isNull() ? nullptr : map->get_tileset_model().data();
  if (!followed_tileset.isNull()) {
    connect(followed_tileset, &TilesetModel::modelReset, this, &MapView::notify_tileset_changed);
    connect(followed_tileset, &TilesetModel::tileset_image_file_reloaded, this, &MapView::notify_tileset_changed);
  }
  notify_tileset_changed();
}

void MapView::notify_tileset_changed() {
  if (scene == nullptr) {
    return;
  }
  // The state is reset to idle after every redraw of the tileset.
  scene->redraw_all();
  start_state_idle();
}

// ---------------------------------------------------------------- States

void MapView::set_state(std::unique_ptr<State> state) {
  this->state.set(std::move(state));
}

void MapView::cancel_state_requested() {
  // With no state there is nothing to cancel, and no idle state is started either.
  if (state.get() == nullptr) {
    return;
  }
  state.handle([](State& current) { current.cancel(); });
  start_state_idle();
}

void MapView::entities_renumbered() {
  // States that say they hold no entity indexes survive renumbering untouched.
  if (state.get() != nullptr && state.get()->holds_entity_indexes()) {
    start_state_idle();
  }
}

void MapView::end_drag() {
  if (state.get() != nullptr && state.get()->ends_on_undo()) {
    start_state_idle();
  }
}

void MapView::undo_last_command() {
  emit undo_requested();
}

void MapView::move_selected_entities(const QPoint& translation, bool allow_merge_to_previous) {
  if (map.isNull()) {
    return;
  }
  EntityIndexes indexes = get_selected_entities();
  // Locked entities are removed from the move, and when every selected entity is locked no signal
  // is sent.
  indexes.removeIf([this](const EntityIndex& index) { return map->is_entity_locked(index); });
  if (!indexes.isEmpty()) {
    emit move_entities_requested(indexes, translation, allow_merge_to_previous);
  }
}

void MapView::resize_entities(const QMap<EntityIndex, QRect>& boxes, bool allow_merge_to_previous) {
  emit resize_entities_requested(boxes, allow_merge_to_previous);
}

void MapView::mouse_coordinates_changed(const QPoint& xy) {
  const QPointF scene_point = mapToScene(xy);
  // Rounded to the nearest scene pixel before the margin is taken off: scene (70.6, 64.2) rounds
  // to (71, 64), which is map (7, 0).
  const QPoint rounded(static_cast<int>(std::lround(scene_point.x())), static_cast<int>(std::lround(scene_point.y())));
  emit mouse_map_coordinates_changed(rounded - MapScene::get_margin_top_left());
}

// ---------------------------------------------------------------- Events

bool MapView::is_interactive() const {
  // Without a map, a scene and a state, key, press, double-click and context-menu events are
  // dropped entirely, and the base class sees none of them.
  return !map.isNull() && scene != nullptr && state.get() != nullptr;
}

void MapView::keyPressEvent(QKeyEvent* event) {
  if (is_interactive()) {
    state.handle([event](State& current) { current.key_pressed(*event); });
  }
}

void MapView::keyReleaseEvent(QKeyEvent* event) {
  if (is_interactive()) {
    state.handle([event](State& current) { current.key_released(*event); });
  }
}

void MapView::mousePressEvent(QMouseEvent* event) {
  // A press whose button is no longer held (a late event) reaches no state.
  if (is_interactive() && (QGuiApplication::mouseButtons() & event->button())) {
    state.handle([event](State& current) { current.mouse_pressed(*event); });
  }
}

void MapView::mouseReleaseEvent(QMouseEvent* event) {
  if (is_interactive()) {
    state.handle([event](State& current) { current.mouse_released(*event); });
  }
  // Unlike presses, releases and moves reach the base class in every case, even when no state
  // handles them.
  EditorGraphicsView::mouseReleaseEvent(event);
}

void MapView::mouseMoveEvent(QMouseEvent* event) {
  if (is_interactive()) {
    state.handle([event](State& current) { current.mouse_moved(*event); });
  }
  EditorGraphicsView::mouseMoveEvent(event);
}

void MapView::mouseDoubleClickEvent(QMouseEvent* event) {
  // Only when exactly one entity is selected and some entity lies under the click does a double
  // click open the selected entity's editor.
  if (!is_interactive() || scene->get_num_selected_entities() != 1) {
    return;
  }
  const QPointF scene_point = mapToScene(event->position().toPoint());
  if (!scene->get_topmost_entity(QRectF(scene_point, QSizeF(1, 1))).is_valid()) {
    return;
  }
  start_state_idle();
  edit_selected_entity();
}

void MapView::contextMenuEvent(QContextMenuEvent* event) {
  if (!is_interactive()) {
    return;
  }
  // A mouse request places the menu one pixel below and to the right of the pointer.
  QPoint where = event->pos() + QPoint(1, 1);
  if (event->pos() == QPoint(0, 0)) {
    // Asked for from the keyboard: beside the first selected entity, or at
    // the view's corner when nothing is selected.
    const EntityIndexes selected = scene->get_selected_entities();
    where = selected.isEmpty() ? QPoint(8, 8)
                               : mapFromScene(QPointF(map->get_entity_top_left(selected.first()) +
                                                      MapScene::get_margin_top_left() + QPoint(8, 8)));
  }
  // The state chooses the menu; the view only supplies its position on the screen.
  const QPoint global = viewport()->mapToGlobal(where);
  state.handle([&global](State& current) { current.context_menu_requested(global); });
}

// ---------------------------------------------------------------- State

MapView::State::State(MapView& view) : view(view) {}

const MapView& MapView::State::get_view() const {
  return view;
}

MapView& MapView::State::get_view() {
  return view;
}

const MapScene* MapView::State::get_scene() const {
  return view.get_scene();
}

MapScene* MapView::State::get_scene() {
  return view.get_scene();
}

const MapModel* MapView::State::get_map() const {
  return view.get_map();
}

MapModel* MapView::State::get_map() {
  return view.get_map();
}

// The position is rounded in view pixels, then the margin is subtracted and the result floored, so
// points in the left or top margin turn negative: scene x 63.5 is map x -0.5, which floors to -1.
QPoint MapView::State::to_map_point(const QMouseEvent& event) const {
  const QPoint view_point(static_cast<int>(std::lround(event.position().x())),
                          static_cast<int>(std::lround(event.position().y())));
  const QPointF scene_point = view.mapToScene(view_point) - QPointF(MapScene::get_margin_top_left());
  return QPoint(static_cast<int>(std::floor(scene_point.x())), static_cast<int>(std::floor(scene_point.y())));
}

bool MapView::State::is_current() const {
  return view.state.is_current(*this);
}

// Default: a state keeps running after an undo or redo; end_drag() resets only a state that
// returns true here.
bool MapView::State::ends_on_undo() const {
  return false;
}

// Default: a state holds no indexes, so entities_renumbered() leaves it running.
bool MapView::State::holds_entity_indexes() const {
  return false;
}

void MapView::State::tileset_selection_changed(const QString&, const QList<int>&) {}

}  // namespace VelmoraEditor
