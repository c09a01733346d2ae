// The sprite model: its tree, every change with its signals, the pictures it cuts
// and the selection it keeps across changes.
#include "support/sprite_text.h"
#include "support/test_support.h"

#include "core/editor_exception.h"
#include "core/quest.h"
#include "core/size.h"
#include "models/sprite_model.h"

#include <velmora/sprite_data.h>

#include <QAbstractItemModelTester>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <functional>
#include <memory>

using namespace VelmoraEditor;
using Index = SpriteModel::Index;
using TestSupport::sprite_animation_text;
using TestSupport::sprite_default_animation_text;

namespace {

/**
 * The fixture sprite, in the file layout the engine writes. Rows in the model:
 * a2, a10, stopped, tileset_anim, walking.
 */
const QByteArray hero_sprite =
    sprite_default_animation_text("walking") + sprite_animation_text("a10", "hero.png", 0, -1, {}) +
    sprite_animation_text("a2", "hero.png", 0, -1, {}) +
    sprite_animation_text("stopped", "hero.png", 0, -1, { { 0, 32, 16, 16, 8, 13, 1, 1 } }) +
    sprite_animation_text("tileset_anim", "tileset", 50, 0, { { 0, 0, 8, 8, 4, 5, 2, 2 } }) +
    sprite_animation_text("walking", "hero.png", 100, 2,
                          { { 0, 0, 16, 16, 8, 13, 3, 3 },
                            { 48, 0, 16, 16, 8, 13, 2, 1 },
                            { 64, 0, 16, 16, 8, 13, 1, 1 },
                            { 96, 16, 24, 32, 12, 29, 3, 2 } });

/** Every pixel of the 128 x 64 source picture has its own colour: red x, green y. */
QRgb source_pixel(int x, int y) {
  // Red is x and green is twice y, so each pixel of a 128 x 64 picture gets its own colour while
  // blue stays 200; for example (3, 34) gives qRgb(3, 68, 200). Frames cut from this picture can
  // then be checked pixel by pixel against their source position.
  return qRgb(x, y * 2, 200);
}

// Fills the picture with source_pixel at every position.
QImage make_source_image(int width, int height) {
  // No alpha channel: frames reaching past its edges must still come out transparent.
  QImage image(width, height, QImage::Format_RGB32);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      image.setPixel(x, y, source_pixel(x, y));
    }
  }
  return image;
}

// A picture of one colour. The two tilesets' entity pictures get different colours, so a frame
// shows which tileset it came from.
QImage filled_image(int width, int height, QColor color) {
  QImage image(width, height, QImage::Format_RGB32);
  image.fill(color);
  return image;
}

// Creates any missing directories before saving. On failure QVERIFY2 returns from this helper
// only, with the path as its message; the running test is still marked as failed.
void save_image(const QImage& image, const QString& path) {
  QDir().mkpath(QFileInfo(path).path());
  QVERIFY2(image.save(path, "PNG"), qPrintable(path));
}

/** A quest with two tilesets and the hero sprite. */
class Fixture {
public:
  // Writes every file the quest needs and only then opens the Quest, which reads the directory
  // when it is built.
  Fixture() {
    TestSupport::write_file(dir.filePath("data/quest.dat"),
                            "quest{\n  velmora_version = \"2.0\",\n  title = \"Sprites\",\n}\n\n");
    // Declares two tilesets and the hero sprite as resources; fixture_loads_as_a_tree checks that
    // the model picks "inside" as its tileset.
    TestSupport::write_file(dir.filePath("data/project_db.dat"),
                            "tileset{\n  id = \"outside\",\n  description = \"Outside\",\n}\n\n"
                            "tileset{\n  id = \"inside\",\n  description = \"Inside\",\n}\n\n"
                            "sprite{\n  id = \"hero\",\n  description = \"Hero\",\n}\n\n");
    // hero_sprite is written unchanged, so saving_writes_back_identically can compare saved files
    // with it byte for byte.
    TestSupport::write_file(sprite_path("hero"), hero_sprite);
    save_image(make_source_image(128, 64), image_path("hero.png"));
    // Red for "inside" and blue for "outside": default_animation_and_tileset_changes reads one
    // pixel of a tileset frame to tell which picture was used.
    save_image(filled_image(16, 8, Qt::red), dir.filePath("data/tilesets/inside.entities.png"));
    save_image(filled_image(16, 8, Qt::blue), dir.filePath("data/tilesets/outside.entities.png"));
    quest = std::make_unique<Quest>(dir.path());
  }

  // The paths the fixture writes to; tests use them to rewrite, rename or read back files.
  QString sprite_path(const QString& sprite_id) const { return dir.filePath("data/sprites/" + sprite_id + ".dat"); }
  QString image_path(const QString& file_name) const { return dir.filePath("data/sprites/" + file_name); }

  /** Writes a sprite file from engine data. */
  void write_sprite(const QString& sprite_id, const Velmora::SpriteData& data) const {
    // QFile::encodeName converts the path to the local 8-bit file name encoding before it goes to
    // the engine's std::string API.
    QVERIFY(data.export_to_file(QFile::encodeName(sprite_path(sprite_id)).toStdString()));
  }

  // Every call builds a new model from the file on disk, so two calls give independent models, and
  // a call after save() reads what was written.
  std::unique_ptr<SpriteModel> load(const QString& sprite_id = "hero") const {
    return std::make_unique<SpriteModel>(*quest, sprite_id);
  }

  // Declared before quest, so it is destroyed after it; QTemporaryDir deletes the directory when
  // destroyed, and the quest never outlives it.
  QTemporaryDir dir;
  std::unique_ptr<Quest> quest;
};

// Builds a direction from a frame rectangle, a frame count and a column count. The origin keeps
// the engine type's default, so tests that need a particular origin set it themselves.
Velmora::SpriteAnimationDirectionData make_direction(QRect frame, int num_frames = 1, int num_columns = 1) {
  Velmora::SpriteAnimationDirectionData direction(Velmora::Point(frame.x(), frame.y()),
                                                  Velmora::Size(frame.width(), frame.height()));
  direction.set_num_frames(num_frames);
  direction.set_num_columns(num_columns);
  return direction;
}

/**
 * \brief Attaches Qt's model checker: it fails the test when the tree is
 * inconsistent, also while rows are about to change.
 *
 * Only for changes of animation rows: a direction's text holds its number, which
 * inserting or removing a direction changes for its neighbours, and the checker
 * takes that for a fault.
 */
void check_animation_rows(SpriteModel& model) {
  // The tester is parented to the model and is deleted with it; until then, every row change is
  // checked while it happens.
  new QAbstractItemModelTester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest, &model);
}

/** Checks that every row of the tree, its parent and its Index agree. */
void verify_tree(const SpriteModel& model) {
  // Animation names come back in row order, so name number i must be row i.
  const QStringList names = model.get_animation_names();
  QCOMPARE(model.rowCount(), names.size());
  for (int row = 0; row < names.size(); ++row) {
    const QModelIndex animation = model.index(row, 0);
    QVERIFY(animation.isValid());
    QVERIFY(!model.parent(animation).isValid());
    // Each index carries a pointer to its Index. An animation row's Index holds the animation name
    // and no direction number.
    QCOMPARE(*static_cast<const Index*>(animation.internalPointer()), Index(names[row]));
    QCOMPARE(model.get_animation_nb(Index(names[row])), row);
    const int num_directions = model.get_animation_num_directions(Index(names[row]));
    QCOMPARE(model.rowCount(animation), num_directions);
    for (int direction = 0; direction < num_directions; ++direction) {
      const QModelIndex child = model.index(direction, 0, animation);
      QCOMPARE(model.parent(child), animation);
      QCOMPARE(*static_cast<const Index*>(child.internalPointer()), Index(names[row], direction));
      // The text starts with the direction's own number, so a direction left with an old number
      // after a change fails here.
      QVERIFY(model.data(child, Qt::DisplayRole).toString().startsWith(QString("Direction %1 ").arg(direction)));
    }
  }
}

// Turns an Index into "name number" text, so a failed comparison prints both parts.
QString index_text(const Index& index) {
  return QString("%1 %2").arg(index.animation_name).arg(index.direction_nb);
}

// Reads one argument of one recorded signal as an Index.
Index spied_index(const QSignalSpy& spy, int call = 0, int argument = 0) {
  return spy.at(call).at(argument).value<Index>();
}

/** The rectangle of opaque pixels of a picture. */
QRect opaque_rect(const QImage& image) {
  QRect rect;
  for (int y = 0; y < image.height(); ++y) {
    for (int x = 0; x < image.width(); ++x) {
      if (qAlpha(image.pixel(x, y)) != 0) {
        rect |= QRect(x, y, 1, 1);
      }
    }
  }
  return rect;
}

// Runs the operation and returns the EditorException message. If nothing was thrown it returns "no
// exception", so the comparison with the expected message fails visibly. Other exception types are
// not caught.
QString expect_editor_exception(const std::function<void()>& operation) {
  try {
    operation();
  } catch (const EditorException& exception) {
    return exception.get_message();
  }
  return "no exception";
}

}  // namespace

