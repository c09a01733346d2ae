// The interaction states of the tileset view: selecting, drawing a
// rectangle, moving patterns with a drag and resizing one pattern.
#include "core/point.h"
#include "core/rectangle.h"
#include "core/view_settings.h"
#include "editor_kit/enum_actions.h"
#include "models/tile_pattern_enum_traits.h"
#include "models/tileset_model.h"
#include "tileset_editor/pattern_item.h"
#include "tileset_editor/tileset_scene.h"
#include "tileset_editor/tileset_view.h"

#include <QCursor>
#include <QDrag>
#include <QGraphicsRectItem>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QPen>
#include <QScopedValueRollback>

#include <algorithm>
#include <cmath>

namespace VelmoraEditor {

namespace {

/** Nearest integer, halves away from zero. */
int round_half_away(qreal value) {
  return static_cast<int>(std::lround(value));
}

/** The event's position in whole viewport pixels. */
QPoint view_point(const QMouseEvent& event) {
  return QPoint(round_half_away(event.position().x()), round_half_away(event.position().y()));
}

QPoint view_point(const QDropEvent& event) {
  return QPoint(round_half_away(event.position().x()), round_half_away(event.position().y()));
}

/** A viewport point in the scene, each coordinate rounded to the nearest multiple of 8. */
QPoint snap_to_8_nearest(const TilesetView& view, const QPoint& point) {
  const QPointF scene_point = view.mapToScene(point);
  const auto snap = [](qreal value) { return round_half_away(round_half_away(value) / 8.0) * 8; };
  return QPoint(snap(scene_point.x()), snap(scene_point.y()));
}

/** A viewport point in the scene, each coordinate rounded, then down to a multiple of 8. */
QPoint snap_to_8_down(const TilesetView& view, const QPoint& point) {
  return Point::floor_8(view.mapToScene(point));
}

/** Ctrl or Shift: the selection grows or toggles instead of being replaced. */
bool has_modifier(const QMouseEvent& event) {
  return event.modifiers() & (Qt::ControlModifier | Qt::ShiftModifier);
}

/**
 * The topmost pattern item under an event's position. The states' own
 * rectangles are skipped: a rubber band that has not grown yet lies under a
 * click on a corner.
 */
QGraphicsItem* pattern_item_at(const TilesetView& view, const QMouseEvent& event) {
  const QList<QGraphicsItem*> items =
      view.items(QRect(view_point(event), QSize(1, 1)), Qt::IntersectsItemBoundingRect);
  for (QGraphicsItem* item : items) {
    if (item->type() == PatternItem::Type) {
      return item;
    }
  }
  return nullptr;
}

/** A rectangle item as the states draw it: no brush, a pen of one scene pixel. */
QGraphicsRectItem* make_area_item(const QRect& rect) {
  auto* item = new QGraphicsRectItem(rect);
  item->setPen(QPen(Qt::yellow));
  return item;
}

void set_area_valid(QGraphicsRectItem& item, bool valid) {
  item.setPen(QPen(valid ? Qt::yellow : Qt::red));
}

/** Removes an item of a state from the scene it is in, and deletes it. */
void delete_area_item(QGraphicsRectItem*& item) {
  if (item == nullptr) {
    return;
  }
  if (item->scene() != nullptr) {
    item->scene()->removeItem(item);
  }
  delete item;
  item = nullptr;
}

/** The selection as the user made it: selecting by pattern ids survives rows that move. */
void select_pattern_ids(TilesetScene& scene, const QStringList& ids, bool add) {
  const TilesetModel& model = scene.get_model();
  const bool was_blocked = scene.blockSignals(true);
  if (!add) {
    scene.clearSelection();
  }
  for (const QString& id : ids) {
    if (PatternItem* item = scene.get_pattern_item(model.id_to_index(id))) {
      item->setSelected(true);
    }
  }
  scene.blockSignals(was_blocked);
  emit scene.selectionChanged();
}

// ---------------------------------------------------------------- Idle

class IdleState : public TilesetView::State {
public:
  using State::State;

