// The entity types: their constants, size rules, field hooks, initial values,
// the tile conversions and the teletransporter at the edge of the map; and the
// starting location and transition enumerations that their fields name.
#include "core/editor_exception.h"
#include "core/quest.h"
#include "core/quest_fixture.h"
#include "map/entities/destination.h"
#include "map/entities/dynamic_tile.h"
#include "map/entities/jumper.h"
#include "map/entities/stairs.h"
#include "map/entities/teletransporter.h"
#include "map/entities/tile.h"
#include "map/map_enum_traits.h"
#include "map/map_model.h"
#include "models/tileset_fixture.h"

#include <QTemporaryDir>

#include <functional>

using namespace VelmoraEditor;
using TestSupport::exception_message;

using EntitySetup = std::function<void(EntityModel&)>;
// QTest columns can only hold types known to the meta-type system, so the setup function and
// ResizeMode are declared here; EntityType is passed as a plain int instead.
Q_DECLARE_METATYPE(EntitySetup)
Q_DECLARE_METATYPE(VelmoraEditor::ResizeMode)

namespace {

// A 320 x 240 map with layers 0 to 2: a static tile "bridge" alone on layer 0, then a dynamic tile
// "gate" and a destination on layer 1, so the tests address them as {0, 0}, {1, 0} and {1, 1}.
const QByteArray map_file =
    "properties{\n  x = 0,\n  y = 0,\n  width = 320,\n  height = 240,\n  min_layer = 0,\n  max_layer = 2,\n"
    "  tileset = \"main\",\n}\n\n"
    "tile{\n  layer = 0,\n  x = 32,\n  y = 48,\n  width = 48,\n  height = 16,\n  pattern = \"g1\",\n"
    "  name = \"bridge\",\n}\n\n"
    "dynamic_tile{\n  layer = 1,\n  x = 64,\n  y = 16,\n  width = 16,\n  height = 32,\n  pattern = \"g2\",\n"
    "  tileset = \"other\",\n  name = \"gate\",\n  enabled_at_start = false,\n}\n\n"
    "destination{\n  layer = 1,\n  x = 8,\n  y = 13,\n  name = \"destination\",\n  direction = 1,\n}\n\n";

// Key and value are captured by copy because the setup runs later, after QFETCH, on an entity
// created inside the test body.
EntitySetup field(const QString& key, const QVariant& value) {
  return [key, value](EntityModel& entity) { entity.set_field(key, value); };
}

// Leaves the entity exactly as EntityModel::create made it.
EntitySetup no_setup() {
  return [](EntityModel&) {};
}

}  // namespace

// Data-driven Qt test of entity creation, size checks, field side effects and enum tables; each
// test builds its own MapModel on the quest that init() rebuilds.
class TestEntityTypes : public QObject {
  Q_OBJECT

private slots:
  // Gives every test a fresh temporary quest, so a map saved by one test never shows up in
  // another.
  void init();

  void constants_of_each_type_data();
  void constants_of_each_type();
  void size_rules_of_each_type_data();
  void size_rules_of_each_type();
  void tile_rules_follow_the_pattern_data();
  void tile_rules_follow_the_pattern();
  void field_hooks_data();
  void field_hooks();
  void initial_values_of_new_entities();
  void teletransporter_at_the_edge_of_the_map_data();
  void teletransporter_at_the_edge_of_the_map();
  void tiles_convert_between_static_and_dynamic();
  void starting_location_modes();
  void transition_styles();

private:
  // Declared before quest, so it is destroyed after it and the quest's files exist for as long as
  // the Quest does.
  std::unique_ptr<QTemporaryDir> dir;
  std::unique_ptr<Quest> quest;
};

void TestEntityTypes::init() {
  // A new QTemporaryDir replaces the old one and deletes its folder.
  dir = std::make_unique<QTemporaryDir>();
  const QString root =
      QuestFixture::make_quest(dir->filePath("quest"), QuestFixture::element("map", "main") +
                                                           QuestFixture::element("tileset", "main") +
                                                           QuestFixture::element("tileset", "other"));
  // Replaces the map data the fixture wrote with the map text above.
  TestSupport::write_file(root + "/data/maps/main.dat", map_file);
  quest = std::make_unique<Quest>(root);
  // Both tilesets get the same patterns and a 256 x 128 image, so pattern ids such as "g2" resolve
  // in "other" as well as in "main".
  for (const char* tileset : { "main", "other" }) {
    TestSupport::write_file(quest->get_tileset_data_file_path(tileset),
                            TestSupport::tileset_text(TestSupport::make_main_tileset()));
    // QVERIFY inside init() fails the running test if the image cannot be written.
    QVERIFY(TestSupport::make_tiles_image(256, 128).save(quest->get_tileset_tiles_image_path(tileset), "PNG"));
  }
}

