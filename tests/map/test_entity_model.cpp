// Entity models: the factory, the two states, fields, names, and entity texts.
#include "core/editor_exception.h"
#include "core/quest.h"
#include "core/quest_fixture.h"
#include "map/entities/custom_entity.h"
#include "map/entities/destination.h"
#include "map/entities/dynamic_tile.h"
#include "map/entities/npc.h"
#include "map/entities/tile.h"
#include "map/map_model.h"

#include <QTemporaryDir>

#include <algorithm>
#include <limits>

using namespace VelmoraEditor;

namespace {

// The "main" map: a default destination named "start" on layer 0, then on layer 1 two chests named
// "chest" and "door_5" and an npc named "a_2147483647" with the user properties "mood" and "age"
// in that order. The counts (four entities), the npc at index {1, 2} and the taken names are what
// the later tests rely on.
const QByteArray map_file =
    "properties{\n  x = 0,\n  y = 0,\n  width = 320,\n  height = 240,\n  min_layer = 0,\n  max_layer = 2,\n}\n\n"
    "destination{\n  layer = 0,\n  x = 160,\n  y = 165,\n  name = \"start\",\n  default = true,\n"
    "  direction = 1,\n}\n\n"
    "chest{\n  layer = 1,\n  x = 8,\n  y = 13,\n  name = \"chest\",\n}\n\n"
    "chest{\n  layer = 1,\n  x = 24,\n  y = 13,\n  name = \"door_5\",\n}\n\n"
    "npc{\n  layer = 1,\n  x = 40,\n  y = 13,\n  name = \"a_2147483647\",\n  direction = 3,\n"
    "  user_properties = { { key = \"mood\", value = \"calm\" }, { key = \"age\", value = \"7\" } },\n}\n\n";

// Folder of the engine's map fixtures, found from the test source folder; init reads
// every_entity_type.dat from it.
const QString fixtures = QString(VELMORA_TEST_SOURCE_DIR) + "/../engine/fixtures/";

/** Indexes of every entity of the map, ascending. */
EntityIndexes all_indexes(const MapModel& map) {
  // Walks the layers from min to max inclusive and each layer's entities from 0, so the list is
  // ordered by layer, then by index.
  EntityIndexes indexes;
  for (int layer = map.get_min_layer(); layer <= map.get_max_layer(); ++layer) {
    for (int i = 0; i < map.get_num_entities(layer); ++i) {
      indexes << EntityIndex(layer, i);
    }
  }
  return indexes;
}

/** Adds one entity at the end of its part of a layer. */
EntityIndex add(MapModel& map, EntityModelPtr entity, int layer) {
  // The new index is the current count of the entity's kind on that layer: dynamic entities are
  // counted with get_num_entities and static ones with get_num_tiles. The returned index is the
  // one handed to add_entities, so callers can reach the entity right after adding it.
  const int index = entity->is_dynamic() ? map.get_num_entities(layer) : map.get_num_tiles(layer);
  AddableEntities entities;
  entities.emplace_back(std::move(entity), EntityIndex(layer, index));
  map.add_entities(std::move(entities));
  return EntityIndex(layer, index);
}

}  // namespace

// Qt Test runs each slot in turn, and each "_data" slot feeds its rows to the slot of the same
// name without that suffix.
class TestEntityModel : public QObject {
  Q_OBJECT

private slots:
  // Qt Test calls this before every test slot, so each one starts from a new temporary quest whose
  // map files are unedited.
  void init();

  void factory_builds_the_class_of_each_type_data();
  void factory_builds_the_class_of_each_type();
  void types_that_maps_cannot_hold_give_no_model();
  void text_gives_back_an_equal_entity_of_every_type();
  void malformed_entity_texts_are_refused_data();
  void malformed_entity_texts_are_refused();
  void clipboard_text_splits_into_its_entities();
  void model_moves_between_map_and_its_own_record();
  void fields_by_the_table_of_the_type();
  void direction_and_subtype_rules();
  void user_properties_data();
  void user_properties();
  void unique_names_data();
  void unique_names();
  void one_default_destination();
  void bounding_boxes_hold_within_int_data();
  void bounding_boxes_hold_within_int();

private:
  // Owns the temporary folder that holds the quest; the folder is removed when this is destroyed.
  std::unique_ptr<QTemporaryDir> dir;
  // Declared after dir, so it is destroyed before the folder it reads from.
  std::unique_ptr<Quest> quest;
};

