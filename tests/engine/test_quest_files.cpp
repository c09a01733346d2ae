// The resource list and the quest properties of the engine layer.
#include "engine/data_round_trip.h"
#include "support/test_support.h"

#include <velmora/entity_type.h>
#include <velmora/quest_database.h>
#include <velmora/quest_properties.h>
#include <velmora/resource_type.h>

using namespace Velmora;

using DatabaseChange = std::function<bool(QuestDatabase&)>;
using PropertiesChange = std::function<bool(QuestProperties&)>;
// Qt's test data table stores each column as a QVariant, so the two std::function change types
// must be registered as metatypes before addColumn and QFETCH can carry them.
Q_DECLARE_METATYPE(DatabaseChange)
Q_DECLARE_METATYPE(PropertiesChange)

namespace {

// The explicit length of 30 keeps the embedded NUL and the bytes after it, which the plain
// C-string constructor would drop. The quotes, backslash, control characters and non-ASCII bytes
// test that the writers escape everything a string may hold.
const std::string hostile = std::string("He said \"hi\"\\ \n\r\t\0 ok — é 日本", 30);

// Returns the exported text of any LuaData. A failed export stops the whole test run with qFatal,
// so later comparisons never work on a partial buffer.
std::string export_text(const LuaData& data) {
  std::string text;
  if (!data.export_to_buffer(text)) {
    qFatal("export failed");
  }
  return text;
}

}  // namespace

// Each slot ending in _data fills the rows that QtTest runs through the slot of the same name
// without the suffix. The other slots run once.
class TestQuestFiles : public QObject {
  Q_OBJECT

private slots:
  void resource_list_round_trip_is_byte_stable();
  void resource_list_operations();
  void resource_list_layout();
  void resource_list_refusals_data();
  void resource_list_refusals();
  void resource_list_setters_refuse_what_the_file_cannot_hold_data();
  void resource_list_setters_refuse_what_the_file_cannot_hold();
  void properties_round_trip_is_byte_stable();
  void properties_defaults_and_written_fields();
  void properties_read_templates_data();
  void properties_read_templates();
  void properties_refusals_data();
  void properties_refusals();
  void properties_setters_refuse_what_the_file_cannot_hold_data();
  void properties_setters_refuse_what_the_file_cannot_hold();
  void enum_names_both_ways();
  void enum_lookup_failures_data();
  void enum_lookup_failures();
};

// Writes the database, reads it back and writes it again. Both texts must match byte for byte, so
// export and import must be exact inverses, including for the hostile string.
void TestQuestFiles::resource_list_round_trip_is_byte_stable() {
  QuestDatabase database;
  QVERIFY(database.add(ResourceType::MAP, "dungeons/floor_1", hostile));
  // An id that contains a quote and a backslash checks that ids are escaped as well as
  // descriptions.
  QVERIFY(database.add(ResourceType::MAP, "a\"b\\c", "odd id"));
  QVERIFY(database.add(ResourceType::SHADER, "sepia", ""));
  QVERIFY(database.add(ResourceType::LANGUAGE, "fr", "Français"));
  database.set_file_info("sprites/hero.png", { hostile, "CC-BY-SA 4.0" });
  // File info with an empty author but a license is still kept and written.
  database.set_file_info("maps/x.dat", { "", "only a license" });

  const std::string first = export_text(database);
  QuestDatabase reread;
  QVERIFY2(reread.import_from_buffer(first, "project_db.dat"), reread.get_last_error().to_string().c_str());
  QCOMPARE(reread.get_description(ResourceType::MAP, "dungeons/floor_1"), hostile);
  QCOMPARE(reread.get_file_info("sprites/hero.png").author, hostile);
  QCOMPARE(reread.get_file_info("maps/x.dat").license, std::string("only a license"));
  // The second export must match the first, which shows that reading lost nothing and that the
  // writer's order does not depend on insertion history.
  QCOMPARE(export_text(reread), first);
}

