// Quest folders, path builders, classifiers, file-name rules and checks.
#include "core/editor_exception.h"
#include "core/quest.h"
#include "quest_fixture.h"
#include "support/test_support.h"

#include <QSignalSpy>
#include <QTemporaryDir>

using namespace VelmoraEditor;
using TestSupport::exception_message;

namespace {

// Sentinel for the type output of the classifiers. The classifiers test sets the type to this
// value before each call, so a row that expects it asserts that the call left the type untouched.
// Rows whose method takes no type argument also use it.
constexpr int unchecked = -1;

}  // namespace

// Each private slot is a Qt Test function, and a slot ending in _data supplies the rows for the
// slot of the same name. Qt calls init before every test function, so each test starts from a
// newly made quest in a new temporary folder.
class TestQuestPaths : public QObject {
  Q_OBJECT

private slots:
  void init();

  void root_path_is_canonical_and_signalled_as_given();
  void root_path_that_does_not_exist_is_kept();
  void no_quest_has_nothing_inside();
  void fixed_paths_and_builders();
  void music_and_font_paths_follow_the_disk();
  void relative_paths();

  void classifiers_data();
  void classifiers();

  void inside_the_quest_data();
  void inside_the_quest();
  void operations_refuse_paths_outside_the_quest_data();
  void operations_refuse_paths_outside_the_quest();

  void check_version_data();
  void check_version();

  void valid_file_names_data();
  void valid_file_names();
  void check_messages();

  void available_paths_data();
  void available_paths();

  void current_music();

private:
  // Held by pointer so that init can replace it for each test. Reassigning destroys the previous
  // QTemporaryDir, which removes its folder by default.
  std::unique_ptr<QTemporaryDir> dir;
  // root_path_is_canonical_and_signalled_as_given compares this with the path the quest resolves
  // from a symbolic link, so the test relies on root being the resolved form.
  QString root;
  // The expected data folder for every path builder and classifier below.
  QString data;
};

void TestQuestPaths::init() {
  // A folder with a dot in its name: only the file name decides the extension.
  dir = std::make_unique<QTemporaryDir>();
  // A failed check here fails the current test before any quest is made.
  QVERIFY(dir->isValid());
  using QuestFixture::element;
  // The declared elements drive the classifier rows. The rows expect two maps (one in a
  // subfolder), a tileset, a sprite, a music, a language and a font. For example,
  // "maps/dungeon/floor_1.dat" counts as an element but "maps/undeclared.dat" does not. Because no
  // sound is declared, has_resource_element is false for the sounds folder.
  root = QuestFixture::make_quest(dir->path() + "/a.quest",
                                  element("map", "first") + element("map", "dungeon/floor_1") +
                                      element("tileset", "house") + element("sprite", "hero") +
                                      element("music", "theme") + element("language", "en") +
                                      element("font", "mono"));
  data = root + "/data";
}

void TestQuestPaths::root_path_is_canonical_and_signalled_as_given() {
  const QString link = dir->path() + "/link_to_quest";
  // This creates a symbolic link to the quest, so the root given below differs from its resolved
  // form.
  QVERIFY(QFile::link(root, link));

  Quest quest;
  QSignalSpy spy(&quest, &Quest::root_path_changed);
  quest.set_root_path(link + "/");
  // The getter returns the resolved folder, without the link and without the trailing slash.
  QCOMPARE(quest.get_root_path(), root);
  QCOMPARE(spy.count(), 1);
  // The signal argument is the string as passed, trailing slash included, not the resolved path.
  QCOMPARE(spy.at(0).at(0).toString(), link + "/");
  QVERIFY(quest.exists());
  // The name is the last folder name of the resolved path with its ".quest" ending kept, so
  // nothing is stripped after the dot.
  QCOMPARE(quest.get_name(), QString("a.quest"));

  // Emitted again for the same path.
  quest.set_root_path(root);
  QCOMPARE(spy.count(), 2);
}

void TestQuestPaths::root_path_that_does_not_exist_is_kept() {
  Quest quest;
  // This path cannot be resolved because "nowhere" does not exist. The assertions below expect it
  // to be kept verbatim, with its ".." and trailing slash, while still counting as valid.
  const QString path = dir->path() + "/nowhere/../quest/";
  quest.set_root_path(path);
  QCOMPARE(quest.get_root_path(), path);
  QVERIFY(quest.is_valid());
  QVERIFY(!quest.exists());
  // The name comes from the last segment even though the path ends with a slash.
  QCOMPARE(quest.get_name(), QString("quest"));

  // An empty root makes the quest invalid. Every derived path is then empty rather than something
  // like "/data".
  quest.set_root_path(QString());
  QVERIFY(!quest.is_valid());
  QCOMPARE(quest.get_data_path(), QString());
  QCOMPARE(quest.get_properties_path(), QString());
  QCOMPARE(quest.get_resource_list_path(), QString());
  QCOMPARE(quest.get_main_script_path(), QString());
  QCOMPARE(quest.get_name(), QString());
}

