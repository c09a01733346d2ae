// The compiled-in quest upgrade scripts, run as the main window runs them:
// fixture quests of every old format upgraded to the latest one and compared
// with their expected files, which must also load in the engine's data
// classes; the failures of each step; old data files that try to reach
// anything beyond their entries.
#include "scripts/external_script_dialog.h"
#include "support/test_support.h"

#include <velmora/map_data.h>
#include <velmora/quest_database.h>
#include <velmora/quest_properties.h>
#include <velmora/sprite_data.h>
#include <velmora/tileset_data.h>

#include <QPlainTextEdit>
#include <QTemporaryDir>

#include <map>
#include <memory>

extern "C" {
#include <lauxlib.h>
#include <lua.h>
}

using namespace VelmoraEditor;
using TestSupport::list_files;

namespace {

// Each format folder holds a before tree (a whole quest) and an after/data tree (the expected data
// folder).
const QString fixtures_path = QString(VELMORA_TEST_SOURCE_DIR) + "/fixtures/quest_upgrade/";

struct UpgradeResult {
  bool success = false;
  QString output;
};

// The compiled-in upgrade script runs with the quest root as its only argument, and an empty
// argument is used for the usage error. The result is read right after run_script, so the script
// is taken to have ended by then. The text comes from the dialog's "output_field" widget.
UpgradeResult run_upgrade(const QString& argument) {
  ExternalScriptDialog dialog("Upgrading quest data files", ":/quest_converter/update_quest", argument);
  dialog.run_script();
  UpgradeResult result;
  result.success = dialog.is_successful();
  result.output = dialog.findChild<QPlainTextEdit*>("output_field")->toPlainText();
  return result;
}

void copy_tree(const QString& source, const QString& destination) {
  // Files are copied byte for byte under the same relative paths.
  for (const QString& file : list_files(source)) {
    TestSupport::write_file(destination + "/" + file, TestSupport::read_file(source + "/" + file));
  }
}

using FileMap = std::map<QString, QByteArray>;

// The map is ordered by path, so files are written in sorted order.
void write_files(const QString& root, const FileMap& files) {
  for (const auto& file : files) {
    TestSupport::write_file(root + "/" + file.first, file.second);
  }
}

/** The engine's data class that reads a file of the data folder, or null for other files. */
std::unique_ptr<Velmora::LuaData> make_engine_data(const QString& relative_path) {
  // The two root files are matched by name before the .dat filter. Other .dat files are matched by
  // their top folder, so "languages/en/text/strings.dat" gets null and is only compared, never
  // loaded by an engine class.
  if (relative_path == "quest.dat") {
    return std::make_unique<Velmora::QuestProperties>();
  }
  if (relative_path == "project_db.dat") {
    return std::make_unique<Velmora::QuestDatabase>();
  }
  if (!relative_path.endsWith(".dat")) {
    return nullptr;
  }
  if (relative_path.startsWith("maps/")) {
    return std::make_unique<Velmora::MapData>();
  }
  if (relative_path.startsWith("sprites/")) {
    return std::make_unique<Velmora::SpriteData>();
  }
  if (relative_path.startsWith("tilesets/")) {
    return std::make_unique<Velmora::TilesetData>();
  }
  return nullptr;
}

/**
 * \brief Reads a strings file as plain Lua, with nothing but its entry
 * function: key and value pairs in file order.
 */
QList<QPair<QString, QString>> read_strings_file(const QString& path) {
  QList<QPair<QString, QString>> strings;
  // A fresh state has no libraries opened. Together with the empty environment below, the file can
  // reach nothing but text.
  lua_State* l = luaL_newstate();
  const QByteArray code = TestSupport::read_file(path);
  // On a syntax error the message is logged and an empty list is returned. The comparison in the
  // caller then fails visibly.
  if (luaL_loadbuffer(l, code.constData(), static_cast<size_t>(code.size()), "strings") != 0) {
    qWarning("%s", lua_tostring(l, -1));
    lua_close(l);
    return strings;
  }
  // The table becomes the chunk's globals through setfenv, so the only name the chunk can call is
  // text.
  lua_newtable(l);  // The chunk's environment.
  // The list's address is stored as the closure's single upvalue. The lambda has no captures, so
  // it converts to a plain lua_CFunction.
  lua_pushlightuserdata(l, &strings);
  lua_pushcclosure(l, [](lua_State* state) -> int {
    auto* list = static_cast<QList<QPair<QString, QString>>*>(lua_touserdata(state, lua_upvalueindex(1)));
    // Each call such as text{ key = "k", value = "v" } appends ("k", "v"), so duplicates and file
    // order are kept.
    lua_getfield(state, 1, "key");
    lua_getfield(state, 1, "value");
    list->append({ QString::fromUtf8(lua_tostring(state, -2)), QString::fromUtf8(lua_tostring(state, -1)) });
    return 0;
  }, 1);
  // The stack holds chunk, table, closure. Setting field -2 stores the closure as table.text and
  // pops it. setfenv(-2) then pops the table into the chunk's environment, leaving only the chunk
  // for lua_pcall.
  lua_setfield(l, -2, "text");
  lua_setfenv(l, -2);
  // On a runtime error, the entries appended before the error stay in the result.
  if (lua_pcall(l, 0, 0, 0) != 0) {
    qWarning("%s", lua_tostring(l, -1));
  }
  lua_close(l);
  return strings;
}

// This is a minimal quest properties file of format 1.5, used as the valid base that other tests
// alter.
const QByteArray quest_1_5 =
    "quest{\n"
    "  velmora_version = \"1.5\",\n"
    "  title = \"Hostile\",\n"
    "}\n";

// This is a minimal map file that the 1.5 map step can read.
const QByteArray map_1_5 =
    "properties{\n"
    "  x = 0,\n"
    "  y = 0,\n"
    "  width = 320,\n"
    "  height = 240,\n"
    "}\n";

}  // namespace

