// The tileset model: loading and saving, the pattern index and its rows,
// pattern properties and pictures, contours, and the files it watches.
#include "tileset_fixture.h"

#include "core/editor_exception.h"
#include "core/rectangle.h"
#include "models/tileset_model.h"

#include <QAbstractItemModelTester>
#include <QDir>
#include <QFileInfo>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <sys/stat.h>
#include <functional>

using namespace VelmoraEditor;
using TestSupport::exception_message;
using namespace VelmoraEditor::TestSupport;
using Velmora::BorderKind;
using Velmora::Ground;
using Velmora::PatternRepeatMode;
using Velmora::PatternScrolling;

namespace {

/** The ids of the rows, in row order. */
QStringList row_ids(const TilesetModel& model) {
  QStringList ids;
  // index_to_id is called for each row from 0 to rowCount() - 1, so the list shows exactly the
  // order the model presents to views.
  for (int i = 0; i < model.rowCount(); ++i) {
    ids << model.index_to_id(i);
  }
  return ids;
}

/** Ids of the main fixture in row order. */
QStringList main_ids() {
  // The two animated patterns come first because "anim_" sorts before "g".
  QStringList ids{"anim_h", "anim_v"};
  // The ids g0 to g19 are appended in numeric order, so g2 comes before g10. This matches the
  // model's numeric sort of rows, not a byte sort, which would put g10 right after g1.
  for (int i = 0; i < 20; ++i) {
    ids << QString("g%1").arg(i);
  }
  return ids;
}

/** Time stamp of a file, to see whether it was written. */
qint64 modification_time_ns(const QString& path) {
  // stat is used for its st_mtim field, which gives seconds plus nanoseconds. They are folded into
  // one nanosecond count, for example 5 s and 7 ns gives 5000000007, so a rewrite within the same
  // second still shows as a different stamp.
  struct stat info;
  if (stat(QFile::encodeName(path).constData(), &info) != 0) {
    // A missing or unreadable file gives -1, which never equals a real stamp, so any comparison
    // against it fails.
    return -1;
  }
  return static_cast<qint64>(info.st_mtim.tv_sec) * 1000000000 + info.st_mtim.tv_nsec;
}

/** Sets a file's modification time far in the past. */
void age_file(const QString& path) {
  // The file is opened read-write because QFileDevice::setFileTime acts on an open file.
  QFile file(path);
  QVERIFY(file.open(QIODevice::ReadWrite));
  // Moving the stamp far into the past makes any later write during the test give a different
  // stamp, even one in the same clock tick as the fixture write.
  QVERIFY(file.setFileTime(QDateTime(QDate(2001, 1, 1), QTime(0, 0), Qt::UTC),
                           QFileDevice::FileModificationTime));
}

}  // namespace

// Each test builds its own TilesetQuest and writes the files it needs before constructing a
// TilesetModel. The constructor loads the data file and throws if it cannot.
class TestTilesetModel : public QObject {
  Q_OBJECT

private slots:
  void load_query_change_and_save_round_trip();
  void unchanged_tileset_is_not_rewritten();
  void save_replaces_the_file_without_truncating_it();
  void failed_save_keeps_the_old_file();
  void load_failure_keeps_the_previous_state_data();
  void load_failure_keeps_the_previous_state();
  void empty_file_is_a_tileset_without_patterns();
  void ids_are_in_numeric_order_data();
  void ids_are_in_numeric_order();
  void ids_order_does_not_depend_on_the_locale();
  void pattern_changes_keep_the_index_order_data();
  void pattern_changes_keep_the_index_order();
  void pattern_change_errors_change_nothing_data();
  void pattern_change_errors_change_nothing();
  void selection_follows_patterns_by_id();
  void selection_operations();
  void unique_pattern_ids_data();
  void unique_pattern_ids();
  void valid_pattern_ids_data();
  void valid_pattern_ids();
  void bad_index_or_value_is_an_editor_exception_data();
  void bad_index_or_value_is_an_editor_exception();
  void setters_emit_only_on_change();
  void frames_are_rebuilt_as_strips();
  void frame_delay_and_mirror_loop_need_several_frames();
  void common_values();
  void position_and_box_changes();
  void pattern_icons_data();
  void pattern_icons();
  void pictures_have_transparent_margins_data();
  void pictures_have_transparent_margins();
  void pictures_follow_the_frames();
  void outside_change_of_the_data_file_data();
  void outside_change_of_the_data_file();
  void failed_refresh_is_a_warning();
  void save_wakes_the_other_instances();
  void outside_change_of_the_tiles_image();
  void border_sets_created_renamed_filled_and_deleted();
  void border_set_errors_data();
  void border_set_errors();
  void border_set_patterns_and_pictures();
};

// A full round trip: load the main fixture, check every kind of query, change one property of each
// kind, save, then read the file back in a second model and compare.
void TestTilesetModel::load_query_change_and_save_round_trip() {
  TilesetQuest quest;
  quest.write_tileset("main", make_main_tileset());
  quest.write_image("main", make_tiles_image(256, 128));

  TilesetModel model(quest.get_quest(), "main");
  // The tester checks the model's item-model invariants on every signal the model emits while it
  // lives. QtTest reporting turns any violation into a failure of this test.
  QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
  QCOMPARE(model.get_tileset_id(), QString("main"));
  QCOMPARE(model.get_background_color(), QColor(32, 64, 128));
  // 22 patterns: the twenty grounds g0 to g19 plus anim_h and anim_v.
  QCOMPARE(model.get_num_patterns(), 22);
  QCOMPARE(row_ids(model), main_ids());

  // The fixture derives each gN from N: ground N, layer N%3, repeat mode N%4, scrolling N%3, and a
  // 16x16 frame at column N%16 and row N/16. For example, g17 has ground 17, layer 2, repeat 1,
  // scrolling 2 and frame (16, 16, 16, 16).
  for (int i = 0; i < 20; ++i) {
    const int index = model.id_to_index(QString("g%1").arg(i));
    // The two anim_ rows come first, so pattern gN sits at row N + 2.
    QCOMPARE(index, i + 2);
    QCOMPARE(model.get_pattern_ground(index), static_cast<Ground>(i));
    QCOMPARE(model.get_pattern_default_layer(index), i % 3);
    QCOMPARE(model.get_pattern_repeat_mode(index), static_cast<PatternRepeatMode>(i % 4));
    QCOMPARE(model.get_pattern_scrolling(index), static_cast<PatternScrolling>(i % 3));
    QCOMPARE(model.get_pattern_frame(index), QRect((i % 16) * 16, (i / 16) * 16, 16, 16));
    QVERIFY(!model.is_pattern_multi_frame(index));
    QCOMPARE(model.get_pattern_separation(index), PatternSeparation::HORIZONTAL);
  }
  const int horizontal = model.id_to_index("anim_h");
  // anim_h has three 16x16 frames side by side at y = 64, so its bounding box is 3 × 16 = 48 wide:
  // (0, 64, 48, 16).
  QCOMPARE(model.get_pattern_num_frames(horizontal), 3);
  QCOMPARE(model.get_pattern_frames(horizontal),
           (QList<QRect>{QRect(0, 64, 16, 16), QRect(16, 64, 16, 16), QRect(32, 64, 16, 16)}));
  QCOMPARE(model.get_pattern_separation(horizontal), PatternSeparation::HORIZONTAL);
  QCOMPARE(model.get_pattern_frame_delay(horizontal), 100);
  QVERIFY(model.is_pattern_mirror_loop(horizontal));
  QCOMPARE(model.get_pattern_frames_bounding_box(horizontal), QRect(0, 64, 48, 16));
  const int vertical = model.id_to_index("anim_v");
  QCOMPARE(model.get_pattern_separation(vertical), PatternSeparation::VERTICAL);
  // anim_v is vertical, and a box of (64, 64, 16, 32) means two 16-pixel frames stacked at x = 64.
  QCOMPARE(model.get_pattern_frames_bounding_box(vertical), QRect(64, 64, 16, 32));
  QVERIFY(!model.is_pattern_mirror_loop(vertical));
  // Border-set ids come back in byte order, so the capitalised "Beach" sorts before "cliff".
  QCOMPARE(model.get_border_set_ids(), (QStringList{"Beach", "cliff"}));
  QVERIFY(model.is_border_set_inner("cliff"));
  QCOMPARE(model.get_border_set_pattern("cliff", BorderKind::TOP), QString("g1"));

  // Change every kind of property, save, and read it back in a new model.
  model.set_auto_refresh_data_file(false);
  model.set_background_color(QColor(1, 2, 3));
  model.set_pattern_ground(model.id_to_index("g0"), Ground::ICE);
  model.set_pattern_default_layer(model.id_to_index("g1"), -2);
  model.set_pattern_repeat_mode(model.id_to_index("g2"), PatternRepeatMode::NONE);
  model.set_pattern_scrolling(model.id_to_index("g3"), PatternScrolling::PARALLAX);
  // g4 starts with one frame at (64, 0). Four frames are rebuilt rightwards in 16-pixel steps,
  // which the reread sees at x = 64, 80, 96 and 112.
  model.set_pattern_num_frames(model.id_to_index("g4"), 4);
  // Switching anim_v to horizontal rebuilds its two frames in a row from frame 0 at (64, 64), so
  // the second frame lands at (80, 64).
  model.set_pattern_separation(vertical, PatternSeparation::HORIZONTAL);
  model.set_pattern_frame_delay(horizontal, 75);
  model.set_pattern_mirror_loop(horizontal, false);
  // Moving g5 keeps its 16x16 size, so it reads back as (200, 100, 16, 16).
  model.set_pattern_position(model.id_to_index("g5"), QPoint(200, 100));
  model.set_border_set_pattern("Beach", BorderKind::BOTTOM_RIGHT_CONCAVE, "g7");
  model.save();

  TilesetModel reread(quest.get_quest(), "main");
  QCOMPARE(reread.get_background_color(), QColor(1, 2, 3));
  QCOMPARE(reread.get_pattern_ground(reread.id_to_index("g0")), Ground::ICE);
  QCOMPARE(reread.get_pattern_default_layer(reread.id_to_index("g1")), -2);
  QCOMPARE(reread.get_pattern_repeat_mode(reread.id_to_index("g2")), PatternRepeatMode::NONE);
  QCOMPARE(reread.get_pattern_scrolling(reread.id_to_index("g3")), PatternScrolling::PARALLAX);
  QCOMPARE(reread.get_pattern_frames(reread.id_to_index("g4")),
           (QList<QRect>{QRect(64, 0, 16, 16), QRect(80, 0, 16, 16), QRect(96, 0, 16, 16),
                         QRect(112, 0, 16, 16)}));
  QCOMPARE(reread.get_pattern_frames(reread.id_to_index("anim_v")),
           (QList<QRect>{QRect(64, 64, 16, 16), QRect(80, 64, 16, 16)}));
  QCOMPARE(reread.get_pattern_frame_delay(reread.id_to_index("anim_h")), 75);
  QVERIFY(!reread.is_pattern_mirror_loop(reread.id_to_index("anim_h")));
  QCOMPARE(reread.get_pattern_frame(reread.id_to_index("g5")), QRect(200, 100, 16, 16));
  QCOMPARE(reread.get_border_set_pattern("Beach", BorderKind::BOTTOM_RIGHT_CONCAVE), QString("g7"));
  // No id was added or renamed, so the reread rows keep the fixture order.
  QCOMPARE(row_ids(reread), main_ids());
}

