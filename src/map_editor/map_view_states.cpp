// The interaction states of the map view: selecting, drawing a selection
// rectangle, moving the selection, resizing it and placing new entities.
#include "core/editor_exception.h"
#include "core/point.h"
#include "core/quest.h"
#include "core/rectangle.h"
#include "core/view_settings.h"
#include "editor_kit/gui_tools.h"
#include "map/entities/entity_model.h"
#include "map/map_model.h"
#include "map_editor/entity_item.h"
#include "map_editor/map_scene.h"
#include "map_editor/map_view.h"
#include "models/tileset_model.h"

#include <QCursor>
#include <QGraphicsRectItem>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPen>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <exception>
#include <limits>
#include <map>
#include <set>

namespace VelmoraEditor {

namespace {

/** The event's position in whole viewport pixels, halves away from zero. */
QPoint view_point(const QMouseEvent& event) {
  return QPoint(static_cast<int>(std::lround(event.position().x())),
                static_cast<int>(std::lround(event.position().y())));
}

// Rounds scene coordinates to whole pixels the same way as view_point, e.g. (3.5, -0.5) becomes
// (4, -1).
QPoint round_point(const QPointF& point) {
  return QPoint(static_cast<int>(std::lround(point.x())), static_cast<int>(std::lround(point.y())));
}

/** The middle of two whole numbers, rounded towards zero, without overflow. */
int middle(int a, int b) {
  // Adding in 64 bits keeps a + b from overflowing; e.g. middle(3, 8) is 11 / 2 = 5 and middle(-3,
  // -8) is -5, since integer division truncates.
  return static_cast<int>((static_cast<qint64>(a) + b) / 2);
}

/** Shift or Ctrl: the selection grows or toggles instead of being replaced. */
bool has_modifier(const QMouseEvent& event) {
  return event.modifiers() & (Qt::ShiftModifier | Qt::ControlModifier);
}

/** The topmost entity under one viewport pixel, or the invalid index. */
EntityIndex entity_at(const MapView& view, const QPoint& point) {
  MapScene* scene = view.get_scene();
  // Without a scene nothing can be hit, so the invalid index comes back.
  if (scene == nullptr) {
    return EntityIndex();
  }
  // The one-pixel square is mapped into the scene, where it may turn into a scaled polygon; its
  // bounding rectangle is what the scene is asked about.
  return scene->get_topmost_entity(view.mapToScene(QRect(point, QSize(1, 1))).boundingRect());
}

bool is_layer_locked(const MapView& view, int layer) {
  // A view without view settings counts every layer as unlocked.
  return view.get_view_settings() != nullptr && view.get_view_settings()->is_layer_locked(layer);
}

/** Resize modes by number, as the entities declare them. */
int mode_number(ResizeMode mode) {
  return static_cast<int>(mode);
}

// Whether an entity of this resize mode may change its width; mode 4 allows only the axis the drag
// leans towards, so its entity grows in one direction at a time.
bool allows_x(int mode, bool x_dominant) {
  return mode == 1 || mode == 3 || mode == 5 || mode == 6 || (mode == 4 && x_dominant);
}

// The height counterpart of allows_x: with mode 4, height is allowed exactly when width is not.
bool allows_y(int mode, bool x_dominant) {
  return mode == 2 || mode == 3 || mode == 5 || mode == 6 || (mode == 4 && !x_dominant);
}

// ---------------------------------------------------------------- Idle

class IdleState : public MapView::State {
public:
  using State::State;

  void key_pressed(const QKeyEvent& event) override;
  void mouse_pressed(const QMouseEvent& event) override;
  void mouse_released(const QMouseEvent& event) override;
  void mouse_moved(const QMouseEvent& event) override;
  void context_menu_requested(const QPoint& where) override;
  void tileset_selection_changed(const QString& tileset_id, const QList<int>& indexes) override;

private:
  bool is_locked(const EntityIndex& index) const;
  bool is_selected(const EntityIndex& index) const;

