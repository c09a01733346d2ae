// File helpers: assets, copies, moves and deletions of trees, text replacement, path rules.
#include "core/editor_exception.h"
#include "core/file_tools.h"
#include "support/test_support.h"

#include <QTemporaryDir>

#include <cerrno>
#include <sys/stat.h>

using namespace VelmoraEditor;
using TestSupport::exception_message;

namespace {

// Sets a raw POSIX mode. If chmod fails, QVERIFY marks the test failed but returns only from this
// helper, so the caller goes on running.
void set_mode(const QString& path, mode_t mode) {
  QVERIFY(chmod(QFile::encodeName(path).constData(), mode) == 0);
}

// Returns only the permission and special bits, so a regular file with mode 0100644 gives 0644; a
// failed stat gives 0, which no test expects.
mode_t get_mode(const QString& path) {
  struct stat info;
  if (stat(QFile::encodeName(path).constData(), &info) != 0) {
    return 0;
  }
  return info.st_mode & 07777;
}

}  // namespace

class TestFileTools : public QObject {
  Q_OBJECT

private slots:
  void init();

  void assets_folder();

  void copy_tree();
  void copy_errors_data();
  void copy_errors();
  void copy_from_resources_is_writable();
  void copy_does_not_follow_links_to_folders();
  void copy_unreadable_source();

  void delete_tree();
  void delete_does_not_follow_links();
  void delete_failure();
  void move_file_to_another_file_system();
  void move_never_replaces_what_is_there_data();
  void move_never_replaces_what_is_there();
  void create_directories();

  void replace_all_with_groups();
  void replace_first_only_literally();
  void replace_without_change_writes_nothing();
  void replace_keeps_permissions();
  void replace_errors();
  void replace_in_read_only_file_fails_and_keeps_it();

  void to_file_name_data();
  void to_file_name();
  void unix_paths_data();
  void unix_paths();
  void windows_paths_data();
  void windows_paths();
  void valid_paths_data();
  void valid_paths();
  void new_quest_paths_data();
  void new_quest_paths();

private:
  // Every test gets a new temporary folder: assigning in init destroys the previous QTemporaryDir,
  // which removes its tree.
  std::unique_ptr<QTemporaryDir> dir;
  // Path of the current temporary folder; every test builds its files under it.
  QString base;
};

void TestFileTools::init() {
  dir = std::make_unique<QTemporaryDir>();
  QVERIFY(dir->isValid());
  base = dir->path();
}

void TestFileTools::assets_folder() {
  // initialize_assets runs before get_assets_path is read.
  FileTools::initialize_assets();
  const QString assets = FileTools::get_assets_path();
  QVERIFY(!assets.isEmpty());
  // The path is printed if the check fails, to show where the assets were looked for.
  QVERIFY2(QFileInfo(assets + "/initial_quest/data/quest.dat").isFile(), qPrintable(assets));
  // A second call returns the same path.
  QCOMPARE(FileTools::get_assets_path(), assets);
}

void TestFileTools::copy_tree() {
  TestSupport::write_file(base + "/quest/data/quest.dat", "quest");
  TestSupport::write_file(base + "/quest/data/.hidden", "hidden");
  TestSupport::write_file(base + "/quest/data/maps/a.dat", "map");
  QDir().mkpath(base + "/quest/data/empty");
  // quest2 exists so that the destination's parent folder is there; its name begins with "quest",
  // so a plain string-prefix test would wrongly reject it as a subfolder of quest.
  QDir().mkpath(base + "/quest2");

  // A sibling whose name starts with the source folder's name is no subfolder.
  FileTools::copy_recursive(base + "/quest", base + "/quest2/copy");
  QCOMPARE(TestSupport::read_file(base + "/quest2/copy/data/quest.dat"), QByteArray("quest"));
  QCOMPARE(TestSupport::read_file(base + "/quest2/copy/data/.hidden"), QByteArray("hidden"));
  QCOMPARE(TestSupport::read_file(base + "/quest2/copy/data/maps/a.dat"), QByteArray("map"));
  // Empty folders are copied too.
  QVERIFY(QFileInfo(base + "/quest2/copy/data/empty").isDir());

  // A file source copies just the file, to a new name.
  FileTools::copy_recursive(base + "/quest/data/maps/a.dat", base + "/b.dat");
  QCOMPARE(TestSupport::read_file(base + "/b.dat"), QByteArray("map"));
}