// Each private slot is one test case. A slot ending in _data fills the table that the slot of the
// same name without the suffix runs once per row.
class TestSpriteModel : public QObject {
  Q_OBJECT

private slots:
  void fixture_loads_as_a_tree();
  void direction_texts_and_queries();
  void unreadable_file_is_refused_data();
  void unreadable_file_is_refused();
  void saving_writes_back_identically();
  void saving_refuses_a_loop_frame_past_the_frames();
  void animations_are_created_inserted_and_deleted();
  void renaming_moves_the_row_and_keeps_the_default();
  void directions_are_added_inserted_deleted_and_moved();
  void bad_indexes_and_values_are_refused_data();
  void bad_indexes_and_values_are_refused();
  void property_setters_emit_once_data();
  void property_setters_emit_once();
  void loop_on_frame_stays_within_the_frames();
  void default_animation_and_tileset_changes();
  void frames_are_cut_from_the_source_image();
  void caches_drop_only_what_changed();
  void missing_picture_appears_after_a_drop();
  void icons_are_centred_in_32_pixels_data();
  void icons_are_centred_in_32_pixels();
  void sprite_icon_uses_the_default_animation();
  void icons_belong_to_their_model();
  void selection_follows_the_same_direction_data();
  void selection_follows_the_same_direction();
  void selection_across_animation_changes();
  void selection_operations();
};

void TestSpriteModel::fixture_loads_as_a_tree() {
  Fixture fixture;
  const auto model = fixture.load();

  QCOMPARE(model->get_sprite_id(), QString("hero"));
  QCOMPARE(&model->get_quest(), static_cast<const Quest*>(fixture.quest.get()));
  QCOMPARE(model->get_tileset_id(), QString("inside"));  // the first tileset of the resource list
  QCOMPARE(model->get_default_animation_name(), QString("walking"));
  // Numbers in names are compared by value, so "a2" comes before "a9" and "a10" although the file
  // lists a10 first.
  QCOMPARE(model->get_animation_names(), QStringList({ "a2", "a10", "stopped", "tileset_anim", "walking" }));

  QCOMPARE(model->rowCount(), 5);
  QCOMPARE(model->columnCount(), 1);
  // walking is the fifth and last row.
  const QModelIndex walking = model->index(4, 0);
  QCOMPARE(walking, model->get_model_index(Index("walking")));
  QCOMPARE(model->rowCount(walking), 4);
  QVERIFY(model->hasChildren(walking));
  // a2 has no directions, hence no children.
  QVERIFY(!model->hasChildren(model->index(0, 0)));
  const QModelIndex down = model->index(3, 0, walking);
  QCOMPARE(down, model->get_model_index(Index("walking", 3)));
  QCOMPARE(down.parent(), walking);
  QCOMPARE(model->rowCount(down), 0);
  // Direction rows are leaves, the tree has a single column, and there are five animation rows and
  // four walking directions, so each of these indexes is invalid.
  QVERIFY(!model->index(0, 0, down).isValid());
  QVERIFY(!model->index(4, 0, walking).isValid());
  QVERIFY(!model->index(0, 1).isValid());
  QVERIFY(!model->index(5, 0).isValid());
  QVERIFY(!model->get_model_index(Index("walking", 4)).isValid());
  QVERIFY(!model->get_model_index(Index("running")).isValid());

  // The direction number is ignored: any Index of walking gives walking's row, and an unknown name
  // gives -1.
  QCOMPARE(model->get_animation_nb(Index("walking", 2)), 4);
  QCOMPARE(model->get_animation_nb(Index("running")), -1);
  QCOMPARE(model->get_animation_index(1), Index("a10"));
  // Rows outside 0 to 4 give an empty Index.
  QCOMPARE(model->get_animation_index(5), Index());
  QCOMPARE(model->get_animation_index(-1), Index());

  // The default animation is shown bold with a suffix.
  QCOMPARE(model->data(walking, Qt::DisplayRole).toString(), QString("walking (default)"));
  QCOMPARE(model->data(walking, Qt::FontRole).value<QFont>().weight(), QFont::Bold);
  QCOMPARE(model->data(model->index(2, 0), Qt::DisplayRole).toString(), QString("stopped"));
  QVERIFY(!model->data(model->index(2, 0), Qt::FontRole).isValid());
  // No tooltip, and the decoration is an icon.
  QVERIFY(!model->data(walking, Qt::ToolTipRole).isValid());
  QVERIFY(model->data(walking, Qt::DecorationRole).canConvert<QIcon>());
  QVERIFY(!model->data(QModelIndex(), Qt::DisplayRole).isValid());
}

void TestSpriteModel::direction_texts_and_queries() {
  Fixture fixture;
  const auto model = fixture.load();

  const QModelIndex walking = model->get_model_index(Index("walking"));
  // walking has four directions, so each is named after its side: 0 is right, 2 left, 3 down.
  QCOMPARE(model->data(model->index(0, 0, walking), Qt::DisplayRole).toString(), QString("Direction 0 (right)"));
  QCOMPARE(model->data(model->index(2, 0, walking), Qt::DisplayRole).toString(), QString("Direction 2 (left)"));
  QCOMPARE(model->data(model->index(3, 0, walking), Qt::DisplayRole).toString(), QString("Direction 3 (down)"));
  const QModelIndex stopped = model->get_model_index(Index("stopped", 0));
  // With a single direction no side is named, and the text keeps its trailing space.
  QCOMPARE(model->data(stopped, Qt::DisplayRole).toString(), QString("Direction 0 "));
  // Direction icons are 32 x 32 pixmaps.
  QCOMPARE(model->data(stopped, Qt::DecorationRole).value<QPixmap>().size(), QSize(32, 32));

  const Index down("walking", 3);
  // Animation properties can also be read through a direction Index.
  QCOMPARE(model->get_animation_frame_delay(down), quint32(100));
  QCOMPARE(model->get_animation_loop_on_frame(down), 2);
  QCOMPARE(model->get_animation_source_image(down), QString("hero.png"));
  QVERIFY(model->is_animation_image_tileset(Index("tileset_anim")));
  QVERIFY(!model->is_animation_image_tileset(down));
  // The most frames any direction of walking has is 3; an animation without directions gives 0.
  QCOMPARE(model->get_animation_max_num_frames(Index("walking")), 3);
  QCOMPARE(model->get_animation_max_num_frames(Index("a2")), 0);
  QCOMPARE(model->get_direction_position(down), QPoint(96, 16));
  QCOMPARE(model->get_direction_size(down), QSize(24, 32));
  QCOMPARE(model->get_direction_origin(down), QPoint(12, 29));
  QCOMPARE(model->get_direction_num_frames(down), 3);
  QCOMPARE(model->get_direction_num_columns(down), 2);
  // The first frame is the direction's position with the frame size.
  QCOMPARE(model->get_direction_first_frame_rect(down), QRect(96, 16, 24, 32));
  // Three frames in two columns: frame 1 lies one width to the right (96 + 24 = 120), and frame 2
  // starts the next line one height down (16 + 32 = 48).
  QCOMPARE(model->get_direction_frames(down),
           QList<QRect>({ QRect(96, 16, 24, 32), QRect(120, 16, 24, 32), QRect(96, 48, 24, 32) }));
  // Two columns and two lines of 24 x 32 frames cover 48 x 64 from (96, 16).
  QCOMPARE(model->get_direction_all_frames_rect(down), QRect(96, 16, 48, 64));
  Velmora::SpriteAnimationDirectionData expected_down = make_direction(QRect(96, 16, 24, 32), 3, 2);
  expected_down.set_origin(Velmora::Point(12, 29));
  // The origin is set on the expected data so that the whole direction compares equal.
  QVERIFY(model->get_direction_data(down) == expected_down);
  QCOMPARE(model->get_animation_data(Index("walking")).get_num_directions(), 4);

  // Neutral answers for what does not exist; an animation index is no direction.
  const Index animation("walking");
  // An animation Index has no direction number, so direction queries give neutral values: one
  // frame, one column and an invalid size.
  QVERIFY(!model->direction_exists(animation));
  QCOMPARE(model->get_direction_num_frames(animation), 1);
  QCOMPARE(model->get_direction_num_columns(animation), 1);
  QCOMPARE(model->get_direction_size(animation), QSize(-1, -1));
  // walking has no direction 9, 4 or -1: these give position (0, 0), null rectangles and no
  // frames.
  QCOMPARE(model->get_direction_position(Index("walking", 9)), QPoint(0, 0));
  QVERIFY(model->get_direction_first_frame_rect(Index("walking", 4)).isNull());
  QVERIFY(model->get_direction_all_frames_rect(Index("walking", 4)).isNull());
  QVERIFY(model->get_direction_frames(Index("walking", -1)).isEmpty());
  QCOMPARE(model->get_animation_num_directions(Index("running")), 0);
  QCOMPARE(model->get_animation_loop_on_frame(Index("running")), -1);
  QCOMPARE(model->get_animation_frame_delay(Index("running")), quint32(0));
  // A missing animation gives default animation data.
  QVERIFY(model->get_animation_data(Index("running")) == Velmora::SpriteAnimationData());
  QVERIFY(!model->exists(Index()));
  // An empty animation name never exists, whatever the direction number.
  QVERIFY(!model->exists(Index("", 0)));
  // The default origin is half the width, rounded down, and three pixels above the bottom: 33 / 2
  // = 16 and 20 - 3 = 17. The direction added in directions_are_added_inserted_deleted_and_moved
  // gets (16, 29) for 32 x 32, which matches this rule.
  QCOMPARE(SpriteModel::get_direction_default_origin(QSize(33, 20)), QPoint(16, 17));
}

void TestSpriteModel::unreadable_file_is_refused_data() {
  QTest::addColumn<QByteArray>("content");
  QTest::addColumn<QString>("reason");  // What the second line, the engine's reason, says.
  // Empty content means no file is written; the reason then names the file with no line number.
  QTest::newRow("missing file") << QByteArray() << "broken.dat: ";
  QTest::newRow("syntax error") << QByteArray("animation{ name = \n") << "broken.dat:2: ";
  // A name whose bytes are not valid UTF-8 is refused with the first line only, with no engine
  // reason.
  QTest::newRow("name not in UTF-8") << QByteArray("animation{ name = \"caf\xe9\" }\n") << QString();
  // num_columns = 0 is refused while reading, and the field is named.
  QTest::newRow("zero columns")
      << QByteArray(
             "animation{ name = \"a\", directions = { { x = 0, y = 0, frame_width = 8, frame_height = 8, "
             "num_columns = 0 } } }\n")
      << "broken.dat:1: Bad field 'num_columns'";
}

