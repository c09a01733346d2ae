// Sprite data files: reading both layouts, writing the stable one, refusing bad numbers,
// and the frame layout of a direction.
#include "engine/data_round_trip.h"
#include "support/test_support.h"

#include <velmora/sprite_data.h>

#include <QTemporaryDir>

#include <climits>
#include <stdexcept>

using namespace Velmora;
using namespace VelmoraEditor;

using SpriteChange = std::function<bool(SpriteData&)>;
// QTest::addColumn needs a registered metatype, so this lets a data column hold a SpriteChange.
Q_DECLARE_METATYPE(SpriteChange)

namespace {

/** Three animations in the stable layout, as the engine writes them. */
const char* const stable_sprite =
    "default_animation{\n"
    "  name = \"walking\",\n"
    "}\n"
    "\n"
    "animation{\n"
    "  name = \"hurt\",\n"
    "  src_image = \"tileset\",\n"
    "  frame_delay = 0,\n"
    "  frame_to_loop_on = -1,\n"
    "  directions = {\n"
    "  },\n"
    "}\n"
    "\n"
    "animation{\n"
    "  name = \"stopped\",\n"
    "  src_image = \"hero/tunic \\\"1\\\".png\",\n"
    "  frame_delay = 4294967295,\n"
    "  frame_to_loop_on = -1,\n"
    "  directions = {\n"
    "    { x = -8, y = 0, frame_width = 16, frame_height = 24, origin_x = -3, origin_y = 21, num_frames = 1, num_columns = 1 },\n"
    "  },\n"
    "}\n"
    "\n"
    "animation{\n"
    "  name = \"walking\",\n"
    "  src_image = \"hero/tunic1.png\",\n"
    "  frame_delay = 100,\n"
    "  frame_to_loop_on = 5,\n"
    "  directions = {\n"
    "    { x = 0, y = 0, frame_width = 24, frame_height = 32, origin_x = 12, origin_y = 29, num_frames = 8, num_columns = 8 },\n"
    "    { x = 0, y = 32, frame_width = 24, frame_height = 32, origin_x = 12, origin_y = 29, num_frames = 6, num_columns = 4 },\n"
    "  },\n"
    "}\n"
    "\n";

/** What the upgrade of a 1.0 quest writes: file order not sorted, defaults left out. */
const char* const upgraded_sprite =
    "animation{\n"
    "  name = \"walking\",\n"
    "  src_image = \"enemies/soldier.png\",\n"
    "  frame_delay = 80,\n"
    "  frame_to_loop_on = 0,\n"
    "  directions = {\n"
    "    { x = 0, y = 0, frame_width = 32, frame_height = 32, origin_x = 16, origin_y = 29, num_frames = 4 },\n"
    "    { x = 0, y = 32, frame_width = 32, frame_height = 32, num_frames = 4, num_columns = 2 },\n"
    "  },\n"
    "}\n"
    "\n"
    "animation{\n"
    "  name = \"stopped\",\n"
    "  src_image = \"enemies/soldier.png\",\n"
    "  directions = {\n"
    "    { x = 128, y = 0, frame_width = 32, frame_height = 32 },\n"
    "  },\n"
    "}\n"
    "\n";

// Returns the export error text instead of the file, so a failing QCOMPARE shows why the export
// was refused.
std::string exported(const SpriteData& sprite) {
  std::string buffer;
  if (!sprite.export_to_buffer(buffer)) {
    return "export failed: " + sprite.get_last_error().to_string();
  }
  return buffer;
}

// The setters' results are ignored here. A count they refuse leaves the direction's default of 1,
// which the frame layout rows with zero or negative counts expect.
SpriteAnimationDirectionData make_direction(int x, int y, int width, int height, int num_frames,
                                            int num_columns) {
  SpriteAnimationDirectionData direction(Point(x, y), Size(width, height));
  direction.set_num_frames(num_frames);
  direction.set_num_columns(num_columns);
  return direction;
}

}  // namespace

