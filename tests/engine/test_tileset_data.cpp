// The engine's tileset data: file layout, checks on import and export, patterns and contours.
#include "engine/data_round_trip.h"
#include "support/test_support.h"

#include <velmora/border_kind.h>
#include <velmora/debug.h>
#include <velmora/ground.h>
#include <velmora/lua_importer.h>
#include <velmora/pattern_repeat_mode.h>
#include <velmora/pattern_scrolling.h>
#include <velmora/tileset_data.h>

#include <QTemporaryDir>

using namespace Velmora;

using TilesetChange = std::function<bool(TilesetData&)>;
// Registering the std::function type lets QTest data columns hold it; addColumn<TilesetChange> and
// QFETCH in the change test need this.
Q_DECLARE_METATYPE(TilesetChange)

namespace {

/** A tileset in the layout that the engine writes, with one pattern per ground and every property. */
QByteArray fixture_text() {
  // The text must be exactly what export_to_buffer writes, because the round-trip test compares
  // the bytes. Fields left at their defaults are therefore absent, and entries come in id byte
  // order: the ground_ ids sort before lava_flow, waterfall and wide, and cliff sorts before
  // empty.
  QByteArray text =
      "background_color{\n"
      "  red = 32,\n"
      "  green = 64,\n"
      "  blue = 128,\n"
      "  alpha = 255,\n"
      "}\n\n";
  // i walks the ground names in enum order, starting at 0. This is why the read test can compare
  // static_cast<int>(get_ground()) with i.
  int i = 0;
  for (const auto& kvp : EnumInfoTraits<Ground>::names()) {
    // Each pattern has one frame, so it is written with x, y, width and height instead of a frames
    // list. It has no repeat_mode or scrolling, and reads back as ALL and NONE. Worked case i = 4:
    // id "ground_04", default_layer 4 % 3 - 1 = 0, x = 64. Case i = 0: layer -1. Case i = 2: layer
    // 1.
    text += QString(
                "tile_pattern{\n"
                "  id = \"ground_%1\",\n"
                "  ground = \"%2\",\n"
                "  default_layer = %3,\n"
                "  x = %4,\n"
                "  y = 0,\n"
                "  width = 16,\n"
                "  height = 16,\n"
                "}\n\n")
                .arg(i, 2, 10, QChar('0'))
                .arg(QString::fromStdString(kvp.second))
                .arg(i % 3 - 1)
                .arg(i * 16)
                .toUtf8();
    // ++i is the counter behind the id, layer and x of the next ground; it ends at the number of
    // ground names, 20.
    ++i;
  }
  // These three patterns cover the non-default properties: several frames with a delay and mirror
  // loop, the other repeat modes and scrollings, and a single frame wider than its neighbours. The
  // cliff contour names "gone", which is not a pattern id, to show that contours are not checked
  // against patterns. The "empty" contour has only its inner flag.
  text +=
      "tile_pattern{\n"
      "  id = \"lava_flow\",\n"
      "  ground = \"lava\",\n"
      "  default_layer = 0,\n"
      "  repeat_mode = \"horizontal\",\n"
      "  scrolling = \"parallax\",\n"
      "  frames = {\n"
      "    { x = 0, y = 32, width = 16, height = 8 },\n"
      "    { x = 16, y = 32, width = 16, height = 8 },\n"
      "    { x = 32, y = 32, width = 16, height = 8 },\n"
      "  },\n"
      "  frame_delay = 120,\n"
      "  mirror_loop = true,\n"
      "}\n\n"
      "tile_pattern{\n"
      "  id = \"waterfall\",\n"
      "  ground = \"deep_water\",\n"
      "  default_layer = 1,\n"
      "  repeat_mode = \"none\",\n"
      "  scrolling = \"self\",\n"
      "  frames = {\n"
      "    { x = 64, y = 48, width = 16, height = 16 },\n"
      "    { x = 64, y = 64, width = 16, height = 16 },\n"
      "  },\n"
      "  frame_delay = 250,\n"
      "  mirror_loop = false,\n"
      "}\n\n"
      "tile_pattern{\n"
      "  id = \"wide\",\n"
      "  ground = \"wall\",\n"
      "  default_layer = 2,\n"
      "  repeat_mode = \"vertical\",\n"
      "  x = 0,\n"
      "  y = 80,\n"
      "  width = 64,\n"
      "  height = 16,\n"
      "}\n\n"
      "border_set{\n"
      "  id = \"cliff\",\n"
      "  inner = true,\n"
      "  right = \"ground_02\",\n"
      "  top = \"ground_03\",\n"
      "  bottom_right_concave = \"gone\",\n"
      "}\n\n"
      "border_set{\n"
      "  id = \"empty\",\n"
      "  inner = false,\n"
      "}\n\n";
  // The result is rebuilt on every call, so tests can compare two calls' output or change one copy
  // without touching another.
  return text;
}

// Building from the data pointer and the size keeps any embedded zero bytes, which a plain
// C-string conversion would cut off.
std::string to_std(const QByteArray& bytes) {
  return std::string(bytes.constData(), static_cast<size_t>(bytes.size()));
}

// This formats the last import or export error for QVERIFY2 messages and contains() checks, in the
// text form that get_last_error().to_string() produces.
QString error_of(const LuaData& data) {
  return QString::fromStdString(data.get_last_error().to_string());
}

}  // namespace