class TestQuestUpgrade : public QObject {
  Q_OBJECT

private slots:
  void init();

  void upgrade_to_latest_format_data();
  void upgrade_to_latest_format();
  void progress_lines();
  void quest_already_up_to_date();
  void format_not_in_the_list();
  void written_texts_read_back();
  void quest_without_title_upgrades_data();
  void quest_without_title_upgrades();
  void failures_data();
  void failures();
  void old_data_files_reach_nothing_data();
  void old_data_files_reach_nothing();
  void text_conversion_runs_no_code();
  void element_ids_stay_inside_the_quest();

private:
  // Each init replaces this pointer, which removes the previous test's folder, so every test
  // starts from an empty tree.
  std::unique_ptr<QTemporaryDir> dir;
  QString root;
};

void TestQuestUpgrade::init() {
  dir = std::make_unique<QTemporaryDir>();
  QVERIFY(dir->isValid());
  // The quest root is only a path here. Tests create it by copying or writing files into it.
  root = dir->path() + "/quest";
}

void TestQuestUpgrade::upgrade_to_latest_format_data() {
  QTest::addColumn<QString>("format");
  // Each fixture quest holds the cases of its own step and, converted further,
  // of every later step.
  for (const QString& format : QStringList{ "1.0", "1.1", "1.2", "1.3", "1.4", "1.5", "1.6", "2.0" }) {
    QTest::newRow(qPrintable(format)) << format;
  }
}

void TestQuestUpgrade::upgrade_to_latest_format() {
  QFETCH(QString, format);
  const QString before = fixtures_path + format + "/before";
  const QString after = fixtures_path + format + "/after/data";
  copy_tree(before, root);

  const UpgradeResult result = run_upgrade(root);
  QVERIFY2(result.success, qPrintable(result.output));
  // The two endings tell a quest that needed no step apart from one that went through every step.
  QVERIFY(result.output.endsWith(format == "2.0" ? "This quest is already up-to-date." :
                                                   "All updates were successful!"));

  const QStringList expected_files = list_files(after);
  // The file lists must match exactly, so the upgrade may neither leave extra files behind nor
  // drop expected ones.
  QCOMPARE(list_files(root + "/data"), expected_files);
  for (const QString& file : expected_files) {
    const QByteArray expected = TestSupport::read_file(after + "/" + file);
    const QByteArray actual = TestSupport::read_file(root + "/data/" + file);
    // Data files are compared as text so a mismatch shows a readable diff. Other files must match
    // byte for byte.
    if (file.endsWith(".dat")) {
      QCOMPARE(QString::fromUtf8(actual), QString::fromUtf8(expected));
    } else {
      QCOMPARE(actual, expected);
    }

    // Besides matching the expected text, every data file the engine has a class for must load in
    // that class. The engine's error message is shown on failure.
    const std::unique_ptr<Velmora::LuaData> data = make_engine_data(file);
    if (data != nullptr) {
      const QByteArray path = QFile::encodeName(root + "/data/" + file);
      QVERIFY2(data->import_from_file(path.toStdString()),
               qPrintable(QString::fromStdString(data->get_last_error().to_string())));
    }
  }
}