class TestSpriteData : public QObject {
  Q_OBJECT

private slots:
  void stable_layout_reads_and_writes_back_identically();
  void upgraded_layout_reads_with_its_defaults();
  void empty_file_is_a_sprite_without_animations();
  void bad_files_are_refused_data();
  void bad_files_are_refused();
  void invalid_data_is_not_written();
  void setters_refuse_what_the_file_cannot_hold_data();
  void setters_refuse_what_the_file_cannot_hold();
  void animations_by_name();
  void directions_are_moved_and_removed_by_checked_numbers();
  void frames_are_laid_out_row_by_row_data();
  void frames_are_laid_out_row_by_row();
  void frame_positions_do_not_overflow();
};

void TestSpriteData::stable_layout_reads_and_writes_back_identically() {
  QTemporaryDir dir;
  const QString path = dir.filePath("hero.dat");
  TestSupport::write_file(path, stable_sprite);

  SpriteData sprite;
  QVERIFY2(sprite.import_from_file(path.toStdString()), sprite.get_last_error().to_string().c_str());
  QCOMPARE(sprite.get_default_animation_name(), std::string("walking"));
  // Three animations: default_animation is an entry of its own, not an animation.
  QCOMPARE(sprite.get_animations().size(), size_t(3));

  const SpriteAnimationData& hurt = sprite.get_animation("hurt");
  // A src_image of "tileset" marks the animation as drawn from the tileset rather than from an
  // image file.
  QVERIFY(hurt.src_image_is_tileset());
  QCOMPARE(hurt.get_num_directions(), 0);
  QCOMPARE(hurt.get_loop_on_frame(), -1);

  const SpriteAnimationData& stopped = sprite.get_animation("stopped");
  // The escaped quotes in the file are unescaped on reading.
  QCOMPARE(stopped.get_src_image(), std::string("hero/tunic \"1\".png"));
  QVERIFY(!stopped.src_image_is_tileset());
  // 4294967295 is UINT32_MAX, the largest delay a file can hold.
  QCOMPARE(stopped.get_frame_delay(), uint32_t(4294967295u));
  QCOMPARE(stopped.get_direction(0).get_xy(), Point(-8, 0));
  QCOMPARE(stopped.get_direction(0).get_origin(), Point(-3, 21));

  const SpriteAnimationData& walking = sprite.get_animation("walking");
  QCOMPARE(walking.get_frame_delay(), uint32_t(100));
  QCOMPARE(walking.get_loop_on_frame(), 5);
  QCOMPARE(walking.get_num_directions(), 2);
  // Index 1 is the second direction in the file, the one at y = 32.
  const SpriteAnimationDirectionData& down = walking.get_direction(1);
  QCOMPARE(down.get_xy(), Point(0, 32));
  QCOMPARE(down.get_size(), Size(24, 32));
  QCOMPARE(down.get_origin(), Point(12, 29));
  QCOMPARE(down.get_num_frames(), 6);
  QCOMPARE(down.get_num_columns(), 4);
  // This is the largest frame count over the directions: 8 and 6 give 8.
  QCOMPARE(walking.get_max_num_frames(), 8);

  // Unchanged data is written byte for byte as it was read.
  QCOMPARE(exported(sprite), std::string(stable_sprite));
  // Exporting to a file writes the same bytes as exporting to a buffer.
  const QString copy_path = dir.filePath("copy.dat");
  QVERIFY(sprite.export_to_file(copy_path.toStdString()));
  QCOMPARE(TestSupport::read_file(copy_path), QByteArray(stable_sprite));

  // The image rename rewriting matches the source image on a line of its own.
  QVERIFY(exported(sprite).find("\n  src_image = \"hero/tunic1.png\",\n") != std::string::npos);
}