void TestEntityModel::init() {
  dir = std::make_unique<QTemporaryDir>();
  // Declares the two maps "main" and "every", whose data files are written just below.
  const QString root = QuestFixture::make_quest(
      dir->filePath("quest"), QuestFixture::element("map", "main") + QuestFixture::element("map", "every"));
  TestSupport::write_file(root + "/data/maps/main.dat", map_file);
  // The fixture holding one entity of each type, with its tileset line removed so the map names no
  // tileset.
  TestSupport::write_file(root + "/data/maps/every.dat",
                          TestSupport::read_file(fixtures + "every_entity_type.dat")
                              .replace("  tileset = \"overworld\",\n", ""));
  quest = std::make_unique<Quest>(root);
}

void TestEntityModel::factory_builds_the_class_of_each_type_data() {
  // The type goes in as an int and is cast back to EntityType in the test.
  QTest::addColumn<int>("type");
  QTest::addColumn<QString>("class_name");
  QTest::addColumn<bool>("dynamic");
  // Tile is the only row expected to be static; every other type is dynamic.
  QTest::newRow("tile") << int(EntityType::TILE) << "Tile" << false;
  QTest::newRow("destination") << int(EntityType::DESTINATION) << "Destination" << true;
  QTest::newRow("npc") << int(EntityType::NPC) << "Npc" << true;
  QTest::newRow("dynamic tile") << int(EntityType::DYNAMIC_TILE) << "DynamicTile" << true;
  QTest::newRow("custom entity") << int(EntityType::CUSTOM) << "CustomEntity" << true;
}

void TestEntityModel::factory_builds_the_class_of_each_type() {
  QFETCH(int, type);
  QFETCH(QString, class_name);
  QFETCH(bool, dynamic);

  MapModel map(*quest, "main");
  const EntityModelPtr entity = EntityModel::create(map, static_cast<EntityType>(type));
  QVERIFY(entity != nullptr);
  const EntityModel* model = entity.get();
  // "Tile" counts only when the model casts to Tile but not to DynamicTile, so a dynamic tile
  // cannot pass the tile row even if it also casts to Tile.
  const QMap<QString, bool> classes = {
    { "Tile", dynamic_cast<const Tile*>(model) != nullptr && dynamic_cast<const DynamicTile*>(model) == nullptr },
    { "DynamicTile", dynamic_cast<const DynamicTile*>(model) != nullptr },
    { "Destination", dynamic_cast<const Destination*>(model) != nullptr },
    { "Npc", dynamic_cast<const Npc*>(model) != nullptr },
    { "CustomEntity", dynamic_cast<const CustomEntity*>(model) != nullptr },
  };
  // QMap::value gives false for a name that is not a key, so a misspelt class name fails here.
  QVERIFY(classes.value(class_name));
  QCOMPARE(int(entity->get_type()), type);
  QCOMPARE(entity->get_type_name(), EnumTraits<EntityType>::get_lua_name(static_cast<EntityType>(type)));
  QCOMPARE(entity->is_dynamic(), dynamic);
  // A model fresh from the factory belongs to the map but is not yet placed on it.
  QVERIFY(!entity->is_on_map());
  QCOMPARE(entity->get_map(), &map);
  // A new entity holds the defaults of its type, its top-left corner at the
  // map's corner, and the initial values of its type (a destination's name).
  Velmora::EntityData expected(static_cast<EntityType>(type));
  // Setting xy to the model's own origin puts the top-left corner at (0, 0): an origin of (8, 13)
  // gives xy (8, 13).
  expected.set_xy(Velmora::Point(entity->get_origin().x(), entity->get_origin().y()));
  if (type == int(EntityType::DESTINATION)) {
    expected.set_name("destination");
  }
  QVERIFY(entity->get_entity() == expected);
}

void TestEntityModel::types_that_maps_cannot_hold_give_no_model() {
  MapModel map(*quest, "main");
  // Marks the critical message as expected, so Qt Test does not report it as an unexpected one.
  QTest::ignoreMessage(QtCriticalMsg, "Unexpected entity type (not allowed in map files): hero");
  QVERIFY(EntityModel::create(map, EntityType::HERO) == nullptr);
}

