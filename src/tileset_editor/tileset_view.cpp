/*
 * The graphics view of one tileset. It owns a TilesetScene built on the current model, passes
 * mouse, key, focus and drag events to the one current interaction State through the holder, and
 * turns shortcuts and menu choices into request signals instead of editing patterns. set_tileset
 * saves scroll and zoom under the previous tileset's id, drops the old scene and its connections,
 * then builds a new scene and follows the model's reset, image reload, selection and destruction
 * signals. show_tileset_image runs once the model has a tiles image; it restores the remembered
 * view and starts the idle state. While no state is held, is_interactive is false and input events
 * reach no state.
 */
#include "tileset_editor/tileset_view.h"

#include "core/view_settings.h"
#include "editor_kit/enum_actions.h"
#include "models/tile_pattern_enum_traits.h"
#include "models/tileset_model.h"
#include "tileset_editor/pattern_item.h"
#include "tileset_editor/tileset_scene.h"

#include <stylekit/qlementine_style.h>

#include <QAction>
#include <QActionGroup>
#include <QContextMenuEvent>
#include <QDragEnterEvent>
#include <QFocusEvent>
#include <QGraphicsRectItem>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QScrollBar>

#include <algorithm>

namespace VelmoraEditor {

namespace {

/** More selected patterns than a contour can hold: the context menu does not offer one. */
constexpr int max_border_set_patterns = 12;

/** The check mark put before the common ground of the selection in the context menu. */
const QString check_prefix = QString::fromUtf8("\u2714 ");

/** The action of a list made by create_enum_actions that carries a value, or null. */
template <typename E>
QAction* find_value_action(const QList<QAction*>& actions, E value) {
  // Compares the action's data, read as an int, with the enum's underlying value; the first match
  // wins, so with duplicate values the earliest action is returned.
  for (QAction* action : actions) {
    if (action->data().toInt() == static_cast<int>(value)) {
      return action;
    }
  }
  return nullptr;
}

QAction* make_action(TilesetView& view, const QIcon& icon, const QString& text,
                     const QKeySequence& shortcut) {
  // The view owns the action, so it lives as long as the view and can be added to every context
  // menu without being copied.
  auto* action = new QAction(icon, text, &view);
  action->setShortcut(shortcut);
  // WidgetWithChildrenShortcut fires the shortcut only while the view or one of its children has
  // the focus, so several views can share the same keys.
  action->setShortcutContext(Qt::WidgetWithChildrenShortcut);
  view.addAction(action);
  return action;
}

}  // namespace

TilesetView::TilesetView(QWidget* parent) : EditorGraphicsView(parent) {
  setAcceptDrops(true);
  setAlignment(Qt::AlignLeft | Qt::AlignTop);

  resize_action = make_action(*this, QIcon(":/images/icon_resize_all.svg"), tr("Resize"),
                              QKeySequence(tr("R"), QKeySequence::NativeText));
  connect(resize_action, &QAction::triggered, this, &TilesetView::start_state_resizing_pattern);

  create_border_set_action =
      make_action(*this, QIcon(":/images/icon_border_set.svg"), tr("Create contour..."),
                  QKeySequence(tr("Ctrl+B"), QKeySequence::NativeText));
  connect(create_border_set_action, &QAction::triggered, this, [this]() {
    if (tileset.isNull()) {
      return;
    }
    // The ids are sorted so that the request does not depend on the order in which the patterns
    // were selected.
    QStringList ids = tileset->get_selected_ids();
    std::sort(ids.begin(), ids.end());
    emit create_border_set_requested(ids);
  });

  change_pattern_id_action = make_action(*this, QIcon(":/images/icon_edit.svg"), tr("Change id..."),
                                         QKeySequence(tr("F2"), QKeySequence::NativeText));
  connect(change_pattern_id_action, &QAction::triggered, this,
          &TilesetView::change_selected_pattern_id_requested);

  delete_patterns_action =
      make_action(*this, QIcon(":/images/icon_delete.svg"), tr("Delete..."), QKeySequence::Delete);
  connect(delete_patterns_action, &QAction::triggered, this,
          &TilesetView::delete_selected_patterns_requested);

  repeat_mode_actions = create_enum_actions<Velmora::PatternRepeatMode>(
      *this, 2, [this](Velmora::PatternRepeatMode repeat_mode) {
        emit change_selected_patterns_repeat_mode_requested(repeat_mode);
      });
  const QStringList repeat_mode_shortcuts = {tr("A"), tr("H"), tr("V"), tr("N")};
  // Shortcuts pair with actions by position, and the loop stops at the shorter list: extra actions
  // get no key, and extra keys go unused.
  for (int i = 0; i < repeat_mode_actions.size() && i < repeat_mode_shortcuts.size(); ++i) {
    repeat_mode_actions[i]->setShortcut(QKeySequence(repeat_mode_shortcuts[i], QKeySequence::NativeText));
    repeat_mode_actions[i]->setShortcutContext(Qt::WidgetWithChildrenShortcut);
  }
}

/** The current state leaves the scene before the scene goes. */
TilesetView::~TilesetView() {
  state.set(nullptr);
}

TilesetModel* TilesetView::get_tileset() const {
  return tileset.data();
}

TilesetScene* TilesetView::get_scene() const {
  return scene;
}

void TilesetView::set_tileset(TilesetModel* tileset) {
  if (!this->tileset.isNull()) {
    // operator[] creates the entry on the first save. Zoom falls back to 1.0 without view
    // settings, whereas a tileset never shown starts at the struct's default of 2.0.
    RememberedView& remembered = remembered_views[this->tileset->get_tileset_id()];
    remembered.scroll = QPoint(horizontalScrollBar()->value(), verticalScrollBar()->value());
    remembered.zoom = get_view_settings() != nullptr ? get_view_settings()->get_zoom() : 1.0;
  }
  // drop_scene resets this->tileset, so the new model is assigned only after it.
  drop_scene();
  this->tileset = tileset;
  if (tileset == nullptr) {
    return;
  }

  // Parented to the view, the scene would also go with the view, but drop_scene deletes it earlier
  // on every change of tileset.
  scene = new TilesetScene(*tileset, this);
  setScene(scene);

  // Followed whether or not the image exists yet: an image that appears later is shown.
  connect(tileset, &TilesetModel::modelAboutToBeReset, this, &TilesetView::cancel_state);
  connect(tileset, &TilesetModel::modelReset, this, &TilesetView::notify_tileset_changed);
  connect(tileset, &TilesetModel::tileset_image_file_reloaded, this, &TilesetView::tileset_image_reloaded);
  connect(&tileset->get_selection_model(), &QItemSelectionModel::selectionChanged, this,
          &TilesetView::tileset_selection_changed);
  // The scene reads the model when it paints: it goes with the model.
  connect(tileset, &QObject::destroyed, this, &TilesetView::drop_scene);

  // Without an image no state is started, so the view takes no input until tileset_image_reloaded
  // finds an image.
  if (!tileset->get_patterns_image().isNull()) {
    show_tileset_image();
  }
}

/** Ends the interaction and deletes the scene of the tileset shown, with its connections. */
void TilesetView::drop_scene() {
  // The state is stopped first, so that its rectangle items leave a scene that still exists.
  state.set(nullptr);
  TilesetModel* model = tileset.data();
  if (model != nullptr) {
    // Drops every connection from the model and its selection model to this view, including the
    // destroyed connection, so an old model can no longer call into the view.
    disconnect(model, nullptr, this, nullptr);
    disconnect(&model->get_selection_model(), nullptr, this, nullptr);
  }
  tileset = nullptr;
  if (scene != nullptr) {
    // The member is cleared and the view detached before the delete, so get_scene returns null
    // while the scene is being destroyed.
    TilesetScene* old_scene = scene;
    scene = nullptr;
    setScene(nullptr);
    delete old_scene;
  }
}

/** The view of a tileset whose image exists: remembered scroll and zoom, tools and idle state. */
void TilesetView::show_tileset_image() {
  // value() gives a default RememberedView for an id not seen before: zoom 2.0 and scroll (0, 0).
  const RememberedView remembered = remembered_views.value(tileset->get_tileset_id());
  if (get_view_settings() != nullptr) {
    get_view_settings()->set_zoom(remembered.zoom);
  }
  // Through other values first, so that the scroll bars take the remembered
  // ones even when they already show them; a hidden view takes them again
  // once shown.
  for (const int value : {0, 10}) {
    horizontalScrollBar()->setValue(value);
    verticalScrollBar()->setValue(value);
  }
  scroll_to(remembered.scroll);
  install_view_tools();
  start_state_idle();
  // Brings the actions' enabled state up to date with the selection that is already there.
  tileset_selection_changed();
}

void TilesetView::tileset_image_reloaded() {
  if (tileset.isNull()) {
    return;
  }
  const bool has_image = !tileset->get_patterns_image().isNull();
  // The state doubles as the "image shown" flag: a new image with no state is shown, and a lost
  // image ends the running state.
  if (has_image && state.get() == nullptr) {
    show_tileset_image();
  } else if (!has_image && state.get() != nullptr) {
    cancel_state();
    // cancel_state ends by starting the idle state, so the state is cleared explicitly afterwards.
    state.set(nullptr);
  }
  viewport()->update();
}

void TilesetView::notify_tileset_changed() {
  // A reset restarts the idle state only in a view that already has one; a view still waiting for
  // its image stays without a state.
  if (state.get() != nullptr) {
    start_state_idle();
  }
}

bool TilesetView::is_read_only() const {
  return read_only;
}

void TilesetView::set_read_only(bool read_only) {
  this->read_only = read_only;
  // Leaving read-only mode enables nothing here; tileset_selection_changed does it at the next
  // selection change, because it returns early while the view is read-only.
  if (read_only) {
    resize_action->setEnabled(false);
    create_border_set_action->setEnabled(false);
    change_pattern_id_action->setEnabled(false);
    delete_patterns_action->setEnabled(false);
  }
}

bool TilesetView::is_multi_selection_enabled() const {
  return multi_selection_enabled;
}

void TilesetView::set_multi_selection_enabled(bool enabled) {
  multi_selection_enabled = enabled;
}

void TilesetView::tileset_selection_changed() {
  if (read_only || tileset.isNull()) {
    return;
  }
  const int count = tileset->get_selection_count();
  // Resizing needs exactly one selected pattern with a single frame. With two selected patterns,
  // resize and change id are disabled, while contour and delete stay enabled.
  resize_action->setEnabled(count == 1 &&
                            tileset->get_pattern_num_frames(tileset->get_selected_index()) == 1);
  change_pattern_id_action->setEnabled(count == 1);
  create_border_set_action->setEnabled(count >= 1);
  delete_patterns_action->setEnabled(count >= 1);
}

void TilesetView::select_all() {
  if (scene == nullptr) {
    return;
  }
  // A single-selection view selects all only when the tileset has at most one pattern, so it never
  // ends up with several patterns selected.
  if (multi_selection_enabled || (!tileset.isNull() && tileset->get_num_patterns() <= 1)) {
    scene->select_all();
  }
}

void TilesetView::unselect_all() {
  if (scene != nullptr) {
    scene->unselect_all();
  }
}

void TilesetView::create_pattern_with_auto_id(const QRect& frame, Velmora::Ground ground) {
  if (tileset.isNull()) {
    return;
  }
  QString pattern_id;
  // The counter belongs to the view, not to the tileset, and only grows. It skips ids already
  // used: with the counter at 3 and "4" taken, the id is "5".
  do {
    ++last_integer_pattern_id;
    pattern_id = QString::number(last_integer_pattern_id);
  } while (tileset->id_to_index(pattern_id) != -1);
  emit create_pattern_requested(pattern_id, frame, ground);
}

QList<QGraphicsItem*> TilesetView::get_items_intersecting_areas(const QList<QGraphicsRectItem*>& areas,
                                                                bool ignore_selected) const {
  QList<QGraphicsItem*> items;
  if (scene == nullptr) {
    return items;
  }
  for (QGraphicsRectItem* area : areas) {
    const QRect rect = area->rect().toRect();
    // Shrinking by one pixel on each side turns (8, 8, 16, 16) into (9, 9, 14, 14), so a neighbour
    // that only touches the rectangle's edge is not counted.
    const QRect inside(rect.x() + 1, rect.y() + 1, rect.width() - 2, rect.height() - 2);
    QList<QGraphicsItem*> area_items = scene->items(QRectF(inside), Qt::IntersectsItemBoundingRect);
    // The area item itself lies under its own rectangle and would otherwise always be found.
    area_items.removeAll(area);
    items.append(area_items);
  }
  if (ignore_selected) {
    const QList<QGraphicsItem*> selected = scene->selectedItems();
    items.removeIf([&selected](QGraphicsItem* item) { return selected.contains(item); });
  }
  return items;
}

QRect TilesetView::get_selection_bounding_box() const {
  QRect box;
  if (tileset.isNull()) {
    return box;
  }
  for (const int index : tileset->get_selected_indexes()) {
    // A null QRect joined with a box gives that box, so the union starts from the first pattern's
    // box.
    box |= tileset->get_pattern_frames_bounding_box(index);
  }
  return box;
}

void TilesetView::set_state(std::unique_ptr<State> state) {
  this->state.set(std::move(state));
}

void TilesetView::cancel_state() {
  if (state.get() == nullptr) {
    return;
  }
  // The state undoes its own work first; the idle state then replaces it.
  state.handle([](State& current) { current.cancel(); });
  start_state_idle();
}

bool TilesetView::is_interactive() const {
  return !tileset.isNull() && scene != nullptr && state.get() != nullptr;
}

void TilesetView::mousePressEvent(QMouseEvent* event) {
  // A press whose button is no longer held (a late event) reaches no state.
  if (is_interactive() && (QGuiApplication::mouseButtons() & event->button())) {
    state.handle([event](State& current) { current.mouse_pressed(*event); });
  }
}

void TilesetView::mouseReleaseEvent(QMouseEvent* event) {
  if (is_interactive()) {
    state.handle([event](State& current) { current.mouse_released(*event); });
  }
  // Release and move also reach the base class; a press goes only to the state.
  EditorGraphicsView::mouseReleaseEvent(event);
}

void TilesetView::mouseMoveEvent(QMouseEvent* event) {
  if (is_interactive()) {
    state.handle([event](State& current) { current.mouse_moved(*event); });
  }
  EditorGraphicsView::mouseMoveEvent(event);
}

void TilesetView::mouseDoubleClickEvent(QMouseEvent*) {
  // The second press of a double click reaches no state.
}

void TilesetView::keyPressEvent(QKeyEvent* event) {
  // In a read-only view Escape cancels nothing and goes on to the base class.
  if (event->key() == Qt::Key_Escape && !read_only) {
    cancel_state();
    return;
  }
  EditorGraphicsView::keyPressEvent(event);
}

/** Losing the focus to another widget or window ends a drawing, move or resize. */
void TilesetView::focusOutEvent(QFocusEvent* event) {
  // A popup taking the focus, such as a state's own menu, keeps the current state so that the menu
  // can still act on it.
  if (event->reason() != Qt::PopupFocusReason) {
    cancel_state();
  }
  EditorGraphicsView::focusOutEvent(event);
}

void TilesetView::dragEnterEvent(QDragEnterEvent* event) {
  forward_drop_event(*event, [event](State& current) { current.drag_enter(*event); });
}

void TilesetView::dragMoveEvent(QDragMoveEvent* event) {
  forward_drop_event(*event, [event](State& current) { current.drag_move(*event); });
}

// Leaving the view keeps the move state; the end of the drag in the moving state settles it.
void TilesetView::dragLeaveEvent(QDragLeaveEvent*) {}

void TilesetView::dropEvent(QDropEvent* event) {
  forward_drop_event(*event, [event](State& current) { current.drop(*event); });
}

/** Without a tileset with its image, drags are refused. */
void TilesetView::forward_drop_event(QDropEvent& event, const std::function<void(State&)>& handler) {
  if (!is_interactive()) {
    event.ignore();
    return;
  }
  state.handle(handler);
}

void TilesetView::contextMenuEvent(QContextMenuEvent* event) {
  if (scene == nullptr) {
    return;
  }
  QPoint where = event->pos();
  if (where == QPoint(0, 0)) {
    // Asked for from the keyboard: next to the first selected pattern.
    const QList<QGraphicsItem*> selected = scene->selectedItems();
    if (selected.isEmpty()) {
      return;
    }
    where = mapFromScene(selected.first()->pos() + QPointF(8, 8));
  }
  show_context_menu(where);
}

void TilesetView::show_context_menu(const QPoint& where) {
  if (read_only || tileset.isNull() || tileset->is_selection_empty()) {
    return;
  }
  const QList<int> indexes = tileset->get_selected_indexes();

  auto* menu = new QMenu(this);
  // popup() does not block, so the menu deletes itself when closed; the shared actions belong to
  // the view and survive it.
  menu->setAttribute(Qt::WA_DeleteOnClose);
  StyleKit::QlementineStyle::setAutoIconColor(menu, StyleKit::AutoIconColor::ForegroundColor);
  menu->addAction(resize_action);
  build_context_menu_ground(*menu, indexes);
  build_context_menu_layer(*menu, indexes);
  build_context_menu_repeat_mode(*menu, indexes);
  build_context_menu_scrolling(*menu, indexes);
  // Past twelve selected patterns the contour entry is left out of the menu, although its shortcut
  // stays enabled.
  if (indexes.size() <= max_border_set_patterns) {
    menu->addAction(create_border_set_action);
  }
  menu->addSeparator();
  menu->addAction(change_pattern_id_action);
  menu->addSeparator();
  menu->addAction(delete_patterns_action);
  menu->popup(viewport()->mapToGlobal(where) + QPoint(1, 1));
}

void TilesetView::build_context_menu_ground(QMenu& menu, const QList<int>& indexes) {
  QMenu* ground_menu = menu.addMenu(tr("Ground"));
  const QList<QAction*> actions = create_enum_actions<Velmora::Ground>(
      *ground_menu, 2,
      [this](Velmora::Ground ground) { emit change_selected_patterns_ground_requested(ground); });
  // ground is read only when is_common_pattern_ground returns true and has set it.
  Velmora::Ground ground;
  if (tileset->is_common_pattern_ground(indexes, ground)) {
    if (QAction* action = find_value_action(actions, ground)) {
      action->setChecked(true);
      // A fresh list of actions is made for each menu, so the changed text lasts no longer than
      // this menu.
      action->setText(check_prefix + action->text());
    }
  }
}

void TilesetView::build_context_menu_layer(QMenu& menu, const QList<int>& indexes) {
  QMenu* layer_menu = menu.addMenu(tr("Default layer"));
  StyleKit::QlementineStyle::setAutoIconColor(layer_menu, StyleKit::AutoIconColor::TextColor);
  // The group makes the three layer checks exclusive; without a common layer, none of them is
  // checked.
  auto* group = new QActionGroup(layer_menu);
  group->setExclusive(true);
  int common_layer = -1;
  const bool common = tileset->is_common_pattern_default_layer(indexes, common_layer);
  for (int layer = 0; layer < 3; ++layer) {
    QAction* action = layer_menu->addAction(QIcon(QString(":/images/icon_layer_%1.svg").arg(layer)),
                                            tr("Layer %1").arg(layer));
    action->setCheckable(true);
    action->setChecked(common && common_layer == layer);
    group->addAction(action);
    connect(action, &QAction::triggered, this,
            [this, layer]() { emit change_selected_patterns_default_layer_requested(layer); });
  }
}

void TilesetView::build_context_menu_repeat_mode(QMenu& menu, const QList<int>& indexes) {
  QMenu* repeat_mode_menu = menu.addMenu(tr("Repeatable"));
  StyleKit::QlementineStyle::setAutoIconColor(repeat_mode_menu, StyleKit::AutoIconColor::TextColor);
  // These are the view's own actions, shared by every menu and by their shortcuts, so a check set
  // here is still there in later menus.
  repeat_mode_menu->addActions(repeat_mode_actions);
  // Without a common repeat mode the checks stay as they were.
  Velmora::PatternRepeatMode repeat_mode;
  if (tileset->is_common_pattern_repeat_mode(indexes, repeat_mode)) {
    if (QAction* action = find_value_action(repeat_mode_actions, repeat_mode)) {
      action->setChecked(true);
    }
  }
}

void TilesetView::build_context_menu_scrolling(QMenu& menu, const QList<int>& indexes) {
  QMenu* scrolling_menu = menu.addMenu(tr("Scrolling"));
  const QList<QAction*> actions = create_enum_actions<Velmora::PatternScrolling>(
      *scrolling_menu, 2, [this](Velmora::PatternScrolling scrolling) {
        emit change_selected_patterns_scrolling_requested(scrolling);
      });
  Velmora::PatternScrolling scrolling;
  // As with grounds, these actions are made anew for each menu, so only the common scrolling, if
  // any, is checked.
  if (tileset->is_common_pattern_scrolling(indexes, scrolling)) {
    if (QAction* action = find_value_action(actions, scrolling)) {
      action->setChecked(true);
    }
  }
}

// ---------------------------------------------------------------- State

TilesetView::State::State(TilesetView& view) : view(view) {}

const TilesetView& TilesetView::State::get_view() const {
  return view;
}

TilesetView& TilesetView::State::get_view() {
  return view;
}

const TilesetScene* TilesetView::State::get_scene() const {
  return view.get_scene();
}

TilesetScene* TilesetView::State::get_scene() {
  return view.get_scene();
}

const TilesetModel* TilesetView::State::get_tileset() const {
  return view.get_tileset();
}

TilesetModel* TilesetView::State::get_tileset() {
  return view.get_tileset();
}

bool TilesetView::State::is_current() const {
  // Compares this state with the one the holder now has; a handler that ran a nested event loop
  // calls it before starting the idle state.
  return view.state.is_current(*this);
}

}  // namespace VelmoraEditor