void TestSpriteData::upgraded_layout_reads_with_its_defaults() {
  SpriteData sprite;
  // The second argument is the file name that error messages begin with.
  QVERIFY2(sprite.import_from_buffer(upgraded_sprite, "soldier.dat"), sprite.get_last_error().to_string().c_str());

  // Without a default_animation entry, the file's first animation is the default.
  QCOMPARE(sprite.get_default_animation_name(), std::string("walking"));

  const SpriteAnimationData& walking = sprite.get_animation("walking");
  QCOMPARE(walking.get_frame_delay(), uint32_t(80));
  QCOMPARE(walking.get_loop_on_frame(), 0);
  QCOMPARE(walking.get_direction(0).get_num_columns(), 4);  // the number of frames
  // A direction without an origin reads as (0, 0).
  QCOMPARE(walking.get_direction(1).get_origin(), Point(0, 0));
  QCOMPARE(walking.get_direction(1).get_num_columns(), 2);

  const SpriteAnimationData& stopped = sprite.get_animation("stopped");
  // Without frame_delay or frame_to_loop_on, the delay is 0 and the loop frame is -1.
  QCOMPARE(stopped.get_frame_delay(), uint32_t(0));
  QCOMPARE(stopped.get_loop_on_frame(), -1);
  // A direction without counts has one frame in one column.
  QCOMPARE(stopped.get_direction(0).get_num_frames(), 1);
  QCOMPARE(stopped.get_direction(0).get_num_columns(), 1);

  // Written in the stable layout, it reads back the same and then stays byte-identical.
  const std::string first = exported(sprite);
  SpriteData reread;
  QVERIFY2(reread.import_from_buffer(first, "soldier.dat"), reread.get_last_error().to_string().c_str());
  QVERIFY(reread.get_animations() == sprite.get_animations());
  QCOMPARE(reread.get_default_animation_name(), std::string("walking"));
  QCOMPARE(exported(reread), first);
}

void TestSpriteData::empty_file_is_a_sprite_without_animations() {
  QTemporaryDir dir;
  const QString path = dir.filePath("empty.dat");
  TestSupport::write_file(path, "");

  SpriteData sprite;
  // Adding an animation first shows that import replaces the sprite's contents rather than adding
  // to them.
  QVERIFY(sprite.add_animation("old", SpriteAnimationData()));
  QVERIFY2(sprite.import_from_file(path.toStdString()), sprite.get_last_error().to_string().c_str());
  QVERIFY(sprite.get_animations().empty());
  QCOMPARE(sprite.get_default_animation_name(), std::string());
  // A sprite without animations exports as an empty file.
  QCOMPARE(exported(sprite), std::string());

  // An empty default is kept as such once there are animations.
  QVERIFY(sprite.add_animation("b", SpriteAnimationData()));
  SpriteData reread;
  QVERIFY(reread.import_from_buffer(exported(sprite), "x.dat"));
  QCOMPARE(reread.get_default_animation_name(), std::string());
}

