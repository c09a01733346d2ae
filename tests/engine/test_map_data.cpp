// Map data files of the engine layer: layout, round trips, entity lists and names.
#include "engine/data_round_trip.h"
#include "support/test_support.h"

#include <velmora/entity_data.h>
#include <velmora/map_data.h>

#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <set>

using namespace Velmora;

using MapChange = std::function<bool(MapData&)>;
// Registering these std::function types lets them be used as QTest data columns.
Q_DECLARE_METATYPE(MapChange)
using EntityChange = std::function<void(Velmora::MapData&, const Velmora::EntityIndex&)>;
Q_DECLARE_METATYPE(EntityChange)

namespace {

// Exports to a string and aborts the whole test run with the last error if the export fails, so
// callers can compare the text directly.
std::string export_text(const LuaData& data) {
  std::string text;
  if (!data.export_to_buffer(text)) {
    qFatal("export failed: %s", data.get_last_error().to_string().c_str());
  }
  return text;
}

/** A map in the layout the engine writes: every kind of field, in written order. */
const char* const canonical_map =
    "properties{\n"
    "  x = 320,\n"
    "  y = -240,\n"
    "  width = 640,\n"
    "  height = 480,\n"
    "  min_layer = -1,\n"
    "  max_layer = 2,\n"
    "  world = \"outside\",\n"
    "  floor = 0,\n"
    "  tileset = \"forest\",\n"
    "  music = \"village\",\n"
    "}\n"
    "\n"
    "tile{\n"
    "  layer = -1,\n"
    "  x = 0,\n"
    "  y = 0,\n"
    "  width = 64,\n"
    "  height = 16,\n"
    "  pattern = \"grass\",\n"
    "}\n"
    "\n"
    "tile{\n"
    "  layer = 0,\n"
    "  x = 16,\n"
    "  y = 16,\n"
    "  width = 16,\n"
    "  height = 16,\n"
    "  pattern = \"wall.1\",\n"
    "  tileset = \"castle\",\n"
    "}\n"
    "\n"
    "teletransporter{\n"
    "  layer = 0,\n"
    "  x = 0,\n"
    "  y = 224,\n"
    "  width = 16,\n"
    "  height = 16,\n"
    "  name = \"to_cave\",\n"
    "  group = 3,\n"
    "  destination_map = \"cave\",\n"
    "  destination = \"entrance\",\n"
    "  sound = \"door\",\n"
    "  transition = \"fade\",\n"
    "}\n"
    "\n"
    "npc{\n"
    "  layer = 1,\n"
    "  x = 40,\n"
    "  y = 53,\n"
    "  name = \"old \\\"man\\\"\\n\",\n"
    "  enabled_at_start = false,\n"
    "  locked = true,\n"
    "  direction = 3,\n"
    "  sprite = \"npc/old_man\",\n"
    "  subtype = \"1\",\n"
    "  user_properties = { { key = \"mood\", value = \"grumpy\" }, { key = \"_count\", value = \"2\" } },\n"
    "}\n"
    "\n"
    "custom_entity{\n"
    "  layer = 2,\n"
    "  x = 8,\n"
    "  y = 8,\n"
    "  width = 24,\n"
    "  height = 8,\n"
    "  direction = 0,\n"
    "  model = \"lever\",\n"
    "}\n"
    "\n";

}  // namespace

class TestMapData : public QObject {
  Q_OBJECT

private slots:
  void empty_file_is_an_empty_map();
  void canonical_map_round_trips_byte_identical();
  void entity_fields_follow_the_table_of_their_type();
  void new_entities_hold_the_defaults_of_their_type_data();
  void new_entities_hold_the_defaults_of_their_type();
  void every_entity_type_round_trips_byte_identical();
  void static_tiles_come_first_in_each_layer();
  void bad_files_data();
  void bad_files();
  void entity_list_operations_keep_names_in_step();
  void entity_text_holds_exactly_one_entity_data();
  void entity_text_holds_exactly_one_entity();
  void only_what_a_map_file_holds_exports_as_an_entity();
  void file_round_trip_and_failed_save();
  void setters_refuse_what_the_file_cannot_hold_data();
  void setters_refuse_what_the_file_cannot_hold();
  void big_map_loads_and_empties_in_linear_time();
  void entities_read_alike_change_alone_data();
  void entities_read_alike_change_alone();
};

// An empty file must import as a map holding only the defaults.
void TestMapData::empty_file_is_an_empty_map() {
  QTemporaryDir dir;
  const QString path = dir.filePath("empty.dat");
  VelmoraEditor::TestSupport::write_file(path, QByteArray());

  MapData map;
  // A tileset is set before the import so the test shows that the import replaces earlier state:
  // has_tileset is false afterwards.
  map.set_tileset_id("to be replaced");
  QVERIFY(map.import_from_file(path.toStdString()));
  QCOMPARE(map.get_num_entities(), 0);
  QVERIFY(map.get_size() == Size(320, 240));
  QCOMPARE(map.get_min_layer(), 0);
  QCOMPARE(map.get_max_layer(), 2);
  QVERIFY(!map.has_tileset());
  QVERIFY(!map.has_world());
  QVERIFY(!map.has_floor());
  QVERIFY(!map.has_music());

  // Only location, size and layers are written; the unset world, floor, tileset and music leave no
  // line at all.
  QCOMPARE(QString::fromStdString(export_text(map)),
           QString("properties{\n  x = 0,\n  y = 0,\n  width = 320,\n  height = 240,\n"
                   "  min_layer = 0,\n  max_layer = 2,\n}\n\n"));
}