void TestEntityModel::text_gives_back_an_equal_entity_of_every_type() {
  // The "every" map holds an entity of each type, so this loop round-trips every type through its
  // text.
  MapModel map(*quest, "every");
  QSet<EntityType> types;
  for (const EntityIndex& index : all_indexes(map)) {
    const EntityModel& original = map.get_entity(index);
    types.insert(original.get_type());
    const QString text = original.to_string();
    // Each text ends with the closing brace alone on its line and then a blank line, which keeps
    // concatenated texts apart.
    QVERIFY(text.endsWith("\n}\n\n"));
    QString error;
    const EntityModelPtr pasted = EntityModel::create(map, text, &error);
    QVERIFY2(pasted != nullptr, qPrintable(error));
    QVERIFY(!pasted->is_on_map());
    QCOMPARE(pasted->get_type(), original.get_type());
    QCOMPARE(pasted->get_name(), original.get_name());
    QCOMPARE(pasted->get_size(), original.get_size());
    QVERIFY2(pasted->get_entity() == original.get_entity(), qPrintable(text));
    // Writing the pasted model again must give the very same text, so to_string is stable across a
    // round trip.
    QCOMPARE(pasted->to_string(), text);

    // A clone must match the original's record and name just as a pasted copy does.
    const EntityModelPtr copy = original.clone();
    QVERIFY(copy->get_entity() == original.get_entity());
    QCOMPARE(copy->get_name(), original.get_name());
  }
  // Types are expected to be numbered from 0 to CUSTOM, so the set reaches this size only if every
  // one of them was seen.
  QCOMPARE(types.size(), int(EntityType::CUSTOM) + 1);
}

void TestEntityModel::malformed_entity_texts_are_refused_data() {
  QTest::addColumn<QString>("text");
  QTest::addColumn<QString>("error");  // How the message starts; alternatives split by "|".

  // An empty expected error means the message must come back empty; the test presets it to "not
  // set" to prove it was overwritten.
  QTest::newRow("blank") << " \n\t \n" << "";
  // Only the start of the message is checked: the chunk name "entity", then the line where reading
  // failed.
  QTest::newRow("unknown type")
      << "barrel{\n  layer = 0,\n  x = 0,\n  y = 0,\n}\n" << "entity:1: ";
  QTest::newRow("type that maps cannot hold")
      << "hero{\n  layer = 0,\n  x = 0,\n  y = 0,\n}\n" << "entity:1: ";
  QTest::newRow("unknown field")
      << "chest{\n  layer = 0,\n  x = 0,\n  y = 0,\n  pattern = \"a\",\n}\n"
      << "entity:1: Unknown field 'pattern' in chest";
  QTest::newRow("wrong kind")
      << "npc{\n  layer = 0,\n  x = 0,\n  y = 0,\n  direction = true,\n}\n"
      << "entity:1: Bad field 'direction' in npc (integer expected, got boolean)";
  QTest::newRow("missing field")
      << "enemy{\n  layer = 0,\n  x = 0,\n  y = 0,\n  direction = 0,\n}\n"
      << "entity:1: Missing field 'breed' in enemy";
  QTest::newRow("two entities")
      << "chest{ layer = 0, x = 0, y = 0 }\n\nchest{ layer = 0, x = 8, y = 0 }\n"
      << "entity:3: Only one entity is expected";
  // A call to a system function inside a field value must be refused; the test later checks that
  // no "hacked" file was made.
  QTest::newRow("a call of the system")
      << "chest{ layer = 0, x = 0, y = 0, name = os.execute(\"touch hacked\") }\n" << "entity:1: ";
  QTest::newRow("endless loop")
      << "chest{ layer = 0, x = 0, y = 0 }\nwhile true do end\n" << "entity:2: too many instructions";
  // Each doubling copies the whole string: on a busy machine or in a slower build, the clock may stop it
  // before the memory limit does. Either refusal bounds the reader.
  QTest::newRow("huge string")
      << "local s = \"x\"\nfor i = 1, 40 do s = s .. s end\nchest{ layer = 0, x = 0, y = 0, name = s }\n"
      << "entity: not enough memory|entity: reading the file takes too long";
  // The type name is called with a function instead of a table of fields.
  QTest::newRow("a function in place of the table")
      << "chest(function() end)\n" << "entity:1: Bad argument to 'chest' (table expected)";
}

