// The quest's resource list: elements, file information, loading and the stale-information scan.
#include "core/editor_exception.h"
#include "core/quest.h"
#include "core/quest_database.h"
#include "quest_fixture.h"
#include "support/test_support.h"

#include <QSignalSpy>
#include <QTemporaryDir>

using namespace VelmoraEditor;
using TestSupport::exception_message;

namespace {

const QByteArray corrupt_resource_list = "map{\n  id = \"first\",\n  description = \"First\",\n}\n\nmap{ id = \n";

/** One element's description, as a line to compare. */
QString description_line(ResourceType type, const QString& id, const QString& description) {
  // The two-argument arg fills %2 and %3 in one pass, so a '%' inside an id is never taken for a
  // placeholder.
  return QString("%1 %2: %3").arg(static_cast<int>(type)).arg(id, description);
}

/**
 * \brief Saves a resource list whose file cannot be written, and says what is
 * wrong afterwards, one line each (nothing when the list shows what the file
 * holds): the descriptions map "first", map "dungeons/floor_1" and sprite
 * "hero" were changed since the file last got "First map", "" and "Saved hero".
 */
QStringList after_failed_save(QuestDatabase& database, const QString& path) {
  // The spy is created right before the save, so it only records the description changes made
  // while the failed save puts the stored values back.
  QSignalSpy changed(&database, &QuestDatabase::element_description_changed);
  QStringList problems;
  const QString message = exception_message([&]() { database.save(); });
  // Only the start of the message is checked, so any system reason may follow it.
  if (!message.startsWith("Cannot write file '" + path + "'")) {
    problems << "message: " + message;
  }

  // What the file holds: the values from the earlier successful save, not those from loading.
  // "first" is back to "First map", not "Once", and "dungeons/floor_1" is back to empty.
  const QStringList stored = { description_line(ResourceType::MAP, "dungeons/floor_1", ""),
                               description_line(ResourceType::MAP, "first", "First map"),
                               description_line(ResourceType::SPRITE, "hero", "Saved hero") };
  QStringList held;
  QStringList announced;
  for (const auto& [type, id] : { std::pair(ResourceType::MAP, QString("dungeons/floor_1")),
                                  std::pair(ResourceType::MAP, QString("first")),
                                  std::pair(ResourceType::SPRITE, QString("hero")) }) {
    // Built in the same order as stored, so the lists compare directly.
    held << description_line(type, id, database.get_description(type, id));
  }
  for (const QList<QVariant>& arguments : changed) {
    // Each spy entry is the signal's (type, id, description) argument list.
    announced << description_line(qvariant_cast<ResourceType>(arguments.at(0)), arguments.at(1).toString(),
                                  arguments.at(2).toString());
  }
  // Sorted, because the order in which the reverts are announced is not checked.
  announced.sort();
  if (held != stored) {
    problems << "held: " + held.join(", ");
  }
  if (announced != stored) {
    problems << "announced: " + announced.join(", ");
  }
  // Not a description of the file's: left as it is.
  if (database.get_description(ResourceType::MUSIC, "theme") != "Theme") {
    problems << "added element: " + database.get_description(ResourceType::MUSIC, "theme");
  }
  return problems;
}

}  // namespace

class TestQuestDatabase : public QObject {
  Q_OBJECT

private slots:
  void init();

  void elements();
  void element_signals();
  void exists_with_prefix();
  void descriptions_data();
  void descriptions();
  void file_info_signals();
  void failed_save_puts_the_stored_descriptions_back_data();
  void failed_save_puts_the_stored_descriptions_back();
  void type_texts();

  void missing_resource_list_is_empty();
  void quest_without_properties_loads_nothing();
  void save_without_quest();
  void corrupt_resource_list_is_refused_and_kept();
  void ids_leading_out_of_their_folder_are_refused_data();
  void ids_leading_out_of_their_folder_are_refused();
  void nothing_of_the_previous_quest_survives();