// The canonical text holds five entity blocks: two tiles, a teletransporter, an npc and a custom
// entity.
void TestMapData::canonical_map_round_trips_byte_identical() {
  MapData map;
  QVERIFY2(map.import_from_buffer(canonical_map, "canonical.dat"),
           map.get_last_error().to_string().c_str());
  QCOMPARE(map.get_num_entities(), 5);
  QCOMPARE(map.get_location(), Point(320, -240));
  QCOMPARE(map.get_world(), std::string("outside"));
  QVERIFY(map.has_floor());
  QCOMPARE(map.get_floor(), 0);
  QCOMPARE(map.get_tileset_id(), std::string("forest"));
  QCOMPARE(map.get_music_id(), std::string("village"));
  // Byte-identical output means field order, string escapes and the blank lines between entries
  // are all reproduced exactly.
  QCOMPARE(QString::fromStdString(export_text(map)), QString(canonical_map));

  // The two lines that the renaming of a map or a destination rewrites.
  QVERIFY(export_text(map).find("\n  destination_map = \"cave\",\n  destination = \"entrance\",\n") !=
          std::string::npos);
  // Each entity text can be cut at the lines that hold only "}".
  QCOMPARE(QString::fromStdString(export_text(map)).count("\n}\n\n"), 6);
}

void TestMapData::entity_fields_follow_the_table_of_their_type() {
  MapData map;
  QVERIFY(map.import_from_buffer(canonical_map, "canonical.dat"));

  // Layer 1 holds only the npc, so it is index 0 there.
  const EntityData& npc = map.get_entity(EntityIndex(1, 0));
  QCOMPARE(npc.get_type(), EntityType::NPC);
  QCOMPARE(npc.get_type_name(), std::string("npc"));
  // The escaped quotes and the \n in the file are decoded into the name.
  QCOMPARE(npc.get_name(), std::string("old \"man\"\n"));
  QVERIFY(!npc.is_enabled_at_start());
  QVERIFY(npc.is_locked());
  QVERIFY(npc.is_integer("direction"));
  QCOMPARE(npc.get_integer("direction"), 3);
  QVERIFY(npc.is_string("subtype"));
  QVERIFY(!npc.has_field("width"));
  QVERIFY(!npc.has_field("name"));  // Common properties are no fields.
  QVERIFY(!npc.has_field("transition"));  // A legacy field is no field either.
  QCOMPARE(npc.get_user_property_count(), 2);
  // User properties keep their file order; index 1 is the second one, "_count".
  QVERIFY(npc.get_user_property(1) == EntityData::UserProperty("_count", "2"));

  // A field left out of the file holds its default and is unset.
  QVERIFY(npc.has_field("behavior"));
  QVERIFY(npc.is_field_optional("behavior"));
  QVERIFY(npc.is_field_unset("behavior"));
  QCOMPARE(npc.get_string("behavior"), std::string("map"));
  QVERIFY(!npc.is_field_optional("direction"));
  QVERIFY(!npc.is_field_unset("direction"));

  // On layer 0 the tile with pattern "wall.1" is index 0, so the teletransporter is index 1.
  const EntityData& teletransporter = map.get_entity(EntityIndex(0, 1));
  QCOMPARE(teletransporter.get_group(), 3);
  QCOMPARE(teletransporter.get_xy(), Point(0, 224));
  QCOMPARE(teletransporter.get_layer(), 0);

  // A field keeps its kind, and a type takes only its own fields.
  EntityData copy = npc;
  // subtype is a string field, so an integer is refused and a string is accepted.
  QVERIFY(!copy.set_integer("subtype", 2));
  QVERIFY(copy.set_string("subtype", "0"));
  // layer is a common property rather than a field, so set_string refuses it.
  QVERIFY(!copy.set_string("layer", "1"));
  QVERIFY(!copy.set_boolean("not a key", true));
  QVERIFY(!copy.set_boolean("new_flag", true));
  QVERIFY(!copy.set_integer("transition", 2));
  // Only the accepted subtype change has made the copy differ.
  QVERIFY(copy != npc);

  // Setting an optional field to its default unsets it: it is not written.
  QVERIFY(copy.set_string("sprite", ""));
  QVERIFY(copy.is_field_unset("sprite"));
  std::string text;
  QVERIFY(copy.export_to_buffer(text));
  QVERIFY(text.find("sprite") == std::string::npos);
  // Because subtype was set to "0" and yet is not written, "0" is its default: setting it unset
  // the field as well.
  QVERIFY(text.find("subtype") == std::string::npos);

  // A field that names a value of an enumeration takes only its names.
  EntityData changed = teletransporter;
  // Names are matched case-sensitively: "Fade" is refused and the field keeps "fade".
  QVERIFY(!changed.set_string("transition", "Fade"));
  QCOMPARE(changed.get_string("transition"), std::string("fade"));
  QVERIFY(changed.set_string("transition", "immediate"));
}