void TestEntityModel::malformed_entity_texts_are_refused() {
  QFETCH(QString, text);
  QFETCH(QString, error);

  MapModel map(*quest, "main");
  const QString before = QString::fromUtf8(TestSupport::read_file(quest->get_map_data_file_path("main")));
  // Preset so that a row expecting an empty message proves that create wrote to it.
  QString message = "not set";
  QVERIFY(EntityModel::create(map, text, &message) == nullptr);
  const QStringList accepted = error.split('|');
  QVERIFY2(error.isEmpty() ? message.isEmpty()
                           : std::any_of(accepted.begin(), accepted.end(),
                                         [&](const QString& start) { return message.startsWith(start); }),
           qPrintable(message));
  // A second call with no error pointer must also give nullptr.
  QVERIFY(EntityModel::create(map, text) == nullptr);

  // Nothing of the map changed, and nothing ran outside the reader.
  QCOMPARE(map.get_num_entities(), 4);
  QVERIFY(!QFile::exists("hacked"));
  // Saving and comparing bytes shows that the refused text left nothing in the map that would be
  // written.
  map.save();
  QCOMPARE(QString::fromUtf8(TestSupport::read_file(quest->get_map_data_file_path("main"))), before);
}

void TestEntityModel::clipboard_text_splits_into_its_entities() {
  MapModel map(*quest, "main");
  // Texts that hold braces, line breaks and user properties.
  const EntityModelPtr npc = EntityModel::create(map, EntityType::NPC);
  // Braces, line breaks and "\r\n" inside names, field values and user properties would fool a
  // splitter that cut the text at each closing brace.
  npc->set_name("}\n}");
  npc->set_field("behavior", "dialog#}\n{\n}");
  QVERIFY(npc->add_user_property({ "closing", "}" }));
  QVERIFY(npc->add_user_property({ "lines", "a\n}\r\n" }));
  const EntityModelPtr chest = EntityModel::create(map, EntityType::CHEST);
  chest->set_field("cannot_open_dialog", "{ }");
  const EntityModelPtr crystal = EntityModel::create(map, EntityType::CRYSTAL);

  // The last original is the npc of map_file at {1, 2}, so an entity with user properties read
  // from a file is split as well.
  const QList<const EntityModel*> originals = { npc.get(), chest.get(), crystal.get(), &map.get_entity({ 1, 2 }) };
  QString clipboard;
  for (const EntityModel* entity : originals) {
    clipboard += entity->to_string();
  }
  const QStringList texts = EntityModel::split_entity_texts(clipboard);
  // One text per original, in the order the texts were concatenated.
  QCOMPARE(texts.size(), originals.size());
  for (int i = 0; i < texts.size(); ++i) {
    const EntityModelPtr pasted = EntityModel::create(map, texts[i]);
    QVERIFY2(pasted != nullptr, qPrintable(texts[i]));
    QVERIFY(pasted->get_entity() == originals[i]->get_entity());
  }

  // Line ends of another system and a rest that is no entity.
  const QString crlf = QString(clipboard).replace("\n", "\r\n") + "chest{";
  const QStringList crlf_texts = EntityModel::split_entity_texts(crlf);
  QCOMPARE(crlf_texts.size(), originals.size() + 1);
  // Text 1 is the chest, with its "{ }" dialog value kept intact.
  QVERIFY(EntityModel::create(map, crlf_texts[1])->get_entity() == chest->get_entity());
  // The leftover is no complete entity, so create refuses it.
  QVERIFY(EntityModel::create(map, crlf_texts.last()) == nullptr);
  // Text of only whitespace and line breaks gives no entity texts at all.
  QVERIFY(EntityModel::split_entity_texts("\n \n").isEmpty());
}

