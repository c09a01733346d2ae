/*
 * Gives every handler of the base state an empty body, so a derived state overrides only the
 * events it reacts to and ignores the rest.
 */
#include "editor_kit/interaction_state.h"

namespace VelmoraEditor {

// Virtual and defined out of line, so deleting a state through an InteractionState pointer runs
// the derived destructor.
InteractionState::~InteractionState() = default;

void InteractionState::start() {}

void InteractionState::stop() {}

void InteractionState::cancel() {}

void InteractionState::mouse_pressed(const QMouseEvent&) {}

void InteractionState::mouse_released(const QMouseEvent&) {}

void InteractionState::mouse_moved(const QMouseEvent&) {}

void InteractionState::key_pressed(const QKeyEvent&) {}

void InteractionState::key_released(const QKeyEvent&) {}

void InteractionState::drag_enter(QDragEnterEvent&) {}

void InteractionState::drag_move(QDragMoveEvent&) {}

void InteractionState::drop(QDropEvent&) {}

void InteractionState::context_menu_requested(const QPoint&) {}

}  // namespace VelmoraEditor
