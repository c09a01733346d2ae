// Tables of the entity types and grid styles.
#include "core/entity_traits.h"
#include "core/grid_style.h"
#include "support/test_support.h"

#include <velmora/debug.h>

using namespace VelmoraEditor;

// Registers EntityType with the meta-type system so a QTest data column can carry it.
Q_DECLARE_METATYPE(VelmoraEditor::EntityType)

class TestEnumTraits : public QObject {
  Q_OBJECT

private slots:
  void entity_type_values();
  void entity_type_table_data();
  void entity_type_table();
  void entity_type_icons_are_distinct();
  void values_outside_the_table();
  void grid_styles();
};

void TestEnumTraits::entity_type_values() {
  const QList<EntityType> values = EnumTraits<EntityType>::get_values();
  // The list must hold all 31 types in enum order: the loop requires the value at each index to
  // equal that index, so the values run from 0 without gaps.
  QCOMPARE(values.size(), 31);
  for (int i = 0; i < values.size(); ++i) {
    QCOMPARE(static_cast<int>(values[i]), i);
  }
}

void TestEnumTraits::entity_type_table_data() {
  QTest::addColumn<EntityType>("type");
  QTest::addColumn<QString>("name");
  QTest::addColumn<QString>("lua_name");
  QTest::addColumn<QString>("shortcut");
  QTest::addColumn<bool>("in_map_file");

  // One row per type; in_map_file is not listed but derived from the type in the loop below.
  struct Row {
    EntityType type;
    const char* name;
    const char* lua_name;
    const char* shortcut;
  };
  const Row rows[] = {
      {EntityType::TILE, "Tile", "tile", "Ctrl+E,Ctrl+1"},
      {EntityType::DESTINATION, "Destination", "destination", "Ctrl+E,Ctrl+I"},
      {EntityType::TELETRANSPORTER, "Teletransporter", "teletransporter", "Ctrl+E,Ctrl+T"},
      {EntityType::PICKABLE, "Pickable treasure", "pickable", "Ctrl+E,Ctrl+P"},
      {EntityType::DESTRUCTIBLE, "Destructible object", "destructible", "Ctrl+E,Ctrl+D"},
      {EntityType::CHEST, "Chest", "chest", "Ctrl+E,Ctrl+C"},
      {EntityType::JUMPER, "Jumper", "jumper", "Ctrl+E,Ctrl+J"},
      {EntityType::ENEMY, "Enemy", "enemy", "Ctrl+E,Ctrl+E"},
      {EntityType::NPC, "NPC", "npc", "Ctrl+E,Ctrl+N"},
      {EntityType::BLOCK, "Block", "block", "Ctrl+E,Ctrl+B"},
      {EntityType::DYNAMIC_TILE, "Dynamic tile", "dynamic_tile", "Ctrl+E,Ctrl+2"},
      {EntityType::SWITCH, "Switch", "switch", "Ctrl+E,Ctrl+H"},
      {EntityType::WALL, "Wall", "wall", "Ctrl+E,Ctrl+W"},
      {EntityType::SENSOR, "Sensor", "sensor", "Ctrl+E,Ctrl+S"},
      {EntityType::CRYSTAL, "Crystal", "crystal", "Ctrl+E,Ctrl+L"},
      {EntityType::CRYSTAL_BLOCK, "Crystal block", "crystal_block", "Ctrl+E,Ctrl+K"},
      {EntityType::SHOP_TREASURE, "Shop treasure", "shop_treasure", "Ctrl+E,Ctrl+U"},
      {EntityType::STREAM, "Stream", "stream", "Ctrl+E,Ctrl+M"},
      {EntityType::DOOR, "Door", "door", "Ctrl+E,Ctrl+O"},
      {EntityType::STAIRS, "Stairs", "stairs", "Ctrl+E,Ctrl+R"},
      {EntityType::SEPARATOR, "Separator", "separator", "Ctrl+E,Ctrl+A"},
      {EntityType::CUSTOM, "Custom entity", "custom_entity", "Ctrl+E,Ctrl+Y"},
      {EntityType::CAMERA, "Camera", "camera", ""},
      {EntityType::HERO, "Hero", "hero", ""},
      {EntityType::CARRIED_OBJECT, "Carried object", "carried_object", ""},
      {EntityType::BOOMERANG, "Boomerang", "boomerang", ""},
      {EntityType::EXPLOSION, "Explosion", "explosion", ""},
      {EntityType::ARROW, "Arrow", "arrow", ""},
      {EntityType::BOMB, "Bomb", "bomb", ""},
      {EntityType::FIRE, "Fire", "fire", ""},
      {EntityType::HOOKSHOT, "Hookshot", "hookshot", ""},
  };
  for (const Row& row : rows) {
    // Types up to and including CUSTOM can be stored in a map file: CUSTOM gives true and CAMERA,
    // the next row, gives false, which matches the rows whose shortcut is empty.
    const bool in_map_file = static_cast<int>(row.type) <= static_cast<int>(EntityType::CUSTOM);
    // Each row is named after its lua_name, so a failure report names the type.
    QTest::newRow(row.lua_name) << row.type << row.name << row.lua_name << row.shortcut << in_map_file;
  }
}