void TestEntityModel::model_moves_between_map_and_its_own_record() {
  MapModel map(*quest, "main");
  EntityModelPtr created = EntityModel::create(map, EntityType::NPC);
  EntityModel* npc = created.get();
  // Before it is added, the model has the default index, not one on the map.
  QCOMPARE(npc->get_index(), EntityIndex());
  npc->set_name("guard");
  npc->set_xy(QPoint(32, 48));
  npc->set_field("sprite", "npc/guard");

  // Layer 2 holds no entity in map_file, so the npc lands at index 0 there.
  const EntityIndex index = add(map, std::move(created), 2);
  QVERIFY(npc->is_on_map());
  QCOMPARE(npc->get_index(), EntityIndex(2, 0));
  QCOMPARE(&map.get_entity(index), npc);
  QCOMPARE(map.find_entity_by_name("guard"), index);
  // On the map, the model reads and writes the map's record.
  QCOMPARE(&npc->get_entity(), &map.get_internal_entity(index));
  QCOMPARE(npc->get_layer(), 2);
  npc->set_field("sprite", "npc/guard_2");
  QCOMPARE(map.get_internal_entity(index).get_string("sprite"), std::string("npc/guard_2"));
  QCOMPARE(map.get_entity_xy(index), QPoint(32, 48));

  // Removing hands back the very same model object with its index, so it can be re-added as it
  // was.
  AddableEntities removed = map.remove_entities({ index });
  QCOMPARE(removed.size(), size_t(1));
  QCOMPARE(removed.front().entity.get(), npc);
  QVERIFY(!npc->is_on_map());
  QVERIFY(!map.entity_name_exists("guard"));
  // Off the map, the model keeps its latest data, and can go back.
  QCOMPARE(npc->get_field("sprite").toString(), QString("npc/guard_2"));
  npc->set_field("sprite", "npc/guard_3");
  // The removed list carries its index, so the npc goes back to (2, 0) with the edit made while it
  // was off the map.
  map.add_entities(std::move(removed));
  QCOMPARE(map.get_internal_entity(index).get_string("sprite"), std::string("npc/guard_3"));
  QCOMPARE(map.find_entity_by_name("guard"), index);

  // A model of a closed map no longer reaches it.
  EntityModelPtr orphan = EntityModel::create(map, EntityType::CHEST);
  {
    MapModel other(*quest, "main");
    orphan = EntityModel::create(other, EntityType::CHEST);
  }
  QVERIFY(orphan->get_map() == nullptr);
  QVERIFY(orphan->to_string().startsWith("chest{"));
  // Asking a model without a map for its quest throws an exception with a message.
  QVERIFY(!TestSupport::exception_message([&] { orphan->get_quest(); }).isEmpty());
}

void TestEntityModel::fields_by_the_table_of_the_type() {
  MapModel map(*quest, "main");
  const EntityModelPtr teletransporter = EntityModel::create(map, EntityType::TELETRANSPORTER);
  QVERIFY(teletransporter->has_field("transition"));
  QVERIFY(!teletransporter->has_field("pattern"));
  QCOMPARE(teletransporter->get_field("transition"), QVariant(QString("fade")));
  QCOMPARE(teletransporter->get_field("width"), QVariant(16));
  // A field the type does not have reads as an invalid QVariant.
  QVERIFY(!teletransporter->get_field("pattern").isValid());
  // A teletransporter has width and height fields but no origin fields.
  QVERIFY(teletransporter->has_size_fields());
  QVERIFY(!teletransporter->has_origin_fields());
  QVERIFY(!teletransporter->is_field_optional("destination"));
  QVERIFY(teletransporter->is_field_optional("sprite"));
  // Optional fields start unset; setting one, as below, marks it set.
  QVERIFY(teletransporter->is_field_unset("sprite"));

  teletransporter->set_field("sprite", "entities/teleporter");
  QVERIFY(!teletransporter->is_field_unset("sprite"));
  // A name the engine does not know is never stored, so that nothing read
  // back later can reach the engine's fatal error.
  teletransporter->set_field("transition", "Fade");
  // The comparison is case-sensitive: "Fade" is refused and the value stays "fade".
  QCOMPARE(teletransporter->get_field("transition").toString(), QString("fade"));
  teletransporter->set_field("transition", "scrolling");
  QCOMPARE(teletransporter->get_field("transition").toString(), QString("scrolling"));
  // The size is written to the width and height fields, so 32 by 8 reads back a height of 8.
  teletransporter->set_size(QSize(32, 8));
  QCOMPARE(teletransporter->get_field("height"), QVariant(8));

  const EntityModelPtr wall = EntityModel::create(map, EntityType::WALL);
  wall->set_field("stops_hero", false);
  QCOMPARE(wall->get_field("stops_hero"), QVariant(false));
  // The string is converted to the field's boolean kind, and "yes" reads back as true.
  wall->set_field("stops_hero", "yes");
  QCOMPARE(wall->get_field("stops_hero"), QVariant(true));
  // The keys come back sorted, and they hold only the type's own fields: layer, x and y are not
  // among them.
  QCOMPARE(wall->get_field_keys(),
           QStringList({ "height", "stops_blocks", "stops_enemies", "stops_hero", "stops_npcs",
                         "stops_projectiles", "width" }));

  // A legacy field is kept in the record, but it is not one of the type's fields.
  const EntityModelPtr enemy =
      EntityModel::create(map, "enemy{ layer = 0, x = 0, y = 0, direction = 0, breed = \"bat\", rank = 3 }");
  QVERIFY(enemy != nullptr);
  QVERIFY(!enemy->has_field("rank"));
  QVERIFY(!enemy->get_field_keys().contains("rank"));
  // The legacy field is still written in the usual format, two spaces of indent and a trailing
  // comma.
  QVERIFY(enemy->to_string().contains("  rank = 3,\n"));
}

