// The quest's properties: reading, changing with signals, saving.
#include "core/editor_exception.h"
#include "core/quest.h"
#include "core/quest_properties.h"
#include "quest_fixture.h"
#include "support/test_support.h"

#include <QSignalSpy>
#include <QTemporaryDir>

#include <cerrno>

using namespace VelmoraEditor;
using TestSupport::exception_message;

namespace {

// Properties file that init writes into every fresh quest, so each test starts from these values.
// The initial release date names a day that does not exist, so reading it must give an invalid
// QDate, while the release date is a real leap day and must read back exactly.
const QByteArray full_properties =
    "quest{\n"
    "  velmora_version = \"2.0.1\",\n"
    "  write_dir = \"save_dir\",\n"
    "  title = \"Forêt\",\n"
    "  short_description = \"Short\",\n"
    "  long_description = \"Long\\ntext\",\n"
    "  author = \"Ann\",\n"
    "  quest_version = \"1.2\",\n"
    "  release_date = \"20240229\",\n"
    "  website = \"https://example.org\",\n"
    "  normal_quest_size = \"320x240\",\n"
    "  min_quest_size = \"256x192\",\n"
    "  max_quest_size = \"400x300\",\n"
    "  initial_release_date = \"20230230\",\n"
    "  license = \"GPL\",\n"
    "  languages = { \"fr\", \"en\" },\n"
    "  genres = { \"action\" },\n"
    "  min_players = 3,\n"
    "  max_players = 4,\n"
    "  dynamic_timestep = true,\n"
    "  subpixel_camera = false,\n"
    "}\n";

}  // namespace

// Each private slot is a Qt Test function, and init runs before every one of them, so no test sees
// another test's quest or changes.
class TestQuestProperties : public QObject {
  Q_OBJECT

private slots:
  // Makes a new temporary folder, builds a quest in it and replaces its properties file with
  // full_properties.
  void init();

  void reads_every_property();
  void version_without_patch_data();
  void version_without_patch();
  void equal_values_emit_nothing();
  void signals_carry_the_stored_value();
  void dates();
  void lists_keep_their_order();
  void save_and_read_back();
  void no_quest();
  void corrupt_file_is_refused_and_kept();
  void own_instance_follows_the_quest();

private:
  // Held by pointer so init can replace it before each test; destroying the previous QTemporaryDir
  // removes its folder by default.
  std::unique_ptr<QTemporaryDir> dir;
  // Root folder of the quest built inside dir; the tests use it both as the Quest path and to
  // reach data/quest.dat.
  QString root;
};

void TestQuestProperties::init() {
  dir = std::make_unique<QTemporaryDir>();
  QVERIFY(dir->isValid());
  // make_quest returns the root path that every later step uses.
  root = QuestFixture::make_quest(dir->path() + "/quest");
  // Overwrites whatever properties file the fixture wrote, so the getters must return the values
  // of full_properties.
  TestSupport::write_file(root + "/data/quest.dat", full_properties);
}

// Each key of full_properties must reach its getter: the escaped "\n" in long_description becomes
// a real line feed, sizes written as "WxH" become QSize, and Lua lists become QStringList in file
// order.
void TestQuestProperties::reads_every_property() {
  Quest quest(root);
  const QuestProperties& properties = quest.get_properties();
  QCOMPARE(properties.get_velmora_version(), QString("2.0.1"));
  QCOMPARE(properties.get_write_dir(), QString("save_dir"));
  QCOMPARE(properties.get_title(), QString::fromUtf8("Forêt"));
  QCOMPARE(properties.get_short_description(), QString("Short"));
  QCOMPARE(properties.get_long_description(), QString("Long\ntext"));
  QCOMPARE(properties.get_author(), QString("Ann"));
  QCOMPARE(properties.get_quest_version(), QString("1.2"));
  QCOMPARE(properties.get_release_date(), QDate(2024, 2, 29));
  QVERIFY(!properties.get_initial_release_date().isValid());  // The 30th of February.
  QCOMPARE(properties.get_website(), QString("https://example.org"));
  QCOMPARE(properties.get_normal_quest_size(), QSize(320, 240));
  QCOMPARE(properties.get_min_quest_size(), QSize(256, 192));
  QCOMPARE(properties.get_max_quest_size(), QSize(400, 300));
  QCOMPARE(properties.get_license(), QString("GPL"));
  QCOMPARE(properties.get_languages(), QStringList({ "fr", "en" }));
  QCOMPARE(properties.get_genres(), QStringList({ "action" }));
  QCOMPARE(properties.get_min_players(), 3);
  QCOMPARE(properties.get_max_players(), 4);
  QVERIFY(properties.is_dynamic_timestep());
  QVERIFY(!properties.is_subpixel_camera());
  // check_version must not throw for this version string, since an exception would fail the test.
  quest.check_version();
}