  // Viewport pixel of the last left or right press; mouse_moved measures the drag from it, and any
  // rectangle started later begins there.
  QPoint press_position;
  // Set when a left press on an entity is left to the release or to a drag to settle;
  // mouse_released clears it only when it changes the selection.
  bool pending_click = false;
};

bool IdleState::is_locked(const EntityIndex& index) const {
  // An entity counts as locked through its layer in the view settings or through the map itself.
  return is_layer_locked(get_view(), index.layer) || get_map()->is_entity_locked(index);
}

bool IdleState::is_selected(const EntityIndex& index) const {
  return get_scene()->is_entity_selected(index);
}

void IdleState::key_pressed(const QKeyEvent& event) {
  MapView& view = get_view();
  // Plus and minus only emit requests for the selected entities; Qt::Key_Enter is the keypad key,
  // and other keys do nothing here.
  switch (event.key()) {
    case Qt::Key_Plus: emit view.increase_entities_layer_requested(view.get_selected_entities()); break;
    case Qt::Key_Minus: emit view.decrease_entities_layer_requested(view.get_selected_entities()); break;
    case Qt::Key_Enter: view.edit_selected_entity(); break;
    default: break;
  }
}

void IdleState::mouse_pressed(const QMouseEvent& event) {
  // Middle and other buttons leave the state and the selection as they are.
  if (event.button() != Qt::LeftButton && event.button() != Qt::RightButton) {
    return;
  }
  MapView& view = get_view();
  const bool left = event.button() == Qt::LeftButton;
  press_position = view_point(event);
  const EntityIndex index = entity_at(view, press_position);

  // With Shift or Ctrl the selection is never cleared: a left press on an entity waits for the
  // release to toggle it, a right press adds an unselected, unlocked entity with its group, and a
  // left press on empty space starts a rectangle that keeps the current selection.
  if (has_modifier(event)) {
    if (index.is_valid()) {
      if (left) {
        pending_click = true;
      } else if (!is_selected(index) && !is_locked(index)) {
        view.set_entity_and_group_selected(index, true);
      }
    } else if (left) {
      view.start_state_drawing_rectangle(press_position);
    }
    return;
  }

  // A press on an entity already selected keeps the whole selection so it can be dragged together;
  // a locked one waits for the release instead of moving, and a right press changes nothing.
  if (index.is_valid() && is_selected(index)) {
    if (left) {
      if (is_locked(index)) {
        pending_click = true;
      } else {
        view.start_state_moving_entities(press_position);
      }
    }
    return;
  }

  // From here the press replaces the selection; a left press on an unlocked entity selects it with
  // its group and starts dragging at once.
  view.clear_selection();
  if (index.is_valid()) {
    const bool locked = is_locked(index);
    // A right press on a locked entity leaves the selection empty.
    if (left && locked) {
      pending_click = true;
    } else if (!locked) {
      view.set_entity_and_group_selected(index, true);
      if (left) {
        view.start_state_moving_entities(press_position);
      }
    }
    return;
  }
  // A left press on empty space starts a rectangle from the now empty selection.
  if (left) {
    view.start_state_drawing_rectangle(press_position);
  }
}

void IdleState::mouse_released(const QMouseEvent& event) {
  // Only a left release that ends a deferred click does anything.
  if (event.button() != Qt::LeftButton || !pending_click) {
    return;
  }
  MapView& view = get_view();
  // The entity is looked up again under the release point, which may differ from the pressed one.
  const EntityIndex index = entity_at(view, view_point(event));
  if (!index.is_valid()) {
    return;
  }
  // A selected entity is dropped with its group only when a modifier is held; without one, the
  // click leaves the selection as it is.
  if (is_selected(index)) {
    if (has_modifier(event)) {
      view.set_entity_and_group_selected(index, false);
      pending_click = false;
    }
  } else if (!is_layer_locked(view, index.layer)) {
    view.set_entity_and_group_selected(index, true);
    pending_click = false;
  }
}

void IdleState::mouse_moved(const QMouseEvent& event) {
  // Moves matter only during a deferred click with the left button still down.
  if (!pending_click || !(event.buttons() & Qt::LeftButton)) {
    return;
  }
  // A deferred click turns into a rectangle once the cursor is 4 or more pixels away in Manhattan
  // distance, e.g. 3 right and 1 down.
  if ((view_point(event) - press_position).manhattanLength() >= 4) {
    get_view().start_state_drawing_rectangle(press_position);
  }
}

void IdleState::context_menu_requested(const QPoint& where) {
  QMenu* menu = get_view().create_context_menu();
  // WA_DeleteOnClose lets Qt delete the menu once it closes, and popup returns at once, so each
  // request builds a new menu.
  menu->setAttribute(Qt::WA_DeleteOnClose);
  menu->popup(where);
}

void IdleState::tileset_selection_changed(const QString& tileset_id, const QList<int>& indexes) {
  // Picking patterns in a tileset switches to placing them as new tiles.
  get_view().start_adding_entities_from_tileset(tileset_id, indexes);
}

// ---------------------------------------------------------------- Drawing a rectangle

class DrawingRectangleState : public MapView::State {
public:
  DrawingRectangleState(MapView& view, const QPoint& initial_point);

