// The rewriting of the teletransporters that lead to a renamed destination, in
// maps written by the engine and in maps written by hand, without any window.
#include "core/editor_exception.h"
#include "core/quest.h"
#include "core/refactoring.h"
#include "core/reference_rewriter.h"
#include "core/rename_fixture.h"

#include <QDir>
#include <QTemporaryDir>

#include <memory>

using namespace VelmoraEditor;
using namespace VelmoraEditor::RenameFixture;

namespace {

/** A map as the engine writes it, with teletransporters to these destination maps and destinations. */
QByteArray engine_map(const QList<Teletransporter>& teletransporters) {
  Velmora::MapData map;
  add_teletransporters(map, teletransporters);
  return engine_text(map);
}

/** Two lines of a teletransporter written by hand. */
QByteArray lines(const QByteArray& destination_map, const QByteArray& destination) {
  return "  destination_map = " + destination_map + ",\n  destination = " + destination + ",\n";
}

}  // namespace

class TestDestinationRename : public QObject {
  Q_OBJECT

private slots:
  void init();

  void names_are_lua_strings_data();
  void names_are_lua_strings();
  void hand_written_lines();
  void other_maps_in_resource_list_order();
  void unreadable_map_stops_before_writing();
  void failed_write_reports_the_maps_written_before();

private:
  QString map_path(const QString& map_id) const { return root + "/data/maps/" + map_id + ".dat"; }

  std::unique_ptr<QTemporaryDir> dir;
  QString root;
};

void TestDestinationRename::init() {
  dir = std::make_unique<QTemporaryDir>();
  QVERIFY(dir->isValid());
  root = QFileInfo(dir->path()).canonicalFilePath() + "/quest";
}

void TestDestinationRename::names_are_lua_strings_data() {
  QTest::addColumn<QString>("old_name");
  QTest::addColumn<QString>("new_name");

  QTest::newRow("plain") << "entrance" << "hall";
  QTest::newRow("quote and backslash in the new name") << "entrance" << "say \"hi\" \\ there";
  QTest::newRow("quote and backslash in the old name") << "a \"b\" \\c" << "plain";
  QTest::newRow("regular-expression characters in the old name") << "a.b*(c)?" << "d";
  QTest::newRow("group references in the new name") << "entrance" << "\\1 \\0 $1 $0 \\\\2";
  QTest::newRow("line break and tab in the new name") << "entrance" << "two\nlines\tand\r";
  QTest::newRow("empty new name: the default destination") << "entrance" << "";
}

void TestDestinationRename::names_are_lua_strings() {
  // The other map is written by the engine; the rewritten one must read back
  // with exactly the new name, and the teletransporters that lead elsewhere stay.
  QFETCH(QString, old_name);
  QFETCH(QString, new_name);

  const QString lookalike = old_name + "x";
  make_quest(root, {"map:cave", "map:outside"},
             {{"maps/cave.dat", engine_map({})},
              {"maps/outside.dat", engine_map({{"cave", old_name},
                                               {"cave", lookalike},
                                               {"other", old_name},
                                               {"cave", old_name}})}});
  Quest quest(root);
  const ReferenceRewriter rewriter(quest);

  QVERIFY(rewriter.rewrite_destination_in_map("outside", "cave", old_name, new_name));
  QCOMPARE(read_teletransporters(map_path("outside")),
           (QStringList{"cave/" + new_name, "cave/" + lookalike, "other/" + old_name, "cave/" + new_name}));
  // Written as the engine would have written it.
  QCOMPARE(TestSupport::read_file(map_path("outside")),
           engine_map({{"cave", new_name}, {"cave", lookalike}, {"other", old_name}, {"cave", new_name}}));

  // Once renamed, nothing leads to the old name any more.
  QVERIFY(!rewriter.rewrite_destination_in_map("outside", "cave", old_name, new_name));
}

void TestDestinationRename::hand_written_lines() {
  // Only the two lines as the engine writes them are recognised: a map whose
  // lines are in another order or indentation is not changed.
  const QByteArray quoted = map_text("", lines("\"cave\"", "\"entrance\""));
  const QByteArray unquoted = map_text("", lines("cave", "\"entrance\""));
  const QByteArray other_order = map_text("", "  destination = \"entrance\",\n  destination_map = \"cave\",\n");
  const QByteArray other_indentation = map_text("", "    destination_map = \"cave\",\n    destination = \"entrance\",\n");
  const QByteArray between = map_text("", "  destination_map = \"cave\",\n  sprite = \"x\",\n  destination = \"entrance\",\n");
  make_quest(root, {"map:cave", "map:quoted", "map:unquoted", "map:order", "map:indentation", "map:between"},
             {{"maps/quoted.dat", quoted},
              {"maps/unquoted.dat", unquoted},
              {"maps/order.dat", other_order},
              {"maps/indentation.dat", other_indentation},
              {"maps/between.dat", between}});
  Quest quest(root);

  const QList<ReferenceRewriter::FileText> files =
      ReferenceRewriter(quest).prepare_destination_rename("cave", "entrance", "hall");
  QCOMPARE(files.size(), 2);
  QCOMPARE(files.at(0).path, map_path("quoted"));
  QCOMPARE(files.at(1).path, map_path("unquoted"));
  // The map id is always written quoted.
  for (const ReferenceRewriter::FileText& file : files) {
    QCOMPARE(file.text, map_text("", lines("\"cave\"", "\"hall\"")));
  }
  // Prepared, not written.
  QCOMPARE(TestSupport::read_file(map_path("quoted")), quoted);
  QCOMPARE(TestSupport::read_file(map_path("order")), other_order);
}