  void scan_removes_information_of_deleted_files();
  void scan_result_is_checked_again_in_the_gui_thread();
  void scan_result_never_reaches_a_destroyed_list();

private:
  std::unique_ptr<QTemporaryDir> dir;
  QString root;
  QString data;
};

void TestQuestDatabase::init() {
  dir = std::make_unique<QTemporaryDir>();
  QVERIFY(dir->isValid());
  using QuestFixture::element;
  // Three maps, two of them in subfolders, one sprite, and author and licence information for the
  // sprite's image.
  root = QuestFixture::make_quest(dir->path() + "/quest",
                                  element("map", "first", "First map") + element("map", "dungeons/floor_1") +
                                      element("map", "dungeons2/floor_1") + element("sprite", "hero", "Hero") +
                                      QuestFixture::file_info("sprites/hero.png", "Ann", "CC0"));
  data = root + "/data";
}

void TestQuestDatabase::elements() {
  Quest quest(root);
  const QuestDatabase& database = quest.get_database();
  QCOMPARE(database.get_load_error(), QString());
  QCOMPARE(database.get_elements(ResourceType::MAP),
           QStringList({ "dungeons/floor_1", "dungeons2/floor_1", "first" }));
  QVERIFY(database.exists(ResourceType::SPRITE, "hero"));
  QVERIFY(!database.exists(ResourceType::MAP, "hero"));
  QCOMPARE(database.get_description(ResourceType::MAP, "first"), QString("First map"));
  // An undeclared element gives an empty description rather than an error.
  QCOMPARE(database.get_description(ResourceType::MAP, "none"), QString());
  QCOMPARE(database.get_file_info("sprites/hero.png"), (QuestDatabase::FileInfo{ "Ann", "CC0" }));
  QVERIFY(database.get_file_info("sprites/none.png").is_empty());
  QCOMPARE(database.get_all_file_info().keys(), QStringList({ "sprites/hero.png" }));
}

void TestQuestDatabase::element_signals() {
  Quest quest(root);
  QuestDatabase& database = quest.get_database();
  QSignalSpy added(&database, &QuestDatabase::element_added);
  QSignalSpy removed(&database, &QuestDatabase::element_removed);
  QSignalSpy renamed(&database, &QuestDatabase::element_renamed);

  // add refuses a duplicate id and an empty id. Only the first, accepted call emits element_added,
  // with (type, id, description).
  QVERIFY(database.add(ResourceType::MUSIC, QString::fromUtf8("thème"), QString::fromUtf8("Écran titre")));
  QVERIFY(!database.add(ResourceType::MUSIC, QString::fromUtf8("thème"), "Again"));
  QVERIFY(!database.add(ResourceType::MUSIC, QString(), "Empty id"));
  QCOMPARE(added.count(), 1);
  QCOMPARE(qvariant_cast<ResourceType>(added.at(0).at(0)), ResourceType::MUSIC);
  QCOMPARE(added.at(0).at(1).toString(), QString::fromUtf8("thème"));
  QCOMPARE(added.at(0).at(2).toString(), QString::fromUtf8("Écran titre"));

  // rename refuses an old id that no longer exists and a new id that is already taken. The
  // description moves with the element.
  QVERIFY(database.rename(ResourceType::MAP, "first", "start"));
  QVERIFY(!database.rename(ResourceType::MAP, "first", "start2"));
  QVERIFY(!database.rename(ResourceType::MAP, "start", "dungeons/floor_1"));
  QCOMPARE(renamed.count(), 1);
  QCOMPARE(renamed.at(0).at(2).toString(), QString("start"));
  QCOMPARE(database.get_description(ResourceType::MAP, "start"), QString("First map"));

  QVERIFY(database.remove(ResourceType::SPRITE, "hero"));
  QVERIFY(!database.remove(ResourceType::SPRITE, "hero"));
  QCOMPARE(removed.count(), 1);

  // After saving, a fresh Quest reads the added, renamed and removed elements back, with accented
  // text intact.
  database.save();
  Quest reread(root);
  QCOMPARE(reread.get_database().get_description(ResourceType::MUSIC, QString::fromUtf8("thème")),
           QString::fromUtf8("Écran titre"));
  QVERIFY(reread.get_database().exists(ResourceType::MAP, "start"));
  QVERIFY(!reread.get_database().exists(ResourceType::SPRITE, "hero"));
}