void TestFileTools::copy_errors_data() {
  QTest::addColumn<QString>("source");
  QTest::addColumn<QString>("destination");
  QTest::addColumn<QString>("message");  // Paths relative to the test folder, "@" standing for it.
  // Each row builds the message expected for one kind of refused copy.
  QTest::newRow("same") << "quest" << "quest" << "Source and destination are the same: '@/quest'";
  QTest::newRow("missing source") << "none" << "copy" << "No such file or folder: '@/none'";
  QTest::newRow("destination exists") << "quest" << "other" << "Destination already exists: '@/other'";
  // "quest/" is not the same string as "quest", so the same-path case does not apply; the
  // destination-exists message is expected instead.
  QTest::newRow("same with a slash") << "quest" << "quest/" << "Destination already exists: '@/quest/'";
  QTest::newRow("parent missing") << "quest" << "none/copy" << "No such folder: '@/none/copy'";
  QTest::newRow("own subfolder") << "quest" << "quest/copy"
                                 << "Cannot copy folder '@/quest' to one of its own subfolders: '@/quest/copy'";
  QTest::newRow("deeper subfolder") << "quest" << "quest/data/copy"
                                    << "Cannot copy folder '@/quest' to one of its own subfolders: '@/quest/data/copy'";
  // A failed file copy reports the system reason, here ENOENT for the missing folder.
  QTest::newRow("file into missing folder")
      << "quest/data/a.txt"
      << "none/a.txt"
      << "Cannot copy file '@/quest/data/a.txt' to '@/none/a.txt'\n" + TestSupport::system_reason(ENOENT);
}

void TestFileTools::copy_errors() {
  QFETCH(QString, source);
  QFETCH(QString, destination);
  QFETCH(QString, message);
  TestSupport::write_file(base + "/quest/data/a.txt", "a");
  // "other" must already exist for the destination-exists row.
  QDir().mkpath(base + "/other");
  QCOMPARE(exception_message([&]() { FileTools::copy_recursive(base + '/' + source, base + '/' + destination); }),
           QString(message).replace("@", base));
  // Whatever the row, no partial copy may be left inside the source tree, which matters most for
  // the two subfolder rows.
  QVERIFY(!QFileInfo::exists(base + "/quest/copy"));
  QVERIFY(!QFileInfo::exists(base + "/quest/data/copy"));
}

void TestFileTools::copy_from_resources_is_writable() {
  const QString copy = base + "/script.lua";
  FileTools::copy_recursive(":/initial_files/map_script_template.lua", copy);
  QVERIFY(TestSupport::read_file(copy).startsWith("-- Lua script of map $map_id."));
  // A copy of a file from the Qt resource system must come out with mode 0755, so it can be edited
  // afterwards.
  QCOMPARE(get_mode(copy), mode_t(0755));
}

void TestFileTools::copy_does_not_follow_links_to_folders() {
  TestSupport::write_file(base + "/outside/secret.txt", "secret");
  TestSupport::write_file(base + "/tree/a.txt", "a");
  QVERIFY(QFile::link(base + "/outside", base + "/tree/link"));
  QVERIFY(QFile::link(base + "/tree", base + "/tree/loop"));  // Would copy forever if followed.
  QVERIFY(QFile::link(base + "/tree/a.txt", base + "/tree/file_link"));

  FileTools::copy_recursive(base + "/tree", base + "/copy");
  QCOMPARE(TestSupport::read_file(base + "/copy/a.txt"), QByteArray("a"));
  // A link to a folder is copied as a link with the same target, not as the folder's contents.
  QVERIFY(QFileInfo(base + "/copy/link").isSymLink());
  QCOMPARE(QFileInfo(base + "/copy/link").symLinkTarget(), base + "/outside");
  QVERIFY(QFileInfo(base + "/copy/loop").isSymLink());
  QVERIFY(!QFileInfo::exists(base + "/copy/loop/loop/a.txt") || QFileInfo(base + "/copy/loop").isSymLink());
  // A link to a file is copied as the file's content.
  QVERIFY(!QFileInfo(base + "/copy/file_link").isSymLink());
  QCOMPARE(TestSupport::read_file(base + "/copy/file_link"), QByteArray("a"));
}

