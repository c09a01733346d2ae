/*
 * Sends every message box of the editor through show_message_box. That function either passes the
 * request to one process-wide replaceable handler or runs a modal QMessageBox and returns the
 * clicked button. The information, warning and error helpers build a request with a translated
 * title and the default Ok button, so they take the same path.
 */
#include "core/gui_tools.h"

#include <QApplication>
#include <QMessageBox>

namespace VelmoraEditor {
namespace GuiTools {

namespace {

MessageBoxHandler& message_box_handler() {
  // One handler for the whole process. set_message_box_handler assigns into it, and an empty
  // std::function means the real box is shown.
  static MessageBoxHandler handler;
  return handler;
}

void simple_dialog(QMessageBox::Icon icon, const QString& title, const QString& message) {
  MessageBoxRequest request;
  request.icon = icon;
  request.title = title;
  request.text = message;
  show_message_box(request);
}

}  // namespace

void set_message_box_handler(const MessageBoxHandler& handler) {
  message_box_handler() = handler;
}

MessageBoxHandler get_message_box_handler() {
  return message_box_handler();
}

QMessageBox::StandardButton show_message_box(const MessageBoxRequest& request) {
  // A non-empty handler answers in place of any dialog, so no window opens and its return value
  // stands for the chosen button.
  if (message_box_handler()) {
    return message_box_handler()(request);
  }
  QMessageBox box(request.icon, request.title, request.text, request.buttons, request.parent);
  if (request.default_button != QMessageBox::NoButton) {
    box.setDefaultButton(request.default_button);
  }
  return static_cast<QMessageBox::StandardButton>(box.exec());
}

void information_dialog(const QString& message) {
  simple_dialog(QMessageBox::Information, QApplication::translate("QMessageBox", "Information"), message);
}

void warning_dialog(const QString& message) {
  simple_dialog(QMessageBox::Warning, QApplication::translate("QMessageBox", "Warning"), message);
}

void error_dialog(const QString& message) {
  simple_dialog(QMessageBox::Critical, QApplication::translate("QMessageBox", "Error"), message);
}

}  // namespace GuiTools
}  // namespace VelmoraEditor