void TestQuestPaths::no_quest_has_nothing_inside() {
  Quest quest;
  ResourceType type = ResourceType::SHADER;
  // With no root set, nothing counts as inside, not even "/". An empty root must not behave as a
  // prefix of every path.
  QVERIFY(!quest.is_in_root_path("/"));
  QVERIFY(!quest.is_in_root_path(root));
  QVERIFY(!quest.is_script(root + "/data/main.lua"));
  QVERIFY(!quest.is_resource_path("/maps", type));
  QVERIFY(!quest.is_in_resource_path("/maps/a.dat", type));
  // The failed classifiers must leave the type output as it was.
  QCOMPARE(type, ResourceType::SHADER);
  // exception_message yields the message of what the lambda throws. valid_file_names expects an
  // empty string from it when nothing is thrown.
  QCOMPARE(exception_message([&]() { quest.create_file("/tmp/x.lua"); }),
           QString("File '/tmp/x.lua' is not in this quest"));
}

void TestQuestPaths::fixed_paths_and_builders() {
  Quest quest(root);
  QCOMPARE(quest.get_data_path(), data);
  QCOMPARE(quest.get_properties_path(), data + "/quest.dat");
  QCOMPARE(quest.get_main_script_path(), data + "/main.lua");
  QCOMPARE(quest.get_resource_list_path(), data + "/project_db.dat");
  QCOMPARE(quest.get_resource_path(ResourceType::ENEMY), data + "/enemies");
  QCOMPARE(quest.get_resource_path(ResourceType::ENTITY), data + "/entities");

  // A map element is two files, its .dat data and its .lua script. A tileset is three: data, tiles
  // image and entities image. A language is a single folder with no extension.
  QCOMPARE(quest.get_resource_element_paths(ResourceType::MAP, "dungeon/floor_1"),
           QStringList({ data + "/maps/dungeon/floor_1.dat", data + "/maps/dungeon/floor_1.lua" }));
  QCOMPARE(quest.get_resource_element_paths(ResourceType::TILESET, "house"),
           QStringList({ data + "/tilesets/house.dat", data + "/tilesets/house.tiles.png",
                         data + "/tilesets/house.entities.png" }));
  QCOMPARE(quest.get_resource_element_paths(ResourceType::LANGUAGE, "en"),
           QStringList({ data + "/languages/en" }));
  // The singular form gives the .dat file for a shader.
  QCOMPARE(quest.get_resource_element_path(ResourceType::SHADER, "blur"), data + "/shaders/blur.dat");
  // For an unknown type the element list is empty. The warning is expected only from
  // get_resource_path below.
  QCOMPARE(quest.get_resource_element_paths(static_cast<ResourceType>(42), "x"), QStringList());

  // ignoreMessage also fails the test if the warning never appears, so this asserts that
  // get_resource_path logs it.
  QTest::ignoreMessage(QtWarningMsg, "Unknown resource type");
  QCOMPARE(quest.get_resource_path(static_cast<ResourceType>(42)), QString());

  // These builders append the given relative name unchanged, keeping its own extension and
  // subfolders.
  QCOMPARE(quest.get_sprite_image_path("chars/hero.png"), data + "/sprites/chars/hero.png");
  QCOMPARE(quest.get_shader_code_file_path("blur.frag.glsl"), data + "/shaders/blur.frag.glsl");
  QCOMPARE(quest.get_language_images_path("en"), data + "/languages/en/images");
  QCOMPARE(quest.get_language_text_path("en"), data + "/languages/en/text");
  QCOMPARE(quest.get_dialogs_path("en"), data + "/languages/en/text/dialogs.dat");
  QCOMPARE(quest.get_strings_path("en"), data + "/languages/en/text/strings.dat");
  // Sounds get ".ogg" added, while items, enemies and entities get ".lua".
  QCOMPARE(quest.get_sound_path("door"), data + "/sounds/door.ogg");
  QCOMPARE(quest.get_item_script_path("sword"), data + "/items/sword.lua");
  QCOMPARE(quest.get_enemy_script_path("bat"), data + "/enemies/bat.lua");
  QCOMPARE(quest.get_entity_script_path("chest"), data + "/entities/chest.lua");
}