void TestSpriteModel::unreadable_file_is_refused() {
  QFETCH(QByteArray, content);
  QFETCH(QString, reason);
  Fixture fixture;
  // Writes the file only when there is content, so the first row tests a sprite whose file does
  // not exist.
  if (!content.isEmpty()) {
    TestSupport::write_file(fixture.sprite_path("broken"), content);
  }
  // Building the model is what reads the file, so the lambda only constructs one.
  const QString message = expect_editor_exception([&fixture]() { SpriteModel model(*fixture.quest, "broken"); });
  const QStringList lines = message.split('\n');
  // The first line names the sprite's path as the quest reports it.
  QCOMPARE(lines.first(), QString("Cannot open sprite '%1'").arg(fixture.quest->get_sprite_path("broken")));
  if (reason.isEmpty()) {
    QCOMPARE(lines.size(), 1);
  } else {
    QCOMPARE(lines.size(), 2);
    QVERIFY2(lines.last().contains(reason), qPrintable(message));
  }
  // The full path under the quest root appears somewhere in the message.
  QVERIFY(message.contains(fixture.quest->get_root_path() + "/data/sprites/broken.dat"));
}

void TestSpriteModel::saving_writes_back_identically() {
  Fixture fixture;
  {
    // Unchanged data is written byte for byte as it was read.
    const auto model = fixture.load();
    model->save();
    QCOMPARE(TestSupport::read_file(fixture.sprite_path("hero")), QByteArray(hero_sprite));
  }

  // After every kind of change, the saved file reads back as what the model held.
  const auto model = fixture.load();
  model->create_animation("jumping");
  // Four frames in two columns at (0, 48).
  model->add_direction(Index("jumping"), QRect(0, 48, 8, 8), 4, 2);
  // A non-ASCII file name in a subfolder must survive saving and reading back.
  model->set_animation_source_image(Index("jumping"), QString::fromUtf8("sauts/été.png"));
  // This delay is above the largest signed 32-bit int, and it must come back as the same unsigned
  // value.
  model->set_animation_frame_delay(Index("jumping"), 4000000000u);
  // Frame 3 is the last of the four frames just added, so saving accepts it.
  model->set_animation_loop_on_frame(Index("jumping"), 3);
  model->set_animation_name(Index("a2"), "a3");
  model->delete_animation(Index("a10"));
  // walking now has five directions: the old 0 to 3 plus the new one at 1.
  model->insert_direction(Index("walking", 1), make_direction(QRect(8, 8, 8, 8), 2, 2));
  // [D0, new, D1, D2, D3] becomes [new, D1, D2, D0, D3], so the old direction 0 at (0, 0) ends up
  // as number 3, which the reread model checks.
  model->move_direction(Index("walking", 0), 3);
  // stopped keeps its row with no direction left.
  model->delete_direction(Index("stopped", 0));
  // An origin may be negative or lie outside the frame; this 24 x 32 frame gets y 40.
  model->set_direction_origin(Index("walking", 4), QPoint(-4, 40));
  model->set_default_animation_name("jumping");
  // Before saving, the tree must still agree with the data after all these changes.
  verify_tree(*model);
  model->save();

  const auto reread = fixture.load();
  QCOMPARE(reread->get_animation_names(), model->get_animation_names());
  QCOMPARE(reread->get_default_animation_name(), QString("jumping"));
  for (const QString& name : model->get_animation_names()) {
    // Each animation compares equal as a whole, directions included.
    QVERIFY2(reread->get_animation_data(Index(name)) == model->get_animation_data(Index(name)), qPrintable(name));
  }
  QCOMPARE(reread->get_animation_source_image(Index("jumping")), QString::fromUtf8("sauts/été.png"));
  QCOMPARE(reread->get_animation_frame_delay(Index("jumping")), quint32(4000000000u));
  QCOMPARE(reread->get_direction_position(Index("walking", 3)), QPoint(0, 0));

  // Saved again unchanged, the file stays byte-identical.
  const QByteArray saved = TestSupport::read_file(fixture.sprite_path("hero"));
  // Saving what was just read must give the same bytes again.
  reread->save();
  QCOMPARE(TestSupport::read_file(fixture.sprite_path("hero")), saved);
}

void TestSpriteModel::saving_refuses_a_loop_frame_past_the_frames() {
  Fixture fixture;
  const auto model = fixture.load();
  // Loop on frame 2 of walking; then no direction keeps three frames.
  model->set_direction_num_frames(Index("walking", 0), 2);
  // walking's directions had 3, 2, 1 and 3 frames; now they have 2, 2, 1 and 1. Frames run from 0
  // to 1, so loop frame 2 is past them.
  model->set_direction_num_frames(Index("walking", 3), 1);
  // Changing frame counts does not move the loop frame; only saving checks it.
  QCOMPARE(model->get_animation_loop_on_frame(Index("walking")), 2);

  const QString message = expect_editor_exception([&model]() { model->save(); });
  QCOMPARE(message, QString("Cannot save sprite '%1': the frame to loop on of animation 'walking' is beyond its frames")
                        .arg(fixture.quest->get_sprite_path("hero")));
  // The refused save leaves the file as it was.
  QCOMPARE(TestSupport::read_file(fixture.sprite_path("hero")), QByteArray(hero_sprite));

  // Frame 1 lies within two frames, so the save now succeeds and the value reads back.
  model->set_animation_loop_on_frame(Index("walking"), 1);
  model->save();
  QCOMPARE(fixture.load()->get_animation_loop_on_frame(Index("walking")), 1);
}

void TestSpriteModel::animations_are_created_inserted_and_deleted() {
  Fixture fixture;
  const auto model = fixture.load();
  // Qt's model tester checks every row change below while it happens.
  check_animation_rows(*model);
  QSignalSpy created(model.get(), &SpriteModel::animation_created);
  QSignalSpy deleted(model.get(), &SpriteModel::animation_deleted);
  QSignalSpy inserted_rows(model.get(), &QAbstractItemModel::rowsInserted);
  QSignalSpy removed_rows(model.get(), &QAbstractItemModel::rowsRemoved);

  // "a9" sorts between "a2" and "a10", so it goes in at row 1.
  model->create_animation("a9");
  QCOMPARE(model->get_animation_names(), QStringList({ "a2", "a9", "a10", "stopped", "tileset_anim", "walking" }));
  QCOMPARE(created.count(), 1);
  QCOMPARE(spied_index(created), Index("a9"));
  QCOMPARE(inserted_rows.count(), 1);
  // A top-level insertion: no parent, and first row 1.
  QCOMPARE(inserted_rows.at(0).at(1).toInt(), 1);
  QVERIFY(!inserted_rows.at(0).at(0).value<QModelIndex>().isValid());
  // A new animation starts with no directions and no frame to loop on (-1).
  QCOMPARE(model->get_animation_num_directions(Index("a9")), 0);
  QCOMPARE(model->get_animation_loop_on_frame(Index("a9")), -1);

  // A complete animation comes back with its directions.
  const Velmora::SpriteAnimationData walking = model->get_animation_data(Index("walking"));
  // insert_animation takes the data as is, directions included, under the name in the Index.
  model->insert_animation(Index("walking (copy)"), walking);
  QCOMPARE(spied_index(created, 1), Index("walking (copy)"));
  // "walking (copy)" sorts after "walking", as the last of seven rows.
  QCOMPARE(model->get_animation_nb(Index("walking (copy)")), 6);
  QCOMPARE(model->rowCount(model->get_model_index(Index("walking (copy)"))), 4);
  QVERIFY(model->get_animation_data(Index("walking (copy)")) == walking);
  // The copy's frames are cut from the same picture and show the same pixels.
  QCOMPARE(model->get_direction_frame(Index("walking (copy)", 0), 0).toImage(),
           model->get_direction_frame(Index("walking", 0), 0).toImage());

  model->delete_animation(Index("a2"));
  QCOMPARE(deleted.count(), 1);
  QCOMPARE(spied_index(deleted), Index("a2"));
  QCOMPARE(removed_rows.count(), 1);
  // a2 was row 0; the rows after it move up, walking from 5 to 4.
  QCOMPARE(removed_rows.at(0).at(1).toInt(), 0);
  QCOMPARE(model->get_animation_names().first(), QString("a9"));
  QCOMPARE(model->get_animation_nb(Index("walking")), 4);
  verify_tree(*model);

  // Each failure throws EditorException with the reason below and changes nothing: the signal
  // counts stay, and there are still six rows.
  QCOMPARE(expect_editor_exception([&model]() { model->create_animation(""); }),
           QString("Animation name cannot be empty"));
  QCOMPARE(expect_editor_exception([&model]() { model->create_animation("walking"); }),
           QString("Animation 'walking' already exists"));
  QCOMPARE(expect_editor_exception([&model]() { model->insert_animation(Index("stopped"), {}); }),
           QString("Animation 'stopped' already exists"));
  QCOMPARE(expect_editor_exception([&model]() { model->delete_animation(Index("a2")); }),
           QString("Animation 'a2' does not exist"));
  QCOMPARE(created.count(), 2);
  QCOMPARE(deleted.count(), 1);
  QCOMPARE(model->rowCount(), 6);
}