void TestEntityTypes::constants_of_each_type_data() {
  QTest::addColumn<int>("type");
  QTest::addColumn<QPoint>("origin");
  QTest::addColumn<QSize>("base_size");
  QTest::addColumn<QSize>("size");
  QTest::addColumn<ResizeMode>("resize_mode");
  QTest::addColumn<int>("num_directions");
  // A default QString is null, unlike "", so the test can tell "no choice" from an empty label.
  QTest::addColumn<QString>("no_direction_text");  // Null: no choice.
  QTest::addColumn<bool>("traversable");
  QTest::addColumn<QStringList>("subtypes");

  using R = ResizeMode;
  using T = EntityType;
  // With the top-left corner at (0, 0), get_xy() equals the origin, so (8, 13) is also the
  // expected position of these types.
  const QPoint foot(8, 13);
  const QSize s16(16, 16);
  const QSize s8(8, 8);
  const QString none;
  // Each row is named after the type's Lua name and starts with the type cast to int for the int
  // column.
  const auto row = [](T type) -> QTestData& {
    return QTest::newRow(qPrintable(EnumTraits<T>::get_lua_name(type))) << int(type);
  };
  // Types without a "direction" field have no directions.
  // A new tile has no pattern: it keeps the base size and takes any size.
  row(T::TILE) << QPoint() << s16 << s16 << R::FREE << 0 << none << true << QStringList();
  row(T::DESTINATION) << foot << s16 << s16 << R::FIXED << 4 << "Keep the same direction" << true << QStringList();
  // The base size 8 x 8 is the resize step; a new teletransporter still starts at 16 x 16.
  row(T::TELETRANSPORTER) << QPoint() << s8 << s16 << R::FREE << 0 << none << true << QStringList();
  row(T::PICKABLE) << foot << s16 << s16 << R::FIXED << 0 << none << true << QStringList();
  // The default ground is a wall.
  row(T::DESTRUCTIBLE) << foot << s16 << s16 << R::FIXED << 0 << none << false << QStringList();
  row(T::CHEST) << foot << s16 << s16 << R::FIXED << 0 << none << false << QStringList();
  // Direction 0 by default: a vertical strip that the hero crosses sideways.
  row(T::JUMPER) << QPoint() << s8 << QSize(8, 32) << R::VERTICAL << 8 << none << false << QStringList();
  row(T::ENEMY) << foot << s16 << s16 << R::FIXED << 4 << none << true << QStringList();
  row(T::NPC) << foot << s16 << s16 << R::FIXED << 4 << "Any" << false << QStringList({ "0", "1" });
  row(T::BLOCK) << foot << s16 << s16 << R::FIXED << 4 << "Any" << false << QStringList();
  row(T::DYNAMIC_TILE) << QPoint() << s16 << s16 << R::FREE << 0 << none << true << QStringList();
  row(T::SWITCH) << QPoint() << s16 << s16 << R::FIXED << 0 << none << true
                 << QStringList({ "walkable", "arrow_target", "solid" });
  // A new wall stops everything.
  row(T::WALL) << QPoint() << s8 << s16 << R::FREE << 0 << none << false << QStringList();
  row(T::SENSOR) << foot << s16 << s16 << R::FREE << 0 << none << true << QStringList();
  row(T::CRYSTAL) << foot << s16 << s16 << R::FIXED << 0 << none << false << QStringList();
  // The default subtype "0" is lowered.
  row(T::CRYSTAL_BLOCK) << QPoint() << s16 << s16 << R::FREE << 0 << none << true << QStringList({ "0", "1" });
  // Created at 32 x 32 though the rule is fixed at 16 x 16; the size rules test shows 32 x 32
  // failing.
  row(T::SHOP_TREASURE) << QPoint() << s16 << QSize(32, 32) << R::FIXED << 0 << none << false << QStringList();
  row(T::STREAM) << foot << s16 << s16 << R::FIXED << 8 << none << true << QStringList();
  row(T::DOOR) << QPoint() << s16 << s16 << R::FIXED << 4 << none << false << QStringList();
  row(T::STAIRS) << QPoint() << s16 << s16 << R::FIXED << 4 << none << false
                 << QStringList({ "0", "1", "2", "3", "4" });
  // The only type that may stretch along one axis or the other, but not both.
  row(T::SEPARATOR) << QPoint() << s16 << s16 << R::HORIZONTAL_OR_VERTICAL << 0 << none << true << QStringList();
  row(T::CUSTOM) << QPoint() << s8 << s16 << R::FREE << 4 << none << true << QStringList();
}

