// The rewriting of the references to a renamed resource element or sprite
// image in the quest's data files, without any window.
#include "core/editor_exception.h"
#include "core/quest.h"
#include "core/reference_rewriter.h"
#include "core/refactoring.h"
#include "core/rename_fixture.h"
#include "core/rename_service.h"

#include <QTemporaryDir>

#include <memory>

using namespace VelmoraEditor;
using namespace VelmoraEditor::RenameFixture;

// Each slot starts from a fresh quest that init builds in a new temporary folder, so no row sees
// another row's files.
class TestReferenceRewriter : public QObject {
  Q_OBJECT

private slots:
  void init();

  void rewrite_table_data();
  void rewrite_table();
  void rewrite_values_with_backslashes();
  void types_without_references();
  void failure_keeps_the_files_changed_so_far();

private:
  // Replaced before each test function; destroying the previous QTemporaryDir removes its folder.
  std::unique_ptr<QTemporaryDir> dir;
  QString root;
};

void TestReferenceRewriter::init() {
  dir = std::make_unique<QTemporaryDir>();
  QVERIFY(dir->isValid());
  // canonicalFilePath resolves links in the temporary folder's path; "/quest" is appended
  // afterwards because that folder does not exist until make_quest creates it, and a canonical
  // path is empty for a missing file.
  root = QFileInfo(dir->path()).canonicalFilePath() + "/quest";
}

