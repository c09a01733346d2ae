// How entities draw themselves: every type rendered offscreen with its pixels
// checked, the steps that yield to the next one, the pictures kept between
// repaints, and the part of a huge tile under a clip.
#include "core/quest.h"
#include "core/quest_fixture.h"
#include "map/entities/tile.h"
#include "map/map_model.h"
#include "models/tileset_fixture.h"

#include <QImage>
#include <QPainter>
#include <QTemporaryDir>

#include <functional>

using namespace VelmoraEditor;

using EntitySetup = std::function<void(EntityModel&)>;
using Probes = QList<std::pair<QPoint, QColor>>;
// Registering both aliases as metatypes lets QTest data columns carry a setup function and a list
// of probed pixels.
Q_DECLARE_METATYPE(EntitySetup)
Q_DECLARE_METATYPE(Probes)

namespace {

// A map of 320 x 240 with layers 0 to 2 on the tileset "main" and no entities; init writes it as
// "main", and the unreadable-tileset test appends one tile to it.
const QByteArray map_file =
    "properties{\n  x = 0,\n  y = 0,\n  width = 320,\n  height = 240,\n  min_layer = 0,\n  max_layer = 2,\n"
    "  tileset = \"main\",\n}\n\n";

/** The colour of the 16 x 16 block at column c, row r of the sprites' picture. */
QColor block(int c, int r) {
  // Each block gets its own colour: red 20 to 170 for columns 0 to 3, green 10 to 230 for rows 0
  // to 11, blue fixed at 99. A probe can then tell which frame was drawn; for example, block(2, 1)
  // is (120, 30, 99).
  return QColor(20 + 50 * c, 10 + 20 * r, 99);
}

QImage make_sprites_image() {
  // Four columns and twelve rows of 16-pixel blocks fill all 64 x 192 pixels, so the unfilled
  // starting contents never show.
  QImage image(64, 192, QImage::Format_ARGB32);
  for (int r = 0; r < 12; ++r) {
    for (int c = 0; c < 4; ++c) {
      // A temporary painter is made and ended for each block, within this one statement.
      QPainter(&image).fillRect(QRect(16 * c, 16 * r, 16, 16), block(c, r));
    }
  }
  return image;
}

/**
 * An animation whose direction d has its frames on row (row + d) of the
 * sprites' picture, one block each.
 */
QByteArray animation(const QByteArray& name, int row, int num_directions, int num_frames,
                     const QPoint& origin = QPoint(8, 13)) {
  // Direction d reads row (row + d), at y = 16 (row + d). Its frames sit side by side in
  // num_frames columns, so frame f is at x = 16 f. The origin defaults to (8, 13).
  QByteArray text = "animation{\n  name = \"" + name +
      "\",\n  src_image = \"colors.png\",\n  frame_delay = 100,\n  frame_to_loop_on = 0,\n  directions = {\n";
  for (int d = 0; d < num_directions; ++d) {
    text += QString("    { x = 0, y = %1, frame_width = 16, frame_height = 16, origin_x = %2, origin_y = %3, "
                    "num_frames = %4, num_columns = %4 },\n")
                .arg(16 * (row + d))
                .arg(origin.x())
                .arg(origin.y())
                .arg(num_frames)
                .toUtf8();
  }
  // The text ends by closing the directions list and the animation block, so calls can be
  // concatenated into one sprite file.
  return text + "  },\n}\n\n";
}

EntitySetup field(const QString& key, const QVariant& value) {
  // The key and value are captured by copy, so the setup still holds them when the test function
  // runs after the data function has returned.
  return [key, value](EntityModel& entity) { entity.set_field(key, value); };
}

EntitySetup fields(const QList<std::pair<QString, QVariant>>& values) {
  // The fields are set in list order, one call per pair.
  return [values](EntityModel& entity) {
    for (const auto& value : values) {
      entity.set_field(value.first, value.second);
    }
  };
}

EntitySetup no_setup() {
  // Does nothing; used for rows whose type draws with its defaults.
  return [](EntityModel&) {};
}

QImage render(const EntityModel& entity) {
  // The image is exactly the entity's size and starts fully transparent. Pixels the entity leaves
  // alone keep alpha 0, which the "clear" probes and similar() depend on.
  QImage image(entity.get_size(), QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::transparent);
  QPainter painter(&image);
  entity.draw(painter);
  return image;
}

/** A picture part shrunk by a scale and tiled over a size, by nearest pixels. */
QImage expected_picture(const QString& file_name, const QRect& part, int scale, const QSize& size) {
  // The part is cropped and converted to ARGB32, so pixel() reads plain, non-premultiplied
  // colours.
  const QImage source = QImage(file_name).copy(part).convertToFormat(QImage::Format_ARGB32);
  QImage result(size, QImage::Format_ARGB32);
  // w and h give the size of the shrunk picture. A 128-pixel part at scale 8 gives 16, so the
  // picture repeats every 16 pixels of the result.
  const int w = part.width() / scale;
  const int h = part.height() / scale;
  for (int y = 0; y < size.height(); ++y) {
    for (int x = 0; x < size.width(); ++x) {
      // Each output pixel samples the centre of its scale x scale cell. With w = 16 and scale 8, x
      // = 20 wraps to 4 and reads source x = 4 * 8 + 4 = 36.
      result.setPixel(x, y, source.pixel((x % w) * scale + scale / 2, (y % h) * scale + scale / 2));
    }
  }
  return result;
}

/**
 * Whether two pictures show the same thing: among the pixels that either one
 * covers, few differ (shrinking by nearest pixels may pick a neighbour).
 */
bool similar(const QImage& a, const QImage& b) {
  // Both images are converted to the same format, so images from render() (premultiplied) compare
  // channel by channel with expected_picture() output.
  const QImage x = a.convertToFormat(QImage::Format_ARGB32);
  const QImage y = b.convertToFormat(QImage::Format_ARGB32);
  if (x.size() != y.size()) {
    return false;
  }
  int covered = 0;
  int different = 0;
  for (int j = 0; j < x.height(); ++j) {
    for (int i = 0; i < x.width(); ++i) {
      const QRgb p = x.pixel(i, j);
      const QRgb q = y.pixel(i, j);
      // Pixels that neither image covers are skipped, so a large transparent margin cannot make
      // two pictures look alike.
      if (qAlpha(p) == 0 && qAlpha(q) == 0) {
        continue;
      }
      ++covered;
      // A pixel counts as different when any channel, alpha included, is off by more than 64.
      if (std::abs(qRed(p) - qRed(q)) > 64 || std::abs(qGreen(p) - qGreen(q)) > 64 ||
          std::abs(qBlue(p) - qBlue(q)) > 64 || std::abs(qAlpha(p) - qAlpha(q)) > 64) {
        ++different;
      }
    }
  }
  // Fewer than one covered pixel in five may differ: with 256 covered pixels, 51 different passes
  // (255 < 256) and 52 fails (260). Two fully transparent images are never similar.
  return covered > 0 && different * 5 < covered;
}

QImage icon_of(const QString& type_name, const QSize& size) {
  // The type icon is a 128-pixel resource shrunk by 8 to 16 pixels, then tiled over the size, the
  // same way the type-icon rows are checked.
  return expected_picture(":/images/entity_" + type_name + ".png", QRect(0, 0, 128, 128), 8, size);
}

}  // namespace