void TestEntityTypes::constants_of_each_type() {
  QFETCH(int, type);
  QFETCH(QPoint, origin);
  QFETCH(QSize, base_size);
  QFETCH(QSize, size);
  QFETCH(ResizeMode, resize_mode);
  QFETCH(int, num_directions);
  QFETCH(QString, no_direction_text);
  QFETCH(bool, traversable);
  QFETCH(QStringList, subtypes);

  MapModel map(*quest, "main");
  // The entity is created for the map but never added to it.
  const EntityModelPtr entity = EntityModel::create(map, static_cast<EntityType>(type));
  QCOMPARE(entity->get_origin(), origin);
  QCOMPARE(entity->get_base_size(), base_size);
  QCOMPARE(entity->get_size(), size);
  QCOMPARE(entity->get_resize_mode(), resize_mode);
  QCOMPARE(entity->get_num_directions(), num_directions);
  QCOMPARE(entity->is_no_direction_allowed(), !no_direction_text.isNull());
  if (!no_direction_text.isNull()) {
    QCOMPARE(entity->get_no_direction_text(), no_direction_text);
  }
  QCOMPARE(entity->is_traversable(), traversable);
  QStringList values;
  for (const auto& subtype : entity->get_existing_subtypes()) {
    values << subtype.first;
    // Only the keys are compared, in order; each key must also come with a non-empty label.
    QVERIFY(!subtype.second.isEmpty());
  }
  QCOMPARE(values, subtypes);
  // The top-left corner of a new entity is the map's corner.
  QCOMPARE(entity->get_top_left(), QPoint(0, 0));
  QCOMPARE(entity->get_xy(), origin);
  // An entity counts as resizable exactly when its mode is not FIXED.
  QCOMPARE(entity->is_resizable(), resize_mode != ResizeMode::FIXED);
}

