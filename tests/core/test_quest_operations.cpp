// Creating, renaming and deleting the files and folders of a quest.
#include "core/editor_exception.h"
#include "core/editor_settings.h"
#include "core/quest.h"
#include "quest_fixture.h"
#include "support/test_support.h"

#include <QSignalSpy>
#include <QTemporaryDir>

#include <cerrno>

using namespace VelmoraEditor;
using TestSupport::exception_message;

namespace {

// Collects the first argument of every recorded emission as a string, in emission order, so a list
// of paths can be compared in one QCOMPARE.
QStringList first_arguments(const QSignalSpy& spy) {
  QStringList result;
  for (const QList<QVariant>& arguments : spy) {
    result << arguments.at(0).toString();
  }
  return result;
}

// Turns two-argument emissions into "old -> new" strings, so the order of rename signals can be
// checked as one list.
QStringList argument_pairs(const QSignalSpy& spy) {
  QStringList result;
  for (const QList<QVariant>& arguments : spy) {
    result << arguments.at(0).toString() + " -> " + arguments.at(1).toString();
  }
  return result;
}

// A fresh EditorSettings object writes the value. init and cleanup both reset it to false, so the
// true set in element_scripts does not reach later tests.
void set_scripts_with_default_code(bool enabled) {
  EditorSettings().set_value(EditorSettings::create_scripts_with_default_code, enabled);
}

}  // namespace

// Every test starts from the quest that init builds in a new temporary folder, with the same
// elements, file information and files.
class TestQuestOperations : public QObject {
  Q_OBJECT

private slots:
  void init();
  void cleanup();

  void create_file();
  void create_file_errors_data();
  void create_file_errors();
  void create_file_if_not_exists();
  void create_file_from_string();
  void create_file_from_template();
  void create_scripts_and_shader_code();

  void element_scripts_data();
  void element_scripts();
  void element_scripts_if_not_exist();

  void create_dirs();
  void create_dir_errors_data();
  void create_dir_errors();
  void delete_dir();

  void rename_file_moves_its_information();
  void rename_file_errors();
  void rename_file_if_exists();
  void rename_dir_renames_elements_and_announces_files();
  void rename_dir_replaces_colliding_declaration();

  void delete_file();
  void delete_dir_recursive();
  void delete_dir_recursive_does_not_follow_links();
  void if_exists_forms_outside_the_quest();

private:
  // Held by pointer so init can replace it for each test. The previous folder is destroyed, and so
  // removed, on reassignment.
  std::unique_ptr<QTemporaryDir> dir;
  // Quest root returned by make_quest; data is its "data" subfolder, where all test files live.
  QString root;
  QString data;
};

void TestQuestOperations::init() {
  set_scripts_with_default_code(false);
  dir = std::make_unique<QTemporaryDir>();
  QVERIFY(dir->isValid());
  using QuestFixture::element;
  using QuestFixture::file_info;
  // Declares three maps and three sprites, only chars/hero with a description, plus author and
  // license for one folder and five files. floor_2, hero.dat and tree.dat carry no file
  // information.
  root = QuestFixture::make_quest(
      dir->path() + "/quest",
      element("map", "outside") + element("map", "dungeon/floor_1") + element("map", "dungeon/floor_2") +
          element("sprite", "chars/hero", "Hero") + element("sprite", "chars/npc") + element("sprite", "tree") +
          file_info("sprites/chars", "Folder author", "CC0") +
          file_info("sprites/chars/hero.png", "Hero author", "CC-BY-SA 4.0") +
          file_info("sprites/chars/npc.dat", "Npc author", "GPL") +
          file_info("sprites/tree.png", "Tree author", "CC0") +
          file_info("maps/dungeon/floor_1.dat", "Map author", "CC0") +
          file_info("maps/outside.dat", "Outside author", "CC0"));
  data = root + "/data";
  // Each file holds its own relative path as content, so reading a file after a rename shows where
  // it came from. For example, oak.png reads "sprites/tree.png". sub/deep.png belongs to no
  // element, and floor_1.lua already exists for the map-script tests.
  for (const char* file : { "sprites/chars/hero.dat", "sprites/chars/hero.png", "sprites/chars/npc.dat",
                            "sprites/chars/sub/deep.png", "sprites/tree.dat", "sprites/tree.png",
                            "maps/outside.dat", "maps/dungeon/floor_1.dat", "maps/dungeon/floor_1.lua",
                            "maps/dungeon/floor_2.dat" }) {
    // write_file is relied on to create the missing parent folders such as sprites/chars/sub.
    TestSupport::write_file(data + '/' + file, file);
  }
}