void TestSpriteModel::renaming_moves_the_row_and_keeps_the_default() {
  Fixture fixture;
  const auto model = fixture.load();
  check_animation_rows(*model);
  QSignalSpy renamed(model.get(), &SpriteModel::animation_name_changed);
  QSignalSpy default_changed(model.get(), &SpriteModel::default_animation_changed);
  QSignalSpy moved_rows(model.get(), &QAbstractItemModel::rowsMoved);
  // A cached frame and a persistent index, taken before the renames to check that both follow
  // their row.
  const QPixmap frame = model->get_direction_frame(Index("stopped", 0), 0);
  const QPersistentModelIndex persistent_direction = model->get_model_index(Index("stopped", 0));

  // a10 -> b1: from row 1 to the row after stopped.
  model->set_animation_name(Index("a10"), "b1");
  // "b1" still sorts between "a2" and "stopped", so the row stays at 1 and no move is signalled.
  QCOMPARE(model->get_animation_names(), QStringList({ "a2", "b1", "stopped", "tileset_anim", "walking" }));
  QCOMPARE(moved_rows.count(), 0);  // same row
  // "a1" sorts first, so stopped moves from row 2 to row 0.
  model->set_animation_name(Index("stopped"), "a1");
  QCOMPARE(model->get_animation_names(), QStringList({ "a1", "a2", "b1", "tileset_anim", "walking" }));
  QCOMPARE(moved_rows.count(), 1);
  // rowsMoved gives the source start row as argument 1 and the destination row as argument 4.
  QCOMPARE(moved_rows.at(0).at(1).toInt(), 2);
  QCOMPARE(moved_rows.at(0).at(4).toInt(), 0);
  QCOMPARE(renamed.count(), 2);
  // The rename signal carries the old Index, then the new one.
  QCOMPARE(spied_index(renamed, 1, 0), Index("stopped"));
  QCOMPARE(spied_index(renamed, 1, 1), Index("a1"));
  // Neither renamed animation is the default.
  QCOMPARE(default_changed.count(), 0);

  // Persistent indexes and cached frames follow the row.
  QCOMPARE(QModelIndex(persistent_direction), model->get_model_index(Index("a1", 0)));
  // The same cache key means the frame was not cut again after the rename.
  QCOMPARE(model->get_direction_frame(Index("a1", 0), 0).cacheKey(), frame.cacheKey());
  QCOMPARE(model->data(persistent_direction.parent(), Qt::DisplayRole).toString(), QString("a1"));

  // Renaming to the same name does nothing.
  model->set_animation_name(Index("a1"), "a1");
  model->set_animation_name(Index("missing"), "missing");
  QCOMPARE(renamed.count(), 2);

  // The default animation keeps being the default under its new name.
  model->set_animation_name(Index("walking"), "walk");
  QCOMPARE(model->get_default_animation_name(), QString("walk"));
  QCOMPARE(default_changed.count(), 1);
  QCOMPARE(default_changed.at(0).at(0).toString(), QString("walking"));
  QCOMPARE(default_changed.at(0).at(1).toString(), QString("walk"));
  QCOMPARE(model->data(model->get_model_index(Index("walk")), Qt::DisplayRole).toString(), QString("walk (default)"));

  // The checks, in their order.
  QCOMPARE(expect_editor_exception([&model]() { model->set_animation_name(Index("missing"), ""); }),
           QString("Animation 'missing' does not exist"));
  // An existing animation with an empty new name fails on the empty check, which comes before the
  // duplicate check.
  QCOMPARE(expect_editor_exception([&model]() { model->set_animation_name(Index("a1"), ""); }),
           QString("Animation name cannot be empty"));
  QCOMPARE(expect_editor_exception([&model]() { model->set_animation_name(Index("a1"), "a2"); }),
           QString("Animation 'a2' already exists"));
  // Only walking's rename was added to the count; the failed attempts emitted nothing.
  QCOMPARE(renamed.count(), 3);
  verify_tree(*model);
}

void TestSpriteModel::directions_are_added_inserted_deleted_and_moved() {
  Fixture fixture;
  const auto model = fixture.load();
  QSignalSpy added(model.get(), &SpriteModel::direction_added);
  QSignalSpy deleted(model.get(), &SpriteModel::direction_deleted);
  QSignalSpy moved(model.get(), &SpriteModel::direction_moved);
  QSignalSpy inserted_rows(model.get(), &QAbstractItemModel::rowsInserted);

  // Appended after directions 0 to 3, so its number is 4, and rowsInserted is reported under the
  // walking row.
  const int added_nb = model->add_direction(Index("walking"), QRect(64, 0, 32, 32), 4, 2);
  QCOMPARE(added_nb, 4);
  const Index added_index("walking", 4);
  QCOMPARE(model->get_direction_position(added_index), QPoint(64, 0));
  QCOMPARE(model->get_direction_size(added_index), QSize(32, 32));
  // The default origin for 32 x 32 is (16, 29).
  QCOMPARE(model->get_direction_origin(added_index), QPoint(16, 29));
  QCOMPARE(model->get_direction_num_frames(added_index), 4);
  QCOMPARE(model->get_direction_num_columns(added_index), 2);
  QCOMPARE(added.count(), 1);
  QCOMPARE(spied_index(added), added_index);
  QCOMPARE(inserted_rows.count(), 1);
  QCOMPARE(inserted_rows.at(0).at(0).value<QModelIndex>(), model->get_model_index(Index("walking")));
  QCOMPARE(inserted_rows.at(0).at(1).toInt(), 4);
  // With five directions, none is named after its side.
  QCOMPARE(model->data(model->get_model_index(Index("walking", 2)), Qt::DisplayRole).toString(),
           QString("Direction 2 "));

  // Inserting at 1 returns 1 and pushes the old 1 to 4 up by one: (48, 0) moves to 2 and the added
  // (64, 0) to 5.
  const int inserted_nb = model->insert_direction(Index("walking", 1), make_direction(QRect(0, 48, 8, 8)));
  QCOMPARE(inserted_nb, 1);
  QCOMPARE(spied_index(added, 1), Index("walking", 1));
  QCOMPARE(model->get_direction_position(Index("walking", 1)), QPoint(0, 48));
  QCOMPARE(model->get_direction_position(Index("walking", 2)), QPoint(48, 0));
  QCOMPARE(model->get_direction_position(Index("walking", 5)), QPoint(64, 0));
  QCOMPARE(model->data(model->get_model_index(Index("walking", 5)), Qt::DisplayRole).toString(),
           QString("Direction 5 "));
  // An empty animation takes an insertion at 0, and the number equal to the direction count, here
  // 1, appends.
  QCOMPARE(model->insert_direction(Index("a2", 0), make_direction(QRect(0, 0, 8, 8))), 0);
  QCOMPARE(model->insert_direction(Index("a2", 1), make_direction(QRect(8, 0, 8, 8))), 1);
  QCOMPARE(model->get_direction_position(Index("a2", 1)), QPoint(8, 0));
  verify_tree(*model);

  // Moving 0 to 3 shifts 1..3 down by one, and back.
  const QPoint positions[] = { QPoint(0, 0), QPoint(0, 48), QPoint(48, 0), QPoint(64, 0) };
  // [p0, p1, p2, p3] becomes [p1, p2, p3, p0].
  model->move_direction(Index("walking", 0), 3);
  QCOMPARE(moved.count(), 1);
  QCOMPARE(spied_index(moved), Index("walking", 0));
  QCOMPARE(moved.at(0).at(1).toInt(), 3);
  QCOMPARE(model->get_direction_position(Index("walking", 0)), positions[1]);
  QCOMPARE(model->get_direction_position(Index("walking", 2)), positions[3]);
  QCOMPARE(model->get_direction_position(Index("walking", 3)), positions[0]);
  // Moving 3 back to 0 restores the order.
  model->move_direction(Index("walking", 3), 0);
  for (int i = 0; i < 4; ++i) {
    QCOMPARE(model->get_direction_position(Index("walking", i)), positions[i]);
  }
  // Moving a direction onto its own number does nothing: the count stays at the 2 moves above.
  model->move_direction(Index("walking", 2), 2);
  QCOMPARE(moved.count(), 2);

  // Deleting 1 leaves five directions, and the old 2 at (48, 0) becomes 1.
  model->delete_direction(Index("walking", 1));
  QCOMPARE(deleted.count(), 1);
  QCOMPARE(spied_index(deleted), Index("walking", 1));
  QCOMPARE(model->get_animation_num_directions(Index("walking")), 5);
  QCOMPARE(model->get_direction_position(Index("walking", 1)), QPoint(48, 0));
  // The row and its Index are renumbered after the deletion, not only the data.
  QCOMPARE(model->get_model_index(Index("walking", 4)).row(), 4);
  const auto* direction_index =
      static_cast<const Index*>(model->get_model_index(Index("walking", 4)).internalPointer());
  QCOMPARE(*direction_index, Index("walking", 4));
  verify_tree(*model);
}

// Codes 0 to 3 are the first case of each operation and 10 to 19 further cases; the switch in
// bad_indexes_and_values_are_refused maps each one to its call.
void TestSpriteModel::bad_indexes_and_values_are_refused_data() {
  QTest::addColumn<int>("operation");
  QTest::addColumn<QString>("expected_message");

  // 0 add_direction, 1 insert_direction, 2 delete_direction, 3 move_direction.
  QTest::newRow("add to a missing animation") << 0 << "Animation 'running' does not exist";
  // Counts must be from 1 to 99999.
  QTest::newRow("add with zero columns") << 10 << "Invalid number of columns: 0 (it must be from 1 to 99999)";
  QTest::newRow("add with zero frames") << 11 << "Invalid number of frames: 0 (it must be from 1 to 99999)";
  // Both sides of a frame must be positive.
  QTest::newRow("add with a zero width") << 12 << "Invalid frame size: 0 x 16";
  QTest::newRow("add with a negative height") << 13 << "Invalid frame size: 16 x -8";
  // walking has four directions, so insertion accepts numbers 0 to 4 and refuses 5.
  QTest::newRow("insert past the end") << 1 << "Invalid direction number 5 in animation 'walking'";
  QTest::newRow("insert at -1") << 14 << "Invalid direction number -1 in animation 'walking'";
  QTest::newRow("insert into a missing animation") << 15 << "Animation 'running' does not exist";
  QTest::newRow("insert a flat frame") << 16 << "Invalid frame size: 8 x 0";
  // Deletion needs an existing direction, 0 to 3.
  QTest::newRow("delete past the end") << 2 << "Direction 4 does not exist in animation 'walking'";
  // An animation Index has direction number -1, which the message shows.
  QTest::newRow("delete an animation index") << 17 << "Direction -1 does not exist in animation 'walking'";
  // A move needs a target from 0 to 3; 4 is past the end.
  QTest::newRow("move past the end") << 3 << "Invalid direction number 4 in animation 'walking'";
  QTest::newRow("move to -1") << 18 << "Invalid direction number -1 in animation 'walking'";
  QTest::newRow("move a missing direction") << 19 << "Direction 7 does not exist in animation 'walking'";
}