void TestEntityTypes::size_rules_of_each_type_data() {
  QTest::addColumn<int>("type");
  QTest::addColumn<EntitySetup>("setup");
  QTest::addColumn<QSize>("size");
  QTest::addColumn<bool>("valid");
  QTest::addColumn<QSize>("closest_valid");

  using T = EntityType;
  // Rows give the size asked, whether it passes, and the size get_closest_valid_size proposes;
  // halfway sizes round up, e.g. 12 between 8 and 16 gives 16.
  QTest::newRow("destination, its base size") << int(T::DESTINATION) << no_setup() << QSize(16, 16) << true
                                              << QSize(16, 16);
  QTest::newRow("destination, wider") << int(T::DESTINATION) << no_setup() << QSize(32, 16) << false
                                      << QSize(16, 16);
  QTest::newRow("chest, far off") << int(T::CHEST) << no_setup() << QSize(40, 40) << false << QSize(16, 16);
  QTest::newRow("teletransporter, multiple of 8") << int(T::TELETRANSPORTER) << no_setup() << QSize(8, 24)
                                                  << true << QSize(8, 24);
  QTest::newRow("teletransporter, half a unit") << int(T::TELETRANSPORTER) << no_setup() << QSize(12, 8)
                                                << false << QSize(16, 8);
  // Sizes below the step are raised to it: 4 x 4 becomes 8 x 8.
  QTest::newRow("teletransporter, below 8") << int(T::TELETRANSPORTER) << no_setup() << QSize(4, 4) << false
                                            << QSize(8, 8);
  // A negative width is raised to the minimum 8, and height 20, halfway between 16 and 24, becomes
  // 24.
  QTest::newRow("teletransporter, negative") << int(T::TELETRANSPORTER) << no_setup() << QSize(-16, 20)
                                             << false << QSize(8, 24);
  QTest::newRow("wall, below 8") << int(T::WALL) << no_setup() << QSize(8, 4) << false << QSize(8, 8);
  QTest::newRow("sensor, base 16") << int(T::SENSOR) << no_setup() << QSize(24, 16) << false << QSize(32, 16);
  QTest::newRow("crystal block, wide") << int(T::CRYSTAL_BLOCK) << no_setup() << QSize(64, 16) << true
                                       << QSize(64, 16);
  QTest::newRow("separator, vertical") << int(T::SEPARATOR) << no_setup() << QSize(16, 64) << true
                                       << QSize(16, 64);
  QTest::newRow("separator, horizontal") << int(T::SEPARATOR) << no_setup() << QSize(64, 16) << true
                                         << QSize(64, 16);
  // A square separator becomes a vertical strip: the width drops to 16 and the height stays.
  QTest::newRow("separator, square") << int(T::SEPARATOR) << no_setup() << QSize(32, 32) << false
                                     << QSize(16, 32);
  // Wider than high makes it horizontal: width 40 rounds up to 48 and the height drops to 16.
  QTest::newRow("separator, wider than high") << int(T::SEPARATOR) << no_setup() << QSize(40, 24) << false
                                              << QSize(48, 16);
  // Direction 0 allows only an 8-wide vertical strip, so a 16-wide one is cut back to 8 x 40.
  QTest::newRow("jumper 0, thin") << int(T::JUMPER) << field("direction", 0) << QSize(8, 40) << true
                                  << QSize(8, 40);
  QTest::newRow("jumper 0, thick") << int(T::JUMPER) << field("direction", 0) << QSize(16, 40) << false
                                   << QSize(8, 40);
  QTest::newRow("jumper 2, flat") << int(T::JUMPER) << field("direction", 2) << QSize(40, 8) << true
                                  << QSize(40, 8);
  // An odd direction requires a square; 32 x 16 shrinks to the smaller side, 16 x 16.
  QTest::newRow("jumper 1, square") << int(T::JUMPER) << field("direction", 1) << QSize(32, 32) << true
                                    << QSize(32, 32);
  QTest::newRow("jumper 1, oblong") << int(T::JUMPER) << field("direction", 1) << QSize(32, 16) << false
                                    << QSize(16, 16);
  // The square of the smaller side is no multiple of 8: the jumper's own valid size.
  QTest::newRow("jumper 7, odd square") << int(T::JUMPER) << field("direction", 7) << QSize(20, 40) << false
                                        << QSize(32, 32);
  // A direction outside the table still gets a valid size proposal, 16 x 8.
  QTest::newRow("jumper -1") << int(T::JUMPER) << field("direction", -1) << QSize(16, 16) << false
                             << QSize(16, 8);
  QTest::newRow("custom entity, any positive size") << int(T::CUSTOM) << no_setup() << QSize(3, 5) << true
                                                    << QSize(3, 5);
  // A custom entity takes any positive size, but a zero side falls back to 8 x 8.
  QTest::newRow("custom entity, empty") << int(T::CUSTOM) << no_setup() << QSize(0, 5) << false << QSize(8, 8);
  // Its own size is not its rule's: the shop treasure cannot be resized.
  QTest::newRow("shop treasure, its own size") << int(T::SHOP_TREASURE) << no_setup() << QSize(32, 32) << false
                                               << QSize(16, 16);
}

void TestEntityTypes::size_rules_of_each_type() {
  QFETCH(int, type);
  QFETCH(EntitySetup, setup);
  QFETCH(QSize, size);
  QFETCH(bool, valid);
  QFETCH(QSize, closest_valid);

  MapModel map(*quest, "main");
  const EntityModelPtr entity = EntityModel::create(map, static_cast<EntityType>(type));
  setup(*entity);
  QCOMPARE(entity->is_size_valid(size), valid);
  QCOMPARE(entity->get_closest_valid_size(size), closest_valid);
  // The proposal either passes the rule or is the entity's own fallback size, as in "jumper 7, odd
  // square".
  QVERIFY(entity->is_size_valid(closest_valid) || closest_valid == entity->get_valid_size());
  // Any size is stored; whether the entity's own size passes is the same question.
  entity->set_size(size);
  QCOMPARE(entity->get_size(), size);
  QCOMPARE(entity->is_size_valid(), valid);
}

void TestEntityTypes::tile_rules_follow_the_pattern_data() {
  QTest::addColumn<QString>("pattern");
  QTest::addColumn<ResizeMode>("resize_mode");
  QTest::addColumn<int>("preferred_layer");
  QTest::addColumn<bool>("traversable");
  QTest::addColumn<QSize>("resized");
  QTest::addColumn<bool>("valid");

  // Pattern gN: ground N, default layer N % 3, repeat mode N % 4 (all, horizontal, vertical, none).
  QTest::newRow("repeats both ways") << "g0" << ResizeMode::FREE << 0 << true << QSize(48, 32) << true;
  QTest::newRow("repeats sideways") << "g1" << ResizeMode::HORIZONTAL << 1 << true << QSize(48, 16) << true;
  QTest::newRow("wall, repeats sideways") << "g5" << ResizeMode::HORIZONTAL << 2 << false << QSize(48, 32)
                                          << false;
  QTest::newRow("wall, repeats down") << "g2" << ResizeMode::VERTICAL << 2 << false << QSize(16, 48) << true;
  QTest::newRow("repeats nowhere") << "g3" << ResizeMode::FIXED << 0 << false << QSize(32, 16) << false;
  // An unknown pattern keeps what the tile had.
  QTest::newRow("unknown pattern") << "nowhere" << ResizeMode::VERTICAL << 2 << false << QSize(16, 48) << true;
}