  void mouse_pressed(const QMouseEvent& event) override;
};

void IdleState::mouse_pressed(const QMouseEvent& event) {
  TilesetView& view = get_view();
  TilesetScene& scene = *get_scene();
  QGraphicsItem* item = pattern_item_at(view, event);
  const bool modifier = has_modifier(event);
  const bool multi_selection = view.is_multi_selection_enabled();

  if (!(modifier && multi_selection) && !(item != nullptr && item->isSelected())) {
    scene.clearSelection();
  }

  if (event.button() == Qt::LeftButton) {
    if (item != nullptr && item->isSelected() && !modifier && !get_tileset()->is_selection_empty() &&
        !view.is_read_only()) {
      view.start_state_moving_patterns(view_point(event));
      return;
    }
    if (multi_selection) {
      view.start_state_drawing_rectangle(view_point(event));
      return;
    }
    if (item != nullptr) {
      item->setSelected(modifier ? !item->isSelected() : true);
      emit view.selection_changed_by_user();
    }
    return;
  }

  if (item != nullptr && !item->isSelected()) {
    item->setSelected(true);
    emit view.selection_changed_by_user();
  }
}

// ---------------------------------------------------------------- Drawing a rectangle

class DrawingRectangleState : public TilesetView::State {
public:
  DrawingRectangleState(TilesetView& view, const QPoint& initial_point);

  void start() override;
  void stop() override;
  void cancel() override;
  void mouse_moved(const QMouseEvent& event) override;
  void mouse_released(const QMouseEvent& event) override;

private:
  void click(const QMouseEvent& event);
  void valid_rectangle_clicked();
  void show_new_pattern_menu(const QRect& rect);
  void announce_selection();