void TestQuestFiles::resource_list_operations() {
  QuestDatabase database;
  QVERIFY(database.add(ResourceType::ENEMY, "slime", "Slime"));
  // A second add of the same type and id is refused, but the same id under another type is
  // accepted, so ids are unique only within each resource type.
  QVERIFY(!database.add(ResourceType::ENEMY, "slime", "Again"));
  QVERIFY(!database.add(ResourceType::ENEMY, "", "No id"));
  QVERIFY(database.add(ResourceType::ITEM, "slime", "Same id, other type"));

  // rename is refused when the old id is unknown, the new id is empty, or the new id is already
  // taken.
  QVERIFY(!database.rename(ResourceType::ENEMY, "ghost", "spirit"));
  QVERIFY(!database.rename(ResourceType::ENEMY, "slime", ""));
  QVERIFY(database.add(ResourceType::ENEMY, "bat", "Bat"));
  QVERIFY(!database.rename(ResourceType::ENEMY, "slime", "bat"));
  // A new id may contain a slash. The description moves with the element, and the old id no longer
  // exists.
  QVERIFY(database.rename(ResourceType::ENEMY, "slime", "monsters/slime"));
  QCOMPARE(database.get_description(ResourceType::ENEMY, "monsters/slime"), std::string("Slime"));
  QVERIFY(!database.resource_exists(ResourceType::ENEMY, "slime"));

  // set_description and remove both report false for an id that no longer exists.
  QVERIFY(!database.set_description(ResourceType::ENEMY, "slime", "gone"));
  QVERIFY(database.set_description(ResourceType::ENEMY, "bat", "Vampire bat"));
  QVERIFY(!database.remove(ResourceType::ENEMY, "slime"));
  QVERIFY(database.remove(ResourceType::ENEMY, "bat"));

  // Only "monsters/slime" remains under ENEMY: bat was removed, and the ITEM slime is listed under
  // its own type.
  std::vector<std::string> ids;
  for (const auto& kvp : database.get_resource_elements(ResourceType::ENEMY)) {
    ids.push_back(kvp.first);
  }
  QCOMPARE(ids, std::vector<std::string>{ "monsters/slime" });

  database.set_file_info("a.png", { "me", "" });
  QCOMPARE(database.get_all_file_info().size(), size_t(1));
  // Setting both author and license to empty removes the entry, so the list goes from one entry to
  // none.
  database.set_file_info("a.png", { "", "" });
  QVERIFY(database.get_all_file_info().empty());
  database.set_file_info("b.png", { "me", "mine" });
  database.clear_file_info("b.png");
  // After clear_file_info, looking up the path yields a default-constructed FileInfo rather than
  // failing.
  QCOMPARE(database.get_file_info("b.png"), QuestDatabase::FileInfo());
}

// Pins the exact text layout. Although the tileset is added first, map is written before tileset
// and file entries come last. Each field goes on its own indented line with a trailing comma, and
// a blank line follows each block.
void TestQuestFiles::resource_list_layout() {
  QuestDatabase database;
  database.add(ResourceType::TILESET, "overworld", "Overworld");
  database.add(ResourceType::MAP, "first_map", "First map");
  database.set_file_info("tilesets/overworld.tiles.png", { "Ann", "CC0" });
  QCOMPARE(QString::fromStdString(export_text(database)),
           QString("map{\n  id = \"first_map\",\n  description = \"First map\",\n}\n\n"
                   "tileset{\n  id = \"overworld\",\n  description = \"Overworld\",\n}\n\n"
                   "file{\n  path = \"tilesets/overworld.tiles.png\",\n  author = \"Ann\",\n"
                   "  license = \"CC0\",\n}\n\n"));
}

void TestQuestFiles::resource_list_refusals_data() {
  QTest::addColumn<QByteArray>("content");
  QTest::addColumn<QString>("message");
  QTest::newRow("duplicate") << QByteArray("map{ id = 'a' }\nmap{ id = 'a' }\n") << "db.dat:2: Duplicate map 'a'";
  QTest::newRow("missing id") << QByteArray("sprite{ description = 'x' }\n") << "db.dat:1: Missing field 'id' in sprite";
  QTest::newRow("empty id") << QByteArray("sprite{ id = '' }\n") << "db.dat:1: Empty id in sprite";
  QTest::newRow("numeric id") << QByteArray("music{ id = 3 }\n")
                              << "db.dat:1: Bad field 'id' in music (string expected, got number)";
  // The file is run as Lua, so an unknown entry name fails as a call to an undefined global
  // function rather than with a message of the database's own.
  QTest::newRow("unknown type") << QByteArray("monster{ id = 'x' }\n") << "attempt to call global 'monster'";
  QTest::newRow("file without path") << QByteArray("file{ author = 'me' }\n") << "Missing field 'path' in file";
}