void TestEnumTraits::entity_type_table() {
  QFETCH(EntityType, type);
  QFETCH(QString, name);
  QFETCH(QString, lua_name);
  QFETCH(QString, shortcut);
  QFETCH(bool, in_map_file);

  QCOMPARE(EnumTraits<EntityType>::get_friendly_name(type), name);
  QCOMPARE(EnumTraits<EntityType>::get_lua_name(type), lua_name);
  QCOMPARE(EnumTraits<EntityType>::get_show_hide_shortcut(type), shortcut);
  QCOMPARE(EnumTraits<EntityType>::can_be_stored_in_map_file(type), in_map_file);

  // The types a map file holds have a picture of their own in the resources;
  // the engine-only types have none.
  const QIcon icon = EnumTraits<EntityType>::get_icon(type);
  // An icon must be null exactly when the type cannot be stored in a map file.
  QCOMPARE(icon.isNull(), !in_map_file);
  if (in_map_file) {
    // The expected picture is looked up by the lua_name, so renaming a type also requires renaming
    // its resource image.
    const QImage image(":/images/entity_" + lua_name + ".png");
    QVERIFY(!image.isNull());
    // The icon is asked for at the image's own size, and both sides are converted to one pixel
    // format, so the comparison is pixel by pixel and does not depend on how each image is stored.
    QCOMPARE(icon.pixmap(image.size()).toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied),
             image.convertToFormat(QImage::Format_ARGB32_Premultiplied));
    // A picture, not a blank square.
    int painted_pixels = 0;
    // Counts the pixels whose alpha is above zero.
    for (int y = 0; y < image.height(); ++y) {
      for (int x = 0; x < image.width(); ++x) {
        painted_pixels += qAlpha(image.pixel(x, y)) > 0 ? 1 : 0;
      }
    }
    // More than a quarter of the pixels must be painted; for a 16x16 image that means at least 65
    // of the 256.
    QVERIFY2(painted_pixels > image.width() * image.height() / 4, qPrintable(lua_name));
  }
}

void TestEnumTraits::entity_type_icons_are_distinct() {
  QSet<QByteArray> pictures;
  // Only the types that can be stored in a map file have a resource picture, so the others are
  // skipped.
  for (EntityType type : EnumTraits<EntityType>::get_values()) {
    if (!EnumTraits<EntityType>::can_be_stored_in_map_file(type)) {
      continue;
    }
    const QImage image(":/images/entity_" + EnumTraits<EntityType>::get_lua_name(type) + ".png");
    // Converting to one format makes the raw bytes comparable, so two identical pictures give
    // equal byte arrays.
    const QImage pixels = image.convertToFormat(QImage::Format_ARGB32);
    // Identical pictures collapse into a single set entry.
    pictures.insert(QByteArray(reinterpret_cast<const char*>(pixels.constBits()), pixels.sizeInBytes()));
  }
  // 22 is the number of types up to CUSTOM, so any two of them sharing a picture would make the
  // set smaller.
  QCOMPARE(pictures.size(), 22);
}

void TestEnumTraits::values_outside_the_table() {
  // 31 is one past the last value required by entity_type_values.
  const EntityType unknown = static_cast<EntityType>(31);
  QCOMPARE(EnumTraits<EntityType>::get_friendly_name(unknown), QString());
  QCOMPARE(EnumTraits<EntityType>::get_show_hide_shortcut(unknown), QString());
  // A type that is in range but engine-only also has an empty shortcut.
  QCOMPARE(EnumTraits<EntityType>::get_show_hide_shortcut(EntityType::CAMERA), QString());
  // A negative value is outside the table as well and also yields an empty name.
  QCOMPARE(EnumTraits<EntityType>::get_friendly_name(static_cast<EntityType>(-1)), QString());
  // No picture rather than the engine's fatal error.
  QVERIFY(EnumTraits<EntityType>::get_icon(unknown).isNull());
  QVERIFY(EnumTraits<EntityType>::get_icon(static_cast<EntityType>(-1)).isNull());
  // The data-file name of an unknown value stays an engine error.
  QVERIFY_THROWS_EXCEPTION(Velmora::VelmoraFatal, EnumTraits<EntityType>::get_lua_name(unknown));
}

void TestEnumTraits::grid_styles() {
  const QList<GridStyle> values = EnumTraits<GridStyle>::get_values();
  // The grid styles must come in this order, and the loop below requires their values to be 0 to
  // 3.
  QCOMPARE(values, QList<GridStyle>({GridStyle::PLAIN, GridStyle::DASHED, GridStyle::INTERSECT_CROSS,
                                     GridStyle::INTERSECT_POINT}));
  const QStringList names = {"Plain", "Dashed", "Intersections (cross)", "Intersections (point)"};
  for (int i = 0; i < values.size(); ++i) {
    QCOMPARE(static_cast<int>(values[i]), i);
    QCOMPARE(EnumTraits<GridStyle>::get_friendly_name(values[i]), names[i]);
    // No grid style has an icon.
    QVERIFY(EnumTraits<GridStyle>::get_icon(values[i]).isNull());
  }
  // 4 is one past INTERSECT_POINT and gives an empty name.
  QCOMPARE(EnumTraits<GridStyle>::get_friendly_name(static_cast<GridStyle>(4)), QString());
}

VELMORA_TEST_MAIN(TestEnumTraits)
#include "test_enum_traits.moc"