// Each test function gets a fresh quest in a new temporary directory from init(). The quest holds
// maps main and bare, four tilesets of which only "main" is complete, and sprites drawn from one
// picture of coloured blocks.
class TestEntityDrawing : public QObject {
  Q_OBJECT

private slots:
  // QtTest calls init() before every test function and every data row, so no test sees sprites or
  // files changed by another.
  void init();

  // Each "_data" slot fills the rows that QtTest runs, one by one, through the slot of the same
  // name without the suffix.
  void every_type_draws_data();
  void every_type_draws();
  void sprite_frames_follow_the_sprite();
  void sprite_that_cannot_be_read_is_not_read_again();
  void tile_whose_tileset_cannot_be_read();
  void tile_without_its_tileset_draws_the_missing_mark_data();
  void tile_without_its_tileset_draws_the_missing_mark();
  void a_tile_draws_the_part_under_the_clip_data();
  void a_tile_draws_the_part_under_the_clip();
  void every_type_shows_on_light_and_dark_maps();

private:
  // Holds the quest's files on disk.
  std::unique_ptr<QTemporaryDir> dir;
  // Rebuilt in init() over the freshly written files.
  std::unique_ptr<Quest> quest;
};

void TestEntityDrawing::init() {
  dir = std::make_unique<QTemporaryDir>();
  // "bare" is a map with no tileset property; "broken", "gone" and "blind" are tilesets that each
  // fail in a different way.
  QByteArray resources = QuestFixture::element("map", "main") + QuestFixture::element("tileset", "main") +
      QuestFixture::element("tileset", "broken") + QuestFixture::element("tileset", "gone") +
      QuestFixture::element("tileset", "blind") + QuestFixture::element("map", "bare");
  for (const QByteArray sprite : { "entities/crystal", "entities/crystal_block", "enemies/slime", "entities/items",
                                   "npc_a", "npc_b", "broken", "missing" }) {
    resources += QuestFixture::element("sprite", sprite);
  }
  // The main map file is written before the Quest is built over the root; tilesets and sprites are
  // written afterwards through the quest's own path functions.
  const QString root = QuestFixture::make_quest(dir->filePath("quest"), resources);
  TestSupport::write_file(root + "/data/maps/main.dat", map_file);
  quest = std::make_unique<Quest>(root);
  TestSupport::write_file(quest->get_tileset_data_file_path("main"),
                          TestSupport::tileset_text(TestSupport::make_main_tileset()));
  // The tiles image is 256 x 128. init() stops here if it cannot be saved, because every tile row
  // reads from it.
  QVERIFY(TestSupport::make_tiles_image(256, 128).save(quest->get_tileset_tiles_image_path("main"), "PNG"));
  // The "broken" tileset file holds truncated text that cannot be parsed.
  TestSupport::write_file(quest->get_tileset_data_file_path("broken"), "tile_pattern{ id = ");
  // "gone" is declared without files; "blind" has its patterns but no tiles image.
  TestSupport::write_file(quest->get_tileset_data_file_path("blind"),
                          TestSupport::tileset_text(TestSupport::make_main_tileset()));
  // "bare" declares no tileset, so a tile on it with an empty "tileset" field has no pattern
  // source.
  TestSupport::write_file(quest->get_map_data_file_path("bare"),
                          "properties{\n  x = 0,\n  y = 0,\n  width = 320,\n  height = 240,\n}\n\n");

  const auto write_sprite = [this](const QString& id, const QByteArray& text) {
    TestSupport::write_file(quest->get_sprite_path(id), text);
  };
  // A default animation is declared, so an entity using this sprite without naming an animation
  // gets "shine": row 0, one frame.
  write_sprite("entities/crystal", "default_animation{\n  name = \"shine\",\n}\n\n" + animation("shine", 0, 1, 1));
  // Origin (0, 0) for both animations. The lowered one has 3 frames on row 1 and the raised one 2
  // frames on row 2; the rows below expect the last frame of each.
  write_sprite("entities/crystal_block", animation("orange_lowered", 1, 1, 3, QPoint()) +
                                             animation("blue_raised", 2, 1, 2, QPoint()));
  // The slime has four directions, on rows 3 to 6.
  write_sprite("enemies/slime", animation("stopped", 3, 4, 1));
  // The sword has three directions, on rows 7 to 9.
  write_sprite("entities/items", animation("sword", 7, 3, 1));
  // npc_a and npc_b differ only by row (10 and 11), so a probe shows which sprite was drawn.
  write_sprite("npc_a", animation("walking", 10, 1, 4));
  write_sprite("npc_b", animation("walking", 11, 1, 4));
  // Truncated text: this sprite exists on disk but cannot be read. "missing" gets no file at all.
  write_sprite("broken", "animation{ name = ");
  // Every animation above names colors.png, so all sprites share this one picture.
  QVERIFY(make_sprites_image().save(quest->get_sprite_image_path("colors.png"), "PNG"));
}

