// The pattern chooser, the pattern picker dialog and the pattern list.
#include "tileset_view_fixture.h"

#include "shell/modal_dialog_answerer.h"
#include "tileset_editor/pattern_chooser.h"
#include "tileset_editor/pattern_picker_dialog.h"
#include "tileset_editor/tile_patterns_list_view.h"

#include <QDialogButtonBox>
#include <QPushButton>
#include <QSignalSpy>

#include <memory>

using namespace VelmoraEditor;
using namespace VelmoraEditor::TestSupport;

namespace {

// Three patterns on a 64x32 picture. The quest is declared first, so the model is destroyed before
// the files it was loaded from.
class ModelFixture {
public:
  ModelFixture() {
    quest.write_tileset("main", make_tileset({"grass", "path", "wall"}));
    quest.write_image("main", make_tiles_image(64, 32));
    model = std::make_unique<TilesetModel>(quest.get_quest(), "main");
  }

  TilesetQuest quest;
  std::unique_ptr<TilesetModel> model;
};

QImage icon_image(const QIcon& icon) {
  // Renders at a fixed 32x32 and converts to one format, so two icons compare pixel by pixel
  // whatever format the pixmap came in.
  return icon.pixmap(QSize(32, 32)).toImage().convertToFormat(QImage::Format_ARGB32);
}

/** Clicks a scene point of the picker's view, through the window system. */
void click_in_picker(PatternPickerDialog& dialog, const QPointF& scene_point) {
  auto* view = dialog.findChild<TilesetView*>("tileset_view");
  // Scene to view coordinates, then the viewport's point mapped into the dialog, because the click
  // is sent to the dialog's window.
  const QPoint point = view->viewport()->mapTo(&dialog, view->mapFromScene(scene_point));
  // Clicking the window handle routes the event through the window system to whatever widget lies
  // at that point, as a real click would.
  QTest::mouseClick(dialog.windowHandle(), Qt::LeftButton, Qt::NoModifier, point);
}

}  // namespace

class TestPatternPickers : public QObject {
  Q_OBJECT

private slots:
  void cleanup();
  void set_pattern_id_emits_on_change_only();
  void chooser_icon_data();
  void chooser_icon();
  void picker_data();
  void picker();
  void chooser_without_tileset_ignores_clicks();
  void list_and_view_share_one_selection();
  void list_shortcuts();
};

void TestPatternPickers::cleanup() {
  // Runs after each test function, so an answerer a failing test left waiting cannot answer a
  // dialog of the next test.
  ModalDialogAnswerer::cancel_all();
}

void TestPatternPickers::set_pattern_id_emits_on_change_only() {
  ModelFixture fixture;
  PatternChooser chooser;
  chooser.set_tileset(fixture.model.get());
  // Set before the spy exists, so this first change is not counted.
  chooser.set_pattern_id("grass");
  QSignalSpy spy(&chooser, &PatternChooser::pattern_id_changed);

  chooser.set_pattern_id("grass");
  QCOMPARE(spy.count(), 0);

  QString text_when_emitted;
  QImage icon_when_emitted;
  // Connected after the chooser's own handling, so the values read here show whether text and icon
  // are already updated when the signal fires.
  connect(&chooser, &PatternChooser::pattern_id_changed, this, [&]() {
    text_when_emitted = chooser.text();
    icon_when_emitted = icon_image(chooser.icon());
  });
  chooser.set_pattern_id("wall");
  QCOMPARE(spy.count(), 1);
  QCOMPARE(spy.first().first().toString(), QString("wall"));
  QCOMPARE(chooser.get_pattern_id(), QString("wall"));
  QCOMPARE(text_when_emitted, QString("wall"));
  // Index 2 is "wall", the third id given to make_tileset.
  QCOMPARE(icon_when_emitted, icon_image(QIcon(fixture.model->get_pattern_icon(2))));
}

void TestPatternPickers::chooser_icon_data() {
  QTest::addColumn<bool>("with_tileset");
  QTest::addColumn<QString>("pattern_id");
  QTest::addColumn<QString>("icon");

  // With no tileset the chooser shows a generic icon; with one it shows the pattern's icon (empty
  // column) or a missing-pattern icon for an unknown id.
  QTest::newRow("no tileset") << false << "path"
                              << ":/images/entity_tile.png";
  QTest::newRow("a pattern of the tileset") << true << "path"
                                            << "";
  QTest::newRow("an id the tileset lacks") << true << "lava"
                                           << ":/images/entity_tile_missing.png";
}

void TestPatternPickers::chooser_icon() {
  QFETCH(bool, with_tileset);
  QFETCH(QString, pattern_id);
  QFETCH(QString, icon);

  ModelFixture fixture;
  PatternChooser chooser;
  // The id is set before the tileset, so the icon must be refreshed when the tileset arrives
  // later.
  chooser.set_pattern_id(pattern_id);
  if (with_tileset) {
    chooser.set_tileset(fixture.model.get());
  }
  // id_to_index() runs only for the empty-icon row, whose id exists in the tileset.
  const QIcon expected = icon.isEmpty()
                             ? QIcon(fixture.model->get_pattern_icon(fixture.model->id_to_index(pattern_id)))
                             : QIcon(icon);
  QCOMPARE(icon_image(chooser.icon()), icon_image(expected));
  QCOMPARE(chooser.get_pattern_id(), pattern_id);
}

