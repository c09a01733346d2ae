// Creating the files of a new quest: a copy of the installed initial quest, or an empty quest.
#include "core/editor_exception.h"
#include "core/file_tools.h"
#include "core/new_quest_builder.h"
#include "core/quest.h"
#include "core/quest_properties.h"
#include "quest_fixture.h"

#include <velmora/file_tools.h>
#include <velmora/map_data.h>
#include <velmora/quest_database.h>
#include <velmora/quest_properties.h>
#include <velmora/sprite_data.h>
#include <velmora/tileset_data.h>

#include <QRegularExpression>
#include <QTemporaryDir>

#include <cerrno>

using namespace VelmoraEditor;
using TestSupport::list_files;
using NewQuestBuilder::NewQuestConfig;

namespace {

// The eleven resource folders expected under data/ after both the copy mode and the empty mode.
const QStringList resource_folders = { "maps", "tilesets", "sprites", "musics", "sounds", "items",
                                       "enemies", "entities", "languages", "fonts", "shaders" };

// A lowercase version-4 UUID: the third group starts with the version digit 4, and the fourth
// group starts with a variant digit 8, 9, a or b.
const QRegularExpression uuid_v4(
    "^[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}$");

// In these tests, contents_mode 0 copies the installed initial quest and 1 builds an empty quest.
// The values 2 and 7 are used further down to complete an existing folder.
NewQuestConfig make_config(int contents_mode, const QString& quest_path, const QString& title) {
  NewQuestConfig config;
  config.contents_mode = contents_mode;
  config.quest_path = quest_path;
  config.title = title;
  return config;
}

QString create_and_get_error(const NewQuestConfig& config) {
  // Runs the builder and returns the message of what it throws, so that a row can compare it with
  // the expected text.
  return TestSupport::exception_message([&] { NewQuestBuilder::create_initial_quest_files(config); });
}

/** Whether a data file reads through the engine and writes back byte-identical. */
template<typename Data>
bool reads_and_writes_back(const QString& path) {
  // The engine's API takes std::string paths, so the path is encoded with Qt's local file-name
  // encoding.
  const std::string file_name = QFile::encodeName(path).toStdString();
  std::string content;
  std::string error;
  Data data;
  std::string written;
  // The raw bytes are read first and kept in content. The engine then parses the same file, and
  // its last error is printed if either step fails.
  if (!Velmora::FileTools::read_file(file_name, content, error) || !data.import_from_file(file_name)) {
    qWarning("%s", data.get_last_error().to_string().c_str());
    return false;
  }
  // Export must succeed and give exactly the bytes on disk, so the file is in the layout the
  // engine itself writes.
  return data.export_to_buffer(written) && written == content;
}

}  // namespace

class TestNewQuestBuilder : public QObject {
  Q_OBJECT

private slots:
  void init();
  void new_config_copies_the_initial_quest();
  void empty_quest_data();
  void empty_quest();
  void initial_quest_data();
  void initial_quest();
  void each_quest_gets_its_own_write_dir();
  void existing_resource_folders_are_kept();
  void other_contents_mode_only_completes_the_folder();
  void refusals_data();
  void refusals();
  void resource_list_that_cannot_be_created_is_an_error();

private:
  // Qt Test calls init before each test case, which replaces this pointer and destroys the
  // previous temporary folder, so each case starts empty.
  std::unique_ptr<QTemporaryDir> dir;
};

void TestNewQuestBuilder::init() {
  dir = std::make_unique<QTemporaryDir>();
  QVERIFY(dir->isValid());
}

void TestNewQuestBuilder::new_config_copies_the_initial_quest() {
  const NewQuestConfig config;
  // A default config is the copy mode, with no path and no title.
  QCOMPARE(config.contents_mode, 0);
  QVERIFY(config.quest_path.isEmpty());
  QVERIFY(config.title.isEmpty());
}