void TestQuestOperations::cleanup() {
  set_scripts_with_default_code(false);
}

void TestQuestOperations::create_file() {
  Quest quest(root);
  QSignalSpy created(&quest, &Quest::file_created);
  const QString path = data + "/items/notes.txt";
  // The parent folder is made first, because create_file does not create parents, as the "missing
  // parent" row shows.
  QDir().mkpath(data + "/items");
  quest.create_file(path);
  QVERIFY(QFileInfo(path).isFile());
  QCOMPARE(QFileInfo(path).size(), 0);
  // The created file is empty, and exactly one file_created carries the full path.
  QCOMPARE(first_arguments(created), QStringList({ path }));
}

void TestQuestOperations::create_file_errors_data() {
  QTest::addColumn<QString>("path");     // Relative to the data folder; "<outside>" for a path outside.
  QTest::addColumn<QString>("message");  // %1: the full path.
  QTest::newRow("exists") << "maps/outside.dat" << "File '%1' already exists";
  // An existing folder gets the same message as an existing file.
  QTest::newRow("folder exists") << "maps" << "File '%1' already exists";
  QTest::newRow("outside") << "<outside>" << "File '%1' is not in this quest";
  // System failures add the system's reason for the error code on a second line.
  QTest::newRow("missing parent") << "nowhere/new.dat"
                                  << "Cannot create file '%1'\n" + TestSupport::system_reason(ENOENT);
}

void TestQuestOperations::create_file_errors() {
  QFETCH(QString, path);
  QFETCH(QString, message);
  Quest quest(root);
  QSignalSpy created(&quest, &Quest::file_created);
  // The outside path sits in the temporary folder next to the quest, not under it.
  const QString full_path = path == "<outside>" ? dir->path() + "/elsewhere.dat" : data + '/' + path;
  // Read before the call so the check after it proves a failing call does not alter an existing
  // file.
  const QByteArray before = TestSupport::read_file(full_path);

  QCOMPARE(exception_message([&]() { quest.create_file(full_path); }), message.arg(full_path));
  QCOMPARE(TestSupport::read_file(full_path), before);
  QCOMPARE(created.count(), 0);
  // The outside case must also leave nothing behind on disk.
  if (path == "<outside>") {
    QVERIFY(!QFileInfo::exists(full_path));
  }
}

void TestQuestOperations::create_file_if_not_exists() {
  Quest quest(root);
  QSignalSpy created(&quest, &Quest::file_created);
  const QString path = data + "/maps/new.dat";
  // It returns true only when it created the file. The second call returns false and emits
  // nothing, so the count stays 1.
  QVERIFY(quest.create_file_if_not_exists(path));
  QVERIFY(!quest.create_file_if_not_exists(path));
  QCOMPARE(created.count(), 1);
  // A folder at the path is an error, not a false return.
  QCOMPARE(exception_message([&]() { quest.create_file_if_not_exists(data + "/maps"); }),
           QString("File '%1' is a folder").arg(data + "/maps"));
}

void TestQuestOperations::create_file_from_string() {
  Quest quest(root);
  QSignalSpy created(&quest, &Quest::file_created);
  const QString path = data + "/shaders/blur.glsl";
  QDir().mkpath(data + "/shaders");
  // The text is written as UTF-8, so é becomes the two bytes c3 a9 checked below.
  quest.create_file_from_string(path, QString::fromUtf8("// Flou léger\nvoid main() {}\n"));
  QCOMPARE(TestSupport::read_file(path), QByteArray("// Flou l\xc3\xa9ger\nvoid main() {}\n"));
  QCOMPARE(first_arguments(created), QStringList({ path }));

  QCOMPARE(exception_message([&]() { quest.create_file_from_string(path, "other"); }),
           QString("File '%1' already exists").arg(path));
  // A missing parent here fails as "Cannot write" instead of "Cannot create", and no parent folder
  // is created, as the next check shows.
  QCOMPARE(
      exception_message([&]() { quest.create_file_from_string(data + "/none/a.glsl", "x"); }),
      QString("Cannot write file '%1'\n%2").arg(data + "/none/a.glsl", TestSupport::system_reason(ENOENT)));
  QVERIFY(!QFileInfo::exists(data + "/none"));
  // Only the first, successful call emitted; failed calls emit nothing.
  QCOMPARE(created.count(), 1);
}