void TestEntityModel::direction_and_subtype_rules() {
  MapModel map(*quest, "main");
  const EntityModelPtr chest = EntityModel::create(map, EntityType::CHEST);
  // A chest has no direction field, so each of these setters is ignored and the getters below give
  // their empty values.
  chest->set_no_direction_text("Any");
  chest->set_no_direction_allowed(true);
  chest->set_direction(2);
  QVERIFY(!chest->has_direction_field());
  QCOMPARE(chest->get_num_directions(), 0);
  QCOMPARE(chest->get_no_direction_text(), QString());
  QVERIFY(!chest->is_no_direction_allowed());
  QCOMPARE(chest->get_direction(), -1);
  // A chest has no subtype field either, so its subtype stays empty.
  chest->set_subtype("1");
  QCOMPARE(chest->get_subtype(), QString());

  const EntityModelPtr block = EntityModel::create(map, EntityType::BLOCK);
  // A block starts with four directions, "Any" as the text for having none, and no direction (-1).
  QCOMPARE(block->get_num_directions(), 4);
  QCOMPARE(block->get_no_direction_text(), QString("Any"));
  QCOMPARE(block->get_direction(), -1);
  block->set_num_directions(8);
  block->set_no_direction_text("Still");
  // Direction 6 is accepted only because the count was raised to 8 first.
  block->set_direction(6);
  QCOMPARE(block->get_direction(), 6);
  QCOMPARE(block->get_no_direction_text(), QString("Still"));

  const EntityModelPtr npc = EntityModel::create(map, EntityType::NPC);
  QVERIFY(npc->has_subtype_field());
  // An npc has a subtype field that starts at "0".
  QCOMPARE(npc->get_subtype(), QString("0"));
  // Lists the subtypes that can be chosen, each with its value and its text.
  npc->set_existing_subtypes({ { "0", "Something" }, { "1", "Somebody" } });
  npc->set_subtype("1");
  QCOMPARE(npc->get_subtype(), QString("1"));
  QCOMPARE(npc->get_existing_subtypes().size(), 2);
}

void TestEntityModel::user_properties_data() {
  QTest::addColumn<QString>("operation");
  QTest::addColumn<int>("position");
  QTest::addColumn<QString>("key");
  QTest::addColumn<bool>("accepted");
  QTest::addColumn<QStringList>("keys_after");

  // The npc of map_file starts with the keys "mood" and "age", at positions 0 and 1.
  const QStringList before = { "mood", "age" };
  QTest::newRow("set, its own key") << "set" << 0 << "mood" << true << before;
  QTest::newRow("set, new key") << "set" << 1 << "years" << true << QStringList({ "mood", "years" });
  // Setting position 1 to "mood" would give two properties the same key.
  QTest::newRow("set, key of another") << "set" << 1 << "mood" << false << before;
  // Position 2 is one past the last of the two properties.
  QTest::newRow("set, past the end") << "set" << 2 << "other" << false << before;
  // A key starting with a digit is refused, while "_hidden" below is accepted.
  QTest::newRow("set, invalid key") << "set" << 0 << "1st" << false << before;
  QTest::newRow("add") << "add" << 0 << "_hidden" << true << QStringList({ "mood", "age", "_hidden" });
  QTest::newRow("add, present") << "add" << 0 << "age" << false << before;
  // "end" is a Lua keyword, so it cannot be a key.
  QTest::newRow("add, keyword") << "add" << 0 << "end" << false << before;
  QTest::newRow("remove") << "remove" << 0 << "" << true << QStringList({ "age" });
  QTest::newRow("remove, past the end") << "remove" << 2 << "" << false << before;
  QTest::newRow("remove, negative") << "remove" << -1 << "" << false << before;
}