// Each row must fail to import with a message containing the expected text. The element added
// before the import must still exist afterwards, so a refused file leaves the database unchanged.
void TestQuestFiles::resource_list_refusals() {
  QFETCH(QByteArray, content);
  QFETCH(QString, message);
  QuestDatabase database;
  database.add(ResourceType::MAP, "kept", "Kept");
  QVERIFY(!database.import_from_buffer(content.toStdString(), "db.dat"));
  QVERIFY2(QString::fromStdString(database.get_last_error().to_string()).contains(message),
           database.get_last_error().to_string().c_str());
  QVERIFY(database.resource_exists(ResourceType::MAP, "kept"));
}

void TestQuestFiles::resource_list_setters_refuse_what_the_file_cannot_hold_data() {
  QTest::addColumn<DatabaseChange>("change");
  QTest::addColumn<bool>("accepted");
  // Only an empty path or an empty id is refused. The last two rows expect the hostile string to
  // be accepted both as a path and as an id.
  QTest::newRow("file information with an empty path")
      << DatabaseChange([](QuestDatabase& d) { return d.set_file_info("", { "Ann", "CC0" }); }) << false;
  QTest::newRow("file information cleared with an empty path")
      << DatabaseChange([](QuestDatabase& d) { return d.set_file_info("", {}); }) << false;
  QTest::newRow("element with an empty id")
      << DatabaseChange([](QuestDatabase& d) { return d.add(ResourceType::MAP, "", "Nameless"); }) << false;
  QTest::newRow("element renamed to an empty id")
      << DatabaseChange([](QuestDatabase& d) { return d.rename(ResourceType::MAP, "first", ""); }) << false;
  QTest::newRow("file information of any other path")
      << DatabaseChange([](QuestDatabase& d) { return d.set_file_info(hostile, { hostile, hostile }); }) << true;
  QTest::newRow("element with any other id")
      << DatabaseChange([](QuestDatabase& d) { return d.add(ResourceType::SPRITE, hostile, hostile); }) << true;
}

// Each row starts from the same database holding one map and one file entry, so the rename row has
// an existing "first" map to rename.
void TestQuestFiles::resource_list_setters_refuse_what_the_file_cannot_hold() {
  QFETCH(DatabaseChange, change);
  QFETCH(bool, accepted);
  QuestDatabase database;
  QVERIFY(database.add(ResourceType::MAP, "first", "First"));
  QVERIFY(database.set_file_info("maps/first.dat", { "Ann", "CC0" }));
  DataRoundTrip::verify_change(database, change, accepted);
}

// Sizes must have both dimensions positive. Player counts are bounded by max_players.
void TestQuestFiles::properties_setters_refuse_what_the_file_cannot_hold_data() {
  QTest::addColumn<PropertiesChange>("change");
  QTest::addColumn<bool>("accepted");
  // 2^53 is the end of the range in which a double represents every integer exactly. The rows
  // expect 2^53 to be accepted and 2^53 + 1 to be refused.
  const uint64_t max_players = uint64_t(1) << 53;
  QTest::newRow("normal size without width")
      << PropertiesChange([](QuestProperties& p) { return p.set_normal_quest_size(Size(0, 240)); }) << false;
  QTest::newRow("minimum size with a negative height")
      << PropertiesChange([](QuestProperties& p) { return p.set_min_quest_size(Size(320, -1)); }) << false;
  QTest::newRow("maximum size of nothing")
      << PropertiesChange([](QuestProperties& p) { return p.set_max_quest_size(Size(0, 0)); }) << false;
  QTest::newRow("more players than a file counts exactly")
      << PropertiesChange([=](QuestProperties& p) { return p.set_min_players(max_players + 1); }) << false;
  // UINT64_MAX is expected to be refused by set_max_players.
  QTest::newRow("at most the largest count, plus one")
      << PropertiesChange([=](QuestProperties& p) { return p.set_max_players(UINT64_MAX); }) << false;
  // INT_MAX is accepted as a width: any positive int is allowed, however large.
  QTest::newRow("largest size")
      << PropertiesChange([](QuestProperties& p) { return p.set_max_quest_size(Size(INT_MAX, 1)); }) << true;
  QTest::newRow("largest exact player count")
      << PropertiesChange([=](QuestProperties& p) { return p.set_max_players(max_players); }) << true;
}