// save() must leave the file alone when the text it would write equals what is on disk. This is
// checked by an unchanged modification stamp, identical bytes, and no change signal.
void TestTilesetModel::unchanged_tileset_is_not_rewritten() {
  TilesetQuest quest;
  // tileset_text gives the bytes the fixture writer produces in the engine's layout, so whole
  // files can be compared byte for byte.
  const QByteArray original = tileset_text(make_main_tileset());
  quest.write_tileset("main", make_main_tileset());
  // Aging the file first means old_time differs from any stamp a rewrite could give.
  age_file(quest.data_path("main"));
  const qint64 old_time = modification_time_ns(quest.data_path("main"));

  TilesetModel model(quest.get_quest(), "main");
  QSignalSpy changed_spy(&model, &TilesetModel::tileset_data_file_changed);
  model.save();
  QCOMPARE(modification_time_ns(quest.data_path("main")), old_time);

  // A change undone by hand gives back the same bytes: still not written.
  const int index = model.id_to_index("g3");
  // g3's ground is LOW_WALL, value 3. Switching it to HOLE and back, and then its frame count to 2
  // and back to 1, leaves text identical to the file, so the save below must still skip the write.
  model.set_pattern_ground(index, Ground::HOLE);
  model.set_pattern_ground(index, Ground::LOW_WALL);
  model.set_pattern_num_frames(index, 2);
  model.set_pattern_num_frames(index, 1);
  model.save();
  QCOMPARE(modification_time_ns(quest.data_path("main")), old_time);
  QCOMPARE(read_file(quest.data_path("main")), original);
  // The 300 ms wait gives a file-watcher notification time to arrive, had the file been written,
  // before the change signal is counted.
  QTest::qWait(300);
  QCOMPARE(changed_spy.count(), 0);

  // A real change is written, in the engine's layout.
  model.set_pattern_ground(index, Ground::HOLE);
  model.save();
  // One real difference, g3 as a hole, is enough for a write, so the stamp moves.
  QVERIFY(modification_time_ns(quest.data_path("main")) != old_time);
  Velmora::TilesetData expected = make_main_tileset();
  expected.get_pattern("g3").set_ground(Ground::HOLE);
  // The written file must equal the fixture text with only g3's ground changed, so the model
  // writes the same layout as the fixture writer.
  QCOMPARE(read_file(quest.data_path("main")), tileset_text(expected));
}

void TestTilesetModel::save_replaces_the_file_without_truncating_it() {
  TilesetQuest quest;
  quest.write_tileset("main", make_main_tileset());
  const QByteArray original = read_file(quest.data_path("main"));
  TilesetModel model(quest.get_quest(), "main");
  model.set_auto_refresh_data_file(false);

  // A reader that has the old file open keeps reading the whole old text: the
  // new text went to another file that replaced it.
  QFile reader(quest.data_path("main"));
  QVERIFY(reader.open(QIODevice::ReadOnly));
  // Rows 0 to 5 are anim_h, anim_v and g0 to g3, so 22 − 6 = 16 patterns remain.
  model.delete_patterns({0, 1, 2, 3, 4, 5});
  model.save();
  QCOMPARE(reader.readAll(), original);

  // Counting "tile_pattern{" counts the pattern entries in the new text: 16 after the deletion.
  QCOMPARE(read_file(quest.data_path("main")).count("tile_pattern{"), 16);
  const QStringList leftovers = QDir(QFileInfo(quest.data_path("main")).path()).entryList(QDir::Files);
  // Only main.dat lies in the data folder afterwards, so whatever file the new text was written to
  // before replacing main.dat does not linger beside it.
  QCOMPARE(leftovers, QStringList{"main.dat"});
}

// A save that cannot replace the data file throws with the path in the message. It leaves the
// thing standing in the file's place untouched and no stray file next to it.
void TestTilesetModel::failed_save_keeps_the_old_file() {
  TilesetQuest quest;
  quest.write_tileset("main", make_main_tileset());
  TilesetModel model(quest.get_quest(), "main");
  model.set_auto_refresh_data_file(false);
  // Deleting a pattern makes the model's text differ from the file, so save() really tries to
  // write instead of skipping.
  model.delete_pattern(0);

  // The data file became a folder holding a file: the rename cannot replace it.
  const QString path = quest.data_path("main");
  QVERIFY(QFile::remove(path));
  QVERIFY(QDir().mkpath(path));
  write_file(path + "/keep.txt", "kept");

  const QString message = exception_message([&model]() { model.save(); });
  QVERIFY2(message.startsWith(QString("Cannot save tileset data file '%1'").arg(path)), qPrintable(message));
  // The folder that took the data file's place still holds its file with its content.
  QCOMPARE(read_file(path + "/keep.txt"), QByteArray("kept"));
  // No file at all is left in the parent folder: main.dat was removed by the test, and the failed
  // save left nothing behind.
  QCOMPARE(QDir(QFileInfo(path).path()).entryList(QDir::Files), QStringList());
}

void TestTilesetModel::load_failure_keeps_the_previous_state_data() {
  QTest::addColumn<QByteArray>("content");
  QTest::addColumn<QString>("reason");
  QTest::newRow("unknown ground") << QByteArray(
                                         "tile_pattern{\n  id = \"a\",\n  ground = \"rock\",\n  x = 0, y = "
                                         "0, width = 8, height = 8,\n}\n")
                                  << ":1: Unknown ground 'rock'";
  QTest::newRow("syntax error") << QByteArray("tile_pattern{\n  id = \"a\"\n  ground = \"wall\",\n}\n")
                                << ":3:";
  QTest::newRow("bad number") << QByteArray("background_color{ red = 1000, green = 0, blue = 0 }\n")
                              << ":1: Bad field 'red'";
}

// A failing load() throws and keeps the whole previous state: rows, pattern data, icons and
// selection. No reset is even begun.
void TestTilesetModel::load_failure_keeps_the_previous_state() {
  QFETCH(QByteArray, content);
  QFETCH(QString, reason);

  TilesetQuest quest;
  quest.write_tileset("main", make_main_tileset());
  quest.write_image("main", make_tiles_image(256, 128));
  TilesetModel model(quest.get_quest(), "main");
  model.set_auto_refresh_data_file(false);
  QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
  // A selection is made before the failed load so the check below can show that it survives.
  model.set_selected_indexes({3, 4});
  // The spy watches modelAboutToBeReset instead of modelReset, so even beginning a reset and then
  // aborting it would count as a change.
  QSignalSpy reset_spy(&model, &QAbstractItemModel::modelAboutToBeReset);

  write_file(quest.data_path("main"), content);
  const QString message = exception_message([&model]() { model.load(); });
  const QString path = quest.data_path("main");
  QVERIFY2(message.startsWith(QString("Cannot open tileset data file '%1'").arg(path)), qPrintable(message));
  // The path must be immediately followed by the row's reason, for example ".../main.dat:1:
  // Unknown ground 'rock'".
  QVERIFY2(message.contains(path + reason), qPrintable(message));

  // Nothing moved: no reset, same rows, data, pictures and selection.
  QCOMPARE(reset_spy.count(), 0);
  QCOMPARE(row_ids(model), main_ids());
  QCOMPARE(model.get_num_patterns(), 22);
  QCOMPARE(model.get_pattern_ground(model.id_to_index("g12")), Ground::DEEP_WATER);
  QCOMPARE(model.get_selected_indexes(), (QList<int>{3, 4}));
  // Row 5 is g3. Its icon still exists, so the pictures were not thrown away by the failed load.
  QVERIFY(!model.get_pattern_icon(5).isNull());

  // A new model on the broken file does not exist.
  const QString constructor_message =
      exception_message([&quest]() { TilesetModel(quest.get_quest(), "main"); });
  // The constructor throws the same "Cannot open" message for the broken file, so no half-built
  // model is ever handed out.
  QVERIFY2(constructor_message.startsWith(QString("Cannot open tileset data file '%1'").arg(path)),
           qPrintable(constructor_message));
  // A tileset whose data file does not exist fails the same way, with the missing file's path in
  // the message.
  const QString missing_message =
      exception_message([&quest]() { TilesetModel(quest.get_quest(), "missing"); });
  QVERIFY2(missing_message.startsWith(
               QString("Cannot open tileset data file '%1'").arg(quest.data_path("missing"))),
           qPrintable(missing_message));
}

// An empty data file loads as a valid tileset: no rows, no border sets, and with no image written
// the patterns image is null. select_all over zero rows leaves the selection empty.
void TestTilesetModel::empty_file_is_a_tileset_without_patterns() {
  TilesetQuest quest;
  write_file(quest.data_path("main"), "");
  TilesetModel model(quest.get_quest(), "main");
  QCOMPARE(model.rowCount(), 0);
  QCOMPARE(model.get_num_border_sets(), 0);
  QVERIFY(model.get_patterns_image().isNull());
  model.select_all();
  QVERIFY(model.is_selection_empty());
}

// Each row gives ids in file order and the row order the model must show. Runs of digits compare
// by their numeric value, and letters compare ignoring case before case breaks a tie.
void TestTilesetModel::ids_are_in_numeric_order_data() {
  QTest::addColumn<QStringList>("ids");
  QTest::addColumn<QStringList>("rows");
  // Numbers compare as numbers: 2 comes before 10 even though the byte "1" is less than "2".
  QTest::newRow("numbers") << QStringList{"10", "2", "1"} << QStringList{"1", "2", "10"};
  QTest::newRow("suffixes") << QStringList{"a10", "a9"} << QStringList{"a9", "a10"};
  // a1, a01 and a001 are equal as numbers but stay three distinct ids. Among them, more leading
  // zeros sort first: a001, a01, a1.
  QTest::newRow("leading zeros are distinct ids")
      << QStringList{"a1", "a01", "a001", "a2"} << QStringList{"a001", "a01", "a1", "a2"};
  // Case is ignored first, so a, b and c come in alphabetical order. When two ids differ only in
  // case, the capital comes first: B before b.
  QTest::newRow("case") << QStringList{"b", "B", "a", "C"} << QStringList{"a", "B", "b", "C"};
  // A number inside an id compares numerically too: 9 before 10, and with the number equal,
  // "bottom" before "top".
  QTest::newRow("inner numbers") << QStringList{"wall_10_top", "wall_9_top", "wall_9_bottom"}
                                 << QStringList{"wall_9_bottom", "wall_9_top", "wall_10_top"};
  // These numbers need more than 64 bits (20 nines exceeds 2^64), so the order cannot come from
  // parsing them into a fixed-width integer: x5, then twenty nines, then 1 followed by twenty
  // zeros.
  QTest::newRow("long numbers") << QStringList{"x99999999999999999999", "x100000000000000000000", "x5"}
                                << QStringList{"x5", "x99999999999999999999", "x100000000000000000000"};
  // A prefix sorts first, and a digit run sorts before a letter: a, a1, ab.
  QTest::newRow("digits before letters") << QStringList{"ab", "a1", "a"} << QStringList{"a", "a1", "ab"};
}

void TestTilesetModel::ids_are_in_numeric_order() {
  QFETCH(QStringList, ids);
  QFETCH(QStringList, rows);
  TilesetQuest quest;
  quest.write_tileset("main", make_tileset(ids));
  TilesetModel model(quest.get_quest(), "main");
  QCOMPARE(row_ids(model), rows);
  for (int i = 0; i < rows.size(); ++i) {
    // id_to_index must be the exact inverse of the row order.
    QCOMPARE(model.id_to_index(rows[i]), i);
  }
  // An unknown id gives -1, and index_to_id gives an empty string both for -1 and for one past the
  // last row.
  QCOMPARE(model.id_to_index("absent"), -1);
  QCOMPARE(model.index_to_id(-1), QString());
  QCOMPARE(model.index_to_id(rows.size()), QString());
}

