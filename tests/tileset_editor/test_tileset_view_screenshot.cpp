// The tileset view on the sample quest's tileset, with a selection, at zoom 2
// with the grid, in light and dark mode: pictures to be looked at by eye.
#include "support/screenshot_window.h"
#include "support/test_support.h"

#include "core/quest.h"
#include "core/view_settings.h"
#include "models/tileset_model.h"
#include "tileset_editor/tileset_view.h"

#include <QTemporaryDir>

using namespace VelmoraEditor;
using TestSupport::ScreenshotWindow;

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

  ScreenshotWindow window("Tileset view", QSize(360, 220));
  auto* view = window.add(new TilesetView());
  ViewSettings settings;
  settings.set_grid_visible(true);
  settings.set_grid_size(QSize(16, 16));
  view->set_view_settings(settings);
  view->set_tileset(&model);
  model.set_selected_indexes({model.id_to_index("water"), model.id_to_index("bush")});
  QVERIFY(window.show());
  QCOMPARE(view->get_zoom(), 2.0);

  for (const Mode mode : {Mode::LIGHT, Mode::DARK}) {
    const QImage shot = window.grab(mode);
    const QString name = "tileset_view_" + ScreenshotWindow::mode_name(mode) + ".png";
    QVERIFY2(ScreenshotWindow::save(shot, name), qPrintable(name));

    // A selected pattern's outline, blue, at the top-left corner of "water" (0, 16).
    const QPoint water = view->viewport()->mapTo(&window.get_window(), view->mapFromScene(QPointF(0.5, 16.5)));
    QCOMPARE(shot.pixelColor(water), QColor(Qt::blue));
  }
}

VELMORA_TEST_MAIN(TestTilesetViewScreenshot)
#include "test_tileset_view_screenshot.moc"
