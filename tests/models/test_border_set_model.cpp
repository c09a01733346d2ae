// The contour tree model: its rows and cells, drag and drop of pattern ids,
// and how it follows the tileset model, reloads included.
#include "tileset_fixture.h"

#include "models/border_kind_traits.h"
#include "models/border_set_model.h"
#include "models/tileset_model.h"

#include <QIcon>
#include <QMimeData>
#include <QSignalSpy>

#include <memory>

using namespace VelmoraEditor;
using namespace VelmoraEditor::TestSupport;

namespace {

/**
 * Patterns a, b, c, d, e; contours "Beach" (nothing) and "cliff" (right a,
 * top b, left a, bottom_right_convex c, inner), "Dune" (bottom a).
 */
Velmora::TilesetData make_contours_tileset() {
  // The three contours are added as cliff, Beach, Dune, but the model lists them as Beach, Dune,
  // cliff. Rows follow the byte order of the ids, where 'B' (0x42) and 'D' (0x44) come before 'c'
  // (0x63), not the order in which they were added.
  Velmora::TilesetData tileset = make_tileset({"a", "b", "c", "d", "e"});
  Velmora::BorderSet cliff;
  cliff.set_inner(true);
  // Pattern "a" fills two kinds here and one more in Dune, so renaming it touches three cells
  // spread over two contours.
  cliff.set_pattern(BorderKind::RIGHT, "a");
  cliff.set_pattern(BorderKind::TOP, "b");
  cliff.set_pattern(BorderKind::LEFT, "a");
  // As kind rows, RIGHT, TOP, LEFT and BOTTOM are rows 0 to 3 and BOTTOM_RIGHT_CONVEX is row 7;
  // the twelve-entry pattern lists in the drop and rename tests show this.
  cliff.set_pattern(BorderKind::BOTTOM_RIGHT_CONVEX, "c");
  tileset.add_border_set("cliff", cliff);
  // Beach has no pattern at all, yet it still gets all twelve kind rows, which the drop on "Beach
  // 10" relies on.
  tileset.add_border_set("Beach", Velmora::BorderSet());
  Velmora::BorderSet dune;
  dune.set_pattern(BorderKind::BOTTOM, "a");
  tileset.add_border_set("Dune", dune);
  return tileset;
}

// Reads column 0 of each top-level row, so the result is the contour ids in the order the model
// shows them.
QStringList top_rows(const BorderSetModel& model) {
  QStringList ids;
  for (int row = 0; row < model.rowCount(); ++row) {
    ids << model.data(model.index(row, 0), Qt::DisplayRole).toString();
  }
  return ids;
}

// Returns a heap object that the caller owns. Every caller here hands it straight to a
// std::unique_ptr, since Qt's drop methods take the data as a const pointer and keep no ownership.
QMimeData* text_data(const QString& text) {
  QMimeData* data = new QMimeData();
  data->setText(text);
  return data;
}

// Writes the quest files first, then builds the tileset model that reads them, then the contour
// model on top of that. Members are destroyed in reverse order of declaration, so the contour
// model goes before the tileset model it refers to, and both go before the quest.
class Fixture {
public:
  Fixture() {
    quest.write_tileset("main", make_contours_tileset());
    // The tileset picture that pattern icons are cut from; the DecorationRole check in
    // rows_and_cells compares the model's pixmap with the tileset's own icon for the pattern.
    quest.write_image("main", make_tiles_image(128, 64));
    tileset = std::make_unique<TilesetModel>(quest.get_quest(), "main");
    tileset->set_auto_refresh_data_file(false);
    model = std::make_unique<BorderSetModel>(*tileset);
  }

  TilesetQuest quest;
  std::unique_ptr<TilesetModel> tileset;
  std::unique_ptr<BorderSetModel> model;
};

}  // namespace

// Each private slot is one QtTest case. A slot ending in _data fills the table that the slot of
// the same name without the suffix then runs once per row.
class TestBorderSetModel : public QObject {
  Q_OBJECT

private slots:
  void rows_and_cells();
  void flags();
  void dragging_gives_the_pattern_ids();
  void dropping_requests_a_change_data();
  void dropping_requests_a_change();
  void follows_contour_changes();
  void renamed_pattern_is_renamed_in_contours();
  void rows_are_checked_after_a_reload();
  void border_kind_table();
};