  QPoint initial_point;
  QPoint current_point;
  QGraphicsRectItem* current_area_item = nullptr;
  QStringList initial_selection;
  /** While the band's or the click's selection is announced. */
  bool announcing = false;
};

DrawingRectangleState::DrawingRectangleState(TilesetView& view, const QPoint& initial_point) :
    State(view), initial_point(snap_to_8_nearest(view, initial_point)), current_point(this->initial_point) {}

void DrawingRectangleState::start() {
  current_area_item = make_area_item(QRect());
  get_scene()->addItem(current_area_item);
  initial_selection = get_tileset()->get_selected_ids();
}

void DrawingRectangleState::stop() {
  delete_area_item(current_area_item);
}

/**
 * The selection that followed the rubber band goes back to what it was before
 * the band, except while it is announced (see announce_selection).
 */
void DrawingRectangleState::cancel() {
  if (announcing) {
    return;
  }
  TilesetScene* scene = get_scene();
  if (scene == nullptr || get_tileset() == nullptr) {
    return;
  }
  QStringList selected = get_tileset()->get_selected_ids();
  QStringList initial = initial_selection;
  std::sort(selected.begin(), selected.end());
  std::sort(initial.begin(), initial.end());
  if (selected == initial) {
    return;
  }
  select_pattern_ids(*scene, initial_selection, false);
  emit get_view().selection_changed_by_user();
}

void DrawingRectangleState::mouse_moved(const QMouseEvent& event) {
  const QPoint point = snap_to_8_nearest(get_view(), view_point(event));
  if (point == current_point) {
    return;
  }
  current_point = point;
  const QRect rect = Rectangle::from_two_points(initial_point, current_point);
  if (current_area_item->rect() == QRectF(rect)) {
    return;
  }
  current_area_item->setRect(rect);

  // The selection follows the band: the patterns that it covers whole, and
  // those selected before it started. One announcement for all of it.
  TilesetScene& scene = *get_scene();
  const bool was_blocked = scene.blockSignals(true);
  scene.clearSelection();
  QPainterPath path;
  path.addRect(QRectF(rect.adjusted(-1, -1, 1, 1)));
  scene.setSelectionArea(path, Qt::ReplaceSelection, Qt::ContainsItemBoundingRect);
  scene.blockSignals(was_blocked);
  select_pattern_ids(scene, initial_selection, true);
  announce_selection();
}

void DrawingRectangleState::mouse_released(const QMouseEvent& event) {
  TilesetView& view = get_view();
  const QRectF rect = current_area_item->rect();
  if (rect.width() <= 0 || rect.height() <= 0) {
    click(event);
  } else {
    valid_rectangle_clicked();
  }
  if (is_current()) {
    view.start_state_idle();
  }
}

/** A release where the band has no area: a click, for the left and the right button. */
void DrawingRectangleState::click(const QMouseEvent& event) {
  if (event.button() != Qt::LeftButton && event.button() != Qt::RightButton) {
    return;
  }
  TilesetView& view = get_view();
  QGraphicsItem* item = pattern_item_at(view, event);
  if (has_modifier(event)) {
    if (item != nullptr && event.button() == Qt::LeftButton) {
      item->setSelected(!item->isSelected());
      announce_selection();
    }
    return;
  }
  if (item != nullptr && item->isSelected()) {
    return;
  }
  const bool was_empty = get_tileset()->is_selection_empty();
  get_scene()->clearSelection();
  if (item == nullptr && was_empty) {
    announce_selection();
  }
  if (item != nullptr && event.button() == Qt::LeftButton) {
    item->setSelected(true);
    announce_selection();
  }
}

/**
 * Tells the view's users that the band or the click changed the selection.
 * What a user does about it may take the focus from the view (a message box
 * of its own), which ends the band: the selection just announced then stays,
 * and the users are not told again, which would make them do it again (the
 * same message a second time). The holder keeps this state alive until its
 * handler returns.
 */
void DrawingRectangleState::announce_selection() {
  const QScopedValueRollback<bool> announcing_now(announcing, true);
  emit get_view().selection_changed_by_user();
}

/** A band over free space of the tiles image offers to make a pattern there. */
void DrawingRectangleState::valid_rectangle_clicked() {
  const TilesetView& view = get_view();
  const QRect rect = current_area_item->rect().toRect();
  if (rect.isValid() && view.sceneRect().contains(QRectF(rect)) &&
      view.get_items_intersecting_areas({current_area_item}, true).isEmpty() &&
      get_tileset()->is_selection_empty() && !view.is_read_only()) {
    show_new_pattern_menu(rect);
  }
}

void DrawingRectangleState::show_new_pattern_menu(const QRect& rect) {
  TilesetView& view = get_view();
  QMenu menu;
  const QList<QAction*> actions = create_enum_actions<Velmora::Ground>(
      menu, 0, [&view, rect](Velmora::Ground ground) { view.create_pattern_with_auto_id(rect, ground); });

  // The two usual grounds stay on top; the others go to a submenu.
  QMenu* more_menu = new QMenu(TilesetView::tr("New pattern (more options)"), &menu);
  for (QAction* action : actions) {
    const auto ground = static_cast<Velmora::Ground>(action->data().toInt());
    if (ground == Velmora::Ground::TRAVERSABLE || ground == Velmora::Ground::WALL) {
      action->setText(
          TilesetView::tr("New pattern (%1)").arg(EnumTraits<Velmora::Ground>::get_friendly_name(ground)));
    } else {
      menu.removeAction(action);
      more_menu->addAction(action);
    }
  }
  menu.addMenu(more_menu);
  menu.addSeparator();
  menu.addAction(TilesetView::tr("Cancel"));
  menu.exec(QCursor::pos() + QPoint(1, 1));
}

// ---------------------------------------------------------------- Moving patterns

class MovingPatternsState : public TilesetView::State {
public:
  MovingPatternsState(TilesetView& view, const QPoint& initial_point);

  void start() override;
  void stop() override;
  void cancel() override;
  void mouse_released(const QMouseEvent& event) override;
  void drag_enter(QDragEnterEvent& event) override;
  void drag_move(QDragMoveEvent& event) override;
  void drop(QDropEvent& event) override;

private:
  QDrag* make_drag();
  void end_move();
  void clear_areas();