void TestSpriteModel::bad_indexes_and_values_are_refused() {
  QFETCH(int, operation);
  QFETCH(QString, expected_message);
  Fixture fixture;
  const auto model = fixture.load();
  // The data and the selection are recorded before the call, to show that nothing changed when it
  // threw.
  const Velmora::SpriteAnimationData before = model->get_animation_data(Index("walking"));
  model->set_selected_index(Index("walking", 2));
  QSignalSpy rows_inserted(model.get(), &QAbstractItemModel::rowsInserted);
  QSignalSpy rows_removed(model.get(), &QAbstractItemModel::rowsRemoved);
  QSignalSpy rows_moved(model.get(), &QAbstractItemModel::rowsMoved);
  QSignalSpy selection_changed(&model->get_selection_model(), &QItemSelectionModel::selectionChanged);

  const QString message = expect_editor_exception([&]() {
    switch (operation) {
      case 0: model->add_direction(Index("running"), QRect(0, 0, 16, 16), 1, 1); break;
      case 10: model->add_direction(Index("walking"), QRect(0, 0, 16, 16), 2, 0); break;
      case 11: model->add_direction(Index("walking"), QRect(0, 0, 16, 16), 0, 1); break;
      case 12: model->add_direction(Index("walking"), QRect(0, 0, 0, 16), 1, 1); break;
      case 13: model->add_direction(Index("walking"), QRect(0, 0, 16, -8), 1, 1); break;
      case 1: model->insert_direction(Index("walking", 5), make_direction(QRect(0, 0, 8, 8))); break;
      case 14: model->insert_direction(Index("walking", -1), make_direction(QRect(0, 0, 8, 8))); break;
      case 15: model->insert_direction(Index("running", 0), make_direction(QRect(0, 0, 8, 8))); break;
      case 16: model->insert_direction(Index("walking", 0), make_direction(QRect(0, 0, 8, 0))); break;
      case 2: model->delete_direction(Index("walking", 4)); break;
      case 17: model->delete_direction(Index("walking")); break;
      case 3: model->move_direction(Index("walking", 0), 4); break;
      case 18: model->move_direction(Index("walking", 0), -1); break;
      case 19: model->move_direction(Index("walking", 7), 0); break;
      default: QFAIL("unknown operation");
    }
  });
  QCOMPARE(message, expected_message);

  // Refused before anything changed.
  QVERIFY(model->get_animation_data(Index("walking")) == before);
  QCOMPARE(rows_inserted.count() + rows_removed.count() + rows_moved.count(), 0);
  QCOMPARE(selection_changed.count(), 0);
  QCOMPARE(model->get_selected_index(), Index("walking", 2));
}

void TestSpriteModel::property_setters_emit_once_data() {
  QTest::addColumn<QString>("property");
  QTest::addColumn<QString>("animation");
  QTest::addColumn<int>("direction");
  QTest::addColumn<QVariant>("value");
  QTest::addColumn<bool>("changes");

  const QString walking = "walking";
  // Each row gives the setter, the Index it receives, the value and whether anything changes.
  // walking direction 1 is at (48, 0), 16 x 16, origin (8, 13), with 2 frames in 1 column.
  QTest::newRow("source image") << "src_image" << walking << -1 << QVariant("other.png") << true;
  QTest::newRow("same source image") << "src_image" << walking << -1 << QVariant("hero.png") << false;
  QTest::newRow("source image of a missing animation") << "src_image" << "running" << -1 << QVariant("x.png") << false;
  // Animation setters accept a direction Index too: direction 2 changes walking's delay.
  QTest::newRow("frame delay") << "frame_delay" << walking << 2 << QVariant(0u) << true;
  QTest::newRow("same frame delay") << "frame_delay" << walking << -1 << QVariant(100u) << false;
  // A position may be negative or lie outside the picture.
  QTest::newRow("position") << "position" << walking << 1 << QVariant(QPoint(-8, 200)) << true;
  QTest::newRow("same position") << "position" << walking << 1 << QVariant(QPoint(48, 0)) << false;
  // Direction setters do nothing, without throwing, on an animation Index or a missing direction.
  QTest::newRow("position of an animation index") << "position" << walking << -1 << QVariant(QPoint(1, 1)) << false;
  QTest::newRow("position of a missing direction") << "position" << walking << 4 << QVariant(QPoint(1, 1)) << false;
  QTest::newRow("size") << "size" << walking << 1 << QVariant(QSize(8, 24)) << true;
  QTest::newRow("same size") << "size" << walking << 1 << QVariant(QSize(16, 16)) << false;
  // Unlike add_direction, these setters ignore invalid sizes and counts silently.
  QTest::newRow("zero width") << "size" << walking << 1 << QVariant(QSize(0, 16)) << false;
  QTest::newRow("negative height") << "size" << walking << 1 << QVariant(QSize(16, -1)) << false;
  QTest::newRow("origin") << "origin" << walking << 1 << QVariant(QPoint(0, 0)) << true;
  QTest::newRow("same origin") << "origin" << walking << 1 << QVariant(QPoint(8, 13)) << false;
  QTest::newRow("frames") << "num_frames" << walking << 1 << QVariant(7) << true;
  QTest::newRow("same frames") << "num_frames" << walking << 1 << QVariant(2) << false;
  QTest::newRow("zero frames") << "num_frames" << walking << 1 << QVariant(0) << false;
  // 100000 is one more than the largest allowed count.
  QTest::newRow("too many frames") << "num_frames" << walking << 1 << QVariant(100000) << false;
  QTest::newRow("columns") << "num_columns" << walking << 1 << QVariant(2) << true;
  QTest::newRow("same columns") << "num_columns" << walking << 1 << QVariant(1) << false;
  QTest::newRow("zero columns") << "num_columns" << walking << 1 << QVariant(0) << false;
  QTest::newRow("negative columns") << "num_columns" << walking << 1 << QVariant(-2) << false;
  QTest::newRow("columns of a missing animation") << "num_columns" << "running" << 0 << QVariant(2) << false;
}

void TestSpriteModel::property_setters_emit_once() {
  QFETCH(QString, property);
  QFETCH(QString, animation);
  QFETCH(int, direction);
  QFETCH(QVariant, value);
  QFETCH(bool, changes);

  Fixture fixture;
  const auto model = fixture.load();
  const Index index(animation, direction);
  const Index direction_1("walking", 1);
  const Velmora::SpriteAnimationData before = model->get_animation_data(Index("walking"));
  // The cache key of a frame of walking's direction 1, used to see whether it was cut again.
  const qint64 frame_key = model->get_direction_frame(direction_1, 0).cacheKey();
  QSignalSpy data_changed(model.get(), &QAbstractItemModel::dataChanged);

  std::unique_ptr<QSignalSpy> spy;
  // Frame delay and origin do not change any pixels, so their pictures are kept.
  bool drops_frames = true;
  if (property == "src_image") {
    spy = std::make_unique<QSignalSpy>(model.get(), &SpriteModel::animation_image_changed);
    model->set_animation_source_image(index, value.toString());
  } else if (property == "frame_delay") {
    spy = std::make_unique<QSignalSpy>(model.get(), &SpriteModel::animation_frame_delay_changed);
    model->set_animation_frame_delay(index, value.toUInt());
    drops_frames = false;
  } else if (property == "position") {
    spy = std::make_unique<QSignalSpy>(model.get(), &SpriteModel::direction_position_changed);
    model->set_direction_position(index, value.toPoint());
  } else if (property == "size") {
    spy = std::make_unique<QSignalSpy>(model.get(), &SpriteModel::direction_size_changed);
    model->set_direction_size(index, value.toSize());
  } else if (property == "origin") {
    spy = std::make_unique<QSignalSpy>(model.get(), &SpriteModel::direction_origin_changed);
    model->set_direction_origin(index, value.toPoint());
    drops_frames = false;
  } else if (property == "num_frames") {
    spy = std::make_unique<QSignalSpy>(model.get(), &SpriteModel::direction_num_frames_changed);
    model->set_direction_num_frames(index, value.toInt());
  } else if (property == "num_columns") {
    spy = std::make_unique<QSignalSpy>(model.get(), &SpriteModel::direction_num_columns_changed);
    model->set_direction_num_columns(index, value.toInt());
  }
  // Fails if the property name matched no branch.
  QVERIFY(spy);

  if (!changes) {
    QCOMPARE(spy->count(), 0);
    QCOMPARE(data_changed.count(), 0);
    QVERIFY(model->get_animation_data(Index("walking")) == before);
    QCOMPARE(model->get_direction_frame(direction_1, 0).cacheKey(), frame_key);
    return;
  }

  QCOMPARE(spy->count(), 1);
  // The signal carries the Index exactly as given and, as its second argument, the new value.
  QCOMPARE(spied_index(*spy), index);
  QCOMPARE(spy->at(0).at(1), value);
  QVERIFY(!(model->get_animation_data(Index("walking")) == before));
  if (property == "position") {
    QCOMPARE(model->get_direction_position(index), value.toPoint());
  } else if (property == "size") {
    QCOMPARE(model->get_direction_size(index), value.toSize());
  } else if (property == "num_frames") {
    QCOMPARE(model->get_direction_num_frames(index), value.toInt());
  } else if (property == "num_columns") {
    QCOMPARE(model->get_direction_num_columns(index), value.toInt());
  }
  // Pictures derived from the changed data are cut again; the others are kept.
  QCOMPARE(data_changed.count(), drops_frames ? 1 : 0);
  // A kept picture has the same cache key; a dropped one is cut again or comes back null, and
  // either way its key differs.
  QCOMPARE(model->get_direction_frame(direction_1, 0).cacheKey() != frame_key, drops_frames);
}

