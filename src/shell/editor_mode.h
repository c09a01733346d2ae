#pragma once

#include <QString>

class QCoreApplication;
class QLocale;

namespace VelmoraEditor {

class MainWindow;

/**
 * \brief Installs the catalogues of Qt's texts and of the editor's own for a locale.
 *
 * The texts are written in English, so an English (or C) locale loads
 * nothing. For another language, a missing catalogue of Qt's texts is
 * reported on standard error; the editor's catalogue is looked for beside the
 * executable, in its "translations" folder and in the installed share folder.
 * The translators belong to the application. An empty \a qt_translations_path
 * means Qt's own folder.
 */
void install_translations(QCoreApplication& application, const QLocale& locale,
                          const QString& qt_translations_path = QString());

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