void TestQuestOperations::create_file_from_template() {
  Quest quest(root);
  QSignalSpy created(&quest, &Quest::file_created);
  const QString template_path = dir->path() + "/template.txt";
  TestSupport::write_file(template_path, "Hello $who, $who!\n");
  const QString path = data + "/hello.txt";
  // Every match of the expression is replaced, so both occurrences of $who become "world".
  quest.create_file_from_template(path, template_path, QRegularExpression("\\$who"), "world");
  QCOMPARE(TestSupport::read_file(path), QByteArray("Hello world, world!\n"));
  QCOMPARE(created.count(), 1);

  const QString other = data + "/other.txt";
  // A missing template fails before the target exists, so nothing is created and no signal is
  // sent.
  QCOMPARE(exception_message([&]() {
             quest.create_file_from_template(other, dir->path() + "/missing.txt", QRegularExpression("x"), "y");
           }),
           QString("Cannot read file '%1'").arg(dir->path() + "/missing.txt"));
  QVERIFY(!QFileInfo::exists(other));
  QCOMPARE(created.count(), 1);
}

void TestQuestOperations::create_scripts_and_shader_code() {
  Quest quest(root);
  QSignalSpy created(&quest, &Quest::file_created);
  QDir().mkpath(data + "/shaders");

  // The message names only the file name, not the full path.
  QCOMPARE(exception_message([&]() { quest.create_script(data + "/maps/script.txt"); }),
           QString("Wrong script name: 'script.txt' (should end with '.lua')"));
  QVERIFY(!QFileInfo::exists(data + "/maps/script.txt"));
  quest.create_script(data + "/maps/helper.lua");
  QVERIFY(QFileInfo::exists(data + "/maps/helper.lua"));
  QVERIFY(!quest.create_script_if_not_exists(data + "/maps/helper.lua"));
  // outside.dat exists, yet the error is about its name, so the name is checked before existence.
  QCOMPARE(exception_message([&]() { quest.create_script_if_not_exists(data + "/maps/outside.dat"); }),
           QString("Wrong script name: 'outside.dat' (should end with '.lua')"));

  QCOMPARE(exception_message([&]() { quest.create_shader_code_file(data + "/shaders/a.frag"); }),
           QString("Wrong GLSL shader file name: 'a.frag' (should end with '.glsl')"));
  QVERIFY(quest.create_shader_code_file_if_not_exists(data + "/shaders/a.glsl"));
  QVERIFY(!quest.create_shader_code_file_if_not_exists(data + "/shaders/a.glsl"));
  // Only the two successful creations emitted, in call order.
  QCOMPARE(first_arguments(created), QStringList({ data + "/maps/helper.lua", data + "/shaders/a.glsl" }));
}

void TestQuestOperations::element_scripts_data() {
  QTest::addColumn<QString>("type");
  QTest::addColumn<QString>("id");
  QTest::addColumn<QString>("path");  // Relative to the data folder.
  QTest::addColumn<QString>("first_line");
  QTest::addColumn<QString>("also_contains");
  // Ids may contain folders. The script goes in the type's folder under the id plus ".lua", for
  // example dungeon/floor_3 becomes maps/dungeon/floor_3.lua.
  QTest::newRow("map") << "map" << "dungeon/floor_3" << "maps/dungeon/floor_3.lua"
                       << "-- Lua script of map dungeon/floor_3." << "function map:on_opening_transition_finished()";
  QTest::newRow("item") << "item" << "sword" << "items/sword.lua" << "-- Lua script of item sword."
                        << "item:set_finished()";
  QTest::newRow("enemy") << "enemy" << "bat" << "enemies/bat.lua" << "-- Lua script of enemy bat."
                         << "movement:set_speed(48)";
  QTest::newRow("entity") << "entity" << "chest" << "entities/chest.lua"
                          << "-- Lua script of custom entity chest." << "function entity:on_created()";
}