// Runs each row on a static and a dynamic tile, since both share the Tile rules; the dynamic_cast
// throws if either type is not a Tile.
void TestEntityTypes::tile_rules_follow_the_pattern() {
  QFETCH(QString, pattern);
  QFETCH(ResizeMode, resize_mode);
  QFETCH(int, preferred_layer);
  QFETCH(bool, traversable);
  QFETCH(QSize, resized);
  QFETCH(bool, valid);

  MapModel map(*quest, "main");
  for (const EntityType type : { EntityType::TILE, EntityType::DYNAMIC_TILE }) {
    const EntityModelPtr entity = EntityModel::create(map, type);
    auto& tile = dynamic_cast<Tile&>(*entity);
    // Setting "g2" first gives a known state, so the "unknown pattern" row shows that a missing
    // pattern leaves g2's vertical mode, layer 2 and wall in place.
    tile.set_pattern_id("g2");
    tile.set_pattern_id(pattern);
    QCOMPARE(tile.get_pattern_id(), pattern);
    // Neither tile has a tileset field set, so both use the map's tileset "main".
    QCOMPARE(tile.get_tileset(), quest->get_tileset("main"));
    QCOMPARE(tile.get_resize_mode(), resize_mode);
    QVERIFY(tile.get_has_preferred_layer());
    QCOMPARE(tile.get_preferred_layer(), preferred_layer);
    QCOMPARE(tile.is_traversable(), traversable);
    // The sizes are only checked, never set; e.g. 48 x 32 fails for g5 because a horizontally
    // repeating tile keeps its height.
    QCOMPARE(tile.is_size_valid(resized), valid);
  }
}

void TestEntityTypes::field_hooks_data() {
  QTest::addColumn<int>("type");
  QTest::addColumn<EntitySetup>("setup");
  QTest::addColumn<bool>("traversable");
  QTest::addColumn<QString>("sprite");  // The sprite description: "id/animation/direction/frame/tiled".
  QTest::addColumn<bool>("reloads_alike");  // Whether the same fields read from a file give the same state.

  using T = EntityType;
  // Applies the pairs in list order, so rows can test that order does not matter or that a later
  // value overrides an earlier one.
  const auto fields = [](QList<std::pair<QString, QVariant>> values) {
    return EntitySetup([values](EntityModel& entity) {
      for (const auto& value : values) {
        entity.set_field(value.first, value.second);
      }
    });
  };
  // Subtype "0" is lowered and walkable; "1" is raised and blocks, and the sprite animation
  // follows.
  QTest::newRow("crystal block lowered") << int(T::CRYSTAL_BLOCK) << field("subtype", "0") << true
                                         << "entities/crystal_block/orange_lowered/0/-1/tiled" << true;
  QTest::newRow("crystal block raised") << int(T::CRYSTAL_BLOCK) << field("subtype", "1") << false
                                        << "entities/crystal_block/blue_raised/0/-1/tiled" << true;
  // Switches draw no sprite ("//0/0/": empty id and animation, direction 0, frame 0, not tiled);
  // only the subtype changes traversability.
  QTest::newRow("solid switch") << int(T::SWITCH) << field("subtype", "solid") << false << "//0/0/" << true;
  QTest::newRow("walkable switch") << int(T::SWITCH) << field("subtype", "walkable") << true << "//0/0/" << true;
  QTest::newRow("arrow target") << int(T::SWITCH) << field("subtype", "arrow_target") << true << "//0/0/" << true;
  QTest::newRow("wall that lets the hero by") << int(T::WALL) << field("stops_hero", false) << true << "//0/0/" << true;
  QTest::newRow("destructible on grass") << int(T::DESTRUCTIBLE) << field("ground", "grass") << true
                                         << "//0/0/" << true;
  QTest::newRow("destructible on deep water") << int(T::DESTRUCTIBLE) << field("ground", "deep_water")
                                              << true << "//0/0/" << true;
  // Ground names compare exactly, so "Grass" is not grass and the destructible stays a wall.
  QTest::newRow("destructible, ground it cannot hold") << int(T::DESTRUCTIBLE) << field("ground", "Grass")
                                                       << false << "//0/0/" << true;
  QTest::newRow("enemy breed") << int(T::ENEMY) << field("breed", "forest/slime") << true
                               << "enemies/forest/slime/stopped/0/0/" << true;
  // The sprite direction is the treasure variant minus one: variant 1 draws direction 0 and
  // variant 3 direction 2, whichever field is set first.
  QTest::newRow("pickable variant 1") << int(T::PICKABLE)
                                      << fields({ { "treasure_name", "sword" }, { "treasure_variant", 1 } })
                                      << true << "entities/items/sword/0/0/" << true;
  QTest::newRow("pickable variant 3") << int(T::PICKABLE)
                                      << fields({ { "treasure_variant", 3 }, { "treasure_name", "sword" } })
                                      << true << "entities/items/sword/2/0/" << true;
  // After the name is emptied, the sprite keeps the previous "heart" and direction 0 even though
  // variant 2 follows, so a reload from file would differ and the round trip is skipped.
  QTest::newRow("pickable emptied") << int(T::PICKABLE)
                                    << fields({ { "treasure_name", "heart" }, { "treasure_name", "" },
                                                { "treasure_variant", 2 } })
                                    << true << "entities/items/heart/0/0/" << false;
  QTest::newRow("custom entity tiled") << int(T::CUSTOM) << field("tiled", true) << true << "//0/0/tiled" << true;
}

