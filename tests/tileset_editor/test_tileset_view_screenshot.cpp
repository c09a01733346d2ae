// The tileset view on the sample quest's tileset, with a selection, at zoom 2
// with the grid, in light and dark mode: pictures to be looked at by eye.
#include "support/test_support.h"

#include "core/quest.h"
#include "core/view_settings.h"
#include "editor_kit/editor_style.h"
#include "models/tileset_model.h"
#include "tileset_editor/tileset_view.h"

#include <QTemporaryDir>
#include <QVBoxLayout>

using namespace VelmoraEditor;

class TestTilesetViewScreenshot : public QObject {
  Q_OBJECT

private slots:
  void light_and_dark();
};

void TestTilesetViewScreenshot::light_and_dark() {
  QTemporaryDir dir;
  QVERIFY(dir.isValid());
  const QString root = TestSupport::copy_sample_quest(dir);
  Quest quest(root);
  TilesetModel model(quest, "overworld");

  auto* style = new EditorStyle();
  QApplication::setStyle(style);
  QWidget window;
  window.setWindowTitle("Tileset view");
  auto* layout = new QVBoxLayout(&window);
  auto* view = new TilesetView(&window);
  layout->addWidget(view);
  window.resize(360, 220);
  ViewSettings settings;
  settings.set_grid_visible(true);
  settings.set_grid_size(QSize(16, 16));
  view->set_view_settings(settings);
  view->set_tileset(&model);
  model.set_selected_indexes({model.id_to_index("water"), model.id_to_index("bush")});
  window.show();
  QVERIFY(QTest::qWaitForWindowExposed(&window));
  QCOMPARE(view->get_zoom(), 2.0);

  for (const Mode mode : {Mode::LIGHT, Mode::DARK}) {
    style->set_mode(mode);
    QCoreApplication::processEvents();
    QTest::qWait(50);
    const QImage shot = window.grab().toImage();
    const QString path = TestSupport::screenshot_path(mode == Mode::LIGHT ? "tileset_view_light.png"
                                                                          : "tileset_view_dark.png");
    QVERIFY2(shot.save(path), qPrintable(path));

    // A selected pattern's outline, blue, at the top-left corner of "water" (0, 16).
    const QPoint water = view->viewport()->mapTo(&window, view->mapFromScene(QPointF(0.5, 16.5)));
    QCOMPARE(shot.pixelColor(water), QColor(Qt::blue));
  }
}

VELMORA_TEST_MAIN(TestTilesetViewScreenshot)
#include "test_tileset_view_screenshot.moc"
