/*
 * Subclasses QApplication to catch exceptions that escape event handlers during notify. Each one
 * is written to stderr and then queued for an error dialog. Dialogs open from the event loop after
 * the failing event, one at a time, and a message already queued or on screen is not queued again.
 */
#include "shell/editor_application.h"

#include "core/editor_exception.h"
#include "editor_kit/gui_tools.h"

#include <QEvent>
#include <QMetaEnum>
#include <QMetaObject>

#include <cstdio>
#include <exception>

namespace VelmoraEditor {

EditorApplication::EditorApplication(int& argc, char** argv) : QApplication(argc, argv) {}

// Returning false tells Qt the event was not handled; the application keeps running.
bool EditorApplication::notify(QObject* receiver, QEvent* event) {
  try {
    return QApplication::notify(receiver, event);
  } catch (const EditorException& error) {
    report_error(event, error.get_message());
  } catch (const std::exception& error) {
    report_error(event, tr("Unexpected error: %1").arg(QString::fromUtf8(error.what())));
  } catch (...) {
    report_error(event, tr("Unexpected error"));
  }
  return false;
}

void EditorApplication::report_error(const QEvent* event, const QString& message) {
  // The receiver may be gone with the handler that failed: only the event is named.
  const char* type = QMetaEnum::fromType<QEvent::Type>().valueToKey(event->type());
  std::fprintf(stderr, "Error in the handler of an event (%s): %s\n", type != nullptr ? type : "unknown event",
               message.toUtf8().constData());
  std::fflush(stderr);

  // Skips a message that is already showing or queued, so a paint handler that fails every frame
  // opens one dialog, not one per frame.
  if (message == shown_error || pending_errors.contains(message)) {
    return;
  }
  pending_errors.append(message);
  // Not from inside the handler's event (a paint, a drag): once it is over.
  if (pending_errors.size() == 1 && !showing_errors) {
    // Only the first error queued schedules the drain; later ones wait in the queue for that call,
    // or for a drain already in progress.
    QMetaObject::invokeMethod(this, &EditorApplication::show_pending_errors, Qt::QueuedConnection);
  }
}

void EditorApplication::show_pending_errors() {
  // A dialog runs its own event loop, so this can be entered again while a dialog is open; that
  // nested call returns at once.
  if (showing_errors) {
    return;
  }
  showing_errors = true;
  // Errors queued while a dialog is open are shown after it, in order, by this same loop.
  while (!pending_errors.isEmpty()) {
    shown_error = pending_errors.takeFirst();
    GuiTools::error_dialog(shown_error);
    shown_error.clear();
  }
  showing_errors = false;
}

}  // namespace VelmoraEditor