void TestEntityTypes::field_hooks() {
  QFETCH(int, type);
  QFETCH(EntitySetup, setup);
  QFETCH(bool, traversable);
  QFETCH(QString, sprite);
  QFETCH(bool, reloads_alike);

  MapModel map(*quest, "main");
  const EntityModelPtr entity = EntityModel::create(map, static_cast<EntityType>(type));
  setup(*entity);
  QCOMPARE(entity->is_traversable(), traversable);
  const EntityModel::DrawSpriteInfo info = entity->get_draw_sprite_info();
  // The two-string arg() fills %1 and %2 at once; the next calls fill %3, %4 and %5 in turn.
  QCOMPARE(QString("%1/%2/%3/%4/%5")
               .arg(info.sprite_id, info.animation)
               .arg(info.direction)
               .arg(info.frame)
               .arg(info.tiled ? "tiled" : ""),
           sprite);

  if (!reloads_alike) {
    return;
  }
  // The same fields read from a map file give the same state.
  AddableEntities entities;
  // A static entity is inserted at index 0 of layer 0, before the file's tile, and a dynamic one
  // after every entity already on that layer.
  const int index = entity->is_dynamic() ? map.get_num_entities(0) : 0;
  // A clone is added because add_entities takes ownership, while the original is still needed for
  // its sprite info.
  entities.emplace_back(entity->clone(), EntityIndex(0, index));
  map.add_entities(std::move(entities));
  // Writes the temporary quest's map file; the second MapModel then reads the entity back from
  // that file.
  map.save();
  MapModel reloaded(*quest, "main");
  const EntityModel& loaded = reloaded.get_entity({ 0, index });
  QCOMPARE(loaded.is_traversable(), traversable);
  QCOMPARE(loaded.get_draw_sprite_info().sprite_id, info.sprite_id);
  QCOMPARE(loaded.get_draw_sprite_info().direction, info.direction);
}