void TestBorderSetModel::rows_and_cells() {
  Fixture fixture;
  BorderSetModel& model = *fixture.model;
  TilesetModel& tileset = *fixture.tileset;

  // The engine's order, by bytes.
  QCOMPARE(top_rows(model), (QStringList{"Beach", "Dune", "cliff"}));
  // Column 0 holds the kind (a tooltip and a kind icon, no text) and column 1 the pattern cell
  // (the pattern id and its icon), as the data checks at the end of this test show.
  QCOMPARE(model.columnCount(), 2);
  const QModelIndex cliff = model.get_border_set_index("cliff");
  QCOMPARE(cliff, model.index(2, 0));
  QVERIFY(model.is_border_set_index(cliff));
  QVERIFY(!model.is_pattern_index(cliff));
  // Every contour has twelve kind rows, one per BorderKind except NONE, whether or not a pattern
  // is set; the contour row's column 1 index gives the same count.
  QCOMPARE(model.rowCount(cliff), 12);
  QCOMPARE(model.rowCount(model.index(2, 1)), 12);
  QCOMPARE(model.get_border_set_id(cliff), QString("cliff"));
  // A contour row is not a kind row, so it reports BorderKind::NONE.
  QCOMPARE(model.get_border_kind(cliff), BorderKind::NONE);
  QVERIFY(!model.get_border_set_index("missing").isValid());

  // Every kind row knows its contour row back, whatever the row and column.
  for (int row = 0; row < model.rowCount(); ++row) {
    const QModelIndex set_index = model.index(row, 0);
    for (int kind = 0; kind < 12; ++kind) {
      for (int column = 0; column < 2; ++column) {
        QCOMPARE(model.parent(model.index(kind, column, set_index)), set_index);
      }
    }
  }
  // Kind rows run from 0 to 11 and there are only three contours, so one row past either end gives
  // an invalid index.
  QVERIFY(!model.index(12, 0, cliff).isValid());
  QVERIFY(!model.index(3, 0).isValid());

  // Row 1 under cliff is TOP, whose cell holds "b"; a pattern cell has no children of its own.
  const QModelIndex top = model.index(1, 1, cliff);
  QVERIFY(model.is_pattern_index(top));
  QCOMPARE(model.rowCount(top), 0);
  QCOMPARE(model.parent(top), cliff);
  QCOMPARE(model.get_pattern_index("cliff", BorderKind::TOP), top);
  // NONE has no kind row, so there is no cell to return.
  QVERIFY(!model.get_pattern_index("cliff", BorderKind::NONE).isValid());
  QCOMPARE(model.get_border_set_id(top), QString("cliff"));
  QCOMPARE(model.get_border_kind(top), BorderKind::TOP);
  QCOMPARE(model.get_pattern_id(top), QString("b"));
  QCOMPARE(model.get_pattern_info(top), qMakePair(QString("cliff"), QString("b")));
  // RIGHT (row 0) and LEFT (row 2) both hold "a". BOTTOM (row 3) is unset in cliff and gives an
  // empty id, and so does the contour row itself.
  QCOMPARE(model.get_pattern_id(model.index(0, 1, cliff)), QString("a"));
  QCOMPARE(model.get_pattern_id(model.index(2, 1, cliff)), QString("a"));
  QCOMPARE(model.get_pattern_id(model.index(3, 1, cliff)), QString());
  QCOMPARE(model.get_pattern_id(cliff), QString());

  QCOMPARE(model.data(top, Qt::DisplayRole).toString(), QString("b"));
  // Equal cache keys show the cell uses the tileset's own icon pixmap for "b" rather than drawing
  // a new one.
  QCOMPARE(model.data(top, Qt::DecorationRole).value<QPixmap>().cacheKey(),
           tileset.get_pattern_icon(tileset.id_to_index("b")).cacheKey());
  QVERIFY(!model.data(model.index(3, 1, cliff), Qt::DisplayRole).toString().size());
  const QModelIndex kind_5 = model.index(5, 0, cliff);
  // Column 0 shows the kind only as a tooltip with its friendly name plus an icon; row 5 is the
  // top-left convex corner.
  QCOMPARE(model.data(kind_5, Qt::ToolTipRole).toString(), QString("Top-left corner (convex)"));
  QVERIFY(!model.data(kind_5, Qt::DisplayRole).isValid());
  QVERIFY(!model.data(kind_5, Qt::DecorationRole).value<QIcon>().isNull());
  // The contour row has no icon, and its column 1 has no text.
  QVERIFY(!model.data(cliff, Qt::DecorationRole).isValid());
  QVERIFY(!model.data(model.index(2, 1), Qt::DisplayRole).isValid());
}