// The row order must not depend on the default locale. The list mixes letters such as ch, y, z and
// ö whose collation differs between the locales tried below, plus two numbers.
void TestTilesetModel::ids_order_does_not_depend_on_the_locale() {
  const QStringList ids{"y", "j", "i", "ch", "h", "c", "z", "s", "ö", "o", "2", "10"};
  TilesetQuest quest;
  quest.write_tileset("main", make_tileset(ids));

  QStringList reference;
  // The current default is saved so it can be put back after the loop.
  const QLocale saved = QLocale();
  for (const QLocale& locale :
       {QLocale(QLocale::English), QLocale(QLocale::Lithuanian), QLocale(QLocale::Czech),
        QLocale(QLocale::Estonian), QLocale(QLocale::Swedish), QLocale(QLocale::C)}) {
    QLocale::setDefault(locale);
    TilesetModel model(quest.get_quest(), "main");
    // The first locale's order becomes the reference, and every other locale must reproduce it
    // exactly.
    if (reference.isEmpty()) {
      reference = row_ids(model);
    }
    QCOMPARE(row_ids(model), reference);
  }
  QLocale::setDefault(saved);
  // The order is numbers first by value, then letters by code point: "ch" right after "c" as two
  // letters, and "ö" after "z".
  QCOMPARE(reference, (QStringList{"2", "10", "c", "ch", "h", "i", "j", "o", "s", "y", "z", "ö"}));
}

// Each row applies one create, delete or rename to the ids 1, 2, 10 and b, which sort in that
// order. It gives the expected rows, the single row signal expected, and the row the call returns,
// or -1 for delete, which returns nothing.
void TestTilesetModel::pattern_changes_keep_the_index_order_data() {
  QTest::addColumn<QStringList>("ids");
  QTest::addColumn<QString>("operation");
  QTest::addColumn<QString>("argument_1");
  QTest::addColumn<QString>("argument_2");
  QTest::addColumn<QStringList>("rows");
  QTest::addColumn<QString>("row_signal");  // "inserted r", "removed r", "moved r to destination", "none"
  QTest::addColumn<int>("result");

  const QStringList ids{"1", "2", "10", "b"};
  // "5" falls between 2 and 10, so it is inserted at row 2.
  QTest::newRow("create in the middle") << ids << "create"
                                        << "5"
                                        << "" << QStringList{"1", "2", "5", "10", "b"} << "inserted 2" << 2;
  QTest::newRow("create first") << ids << "create"
                                << "0"
                                << "" << QStringList{"0", "1", "2", "10", "b"} << "inserted 0" << 0;
  QTest::newRow("create last") << ids << "create"
                               << "c"
                               << "" << QStringList{"1", "2", "10", "b", "c"} << "inserted 4" << 4;
  // a01 sorts before a1, so the new pattern takes row 0 and pushes a1 down.
  QTest::newRow("create a01 beside a1") << QStringList{"a1"} << "create"
                                        << "a01"
                                        << "" << QStringList{"a01", "a1"} << "inserted 0" << 0;
  QTest::newRow("delete") << ids << "delete"
                          << "2"
                          << "" << QStringList{"1", "10", "b"} << "removed 1" << -1;
  QTest::newRow("delete last") << ids << "delete"
                               << "b"
                               << "" << QStringList{"1", "2", "10"} << "removed 3" << -1;
  // Renaming "1" to "20" moves it from row 0 to the place after "10". The move signal reports
  // destination 3, the row it goes before in the old numbering, and the call returns 2, its row
  // afterwards.
  QTest::newRow("rename later") << ids << "rename"
                                << "1"
                                << "20" << QStringList{"2", "10", "20", "b"} << "moved 0 to 3" << 2;
  // Renaming "b" to "0" moves row 3 to the top: destination 0, new row 0.
  QTest::newRow("rename earlier") << ids << "rename"
                                  << "b"
                                  << "0" << QStringList{"0", "1", "2", "10"} << "moved 3 to 0" << 0;
  // "3" still sorts between 2 and 10, so the row stays at 1 and no move signal is sent at all,
  // only the rename.
  QTest::newRow("rename in place") << ids << "rename"
                                   << "2"
                                   << "3" << QStringList{"1", "3", "10", "b"} << "none" << 1;
  // Renaming to the same id sends nothing and returns the row it already had, 2.
  QTest::newRow("rename to the same id") << ids << "rename"
                                         << "10"
                                         << "10" << ids << "none" << 2;
}

// Runs one row. It records the model's row signals as text in the same form as row_signal, then
// checks the row order, the index of each id, each row's picture, and the saved file.
void TestTilesetModel::pattern_changes_keep_the_index_order() {
  QFETCH(QStringList, ids);
  QFETCH(QString, operation);
  QFETCH(QString, argument_1);
  QFETCH(QString, argument_2);
  QFETCH(QStringList, rows);
  QFETCH(QString, row_signal);
  QFETCH(int, result);

  TilesetQuest quest;
  quest.write_tileset("main", make_tileset(ids));
  // The picture checks below expect each pixel of the tiles image at (x, y) to have red x, green y
  // and blue 200, so a picture's top-left colour tells which frame it was cut from.
  quest.write_image("main", make_tiles_image(64, 64));
  TilesetModel model(quest.get_quest(), "main");
  model.set_auto_refresh_data_file(false);
  QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);

  QStringList row_signals;
  // The lambdas use this test as their context object. Only the first row of each signal is
  // recorded, which is enough because each operation affects a single row.
  connect(&model, &QAbstractItemModel::rowsInserted, this,
          [&](const QModelIndex&, int first, int) { row_signals << QString("inserted %1").arg(first); });
  connect(&model, &QAbstractItemModel::rowsRemoved, this,
          [&](const QModelIndex&, int first, int) { row_signals << QString("removed %1").arg(first); });
  connect(&model, &QAbstractItemModel::rowsAboutToBeMoved, this,
          [&](const QModelIndex&, int first, int, const QModelIndex&, int destination) {
            row_signals << QString("moved %1 to %2").arg(first).arg(destination);
          });
  QSignalSpy created_spy(&model, &TilesetModel::pattern_created);
  QSignalSpy deleted_spy(&model, &TilesetModel::pattern_deleted);
  QSignalSpy renamed_spy(&model, &TilesetModel::pattern_id_changed);
  QSignalSpy reset_spy(&model, &QAbstractItemModel::modelReset);

  if (operation == "create") {
    // A new pattern has the given frame, the TRAVERSABLE ground and a single frame, and
    // create_pattern returns its sorted row.
    QCOMPARE(model.create_pattern(argument_1, QRect(48, 48, 16, 8)), result);
    QCOMPARE(created_spy.count(), 1);
    // pattern_created carries the new row and the new id.
    QCOMPARE(created_spy.at(0), (QVariantList{result, argument_1}));
    QCOMPARE(model.get_pattern_frame(result), QRect(48, 48, 16, 8));
    QCOMPARE(model.get_pattern_ground(result), Ground::TRAVERSABLE);
    QVERIFY(!model.is_pattern_multi_frame(result));
  } else if (operation == "delete") {
    // The row is read before the deletion because pattern_deleted reports the row the pattern had
    // before it was removed.
    const int index = model.id_to_index(argument_1);
    model.delete_pattern(index);
    QCOMPARE(deleted_spy.count(), 1);
    QCOMPARE(deleted_spy.at(0), (QVariantList{index, argument_1}));
  } else {
    const int index = model.id_to_index(argument_1);
    // set_pattern_id returns the pattern's row after the rename.
    QCOMPARE(model.set_pattern_id(index, argument_2), result);
    if (argument_1 == argument_2) {
      QCOMPARE(renamed_spy.count(), 0);
    } else {
      QCOMPARE(renamed_spy.count(), 1);
      // pattern_id_changed carries the old row, old id, new row and new id. For "rename later"
      // that is (0, "1", 2, "20").
      QCOMPARE(renamed_spy.at(0), (QVariantList{index, argument_1, result, argument_2}));
    }
  }

  QCOMPARE(row_ids(model), rows);
  QCOMPARE(row_signals, row_signal == "none" ? QStringList() : QStringList{row_signal});
  // No reset is allowed: views keep their state and see only the one precise row signal.
  QCOMPARE(reset_spy.count(), 0);
  for (int i = 0; i < rows.size(); ++i) {
    QCOMPARE(model.id_to_index(rows[i]), i);
    QVERIFY(model.pattern_exists(rows[i]));
  }
  QCOMPARE(model.get_num_patterns(), rows.size());

  // The pictures moved with their rows: each row still shows its own frame.
  for (int i = 0; i < rows.size(); ++i) {
    const QRect frame = model.get_pattern_frame(i);
    const QImage image = model.get_pattern_image(i).toImage();
    QCOMPARE(image.size(), frame.size());
    QCOMPARE(QColor(image.pixel(0, 0)), QColor(frame.x(), frame.y(), 200));
  }

  // Saved and read again, the same rows.
  model.save();
  TilesetModel reread(quest.get_quest(), "main");
  QCOMPARE(row_ids(reread), rows);
}

// Each row is an operation keyword, optionally followed by a space and an argument, and the exact
// message the call must throw. "create " with nothing after the space tries the empty id.
void TestTilesetModel::pattern_change_errors_change_nothing_data() {
  QTest::addColumn<QString>("operation");
  QTest::addColumn<QString>("message");
  QTest::newRow("create invalid id") << "create a\"b"
                                     << "Invalid tile pattern id: 'a\"b'";
  QTest::newRow("create empty id") << "create "
                                   << "Invalid tile pattern id: ''";
  // "2" is already an id of the fixture, so creating it is refused.
  QTest::newRow("create existing id") << "create 2"
                                      << "Tile pattern '2' already exists";
  QTest::newRow("create empty frame") << "create-empty-frame x"
                                      << "Invalid frame for tile pattern 'x'";
  // Index 4 is one past the last of the four rows.
  QTest::newRow("delete bad index") << "delete 4"
                                    << "Invalid tile pattern index: 4";
  // The list {0, -1, 9} holds a valid row and two bad ones. The message names -1, and row 0 must
  // not be deleted either.
  QTest::newRow("delete several with a bad index") << "delete-several"
                                                   << "Invalid tile pattern index: -1";
  QTest::newRow("rename bad index") << "rename-bad-index"
                                    << "Invalid tile pattern index: 7";
  // In the data string "a\\b" is a one-backslash id, which valid_pattern_ids rejects.
  QTest::newRow("rename to invalid id") << "rename a\\b"
                                        << "Invalid tile pattern id: 'a\\b'";
  QTest::newRow("rename to existing id") << "rename 10"
                                         << "Tile pattern '10' already exists";
}