void TestQuestPaths::music_and_font_paths_follow_the_disk() {
  Quest quest(root);
  // With no music file on disk, the ".ogg" name is the default.
  QCOMPARE(quest.get_music_path("theme"), data + "/musics/theme.ogg");
  TestSupport::write_file(data + "/musics/theme.it", "it");
  // Once only the ".it" file exists, the path follows it.
  QCOMPARE(quest.get_music_path("theme"), data + "/musics/theme.it");
  TestSupport::write_file(data + "/musics/theme.ogg", "ogg");
  // When both exist, ".ogg" is preferred over ".it".
  QCOMPARE(quest.get_music_path("theme"), data + "/musics/theme.ogg");

  // Fonts default to ".png". A ".ttc" file is used once present, and ".ttf" is preferred over
  // ".ttc" when both exist.
  QCOMPARE(quest.get_font_path("mono"), data + "/fonts/mono.png");
  TestSupport::write_file(data + "/fonts/mono.ttc", "ttc");
  QCOMPARE(quest.get_font_path("mono"), data + "/fonts/mono.ttc");
  TestSupport::write_file(data + "/fonts/mono.ttf", "ttf");
  QCOMPARE(quest.get_font_path("mono"), data + "/fonts/mono.ttf");
}

void TestQuestPaths::relative_paths() {
  Quest quest(root);
  QCOMPARE(quest.get_path_relative_to_data_path(data + "/sprites/hero.png"), QString("sprites/hero.png"));
  QCOMPARE(quest.get_path_relative_to_data_path(data), data);
  // The data folder prefix must match whole segments, so "data2" is not inside it and yields an
  // empty string.
  QCOMPARE(quest.get_path_relative_to_data_path(root + "/data2/x.png"), QString());
  QCOMPARE(quest.get_path_relative_to_data_path("/elsewhere/data/x.png"), QString());
  QCOMPARE(quest.get_path_relative_to_sprites_path(data + "/sprites/chars/hero.png"),
           QString("chars/hero.png"));
  // The same segment rule applies to the sprites folder: "sprites2" and folders beside it give an
  // empty result.
  QCOMPARE(quest.get_path_relative_to_sprites_path(data + "/sprites2/hero.png"), QString());
  QCOMPARE(quest.get_path_relative_to_sprites_path(data + "/maps/hero.png"), QString());
}