  QPoint initial_point;
  QPoint last_point;
  QList<QGraphicsRectItem*> current_areas;
  bool dragging = false;
};

MovingPatternsState::MovingPatternsState(TilesetView& view, const QPoint& initial_point) :
    State(view), initial_point(snap_to_8_down(view, initial_point)), last_point(this->initial_point) {}

void MovingPatternsState::start() {
  const TilesetModel& tileset = *get_tileset();
  for (const int index : tileset.get_selected_indexes()) {
    QGraphicsRectItem* area = make_area_item(tileset.get_pattern_frames_bounding_box(index));
    get_scene()->addItem(area);
    current_areas.append(area);
  }

  // The drag runs a nested event loop: a drop on the view ends this state
  // before it returns (the holder keeps the state alive until then). A drag
  // that ends anywhere else, refused or accepted (the contour tree takes
  // patterns), ends the move too: its ghosts must not stay, nor the next
  // click go to a move that is over.
  dragging = true;
  make_drag()->exec(Qt::CopyAction | Qt::MoveAction);
  dragging = false;
  if (is_current()) {
    get_view().start_state_idle();
  }
}

/** The drag of the selected patterns: their picture and their ids, one per line. */
QDrag* MovingPatternsState::make_drag() {
  TilesetView& view = get_view();
  const TilesetModel& tileset = *get_tileset();
  const QList<int> indexes = tileset.get_selected_indexes();
  const int first = indexes.first();

  QPixmap pixmap = tileset.get_pattern_image(first);
  const QRect frame = tileset.get_pattern_frame(first);
  const ViewSettings* view_settings = view.get_view_settings();
  if (view_settings != nullptr && !pixmap.isNull()) {
    const double zoom = view_settings->get_zoom();
    pixmap = pixmap.scaled(round_half_away(frame.width() * zoom), round_half_away(frame.height() * zoom),
                           Qt::IgnoreAspectRatio, Qt::FastTransformation);
  }

  QStringList ids;
  for (const int index : indexes) {
    ids.append(tileset.index_to_id(index));
  }
  std::sort(ids.begin(), ids.end());
  auto* data = new QMimeData();
  data->setText(ids.join('\n'));

  auto* drag = new QDrag(&view);
  drag->setPixmap(pixmap);
  drag->setHotSpot(view.mapFromScene(initial_point) - view.mapFromScene(frame.topLeft()));
  drag->setMimeData(data);
  return drag;
}

void MovingPatternsState::stop() {
  clear_areas();
}

/** Cancelling ends the drag too, so that its picture does not outlive the move. */
void MovingPatternsState::cancel() {
  if (dragging) {
    QDrag::cancel();
  }
}

void MovingPatternsState::clear_areas() {
  for (QGraphicsRectItem* area : std::as_const(current_areas)) {
    QGraphicsRectItem* item = area;
    delete_area_item(item);
  }
  current_areas.clear();
}

void MovingPatternsState::drag_enter(QDragEnterEvent& event) {
  if (event.mimeData()->hasFormat("text/plain")) {
    event.acceptProposedAction();
  }
}

void MovingPatternsState::drag_move(QDragMoveEvent& event) {
  TilesetView& view = get_view();
  const TilesetModel& tileset = *get_tileset();
  last_point = snap_to_8_down(view, view_point(event));
  const QPoint delta = last_point - initial_point;
  clear_areas();

  bool allowed = true;
  for (const int index : tileset.get_selected_indexes()) {
    const QRect box = tileset.get_pattern_frames_bounding_box(index);
    QGraphicsRectItem* area = make_area_item(box.translated(delta));
    const bool free = box.isValid() && view.sceneRect().contains(QRectF(box.translated(delta))) &&
                      view.get_items_intersecting_areas({area}, true).isEmpty() && !view.is_read_only();
    if (!free) {
      set_area_valid(*area, false);
      area->setZValue(1);
      allowed = false;
    }
    event.setAccepted(allowed);
    get_scene()->addItem(area);
    current_areas.append(area);
  }
}

void MovingPatternsState::drop(QDropEvent& event) {
  if (event.dropAction() == Qt::CopyAction || event.dropAction() == Qt::MoveAction) {
    event.acceptProposedAction();
  }
  end_move();
}

void MovingPatternsState::mouse_released(const QMouseEvent&) {
  end_move();
}

/** Offers to move or duplicate the patterns where the ghosts are, if they may go there. */
void MovingPatternsState::end_move() {
  TilesetView& view = get_view();
  const TilesetModel& tileset = *get_tileset();
  const QRect box = view.get_selection_bounding_box();
  const QPoint delta = last_point - initial_point;
  if (box.isValid() && view.sceneRect().contains(QRectF(box.translated(delta))) &&
      view.get_items_intersecting_areas(current_areas, true).isEmpty() && !tileset.is_selection_empty() &&
      !view.is_read_only() && delta != QPoint(0, 0)) {
    QMenu menu;
    QAction* move_action = menu.addAction(TilesetView::tr("Move here"));
    QObject::connect(move_action, &QAction::triggered, &view,
                     [&view, delta]() { emit view.change_selected_patterns_position_requested(delta); });
    QAction* duplicate_action =
        menu.addAction(QIcon(":/images/icon_copy.svg"), TilesetView::tr("Duplicate here"));
    duplicate_action->setEnabled(view.get_items_intersecting_areas(current_areas, false).isEmpty());
    QObject::connect(duplicate_action, &QAction::triggered, &view,
                     [&view, delta]() { emit view.duplicate_selected_patterns_requested(delta); });
    menu.addSeparator();
    menu.addAction(TilesetView::tr("Cancel"));
    menu.exec(QCursor::pos() + QPoint(1, 1));
  }
  if (is_current()) {
    view.start_state_idle();
  }
}

// ---------------------------------------------------------------- Resizing a pattern

class ResizingPatternState : public TilesetView::State {
public:
  using State::State;

