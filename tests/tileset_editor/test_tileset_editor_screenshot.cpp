// The tileset editor tab on the sample quest's tileset, one pattern selected,
// in light and dark mode: pictures to be looked at by eye.
#include "support/test_support.h"

#include "core/quest.h"
#include "editor_kit/editor_style.h"
#include "models/tileset_model.h"
#include "tileset_editor/tileset_editor.h"

#include <QLabel>
#include <QTabWidget>
#include <QTreeView>
#include <QTemporaryDir>

using namespace VelmoraEditor;

class TestTilesetEditorScreenshot : public QObject {
  Q_OBJECT

private slots:
  void light_and_dark();
};

void TestTilesetEditorScreenshot::light_and_dark() {
  QTemporaryDir dir;
  QVERIFY(dir.isValid());
  const QString root = TestSupport::copy_sample_quest(dir);
  Quest quest(root);

  // The raw pointer is kept after QApplication takes ownership of the style, so that shoot can
  // switch its mode.
  auto* style = new EditorStyle();
  QApplication::setStyle(style);
  TilesetEditor editor(quest, quest.get_tileset_data_file_path("overworld"));
  editor.resize(1100, 720);
  TilesetModel& model = editor.get_model();
  model.set_selected_index(model.id_to_index("water"));
  editor.show();
  QVERIFY(QTest::qWaitForWindowExposed(&editor));
  // Checks that the selection reached the details panel before any picture is taken.
  QCOMPARE(editor.findChild<QLabel*>("pattern_id_value")->text(), QString("water"));

  // Each name gives two files, light first, then dark: "tileset_editor" gives
  // tileset_editor_light.png and tileset_editor_dark.png.
  const auto shoot = [&](const QString& name) {
    for (const Mode mode : {Mode::LIGHT, Mode::DARK}) {
      style->set_mode(mode);
      // Processing events and waiting lets the widgets repaint in the new mode before the grab.
      QCoreApplication::processEvents();
      QTest::qWait(50);
      const QImage shot = editor.grab().toImage();
      const QString path = TestSupport::screenshot_path(name + (mode == Mode::LIGHT ? "_light.png" : "_dark.png"));
      QVERIFY2(shot.save(path), qPrintable(path));
    }
  };
  shoot("tileset_editor");

  // The contours page, with a contour of four sides.
  model.create_border_set("shore");
  // Twelve patterns in all: the first four are set, so the contour has four sides, and the empty
  // strings leave the rest unset.
  model.set_border_set_patterns("shore", {"water", "wall", "water", "wall", "", "", "", "", "", "", "", ""});
  // Index 1 is the contours page.
  editor.findChild<QTabWidget*>("patterns_border_sets_tab_widget")->setCurrentIndex(1);
  shoot("tileset_editor_contours");
}

VELMORA_TEST_MAIN(TestTilesetEditorScreenshot)
#include "test_tileset_editor_screenshot.moc"