void TestQuestUpgrade::progress_lines() {
  copy_tree(fixtures_path + "1.5/before", root);
  const UpgradeResult result = run_upgrade(root);
  QVERIFY(result.success);
  // This map is listed in the resource list but not on disk. At this step it is reported and
  // skipped, and the step still succeeds.
  const QString missing_map = root + "/data/maps/missing.dat";
  QStringList lines = result.output.split('\n');
  // The system's message of the unreadable map depends on the locale.
  for (QString& line : lines) {
    // Only the fixed start of the line is kept. For example, "...missing.dat: No such file or
    // directory" becomes the bare prefix whatever the locale's wording.
    if (line.startsWith("Cannot open old map file for reading: " + missing_map)) {
      line = "Cannot open old map file for reading: " + missing_map;
    }
  }
  const QStringList expected = {
    "Format of the quest: 1.5",
    "Latest Velmora format: 2.0",
    "====== Step 1.5 to 1.6 ======",
    "Updating your quest " + root + " from Velmora 1.5 to Velmora 1.6.",
    "It is recommended to backup your quest files before.",
    "  Converting the quest properties file...",
    "  Reading the resource list file...",
    "  Converting maps...",
    "    Map puzzle (Puzzle)",
    "    Map missing (Not on disk)",
    "Cannot open old map file for reading: " + missing_map,
    "  All maps were converted.",
    "Update successful!",
    "====== Step done ======",
    "",
    "====== Step 1.6 to 2.0 ======",
    "Updating your quest " + root + " from Velmora 1.6 to Velmora 2.0.",
    "It is recommended to backup your quest files before.",
    "  Converting the quest properties file...",
    "Update successful!",
    "====== Step done ======",
    "",
    "All updates were successful!",
  };
  QCOMPARE(lines, expected);
}

void TestQuestUpgrade::quest_already_up_to_date() {
  copy_tree(fixtures_path + "2.0/before", root);
  const UpgradeResult result = run_upgrade(root);
  QVERIFY(result.success);
  // The output is exactly three lines with no trailing line feed, and no step header is printed.
  QCOMPARE(result.output,
           QString("Format of the quest: 2.0\nLatest Velmora format: 2.0\nThis quest is already up-to-date."));
}

void TestQuestUpgrade::format_not_in_the_list() {
  // The expected output shows "0.9.1" reported as "0.9". No step starts from it, so the run counts
  // as a success and leaves the file byte for byte unchanged.
  const QByteArray properties = "quest{ velmora_version = \"0.9.1\", title_bar = \"Old\" }\n";
  write_files(root, { { "data/quest.dat", properties } });
  const UpgradeResult result = run_upgrade(root);
  QVERIFY(result.success);
  QCOMPARE(result.output, QString("Format of the quest: 0.9\nLatest Velmora format: 2.0\nAll updates were successful!"));
  QCOMPARE(TestSupport::read_file(root + "/data/quest.dat"), properties);
}

