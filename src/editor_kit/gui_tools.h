#pragma once

#include "core/drawing_tools.h"

#include <QColor>
#include <QFileDialog>
#include <QMap>
#include <QMessageBox>
#include <QString>

#include <functional>

class QDialog;
class QWidget;

namespace VelmoraEditor {

class EditorException;

/**
 * \brief Message boxes and pickers of the editor kit (and, from core, the
 * drawing helpers).
 *
 * Every message box and picker of the editor goes through these functions, so
 * that tests can answer them (TestSupport::MessageBoxRecorder and
 * PickerRecorder).
 */
namespace GuiTools {

/** What a message box would show. */
struct MessageBoxRequest {
  QMessageBox::Icon icon = QMessageBox::NoIcon;
  QWidget* parent = nullptr;
  QString title;
  QString text;
  QMessageBox::StandardButtons buttons = QMessageBox::Ok;
  QMessageBox::StandardButton default_button = QMessageBox::NoButton;
  /** Texts replacing the standard texts of some buttons ("Update" on OK). */
  QMap<QMessageBox::StandardButton, QString> button_texts;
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

/** Modal boxes without parent, titled "Information", "Warning" and "Error". */
void information_dialog(const QString& message);
void warning_dialog(const QString& message);
void error_dialog(const QString& message);

/** Shows the message of an error in the "Error" box (the error box of EditorException). */
void show_dialog(const EditorException& error);

/**
 * \brief What a file, folder or colour picker would ask.
 *
 * Every picker of the editor goes through the functions below, so that tests
 * can answer them with set_picker_handler() instead of waiting on a modal
 * dialog.
 */
struct PickerRequest {
  enum class Kind {
    EXISTING_DIRECTORY, /**< A folder that exists. */
    OPEN_FILE_NAME,     /**< A file to read. */
    SAVE_FILE_NAME,     /**< A file to write. */
    COLOR               /**< A colour. */
  };

  Kind kind = Kind::OPEN_FILE_NAME;
  QWidget* parent = nullptr;
  QString caption;
  QString directory;            /**< Starting folder or file; empty for the default. */
  QString filter;               /**< File name filter ("PNG image (*.png)"); files only. */
  QFileDialog::Options options; /**< Folders and files only. */
  QColor initial_color;         /**< Colours only. */
};

/**
 * \brief Answers a picker instead of showing it (tests).
 *
 * Returns the chosen path, or for a colour its name ("#rrggbb" or
 * "#aarrggbb"); an empty string means that the user cancelled.
 */
using PickerHandler = std::function<QString(const PickerRequest&)>;

/** Replaces every picker by a handler; an empty handler brings the real pickers back. */
void set_picker_handler(const PickerHandler& handler);
PickerHandler get_picker_handler();

/** A folder chosen by the user, or an empty string when cancelled. */
QString get_existing_directory(QWidget* parent, const QString& caption, const QString& directory,
                               QFileDialog::Options options = QFileDialog::ShowDirsOnly);
/** A file chosen to be read, or an empty string when cancelled. */
QString get_open_file_name(QWidget* parent, const QString& caption, const QString& directory,
                           const QString& filter = QString(),
                           QFileDialog::Options options = QFileDialog::Options());
/** A file chosen to be written, or an empty string when cancelled. */
QString get_save_file_name(QWidget* parent, const QString& caption, const QString& directory,
                           const QString& filter = QString(),
                           QFileDialog::Options options = QFileDialog::Options());
/** A colour chosen by the user, or an invalid colour when cancelled. */
QColor get_color(const QColor& initial_color, QWidget* parent, const QString& title);

/**
 * \brief Answers a modal dialog instead of running it (tests): fills it in as
 * the user would and returns its result (QDialog::Accepted or Rejected).
 */
using DialogHandler = std::function<int(QDialog& dialog)>;

/** Replaces the modal loop of exec_dialog() by a handler; an empty handler brings the real loop back. */
void set_dialog_handler(const DialogHandler& handler);
DialogHandler get_dialog_handler();
/** Runs a dialog modally (or asks the handler) and returns its result. */
int exec_dialog(QDialog& dialog);

/**
 * \brief Runs an action at a boundary that nothing may leave (a slot, an
 * event handler): an EditorException is shown in the error box, another
 * standard exception too, with its text.
 * \return Whether the action ran to its end.
 */
bool run_showing_errors(const std::function<void()>& action);

}  // namespace GuiTools
}  // namespace VelmoraEditor