// Each row gives the exact export of a freshly constructed entity. Required fields appear with
// their defaults, for example a tile's size of 16 by 16 and an empty pattern, while destructible
// and crystal write only layer and position.
void TestMapData::new_entities_hold_the_defaults_of_their_type_data() {
  QTest::addColumn<int>("type");
  QTest::addColumn<QString>("text");
  QTest::newRow("tile") << int(EntityType::TILE)
      << "tile{\n  layer = 0,\n  x = 0,\n  y = 0,\n  width = 16,\n  height = 16,\n  pattern = \"\",\n}\n\n";
  QTest::newRow("teletransporter") << int(EntityType::TELETRANSPORTER)
      << "teletransporter{\n  layer = 0,\n  x = 0,\n  y = 0,\n  width = 16,\n  height = 16,\n"
         "  destination_map = \"\",\n  destination = \"\",\n  transition = \"fade\",\n}\n\n";
  QTest::newRow("destructible: no required field") << int(EntityType::DESTRUCTIBLE)
      << "destructible{\n  layer = 0,\n  x = 0,\n  y = 0,\n}\n\n";
  QTest::newRow("crystal: no field") << int(EntityType::CRYSTAL)
      << "crystal{\n  layer = 0,\n  x = 0,\n  y = 0,\n}\n\n";
}

void TestMapData::new_entities_hold_the_defaults_of_their_type() {
  QFETCH(int, type);
  QFETCH(QString, text);

  // The type travels through the data table as an int and is cast back here.
  const EntityData entity(static_cast<EntityType>(type));
  QCOMPARE(QString::fromStdString(export_text(entity)), text);
  EntityData read;
  QVERIFY2(read.import_from_buffer(text.toStdString(), "entity"), read.get_last_error().to_string().c_str());
  // Reading the text back must give an equal entity, so the defaults survive a round trip.
  QVERIFY(read == entity);
}

void TestMapData::every_entity_type_round_trips_byte_identical() {
  // The fixture file sits in the test sources, not in a temporary directory.
  const QString path = QString(VELMORA_TEST_SOURCE_DIR) + "/fixtures/every_entity_type.dat";
  const QByteArray original = VelmoraEditor::TestSupport::read_file(path);
  QVERIFY(!original.isEmpty());

  MapData map;
  QVERIFY2(map.import_from_file(QFile::encodeName(path).toStdString()),
           map.get_last_error().to_string().c_str());
  // Every type a map file may hold, with every field it may hold, set.
  std::set<EntityType> types;
  for (const int layer : map.get_layers_with_entities()) {
    for (int i = 0; i < map.get_num_entities(layer); ++i) {
      const EntityData& entity = map.get_entity(EntityIndex(layer, i));
      types.insert(entity.get_type());
      for (const EntityField& field : entity.get_type_fields().get_fields()) {
        // Every field of the type's table must be set in the fixture, so the round trip exercises
        // the writing of each field.
        QVERIFY2(!entity.is_unset(field), field.key);
      }
    }
  }
  // The distinct types read are counted and compared with the value of CUSTOM plus one.
  QCOMPARE(types.size(), static_cast<size_t>(EntityType::CUSTOM) + 1);
  QCOMPARE(QString::fromStdString(export_text(map)), QString::fromUtf8(original));
}

void TestMapData::static_tiles_come_first_in_each_layer() {
  // The chest comes before the tiles in the text, and a dynamic tile sits between the two static
  // ones.
  const char* text =
      "properties{ width = 64, height = 64, min_layer = 0, max_layer = 1 }\n"
      "chest{ layer = 0, x = 8, y = 13, name = \"box\" }\n"
      "tile{ layer = 0, x = 0, y = 0, width = 16, height = 16, pattern = \"a\" }\n"
      "dynamic_tile{ layer = 0, x = 0, y = 0, width = 16, height = 16, pattern = \"b\", name = \"bridge\" }\n"
      "tile{ layer = 0, x = 16, y = 0, width = 16, height = 16, pattern = \"c\" }\n";
  MapData map;
  QVERIFY2(map.import_from_buffer(text, "tiles.dat"), map.get_last_error().to_string().c_str());
  // There are four entities on layer 0: the two static tiles, plus the chest and the dynamic tile,
  // which count as dynamic.
  QCOMPARE(map.get_num_entities(0), 4);
  QCOMPARE(map.get_num_tiles(0), 2);
  QCOMPARE(map.get_num_dynamic_entities(0), 2);
  // The static tiles "a" and "c" are moved to the front in read order; the chest and the dynamic
  // tile follow in their own read order.
  QCOMPARE(map.get_entity(EntityIndex(0, 0)).get_string("pattern"), std::string("a"));
  QCOMPARE(map.get_entity(EntityIndex(0, 1)).get_string("pattern"), std::string("c"));
  QCOMPARE(map.get_entity(EntityIndex(0, 2)).get_type(), EntityType::CHEST);
  QCOMPARE(map.get_entity(EntityIndex(0, 3)).get_type(), EntityType::DYNAMIC_TILE);
  // The name index follows the reordering: "box" is read first but ends up at index 2.
  QVERIFY(map.get_entity_index("box") == EntityIndex(0, 2));
  QVERIFY(map.get_entity_index("bridge") == EntityIndex(0, 3));
  QCOMPARE(map.get_num_entities(1), 0);
  QVERIFY(!map.entity_exists(EntityIndex(1, 0)));
}