// Each bad call must throw the expected message and change nothing: the same rows, the same count,
// the same selection, and not one insert, remove, move or reset begun.
void TestTilesetModel::pattern_change_errors_change_nothing() {
  QFETCH(QString, operation);
  QFETCH(QString, message);

  TilesetQuest quest;
  const QStringList ids{"1", "2", "10", "b"};
  quest.write_tileset("main", make_tileset(ids));
  TilesetModel model(quest.get_quest(), "main");
  model.set_selected_index(2);
  QSignalSpy layout_spy(&model, &QAbstractItemModel::rowsAboutToBeInserted);
  QSignalSpy remove_spy(&model, &QAbstractItemModel::rowsAboutToBeRemoved);
  QSignalSpy move_spy(&model, &QAbstractItemModel::rowsAboutToBeMoved);
  QSignalSpy reset_spy(&model, &QAbstractItemModel::modelAboutToBeReset);

  // section(' ', 1) is the text after the first space: "" for "create ", and also "" for the
  // keywords with no space.
  const QString argument = operation.section(' ', 1);
  const QString actual = exception_message([&]() {
    if (operation.startsWith("create-empty-frame")) {
      // QRect() has zero width and height, so it is refused as a frame even for a valid new id.
      model.create_pattern(argument, QRect());
    } else if (operation.startsWith("create ")) {
      model.create_pattern(argument, QRect(0, 0, 8, 8));
    } else if (operation.startsWith("delete-several")) {
      model.delete_patterns({0, -1, 9});
    } else if (operation.startsWith("delete ")) {
      model.delete_pattern(argument.toInt());
    } else if (operation.startsWith("rename-bad-index")) {
      model.set_pattern_id(7, "new");
    } else {
      // The remaining rows rename row 1, the id "2", to the argument.
      model.set_pattern_id(1, argument);
    }
  });
  QCOMPARE(actual, message);
  QCOMPARE(row_ids(model), ids);
  QCOMPARE(model.get_num_patterns(), 4);
  QCOMPARE(model.get_selected_indexes(), QList<int>{2});
  // The "AboutTo" signals are counted so that a failure found after a row change had already begun
  // would still be caught.
  QCOMPARE(layout_spy.count() + remove_spy.count() + move_spy.count() + reset_spy.count(), 0);
}

// The selection follows patterns by id, so inserting, renaming or deleting other rows keeps the
// same patterns selected at their new rows.
void TestTilesetModel::selection_follows_patterns_by_id() {
  TilesetQuest quest;
  quest.write_tileset("main", make_tileset({"b", "c", "d", "e", "f"}));
  TilesetModel model(quest.get_quest(), "main");
  model.set_auto_refresh_data_file(false);
  QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);

  // With ids b, c, d, e and f, rows 1 and 3 are c and e.
  model.set_selected_indexes({1, 3});  // c, e
  // "a" sorts first, so c and e shift to rows 2 and 4 and remain selected there.
  model.create_pattern("a", QRect(0, 64, 16, 16));
  QCOMPARE(model.get_selected_ids(), (QStringList{"c", "e"}));
  QCOMPARE(model.get_selected_indexes(), (QList<int>{2, 4}));

  // A renamed pattern stays selected under its new id. "z" now sorts last, but the id list keeps
  // it where c was.
  model.set_pattern_id(model.id_to_index("c"), "z");
  QCOMPARE(model.get_selected_ids(), (QStringList{"z", "e"}));

  // Deleting a selected pattern also drops it from the selection.
  model.delete_pattern(model.id_to_index("e"));
  QCOMPARE(model.get_selected_ids(), QStringList{"z"});

  // The rows are now a, b, d, f and z, so rows 0 and 1 are a and b.
  model.add_to_selected(QList<int>{0, 1});  // a, b
  // The repeated index of "a" does no harm: a is deleted once and d once, leaving b, f and z. The
  // selected ids come back as z then b, the order they were selected in, not row order.
  model.delete_patterns({model.id_to_index("a"), model.id_to_index("d"), model.id_to_index("a")});
  QCOMPARE(row_ids(model), (QStringList{"b", "f", "z"}));
  QCOMPARE(model.get_selected_ids(), (QStringList{"z", "b"}));
  QCOMPARE(model.get_num_patterns(), 3);
}

// The selection helpers on a three-row model, including which calls emit selectionChanged.
void TestTilesetModel::selection_operations() {
  TilesetQuest quest;
  quest.write_tileset("main", make_tileset({"a", "b", "c"}));
  TilesetModel model(quest.get_quest(), "main");
  QSignalSpy selection_spy(&model.get_selection_model(), &QItemSelectionModel::selectionChanged);

  QVERIFY(model.is_selection_empty());
  QCOMPARE(model.get_selected_index(), -1);
  QCOMPARE(model.get_selected_id(), QString());
  // Selecting a single row gives both its row and its id through the single-selection getters.
  model.set_selected_index(1);
  QCOMPARE(model.get_selected_index(), 1);
  QCOMPARE(model.get_selected_id(), QString("b"));
  QCOMPARE(selection_spy.count(), 1);
  // Setting the selection it already has emits nothing, so the count stays 1.
  model.set_selected_indexes({1});
  QCOMPARE(selection_spy.count(), 1);

  model.add_to_selected(2);
  QCOMPARE(model.get_selection_count(), 2);
  // With two rows selected the single-row getter answers -1, because it only has an answer for
  // exactly one selected row.
  QCOMPARE(model.get_selected_index(), -1);
  model.toggle_selected(1);
  QVERIFY(!model.is_selected(1));
  QVERIFY(model.is_selected(2));
  // The out-of-range row 7 is dropped without an error, and only row 0 ends up selected.
  model.set_selected_indexes({7, 0});
  QCOMPARE(model.get_selected_indexes(), QList<int>{0});
  model.select_all();
  QCOMPARE(model.get_selection_count(), 3);
  model.clear_selection();
  QVERIFY(model.is_selection_empty());
}

// Each row gives the ids in the tileset, the wanted id, and the id get_unique_pattern_id must
// return. A free id comes back unchanged.
void TestTilesetModel::unique_pattern_ids_data() {
  QTest::addColumn<QStringList>("taken");
  QTest::addColumn<QString>("wanted");
  QTest::addColumn<QString>("unique");
  QTest::newRow("free") << QStringList{"wall"} << "stone"
                        << "stone";
  // A taken id with no number gets "_2".
  QTest::newRow("taken") << QStringList{"wall"} << "wall"
                         << "wall_2";
  // A taken id that already ends in "_number" has that number raised until the id is free: wall_1
  // and wall_2 are taken, so wall_3.
  QTest::newRow("numbered") << QStringList{"wall_1", "wall_2"} << "wall_1"
                            << "wall_3";
  // Counting starts from the wanted id's own number: stone_5 and stone_6 are taken, so stone_7.
  QTest::newRow("next free number") << QStringList{"stone_5", "stone_6"} << "stone_5"
                                    << "stone_7";
  // A word after the underscore is not a number, so "_1" is appended.
  QTest::newRow("word suffix") << QStringList{"a_b"} << "a_b"
                               << "a_b_1";
  // A trailing underscore is kept as part of the base, giving two underscores before the 1.
  QTest::newRow("trailing underscore") << QStringList{"x_"} << "x_"
                                       << "x__1";
  // 2147483647 is the largest 32-bit int, and the next id is 2147483648, so the counter does not
  // wrap around at that limit.
  QTest::newRow("largest int") << QStringList{"wall_2147483647"} << "wall_2147483647"
                               << "wall_2147483648";
}

void TestTilesetModel::unique_pattern_ids() {
  QFETCH(QStringList, taken);
  QFETCH(QString, wanted);
  QFETCH(QString, unique);
  TilesetQuest quest;
  quest.write_tileset("main", make_tileset(taken));
  TilesetModel model(quest.get_quest(), "main");
  QCOMPARE(model.get_unique_pattern_id(wanted), unique);
}

// Pattern ids and border-set ids follow the same rule. Spaces, punctuation and accented letters
// are allowed; the empty id, a double quote, an apostrophe, a backslash, a line feed, a carriage
// return and invalid UTF-16 are refused.
void TestTilesetModel::valid_pattern_ids_data() {
  QTest::addColumn<QString>("id");
  QTest::addColumn<bool>("valid");
  QTest::newRow("plain") << "wall_top" << true;
  QTest::newRow("spaces and punctuation") << "big tree (2) #1 !" << true;
  QTest::newRow("accents") << QString::fromUtf8("pavé") << true;
  QTest::newRow("empty") << "" << false;
  QTest::newRow("quote") << "a\"b" << false;
  QTest::newRow("apostrophe") << "it's" << false;
  QTest::newRow("backslash") << "a\\b" << false;
  QTest::newRow("line feed") << "a\nb" << false;
  QTest::newRow("carriage return") << "a\rb" << false;
  // A lone high surrogate with no low surrogate after it is not valid UTF-16 text.
  QTest::newRow("lone surrogate") << QString(QChar(0xD800)) << false;
}

void TestTilesetModel::valid_pattern_ids() {
  QFETCH(QString, id);
  QFETCH(bool, valid);
  QCOMPARE(TilesetModel::is_valid_pattern_id(id), valid);
  QCOMPARE(TilesetModel::is_valid_border_set_id(id), valid);
}