// Each *_data slot fills the rows for the slot of the same name without the suffix; QTest pairs
// them by that naming rule.
class TestTilesetData : public QObject {
  Q_OBJECT

private slots:
  void fixture_reads_every_property();
  void unchanged_data_is_written_byte_identical();
  void empty_file_is_a_tileset_without_patterns();
  void bad_files_are_refused_with_file_and_line_data();
  void bad_files_are_refused_with_file_and_line();
  void of_several_wrong_fields_the_first_checked_is_named_data();
  void of_several_wrong_fields_the_first_checked_is_named();
  void values_that_cannot_be_read_back_are_refused_data();
  void values_that_cannot_be_read_back_are_refused();
  void patterns_are_added_renamed_and_removed();
  void border_sets_are_added_renamed_and_filled();
  void frame_changes_keep_one_size();
  void name_tables_are_the_file_names();
};

void TestTilesetData::fixture_reads_every_property() {
  TilesetData tileset;
  // The parse error is printed if the fixture is refused, so a layout change in the reader shows
  // its reason instead of a bare failure.
  QVERIFY2(tileset.import_from_buffer(to_std(fixture_text()), "fixture.dat"), qPrintable(error_of(tileset)));

  QCOMPARE(tileset.get_background_color(), Color(32, 64, 128, 255));
  // The count is 23: 20 ground patterns from the loop, plus lava_flow, waterfall and wide.
  QCOMPARE(tileset.get_num_patterns(), 23);
  for (int i = 0; i < 20; ++i) {
    const TilePatternData& pattern =
        tileset.get_pattern(QString("ground_%1").arg(i, 2, 10, QChar('0')).toStdString());
    // The cast to int equals i only because the loop in fixture_text follows the enum order of the
    // names table.
    QCOMPARE(static_cast<int>(pattern.get_ground()), i);
    QCOMPARE(pattern.get_default_layer(), i % 3 - 1);
    QCOMPARE(pattern.get_frame(), Rectangle(i * 16, 0, 16, 16));
    QVERIFY(!pattern.is_multi_frame());
    // Neither field appears in these entries, so the reader's defaults are what is checked here.
    QCOMPARE(pattern.get_repeat_mode(), PatternRepeatMode::ALL);
    QCOMPARE(pattern.get_scrolling(), PatternScrolling::NONE);
  }

  const TilePatternData& lava = tileset.get_pattern("lava_flow");
  QCOMPARE(lava.get_ground(), Ground::LAVA);
  QCOMPARE(lava.get_repeat_mode(), PatternRepeatMode::HORIZONTAL);
  QCOMPARE(lava.get_scrolling(), PatternScrolling::PARALLAX);
  QCOMPARE(lava.get_num_frames(), 3);
  // The index is 2, so this is the third listed frame, at x = 32.
  QCOMPARE(lava.get_frames()[2], Rectangle(32, 32, 16, 8));
  QCOMPARE(lava.get_frame_delay(), 120);
  QVERIFY(lava.is_mirror_loop());

  const TilePatternData& waterfall = tileset.get_pattern("waterfall");
  QCOMPARE(waterfall.get_repeat_mode(), PatternRepeatMode::NONE);
  QCOMPARE(waterfall.get_scrolling(), PatternScrolling::SELF);
  QCOMPARE(waterfall.get_frames()[1], Rectangle(64, 64, 16, 16));
  QVERIFY(!waterfall.is_mirror_loop());
  QCOMPARE(tileset.get_pattern("wide").get_repeat_mode(), PatternRepeatMode::VERTICAL);

  QCOMPARE(tileset.get_num_border_sets(), 2);
  const BorderSet& cliff = tileset.get_border_set("cliff");
  QVERIFY(cliff.is_inner());
  QCOMPARE(cliff.get_pattern(BorderKind::RIGHT), std::string("ground_02"));
  QCOMPARE(cliff.get_pattern(BorderKind::TOP), std::string("ground_03"));
  // A contour may name a pattern that no longer exists.
  QCOMPARE(cliff.get_pattern(BorderKind::BOTTOM_RIGHT_CONCAVE), std::string("gone"));
  // A kind that the file does not mention is reported as having no pattern, not as an empty name.
  QVERIFY(!cliff.has_pattern(BorderKind::LEFT));
  QVERIFY(!tileset.get_border_set("empty").is_inner());
}

// The engine's writer must give back the fixture unchanged, and re-reading its own output must
// give the same bytes again.
void TestTilesetData::unchanged_data_is_written_byte_identical() {
  TilesetData tileset;
  QVERIFY(tileset.import_from_buffer(to_std(fixture_text()), "fixture.dat"));
  std::string exported;
  QVERIFY(tileset.export_to_buffer(exported));
  // A byte-for-byte comparison makes every spacing, field order and default omission in
  // fixture_text part of the contract.
  QCOMPARE(QByteArray::fromStdString(exported), fixture_text());

  // Through a file too, and a second generation stays the same.
  QTemporaryDir dir;
  // The QTemporaryDir deletes its folder when dir goes out of scope at the end of the test.
  const std::string path = (dir.path() + "/fixture.dat").toStdString();
  QVERIFY(tileset.export_to_file(path));
  TilesetData reread;
  QVERIFY(reread.import_from_file(path));
  std::string exported_again;
  QVERIFY(reread.export_to_buffer(exported_again));
  // The second export is compared with the first one, not with the fixture, so a file round trip
  // may not drift.
  QCOMPARE(exported_again, exported);
}