void TestFileTools::copy_unreadable_source() {
  const QString folder = base + "/shared";
  QDir().mkpath(folder);
  // The folder is writable by everyone, so it is only the 0000 mode on the file that stops the
  // unprivileged reader.
  set_mode(folder, 0777);
  TestSupport::make_world_traversable(folder);
  TestSupport::write_file(folder + "/private.txt", "private");
  set_mode(folder + "/private.txt", 0000);

  // run_unprivileged returns the lambda's result: 0 when all is well, 1 for a wrong message, 2
  // when a copy was left behind, so the code shows which check failed.
  const int result = TestSupport::run_unprivileged([&folder]() {
    const QString message =
        exception_message([&]() { FileTools::copy_recursive(folder + "/private.txt", folder + "/copy.txt"); });
    if (message != QString("Source file cannot be read: '%1'").arg(folder + "/private.txt")) {
      return 1;
    }
    return QFileInfo::exists(folder + "/copy.txt") ? 2 : 0;
  });
  QCOMPARE(result, 0);
}

void TestFileTools::delete_tree() {
  // Deleting a path that does not exist is not an error.
  FileTools::delete_recursive(base + "/nothing");
  TestSupport::write_file(base + "/tree/.hidden", "h");
  // Hidden files and hidden folders are deleted as well.
  TestSupport::write_file(base + "/tree/sub/.git/config", "c");
  TestSupport::write_file(base + "/tree/file.txt", "f");
  FileTools::delete_recursive(base + "/tree");
  QVERIFY(!QFileInfo::exists(base + "/tree"));
  TestSupport::write_file(base + "/single.txt", "s");
  FileTools::delete_recursive(base + "/single.txt");
  QVERIFY(!QFileInfo::exists(base + "/single.txt"));
}

void TestFileTools::delete_does_not_follow_links() {
  TestSupport::write_file(base + "/outside/keep.txt", "keep");
  TestSupport::write_file(base + "/tree/a.txt", "a");
  QVERIFY(QFile::link(base + "/outside", base + "/tree/link"));
  QVERIFY(QFile::link(base + "/tree", base + "/tree/loop"));
  // A link to nothing must also be removed, even though QFileInfo::exists reports it as missing.
  QVERIFY(QFile::link(base + "/nowhere", base + "/tree/dangling"));
  FileTools::delete_recursive(base + "/tree");
  QVERIFY(!QFileInfo::exists(base + "/tree"));
  // The target of the folder link keeps its contents.
  QCOMPARE(TestSupport::read_file(base + "/outside/keep.txt"), QByteArray("keep"));

  QVERIFY(QFile::link(base + "/outside", base + "/top_link"));
  FileTools::delete_recursive(base + "/top_link");
  // A link given as the top path is removed; the folder it points to stays.
  QVERIFY(!QFileInfo(base + "/top_link").isSymLink());
  QCOMPARE(TestSupport::read_file(base + "/outside/keep.txt"), QByteArray("keep"));
}

