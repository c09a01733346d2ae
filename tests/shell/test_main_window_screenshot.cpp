/*
 * Takes screenshots of the main window on a copy of the sample quest, in light and dark mode, and
 * saves them under screenshot_path for inspection. Beyond the saved pictures, the tests check
 * measured values: the dark window's mean lightness against the light one's, tool bar icon
 * contrast for enabled and disabled actions, and the console's share of the tabs area on a first
 * start. Each test installs a new EditorStyle as the application style before building its window.
 * Fixed waits let the window repaint, and let the quest tree load, before grabbing.
 */
#include "support/screenshot_window.h"
#include "support/test_support.h"

#include "core/editor_settings.h"
#include "editor_kit/editor.h"
#include "editor_kit/editor_style.h"
#include "scripts/console.h"
#include "shell/editor_mode.h"
#include "shell/editor_tabs.h"
#include "shell/image_editor.h"
#include "shell/main_window.h"
#include "workspace/quest_tree_view.h"

#include <QTabWidget>
#include <QTemporaryDir>
#include <QToolBar>

using namespace VelmoraEditor;
using TestSupport::contrast_to_corner;
using TestSupport::copy_sample_quest;
using TestSupport::screenshot_path;

namespace {

/** Mean lightness of a picture, from a sample of its pixels. */
int mean_lightness(const QImage& image) {
  // Samples every seventh pixel in each direction. A 1270×680 grab gives 182 × 98 = 17836 samples.
  // The total is 64-bit, and an empty image returns 0 instead of dividing by zero.
  qint64 total = 0;
  int count = 0;
  for (int y = 0; y < image.height(); y += 7) {
    for (int x = 0; x < image.width(); x += 7) {
      total += QColor(image.pixel(x, y)).lightness();
      ++count;
    }
  }
  return count == 0 ? 0 : int(total / count);
}

}  // namespace

/** The editor on the sample quest in a real window, in light and dark mode. */
class TestMainWindowScreenshot : public QObject {
  Q_OBJECT

private slots:

  void tool_bar_icons_in_both_modes_data();
  void tool_bar_icons_in_both_modes();
  void first_start_on_the_sample_quest();

  // The theme setting is written before the style is installed. main.lua is opened first and
  // hero.png last, so the current tab is the image editor.
  void main_window_on_the_sample_quest() {
    EditorSettings().set_value(EditorSettings::theme, "light");
    EditorStyle* style = new EditorStyle();
    QApplication::setStyle(style);

    QTemporaryDir dir;
    const QString root = copy_sample_quest(dir);

    MainWindow window;
    window.resize(1270, 680);
    QVERIFY(window.open_quest(root));
    Quest& quest = window.get_quest();
    window.open_file(quest, quest.get_data_path() + "/main.lua");
    window.open_file(quest, quest.get_data_path() + "/sprites/hero.png");
    window.log_message_to_console("Info", "Quest editor started on 'initial_quest'");
    window.log_message_to_console("Warning", "No music in this quest yet");
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));

    QuestTreeView& tree = window.get_quest_tree_view();
    tree.expand_to_path(quest.get_data_path() + "/sprites/hero.png");
    QTest::qWait(800);  // The tree reads its folders on a worker thread.
    // Expanding again after the wait reaches the folders loaded in the meantime.
    tree.expand_to_path(quest.get_data_path() + "/sprites/hero.png");
    tree.set_selected_path(quest.get_data_path() + "/sprites/hero.png");
    QTest::qWait(300);

    QVERIFY(window.is_quest_files_visible());
    QVERIFY(window.is_console_visible());
    EditorTabs& tabs = window.get_editor_tabs();
    QCOMPARE(tabs.count(), 2);
    QVERIFY(qobject_cast<ImageEditor*>(window.get_current_editor()) != nullptr);
    QCOMPARE(window.windowTitle(), QString("initial_quest"));

    const QImage light = window.grab().toImage();
    QVERIFY(light.save(screenshot_path("main_window_light.png")));

    SettingsDialog& settings = window.get_settings_dialog();
    settings.show();
    QVERIFY(QTest::qWaitForWindowExposed(&settings));
    QVERIFY(settings.grab().toImage().save(screenshot_path("settings_dialog_light.png")));
    settings.findChild<QTabWidget*>("tab_widget")->setCurrentIndex(2);
    QVERIFY(settings.grab().toImage().save(screenshot_path("settings_dialog_map_light.png")));
    settings.reject();

    // The same style switches to dark mode, and the wait lets the window repaint before the grab.
    style->set_mode(Mode::DARK);
    QTest::qWait(300);
    const QImage dark = window.grab().toImage();
    QVERIFY(dark.save(screenshot_path("main_window_dark.png")));
    // The dark grab must be more than 60 darker on average; for example, a light window at 220
    // needs the dark one below 160.
    QVERIFY2(mean_lightness(dark) + 60 < mean_lightness(light),
             qPrintable(QString("light %1, dark %2").arg(mean_lightness(light)).arg(mean_lightness(dark))));
  }
};

