#pragma once

#include <QString>

namespace VelmoraEditor {

class MainWindow;

/** Starts the editor: application, translations, style, main window; returns the event loop's result. */
int run_editor(int argc, char** argv);

/**
 * \brief Opens what the editor starts on: the quest and file of the command
 * line, else, with the setting "restore_last_files", the quest and the files
 * open at the last exit.
 *
 * The remembered files are opened only when the quest is valid; the file
 * that was current last ends current.
 */
void open_startup_files(MainWindow& window, const QString& quest_argument, const QString& file_argument);

}  // namespace VelmoraEditor