void TestSpriteData::bad_files_are_refused_data() {
  QTest::addColumn<QByteArray>("content");
  QTest::addColumn<QString>("expected_message");

  const auto animation = [](const char* fields, const char* direction) {
    return QByteArray("\nanimation{\n  name = \"a\",\n  src_image = \"a.png\",\n") + fields +
        "  directions = {\n    { " + direction + " },\n  },\n}\n";
  };
  // This direction has three frames, so valid loop frames are 0 to 2 and 3 is one past them.
  const char* const good = "x = 0, y = 0, frame_width = 16, frame_height = 16, num_frames = 3";

  QTest::newRow("negative width")
      << animation("", "x = 0, y = 0, frame_width = -16, frame_height = 16")
      << "bad.dat:2: Bad field 'frame_width' in animation 'a', direction 0 (a positive size expected, got -16)";
  QTest::newRow("zero height")
      << animation("", "x = 0, y = 0, frame_width = 16, frame_height = 0")
      << "Bad field 'frame_height' in animation 'a', direction 0 (a positive size expected, got 0)";
  QTest::newRow("zero columns")
      << animation("", "x = 0, y = 0, frame_width = 16, frame_height = 16, num_columns = 0")
      << "Bad field 'num_columns' in animation 'a', direction 0 (a whole number from 1 to 99999 expected, got 0)";
  QTest::newRow("zero frames")
      << animation("", "x = 0, y = 0, frame_width = 16, frame_height = 16, num_frames = 0")
      << "Bad field 'num_frames' in animation 'a', direction 0";
  // 2000000000 is far above the 99999 limit but still fits an int.
  QTest::newRow("too many frames")
      << animation("", "x = 0, y = 0, frame_width = 16, frame_height = 16, num_frames = 2000000000")
      << "Bad field 'num_frames' in animation 'a', direction 0 (a whole number from 1 to 99999 expected";
  QTest::newRow("loop past the frames")
      << animation("  frame_to_loop_on = 3,\n", good)
      << "Bad field 'frame_to_loop_on' in animation 'a' (-1 (no loop) or a frame from 0 to 2 expected, got 3)";
  QTest::newRow("loop below -1")
      << animation("  frame_to_loop_on = -2,\n", good)
      << "Bad field 'frame_to_loop_on' in animation 'a'";
  // With no directions there are no frames, so -1 is the only allowed loop frame.
  QTest::newRow("loop without directions")
      << QByteArray("animation{ name = \"a\", frame_to_loop_on = 0 }\n")
      << "Bad field 'frame_to_loop_on' in animation 'a' (-1 (no loop) expected, got 0)";
  QTest::newRow("negative delay")
      << animation("  frame_delay = -1,\n", good)
      << "Bad field 'frame_delay' in animation 'a' (milliseconds from 0 to 4294967295 expected, got -1)";
  // 4294967296 is one more than the largest delay.
  QTest::newRow("delay too long")
      << animation("  frame_delay = 4294967296,\n", good) << "Bad field 'frame_delay'";
  // Type errors found while reading fields count list entries from 1. The checked-number messages
  // count directions from 0.
  QTest::newRow("fractional position")
      << animation("", "x = 0.5, y = 0, frame_width = 16, frame_height = 16")
      << "Bad field 'x' in animation.directions[1] (integer expected";
  QTest::newRow("position out of range")
      << animation("", "x = 1e12, y = 0, frame_width = 16, frame_height = 16") << "(value out of range)";
  QTest::newRow("missing width")
      << animation("", "x = 0, y = 0, frame_height = 16") << "Missing field 'frame_width'";
  QTest::newRow("unknown direction field")
      << animation("", "x = 0, y = 0, frame_width = 16, frame_height = 16, columns = 2")
      << "Unknown field 'columns'";
  // Named keys make directions a table rather than a list.
  QTest::newRow("directions not a list")
      << QByteArray("animation{ name = \"a\", directions = { first = { x = 0 } } }\n") << "(a list is expected)";
  QTest::newRow("empty name") << QByteArray("animation{ name = \"\" }\n") << "1: Empty animation name";
  QTest::newRow("missing name") << QByteArray("animation{ src_image = \"a.png\" }\n") << "Missing field 'name'";
  QTest::newRow("duplicate animation")
      << QByteArray("animation{ name = \"a\" }\nanimation{ name = \"a\" }\n") << "2: Duplicate animation 'a'";
  QTest::newRow("duplicate default")
      << QByteArray("default_animation{ name = \"a\" }\ndefault_animation{ name = \"b\" }\n")
      << "Duplicate default_animation entry";
  QTest::newRow("unknown animation field")
      << QByteArray("animation{ name = \"a\", loop = true }\n") << "Unknown field 'loop' in animation";
}

void TestSpriteData::bad_files_are_refused() {
  QFETCH(QByteArray, content);
  QFETCH(QString, expected_message);

  SpriteData sprite;
  // The sprite gets content before the import, to show that a refused import changes nothing.
  QVERIFY(sprite.add_animation("kept", SpriteAnimationData()));
  sprite.set_default_animation_name("kept");

  QVERIFY(!sprite.import_from_buffer(content.toStdString(), "bad.dat"));
  const QString message = QString::fromStdString(sprite.get_last_error().to_string());
  // Each message starts with the file name given to import_from_buffer. Rows give only part of the
  // text, which contains may match anywhere.
  QVERIFY2(message.startsWith("bad.dat:"), qPrintable(message));
  QVERIFY2(message.contains(expected_message), qPrintable(message));

  // A failed import leaves the sprite as it was.
  QCOMPARE(sprite.get_animations().size(), size_t(1));
  QVERIFY(sprite.has_animation("kept"));
  QCOMPARE(sprite.get_default_animation_name(), std::string("kept"));
}