void TestQuestUpgrade::written_texts_read_back() {
  // Texts with quotes, backslashes, brackets and line breaks come back as they were.
  copy_tree(fixtures_path + "1.0/before", root);
  // The 1.0 fixture goes through every step, so its texts are checked after all the writes.
  QVERIFY(run_upgrade(root).success);

  Velmora::QuestProperties properties;
  QVERIFY(properties.import_from_file(QFile::encodeName(root + "/data/quest.dat").toStdString()));
  QCOMPARE(QString::fromStdString(properties.get_title()), QString("Zed's \"Quest\" \\ Book 1"));

  Velmora::QuestDatabase database;
  QVERIFY(database.import_from_file(QFile::encodeName(root + "/data/project_db.dat").toStdString()));
  QCOMPARE(QString::fromStdString(database.get_description(Velmora::ResourceType::MAP, "first_map")),
           QString("First \"map\""));
  QCOMPARE(QString::fromStdString(database.get_description(Velmora::ResourceType::MAP, "cave")),
           QString("Cave \\ dark"));
  QCOMPARE(QString::fromStdString(database.get_description(Velmora::ResourceType::LANGUAGE, "fr")),
           QString::fromUtf8("Français"));

  const QList<QPair<QString, QString>> expected_strings = {
    { "menu.title", "The \"Main\" menu" },
    { "game_over", "Game over \\o/" },
    { "savegame.slot", "Slot 1" },
  };
  // This file is read by the sandboxed reader above rather than an engine class.
  QCOMPARE(read_strings_file(root + "/data/languages/en/text/strings.dat"), expected_strings);

  // Each later format is upgraded in its own folder, and its long description is read back into
  // the same properties object.
  for (const QString& format : QStringList{ "1.4", "1.5", "1.6" }) {
    const QString quest_root = dir->path() + "/quest_" + format;
    copy_tree(fixtures_path + format + "/before", quest_root);
    QVERIFY(run_upgrade(quest_root).success);
    QVERIFY(properties.import_from_file(QFile::encodeName(quest_root + "/data/quest.dat").toStdString()));
    const QString long_description = QString::fromStdString(properties.get_long_description());
    if (format == "1.4") {
      QCOMPARE(long_description, QString("Line one\nLine \"two\" ]] end"));
      QCOMPARE(QString::fromStdString(properties.get_website()), QString("https://example.org/?q=\"x\""));
    } else if (format == "1.5") {
      QCOMPARE(long_description, QString("First line\r\nSecond line"));
    } else {
      QCOMPARE(long_description, QString("Ends with a bracket]"));
    }
  }
}

void TestQuestUpgrade::quest_without_title_upgrades_data() {
  QTest::addColumn<QString>("format");
  // The formats that have a title: it is optional there.
  QTest::newRow("1.5") << "1.5";
  QTest::newRow("1.6") << "1.6";
}

void TestQuestUpgrade::quest_without_title_upgrades() {
  QFETCH(QString, format);
  // The quest has no title, and the resource list is empty so the steps find nothing to convert.
  write_files(root, { { "data/quest.dat", "quest{\n  velmora_version = \"" + format.toUtf8() +
                                              "\",\n  write_dir = \"untitled\",\n  author = \"Ana\",\n}\n" },
                      { "data/project_db.dat", "" } });
  const UpgradeResult result = run_upgrade(root);
  QVERIFY2(result.success, qPrintable(result.output));
  // Only the version changes. The expected text ends with an extra blank line.
  QCOMPARE(QString::fromUtf8(TestSupport::read_file(root + "/data/quest.dat")),
           QString("quest{\n  velmora_version = \"2.0\",\n  write_dir = \"untitled\",\n  author = \"Ana\",\n}\n\n"));

  Velmora::QuestProperties properties;
  QVERIFY2(properties.import_from_file(QFile::encodeName(root + "/data/quest.dat").toStdString()),
           properties.get_last_error().to_string().c_str());
  QCOMPARE(properties.get_title(), std::string());
  QCOMPARE(properties.get_author(), std::string("Ana"));
}