// Each row names the method to call, a path relative to the data folder, and the expected result,
// id and type. An empty id with the unchecked type means the call must leave both outputs as they
// were.
void TestQuestPaths::classifiers_data() {
  QTest::addColumn<QString>("classifier");
  QTest::addColumn<QString>("path");  // Relative to the data folder.
  QTest::addColumn<bool>("expected");
  QTest::addColumn<QString>("expected_id");
  QTest::addColumn<int>("expected_type");

  const auto row = [](const char* name, const char* classifier, const char* path, bool expected,
                      const char* id, int type) {
    QTest::newRow(name) << QString(classifier) << QString(path) << expected << QString(id) << type;
  };
  const int map = int(ResourceType::MAP);
  const int tileset = int(ResourceType::TILESET);
  const int sprite = int(ResourceType::SPRITE);
  const int music = int(ResourceType::MUSIC);
  const int language = int(ResourceType::LANGUAGE);
  const int font = int(ResourceType::FONT);

  row("potential map", "is_potential_resource_element", "maps/first.dat", true, "first", map);
  row("potential map in subfolder", "is_potential_resource_element", "maps/dungeon/floor_1.dat", true,
      "dungeon/floor_1", map);
  // A map script is not a potential element, yet the type output is still set to map. A false
  // result does not imply untouched outputs.
  row("potential map script", "is_potential_resource_element", "maps/first.lua", false, "", map);
  row("potential maps folder", "is_potential_resource_element", "maps", false, "", unchecked);
  row("potential tiles image", "is_potential_resource_element", "tilesets/house.tiles.png", false, "",
      tileset);
  row("potential tileset", "is_potential_resource_element", "tilesets/house.dat", true, "house", tileset);
  row("potential music it", "is_potential_resource_element", "musics/theme.it", true, "theme", music);
  row("potential font ttf", "is_potential_resource_element", "fonts/mono.ttf", true, "mono", font);
  // Any path under the languages folder is a potential language element, and its id is the whole
  // remainder, as the next row shows.
  row("potential language", "is_potential_resource_element", "languages/en", true, "en", language);
  row("potential language file", "is_potential_resource_element", "languages/en/text/dialogs.dat", true,
      "en/text/dialogs.dat", language);
  row("potential main script", "is_potential_resource_element", "main.lua", false, "", unchecked);

  row("element declared", "is_resource_element", "maps/dungeon/floor_1.dat", true, "dungeon/floor_1", map);
  // is_resource_element also requires the element to be declared. An undeclared map returns false
  // but still fills in its id and type.
  row("element undeclared gives its id", "is_resource_element", "maps/undeclared.dat", false,
      "undeclared", map);
  row("element language", "is_resource_element", "languages/en", true, "en", language);
  row("element file in language", "is_resource_element", "languages/en/text/dialogs.dat", false,
      "en/text/dialogs.dat", language);
  // A sprite image is not an element, and only the type is filled in.
  row("element sprite image", "is_resource_element", "sprites/hero.png", false, "", sprite);

  // is_in_resource_element is true only strictly inside a declared element folder, and its id is
  // the element, not the rest of the path. The folder itself and undeclared languages leave the
  // outputs untouched.
  row("in language: folder itself", "is_in_resource_element", "languages/en", false, "", unchecked);
  row("in language: dialogs", "is_in_resource_element", "languages/en/text/dialogs.dat", true, "en",
      language);
  row("in language: image", "is_in_resource_element", "languages/en/images/logo.png", true, "en", language);
  row("in language: undeclared", "is_in_resource_element", "languages/de/text/dialogs.dat", false, "",
      unchecked);
  row("in language: map", "is_in_resource_element", "maps/first.dat", false, "", unchecked);

  row("map script", "is_map_script", "maps/first.lua", true, "first", unchecked);
  row("map script in subfolder", "is_map_script", "maps/dungeon/floor_1.lua", true, "dungeon/floor_1",
      unchecked);
  // The id is filled in from the path even when the map is undeclared and the result is false.
  row("map script undeclared", "is_map_script", "maps/unknown.lua", false, "unknown", unchecked);
  row("map script elsewhere", "is_map_script", "items/first.lua", false, "", unchecked);
  row("map data file", "is_map_script", "maps/first.dat", false, "", unchecked);

  // For tiles, the ".tiles.png" suffix must match. An entities image is refused here and accepted
  // by is_tileset_entities_file.
  row("tiles image", "is_tileset_tiles_file", "tilesets/house.tiles.png", true, "house", unchecked);
  row("tiles image undeclared", "is_tileset_tiles_file", "tilesets/barn.tiles.png", false, "barn",
      unchecked);
  row("tiles: entities image", "is_tileset_tiles_file", "tilesets/house.entities.png", false, "",
      unchecked);
  row("entities image", "is_tileset_entities_file", "tilesets/house.entities.png", true, "house",
      unchecked);
  // The file name must be dialogs.dat (or strings.dat) directly inside the language's text folder.
  // Images must sit in the images folder.
  row("dialogs", "is_dialogs_file", "languages/en/text/dialogs.dat", true, "en", unchecked);
  row("dialogs: strings file", "is_dialogs_file", "languages/en/text/strings.dat", false, "", unchecked);
  row("strings", "is_strings_file", "languages/en/text/strings.dat", true, "en", unchecked);
  row("language image", "is_language_image_file", "languages/en/images/logo.png", true, "en", unchecked);
  row("language image in text", "is_language_image_file", "languages/en/text/logo.png", false, "",
      unchecked);
  row("language image: sprite", "is_language_image_file", "sprites/hero.png", false, "", unchecked);

  // True for the maps folder and for any subfolder that holds a declared map. The trailing slash
  // is tolerated. "maps/dung" fails because a subfolder must match whole segments and not just
  // share a prefix with "dungeon".
  row("has element: maps folder", "has_resource_element", "maps", true, "", map);
  row("has element: subfolder", "has_resource_element", "maps/dungeon", true, "", map);
  row("has element: subfolder with slash", "has_resource_element", "maps/dungeon/", true, "", map);
  row("has element: other subfolder", "has_resource_element", "maps/dung", false, "", map);
  // No sound is declared, so the answer is false even though the type is set.
  row("has element: empty type", "has_resource_element", "sounds", false, "", int(ResourceType::SOUND));
  row("has element: data folder", "has_resource_element", "", false, "", unchecked);

  // is_resource_path is only the resource folder itself, while is_in_resource_path is strictly
  // below it. "mapsx" shows that the folder name must match a whole segment.
  row("resource folder", "is_resource_path", "maps", true, "", map);
  row("resource folder: subfolder", "is_resource_path", "maps/dungeon", false, "", unchecked);
  row("in resource folder", "is_in_resource_path", "maps/dungeon", true, "", map);
  row("in resource folder: itself", "is_in_resource_path", "maps", false, "", unchecked);
  row("in resource folder: longer name", "is_in_resource_path", "mapsx/a.dat", false, "", unchecked);

  row("script", "is_script", "items/sword.lua", true, "", unchecked);
  row("image", "is_image", "sprites/hero.png", true, "", unchecked);
  row("data file", "is_data_file", "maps/first.dat", true, "", unchecked);
  row("shader code", "is_shader_code_file", "shaders/blur.glsl", true, "", unchecked);
  // The empty relative path stands for the data folder itself, as classifiers maps it.
  row("data folder", "is_data_path", "", true, "", unchecked);
  row("properties", "is_properties_path", "quest.dat", true, "", unchecked);
  row("resource list", "is_resource_list_path", "project_db.dat", true, "", unchecked);
}