void TestSpriteData::invalid_data_is_not_written() {
  QTemporaryDir dir;
  const QString path = dir.filePath("hero.dat");
  TestSupport::write_file(path, stable_sprite);
  SpriteData sprite;
  QVERIFY(sprite.import_from_file(path.toStdString()));

  // Fewer frames than the frame to loop on: the file could not be read back.
  SpriteAnimationData& walking = sprite.get_animation("walking");
  // walking loops on frame 5. The export check goes by the direction with the most frames, so
  // counts of 6 and 3 allow loop frames 0 to 5.
  walking.get_direction(0).set_num_frames(6);
  walking.get_direction(1).set_num_frames(3);
  QVERIFY(sprite.export_to_file(path.toStdString()));  // 6 frames in direction 0 are enough
  // Now the counts are 2 and 3, so the most is 3 and loop frames 0 to 2 are allowed. The setter
  // takes 2, but the export refuses the loop frame 5.
  walking.get_direction(0).set_num_frames(2);
  QVERIFY(!sprite.export_to_file(path.toStdString()));
  const QString message = QString::fromStdString(sprite.get_last_error().to_string());
  QVERIFY2(message.contains("Animation 'walking': the frame to loop on must be -1 (no loop) or a frame from 0 to 2 (got 5)"),
           qPrintable(message));

  // What no file can hold is refused where it is set.
  QVERIFY(walking.get_direction(0).set_num_frames(8));
  QVERIFY(!sprite.get_animation("stopped").get_direction(0).set_num_columns(0));
  QCOMPARE(sprite.get_animation("stopped").get_direction(0).get_num_columns(), 1);

  // The last good file is whole.
  SpriteData reread;
  QVERIFY(reread.import_from_file(path.toStdString()));
  // The refused export left the earlier file in place, with 6 frames in direction 0.
  QCOMPARE(reread.get_animation("walking").get_direction(0).get_num_frames(), 6);
}

void TestSpriteData::setters_refuse_what_the_file_cannot_hold_data() {
  QTest::addColumn<SpriteChange>("change");
  QTest::addColumn<bool>("accepted");
  // Changes go to the first direction of "walking", which has 8 frames in 8 columns in
  // stable_sprite.
  const auto direction = [](SpriteData& sprite) -> SpriteAnimationDirectionData& {
    return sprite.get_animation("walking").get_direction(0);
  };
  QTest::newRow("frame without width")
      << SpriteChange([=](SpriteData& s) { return direction(s).set_size(Size(0, 16)); }) << false;
  QTest::newRow("no frame")
      << SpriteChange([=](SpriteData& s) { return direction(s).set_num_frames(0); }) << false;
  QTest::newRow("too many frames")
      << SpriteChange([=](SpriteData& s) { return direction(s).set_num_frames(100000); }) << false;
  QTest::newRow("negative columns")
      << SpriteChange([=](SpriteData& s) { return direction(s).set_num_columns(-1); }) << false;
  // walking has 8 frames, so loop frames run from -1 to 7, and -2 and 8 fall just outside.
  QTest::newRow("loop before the first frame")
      << SpriteChange([](SpriteData& s) { return s.get_animation("walking").set_loop_on_frame(-2); }) << false;
  QTest::newRow("loop past the last frame")
      << SpriteChange([](SpriteData& s) { return s.get_animation("walking").set_loop_on_frame(8); }) << false;
  QTest::newRow("direction with a flat frame")
      << SpriteChange([](SpriteData& s) {
           return s.get_animation("walking").add_direction(SpriteAnimationDirectionData(Point(0, 0), Size(16, 0)));
         })
      << false;
  QTest::newRow("animation without name")
      << SpriteChange([](SpriteData& s) { return s.add_animation("", SpriteAnimationData()); }) << false;
  QTest::newRow("animation looping past its frames")
      << SpriteChange([](SpriteData& s) {
           // The loop frame 3 fits 4 frames when it is set. Dropping to 2 frames afterwards leaves
           // frame 3 out of range, and add_animation refuses that.
           SpriteAnimationData animation;
           animation.add_direction(SpriteAnimationDirectionData(Point(0, 0), Size(8, 8)));
           animation.get_direction(0).set_num_frames(4);
           animation.set_loop_on_frame(3);
           animation.get_direction(0).set_num_frames(2);
           return s.add_animation("looping", animation);
         })
      << false;
  QTest::newRow("animation renamed to nothing")
      << SpriteChange([](SpriteData& s) { return s.set_animation_name("walking", ""); }) << false;
  // 99999 is the upper limit for both counts, as the file error messages state.
  QTest::newRow("most frames and columns")
      << SpriteChange([=](SpriteData& s) {
           return direction(s).set_num_frames(99999) && direction(s).set_num_columns(99999);
         })
      << true;
  QTest::newRow("loop on the last frame")
      << SpriteChange([](SpriteData& s) { return s.get_animation("walking").set_loop_on_frame(7); }) << true;
  QTest::newRow("longest delay")
      << SpriteChange([](SpriteData& s) {
           // set_frame_delay returns nothing, so the row itself returns true.
           s.get_animation("walking").set_frame_delay(UINT32_MAX);
           return true;
         })
      << true;
}

