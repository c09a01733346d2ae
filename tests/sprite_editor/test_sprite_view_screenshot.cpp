// The sprite view on the sample quest's hero, with a direction selected, the
// grid shown and a direction being dragged, in light and dark mode: pictures
// to be looked at by eye.
#include "support/screenshot_window.h"
#include "support/test_support.h"

#include "core/quest.h"
#include "core/view_settings.h"
#include "models/sprite_model.h"
#include "sprite_editor/sprite_view.h"

#include <QTemporaryDir>

using namespace VelmoraEditor;
using TestSupport::ScreenshotWindow;
using Index = SpriteModel::Index;

class TestSpriteViewScreenshot : public QObject {
  Q_OBJECT

private slots:
  void light_and_dark();
};

void TestSpriteViewScreenshot::light_and_dark() {
  QTemporaryDir dir;
  QVERIFY(dir.isValid());
  Quest quest(TestSupport::copy_sample_quest(dir));
  SpriteModel model(quest, "hero");
  model.set_selected_index(Index("walking", 1));

  ScreenshotWindow window("Sprite view", QSize(220, 320));
  auto* view = window.add(new SpriteView());
  ViewSettings settings;
  settings.set_grid_visible(true);
  settings.set_grid_size(QSize(16, 16));
  view->set_view_settings(settings);
  view->set_model(&model);
  settings.set_zoom(4.0);
  QVERIFY(window.show());

  const auto window_point = [view](const QPointF& scene_point) {
    return view->viewport()->mapTo(view->window(), view->mapFromScene(scene_point));
  };
  for (const Mode mode : { Mode::LIGHT, Mode::DARK }) {
    const QImage shot = window.grab(mode);
    const QString name = "sprite_view_" + ScreenshotWindow::mode_name(mode) + ".png";
    QVERIFY2(ScreenshotWindow::save(shot, name), qPrintable(name));
    // Direction 1 of walking: two frames at (0, 16), each outlined in blue.
    QCOMPARE(shot.pixelColor(window_point(QPointF(0.5, 16.5))), QColor(Qt::blue));
    QCOMPARE(shot.pixelColor(window_point(QPointF(16.5, 20.5))), QColor(Qt::blue));
  }

  // Direction 1 dragged one row down: its outline in yellow where it would go
  // (without the grid, whose lines would lie on it).
  window.get_style().set_mode(Mode::LIGHT);
  settings.set_grid_visible(false);
  QTest::mousePress(view->viewport(), Qt::LeftButton, {}, view->mapFromScene(QPointF(4, 20)));
  QTest::mouseMove(view->viewport(), view->mapFromScene(QPointF(4, 36)));
  const QImage dragging = window.grab();
  QVERIFY(ScreenshotWindow::save(dragging, "sprite_view_moving.png"));
  QCOMPARE(view->get_state(), SpriteView::State::MOVING_DIRECTION);
  QCOMPARE(dragging.pixelColor(window_point(QPointF(8, 32.1))), QColor(Qt::yellow));
  view->set_model(nullptr);
}

VELMORA_TEST_MAIN(TestSpriteViewScreenshot)
#include "test_sprite_view_screenshot.moc"