void TestTilesetData::empty_file_is_a_tileset_without_patterns() {
  TilesetData tileset;
  // The fixture is loaded first so the next import has contents to replace. The counts of zero
  // below prove that importing clears old data instead of merging with it.
  QVERIFY(tileset.import_from_buffer(to_std(fixture_text()), "fixture.dat"));
  QVERIFY2(tileset.import_from_buffer("", "empty.dat"), qPrintable(error_of(tileset)));
  QCOMPARE(tileset.get_num_patterns(), 0);
  QCOMPARE(tileset.get_num_border_sets(), 0);
  // With no background_color entry, the colour falls back to black.
  QCOMPARE(tileset.get_background_color(), Color::black);

  std::string exported;
  QVERIFY(tileset.export_to_buffer(exported));
  // Even an empty tileset writes its background colour block, with alpha 255, and nothing else.
  QCOMPARE(QByteArray::fromStdString(exported),
           QByteArray("background_color{\n  red = 0,\n  green = 0,\n  blue = 0,\n  alpha = 255,\n}\n\n"));
}

// Each row gives a bad file, the line the error must point at, and a part of the message that must
// appear in it.
void TestTilesetData::bad_files_are_refused_with_file_and_line_data() {
  QTest::addColumn<QByteArray>("content");
  QTest::addColumn<int>("line");
  QTest::addColumn<QString>("expected_message");

  const QByteArray ok_pattern =
      "tile_pattern{ id = 'a', ground = 'wall', x = 0, y = 0, width = 8, height = 8 }\n";

  QTest::newRow("unknown ground")
      << ok_pattern + "tile_pattern{ id = 'b', ground = 'rock', x = 0, y = 0, width = 8, height = 8 }\n"
      << 2 << "Unknown ground 'rock' in tile_pattern 'b'";
  QTest::newRow("ground names are exact")
      << ok_pattern + "\ntile_pattern{ id = 'b', ground = 'Wall', x = 0, y = 0, width = 8, height = 8 }\n"
      << 3 << "Unknown ground 'Wall'";
  QTest::newRow("missing ground") << QByteArray(
                                         "tile_pattern{ id = 'b', x = 0, y = 0, width = 8, height = 8 }\n")
                                  << 1 << "Missing field 'ground' in tile_pattern 'b'";
  QTest::newRow("ground number")
      << QByteArray("tile_pattern{ id = 'b', ground = 2, x = 0, y = 0, width = 8, height = 8 }\n") << 1
      << "Bad field 'ground' in tile_pattern (string expected, got number)";
  QTest::newRow("unknown repeat mode") << QByteArray(
                                              "tile_pattern{ id = 'b', ground = 'wall', repeat_mode = "
                                              "'both', x = 0, y = 0, width = 8, height = 8 }\n")
                                       << 1 << "Unknown pattern repeat mode 'both'";
  QTest::newRow("unknown scrolling") << QByteArray(
                                            "tile_pattern{ id = 'b', ground = 'wall', scrolling = 'fast', x "
                                            "= 0, y = 0, width = 8, height = 8 }\n")
                                     << 1 << "Unknown pattern scrolling 'fast'";
  QTest::newRow("zero width")
      << QByteArray("tile_pattern{ id = 'b', ground = 'wall', x = 0, y = 0, width = 0, height = 8 }\n") << 1
      << "Bad frame in tile_pattern 'b'";
  QTest::newRow("negative height")
      << QByteArray("tile_pattern{ id = 'b', ground = 'wall', x = 0, y = 0, width = 8, height = -8 }\n") << 1
      << "Bad frame in tile_pattern 'b'";
  // 2000000000 fits in an int, yet it is refused as a bad frame rather than as out of range. Frame
  // coordinates thus have their own tighter limit.
  QTest::newRow("huge x")
      << QByteArray(
             "tile_pattern{ id = 'b', ground = 'wall', x = 2000000000, y = 0, width = 8, height = 8 }\n")
      << 1 << "Bad frame in tile_pattern 'b'";
  // 1e12 cannot be held in an int, so the integer conversion fails before any frame check runs.
  QTest::newRow("x beyond int")
      << QByteArray("tile_pattern{ id = 'b', ground = 'wall', x = 1e12, y = 0, width = 8, height = 8 }\n")
      << 1 << "value out of range";
  QTest::newRow("fractional y")
      << QByteArray("tile_pattern{ id = 'b', ground = 'wall', x = 0, y = 0.5, width = 8, height = 8 }\n") << 1
      << "integer expected";
  QTest::newRow("missing height")
      << QByteArray("tile_pattern{ id = 'b', ground = 'wall', x = 0, y = 0, width = 8 }\n") << 1
      << "Missing field 'height'";
  QTest::newRow("layer beyond int") << QByteArray(
                                           "tile_pattern{ id = 'b', ground = 'wall', default_layer = "
                                           "4294967296, x = 0, y = 0, width = 8, height = 8 }\n")
                                    << 1 << "Bad field 'default_layer'";
  // These two rows sit one step outside each end of the int range and must be refused, not wrapped
  // around.
  QTest::newRow("layer just above int")
      << QByteArray(
             "tile_pattern{ id = 'b', ground = 'wall', default_layer = 2147483648, x = 0, y = 0, width = 8, "
             "height = 8 }\n")
      << 1 << "Bad field 'default_layer' in tile_pattern (value out of range)";
  QTest::newRow("layer just below int")
      << QByteArray(
             "tile_pattern{ id = 'b', ground = 'wall', default_layer = -2147483649, x = 0, y = 0, width = 8, "
             "height = 8 }\n")
      << 1 << "Bad field 'default_layer' in tile_pattern (value out of range)";
  // The value is inside the int range but has a fraction. The message repeats the original number,
  // so it is not rounded before the check.
  QTest::newRow("fractional layer near the limit")
      << QByteArray(
             "tile_pattern{ id = 'b', ground = 'wall', default_layer = 2147483646.5, x = 0, y = 0, width = "
             "8, "
             "height = 8 }\n")
      << 1 << "Bad field 'default_layer' in tile_pattern (integer expected, got 2147483646.5)";
  // A frames list has to hold at least two frames; a single frame is written with x, y, width and
  // height instead.
  QTest::newRow("one frame in a list") << QByteArray(
                                              "tile_pattern{ id = 'b', ground = 'wall', frames = { { x = 0, "
                                              "y = 0, width = 8, height = 8 } } }\n")
                                       << 1 << "needs at least two frames";
  // The single-frame fields and a frames list cannot be mixed in one pattern.
  QTest::newRow("frames and x")
      << QByteArray(
             "tile_pattern{ id = 'b', ground = 'wall', x = 0, frames = { { x = 0, y = 0, width = 8, height = "
             "8 }, { x = 8, y = 0, width = 8, height = 8 } } }\n")
      << 1 << "Field 'x' in tile_pattern 'b' besides 'frames'";
  QTest::newRow("bad frame in list")
      << QByteArray(
             "tile_pattern{ id = 'b', ground = 'wall', frames = { { x = 0, y = 0, width = 8, height = 8 }, { "
             "x = 8, y = 0, width = 0, height = 8 } } }\n")
      << 1 << "Bad frame in tile_pattern 'b'";
  // Elements of frames are counted from 1 in the message, as Lua counts them.
  QTest::newRow("frame not a table") << QByteArray(
                                            "tile_pattern{ id = 'b', ground = 'wall', frames = { 1, 2 } }\n")
                                     << 1 << "Bad element 1 of 'frames'";
  QTest::newRow("zero delay")
      << QByteArray(
             "tile_pattern{ id = 'b', ground = 'wall', frame_delay = 0, frames = { { x = 0, y = 0, width = "
             "8, height = 8 }, { x = 8, y = 0, width = 8, height = 8 } } }\n")
      << 1 << "Bad field 'frame_delay' in tile_pattern 'b'";
  // frame_delay only makes sense for an animation, so a one-frame pattern that sets it is refused.
  QTest::newRow("delay of one frame")
      << QByteArray(
             "tile_pattern{ id = 'b', ground = 'wall', frame_delay = 100, x = 0, y = 0, width = 8, height = "
             "8 }\n")
      << 1 << "Field 'frame_delay' in tile_pattern 'b' needs several 'frames'";
  QTest::newRow("duplicate pattern") << ok_pattern + ok_pattern << 2 << "Duplicate tile_pattern 'a'";
  QTest::newRow("empty pattern id")
      << QByteArray("tile_pattern{ id = '', ground = 'wall', x = 0, y = 0, width = 8, height = 8 }\n") << 1
      << "Empty id in tile_pattern";
  // In Lua source '\255' is a decimal escape for a single byte with value 255, which is not valid
  // UTF-8 on its own.
  QTest::newRow("pattern id not utf-8")
      << QByteArray("tile_pattern{ id = '\\255', ground = 'wall', x = 0, y = 0, width = 8, height = 8 }\n")
      << 1 << "Invalid id in tile_pattern";
  QTest::newRow("unknown pattern field")
      << QByteArray(
             "tile_pattern{ id = 'b', ground = 'wall', x = 0, y = 0, width = 8, height = 8, colour = 1 }\n")
      << 1 << "Unknown field 'colour' in tile_pattern";
  // Each colour channel must lie in 0 to 255; the message states the range and the value found.
  QTest::newRow("colour channel too big")
      << QByteArray("background_color{ red = 256, green = 0, blue = 0 }\n") << 1
      << "Bad field 'red' in background_color (0 to 255 expected, got 256)";
  QTest::newRow("negative alpha") << QByteArray(
                                         "background_color{ red = 1, green = 0, blue = 0, alpha = -1 }\n")
                                  << 1 << "Bad field 'alpha' in background_color";
  QTest::newRow("missing channel") << QByteArray("background_color{ red = 1, blue = 0 }\n") << 1
                                   << "Missing field 'green' in background_color";
  QTest::newRow("two background colours") << QByteArray(
                                                 "background_color{ red = 1, green = 0, blue = 0 "
                                                 "}\nbackground_color{ red = 1, green = 0, blue = 0 }\n")
                                          << 2 << "Duplicate background_color entry";
  QTest::newRow("unknown border kind")
      << QByteArray("border_set{ id = 'c', middle = 'a' }\n") << 1 << "Unknown field 'middle' in border_set";
  QTest::newRow("border pattern number") << QByteArray("border_set{ id = 'c', top = 3 }\n") << 1
                                         << "Bad field 'top' in border_set (string expected, got number)";
  QTest::newRow("inner not a boolean") << QByteArray("border_set{ id = 'c', inner = 1 }\n") << 1
                                       << "Bad field 'inner' in border_set (boolean expected, got number)";
  QTest::newRow("duplicate border set")
      << QByteArray("border_set{ id = 'c' }\n\nborder_set{ id = 'c' }\n") << 3 << "Duplicate border_set 'c'";
  QTest::newRow("empty border set id")
      << QByteArray("border_set{ id = '' }\n") << 1 << "Empty id in border_set";
  // An unknown entry name is reported in the Lua interpreter's own wording for calling an
  // undefined global.
  QTest::newRow("unknown entry") << QByteArray("tileset{ }\n") << 1 << "attempt to call global 'tileset'";
}