void TestQuestPaths::classifiers() {
  QFETCH(QString, classifier);
  QFETCH(QString, path);
  QFETCH(bool, expected);
  QFETCH(QString, expected_id);
  QFETCH(int, expected_type);

  Quest quest(root);
  // An empty row path maps to the data folder without a trailing slash, so is_data_path is tested
  // on the exact folder.
  const QString full_path = path.isEmpty() ? data : data + '/' + path;
  // Preset so that the final comparison detects whether the classifier wrote the type.
  ResourceType type = static_cast<ResourceType>(unchecked);
  QString id;
  bool result = false;
  if (classifier == "is_potential_resource_element") {
    result = quest.is_potential_resource_element(full_path, type, id);
  } else if (classifier == "is_resource_element") {
    result = quest.is_resource_element(full_path, type, id);
  } else if (classifier == "is_in_resource_element") {
    result = quest.is_in_resource_element(full_path, type, id);
  } else if (classifier == "is_map_script") {
    result = quest.is_map_script(full_path, id);
  } else if (classifier == "is_tileset_tiles_file") {
    result = quest.is_tileset_tiles_file(full_path, id);
  } else if (classifier == "is_tileset_entities_file") {
    result = quest.is_tileset_entities_file(full_path, id);
  } else if (classifier == "is_dialogs_file") {
    result = quest.is_dialogs_file(full_path, id);
  } else if (classifier == "is_strings_file") {
    result = quest.is_strings_file(full_path, id);
  } else if (classifier == "is_language_image_file") {
    result = quest.is_language_image_file(full_path, id);
  } else if (classifier == "has_resource_element") {
    result = quest.has_resource_element(full_path, type);
  } else if (classifier == "is_resource_path") {
    result = quest.is_resource_path(full_path, type);
  } else if (classifier == "is_in_resource_path") {
    result = quest.is_in_resource_path(full_path, type);
  } else if (classifier == "is_script") {
    result = quest.is_script(full_path);
  } else if (classifier == "is_image") {
    result = quest.is_image(full_path);
  } else if (classifier == "is_data_file") {
    result = quest.is_data_file(full_path);
  } else if (classifier == "is_shader_code_file") {
    result = quest.is_shader_code_file(full_path);
  } else if (classifier == "is_data_path") {
    result = quest.is_data_path(full_path);
  } else if (classifier == "is_properties_path") {
    result = quest.is_properties_path(full_path);
  } else if (classifier == "is_resource_list_path") {
    result = quest.is_resource_list_path(full_path);
  } else {
    // This catches a row whose classifier name matches no branch, which would otherwise pass with
    // result false.
    QFAIL(qPrintable("Unknown classifier " + classifier));
  }

  QCOMPARE(result, expected);
  QCOMPARE(id, expected_id);
  // The type is compared for every row, including classifiers without a type argument, where it
  // must stay unchecked.
  QCOMPARE(int(type), expected_type);
}

// Paths here are relative to the folder that holds the quest, so rows can reach siblings and
// parents. "a.quest2" starts with "a.quest" as a string but is a different segment.
// "a.quest/data/../../a.quest2/x" normalizes to the sibling, while "maps/../sprites" stays inside.
void TestQuestPaths::inside_the_quest_data() {
  QTest::addColumn<QString>("path");  // Relative to the folder that holds the quest.
  QTest::addColumn<bool>("inside");
  QTest::newRow("root") << "a.quest" << true;
  QTest::newRow("root with slash") << "a.quest/" << true;
  QTest::newRow("file") << "a.quest/data/main.lua" << true;
  QTest::newRow("sibling extending the name") << "a.quest2/data/main.lua" << false;
  QTest::newRow("sibling folder itself") << "a.questx" << false;
  QTest::newRow("leaving through ..") << "a.quest/data/../../a.quest2/x" << false;
  QTest::newRow("parent") << "a.quest/.." << false;
  QTest::newRow(".. that stays inside") << "a.quest/data/maps/../sprites/x.png" << true;
  QTest::newRow("dot segments") << "a.quest/./data/./x" << true;
}

void TestQuestPaths::inside_the_quest() {
  QFETCH(QString, path);
  QFETCH(bool, inside);
  Quest quest(root);
  const QString full_path = dir->path() + '/' + path;
  QCOMPARE(quest.is_in_root_path(full_path), inside);
  // Existence is expected only inside the quest and only where QFileInfo finds the path. A file
  // outside counts as absent even when it is on disk.
  QCOMPARE(quest.exists(full_path), inside && QFileInfo::exists(full_path));
}