void TestSpriteModel::loop_on_frame_stays_within_the_frames() {
  Fixture fixture;
  Velmora::SpriteData data;
  Velmora::SpriteAnimationData animation;
  // Directions with 1, 6 and 3 frames: loop frames may run from 0 to 5, one less than the largest
  // count.
  animation.add_direction(make_direction(QRect(0, 0, 8, 8), 1, 1));
  animation.add_direction(make_direction(QRect(0, 8, 8, 8), 6, 6));
  animation.add_direction(make_direction(QRect(0, 16, 8, 8), 3, 3));
  data.add_animation("attack", animation);
  data.add_animation("empty", Velmora::SpriteAnimationData());
  fixture.write_sprite("loops", data);
  const auto model = fixture.load("loops");
  QSignalSpy changed(model.get(), &SpriteModel::animation_loop_on_frame_changed);

  QCOMPARE(model->get_animation_max_num_frames(Index("attack")), 6);
  // The largest count belongs to the animation, whatever direction the Index names.
  QCOMPARE(model->get_animation_max_num_frames(Index("attack", 2)), 6);
  // 6 is one past the last frame and -2 is below -1; both are refused without a signal.
  model->set_animation_loop_on_frame(Index("attack"), 6);
  model->set_animation_loop_on_frame(Index("attack"), -2);
  QCOMPARE(changed.count(), 0);
  // A direction Index sets the animation's loop frame, and the signal repeats the Index as given.
  model->set_animation_loop_on_frame(Index("attack", 0), 5);
  QCOMPARE(changed.count(), 1);
  QCOMPARE(spied_index(changed), Index("attack", 0));
  QCOMPARE(changed.at(0).at(1).toInt(), 5);
  // The same value again: no signal.
  model->set_animation_loop_on_frame(Index("attack"), 5);
  QCOMPARE(changed.count(), 1);
  // -1 is allowed and means no frame to loop on.
  model->set_animation_loop_on_frame(Index("attack"), -1);
  QCOMPARE(model->get_animation_loop_on_frame(Index("attack")), -1);

  // With no directions there are no frames, so 0 is refused.
  model->set_animation_loop_on_frame(Index("empty"), 0);
  QCOMPARE(model->get_animation_loop_on_frame(Index("empty")), -1);
  // A missing animation is ignored; only the two changes above were signalled.
  model->set_animation_loop_on_frame(Index("missing"), -1);
  QCOMPARE(changed.count(), 2);
}

void TestSpriteModel::default_animation_and_tileset_changes() {
  Fixture fixture;
  const auto model = fixture.load();
  QSignalSpy default_changed(model.get(), &SpriteModel::default_animation_changed);
  QSignalSpy image_changed(model.get(), &SpriteModel::animation_image_changed);
  QSignalSpy data_changed(model.get(), &QAbstractItemModel::dataChanged);

  // A name that no animation has: the old default's row alone is redrawn.
  model->set_default_animation_name("flying");
  QCOMPARE(default_changed.count(), 1);
  QCOMPARE(default_changed.at(0).at(0).toString(), QString("walking"));
  QCOMPARE(default_changed.at(0).at(1).toString(), QString("flying"));
  QCOMPARE(data_changed.count(), 1);
  QCOMPARE(data_changed.at(0).at(0).value<QModelIndex>(), model->get_model_index(Index("walking")));
  QCOMPARE(model->data(model->get_model_index(Index("walking")), Qt::DisplayRole).toString(), QString("walking"));
  QVERIFY(model->get_icon().isNull());

  // The old default has no row, so only stopped is redrawn.
  model->set_default_animation_name("stopped");
  QCOMPARE(data_changed.count(), 2);
  QCOMPARE(data_changed.at(1).at(0).value<QModelIndex>(), model->get_model_index(Index("stopped")));
  // Setting the same default again emits nothing.
  model->set_default_animation_name("stopped");
  QCOMPARE(default_changed.count(), 2);

  // Only the animations that take their picture from the tileset change with it.
  QCOMPARE(model->get_direction_frame(Index("tileset_anim", 0), 1).toImage().pixel(0, 0), qRgb(255, 0, 0));
  // Kept to show that walking, which uses its own picture, is not redrawn.
  const qint64 walking_key = model->get_direction_frame(Index("walking", 0), 0).cacheKey();
  data_changed.clear();
  model->set_tileset_id("outside");
  QCOMPARE(model->get_tileset_id(), QString("outside"));
  QCOMPARE(image_changed.count(), 1);
  QCOMPARE(spied_index(image_changed), Index("tileset_anim"));
  // The signal gives the tileset animation's source name, "tileset".
  QCOMPARE(image_changed.at(0).at(1).toString(), QString("tileset"));
  QCOMPARE(data_changed.count(), 1);
  // Only tileset_anim's single direction is redrawn, and its frames now come from the blue picture
  // of "outside".
  QCOMPARE(data_changed.at(0).at(0).value<QModelIndex>(), model->get_model_index(Index("tileset_anim", 0)));
  QCOMPARE(model->get_direction_frame(Index("tileset_anim", 0), 1).toImage().pixel(0, 0), qRgb(0, 0, 255));
  QCOMPARE(model->get_direction_frame(Index("walking", 0), 0).cacheKey(), walking_key);
  // The same tileset again: nothing is emitted.
  model->set_tileset_id("outside");
  QCOMPARE(image_changed.count(), 1);
}

void TestSpriteModel::frames_are_cut_from_the_source_image() {
  Fixture fixture;
  const auto model = fixture.load();

  // A direction Index also gives its animation's whole source picture, 128 x 64.
  QCOMPARE(model->get_animation_image(Index("walking", 1)).size(), QSize(128, 64));
  QVERIFY(model->get_animation_image(Index("running")).isNull());

  // Frames 0 and 1 lie inside the image; frame 1 reaches past the right edge and
  // frame 2 past the bottom: those parts are transparent.
  const Index down("walking", 3);
  const QList<QPixmap> frames = model->get_direction_all_frames(down);
  QCOMPARE(frames.size(), 3);
  const QPoint origins[] = { QPoint(96, 16), QPoint(120, 16), QPoint(96, 48) };
  for (int i = 0; i < frames.size(); ++i) {
    const QImage frame = frames[i].toImage();
    QCOMPARE(frame.size(), QSize(24, 32));
    for (int y = 0; y < frame.height(); ++y) {
      for (int x = 0; x < frame.width(); ++x) {
        const QPoint source = origins[i] + QPoint(x, y);
        const QRgb pixel = frame.pixel(x, y);
        // Inside the source a pixel is copied; outside it has alpha 0, although the source picture
        // has no alpha channel.
        if (source.x() < 128 && source.y() < 64) {
          QCOMPARE(pixel, source_pixel(source.x(), source.y()));
        } else {
          QCOMPARE(qAlpha(pixel), 0);
        }
      }
    }
  }
  // get_direction_frame returns the same picture as the matching list entry.
  QCOMPARE(model->get_direction_frame(down, 2).toImage(), frames[2].toImage());
  QCOMPARE(model->get_direction_first_frame(down).toImage(), frames[0].toImage());
  // Frame numbers run from 0 to 2; other numbers, an animation Index and a missing direction give
  // nothing.
  QVERIFY(model->get_direction_frame(down, 3).isNull());
  QVERIFY(model->get_direction_frame(down, -1).isNull());
  QVERIFY(model->get_direction_all_frames(Index("walking")).isEmpty());
  QVERIFY(model->get_direction_all_frames(Index("walking", 4)).isEmpty());
  QVERIFY(model->get_direction_icon(Index("walking", 4)).isNull());

  // Asked again, the same pictures come back without being cut again.
  QCOMPARE(model->get_direction_all_frames(down).at(1).cacheKey(), frames[1].cacheKey());
}