void TestQuestDatabase::exists_with_prefix() {
  Quest quest(root);
  const QuestDatabase& database = quest.get_database();
  // This is a plain string prefix: "dun" matches, and "first/" does not, because the id "first"
  // has no slash. An empty prefix matches any type that has at least one element, and sounds have
  // none.
  QVERIFY(database.exists_with_prefix(ResourceType::MAP, "dungeons/"));
  QVERIFY(database.exists_with_prefix(ResourceType::MAP, "dungeons2/"));
  QVERIFY(database.exists_with_prefix(ResourceType::MAP, "dun"));
  QVERIFY(database.exists_with_prefix(ResourceType::MAP, ""));
  QVERIFY(!database.exists_with_prefix(ResourceType::MAP, "caves/"));
  QVERIFY(!database.exists_with_prefix(ResourceType::MAP, "first/"));
  QVERIFY(!database.exists_with_prefix(ResourceType::SOUND, ""));
}

void TestQuestDatabase::descriptions_data() {
  QTest::addColumn<QString>("description");
  QTest::addColumn<bool>("accepted");
  QTest::newRow("plain") << "The first map" << true;
  QTest::newRow("empty") << "" << true;
  QTest::newRow("accents") << QString::fromUtf8("Forêt enchantée") << true;
  // Double quotes, line breaks and backslashes are refused. A refused description keeps the old
  // one and emits no signal.
  QTest::newRow("double quote") << "The \"first\" map" << false;
  QTest::newRow("line feed") << "two\nlines" << false;
  QTest::newRow("carriage return") << "two\rlines" << false;
  QTest::newRow("backslash") << "a\\b" << false;
}

void TestQuestDatabase::descriptions() {
  QFETCH(QString, description);
  QFETCH(bool, accepted);
  Quest quest(root);
  QuestDatabase& database = quest.get_database();
  QSignalSpy changed(&database, &QuestDatabase::element_description_changed);
  QCOMPARE(database.set_description(ResourceType::MAP, "first", description), accepted);
  QCOMPARE(database.get_description(ResourceType::MAP, "first"), accepted ? description : QString("First map"));
  QCOMPARE(changed.count(), accepted ? 1 : 0);
  if (accepted) {
    QCOMPARE(changed.at(0).at(2).toString(), description);
  }
  // Only declared elements can get a description.
  QVERIFY(!database.set_description(ResourceType::MAP, "undeclared", "x"));
}

void TestQuestDatabase::failed_save_puts_the_stored_descriptions_back_data() {
  QTest::addColumn<bool>("read_only_folder");
  QTest::newRow("full disk") << false;
  QTest::newRow("read-only folder") << true;
}