void TestEntityModel::user_properties() {
  QFETCH(QString, operation);
  QFETCH(int, position);
  QFETCH(QString, key);
  QFETCH(bool, accepted);
  QFETCH(QStringList, keys_after);

  MapModel map(*quest, "main");
  // The npc of map_file, on layer 1 after the two chests.
  EntityModel& npc = map.get_entity({ 1, 2 });
  bool result = false;
  if (operation == "set") {
    result = npc.set_user_property(position, { key, "value" });
  } else if (operation == "add") {
    result = npc.add_user_property({ key, "value" });
  } else {
    result = npc.remove_user_property(position);
  }
  QCOMPARE(result, accepted);
  QStringList keys;
  for (int i = 0; i < npc.get_user_property_count(); ++i) {
    keys << npc.get_user_property(i).first;
  }
  QCOMPARE(keys, keys_after);
  // Reading one past the last property gives an empty pair instead of failing.
  QCOMPARE(npc.get_user_property(npc.get_user_property_count()), (std::pair<QString, QString>()));
}

void TestEntityModel::unique_names_data() {
  QTest::addColumn<QStringList>("taken");
  QTest::addColumn<QString>("name");
  QTest::addColumn<QString>("result");

  // The map already has "chest", "door_5" and "a_2147483647".
  QTest::newRow("free name") << QStringList() << "box" << "box";
  QTest::newRow("unnamed") << QStringList() << "" << "";
  // A name without a number gets "_2" appended.
  QTest::newRow("clash") << QStringList() << "chest" << "chest_2";
  QTest::newRow("clash, next taken") << QStringList({ "chest_2" }) << "chest" << "chest_3";
  // A number at the end is counted up from its own value: "door_5" is taken by the chest itself,
  // so "door_6" is next.
  QTest::newRow("numbered") << QStringList() << "door_5" << "door_6";
  // "007" counts as 7, and "a_7" is free even though "a_007" is taken.
  QTest::newRow("leading zeros") << QStringList({ "a_007" }) << "a_007" << "a_7";
  // An empty part after the underscore is no number, so "_2" is appended to the whole name.
  QTest::newRow("empty last part") << QStringList({ "x_" }) << "x_" << "x__2";
  QTest::newRow("underscore only") << QStringList({ "_" }) << "_" << "__2";
  QTest::newRow("number only") << QStringList({ "7" }) << "7" << "7_2";
  // "-1" counts as a number: from "a_-1", which is taken, the next try is "a_0".
  QTest::newRow("negative") << QStringList({ "a_-1" }) << "a_-1" << "a_0";
  QTest::newRow("not a number") << QStringList({ "my_door" }) << "my_door" << "my_door_2";
  // The count goes past the int range without wrapping: "a_2147483647" is taken on the map, so
  // "a_2147483648" follows.
  QTest::newRow("largest int") << QStringList() << "a_2147483647" << "a_2147483648";
  // A number too big for an int is not read as one, so "_2" is appended instead.
  QTest::newRow("past the int range")
      << QStringList({ "a_2147483648" }) << "a_2147483648" << "a_2147483648_2";
}

void TestEntityModel::unique_names() {
  QFETCH(QStringList, taken);
  QFETCH(QString, name);
  QFETCH(QString, result);

  MapModel map(*quest, "main");
  for (const QString& other : taken) {
    // Each taken name is held by a chest placed on layer 0 before the test chest is named.
    EntityModelPtr chest = EntityModel::create(map, EntityType::CHEST);
    chest->set_name(other);
    add(map, std::move(chest), 0);
  }
  EntityModelPtr created = EntityModel::create(map, EntityType::CHEST);
  EntityModel* chest = created.get();
  chest->set_name(name);
  chest->ensure_name_unique();
  QCOMPARE(chest->get_name(), result);

  // Added to the map, it keeps the unique name; a name used only by itself stays.
  add(map, std::move(created), 2);
  // An empty name stays empty and is found on no entity.
  QCOMPARE(map.find_entity_by_name(result).is_valid(), !result.isEmpty());
  // The name is already used only by this chest, so asking again keeps it.
  chest->ensure_name_unique();
  QCOMPARE(chest->get_name(), result);
}