void TestQuestProperties::version_without_patch_data() {
  QTest::addColumn<QByteArray>("format");
  QTest::addColumn<QString>("expected");
  QTest::newRow("patch") << QByteArray("1.6.4") << "1.6";
  QTest::newRow("no patch") << QByteArray("2.0") << "2.0";
  QTest::newRow("two more parts") << QByteArray("1.6.4.2") << "1.6.4";
  QTest::newRow("major only") << QByteArray("2") << "2";
}

void TestQuestProperties::version_without_patch() {
  QFETCH(QByteArray, format);
  QFETCH(QString, expected);
  // Remakes the quest at root with the row's format as its version, so the value read depends only
  // on the row.
  QuestFixture::make_quest(root, QByteArray(), format);
  Quest quest(root);
  QCOMPARE(quest.get_properties().get_velmora_version_without_patch(), expected);
}

// Setting each property to the value it already holds from full_properties must announce nothing.
void TestQuestProperties::equal_values_emit_nothing() {
  Quest quest(root);
  QuestProperties& properties = quest.get_properties();
  QSignalSpy title(&properties, &QuestProperties::title_changed);
  QSignalSpy players(&properties, &QuestProperties::min_players_changed);
  QSignalSpy languages(&properties, &QuestProperties::languages_changed);
  QSignalSpy size(&properties, &QuestProperties::normal_size_changed);
  QSignalSpy timestep(&properties, &QuestProperties::dynamic_timestep_changed);
  properties.set_title(QString::fromUtf8("Forêt"));
  properties.set_min_players(3);
  properties.set_languages({ "fr", "en" });
  properties.set_normal_quest_size(QSize(320, 240));
  properties.set_dynamic_timestep(true);
  // Summing the five counts checks every spy at once; any single emission makes the sum non-zero.
  QCOMPARE(title.count() + players.count() + languages.count() + size.count() + timestep.count(), 0);
}

// The change signals must carry the value that was stored after clamping, not the argument that
// was passed in.
void TestQuestProperties::signals_carry_the_stored_value() {
  Quest quest(root);
  QuestProperties& properties = quest.get_properties();
  QSignalSpy min_players(&properties, &QuestProperties::min_players_changed);
  QSignalSpy max_players(&properties, &QuestProperties::max_players_changed);
  QSignalSpy title(&properties, &QuestProperties::title_changed);
  QSignalSpy size(&properties, &QuestProperties::max_size_changed);

  // Fewer than one player is stored as one, and the signal says so.
  properties.set_min_players(0);
  QCOMPARE(properties.get_min_players(), 1);
  QCOMPARE(min_players.count(), 1);
  QCOMPARE(min_players.at(0).at(0).toInt(), 1);
  // After the clamp, 1 is already the stored value, so this call must not emit a second signal.
  properties.set_min_players(1);
  QCOMPARE(min_players.count(), 1);

  // Max players was 4, so clamping -5 to 1 still counts as a change, and the first signal carries
  // 1.
  properties.set_max_players(-5);
  QCOMPARE(max_players.at(0).at(0).toInt(), 1);
  // Going from 1 to 8 is a second change, so its value is the second entry in the spy.
  properties.set_max_players(8);
  QCOMPARE(max_players.at(1).at(0).toInt(), 8);
  QCOMPARE(properties.get_max_players(), 8);

  properties.set_title(QString::fromUtf8("Château"));
  QCOMPARE(title.at(0).at(0).toString(), QString::fromUtf8("Château"));
  properties.set_max_quest_size(QSize(640, 480));
  QCOMPARE(size.at(0).at(0).toSize(), QSize(640, 480));
}

