/*
 * Implements the sprite editor's view as a small state machine over mouse events: a press on empty
 * space starts drawing a rectangle, a press on a direction item selects it and starts moving it,
 * and the menu actions start changing the numbers of frames and columns. One DirectionAreaItem
 * member is put in the scene during each of these states as the outline being edited and removed
 * when the state ends. A release ends the state and, when the outline fits the image, offers a
 * menu or emits a request signal. set_model builds the scene, and every handler checks for a model
 * or scene first.
 */
#include "sprite_editor/sprite_view.h"

#include "core/point.h"
#include "core/view_settings.h"
#include "sprite_editor/direction_item.h"
#include "sprite_editor/sprite_scene.h"

#include <stylekit/qlementine_style.h>
#include <velmora/sprite_animation_direction_data.h>

#include <QAction>
#include <QContextMenuEvent>
#include <QCursor>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace VelmoraEditor {

namespace {

constexpr qreal area_item_z_value = 2.0;
// Zoom set each time a model is attached.
constexpr double initial_zoom = 2.0;

/** Whole pixels, halves away from zero. */
QPoint round_to_pixels(const QPointF& point) {
  // std::lround takes halves away from zero: (2.5, -2.5) gives (3, -3).
  return QPoint(static_cast<int>(std::lround(point.x())), static_cast<int>(std::lround(point.y())));
}

int clamp_count(qint64 count) {
  // Keeps a count from 1 to the library's most frames per direction; the 64-bit argument lets a
  // large product of columns and rows clamp instead of overflowing int.
  return static_cast<int>(
      std::clamp<qint64>(count, 1, Velmora::SpriteAnimationDirectionData::max_num_frames));
}

}  // namespace

// ---------------------------------------------------------------- Area item

SpriteView::DirectionAreaItem::DirectionAreaItem() {
  // Computes rect from the default 8 by 8 frame, one frame and one column, so boundingRect is
  // valid before any setter runs.
  update_bounding_rect();
}

SpriteView::DirectionAreaItem::~DirectionAreaItem() = default;

QSize SpriteView::DirectionAreaItem::get_frame_size() const {
  return frame_size;
}

void SpriteView::DirectionAreaItem::set_frame_size(const QSize& frame_size) {
  this->frame_size = frame_size;
  update_bounding_rect();
}

int SpriteView::DirectionAreaItem::get_num_frames() const {
  return num_frames;
}

void SpriteView::DirectionAreaItem::set_num_frames(int num_frames) {
  this->num_frames = std::max(1, num_frames);
  update_bounding_rect();
}

int SpriteView::DirectionAreaItem::get_num_columns() const {
  return num_columns;
}

void SpriteView::DirectionAreaItem::set_num_columns(int num_columns) {
  this->num_columns = std::max(1, num_columns);
  update_bounding_rect();
}

bool SpriteView::DirectionAreaItem::is_valid() const {
  return valid;
}

void SpriteView::DirectionAreaItem::set_valid(bool valid) {
  // Repaints only on a change, since mouse moves call this on every event.
  if (valid != this->valid) {
    this->valid = valid;
    update();
  }
}

void SpriteView::DirectionAreaItem::update_bounding_rect() {
  // prepareGeometryChange must come before rect changes so the scene forgets the old bounds; each
  // size setter goes through here.
  prepareGeometryChange();
  const int columns = std::min(num_columns, num_frames);
  // Columns never exceed the frames and rows round up: 5 frames in 3 columns give 3 columns and (5
  // - 1) / 3 + 1 = 2 rows; 2 frames in 4 columns give 2 columns and 1 row.
  const int rows = (num_frames - 1) / columns + 1;
  rect = QRect(0, 0, frame_size.width() * columns, frame_size.height() * rows);
}

QRect SpriteView::DirectionAreaItem::get_direction_all_frames_rect() const {
  // rect starts at the item's origin, so shifting it by the rounded position gives scene
  // coordinates.
  return rect.translated(round_to_pixels(pos()));
}

QRectF SpriteView::DirectionAreaItem::boundingRect() const {
  return rect;
}