void TestEntityDrawing::every_type_draws_data() {
  QTest::addColumn<int>("type");
  QTest::addColumn<EntitySetup>("setup");
  QTest::addColumn<QSize>("size");
  // When probes are given, each listed pixel must match its colour exactly.
  QTest::addColumn<Probes>("probes");         // Pixels of known colours.
  // When a picture is given, the whole image is compared loosely with that part, shrunk by the
  // scale and tiled over the size.
  QTest::addColumn<QString>("picture");       // Or a picture part drawn over the entity.
  QTest::addColumn<QRect>("part");
  QTest::addColumn<int>("scale");

  using T = EntityType;
  const QSize s16(16, 16);
  const QString none;
  const auto row = [](const char* name, T type, const EntitySetup& setup, const QSize& size) -> QTestData& {
    // The helper returns the row, so each row can chain its remaining columns (probes, picture,
    // part, scale) after the three shared ones.
    return QTest::newRow(name) << int(type) << setup << size;
  };
  const auto icon = [](T type) { return ":/images/entity_" + EnumTraits<T>::get_lua_name(type) + ".png"; };
  const QRect whole(0, 0, 128, 128);
  // Probing for a fully transparent colour checks that the entity leaves that pixel undrawn.
  const QColor clear(Qt::transparent);

  // Tiles: the tiles image has the colour (x, y, 200) at (x, y); pattern gN is at (16 N, 0).
  row("tile", T::TILE, field("pattern", "g0"), s16)
      << Probes({ { { 5, 7 }, QColor(5, 7, 200) } }) << none << QRect() << 0;
  // At 32 x 16 the pattern repeats: x = 21 shows the same pixel as x = 5, since 21 - 16 = 5.
  row("tile repeated", T::TILE, field("pattern", "g0"), QSize(32, 16))
      << Probes({ { { 21, 7 }, QColor(5, 7, 200) } }) << none << QRect() << 0;
  // g1 sits at x = 16 of the tiles image, so pixel (5, 7) of the tile is image pixel (21, 7), with
  // colour (21, 7, 200).
  row("dynamic tile", T::DYNAMIC_TILE, field("pattern", "g1"), s16)
      << Probes({ { { 5, 7 }, QColor(21, 7, 200) } }) << none << QRect() << 0;
  // An unknown pattern falls back to the tile type icon rather than to the missing-tileset mark.
  row("tile, unknown pattern", T::TILE, field("pattern", "nowhere"), s16)
      << Probes() << icon(T::TILE) << whole << 8;

  // Sprites: a sprite's origin meets the entity's.
  row("chest with a sprite", T::CHEST, field("sprite", "entities/crystal"), s16)
      << Probes({ { { 8, 8 }, block(0, 0) } }) << none << QRect() << 0;
  // With no setup at all, the crystal still draws frame 0 of the entities/crystal sprite.
  row("crystal", T::CRYSTAL, no_setup(), s16) << Probes({ { { 8, 8 }, block(0, 0) } }) << none << QRect() << 0;
  // The probe expects row 8 of the picture, that is the sword's direction 1 (rows 7 + 1), for
  // variant 2.
  row("pickable, variant 2", T::PICKABLE, fields({ { "treasure_name", "sword" }, { "treasure_variant", 2 } }), s16)
      << Probes({ { { 8, 8 }, block(0, 8) } }) << none << QRect() << 0;
  // Direction 2 of the slime reads row 3 + 2 = 5.
  row("enemy, its own direction", T::ENEMY, fields({ { "breed", "slime" }, { "direction", 2 } }), s16)
      << Probes({ { { 8, 8 }, block(0, 5) } }) << none << QRect() << 0;
  // Both probes, 16 pixels apart, show column 2: the third and last frame of the lowered
  // animation, repeated across the width.
  row("crystal block, last frame tiled", T::CRYSTAL_BLOCK, field("subtype", "0"), QSize(32, 16))
      << Probes({ { { 4, 8 }, block(2, 1) }, { { 20, 8 }, block(2, 1) } }) << none << QRect() << 0;
  // The raised animation has two frames, so its last frame is column 1 of row 2.
  row("raised crystal block", T::CRYSTAL_BLOCK, field("subtype", "1"), s16)
      << Probes({ { { 4, 8 }, block(1, 2) } }) << none << QRect() << 0;
  // Its origin is its corner: the frame goes up and left by the sprite's origin.
  row("custom entity with a sprite", T::CUSTOM, field("sprite", "npc_a"), s16)
      << Probes({ { { 4, 1 }, block(0, 10) }, { { 8, 8 }, clear } }) << none << QRect() << 0;

  // Shapes: a double border (black, colour, black) around the fill.
  const auto shape = [](const QColor& background, const QColor& border, int h) {
    // At mid-height, x = 1 falls on the coloured band of the border and x = 3 on the fill. Shapes
    // with no fill colour (an invalid QColor) only get the border probe.
    Probes probes({ { { 1, h / 2 }, border } });
    if (background.isValid()) {
      probes.append({ { 3, h / 2 }, background });
    }
    return probes;
  };
  row("teletransporter", T::TELETRANSPORTER, no_setup(), s16)
      << shape(QColor(240, 200, 80), QColor(240, 215, 142), 16) << none << QRect() << 0;
  row("sensor", T::SENSOR, no_setup(), s16)
      << shape(QColor(200, 224, 96), QColor(184, 200, 96), 16) << none << QRect() << 0;
  // At 32 x 32 the probes move to y = 16.
  row("shop treasure", T::SHOP_TREASURE, no_setup(), QSize(32, 32))
      << shape(QColor(224, 108, 72), QColor(184, 96, 96), 32) << none << QRect() << 0;
  row("custom entity", T::CUSTOM, no_setup(), s16)
      << shape(QColor(224, 108, 72), QColor(184, 96, 96), 16) << none << QRect() << 0;
  // Walls and separators pass an invalid background, so only their border colour is checked.
  row("wall", T::WALL, no_setup(), s16) << shape(QColor(), QColor(240, 142, 142), 16) << none << QRect() << 0;
  row("separator", T::SEPARATOR, no_setup(), s16)
      << shape(QColor(), QColor(142, 142, 142), 16) << none << QRect() << 0;
  // A tall, narrow jumper is probed at its own mid-height, y = 16.
  row("jumper, straight", T::JUMPER, field("direction", 0), QSize(8, 32))
      << shape(QColor(48, 184, 208), QColor(144, 224, 240), 32) << none << QRect() << 0;
  // A diagonal direction on a size that is not square expects the same bordered rectangle as a
  // straight jumper.
  row("jumper, diagonal but oblong", T::JUMPER, field("direction", 1), QSize(32, 16))
      << shape(QColor(48, 184, 208), QColor(144, 224, 240), 16) << none << QRect() << 0;
  // A band along the diagonal from the top-left corner, the corner across it left clear.
  row("jumper, diagonal", T::JUMPER, field("direction", 1), QSize(32, 32))
      << Probes({ { { 16, 12 }, QColor(48, 184, 208) }, { { 3, 1 }, QColor(144, 224, 240) }, { { 26, 4 }, clear } })
      << none << QRect() << 0;
  // For direction 3 the pixel (5, 4) near the top-left corner stays clear, while (15, 12) lies on
  // the band.
  row("jumper, other diagonal", T::JUMPER, field("direction", 3), QSize(32, 32))
      << Probes({ { { 15, 12 }, QColor(48, 184, 208) }, { { 5, 4 }, clear } }) << none << QRect() << 0;

  // Compiled-in pictures, one part per direction.
  const QString destinations = ":/images/entity_destination_all.png";
  // Parts are 128 pixels wide and taken at index direction + 1. Direction 1 reads x = 256;
  // direction -1 reads the first part at x = 0.
  row("destination", T::DESTINATION, field("direction", 1), s16) << Probes() << destinations
                                                                 << QRect(256, 0, 128, 128) << 8;
  row("destination, no direction", T::DESTINATION, field("direction", -1), s16)
      << Probes() << destinations << whole << 8;
  // Stream parts are 64 pixels, so direction 3 is at x = 192. Scale 4 shrinks each part to 16
  // pixels.
  row("stream", T::STREAM, field("direction", 3), s16)
      << Probes() << ":/images/entity_stream_all.png" << QRect(192, 0, 64, 64) << 4;
  // Stair parts form a grid of 128-pixel cells, with the subtype as the column and the direction
  // as the row: subtype 2 and direction 1 give (256, 128).
  row("stairs", T::STAIRS, fields({ { "subtype", "2" }, { "direction", 1 } }), s16)
      << Probes() << ":/images/entity_stairs_all.png" << QRect(256, 128, 128, 128) << 8;
  // A subtype that is no number takes column 0; direction 3 gives row y = 384.
  row("stairs of no number", T::STAIRS, fields({ { "subtype", "x" }, { "direction", 3 } }), s16)
      << Probes() << ":/images/entity_stairs_all.png" << QRect(0, 384, 128, 128) << 8;

  // Type icons, repeated over a large entity.
  row("destructible", T::DESTRUCTIBLE, no_setup(), s16) << Probes() << icon(T::DESTRUCTIBLE) << whole << 8;
  row("npc", T::NPC, no_setup(), s16) << Probes() << icon(T::NPC) << whole << 8;
  row("block", T::BLOCK, no_setup(), s16) << Probes() << icon(T::BLOCK) << whole << 8;
  row("switch", T::SWITCH, no_setup(), s16) << Probes() << icon(T::SWITCH) << whole << 8;
  // The 16-pixel icon appears twice across a width of 32.
  row("door, twice as wide", T::DOOR, no_setup(), QSize(32, 16)) << Probes() << icon(T::DOOR) << whole << 8;
  // The breed "ghost" has no sprite declared, so the enemy falls back to its type icon.
  row("enemy of a breed without sprite", T::ENEMY, field("breed", "ghost"), s16)
      << Probes() << icon(T::ENEMY) << whole << 8;
  // The sprite "missing" is declared in the resources but has no file, and "broken" cannot be
  // parsed; both rows expect the chest icon.
  row("chest, sprite without file", T::CHEST, field("sprite", "missing"), s16)
      << Probes() << icon(T::CHEST) << whole << 8;
  row("chest, sprite that cannot be read", T::CHEST, field("sprite", "broken"), s16)
      << Probes() << icon(T::CHEST) << whole << 8;
}