void TestBorderSetModel::flags() {
  Fixture fixture;
  BorderSetModel& model = *fixture.model;
  const QModelIndex cliff = model.get_border_set_index("cliff");

  // The root accepts drops, so a drop between rows reaches dropMimeData, which then refuses it
  // (the "between rows" case).
  QCOMPARE(model.flags(QModelIndex()), Qt::ItemIsSelectable | Qt::ItemIsDropEnabled);
  QCOMPARE(model.flags(cliff), Qt::ItemIsSelectable | Qt::ItemIsEnabled | Qt::ItemIsDropEnabled);
  // The kind column takes drops but can be neither selected nor dragged.
  QCOMPARE(model.flags(model.index(1, 0, cliff)), Qt::ItemIsEnabled | Qt::ItemIsDropEnabled);
  // Only a cell that holds a pattern id can be dragged; the empty BOTTOM cell below keeps every
  // flag except dragging.
  QCOMPARE(model.flags(model.index(1, 1, cliff)),
           Qt::ItemIsSelectable | Qt::ItemIsEnabled | Qt::ItemIsDragEnabled | Qt::ItemIsDropEnabled);
  QCOMPARE(model.flags(model.index(3, 1, cliff)),
           Qt::ItemIsSelectable | Qt::ItemIsEnabled | Qt::ItemIsDropEnabled);
  // Both copy and move are offered as drop actions; the tests check canDropMimeData with
  // CopyAction and drop with MoveAction.
  QCOMPARE(model.supportedDropActions(), Qt::CopyAction | Qt::MoveAction);
  // Pattern ids travel as plain text, one per line.
  QCOMPARE(model.mimeTypes(), QStringList{"text/plain"});
}

void TestBorderSetModel::dragging_gives_the_pattern_ids() {
  Fixture fixture;
  BorderSetModel& model = *fixture.model;
  const QModelIndex cliff = model.get_border_set_index("cliff");

  // An empty list of indexes gives no MIME data at all.
  QVERIFY(model.mimeData({}) == nullptr);
  // RIGHT holds "a", BOTTOM is empty and TOP holds "b". The empty cell adds nothing, and the two
  // ids are joined by a line feed with none after the last.
  std::unique_ptr<QMimeData> data(
      model.mimeData({model.index(0, 1, cliff), model.index(3, 1, cliff), model.index(1, 1, cliff)}));
  QVERIFY(data != nullptr);
  QCOMPARE(data->text(), QString("a\nb"));
}