void SpriteView::DirectionAreaItem::paint(QPainter* painter, const QStyleOptionGraphicsItem* /* option */,
                                          QWidget* /* widget */) {
  const int width = frame_size.width();
  const int height = frame_size.height();
  // Nothing is drawn for a 0 by 0 frame, as right after a drawing press before the mouse moves.
  if (width == 0 && height == 0) {
    return;
  }
  painter->save();
  // A pen width of 0 is cosmetic: one device pixel wide at any zoom.
  painter->setPen(QPen(valid ? Qt::yellow : Qt::red, 0));
  painter->setBrush(Qt::NoBrush);
  // A frame with only one side at zero is drawn once, as a line, instead of per frame.
  if (width < 1 || height < 1) {
    painter->drawRect(QRect(0, 0, width, height));
  } else {
    const int columns = std::min(num_columns, num_frames);
    for (int i = 0; i < num_frames; ++i) {
      // Frame i lies at column i % columns and row i / columns: with 3 columns, frame 4 is at
      // column 1, row 1.
      painter->drawRect(QRectF((i % columns) * width, (i / columns) * height, width, height));
    }
  }
  painter->restore();
}

// ---------------------------------------------------------------- View

SpriteView::SpriteView(QWidget* parent) : EditorGraphicsView(parent) {
  setAlignment(Qt::AlignLeft | Qt::AlignTop);
  area_item.setZValue(area_item_z_value);

  const auto make_action = [this](const QString& text, const QString& icon) {
    auto* action = new QAction(text, this);
    if (!icon.isEmpty()) {
      action->setIcon(QIcon(icon));
    }
    // Added to the view, the shortcuts fire while the view or a child has focus; Delete emits its
    // signal whatever is selected, while the other slots check for a selected direction
    // themselves.
    action->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    addAction(action);
    return action;
  };

  delete_action = make_action(tr("Delete..."), ":/images/icon_delete.svg");
  delete_action->setShortcut(QKeySequence::Delete);
  connect(delete_action, &QAction::triggered, this, &SpriteView::delete_selected_direction_requested);

  duplicate_action = make_action(tr("Duplicate..."), ":/images/icon_copy.svg");
  connect(duplicate_action, &QAction::triggered, this, &SpriteView::duplicate_selected_direction);

  change_num_frames_columns_action = make_action(tr("Change the number of frames/columns"), QString());
  change_num_frames_columns_action->setShortcut(tr("R"));
  connect(change_num_frames_columns_action, &QAction::triggered, this,
          &SpriteView::change_num_frames_columns_requested);

  change_num_frames_action = make_action(tr("Change the number of frames"), QString());
  connect(change_num_frames_action, &QAction::triggered, this, &SpriteView::change_num_frames_requested);

  change_num_columns_action = make_action(tr("Change the number of columns"), QString());
  connect(change_num_columns_action, &QAction::triggered, this, &SpriteView::change_num_columns_requested);
}

SpriteView::~SpriteView() {
  // The area item is a member: the scene must not delete it.
  hide_area_item();
}

void SpriteView::set_model(SpriteModel* model) {
  // The outline leaves the old scene first, since deleting the scene would otherwise delete this
  // member item with it.
  hide_area_item();
  state = State::NORMAL;
  if (scene != nullptr) {
    setScene(nullptr);
    delete scene;
    scene = nullptr;
  }
  if (!this->model.isNull()) {
    // Drops the previous model's destroyed connection, so its destruction no longer resets this
    // view.
    disconnect(this->model, nullptr, this, nullptr);
  }
  this->model = model;
  if (model == nullptr) {
    return;
  }

  scene = new SpriteScene(*model, this);
  setScene(scene);
  // The scene refers to the model: it goes first.
  connect(model, &QObject::destroyed, this, [this]() { set_model(nullptr); });
  // Without view settings the zoom is left as it is.
  if (ViewSettings* view_settings = get_view_settings()) {
    view_settings->set_zoom(initial_zoom);
  }
  scroll_to_top_left();
  install_view_tools();
}

SpriteScene* SpriteView::get_scene() const {
  return scene;
}

SpriteView::State SpriteView::get_state() const {
  return state;
}

const SpriteView::DirectionAreaItem& SpriteView::get_area_item() const {
  return area_item;
}

QPoint SpriteView::map_to_scene(const QPoint& point, bool snap) const {
  const QPoint scene_point = round_to_pixels(mapToScene(point));
  return snap ? Point::round_8(scene_point) : scene_point;
}

