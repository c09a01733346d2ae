// The tileset view on the sample quest's tileset, with a selection, at zoom 2
// with the grid, in light and dark mode: pictures to be looked at by eye.
#include "support/screenshot_window.h"
#include "support/test_support.h"

#include "core/quest.h"
#include "core/view_settings.h"
#include "models/tileset_model.h"
#include "tileset_editor/tileset_view.h"

#include <functional>

#include <QContextMenuEvent>
#include <QMenu>
#include <QTemporaryDir>

using namespace VelmoraEditor;
using TestSupport::ScreenshotWindow;

class TestTilesetViewScreenshot : public QObject {
  Q_OBJECT

private slots:
  void light_and_dark();
  void context_menu_grounds_keep_their_colours();
};

void TestTilesetViewScreenshot::light_and_dark() {
  QTemporaryDir dir;
  QVERIFY(dir.isValid());
  // The sample quest is copied into a temporary directory that is removed afterwards, so the test
  // works only on its copy.
  const QString root = TestSupport::copy_sample_quest(dir);
  Quest quest(root);
  TilesetModel model(quest, "overworld");

  // The whole window is grabbed, not just the view, at 360x220.
  ScreenshotWindow window("Tileset view", QSize(360, 220));
  auto* view = window.add(new TilesetView());
  ViewSettings settings;
  // A 16-pixel grid is shown so that it appears in the pictures.
  settings.set_grid_visible(true);
  settings.set_grid_size(QSize(16, 16));
  view->set_view_settings(settings);
  view->set_tileset(&model);
  model.set_selected_indexes({model.id_to_index("water"), model.id_to_index("bush")});
  QVERIFY(window.show());
  // A tileset shown for the first time opens at zoom 2.
  QCOMPARE(view->get_zoom(), 2.0);

  for (const Mode mode : {Mode::LIGHT, Mode::DARK}) {
    // grab draws the window in the given mode, and each mode's picture is saved under its own
    // name.
    const QImage shot = window.grab(mode);
    const QString name = "tileset_view_" + ScreenshotWindow::mode_name(mode) + ".png";
    QVERIFY2(ScreenshotWindow::save(shot, name), qPrintable(name));

    // A selected pattern's outline, blue, at the top-left corner of "water" (0, 16).
    const QPoint water = view->viewport()->mapTo(&window.get_window(), view->mapFromScene(QPointF(0.5, 16.5)));
    // The outline is blue in both modes.
    QCOMPARE(shot.pixelColor(water), QColor(Qt::blue));
  }
}

void TestTilesetViewScreenshot::context_menu_grounds_keep_their_colours() {
  // The Ground submenu of the context menu shows the grounds' own pictures, as the side
  // panel does: the icon colouring of the menu leaves pictures that fill their square alone.
  QTemporaryDir dir;
  QVERIFY(dir.isValid());
  const QString root = TestSupport::copy_sample_quest(dir);
  Quest quest(root);
  TilesetModel model(quest, "overworld");
  ScreenshotWindow window("Tileset view", QSize(360, 220));
  auto* view = window.add(new TilesetView());
  view->set_tileset(&model);
  model.set_selected_indexes({model.id_to_index("water")});
  QVERIFY(window.show());

  for (const Mode mode : {Mode::LIGHT, Mode::DARK}) {
    // The mode is set before the menu opens so that the menu is drawn in it.
    window.get_style().set_mode(mode);
    QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(40, 40), view->viewport()->mapToGlobal(QPoint(40, 40)));
    QApplication::sendEvent(view->viewport(), &event);
    // Only direct children are searched, so the view's context menu is found and not a menu nested
    // inside it.
    QMenu* menu = view->findChild<QMenu*>(QString(), Qt::FindDirectChildrenOnly);
    QVERIFY(menu != nullptr);
    QMenu* ground_menu = nullptr;
    for (QAction* action : menu->actions()) {
      if (action->menu() != nullptr && action->text() == "Ground") {
        ground_menu = action->menu();
      }
    }
    QVERIFY(ground_menu != nullptr);
    // The Ground submenu is shown at the menu's top right corner, then waited on until it is
    // exposed and painted.
    ground_menu->popup(menu->geometry().topRight());
    QVERIFY(QTest::qWaitForWindowExposed(ground_menu));
    QTest::qWait(50);
    const QImage shot = ground_menu->grab().toImage();
    const QString name = "tileset_view_ground_menu_" + ScreenshotWindow::mode_name(mode) + ".png";
    QVERIFY2(ScreenshotWindow::save(shot, name), qPrintable(name));

    // The icon of each entry: the square before its text.
    const int icon_size = ground_menu->style()->pixelMetric(QStyle::PM_SmallIconSize, nullptr, ground_menu);
    QMap<QString, QImage> icons;
    for (QAction* action : ground_menu->actions()) {
      const QRect row = ground_menu->actionGeometry(action);
      // A strip three icons wide from the row's left edge holds the icon wherever the style places
      // it within the row.
      QImage row_image = shot.copy(row.left(), row.top(), 3 * icon_size, row.height());
      QString text = action->text();
      text.remove(QString::fromUtf8("\u2714 "));  // The common ground's mark.
      icons.insert(text, row_image);
    }
    // There is one entry per ground, 20 in all.
    QCOMPARE(icons.size(), 20);
    // Returns true when any pixel of the image passes the test.
    const auto has_colour = [](const QImage& image, const std::function<bool(const QColor&)>& test) {
      for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
          if (test(image.pixelColor(x, y))) {
            return true;
          }
        }
      }
      return false;
    };
    // Grass must have a pixel whose green exceeds both red and blue by more than 40, and Lava one
    // whose red clearly leads.
    QVERIFY2(has_colour(icons.value("Grass"),
                        [](const QColor& c) { return c.green() > c.red() + 40 && c.green() > c.blue() + 40; }),
             qPrintable(name));
    QVERIFY2(has_colour(icons.value("Lava"),
                        [](const QColor& c) { return c.red() > c.green() + 60 && c.red() > c.blue() + 100; }),
             qPrintable(name));
    // The Grass and Deep water icons must differ, so they are not drawn as the same picture.
    QVERIFY2(icons.value("Grass") != icons.value("Deep water"), qPrintable(name));
    menu->close();
    // The next round looks for the view's menu again, so this one must be gone first.
    QTRY_VERIFY(view->findChild<QMenu*>(QString(), Qt::FindDirectChildrenOnly) == nullptr);
  }
}

VELMORA_TEST_MAIN(TestTilesetViewScreenshot)
#include "test_tileset_view_screenshot.moc"
