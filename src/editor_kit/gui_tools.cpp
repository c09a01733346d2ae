/*
 * Routes every message box, file, folder or colour picker and modal dialog of the editor through
 * one of three replaceable handlers, each kept in a function-local static. When a handler is set
 * it answers the request and no real Qt dialog opens; when it is empty the real QMessageBox,
 * QFileDialog, QColorDialog or QDialog::exec() runs. The setters assign a copy of the handler and
 * the getters return a copy. run_showing_errors() turns an exception from an action into the error
 * box.
 */
#include "editor_kit/gui_tools.h"
#include "core/editor_exception.h"

#include <QAbstractButton>
#include <QApplication>
#include <QColorDialog>
#include <QDialog>
#include <QMessageBox>


namespace VelmoraEditor {
namespace GuiTools {

namespace {

// Built on the first call and empty until set_message_box_handler() assigns one, so every message
// box is real by default.
MessageBoxHandler& message_box_handler() {
  static MessageBoxHandler handler;
  return handler;
}

PickerHandler& picker_handler() {
  static PickerHandler handler;
  return handler;
}

DialogHandler& dialog_handler() {
  static DialogHandler handler;
  return handler;
}

// Keeps the request's defaults (only an Ok button, no parent) and drops the button returned.
void simple_dialog(QMessageBox::Icon icon, const QString& title, const QString& message) {
  MessageBoxRequest request;
  request.icon = icon;
  request.title = title;
  request.text = message;
  show_message_box(request);
}

/** Asks the handler or shows the real file or folder picker. */
QString pick_file(const PickerRequest& request) {
  // A set handler answers every kind of request, so no real picker is shown at all.
  if (picker_handler()) {
    return picker_handler()(request);
  }
  switch (request.kind) {
    case PickerRequest::Kind::EXISTING_DIRECTORY:
      return QFileDialog::getExistingDirectory(request.parent, request.caption, request.directory,
                                               request.options);
    case PickerRequest::Kind::SAVE_FILE_NAME:
      return QFileDialog::getSaveFileName(request.parent, request.caption, request.directory, request.filter,
                                          nullptr, request.options);
    // An open request leaves the switch and reaches the open-file picker below; get_color() does
    // not come through this function.
    case PickerRequest::Kind::OPEN_FILE_NAME:
    case PickerRequest::Kind::COLOR:
      break;
  }
  return QFileDialog::getOpenFileName(request.parent, request.caption, request.directory, request.filter,
                                      nullptr, request.options);
}

// initial_color is left invalid because file and folder pickers do not read it.
PickerRequest file_request(PickerRequest::Kind kind, QWidget* parent, const QString& caption,
                           const QString& directory, const QString& filter, QFileDialog::Options options) {
  PickerRequest request;
  request.kind = kind;
  request.parent = parent;
  request.caption = caption;
  request.directory = directory;
  request.filter = filter;
  request.options = options;
  return request;
}

}  // namespace

void set_message_box_handler(const MessageBoxHandler& handler) {
  message_box_handler() = handler;
}

MessageBoxHandler get_message_box_handler() {
  return message_box_handler();
}

QMessageBox::StandardButton show_message_box(const MessageBoxRequest& request) {
  // The handler's answer is returned unchanged, so a test decides which button counts as clicked.
  if (message_box_handler()) {
    return message_box_handler()(request);
  }
  QMessageBox box(request.icon, request.title, request.text, request.buttons, request.parent);
  // NoButton leaves the choice of default button to QMessageBox.
  if (request.default_button != QMessageBox::NoButton) {
    box.setDefaultButton(request.default_button);
  }
  // box.button() is null for a button not in request.buttons, so such an entry is skipped; with
  // Ok|Cancel and {Ok: "Update"}, Ok is renamed, while an entry for Yes changes nothing.
  for (auto it = request.button_texts.cbegin(); it != request.button_texts.cend(); ++it) {
    if (QAbstractButton* button = box.button(it.key())) {
      button->setText(it.value());
    }
  }
  // For a box built from standard buttons, exec() returns the value of the clicked standard
  // button.
  return static_cast<QMessageBox::StandardButton>(box.exec());
}

void information_dialog(const QString& message) {
  // The title is translated in the "QMessageBox" context, which the three box titles share.
  simple_dialog(QMessageBox::Information, QApplication::translate("QMessageBox", "Information"), message);
}

void warning_dialog(const QString& message) {
  simple_dialog(QMessageBox::Warning, QApplication::translate("QMessageBox", "Warning"), message);
}

void error_dialog(const QString& message) {
  simple_dialog(QMessageBox::Critical, QApplication::translate("QMessageBox", "Error"), message);
}

void show_dialog(const EditorException& error) {
  error_dialog(error.get_message());
}

void set_picker_handler(const PickerHandler& handler) {
  picker_handler() = handler;
}

PickerHandler get_picker_handler() {
  return picker_handler();
}

QString get_existing_directory(QWidget* parent, const QString& caption, const QString& directory,
                               QFileDialog::Options options) {
  return pick_file(
      file_request(PickerRequest::Kind::EXISTING_DIRECTORY, parent, caption, directory, QString(), options));
}

QString get_open_file_name(QWidget* parent, const QString& caption, const QString& directory,
                           const QString& filter, QFileDialog::Options options) {
  return pick_file(
      file_request(PickerRequest::Kind::OPEN_FILE_NAME, parent, caption, directory, filter, options));
}

QString get_save_file_name(QWidget* parent, const QString& caption, const QString& directory,
                           const QString& filter, QFileDialog::Options options) {
  return pick_file(
      file_request(PickerRequest::Kind::SAVE_FILE_NAME, parent, caption, directory, filter, options));
}

QColor get_color(const QColor& initial_color, QWidget* parent, const QString& title) {
  // With no handler the real colour dialog answers directly and returns an invalid colour when
  // cancelled.
  if (!picker_handler()) {
    return QColorDialog::getColor(initial_color, parent, title);
  }
  PickerRequest request;
  request.kind = PickerRequest::Kind::COLOR;
  request.parent = parent;
  request.caption = title;
  request.initial_color = initial_color;
  const QString answer = picker_handler()(request);
  // The handler answers with a colour name: "#ff0000" gives red, an empty string gives an invalid
  // QColor like a cancelled dialog, and a name that does not parse also yields an invalid colour.
  return answer.isEmpty() ? QColor() : QColor::fromString(answer);
}

void set_dialog_handler(const DialogHandler& handler) {
  dialog_handler() = handler;
}

DialogHandler get_dialog_handler() {
  return dialog_handler();
}

int exec_dialog(QDialog& dialog) {
  if (dialog_handler()) {
    // The handler gets the dialog itself, so it can fill in its fields before returning Accepted
    // or Rejected.
    return dialog_handler()(dialog);
  }
  return dialog.exec();
}

bool run_showing_errors(const std::function<void()>& action) {
  try {
    action();
    return true;
  } catch (const EditorException& ex) {
    show_dialog(ex);
  } catch (const std::exception& ex) {
    // what() is read as UTF-8.
    error_dialog(QString::fromUtf8(ex.what()));
  }
  return false;
}

}  // namespace GuiTools
}  // namespace VelmoraEditor