void TestQuestProperties::dates() {
  Quest quest(root);
  QuestProperties& properties = quest.get_properties();
  QSignalSpy release(&properties, &QuestProperties::release_date_changed);

  properties.set_release_date(QDate(2025, 1, 31));
  QCOMPARE(properties.get_release_date(), QDate(2025, 1, 31));
  QCOMPARE(release.at(0).at(0).toDate(), QDate(2025, 1, 31));

  // An invalid QDate clears the release date. That is still a change, so the second signal carries
  // an invalid date.
  properties.set_release_date(QDate());
  QVERIFY(!properties.get_release_date().isValid());
  QCOMPARE(release.count(), 2);
  QVERIFY(!release.at(1).at(0).toDate().isValid());
  properties.save();
  // The leading "\n  " matches only a key at the start of a line. Without it, "release_date" would
  // also match inside "initial_release_date", which must stay in the file.
  QVERIFY(!TestSupport::read_file(root + "/data/quest.dat").contains("\n  release_date"));
  QVERIFY(TestSupport::read_file(root + "/data/quest.dat").contains("\n  initial_release_date"));

  // A date that its text form cannot hold is announced as what reads back.
  properties.set_release_date(QDate(12000, 1, 1));
  // Whatever the getter returns after the set, the third signal must carry that same date.
  QCOMPARE(release.count(), 3);
  QCOMPARE(release.at(2).at(0).toDate(), properties.get_release_date());
}

// The same languages in reverse order count as a change: one signal is emitted, and the getter
// keeps the new order.
void TestQuestProperties::lists_keep_their_order() {
  Quest quest(root);
  QuestProperties& properties = quest.get_properties();
  QSignalSpy languages(&properties, &QuestProperties::languages_changed);
  QSignalSpy genres(&properties, &QuestProperties::genres_changed);
  properties.set_languages({ "en", "fr" });
  QCOMPARE(languages.count(), 1);
  QCOMPARE(properties.get_languages(), QStringList({ "en", "fr" }));
  properties.set_genres({ "action", "puzzle" });
  QCOMPARE(genres.at(0).at(0).toStringList(), QStringList({ "action", "puzzle" }));
}

// The values are changed, saved, and then read by a second Quest over the same root, so they must
// have reached the file.
void TestQuestProperties::save_and_read_back() {
  Quest quest(root);
  QuestProperties& properties = quest.get_properties();
  properties.set_title("New title");
  properties.set_write_dir("new_dir");
  properties.set_normal_quest_size(QSize(400, 224));
  properties.set_initial_release_date(QDate(2020, 12, 24));
  properties.set_subpixel_camera(true);
  // An empty list must save and read back as empty, while languages, which are not touched here,
  // keep their file values.
  properties.set_genres({});
  properties.save();

  Quest reread(root);
  const QuestProperties& saved = reread.get_properties();
  QCOMPARE(saved.get_title(), QString("New title"));
  QCOMPARE(saved.get_write_dir(), QString("new_dir"));
  QCOMPARE(saved.get_normal_quest_size(), QSize(400, 224));
  QCOMPARE(saved.get_initial_release_date(), QDate(2020, 12, 24));
  QVERIFY(saved.is_subpixel_camera());
  QCOMPARE(saved.get_genres(), QStringList());
  QCOMPARE(saved.get_languages(), QStringList({ "fr", "en" }));
  // The engine version is never set here, so it must come through the save unchanged.
  QCOMPARE(saved.get_velmora_version(), QString("2.0.1"));

  // A size that could not be read back is refused where it is set: nothing changes or is announced.
  const QSize min_before = properties.get_min_quest_size();
  QSignalSpy min_size_spy(&properties, &QuestProperties::min_size_changed);
  // A zero width makes the size impossible to read back. The getter must still return the old
  // size, and the spy must stay empty.
  properties.set_min_quest_size(QSize(0, 100));
  QCOMPARE(properties.get_min_quest_size(), min_before);
  QCOMPARE(min_size_spy.count(), 0);

  // A save that cannot write keeps the file; the system's reason follows the file's name.
  const QString file = root + "/data/quest.dat";
  const QByteArray before = TestSupport::read_file(file);
  properties.set_title("Not saved");
  // The lambda runs while the data folder cannot be written, and its result is returned. It
  // returns 0 only when the message matches exactly, with the EACCES reason from system_reason on
  // its second line.
  const int result = TestSupport::run_with_read_only_folder(root + "/data", [&]() {
    const QString message = exception_message([&]() { properties.save(); });
    return message == QString("Cannot write file '%1'\n%2").arg(file, TestSupport::system_reason(EACCES)) ? 0
                                                                                                          : 1;
  });
  QCOMPARE(result, 0);
  // The failed save must leave the file byte for byte as it was, so the "Not saved" title exists
  // only in memory.
  QCOMPARE(TestSupport::read_file(file), before);
}