// kind picks the rename: "image" renames a sprite image by path, any other value is a key of the
// type map in rewrite_table; old_id and new_id are ids, or image paths under the sprites folder.
void TestReferenceRewriter::rewrite_table_data() {
  QTest::addColumn<QString>("kind");
  QTest::addColumn<QStringList>("elements");
  QTest::addColumn<QString>("old_id");
  QTest::addColumn<QString>("new_id");
  QTest::addColumn<FileMap>("before");
  QTest::addColumn<FileMap>("after");  // Null content: the file is gone.
  QTest::addColumn<QStringList>("changed");  // In the resource list's order.

  // Map a becomes b: both the quoted and the bare references to "a" become "b", written back
  // quoted, while "ab" stays because only whole values match; other.dat has nothing to change, so
  // it is not in the returned list.
  QTest::newRow("map, quoted and not, and an id that starts with the old one")
      << "map" << QStringList{ "map:a", "map:first", "map:other" } << "a" << "b"
      << FileMap{ { "maps/a.dat", map_text("", "  destination_map = \"a\",\n  destination = \"in\",\n") },
                  { "maps/first.dat", map_text("", "  destination_map = \"a\",\n  destination = \"x\",\n"
                                                    "  destination_map = a,\n  destination = \"y\",\n"
                                                    "  destination_map = \"ab\",\n  destination = \"z\",\n") },
                  { "maps/other.dat", map_text("", "  destination_map = \"ab\",\n  destination = \"z\",\n") } }
      << FileMap{ { "maps/a.dat", QByteArray() },
                  { "maps/b.dat", map_text("", "  destination_map = \"b\",\n  destination = \"in\",\n") },
                  { "maps/first.dat", map_text("", "  destination_map = \"b\",\n  destination = \"x\",\n"
                                                    "  destination_map = \"b\",\n  destination = \"y\",\n"
                                                    "  destination_map = \"ab\",\n  destination = \"z\",\n") },
                  { "maps/other.dat", map_text("", "  destination_map = \"ab\",\n  destination = \"z\",\n") } }
      << QStringList{ "maps/b.dat", "maps/first.dat" };

  // Dots and plus signs must match only themselves: "axb+" and "a.bb" would match if the old id
  // were read as a regular expression, so both must stay.
  QTest::newRow("map id with regular-expression characters")
      << "map" << QStringList{ "map:a.b+", "map:m" } << "a.b+" << "c"
      << FileMap{ { "maps/a.b+.dat", map_text("") },
                  { "maps/m.dat", map_text("", "  destination_map = \"a.b+\",\n"
                                                "  destination_map = \"axb+\",\n"
                                                "  destination_map = \"a.bb\",\n") } }
      << FileMap{ { "maps/c.dat", map_text("") },
                  { "maps/m.dat", map_text("", "  destination_map = \"c\",\n"
                                                "  destination_map = \"axb+\",\n"
                                                "  destination_map = \"a.bb\",\n") } }
      << QStringList{ "maps/m.dat" };

  // In the file the id appears as a Lua string with escaped quotes; the old id is compared
  // unescaped, and the new one is written back with its double quotes escaped, while the
  // apostrophe needs no escape.
  QTest::newRow("map ids with quotes")
      << "map" << QStringList{ "map:say \"hi\"", "map:m" } << "say \"hi\"" << "it's \"ok\""
      << FileMap{ { "maps/say \"hi\".dat", map_text("") },
                  { "maps/m.dat", map_text("", "  destination_map = \"say \\\"hi\\\"\",\n"
                                                "  destination_map = \"say \\\"hi\\\"x\",\n") } }
      << FileMap{ { "maps/it's \"ok\".dat", map_text("") },
                  { "maps/m.dat", map_text("", "  destination_map = \"it's \\\"ok\\\"\",\n"
                                                "  destination_map = \"say \\\"hi\\\"x\",\n") } }
      << QStringList{ "maps/m.dat" };

  // Tiles and dynamic tiles may name their tileset themselves ("Generate tiles" does): every
  // field equal to the old id follows, in the map's properties and in each tile, whatever the
  // map's own tileset; a tileset whose id only starts like the old one stays.
  QTest::newRow("tileset: the map's own and every tile's")
      << "tileset" << QStringList{ "tileset:old", "map:m", "map:n", "map:o" } << "old" << "new"
      << FileMap{ { "tilesets/old.dat", "" },
                  { "maps/m.dat", map_text("  tileset = \"old\",\n") + tile_text("tile", "  tileset = \"old\",\n") +
                                      tile_text("dynamic_tile", "  tileset = \"old\",\n") +
                                      tile_text("tile", "  tileset = \"old_2\",\n") + tile_text("tile", "") },
                  { "maps/n.dat", map_text("  tileset = \"other\",\n") + tile_text("dynamic_tile", "  tileset = old,\n") },
                  { "maps/o.dat", map_text("  tileset = \"other\",\n") + tile_text("tile", "  tileset = \"older\",\n") } }
      << FileMap{ { "tilesets/new.dat", "" },
                  { "maps/m.dat", map_text("  tileset = \"new\",\n") + tile_text("tile", "  tileset = \"new\",\n") +
                                      tile_text("dynamic_tile", "  tileset = \"new\",\n") +
                                      tile_text("tile", "  tileset = \"old_2\",\n") + tile_text("tile", "") },
                  { "maps/n.dat", map_text("  tileset = \"other\",\n") + tile_text("dynamic_tile", "  tileset = \"new\",\n") },
                  { "maps/o.dat", map_text("  tileset = \"other\",\n") + tile_text("tile", "  tileset = \"older\",\n") } }
      << QStringList{ "maps/m.dat", "maps/n.dat" };

  // Both the map property and the entity's music field change, the bare one being written back
  // quoted; the music file keeps its bytes under the new name.
  QTest::newRow("music")
      << "music" << QStringList{ "music:village", "map:m" } << "village" << "town"
      << FileMap{ { "musics/village.ogg", "music" },
                  { "maps/m.dat", map_text("  music = \"village\",\n", "  music = village,\n") } }
      << FileMap{ { "musics/town.ogg", "music" },
                  { "maps/m.dat", map_text("  music = \"town\",\n", "  music = \"town\",\n") } }
      << QStringList{ "maps/m.dat" };

  // "slime_king" starts with the old id but stays.
  QTest::newRow("enemy breed")
      << "enemy" << QStringList{ "enemy:slime", "map:m" } << "slime" << "blob"
      << FileMap{ { "enemies/slime.lua", "" },
                  { "maps/m.dat", map_text("", "  breed = \"slime\",\n  breed = \"slime_king\",\n") } }
      << FileMap{ { "enemies/blob.lua", "" },
                  { "maps/m.dat", map_text("", "  breed = \"blob\",\n  breed = \"slime_king\",\n") } }
      << QStringList{ "maps/m.dat" };

  // Only m.dat's model equals the old id, so n.dat is not returned.
  QTest::newRow("custom entity model")
      << "entity" << QStringList{ "entity:lever", "map:m", "map:n" } << "lever" << "switch_lever"
      << FileMap{ { "entities/lever.lua", "" },
                  { "maps/m.dat", map_text("", "  model = \"lever\",\n") },
                  { "maps/n.dat", map_text("", "  model = \"other\",\n") } }
      << FileMap{ { "entities/switch_lever.lua", "" },
                  { "maps/m.dat", map_text("", "  model = \"switch_lever\",\n") },
                  { "maps/n.dat", map_text("", "  model = \"other\",\n") } }
      << QStringList{ "maps/m.dat" };

  // Unlike the map fields above, the unquoted src_image in npc.dat is left as it is, and
  // "hero/old.png2" stays because it only starts like the old path.
  QTest::newRow("sprite image")
      << "image" << QStringList{ "sprite:hero", "sprite:npc", "sprite:shadow" } << "hero/old.png" << "hero/new.png"
      << FileMap{ { "sprites/hero/old.png", "png" },
                  { "sprites/hero.dat", sprite_text("  src_image = \"hero/old.png\",\n") },
                  { "sprites/npc.dat", sprite_text("  src_image = hero/old.png,\n") },
                  { "sprites/shadow.dat", sprite_text("  src_image = \"hero/old.png2\",\n") } }
      << FileMap{ { "sprites/hero/old.png", QByteArray() },
                  { "sprites/hero/new.png", "png" },
                  { "sprites/hero.dat", sprite_text("  src_image = \"hero/new.png\",\n") },
                  { "sprites/npc.dat", sprite_text("  src_image = hero/old.png,\n") },
                  { "sprites/shadow.dat", sprite_text("  src_image = \"hero/old.png2\",\n") } }
      << QStringList{ "sprites/hero.dat" };
}