void TestTilesetData::bad_files_are_refused_with_file_and_line() {
  QFETCH(QByteArray, content);
  QFETCH(int, line);
  QFETCH(QString, expected_message);

  TilesetData tileset;
  // A valid tileset is loaded and exported first, so the test can show that the failed import
  // below leaves it untouched.
  QVERIFY(tileset.import_from_buffer(to_std(fixture_text()), "fixture.dat"));
  std::string before;
  QVERIFY(tileset.export_to_buffer(before));

  QTemporaryDir dir;
  const QString path = dir.path() + "/bad.dat";
  VelmoraEditor::TestSupport::write_file(path, content);
  // Never the engine's fatal error: a false result with the reason.
  QVERIFY(!tileset.import_from_file(path.toStdString()));
  const LuaDataError& error = tileset.get_last_error();
  // The error names the exact path that was passed in, and the 1-based line from the data table.
  QCOMPARE(QString::fromStdString(error.file), path);
  QCOMPARE(error.line, line);
  QVERIFY2(QString::fromStdString(error.message).contains(expected_message), error.message.c_str());

  // The data object is as it was.
  std::string after;
  QVERIFY(tileset.export_to_buffer(after));
  // An export that matches the one taken before shows that refused files are applied all or
  // nothing.
  QCOMPARE(after, before);
}