void TestQuestProperties::no_quest() {
  Quest quest;
  QuestProperties& properties = quest.get_properties();
  // Reloading with no root must not throw, since an exception would fail the test, and the title
  // must stay empty.
  properties.reload();
  QCOMPARE(properties.get_title(), QString());
  QCOMPARE(exception_message([&]() { properties.save(); }), QString("No quest"));
  QCOMPARE(exception_message([&]() { quest.check_version(); }), QString("No quest"));

  // A folder without properties file: nothing is read, nothing saved.
  quest.set_root_path(dir->path());
  // The temporary folder's root has no data/quest.dat, so save still refuses with the same message
  // as when there is no root at all.
  QCOMPARE(exception_message([&]() { properties.save(); }), QString("No quest"));
}

void TestQuestProperties::corrupt_file_is_refused_and_kept() {
  const QString path = root + "/data/quest.dat";
  const QByteArray corrupt = "quest{ velmora_version = \"2.0\", title = \n";
  TestSupport::write_file(path, corrupt);
  // The message says where the file breaks.
  const QString message = QString("Cannot open file '%1'\n%1:2: unexpected symbol near '<eof>'").arg(path);

  Quest quest;
  // Setting the root throws the load message, and the same text stays available from
  // get_load_error and from check_version.
  QCOMPARE(exception_message([&]() { quest.set_root_path(root); }), message);
  QuestProperties& properties = quest.get_properties();
  QCOMPARE(properties.get_load_error(), message);
  QCOMPARE(exception_message([&]() { quest.check_version(); }), message);

  // A file that failed to load is never overwritten: save refuses with its own message, and the
  // corrupt bytes must still be on disk.
  properties.set_title("Overwrite?");
  QCOMPARE(exception_message([&]() { properties.save(); }),
           QString("Cannot save file '%1': it could not be read").arg(path));
  QCOMPARE(TestSupport::read_file(path), corrupt);

  // Its own reload reports the same.
  QCOMPARE(exception_message([&]() { properties.reload(); }), message);
  // After the failed reload no value has been read, so the title is empty.
  QCOMPARE(properties.get_title(), QString());
}

void TestQuestProperties::own_instance_follows_the_quest() {
  // As the properties editor keeps its own instance over the same quest.
  Quest quest(root);
  // A second QuestProperties, separate from get_properties, is built over the quest and must
  // reread when the quest's root changes.
  QuestProperties own(quest);
  QCOMPARE(own.get_title(), QString::fromUtf8("Forêt"));
  // A second quest whose title is "Other", which the separate instance must show after the root
  // switches to it.
  const QString other = QuestFixture::make_quest(dir->path() + "/other", QByteArray(), "2.0", "Other");
  quest.set_root_path(other);
  QCOMPARE(own.get_title(), QString("Other"));
}

// The moc include after this line is needed because the Q_OBJECT class is declared in this source
// file.
VELMORA_TEST_MAIN_CORE(TestQuestProperties)
#include "test_quest_properties.moc"