// Builds the row's quest, runs its rename, then checks each file of after and the returned list.
void TestReferenceRewriter::rewrite_table() {
  QFETCH(QString, kind);
  QFETCH(QStringList, elements);
  QFETCH(QString, old_id);
  QFETCH(QString, new_id);
  QFETCH(FileMap, before);
  QFETCH(FileMap, after);
  QFETCH(QStringList, changed);

  make_quest(root, elements, before);
  Quest quest(root);
  RenameService renames(quest);
  QStringList modified;
  // Sprite images are renamed by absolute file paths, while every other kind goes through a
  // resource type and two ids.
  if (kind == "image") {
    modified = renames.rename_sprite_image_with_references(root + "/data/sprites/" + old_id,
                                                           root + "/data/sprites/" + new_id);
  } else {
    const std::map<QString, ResourceType> types = { { "map", ResourceType::MAP },
                                                    { "tileset", ResourceType::TILESET },
                                                    { "music", ResourceType::MUSIC },
                                                    { "enemy", ResourceType::ENEMY },
                                                    { "entity", ResourceType::ENTITY } };
    // at throws for a kind missing from the map, instead of renaming something of another type.
    modified = renames.rename_resource_element_with_references(types.at(kind), old_id, new_id);
  }

  // Only the files named in after are checked; files left out of after are not inspected.
  for (const auto& file : after) {
    const QString path = root + "/data/" + file.first;
    // Only QByteArray() is null; the literal "" gives an empty array that is not null, so an empty
    // file such as tilesets/new.dat is still compared by content.
    if (file.second.isNull()) {
      QVERIFY2(!QFileInfo::exists(path), qPrintable(path));
    } else {
      // Compared as text so that a mismatch prints both contents readably.
      QCOMPARE(QString::fromUtf8(TestSupport::read_file(path)), QString::fromUtf8(file.second));
    }
  }
  QStringList expected;
  for (const QString& file : std::as_const(changed)) {
    expected << root + "/data/" + file;
  }
  // The list must match in content and in order, the changed column being in the resource list's
  // order.
  QCOMPARE(modified, expected);
}

