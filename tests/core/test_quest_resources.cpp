// Resource elements as a whole (create, rename, delete), new map files and
// sprites made from an image.
#include "core/editor_exception.h"
#include "core/editor_settings.h"
#include "core/quest.h"
#include "core/quest_fixture.h"

#include <velmora/map_data.h>
#include <velmora/sprite_data.h>

#include <QDirIterator>
#include <QImage>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <cerrno>

using namespace VelmoraEditor;
using TestSupport::exception_message;

// Lets ResourceType be stored in a QVariant, which QTest::addColumn and QFETCH need for the
// data-driven rows below.
Q_DECLARE_METATYPE(ResourceType)

namespace {

using FileInfo = QuestDatabase::FileInfo;

/** Every file and folder under the data folder, relative to it, sorted; folders end with "/". */
QStringList list_entries(const QString& data_path) {
  QStringList entries;
  QDirIterator it(data_path, QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
  while (it.hasNext()) {
    const QString path = it.next();
    // mid(size + 1) drops the data path and its slash, so "<data>/maps/m.dat" becomes "maps/m.dat"
    // and a folder becomes "maps/".
    entries << path.mid(data_path.size() + 1) + (it.fileInfo().isDir() ? "/" : "");
  }
  // Sorting makes comparisons independent of the order in which QDirIterator visits entries.
  entries.sort();
  return entries;
}

// Turns one argument of every spied signal into a path relative to data_path. The argument index
// selects which one, for example 1 for the destination of file_renamed.
QStringList relative(const QList<QList<QVariant>>& signals_, const QString& data_path, int argument = 0) {
  QStringList paths;
  for (const QList<QVariant>& arguments : signals_) {
    paths << arguments.at(argument).toString().mid(data_path.size() + 1);
  }
  return paths;
}

// Reads a map file through the engine library. qFatal stops the whole run on failure because
// QVERIFY can only return from a void function.
Velmora::MapData read_map(const QString& path) {
  Velmora::MapData map;
  // encodeName gives the local 8-bit file name that the std::string API expects.
  if (!map.import_from_file(QFile::encodeName(path).toStdString())) {
    qFatal("cannot read back %s", qPrintable(path));
  }
  return map;
}

Velmora::SpriteData read_sprite(const QString& path) {
  Velmora::SpriteData sprite;
  if (!sprite.import_from_file(QFile::encodeName(path).toStdString())) {
    qFatal("cannot read back %s", qPrintable(path));
  }
  return sprite;
}

// Creates the parent folders, then saves an ARGB32 image of the given size filled with one colour.
// QVERIFY here fails the current test but returns only from this helper.
void write_image(const QString& path, const QSize& size) {
  QDir().mkpath(QFileInfo(path).path());
  QImage image(size, QImage::Format_ARGB32);
  image.fill(Qt::darkGreen);
  QVERIFY(image.save(path));
}

}  // namespace

// init builds a fresh quest for every test and cleanup destroys it, so no test sees another's
// files or declarations.
class TestQuestResources : public QObject {
  Q_OBJECT

private slots:
  void init();
  void cleanup();

  void create_element_data();
  void create_element();
  void create_element_records_file_info();
  void create_element_refusals_data();
  void create_element_refusals();
  void create_element_completes_what_is_missing();

  void new_map_data();
  void new_map();
  void new_map_failures();

  void sprite_from_image();
  void sprite_from_image_refusals_data();
  void sprite_from_image_refusals();

  void rename_element_data();
  void rename_element();
  void rename_refusals_data();
  void rename_refusals();
  void rename_completes_an_interrupted_rename();

  void delete_element_data();
  void delete_element();

private:
  // The quest's data folder, worked out from root each time it is needed.
  QString data() const { return root + "/data"; }

