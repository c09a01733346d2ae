// The contour widgets: the selector that follows its tileset's file, the
// contour tree's requests and selection, and the dialog of a contour's new id.
#include "models/tileset_fixture.h"

#include "core/editor_exception.h"
#include "models/border_set_model.h"
#include "models/tileset_model.h"
#include "tileset_editor/border_set_selector.h"
#include "tileset_editor/border_set_tree_view.h"
#include "tileset_editor/change_border_set_id_dialog.h"

#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QSignalSpy>

using namespace VelmoraEditor;
using TestSupport::MessageBoxRecorder;

using BorderSetPatterns = QList<QPair<QString, BorderKind>>;

// Each slot ending in _data fills the table of the slot of the same name, which then runs once per
// row.
class TestBorderSetWidgets : public QObject {
  Q_OBJECT

private slots:
  void selector_follows_the_file_data();
  void selector_follows_the_file();
  void selector_of_a_tileset_that_cannot_be_loaded();
  void tree_delete_requests_data();
  void tree_delete_requests();
  void tree_selects_created_and_renamed_contours();
  void id_dialog_data();
  void id_dialog();
};

void TestBorderSetWidgets::selector_follows_the_file_data() {
  QTest::addColumn<bool>("keep_cliff");
  QTest::addColumn<QString>("current");

  // The rewritten file drops "Alpha" and adds "Zed". When "cliff" is removed as well, the test
  // expects the selection to move to "Beach".
  QTest::newRow("current contour still there") << true << "cliff";
  QTest::newRow("current contour gone") << false << "Beach";
}

void TestBorderSetWidgets::selector_follows_the_file() {
  QFETCH(bool, keep_cliff);
  QFETCH(QString, current);

  TestSupport::TilesetQuest quest;
  Velmora::TilesetData tileset = TestSupport::make_main_tileset();
  tileset.add_border_set("Alpha", Velmora::BorderSet());
  quest.write_tileset("main", tileset);
  quest.write_image("main", TestSupport::make_tiles_image(128, 128));

  BorderSetSelector selector;
  selector.set_tileset_id(quest.get_quest(), "main");
  QCOMPARE(selector.get_tileset_id(), QString("main"));
  // Three entries: the main tileset's two contours plus "Alpha", added above.
  QCOMPARE(selector.count(), 3);
  QCOMPARE(selector.get_selected_border_set_id(), QString("Alpha"));
  QVERIFY(!selector.itemIcon(selector.findText("cliff")).isNull());
  selector.set_selected_border_set_id("cliff");
  // An id the tileset lacks is ignored, so "cliff", set just before, stays selected.
  selector.set_selected_border_set_id("nowhere");
  QCOMPARE(selector.get_selected_border_set_id(), QString("cliff"));

  // Starts from the main tileset again, so "Alpha" is absent from the new file whatever keep_cliff
  // is.
  Velmora::TilesetData changed = TestSupport::make_main_tileset();
  if (!keep_cliff) {
    changed.remove_border_set("cliff");
  }
  changed.add_border_set("Zed", Velmora::BorderSet());
  quest.write_tileset("main", changed);
  // The selector notices the file change from the event loop, so QTRY_VERIFY keeps processing
  // events and retrying until "Zed" appears or the timeout ends.
  QTRY_VERIFY(selector.findText("Zed") != -1);
  QCOMPARE(selector.get_selected_border_set_id(), current);
}

void TestBorderSetWidgets::selector_of_a_tileset_that_cannot_be_loaded() {
  TestSupport::TilesetQuest quest;
  // Unlike the previous test, no image is written; the two contours still load.
  quest.write_tileset("main", TestSupport::make_main_tileset());
  BorderSetSelector selector;
  selector.set_tileset_id(quest.get_quest(), "main");
  QCOMPARE(selector.count(), 2);

  // Loading an id with no tileset throws; exception_message() runs the lambda and returns the
  // thrown message.
  const QString error =
      TestSupport::exception_message([&]() { selector.set_tileset_id(quest.get_quest(), "missing"); });
  QVERIFY2(error.contains("missing"), qPrintable(error));
  // After the failed load the selector is emptied rather than left showing "main".
  QCOMPARE(selector.count(), 0);
  QCOMPARE(selector.get_tileset_id(), QString());
  QCOMPARE(selector.get_selected_border_set_id(), QString());
}