void TestSpriteModel::caches_drop_only_what_changed() {
  Fixture fixture;
  const auto model = fixture.load();
  const Index right("walking", 0);
  const Index up("walking", 1);
  // Cache keys of pictures in different directions and animations, taken before any change.
  const qint64 right_frame = model->get_direction_frame(right, 0).cacheKey();
  const qint64 right_icon = model->get_direction_icon(right).cacheKey();
  const qint64 up_frame = model->get_direction_frame(up, 0).cacheKey();
  const qint64 stopped_frame = model->get_direction_frame(Index("stopped", 0), 0).cacheKey();
  QSignalSpy data_changed(model.get(), &QAbstractItemModel::dataChanged);

  // The origin moves no pixels, so nothing is redrawn.
  model->set_direction_origin(right, QPoint(1, 2));
  QCOMPARE(model->get_direction_frame(right, 0).cacheKey(), right_frame);
  QCOMPARE(data_changed.count(), 0);

  // A direction's own change drops its pictures alone.
  model->set_direction_num_columns(right, 1);
  QCOMPARE(data_changed.count(), 1);
  QCOMPARE(data_changed.at(0).at(0).value<QModelIndex>(), model->get_model_index(right));
  QCOMPARE(data_changed.at(0).at(1).value<QModelIndex>(), model->get_model_index(right));
  QVERIFY(model->get_direction_frame(right, 0).cacheKey() != right_frame);
  QVERIFY(model->get_direction_icon(right).cacheKey() != right_icon);
  QCOMPARE(model->get_direction_frame(right, 1).toImage().pixel(0, 0), source_pixel(0, 16));
  // walking's direction 1 keeps its cached frame.
  QCOMPARE(model->get_direction_frame(up, 0).cacheKey(), up_frame);

  // A new source image drops the pictures of every direction of that animation.
  data_changed.clear();
  // A single dataChanged from direction 0 to direction 3 covers every direction of walking.
  model->set_animation_source_image(Index("walking"), "other.png");
  QCOMPARE(data_changed.count(), 1);
  QCOMPARE(data_changed.at(0).at(0).value<QModelIndex>(), model->get_model_index(right));
  QCOMPARE(data_changed.at(0).at(1).value<QModelIndex>(), model->get_model_index(Index("walking", 3)));
  // other.png does not exist, so walking's frames are now null; stopped, which uses hero.png, is
  // untouched.
  QVERIFY(model->get_direction_frame(up, 0).isNull());
  QCOMPARE(model->get_direction_frame(Index("stopped", 0), 0).cacheKey(), stopped_frame);
}

void TestSpriteModel::missing_picture_appears_after_a_drop() {
  Fixture fixture;
  const auto model = fixture.load();
  const Index stopped("stopped", 0);
  QFile::rename(fixture.image_path("hero.png"), fixture.image_path("hidden.png"));
  // Clearing and then restoring the name makes the model drop its picture for stopped; setting the
  // same name alone would change nothing.
  model->set_animation_source_image(Index("stopped"), "");
  model->set_animation_source_image(Index("stopped"), "hero.png");

  QVERIFY(model->get_animation_image(stopped).isNull());
  QVERIFY(model->get_direction_all_frames(stopped).isEmpty());
  QVERIFY(model->get_direction_first_frame(stopped).isNull());
  QVERIFY(model->get_direction_icon(stopped).isNull());
  // Without a picture every derived pixmap is null, down to the row's decoration.
  QVERIFY(model->data(model->get_model_index(stopped), Qt::DecorationRole).value<QPixmap>().isNull());

  // The missing file is looked for once, not on every paint: like a present
  // picture, it is read again only after a change of the animation.
  QFile::rename(fixture.image_path("hidden.png"), fixture.image_path("hero.png"));
  QVERIFY(model->get_animation_image(stopped).isNull());

  // A later change finds it.
  model->set_animation_source_image(Index("stopped"), "");
  model->set_animation_source_image(Index("stopped"), "hero.png");
  // stopped starts at (0, 32), so pixel (3, 2) of its frame is source pixel (3, 34).
  QCOMPARE(model->get_direction_first_frame(stopped).toImage().pixel(3, 2), source_pixel(3, 34));
  QCOMPARE(model->get_direction_icon(stopped).size(), QSize(32, 32));
}

void TestSpriteModel::icons_are_centred_in_32_pixels_data() {
  QTest::addColumn<QSize>("frame_size");
  QTest::addColumn<QRect>("expected_opaque");
  QTest::addColumn<QPoint>("source_of_top_left");  // source pixel shown at the icon's first opaque pixel
  QTest::addColumn<int>("scale");                   // 2: doubled, 1: kept, -2: halved

  // A 16 x 16 frame, doubled, fills the icon exactly.
  QTest::newRow("16x16 doubled") << QSize(16, 16) << QRect(0, 0, 32, 32) << QPoint(0, 0) << 2;
  // Doubled, 24 x 16 becomes 48 x 32. Centring cuts 8 icon pixels, which is 4 source pixels, from
  // each side, so the icon starts at source x 4.
  QTest::newRow("24x16 doubled and cut") << QSize(24, 16) << QRect(0, 0, 32, 32) << QPoint(4, 0) << 2;
  // Kept at 24 x 24, the frame is centred with (32 - 24) / 2 = 4 pixels of margin.
  QTest::newRow("24x24 kept") << QSize(24, 24) << QRect(4, 4, 24, 24) << QPoint(0, 0) << 1;
  // An odd margin of 15 splits as 7 on the left and top and 8 on the right and bottom.
  QTest::newRow("17x17 kept, extra margin right") << QSize(17, 17) << QRect(7, 7, 17, 17) << QPoint(0, 0) << 1;
  // Halved, 40 x 64 becomes 20 x 32, centred with 6 pixels on each side.
  QTest::newRow("40x64 halved") << QSize(40, 64) << QRect(6, 0, 20, 32) << QPoint(0, 0) << -2;
  // Kept, the width 49 is cut to 32: of the 17 extra pixels, 8 are cut on the left, so the icon
  // starts at source x 8. The height 20 gets 6 pixels above it.
  QTest::newRow("49x20 kept and cut") << QSize(49, 20) << QRect(0, 6, 32, 20) << QPoint(8, 0) << 1;
}

void TestSpriteModel::icons_are_centred_in_32_pixels() {
  QFETCH(QSize, frame_size);
  QFETCH(QRect, expected_opaque);
  QFETCH(QPoint, source_of_top_left);
  QFETCH(int, scale);

  Fixture fixture;
  // A separate copy of the source picture for this sprite.
  save_image(make_source_image(128, 64), fixture.image_path("icons.png"));
  Velmora::SpriteData data;
  Velmora::SpriteAnimationData animation;
  animation.set_src_image("icons.png");
  // One direction at (0, 0), so icon pixels map straight back to source_pixel coordinates.
  animation.add_direction(make_direction(QRect(QPoint(0, 0), frame_size)));
  data.add_animation("a", animation);
  fixture.write_sprite("icons", data);
  const auto model = fixture.load("icons");

  const QImage icon = model->get_direction_icon(Index("a", 0)).toImage();
  QCOMPARE(icon.size(), QSize(32, 32));
  QCOMPARE(opaque_rect(icon), expected_opaque);
  // Which source pixel shows where: two icon pixels per source pixel when doubled,
  // one when kept, one of each two when halved.
  const QPoint top_left = expected_opaque.topLeft();
  // Checks the first four pixels of the top opaque row.
  for (int step = 0; step < 4; ++step) {
    const QRgb pixel = icon.pixel(top_left + QPoint(step, 0));
    const int x = source_of_top_left.x();
    const int y = source_of_top_left.y();
    if (scale == 2) {
      // Doubled: icon pixels 0 and 1 show source x, and pixels 2 and 3 show x + 1.
      QCOMPARE(pixel, source_pixel(x + step / 2, y));
    } else if (scale == 1) {
      QCOMPARE(pixel, source_pixel(x + step, y));
    } else {
      // Halved: each icon pixel shows one pixel of its 2 x 2 source block, whichever the scaling
      // picked.
      QVERIFY(pixel == source_pixel(x + 2 * step, y) || pixel == source_pixel(x + 2 * step + 1, y) ||
              pixel == source_pixel(x + 2 * step, y + 1) || pixel == source_pixel(x + 2 * step + 1, y + 1));
    }
  }
}

void TestSpriteModel::sprite_icon_uses_the_default_animation() {
  Fixture fixture;
  Velmora::SpriteData data;
  Velmora::SpriteAnimationData four;
  Velmora::SpriteAnimationData eight;
  four.set_src_image("hero.png");
  eight.set_src_image("hero.png");
  // four's directions sit side by side at y 0 and eight's at y 16, each 16 pixels wide, so a
  // pixel's x tells the direction: x is 16 times the direction number.
  for (int i = 0; i < 8; ++i) {
    if (i < 4) {
      four.add_direction(make_direction(QRect(i * 16, 0, 16, 16)));
    }
    eight.add_direction(make_direction(QRect(i * 16, 16, 16, 16)));
  }
  data.add_animation("four", four);
  data.add_animation("eight", eight);
  data.add_animation("none", Velmora::SpriteAnimationData());
  data.set_default_animation_name("four");
  fixture.write_sprite("icon", data);
  const auto model = fixture.load("icon");

  // With four directions the sprite icon is the icon of direction 3, whose first pixel is source
  // (48, 0), that direction's top-left.
  QCOMPARE(model->get_icon().toImage(), model->get_direction_icon(Index("four", 3)).toImage());
  QCOMPARE(model->get_icon().toImage().pixel(0, 0), source_pixel(48, 0));
  model->set_default_animation_name("eight");
  // With eight directions the icon comes from direction 0, at (0, 16).
  QCOMPARE(model->get_icon().toImage().pixel(0, 0), source_pixel(0, 16));
  model->set_default_animation_name("none");
  // An animation without directions, or no default at all, gives no icon.
  QVERIFY(model->get_icon().isNull());
  model->set_default_animation_name("");
  QVERIFY(model->get_icon().isNull());
}

void TestSpriteModel::icons_belong_to_their_model() {
  // The pictures live in the model, never in a process-wide cache that would be
  // destroyed after the application object.
  Fixture fixture;
  const auto first = fixture.load();
  const auto second = fixture.load();
  const QModelIndex first_walking = first->get_model_index(Index("walking"));
  const QModelIndex second_walking = second->get_model_index(Index("walking"));
  const QIcon first_icon = first->data(first_walking, Qt::DecorationRole).value<QIcon>();
  // Within one model, walking and stopped show the same animation icon (the same cache key).
  QCOMPARE(first->data(first->get_model_index(Index("stopped")), Qt::DecorationRole).value<QIcon>().cacheKey(),
           first_icon.cacheKey());
  // Another model of the same sprite has icons of its own.
  QVERIFY(second->data(second_walking, Qt::DecorationRole).value<QIcon>().cacheKey() != first_icon.cacheKey());
  QVERIFY(second->get_direction_icon(Index("walking", 0)).cacheKey() !=
          first->get_direction_icon(Index("walking", 0)).cacheKey());
}