// Several rows expect "does not exist" for files that are present in the sibling, because
// existence checks treat paths outside the quest as absent. create_script reports the script name
// even for "new.lua", matching check_messages, where a ".lua" file outside the quest gets the same
// message.
void TestQuestPaths::operations_refuse_paths_outside_the_quest_data() {
  QTest::addColumn<QString>("operation");
  QTest::addColumn<QString>("message");  // %1: the sibling quest folder.
  QTest::newRow("create file in sibling") << "create_file" << "File '%1/new.lua' is not in this quest";
  QTest::newRow("create file through ..") << "create_file_dotdot" << "File '%1/new.lua' is not in this quest";
  QTest::newRow("create dir") << "create_dir" << "File '%1/folder' is not in this quest";
  QTest::newRow("create dir in parent") << "create_dir_in_parent" << "File '%1' does not exist";
  QTest::newRow("create script") << "create_script"
                                 << "Wrong script name: 'new.lua' (should end with '.lua')";
  QTest::newRow("rename into sibling") << "rename_file_out" << "File '%1/moved.lua' is not in this quest";
  QTest::newRow("rename from sibling") << "rename_file_in" << "File '%1/main.lua' does not exist";
  QTest::newRow("rename dir out") << "rename_dir_out" << "File '%1/maps' is not in this quest";
  QTest::newRow("delete file") << "delete_file" << "File '%1/main.lua' does not exist";
  QTest::newRow("delete dir") << "delete_dir" << "File '%1/maps' does not exist";
  QTest::newRow("delete tree") << "delete_dir_recursive" << "File '%1/maps' does not exist";
  QTest::newRow("delete tree through ..") << "delete_dir_recursive_dotdot" << "File '%1/maps' does not exist";
}

void TestQuestPaths::operations_refuse_paths_outside_the_quest() {
  QFETCH(QString, operation);
  QFETCH(QString, message);

  // A second quest beside the first whose name extends "a.quest", so a plain string-prefix test
  // would count it as inside. Its files are what must survive every refused operation.
  const QString sibling = QuestFixture::make_quest(dir->path() + "/a.quest2");
  TestSupport::write_file(sibling + "/main.lua", "-- sibling");
  TestSupport::write_file(sibling + "/maps/keep.dat", "keep");
  Quest quest(root);
  // These spies assert below that a refused operation announces nothing.
  QSignalSpy created(&quest, &Quest::file_created);
  QSignalSpy renamed(&quest, &Quest::file_renamed);
  QSignalSpy deleted(&quest, &Quest::file_deleted);

  const QString error = exception_message([&]() {
    if (operation == "create_file") {
      quest.create_file(sibling + "/new.lua");
    } else if (operation == "create_file_dotdot") {
      quest.create_file(data + "/../../a.quest2/new.lua");
    } else if (operation == "create_dir") {
      quest.create_dir(sibling + "/folder");
    } else if (operation == "create_dir_in_parent") {
      quest.create_dir(sibling, "folder");
    } else if (operation == "create_script") {
      quest.create_script(sibling + "/new.lua");
    } else if (operation == "rename_file_out") {
      // The source normalizes to the real data/quest.dat, so the refusal comes from the
      // destination. The later check that quest.dat still exists confirms it was not moved.
      quest.rename_file(data + "/maps/../../data/quest.dat", sibling + "/moved.lua");
    } else if (operation == "rename_file_in") {
      quest.rename_file(sibling + "/main.lua", data + "/main.lua");
    } else if (operation == "rename_dir_out") {
      // The source folder is made first so that the failure can only come from the destination
      // outside the quest.
      QDir().mkpath(data + "/maps");
      quest.rename_dir(data + "/maps", sibling + "/maps");
    } else if (operation == "delete_file") {
      quest.delete_file(sibling + "/main.lua");
    } else if (operation == "delete_dir") {
      quest.delete_dir(sibling + "/maps");
    } else if (operation == "delete_dir_recursive") {
      quest.delete_dir_recursive(sibling + "/maps");
    } else if (operation == "delete_dir_recursive_dotdot") {
      // The ".." leaves the root, so after normalization this names the sibling's maps folder.
      quest.delete_dir_recursive(root + "/../a.quest2/maps");
    }
  });
  // The template's %1 is replaced by the sibling path built above.
  QCOMPARE(error, message.arg(sibling));

  // Nothing changed outside, nothing announced.
  QVERIFY(!QFileInfo::exists(sibling + "/new.lua"));
  QVERIFY(!QFileInfo::exists(sibling + "/folder"));
  QVERIFY(!QFileInfo::exists(sibling + "/moved.lua"));
  QCOMPARE(TestSupport::read_file(sibling + "/main.lua"), QByteArray("-- sibling"));
  QCOMPARE(TestSupport::read_file(sibling + "/maps/keep.dat"), QByteArray("keep"));
  QVERIFY(QFileInfo::exists(data + "/quest.dat"));
  QCOMPARE(created.count() + renamed.count() + deleted.count(), 0);
}