// Each message is checked as a prefix of the error, which has the form name:line: text. Rows that
// give only "bad.dat:N:" check the line alone, because the rest of the message comes from Lua.
void TestMapData::bad_files_data() {
  QTest::addColumn<QString>("text");
  QTest::addColumn<QString>("message");

  QTest::newRow("entity before properties")
      << "tile{ layer = 0, x = 0, y = 0, pattern = \"a\" }\n"
      << "bad.dat:1: The properties entry must come before the entities";
  QTest::newRow("duplicate properties")
      << "properties{}\nproperties{}\n" << "bad.dat:2: Duplicate properties entry";
  QTest::newRow("unknown property")
      << "properties{ widht = 16 }\n" << "bad.dat:1: Unknown field 'widht' in properties";
  QTest::newRow("flat size")
      << "properties{ width = 0, height = 16 }\n" << "bad.dat:1: Bad map size";
  QTest::newRow("layers upside down")
      << "properties{ min_layer = 2, max_layer = 0 }\n" << "bad.dat:1: Bad layers";
  // The properties entry leaves the default layers 0 to 2, so layer 3 is outside them.
  QTest::newRow("layer outside the map")
      << "properties{}\n\nnpc{ layer = 3, x = 0, y = 0, direction = 0 }\n"
      << "bad.dat:3: Bad field 'layer' in npc (layer 3 is not between 0 and 2)";
  QTest::newRow("missing position")
      << "properties{}\nchest{ layer = 0, x = 0 }\n" << "bad.dat:2: Missing field 'y' in chest";
  QTest::newRow("duplicate name")
      << "properties{}\nchest{ layer = 0, x = 0, y = 0, name = \"a\" }\n"
         "npc{ layer = 1, x = 0, y = 0, direction = 0, name = \"a\" }\n"
      << "bad.dat:3: Duplicate entity name 'a' in npc";
  QTest::newRow("fractional field")
      << "properties{}\nnpc{ layer = 0, x = 0, y = 0, direction = 1.5 }\n"
      << "bad.dat:2: Bad field 'direction' in npc (integer expected, got 1.5)";
  QTest::newRow("table field")
      << "properties{}\nnpc{ layer = 0, x = 0, y = 0, direction = 0, sprite = {} }\n"
      << "bad.dat:2: Bad field 'sprite' in npc (string expected, got table)";
  QTest::newRow("unknown field")
      << "properties{}\n\nchest{\n  layer = 0,\n  x = 0,\n  y = 0,\n  direction = 0,\n}\n"
      << "bad.dat:3: Unknown field 'direction' in chest";
  QTest::newRow("field of another type")
      << "properties{}\ntile{ layer = 0, x = 0, y = 0, width = 16, height = 16, pattern = \"a\", sprite = \"b\" }\n"
      << "bad.dat:2: Unknown field 'sprite' in tile";
  QTest::newRow("number for a string")
      << "properties{}\ntile{ layer = 0, x = 0, y = 0, width = 16, height = 16, pattern = 12 }\n"
      << "bad.dat:2: Bad field 'pattern' in tile (string expected, got number)";
  QTest::newRow("string for an integer")
      << "properties{}\nnpc{ layer = 0, x = 0, y = 0, direction = \"3\" }\n"
      << "bad.dat:2: Bad field 'direction' in npc (integer expected, got string)";
  QTest::newRow("integer for a boolean")
      << "properties{}\nwall{ layer = 0, x = 0, y = 0, width = 8, height = 8, stops_hero = 1 }\n"
      << "bad.dat:2: Bad field 'stops_hero' in wall (boolean expected, got number)";
  // 4294967296 is 2^32, which does not fit in an int.
  QTest::newRow("integer out of range")
      << "properties{}\nnpc{ layer = 0, x = 0, y = 4294967296, direction = 0 }\n"
      << "bad.dat:2: Bad field 'y' in npc (integer expected, got 4294967296)";
  QTest::newRow("missing required field")
      << "properties{}\ntile{ layer = 0, x = 0, y = 0, width = 16, height = 16 }\n"
      << "bad.dat:2: Missing field 'pattern' in tile";
  QTest::newRow("unknown transition")
      << "properties{}\nteletransporter{ layer = 0, x = 0, y = 0, width = 16, height = 16,"
         " destination_map = \"a\", destination = \"\", transition = \"Fade\" }\n"
      << "bad.dat:2: Bad field 'transition' in teletransporter (unknown transition style 'Fade')";
  QTest::newRow("unknown ground")
      << "properties{}\ndestructible{ layer = 0, x = 0, y = 0, ground = \"mud\" }\n"
      << "bad.dat:2: Bad field 'ground' in destructible (unknown ground 'mud')";
  QTest::newRow("unknown starting location mode")
      << "properties{}\ndestination{ layer = 0, x = 0, y = 0, direction = 0, starting_location_mode = \"yes\" }\n"
      << "bad.dat:2: Bad field 'starting_location_mode' in destination (unknown starting location mode 'yes')";
  QTest::newRow("unknown type")
      << "properties{}\n\n\nbarrel{ layer = 0, x = 0, y = 0 }\n" << "bad.dat:4:";
  // The only calls the file may make are entries; os.getenv is refused.
  QTest::newRow("a call of anything but an entry")
      << "properties{}\nchest{ layer = 0, x = 0, y = 0, name = os.getenv(\"HOME\") }\n" << "bad.dat:2:";
  // An instruction limit stops the endless loop, and the error is reported at its line.
  QTest::newRow("endless loop")
      << "properties{}\nwhile true do end\n" << "bad.dat:2: too many instructions";
  QTest::newRow("engine-only entity")
      << "properties{}\nhero{ layer = 0, x = 0, y = 0 }\n" << "bad.dat:2:";
  // The lowest int is no floor the map could keep: it would read back as a map without floor.
  QTest::newRow("floor of the lowest int")
      << "properties{ floor = -2147483648 }\n" << "bad.dat:1: Bad field 'floor' in properties (value out of range)";
  // A key that starts with a digit is refused, while "_count" in the canonical map is accepted.
  QTest::newRow("bad user property key")
      << "properties{}\nnpc{ layer = 0, x = 0, y = 0, direction = 0, user_properties = { { key = \"1a\", value = \"\" } } }\n"
      << "bad.dat:2: Invalid user property key '1a'";
  QTest::newRow("duplicate user property")
      << "properties{}\nnpc{ layer = 0, x = 0, y = 0, direction = 0, user_properties = "
         "{ { key = \"a\", value = \"\" }, { key = \"a\", value = \"b\" } } }\n"
      << "bad.dat:2: Duplicate user property 'a'";
}