// Each row is a call on a model with patterns a, b and c at rows 0 to 2 and an empty border set
// "wall", plus the exact message the call must throw.
void TestTilesetModel::bad_index_or_value_is_an_editor_exception_data() {
  using Call = std::function<void(TilesetModel&)>;
  QTest::addColumn<Call>("call");
  QTest::addColumn<QString>("message");

  QTest::newRow("ground of -1") << Call([](TilesetModel& m) { m.get_pattern_ground(-1); })
                                << "Invalid tile pattern index: -1";
  // Row 3 is one past the last of the three rows.
  QTest::newRow("ground of past the end")
      << Call([](TilesetModel& m) { m.get_pattern_ground(3); }) << "Invalid tile pattern index: 3";
  QTest::newRow("set ground of bad index")
      << Call([](TilesetModel& m) { m.set_pattern_ground(9, Ground::WALL); })
      << "Invalid tile pattern index: 9";
  // Grounds 20 and -1 are outside the table of 20 values, and the setter refuses them by number.
  QTest::newRow("set ground 20") << Call([](TilesetModel& m) {
    m.set_pattern_ground(0, static_cast<Ground>(20));
  }) << "Invalid ground: 20";
  QTest::newRow("set ground -1") << Call([](TilesetModel& m) {
    m.set_pattern_ground(0, static_cast<Ground>(-1));
  }) << "Invalid ground: -1";
  QTest::newRow("layer") << Call([](TilesetModel& m) { m.set_pattern_default_layer(-5, 1); })
                         << "Invalid tile pattern index: -5";
  QTest::newRow("repeat mode 4") << Call([](TilesetModel& m) {
    m.set_pattern_repeat_mode(0, static_cast<PatternRepeatMode>(4));
  }) << "Invalid repeat mode: 4";
  QTest::newRow("get repeat mode") << Call([](TilesetModel& m) { m.get_pattern_repeat_mode(3); })
                                   << "Invalid tile pattern index: 3";
  QTest::newRow("scrolling 3") << Call([](TilesetModel& m) {
    m.set_pattern_scrolling(1, static_cast<PatternScrolling>(3));
  }) << "Invalid scrolling: 3";
  QTest::newRow("separation 2") << Call([](TilesetModel& m) {
    m.set_pattern_separation(2, static_cast<PatternSeparation>(2));
  }) << "Invalid separation: 2";
  QTest::newRow("get separation") << Call([](TilesetModel& m) { m.get_pattern_separation(3); })
                                  << "Invalid tile pattern index: 3";
  QTest::newRow("num frames of bad index")
      << Call([](TilesetModel& m) { m.set_pattern_num_frames(3, 2); }) << "Invalid tile pattern index: 3";
  // Zero frames is refused, and so is 2000000000, with the same message.
  QTest::newRow("num frames 0") << Call([](TilesetModel& m) { m.set_pattern_num_frames(0, 0); })
                                << "Invalid number of frames";
  QTest::newRow("num frames out of range")
      << Call([](TilesetModel& m) { m.set_pattern_num_frames(0, 2000000000); }) << "Invalid number of frames";
  QTest::newRow("frame delay 0") << Call([](TilesetModel& m) { m.set_pattern_frame_delay(0, 0); })
                                 << "Invalid frame delay";
  QTest::newRow("frame delay of bad index")
      << Call([](TilesetModel& m) { m.get_pattern_frame_delay(-1); }) << "Invalid tile pattern index: -1";
  QTest::newRow("mirror loop") << Call([](TilesetModel& m) { m.set_pattern_mirror_loop(3, true); })
                               << "Invalid tile pattern index: 3";
  QTest::newRow("frame") << Call([](TilesetModel& m) { m.get_pattern_frame(3); })
                         << "Invalid tile pattern index: 3";
  QTest::newRow("frames") << Call([](TilesetModel& m) { m.get_pattern_frames(-1); })
                          << "Invalid tile pattern index: -1";
  QTest::newRow("bounding box") << Call([](TilesetModel& m) { m.get_pattern_frames_bounding_box(3); })
                                << "Invalid tile pattern index: 3";
  QTest::newRow("position") << Call([](TilesetModel& m) { m.set_pattern_position(3, QPoint(8, 8)); })
                            << "Invalid tile pattern index: 3";
  // The position is accepted for a valid row, but the resulting frame is refused, and the message
  // names the pattern by its id: 'a' is row 0.
  QTest::newRow("position out of range")
      << Call([](TilesetModel& m) { m.set_pattern_position(0, QPoint(2000000000, 0)); })
      << "Invalid frame for tile pattern 'a'";
  QTest::newRow("box") << Call([](TilesetModel& m) { m.set_pattern_box(3, QRect(0, 0, 8, 8)); })
                       << "Invalid tile pattern index: 3";
  // A box with zero width is refused as a frame.
  QTest::newRow("empty box") << Call([](TilesetModel& m) { m.set_pattern_box(0, QRect(0, 0, 0, 8)); })
                             << "Invalid frame for tile pattern 'a'";
  QTest::newRow("multi-frame") << Call([](TilesetModel& m) { m.is_pattern_multi_frame(3); })
                               << "Invalid tile pattern index: 3";
  // One bad row in the list makes the whole query throw, even though rows 0 and 1 are fine.
  QTest::newRow("common ground with a bad index") << Call([](TilesetModel& m) {
    Ground ground;
    m.is_common_pattern_ground({0, 1, 5}, ground);
  }) << "Invalid tile pattern index: 5";
  QTest::newRow("all multi-frame with a bad index")
      << Call([](TilesetModel& m) { m.are_patterns_multi_frame({-2}); }) << "Invalid tile pattern index: -2";
  // A border set has twelve kinds (get_border_set_patterns returns 12 slots), so 12 is the first
  // kind past the end. NONE is refused too, and its message shows it as -1.
  QTest::newRow("contour kind 12") << Call([](TilesetModel& m) {
    m.set_border_set_pattern("wall", static_cast<BorderKind>(12), "a");
  }) << "Invalid border kind: 12";
  QTest::newRow("contour kind none") << Call([](TilesetModel& m) {
    m.get_border_set_pattern("wall", BorderKind::NONE);
  }) << "Invalid border kind: -1";
  QTest::newRow("has contour kind -7")
      << Call([](TilesetModel& m) { m.has_border_set_pattern("wall", static_cast<BorderKind>(-7)); })
      << "Invalid border kind: -7";
}

// Runs one row. It expects the message, then checks that save() writes the same bytes as before,
// so the failed call changed nothing. The picture getters answer null for bad rows rather than
// throwing.
void TestTilesetModel::bad_index_or_value_is_an_editor_exception() {
  QFETCH(std::function<void(TilesetModel&)>, call);
  QFETCH(QString, message);

  TilesetQuest quest;
  Velmora::TilesetData tileset = make_tileset({"a", "b", "c"});
  tileset.add_border_set("wall", Velmora::BorderSet());
  quest.write_tileset("main", tileset);
  quest.write_image("main", make_tiles_image(64, 64));
  // The bytes are read right after the fixture is written, before the model exists, so they are
  // the reference for the save below.
  const QByteArray before = read_file(quest.data_path("main"));
  TilesetModel model(quest.get_quest(), "main");
  model.set_auto_refresh_data_file(false);

  QCOMPARE(exception_message([&]() { call(model); }), message);

  // Nothing changed, and the pictures of bad rows are null, not errors.
  model.save();
  QCOMPARE(read_file(quest.data_path("main")), before);
  for (const int index : {-1, 3, 100}) {
    QVERIFY(model.get_pattern_image(index).isNull());
    QVERIFY(model.get_pattern_image_all_frames(index).isNull());
    QVERIFY(model.get_pattern_icon(index).isNull());
  }
}

// Setting a value the pattern already has emits nothing. A real change emits its own signal with
// the row and the new value, and none of these changes emits dataChanged.
void TestTilesetModel::setters_emit_only_on_change() {
  TilesetQuest quest;
  quest.write_tileset("main", make_main_tileset());
  TilesetModel model(quest.get_quest(), "main");
  const int g0 = model.id_to_index("g0");
  const int anim = model.id_to_index("anim_h");

  QSignalSpy color_spy(&model, &TilesetModel::background_color_changed);
  QSignalSpy ground_spy(&model, &TilesetModel::pattern_ground_changed);
  QSignalSpy layer_spy(&model, &TilesetModel::pattern_default_layer_changed);
  QSignalSpy repeat_spy(&model, &TilesetModel::pattern_repeat_mode_changed);
  QSignalSpy scrolling_spy(&model, &TilesetModel::pattern_scrolling_changed);
  QSignalSpy delay_spy(&model, &TilesetModel::pattern_frame_delay_changed);
  QSignalSpy mirror_spy(&model, &TilesetModel::pattern_mirror_loop_changed);
  QSignalSpy data_spy(&model, &QAbstractItemModel::dataChanged);

  // These equal the fixture's values: the background colour, g0's ground 0 (EMPTY), layer 0,
  // repeat ALL and scrolling NONE, and anim_h's delay of 100 and mirror loop on.
  model.set_background_color(QColor(32, 64, 128));
  model.set_pattern_ground(g0, Ground::EMPTY);
  model.set_pattern_default_layer(g0, 0);
  model.set_pattern_repeat_mode(g0, PatternRepeatMode::ALL);
  model.set_pattern_scrolling(g0, PatternScrolling::NONE);
  model.set_pattern_frame_delay(anim, 100);
  model.set_pattern_mirror_loop(anim, true);
  QCOMPARE(color_spy.count() + ground_spy.count() + layer_spy.count() + repeat_spy.count() +
               scrolling_spy.count() + delay_spy.count() + mirror_spy.count(),
           0);

  // The alpha is part of the colour, so (5, 6, 7, 128) is stored and reported with its alpha.
  model.set_background_color(QColor(5, 6, 7, 128));
  QCOMPARE(color_spy.at(0).at(0).value<QColor>(), QColor(5, 6, 7, 128));
  QCOMPARE(model.get_background_color(), QColor(5, 6, 7, 128));
  model.set_pattern_ground(g0, Ground::PRICKLES);
  QCOMPARE(ground_spy.at(0), (QVariantList{g0, QVariant::fromValue(Ground::PRICKLES)}));
  model.set_pattern_default_layer(g0, 2);
  QCOMPARE(layer_spy.at(0), (QVariantList{g0, 2}));
  model.set_pattern_repeat_mode(g0, PatternRepeatMode::VERTICAL);
  QCOMPARE(repeat_spy.at(0), (QVariantList{g0, QVariant::fromValue(PatternRepeatMode::VERTICAL)}));
  model.set_pattern_scrolling(g0, PatternScrolling::SELF);
  QCOMPARE(scrolling_spy.at(0), (QVariantList{g0, QVariant::fromValue(PatternScrolling::SELF)}));
  model.set_pattern_frame_delay(anim, 50);
  QCOMPARE(delay_spy.at(0), (QVariantList{anim, 50}));
  model.set_pattern_mirror_loop(anim, false);
  QCOMPARE(mirror_spy.at(0), (QVariantList{anim, false}));
  // None of these changes the pictures, so no row redraws.
  QCOMPARE(data_spy.count(), 0);
}

// Changing the frame count rebuilds the frames as a strip of copies of frame 0 laid out in the
// pattern's separation direction. Changing the separation rebuilds them in the other direction.
void TestTilesetModel::frames_are_rebuilt_as_strips() {
  TilesetQuest quest;
  Velmora::TilesetData tileset;
  tileset.add_pattern("single", Velmora::TilePatternData(Velmora::Rectangle(32, 0, 16, 16)));
  Velmora::TilePatternData vertical(Velmora::Rectangle(0, 16, 8, 8));
  vertical.set_frames(
      {Velmora::Rectangle(0, 16, 8, 8), Velmora::Rectangle(0, 24, 8, 8), Velmora::Rectangle(0, 40, 8, 8)});
  tileset.add_pattern("vertical", vertical);
  quest.write_tileset("main", tileset);
  TilesetModel model(quest.get_quest(), "main");
  const int single = model.id_to_index("single");
  const int vertical_index = model.id_to_index("vertical");
  QSignalSpy frames_spy(&model, &TilesetModel::pattern_num_frames_changed);
  QSignalSpy separation_spy(&model, &TilesetModel::pattern_separation_changed);

  // The same count emits nothing. On a single-frame pattern, a separation change emits nothing and
  // is not kept: the separation still reads HORIZONTAL below.
  model.set_pattern_num_frames(single, 1);
  QCOMPARE(frames_spy.count(), 0);
  model.set_pattern_separation(single, PatternSeparation::VERTICAL);
  QCOMPARE(separation_spy.count(), 0);

  // Three frames from (32, 0, 16, 16) go rightwards at x = 32, 48 and 64, so the bounding box is
  // 48 wide.
  model.set_pattern_num_frames(single, 3);
  QCOMPARE(frames_spy.at(0), (QVariantList{single, 3}));
  QCOMPARE(model.get_pattern_frames(single),
           (QList<QRect>{QRect(32, 0, 16, 16), QRect(48, 0, 16, 16), QRect(64, 0, 16, 16)}));
  QCOMPARE(model.get_pattern_frames_bounding_box(single), QRect(32, 0, 48, 16));
  QCOMPARE(model.get_pattern_separation(single), PatternSeparation::HORIZONTAL);

  // Rebuilt from frame 0, in its direction, whatever the frames were.
  model.set_pattern_num_frames(vertical_index, 4);
  // The old frames sat at y = 16, 24 and 40 with a gap. The rebuild ignores them and steps 8
  // pixels down from frame 0: 16, 24, 32, 40.
  QCOMPARE(model.get_pattern_frames(vertical_index),
           (QList<QRect>{QRect(0, 16, 8, 8), QRect(0, 24, 8, 8), QRect(0, 32, 8, 8), QRect(0, 40, 8, 8)}));

  model.set_pattern_separation(single, PatternSeparation::HORIZONTAL);
  QCOMPARE(separation_spy.count(), 0);
  // Now that the pattern has several frames the separation change is kept and rebuilds the strip
  // downwards: y = 0, 16, 32, a box 16 wide and 48 tall.
  model.set_pattern_separation(single, PatternSeparation::VERTICAL);
  QCOMPARE(separation_spy.at(0), (QVariantList{single, QVariant::fromValue(PatternSeparation::VERTICAL)}));
  QCOMPARE(model.get_pattern_frames(single),
           (QList<QRect>{QRect(32, 0, 16, 16), QRect(32, 16, 16, 16), QRect(32, 32, 16, 16)}));
  QCOMPARE(model.get_pattern_frames_bounding_box(single), QRect(32, 0, 16, 48));

  // Going back to one frame keeps only frame 0.
  model.set_pattern_num_frames(single, 1);
  QCOMPARE(model.get_pattern_frames(single), QList<QRect>{QRect(32, 0, 16, 16)});
  QVERIFY(!model.is_pattern_multi_frame(single));
}