// Only major and minor seem to matter: "2.0.3" and "2" pass. Older formats (1.6, 0.9) are obsolete
// quests, and newer ones (2.1, 3.0) need a newer editor. A major that does not parse or overflows
// is invalid, and an empty field is reported as missing.
void TestQuestPaths::check_version_data() {
  QTest::addColumn<QByteArray>("format");
  QTest::addColumn<QString>("outcome");
  QTest::newRow("2.0") << QByteArray("2.0") << "pass";
  QTest::newRow("2.0.3") << QByteArray("2.0.3") << "pass";
  QTest::newRow("2") << QByteArray("2") << "pass";
  QTest::newRow("1.6") << QByteArray("1.6") << "obsolete quest";
  QTest::newRow("0.9") << QByteArray("0.9") << "obsolete quest";
  // No version at all: nothing could upgrade it, so it is no older format.
  QTest::newRow("abc") << QByteArray("abc") << "Invalid Velmora version 'abc' in quest.dat";
  QTest::newRow("out of range major") << QByteArray("99999999999.0")
                                      << "Invalid Velmora version '99999999999.0' in quest.dat";
  QTest::newRow("2.1") << QByteArray("2.1") << "obsolete editor";
  QTest::newRow("3.0") << QByteArray("3.0") << "obsolete editor";
  QTest::newRow("missing") << QByteArray("") << "Missing Velmora version in quest.dat";
}

void TestQuestPaths::check_version() {
  QFETCH(QByteArray, format);
  QFETCH(QString, outcome);

  // The third argument is the format written into quest.dat.
  const QString path = QuestFixture::make_quest(dir->path() + "/versioned", QByteArray(), format);
  Quest quest(path);
  QString result = "pass";
  try {
    quest.check_version();
  } catch (const ObsoleteEditorException& exception) {
    result = "obsolete editor";
    QCOMPARE(exception.get_quest_format(), QString(format));
    QCOMPARE(exception.get_message(),
             QString("The format of this quest (%1) is not supported by this version of the quest editor "
                     "(2.0).")
                 .arg(QString(format)));
  } catch (const ObsoleteQuestException& exception) {
    result = "obsolete quest";
    QCOMPARE(exception.get_quest_format(), QString(format));
  } catch (const EditorException& exception) {
    result = exception.get_message();
  }
  QCOMPARE(result, outcome);
}

// Relative paths with slashes, a leading slash, accents and inner spaces are accepted. Refused
// are: empty names, "." and "..", backslashes, ".." as a segment anywhere, a trailing slash,
// leading or trailing spaces, and control characters. The control characters include tab, NUL,
// escape, DEL and the U+2028 line separator.
void TestQuestPaths::valid_file_names_data() {
  QTest::addColumn<QString>("name");
  QTest::addColumn<bool>("valid");
  QTest::newRow("plain") << "hero.png" << true;
  QTest::newRow("relative path") << "sub/name.lua" << true;
  QTest::newRow("leading slash") << "/name" << true;
  QTest::newRow("accents") << "château" << true;
  QTest::newRow("inner space") << "my map" << true;
  QTest::newRow("empty") << "" << false;
  QTest::newRow("dot") << "." << false;
  QTest::newRow("two dots") << ".." << false;
  QTest::newRow("backslash") << "a\\b" << false;
  QTest::newRow("starts with ../") << "../x" << false;
  QTest::newRow("ends with /..") << "x/.." << false;
  QTest::newRow("ends with /") << "x/" << false;
  QTest::newRow("/../ inside") << "a/../b" << false;
  QTest::newRow("leading space") << " x" << false;
  QTest::newRow("trailing space") << "x " << false;
  QTest::newRow("line feed") << "map\n1" << false;
  QTest::newRow("carriage return") << "map\r" << false;
  QTest::newRow("tab") << "a\tb" << false;
  // Built as a QString because a C string literal would end at the NUL.
  QTest::newRow("nul") << QString("a") + QChar(0) + "b" << false;
  QTest::newRow("escape") << "a\x1b[31m" << false;
  QTest::newRow("delete") << "a\x7f" << false;
  QTest::newRow("line separator") << QString("a") + QChar(0x2028) + "b" << false;
}

void TestQuestPaths::valid_file_names() {
  QFETCH(QString, name);
  QFETCH(bool, valid);
  QCOMPARE(Quest::is_valid_file_name(name), valid);
  const QString message = exception_message([&]() { Quest::check_valid_file_name(name); });
  if (valid) {
    QCOMPARE(message, QString());
  } else if (name.isEmpty()) {
    QCOMPARE(message, QString("Empty file name"));
  } else {
    QCOMPARE(message, QString("Invalid file name: '%1'").arg(name));
  }
}