void TestEntityModel::one_default_destination() {
  MapModel map(*quest, "main");
  // The "start" destination of map_file is the default one.
  QCOMPARE(map.find_default_destination_index(), EntityIndex(0, 0));

  EntityModelPtr pasted = EntityModel::create(
      map, "destination{ layer = 1, x = 0, y = 0, name = \"start\", default = true, direction = 0 }");
  EntityModel* second = pasted.get();
  QVERIFY(second != nullptr);
  const EntityIndex index = add(map, std::move(pasted), 1);
  // Adding the pasted destination renamed it from the taken "start" to "start_2".
  QCOMPARE(second->get_name(), QString("start_2"));
  // A second default destination had its flag cleared on adding, so the map keeps only one
  // default.
  QCOMPARE(map.get_entity_field(index, "default"), QVariant(false));
  QCOMPARE(map.find_default_destination_index(), EntityIndex(0, 0));

  // Into a map without one, the flag stays.
  map.remove_entities({ EntityIndex(0, 0) });
  EntityModelPtr third = EntityModel::create(
      map, "destination{ layer = 2, x = 0, y = 0, default = true, direction = 0 }");
  const EntityIndex third_index = add(map, std::move(third), 2);
  // With no default destination on the map, the new one keeps its flag and becomes the default.
  QCOMPARE(map.get_entity_field(third_index, "default"), QVariant(true));
  QCOMPARE(map.find_default_destination_index(), third_index);
}

void TestEntityModel::bounding_boxes_hold_within_int_data() {
  constexpr int max = std::numeric_limits<int>::max();
  // giant is 15 below the largest int, so 16 + giant - 1 is exactly the largest int.
  constexpr int giant = 2147483632;
  QTest::addColumn<QPoint>("xy");
  QTest::addColumn<int>("size");
  QTest::addColumn<QRect>("expected");
  // The right and bottom of a QRect are inclusive: 104 + 16 - 1 = 119.
  QTest::newRow("16 at (104, 96)") << QPoint(104, 96) << 16 << QRect(104, 96, 16, 16);
  // Right and bottom are giant - 1, which fits in an int.
  QTest::newRow("giant at the origin") << QPoint(0, 0) << giant
                                       << QRect(QPoint(0, 0), QPoint(giant - 1, giant - 1));
  // 16 + giant - 1 = 2147483647 lands exactly on the largest int, so nothing needs clamping.
  QTest::newRow("giant at (16, 16)") << QPoint(16, 16) << giant << QRect(QPoint(16, 16), QPoint(max, max));
  // 104 + giant - 1 would overflow, so the right and bottom stop at the largest int.
  QTest::newRow("giant at (104, 96)") << QPoint(104, 96) << giant << QRect(QPoint(104, 96), QPoint(max, max));
  // x fits: -1073741824 + 2147483632 - 1 = 1073741807. y would overflow (giant + giant - 1), so it
  // stops at the largest int.
  QTest::newRow("giant at (-1073741824, 2147483632)")
      << QPoint(-1073741824, giant) << giant << QRect(QPoint(-1073741824, giant), QPoint(1073741807, max));
}

/**
 * The bounding box of an entity reaching beyond the whole numbers of 32
 * bits ends at the last of them: its right and bottom never wrap around.
 */
void TestEntityModel::bounding_boxes_hold_within_int() {
  QFETCH(QPoint, xy);
  QFETCH(int, size);
  QFETCH(QRect, expected);
  MapModel map(*quest, "main");
  // The tile is built from text, so the reader must accept coordinates and sizes this large; width
  // and height are both set to size.
  const EntityModelPtr tile = EntityModel::create(
      map, QString("tile{ layer = 0, x = %1, y = %2, width = %3, height = %3, pattern = \"g4\" }")
               .arg(xy.x())
               .arg(xy.y())
               .arg(size));
  QVERIFY(tile != nullptr);
  // The size is kept exactly as read, even when the box it gives must be clamped.
  QCOMPARE(tile->get_size(), QSize(size, size));
  QCOMPARE(tile->get_bounding_box(), expected);
}

VELMORA_TEST_MAIN(TestEntityModel)
#include "test_entity_model.moc"