void TestQuestOperations::element_scripts() {
  QFETCH(QString, type);
  QFETCH(QString, id);
  QFETCH(QString, path);
  QFETCH(QString, first_line);
  QFETCH(QString, also_contains);

  Quest quest(root);
  // The parent folder is made up front, so the script functions are not relied on to create the
  // type folder.
  QDir().mkpath(QFileInfo(data + '/' + path).path());
  // Chooses the creator by type; any type not matched earlier, here "entity", goes to
  // create_entity_script.
  const auto create = [&]() {
    if (type == "map") {
      quest.create_map_script(id);
    } else if (type == "item") {
      quest.create_item_script(id);
    } else if (type == "enemy") {
      quest.create_enemy_script(id);
    } else {
      quest.create_entity_script(id);
    }
  };

  // Without the setting: an empty script.
  QSignalSpy created(&quest, &Quest::file_created);
  create();
  QCOMPARE(TestSupport::read_file(data + '/' + path), QByteArray());
  QCOMPARE(first_arguments(created), QStringList({ data + '/' + path }));
  // Removed so the second creation below does not fail with "already exists".
  QFile::remove(data + '/' + path);

  // With it: the template, every placeholder replaced.
  set_scripts_with_default_code(true);
  create();
  const QString text = QString::fromUtf8(TestSupport::read_file(data + '/' + path));
  // section('\n', 0, 0) takes the text up to the first line feed, the header line that names the
  // element kind and id.
  QCOMPARE(text.section('\n', 0, 0), first_line);
  QVERIFY2(text.contains(also_contains), qPrintable(text));
  // The placeholder named after the type, such as "$map_id", must be fully replaced by the id.
  QVERIFY(!text.contains("$" + type + "_id"));
  // Both creations emitted, one with the setting off and one with it on.
  QCOMPARE(created.count(), 2);

  // A third call on the existing script throws, with the template setting on as well.
  QCOMPARE(exception_message(create), QString("File '%1' already exists").arg(data + '/' + path));
}

void TestQuestOperations::element_scripts_if_not_exist() {
  Quest quest(root);
  QSignalSpy created(&quest, &Quest::file_created);
  // init wrote floor_1.lua, so this returns false and keeps the file's content, as the last check
  // shows. floor_2 has no script yet.
  QVERIFY(!quest.create_map_script_if_not_exists("dungeon/floor_1"));
  QVERIFY(quest.create_map_script_if_not_exists("dungeon/floor_2"));
  // A folder named shield.lua sits where the item script would go, so the if-not-exists form
  // throws instead of returning false.
  QDir().mkpath(data + "/items/shield.lua");
  QCOMPARE(exception_message([&]() { quest.create_item_script_if_not_exists("shield"); }),
           QString("File '%1' is a folder").arg(data + "/items/shield.lua"));
  // The enemies folder has to exist first, as with the other element scripts here.
  QDir().mkpath(data + "/enemies");
  QVERIFY(quest.create_enemy_script_if_not_exists("bat"));
  QVERIFY(!quest.create_enemy_script_if_not_exists("bat"));
  // Only the first emission is checked; it is the floor_2 script created above.
  QCOMPARE(first_arguments(created).first(), data + "/maps/dungeon/floor_2.lua");
  QCOMPARE(TestSupport::read_file(data + "/maps/dungeon/floor_1.lua"), QByteArray("maps/dungeon/floor_1.lua"));
}

// Both forms are checked: a full path, and a parent plus a child name. Creating folders never
// emits file_created.
void TestQuestOperations::create_dirs() {
  Quest quest(root);
  QSignalSpy created(&quest, &Quest::file_created);
  quest.create_dir(data + "/musics");
  QVERIFY(QFileInfo(data + "/musics").isDir());
  QVERIFY(!quest.create_dir_if_not_exists(data + "/musics"));
  QVERIFY(quest.create_dir_if_not_exists(data + "/sounds"));
  quest.create_dir(data + "/musics", "town");
  QVERIFY(QFileInfo(data + "/musics/town").isDir());
  QVERIFY(!quest.create_dir_if_not_exists(data + "/musics", "town"));
  QVERIFY(quest.create_dir_if_not_exists(data + "/musics", "dungeon"));
  QCOMPARE(created.count(), 0);
}