void TestQuestUpgrade::failures_data() {
  QTest::addColumn<bool>("with_argument");
  QTest::addColumn<FileMap>("files");
  // The "may go on after it" allows for system text appended to the message, as in the unreadable
  // map case of progress_lines.
  QTest::addColumn<QString>("message");  // %1: the quest's root; the message may go on after it.

  const QByteArray quest_1_0 = "quest{ velmora_version = \"1.0\", title_bar = \"Q\" }\n";
  const QByteArray languages_1_0 = "language{ code = \"en\", name = \"English\" }\n";
  const QByteArray quest_1_1 = "quest{ velmora_version = \"1.1\", title_bar = \"Q\" }\n";
  const QByteArray quest_1_3 = "quest{ velmora_version = \"1.3\", title_bar = \"Q\" }\n";

  // An empty argument reaches the script as no argument at all.
  QTest::newRow("no argument") << false << FileMap() << "Usage: lua update_quest.lua path/to/your_quest";
  QTest::newRow("no quest") << true << FileMap{ { "data/other.txt", "x" } } << "No quest was found in '%1'";
  QTest::newRow("no version") << true << FileMap{ { "data/quest.dat", "quest{ title = \"Q\" }\n" } }
                              << "Failed to determine the format of this quest";
  // The 1.0 resource list is tab-separated. The second line uses type 8, which the expected
  // message shows is not a resource type.
  QTest::newRow("1.0 resource type")
      << true
      << FileMap{ { "data/quest.dat", quest_1_0 },
                  { "data/languages/languages.dat", languages_1_0 },
                  { "data/project_db.dat", "0\tm\tMap\n8\tx\tEight\n" } }
      << "Line 2: Wrong resource type";
  QTest::newRow("1.0 language without code")
      << true
      << FileMap{ { "data/quest.dat", quest_1_0 },
                  { "data/languages/languages.dat", "language{ name = \"English\" }\n" },
                  { "data/project_db.dat", "" } }
      << "Missing code field";
  QTest::newRow("1.0 animation")
      << true
      << FileMap{ { "data/quest.dat", quest_1_0 },
                  { "data/languages/languages.dat", languages_1_0 },
                  { "data/project_db.dat", "3\ts\tSprite\n" },
                  { "data/sprites/s.dat", "walking s.png 1 100\n0 0 16 16 0 0 1 1\n" } }
      << "%1/data/sprites/s.dat: line 1: Invalid animation declaration";
  QTest::newRow("1.0 direction")
      << true
      << FileMap{ { "data/quest.dat", quest_1_0 },
                  { "data/languages/languages.dat", languages_1_0 },
                  { "data/project_db.dat", "3\ts\tSprite\n" },
                  { "data/sprites/s.dat", "walking s.png 2 100 0\n\n0 0 16 16 0 0 1 1\n" } }
      << "%1/data/sprites/s.dat: line 4: Invalid direction definition";
  QTest::newRow("1.1 strings syntax")
      << true
      << FileMap{ { "data/quest.dat", quest_1_1 },
                  { "data/project_db.dat", "language{ id = \"en\", description = \"English\" }\n" },
                  { "data/languages/en/text/strings.dat", "# Comment\nlonely_key\n" } }
      << "Line 2: Syntax error";
  QTest::newRow("1.1 missing map")
      << true
      << FileMap{ { "data/quest.dat", quest_1_1 },
                  { "data/project_db.dat", "map{ id = \"m\", description = \"M\" }\n" } }
      << "Cannot open old map file for reading: %1/data/maps/m.dat";
  // Font ids drop the folder and the extension, so "text/a.ttf" and "text/b/a.otf" both become
  // 'a'.
  QTest::newRow("1.3 duplicate font")
      << true
      << FileMap{ { "data/quest.dat", quest_1_3 },
                  { "data/project_db.dat", "" },
                  { "data/text/fonts.dat", "font{ file = \"text/a.ttf\" }\nfont{ file = \"text/b/a.otf\" }\n" } }
      << "Duplicate font 'a'";
  QTest::newRow("1.3 font without file")
      << true
      << FileMap{ { "data/quest.dat", quest_1_3 },
                  { "data/project_db.dat", "" },
                  { "data/text/fonts.dat", "font{ default = true }\n" } }
      << "Missing file field";
}

void TestQuestUpgrade::failures() {
  QFETCH(bool, with_argument);
  QFETCH(FileMap, files);
  QFETCH(QString, message);

  // The root is created even for rows that write no files.
  QDir().mkpath(root);
  write_files(root, files);
  const UpgradeResult result = run_upgrade(with_argument ? root : QString());
  QVERIFY(!result.success);
  // The error is the last line shown.
  const QString last_line = result.output.section('\n', -1);
  // QString::arg is only called when there is a placeholder, because arg on a string without one
  // logs a warning.
  const QString expected = message.contains("%1") ? message.arg(root) : message;
  QVERIFY2(last_line.startsWith(expected), qPrintable(result.output));
}

void TestQuestUpgrade::old_data_files_reach_nothing_data() {
  QTest::addColumn<QString>("file");
  QTest::addColumn<QByteArray>("content");
  QTest::addColumn<QString>("message");  // Empty: the upgrade goes on.

  // %1 is replaced with a marker path outside the quest. Creating that file would prove that code
  // reached the shell.
  const QByteArray marker_command = "os.execute(\"touch %1\")\n";
  QTest::newRow("quest properties calling os.execute")
      << "data/quest.dat" << quest_1_5 + marker_command
      << "%1/data/quest.dat:5: attempt to index global 'os' (a nil value)";
  QTest::newRow("resource list calling os.execute")
      << "data/project_db.dat" << "map{ id = \"m\", description = \"M\" }\n" + marker_command
      << "%1/data/project_db.dat:2: attempt to index global 'os' (a nil value)";
  QTest::newRow("resource list loading code")
      << "data/project_db.dat" << QByteArray("loadstring(\"os.execute('touch %1')\")()\n")
      << "%1/data/project_db.dat:1: attempt to call global 'loadstring' (a nil value)";
  QTest::newRow("resource list requiring a module")
      << "data/project_db.dat" << QByteArray("require(\"os\").execute(\"touch %1\")\n")
      << "%1/data/project_db.dat:1: attempt to call global 'require' (a nil value)";
  QTest::newRow("resource list opening a file")
      << "data/project_db.dat" << QByteArray("io.open(\"%1\", \"w\"):close()\n")
      << "%1/data/project_db.dat:1: attempt to index global 'io' (a nil value)";
  QTest::newRow("precompiled resource list")
      << "data/project_db.dat" << QByteArray("\x1bLJ\x02\x0a" "binary")
      << "%1/data/project_db.dat: precompiled data files are not accepted";
  // A file that looks around for what it could use finds nothing and is read.
  QTest::newRow("resource list looking around")
      << "data/project_db.dat"
      << QByteArray("map{ id = \"m\", description = (os or io or require or load or loadstring or dofile or\n"
                    "  _G or getfenv or setfenv or debug or package or print) and \"exposed\" or \"sandboxed\" }\n")
      << QString();
}