// On disk the value reads "a\\b" as a Lua literal; rewrite_in_map takes the unescaped a\b and
// matches it against the unescaped text, so "a\\bc" does not match.
void TestReferenceRewriter::rewrite_values_with_backslashes() {
  // Such values come from files written by hand; they are compared and
  // written as the content of Lua string literals.
  make_quest(root, { "map:m" }, { { "maps/m.dat", map_text("", "  destination_map = \"a\\\\b\",\n"
                                                               "  destination_map = \"a\\\\bc\",\n") } });
  Quest quest(root);
  const ReferenceRewriter rewriter(quest);
  QVERIFY(rewriter.rewrite_in_map(ResourceType::MAP, "m", "a\\b", "c\\1$0\"\\"));
  QCOMPARE(TestSupport::read_file(root + "/data/maps/m.dat"),
           map_text("", "  destination_map = \"c\\\\1$0\\\"\\\\\",\n"
                        "  destination_map = \"a\\\\bc\",\n"));
  // A map id with no data file gives false, not an exception.
  QVERIFY(!rewriter.rewrite_in_map(ResourceType::MAP, "missing", "a", "b"));
}

void TestReferenceRewriter::types_without_references() {
  // Nothing names a sprite, a sound, an item, a language, a font or a shader by a field of a map.
  make_quest(root, { "map:m" }, { { "maps/m.dat", map_text("", "  sprite = \"hero\",\n  sound = \"hero\",\n") } });
  Quest quest(root);
  const ReferenceRewriter rewriter(quest);
  for (const ResourceType type : { ResourceType::SPRITE, ResourceType::SOUND, ResourceType::ITEM,
                                   ResourceType::LANGUAGE, ResourceType::FONT, ResourceType::SHADER }) {
    // has_references is static and answers per type, without any quest.
    QVERIFY(!ReferenceRewriter::has_references(type));
    QVERIFY(!rewriter.rewrite_in_map(type, "m", "hero", "villain"));
    // No map is written, so the list of changed files is empty.
    QCOMPARE(rewriter.rewrite_in_maps(type, "hero", "villain"), QStringList());
  }
  QCOMPARE(TestSupport::read_file(root + "/data/maps/m.dat"),
           map_text("", "  sprite = \"hero\",\n  sound = \"hero\",\n"));
}

void TestReferenceRewriter::failure_keeps_the_files_changed_so_far() {
  // The map after "first" cannot be written back: a file name so long that
  // no temporary file fits beside it.
  const QString long_id = "m" + QString(250, 'x');
  const QByteArray reference = "  destination_map = \"a\",\n";
  // Whether the resource list keeps this order or sorts by id, the long map lies between first and
  // z_last.
  make_quest(root, { "map:first", "map:" + long_id, "map:z_last" },
             { { "maps/first.dat", map_text("", reference) },
               { "maps/" + long_id + ".dat", map_text("", reference) },
               { "maps/z_last.dat", map_text("", reference) } });
  Quest quest(root);

  const QString long_path = root + "/data/maps/" + long_id + ".dat";
  QStringList modified;
  QString message;
  // If nothing is thrown, modified and message stay empty and the checks below fail.
  try {
    ReferenceRewriter(quest).rewrite_in_maps(ResourceType::MAP, "a", "b");
  } catch (const RefactoringFailure& failure) {
    // The failure carries the paths already written before the error.
    modified = failure.get_modified_paths();
    message = failure.get_message();
  }
  // The error names the file that could not be written; the one before it changed, the one after it did not.
  QVERIFY2(message.contains("'" + long_path + "'"), qPrintable(message));
  QCOMPARE(modified, QStringList{ root + "/data/maps/first.dat" });
  QCOMPARE(TestSupport::read_file(root + "/data/maps/first.dat"), map_text("", "  destination_map = \"b\",\n"));
  // The map that could not be written keeps its old bytes.
  QCOMPARE(TestSupport::read_file(long_path), map_text("", reference));
  // Rewriting stops at the first failure, so the map after it is not touched.
  QCOMPARE(TestSupport::read_file(root + "/data/maps/z_last.dat"), map_text("", reference));
}

VELMORA_TEST_MAIN(TestReferenceRewriter)
#include "test_reference_rewriter.moc"
