// The quest tree on the sample quest, light and dark, written as pictures to
// be looked at by eye.
#include "core/quest.h"
#include "editor_kit/editor_style.h"
#include "support/test_support.h"
#include "workspace/quest_files_model.h"
#include "workspace/quest_tree_view.h"

#include <velmora/enum_info.h>

#include <QTemporaryDir>
#include <QVBoxLayout>

using namespace VelmoraEditor;

class TestQuestTreeScreenshot : public QObject {
  Q_OBJECT

private slots:
  void light_and_dark();
};

void TestQuestTreeScreenshot::light_and_dark() {
  // The sample quest as the editor opens it: every resource folder there.
  QTemporaryDir dir;
  QVERIFY(dir.isValid());
  const QString root = TestSupport::copy_sample_quest(dir);
  Quest quest(root);
  QVERIFY(quest.exists());
  // Each name of the ResourceType enum gives one resource folder, so every resource type has its
  // folder under the copied quest before the tree is shown.
  for (const auto& kvp : Velmora::EnumInfoTraits<ResourceType>::names()) {
    quest.create_dir_if_not_exists(quest.get_resource_path(kvp.first));
  }

  // QApplication::setStyle takes ownership of the style, so it is not deleted here; the pointer is
  // kept so that set_mode can switch it below.
  auto* style = new EditorStyle();
  QApplication::setStyle(style);
  QWidget window;
  window.setWindowTitle("Quest tree");
  auto* layout = new QVBoxLayout(&window);
  auto* view = new QuestTreeView(&window);
  layout->addWidget(view);
  window.resize(760, 560);
  view->set_quest(quest);
  window.show();
  QVERIFY(QTest::qWaitForWindowExposed(&window));

  auto* model = qobject_cast<QuestFilesModel*>(view->model());
  QVERIFY(model != nullptr);
  const QString data_path = quest.get_data_path();
  for (const QString& path : { data_path + "/maps/first_map.dat", data_path + "/sprites/hero.png",
                               data_path + "/tilesets/overworld.tiles.png",
                               data_path + "/languages/en/text/strings.dat" }) {
    // The file-system model loads folders asynchronously, so expand_to_path is retried until the
    // file has an index or 10 seconds pass; each of the four paths is checked in turn.
    QTRY_VERIFY_WITH_TIMEOUT(
        [&]() {
          view->expand_to_path(path);
          return model->get_file_index(path).isValid();
        }(),
        10000);
  }
  // The text folder is expanded too, so its own files are visible in the picture and not just the
  // folder row.
  view->expand(model->get_file_index(data_path + "/languages/en/text"));
  view->set_selected_path(data_path + "/maps/first_map.dat");
  view->setColumnWidth(0, 240);
  view->setColumnWidth(1, 130);
  view->setColumnWidth(2, 150);
  // Time for the file-system model to finish its folders.
  QTest::qWait(500);

  QMap<Mode, QImage> shots;
  for (const Mode mode : { Mode::LIGHT, Mode::DARK }) {
    style->set_mode(mode);
    // Processing events and waiting a little lets the mode change repaint the window before grab
    // takes the picture.
    QCoreApplication::processEvents();
    QTest::qWait(50);
    const QImage shot = window.grab().toImage();
    const QString path =
        TestSupport::screenshot_path(mode == Mode::LIGHT ? "quest_tree_light.png" : "quest_tree_dark.png");
    QVERIFY2(shot.save(path), qPrintable(path));
    shots[mode] = shot;
  }

  // The tree's background follows the mode.
  const QPoint corner = view->mapTo(&window, view->viewport()->geometry().bottomRight() - QPoint(4, 4));
  const QColor light = shots[Mode::LIGHT].pixelColor(corner);
  const QColor dark = shots[Mode::DARK].pixelColor(corner);
  QVERIFY2(light.lightness() > 180, qPrintable(light.name()));
  QVERIFY2(dark.lightness() < 80, qPrintable(dark.name()));
}

VELMORA_TEST_MAIN(TestQuestTreeScreenshot)
#include "test_quest_tree_screenshot.moc"