void TestBorderSetWidgets::tree_delete_requests_data() {
  QTest::addColumn<QList<int>>("kinds");  // -1: the contour row of "cliff"; else a kind row of "cliff".
  QTest::addColumn<QStringList>("contours");
  QTest::addColumn<int>("pattern_count");

  QTest::newRow("contour row") << QList<int>{-1} << QStringList{"cliff"} << 0;
  // Selecting the pattern row of kind 1 alone gives one pattern request for ("cliff", TOP) and no
  // contour request.
  QTest::newRow("pattern row") << QList<int>{1} << QStringList() << 1;
  // The order of selection decides the result. With the pattern row first, both requests are sent.
  // With the contour row first, as in the next row, the later pattern row adds no pattern request.
  QTest::newRow("pattern row before its contour") << QList<int>{1, -1} << QStringList{"cliff"} << 1;
  QTest::newRow("contour row before its pattern") << QList<int>{-1, 1} << QStringList{"cliff"} << 0;
  QTest::newRow("nothing") << QList<int>() << QStringList() << 0;
}

void TestBorderSetWidgets::tree_delete_requests() {
  QFETCH(QList<int>, kinds);
  QFETCH(QStringList, contours);
  QFETCH(int, pattern_count);

  TestSupport::TilesetQuest quest;
  quest.write_tileset("main", TestSupport::make_main_tileset());
  TilesetModel tileset(quest.get_quest(), "main");
  BorderSetTreeView tree;
  tree.set_tileset(tileset);
  // Lets the loop below keep several rows selected at once.
  tree.setSelectionMode(QAbstractItemView::MultiSelection);
  BorderSetModel& model = *tree.get_border_set_model();
  for (const int kind : kinds) {
    const QModelIndex index = kind == -1 ? model.get_border_set_index("cliff")
                                         : model.get_pattern_index("cliff", static_cast<BorderKind>(kind));
    tree.selectionModel()->select(index, QItemSelectionModel::Select);
  }
  // A pattern row counts as a selection of its contour, so any non-empty row list reports "cliff".
  QCOMPARE(tree.get_selected_border_set_id(), kinds.isEmpty() ? QString() : QString("cliff"));

  QSignalSpy contour_requests(&tree, &BorderSetTreeView::delete_border_sets_requested);
  QSignalSpy pattern_requests(&tree, &BorderSetTreeView::delete_border_set_patterns_requested);
  // Called directly, as a shortcut or menu would call it; it turns the selection into the two
  // signals spied above.
  tree.delete_border_set_selection_requested();

  // At most one signal of each kind, carrying the whole list of contours.
  QCOMPARE(contour_requests.count(), contours.isEmpty() ? 0 : 1);
  if (!contours.isEmpty()) {
    QCOMPARE(contour_requests.first().first().value<QList<QString>>(), contours);
  }
  QCOMPARE(pattern_requests.count(), pattern_count == 0 ? 0 : 1);
  if (pattern_count != 0) {
    // first() is the first emission and its first() is the signal's only argument, read back as
    // the list of (contour, kind) pairs.
    const BorderSetPatterns patterns = pattern_requests.first().first().value<BorderSetPatterns>();
    QCOMPARE(patterns, BorderSetPatterns({{"cliff", BorderKind::TOP}}));
  }
}

