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

bool EditorApplication::notify(QObject* receiver, QEvent* event) {
  try {
    return QApplication::notify(receiver, event);
  } catch (const EditorException& error) {
    report_error(receiver, event, error.get_message());
  } catch (const std::exception& error) {
    report_error(receiver, event, tr("Unexpected error: %1").arg(QString::fromUtf8(error.what())));
  } catch (...) {
    report_error(receiver, event, tr("Unexpected error"));
  }
  return false;
}

void EditorApplication::report_error(const QObject* receiver, const QEvent* event, const QString& message) {
  const char* type = QMetaEnum::fromType<QEvent::Type>().valueToKey(event != nullptr ? event->type() : 0);
  const char* class_name = receiver != nullptr ? receiver->metaObject()->className() : "no object";
  std::fprintf(stderr, "Error in the handler of an event (%s to %s): %s\n", type != nullptr ? type : "unknown event",
               class_name, message.toUtf8().constData());
  std::fflush(stderr);

  if (message == shown_error || pending_errors.contains(message)) {
    return;
  }
  pending_errors.append(message);
  // Not from inside the handler's event (a paint, a drag): once it is over.
  if (pending_errors.size() == 1 && !showing_errors) {
    QMetaObject::invokeMethod(this, &EditorApplication::show_pending_errors, Qt::QueuedConnection);
  }
}

void EditorApplication::show_pending_errors() {
  if (showing_errors) {
    return;
  }
  showing_errors = true;
  while (!pending_errors.isEmpty()) {
    shown_error = pending_errors.takeFirst();
    GuiTools::error_dialog(shown_error);
    shown_error.clear();
  }
  showing_errors = false;
}

}  // namespace VelmoraEditor