void TestFileTools::delete_failure() {
  const QString folder = base + "/shared";
  QDir().mkpath(folder);
  set_mode(folder, 0777);
  TestSupport::make_world_traversable(folder);

  const int result = TestSupport::run_unprivileged([&folder]() {
    // The tree is created inside the unprivileged child, so that user owns it.
    TestSupport::write_file(folder + "/locked/a.txt", "a");
    // Making the folder 0555 stops a.txt from being unlinked, and the deletion fails on it.
    chmod(QFile::encodeName(folder + "/locked").constData(), 0555);
    const QString message = exception_message([&]() { FileTools::delete_recursive(folder + "/locked"); });
    // Makes the folder writable again so the temporary folder can later be removed.
    chmod(QFile::encodeName(folder + "/locked").constData(), 0777);
    const QString expected = QString("Failed to delete file '%1'\n%2")
                                 .arg(folder + "/locked/a.txt", TestSupport::system_reason(EACCES));
    return message == expected ? 0 : 1;
  });
  QCOMPARE(result, 0);
}

void TestFileTools::move_file_to_another_file_system() {
  // Memory-backed, where there is such a folder: not the file system of the temporary folder.
  QTemporaryDir other_dir("/dev/shm/velmora-test-XXXXXX");
  struct stat here;
  struct stat there;
  if (!other_dir.isValid() || stat(QFile::encodeName(base).constData(), &here) != 0 ||
      stat(QFile::encodeName(other_dir.path()).constData(), &there) != 0 || here.st_dev == there.st_dev) {
    QSKIP("No second file system to move to");
  }
  TestSupport::write_file(base + "/a.txt", "a");
  // Across file systems a file still moves: the source disappears and the content arrives under
  // the new name.
  FileTools::move_path(base + "/a.txt", other_dir.path() + "/b.txt", "Cannot move");
  QVERIFY(!QFileInfo::exists(base + "/a.txt"));
  QCOMPARE(TestSupport::read_file(other_dir.path() + "/b.txt"), QByteArray("a"));

  // A folder is not copied.
  QVERIFY(QDir().mkpath(base + "/folder"));
  QCOMPARE(exception_message([&]() {
             FileTools::move_path(base + "/folder", other_dir.path() + "/folder", "Cannot move");
           }),
           "Cannot move\n" + TestSupport::system_reason(EXDEV));
  QVERIFY(QFileInfo(base + "/folder").isDir());
}

void TestFileTools::move_never_replaces_what_is_there_data() {
  QTest::addColumn<QString>("source");       // "file" or "folder".
  QTest::addColumn<QString>("destination");  // What is already there: "file", "folder" or "link".

  QTest::newRow("file over a file") << "file" << "file";
  QTest::newRow("file over a link to nothing") << "file" << "link";
  QTest::newRow("folder over an empty folder") << "folder" << "folder";
  QTest::newRow("folder over a file") << "folder" << "file";
}

void TestFileTools::move_never_replaces_what_is_there() {
  // Something may come to the destination after the caller checked it: it stays.
  QFETCH(QString, source);
  QFETCH(QString, destination);

  const QString old_path = base + "/old";
  const QString new_path = base + "/new";
  // Builds the source as a file with content, or as a folder that is not empty.
  if (source == "file") {
    TestSupport::write_file(old_path, "moved");
  } else {
    QVERIFY(QDir().mkpath(old_path + "/inside"));
  }
  if (destination == "file") {
    TestSupport::write_file(new_path, "there");
  } else if (destination == "folder") {
    QVERIFY(QDir().mkpath(new_path));
  } else {
    // A link to a path that does not exist: QFileInfo::exists reports false for it, yet the move
    // must still refuse to replace it.
    QVERIFY(QFile::link(base + "/nothing", new_path));
  }

  // Every row fails with EEXIST, and the source is left where it was.
  QCOMPARE(exception_message([&]() { FileTools::move_path(old_path, new_path, "Cannot move"); }),
           "Cannot move\n" + TestSupport::system_reason(EEXIST));
  QVERIFY(QFileInfo::exists(old_path));
  if (destination == "file") {
    QCOMPARE(TestSupport::read_file(new_path), QByteArray("there"));
  } else if (destination == "folder") {
    QVERIFY(QFileInfo(new_path).isDir());
    // The empty folder stays in place and empty; the source folder is not merged into it.
    QVERIFY(QDir(new_path).isEmpty());
  } else {
    QCOMPARE(QFileInfo(new_path).symLinkTarget(), base + "/nothing");
  }
}