void TestQuestOperations::create_dir_errors_data() {
  QTest::addColumn<QString>("operation");
  QTest::addColumn<QString>("argument");  // Relative to the data folder, or a folder name.
  QTest::addColumn<QString>("message");   // %1: the data folder.
  // create_dir does not create missing parents.
  QTest::newRow("parent missing") << "create_dir" << "a/b" << "Cannot create folder '%1/a/b': parent folder does not exist";
  QTest::newRow("exists") << "create_dir" << "maps" << "File '%1/maps' already exists";
  // With the full-path form, the name check applies to the last path element, and the message
  // quotes only that name.
  QTest::newRow("line feed in name") << "create_dir" << "bad\nname" << "Invalid file name: 'bad\nname'";
  QTest::newRow("on a file") << "create_dir_if_not_exists" << "maps/outside.dat"
                             << "File '%1/maps/outside.dat' is not a folder";
  QTest::newRow("name with ..") << "create_dir_in" << "../escape" << "Invalid file name: '../escape'";
  QTest::newRow("name with control") << "create_dir_in" << "tab\there" << "Invalid file name: 'tab\there'";
  QTest::newRow("empty name") << "create_dir_in" << "" << "Empty file name";
  QTest::newRow("name exists") << "create_dir_in" << "outside.dat" << "File '%1/maps/outside.dat' already exists";
  // The parent given is a file, so the child name is never used.
  QTest::newRow("parent is a file") << "create_dir_in_file" << "x" << "File '%1/maps/outside.dat' is not a folder";
}

void TestQuestOperations::create_dir_errors() {
  QFETCH(QString, operation);
  QFETCH(QString, argument);
  QFETCH(QString, message);
  Quest quest(root);
  QString error;
  if (operation == "create_dir") {
    error = exception_message([&]() { quest.create_dir(data + '/' + argument); });
  } else if (operation == "create_dir_if_not_exists") {
    error = exception_message([&]() { quest.create_dir_if_not_exists(data + '/' + argument); });
  } else if (operation == "create_dir_in") {
    error = exception_message([&]() { quest.create_dir(data + "/maps", argument); });
  } else {
    error = exception_message([&]() { quest.create_dir(data + "/maps/outside.dat", argument); });
  }
  // Only messages with a %1 placeholder get the data folder filled in.
  QCOMPARE(error, message.contains("%1") ? message.arg(data) : message);
  // No failing row left a folder behind, neither a/b's parent nor anything escaping through "..".
  QVERIFY(!QFileInfo::exists(data + "/a"));
  QVERIFY(!QFileInfo::exists(root + "/escape"));
}

void TestQuestOperations::delete_dir() {
  Quest quest(root);
  // delete_dir is not recursive: a non-empty folder fails with the system's ENOTEMPTY reason and
  // keeps its files.
  QCOMPARE(exception_message([&]() { quest.delete_dir(data + "/maps/dungeon"); }),
           QString("Cannot delete folder '%1'\n%2")
               .arg(data + "/maps/dungeon", TestSupport::system_reason(ENOTEMPTY)));
  QVERIFY(QFileInfo::exists(data + "/maps/dungeon/floor_1.dat"));
  QDir().mkpath(data + "/maps/empty");
  quest.delete_dir(data + "/maps/empty");
  QVERIFY(!QFileInfo::exists(data + "/maps/empty"));
  // Already gone, so the if-exists form returns false instead of throwing.
  QVERIFY(!quest.delete_dir_if_exists(data + "/maps/empty"));
  // Deleting the empty folder touched none of the three declared maps.
  QCOMPARE(quest.get_database().get_elements(ResourceType::MAP).size(), 3);
}