void TestBorderSetModel::dropping_requests_a_change_data() {
  // Each row names the dropped text, the target cell, whether the drop is taken, and the twelve
  // pattern ids the model then asks for in kind order, with the null none for an unset kind.
  QTest::addColumn<QString>("text");
  QTest::addColumn<QString>(
      "target");  // "<contour> <kind>", or "<contour>" for its own row, or "" for the root
  QTest::addColumn<bool>("accepted");
  QTest::addColumn<QStringList>("requested");

  const QString none;
  // Dropped on LEFT (kind 2) of cliff, the three ids fill kinds 2, 3 and 4. Kinds 0, 1 and 7 keep
  // a, b and c, and the rest stay unset.
  QTest::newRow("three ids on the left side")
      << "c\nd\ne"
      << "cliff 2" << true << QStringList{"a", "b", "c", "d", "e", none, none, "c", none, none, none, none};
  // From kind 10 only kinds 10 and 11 remain, so "a" and "b" land there; "c", "d" and "e" are left
  // out without refusing the drop.
  QTest::newRow("five ids on kind 10")
      << "a\nb\nc\nd\ne"
      << "Beach 10" << true
      << QStringList{none, none, none, none, none, none, none, none, none, none, "a", "b"};
  // Splitting "d\ne\n" gives d, e and an empty third id. d and e replace a and b in kinds 0 and 1,
  // and the empty id clears kind 2, which held a.
  QTest::newRow("final line feed clears the next kind")
      << "d\ne\n"
      << "cliff 0" << true
      << QStringList{"d", "e", none, none, none, none, none, "c", none, none, none, none};
  // On kind 11 only "d" fits. The empty id after it falls past the last kind and changes nothing,
  // so Dune keeps its BOTTOM "a".
  QTest::newRow("final line feed on the last kind")
      << "d\ne\n"
      << "Dune 11" << true
      << QStringList{none, none, none, "a", none, none, none, none, none, none, none, "d"};
  // A third word in the target makes the test drop on column 0 of the kind row, which acts like
  // that row's pattern cell.
  QTest::newRow("on the kind column")
      << "e"
      << "Dune 0 column 0" << true
      << QStringList{"e", none, none, "a", none, none, none, none, none, none, none, none};
  // A contour row, like the root, has no kind to start from, so the drop is refused even though
  // its id is known.
  QTest::newRow("on a contour row") << "a"
                                    << "cliff" << false << QStringList();
  QTest::newRow("between rows") << "a"
                                << "" << false << QStringList();
  // One unknown id refuses the whole drop, including the known "a" before it.
  QTest::newRow("unknown pattern") << "a\nzzz"
                                   << "cliff 0" << false << QStringList();
  // Ids must match exactly: "A" is not the pattern "a".
  QTest::newRow("unknown pattern only") << "A"
                                        << "Beach 0" << false << QStringList();
  QTest::newRow("no text") << "<none>"
                           << "cliff 0" << false << QStringList();
}

void TestBorderSetModel::dropping_requests_a_change() {
  QFETCH(QString, text);
  QFETCH(QString, target);
  QFETCH(bool, accepted);
  QFETCH(QStringList, requested);

  Fixture fixture;
  BorderSetModel& model = *fixture.model;
  QSignalSpy request_spy(&model, &BorderSetModel::change_border_set_patterns_requested);
  QSignalSpy tileset_spy(fixture.tileset.get(), &TilesetModel::border_set_pattern_changed);

  QModelIndex parent;
  if (!target.isEmpty()) {
    // The target is "<contour>", "<contour> <kind>" or "<contour> <kind> column 0". The first word
    // picks the contour row and the second the kind row.
    const QStringList parts = target.split(' ');
    parent = model.get_border_set_index(parts[0]);
    if (parts.size() > 1) {
      // More than two words select column 0; otherwise the pattern column is used.
      parent = model.index(parts[1].toInt(), parts.size() > 2 ? 0 : 1, parent);
    }
  }
  std::unique_ptr<QMimeData> data(text == "<none>" ? new QMimeData() : text_data(text));
  // Skipped when there is no text. For a contour row or the root, whose targets have no space, the
  // check still passes with known ids; only dropMimeData refuses them.
  if (text != "<none>") {
    // Whether a drop can happen depends on the ids only.
    QCOMPARE(model.canDropMimeData(data.get(), Qt::CopyAction, -1, -1, parent),
             accepted || target.count(' ') == 0);
  }
  // The drop itself weighs target and ids together and returns whether it asked for a change.
  QCOMPARE(model.dropMimeData(data.get(), Qt::MoveAction, -1, -1, parent), accepted);
  if (accepted) {
    QCOMPARE(request_spy.count(), 1);
    // The request names the contour by id and carries all twelve pattern ids it should have after
    // the drop, not only the changed ones.
    QCOMPARE(request_spy.at(0).at(0).toString(), target.section(' ', 0, 0));
    QCOMPARE(request_spy.at(0).at(1).value<QList<QString>>(), requested);
  } else {
    QCOMPARE(request_spy.count(), 0);
  }
  // A drop only asks: nothing changed yet.
  QCOMPARE(tileset_spy.count(), 0);
}