  void start() override;
  void stop() override;
  void mouse_pressed(const QMouseEvent& event) override;
  void mouse_moved(const QMouseEvent& event) override;

private:
  QGraphicsRectItem* current_area_item = nullptr;
  QPoint reference_change;
  QRect old_box;
  QRect current_box;
};

void ResizingPatternState::start() {
  TilesetView& view = get_view();
  old_box = get_tileset()->get_pattern_frames_bounding_box(get_tileset()->get_selected_index());
  current_area_item = make_area_item(old_box);
  get_scene()->addItem(current_area_item);

  // The edges on the cursor's side of the centre follow the mouse.
  const QPointF cursor = view.mapToScene(view.viewport()->mapFromGlobal(QCursor::pos()));
  const QPoint point(round_half_away(cursor.x()), round_half_away(cursor.y()));
  const double center_x = old_box.left() + old_box.width() / 2.0;
  const double center_y = old_box.top() + old_box.height() / 2.0;
  reference_change = QPoint(center_x <= point.x() ? -1 : 1, center_y <= point.y() ? -1 : 1);
}

void ResizingPatternState::stop() {
  delete_area_item(current_area_item);
}

void ResizingPatternState::mouse_moved(const QMouseEvent& event) {
  const TilesetView& view = get_view();
  const QPointF scene_point = view.mapToScene(view_point(event));
  const QPoint point(static_cast<int>(std::floor(scene_point.x())),
                     static_cast<int>(std::floor(scene_point.y())));
  // The moving edge's last column (row) of pixels: the box keeps its size
  // while the pointer stays in it.
  const QPoint origin(reference_change.x() == -1 ? old_box.right() - 7 : old_box.left(),
                      reference_change.y() == -1 ? old_box.bottom() - 7 : old_box.top());
  const QPoint offset = Point::floor(point - origin, QSize(8, 8));
  current_box = Rectangle::expand_rect(old_box, reference_change, offset, QSize(8, 8));
  current_area_item->setRect(current_box);
  set_area_valid(*current_area_item, view.get_items_intersecting_areas({current_area_item}, true).isEmpty());
}

void ResizingPatternState::mouse_pressed(const QMouseEvent&) {
  TilesetView& view = get_view();
  if (current_box.isValid() && view.get_items_intersecting_areas({current_area_item}, true).isEmpty() &&
      get_tileset()->get_selection_count() == 1 && !view.is_read_only() && current_box != old_box) {
    emit view.resize_selected_pattern_requested(current_box);
  }
  if (is_current()) {
    view.start_state_idle();
  }
}

}  // namespace

void TilesetView::start_state_idle() {
  set_state(std::make_unique<IdleState>(*this));
}

void TilesetView::start_state_drawing_rectangle(const QPoint& initial_point) {
  set_state(std::make_unique<DrawingRectangleState>(*this, initial_point));
}

void TilesetView::start_state_moving_patterns(const QPoint& initial_point) {
  if (get_tileset() == nullptr || get_tileset()->is_selection_empty()) {
    return;
  }
  set_state(std::make_unique<MovingPatternsState>(*this, initial_point));
}

void TilesetView::start_state_resizing_pattern() {
  if (get_tileset() == nullptr || get_scene() == nullptr || get_tileset()->get_selected_index() == -1) {
    return;
  }
  set_state(std::make_unique<ResizingPatternState>(*this));
}

}  // namespace VelmoraEditor
