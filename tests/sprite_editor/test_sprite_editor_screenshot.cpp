// The sprite editor tab on the sample quest's hero, in light and dark mode:
// pictures to be looked at by eye.
#include "support/test_support.h"

#include "core/quest.h"
#include "editor_kit/editor_style.h"
#include "sprite_editor/sprite_editor.h"

#include <QSettings>
#include <QTemporaryDir>

using namespace VelmoraEditor;

class TestSpriteEditorScreenshot : public QObject {
  Q_OBJECT

private slots:
  void light_and_dark();
};

void TestSpriteEditorScreenshot::light_and_dark() {
  // Stored settings are cleared first, so values saved by earlier runs cannot change what the
  // pictures show.
  QSettings().clear();
  QTemporaryDir dir;
  QVERIFY(dir.isValid());
  // The quest is opened on a copy of the sample quest inside the temporary folder, which
  // QTemporaryDir removes when it goes out of scope.
  Quest quest(TestSupport::copy_sample_quest(dir));
  // QApplication::setStyle takes ownership of the style; the raw pointer is kept only to switch
  // its mode in the loop below.
  auto* style = new EditorStyle();
  QApplication::setStyle(style);

  SpriteEditor editor(quest, quest.get_sprite_path("hero"));
  editor.resize(1000, 760);
  editor.get_model().set_selected_index(SpriteModel::Index("walking", 1));
  editor.get_view_settings().set_grid_visible(true);
  editor.show();
  QVERIFY(QTest::qWaitForWindowExposed(&editor));

  for (const Mode mode : { Mode::LIGHT, Mode::DARK }) {
    // The same style object changes mode; processing events and a short wait let the widgets
    // repaint before grab() takes the picture.
    style->set_mode(mode);
    QCoreApplication::processEvents();
    QTest::qWait(100);
    const QImage shot = editor.grab().toImage();
    const QString name = mode == Mode::LIGHT ? "sprite_editor_light.png" : "sprite_editor_dark.png";
    // QVERIFY2 adds the file name to the failure message when the picture cannot be saved.
    QVERIFY2(shot.save(TestSupport::screenshot_path(name)), qPrintable(name));
  }
}

VELMORA_TEST_MAIN(TestSpriteEditorScreenshot)
#include "test_sprite_editor_screenshot.moc"