void TestEntityDrawing::every_type_draws() {
  QFETCH(int, type);
  QFETCH(EntitySetup, setup);
  QFETCH(QSize, size);
  QFETCH(Probes, probes);
  QFETCH(QString, picture);
  QFETCH(QRect, part);
  QFETCH(int, scale);

  // A new map model per row; the entity is created on it but never added, so the map's contents do
  // not matter here.
  MapModel map(*quest, "main");
  const EntityModelPtr entity = EntityModel::create(map, static_cast<EntityType>(type));
  setup(*entity);
  // The size is set after the fields.
  entity->set_size(size);
  const QImage image = render(*entity);
  for (const auto& probe : probes) {
    const QColor color = image.pixelColor(probe.first);
    const QString message = QString("(%1, %2) is %3, not %4")
                                .arg(probe.first.x())
                                .arg(probe.first.y())
                                .arg(color.name(QColor::HexArgb), probe.second.name(QColor::HexArgb));
    // The message gives both colours in hex ARGB, so a failing row shows what was drawn.
    QVERIFY2(color == probe.second, qPrintable(message));
  }
  if (!picture.isEmpty()) {
    QVERIFY(similar(image, expected_picture(picture, part, scale, size)));
    // Only a picture whose path lacks the type name is also checked against the type's own icon,
    // so a drawing that fell back to the icon cannot pass for it.
    if (!picture.contains(entity->get_type_name())) {
      QVERIFY(!similar(image, icon_of(entity->get_type_name(), size)));
    }
  }
  // The pictures kept give the same drawing again.
  QCOMPARE(render(*entity), image);
}