  void start() override;
  void stop() override;
  void mouse_released(const QMouseEvent& event) override;
  void mouse_moved(const QMouseEvent& event) override;
  bool holds_entity_indexes() const override;

private:
  // Scene point of the press, rounded to whole pixels; the fixed corner of the rectangle.
  QPoint initial_point;
  // Last scene point handled; it starts at (0, 0), so the first move to any other point draws the
  // rectangle.
  QPoint current_point;
  // Outline shown while dragging, created in start and deleted in stop.
  QGraphicsRectItem* rectangle_item = nullptr;
  // Selection when the drag began; every rectangle adds to it, so the drag alone cannot deselect
  // these entities except through the group rule below.
  EntityIndexes initial_selection;
};

DrawingRectangleState::DrawingRectangleState(MapView& view, const QPoint& initial_point) :
  State(view),
  initial_point(round_point(view.mapToScene(initial_point))) {
}

void DrawingRectangleState::start() {
  rectangle_item = new QGraphicsRectItem();
  // Two above the highest layer keeps the outline over every entity and over the placing ghosts,
  // which sit one above it.
  rectangle_item->setZValue(get_map()->get_max_layer() + 2);
  rectangle_item->setPen(QPen(Qt::yellow));
  get_scene()->addItem(rectangle_item);
  initial_selection = get_scene()->get_selected_entities();
}

void DrawingRectangleState::stop() {
  // Deleting a QGraphicsItem also removes it from its scene.
  delete rectangle_item;
  rectangle_item = nullptr;
}

void DrawingRectangleState::mouse_moved(const QMouseEvent& event) {
  MapView& view = get_view();
  const QPoint point = round_point(view.mapToScene(view_point(event)));
  // Only a change of whole scene pixel redoes the selection, which walks the covered entities and
  // their groups.
  if (point == current_point) {
    return;
  }
  current_point = point;
  const QRect rectangle = Rectangle::from_two_points(initial_point, current_point);
  rectangle_item->setRect(rectangle);

  const MapModel& map = *get_map();
  std::set<EntityIndex> selection;
  // The rectangle is widened by one pixel on each side before the scene lookup, and entities on
  // locked layers are left out.
  for (const EntityIndex& index : get_scene()->get_entities_inside(QRectF(rectangle.adjusted(-1, -1, 1, 1)))) {
    if (!is_layer_locked(view, index.layer)) {
      selection.insert(index);
    }
  }
  // The initial selection is kept even where its layer is locked now.
  selection.insert(initial_selection.begin(), initial_selection.end());

  // A group is selected only when all its members are.
  std::set<int> groups;
  for (const EntityIndex& index : selection) {
    // Group 0 is skipped, so ungrouped entities are never dropped by the loop below.
    if (const int group = map.get_entity_group(index); group != 0) {
      groups.insert(group);
    }
  }
  // E.g. group 7 has members A, B and C and the rectangle covers A and B: all three leave the
  // selection, even those from the initial selection.
  for (const int group : groups) {
    const EntityIndexes members = map.get_entities_in_group(group);
    const bool complete = std::all_of(members.begin(), members.end(),
                                      [&selection](const EntityIndex& index) { return selection.count(index) != 0; });
    if (!complete) {
      for (const EntityIndex& index : members) {
        selection.erase(index);
      }
    }
  }
  // The whole scene selection is replaced on each move, so shrinking the rectangle deselects what
  // it no longer covers.
  get_scene()->select_only_entities(EntityIndexes(selection.begin(), selection.end()));
}

void DrawingRectangleState::mouse_released(const QMouseEvent&) {
  // The release of any button ends the rectangle.
  get_view().start_state_idle();
}

/** The selection it started from. */
bool DrawingRectangleState::holds_entity_indexes() const {
  return true;
}

// ---------------------------------------------------------------- Moving

class MovingEntitiesState : public MapView::State {
public:
  MovingEntitiesState(MapView& view, const QPoint& initial_point);

  void cancel() override;
  void mouse_released(const QMouseEvent& event) override;
  void mouse_moved(const QMouseEvent& event) override;
  bool ends_on_undo() const override;

private:
  // Last cursor position in scene coordinates as returned by Point::floor_8; each move sends the
  // difference from it.
  QPoint last_point;
  // False until a move was sent; it is passed to move_selected_entities so the first step is told
  // apart from later ones, and it tells cancel whether there is anything to undo.
  bool first_step_done = false;
};

MovingEntitiesState::MovingEntitiesState(MapView& view, const QPoint& initial_point) :
  State(view),
  last_point(Point::floor_8(view.mapToScene(initial_point))) {
}

void MovingEntitiesState::mouse_moved(const QMouseEvent& event) {
  // E.g. going from (16, 8) to (24, 0) moves the selection by (8, -8); a move that stays on the
  // same point sends nothing.
  const QPoint point = Point::floor_8(get_view().mapToScene(view_point(event)));
  if (point == last_point) {
    return;
  }
  const QPoint translation = point - last_point;
  last_point = point;
  get_view().move_selected_entities(translation, first_step_done);
  first_step_done = true;
}

void MovingEntitiesState::mouse_released(const QMouseEvent&) {
  get_view().start_state_idle();
}

/** Undoes the drag's move, and nothing when the drag has not moved anything yet. */
void MovingEntitiesState::cancel() {
  if (first_step_done) {
    // Only a signal is emitted; the undo happens wherever undo_requested is connected.
    emit get_view().undo_requested();
  }
}

bool MovingEntitiesState::ends_on_undo() const {
  return true;
}

// ---------------------------------------------------------------- Resizing

class ResizingEntitiesState : public MapView::State {
public:
  ResizingEntitiesState(MapView& view, const EntityIndexes& entities);