// Every row breaks several rules at once. The expected message shows which check wins, and so
// fixes the order in which the reader validates a tile_pattern.
void TestTilesetData::of_several_wrong_fields_the_first_checked_is_named_data() {
  QTest::addColumn<QByteArray>("content");
  QTest::addColumn<QString>("expected_message");

  const QByteArray frames =
      "frames = { { x = 0, y = 0, width = 8, height = 8 }, { x = 8, y = 0, width = 8, height = 8 } }";
  // The pattern lambda wraps a field list into one tile_pattern line. Rows built from several
  // patterns therefore have one entry per line.
  const auto pattern = [](const QByteArray& fields) { return "tile_pattern{ " + fields + " }\n"; };

  // An unknown field beats every other fault, even a wrong id type and an unknown ground.
  QTest::newRow("unknown field before a bad id") << pattern("id = 3, ground = 'rock', colour = 1, width = 0")
                                                 << "Unknown field 'colour' in tile_pattern";
  QTest::newRow("bad id before a missing ground")
      << pattern("id = 3, x = 0, y = 0, width = 0, height = 8")
      << "Bad field 'id' in tile_pattern (string expected, got number)";
  QTest::newRow("missing id before a bad ground")
      << pattern("ground = 'rock', x = 0, y = 0, width = 8, height = 8")
      << "Missing field 'id' in tile_pattern";
  QTest::newRow("duplicate before a missing ground")
      << pattern("id = 'b', ground = 'wall', x = 0, y = 0, width = 8, height = 8") +
             pattern("id = 'a', ground = 'wall', x = 0, y = 0, width = 8, height = 8") +
             pattern("id = 'b', x = 0, y = 0, width = 0, height = 8")
      << "3: Duplicate tile_pattern 'b'";
  QTest::newRow("missing ground before a bad frame")
      << pattern("id = 'b', repeat_mode = 'both', x = 0, y = 0, width = 0, height = 8")
      << "Missing field 'ground' in tile_pattern 'b'";
  QTest::newRow("ground before repeat mode and scrolling")
      << pattern(
             "id = 'b', ground = 'rock', repeat_mode = 'both', scrolling = 'fast', x = 0, y = 0, width = 8, "
             "height = 8")
      << "Unknown ground 'rock' in tile_pattern 'b'";
  QTest::newRow("ground of a wrong type before the layer")
      << pattern("id = 'b', ground = true, default_layer = 'low', x = 0, y = 0, width = 8, height = 8")
      << "Bad field 'ground' in tile_pattern (string expected, got boolean)";
  QTest::newRow("layer before repeat mode")
      << pattern(
             "id = 'b', ground = 'wall', default_layer = 'low', repeat_mode = 'both', x = 0, y = 0, width = "
             "8, height = 8")
      << "Bad field 'default_layer' in tile_pattern (integer expected, got string)";
  QTest::newRow("repeat mode before scrolling")
      << pattern(
             "id = 'b', ground = 'wall', repeat_mode = 3, scrolling = 'fast', x = 0, y = 0, width = 8, "
             "height = 8")
      << "Bad field 'repeat_mode' in tile_pattern (string expected, got number)";
  QTest::newRow("scrolling before the frame")
      << pattern("id = 'b', ground = 'wall', scrolling = 'fast', x = 0, y = 0, width = 0, height = 8")
      << "Unknown pattern scrolling 'fast' in tile_pattern 'b'";
  // height is listed before y in the table, yet y is reported. The order of checks, not the order
  // of fields in the file, decides which one is named.
  QTest::newRow("y and height besides frames")
      << pattern("id = 'b', ground = 'wall', height = 8, y = 0, frame_delay = 0, " + frames)
      << "Field 'y' in tile_pattern 'b' besides 'frames'";
  // A bad field inside an element of frames is found before the delay and mirror loop checks. The
  // path gives the element's 1-based index.
  QTest::newRow("frame of the list before the delay")
      << pattern(
             "id = 'b', ground = 'wall', frame_delay = 0, mirror_loop = 1, frames = { { x = 0, y = 0, width "
             "= 8, height = 8 }, { x = 8, y = 0, width = 8, height = 8, z = 1 } }")
      << "Unknown field 'z' in tile_pattern.frames[2]";
  QTest::newRow("delay before mirror loop")
      << pattern("id = 'b', ground = 'wall', frame_delay = 0, mirror_loop = 1, " + frames)
      << "Bad field 'frame_delay' in tile_pattern 'b' (a positive number of milliseconds expected)";
  QTest::newRow("mirror loop of an animation")
      << pattern("id = 'b', ground = 'wall', mirror_loop = 1, " + frames)
      << "Bad field 'mirror_loop' in tile_pattern (boolean expected, got number)";
  // With one frame, a bad frame_delay use is named before mirror_loop, and both come before the
  // zero width of the frame.
  QTest::newRow("delay and mirror loop of one frame")
      << pattern(
             "id = 'b', ground = 'wall', mirror_loop = true, frame_delay = 100, x = 0, y = 0, width = 0, "
             "height = 8")
      << "Field 'frame_delay' in tile_pattern 'b' needs several 'frames'";
  QTest::newRow("mirror loop of one frame before a bad frame")
      << pattern("id = 'b', ground = 'wall', mirror_loop = true, x = 0, y = 0, width = 0, height = 8")
      << "Field 'mirror_loop' in tile_pattern 'b' needs several 'frames'";
  QTest::newRow("missing field of a frame before its size")
      << pattern("id = 'b', ground = 'wall', x = 0, y = 0, width = 0")
      << "Missing field 'height' in tile_pattern";
}