void TestNewQuestBuilder::empty_quest_data() {
  QTest::addColumn<QString>("title");
  // Every title holds characters that must be escaped or quoted when written into quest.dat. The
  // "lua brackets" row would close a long-bracket string, so the title only reads back unchanged
  // if it was written safely.
  QTest::newRow("plain") << "My quest";
  QTest::newRow("quotes") << "The \"Big\" Adventure";
  QTest::newRow("backslashes") << "C:\\Quests\\ one \\\" two";
  QTest::newRow("line feeds") << "First line\nSecond line\n";
  QTest::newRow("unicode") << QString::fromUtf8("Légende — 日本");
  QTest::newRow("lua brackets") << "]] end os.exit() --[[";
}

void TestNewQuestBuilder::empty_quest() {
  QFETCH(QString, title);

  // Neither "parent" nor "missing" exists yet, so the builder must create the whole chain of
  // folders.
  const QString quest_path = dir->filePath("parent/missing/quest");
  NewQuestBuilder::create_initial_quest_files(make_config(1, quest_path, title));

  const QString data = quest_path + "/data";
  QStringList expected_folders = resource_folders;
  expected_folders.sort();
  // Exactly the eleven folders exist, and nothing else, compared by name in sorted order.
  QCOMPARE(QDir(data).entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name), expected_folders);
  QCOMPARE(list_files(data), QStringList({ "project_db.dat", "quest.dat" }));
  // The resource list exists but is zero bytes long: an empty quest declares nothing.
  QCOMPARE(TestSupport::read_file(data + "/project_db.dat"), QByteArray());

  // Read back through the engine, the title is exactly the one given.
  Velmora::QuestProperties properties;
  QVERIFY(properties.import_from_file(QFile::encodeName(data + "/quest.dat").toStdString()));
  QCOMPARE(QString::fromStdString(properties.get_title()), title);
  QCOMPARE(QString::fromStdString(properties.get_velmora_version()), QString("2.0"));
  QVERIFY(uuid_v4.match(QString::fromStdString(properties.get_quest_write_dir())).hasMatch());

  // The editor's own Quest must also open the new folder, pass check_version and read the same
  // title.
  Quest quest(quest_path);
  quest.check_version();
  QCOMPARE(quest.get_properties().get_title(), title);
}

void TestNewQuestBuilder::initial_quest_data() {
  QTest::addColumn<QString>("title");
  QTest::newRow("plain") << "My quest";
  QTest::newRow("quotes and line feed") << "A \"quoted\"\\ title\non two lines";
}

void TestNewQuestBuilder::initial_quest() {
  QFETCH(QString, title);

  const QString assets = FileTools::get_assets_path();
  // This test needs the installed assets, and it fails with this message if none are found.
  QVERIFY2(!assets.isEmpty(), "no assets folder");
  const QString initial_data = assets + "/initial_quest/data";

  const QString quest_path = dir->filePath("quest");
  NewQuestBuilder::create_initial_quest_files(make_config(0, quest_path, title));
  const QString data = quest_path + "/data";

  // Everything of the initial quest is there, unchanged but the properties.
  const QStringList files = list_files(data);
  // The same set of files is copied, and each file but quest.dat is byte-identical to its source.
  QCOMPARE(files, list_files(initial_data));
  for (const QString& file : files) {
    if (file != "quest.dat") {
      QCOMPARE(TestSupport::read_file(data + '/' + file), TestSupport::read_file(initial_data + '/' + file));
    }
  }
  for (const QString& folder : resource_folders) {
    QVERIFY2(QFileInfo(data + '/' + folder).isDir(), qPrintable(folder));
  }

  Quest quest(quest_path);
  quest.check_version();
  QCOMPARE(quest.get_properties().get_title(), title);
  QVERIFY(uuid_v4.match(quest.get_properties().get_write_dir()).hasMatch());
  // The copy gets a fresh write directory, different from the one the initial quest itself
  // declares.
  QVERIFY(quest.get_properties().get_write_dir() !=
          QuestProperties(*std::make_unique<Quest>(assets + "/initial_quest")).get_write_dir());
  // The properties the initial quest had besides are kept.
  QCOMPARE(quest.get_properties().get_normal_quest_size(), QSize(320, 240));

  // The initial quest is a quest of its own: its elements are declared and
  // every data file is valid engine data, in the layout the engine writes.
  const QuestDatabase& resources = quest.get_database();
  // The copied resource list declares one element of each kind the template holds, and the checks
  // below open each of them.
  QCOMPARE(resources.get_elements(ResourceType::MAP), QStringList({ "first_map" }));
  QCOMPARE(resources.get_elements(ResourceType::TILESET), QStringList({ "overworld" }));
  QCOMPARE(resources.get_elements(ResourceType::SPRITE), QStringList({ "hero" }));
  QCOMPARE(resources.get_elements(ResourceType::LANGUAGE), QStringList({ "en" }));
  QVERIFY(reads_and_writes_back<Velmora::QuestDatabase>(quest.get_resource_list_path()));
  QVERIFY(reads_and_writes_back<Velmora::MapData>(quest.get_map_data_file_path("first_map")));
  QVERIFY(reads_and_writes_back<Velmora::TilesetData>(quest.get_tileset_data_file_path("overworld")));
  QVERIFY(reads_and_writes_back<Velmora::SpriteData>(quest.get_sprite_path("hero")));
  QVERIFY(QFileInfo(quest.get_map_script_path("first_map")).isFile());
  QVERIFY(QFileInfo(quest.get_main_script_path()).isFile());
  QVERIFY(QFileInfo(quest.get_dialogs_path("en")).size() > 0);
  QVERIFY(QFileInfo(quest.get_strings_path("en")).size() > 0);

  Velmora::MapData map;
  QVERIFY(map.import_from_file(QFile::encodeName(quest.get_map_data_file_path("first_map")).toStdString()));
  // The map refers to the "overworld" tileset, whose tiles image must load as a valid image.
  QCOMPARE(QString::fromStdString(map.get_tileset_id()), QString("overworld"));
  const QImage tiles(quest.get_tileset_tiles_image_path("overworld"));
  QVERIFY(!tiles.isNull());
  const QImage hero(quest.get_sprite_image_path("hero.png"));
  QVERIFY(!hero.isNull());
}