  void start() override;
  void cancel() override;
  void mouse_released(const QMouseEvent& event) override;
  void mouse_moved(const QMouseEvent& event) override;
  bool ends_on_undo() const override;
  bool holds_entity_indexes() const override;

private:
  int effective_mode(const EntityIndex& index) const;

  // Entities left after MapView::start_state_resizing_entities removed locked ones and those
  // reaching past 32 bits.
  EntityIndexes entities;
  // Each entity's box when resizing began; every move computes its boxes from these, not from the
  // current ones, so the steps do not add up.
  QMap<EntityIndex, QRect> start_boxes;
  // The entity whose corner anchors the drag and whose base size sets the snapping.
  EntityIndex leader;
  // Middle of all start boxes together; entities that cannot grow on an axis are shifted only when
  // they lie on the dragged side of it.
  QPoint center;
  // Per axis, 1 when the left or top edge is dragged and -1 when the right or bottom one is.
  QPoint dragged_sides;
  // Count of mode-6 entities; from two on, effective_mode treats them as mode 5.
  int num_free_entities = 0;
  bool first_step_done = false;
};

ResizingEntitiesState::ResizingEntitiesState(MapView& view, const EntityIndexes& entities) :
  State(view),
  entities(entities) {
}

void ResizingEntitiesState::start() {
  const MapModel& map = *get_map();
  MapView& view = get_view();
  QRect united;
  for (const EntityIndex& index : entities) {
    // Uniting with an empty QRect gives the other box, so united starts from the first bounding
    // box.
    united |= map.get_entity_bounding_box(index);
  }
  center = QPoint(middle(united.left(), united.right()), middle(united.top(), united.bottom()));
  // There is no event in start, so the cursor is read from its global position, then the scene
  // margin is taken off to get map coordinates.
  const QPoint cursor = round_point(view.mapToScene(view.viewport()->mapFromGlobal(QCursor::pos()))) -
                        MapScene::get_margin_top_left();

  // The leader is the entity nearest to the cursor among those of the first
  // mode, in this order, that any entity has.
  int best_distance = 0;
  // Each entity whose mode is one of these is visited in the pass of its mode, which records its
  // start box; the leader comes from the first pass that finds any entity, e.g. one mode-3 entity
  // leads two mode-1 entities however far it is from the cursor.
  for (const int mode : {6, 5, 4, 3, 1, 2, 0}) {
    const bool leader_found = leader.is_valid();
    for (const EntityIndex& index : entities) {
      const EntityModel& entity = map.get_entity(index);
      if (mode_number(entity.get_resize_mode()) != mode) {
        continue;
      }
      start_boxes.insert(index, entity.get_bounding_box());
      if (mode == 6) {
        ++num_free_entities;
      }
      if (leader_found) {
        continue;
      }
      const QPoint entity_center = entity.get_center();
      // Manhattan distance from the entity's center to the cursor.
      const int distance = std::abs(entity_center.x() - cursor.x()) + std::abs(entity_center.y() - cursor.y());
      // The first candidate is always taken; on equal distance the earlier one stays.
      if (!leader.is_valid() || distance < best_distance) {
        leader = index;
        best_distance = distance;
      }
    }
  }
  const QPoint leader_center = map.get_entity(leader).get_center();
  // E.g. a cursor left of and below the leader's center gives (1, -1): the left and bottom edges
  // are dragged.
  dragged_sides = QPoint(cursor.x() < leader_center.x() ? 1 : -1, cursor.y() < leader_center.y() ? 1 : -1);
}

int ResizingEntitiesState::effective_mode(const EntityIndex& index) const {
  const int mode = mode_number(get_map()->get_entity(index).get_resize_mode());
  // A lone mode-6 entity resizes freely; two or more are held to one axis at a time.
  return mode == 6 && num_free_entities >= 2 ? 5 : mode;
}

void ResizingEntitiesState::mouse_moved(const QMouseEvent& event) {
  const MapModel& map = *get_map();
  const EntityModel& leader_entity = map.get_entity(leader);
  const QSize leader_base = leader_entity.get_base_size();
  const QRect leader_box = start_boxes.value(leader);

  const QPoint cursor = to_map_point(event);
  // The anchor is the leader's corner on the dragged sides, set back by one base size when the
  // right or bottom edge is dragged: with left 0, right 63, base width 16 and dragged x -1, anchor
  // x is 63 - 16 + 1 = 48.
  const QPoint anchor(dragged_sides.x() == 1 ? leader_box.left() : leader_box.right() - leader_base.width() + 1,
                      dragged_sides.y() == 1 ? leader_box.top() : leader_box.bottom() - leader_base.height() + 1);
  const QPoint d = cursor - anchor;
  // Strictly greater, so a diagonal drag with equal offsets counts as vertical.
  const bool x_dominant = std::abs(d.x()) > std::abs(d.y());

  const int leader_mode = mode_number(leader_entity.get_resize_mode());
  // The drag snaps to the leader's base size on axes the leader may resize and to 8 pixels on the
  // others.
  const QSize snap(allows_x(leader_mode, x_dominant) ? leader_base.width() : 8,
                   allows_y(leader_mode, x_dominant) ? leader_base.height() : 8);
  QPoint delta = Point::floor(d, snap);
  bool any_x = false;
  bool any_y = false;
  for (const EntityIndex& index : entities) {
    const int mode = mode_number(map.get_entity(index).get_resize_mode());
    any_x = any_x || allows_x(mode, x_dominant);
    any_y = any_y || allows_y(mode, x_dominant);
  }
  // An axis that no entity may resize gets no delta, so a selection of only mode-1 entities is
  // never stretched or shifted vertically.
  if (!any_x) {
    delta.setX(0);
  }
  if (!any_y) {
    delta.setY(0);
  }

  QMap<EntityIndex, QRect> boxes;
  for (const EntityIndex& index : entities) {
    int mode = effective_mode(index);
    const QSize base = map.get_entity(index).get_base_size();
    const QRect start_box = start_boxes.value(index);
    // Each entity turns the common delta into steps of its own base size through Point::ceil.
    QPoint step = Point::ceil(delta, base);
    QPoint shift;
    const int middle_x = middle(start_box.left(), start_box.right());
    const int middle_y = middle(start_box.top(), start_box.bottom());
    // An entity that cannot grow on this axis is shifted by the whole delta instead when its
    // middle lies on the dragged side of the center, so it follows the moving edge while the
    // others stay put.
    if (!allows_x(mode, x_dominant)) {
      step.setX(0);
      if ((dragged_sides.x() == 1 && middle_x < center.x()) || (dragged_sides.x() == -1 && middle_x > center.x())) {
        shift.setX(delta.x());
      }
    }
    if (!allows_y(mode, x_dominant)) {
      step.setY(0);
      if ((dragged_sides.y() == 1 && middle_y < center.y()) || (dragged_sides.y() == -1 && middle_y > center.y())) {
        shift.setY(delta.y());
      }
    }
    QRect box = Rectangle::expand_rect(start_box, dragged_sides, step, base).translated(shift);

    // The box obeys the entity's mode, its fixed edges staying where they can.
    const int fixed_x = dragged_sides.x() == 1 ? start_box.right() : start_box.left() + base.width() - 1;
    const int fixed_y = dragged_sides.y() == 1 ? start_box.bottom() : start_box.top() + base.height() - 1;
    const auto set_width = [&box, fixed_x](int width) {
      if (box.right() == fixed_x) {
        box.setLeft(fixed_x - width + 1);
      } else {
        box.setWidth(width);
      }
    };
    const auto set_height = [&box, fixed_y](int height) {
      if (box.bottom() == fixed_y) {
        box.setTop(fixed_y - height + 1);
      } else {
        box.setHeight(height);
      }
    };
    // Mode 4 acts as mode 1 or mode 2 depending on the axis the drag leans towards.
    if (mode == 4) {
      mode = x_dominant ? 1 : 2;
    }
    switch (mode) {
      case 0:
        // Mode 0 keeps the base size.
        if (box.size() != base) {
          set_width(base.width());
          set_height(base.height());
        }
        break;
      case 1:
        if (box.height() != base.height()) {
          set_height(base.height());
        }
        break;
      case 2:
        if (box.width() != base.width()) {
          set_width(base.width());
        }
        break;
      case 3:
        // Mode 3 squares the box on its longer side, e.g. 32 by 16 becomes 32 by 32.
        if (box.width() != box.height()) {
          const int side = std::max(box.width(), box.height());
          set_width(side);
          set_height(side);
        }
        break;
      case 5:
        // One dimension at a time: the other keeps its size at the start.
        if (x_dominant) {
          set_height(start_box.height());
        } else {
          set_width(start_box.width());
        }
        break;
      // Other modes, such as a single mode-6 entity, keep the box as computed.
      default: break;
    }
    boxes.insert(index, box);
  }
  // All boxes are sent at once, with first_step_done telling the first step from later ones.
  get_view().resize_entities(boxes, first_step_done);
  first_step_done = true;
}

void ResizingEntitiesState::mouse_released(const QMouseEvent& event) {
  MapView& view = get_view();
  // Releasing a button other than the right one ends the resizing.
  if (event.button() != Qt::RightButton) {
    view.start_state_idle();
    return;
  }
  // The resized entity stays, and a copy follows the mouse to be placed next.
  AddableEntities copies = view.clone_selected_entities();
  // A single copy goes back to its base size only after a real resize; several copies keep their
  // sizes.
  if (copies.size() == 1 && first_step_done) {
    EntityModel& copy = *copies.front().entity;
    copy.set_size(copy.get_base_size());
  }
  // The copies keep their own layers, since guess_layer is false.
  view.start_state_adding_entities(std::move(copies), false);
}

void ResizingEntitiesState::cancel() {
  if (first_step_done) {
    emit get_view().undo_requested();
  }
}

bool ResizingEntitiesState::ends_on_undo() const {
  return true;
}

bool ResizingEntitiesState::holds_entity_indexes() const {
  return true;
}

// ---------------------------------------------------------------- Adding

class AddingEntitiesState : public MapView::State {
public:
  AddingEntitiesState(MapView& view, AddableEntities&& entities, bool guess_layer);
  ~AddingEntitiesState() override;