void TestSpriteModel::selection_follows_the_same_direction_data() {
  QTest::addColumn<QString>("operation");
  QTest::addColumn<QString>("animation");
  QTest::addColumn<int>("direction");
  QTest::addColumn<int>("argument");  // the new number of a move
  QTest::addColumn<QString>("selected_animation");
  QTest::addColumn<int>("selected_direction");
  QTest::addColumn<QString>("expected_animation");
  QTest::addColumn<int>("expected_direction");

  const QString w = "walking";
  const QString s = "stopped";
  // Moving 0 to 2 shifts 1 and 2 down by one: the selected 0 becomes 2, 1 becomes 0, 2 becomes 1,
  // and 3 stays.
  QTest::newRow("move the selected one") << "move" << w << 0 << 2 << w << 0 << w << 2;
  QTest::newRow("move over the selected one") << "move" << w << 0 << 2 << w << 1 << w << 0;
  QTest::newRow("move onto the selected one") << "move" << w << 0 << 2 << w << 2 << w << 1;
  QTest::newRow("move before the selected one") << "move" << w << 0 << 2 << w << 3 << w << 3;
  // Moving 3 to 1 shifts 1 and 2 up by one: 1 becomes 2, and the moved 3 becomes 1.
  QTest::newRow("move up over the selected one") << "move" << w << 3 << 1 << w << 1 << w << 2;
  QTest::newRow("move up the selected one") << "move" << w << 3 << 1 << w << 3 << w << 1;
  QTest::newRow("move in another animation") << "move" << w << 0 << 2 << s << 0 << s << 0;
  // A selected animation row stays selected whatever moves under it.
  QTest::newRow("move under a selected animation") << "move" << w << 0 << 1 << w << -1 << w << -1;
  // Inserting at 1 pushes 1 and the later directions up, so a selected 1 becomes 2. 0 stays, and
  // inserting at 4, past 3, changes no number.
  QTest::newRow("insert before the selected one") << "insert" << w << 1 << 0 << w << 1 << w << 2;
  QTest::newRow("insert after the selected one") << "insert" << w << 1 << 0 << w << 0 << w << 0;
  QTest::newRow("insert at the end") << "insert" << w << 4 << 0 << w << 3 << w << 3;
  QTest::newRow("insert in another animation") << "insert" << w << 0 << 0 << s << 0 << s << 0;
  // Adding appends after the last direction, so no number changes.
  QTest::newRow("add") << "add" << w << -1 << 0 << w << 2 << w << 2;
  // Deleting 1 pulls the later numbers down: 3 becomes 2.
  QTest::newRow("delete before the selected one") << "delete" << w << 1 << 0 << w << 3 << w << 2;
  QTest::newRow("delete after the selected one") << "delete" << w << 2 << 0 << w << 0 << w << 0;
  // When the selected direction is deleted, the direction now at its number is selected. If it was
  // the last, the previous one is selected, and if none remains, its animation.
  QTest::newRow("delete the selected one: the next takes its place") << "delete" << w << 1 << 0 << w << 1 << w << 1;
  QTest::newRow("delete the selected last one: the previous") << "delete" << w << 3 << 0 << w << 3 << w << 2;
  QTest::newRow("delete the only one: its animation") << "delete" << s << 0 << 0 << s << 0 << s << -1;
  QTest::newRow("delete in another animation") << "delete" << w << 0 << 0 << s << 0 << s << 0;
  QTest::newRow("nothing selected") << "move" << w << 0 << 3 << "" << -1 << "" << -1;
}

void TestSpriteModel::selection_follows_the_same_direction() {
  QFETCH(QString, operation);
  QFETCH(QString, animation);
  QFETCH(int, direction);
  QFETCH(int, argument);
  QFETCH(QString, selected_animation);
  QFETCH(int, selected_direction);
  QFETCH(QString, expected_animation);
  QFETCH(int, expected_direction);

  Fixture fixture;
  const auto model = fixture.load();
  const Index selected(selected_animation, selected_direction);
  model->set_selected_index(selected);
  QCOMPARE(model->get_selected_index(), selected);
  // The selected direction's data before the change; its size is checked afterwards.
  const Velmora::SpriteAnimationDirectionData selected_data = model->get_direction_data(selected);
  // Marks the selected direction with an origin no fixture direction has. Rows that select an
  // animation or nothing skip the later check.
  model->set_direction_origin(selected, QPoint(-77, -77));  // marks the selected direction

  const Index index(animation, direction);
  if (operation == "move") {
    model->move_direction(index, argument);
  } else if (operation == "insert") {
    model->insert_direction(index, make_direction(QRect(0, 0, 8, 8)));
  } else if (operation == "add") {
    model->add_direction(index, QRect(0, 0, 8, 8), 1, 1);
  } else {
    model->delete_direction(index);
  }

  const Index expected(expected_animation, expected_direction);
  QCOMPARE(index_text(model->get_selected_index()), index_text(expected));
  // When the selected direction itself is deleted, another takes its place, so the mark cannot be
  // expected.
  const bool selected_deleted = operation == "delete" && index == selected;
  if (!selected_deleted && selected.direction_nb >= 0) {
    // The very same direction, not a neighbour that took its number.
    QCOMPARE(model->get_direction_origin(model->get_selected_index()), QPoint(-77, -77));
    // The size must also be the one taken before the change.
    QCOMPARE(model->get_direction_size(model->get_selected_index()), Size::to_qsize(selected_data.get_size()));
  }
  // The selection model holds one index when something is expected and none otherwise.
  QCOMPARE(model->get_selection_model().selectedIndexes().size(), expected.animation_name.isEmpty() ? 0 : 1);
  verify_tree(*model);
}

void TestSpriteModel::selection_across_animation_changes() {
  Fixture fixture;
  const auto model = fixture.load();
  check_animation_rows(*model);

  // Creating and renaming other animations keep the selected row, under its new number.
  model->set_selected_index(Index("walking", 2));
  // The rows are now a2, a10, b, stopped, tileset_anim, walking: walking moves from row 4 to row 5
  // and stays selected.
  model->create_animation("b");
  QCOMPARE(model->get_selected_index(), Index("walking", 2));
  // After the rename to "zzz", walking is back at row 4, as the selection model's row shows.
  model->set_animation_name(Index("stopped"), "zzz");
  QCOMPARE(model->get_selected_index(), Index("walking", 2));
  QCOMPARE(model->get_selection_model().selectedIndexes().first().parent().row(), 4);

  // Renaming the selected animation keeps it selected under its new name.
  model->set_animation_name(Index("walking"), "a1");
  QCOMPARE(model->get_selected_index(), Index("a1", 2));
  QCOMPARE(model->get_selection_model().selectedIndexes().first().parent().row(), 0);

  // Deleting another animation keeps the selection; deleting its own clears it.
  model->delete_animation(Index("b"));
  QCOMPARE(model->get_selected_index(), Index("a1", 2));
  // Deleting the animation of the selected direction leaves nothing selected.
  model->delete_animation(Index("a1"));
  QCOMPARE(model->get_selected_index(), Index());
  QVERIFY(model->is_selection_empty());

  // The same holds when the animation row itself is selected.
  model->set_selected_index(Index("zzz"));
  model->delete_animation(Index("zzz"));
  QVERIFY(model->is_selection_empty());
}

void TestSpriteModel::selection_operations() {
  Fixture fixture;
  const auto model = fixture.load();
  QItemSelectionModel& selection = model->get_selection_model();
  // The selection model works on this very model.
  QCOMPARE(selection.model(), model.get());
  QVERIFY(model->is_selection_empty());
  QCOMPARE(model->get_selected_index(), Index());

  model->set_selected_index(Index("walking", 1));
  QCOMPARE(model->get_selected_index(), Index("walking", 1));
  // Selecting an Index that does not exist clears the selection rather than keeping the old one.
  model->set_selected_index(Index("walking", 9));
  QVERIFY(model->is_selection_empty());

  // Two rows selected: no single selected index.
  selection.select(model->get_model_index(Index("walking", 0)), QItemSelectionModel::Select);
  selection.select(model->get_model_index(Index("walking", 1)), QItemSelectionModel::Select);
  QCOMPARE(model->get_selected_index(), Index());
  QVERIFY(!model->is_selection_empty());

  // A selected direction stays selected when its animation is asked for through a direction.
  model->set_selected_index(Index("walking", 2));
  // Asking for walking through one of its directions keeps the direction of walking that is
  // already selected.
  model->set_selected_animation(Index("walking", 0));
  QCOMPARE(model->get_selected_index(), Index("walking", 2));
  // An animation Index selects the animation row itself, replacing the selected direction.
  model->set_selected_animation(Index("walking"));
  QCOMPARE(model->get_selected_index(), Index("walking"));
  // A direction of another animation selects that animation's row.
  model->set_selected_animation(Index("stopped", 0));
  QCOMPARE(model->get_selected_index(), Index("stopped"));
  // A missing animation, like an empty Index, clears the selection.
  model->set_selected_animation(Index("running", 0));
  QVERIFY(model->is_selection_empty());
  model->set_selected_index(Index("stopped"));
  model->set_selected_animation(Index());
  QVERIFY(model->is_selection_empty());

  model->set_selected_index(Index("stopped", 0));
  // clear_selection empties the selection.
  model->clear_selection();
  QVERIFY(model->is_selection_empty());
}

VELMORA_TEST_MAIN(TestSpriteModel)
#include "test_sprite_model.moc"