// Renaming a file moves its author and license to the new relative path, clears the old entry and
// saves the database.
void TestQuestOperations::rename_file_moves_its_information() {
  Quest quest(root);
  QuestDatabase& database = quest.get_database();
  QSignalSpy renamed(&quest, &Quest::file_renamed);
  QSignalSpy authors(&database, &QuestDatabase::file_author_changed);
  const QString old_path = data + "/sprites/tree.png";
  const QString new_path = data + "/sprites/oak.png";

  quest.rename_file(old_path, new_path);
  QVERIFY(!QFileInfo::exists(old_path));
  QCOMPARE(TestSupport::read_file(new_path), QByteArray("sprites/tree.png"));
  QCOMPARE(argument_pairs(renamed), QStringList({ old_path + " -> " + new_path }));
  QCOMPARE(database.get_file_author("sprites/oak.png"), QString("Tree author"));
  QCOMPARE(database.get_file_license("sprites/oak.png"), QString("CC0"));
  QVERIFY(database.get_file_info("sprites/tree.png").is_empty());
  // file_author_changed fires for the new path first, then for the cleared old one.
  QCOMPARE(first_arguments(authors), QStringList({ "sprites/oak.png", "sprites/tree.png" }));

  // Saved: another quest object reads the moved information.
  Quest reread(root);
  QCOMPARE(reread.get_database().get_file_author("sprites/oak.png"), QString("Tree author"));
  QVERIFY(reread.get_database().get_file_info("sprites/tree.png").is_empty());

  // And it follows a second rename, into a subfolder.
  quest.rename_file(new_path, data + "/sprites/chars/oak.png");
  QCOMPARE(database.get_file_author("sprites/chars/oak.png"), QString("Tree author"));
}

void TestQuestOperations::rename_file_errors() {
  Quest quest(root);
  QSignalSpy renamed(&quest, &Quest::file_renamed);
  // Checks run in this order: the source exists, the source is not a folder, the target is free.
  // Only then does the system rename run, and its failure names the source.
  QCOMPARE(exception_message([&]() { quest.rename_file(data + "/none.png", data + "/x.png"); }),
           QString("File '%1' does not exist").arg(data + "/none.png"));
  QCOMPARE(exception_message([&]() { quest.rename_file(data + "/maps", data + "/maps2"); }),
           QString("File '%1' is a folder").arg(data + "/maps"));
  QCOMPARE(exception_message([&]() { quest.rename_file(data + "/sprites/tree.png", data + "/sprites/tree.dat"); }),
           QString("File '%1' already exists").arg(data + "/sprites/tree.dat"));
  QCOMPARE(
      exception_message([&]() { quest.rename_file(data + "/sprites/tree.png", data + "/none/tree.png"); }),
      QString("Cannot rename file '%1'\n%2")
          .arg(data + "/sprites/tree.png", TestSupport::system_reason(ENOENT)));
  // After all four failures nothing was emitted and the information is still under the old path.
  QCOMPARE(renamed.count(), 0);
  QCOMPARE(quest.get_database().get_file_author("sprites/tree.png"), QString("Tree author"));
}

void TestQuestOperations::rename_file_if_exists() {
  Quest quest(root);
  const QString old_path = data + "/sprites/tree.png";
  const QString new_path = data + "/sprites/pine.png";
  QVERIFY(quest.rename_file_if_exists(old_path, new_path));
  // The source is gone but the target exists, so the rename counts as done and returns false.
  QVERIFY(!quest.rename_file_if_exists(old_path, new_path));  // Already done.
  // With neither path existing it throws, and the message names the new path, not the old one.
  QCOMPARE(exception_message([&]() { quest.rename_file_if_exists(old_path, data + "/sprites/fir.png"); }),
           QString("File '%1' does not exist").arg(data + "/sprites/fir.png"));
}