void TestBorderSetModel::follows_contour_changes() {
  Fixture fixture;
  BorderSetModel& model = *fixture.model;
  TilesetModel& tileset = *fixture.tileset;
  QStringList events;
  // Records each insertion or removal with its first row and whether it lies under a contour, so
  // one list shows both the order and the place of row changes.
  connect(&model, &QAbstractItemModel::rowsInserted, this, [&](const QModelIndex& parent, int first, int) {
    events << QString("inserted %1%2").arg(first).arg(parent.isValid() ? " under a contour" : "");
  });
  connect(&model, &QAbstractItemModel::rowsRemoved, this, [&](const QModelIndex& parent, int first, int) {
    events << QString("removed %1%2").arg(first).arg(parent.isValid() ? " under a contour" : "");
  });
  QSignalSpy data_spy(&model, &QAbstractItemModel::dataChanged);

  // "cave" sorts between "Dune" and "cliff" ('a' before 'l'), so it is inserted at row 2.
  tileset.create_border_set("cave");
  QCOMPARE(events, (QStringList{"inserted 2"}));
  QCOMPARE(top_rows(model), (QStringList{"Beach", "Dune", "cave", "cliff"}));

  events.clear();
  // A rename is reported as a removal from the old row plus an insertion at the new one, not as a
  // move; "Abyss" then sorts first.
  tileset.set_border_set_id("cave", "Abyss");
  QCOMPARE(events, (QStringList{"removed 2", "inserted 0"}));
  QCOMPARE(top_rows(model), (QStringList{"Abyss", "Beach", "Dune", "cliff"}));

  // Setting one pattern changes one cell: dataChanged covers just that index, as both its top-left
  // and bottom-right.
  tileset.set_border_set_pattern("Abyss", BorderKind::TOP_LEFT_CONCAVE, "e");
  QCOMPARE(data_spy.count(), 1);
  const QModelIndex changed = model.get_pattern_index("Abyss", BorderKind::TOP_LEFT_CONCAVE);
  QCOMPARE(data_spy.at(0).at(0).toModelIndex(), changed);
  QCOMPARE(data_spy.at(0).at(1).toModelIndex(), changed);
  QCOMPARE(model.data(changed, Qt::DisplayRole).toString(), QString("e"));

  events.clear();
  // After Abyss, Beach sits at row 1, so its removal is reported there.
  tileset.delete_border_set("Beach");
  QCOMPARE(events, (QStringList{"removed 1"}));
  QCOMPARE(top_rows(model), (QStringList{"Abyss", "Dune", "cliff"}));

  // The model's own ids are the ones the tileset announced; a second announcement changes nothing.
  events.clear();
  // Called directly, these slots check against the model's own ids: an existing id is not added
  // twice and unknown ids are ignored, so no rows change.
  model.border_set_created("cliff");
  model.border_set_deleted("missing");
  model.border_set_id_changed("missing", "other");
  QCOMPARE(events, QStringList());
}

void TestBorderSetModel::renamed_pattern_is_renamed_in_contours() {
  Fixture fixture;
  BorderSetModel& model = *fixture.model;
  TilesetModel& tileset = *fixture.tileset;
  QSignalSpy data_spy(&model, &QAbstractItemModel::dataChanged);

  // "a" is in three kinds of two contours.
  tileset.set_pattern_id(tileset.id_to_index("a"), "z");
  QCOMPARE(data_spy.count(), 3);
  QCOMPARE(tileset.get_border_set_patterns("cliff"),
           (QStringList{"z", "b", "z", "", "", "", "", "c", "", "", "", ""}));
  QCOMPARE(tileset.get_border_set_pattern("Dune", BorderKind::BOTTOM), QString("z"));
  QCOMPARE(model.data(model.get_pattern_index("cliff", BorderKind::LEFT), Qt::DisplayRole).toString(),
           QString("z"));

  // Renaming it back (an undo) rewrites them back.
  tileset.set_pattern_id(tileset.id_to_index("z"), "a");
  QCOMPARE(tileset.get_border_set_patterns("cliff"),
           (QStringList{"a", "b", "a", "", "", "", "", "c", "", "", "", ""}));
  QCOMPARE(tileset.get_border_set_pattern("Dune", BorderKind::BOTTOM), QString("a"));
}