QPoint SpriteView::cursor_scene_point() const {
  return map_to_scene(viewport()->mapFromGlobal(QCursor::pos()), false);
}

SpriteModel::Index SpriteView::get_selected_index() const {
  return model.isNull() ? SpriteModel::Index() : model->get_selected_index();
}

bool SpriteView::is_direction_selected() const {
  return get_selected_index().is_direction_index();
}

bool SpriteView::area_fits() const {
  const QRect rect = area_item.get_direction_all_frames_rect();
  // Both release menus and the yellow or red colour of a moved or drawn outline depend on this
  // test.
  return !rect.isEmpty() && scene != nullptr && scene->get_image_rect().contains(rect);
}

void SpriteView::show_area_item() {
  // Adds the outline only when it is not already in this scene, so repeated calls are harmless.
  if (scene != nullptr && area_item.scene() != scene) {
    scene->addItem(&area_item);
  }
}

void SpriteView::hide_area_item() {
  // Uses the item's own scene rather than the member, so it still works while the member is being
  // replaced or after it is gone.
  if (area_item.scene() != nullptr) {
    area_item.scene()->removeItem(&area_item);
  }
}

void SpriteView::set_area_from_selected_direction() {
  const SpriteModel::Index index = get_selected_index();
  // Precondition: a model and a selected direction; each caller checks is_direction_selected
  // first.
  area_item.setPos(model->get_direction_position(index));
  area_item.set_frame_size(model->get_direction_size(index));
  area_item.set_num_frames(model->get_direction_num_frames(index));
  area_item.set_num_columns(model->get_direction_num_columns(index));
}

// ---------------------------------------------------------------- States

void SpriteView::start_state_normal() {
  state = State::NORMAL;
}

void SpriteView::start_state_drawing_rectangle(const QPoint& point) {
  state = State::DRAWING_RECTANGLE;
  // The start corner snaps to a multiple of 8, as does every later corner in mouseMoveEvent.
  dragging_start_point = map_to_scene(point, true);
  dragging_current_point = dragging_start_point;
  area_item.setPos(dragging_start_point);
  area_item.set_frame_size(QSize(0, 0));
  area_item.set_num_frames(1);
  area_item.set_num_columns(1);
  area_item.set_valid(true);
  show_area_item();
}

void SpriteView::end_state_drawing_rectangle() {
  // mousePressEvent clears the selection when drawing starts; if a direction got selected since,
  // no menu is offered.
  if (area_fits() && !is_direction_selected()) {
    const QRect rect = area_item.get_direction_all_frames_rect();
    // exec blocks until the menu closes, so a state set by the chosen action is visible in the
    // check below.
    QMenu menu;
    connect(menu.addAction(tr("New direction")), &QAction::triggered, this,
            [this, rect]() { emit add_direction_requested(rect, 1, 1); });
    // The drawn rectangle stays as the first frame; creating makes the release that ends the new
    // state emit add_direction_requested instead of changing the selected direction.
    connect(menu.addAction(tr("New multiframe direction")), &QAction::triggered, this, [this]() {
      // The drawn rectangle is the frame: choose the numbers of frames and columns.
      state = State::CHANGING_NUM_FRAMES_COLUMNS;
      changing_mode = ChangingNumFramesColumnsMode::CHANGE_BOTH;
      creating = true;
      area_item.set_valid(true);
      dragging_current_point = cursor_scene_point();
      update_state_changing_num_frames_columns();
    });
    menu.addSeparator();
    menu.addAction(tr("Cancel"));
    menu.exec(QCursor::pos() + QPoint(1, 1));
  }

  // After New multiframe direction the outline stays shown and the next release ends that state
  // instead.
  if (state != State::CHANGING_NUM_FRAMES_COLUMNS) {
    hide_area_item();
    start_state_normal();
  }
}

void SpriteView::start_state_moving_direction(const QPoint& point) {
  if (!is_direction_selected()) {
    return;
  }
  state = State::MOVING_DIRECTION;
  // Start and later points are both floored to multiples of 8, so their offset, and thus each
  // move, is a multiple of 8.
  dragging_start_point = Point::floor_8(map_to_scene(point, false));
  dragging_current_point = dragging_start_point;
  set_area_from_selected_direction();
  area_item.set_valid(true);
  show_area_item();
}