void TestQuestDatabase::failed_save_puts_the_stored_descriptions_back() {
  QFETCH(bool, read_only_folder);
  Quest quest(root);
  QuestDatabase& database = quest.get_database();
  // The background file-information check is allowed to finish first, so that no save from it
  // lands in the middle of this test.
  database.wait_for_file_info_check();
  const QString path = data + "/project_db.dat";
  // What the file holds is what the last save wrote, not only what was read.
  QVERIFY(database.set_description(ResourceType::SPRITE, "hero", "Saved hero"));
  database.save();
  const QByteArray stored = TestSupport::read_file(path);

  // "first" is changed twice, and the revert must skip "Once" and return to "First map".
  QVERIFY(database.set_description(ResourceType::MAP, "first", "Once"));
  QVERIFY(database.set_description(ResourceType::MAP, "first", "Twice"));
  QVERIFY(database.set_description(ResourceType::MAP, "dungeons/floor_1", "Was empty"));
  QVERIFY(database.set_description(ResourceType::SPRITE, "hero", "Unsaved hero"));
  QVERIFY(database.add(ResourceType::MUSIC, "theme", "Theme"));

  QStringList problems;
  int failed = 0;
  if (read_only_folder) {
    failed = TestSupport::run_with_read_only_folder(data, [&]() {
      problems = after_failed_save(database, path);
      // As root this runs in a child process, which hands back only a number.
      for (const QString& problem : problems) {
        qWarning("%s", qPrintable(problem));
      }
      // The count is what comes back from a child process, which is why it is checked apart from
      // problems, which stays empty in the parent then.
      return static_cast<int>(problems.size());
    });
  } else {
    // Only inside this branch are written files limited in size, so the save fails as it would on
    // a full disk.
    TestSupport::FileSizeLimit full_disk(1);
    problems = after_failed_save(database, path);
    failed = static_cast<int>(problems.size());
  }
  // Joining the lines prints every problem on failure, where the count alone would not say what
  // went wrong.
  QCOMPARE(problems.join(" | "), QString());
  QCOMPARE(failed, 0);
  // The failed save must not have truncated or changed the file on disk.
  QCOMPARE(TestSupport::read_file(path), stored);
}

void TestQuestDatabase::file_info_signals() {
  Quest quest(root);
  QuestDatabase& database = quest.get_database();
  QSignalSpy authors(&database, &QuestDatabase::file_author_changed);
  QSignalSpy licenses(&database, &QuestDatabase::file_license_changed);

  // Setting the values already held emits no signal at all.
  database.set_file_info("sprites/hero.png", { "Ann", "CC0" });
  QCOMPARE(authors.count() + licenses.count(), 0);

  // Only the licence changes: both are announced.
  database.set_file_info("sprites/hero.png", { "Ann", "GPL" });
  QCOMPARE(authors.count(), 1);
  QCOMPARE(licenses.count(), 1);
  QCOMPARE(licenses.at(0).at(1).toString(), QString("GPL"));

  // Setting the same author again emits nothing, and setting "Bob" emits once. Setting a licence
  // for a path with no entry creates the entry and leaves its author empty.
  database.set_file_author("sprites/hero.png", "Ann");
  QCOMPARE(authors.count(), 1);
  database.set_file_author("sprites/hero.png", "Bob");
  QCOMPARE(authors.count(), 2);
  QCOMPARE(database.get_file_license("sprites/hero.png"), QString("GPL"));
  database.set_file_license("sprites/tree.png", "CC0");
  QCOMPARE(licenses.count(), 2);
  QCOMPARE(database.get_file_author("sprites/tree.png"), QString());

  // Clearing emits both signals, because both values change. The second clear finds nothing and
  // emits neither.
  database.clear_file_info("sprites/hero.png");
  QCOMPARE(authors.count(), 3);
  QCOMPARE(licenses.count(), 3);
  QVERIFY(database.get_file_info("sprites/hero.png").is_empty());
  QCOMPARE(database.get_all_file_info().keys(), QStringList({ "sprites/tree.png" }));
  database.clear_file_info("sprites/hero.png");
  QCOMPARE(authors.count(), 3);
}

void TestQuestDatabase::type_texts() {
  // A Quest with no folder: these names do not depend on a loaded quest.
  Quest quest;
  const QuestDatabase& database = quest.get_database();
  QCOMPARE(database.get_lua_name(ResourceType::ENTITY), QString("entity"));
  QCOMPARE(database.get_lua_name(ResourceType::SHADER), QString("shader"));
  QCOMPARE(database.get_friendly_name(ResourceType::ENTITY), QString("Custom entity"));
  QCOMPARE(database.get_friendly_name_for_id(ResourceType::ENEMY), QString("Enemy"));
  QCOMPARE(database.get_directory_friendly_name(ResourceType::ENTITY), QString("Custom entities folder"));
  QCOMPARE(database.get_create_friendly_name(ResourceType::ENEMY), QString("New enemy breed..."));
  QCOMPARE(database.get_create_friendly_name(ResourceType::LANGUAGE), QString("New language..."));
  // Values that the enum does not name give empty texts, not a crash or a wrong name.
  for (const int value : { -1, 11, 100 }) {
    const ResourceType type = static_cast<ResourceType>(value);
    QCOMPARE(database.get_friendly_name(type), QString());
    QCOMPARE(database.get_friendly_name_for_id(type), QString());
    QCOMPARE(database.get_directory_friendly_name(type), QString());
    QCOMPARE(database.get_create_friendly_name(type), QString());
  }
}