void TestSpriteData::setters_refuse_what_the_file_cannot_hold() {
  QFETCH(SpriteChange, change);
  QFETCH(bool, accepted);
  SpriteData sprite;
  QVERIFY(sprite.import_from_buffer(stable_sprite, "hero.dat"));
  DataRoundTrip::verify_change(sprite, change, accepted);
}

void TestSpriteData::animations_by_name() {
  SpriteData sprite;
  QVERIFY(sprite.add_animation("walking", SpriteAnimationData()));
  // A second add under an existing name is refused.
  QVERIFY(!sprite.add_animation("walking", SpriteAnimationData()));
  QVERIFY(!sprite.add_animation("", SpriteAnimationData()));
  QVERIFY(sprite.add_animation("stopped", SpriteAnimationData()));
  sprite.get_animation("walking").set_frame_delay(50);
  sprite.set_default_animation_name("walking");

  // The default animation follows its rename; the data moves with the name.
  QVERIFY(sprite.set_animation_name("walking", "walk"));
  QCOMPARE(sprite.get_default_animation_name(), std::string("walk"));
  QCOMPARE(sprite.get_animation("walk").get_frame_delay(), uint32_t(50));
  QVERIFY(!sprite.has_animation("walking"));
  // Renaming onto an existing name, renaming to nothing and renaming a missing animation are all
  // refused.
  QVERIFY(!sprite.set_animation_name("walk", "stopped"));
  QVERIFY(!sprite.set_animation_name("walk", ""));
  QVERIFY(!sprite.set_animation_name("missing", "other"));
  // Renaming another animation leaves the default alone.
  QVERIFY(sprite.set_animation_name("stopped", "still"));
  QCOMPARE(sprite.get_default_animation_name(), std::string("walk"));

  // An unknown name throws rather than returning an empty animation.
  QVERIFY_THROWS_EXCEPTION(std::out_of_range, sprite.get_animation("missing"));
  QVERIFY(sprite.remove_animation("walk"));
  QVERIFY(!sprite.remove_animation("walk"));
  // The default may name an animation that is gone.
  QCOMPARE(sprite.get_default_animation_name(), std::string("walk"));
}

void TestSpriteData::directions_are_moved_and_removed_by_checked_numbers() {
  SpriteAnimationData animation;
  for (int i = 0; i < 4; ++i) {
    animation.add_direction(make_direction(i * 10, 0, 8, 8, 1, 1));
  }
  // Each direction's x / 10 is its original index, so the string spells out the current order.
  const auto order = [&animation]() {
    QString result;
    for (const SpriteAnimationDirectionData& direction : animation.get_directions()) {
      result += QString::number(direction.get_xy().x / 10);
    }
    return result;
  };

  // A move takes the direction out and inserts it at the target index: 0123 with index 0 moved to
  // 2 becomes 1203.
  QVERIFY(animation.move_direction(0, 2));
  QCOMPARE(order(), QString("1203"));
  // 1203 with index 3 moved to 0 becomes 3120.
  QVERIFY(animation.move_direction(3, 0));
  QCOMPARE(order(), QString("3120"));
  // Moving a direction to its own index is allowed and changes nothing.
  QVERIFY(animation.move_direction(1, 1));
  QCOMPARE(order(), QString("3120"));
  // With four directions, indexes must lie from 0 to 3. Refused moves leave the order as it was.
  QVERIFY(!animation.move_direction(0, 4));
  QVERIFY(!animation.move_direction(-1, 0));
  QVERIFY(!animation.move_direction(4, 0));
  QCOMPARE(order(), QString("3120"));

  // Removing index 1 of 3120 leaves 320.
  QVERIFY(animation.remove_direction(1));
  QCOMPARE(order(), QString("320"));
  QVERIFY(!animation.remove_direction(3));
  QVERIFY(!animation.remove_direction(-1));
  // After the removal the valid indexes are 0 to 2, and get_direction throws beyond them.
  QVERIFY_THROWS_EXCEPTION(std::out_of_range, animation.get_direction(3));
  QVERIFY_THROWS_EXCEPTION(std::out_of_range, animation.get_direction(-1));
  // Index 2 now holds the direction first made at x = 0.
  QCOMPARE(animation.get_direction(2).get_xy(), Point(0, 0));
}