void TestMapData::bad_files() {
  QFETCH(QString, text);
  QFETCH(QString, message);

  MapData map;
  // The canonical map is loaded first so the test can show that a failed import leaves it
  // unchanged.
  QVERIFY(map.import_from_buffer(canonical_map, "canonical.dat"));
  QVERIFY(!map.import_from_buffer(text.toStdString(), "bad.dat"));
  const QString error = QString::fromStdString(map.get_last_error().to_string());
  QVERIFY2(error.startsWith(message), qPrintable(error));
  // A failed import leaves the map as it was.
  QCOMPARE(QString::fromStdString(export_text(map)), QString(canonical_map));
}

void TestMapData::entity_list_operations_keep_names_in_step() {
  MapData map;
  QVERIFY(map.import_from_buffer(canonical_map, "canonical.dat"));
  // Layer 0: tile (0, 0), teletransporter "to_cave" (0, 1).

  EntityData chest(EntityType::CHEST);
  chest.set_name("treasure");
  // On layer 0, index 0 is taken by the static tile, and a chest cannot go before it.
  QVERIFY(!map.insert_entity(chest, EntityIndex(0, 0)));  // Before the static tiles.
  // Layer 5 lies outside the canonical layers -1 to 2.
  QVERIFY(!map.insert_entity(chest, EntityIndex(5, 0)));  // Outside the map's layers.
  // The chest lands right after the tile. The teletransporter shifts from (0, 1) to (0, 2), and
  // its name index follows.
  QVERIFY(map.insert_entity(chest, EntityIndex(0, 1)));
  QCOMPARE(map.get_entity(EntityIndex(0, 1)).get_layer(), 0);
  QVERIFY(map.get_entity_index("treasure") == EntityIndex(0, 1));
  QVERIFY(map.get_entity_index("to_cave") == EntityIndex(0, 2));

  // A name already taken is not given to an inserted copy.
  EntityData other(EntityType::NPC);
  other.set_name("treasure");
  // "treasure" is already taken, so the npc is inserted without a name rather than being refused.
  QVERIFY(map.insert_entity(other, EntityIndex(0, 3)));
  QVERIFY(!map.get_entity(EntityIndex(0, 3)).has_name());
  QVERIFY(map.get_entity_index("treasure") == EntityIndex(0, 1));

  // Taking another entity's name is refused, while giving an entity its own name is accepted.
  QVERIFY(!map.set_entity_name(EntityIndex(0, 3), "to_cave"));
  QVERIFY(map.set_entity_name(EntityIndex(0, 3), "guard"));
  QVERIFY(map.set_entity_name(EntityIndex(0, 1), "treasure"));  // Its own name.
  QVERIFY(map.set_entity_name(EntityIndex(0, 1), "gold"));
  QVERIFY(!map.entity_exists("treasure"));
  QVERIFY(map.get_entity_index("gold") == EntityIndex(0, 1));

  // Layer 2 already holds the custom entity at index 0, so the moved chest is appended at index 1.
  // The entries after it on layer 0 shift down: "to_cave" goes from 2 to 1, and "guard" from 3 to
  // 2.
  const EntityIndex moved = map.set_entity_layer(EntityIndex(0, 1), 2);
  QVERIFY(moved == EntityIndex(2, 1));  // After the custom entity of layer 2.
  QCOMPARE(map.get_entity(moved).get_layer(), 2);
  QVERIFY(map.get_entity_index("gold") == moved);
  QVERIFY(map.get_entity_index("to_cave") == EntityIndex(0, 1));
  QVERIFY(map.get_entity_index("guard") == EntityIndex(0, 2));
  // Layer 7 lies outside the map, so an invalid index is returned.
  QVERIFY(map.set_entity_layer(EntityIndex(0, 0), 7) == EntityIndex());

  // Moving "guard" from index 2 to 1 swaps it with "to_cave".
  map.set_entity_order(EntityIndex(0, 2), 1);
  QVERIFY(map.get_entity_index("guard") == EntityIndex(0, 1));
  QVERIFY(map.get_entity_index("to_cave") == EntityIndex(0, 2));
  map.set_entity_order(EntityIndex(0, 1), 0);  // Dynamic entities stay after the tiles.
  QCOMPARE(map.get_entity(EntityIndex(0, 0)).get_type(), EntityType::TILE);

  // After the attempted move, "guard" is still at (0, 1), so this removes it, and "to_cave" moves
  // up to index 1.
  QVERIFY(map.remove_entity(EntityIndex(0, 1)));
  QVERIFY(!map.entity_exists("guard"));
  QVERIFY(map.get_entity_index("to_cave") == EntityIndex(0, 1));
  QVERIFY(!map.remove_entity(EntityIndex(0, 9)));
  // A missing index is refused by remove_entity, and get_entity throws.
  QVERIFY_THROWS_EXCEPTION(std::out_of_range, map.get_entity(EntityIndex(0, 9)));
}