// g1 has a single frame. A zero delay is still refused, but a valid delay and the mirror loop are
// silently ignored, with no signal. Reading back gives the default delay and no mirror loop.
void TestTilesetModel::frame_delay_and_mirror_loop_need_several_frames() {
  TilesetQuest quest;
  quest.write_tileset("main", make_main_tileset());
  TilesetModel model(quest.get_quest(), "main");
  const int single = model.id_to_index("g1");
  QSignalSpy delay_spy(&model, &TilesetModel::pattern_frame_delay_changed);
  QSignalSpy mirror_spy(&model, &TilesetModel::pattern_mirror_loop_changed);

  QCOMPARE(exception_message([&]() { model.set_pattern_frame_delay(single, 0); }),
           QString("Invalid frame delay"));
  model.set_pattern_frame_delay(single, 40);
  model.set_pattern_mirror_loop(single, true);
  QCOMPARE(delay_spy.count() + mirror_spy.count(), 0);
  QCOMPARE(model.get_pattern_frame_delay(single), Velmora::TilePatternData::default_frame_delay);
  QVERIFY(!model.is_pattern_mirror_loop(single));
}

// The is_common queries return true only when every listed row has the same value, and then they
// write it to the output argument. Border cases are checked too: empty lists and single-frame
// patterns among animated ones.
void TestTilesetModel::common_values() {
  TilesetQuest quest;
  quest.write_tileset("main", make_main_tileset());
  TilesetModel model(quest.get_quest(), "main");
  const int anim_h = model.id_to_index("anim_h");
  const int anim_v = model.id_to_index("anim_v");
  const int g0 = model.id_to_index("g0");
  const int g3 = model.id_to_index("g3");
  const int g4 = model.id_to_index("g4");

  Ground ground = Ground::HOLE;
  // An empty list has no common value, and the output argument keeps what it held, HOLE.
  QVERIFY(!model.is_common_pattern_ground({}, ground));
  QCOMPARE(ground, Ground::HOLE);
  // are_patterns_multi_frame of an empty list is true, since no listed pattern has a single frame.
  QVERIFY(model.are_patterns_multi_frame({}));
  QVERIFY(model.are_patterns_multi_frame({anim_h, anim_v}));
  QVERIFY(!model.are_patterns_multi_frame({anim_h, g0}));

  int layer = -1;
  // g0's layer is 0%3 = 0 and g3's is 3%3 = 0, so both share 0. g4's layer is 1, so g0 and g4
  // differ.
  QVERIFY(model.is_common_pattern_default_layer({g0, g3}, layer));
  QCOMPARE(layer, 0);
  QVERIFY(!model.is_common_pattern_default_layer({g0, g4}, layer));
  PatternRepeatMode repeat_mode;
  // The repeat mode is N%4, and both 0 and 4 give 0, ALL.
  QVERIFY(model.is_common_pattern_repeat_mode({g0, g4}, repeat_mode));
  QCOMPARE(repeat_mode, PatternRepeatMode::ALL);
  PatternScrolling scrolling;
  QVERIFY(model.is_common_pattern_scrolling({g0, g3}, scrolling));
  QCOMPARE(scrolling, PatternScrolling::NONE);
  int num_frames = 0;
  // anim_h has 3 frames and anim_v has 2, so they have no common count. g0 and g3 both have 1.
  QVERIFY(!model.is_common_pattern_num_frames({anim_h, anim_v}, num_frames));
  QVERIFY(model.is_common_pattern_num_frames({g0, g3}, num_frames));
  QCOMPARE(num_frames, 1);
  PatternSeparation separation;
  // anim_h is horizontal and anim_v vertical. A single-frame pattern counts as horizontal, so
  // anim_h and g0 agree.
  QVERIFY(!model.is_common_pattern_separation({anim_h, anim_v}, separation));
  QVERIFY(model.is_common_pattern_separation({anim_h, g0}, separation));
  QCOMPARE(separation, PatternSeparation::HORIZONTAL);

  // Delay and mirror loop: only among animated patterns.
  model.set_pattern_frame_delay(anim_v, 100);
  int delay = 0;
  // Once anim_v also has a delay of 100 the two animated patterns share it. Adding single-frame
  // g0, or giving an empty list, makes it false.
  QVERIFY(model.is_common_pattern_frame_delay({anim_h, anim_v}, delay));
  QCOMPARE(delay, 100);
  QVERIFY(!model.is_common_pattern_frame_delay({anim_h, g0}, delay));
  QVERIFY(!model.is_common_pattern_frame_delay({}, delay));
  bool mirror_loop = false;
  // anim_h alone has the mirror loop on. anim_v has it off, so the pair differs, and single-frame
  // g0 never has a common value.
  QVERIFY(model.is_common_pattern_mirror_loop({anim_h}, mirror_loop));
  QVERIFY(mirror_loop);
  QVERIFY(!model.is_common_pattern_mirror_loop({anim_h, anim_v}, mirror_loop));
  QVERIFY(!model.is_common_pattern_mirror_loop({g0}, mirror_loop));
}

// Moving a pattern or changing its box to the values it has emits nothing. A real change emits
// pattern_position_changed for the row and dataChanged for just that row.
void TestTilesetModel::position_and_box_changes() {
  TilesetQuest quest;
  quest.write_tileset("main", make_main_tileset());
  quest.write_image("main", make_tiles_image(256, 128));
  TilesetModel model(quest.get_quest(), "main");
  const int anim = model.id_to_index("anim_h");
  const int g0 = model.id_to_index("g0");
  QSignalSpy position_spy(&model, &TilesetModel::pattern_position_changed);
  QSignalSpy data_spy(&model, &QAbstractItemModel::dataChanged);

  model.set_pattern_position(anim, QPoint(0, 64));
  model.set_pattern_box(g0, QRect(0, 0, 16, 16));
  QCOMPARE(position_spy.count() + data_spy.count(), 0);

  // Frames keep their gaps.
  Velmora::TilesetData gaps;
  Velmora::TilePatternData pattern;
  // The pattern's frames are at x = 0 and x = 24, 16 pixels apart. Moving to (16, 40) shifts both
  // by the same amount, so they land at x = 16 and x = 40 with the gap kept.
  pattern.set_frames({Velmora::Rectangle(0, 0, 8, 8), Velmora::Rectangle(24, 0, 8, 8)});
  gaps.add_pattern("gap", pattern);
  quest.write_tileset("gaps", gaps);
  TilesetModel gap_model(quest.get_quest(), "gaps");
  gap_model.set_pattern_position(0, QPoint(16, 40));
  QCOMPARE(gap_model.get_pattern_frames(0), (QList<QRect>{QRect(16, 40, 8, 8), QRect(40, 40, 8, 8)}));

  // anim_h moves from (0, 64) to (8, 96), and its three frames follow at x = 8, 24 and 40.
  model.set_pattern_position(anim, QPoint(8, 96));
  QCOMPARE(position_spy.at(0), QVariantList{anim});
  QCOMPARE(data_spy.count(), 1);
  // Both ends of the dataChanged range are anim_h's own index, so only that one row redraws.
  QCOMPARE(data_spy.at(0).at(0).toModelIndex(), model.index(anim));
  QCOMPARE(data_spy.at(0).at(1).toModelIndex(), model.index(anim));
  QCOMPARE(model.get_pattern_frames(anim),
           (QList<QRect>{QRect(8, 96, 16, 16), QRect(24, 96, 16, 16), QRect(40, 96, 16, 16)}));

  // set_pattern_box changes size as well as position. It also emits pattern_position_changed (2 in
  // all) and dataChanged, and the picture takes the new 24x8 size.
  model.set_pattern_box(g0, QRect(8, 8, 24, 8));
  QCOMPARE(position_spy.count(), 2);
  QCOMPARE(data_spy.count(), 2);
  QCOMPARE(model.get_pattern_frame(g0), QRect(8, 8, 24, 8));
  QCOMPARE(model.get_pattern_image(g0).size(), QSize(24, 8));
}

// Icons are 32x32. Each row gives a frame, the part of the icon the picture covers, and the offset
// in the frame of the pixel drawn at that part's top left. The rest of the icon is transparent.
void TestTilesetModel::pattern_icons_data() {
  QTest::addColumn<QRect>("frame");
  QTest::addColumn<QRect>("drawn");    // where the picture lies in the icon
  QTest::addColumn<QPoint>("source");  // the frame's pixel shown at the top left of the drawn part
  QTest::newRow("16x16 fills") << QRect(0, 0, 16, 16) << QRect(0, 0, 32, 32) << QPoint(0, 0);
  // An 8x8 frame is doubled to 16x16 and centred: (32 − 16) / 2 = 8.
  QTest::newRow("8x8 doubled and centred") << QRect(8, 8, 8, 8) << QRect(8, 8, 16, 16) << QPoint(0, 0);
  // 24x16 is kept at its own size and centred: (32 − 24) / 2 = 4 and (32 − 16) / 2 = 8.
  QTest::newRow("24x16 kept") << QRect(0, 0, 24, 16) << QRect(4, 8, 24, 16) << QPoint(0, 0);
  QTest::newRow("48x48 reduced") << QRect(0, 0, 48, 48) << QRect(0, 0, 32, 32) << QPoint(0, 0);
  // 16x64 is halved to 8x32 and centred across: (32 − 8) / 2 = 12.
  QTest::newRow("16x64 reduced") << QRect(0, 0, 16, 64) << QRect(12, 0, 8, 32) << QPoint(0, 0);
  // 64x16 is not shrunk. The middle 32 columns of the 64 (from column 16) are shown at full size
  // and centred down: (32 − 16) / 2 = 8.
  QTest::newRow("64x16 middle columns") << QRect(0, 0, 64, 16) << QRect(0, 8, 32, 16) << QPoint(16, 0);
  // 17x17 is kept as it is. The margin (32 − 17) / 2 rounds down to 7, leaving 8 on the other
  // side.
  QTest::newRow("17x17 odd margin") << QRect(0, 0, 17, 17) << QRect(7, 7, 17, 17) << QPoint(0, 0);
}