void TestQuestDatabase::missing_resource_list_is_empty() {
  // A missing resource list is not an error. It loads empty, and the first save creates the file.
  QVERIFY(QFile::remove(data + "/project_db.dat"));
  Quest quest(root);
  QCOMPARE(quest.get_database().get_load_error(), QString());
  QVERIFY(quest.get_database().get_elements(ResourceType::MAP).isEmpty());
  quest.check_version();
  QVERIFY(quest.get_database().add(ResourceType::MAP, "new", "New"));
  quest.get_database().save();
  QVERIFY(Quest(root).get_database().exists(ResourceType::MAP, "new"));
}

void TestQuestDatabase::quest_without_properties_loads_nothing() {
  // Without quest.dat the quest does not exist, so the file information is not loaded. After the
  // wait the list on disk must still hold its original bytes.
  QVERIFY(QFile::remove(data + "/quest.dat"));
  TestSupport::write_file(data + "/project_db.dat", QuestFixture::file_info("maps/old.dat", "Ann", "CC0"));
  Quest quest(root);
  QVERIFY(!quest.exists());
  QVERIFY(quest.get_database().get_all_file_info().isEmpty());
  QTest::qWait(20);
  QCOMPARE(TestSupport::read_file(data + "/project_db.dat"), QuestFixture::file_info("maps/old.dat", "Ann", "CC0"));
}

void TestQuestDatabase::save_without_quest() {
  Quest quest;
  // Saving with no quest open throws "No quest".
  QCOMPARE(exception_message([&]() { quest.get_database().save(); }), QString("No quest"));
}

void TestQuestDatabase::corrupt_resource_list_is_refused_and_kept() {
  const QString path = data + "/project_db.dat";
  TestSupport::write_file(path, corrupt_resource_list);
  const QDateTime modified = QFileInfo(path).lastModified();
  // The message says where the file breaks.
  const QString message = QString("Cannot open file '%1'\n%1:7: unexpected symbol near '<eof>'").arg(path);

  // Both the constructor and set_root_path throw the parse message. Afterwards the database keeps
  // that message as its load error and holds no elements, and check_version throws it again.
  QCOMPARE(exception_message([&]() { Quest quest(root); }), message);

  Quest quest;
  QCOMPARE(exception_message([&]() { quest.set_root_path(root); }), message);
  QuestDatabase& database = quest.get_database();
  QCOMPARE(database.get_load_error(), message);
  QVERIFY(database.get_elements(ResourceType::MAP).isEmpty());
  QCOMPARE(exception_message([&]() { quest.check_version(); }), message);

  // Nothing is ever written over it, whatever the caller does next.
  QVERIFY(database.add(ResourceType::MAP, "other", ""));
  QCOMPARE(exception_message([&]() { database.save(); }),
           QString("Cannot save file '%1': it could not be read").arg(path));
  TestSupport::write_file(data + "/sprites/a.png", "png");
  // Deleting a file must also fail rather than rewrite the list. The wait gives background work
  // time to run, and the bytes and modification time must stay the same.
  QVERIFY(!exception_message([&]() { quest.delete_file(data + "/sprites/a.png"); }).isEmpty());
  QTest::qWait(20);
  QCOMPARE(TestSupport::read_file(path), corrupt_resource_list);
  QCOMPARE(QFileInfo(path).lastModified(), modified);

  // Closing the quest clears the error.
  quest.set_root_path(QString());
  // Setting an empty root path closes the quest and clears the stored error.
  QCOMPARE(database.get_load_error(), QString());
}

