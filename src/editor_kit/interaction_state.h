#pragma once

class QDragEnterEvent;
class QDragMoveEvent;
class QDropEvent;
class QKeyEvent;
class QMouseEvent;
class QPoint;

namespace VelmoraEditor {

/**
 * \brief One mode of the mouse and key interaction of an editing view
 * (selecting, drawing a rectangle, moving, resizing...).
 *
 * A view holds exactly one current state in an InteractionStateHolder and
 * hands it its events; every operation does nothing by default. A view's own
 * state class derives from this one and adds the accessors to its view.
 */
class InteractionState {
public:
  InteractionState() = default;
  InteractionState(const InteractionState&) = delete;
  InteractionState& operator=(const InteractionState&) = delete;
  virtual ~InteractionState();

  /** The state has become current. */
  virtual void start();
  /** The state stops being current: it takes its temporary items out of the scene. */
  virtual void stop();
  /**
   * \brief The user cancels what the state is doing (Escape, focus lost, the
   * model reset): the state puts back what it changed as a preview.
   *
   * The view then returns to its idle state, which calls stop().
   */
  virtual void cancel();

  virtual void mouse_pressed(const QMouseEvent& event);
  virtual void mouse_released(const QMouseEvent& event);
  virtual void mouse_moved(const QMouseEvent& event);
  virtual void key_pressed(const QKeyEvent& event);
  virtual void key_released(const QKeyEvent& event);
  virtual void drag_enter(QDragEnterEvent& event);
  virtual void drag_move(QDragMoveEvent& event);
  virtual void drop(QDropEvent& event);
  /** A context menu asked for at a global screen position. */
  virtual void context_menu_requested(const QPoint& where);
};

}  // namespace VelmoraEditor