// The base properties have every size and player bound set. Each row then changes one of them,
// starting from a valid state.
void TestQuestFiles::properties_setters_refuse_what_the_file_cannot_hold() {
  QFETCH(PropertiesChange, change);
  QFETCH(bool, accepted);
  QuestProperties properties;
  properties.set_velmora_version("2.0");
  properties.set_title(hostile);
  QVERIFY(properties.set_normal_quest_size(Size(640, 480)));
  QVERIFY(properties.set_min_quest_size(Size(320, 240)));
  QVERIFY(properties.set_max_quest_size(Size(800, 600)));
  QVERIFY(properties.set_min_players(1));
  QVERIFY(properties.set_max_players(4));
  DataRoundTrip::verify_change(properties, change, accepted);
}

// Sets every property, including booleans of both values and lists with non-ASCII items. A second
// export after the reread must equal the first byte for byte.
void TestQuestFiles::properties_round_trip_is_byte_stable() {
  QuestProperties properties;
  properties.set_velmora_version("2.0");
  properties.set_quest_write_dir("my_quest");
  properties.set_title(hostile);
  properties.set_short_description("Short");
  // The long description mixes newlines, quotes and a backslash to exercise escaping of multi-line
  // text.
  properties.set_long_description("Line 1\nLine \"2\"\n\\end");
  properties.set_author("Ann");
  properties.set_quest_version("1.2.3");
  properties.set_release_date("20261214");
  properties.set_initial_release_date("20250101");
  properties.set_website("https://example.org/?a=1&b=\"2\"");
  properties.set_normal_quest_size({ 320, 240 });
  properties.set_min_quest_size({ 320, 200 });
  properties.set_max_quest_size({ 432, 240 });
  properties.set_license("GPL-3.0");
  properties.set_languages({ "en", "fr", "日本語" });
  properties.set_genres({ "Action-RPG", "Puzzle" });
  properties.set_min_players(1);
  properties.set_max_players(4);
  properties.set_dynamic_timestep(true);
  properties.set_subpixel_camera(false);

  const std::string first = export_text(properties);
  QuestProperties reread;
  QVERIFY2(reread.import_from_buffer(first, "quest.dat"), reread.get_last_error().to_string().c_str());
  QCOMPARE(reread.get_title(), hostile);
  QCOMPARE(reread.get_long_description(), properties.get_long_description());
  QCOMPARE(reread.get_min_quest_size(), Size(320, 200));
  QCOMPARE(reread.get_languages(), properties.get_languages());
  QCOMPARE(reread.get_max_players(), uint64_t(4));
  QVERIFY(reread.is_dynamic_timestep());
  QCOMPARE(export_text(reread), first);
}