void TestQuestPaths::check_messages() {
  Quest quest(root);
  // The file is written so that check_not_exists trips on it. Its maps folder then serves as an
  // existing folder for the folder checks.
  TestSupport::write_file(data + "/maps/first.dat", "");
  const QString outside = dir->path() + "/outside/script.lua";

  QCOMPARE(exception_message([&]() { quest.check_is_in_root_path(outside); }),
           QString("File '%1' is not in this quest").arg(outside));
  QCOMPARE(exception_message([&]() { quest.check_exists(data + "/none.lua"); }),
           QString("File '%1' does not exist").arg(data + "/none.lua"));
  QCOMPARE(exception_message([&]() { quest.check_not_exists(data + "/maps/first.dat"); }),
           QString("File '%1' already exists").arg(data + "/maps/first.dat"));
  // For a path outside the quest, the membership message is reported, not the existence one.
  QCOMPARE(exception_message([&]() { quest.check_not_exists(outside); }),
           QString("File '%1' is not in this quest").arg(outside));
  QCOMPARE(exception_message([&]() { quest.check_is_dir(data + "/maps/first.dat"); }),
           QString("File '%1' is not a folder").arg(data + "/maps/first.dat"));
  QCOMPARE(exception_message([&]() { quest.check_not_is_dir(data + "/maps"); }),
           QString("File '%1' is a folder").arg(data + "/maps"));
  // A missing path is reported as absent rather than as not a folder.
  QCOMPARE(exception_message([&]() { quest.check_is_dir(data + "/nothing"); }),
           QString("File '%1' does not exist").arg(data + "/nothing"));
  // The script, shader and image messages quote only the file name, not the full path.
  QCOMPARE(exception_message([&]() { quest.check_is_script(outside); }),
           QString("Wrong script name: 'script.lua' (should end with '.lua')"));
  QCOMPARE(exception_message([&]() { quest.check_is_script(data + "/items/sword.txt"); }),
           QString("Wrong script name: 'sword.txt' (should end with '.lua')"));
  QCOMPARE(exception_message([&]() { quest.check_is_shader_code_file(data + "/shaders/a.frag"); }),
           QString("Wrong GLSL shader file name: 'a.frag' (should end with '.glsl')"));
  QCOMPARE(exception_message([&]() { quest.check_is_image(data + "/sprites/a.jpg"); }),
           QString("Wrong image file name: 'a.jpg' (should end with '.png')"));
  // A passing check throws nothing, so the message is empty.
  QCOMPARE(exception_message([&]() { quest.check_is_dir(data + "/maps"); }), QString());
  QVERIFY(quest.is_dir(data + "/maps"));
  QVERIFY(!quest.is_dir(data + "/maps/first.dat"));
}

void TestQuestPaths::available_paths_data() {
  QTest::addColumn<QString>("path");  // Relative to the sprites folder.
  QTest::addColumn<QString>("expected");
  QTest::newRow("free") << "new.png" << "new.png";
  QTest::newRow("taken, _2 taken") << "hero.png" << "hero_3.png";
  QTest::newRow("counter continues") << "tree_3.png" << "tree_4.png";
  QTest::newRow("folder without extension") << "hero" << "hero_2";
  QTest::newRow("last part not a number") << "a_b" << "a_b_2";
  QTest::newRow("number too large") << "x_99999999999.png" << "x_99999999999_2.png";
  QTest::newRow("trailing underscore") << "y_.png" << "y__2.png";
  QTest::newRow("two extensions") << "house.tiles.png" << "house.tiles_2.png";
  QTest::newRow("percent signs") << "a%1%2.png" << "a%1%2_2.png";
}

void TestQuestPaths::available_paths() {
  QFETCH(QString, path);
  QFETCH(QString, expected);
  const QString sprites = data + "/sprites/";
  // These files and the folders below are created before the quest is opened, as the taken names
  // that the rows probe.
  for (const char* file : { "hero.png", "hero_2.png", "tree_3.png", "x_99999999999.png", "y_.png",
                            "house.tiles.png", "a%1%2.png" }) {
    TestSupport::write_file(sprites + file, "png");
  }
  QVERIFY(QDir().mkpath(sprites + "hero"));
  QVERIFY(QDir().mkpath(sprites + "a_b"));

  Quest quest(root);
  // Each row passes a path under sprites and expects a free path in the same folder.
  QCOMPARE(quest.get_available_path(sprites + path), sprites + expected);
}

void TestQuestPaths::current_music() {
  Quest quest(root);
  QSignalSpy spy(&quest, &Quest::current_music_changed);
  quest.set_current_music_id("theme");
  // The same id a second time emits nothing, because only a change is announced.
  quest.set_current_music_id("theme");
  QCOMPARE(spy.count(), 1);
  QCOMPARE(spy.at(0).at(0).toString(), QString("theme"));
  QCOMPARE(quest.get_current_music_id(), QString("theme"));
  // Clearing the id is a change too and emits again.
  quest.set_current_music_id(QString());
  QCOMPARE(spy.count(), 2);
}

VELMORA_TEST_MAIN_CORE(TestQuestPaths)
#include "test_quest_paths.moc"