  void start() override;
  void stop() override;
  void mouse_pressed(const QMouseEvent& event) override;
  void mouse_moved(const QMouseEvent& event) override;
  void tileset_selection_changed(const QString& tileset_id, const QList<int>& indexes) override;

private:
  void remove_ghosts();

  // Models waiting to be placed, owned by this state until mouse_pressed moves them into the
  // request.
  AddableEntities entities;
  std::vector<EntityItem*> ghosts;  // Owned; the first to go.
  // Cursor's scene position on the 8-pixel grid as given by Point::ceil; moves translate by its
  // change.
  QPoint last_position;
  // When true, every entity takes its layer from what lies under it at placing time.
  bool guess_layer = true;
};

AddingEntitiesState::AddingEntitiesState(MapView& view, AddableEntities&& entities, bool guess_layer) :
  State(view),
  entities(std::move(entities)),
  guess_layer(guess_layer) {
  // Ghosts go one above the highest layer, or at 0 without a map.
  const int z = get_map() != nullptr ? get_map()->get_max_layer() + 1 : 0;
  for (AddableEntity& entity : this->entities) {
    // Ghosts have no parent and join a scene only in start; ghosts[i] stays matched with
    // entities[i].
    auto* ghost = new EntityItem(*entity.entity, nullptr);
    ghost->setZValue(z);
    ghosts.push_back(ghost);
  }
}

AddingEntitiesState::~AddingEntitiesState() {
  // Ghosts still in a scene are removed from it when deleted.
  remove_ghosts();
}

void AddingEntitiesState::remove_ghosts() {
  for (EntityItem* ghost : ghosts) {
    delete ghost;
  }
  ghosts.clear();
}

void AddingEntitiesState::start() {
  MapView& view = get_view();
  // There is no event in start, so the cursor is read from its global position.
  last_position = Point::ceil(view.mapToScene(view.viewport()->mapFromGlobal(QCursor::pos())), QSize(8, 8));
  if (entities.empty()) {
    // With nothing to place, a later press just returns to Idle.
    return;
  }
  QRect united;
  for (const AddableEntity& entity : entities) {
    united |= entity.entity->get_bounding_box();
  }
  // On 64 bits: the box of a giant tile may end at the last whole number of 32 bits.
  const QPoint center(static_cast<int>(std::lround((qint64(united.left()) + united.right()) / 2.0)),
                      static_cast<int>(std::lround((qint64(united.top()) + united.bottom()) / 2.0)));
  // Taking off the scene margin gives the cursor in map coordinates.
  const QPoint origin = last_position - MapScene::get_margin_top_left();
  for (std::size_t i = 0; i < entities.size(); ++i) {
    EntityModel& entity = *entities[i].entity;
    // Each entity keeps its offset from the group's center, so that center lands under the cursor:
    // center (16, 8), top-left (0, 0) and origin (100, 50) give Point::floor_8 of (84, 42).
    entity.set_top_left(Point::floor_8(origin + entity.get_top_left() - center));
    get_scene()->addItem(ghosts[i]);
    ghosts[i]->update_xy();
    ghosts[i]->update_size();
  }
}

void AddingEntitiesState::stop() {
  for (EntityItem* ghost : ghosts) {
    // Ghosts leave the scene here but are deleted only by remove_ghosts.
    if (ghost->scene() != nullptr) {
      ghost->scene()->removeItem(ghost);
    }
  }
}

void AddingEntitiesState::mouse_moved(const QMouseEvent& event) {
  const QPoint position = Point::ceil(get_view().mapToScene(view_point(event)), QSize(8, 8));
  if (position == last_position) {
    return;
  }
  const QPoint translation = position - last_position;
  for (std::size_t i = 0; i < entities.size(); ++i) {
    EntityModel& entity = *entities[i].entity;
    // The models move first and each ghost then reads its position back through update_xy.
    entity.set_top_left(entity.get_top_left() + translation);
    ghosts[i]->update_xy();
  }
  last_position = position;
}

void AddingEntitiesState::mouse_pressed(const QMouseEvent& event) {
  MapView& view = get_view();
  MapModel& map = *get_map();
  // A press of any button places the entities; with none, it only returns to Idle.
  if (entities.empty()) {
    view.start_state_idle();
    return;
  }

  // Counts per layer before the adding, from which the new indexes are worked out.
  std::map<int, int> num_tiles;
  std::map<int, int> num_dynamic_entities;
  for (int layer = map.get_min_layer(); layer <= map.get_max_layer(); ++layer) {
    num_tiles[layer] = map.get_num_tiles(layer);
    num_dynamic_entities[layer] = map.get_num_dynamic_entities(layer);
  }

  // The layer of each entity: its own, or the one under it.
  for (AddableEntity& addable : entities) {
    EntityModel& entity = *addable.entity;
    // Layers are guessed when asked, or when the entity's own layer is not in the map: the layer
    // found under the box is raised to a valid preferred layer when that one is higher.
    if (guess_layer || !map.is_valid_layer(entity.get_layer())) {
      int layer = get_scene()->get_layer_in_rectangle(entity.get_bounding_box());
      if (entity.get_has_preferred_layer() && map.is_valid_layer(entity.get_preferred_layer()) &&
          entity.get_preferred_layer() >= layer) {
        layer = entity.get_preferred_layer();
      }
      entity.set_layer(layer);
    }
  }
  // Ghosts are deleted before the models are moved out below.
  remove_ghosts();

  // Layer by layer, static tiles before dynamic entities.
  std::stable_sort(entities.begin(), entities.end(), [](const AddableEntity& a, const AddableEntity& b) {
    const int layer_a = a.entity->get_layer();
    const int layer_b = b.entity->get_layer();
    if (layer_a != layer_b) {
      return layer_a < layer_b;
    }
    return !a.entity->is_dynamic() && b.entity->is_dynamic();
  });

  const bool right = event.button() == Qt::RightButton;
  AddableEntities copies;
  if (right) {
    for (const AddableEntity& addable : entities) {
      // Copies are taken before groups are renumbered and before notify_being_added, so they keep
      // their original groups.
      copies.emplace_back(addable.entity->clone(), EntityIndex());
    }
  }

  // Each group of the added entities gets a number of its own, above every
  // group of the map and of the added entities: two added groups never
  // merge, and none joins a group of the map.
  int next_group = map.generate_group_id();
  // E.g. the map gives 5 and the added groups are 2 and 9: next_group becomes 10, so old group 2
  // becomes 10 and old group 9 becomes 11.
  for (const AddableEntity& addable : entities) {
    next_group = std::max(next_group, addable.entity->get_group() + 1);
  }
  std::map<int, int> new_groups;
  AddableEntities added;
  for (AddableEntity& addable : entities) {
    EntityModel& entity = *addable.entity;
    const int layer = entity.get_layer();
    // E.g. a layer with 3 tiles and 2 dynamic entities: a new tile gets index 3, and a new dynamic
    // entity after it gets 4 + 2 = 6.
    int order = 0;
    if (!entity.is_dynamic()) {
      order = num_tiles[layer]++;
    } else {
      order = num_tiles[layer] + num_dynamic_entities[layer]++;
    }
    if (const int group = entity.get_group(); group > 0) {
      const auto it = new_groups.find(group);
      // All members of one old group get the same new number.
      entity.set_group(it != new_groups.end() ? it->second : (new_groups[group] = next_group++));
    }
    entity.notify_being_added();
    added.emplace_back(std::move(addable.entity), EntityIndex(layer, order));
  }
  // The models now belong to added, so only their emptied holders are cleared.
  entities.clear();

  const bool replace_selection = !has_modifier(event);
  emit view.add_entities_requested(added, replace_selection);
  // The slot may have changed the view's state, in which case this state does nothing more.
  if (!is_current()) {
    return;
  }
  // A replacing placement of resizable entities goes straight on to resizing them; a right press
  // otherwise goes on placing the copies.
  if (replace_selection && view.are_entities_resizable(view.get_selected_entities())) {
    view.start_state_resizing_entities();
  } else if (right) {
    view.start_state_adding_entities(std::move(copies), false);
  } else {
    view.start_state_idle();
  }
}

void AddingEntitiesState::tileset_selection_changed(const QString& tileset_id, const QList<int>& indexes) {
  // Clearing the tileset selection stops the placing.
  if (indexes.isEmpty()) {
    get_view().start_state_idle();
    return;
  }
  get_view().start_adding_entities_from_tileset(tileset_id, indexes);
}

}  // namespace

// ---------------------------------------------------------------- MapView

void MapView::start_state_idle() {
  set_state(std::make_unique<IdleState>(*this));
  // stopped_state is emitted after the new Idle state is set.
  emit stopped_state();
}

void MapView::start_state_drawing_rectangle(const QPoint& initial_point) {
  set_state(std::make_unique<DrawingRectangleState>(*this, initial_point));
}

void MapView::start_state_moving_entities(const QPoint& initial_point) {
  set_state(std::make_unique<MovingEntitiesState>(*this, initial_point));
}

/**
 * Locked entities are not resized, as they are not moved. Nor is an entity
 * whose box ends, past its last pixel, beyond the whole numbers of 32 bits:
 * resizing works on boxes of such numbers, which would lose that part.
 */
void MapView::start_state_resizing_entities() {
  if (map.isNull() || scene == nullptr) {
    return;
  }
  EntityIndexes indexes = get_selected_entities();
  // E.g. top-left x of INT_MAX - 15 with width 16 ends at INT_MAX + 1, so that entity is left out.
  indexes.removeIf([this](const EntityIndex& index) {
    const EntityModel& entity = map->get_entity(index);
    const QPoint top_left = entity.get_top_left();
    const QSize size = entity.get_size();
    constexpr qint64 int_max = std::numeric_limits<int>::max();
    const bool box_ends_within_int =
        qint64(top_left.x()) + size.width() <= int_max && qint64(top_left.y()) + size.height() <= int_max;
    return map->is_entity_locked(index) || !box_ends_within_int;
  });
  // When nothing resizable is left, the view goes back to Idle.
  if (!are_entities_resizable(indexes)) {
    start_state_idle();
    return;
  }
  set_state(std::make_unique<ResizingEntitiesState>(*this, indexes));
}

void MapView::start_state_adding_entities(AddableEntities&& entities, bool guess_layer) {
  if (map.isNull() || scene == nullptr) {
    return;
  }
  set_state(std::make_unique<AddingEntitiesState>(*this, std::move(entities), guess_layer));
}

void MapView::start_adding_entities_from_tileset(const QString& tileset_id, const QList<int>& indexes) {
  if (indexes.isEmpty() || map.isNull()) {
    return;
  }
  try {
    // An empty tileset id means the map's own tileset, otherwise the quest's tileset of that id.
    TilesetModel* tileset = tileset_id.isEmpty() ? map->get_tileset_model().data() : map->get_quest().get_tileset(tileset_id);
    if (tileset == nullptr) {
      return;
    }
    // Layers are guessed only while every pattern has the default layer of the first one; mixed
    // layers keep each pattern's own.
    const int reference_layer = tileset->get_pattern_default_layer(indexes.first());
    bool guess_layer = true;
    AddableEntities tiles;
    for (const int index : indexes) {
      const QString pattern_id = tileset->index_to_id(index);
      // Indexes without a pattern id are skipped.
      if (pattern_id.isEmpty()) {
        continue;
      }
      EntityModelPtr tile = EntityModel::create(*map, EntityType::TILE);
      // The tileset field is set only for a tileset other than the map's own.
      if (!tileset_id.isEmpty()) {
        tile->set_field("tileset", tileset_id);
      }
      tile->set_field("pattern", pattern_id);
      const QRect frame = tileset->get_pattern_frame(index);
      tile->set_size(frame.size());
      // The tile starts at its frame position; start then moves all tiles together under the
      // cursor.
      tile->set_top_left(frame.topLeft());
      const int layer = tileset->get_pattern_default_layer(index);
      tile->set_layer(layer);
      if (layer != reference_layer) {
        guess_layer = false;
      }
      tiles.emplace_back(std::move(tile), EntityIndex());
    }
    start_state_adding_entities(std::move(tiles), guess_layer);
  } catch (const EditorException& error) {
    GuiTools::show_dialog(error);
  } catch (const std::exception& error) {
    qWarning("Cannot add tiles: %s", error.what());
  }
}

}  // namespace VelmoraEditor