// rename_dir moves the folder, renames the elements declared under it, keeps their descriptions
// and moves the information of the folder and of each file within it.
void TestQuestOperations::rename_dir_renames_elements_and_announces_files() {
  Quest quest(root);
  QuestDatabase& database = quest.get_database();
  QSignalSpy renamed(&quest, &Quest::file_renamed);
  QSignalSpy elements_renamed(&database, &QuestDatabase::element_renamed);
  const QString old_path = data + "/sprites/chars";
  const QString new_path = data + "/sprites/people";

  quest.rename_dir(old_path, new_path);
  QVERIFY(QFileInfo(new_path + "/sub/deep.png").isFile());
  QVERIFY(!QFileInfo::exists(old_path));

  // The folder first, then each file that moved with it.
  QCOMPARE(argument_pairs(renamed),
           QStringList({ old_path + " -> " + new_path, old_path + "/hero.dat -> " + new_path + "/hero.dat",
                         old_path + "/hero.png -> " + new_path + "/hero.png",
                         old_path + "/npc.dat -> " + new_path + "/npc.dat",
                         old_path + "/sub/deep.png -> " + new_path + "/sub/deep.png" }));

  QCOMPARE(database.get_elements(ResourceType::SPRITE), QStringList({ "people/hero", "people/npc", "tree" }));
  QCOMPARE(database.get_description(ResourceType::SPRITE, "people/hero"), QString("Hero"));
  // Two sprites lived under chars, so two element_renamed signals.
  QCOMPARE(elements_renamed.count(), 2);
  QCOMPARE(database.get_file_author("sprites/people"), QString("Folder author"));
  QCOMPARE(database.get_file_author("sprites/people/hero.png"), QString("Hero author"));
  QCOMPARE(database.get_file_license("sprites/people/npc.dat"), QString("GPL"));
  QVERIFY(database.get_file_info("sprites/chars").is_empty());
  QVERIFY(database.get_file_info("sprites/chars/hero.png").is_empty());

  Quest reread(root);
  QVERIFY(reread.get_database().exists(ResourceType::SPRITE, "people/npc"));
  QCOMPARE(reread.get_database().get_file_author("sprites/people/hero.png"), QString("Hero author"));

  // The source must be a folder, and the target must not exist.
  QCOMPARE(exception_message([&]() { quest.rename_dir(data + "/sprites/tree.png", data + "/sprites/x"); }),
           QString("File '%1' is not a folder").arg(data + "/sprites/tree.png"));
  QCOMPARE(exception_message([&]() { quest.rename_dir(new_path, data + "/maps"); }),
           QString("File '%1' already exists").arg(data + "/maps"));
}

// A map is declared at cave/floor_1 with no file behind it, where dungeon/floor_1 will land once
// dungeon is renamed to cave.
void TestQuestOperations::rename_dir_replaces_colliding_declaration() {
  Quest quest(root);
  QuestDatabase& database = quest.get_database();
  QVERIFY(database.add(ResourceType::MAP, "cave/floor_1", "Stale"));
  QSignalSpy removed(&database, &QuestDatabase::element_removed);

  quest.rename_dir(data + "/maps/dungeon", data + "/maps/cave");
  QCOMPARE(database.get_elements(ResourceType::MAP), QStringList({ "cave/floor_1", "cave/floor_2", "outside" }));
  // The stale declaration and its description "Stale" are replaced by the moved element, which had
  // no description. One element_removed is sent for it.
  QCOMPARE(database.get_description(ResourceType::MAP, "cave/floor_1"), QString());
  QCOMPARE(removed.count(), 1);
  QCOMPARE(database.get_file_author("maps/cave/floor_1.dat"), QString("Map author"));
}

void TestQuestOperations::delete_file() {
  Quest quest(root);
  QSignalSpy deleted(&quest, &Quest::file_deleted);
  // The folder check comes before the existence check. Both fail without deleting anything.
  QCOMPARE(exception_message([&]() { quest.delete_file(data + "/maps/dungeon"); }),
           QString("File '%1' is a folder").arg(data + "/maps/dungeon"));
  QCOMPARE(exception_message([&]() { quest.delete_file(data + "/none.dat"); }),
           QString("File '%1' does not exist").arg(data + "/none.dat"));

  quest.delete_file(data + "/sprites/tree.png");
  QVERIFY(!QFileInfo::exists(data + "/sprites/tree.png"));
  QCOMPARE(first_arguments(deleted), QStringList({ data + "/sprites/tree.png" }));
  QVERIFY(quest.get_database().get_file_info("sprites/tree.png").is_empty());
  // The information was cleared and saved, as a fresh Quest reading from disk also finds it empty.
  QVERIFY(Quest(root).get_database().get_file_info("sprites/tree.png").is_empty());
  QVERIFY(!quest.delete_file_if_exists(data + "/sprites/tree.png"));
  // tree.dat exists since init, so this returns true; the previous line's file is already gone.
  QVERIFY(quest.delete_file_if_exists(data + "/sprites/tree.dat"));
}