// Checks the icon size, that DecorationRole gives the same picture and DisplayRole gives nothing,
// that alpha is exactly 255 inside the drawn part and 0 everywhere else, and that the drawn part's
// first pixel is the expected frame pixel.
void TestTilesetModel::pattern_icons() {
  QFETCH(QRect, frame);
  QFETCH(QRect, drawn);
  QFETCH(QPoint, source);

  TilesetQuest quest;
  Velmora::TilesetData tileset;
  tileset.add_pattern("p", Velmora::TilePatternData(Rectangle::to_velmora_rect(frame)));
  quest.write_tileset("main", tileset);
  quest.write_image("main", make_tiles_image(128, 128));
  TilesetModel model(quest.get_quest(), "main");

  const QPixmap icon = model.get_pattern_icon(0);
  QCOMPARE(icon.size(), QSize(32, 32));
  QCOMPARE(model.data(model.index(0), Qt::DecorationRole).value<QPixmap>().toImage(), icon.toImage());
  QVERIFY(!model.data(model.index(0), Qt::DisplayRole).isValid());
  const QImage image = icon.toImage().convertToFormat(QImage::Format_ARGB32);
  for (int y = 0; y < 32; ++y) {
    for (int x = 0; x < 32; ++x) {
      QCOMPARE(qAlpha(image.pixel(x, y)), drawn.contains(x, y) ? 255 : 0);
    }
  }
  // For "64x16 middle columns" the corner is (0, 0) + (16, 0), so the expected colour is (16, 0,
  // 200).
  const QPoint corner = frame.topLeft() + source;
  QCOMPARE(QColor(image.pixel(drawn.topLeft())), QColor(corner.x(), corner.y(), 200));
}

// The tiles image is written with alpha, without alpha, with a palette, and in grey. Even formats
// without an alpha channel must give transparent areas where a frame falls outside the image.
void TestTilesetModel::pictures_have_transparent_margins_data() {
  QTest::addColumn<int>("format");
  QTest::newRow("with alpha") << static_cast<int>(QImage::Format_ARGB32);
  QTest::newRow("without alpha") << static_cast<int>(QImage::Format_RGB32);
  QTest::newRow("palette") << static_cast<int>(QImage::Format_Indexed8);
  QTest::newRow("grey") << static_cast<int>(QImage::Format_Grayscale8);
}

void TestTilesetModel::pictures_have_transparent_margins() {
  QFETCH(int, format);
  TilesetQuest quest;
  Velmora::TilesetData tileset;
  // Half of it lies right of the 32x32 image, the other pattern is wholly outside.
  tileset.add_pattern("edge", Velmora::TilePatternData(Velmora::Rectangle(24, 0, 16, 16)));
  tileset.add_pattern("outside", Velmora::TilePatternData(Velmora::Rectangle(64, 64, 8, 8)));
  quest.write_tileset("main", tileset);
  quest.write_image("main", make_tiles_image(32, 32, static_cast<QImage::Format>(format)));
  TilesetModel model(quest.get_quest(), "main");

  const QImage edge =
      model.get_pattern_image(model.id_to_index("edge")).toImage().convertToFormat(QImage::Format_ARGB32);
  // The frame spans x = 24 to 39 on a 32-wide image, so its columns 0 to 7 (x = 24 to 31) are
  // opaque and columns 8 to 15 transparent.
  QCOMPARE(edge.size(), QSize(16, 16));
  QCOMPARE(qAlpha(edge.pixel(0, 0)), 255);
  QCOMPARE(qAlpha(edge.pixel(7, 15)), 255);
  QCOMPARE(qAlpha(edge.pixel(8, 0)), 0);
  QCOMPARE(qAlpha(edge.pixel(15, 15)), 0);

  // A pattern wholly outside the image still gets an icon, but one that is fully transparent.
  const QImage outside =
      model.get_pattern_icon(model.id_to_index("outside")).toImage().convertToFormat(QImage::Format_ARGB32);
  for (int y = 0; y < outside.height(); ++y) {
    for (int x = 0; x < outside.width(); ++x) {
      QCOMPARE(qAlpha(outside.pixel(x, y)), 0);
    }
  }
}

// Without a tiles image every picture is null. After reload_patterns_image the pictures exist. The
// all-frames picture is cached until the frames change, and the icon until the frame moves.
void TestTilesetModel::pictures_follow_the_frames() {
  TilesetQuest quest;
  quest.write_tileset("main", make_main_tileset());
  TilesetModel model(quest.get_quest(), "main");
  const int anim = model.id_to_index("anim_h");
  const int g1 = model.id_to_index("g1");

  // No tiles image: every picture is null, rows carry null decorations.
  QVERIFY(model.get_patterns_image().isNull());
  QVERIFY(model.get_pattern_image(g1).isNull());
  QVERIFY(model.get_pattern_icon(g1).isNull());
  QVERIFY(model.data(model.index(g1), Qt::DecorationRole).value<QPixmap>().isNull());

  quest.write_image("main", make_tiles_image(256, 128));
  model.reload_patterns_image();
  QCOMPARE(model.get_pattern_image(g1).size(), QSize(16, 16));
  // A single-frame pattern's all-frames picture is the very same pixmap as its one-frame picture:
  // the cache keys match.
  QCOMPARE(model.get_pattern_image_all_frames(g1).cacheKey(), model.get_pattern_image(g1).cacheKey());
  QCOMPARE(model.get_pattern_image(anim).size(), QSize(16, 16));
  const QPixmap all_frames = model.get_pattern_image_all_frames(anim);
  QCOMPARE(all_frames.size(), QSize(48, 16));
  // The all-frames picture is 48x16. Its last pixel (47, 15) comes from image pixel (47, 64 + 15),
  // which has the colour (47, 79, 200).
  QCOMPARE(QColor(all_frames.toImage().pixel(47, 15)), QColor(47, 79, 200));
  // Cached until the frames change.
  QCOMPARE(model.get_pattern_image_all_frames(anim).cacheKey(), all_frames.cacheKey());
  // Changing the frame count drops the cached all-frames picture, and the new one is 2 × 16 = 32
  // wide.
  model.set_pattern_num_frames(anim, 2);
  QCOMPARE(model.get_pattern_image_all_frames(anim).size(), QSize(32, 16));
  const qint64 icon_key = model.get_pattern_icon(g1).cacheKey();
  // A ground change leaves the frame alone, so the icon keeps its cache key. A move gives a new
  // icon cut at (100, 100).
  model.set_pattern_ground(g1, Ground::HOLE);
  QCOMPARE(model.get_pattern_icon(g1).cacheKey(), icon_key);
  model.set_pattern_position(g1, QPoint(100, 100));
  QVERIFY(model.get_pattern_icon(g1).cacheKey() != icon_key);
  QCOMPARE(QColor(model.get_pattern_image(g1).toImage().pixel(0, 0)), QColor(100, 100, 200));
}

void TestTilesetModel::outside_change_of_the_data_file_data() {
  QTest::addColumn<bool>("auto_refresh");
  QTest::newRow("automatic refresh") << true;
  QTest::newRow("no automatic refresh") << false;
}

// After an outside write, tileset_data_file_changed fires in both modes. Only with auto refresh
// does the model reload, with one reset, into the new rows, which sort as x1, x2, x10.
void TestTilesetModel::outside_change_of_the_data_file() {
  QFETCH(bool, auto_refresh);
  TilesetQuest quest;
  quest.write_tileset("main", make_main_tileset());
  TilesetModel model(quest.get_quest(), "main");
  model.set_auto_refresh_data_file(auto_refresh);
  QVERIFY(model.get_auto_refresh_data_file() == auto_refresh);
  QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
  QSignalSpy changed_spy(&model, &TilesetModel::tileset_data_file_changed);
  QSignalSpy reset_spy(&model, &QAbstractItemModel::modelReset);

  quest.write_tileset("main", make_tileset({"x2", "x10", "x1"}));
  // The model learns of the write asynchronously, so the test waits up to 3 seconds for the
  // signal.
  QVERIFY(changed_spy.wait(3000));
  QCOMPARE(changed_spy.count(), 1);
  if (auto_refresh) {
    QCOMPARE(reset_spy.count(), 1);
    QCOMPARE(row_ids(model), (QStringList{"x1", "x2", "x10"}));
  } else {
    QCOMPARE(reset_spy.count(), 0);
    QCOMPARE(row_ids(model), main_ids());
  }

  // The file is watched again after the change.
  quest.write_tileset("main", make_tileset({"y"}));
  QVERIFY(changed_spy.wait(3000));
  // A second outside write must be seen as well. Without auto refresh the rows stay the fixture's
  // even after two signals.
  QCOMPARE(row_ids(model), auto_refresh ? QStringList{"y"} : main_ids());
}

// When auto refresh meets a broken file the model logs a warning with the load message and keeps
// its state: no reset, the same rows, the same data.
void TestTilesetModel::failed_refresh_is_a_warning() {
  TilesetQuest quest;
  quest.write_tileset("main", make_main_tileset());
  TilesetModel model(quest.get_quest(), "main");
  QSignalSpy changed_spy(&model, &TilesetModel::tileset_data_file_changed);
  QSignalSpy reset_spy(&model, &QAbstractItemModel::modelReset);

  // The expected warning is registered before the write, so it is absorbed when it arrives. A
  // registered message that never arrives fails the test.
  QTest::ignoreMessage(
      QtWarningMsg,
      QRegularExpression("^Failed to refresh tileset: Cannot open tileset data file '.*main\\.dat'\n"
                         ".*main\\.dat:1: Unknown ground 'rock'"));
  write_file(quest.data_path("main"),
             "tile_pattern{\n  id = 'a', ground = 'rock', x = 0, y = 0, width = 8, height = 8 }\n");
  QVERIFY(changed_spy.wait(3000));
  QCOMPARE(reset_spy.count(), 0);
  QCOMPARE(row_ids(model), main_ids());
  QCOMPARE(model.get_pattern_ground(model.id_to_index("g12")), Ground::DEEP_WATER);
}

// One model's save is seen by every model on the same file, including the saving one. shared_model
// keeps auto refresh on and reloads, so it gets the new pattern.
void TestTilesetModel::save_wakes_the_other_instances() {
  TilesetQuest quest;
  quest.write_tileset("main", make_main_tileset());
  TilesetModel editor_model(quest.get_quest(), "main");
  editor_model.set_auto_refresh_data_file(false);
  TilesetModel shared_model(quest.get_quest(), "main");
  QSignalSpy editor_spy(&editor_model, &TilesetModel::tileset_data_file_changed);
  QSignalSpy shared_spy(&shared_model, &TilesetModel::tileset_data_file_changed);

  editor_model.create_pattern("new", QRect(0, 112, 16, 16));
  editor_model.save();
  // QTRY_COMPARE_WITH_TIMEOUT keeps the event loop running while it polls, which lets the
  // asynchronous notifications arrive.
  QTRY_COMPARE_WITH_TIMEOUT(shared_spy.count(), 1, 3000);
  QTRY_COMPARE_WITH_TIMEOUT(editor_spy.count(), 1, 3000);
  QVERIFY(shared_model.pattern_exists("new"));
  // editor_model has auto refresh off, so it simply keeps its own 22 + 1 patterns.
  QCOMPARE(editor_model.get_num_patterns(), 23);
}

// Replacing the tiles image makes the model reload its pictures and emit
// tileset_image_file_reloaded, without any data-file signal. Removing the image makes every
// picture null.
void TestTilesetModel::outside_change_of_the_tiles_image() {
  TilesetQuest quest;
  quest.write_tileset("main", make_main_tileset());
  quest.write_image("main", make_tiles_image(256, 128));
  TilesetModel model(quest.get_quest(), "main");
  model.set_auto_refresh_data_file(false);
  const int g1 = model.id_to_index("g1");
  // g1's frame is at (16, 0), so its first pixel has the colour (16, 0, 200) before the image is
  // replaced.
  QCOMPARE(QColor(model.get_pattern_image(g1).toImage().pixel(0, 0)), QColor(16, 0, 200));
  QSignalSpy reloaded_spy(&model, &TilesetModel::tileset_image_file_reloaded);
  QSignalSpy data_spy(&model, &TilesetModel::tileset_data_file_changed);

  QImage red(256, 128, QImage::Format_RGB32);
  red.fill(Qt::red);
  quest.write_image("main", red);
  QVERIFY(reloaded_spy.wait(3000));
  QCOMPARE(QColor(model.get_pattern_image(g1).toImage().pixel(0, 0)), QColor(Qt::red));
  QCOMPARE(data_spy.count(), 0);

  // A removed image leaves null pictures.
  QVERIFY(QFile::remove(quest.image_path("main")));
  QVERIFY(reloaded_spy.wait(3000));
  QVERIFY(model.get_patterns_image().isNull());
  QVERIFY(model.get_pattern_image(g1).isNull());
  // A border-set icon also becomes null once the image is gone.
  QVERIFY(model.get_border_set_icon("cliff").isNull());
}