void TestEntityTypes::initial_values_of_new_entities() {
  MapModel map(*quest, "main");

  // A destination is named after its type; added to the map, the name becomes unique.
  EntityModelPtr destination = EntityModel::create(map, EntityType::DESTINATION);
  QCOMPARE(destination->get_name(), QString("destination"));
  // A new destination asks for teletransporters to be updated by default.
  QVERIFY(dynamic_cast<Destination&>(*destination).get_update_teletransporters());
  AddableEntities entities;
  entities.emplace_back(std::move(destination), EntityIndex(0, map.get_num_entities(0)));
  map.add_entities(std::move(entities));
  QVERIFY(map.find_entity_by_name("destination_2").is_valid());

  const EntityModelPtr teletransporter = EntityModel::create(map, EntityType::TELETRANSPORTER);
  // The destination map defaults to the id of the map the entity is created for.
  QCOMPARE(teletransporter->get_field("destination_map").toString(), QString("main"));
  QCOMPARE(teletransporter->get_size(), QSize(16, 16));
  // The size is mirrored in the "width" field, so both read 16.
  QCOMPARE(teletransporter->get_field("width").toInt(), 16);

  const EntityModelPtr shop_treasure = EntityModel::create(map, EntityType::SHOP_TREASURE);
  QCOMPARE(shop_treasure->get_field("price").toInt(), 10);
  QCOMPARE(shop_treasure->get_size(), QSize(32, 32));

  const EntityModelPtr wall = EntityModel::create(map, EntityType::WALL);
  // Every stop field is true on a new wall; the key names the failing field in the message.
  for (const char* key : { "stops_hero", "stops_npcs", "stops_enemies", "stops_blocks", "stops_projectiles" }) {
    QVERIFY2(wall->get_field(key).toBool(), qPrintable(key));
  }

  // Entities read from the map keep their own values.
  QCOMPARE(map.get_entity({ 1, 1 }).get_name(), QString("destination"));
  QCOMPARE(map.get_entity_xy({ 1, 1 }), QPoint(8, 13));
}

// Scrolling is chosen only when the rectangle lies wholly outside the map and touches its edge,
// e.g. x = -16 with width 16 ends exactly at 0, while x = -8 overlaps the map.
void TestEntityTypes::teletransporter_at_the_edge_of_the_map_data() {
  QTest::addColumn<QPoint>("xy");
  QTest::addColumn<QSize>("size");
  QTest::addColumn<bool>("scrolling");

  // The map is 320 x 240.
  QTest::newRow("touching the left edge") << QPoint(-16, 64) << QSize(16, 16) << true;
  QTest::newRow("across the left edge") << QPoint(-8, 64) << QSize(16, 16) << false;
  // x = 320 with the map's width 320 starts right on the right edge; x = 304 ends on it from
  // inside.
  QTest::newRow("touching the right edge") << QPoint(320, 0) << QSize(16, 240) << true;
  QTest::newRow("inside the right edge") << QPoint(304, 0) << QSize(16, 240) << false;
  // y = -24 with height 24 ends at 0, touching the top edge from above.
  QTest::newRow("touching the top edge") << QPoint(0, -24) << QSize(320, 24) << true;
  QTest::newRow("touching the bottom edge") << QPoint(0, 240) << QSize(320, 8) << true;
  QTest::newRow("in the middle") << QPoint(160, 120) << QSize(16, 16) << false;
}

void TestEntityTypes::teletransporter_at_the_edge_of_the_map() {
  QFETCH(QPoint, xy);
  QFETCH(QSize, size);
  QFETCH(bool, scrolling);

  MapModel map(*quest, "main");
  EntityModelPtr entity = EntityModel::create(map, EntityType::TELETRANSPORTER);
  entity->set_field("destination", "entry");
  entity->set_xy(xy);
  entity->set_size(size);
  // The edge check runs on notify_being_added alone, without adding the entity to the map.
  entity->notify_being_added();
  // At the edge the hook sets the transition to "scrolling" and the destination to "_side";
  // elsewhere "entry" stays and the transition keeps its default "fade".
  QCOMPARE(entity->get_field("transition").toString(), QString(scrolling ? "scrolling" : "fade"));
  QCOMPARE(entity->get_field("destination").toString(), QString(scrolling ? "_side" : "entry"));
}

void TestEntityTypes::tiles_convert_between_static_and_dynamic() {
  MapModel map(*quest, "main");

  // Converts the file's tile "bridge" into a new dynamic tile that is not on the map yet.
  const EntityModelPtr dynamic = DynamicTile::create_from_normal_tile(map, { 0, 0 });
  QCOMPARE(dynamic->get_type(), EntityType::DYNAMIC_TILE);
  QVERIFY(!dynamic->is_on_map());
  QCOMPARE(dynamic->get_field("pattern").toString(), QString("g1"));
  // The bridge has no tileset of its own, so the copy's tileset field stays empty.
  QCOMPARE(dynamic->get_field("tileset").toString(), QString());
  QCOMPARE(dynamic->get_xy(), QPoint(32, 48));
  QCOMPARE(dynamic->get_size(), QSize(48, 16));
  // The resize mode comes from pattern g1, which repeats sideways, not from the type.
  QCOMPARE(dynamic->get_resize_mode(), ResizeMode::HORIZONTAL);
  // The name and the rest are the new tile's own.
  QCOMPARE(dynamic->get_name(), QString());
  QCOMPARE(dynamic->get_layer(), 0);

  // Converts the dynamic tile "gate", which names tileset "other" and was disabled at start.
  const EntityModelPtr tile = Tile::create_from_dynamic_tile(map, { 1, 0 });
  QCOMPARE(tile->get_type(), EntityType::TILE);
  QCOMPARE(tile->get_field("pattern").toString(), QString("g2"));
  QCOMPARE(tile->get_field("tileset").toString(), QString("other"));
  // The field alone is not enough; the resolved tileset object must be the "other" one.
  QCOMPARE(dynamic_cast<const Tile&>(*tile).get_tileset(), quest->get_tileset("other"));
  QCOMPARE(tile->get_xy(), QPoint(64, 16));
  QCOMPARE(tile->get_size(), QSize(16, 32));
  QCOMPARE(tile->get_resize_mode(), ResizeMode::VERTICAL);
  // Being enabled at start is not carried over: the new static tile is enabled though "gate" was
  // not.
  QVERIFY(tile->is_enabled_at_start());
  QCOMPARE(tile->get_name(), QString());
}