// Recursive delete emits file_deleted for each file but not for the folders. It removes the
// elements declared under the folder and their file information, and saves.
void TestQuestOperations::delete_dir_recursive() {
  Quest quest(root);
  QuestDatabase& database = quest.get_database();
  QSignalSpy deleted(&quest, &Quest::file_deleted);
  QSignalSpy removed(&database, &QuestDatabase::element_removed);

  quest.delete_dir_recursive(data + "/maps/dungeon");
  QVERIFY(!QFileInfo::exists(data + "/maps/dungeon"));
  QCOMPARE(first_arguments(deleted),
           QStringList({ data + "/maps/dungeon/floor_1.dat", data + "/maps/dungeon/floor_1.lua",
                         data + "/maps/dungeon/floor_2.dat" }));
  QCOMPARE(database.get_elements(ResourceType::MAP), QStringList({ "outside" }));
  // Both dungeon maps were removed, and outside keeps its information.
  QCOMPARE(removed.count(), 2);
  QVERIFY(database.get_file_info("maps/dungeon/floor_1.dat").is_empty());
  QCOMPARE(database.get_file_author("maps/outside.dat"), QString("Outside author"));
  QCOMPARE(Quest(root).get_database().get_elements(ResourceType::MAP), QStringList({ "outside" }));

  // Already gone, so it returns false; a file path throws instead.
  QVERIFY(!quest.delete_dir_recursive_if_exists(data + "/maps/dungeon"));
  QCOMPARE(exception_message([&]() { quest.delete_dir_recursive(data + "/maps/outside.dat"); }),
           QString("File '%1' is not a folder").arg(data + "/maps/outside.dat"));
}

void TestQuestOperations::delete_dir_recursive_does_not_follow_links() {
  // A folder of the quest holds a link to a folder outside it, and one to its own parent.
  const QString outside = dir->path() + "/shared";
  TestSupport::write_file(outside + "/keep.png", "keep");
  // shared points outside the quest, and loop points back at sprites. If either link were
  // followed, keep.png or sprites/tree.png would be deleted.
  QVERIFY(QFile::link(outside, data + "/sprites/chars/shared"));
  QVERIFY(QFile::link(data + "/sprites", data + "/sprites/chars/loop"));

  Quest quest(root);
  QSignalSpy deleted(&quest, &Quest::file_deleted);
  quest.delete_dir_recursive(data + "/sprites/chars");
  QVERIFY(!QFileInfo::exists(data + "/sprites/chars"));
  QCOMPARE(TestSupport::read_file(outside + "/keep.png"), QByteArray("keep"));
  QVERIFY(QFileInfo::exists(data + "/sprites/tree.png"));
  // The link itself is reported as deleted, never the files behind it.
  QVERIFY(first_arguments(deleted).contains(data + "/sprites/chars/shared"));
  QVERIFY(!first_arguments(deleted).contains(data + "/sprites/chars/shared/keep.png"));

  // A link to a folder given as the tree itself: only the link goes.
  QVERIFY(QFile::link(outside, data + "/sprites/link"));
  // Called on a link to a folder, only the link is removed; the target's content stays.
  quest.delete_dir_recursive(data + "/sprites/link");
  QVERIFY(!QFileInfo(data + "/sprites/link").isSymLink());
  QCOMPARE(TestSupport::read_file(outside + "/keep.png"), QByteArray("keep"));
}

// For a path outside the quest, the if-exists forms return false instead of deleting, and
// create_file_if_not_exists throws.
void TestQuestOperations::if_exists_forms_outside_the_quest() {
  const QString sibling = dir->path() + "/quest2";
  TestSupport::write_file(sibling + "/file.txt", "sibling");
  Quest quest(root);
  QVERIFY(!quest.delete_file_if_exists(sibling + "/file.txt"));
  QVERIFY(!quest.delete_dir_if_exists(sibling));
  QVERIFY(!quest.delete_dir_recursive_if_exists(sibling));
  // Here data is dir/quest/data, so "../.." leads back to dir, and the path names the sibling
  // quest2; the ".." form is not let through.
  QVERIFY(!quest.delete_dir_recursive_if_exists(data + "/../../quest2"));
  QCOMPARE(exception_message([&]() { quest.create_file_if_not_exists(sibling + "/file.txt"); }),
           QString("File '%1' is not in this quest").arg(sibling + "/file.txt"));
  QCOMPARE(TestSupport::read_file(sibling + "/file.txt"), QByteArray("sibling"));
}

VELMORA_TEST_MAIN_CORE(TestQuestOperations)
#include "test_quest_operations.moc"