void TestSpriteData::frames_are_laid_out_row_by_row_data() {
  QTest::addColumn<int>("num_frames");
  QTest::addColumn<int>("num_columns");
  QTest::addColumn<QString>("expected");  // "x,y" of each frame

  // Frame i sits at column i % columns and row i / columns, starting from (64, 8) with 32 by 40
  // frames. For example, frame 4 with two columns is column 0, row 2, at (64, 88).
  QTest::newRow("one row") << 3 << 3 << "64,8 96,8 128,8";
  QTest::newRow("two columns") << 5 << 2 << "64,8 96,8 64,48 96,48 64,88";
  QTest::newRow("one column") << 3 << 1 << "64,8 64,48 64,88";
  // Fewer frames than columns gives a single, partly filled row.
  QTest::newRow("more columns than frames") << 2 << 4 << "64,8 96,8";
  // Counts that a file cannot hold are refused: the direction keeps its count of 1.
  QTest::newRow("zero columns") << 3 << 0 << "64,8 64,48 64,88";
  QTest::newRow("negative columns") << 2 << -5 << "64,8 64,48";
  // Zero or negative frame counts are refused, which leaves one frame.
  QTest::newRow("zero frames") << 0 << 2 << "64,8";
  QTest::newRow("negative frames") << -3 << 2 << "64,8";
}

void TestSpriteData::frames_are_laid_out_row_by_row() {
  QFETCH(int, num_frames);
  QFETCH(int, num_columns);
  QFETCH(QString, expected);

  const SpriteAnimationDirectionData direction = make_direction(64, 8, 32, 40, num_frames, num_columns);
  // get_frame gives the first frame's rectangle, at the direction's own position.
  QCOMPARE(direction.get_frame(), Rectangle(64, 8, 32, 40));
  QStringList positions;
  // Every frame keeps the direction's size; only its position changes.
  for (const Rectangle& frame : direction.get_all_frames()) {
    QCOMPARE(frame.get_size(), Size(32, 40));
    positions << QString("%1,%2").arg(frame.x).arg(frame.y);
  }
  QCOMPARE(positions.join(' '), expected);
}

void TestSpriteData::frame_positions_do_not_overflow() {
  // The direction sits near the int limits with 1000000-pixel frames in 3 columns. Frame 1's x of
  // INT_MAX - 10 + 1000000 would not fit an int.
  const SpriteAnimationDirectionData direction = make_direction(INT_MAX - 10, INT_MIN + 5, 1000000, 1000000, 4, 3);
  const std::vector<Rectangle> frames = direction.get_all_frames();
  QCOMPARE(frames.size(), size_t(4));
  QCOMPARE(frames[0].get_xy(), Point(INT_MAX - 10, INT_MIN + 5));
  // Frames 1 and 2 clamp their x to INT_MAX instead of wrapping around.
  QCOMPARE(frames[1].get_xy(), Point(INT_MAX, INT_MIN + 5));
  QCOMPARE(frames[2].get_xy(), Point(INT_MAX, INT_MIN + 5));
  // Frame 3 starts row 1 in column 0, so x returns to the start and y grows by one frame height,
  // from INT_MIN + 5 to INT_MIN + 1000005.
  QCOMPARE(frames[3].get_xy(), Point(INT_MAX - 10, INT_MIN + 1000005));
}

VELMORA_TEST_MAIN_CORE(TestSpriteData)
#include "test_sprite_data.moc"
