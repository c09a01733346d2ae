#pragma once

#include <QMessageBox>
#include <QString>

#include <functional>

class QWidget;

namespace VelmoraEditor {

/** Message boxes and drawing helpers. */
namespace GuiTools {

/** What a message box would show. */
struct MessageBoxRequest {
  QMessageBox::Icon icon = QMessageBox::NoIcon;
  QWidget* parent = nullptr;
  QString title;
  QString text;
  QMessageBox::StandardButtons buttons = QMessageBox::Ok;
  QMessageBox::StandardButton default_button = QMessageBox::NoButton;
};

/** Answers a message box instead of showing it (tests). */
using MessageBoxHandler = std::function<QMessageBox::StandardButton(const MessageBoxRequest&)>;

/**
 * \brief Replaces every message box of the editor by a handler; an empty
 * handler brings the real boxes back.
 */
void set_message_box_handler(const MessageBoxHandler& handler);
MessageBoxHandler get_message_box_handler();

/** Shows a modal message box (or asks the handler) and returns the button chosen. */
QMessageBox::StandardButton show_message_box(const MessageBoxRequest& request);

void information_dialog(const QString& message);
void warning_dialog(const QString& message);
void error_dialog(const QString& message);

}  // namespace GuiTools
}  // namespace VelmoraEditor