void TestEntityDrawing::sprite_frames_follow_the_sprite() {
  MapModel map(*quest, "main");
  const EntityModelPtr npc = EntityModel::create(map, EntityType::NPC);
  npc->set_field("sprite", "npc_a");
  // npc_a is on row 10 of the picture; frame 0 is column 0.
  QCOMPARE(render(*npc).pixelColor(8, 8), block(0, 10));

  // The frame of the former sprite is not drawn for the new one.
  npc->set_field("sprite", "npc_b");
  // After the switch, row 11 is expected: the npc_b frame replaces the kept npc_a one rather than
  // staying from the earlier render.
  QCOMPARE(render(*npc).pixelColor(8, 8), block(0, 11));

  // The sprite description: frames counted from the end, taken again when it changes.
  npc->set_field("sprite", "");
  EntityModel::DrawSpriteInfo info;
  info.sprite_id = "npc_a";
  info.frame = -1;
  npc->set_draw_sprite_info(info);
  // npc_a has four frames (0 to 3), so frame -1 is frame 3 and -2 is frame 2.
  QCOMPARE(render(*npc).pixelColor(8, 8), block(3, 10));
  info.frame = -2;
  npc->set_draw_sprite_info(info);
  QCOMPARE(render(*npc).pixelColor(8, 8), block(2, 10));
  info.frame = 5;  // Past the last frame: nothing of the sprite.
  npc->set_draw_sprite_info(info);
  // Frame 5 is past frame 3, so no sprite frame is drawn and the NPC icon shows instead.
  QVERIFY(similar(render(*npc), icon_of("npc", QSize(16, 16))));
}