// Each text fails as a single entity: it holds nothing, holds two entities, holds something that
// is not an entity, or holds a type only the engine makes.
void TestMapData::entity_text_holds_exactly_one_entity_data() {
  QTest::addColumn<QString>("text");
  QTest::newRow("blank") << " \n\t\n";
  QTest::newRow("two entities") << "chest{ layer = 0, x = 0, y = 0 }\nchest{ layer = 0, x = 8, y = 0 }\n";
  QTest::newRow("not an entity") << "properties{}\n";
  QTest::newRow("engine-only type") << "camera{ layer = 0, x = 0, y = 0 }\n";
}

void TestMapData::entity_text_holds_exactly_one_entity() {
  QFETCH(QString, text);

  MapData map;
  QVERIFY(map.import_from_buffer(canonical_map, "canonical.dat"));
  const EntityData& teletransporter = map.get_entity(EntityIndex(0, 1));
  std::string entity_text;
  QVERIFY(teletransporter.export_to_buffer(entity_text));
  // An entity exports with the same text it has inside a map file, so copying it to the clipboard
  // and pasting it give the same lines.
  QVERIFY(QString::fromStdString(canonical_map).contains(QString::fromStdString(entity_text)));

  EntityData pasted;
  QVERIFY(pasted.import_from_buffer(entity_text, "entity"));
  QVERIFY(pasted == teletransporter);

  QVERIFY(!pasted.import_from_buffer(text.toStdString(), "entity"));
  // A failed import leaves the entity as it was.
  QVERIFY(pasted == teletransporter);
}

void TestMapData::only_what_a_map_file_holds_exports_as_an_entity() {
  // The clipboard and the entity dialog export one entity: the text must read
  // back, so a type that only the engine makes exports nothing, with a message.
  int engine_only = 0;
  // Every name of the EntityType enumeration is tried, whether or not a map file can hold it.
  for (const auto& kvp : EnumInfoTraits<EntityType>::names()) {
    const QByteArray name = QByteArray::fromStdString(kvp.second);
    EntityData entity(kvp.first);
    // The string is filled beforehand so the test shows that a refused export clears it.
    std::string text = "left over";
    if (EntityTypeInfo::can_be_stored_in_map_file(kvp.first)) {
      QVERIFY2(entity.export_to_buffer(text), name.constData());
      EntityData read;
      QVERIFY2(read.import_from_buffer(text, "entity"), read.get_last_error().to_string().c_str());
      QVERIFY2(read == entity, name.constData());
    } else {
      ++engine_only;
      QVERIFY2(!entity.export_to_buffer(text), name.constData());
      QVERIFY2(text.empty(), text.c_str());
      QCOMPARE(QString::fromStdString(entity.get_last_error().message),
               QString("Cannot export an entity of type '%1': a map file cannot hold it").arg(name.constData()));
    }
  }
  // Nine types are engine-only; they match the list used in
  // setters_refuse_what_the_file_cannot_hold_data.
  QCOMPARE(engine_only, 9);
}

void TestMapData::file_round_trip_and_failed_save() {
  QTemporaryDir dir;
  const std::string path = dir.filePath("map.dat").toStdString();
  MapData map;
  QVERIFY(map.import_from_buffer(canonical_map, "canonical.dat"));
  QVERIFY(map.export_to_file(path));
  MapData reloaded;
  QVERIFY(reloaded.import_from_file(path));
  // A save followed by a reload reproduces the canonical text.
  QCOMPARE(QString::fromStdString(export_text(reloaded)), QString(canonical_map));

  // What the file could not hold is refused where it is set: what is written reads back.
  QVERIFY(!map.set_size(Size(0, 16)));
  QVERIFY(!map.set_min_layer(0));  // Entities are on layer -1.
  QVERIFY(!map.set_max_layer(-2));
  // The second save must still write the canonical text byte for byte, which shows that the
  // refused setters changed nothing.
  QVERIFY(map.export_to_file(path));
  QCOMPARE(QString::fromUtf8(VelmoraEditor::TestSupport::read_file(QString::fromStdString(path))),
           QString(canonical_map));
}