void TestMainWindowScreenshot::tool_bar_icons_in_both_modes_data() {
  QTest::addColumn<Mode>("mode");
  QTest::newRow("light") << Mode::LIGHT;
  QTest::newRow("dark") << Mode::DARK;
}

void TestMainWindowScreenshot::tool_bar_icons_in_both_modes() {
  QFETCH(Mode, mode);
  EditorStyle* style = new EditorStyle();
  QApplication::setStyle(style);
  style->set_mode(mode);

  QTemporaryDir dir;
  const QString root = copy_sample_quest(dir);
  MainWindow window;
  window.resize(1270, 680);
  QVERIFY(window.open_quest(root));
  window.open_file(window.get_quest(), window.get_quest().get_data_path() + "/main.lua");
  window.show();
  QVERIFY(QTest::qWaitForWindowExposed(&window));
  QTest::qWait(100);

  QToolBar* tool_bar = window.findChild<QToolBar*>("tool_bar");
  // The file name is taken from the data tag, giving tool_bar_light.png or tool_bar_dark.png.
  const QString file_name = QString("tool_bar_%1.png").arg(QTest::currentDataTag());
  QVERIFY(tool_bar->grab().toImage().save(screenshot_path(file_name)));

  // A text file: saving and running apply, the grid and the export to an image do not.
  const auto contrast_of = [&](const char* action_name, bool enabled) {
    QAction* action = window.findChild<QAction*>(action_name);
    if (action->isEnabled() != enabled) {
      qWarning("%s should be %s", action_name, enabled ? "enabled" : "disabled");
      return -1;
    }
    return contrast_to_corner(tool_bar->widgetForAction(action)->grab().toImage());
  };
  const int weakest_enabled = qMin(contrast_of("action_save", true), contrast_of("action_run_quest", true));
  const int strongest_disabled =
      qMax(contrast_of("action_show_grid", false), contrast_of("action_export_to_image", false));
  QVERIFY2(strongest_disabled >= 0 && weakest_enabled > strongest_disabled + 40,
           qPrintable(QString("enabled %1, disabled %2").arg(weakest_enabled).arg(strongest_disabled)));

  // The enabled icons take the theme's foreground colour.
  QAction* run_quest = window.findChild<QAction*>("action_run_quest");
  const QImage run = tool_bar->widgetForAction(run_quest)->grab().toImage();
  // The corner pixel gives the background. The contrast must be within 10 of the distance between
  // foreground and background; a foreground of 230 on a background of 40 needs a contrast between
  // 180 and 200.
  const int background = QColor(run.pixel(0, 0)).lightness();
  const int foreground = style->theme().foregroundColor.lightness();
  QVERIFY2(qAbs(qAbs(foreground - background) - contrast_to_corner(run)) <= 10,
           qPrintable(QString("foreground %1, background %2, contrast %3")
                          .arg(foreground).arg(background).arg(contrast_to_corner(run))));
}

void TestMainWindowScreenshot::first_start_on_the_sample_quest() {
  // As the editor starts on a quest given on the command line, with fresh settings.
  QApplication::setStyle(new EditorStyle());
  QTemporaryDir dir;
  const QString root = copy_sample_quest(dir);
  MainWindow window;
  // Starts as the editor does for a quest given on the command line, with the geometry chosen for
  // the screen and fresh settings.
  window.initialize_geometry_on_screen();
  open_startup_files(window, root, QString());
  window.show();
  QVERIFY(QTest::qWaitForWindowExposed(&window));
  QTest::qWait(300);
  QVERIFY(window.grab().toImage().save(screenshot_path("main_window_first_start.png")));

  // The quest's files on the left, the tabs with the console below them.
  QCOMPARE(window.windowTitle(), QString("initial_quest"));
  QVERIFY(window.is_quest_files_visible());
  QVERIFY(window.is_console_visible());
  const QWidget* tabs_and_console = window.findChild<QWidget*>("console_splitter");
  const double console_share = double(window.get_console().height()) / tabs_and_console->height();
  // The console must take more than 20% and less than 30% of the height of the splitter that holds
  // it with the tabs.
  QVERIFY2(console_share > 0.2 && console_share < 0.3, qPrintable(QString::number(console_share)));
}

VELMORA_TEST_MAIN(TestMainWindowScreenshot)
#include "test_main_window_screenshot.moc"