void TestEntityDrawing::sprite_that_cannot_be_read_is_not_read_again() {
  MapModel map(*quest, "main");
  const EntityModelPtr chest = EntityModel::create(map, EntityType::CHEST);
  chest->set_field("sprite", "broken");
  const QImage icon = icon_of("chest", QSize(16, 16));
  // The unreadable sprite falls back to the chest icon.
  QVERIFY(similar(render(*chest), icon));

  // Mended on disk, it is read again only when asked to.
  TestSupport::write_file(quest->get_sprite_path("broken"), animation("walking", 4, 1, 1));
  // The file now parses, but the failure is kept: without reload_sprite() the icon still shows.
  QVERIFY(similar(render(*chest), icon));
  chest->reload_sprite();
  // After the reload, the walking animation on row 4 is drawn.
  QCOMPARE(render(*chest).pixelColor(8, 8), block(0, 4));
}

void TestEntityDrawing::tile_whose_tileset_cannot_be_read() {
  QStringList warnings;
  // A message handler must be a plain function pointer, so the lambda cannot capture; it reaches
  // the local list through this static pointer instead.
  static QStringList* log = nullptr;
  log = &warnings;
  const QtMessageHandler former =
      qInstallMessageHandler([](QtMsgType type, const QMessageLogContext&, const QString& message) {
        if (type == QtWarningMsg) {
          *log << message;
        }
      });

  MapModel map(*quest, "main");
  std::vector<EntityModelPtr> tiles;
  for (int i = 0; i < 3; ++i) {
    // Two static tiles and one dynamic tile, all naming the unreadable tileset.
    EntityModelPtr tile = EntityModel::create(map, i == 2 ? EntityType::DYNAMIC_TILE : EntityType::TILE);
    tile->set_field("tileset", "broken");
    tile->set_field("pattern", "g0");
    tile->set_size(QSize(32, 16));
    tiles.push_back(std::move(tile));
  }
  const QImage mark = expected_picture(":/images/entity_tile_missing.png", QRect(0, 0, 128, 128), 8, QSize(32, 16));
  for (const EntityModelPtr& tile : tiles) {
    // Each tile is rendered twice. Together with the single warning checked below, this shows the
    // read failure is reported once in all, not once per tile or per repaint.
    QVERIFY(similar(render(*tile), mark));
    QVERIFY(similar(render(*tile), mark));
    // It keeps the size rule it had.
    QCOMPARE(tile->get_resize_mode(), ResizeMode::FREE);
  }
  // The former handler is restored before the warnings are counted.
  qInstallMessageHandler(former);
  QCOMPARE(warnings.size(), 1);
  QVERIFY2(warnings.first().contains("broken"), qPrintable(warnings.first()));
  // The missing-tileset mark must differ from the tile type icon, or the rows above could not tell
  // the two fallbacks apart.
  QVERIFY(!similar(mark, icon_of("tile", QSize(32, 16))));

  // A map whose tiles name it still opens.
  TestSupport::write_file(quest->get_map_data_file_path("main"),
                          map_file + "tile{\n  layer = 0,\n  x = 0,\n  y = 0,\n  width = 16,\n  height = 16,\n"
                                     "  pattern = \"g0\",\n  tileset = \"broken\",\n}\n\n");
  // Loading a map file whose tile names the unreadable tileset must not fail. Its entity at layer
  // 0, index 0 draws the mark at its own 16 x 16 size.
  MapModel reopened(*quest, "main");
  QVERIFY(similar(render(reopened.get_entity({ 0, 0 })), expected_picture(":/images/entity_tile_missing.png",
                                                                          QRect(0, 0, 128, 128), 8, QSize(16, 16))));
}