void TestNewQuestBuilder::each_quest_gets_its_own_write_dir() {
  QStringList write_dirs;
  // Two quests per mode, all with the same title. Each path index is taken before appending,
  // giving quest_0 to quest_3.
  for (const int mode : { 0, 0, 1, 1 }) {
    const QString quest_path = dir->filePath(QString("quest_%1").arg(write_dirs.size()));
    NewQuestBuilder::create_initial_quest_files(make_config(mode, quest_path, "Same title"));
    write_dirs << Quest(quest_path).get_properties().get_write_dir();
  }
  write_dirs.removeDuplicates();
  // Four distinct UUIDs remain after removing duplicates, so neither the mode nor the title makes
  // write directories repeat.
  QCOMPARE(write_dirs.size(), 4);
}

void TestNewQuestBuilder::existing_resource_folders_are_kept() {
  // A folder holding only a quest's data with a few resource folders, in any mode but the two.
  const QString quest_path = QuestFixture::make_quest(dir->filePath("quest"));
  // A file already present in a resource folder must survive the builder untouched.
  TestSupport::write_file(quest_path + "/data/maps/old.dat", "properties{}\n");
  QVERIFY(QDir().mkpath(quest_path + "/data/sounds"));

  // Mode 2 is neither copy nor empty: the existing maps and sounds folders are kept, and the other
  // nine are added.
  NewQuestBuilder::create_initial_quest_files(make_config(2, quest_path, "Kept"));
  QCOMPARE(TestSupport::read_file(quest_path + "/data/maps/old.dat"), QByteArray("properties{}\n"));
  for (const QString& folder : resource_folders) {
    QVERIFY2(QFileInfo(quest_path + "/data/" + folder).isDir(), qPrintable(folder));
  }
}

void TestNewQuestBuilder::other_contents_mode_only_completes_the_folder() {
  const QString quest_path = QuestFixture::make_quest(dir->filePath("quest"), QuestFixture::element("map", "m"));
  // With mode 7 the existing resource list, with its map "m", is kept, and only the title becomes
  // "Renamed".
  NewQuestBuilder::create_initial_quest_files(make_config(7, quest_path, "Renamed"));
  const Quest quest(quest_path);
  QCOMPARE(quest.get_properties().get_title(), QString("Renamed"));
  QCOMPARE(quest.get_database().get_elements(ResourceType::MAP), QStringList({ "m" }));
}

