// The map view on the sample quest's map, with a selection, at zoom 1 and 2,
// in light and dark mode: pictures to be looked at by eye.
#include "support/screenshot_window.h"
#include "support/test_support.h"

#include "core/quest.h"
#include "core/view_settings.h"
#include "map/map_model.h"
#include "map_editor/map_scene.h"
#include "map_editor/map_view.h"

#include <QScrollBar>
#include <QTemporaryDir>

using namespace VelmoraEditor;
using TestSupport::ScreenshotWindow;

class TestMapViewScreenshot : public QObject {
  Q_OBJECT

private slots:
  void light_and_dark_at_zoom_1_and_2();
};

void TestMapViewScreenshot::light_and_dark_at_zoom_1_and_2() {
  QTemporaryDir dir;
  QVERIFY(dir.isValid());
  const QString root = TestSupport::copy_sample_quest(dir);
  Quest quest(root);
  MapModel map(quest, "first_map");

  ScreenshotWindow window("Map view", QSize(760, 560));
  auto* view = window.add(new MapView());
  ViewSettings settings;
  settings.set_layer_range(map.get_min_layer(), map.get_max_layer());
  view->set_view_settings(settings);
  view->set_map(&map);
  // The npc, the destination and the wall tile along the top.
  EntityIndexes selection = map.find_entities_of_type(EntityType::NPC);
  selection += map.find_entities_of_type(EntityType::DESTINATION);
  selection.append(EntityIndex(0, 1));
  view->set_selected_entities(selection);
  QVERIFY(window.show());

  for (const double zoom : {1.0, 2.0}) {
    settings.set_zoom(zoom);
    view->horizontalScrollBar()->setValue(0);
    view->verticalScrollBar()->setValue(0);
    for (const Mode mode : {Mode::LIGHT, Mode::DARK}) {
      const QImage shot = window.grab(mode);
      const QString name = QString("map_view_zoom_%1_%2.png").arg(zoom).arg(ScreenshotWindow::mode_name(mode));
      QVERIFY2(ScreenshotWindow::save(shot, name), qPrintable(name));

      // The wall tile's frame, green, at its top-left corner (0, 0) of the map,
      // and along its top edge past the first square of 256 pixels in which
      // the layer's tiles are drawn together.
      for (const QPointF& map_point : {QPointF(0.25, 0.25), QPointF(264.25, 0.25)}) {
        const QPoint point = view->viewport()->mapTo(
            &window.get_window(), view->mapFromScene(map_point + MapScene::get_margin_top_left()));
        QCOMPARE(shot.pixelColor(point), QColor(Qt::green));
      }
    }
  }
}

VELMORA_TEST_MAIN(TestMapViewScreenshot)
#include "test_map_view_screenshot.moc"
