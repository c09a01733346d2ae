#include "support/test_support.h"

#include "core/editor_settings.h"
#include "core/file_tools.h"
#include "editor_kit/editor.h"
#include "editor_kit/editor_style.h"
#include "scripts/console.h"
#include "shell/editor_tabs.h"
#include "shell/image_editor.h"
#include "shell/main_window.h"
#include "workspace/quest_tree_view.h"

#include <QDir>
#include <QTabWidget>
#include <QTemporaryDir>

using namespace VelmoraEditor;

namespace {

/** Mean lightness of a picture, from a sample of its pixels. */
int mean_lightness(const QImage& image) {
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

  void main_window_on_the_sample_quest() {
    EditorSettings().set_value(EditorSettings::theme, "light");
    EditorStyle* style = new EditorStyle();
    QApplication::setStyle(style);

    QTemporaryDir dir;
    const QString root = dir.path() + "/initial_quest";
    FileTools::copy_recursive(QString(VELMORA_TEST_SOURCE_DIR) + "/../../assets/initial_quest", root);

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
    tree.expand_to_path(quest.get_data_path() + "/sprites/hero.png");
    tree.set_selected_path(quest.get_data_path() + "/sprites/hero.png");
    QTest::qWait(300);

    QVERIFY(window.is_quest_files_visible());
    QVERIFY(window.is_console_visible());
    EditorTabs& tabs = window.get_editor_tabs();
    QCOMPARE(tabs.count(), 2);
    QVERIFY(qobject_cast<ImageEditor*>(window.get_current_editor()) != nullptr);
    QCOMPARE(window.windowTitle(), QString("initial_quest"));

    const QString screenshot_dir = qEnvironmentVariable("VELMORA_SCREENSHOT_DIR", QDir::tempPath());
    QDir().mkpath(screenshot_dir);
    const QImage light = window.grab().toImage();
    QVERIFY(light.save(screenshot_dir + "/main_window_light.png"));

    SettingsDialog& settings = window.get_settings_dialog();
    settings.show();
    QVERIFY(QTest::qWaitForWindowExposed(&settings));
    QVERIFY(settings.grab().toImage().save(screenshot_dir + "/settings_dialog_light.png"));
    settings.findChild<QTabWidget*>("tab_widget")->setCurrentIndex(2);
    QVERIFY(settings.grab().toImage().save(screenshot_dir + "/settings_dialog_map_light.png"));
    settings.reject();

    style->set_mode(Mode::DARK);
    QTest::qWait(300);
    const QImage dark = window.grab().toImage();
    QVERIFY(dark.save(screenshot_dir + "/main_window_dark.png"));
    QVERIFY2(mean_lightness(dark) + 60 < mean_lightness(light),
             qPrintable(QString("light %1, dark %2").arg(mean_lightness(light)).arg(mean_lightness(dark))));
  }
};

VELMORA_TEST_MAIN(TestMainWindowScreenshot)
#include "test_main_window_screenshot.moc"