// The whole life of a border set: creating it, filling its twelve slots, clearing a slot, the
// inner flag, renaming, deleting, and reading the result back from the saved file.
void TestTilesetModel::border_sets_created_renamed_filled_and_deleted() {
  TilesetQuest quest;
  quest.write_tileset("main", make_main_tileset());
  TilesetModel model(quest.get_quest(), "main");
  model.set_auto_refresh_data_file(false);
  QSignalSpy created_spy(&model, &TilesetModel::border_set_created);
  QSignalSpy deleted_spy(&model, &TilesetModel::border_set_deleted);
  QSignalSpy renamed_spy(&model, &TilesetModel::border_set_id_changed);
  QSignalSpy pattern_spy(&model, &TilesetModel::border_set_pattern_changed);
  QSignalSpy inner_spy(&model, &TilesetModel::border_set_inner_changed);

  model.create_border_set("wall_9");
  QCOMPARE(created_spy.at(0), QVariantList{"wall_9"});
  model.create_border_set("wall_10");
  // By bytes, unlike the rows of patterns.
  QCOMPARE(model.get_border_set_ids(), (QStringList{"Beach", "cliff", "wall_10", "wall_9"}));
  QCOMPARE(model.get_num_border_sets(), 4);
  // A new border set has twelve empty slots and is not inner. Its patterns "exist" because no slot
  // names a missing pattern.
  QCOMPARE(model.get_border_set_patterns("wall_9"), QStringList(12, QString()));
  QVERIFY(!model.is_border_set_inner("wall_9"));
  QVERIFY(model.border_set_patterns_exist("wall_9"));

  // The list fills the slots from the first kind on, g0, g1 and g2 into kinds 0, 1 and 2, with one
  // signal per slot that changed. The second signal is for TOP, so TOP is kind 1.
  model.set_border_set_patterns("wall_9", {"g0", "g1", "g2"});
  QCOMPARE(pattern_spy.count(), 3);
  QCOMPARE(pattern_spy.at(1), (QVariantList{"wall_9", QVariant::fromValue(BorderKind::TOP), "g1"}));
  // Only the first twelve of fourteen names are kept. All twelve slots change, so 3 + 12 = 15
  // signals.
  model.set_border_set_patterns("wall_9",
                                {"a", "b", "c", "d", "e", "f", "g", "h", "i", "j", "k", "l", "m", "n"});
  QCOMPARE(model.get_border_set_patterns("wall_9"),
           (QStringList{"a", "b", "c", "d", "e", "f", "g", "h", "i", "j", "k", "l"}));
  QCOMPARE(pattern_spy.count(), 15);
  // A shorter list changes only the first slots and leaves the rest as they were. "c" to "l" are
  // not pattern ids, so the border set now names missing patterns.
  model.set_border_set_patterns("wall_9", {"g0", "g1"});
  QCOMPARE(model.get_border_set_patterns("wall_9"),
           (QStringList{"g0", "g1", "c", "d", "e", "f", "g", "h", "i", "j", "k", "l"}));
  QVERIFY(!model.border_set_patterns_exist("wall_9"));
  pattern_spy.clear();
  // TOP already holds g1, so nothing is emitted. The empty string then clears LEFT, and its signal
  // carries an empty QString.
  model.set_border_set_pattern("wall_9", BorderKind::TOP, "g1");
  QCOMPARE(pattern_spy.count(), 0);
  model.set_border_set_pattern("wall_9", BorderKind::LEFT, "");
  QCOMPARE(pattern_spy.at(0), (QVariantList{"wall_9", QVariant::fromValue(BorderKind::LEFT), QString()}));
  QVERIFY(!model.has_border_set_pattern("wall_9", BorderKind::LEFT));
  QVERIFY(model.has_border_set_pattern("wall_9", BorderKind::TOP));
  QCOMPARE(model.get_border_set_pattern("wall_9", BorderKind::LEFT), QString());

  // The new set is not inner yet, so setting false emits nothing.
  model.set_border_set_inner("wall_9", false);
  QCOMPARE(inner_spy.count(), 0);
  model.set_border_set_inner("wall_9", true);
  QCOMPARE(inner_spy.at(0), (QVariantList{"wall_9", true}));

  // Renaming carries the inner flag and the patterns over to the new id, and the old id no longer
  // exists.
  model.set_border_set_id("wall_9", "rock");
  QCOMPARE(renamed_spy.at(0), (QVariantList{"wall_9", "rock"}));
  QVERIFY(!model.border_set_exists("wall_9"));
  QVERIFY(model.is_border_set_inner("rock"));
  QCOMPARE(model.get_border_set_pattern("rock", BorderKind::TOP), QString("g1"));

  model.delete_border_set("wall_10");
  QCOMPARE(deleted_spy.at(0), QVariantList{"wall_10"});
  model.save();

  // After saving, the reread list is in byte order, so "rock" comes after "cliff" and wall_10 is
  // gone.
  TilesetModel reread(quest.get_quest(), "main");
  QCOMPARE(reread.get_border_set_ids(), (QStringList{"Beach", "cliff", "rock"}));
  QCOMPARE(reread.get_border_set_patterns("rock"), model.get_border_set_patterns("rock"));
  QVERIFY(reread.is_border_set_inner("rock"));
}

// Each row is a call that must fail, with its exact message. Unlike a pattern rename, renaming a
// border set to its own id is refused as an id already in use.
void TestTilesetModel::border_set_errors_data() {
  using Call = std::function<void(TilesetModel&)>;
  QTest::addColumn<Call>("call");
  QTest::addColumn<QString>("message");
  QTest::newRow("create existing") << Call([](TilesetModel& m) { m.create_border_set("cliff"); })
                                   << "Contour already exists: 'cliff'";
  QTest::newRow("create invalid") << Call([](TilesetModel& m) { m.create_border_set("a'b"); })
                                  << "Invalid contour id: 'a'b'";
  QTest::newRow("create empty") << Call([](TilesetModel& m) { m.create_border_set(""); })
                                << "Invalid contour id: ''";
  QTest::newRow("delete missing") << Call([](TilesetModel& m) { m.delete_border_set("none"); })
                                  << "No such contour: 'none'";
  QTest::newRow("rename missing") << Call([](TilesetModel& m) { m.set_border_set_id("none", "x"); })
                                  << "No such contour: 'none'";
  QTest::newRow("rename to invalid") << Call([](TilesetModel& m) { m.set_border_set_id("cliff", "a\nb"); })
                                     << "Invalid contour id: 'a\nb'";
  QTest::newRow("rename to itself") << Call([](TilesetModel& m) { m.set_border_set_id("cliff", "cliff"); })
                                    << "Contour id already in use: 'cliff'";
  QTest::newRow("rename to another") << Call([](TilesetModel& m) { m.set_border_set_id("cliff", "Beach"); })
                                     << "Contour id already in use: 'Beach'";
  QTest::newRow("pattern of missing")
      << Call([](TilesetModel& m) { m.get_border_set_pattern("x", BorderKind::TOP); })
      << "No such contour: 'x'";
  QTest::newRow("set pattern of missing")
      << Call([](TilesetModel& m) { m.set_border_set_pattern("x", BorderKind::TOP, "g1"); })
      << "No such contour: 'x'";
  QTest::newRow("patterns of missing")
      << Call([](TilesetModel& m) { m.get_border_set_patterns("x"); }) << "No such contour: 'x'";
  QTest::newRow("set patterns of missing")
      << Call([](TilesetModel& m) { m.set_border_set_patterns("x", {}); }) << "No such contour: 'x'";
  QTest::newRow("inner of missing") << Call([](TilesetModel& m) { m.is_border_set_inner("x"); })
                                    << "No such contour: 'x'";
  QTest::newRow("set inner of missing")
      << Call([](TilesetModel& m) { m.set_border_set_inner("x", true); }) << "No such contour: 'x'";
  QTest::newRow("has pattern of missing")
      << Call([](TilesetModel& m) { m.has_border_set_pattern("x", BorderKind::TOP); })
      << "No such contour: 'x'";
}

// After the error, save() must write exactly the bytes the fixture wrote, so the failed call
// changed nothing.
void TestTilesetModel::border_set_errors() {
  QFETCH(std::function<void(TilesetModel&)>, call);
  QFETCH(QString, message);
  TilesetQuest quest;
  quest.write_tileset("main", make_main_tileset());
  const QByteArray before = read_file(quest.data_path("main"));
  TilesetModel model(quest.get_quest(), "main");
  model.set_auto_refresh_data_file(false);
  QCOMPARE(exception_message([&]() { call(model); }), message);
  model.save();
  QCOMPARE(read_file(quest.data_path("main")), before);
}

// A border set's picture and icon are those of the pattern in its TOP slot: cliff's TOP is g1, so
// the cache keys match. Unknown border sets give null pictures instead of throwing.
void TestTilesetModel::border_set_patterns_and_pictures() {
  TilesetQuest quest;
  quest.write_tileset("main", make_main_tileset());
  quest.write_image("main", make_tiles_image(256, 128));
  TilesetModel model(quest.get_quest(), "main");
  model.set_auto_refresh_data_file(false);

  QVERIFY(!model.border_set_patterns_exist("missing"));
  QVERIFY(model.border_set_patterns_exist("cliff"));
  QCOMPARE(model.get_border_set_image("cliff").cacheKey(),
           model.get_pattern_image(model.id_to_index("g1")).cacheKey());
  QCOMPARE(model.get_border_set_icon("cliff").cacheKey(),
           model.get_pattern_icon(model.id_to_index("g1")).cacheKey());
  QVERIFY(model.get_border_set_icon("missing").isNull());
  QVERIFY(model.get_border_set_image("missing").isNull());

  // Only the top side gives the picture.
  model.set_border_set_pattern("Beach", BorderKind::RIGHT, "g3");
  // Beach has no TOP pattern, so its icon stays null even after RIGHT is set.
  QVERIFY(model.get_border_set_icon("Beach").isNull());

  // A deleted pattern stays in the contour, which then names a missing pattern.
  model.delete_pattern(model.id_to_index("g2"));
  // Deleting a pattern does not clear the border-set slots that name it, so cliff still lists g2
  // and its patterns no longer all exist.
  QCOMPARE(model.get_border_set_pattern("cliff", BorderKind::RIGHT), QString("g2"));
  QVERIFY(!model.border_set_patterns_exist("cliff"));
  model.set_border_set_pattern("cliff", BorderKind::TOP, "g2");
  // With TOP naming the deleted g2 there is no picture to show, so the icon is null.
  QVERIFY(model.get_border_set_icon("cliff").isNull());
}

// Test entry point. Including the .moc file is required because the Q_OBJECT class is declared
// inside this .cpp.
VELMORA_TEST_MAIN(TestTilesetModel)
#include "test_tileset_model.moc"