void TestBorderSetModel::rows_are_checked_after_a_reload() {
  Fixture fixture;
  BorderSetModel& model = *fixture.model;
  TilesetModel& tileset = *fixture.tileset;
  QSignalSpy reset_spy(&model, &QAbstractItemModel::modelReset);
  QSignalSpy data_spy(&model, &QAbstractItemModel::dataChanged);

  // Same contours, other patterns: rows stay, cells refresh.
  Velmora::TilesetData same = make_contours_tileset();
  // The rewritten file keeps the same three contours; only cliff's TOP changes from "b" to "d".
  same.get_border_set("cliff").set_pattern(BorderKind::TOP, "d");
  fixture.quest.write_tileset("main", same);
  tileset.load();
  // With the same ids there is no reset: the rows stay and their cells are refreshed through
  // dataChanged, three signals here.
  QCOMPARE(reset_spy.count(), 0);
  QCOMPARE(data_spy.count(), 3);
  QCOMPARE(model.data(model.get_pattern_index("cliff", BorderKind::TOP), Qt::DisplayRole).toString(),
           QString("d"));

  // Contours gone and new: rows follow, and old indexes read nothing instead of failing.
  const QPersistentModelIndex old_cell = model.get_pattern_index("cliff", BorderKind::RIGHT);
  Velmora::TilesetData other = make_tileset({"a"});
  Velmora::BorderSet wave;
  wave.set_pattern(BorderKind::RIGHT, "a");
  other.add_border_set("wave", wave);
  fixture.quest.write_tileset("main", other);
  tileset.load();
  // When the set of contours differs, the model resets, and persistent indexes into the old rows
  // become invalid.
  QCOMPARE(reset_spy.count(), 1);
  QCOMPARE(top_rows(model), QStringList{"wave"});
  QVERIFY(!old_cell.isValid());
  QCOMPARE(model.data(model.get_pattern_index("wave", BorderKind::RIGHT), Qt::DisplayRole).toString(),
           QString("a"));
  QVERIFY(!model.get_border_set_index("cliff").isValid());

  // A pattern id dropped on the new rows must exist in the reloaded tileset.
  std::unique_ptr<QMimeData> data(text_data("b"));
  // The reloaded tileset has only pattern "a", so "b" is now unknown and the drop on wave's TOP is
  // refused.
  QVERIFY(!model.dropMimeData(data.get(), Qt::CopyAction, -1, -1,
                              model.get_pattern_index("wave", BorderKind::TOP)));
}

void TestBorderSetModel::border_kind_table() {
  const QList<BorderKind> values = EnumTraits<BorderKind>::get_values();
  // Twelve kinds plus NONE.
  QCOMPARE(values.size(), 13);
  QCOMPARE(values.first(), BorderKind::NONE);
  QCOMPARE(values.last(), BorderKind::BOTTOM_RIGHT_CONCAVE);
  for (int i = 0; i < values.size(); ++i) {
    // The values run from -1 to 11 in order. NONE is -1, so each real kind's number equals its
    // kind row under a contour.
    QCOMPARE(static_cast<int>(values[i]), i - 1);
  }
  QCOMPARE(EnumTraits<BorderKind>::get_friendly_name(BorderKind::NONE), QString("None"));
  QCOMPARE(EnumTraits<BorderKind>::get_friendly_name(BorderKind::RIGHT), QString("Right side"));
  QCOMPARE(EnumTraits<BorderKind>::get_friendly_name(BorderKind::BOTTOM_LEFT_CONCAVE),
           QString("Bottom-left corner (concave)"));
  // Numbers outside -1 to 11 have no friendly name and give an empty string.
  QCOMPARE(EnumTraits<BorderKind>::get_friendly_name(static_cast<BorderKind>(12)), QString());
  QCOMPARE(EnumTraits<BorderKind>::get_friendly_name(static_cast<BorderKind>(-2)), QString());
  for (int kind = 0; kind < 12; ++kind) {
    // Each of the twelve kinds, 0 to 11, needs its own icon file in the Qt resources.
    QVERIFY(QFile::exists(QString(":/images/border_kind_%1.svg").arg(kind)));
  }
}

VELMORA_TEST_MAIN(TestBorderSetModel)
#include "test_border_set_model.moc"
