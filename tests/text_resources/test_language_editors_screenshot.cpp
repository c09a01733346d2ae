// The dialogs and strings tabs compared with a second language, light and
// dark, written as pictures to be looked at by eye.
#include "language_editor_fixture.h"

#include "editor_kit/editor_style.h"
#include "text_resources/dialog_properties_table.h"
#include "text_resources/dialogs_editor.h"
#include "text_resources/dialogs_model.h"
#include "text_resources/strings_editor.h"
#include "text_resources/strings_model.h"
#include "text_resources/strings_tree_view.h"
#include "workspace/resource_selector.h"

#include <QTreeView>

using namespace VelmoraEditor;
using namespace VelmoraEditor::LanguageEditorFixture;

namespace {

// Picks a comparison language as a user would: the selection is set, then activated is emitted
// with the current index.
void compare_with(Editor& editor, const QString& language_id) {
  auto* selector = editor.findChild<ResourceSelector*>("translation_field");
  QVERIFY(selector != nullptr);
  selector->set_selected_id(language_id);
  emit selector->activated(selector->currentIndex());
}

/** Expands every node of a tree one by one. */
void expand_all(QTreeView& view, const QModelIndex& parent = QModelIndex()) {
  for (int row = 0; row < view.model()->rowCount(parent); ++row) {
    const QModelIndex index = view.model()->index(row, 0, parent);
    if (view.model()->hasChildren(index)) {
      view.expand(index);
      expand_all(view, index);
    }
  }
}

/** Shoots the editor in both modes; checks that the tree's background follows the mode. */
void shoot(EditorStyle& style, QWidget& editor, QTreeView& tree, const QString& name) {
  QMap<Mode, QImage> shots;
  for (const Mode mode : { Mode::LIGHT, Mode::DARK }) {
    style.set_mode(mode);
    // Processing events and waiting briefly lets the widgets repaint in the new mode before the
    // grab.
    QCoreApplication::processEvents();
    QTest::qWait(50);
    const QImage shot = editor.grab().toImage();
    const QString path = TestSupport::screenshot_path(name + (mode == Mode::LIGHT ? "_light.png" : "_dark.png"));
    QVERIFY2(shot.save(path), qPrintable(path));
    shots[mode] = shot;
  }
  // Takes a point 4 pixels inside the bottom-right corner of the tree's viewport, in editor
  // coordinates, and tests how light that pixel is in each mode.
  const QPoint corner = tree.mapTo(&editor, tree.viewport()->geometry().bottomRight() - QPoint(4, 4));
  // The light shot must be light there (lightness above 180) and the dark shot dark (below 80).
  QVERIFY(shots[Mode::LIGHT].pixelColor(corner).lightness() > 180);
  QVERIFY(shots[Mode::DARK].pixelColor(corner).lightness() < 80);
}

}  // namespace

class TestLanguageEditorsScreenshot : public QObject {
  Q_OBJECT

private slots:
  // The style is installed once for the whole application. The pointer is kept so each test can
  // switch its mode.
  void initTestCase() {
    style = new EditorStyle();
    QApplication::setStyle(style);
  }
  void dialogs_light_and_dark();
  void strings_light_and_dark();

private:
  EditorStyle* style = nullptr;
};

void TestLanguageEditorsScreenshot::dialogs_light_and_dark() {
  Fixture fixture;
  DialogsEditor editor(*fixture.quest, "en");
  editor.resize(960, 640);
  editor.show();
  QVERIFY(QTest::qWaitForWindowExposed(&editor));
  compare_with(editor, "fr");
  auto* tree = editor.findChild<QTreeView*>("dialogs_tree_view");
  expand_all(*tree);
  // A selected dialog and property make their highlighting appear in the pictures.
  editor.get_model().set_selected_id("a");
  editor.set_selected_property("face");
  shoot(*style, editor, *tree, "dialogs_editor");
}

void TestLanguageEditorsScreenshot::strings_light_and_dark() {
  Fixture fixture;
  StringsEditor editor(*fixture.quest, "en");
  editor.resize(960, 520);
  editor.show();
  QVERIFY(QTest::qWaitForWindowExposed(&editor));
  compare_with(editor, "fr");
  auto* tree = editor.findChild<StringsTreeView*>("strings_tree_view");
  expand_all(*tree);
  editor.get_model().set_selected_key("menu.quit");
  shoot(*style, editor, *tree, "strings_editor");
}

VELMORA_TEST_MAIN(TestLanguageEditorsScreenshot)
#include "test_language_editors_screenshot.moc"