void TestEntityDrawing::tile_without_its_tileset_draws_the_missing_mark_data() {
  QTest::addColumn<QString>("map_id");
  QTest::addColumn<QString>("tileset_id");  // The tile's own "tileset" field.

  QTest::newRow("own tileset not declared") << "main" << "nowhere";
  QTest::newRow("own tileset without files") << "main" << "gone";
  QTest::newRow("own tileset unreadable") << "main" << "broken";
  QTest::newRow("own tileset without its tiles image") << "main" << "blind";
  // The bare map has no tileset, and the tile names none either.
  QTest::newRow("neither its own tileset nor the map's") << "bare" << "";
}

void TestEntityDrawing::tile_without_its_tileset_draws_the_missing_mark() {
  QFETCH(QString, map_id);
  QFETCH(QString, tileset_id);

  // A tile that cannot show its pattern still shows where it is: a tile that
  // draws nothing can be selected and moved without being seen.
  MapModel map(*quest, map_id);
  const QImage mark = expected_picture(":/images/entity_tile_missing.png", QRect(0, 0, 128, 128), 8, QSize(32, 16));
  // Static and dynamic tiles must both fall back to the mark; the failing type is named in the
  // message.
  for (const EntityType type : {EntityType::TILE, EntityType::DYNAMIC_TILE}) {
    const EntityModelPtr tile = EntityModel::create(map, type);
    tile->set_field("tileset", tileset_id);
    tile->set_field("pattern", "g0");
    tile->set_size(QSize(32, 16));
    QVERIFY2(similar(render(*tile), mark), qPrintable(EnumTraits<EntityType>::get_lua_name(type)));
  }
}

void TestEntityDrawing::a_tile_draws_the_part_under_the_clip_data() {
  QTest::addColumn<QString>("tileset_id");
  QTest::addColumn<int>("size");
  QTest::addColumn<int>("scale");  // Device pixels per map pixel, as at the view's zoom.
  // 2147483632 is 2^31 - 16, the largest multiple of 16 that fits in an int. Every size here is a
  // multiple of 16.
  for (const int size : { 4096, 1 << 30, 2147483632 }) {
    for (const int scale : { 1, 4 }) {
      const QString row = QString("%1, scale %2").arg(size).arg(scale);
      QTest::newRow(qPrintable("pattern, " + row)) << "main" << size << scale;
      // "gone" has no files, so these rows tile the missing mark instead of pattern g4.
      QTest::newRow(qPrintable("missing mark, " + row)) << "gone" << size << scale;
    }
  }
}

/**
 * A square tile drawn under a clip near its far corner, as a view or an
 * export shows a part of it: the clip shows the copies of its picture that
 * tiling it from its top-left corner puts there, however big it is.
 */