void TestNewQuestBuilder::refusals_data() {
  QTest::addColumn<int>("contents_mode");
  // A trailing '/' means a folder, "!file" means that the quest path lies under a regular file,
  // and any other value names a file to create.
  QTest::addColumn<QString>("existing");  // What the quest folder holds first.
  QTest::addColumn<QString>("message");

  // The empty mode refuses a data folder or data file that already exists, with the system reason
  // for EEXIST. The copy mode refuses with its own message.
  QTest::newRow("empty quest over a data folder")
      << 1 << "data/"
      << "Could not create data directory.\n" + TestSupport::system_reason(EEXIST);
  QTest::newRow("empty quest over a data file")
      << 1 << "data"
      << "Could not create data directory.\n" + TestSupport::system_reason(EEXIST);
  // %1 is replaced by the quest path in refusals.
  QTest::newRow("initial quest over a data folder")
      << 0 << "data/" << "Destination already exists: '%1/data'";
  QTest::newRow("quest folder under a file")
      << 1 << "!file"
      << "Cannot create folder '%1'\n" + TestSupport::system_reason(ENOTDIR);
}

void TestNewQuestBuilder::refusals() {
  QFETCH(int, contents_mode);
  QFETCH(QString, existing);
  QFETCH(QString, message);

  QString quest_path = dir->filePath("quest");
  if (existing == "!file") {
    TestSupport::write_file(dir->filePath("file"), "not a folder");
    // "file" is a regular file, so creating "file/quest" fails with ENOTDIR.
    quest_path = dir->filePath("file/quest");
  } else if (existing.endsWith('/')) {
    // quest/data/ is created with keep.txt inside, so there is something the builder must not
    // remove.
    QVERIFY(QDir().mkpath(quest_path + '/' + existing));
    TestSupport::write_file(quest_path + "/data/keep.txt", "mine");
  } else {
    TestSupport::write_file(quest_path + '/' + existing, "mine");
  }

  // The refusal must be exactly this message.
  QCOMPARE(create_and_get_error(make_config(contents_mode, quest_path, "Refused")), message.arg(quest_path));
  // Nothing of what was there is touched.
  if (existing.endsWith('/')) {
    QCOMPARE(list_files(quest_path + "/data"), QStringList({ "keep.txt" }));
  } else if (existing == "data") {
    QCOMPARE(TestSupport::read_file(quest_path + "/data"), QByteArray("mine"));
  }
}

void TestNewQuestBuilder::resource_list_that_cannot_be_created_is_an_error() {
  // A folder whose path is so long that "data/quest.dat" can be made in it
  // but "data/project_db.dat" goes beyond the longest path of the system.
  QString quest_path = QDir(dir->path()).canonicalPath();
  // 4096 is the Linux PATH_MAX, which counts the final NUL, so a path may hold at most 4095
  // characters. "/data/project_db.dat" is 20 characters, so wanted_size is 4078. This gives 4078 +
  // 15 = 4093 characters for "/data/quest.dat", which fits, and 4078 + 20 = 4098 for the resource
  // list, which does not.
  const int wanted_size = 4096 - int(std::string("/data/project_db.dat").size()) + 2;
  while (quest_path.size() < wanted_size) {
    // The slash is counted, so the last component ends exactly on wanted_size. For example, at
    // 4000 characters, missing is 77 and "/" plus 77 'q' reaches 4078. Components stay at 200
    // characters or fewer, and at least one 'q' is added, so the loop always advances.
    const int missing = wanted_size - int(quest_path.size()) - 1;
    quest_path += '/' + QString(std::min(200, std::max(1, missing)), 'q');
  }
  QCOMPARE(quest_path.size(), wanted_size);
  QVERIFY(QDir().mkpath(quest_path));

  QCOMPARE(create_and_get_error(make_config(1, quest_path, "Too deep")),
           "Could not create resource list.\n" + TestSupport::system_reason(ENAMETOOLONG));
  // quest.dat was written before the failure and is left in place.
  QVERIFY(QFileInfo(quest_path + "/data/quest.dat").isFile());
}

VELMORA_TEST_MAIN_CORE(TestNewQuestBuilder)
#include "test_new_quest_builder.moc"