// Each row must fail the same way under both readers, and a refused import must leave the tileset
// without patterns.
void TestTilesetData::of_several_wrong_fields_the_first_checked_is_named() {
  QFETCH(QByteArray, content);
  QFETCH(QString, expected_message);

  // Both readers name the same field, whatever order the table is visited in.
  for (const LuaReader first_reader : {LuaReader::LITERAL, LuaReader::LUA}) {
    TilesetData tileset;
    LuaReader reader = first_reader;
    // reader starts as the chosen reader, and its address is passed along with it in this call.
    QVERIFY(!tileset.import_from_buffer(to_std(content), "bad.dat", first_reader, &reader));
    QVERIFY2(error_of(tileset).contains(expected_message), qPrintable(error_of(tileset)));
    QCOMPARE(tileset.get_num_patterns(), 0);
  }
}

// Each row changes the loaded fixture through a setter and says whether the setter must accept it.
// Refused values are those the file format could not hold or read back.
void TestTilesetData::values_that_cannot_be_read_back_are_refused_data() {
  QTest::addColumn<TilesetChange>("change");
  QTest::addColumn<bool>("accepted");
  // Both helpers return references into the tileset passed in, so the setters change the stored
  // pattern or contour itself.
  const auto lava = [](TilesetData& tileset) -> TilePatternData& { return tileset.get_pattern("lava_flow"); };
  const auto cliff = [](TilesetData& tileset) -> BorderSet& { return tileset.get_border_set("cliff"); };
  // Ground has 20 names, numbered from 0, so 20 is one past the last valid value.
  QTest::newRow("ground out of the table")
      << TilesetChange([=](TilesetData& t) { return lava(t).set_ground(static_cast<Ground>(20)); }) << false;
  QTest::newRow("repeat mode out of the table")
      << TilesetChange([=](TilesetData& t) { return lava(t).set_repeat_mode(static_cast<PatternRepeatMode>(-1)); })
      << false;
  // PatternScrolling has three names, so 3 is just past its range.
  QTest::newRow("scrolling out of the table")
      << TilesetChange([=](TilesetData& t) { return lava(t).set_scrolling(static_cast<PatternScrolling>(3)); })
      << false;
  QTest::newRow("empty frame")
      << TilesetChange([=](TilesetData& t) { return lava(t).set_frame(Rectangle(0, 0, 0, 16)); }) << false;
  // Only the second frame breaks the coordinate limit, and one bad frame is enough for the whole
  // list to be refused.
  QTest::newRow("one frame of an animation too far")
      << TilesetChange([=](TilesetData& t) {
           return lava(t).set_frames({ Rectangle(0, 0, 8, 8), Rectangle(TilePatternData::max_frame_coordinate + 1, 0, 8, 8) });
         })
      << false;
  QTest::newRow("no frame")
      << TilesetChange([=](TilesetData& t) { return lava(t).set_frames({}); }) << false;
  QTest::newRow("zero delay of an animation")
      << TilesetChange([=](TilesetData& t) { return lava(t).set_frame_delay(0); }) << false;
  QTest::newRow("pattern id not utf-8")
      << TilesetChange([](TilesetData& t) { return t.add_pattern("\xff", TilePatternData()); }) << false;
  // An id that is not valid UTF-8 is refused whether it comes in through add_pattern or through
  // set_pattern_id.
  QTest::newRow("pattern renamed to an id not utf-8")
      << TilesetChange([](TilesetData& t) { return t.set_pattern_id("lava_flow", "lava\xc0\x80"); }) << false;
  QTest::newRow("pattern with an empty frame")
      << TilesetChange([](TilesetData& t) { return t.add_pattern("flat", TilePatternData(Rectangle(0, 0, 16, 0))); })
      << false;
  QTest::newRow("contour id not utf-8")
      << TilesetChange([](TilesetData& t) { return t.add_border_set("\xed\xa0\x80", BorderSet()); }) << false;
  QTest::newRow("contour renamed to nothing")
      << TilesetChange([](TilesetData& t) { return t.set_border_set_id("cliff", ""); }) << false;
  QTest::newRow("contour pattern id not utf-8")
      << TilesetChange([=](TilesetData& t) { return cliff(t).set_pattern(BorderKind::TOP, "\xfe"); }) << false;
  // Coordinates of exactly plus or minus max_frame_coordinate are accepted; the limit is
  // inclusive.
  QTest::newRow("frames at the limits")
      << TilesetChange([=](TilesetData& t) {
           const int max = TilePatternData::max_frame_coordinate;
           return lava(t).set_frames({ Rectangle(-max, max, max, 1), Rectangle(max, -max, max, 1) });
         })
      << true;
  // One millisecond is the smallest delay accepted; zero is refused above.
  QTest::newRow("shortest delay")
      << TilesetChange([=](TilesetData& t) { return lava(t).set_frame_delay(1); }) << true;
  // Clearing a contour kind with an empty string is allowed, unlike an empty contour id.
  QTest::newRow("contour pattern cleared")
      << TilesetChange([=](TilesetData& t) { return cliff(t).set_pattern(BorderKind::TOP, ""); }) << true;
}