void TestEntityDrawing::a_tile_draws_the_part_under_the_clip() {
  QFETCH(QString, tileset_id);
  QFETCH(int, size);
  QFETCH(int, scale);
  MapModel map(*quest, "main");
  const auto make_tile = [&map, &tileset_id](int side) {
    EntityModelPtr tile = EntityModel::create(map, EntityType::TILE);
    tile->set_field("tileset", tileset_id);
    tile->set_field("pattern", "g4");
    tile->set_size(QSize(side, side));
    return tile;
  };
  const EntityModelPtr tile = make_tile(size);
  // This checks that the huge size was kept as given, so the window really lies near a corner that
  // far away.
  QCOMPARE(tile->get_size(), QSize(size, size));
  // What each square of 16 x 16 pixels of the tile shows, from its corner, at the scale.
  const auto draw = [scale](const EntityModel& entity, const QSize& window, const QPoint& corner) {
    // The image has window x scale device pixels.
    QImage image(window * scale, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.scale(scale, scale);
    // After scaling, translating by -corner puts the map point corner at the image's top-left. The
    // clip is set in the same transformed coordinates, so it covers exactly the window.
    painter.translate(-corner);
    painter.setClipRect(QRect(corner, window));
    entity.draw(painter);
    painter.end();
    return image.convertToFormat(QImage::Format_ARGB32);
  };
  // One 16 x 16 copy of the picture, drawn the same way, is the reference for every square.
  const QImage copy = draw(*make_tile(16), QSize(16, 16), QPoint(0, 0));

  // A window of 40 x 24 pixels that starts within a copy, near the far corner.
  const QPoint corner(size - 45, size - 27);
  // The window runs from size - 45 to size - 5 across and from size - 27 to size - 3 down, so it
  // ends inside the tile.
  const QImage image = draw(*tile, QSize(40, 24), corner);

  QImage expected(image.size(), QImage::Format_ARGB32);
  const int side = 16 * scale;
  // Every size is a multiple of 16, so the window starts at (3, 5) within a copy: for 4096, 4051 %
  // 16 = 3 and 4069 % 16 = 5. At scale 4 that becomes (12, 20) device pixels.
  const QPoint start = QPoint(corner.x() % 16, corner.y() % 16) * scale;
  for (int y = 0; y < expected.height(); ++y) {
    for (int x = 0; x < expected.width(); ++x) {
      // Each expected pixel wraps around one scaled copy, which has side 16 x scale.
      expected.setPixel(x, y, copy.pixel((start.x() + x) % side, (start.y() + y) % side));
    }
  }
  QCOMPARE(image, expected);
}

void TestEntityDrawing::every_type_shows_on_light_and_dark_maps() {
  // Every type a map file may hold, new, at 32 x 32 on a light and on a dark
  // background: each one draws something of its own.
  MapModel map(*quest, "main");
  QList<EntityType> types;
  for (const EntityType type : EnumTraits<EntityType>::get_values()) {
    // Only types a map file may hold are drawn; the other values of the enum are skipped.
    if (Velmora::EntityTypeInfo::can_be_stored_in_map_file(type)) {
      types << type;
    }
  }
  // The count is pinned at 22, so any change to the set of storable types shows up here.
  QCOMPARE(types.size(), 22);
  // One 40-pixel column per type plus an 8-pixel margin. The top 44 rows are light and the bottom
  // 44 are painted dark just below.
  QImage sheet(40 * types.size() + 8, 88, QImage::Format_ARGB32);
  sheet.fill(QColor(236, 236, 236));
  QPainter painter(&sheet);
  painter.fillRect(0, 44, sheet.width(), 44, QColor(36, 36, 40));
  for (int i = 0; i < types.size(); ++i) {
    const EntityModelPtr entity = EntityModel::create(map, types[i]);
    // "pattern" is set on every type, so tiles have something to draw.
    entity->set_field("pattern", "g0");
    // Types that can be resized are brought to the valid size closest to 32 x 32; fixed types keep
    // their own size.
    if (entity->get_resize_mode() != ResizeMode::FIXED) {
      entity->set_size(entity->get_closest_valid_size(QSize(32, 32)));
    }
    const QImage image = render(*entity);
    int covered = 0;
    for (int y = 0; y < image.height(); ++y) {
      for (int x = 0; x < image.width(); ++x) {
        covered += qAlpha(image.pixel(x, y)) != 0 ? 1 : 0;
      }
    }
    // More than a quarter of the entity's pixels must be drawn, so a near-empty or transparent
    // drawing fails and the failing type is named.
    QVERIFY2(covered * 4 > image.width() * image.height(), qPrintable(entity->get_type_name()));
    for (const int y : { 6, 50 }) {
      // The same drawing goes once into the light half (y = 6) and once into the dark half (y =
      // 50).
      painter.drawImage(8 + 40 * i, y, image);
    }
  }
  painter.end();
  // Only the saving of the sheet is checked; the sheet itself is left as a screenshot to look at.
  QVERIFY(sheet.save(TestSupport::screenshot_path("entity_types.png")));
}

VELMORA_TEST_MAIN(TestEntityDrawing)
#include "test_entity_drawing.moc"