  std::unique_ptr<QTemporaryDir> dir;
  QString root;
  // Held by pointer so cleanup can destroy the quest before the deferred deletes are delivered.
  std::unique_ptr<Quest> quest;
};

void TestQuestResources::init() {
  dir = std::make_unique<QTemporaryDir>();
  QVERIFY(dir->isValid());
  root = QuestFixture::make_quest(dir->filePath("quest"));
  TestSupport::write_file(root + "/data/quest.dat",
                          "quest{\n  velmora_version = \"2.0\",\n  normal_quest_size = \"640x480\",\n}\n\n");
  quest = std::make_unique<Quest>(root);
  // Script files are then written from a template rather than empty; create_element checks a map
  // script's text.
  EditorSettings().set_value(EditorSettings::create_scripts_with_default_code, true);
}

void TestQuestResources::cleanup() {
  quest.reset();
  // Delivers pending deleteLater events, so objects scheduled for deletion are freed before the
  // next init.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// ---------------------------------------------------------------- Creating

void TestQuestResources::create_element_data() {
  QTest::addColumn<ResourceType>("type");
  QTest::addColumn<QString>("id");
  QTest::addColumn<QStringList>("made");  // Files and folders made under the data folder.

  // A map makes its folder, its data file and its script. A music, a sound or a font makes only
  // its folder.
  QTest::newRow("map") << ResourceType::MAP << "m" << QStringList({ "maps/", "maps/m.dat", "maps/m.lua" });
  QTest::newRow("tileset") << ResourceType::TILESET << "t" << QStringList({ "tilesets/", "tilesets/t.dat" });
  QTest::newRow("sprite") << ResourceType::SPRITE << "s" << QStringList({ "sprites/", "sprites/s.dat" });
  QTest::newRow("music") << ResourceType::MUSIC << "mu" << QStringList({ "musics/" });
  QTest::newRow("sound") << ResourceType::SOUND << "so" << QStringList({ "sounds/" });
  QTest::newRow("item") << ResourceType::ITEM << "i" << QStringList({ "items/", "items/i.lua" });
  QTest::newRow("enemy") << ResourceType::ENEMY << "e" << QStringList({ "enemies/", "enemies/e.lua" });
  QTest::newRow("custom entity") << ResourceType::ENTITY << "c" << QStringList({ "entities/", "entities/c.lua" });
  // A language makes a whole tree: its folder with images and text subfolders, plus the dialogs
  // and strings files.
  QTest::newRow("language") << ResourceType::LANGUAGE << "fr"
                            << QStringList({ "languages/", "languages/fr/", "languages/fr/images/",
                                             "languages/fr/text/", "languages/fr/text/dialogs.dat",
                                             "languages/fr/text/strings.dat" });
  QTest::newRow("font") << ResourceType::FONT << "f" << QStringList({ "fonts/" });
  QTest::newRow("shader") << ResourceType::SHADER << "sh" << QStringList({ "shaders/", "shaders/sh.dat" });
  // An id with a slash goes into a subfolder; the test makes that subfolder first, so only the
  // file is new.
  QTest::newRow("in a subfolder") << ResourceType::SPRITE << "npc/guard"
                                  << QStringList({ "sprites/", "sprites/npc/", "sprites/npc/guard.dat" });
}

void TestQuestResources::create_element() {
  QFETCH(ResourceType, type);
  QFETCH(QString, id);
  QFETCH(QStringList, made);

  // The folders are made before the "before" listing, so they do not count as made by the call.
  if (id.contains('/')) {
    QVERIFY(QDir().mkpath(data() + "/sprites/npc"));
  }
  const QStringList before = list_entries(data());
  QSignalSpy created(quest.get(), &Quest::file_created);

  quest->create_resource_element(type, id, "A description", FileInfo(), FileInfo());

  // Once every entry that was already present is removed, what remains is exactly what the call
  // made.
  QStringList after = list_entries(data());
  for (const QString& entry : before) {
    after.removeOne(entry);
  }
  // These two folders existed before the call because of the mkpath above, so they are not
  // expected as made.
  if (id.contains('/')) {
    made.removeAll("sprites/");
    made.removeAll("sprites/npc/");
  }
  QCOMPARE(after, made);

  // file_created announces files but not folders, in the same order in which they are listed in
  // made.
  QStringList made_files;
  for (const QString& entry : made) {
    if (!entry.endsWith('/')) {
      made_files << entry;
    }
  }
  QCOMPARE(relative(created, data()), made_files);

  QVERIFY(quest->get_database().exists(type, id));
  QCOMPARE(quest->get_database().get_description(type, id), QString("A description"));
  // Passing an empty FileInfo for both data and script must record no file information at all.
  QVERIFY(quest->get_database().get_all_file_info().isEmpty());
  // Declared on disk too.
  QVERIFY(Quest(root).get_database().exists(type, id));

  // A script made from its template names its element.
  if (type == ResourceType::MAP) {
    // The template's text must contain "map " followed by the id.
    QVERIFY(TestSupport::read_file(quest->get_map_script_path(id)).contains("map " + id.toUtf8()));
  }
}

void TestQuestResources::create_element_records_file_info() {
  const FileInfo data_info{ "Ann", "CC0" };
  const FileInfo script_info{ "Bob", "GPL-3.0" };
  quest->create_resource_element(ResourceType::MAP, "m", "Map", data_info, script_info);
  quest->create_resource_element(ResourceType::TILESET, "t", "Tileset", data_info, script_info);
  // A music has no script, so giving it only script information records nothing, and the sound
  // with no information records nothing either.
  quest->create_resource_element(ResourceType::MUSIC, "mu", "Music", FileInfo(), script_info);
  quest->create_resource_element(ResourceType::SOUND, "so", "Sound", FileInfo(), FileInfo());

  const QMap<QString, FileInfo> expected = {
    { "maps/m.dat", data_info },
    { "maps/m.lua", script_info },
    // Every file of the element, also those the editor does not make.
    { "tilesets/t.dat", data_info },
    { "tilesets/t.tiles.png", data_info },
    { "tilesets/t.entities.png", data_info },
    // A music is no script: with only a script author it records nothing.
  };
  // The information is read through a fresh Quest, so it must have been saved to disk.
  const QMap<QString, FileInfo> recorded = Quest(root).get_database().get_all_file_info();
  // Comparing the keys first shows that no unexpected file was recorded; the loop then checks each
  // value, and its message names the failing file.
  QCOMPARE(recorded.keys(), expected.keys());
  for (auto it = expected.cbegin(); it != expected.cend(); ++it) {
    QVERIFY2(recorded.value(it.key()) == it.value(), qPrintable(it.key()));
  }
}

void TestQuestResources::create_element_refusals_data() {
  QTest::addColumn<ResourceType>("type");
  QTest::addColumn<QString>("id");
  QTest::addColumn<QString>("message");

  QTest::newRow("empty id") << ResourceType::MAP << "" << "Empty file name";
  // ".." would take the file out of the sprites folder, so the id is refused as a file name.
  QTest::newRow("id leaving its folder") << ResourceType::SPRITE << "../quest" << "Invalid file name: '../quest'";
  QTest::newRow("id with a line feed") << ResourceType::ITEM << "a\nb" << "Invalid file name: 'a\nb'";
  // The maps/forest folder does not exist, so the file cannot be created. The %1 is replaced by
  // the data folder, and the second line is the ENOENT reason.
  QTest::newRow("map in a missing subfolder")
      << ResourceType::MAP << "forest/m"
      << "Cannot create file '%1/maps/forest/m.dat'\n" + TestSupport::system_reason(ENOENT);
  // "hero" and "theme" are declared by the test before each row runs, so creating them again is
  // refused.
  QTest::newRow("declared sprite") << ResourceType::SPRITE << "hero" << "Resource 'hero' already exists";
  QTest::newRow("declared music") << ResourceType::MUSIC << "theme" << "Resource 'theme' already exists";
}

void TestQuestResources::create_element_refusals() {
  QFETCH(ResourceType, type);
  QFETCH(QString, id);
  QFETCH(QString, message);

  quest->create_resource_element(ResourceType::SPRITE, "hero", "Hero", FileInfo(), FileInfo());
  quest->create_resource_element(ResourceType::MUSIC, "theme", "Theme", FileInfo(), FileInfo());
  // Snapshot of the resource list, so any refusal must be shown to leave it byte for byte
  // unchanged.
  const QByteArray resource_list = TestSupport::read_file(quest->get_resource_list_path());

  // The expected message has %1 filled in only when it contains the placeholder.
  QCOMPARE(exception_message([&] {
             quest->create_resource_element(type, id, "New", FileInfo{ "A", "B" }, FileInfo());
           }),
           message.contains("%1") ? message.arg(data()) : message);
  QCOMPARE(TestSupport::read_file(quest->get_resource_list_path()), resource_list);
  // A refused duplicate must not replace the existing description.
  QCOMPARE(quest->get_database().get_description(ResourceType::SPRITE, "hero"), QString("Hero"));
}

void TestQuestResources::create_element_completes_what_is_missing() {
  quest->create_resource_element(ResourceType::MAP, "m", "Map", FileInfo(), FileInfo());
  const QByteArray map_file = TestSupport::read_file(quest->get_map_data_file_path("m"));
  // Removes only the script, so the data file is the one part still present.
  QVERIFY(QFile::remove(quest->get_map_script_path("m")));

  QSignalSpy created(quest.get(), &Quest::file_created);
  // Creating an id that is already declared does not throw: only the missing script is made and
  // announced, the data file keeps its bytes, and the first description stays.
  quest->create_resource_element(ResourceType::MAP, "m", "Other description", FileInfo(), FileInfo());
  QCOMPARE(relative(created, data()), QStringList({ "maps/m.lua" }));
  QCOMPARE(TestSupport::read_file(quest->get_map_data_file_path("m")), map_file);
  // Already declared: the description stays.
  QCOMPARE(quest->get_database().get_description(ResourceType::MAP, "m"), QString("Map"));

  // Files already there are declared as they are.
  TestSupport::write_file(data() + "/sprites/old.dat", "default_animation{ name = \"\" }\n");
  // A sprite whose data file is already on disk is declared, and its existing content is left as
  // it was.
  quest->create_resource_element(ResourceType::SPRITE, "old", "Old", FileInfo(), FileInfo());
  QVERIFY(quest->get_database().exists(ResourceType::SPRITE, "old"));
  QCOMPARE(TestSupport::read_file(data() + "/sprites/old.dat"), QByteArray("default_animation{ name = \"\" }\n"));
}

// ---------------------------------------------------------------- New maps

void TestQuestResources::new_map_data() {
  QTest::addColumn<QStringList>("tilesets");
  QTest::addColumn<QString>("expected_tileset");

  QTest::newRow("no tileset") << QStringList() << QString();
  // a_forest is expected although it was declared second, so the chosen tileset does not follow
  // the order of creation.
  QTest::newRow("first declared tileset") << QStringList({ "b_cave", "a_forest" }) << "a_forest";
}

void TestQuestResources::new_map() {
  QFETCH(QStringList, tilesets);
  QFETCH(QString, expected_tileset);

  for (const QString& tileset : tilesets) {
    // An empty tileset data file is written before the declaration, so creating the tileset finds
    // it already present.
    TestSupport::write_file(quest->get_tileset_data_file_path(tileset), QByteArray());
    quest->create_resource_element(ResourceType::TILESET, tileset, tileset, FileInfo(), FileInfo());
  }

  quest->create_resource_element(ResourceType::MAP, "first", "First map", FileInfo(), FileInfo());

  // The new map takes its size from the quest's normal size in init (640x480), has layers 0 to 2,
  // and has no entities.
  const Velmora::MapData saved = read_map(quest->get_map_data_file_path("first"));
  QCOMPARE(QString::fromStdString(saved.get_tileset_id()), expected_tileset);
  QVERIFY(saved.get_size() == Velmora::Size(640, 480));
  QCOMPARE(saved.get_min_layer(), 0);
  QCOMPARE(saved.get_max_layer(), 2);
  QCOMPARE(saved.get_num_entities(), 0);

  // For a map that already exists, the "if not exists" variant returns false, while the plain
  // variant throws.
  QVERIFY(!quest->create_map_data_file_if_not_exists("first"));
  QCOMPARE(exception_message([&] { quest->create_map_data_file("first"); }),
           QString("File '%1' already exists").arg(quest->get_map_data_file_path("first")));
}

void TestQuestResources::new_map_failures() {
  // A declared tileset that cannot be read: the empty map file stays, announced.
  TestSupport::write_file(quest->get_tileset_data_file_path("broken"), "tile_pattern{ id = 3 }\n");
  // The tileset is declared in the database directly, without creating files, so creating the map
  // is the first step that reads it.
  quest->get_database().add(ResourceType::TILESET, "broken", "Broken");
  // The maps folder exists, so the failure comes from the tileset and not from a missing folder.
  QVERIFY(QDir().mkpath(data() + "/maps"));
  QSignalSpy created(quest.get(), &Quest::file_created);
  QVERIFY(exception_message([&] { quest->create_map_data_file("m"); })
              .contains("Cannot open tileset data file"));
  // The empty map data file made before the failure stays on disk and is still announced.
  QCOMPARE(relative(created, data()), QStringList({ "maps/m.dat" }));
  QCOMPARE(TestSupport::read_file(quest->get_map_data_file_path("m")), QByteArray());

  // A folder where the map data file should be.
  QVERIFY(QDir().mkpath(quest->get_map_data_file_path("folder")));
  // Each of these calls must throw with some message; the second passes an absolute path outside
  // the quest as the map id.
  QVERIFY(!exception_message([&] { quest->create_map_data_file_if_not_exists("folder"); }).isEmpty());
  QVERIFY(!exception_message([&] { quest->create_map_data_file(dir->filePath("outside")); }).isEmpty());
}

// ---------------------------------------------------------------- Sprites from images

void TestQuestResources::sprite_from_image() {
  // One image sits in a subfolder of the sprites folder and the other in a folder outside it, to
  // test how the source path is written.
  write_image(data() + "/sprites/npc/guard.png", QSize(32, 48));
  write_image(data() + "/images/logo.png", QSize(20, 10));
  // Declaring the sprites creates their data files, which is why the later conversion announces no
  // new file.
  quest->create_resource_element(ResourceType::SPRITE, "guard", "Guard", FileInfo(), FileInfo());
  quest->create_resource_element(ResourceType::SPRITE, "logo", "Logo", FileInfo(), FileInfo());

  QSignalSpy created(quest.get(), &Quest::file_created);
  quest->create_sprite_from_image(data() + "/sprites/npc/guard.png", "guard");
  quest->create_sprite_from_image(data() + "/images/logo.png", "logo");
  // Both sprite files already existed, so writing into them emits no file_created.
  QCOMPARE(created.count(), 0);

  const Velmora::SpriteData guard = read_sprite(quest->get_sprite_path("guard"));
  QCOMPARE(guard.get_animations().size(), size_t(1));
  QVERIFY(guard.has_animation("normal"));
  const Velmora::SpriteAnimationData& animation = guard.get_animation("normal");
  // The source image path is relative to the sprites folder, and the only direction covers the
  // whole image as a single frame.
  QCOMPARE(QString::fromStdString(animation.get_src_image()), QString("npc/guard.png"));
  QCOMPARE(animation.get_directions().size(), size_t(1));
  const Velmora::SpriteAnimationDirectionData& direction = animation.get_directions().front();
  QVERIFY(direction.get_xy() == Velmora::Point(0, 0));
  QVERIFY(direction.get_size() == Velmora::Size(32, 48));
  QCOMPARE(direction.get_num_frames(), 1);
  QCOMPARE(direction.get_num_columns(), 1);

  // An image outside the sprites folder gives no source image.
  const Velmora::SpriteData logo = read_sprite(quest->get_sprite_path("logo"));
  QVERIFY(logo.get_animation("normal").get_src_image().empty());
  QVERIFY(logo.get_animation("normal").get_directions().front().get_size() == Velmora::Size(20, 10));
}

void TestQuestResources::sprite_from_image_refusals_data() {
  QTest::addColumn<QString>("image");
  QTest::addColumn<QString>("sprite");
  QTest::addColumn<QString>("message");

  // "full" already holds an animation made from hero.png, so it is refused even though the image
  // is valid.
  QTest::newRow("sprite with animations") << "sprites/hero.png" << "full" << "This sprite already exists: 'full'";
  // notes.png holds plain text, so loading it as an image fails.
  QTest::newRow("no image") << "sprites/notes.png" << "empty" << "Cannot load image file: '%1/sprites/notes.png'";
  QTest::newRow("missing image") << "sprites/none.png" << "empty" << "File '%1/sprites/none.png' does not exist";
  // An empty message means only the end of the error text is compared.
  QTest::newRow("image outside the quest") << "../../outside.png" << "empty" << "";
}

void TestQuestResources::sprite_from_image_refusals() {
  QFETCH(QString, image);
  QFETCH(QString, sprite);
  QFETCH(QString, message);

  write_image(data() + "/sprites/hero.png", QSize(16, 16));
  // The image sits next to the quest folder; "../../outside.png" from the data folder reaches that
  // same file.
  write_image(root + "/../outside.png", QSize(16, 16));
  TestSupport::write_file(data() + "/sprites/notes.png", "not an image");
  // "empty" is declared but has no content, and every refusal must leave it empty.
  quest->create_resource_element(ResourceType::SPRITE, "empty", "Empty", FileInfo(), FileInfo());
  quest->create_resource_element(ResourceType::SPRITE, "full", "Full", FileInfo(), FileInfo());
  quest->create_sprite_from_image(data() + "/sprites/hero.png", "full");
  const QByteArray full = TestSupport::read_file(quest->get_sprite_path("full"));

  const QString error =
      exception_message([&] { quest->create_sprite_from_image(data() + '/' + image, sprite); });
  // Only the end of the text is compared here, while the other rows compare the whole message.
  if (message.isEmpty()) {
    QVERIFY2(error.endsWith("is not in this quest"), qPrintable(error));
  } else {
    QCOMPARE(error, message.contains("%1") ? message.arg(data()) : message);
  }
  // No refusal may touch either sprite file.
  QCOMPARE(TestSupport::read_file(quest->get_sprite_path("full")), full);
  QCOMPARE(TestSupport::read_file(quest->get_sprite_path("empty")), QByteArray());
}

// ---------------------------------------------------------------- Renaming

void TestQuestResources::rename_element_data() {
  QTest::addColumn<ResourceType>("type");
  QTest::addColumn<QStringList>("old_files");
  QTest::addColumn<QStringList>("new_files");

  // old_files and new_files pair by index: each old file must end up at the new path with the same
  // index.
  QTest::newRow("map and its script")
      << ResourceType::MAP << QStringList({ "maps/old.dat", "maps/old.lua" })
      << QStringList({ "maps/new.dat", "maps/new.lua" });
  QTest::newRow("map without script") << ResourceType::MAP << QStringList({ "maps/old.dat" })
                                      << QStringList({ "maps/new.dat" });
  QTest::newRow("tileset and its images")
      << ResourceType::TILESET
      << QStringList({ "tilesets/old.dat", "tilesets/old.tiles.png", "tilesets/old.entities.png" })
      << QStringList({ "tilesets/new.dat", "tilesets/new.tiles.png", "tilesets/new.entities.png" });
  // The file keeps its own extension, whichever of the allowed ones it has.
  QTest::newRow("music stored as .it") << ResourceType::MUSIC << QStringList({ "musics/old.it" })
                                       << QStringList({ "musics/new.it" });
  QTest::newRow("music stored as .spc") << ResourceType::MUSIC << QStringList({ "musics/old.spc" })
                                        << QStringList({ "musics/new.spc" });
  QTest::newRow("font stored as .ttf") << ResourceType::FONT << QStringList({ "fonts/old.ttf" })
                                       << QStringList({ "fonts/new.ttf" });
  QTest::newRow("sound") << ResourceType::SOUND << QStringList({ "sounds/old.ogg" })
                         << QStringList({ "sounds/new.ogg" });
  QTest::newRow("enemy") << ResourceType::ENEMY << QStringList({ "enemies/old.lua" })
                         << QStringList({ "enemies/new.lua" });
  // A language moves as its whole folder, and its files keep their relative places inside it.
  QTest::newRow("language folder")
      << ResourceType::LANGUAGE << QStringList({ "languages/old/text/dialogs.dat", "languages/old/text/strings.dat" })
      << QStringList({ "languages/new/text/dialogs.dat", "languages/new/text/strings.dat" });
  // With no files, only the declaration is renamed and no file_renamed is emitted.
  QTest::newRow("declared without files") << ResourceType::SPRITE << QStringList() << QStringList();
}

void TestQuestResources::rename_element() {
  QFETCH(ResourceType, type);
  QFETCH(QStringList, old_files);
  QFETCH(QStringList, new_files);

  // Each file's content is its own old path, so the content of the new file proves which file was
  // moved there.
  for (const QString& file : old_files) {
    TestSupport::write_file(data() + '/' + file, file.toUtf8());
  }
  quest->get_database().add(type, "old", "The description");
  // Saved, so the Quest reloaded below finds "old" declared on disk before the rename.
  quest->get_database().save();
  QSignalSpy renamed(quest.get(), &Quest::file_renamed);

  quest->rename_resource_element(type, "old", "new");

  for (int i = 0; i < old_files.size(); ++i) {
    QVERIFY2(!QFileInfo::exists(data() + '/' + old_files.at(i)), qPrintable(old_files.at(i)));
    QCOMPARE(TestSupport::read_file(data() + '/' + new_files.at(i)), old_files.at(i).toUtf8());
  }
  // At least one rename is announced unless there was nothing to move.
  QVERIFY(!renamed.isEmpty() || old_files.isEmpty());
  if (type == ResourceType::LANGUAGE) {
    // For a language, the first signal's destination is the folder itself rather than each file
    // inside it.
    QCOMPARE(relative(renamed, data(), 1).first(), QString("languages/new"));
  } else {
    // For every other type, the destinations in signal order must equal new_files.
    QCOMPARE(relative(renamed, data(), 1), new_files);
  }

  // Read from disk again: "old" is gone, and "new" has taken its description.
  const Quest reloaded(root);
  QVERIFY(!reloaded.get_database().exists(type, "old"));
  QCOMPARE(reloaded.get_database().get_description(type, "new"), QString("The description"));
}

void TestQuestResources::rename_refusals_data() {
  QTest::addColumn<QString>("old_id");
  QTest::addColumn<QString>("new_id");
  QTest::addColumn<QString>("message");

  // The refusals come in this order, each before the ones below it.
  QTest::newRow("same id, undeclared") << "nothing" << "nothing" << "Same source and destination id";
  // A bad name is refused before checking whether "b" exists.
  QTest::newRow("invalid id, both declared") << "a" << "../b" << "Invalid file name: '../b'";
  QTest::newRow("empty id, undeclared") << "nothing" << "" << "Empty file name";
  QTest::newRow("both declared") << "a" << "b" << "A resource with id 'b' already exists";
  QTest::newRow("neither declared") << "nothing" << "none" << "No such resource: 'nothing'";
  // Unlike rename_completes_an_interrupted_rename, no file is left at the old place, so an
  // undeclared old id is refused even though the new id is declared.
  QTest::newRow("only the new one, nothing to move") << "gone" << "b" << "No such resource: 'gone'";
}

void TestQuestResources::rename_refusals() {
  QFETCH(QString, old_id);
  QFETCH(QString, new_id);
  QFETCH(QString, message);

  // Both maps are declared and have files, so the listing taken below covers real files.
  quest->create_resource_element(ResourceType::MAP, "a", "A", FileInfo(), FileInfo());
  quest->create_resource_element(ResourceType::MAP, "b", "B", FileInfo(), FileInfo());
  const QStringList before = list_entries(data());
  const QByteArray resource_list = TestSupport::read_file(quest->get_resource_list_path());

  QCOMPARE(exception_message([&] { quest->rename_resource_element(ResourceType::MAP, old_id, new_id); }),
           message);
  // On every refusal, both the files on disk and the resource list must stay as they were.
  QCOMPARE(list_entries(data()), before);
  QCOMPARE(TestSupport::read_file(quest->get_resource_list_path()), resource_list);
}

void TestQuestResources::rename_completes_an_interrupted_rename() {
  // The declaration already has the new id, but the script is still at the old place.
  TestSupport::write_file(data() + "/maps/new.dat", "properties{}\n");
  TestSupport::write_file(data() + "/maps/old.lua", "-- script\n");
  // Only the new id is declared, and the database is not saved.
  quest->get_database().add(ResourceType::MAP, "new", "Map");

  // The rename does not throw. It moves the script to the new name, keeps "new" declared and
  // leaves "old" undeclared.
  quest->rename_resource_element(ResourceType::MAP, "old", "new");
  QCOMPARE(TestSupport::read_file(data() + "/maps/new.lua"), QByteArray("-- script\n"));
  QVERIFY(quest->get_database().exists(ResourceType::MAP, "new"));
  QVERIFY(!quest->get_database().exists(ResourceType::MAP, "old"));
}

// ---------------------------------------------------------------- Deleting

void TestQuestResources::delete_element_data() {
  QTest::addColumn<ResourceType>("type");
  QTest::addColumn<QStringList>("files");
  QTest::addColumn<QStringList>("deleted");  // Announced, in order.
  QTest::addColumn<QStringList>("kept");

  // Deleting a map removes only its data file and leaves the script in place.
  QTest::newRow("map keeps its script")
      << ResourceType::MAP << QStringList({ "maps/x.dat", "maps/x.lua" }) << QStringList({ "maps/x.dat" })
      << QStringList({ "maps/x.lua" });
  // A tileset loses its data file, but both of its images stay.
  QTest::newRow("tileset keeps its images")
      << ResourceType::TILESET << QStringList({ "tilesets/x.dat", "tilesets/x.tiles.png", "tilesets/x.entities.png" })
      << QStringList({ "tilesets/x.dat" }) << QStringList({ "tilesets/x.entities.png", "tilesets/x.tiles.png" });
  QTest::newRow("music stored as .it") << ResourceType::MUSIC << QStringList({ "musics/x.it" })
                                       << QStringList({ "musics/x.it" }) << QStringList();
  // Every file of a language is deleted, and the folder itself is checked as gone below.
  QTest::newRow("language and all its files")
      << ResourceType::LANGUAGE
      << QStringList({ "languages/x/images/logo.png", "languages/x/text/dialogs.dat", "languages/x/text/strings.dat" })
      << QStringList({ "languages/x/images/logo.png", "languages/x/text/dialogs.dat", "languages/x/text/strings.dat" })
      << QStringList();
  // Without the map data file nothing is deleted, and the script is kept.
  QTest::newRow("missing main file") << ResourceType::MAP << QStringList({ "maps/x.lua" }) << QStringList()
                                     << QStringList({ "maps/x.lua" });
  // An element that is declared but has no files loses only its declaration.
  QTest::newRow("declared only") << ResourceType::SOUND << QStringList() << QStringList() << QStringList();
}

void TestQuestResources::delete_element() {
  QFETCH(ResourceType, type);
  QFETCH(QStringList, files);
  QFETCH(QStringList, deleted);
  QFETCH(QStringList, kept);

  for (const QString& file : files) {
    TestSupport::write_file(data() + '/' + file, "content");
  }
  // "y" is declared too, so the test can check that only "x" is undeclared.
  quest->get_database().add(type, "x", "To delete");
  quest->get_database().add(type, "y", "To keep");
  quest->get_database().save();
  QSignalSpy deleted_spy(quest.get(), &Quest::file_deleted);

  quest->delete_resource_element(type, "x");

  // Sorted before comparing, so only which files were announced is checked, not the order of the
  // signals.
  QStringList announced = relative(deleted_spy, data());
  announced.sort();
  QCOMPARE(announced, deleted);
  for (const QString& file : deleted) {
    QVERIFY2(!QFileInfo::exists(data() + '/' + file), qPrintable(file));
  }
  for (const QString& file : kept) {
    QVERIFY2(QFileInfo(data() + '/' + file).isFile(), qPrintable(file));
  }
  // For a language the folder itself must be gone too, not only its files.
  if (type == ResourceType::LANGUAGE) {
    QVERIFY(!QFileInfo::exists(data() + "/languages/x"));
  }
  // Reloaded from disk: "x" is no longer declared while "y" still is.
  const Quest reloaded(root);
  QVERIFY(!reloaded.get_database().exists(type, "x"));
  QVERIFY(reloaded.get_database().exists(type, "y"));

  // Deleting it again finds nothing to do.
  quest->delete_resource_element(type, "x");
}

// The moc include after this line is needed because the Q_OBJECT class is declared in this source
// file.
VELMORA_TEST_MAIN(TestQuestResources)
#include "test_quest_resources.moc"