void TestQuestDatabase::ids_leading_out_of_their_folder_are_refused_data() {
  QTest::addColumn<QByteArray>("type");
  QTest::addColumn<QByteArray>("id");
  QTest::addColumn<bool>("refused");
  QTest::newRow("in a subfolder") << QByteArray("map") << QByteArray("dungeons/level_1") << false;
  QTest::newRow("dots inside a name") << QByteArray("sprite") << QByteArray("hero..old") << false;
  // An id is refused when a ".." part climbs out, when it is absolute, when it contains a
  // backslash, when it has an empty part or a trailing slash, or when it is "." itself.
  // "hero..old" is accepted, because its dots are not a part of their own.
  QTest::newRow("up the tree") << QByteArray("map") << QByteArray("../../outside") << true;
  QTest::newRow("up in the middle") << QByteArray("map") << QByteArray("a/../../b") << true;
  QTest::newRow("absolute") << QByteArray("sprite") << QByteArray("/etc/passwd") << true;
  // In C++ "a\\\\b" is a, two backslashes, b. Inside the quoted Lua string these read as a single
  // backslash.
  QTest::newRow("backslash") << QByteArray("tileset") << QByteArray("a\\\\b") << true;
  QTest::newRow("empty part") << QByteArray("tileset") << QByteArray("a//b") << true;
  QTest::newRow("trailing slash") << QByteArray("music") << QByteArray("a/") << true;
  QTest::newRow("the folder itself") << QByteArray("language") << QByteArray(".") << true;
}

void TestQuestDatabase::ids_leading_out_of_their_folder_are_refused() {
  QFETCH(QByteArray, type);
  QFETCH(QByteArray, id);
  QFETCH(bool, refused);
  const QString path = data + "/project_db.dat";
  // A one-line resource list declaring a single element of the row's type with the row's id.
  const QByteArray content = type + "{ id = \"" + id + "\", description = \"x\" }\n";
  TestSupport::write_file(path, content);

  const QString message = exception_message([&]() { Quest quest(root); });
  if (!refused) {
    QCOMPARE(message, QString());
    return;
  }
  QVERIFY2(message.startsWith(QString("Cannot open file '%1'\nInvalid id '").arg(path)), qPrintable(message));
  // The message names the element's type twice, as in "in map: it leads out of the map folder",
  // and the refused file is left unchanged.
  QVERIFY2(message.endsWith(QString("' in %1: it leads out of the %1 folder").arg(QString(type))), qPrintable(message));
  QCOMPARE(TestSupport::read_file(path), content);
}

void TestQuestDatabase::nothing_of_the_previous_quest_survives() {
  Quest quest(root);
  QCOMPARE(quest.get_properties().get_title(), QString("Fixture quest"));

  // Another quest whose resource list is corrupt: none of the first quest's elements remain.
  const QString other = QuestFixture::make_quest(dir->path() + "/other", corrupt_resource_list, "2.0", "Other");
  // The switch fails on the corrupt list, yet nothing of the first quest's elements or file
  // information remains, and the properties are those of the other quest.
  QVERIFY(!exception_message([&]() { quest.set_root_path(other); }).isEmpty());
  QVERIFY(quest.get_database().get_elements(ResourceType::MAP).isEmpty());
  QVERIFY(quest.get_database().get_all_file_info().isEmpty());
  QCOMPARE(quest.get_properties().get_title(), QString("Other"));

  // A corrupt properties file: none of the first quest's properties remain either.
  const QString third = QuestFixture::make_quest(dir->path() + "/third");
  TestSupport::write_file(third + "/data/quest.dat", "quest{ title = 42 }");
  quest.set_root_path(root);
  // A title that is a number is refused with the line and field named. The title and version are
  // left empty, not the first quest's, and the file is not rewritten.
  QCOMPARE(exception_message([&]() { quest.set_root_path(third); }),
           QString("Cannot open file '%1'\n%1:1: Bad field 'title' in quest (string expected, got number)")
               .arg(third + "/data/quest.dat"));
  QCOMPARE(quest.get_properties().get_title(), QString());
  QCOMPARE(quest.get_properties().get_velmora_version(), QString());
  QCOMPARE(TestSupport::read_file(third + "/data/quest.dat"), QByteArray("quest{ title = 42 }"));
}