void TestFileTools::create_directories() {
  FileTools::create_directories(base + "/a/b/c");
  QVERIFY(QFileInfo(base + "/a/b/c").isDir());
  // A second call on a folder that already exists is not an error.
  FileTools::create_directories(base + "/a/b/c");
  TestSupport::write_file(base + "/file", "f");
  // A path below a regular file fails with ENOTDIR.
  QCOMPARE(
      exception_message([&]() { FileTools::create_directories(base + "/file/sub"); }),
      QString("Cannot create folder '%1'\n%2").arg(base + "/file/sub", TestSupport::system_reason(ENOTDIR)));
}

void TestFileTools::replace_all_with_groups() {
  const QString path = base + "/map.dat";
  TestSupport::write_file(path, "teletransporter{\n  destination_map = \"old\",\n}\nchest{\n  map = \"old\",\n}\n");
  // With true, every match is replaced and \1 expands to the captured key, so both destination_map
  // and map get the new value, written as UTF-8.
  QVERIFY(FileTools::replace_in_file(path, QRegularExpression("\\n  (destination_map|map) = \"old\","),
                                     "\n  \\1 = \"n\xc3\xa9w\",", true));
  QCOMPARE(TestSupport::read_file(path),
           QByteArray("teletransporter{\n  destination_map = \"n\xc3\xa9w\",\n}\nchest{\n  map = \"n\xc3\xa9w\",\n}\n"));
}

void TestFileTools::replace_first_only_literally() {
  const QString path = base + "/map.dat";
  TestSupport::write_file(path, "tileset = \"a\"\ntileset = \"a\"\n");
  // With false, only the first match is replaced, and the replacement is inserted literally: the
  // backslash and the 1 end up in the file.
  QVERIFY(FileTools::replace_in_file(path, QRegularExpression("tileset = \"(a)\""), "tileset = \"\\1b\"", false));
  QCOMPARE(TestSupport::read_file(path), QByteArray("tileset = \"\\1b\"\ntileset = \"a\"\n"));
}

void TestFileTools::replace_without_change_writes_nothing() {
  const QString path = base + "/map.dat";
  TestSupport::write_file(path, "tileset = \"a\"\n");
  // A fixed past modification time, so any write to the file would show in the comparison below.
  const QDateTime past(QDate(2020, 1, 1), QTime(12, 0), Qt::UTC);
  {
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadWrite));
    QVERIFY(file.setFileTime(past, QFileDevice::FileModificationTime));
  }
  // No match, and a match replaced by the same text, both return false in either mode and must
  // leave the file's modification time alone.
  QVERIFY(!FileTools::replace_in_file(path, QRegularExpression("nothing"), "x", true));
  QVERIFY(!FileTools::replace_in_file(path, QRegularExpression("\"a\""), "\"a\"", true));
  QVERIFY(!FileTools::replace_in_file(path, QRegularExpression("\"a\""), "\"a\"", false));
  QCOMPARE(QFileInfo(path).lastModified().toUTC(), past);
  QCOMPARE(TestSupport::read_file(path), QByteArray("tileset = \"a\"\n"));
}

void TestFileTools::replace_keeps_permissions() {
  const QString path = base + "/map.dat";
  TestSupport::write_file(path, "a");
  set_mode(path, 0640);
  QVERIFY(FileTools::replace_in_file(path, QRegularExpression("a"), "b", true));
  QCOMPARE(TestSupport::read_file(path), QByteArray("b"));
  // The mode 0640 is kept after the rewrite.
  QCOMPARE(get_mode(path), mode_t(0640));
  // No temporary file is left beside it.
  QCOMPARE(QDir(base).entryList(QDir::Files | QDir::Hidden), QStringList({ "map.dat" }));
}