void SpriteView::end_state_moving_direction() {
  const QRect rect = area_item.get_direction_all_frames_rect();
  // No menu when the outline is back on the direction's current rectangle.
  if (area_fits() && is_direction_selected() &&
      rect != model->get_direction_all_frames_rect(get_selected_index())) {
    const QPoint position = rect.topLeft();
    QMenu menu;
    connect(menu.addAction(tr("Move here")), &QAction::triggered, this,
            [this, position]() { emit change_selected_direction_position_requested(position); });
    connect(menu.addAction(QIcon(":/images/icon_copy.svg"), tr("Duplicate here")), &QAction::triggered, this,
            [this, position]() { emit duplicate_selected_direction_requested(position); });
    menu.addSeparator();
    menu.addAction(tr("Cancel"));
    menu.exec(QCursor::pos() + QPoint(1, 1));
  }
  hide_area_item();
  start_state_normal();
}

void SpriteView::start_state_changing_num_frames_columns(ChangingNumFramesColumnsMode mode, bool creating) {
  // When creating, the outline already holds the drawn frame, so the selected direction is not
  // loaded.
  if (!creating) {
    if (!is_direction_selected()) {
      return;
    }
    set_area_from_selected_direction();
    show_area_item();
  }
  state = State::CHANGING_NUM_FRAMES_COLUMNS;
  changing_mode = mode;
  this->creating = creating;
  area_item.set_valid(true);
  // Starts from the cursor so the outline matches the mouse before it first moves.
  dragging_current_point = cursor_scene_point();
  update_state_changing_num_frames_columns();
}

void SpriteView::compute_num_frames_columns(ChangingNumFramesColumnsMode mode, const QPoint& position,
                                            const QSize& frame_size, const QPoint& point, int& num_frames,
                                            int& num_columns) {
  // A frame without width or height (a broken file) counts as one pixel.
  const qint64 width = std::max(1, frame_size.width());
  const qint64 height = std::max(1, frame_size.height());
  // The column holding the point, at least 1: with position x 16, width 8 and point x 37, (37 + 8
  // - 16) / 8 = 3; any point left of x 24 gives 1. 64-bit sums keep far points from overflowing.
  const qint64 columns_reached = std::max<qint64>(qint64(point.x()) + width - position.x(), width) / width;
  const qint64 rows_reached = std::max<qint64>(qint64(point.y()) + height - position.y(), height) / height;

  switch (mode) {
    case ChangingNumFramesColumnsMode::CHANGE_BOTH:
      // Both follow the point: reaching 3 columns and 2 rows gives 6 frames in 3 columns.
      num_frames = clamp_count(columns_reached * rows_reached);
      num_columns = clamp_count(columns_reached);
      break;
    case ChangingNumFramesColumnsMode::CHANGE_NUM_FRAMES: {
      const qint64 columns = std::max(1, num_columns);
      // Full rows above the point's row plus the columns reached in it, capped by the kept
      // columns: with 4 columns, reaching column 2 of row 3 gives 2 + 4 * 2 = 10 frames.
      num_frames = clamp_count(std::min(columns, columns_reached) + columns * (rows_reached - 1));
      break;
    }
    case ChangingNumFramesColumnsMode::CHANGE_NUM_COLUMNS:
      // Columns follow the point but never exceed the kept frames: 5 frames with 7 columns reached
      // give 5 columns.
      num_columns = clamp_count(std::min<qint64>(std::max(1, num_frames), columns_reached));
      break;
  }
}

void SpriteView::compute_num_frames_columns(int& num_frames, int& num_columns) const {
  int frames = area_item.get_num_frames();
  int columns = area_item.get_num_columns();
  compute_num_frames_columns(changing_mode, round_to_pixels(area_item.pos()), area_item.get_frame_size(),
                             dragging_current_point, frames, columns);
  // Copies back only the counts the mode changes, leaving the other as the caller gave it.
  if (changing_mode != ChangingNumFramesColumnsMode::CHANGE_NUM_COLUMNS) {
    num_frames = frames;
  }
  if (changing_mode != ChangingNumFramesColumnsMode::CHANGE_NUM_FRAMES) {
    num_columns = columns;
  }
}