// Only the version and the title are written while the other properties keep their defaults. A
// normal and minimum size of 320x240 and a minimum of 1 player are reported without being written.
void TestQuestFiles::properties_defaults_and_written_fields() {
  QuestProperties properties;
  properties.set_velmora_version("2.0");
  properties.set_title("T");
  QCOMPARE(properties.get_normal_quest_size(), Size(320, 240));
  QCOMPARE(properties.get_min_quest_size(), Size(320, 240));
  QCOMPARE(properties.get_min_players(), uint64_t(1));
  QCOMPARE(QString::fromStdString(export_text(properties)),
           QString("quest{\n  velmora_version = \"2.0\",\n  title = \"T\",\n}\n\n"));

  properties.set_normal_quest_size({ 400, 300 });
  QCOMPARE(properties.get_max_quest_size(), Size(400, 300));
  // Sizes are written as one "WIDTHxHEIGHT" string, here "400x300".
  QVERIFY(QString::fromStdString(export_text(properties)).contains("  normal_quest_size = \"400x300\",\n"));

  // Whatever positive size is written reads back.
  properties.set_max_quest_size({ INT_MAX, 1000000000 });
  QuestProperties reread;
  QVERIFY2(reread.import_from_buffer(export_text(properties), "quest.dat"),
           reread.get_last_error().to_string().c_str());
  QCOMPARE(reread.get_max_quest_size(), Size(INT_MAX, 1000000000));

  // A size that the file could not hold is refused where it is set.
  QVERIFY(!properties.set_min_quest_size({ 0, 10 }));
  // The refused minimum leaves the minimum still following the normal size, 400x300.
  QCOMPARE(properties.get_min_quest_size(), Size(400, 300));
}

void TestQuestFiles::properties_read_templates_data() {
  QTest::addColumn<QByteArray>("content");
  QTest::addColumn<QString>("title");
  QTest::addColumn<QString>("long_description");
  QTest::newRow("new quest template") << QByteArray("quest{ velmora_version = \"2.0\", title = \"Untitled Quest\", }\n")
                                      << "Untitled Quest" << "";
  // The long description uses a Lua long bracket. Lua drops the newline right after the opening
  // [[, so the text read is "First line.\nSecond line." with no leading newline.
  QTest::newRow("upgraded quest") << QByteArray(
      "quest{\n  velmora_version = \"2.0\",\n  write_dir = \"lantern\",\n  title = \"Lantern \\\"like\\\"\",\n"
      "  short_description = \"A quest\",\n  long_description = [[\nFirst line.\nSecond line.]],\n"
      "  author = \"Me\",\n  quest_version = \"1.0\",\n  release_date = \"20200101\",\n"
      "  website = \"http://x\",\n  normal_quest_size = \"320x240\",\n  min_quest_size = \"320x240\",\n"
      "  max_quest_size = \"320x240\",\n}\n\n")
                                  << "Lantern \"like\"" << "First line.\nSecond line.";
}

void TestQuestFiles::properties_read_templates() {
  QFETCH(QByteArray, content);
  QFETCH(QString, title);
  QFETCH(QString, long_description);
  QuestProperties properties;
  QVERIFY2(properties.import_from_buffer(content.toStdString(), "quest.dat"),
           properties.get_last_error().to_string().c_str());
  QCOMPARE(properties.get_velmora_version(), std::string("2.0"));
  QCOMPARE(QString::fromStdString(properties.get_title()), title);
  QCOMPARE(QString::fromStdString(properties.get_long_description()), long_description);
}

void TestQuestFiles::properties_refusals_data() {
  QTest::addColumn<QByteArray>("content");
  QTest::addColumn<QString>("message");
  QTest::newRow("bad size") << QByteArray("quest{ velmora_version = '2.0', normal_quest_size = '320*240' }")
                            << "Bad field 'normal_quest_size'";
  QTest::newRow("zero size") << QByteArray("quest{ velmora_version = '2.0', max_quest_size = '0x240' }")
                             << "Bad field 'max_quest_size'";
  // 2147483648 is INT_MAX + 1, so a dimension that does not fit in an int is refused on read, just
  // as zero is.
  QTest::newRow("size beyond int") << QByteArray("quest{ velmora_version = '2.0', min_quest_size = '2147483648x240' }")
                                   << "Bad field 'min_quest_size'";
  // A fractional player count fails with a type message, while a negative one fails on the field's
  // range.
  QTest::newRow("fraction players") << QByteArray("quest{ velmora_version = '2.0', max_players = 2.5 }")
                                    << "integer expected";
  QTest::newRow("negative players") << QByteArray("quest{ velmora_version = '2.0', min_players = -1 }")
                                    << "Bad field 'min_players'";
  QTest::newRow("languages not a list") << QByteArray("quest{ velmora_version = '2.0', languages = 'en' }")
                                        << "list of strings expected";
  QTest::newRow("languages with numbers") << QByteArray("quest{ velmora_version = '2.0', languages = { 'en', 2 } }")
                                          << "list of strings expected";
  QTest::newRow("flag as string") << QByteArray("quest{ velmora_version = '2.0', subpixel_camera = 'yes' }")
                                  << "boolean expected";
  // A second quest entry is refused, so a properties file holds at most one entry.
  QTest::newRow("two entries") << QByteArray("quest{ velmora_version = '2.0' }\nquest{ velmora_version = '2.0' }")
                               << "Duplicate quest entry";
  QTest::newRow("unknown property") << QByteArray("quest{ velmora_version = '2.0', colour = 'red' }")
                                    << "Unknown field 'colour' in quest";
}