void TestPatternPickers::picker_data() {
  QTest::addColumn<QPointF>("click");
  QTest::addColumn<bool>("accept");
  QTest::addColumn<QString>("pattern_id");

  // "grass", "path" and "wall" in a row of 16x16 squares; the chooser shows "path".
  QTest::newRow("accepted with a pattern") << QPointF(40, 8) << true << "wall";
  // Patterns sit at x 0, 16 and 32 on y 0 to 16. (40, 8) falls in 32 to 48, so it hits "wall"; (8,
  // 24) is in the empty second row, so the picker has no selection and accepting keeps "path".
  QTest::newRow("accepted with nothing selected") << QPointF(8, 24) << true << "path";
  // Cancelling discards the click on "wall".
  QTest::newRow("cancelled") << QPointF(40, 8) << false << "path";
}

void TestPatternPickers::picker() {
  QFETCH(QPointF, click);
  QFETCH(bool, accept);
  QFETCH(QString, pattern_id);

  ModelFixture fixture;
  PatternChooser chooser;
  chooser.set_tileset(fixture.model.get());
  chooser.set_pattern_id("path");
  QSignalSpy spy(&chooser, &PatternChooser::pattern_id_changed);

  bool current_shown_selected = false;
  // The second lambda holds the answer back until the dialog is visible and has a window handle,
  // which click_in_picker() needs.
  ModalDialogAnswerer* answerer = ModalDialogAnswerer::answer<PatternPickerDialog>(
      [&](PatternPickerDialog& dialog) {
        auto* view = dialog.findChild<TilesetView*>("tileset_view");
        // Item 1 is "path", the chooser's current pattern: it must be shown selected in a
        // read-only view when the dialog opens.
        current_shown_selected = view->get_scene()->get_pattern_item(1)->isSelected() && view->is_read_only();
        QCOMPARE(dialog.windowTitle(), QString("Pick a pattern"));
        click_in_picker(dialog, click);
        auto* buttons = dialog.findChild<QDialogButtonBox*>("button_box");
        buttons->button(accept ? QDialogButtonBox::Ok : QDialogButtonBox::Cancel)->click();
      },
      [](PatternPickerDialog& dialog) { return dialog.isVisible() && dialog.windowHandle() != nullptr; });
  // Opens the modal picker; the answerer's callback runs while it is open, and click() returns
  // after the dialog closes.
  chooser.click();

  QVERIFY(answerer->is_done());
  QVERIFY(current_shown_selected);
  QCOMPARE(chooser.get_pattern_id(), pattern_id);
  // The signal fires only when the accepted id differs from "path".
  QCOMPARE(spy.count(), pattern_id == "path" ? 0 : 1);
}

void TestPatternPickers::chooser_without_tileset_ignores_clicks() {
  PatternChooser chooser;
  chooser.set_pattern_id("path");
  chooser.click();  // No dialog opens: the test would wait on it.
  QCOMPARE(chooser.get_pattern_id(), QString("path"));
}

void TestPatternPickers::list_and_view_share_one_selection() {
  TilesetViewFixture fixture(make_tileset({"grass", "path", "wall"}), QSize(64, 32));
  TilesetModel& model = fixture.get_model();
  TilePatternsListView list;
  list.set_model(model);
  // The list reuses the model's own selection model, which is why a selection made in the scene
  // shows in the list and the other way round.
  QCOMPARE(list.selectionModel(), &model.get_selection_model());

  // Selecting the scene item of "wall" selects model row 2 in the list.
  fixture.get_scene().get_pattern_item(2)->setSelected(true);
  QCOMPARE(list.selectionModel()->selectedIndexes(), QModelIndexList{model.index(2)});

  // ClearAndSelect replaces the selection, so in the scene "grass" becomes selected and "wall" is
  // deselected.
  list.selectionModel()->select(model.index(0), QItemSelectionModel::ClearAndSelect);
  QVERIFY(fixture.get_scene().get_pattern_item(0)->isSelected());
  QVERIFY(!fixture.get_scene().get_pattern_item(2)->isSelected());
}

void TestPatternPickers::list_shortcuts() {
  ModelFixture fixture;
  TilePatternsListView list;
  list.set_model(*fixture.model);
  list.show();
  list.activateWindow();
  // Key shortcuts reach the list only once its window is active and it has focus; the wait returns
  // false if activation times out.
  QVERIFY(QTest::qWaitForWindowActive(&list));
  list.setFocus();
  QSignalSpy delete_spy(&list, &TilePatternsListView::delete_selected_patterns_requested);
  QSignalSpy change_id_spy(&list, &TilePatternsListView::change_selected_pattern_id_requested);

  // Nothing is selected, yet each key sends its request once, so emitting the request does not
  // depend on a selection.
  QTest::keyClick(&list, Qt::Key_Delete);
  QTest::keyClick(&list, Qt::Key_F2);
  QCOMPARE(delete_spy.count(), 1);
  QCOMPARE(change_id_spy.count(), 1);
}

VELMORA_TEST_MAIN(TestPatternPickers)
#include "test_pattern_pickers.moc"
