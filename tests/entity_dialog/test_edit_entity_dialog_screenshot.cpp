// The entity dialog on a chest, an enemy and a teletransporter, in light and
// dark mode: pictures to be looked at by eye.
#include "entity_dialog/edit_entity_dialog.h"
#include "entity_dialog_fixture.h"

#include "core/quest.h"
#include "editor_kit/editor_style.h"
#include "map/map_model.h"

#include <QDialogButtonBox>

using namespace VelmoraEditor;

// Each data row names an entity of the fixture map "every" and yields two screenshots, one per
// mode, from the same open dialog.
class TestEditEntityDialogScreenshot : public QObject {
  Q_OBJECT

private slots:
  void light_and_dark_data();
  void light_and_dark();
};

// The data tags become part of the file names, so each tag must stay unique or one row's pictures
// overwrite another's.
void TestEditEntityDialogScreenshot::light_and_dark_data() {
  QTest::addColumn<QString>("entity");
  QTest::newRow("chest") << "chest_5";
  QTest::newRow("enemy") << "enemy_7";
  QTest::newRow("teletransporter") << "teletransporter_2";
}

void TestEditEntityDialogScreenshot::light_and_dark() {
  QFETCH(QString, entity);

  QTemporaryDir dir;
  QVERIFY(dir.isValid());
  Quest quest(EntityDialogFixture::make_quest(dir));
  MapModel map(quest, "every");
  auto* style = new EditorStyle();
  // QApplication takes ownership of the style, and the loop below switches the mode through this
  // same pointer.
  QApplication::setStyle(style);

  EditEntityDialog dialog(map.get_entity(map.find_entity_by_name(entity)), nullptr);
  dialog.show();
  // Waiting until the window is exposed makes the grab below capture a laid-out, painted dialog
  // rather than an empty one.
  QVERIFY(QTest::qWaitForWindowExposed(&dialog));
  for (const Mode mode : { Mode::LIGHT, Mode::DARK }) {
    style->set_mode(mode);
    // Processing events and then waiting briefly lets the mode change repaint the widgets before
    // the grab.
    QCoreApplication::processEvents();
    QTest::qWait(50);
    const QImage shot = dialog.grab().toImage();
    // For example, the "enemy" row in dark mode is saved as entity_dialog_enemy_dark.png.
    const QString path = TestSupport::screenshot_path(
        QString("entity_dialog_%1_%2.png").arg(QTest::currentDataTag(), mode == Mode::LIGHT ? "light" : "dark"));
    QVERIFY2(shot.save(path), qPrintable(path));

    // The whole form fits: the buttons are inside the picture.
    const QWidget* buttons = dialog.findChild<QDialogButtonBox*>("button_box");
    QVERIFY(dialog.rect().contains(buttons->geometry()));
  }
  dialog.reject();
}

VELMORA_TEST_MAIN(TestEditEntityDialogScreenshot)
#include "test_edit_entity_dialog_screenshot.moc"