void TestMapData::setters_refuse_what_the_file_cannot_hold_data() {
  QTest::addColumn<MapChange>("change");
  QTest::addColumn<bool>("accepted");
  // The canonical map has layers -1 to 2, entities on -1 and 0, the teletransporter second on layer 0.
  QTest::newRow("size without height") << MapChange([](MapData& m) { return m.set_size(Size(320, 0)); }) << false;
  QTest::newRow("lowest layer above the highest")
      << MapChange([](MapData& m) { return m.set_min_layer(3); }) << false;
  QTest::newRow("highest layer below the lowest")
      << MapChange([](MapData& m) { return m.set_max_layer(-2); }) << false;
  QTest::newRow("lowest layer above entities")
      << MapChange([](MapData& m) { return m.set_min_layer(0); }) << false;
  // A highest layer of -1 is refused because the tile and the teletransporter are on layer 0.
  QTest::newRow("highest layer below entities")
      << MapChange([](MapData& m) { return m.set_max_layer(-1); }) << false;
  // A negative group is refused, while 0, the "no group" row below, is accepted.
  QTest::newRow("negative group")
      << MapChange([](MapData& m) { return m.get_entity(EntityIndex(0, 1)).set_group(-1); }) << false;
  QTest::newRow("entity on a layer outside the map")
      << MapChange([](MapData& m) {
           // A default entity moved to layer 3, above the canonical map's highest layer of 2.
           EntityData entity;
           entity.set_layer(3);
           return m.add_entity(entity).is_valid();
         })
      << false;
  // Engine-only types have no entry in a map file: a map holding one could not be read back.
  for (const EntityType type : { EntityType::CAMERA, EntityType::HERO, EntityType::CARRIED_OBJECT,
                                 EntityType::BOOMERANG, EntityType::EXPLOSION, EntityType::ARROW, EntityType::BOMB,
                                 EntityType::FIRE, EntityType::HOOKSHOT }) {
    const std::string name = enum_to_name(type);
    // Each engine-only type is tried three ways: appended, inserted, and inside a batch.
    QTest::newRow((name + " by add_entity").c_str())
        << MapChange([type](MapData& m) { return m.add_entity(EntityData(type)).is_valid(); }) << false;
    // Among the dynamic entities of layer 0, after its tile and teletransporter.
    QTest::newRow((name + " by insert_entity").c_str())
        << MapChange([type](MapData& m) { return m.insert_entity(EntityData(type), EntityIndex(0, 2)); }) << false;
    QTest::newRow((name + " among insert_entities").c_str()) << MapChange([type](MapData& m) {
      std::vector<std::pair<EntityIndex, EntityData>> entities;
      // The batch puts a valid chest ahead of the engine-only entity, so the refusal is tested
      // with a good entity first.
      entities.emplace_back(EntityIndex(0, 2), EntityData(EntityType::CHEST));
      entities.emplace_back(EntityIndex(0, 3), EntityData(type));
      return m.insert_entities(std::move(entities));
    }) << false;
  }
  QTest::newRow("custom_entity by add_entity")
      << MapChange([](MapData& m) { return m.add_entity(EntityData(EntityType::CUSTOM)).is_valid(); }) << true;
  QTest::newRow("lowest floor a map keeps")
      << MapChange([](MapData& m) {
           // INT_MIN + 1 is kept as a floor, while INT_MIN itself is refused when read, as a
           // bad_files row shows.
           m.set_floor(INT_MIN + 1);
           return m.has_floor();
         })
      << true;
  QTest::newRow("widest layer range")
      << MapChange([](MapData& m) { return m.set_max_layer(INT_MAX) && m.set_min_layer(INT_MIN); }) << true;
  // A width of INT_MAX with a height of 1 is accepted.
  QTest::newRow("largest size") << MapChange([](MapData& m) { return m.set_size(Size(INT_MAX, 1)); }) << true;
  QTest::newRow("no group")
      << MapChange([](MapData& m) { return m.get_entity(EntityIndex(0, 1)).set_group(0); }) << true;
}

void TestMapData::setters_refuse_what_the_file_cannot_hold() {
  QFETCH(MapChange, change);
  QFETCH(bool, accepted);
  MapData map;
  QVERIFY(map.import_from_buffer(canonical_map, "canonical.dat"));
  // DataRoundTrip::verify_change is given the loaded map, the change and whether that change must
  // be accepted.
  DataRoundTrip::verify_change(map, change, accepted);
}

void TestMapData::big_map_loads_and_empties_in_linear_time() {
  // Tens of thousands of entities, as a big map has: each one read or removed
  // must not walk the whole layer again.
  constexpr int count = 30000;
  std::string text = "properties{\n  width = 320,\n  height = 240,\n}\n\n";
  for (int i = 0; i < count; ++i) {
    text += "tile{ layer = 0, x = 0, y = 0, width = 8, height = 8, pattern = \"grass\" }\n";
  }
  for (int i = 0; i < count; ++i) {
    text += "npc{ layer = 0, x = 0, y = 0, direction = 3, name = \"npc_" + std::to_string(i) + "\" }\n";
  }

  QElapsedTimer timer;
  timer.start();
  MapData map;
  QVERIFY2(map.import_from_buffer(text, "big.dat"), map.get_last_error().to_string().c_str());
  QCOMPARE(map.get_num_entities(0), 2 * count);
  QCOMPARE(map.get_num_tiles(0), count);
  // The npcs follow all the tiles: npc_0 is at index 30000 and npc_29999 at 59999.
  QVERIFY(map.get_entity_index("npc_0") == EntityIndex(0, count));
  QVERIFY(map.get_entity_index("npc_29999") == EntityIndex(0, 2 * count - 1));
  QCOMPARE(map.get_named_entities_indexes().size(), static_cast<size_t>(count));

  // Entities are removed from the last index back to the first, leaving no name and no non-empty
  // layer.
  for (int i = 2 * count - 1; i >= 0; --i) {
    QVERIFY(map.remove_entity(EntityIndex(0, i)));
  }
  QVERIFY(map.get_named_entities_indexes().empty());
  QVERIFY(map.get_layers_with_entities().empty());
  // The 20-second bound is coarse; it is there to catch a loop that walks the whole layer for each
  // entity.
  QVERIFY2(timer.elapsed() < 20000, qPrintable(QString::number(timer.elapsed())));
}