void TestFileTools::replace_errors() {
  // A missing file gives this message with no system reason added.
  QCOMPARE(exception_message([&]() { FileTools::replace_in_file(base + "/none.dat", QRegularExpression("a"), "b", true); }),
           QString("Cannot open file '%1'").arg(base + "/none.dat"));

  // A file with bytes that are not UTF-8 (here Latin-1 text) is not rewritten:
  // the bytes away from the match would be lost.
  const QString latin1_path = base + "/latin1.dat";
  // The lone byte 0xE9 is not valid UTF-8.
  const QByteArray latin1 = "tileset = \"old\"\ntext = \"caf\xe9\"\n";
  TestSupport::write_file(latin1_path, latin1);
  QCOMPARE(exception_message([&]() { FileTools::replace_in_file(latin1_path, QRegularExpression("old"), "new", true); }),
           QString("Cannot rewrite file '%1': it is not UTF-8 text").arg(latin1_path));
  // The refused file keeps every byte.
  QCOMPARE(TestSupport::read_file(latin1_path), latin1);
}

void TestFileTools::replace_in_read_only_file_fails_and_keeps_it() {
  // The folder is writable by everyone: only the file's own permission protects it.
  const QString folder = base + "/shared";
  QDir().mkpath(folder);
  set_mode(folder, 0777);
  TestSupport::make_world_traversable(folder);
  const QString path = folder + "/map.dat";
  TestSupport::write_file(path, "tileset = \"old\"\n");
  // The file is read-only for everyone, including the unprivileged child that tries the rewrite.
  set_mode(path, 0444);

  const int result = TestSupport::run_unprivileged([&path]() {
    const QString message = exception_message(
        [&]() { FileTools::replace_in_file(path, QRegularExpression("old"), "new", true); });
    // The child reports only whether the message matched; the file checks run in the parent after
    // it returns.
    return message == QString("Cannot open file '%1' for writing\n%2")
                          .arg(path, TestSupport::system_reason(EACCES))
               ? 0
               : 1;
  });
  QCOMPARE(result, 0);
  // The content is unchanged, and the folder holds no file other than map.dat.
  QCOMPARE(TestSupport::read_file(path), QByteArray("tileset = \"old\"\n"));
  QCOMPARE(QDir(folder).entryList(QDir::Files | QDir::Hidden), QStringList({ "map.dat" }));
}

void TestFileTools::to_file_name_data() {
  QTest::addColumn<QString>("title");
  QTest::addColumn<QString>("expected");
  QTest::newRow("example") << "The Legend: Part 2 (beta)" << "the-legend-part-2-beta";
  QTest::newRow("blanks around") << "  A:B  " << "a-b";
  QTest::newRow("dot") << "a.b" << "a-b";
  QTest::newRow("empty") << "" << "";
  // A title made only of replaced characters and blanks gives an empty name, not a string of
  // dashes.
  QTest::newRow("only replaced characters") << "()<>\\/\"'|&:;.?*  " << "";
  // A run of whitespace becomes a single dash: "\t\t" gives one.
  QTest::newRow("tabs and line breaks") << "a\t\tb\nc" << "a-b-c";
  // Lowercasing also applies to accented capitals: É becomes é.
  QTest::newRow("accented capitals") << QString::fromUtf8("Éclat d'Or") << QString::fromUtf8("éclat-d-or");
  QTest::newRow("kept characters") << "My_Quest-2" << "my_quest-2";
}

void TestFileTools::to_file_name() {
  QFETCH(QString, title);
  QFETCH(QString, expected);
  QCOMPARE(FileTools::to_file_name(title), expected);
}

void TestFileTools::unix_paths_data() {
  QTest::addColumn<QString>("path");
  QTest::addColumn<bool>("valid");
  QTest::newRow("plain") << "/home/me/my quest" << true;
  // Each of these characters is rejected in a Unix path, in one row per character named after it.
  for (const char* character : { "*", "?", "[", "]", "$", "`", "\"", "'", "|", "&", ";", ">", "<", "!" }) {
    QTest::newRow(character) << QString("/home/a%1b").arg(character) << false;
  }
}

void TestFileTools::unix_paths() {
  QFETCH(QString, path);
  QFETCH(bool, valid);
  QCOMPARE(FileTools::is_valid_unix_path(path), valid);
}