void TestTilesetData::values_that_cannot_be_read_back_are_refused() {
  QFETCH(TilesetChange, change);
  QFETCH(bool, accepted);
  TilesetData tileset;
  // Every change starts from a freshly loaded fixture, so rows cannot affect each other.
  QVERIFY2(tileset.import_from_buffer(to_std(fixture_text()), "fixture.dat"), qPrintable(error_of(tileset)));
  DataRoundTrip::verify_change(tileset, change, accepted);
}

void TestTilesetData::patterns_are_added_renamed_and_removed() {
  TilesetData tileset;
  QVERIFY(tileset.add_pattern("b", TilePatternData(Rectangle(8, 0, 8, 8))));
  QVERIFY(tileset.add_pattern("a10", TilePatternData()));
  QVERIFY(tileset.add_pattern("a9", TilePatternData()));
  QVERIFY(tileset.add_pattern("B", TilePatternData()));
  // A repeated id and the empty id are both refused, and the existing "b" pattern is left as it
  // was.
  QVERIFY(!tileset.add_pattern("b", TilePatternData()));
  QVERIFY(!tileset.add_pattern("", TilePatternData()));

  // The engine orders ids by their bytes.
  std::vector<std::string> ids;
  for (const auto& kvp : tileset.get_patterns()) {
    ids.push_back(kvp.first);
  }
  // Ids are in byte order. Upper-case "B" (0x42) sorts before every lower-case letter, and "a10"
  // sorts before "a9" because '1' is less than '9'; numbers are not compared by value.
  QCOMPARE(ids, (std::vector<std::string>{"B", "a10", "a9", "b"}));

  // The renamed pattern keeps its data, as the frame check on "c" below shows.
  QVERIFY(tileset.set_pattern_id("b", "c"));
  QVERIFY(!tileset.pattern_exists("b"));
  QCOMPARE(tileset.get_pattern("c").get_frame(), Rectangle(8, 0, 8, 8));
  // Renaming onto an existing id, from a missing id, or to the empty id all fail, and the count
  // stays at 4.
  QVERIFY(!tileset.set_pattern_id("c", "a9"));
  QVERIFY(!tileset.set_pattern_id("missing", "d"));
  QVERIFY(!tileset.set_pattern_id("c", ""));
  QCOMPARE(tileset.get_num_patterns(), 4);

  QVERIFY(tileset.remove_pattern("c"));
  QVERIFY(!tileset.remove_pattern("c"));
  QCOMPARE(tileset.get_num_patterns(), 3);

  // A programmer's mistake is the engine's own error, never a crash.
  QVERIFY_THROWS_EXCEPTION(VelmoraFatal, tileset.get_pattern("c"));
}

