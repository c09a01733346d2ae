/*
 * Starts the editor process: run_editor builds the application, installs the catalogues for the
 * system locale, sets the style and the window icon, then makes the main window, places it and
 * opens the startup files before showing it and entering the event loop. The quest and file come
 * from the first two command-line arguments, and the saved settings fill in whichever is empty
 * when restoring the last files is enabled.
 */
#include "shell/editor_mode.h"

#include "core/editor_settings.h"
#include "editor_kit/editor_style.h"
#include "shell/editor_application.h"
#include "shell/main_window.h"

#include <QApplication>
#include <QIcon>
#include <QLibraryInfo>
#include <QLocale>
#include <QOperatingSystemVersion>
#include <QPixmap>
#include <QSysInfo>
#include <QTranslator>

namespace VelmoraEditor {

namespace {

/** The window icon from the compiled-in pictures, one per size. */
QIcon make_window_icon() {
  QIcon icon;
  // A size whose picture is missing from the resources is skipped, so the icon holds only the
  // sizes built in; for 32 the name looked for is ":/app_icon/velmora-editor-32.png".
  for (const int size : { 16, 20, 24, 32, 40, 48, 64, 96, 128, 256, 512, 1024 }) {
    const QPixmap pixmap(QString("%1-%2.%3").arg(":/app_icon/velmora-editor").arg(size).arg("png"));
    if (pixmap.isNull()) {
      continue;
    }
    // The same picture serves every mode and both states.
    for (const QIcon::Mode mode : { QIcon::Normal, QIcon::Disabled, QIcon::Active, QIcon::Selected }) {
      icon.addPixmap(pixmap, mode, QIcon::On);
      icon.addPixmap(pixmap, mode, QIcon::Off);
    }
  }
  return icon;
}

}  // namespace

void open_startup_files(MainWindow& window, const QString& quest_argument, const QString& file_argument) {
  QString quest_path = quest_argument;
  QStringList file_paths;
  QString last_file;
  // A file on the command line only counts alongside a quest; a file argument without a quest is
  // dropped.
  if (!quest_argument.isEmpty() && !file_argument.isEmpty()) {
    file_paths << file_argument;
  }

  const EditorSettings settings;
  // Settings fill in only the arguments left empty: with "editor /q" and restoring on, the quest
  // stays /q while the files come from the settings.
  if (settings.get_value_bool(EditorSettings::restore_last_files)) {
    if (quest_argument.isEmpty()) {
      quest_path = settings.get_value_string(EditorSettings::current_quest);
    }
    if (file_argument.isEmpty()) {
      file_paths = settings.get_value_string_list(EditorSettings::last_files);
      last_file = settings.get_value_string(EditorSettings::last_file);
    }
  }

  if (quest_path.isEmpty()) {
    return;
  }
  window.open_quest(quest_path);
  Quest& quest = window.get_quest();
  // No file is opened when the quest did not load as valid.
  if (!quest.is_valid()) {
    return;
  }
  for (const QString& path : file_paths) {
    window.open_file(quest, path);
  }
  if (!last_file.isEmpty()) {
    window.open_file(quest, last_file);
  }
}

void install_translations(QCoreApplication& application, const QLocale& locale,
                          const QString& qt_translations_path) {
  // The texts are written in English: that language needs no catalogue.
  if (locale.language() == QLocale::C || locale.language() == QLocale::English) {
    return;
  }
  const QString name = locale.name();

  // Parented to the application, a loaded translator lives as long as it does; one that fails to
  // load is deleted at once.
  auto* qt_translator = new QTranslator(&application);
  QString qt_folder = qt_translations_path;
  if (qt_folder.isEmpty()) {
    qt_folder = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
  }
  if (qt_translator->load("qt_" + name, qt_folder)) {
    QCoreApplication::installTranslator(qt_translator);
  } else {
    qWarning("Failed to load translations for '%s'", qPrintable(name));
    delete qt_translator;
  }

  auto* translator = new QTranslator(&application);
  const QString application_dir = QCoreApplication::applicationDirPath();
  // The first folder holding the catalogue wins; for a French locale named "fr_FR" the file looked
  // for is "velmora_editor_fr_FR".
  for (const QString& dir : { application_dir, application_dir + "/translations",
                              QString("/usr/local/share/velmora-editor/translations") }) {
    if (translator->load("velmora_editor_" + name, dir)) {
      QCoreApplication::installTranslator(translator);
      return;
    }
  }
  delete translator;
}

int run_editor(int argc, char** argv) {
  // The arguments are read before the application is built, since QApplication may take its own
  // options out of argc and argv.
  const QString quest_argument = argc > 1 ? QString::fromUtf8(argv[1]) : QString();
  const QString file_argument = argc > 2 ? QString::fromUtf8(argv[2]) : QString();

  EditorApplication application(argc, argv);
  install_translations(application, QLocale::system());

  QApplication::setStyle(new EditorStyle());

  const QString product_type = QSysInfo::productType();
  if (product_type != "macos" && product_type != "osx") {
    QApplication::setWindowIcon(make_window_icon());
  }

  MainWindow window;
  window.initialize_geometry_on_screen();
  open_startup_files(window, quest_argument, file_argument);
  window.show();
  return application.exec();
}

}  // namespace VelmoraEditor