// Every refusal message must start with the buffer name and a colon, and the title set before the
// import must survive the failed import.
void TestQuestFiles::properties_refusals() {
  QFETCH(QByteArray, content);
  QFETCH(QString, message);
  QuestProperties properties;
  properties.set_title("kept");
  QVERIFY(!properties.import_from_buffer(content.toStdString(), "quest.dat"));
  const QString error = QString::fromStdString(properties.get_last_error().to_string());
  QVERIFY2(error.startsWith("quest.dat:") && error.contains(message), qPrintable(error));
  QCOMPARE(properties.get_title(), std::string("kept"));
}

// Names must map back and forth for every ResourceType. The first and last entries in iteration
// order are map and shader, and there are exactly 11 of them.
void TestQuestFiles::enum_names_both_ways() {
  const auto& names = EnumInfoTraits<ResourceType>::names();
  QCOMPARE(names.size(), size_t(11));
  QCOMPARE(names.begin()->second, std::string("map"));
  QCOMPARE(names.rbegin()->second, std::string("shader"));
  for (const auto& kvp : names) {
    QCOMPARE(name_to_enum<ResourceType>(kvp.second), kvp.first);
    QCOMPARE(enum_to_name(kvp.first), kvp.second);
  }
  const auto& entity_names = EnumInfoTraits<EntityType>::names();
  // EntityType has 31 names. CUSTOM is named "custom_entity", not "custom".
  QCOMPARE(entity_names.size(), size_t(31));
  QCOMPARE(enum_to_name(EntityType::CUSTOM), std::string("custom_entity"));
  QCOMPARE(enum_to_name(EntityType::HOOKSHOT), std::string("hookshot"));
  // Tiles and custom entities can be stored in a map file, while the camera and the hero cannot.
  QVERIFY(EntityTypeInfo::can_be_stored_in_map_file(EntityType::TILE));
  QVERIFY(EntityTypeInfo::can_be_stored_in_map_file(EntityType::CUSTOM));
  QVERIFY(!EntityTypeInfo::can_be_stored_in_map_file(EntityType::CAMERA));
  QVERIFY(!EntityTypeInfo::can_be_stored_in_map_file(EntityType::HERO));
}

void TestQuestFiles::enum_lookup_failures_data() {
  QTest::addColumn<int>("kind");
  QTest::addColumn<QString>("message");
  // Each row's kind selects the case in enum_lookup_failures: 0 an out-of-range resource number, 1
  // a resource name with the wrong case, 2 a negative entity number.
  QTest::newRow("resource number") << 0 << "Invalid resource type number: 11";
  QTest::newRow("resource name") << 1 << "Invalid resource type name: 'Map'";
  QTest::newRow("entity number") << 2 << "Invalid entity type number: -1";
}

// Each lookup must throw VelmoraFatal, and the exception text must equal the expected message
// exactly. Reaching QFAIL means nothing was thrown.
void TestQuestFiles::enum_lookup_failures() {
  QFETCH(int, kind);
  QFETCH(QString, message);
  try {
    switch (kind) {
      case 0: enum_to_name(static_cast<ResourceType>(11)); break;
      case 1: name_to_enum<ResourceType>("Map"); break;
      default: enum_to_name(static_cast<EntityType>(-1)); break;
    }
    QFAIL("no error");
  } catch (const VelmoraFatal& error) {
    QCOMPARE(QString(error.what()), message);
  }
}

VELMORA_TEST_MAIN_CORE(TestQuestFiles)
#include "test_quest_files.moc"