void TestFileTools::windows_paths_data() {
  QTest::addColumn<QString>("path");
  QTest::addColumn<bool>("valid");
  QTest::newRow("plain") << "quests/my quest" << true;
  QTest::newRow("backslash") << "a\\b" << false;
  // A drive colon is accepted.
  QTest::newRow("colon allowed") << "C:/quests" << true;
  QTest::newRow("less than") << "a<b" << false;
  QTest::newRow("control") << "a\x01" << false;
  QTest::newRow("CON") << "CON" << false;
  QTest::newRow("con.txt") << "con.txt" << false;
  QTest::newRow("Com1") << "Com1" << false;
  // A reserved device name is rejected even when several extensions follow it.
  QTest::newRow("LPT9.a.b") << "LPT9.a.b" << false;
  // COM0 and CONSOLE are accepted, so only the exact reserved names are rejected.
  QTest::newRow("COM0") << "COM0" << true;
  QTest::newRow("CONSOLE") << "CONSOLE" << true;
  // A reserved name after a folder is accepted by this check.
  QTest::newRow("nul inside a path") << "dir/NUL" << true;
}

void TestFileTools::windows_paths() {
  QFETCH(QString, path);
  QFETCH(bool, valid);
  QCOMPARE(FileTools::is_valid_windows_path(path), valid);
}

void TestFileTools::valid_paths_data() {
  QTest::addColumn<QString>("path");
  QTest::addColumn<bool>("valid");
  QTest::newRow("with space") << "/home/me/my quest" << true;
  // A "." or ".." segment makes the path invalid.
  QTest::newRow("dot segment") << "/home/me/./quest" << false;
  QTest::newRow("dot dot segment") << "/home/me/../quest" << false;
  QTest::newRow("trailing space") << "/home/me/quest " << false;
  QTest::newRow("trailing dot") << "/home/me/quest." << false;
  QTest::newRow("empty") << "" << false;
  // An exclamation mark is rejected here as well as by is_valid_unix_path.
  QTest::newRow("exclamation mark") << "/home/me/quest!" << false;
}

void TestFileTools::valid_paths() {
  QFETCH(QString, path);
  QFETCH(bool, valid);
  QCOMPARE(FileTools::is_path_valid(path), valid);
}

void TestFileTools::new_quest_paths_data() {
  QTest::addColumn<QString>("path");  // "@" stands for the test folder.
  QTest::addColumn<int>("code");
  // Each row sets the expected code: an existing folder, a folder with data but no quest.dat, and
  // a missing last component all give 0, while the other cases get distinct codes.
  QTest::newRow("empty") << "" << 5;
  QTest::newRow("relative") << "quests/new" << 4;
  QTest::newRow("exclamation mark") << "@/new!" << 6;
  QTest::newRow("trailing dot") << "@/new." << 6;
  QTest::newRow("trailing space") << "@/new " << 6;
  QTest::newRow("file") << "@/file.txt" << 2;
  QTest::newRow("existing quest") << "@/quest" << 3;
  QTest::newRow("existing folder") << "@/folder" << 0;
  QTest::newRow("data without quest.dat") << "@/half" << 0;
  QTest::newRow("parent missing") << "@/none/new" << 1;
  QTest::newRow("last component missing") << "@/new" << 0;
}

void TestFileTools::new_quest_paths() {
  QFETCH(QString, path);
  QFETCH(int, code);
  // The fixture is rebuilt for each row in the fresh folder from init: a file, a real quest, a
  // folder that is not empty, and a data folder without quest.dat.
  TestSupport::write_file(base + "/file.txt", "f");
  TestSupport::write_file(base + "/quest/data/quest.dat", "quest{}");
  QDir().mkpath(base + "/folder/stuff");
  QDir().mkpath(base + "/half/data");
  // The fetched path is a copy, so replacing "@" in it does not change the table.
  QCOMPARE(FileTools::check_new_quest_path(path.replace("@", base)), code);
}

VELMORA_TEST_MAIN_CORE(TestFileTools)
#include "test_file_tools.moc"