void TestQuestDatabase::scan_removes_information_of_deleted_files() {
  using QuestFixture::element;
  using QuestFixture::file_info;
  // One declared map, information for a file that does not exist, for the declared map's file, for
  // an existing image, and for the sprites folder itself.
  TestSupport::write_file(data + "/project_db.dat",
                          element("map", "declared") + file_info("maps/old.dat", "Ann", "CC0") +
                              file_info("maps/declared.dat", "Bob", "CC0") +
                              file_info("sprites/hero.png", "Cid", "CC0") +
                              file_info("sprites", "Dan", "CC0"));
  TestSupport::write_file(data + "/sprites/hero.png", "png");

  Quest quest(root);
  const QuestDatabase& database = quest.get_database();
  // The scan runs in the background, so QTRY_VERIFY polls until the stale entry is gone. The other
  // three entries are kept, because their file or folder exists or their element is declared.
  QTRY_VERIFY(database.get_file_info("maps/old.dat").is_empty());
  QCOMPARE(database.get_all_file_info().keys(), QStringList({ "maps/declared.dat", "sprites", "sprites/hero.png" }));

  // Saved once, to disk.
  QTRY_VERIFY(!TestSupport::read_file(data + "/project_db.dat").contains("maps/old.dat"));
  Quest reread(root);
  QCOMPARE(reread.get_database().get_file_author("maps/declared.dat"), QString("Bob"));
  QVERIFY(reread.get_database().get_file_info("maps/old.dat").is_empty());
}

void TestQuestDatabase::scan_result_is_checked_again_in_the_gui_thread() {
  using QuestFixture::file_info;
  // All three files are missing when the quest opens.
  const QByteArray content = file_info("maps/back.dat", "Ann", "CC0") + file_info("maps/new.dat", "Bob", "CC0") +
                             file_info("maps/gone.dat", "Cid", "CC0");
  TestSupport::write_file(data + "/project_db.dat", content);

  // Whatever the pool thread saw, the GUI thread decides on the quest as it is now.
  Quest quest(root);
  QuestDatabase& database = quest.get_database();
  // After the pool thread may already have judged them, back.dat is recreated and the map "new" is
  // declared. Only gone.dat is still stale.
  TestSupport::write_file(data + "/maps/back.dat", "recreated");
  QVERIFY(database.add(ResourceType::MAP, "new", ""));
  database.wait_for_file_info_check();

  QCOMPARE(database.get_all_file_info().keys(), QStringList({ "maps/back.dat", "maps/new.dat" }));
}

void TestQuestDatabase::scan_result_never_reaches_a_destroyed_list() {
  const QByteArray content = QuestFixture::file_info("maps/old.dat", "Ann", "CC0");
  TestSupport::write_file(data + "/project_db.dat", content);
  // Each Quest is destroyed while its scan may still be running, so twenty pending results outlive
  // their lists.
  for (int i = 0; i < 20; ++i) {
    auto quest = std::make_unique<Quest>(root);
    quest.reset();
  }
  // Opening and closing again before the result arrives: the old result is dropped.
  Quest quest(root);
  // Closing before the result arrives. After the wait, no late result may have saved the list
  // without "maps/old.dat".
  quest.set_root_path(QString());
  QTest::qWait(50);
  QCOMPARE(TestSupport::read_file(data + "/project_db.dat"), content);
}

VELMORA_TEST_MAIN_CORE(TestQuestDatabase)
#include "test_quest_database.moc"