void TestMapData::entities_read_alike_change_alone_data() {
  // Entities read alike share what they hold until one of them changes: the
  // change is that entity's alone, however it is made.
  QTest::addColumn<EntityChange>("change");
  QTest::addColumn<QString>("changed_text");  // The changed tile's fields after its position.

  QTest::newRow("name") << EntityChange([](MapData& map, const EntityIndex& index) {
    QVERIFY(map.set_entity_name(index, "middle"));
  }) << "  width = 16,\n  height = 16,\n  name = \"middle\",\n  pattern = \"grass\",\n";
  QTest::newRow("string field") << EntityChange([](MapData& map, const EntityIndex& index) {
    QVERIFY(map.get_entity(index).set_string("pattern", "water"));
  }) << "  width = 16,\n  height = 16,\n  pattern = \"water\",\n";
  QTest::newRow("integer field") << EntityChange([](MapData& map, const EntityIndex& index) {
    QVERIFY(map.get_entity(index).set_integer("width", 32));
  }) << "  width = 32,\n  height = 16,\n  pattern = \"grass\",\n";
  QTest::newRow("optional field") << EntityChange([](MapData& map, const EntityIndex& index) {
    QVERIFY(map.get_entity(index).set_string("tileset", "castle"));
  }) << "  width = 16,\n  height = 16,\n  pattern = \"grass\",\n  tileset = \"castle\",\n";
  QTest::newRow("user property added") << EntityChange([](MapData& map, const EntityIndex& index) {
    QVERIFY(map.get_entity(index).add_user_property({ "mood", "calm" }));
  }) << "  width = 16,\n  height = 16,\n  pattern = \"grass\",\n"
        "  user_properties = { { key = \"mood\", value = \"calm\" } },\n";
  QTest::newRow("user property changed and removed") << EntityChange([](MapData& map, const EntityIndex& index) {
    EntityData& entity = map.get_entity(index);
    QVERIFY(entity.add_user_property({ "a", "1" }));
    QVERIFY(entity.add_user_property({ "b", "2" }));
    QVERIFY(entity.set_user_property(1, { "c", "3" }));
    QVERIFY(entity.remove_user_property(0));
  }) << "  width = 16,\n  height = 16,\n  pattern = \"grass\",\n"
        "  user_properties = { { key = \"c\", value = \"3\" } },\n";
  // The map's entity takes the copy with a height of 8; the later change to 24 reaches only the
  // copy, so 8 is written.
  QTest::newRow("replaced by a copy changed") << EntityChange([](MapData& map, const EntityIndex& index) {
    EntityData copy = map.get_entity(index);
    QVERIFY(copy.set_integer("height", 8));
    map.get_entity(index) = copy;
    QVERIFY(copy.set_integer("height", 24));  // The copy again, not the map's.
  }) << "  width = 16,\n  height = 8,\n  pattern = \"grass\",\n";
}

void TestMapData::entities_read_alike_change_alone() {
  QFETCH(EntityChange, change);
  QFETCH(QString, changed_text);
  // Builds the text of a layer-0 tile at the given x, with the given fields after its position.
  const auto tile = [](int x, const QString& fields) {
    return "tile{\n  layer = 0,\n  x = " + QString::number(x) + ",\n  y = 0,\n" + fields + "}\n\n";
  };
  const QString fields = "  width = 16,\n  height = 16,\n  pattern = \"grass\",\n";
  const QString properties = "properties{\n  x = 0,\n  y = 0,\n  width = 320,\n  height = 240,\n"
                             "  min_layer = 0,\n  max_layer = 2,\n}\n\n";
  MapData map;
  // Three tiles that differ only in x, so they read alike except for position.
  const QString text = properties + tile(0, fields) + tile(16, fields) + tile(32, fields);
  QVERIFY(map.import_from_buffer(text.toStdString(), "alike.dat"));
  // A copy taken before the change, for comparison after it.
  const EntityData before = map.get_entity(EntityIndex(0, 1));

  change(map, EntityIndex(0, 1));
  // Only the middle tile's text changes; its two neighbours keep the original fields.
  QCOMPARE(QString::fromStdString(export_text(map)),
           properties + tile(0, fields) + tile(16, changed_text) + tile(32, fields));
  // A copy made before the change keeps what the entity held then.
  QCOMPARE(QString::fromStdString(export_text(before)), tile(16, fields));
  // The third tile moved to x = 16 must equal the copy taken before, so the unchanged tiles still
  // hold the original fields.
  EntityData unchanged = map.get_entity(EntityIndex(0, 2));
  unchanged.set_xy(before.get_xy());
  QVERIFY(unchanged == before);
  QVERIFY(!(map.get_entity(EntityIndex(0, 1)) == before));
}

VELMORA_TEST_MAIN_CORE(TestMapData)
#include "test_map_data.moc"