void TestDestinationRename::other_maps_in_resource_list_order() {
  // The destination's own map is left to its editor; a declared map without
  // a file and a map without such a teletransporter are not reported.
  make_quest(root, {"map:a_first", "map:cave", "map:missing", "map:unrelated", "map:z_last"},
             {{"maps/a_first.dat", engine_map({{"cave", "entrance"}})},
              {"maps/cave.dat", engine_map({{"cave", "entrance"}})},
              {"maps/unrelated.dat", engine_map({{"hill", "entrance"}})},
              {"maps/z_last.dat", engine_map({{"cave", "entrance"}, {"cave", "entrance"}})}});
  Quest quest(root);
  const QByteArray cave_before = TestSupport::read_file(map_path("cave"));
  const QByteArray unrelated_before = TestSupport::read_file(map_path("unrelated"));

  const QStringList written = ReferenceRewriter::write_files(
      ReferenceRewriter(quest).prepare_destination_rename("cave", "entrance", "hall"));

  QCOMPARE(written, (QStringList{map_path("a_first"), map_path("z_last")}));
  QCOMPARE(read_teletransporters(map_path("a_first")), QStringList{"cave/hall"});
  QCOMPARE(read_teletransporters(map_path("z_last")), (QStringList{"cave/hall", "cave/hall"}));
  QCOMPARE(TestSupport::read_file(map_path("cave")), cave_before);
  QCOMPARE(TestSupport::read_file(map_path("unrelated")), unrelated_before);
  QVERIFY(!QFileInfo::exists(map_path("missing")));
}

void TestDestinationRename::unreadable_map_stops_before_writing() {
  // A map that cannot be read as text comes after one that would change: the
  // rename stops with the unreadable map's name and writes nothing.
  const QByteArray first = engine_map({{"cave", "entrance"}});
  const QByteArray latin1 = map_text("", lines("\"cave\"", "\"entr\xe9\"") + lines("\"cave\"", "\"entrance\""));
  make_quest(root, {"map:cave", "map:first", "map:latin1"},
             {{"maps/first.dat", first}, {"maps/latin1.dat", latin1}});
  Quest quest(root);

  const QString message = TestSupport::exception_message(
      [&]() { ReferenceRewriter(quest).prepare_destination_rename("cave", "entrance", "hall"); });

  QVERIFY2(message.contains(map_path("latin1")), qPrintable(message));
  QCOMPARE(TestSupport::read_file(map_path("first")), first);
  QCOMPARE(TestSupport::read_file(map_path("latin1")), latin1);
}

void TestDestinationRename::failed_write_reports_the_maps_written_before() {
  make_quest(root, {"map:cave", "map:first", "map:second", "map:third"},
             {{"maps/first.dat", engine_map({{"cave", "entrance"}})},
              {"maps/second.dat", engine_map({{"cave", "entrance"}})},
              {"maps/third.dat", engine_map({{"cave", "entrance"}})}});
  Quest quest(root);
  const QList<ReferenceRewriter::FileText> files =
      ReferenceRewriter(quest).prepare_destination_rename("cave", "entrance", "hall");
  QCOMPARE(files.size(), 3);

  // Once the texts are computed, the second map's file can no longer be replaced.
  QVERIFY(QFile::remove(map_path("second")));
  QVERIFY(QDir().mkdir(map_path("second")));
  QStringList written;
  QString message;
  try {
    ReferenceRewriter::write_files(files);
  } catch (const RefactoringFailure& failure) {
    written = failure.get_modified_paths();
    message = failure.get_message();
  }

  QCOMPARE(written, QStringList{map_path("first")});
  QVERIFY2(message.contains(map_path("second")), qPrintable(message));
  QCOMPARE(read_teletransporters(map_path("first")), QStringList{"cave/hall"});
  QCOMPARE(read_teletransporters(map_path("third")), QStringList{"cave/entrance"});
}

VELMORA_TEST_MAIN(TestDestinationRename)
#include "test_destination_rename.moc"