void SpriteView::update_state_changing_num_frames_columns() {
  int num_frames = area_item.get_num_frames();
  int num_columns = area_item.get_num_columns();
  compute_num_frames_columns(num_frames, num_columns);
  area_item.set_num_frames(num_frames);
  area_item.set_num_columns(num_columns);
  // Red as soon as the grown outline leaves the image.
  area_item.set_valid(area_fits());
}

void SpriteView::end_state_changing_num_frames_columns() {
  // Tests the fit directly rather than through area_fits, then computes the counts again from the
  // last point before emitting.
  if (scene != nullptr && scene->get_image_rect().contains(area_item.get_direction_all_frames_rect())) {
    int num_frames = area_item.get_num_frames();
    int num_columns = area_item.get_num_columns();
    compute_num_frames_columns(num_frames, num_columns);
    if (creating) {
      // In creating mode the outline's position and frame size give the new direction's first
      // frame.
      const QRect frame(round_to_pixels(area_item.pos()), area_item.get_frame_size());
      emit add_direction_requested(frame, num_frames, num_columns);
    } else {
      emit change_direction_num_frames_columns_requested(num_frames, num_columns);
    }
  }
  hide_area_item();
  start_state_normal();
}

void SpriteView::cancel_state_changing_num_frames_columns() {
  hide_area_item();
  start_state_normal();
}

void SpriteView::change_num_frames_columns(ChangingNumFramesColumnsMode mode) {
  // Ignored during another interaction, so a shortcut cannot break into a drag.
  if (state != State::NORMAL || !is_direction_selected()) {
    return;
  }
  start_state_changing_num_frames_columns(mode, false);
}

// ---------------------------------------------------------------- Actions

void SpriteView::duplicate_selected_direction() {
  if (is_direction_selected()) {
    emit duplicate_selected_direction_requested(model->get_direction_position(get_selected_index()));
  }
}

void SpriteView::change_num_frames_columns_requested() {
  change_num_frames_columns(ChangingNumFramesColumnsMode::CHANGE_BOTH);
}

void SpriteView::change_num_frames_requested() {
  change_num_frames_columns(ChangingNumFramesColumnsMode::CHANGE_NUM_FRAMES);
}

void SpriteView::change_num_columns_requested() {
  change_num_frames_columns(ChangingNumFramesColumnsMode::CHANGE_NUM_COLUMNS);
}

void SpriteView::show_context_menu(const QPoint& point) {
  if (model.isNull() || !is_direction_selected()) {
    return;
  }
  auto* menu = new QMenu(this);
  menu->setAttribute(Qt::WA_DeleteOnClose);
  StyleKit::QlementineStyle::setAutoIconColor(menu, StyleKit::AutoIconColor::ForegroundColor);
  menu->addAction(duplicate_action);
  menu->addSeparator();
  menu->addAction(change_num_frames_columns_action);
  menu->addAction(change_num_frames_action);
  menu->addAction(change_num_columns_action);
  menu->addSeparator();
  menu->addAction(delete_action);
  menu->popup(viewport()->mapToGlobal(point) + QPoint(1, 1));
}

// ---------------------------------------------------------------- Events

void SpriteView::mousePressEvent(QMouseEvent* event) {
  // The view's own handling is left out: no rubber band, no dragging of items.
  if (model.isNull() || scene == nullptr || state == State::CHANGING_NUM_FRAMES_COLUMNS) {
    // While counts are changing a press does nothing; the release that follows ends that state.
    return;
  }
  const Qt::MouseButton button = event->button();
  if (button != Qt::LeftButton && button != Qt::RightButton) {
    return;
  }

  const QPoint point = event->position().toPoint();
  DirectionItem* item = nullptr;
  // items() lists in descending stacking order, so the topmost direction under the one-pixel
  // square wins; other item types, such as the outline, are skipped.
  for (QGraphicsItem* candidate : items(QRect(point, QSize(1, 1)), Qt::IntersectsItemBoundingRect)) {
    if (candidate->type() == DirectionItem::Type) {
      item = static_cast<DirectionItem*>(candidate);
      break;
    }
  }

  if (item != nullptr) {
    if (!item->isSelected()) {
      {
        // Signals are blocked while clearing and selecting so listeners get one selectionChanged
        // instead of several.
        const QSignalBlocker blocker(scene);
        scene->clearSelection();
        item->setSelected(true);
      }
      emit scene->selectionChanged();
    }
    // Checks the model's selected index, not the item, before starting a move.
    if (button == Qt::LeftButton && is_direction_selected()) {
      start_state_moving_direction(point);
    }
  } else if (button == Qt::LeftButton) {
    scene->clearSelection();
    start_state_drawing_rectangle(point);
  }
}