void TestQuestUpgrade::old_data_files_reach_nothing() {
  QFETCH(QString, file);
  QFETCH(QByteArray, content);
  QFETCH(QString, message);

  const QString marker = dir->path() + "/marker";
  // This is a valid 1.5 quest with one map. The row's file then overwrites its own entry.
  write_files(root, { { "data/quest.dat", quest_1_5 },
                      { "data/project_db.dat", "" },
                      { "data/maps/m.dat", map_1_5 } });
  // replace changes the fetched copy in place, putting the marker path into the content.
  write_files(root, { { file, content.replace("%1", marker.toUtf8()) } });

  const UpgradeResult result = run_upgrade(root);
  // The marker must be absent whether or not the upgrade succeeded.
  QVERIFY(!QFileInfo::exists(marker));
  if (message.isEmpty()) {
    QVERIFY2(result.success, qPrintable(result.output));
    // The description read from the file appears in the map's progress line, which proves the
    // looking-around file was actually read.
    QVERIFY(result.output.contains("    Map m (sandboxed)\n"));
  } else {
    QVERIFY(!result.success);
    QCOMPARE(result.output.section('\n', -1), message.arg(root));
  }
}

void TestQuestUpgrade::text_conversion_runs_no_code() {
  // Map files are converted as text: code in them is carried over, never run.
  const QString marker = dir->path() + "/marker";
  const QByteArray command = "os.execute(\"touch " + marker.toUtf8() + "\")\n";
  // A command sits before the properties, and a block uses the old field name.
  write_files(root, { { "data/quest.dat", quest_1_5 },
                      { "data/project_db.dat", "map{ id = \"m\", description = \"M\" }\n" },
                      { "data/maps/m.dat", command + map_1_5 +
                                               "\nblock{\n  layer = 0,\n  x = 0,\n  y = 0,\n"
                                               "  maximum_moves = 1,\n}\n" } });
  const UpgradeResult result = run_upgrade(root);
  QVERIFY2(result.success, qPrintable(result.output));
  QVERIFY(!QFileInfo::exists(marker));
  // The command is carried over verbatim, while maximum_moves is renamed to max_moves.
  QCOMPARE(TestSupport::read_file(root + "/data/maps/m.dat"),
           command + map_1_5 + "\nblock{\n  layer = 0,\n  x = 0,\n  y = 0,\n  max_moves = 1,\n}\n");
}

void TestQuestUpgrade::element_ids_stay_inside_the_quest() {
  // An id that climbs out of the data folder is refused before any file is touched.
  const QByteArray outside_text = "water_top water_left\n";
  TestSupport::write_file(dir->path() + "/outside.dat", outside_text);
  write_files(root, { { "data/quest.dat", "quest{ velmora_version = \"1.0\" }\n" },
                      { "data/languages/languages.dat", "" },
                      { "data/project_db.dat", "1\t../../../outside\tOutside\n" } });
  const UpgradeResult result = run_upgrade(root);
  QVERIFY(!result.success);
  QCOMPARE(result.output.section('\n', -1), QString("Invalid tileset id '../../../outside'"));
  // The outside file is unchanged, so the id was refused before anything was written.
  QCOMPARE(TestSupport::read_file(dir->path() + "/outside.dat"), outside_text);
}

VELMORA_TEST_MAIN(TestQuestUpgrade)

#include "test_quest_upgrade.moc"