void TestTilesetData::border_sets_are_added_renamed_and_filled() {
  TilesetData tileset;
  QVERIFY(tileset.add_border_set("wall", BorderSet()));
  QVERIFY(!tileset.add_border_set("wall", BorderSet()));
  QVERIFY(!tileset.add_border_set("", BorderSet()));

  BorderSet& wall = tileset.get_border_set("wall");
  QVERIFY(!wall.is_inner());
  // A new BorderSet has no pattern for any of its border_kind_count kinds and is not inner.
  for (int kind = 0; kind < border_kind_count; ++kind) {
    QVERIFY(!wall.has_pattern(static_cast<BorderKind>(kind)));
  }
  QVERIFY(wall.set_pattern(BorderKind::TOP, "top"));
  QVERIFY(wall.set_pattern(BorderKind::BOTTOM_RIGHT_CONCAVE, "corner"));
  // NONE and the value 12 are not kinds that can be set, and the getter returns an empty name for
  // them.
  QVERIFY(!wall.set_pattern(BorderKind::NONE, "x"));
  QVERIFY(!wall.set_pattern(static_cast<BorderKind>(12), "x"));
  QCOMPARE(wall.get_pattern(static_cast<BorderKind>(12)), std::string());
  QVERIFY(!wall.has_pattern(BorderKind::NONE));
  wall.set_inner(true);

  QVERIFY(tileset.set_border_set_id("wall", "cliff"));
  QVERIFY(!tileset.border_set_exists("wall"));
  // Renaming a contour to its own id counts as a clash with an existing id and fails.
  QVERIFY(!tileset.set_border_set_id("cliff", "cliff"));
  QCOMPARE(tileset.get_border_set("cliff").get_pattern(BorderKind::TOP), std::string("top"));
  QVERIFY(tileset.get_border_set("cliff").is_inner());

  std::string exported;
  QVERIFY(tileset.export_to_buffer(exported));
  // Kinds are written in a fixed order, top before bottom_right_concave, after id and the inner
  // flag.
  QVERIFY(
      QByteArray::fromStdString(exported).contains("border_set{\n  id = \"cliff\",\n  inner = true,\n  top = "
                                                   "\"top\",\n  bottom_right_concave = \"corner\",\n}\n\n"));

  // An emptied kind is not written.
  QVERIFY(tileset.get_border_set("cliff").set_pattern(BorderKind::TOP, ""));
  QVERIFY(tileset.export_to_buffer(exported));
  QVERIFY(!QByteArray::fromStdString(exported).contains("  top ="));

  QVERIFY(tileset.remove_border_set("cliff"));
  QVERIFY(!tileset.remove_border_set("cliff"));
  QCOMPARE(tileset.get_num_border_sets(), 0);
}

void TestTilesetData::frame_changes_keep_one_size() {
  TilePatternData pattern(Rectangle(0, 0, 16, 16));
  // An empty list is not applied, so the pattern keeps its single frame.
  pattern.set_frames({});
  QCOMPARE(pattern.get_num_frames(), 1);

  pattern.set_frames({Rectangle(0, 0, 16, 16), Rectangle(16, 0, 16, 16), Rectangle(32, 0, 16, 16)});
  // Changing the first frame resizes every frame to 24 by 8. The others keep their own x and y, so
  // all frames of an animation share one size.
  pattern.set_frame(Rectangle(8, 8, 24, 8));
  QCOMPARE(pattern.get_frames(), (std::vector<Rectangle>{Rectangle(8, 8, 24, 8), Rectangle(16, 0, 24, 8),
                                                         Rectangle(32, 0, 24, 8)}));
}

void TestTilesetData::name_tables_are_the_file_names() {
  const auto& grounds = EnumInfoTraits<Ground>::names();
  // There are 20 ground names. They run from EMPTY to LAVA in enum order, which the fixture's loop
  // relies on.
  QCOMPARE(grounds.size(), size_t(20));
  QCOMPARE(grounds.begin()->first, Ground::EMPTY);
  QCOMPARE(grounds.rbegin()->first, Ground::LAVA);
  for (const auto& kvp : grounds) {
    // Every name must already be lower case, because names are matched exactly when a file is
    // read.
    QCOMPARE(QString::fromStdString(kvp.second), QString::fromStdString(kvp.second).toLower());
  }
  QCOMPARE(enum_to_name(Ground::WALL_BOTTOM_RIGHT_WATER), std::string("wall_bottom_right_water"));
  QCOMPARE(name_to_enum<PatternRepeatMode>("none"), PatternRepeatMode::NONE);
  QCOMPARE(EnumInfoTraits<PatternScrolling>::names().size(), size_t(3));
  QCOMPARE(EnumInfoTraits<BorderKind>::names().size(), size_t(border_kind_count));
  QCOMPARE(enum_to_name(BorderKind::TOP_LEFT_CONVEX), std::string("top_left_convex"));
  // NONE has no name in the BorderKind table, so it counts as invalid.
  QVERIFY(!is_valid_enum_value(BorderKind::NONE));
}

// The test class is declared in this .cpp with Q_OBJECT, so its moc output is included just below.
VELMORA_TEST_MAIN_CORE(TestTilesetData)
#include "test_tileset_data.moc"