void SpriteView::mouseReleaseEvent(QMouseEvent* event) {
  if (!model.isNull()) {
    switch (state) {
      case State::CHANGING_NUM_FRAMES_COLUMNS:
        end_state_changing_num_frames_columns();
        break;
      case State::MOVING_DIRECTION:
        end_state_moving_direction();
        break;
      case State::DRAWING_RECTANGLE:
        end_state_drawing_rectangle();
        break;
      case State::NORMAL:
        break;
    }
  }
  // The base handler runs after the state ends, in every state.
  EditorGraphicsView::mouseReleaseEvent(event);
}

void SpriteView::mouseMoveEvent(QMouseEvent* event) {
  if (!model.isNull()) {
    const QPoint point = event->position().toPoint();
    switch (state) {
      case State::CHANGING_NUM_FRAMES_COLUMNS:
        // Losing the selection cancels the change, except when creating, where no direction needs
        // to be selected.
        if (is_direction_selected() || creating) {
          dragging_current_point = map_to_scene(point, false);
          update_state_changing_num_frames_columns();
        } else {
          cancel_state_changing_num_frames_columns();
        }
        break;

      case State::MOVING_DIRECTION:
        if (!is_direction_selected()) {
          end_state_moving_direction();
        } else {
          dragging_current_point = Point::floor_8(map_to_scene(point, false));
          const QPoint position = model->get_direction_position(get_selected_index());
          // The outline moves by the 8-step offset from the press, applied to the model's current
          // position of the direction.
          area_item.setPos(position + dragging_current_point - dragging_start_point);
          const QRect rect = area_item.get_direction_all_frames_rect();
          // An empty outline is not shown as invalid.
          area_item.set_valid(rect.isEmpty() || area_fits());
        }
        break;

      case State::DRAWING_RECTANGLE: {
        const QPoint current = map_to_scene(point, true);
        // Only reacts when the snapped point changes, so moves inside one 8-pixel cell do nothing.
        if (current != dragging_current_point) {
          dragging_current_point = current;
          // The outline spans from the start to the current point either way: dragging from (40,
          // 40) to (16, 24) gives position (16, 24) and size 24 by 16.
          area_item.setPos(std::min(current.x(), dragging_start_point.x()),
                           std::min(current.y(), dragging_start_point.y()));
          area_item.set_frame_size(QSize(std::abs(current.x() - dragging_start_point.x()),
                                         std::abs(current.y() - dragging_start_point.y())));
          const QRect rect = area_item.get_direction_all_frames_rect();
          area_item.set_valid(rect.isEmpty() || area_fits());
        }
        break;
      }

      case State::NORMAL:
        break;
    }
  }
  EditorGraphicsView::mouseMoveEvent(event);
}

void SpriteView::contextMenuEvent(QContextMenuEvent* event) {
  if (scene == nullptr) {
    return;
  }
  QPoint point = event->pos();
  if (point == QPoint(0, 0)) {
    // From the keyboard: next to the selected direction.
    const QList<QGraphicsItem*> selected = scene->selectedItems();
    if (selected.isEmpty()) {
      return;
    }
    // Puts the menu 8 pixels right of and below the first selected item's position, mapped to
    // viewport coordinates.
    point = mapFromScene(selected.first()->pos()) + QPoint(8, 8);
  }
  show_context_menu(point);
}

void SpriteView::keyPressEvent(QKeyEvent* event) {
  // Escape cancels a change of counts; the event still reaches the base class.
  if (state == State::CHANGING_NUM_FRAMES_COLUMNS && event->key() == Qt::Key_Escape) {
    cancel_state_changing_num_frames_columns();
  }
  EditorGraphicsView::keyPressEvent(event);
}

void SpriteView::focusOutEvent(QFocusEvent* event) {
  // Losing focus cancels a change of counts rather than waiting for a release.
  if (state == State::CHANGING_NUM_FRAMES_COLUMNS) {
    cancel_state_changing_num_frames_columns();
  }
  EditorGraphicsView::focusOutEvent(event);
}

}  // namespace VelmoraEditor