void TestEntityTypes::starting_location_modes() {
  using Traits = EnumTraits<Velmora::StartingLocationMode>;
  using Mode = Velmora::StartingLocationMode;
  // The values come in enum order, and the friendly and Lua names below follow the same order.
  QCOMPARE(Traits::get_values(), QList<Mode>({ Mode::WHEN_WORLD_CHANGES, Mode::ALWAYS, Mode::NEVER }));
  QStringList friendly_names;
  QStringList lua_names;
  for (const Mode mode : Traits::get_values()) {
    friendly_names << Traits::get_friendly_name(mode);
    lua_names << Traits::get_lua_name(mode);
    // Each Lua name maps back to its own mode, and no mode has an icon.
    QCOMPARE(Traits::get_by_lua_name(Traits::get_lua_name(mode)), mode);
    QVERIFY(Traits::get_icon(mode).isNull());
  }
  QCOMPARE(friendly_names, QStringList({ "When the world changes", "Always", "Never" }));
  QCOMPARE(lua_names, QStringList({ "when_world_changes", "always", "never" }));
  // An out-of-range value gives an empty friendly name rather than an error.
  QCOMPARE(Traits::get_friendly_name(static_cast<Mode>(3)), QString());
  // Names compare exactly; a name outside the table is an error the caller shows.
  QCOMPARE(exception_message([] { Traits::get_by_lua_name("Always"); }),
           QString("Invalid starting location mode name: 'Always'"));
  // An out-of-range value throws when asked for its Lua name, with the number in the message.
  QCOMPARE(exception_message([] { Traits::get_lua_name(static_cast<Mode>(3)); }),
           QString("Invalid starting location mode number: 3"));
}

void TestEntityTypes::transition_styles() {
  using Traits = EnumTraits<Velmora::Transition::Style>;
  using Style = Velmora::Transition::Style;
  // Same checks as the starting location modes, for the three transition styles.
  QCOMPARE(Traits::get_values(), QList<Style>({ Style::IMMEDIATE, Style::FADE, Style::SCROLLING }));
  QStringList friendly_names;
  QStringList lua_names;
  for (const Style style : Traits::get_values()) {
    friendly_names << Traits::get_friendly_name(style);
    lua_names << Traits::get_lua_name(style);
    QCOMPARE(Traits::get_by_lua_name(Traits::get_lua_name(style)), style);
    QVERIFY(Traits::get_icon(style).isNull());
  }
  QCOMPARE(friendly_names, QStringList({ "Immediate", "Fade in/out", "Scrolling" }));
  QCOMPARE(lua_names, QStringList({ "immediate", "fade", "scrolling" }));
  QCOMPARE(Traits::get_friendly_name(static_cast<Style>(3)), QString());
  // "FADE" differs from "fade" only in case and is still rejected.
  QCOMPARE(exception_message([] { Traits::get_by_lua_name("FADE"); }),
           QString("Invalid transition style name: 'FADE'"));

  // A teletransporter's field takes only the names of the table.
  MapModel map(*quest, "main");
  const EntityModelPtr entity = EntityModel::create(map, EntityType::TELETRANSPORTER);
  // A valid name is stored first, so the rejected "Immediate", the friendly name rather than the
  // Lua name, can be seen to leave "scrolling" in place.
  entity->set_field("transition", "scrolling");
  entity->set_field("transition", "Immediate");
  QCOMPARE(entity->get_field("transition").toString(), QString("scrolling"));
}

VELMORA_TEST_MAIN(TestEntityTypes)
#include "test_entity_types.moc"