void TestBorderSetWidgets::tree_selects_created_and_renamed_contours() {
  TestSupport::TilesetQuest quest;
  quest.write_tileset("main", TestSupport::make_main_tileset());
  TilesetModel tileset(quest.get_quest(), "main");
  BorderSetTreeView tree;
  tree.set_tileset(tileset);
  BorderSetModel& model = *tree.get_border_set_model();

  // Creating a contour through the model selects it in the tree and expands its row.
  tileset.create_border_set("rocks");
  QCOMPARE(tree.get_selected_border_set_id(), QString("rocks"));
  QVERIFY(tree.isExpanded(model.get_border_set_index("rocks")));

  tileset.set_border_set_id("rocks", "stones");
  QCOMPARE(tree.get_selected_border_set_id(), QString("stones"));

  tree.set_selected_border_set_id("cliff");
  QCOMPARE(tree.get_selected_border_set_id(), QString("cliff"));
  // Deleting the selected contour leaves the tree with no selection, reported as an empty id.
  tileset.delete_border_set("cliff");
  QCOMPARE(tree.get_selected_border_set_id(), QString());

  // Dropped pattern ids on a kind become a request; the tileset is left alone.
  QSignalSpy requests(&tree, &BorderSetTreeView::change_border_set_patterns_requested);
  // dropMimeData does not take ownership of the data, so it is deleted here after the drop.
  auto* data = new QMimeData();
  data->setText("g3");
  // Row and column -1 mean the drop lands on the given index itself, here the LEFT pattern row of
  // "stones".
  model.dropMimeData(data, Qt::CopyAction, -1, -1, model.get_pattern_index("stones", BorderKind::LEFT));
  delete data;
  QCOMPARE(requests.count(), 1);
  QCOMPARE(requests.first().at(0).toString(), QString("stones"));
  // The drop only emits a request, so the LEFT pattern of "stones" is still empty.
  QCOMPARE(tileset.get_border_set_pattern("stones", BorderKind::LEFT), QString());
}

// typed is the id entered, result is the code passed to done(), boxes are the texts of the message
// boxes expected, and closed tells whether the dialog must end up hidden.
void TestBorderSetWidgets::id_dialog_data() {
  QTest::addColumn<QString>("typed");
  QTest::addColumn<int>("result");
  QTest::addColumn<QStringList>("boxes");
  QTest::addColumn<bool>("closed");

  QTest::newRow("valid") << "rocks" << int(QDialog::Accepted) << QStringList() << true;
  // Accepting is refused with a message box and the dialog stays open. Refusals only happen on
  // Accepted; the last row shows that a rejection closes the dialog even with an empty id.
  QTest::newRow("empty") << "" << int(QDialog::Accepted) << QStringList{"Empty contour id"} << false;
  QTest::newRow("quote") << "a\"b" << int(QDialog::Accepted) << QStringList{"Invalid contour id"} << false;
  QTest::newRow("backslash") << "a\\b" << int(QDialog::Accepted) << QStringList{"Invalid contour id"} << false;
  QTest::newRow("line break") << "a\nb" << int(QDialog::Accepted) << QStringList{"Invalid contour id"} << false;
  QTest::newRow("cancel with an empty id") << "" << int(QDialog::Rejected) << QStringList() << true;
}

void TestBorderSetWidgets::id_dialog() {
  QFETCH(QString, typed);
  QFETCH(int, result);
  QFETCH(QStringList, boxes);
  QFETCH(bool, closed);

  ChangeBorderSetIdDialog dialog("cliff");
  QCOMPARE(dialog.get_border_set_id(), QString("cliff"));
  QCOMPARE(dialog.findChild<QLabel*>("border_set_id_label")->text(), QString("New id for contour 'cliff':"));
  // The current id starts selected, so the first key typed replaces it.
  QVERIFY(dialog.findChild<QLineEdit*>("border_set_id_field")->hasSelectedText());
  // Shown so that isVisible() after done() tells whether the dialog closed.
  dialog.show();
  dialog.set_border_set_id(typed);

  // Created before done() so the message boxes it may show are captured for get_texts().
  MessageBoxRecorder recorder;
  dialog.done(result);
  QCOMPARE(recorder.get_texts(), boxes);
  QCOMPARE(dialog.isVisible(), !closed);
  // The field keeps what was typed, whether the dialog accepted it or not.
  QCOMPARE(dialog.get_border_set_id(), typed);
}

VELMORA_TEST_MAIN(TestBorderSetWidgets)
#include "test_border_set_widgets.moc"
