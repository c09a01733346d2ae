// The quest package dialog: default and remembered paths, the archive that
// the real "zip" builds, and how the dialog reports the archiver's failures.
#include "core/editor_settings.h"
#include "core/quest.h"
#include "core/quest_fixture.h"
#include "support/test_support.h"
#include "workspace/package_dialog.h"

#include <QDialogButtonBox>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QStackedWidget>
#include <QTemporaryDir>

#include <memory>

using namespace VelmoraEditor;

namespace {

/** Sets PATH for one test and restores it after. */
class PathOverride {
public:
  // Replaces PATH for the lifetime of the object, encoded the way the file system expects, and
  // puts the saved bytes back in the destructor. Each test's override therefore ends with its
  // scope.
  explicit PathOverride(const QString& path) : saved(qgetenv("PATH")) { qputenv("PATH", QFile::encodeName(path)); }
  ~PathOverride() { qputenv("PATH", saved); }

private:
  QByteArray saved;
};

/** The names stored in an archive, as "unzip -Z1" lists them. */
QStringList archive_names(const QString& archive_path) {
  // Runs unzip with "-Z1", which prints one stored name per line, and waits up to 30 seconds. If
  // unzip fails, it returns a single marker entry that holds unzip's error output, so a failing
  // comparison shows why. The names are sorted so the result does not depend on the order inside
  // the archive.
  QProcess process;
  process.start("unzip", {"-Z1", archive_path});
  if (!process.waitForFinished(30000) || process.exitCode() != 0) {
    return {"<unzip failed: " + QString::fromUtf8(process.readAllStandardError()) + ">"};
  }
  QStringList names = QString::fromUtf8(process.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts);
  names.sort();
  return names;
}

/** The line "unzip -Z" gives for one entry (its first column is the Unix mode). */
QString archive_entry_line(const QString& archive_path, const QString& name) {
  // Neither the exit code nor a timeout is checked here; the caller only looks at the first
  // character of the trimmed line, 'l' for a stored link.
  QProcess process;
  process.start("unzip", {"-Z", archive_path, name});
  process.waitForFinished(30000);
  return QString::fromUtf8(process.readAllStandardOutput()).trimmed();
}

/** Every file, link and folder under a folder, named as zip names them (folders end with "/"). */
QStringList folder_entries(const QString& folder) {
  // Hidden and System are needed for ".hidden" and for the link. The iterator does not follow
  // links into folders, so a linked folder shows as one entry and the files it points to are not
  // listed. Only real folders get the trailing "/", which matches the names zip stores; "sounds/"
  // is there even though the folder is empty.
  QStringList names;
  QDirIterator it(folder, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                  QDirIterator::Subdirectories);
  while (it.hasNext()) {
    it.next();
    const QFileInfo info = it.fileInfo();
    QString name = QDir(folder).relativeFilePath(info.filePath());
    if (info.isDir() && !info.isSymLink()) {
      name += '/';
    }
    names << name;
  }
  names.sort();
  return names;
}

// Adds the shell line and the execute bits for the owner, group and others, so the script can be
// started by name from PATH.
void write_script(const QString& path, const QByteArray& body) {
  TestSupport::write_file(path, "#!/bin/sh\n" + body);
  QFile::setPermissions(path, QFile::permissions(path) | QFileDevice::ExeOwner | QFileDevice::ExeGroup |
                                  QFileDevice::ExeOther);
}

QStackedWidget* stack(PackageDialog& dialog) {
  return dialog.findChild<QStackedWidget*>("stacked_widget");
}

// The pages are told apart by object name: "selection_page", "ongoing_page", "completed_page" or
// "failed_page".
QString current_page(PackageDialog& dialog) {
  return stack(dialog)->currentWidget()->objectName();
}

QPushButton* button(PackageDialog& dialog, QDialogButtonBox::StandardButton which) {
  return dialog.findChild<QDialogButtonBox*>("button_box")->button(which);
}

// Tries a plain text view, then a label, then a line edit. The last lookup is not checked, so a
// name that matches none of these fails inside the helper.
QString text_of(PackageDialog& dialog, const char* name) {
  if (auto* view = dialog.findChild<QPlainTextEdit*>(name)) {
    return view->toPlainText();
  }
  if (auto* label = dialog.findChild<QLabel*>(name)) {
    return label->text();
  }
  return dialog.findChild<QLineEdit*>(name)->text();
}

/** Presses Build and waits until the dialog leaves the "ongoing" page. */
void build(PackageDialog& dialog) {
  // The Apply button is the one labelled "Build". QTRY keeps the event loop running while it
  // polls, so the dialog gets its process signals during the wait, for up to 30 seconds.
  button(dialog, QDialogButtonBox::Apply)->click();
  QTRY_VERIFY_WITH_TIMEOUT(current_page(dialog) != "ongoing_page", 30000);
}

QStringList leftovers(const QString& folder) {
  // Files left in a folder that match ".*.zip" or "zi*", hidden ones included.
  // closing_ends_the_build shows that a running build makes exactly one such file in the quest
  // root, and every test expects none once the build has ended.
  return QDir(folder).entryList({".*.zip", "zi*"}, QDir::Files | QDir::Hidden);
}

}  // namespace

class TestPackageDialog : public QObject {
  Q_OBJECT

private slots:
  void init();
  void cleanup();

  void default_path_is_per_quest();
  void chosen_path_is_remembered_at_once();
  void package_holds_the_data_folder();
  void rebuild_drops_deleted_files();
  void package_inside_the_data_folder_is_not_packed();
  void archiver_failure_data();
  void archiver_failure();
  void missing_archiver_data();
  void missing_archiver();
  void output_is_shown_line_by_line();
  void closing_ends_the_build();

private:
  std::unique_ptr<QTemporaryDir> dir;
  QString root;
  std::unique_ptr<Quest> quest;
  // An empty folder at first. Tests that replace the archiver write a "zip" script into it and put
  // it first on PATH.
  QString fake_bin;
};

void TestPackageDialog::init() {
  // Clears the remembered package path, so neither an earlier test nor an earlier run changes the
  // default path.
  EditorSettings().set_value(EditorSettings::package_save_path, QString());
  dir = std::make_unique<QTemporaryDir>();
  QVERIFY(dir->isValid());
  // A quest with one declared map, "first". Its data folder gets a script, a sprite, a hidden
  // file, an empty folder and a link that points outside the quest.
  root = QuestFixture::make_quest(dir->path() + "/myquest", QuestFixture::element("map", "first"));
  TestSupport::write_file(root + "/data/maps/first.dat", "map data\n");
  TestSupport::write_file(root + "/data/maps/first.lua", "-- script\n");
  TestSupport::write_file(root + "/data/sprites/hero/tunic.png", "png");
  TestSupport::write_file(root + "/data/.hidden", "hidden");
  QDir().mkpath(root + "/data/sounds");
  // A link out of the quest: stored as a link, the secret never packed.
  TestSupport::write_file(dir->path() + "/outside/secret.txt", "secret");
  // QFile::link makes a symbolic link, which archive_entry_line later expects to be stored as a
  // link.
  QVERIFY(QFile::link(dir->path() + "/outside", root + "/data/outside_link"));
  quest = std::make_unique<Quest>(root);
  fake_bin = dir->path() + "/bin";
  QDir().mkpath(fake_bin);
}

void TestPackageDialog::cleanup() {
  // The quest is released before its temporary folder is deleted.
  quest.reset();
  dir.reset();
}

// The default is the quest root plus the root folder's name with ".velmora": ".../myquest" gives
// ".../myquest/myquest.velmora". A path set in one dialog is remembered for that quest only.
void TestPackageDialog::default_path_is_per_quest() {
  const QString other_root = QuestFixture::make_quest(dir->path() + "/other");
  Quest other(other_root);

  {
    PackageDialog dialog(*quest);
    QCOMPARE(dialog.get_save_path(), root + "/myquest.velmora");
    QCOMPARE(text_of(dialog, "save_path_field"), root + "/myquest.velmora");
    QCOMPARE(current_page(dialog), QString("selection_page"));
    QCOMPARE(button(dialog, QDialogButtonBox::Apply)->text(), QString("Build"));
    dialog.set_save_path(dir->path() + "/elsewhere/mine.velmora");
  }
  {
    // Another quest never gets the path of the first one.
    PackageDialog dialog(other);
    QCOMPARE(dialog.get_save_path(), other_root + "/other.velmora");
  }
  PackageDialog dialog(*quest);
  QCOMPARE(dialog.get_save_path(), dir->path() + "/elsewhere/mine.velmora");
}

// Browsing opens a save picker at the current save path with the package filter. The chosen file
// becomes the save path.
void TestPackageDialog::chosen_path_is_remembered_at_once() {
  TestSupport::PickerRecorder pickers;
  PackageDialog dialog(*quest);
  pickers.push_answer(dir->path() + "/chosen.velmora");
  dialog.findChild<QPushButton*>("browse_button")->click();

  QCOMPARE(pickers.count(), 1);
  QCOMPARE(pickers.get_requests().at(0).kind, GuiTools::PickerRequest::Kind::SAVE_FILE_NAME);
  QCOMPARE(pickers.get_requests().at(0).caption, QString("Quest package location:"));
  QCOMPARE(pickers.get_requests().at(0).directory, root + "/myquest.velmora");
  QCOMPARE(pickers.get_requests().at(0).filter, QString("Velmora Packages (*.velmora)"));
  QCOMPARE(dialog.get_save_path(), dir->path() + "/chosen.velmora");

  // Stored before any build; a cancelled picker changes nothing.
  QCOMPARE(PackageDialog(*quest).get_save_path(), dir->path() + "/chosen.velmora");
  dialog.findChild<QPushButton*>("browse_button")->click();
  QCOMPARE(dialog.get_save_path(), dir->path() + "/chosen.velmora");
}

// After a successful build, only Close stays enabled. The archive's names must equal the data
// folder's entries, relative to that folder.
void TestPackageDialog::package_holds_the_data_folder() {
  PackageDialog dialog(*quest);
  build(dialog);
  QCOMPARE(current_page(dialog), QString("completed_page"));
  QVERIFY(!button(dialog, QDialogButtonBox::Apply)->isEnabled());
  QVERIFY(button(dialog, QDialogButtonBox::Close)->isEnabled());

  const QString package = root + "/myquest.velmora";
  QCOMPARE(archive_names(package), folder_entries(root + "/data"));
  QVERIFY(!archive_names(package).contains("outside_link/secret.txt"));
  QVERIFY2(archive_entry_line(package, "outside_link").startsWith('l'),
           qPrintable(archive_entry_line(package, "outside_link")));
  // The build's temporary file in the quest root must have been removed or renamed away.
  QCOMPARE(leftovers(root), QStringList());
}

// A second build into the same package must not keep entries from the first archive: the deleted
// script is gone and the new map is listed.
void TestPackageDialog::rebuild_drops_deleted_files() {
  const QString package = root + "/myquest.velmora";
  {
    PackageDialog dialog(*quest);
    build(dialog);
    QCOMPARE(current_page(dialog), QString("completed_page"));
  }
  QVERIFY(archive_names(package).contains("maps/first.lua"));

  QVERIFY(QFile::remove(root + "/data/maps/first.lua"));
  TestSupport::write_file(root + "/data/maps/second.dat", "map data\n");
  PackageDialog dialog(*quest);
  build(dialog);
  QCOMPARE(current_page(dialog), QString("completed_page"));
  QCOMPARE(archive_names(package), folder_entries(root + "/data"));
  QVERIFY(!archive_names(package).contains("maps/first.lua"));
  QVERIFY(archive_names(package).contains("maps/second.dat"));
}

void TestPackageDialog::package_inside_the_data_folder_is_not_packed() {
  // A name with brackets, a space and an asterisk, saved inside the data folder itself. The loop
  // builds twice, so the second build finds the first package among the files it packs.
  const QString package = root + "/data/build/[my] quest*.velmora";
  QDir().mkpath(root + "/data/build");
  for (int i = 0; i < 2; ++i) {
    PackageDialog dialog(*quest);
    dialog.set_save_path(package);
    build(dialog);
    QCOMPARE(current_page(dialog), QString("completed_page"));
  }
  QStringList expected = folder_entries(root + "/data");
  // The package is the only entry left out; the "build/" folder it sits in is still packed.
  expected.removeAll("build/[my] quest*.velmora");
  QCOMPARE(archive_names(package), expected);
}

// Each script runs after the fake zip has touched its third argument. A nonzero exit shows its
// code ("12"), a signal shows "Crashed", and the error view shows what the script wrote to stderr.
void TestPackageDialog::archiver_failure_data() {
  QTest::addColumn<QByteArray>("script");
  QTest::addColumn<QString>("exit_code");
  QTest::addColumn<QString>("error");

  QTest::newRow("exit code") << QByteArray("echo 'zip error: Nothing to do!' >&2\nexit 12\n") << "12"
                             << "zip error: Nothing to do!\n";
  QTest::newRow("crash") << QByteArray("echo 'about to crash' >&2\nkill -SEGV $$\n") << "Crashed"
                         << "about to crash\n";
}

void TestPackageDialog::archiver_failure() {
  QFETCH(QByteArray, script);
  QFETCH(QString, exit_code);
  QFETCH(QString, error);

  // A previous package stays whole when a build fails.
  const QString package = root + "/myquest.velmora";
  TestSupport::write_file(package, "previous package");
  // Touching "$3" creates the file a real archiver would write. The test then proves that the
  // failed build removes that file and leaves the previous package untouched.
  write_script(fake_bin + "/zip", "touch \"$3\"\n" + script);
  // The fake bin comes first, and the system folders follow so that the script's own commands,
  // such as touch, still resolve.
  PathOverride path(fake_bin + ":/usr/bin:/bin");

  PackageDialog dialog(*quest);
  build(dialog);
  QCOMPARE(current_page(dialog), QString("failed_page"));
  QCOMPARE(text_of(dialog, "exit_code_label"), exit_code);
  QCOMPARE(text_of(dialog, "error_view"), error);
  QVERIFY(!button(dialog, QDialogButtonBox::Apply)->isEnabled());
  QVERIFY(button(dialog, QDialogButtonBox::Close)->isEnabled());
  QCOMPARE(TestSupport::read_file(package), QByteArray("previous package"));
  QCOMPARE(leftovers(root), QStringList());
}

// With installed false, PATH holds only the empty fake bin, so zip is not found. With installed
// true, zip is found but cannot start, and the message begins with the fixed prefix followed by
// the system's reason, which is why only the start is compared.
void TestPackageDialog::missing_archiver_data() {
  QTest::addColumn<bool>("installed");
  QTest::addColumn<QString>("error");

  QTest::newRow("not on the search path") << false << "The program 'zip' was not found on the search path.";
  QTest::newRow("cannot start") << true << "Cannot start the program 'zip': ";
}

void TestPackageDialog::missing_archiver() {
  QFETCH(bool, installed);
  QFETCH(QString, error);

  if (installed) {
    // Found, but its interpreter does not exist.
    TestSupport::write_file(fake_bin + "/zip", "#!/nonexistent/interpreter\n");
    QFile::setPermissions(fake_bin + "/zip", QFile::permissions(fake_bin + "/zip") | QFileDevice::ExeOwner);
  }
  PathOverride path(fake_bin);
  PackageDialog dialog(*quest);
  build(dialog);
  QCOMPARE(current_page(dialog), QString("failed_page"));
  QVERIFY2(text_of(dialog, "error_view").startsWith(error), qPrintable(text_of(dialog, "error_view")));
  QVERIFY(!button(dialog, QDialogButtonBox::Apply)->isEnabled());
  QVERIFY(button(dialog, QDialogButtonBox::Close)->isEnabled());
  // Neither a package nor a temporary file is left when the archiver never ran.
  QVERIFY(!QFile::exists(root + "/myquest.velmora"));
  QCOMPARE(leftovers(root), QStringList());
}

void TestPackageDialog::output_is_shown_line_by_line() {
  // The script prints one line, pauses, then prints a full line and half of the next, pauses, then
  // finishes it, and last touches its output. Each pause lets the dialog read a part on its own.
  write_script(fake_bin + "/zip",
               "echo \"  adding: one\"\n/bin/sleep 0.3\nprintf '  adding: two\\n  adding: th'\n"
               "/bin/sleep 0.3\nprintf 'ree\\n'\n/bin/sleep 0.3\ntouch \"$3\"\n");
  PathOverride path(fake_bin + ":/usr/bin:/bin");

  PackageDialog dialog(*quest);
  QPlainTextEdit* output = dialog.findChild<QPlainTextEdit*>("output_view");
  button(dialog, QDialogButtonBox::Apply)->click();
  // Right after Build, the dialog is on the ongoing page and Close is disabled until the process
  // ends.
  QCOMPARE(current_page(dialog), QString("ongoing_page"));
  QVERIFY(!button(dialog, QDialogButtonBox::Close)->isEnabled());

  QTRY_VERIFY_WITH_TIMEOUT(output->toPlainText().contains("adding: one"), 10000);
  // The user moving the cursor does not change where lines go.
  QTextCursor cursor = output->textCursor();
  cursor.movePosition(QTextCursor::Start);
  output->setTextCursor(cursor);
  QTRY_VERIFY_WITH_TIMEOUT(output->toPlainText().contains("adding: two"), 10000);
  // The unfinished "  adding: th" must not appear as a line of its own; the dialog holds it until
  // "ree\n" completes it.
  QVERIFY(!output->toPlainText().contains("adding: th\n"));
  QTRY_VERIFY_WITH_TIMEOUT(current_page(dialog) != "ongoing_page", 10000);
  QCOMPARE(output->toPlainText(), QString("Starting...\n  adding: one\n  adding: two\n  adding: three\n"));
  QCOMPARE(current_page(dialog), QString("completed_page"));
  // The script wrote nothing into its output, so an empty package shows that the temporary file
  // was moved to the save path.
  QCOMPARE(TestSupport::read_file(root + "/myquest.velmora"), QByteArray());
}

void TestPackageDialog::closing_ends_the_build() {
  // exec replaces the shell with sleep, so ending the started process ends the sleep too, not just
  // a shell above it.
  write_script(fake_bin + "/zip", "touch \"$3\"\nexec /bin/sleep 30\n");
  PathOverride path(fake_bin + ":/usr/bin:/bin");

  QElapsedTimer timer;
  timer.start();
  {
    PackageDialog dialog(*quest);
    button(dialog, QDialogButtonBox::Apply)->click();
    // Waits for the temporary file, so the dialog is rejected in the middle of a build.
    QTRY_COMPARE(leftovers(root).size(), 1);
    dialog.reject();
  }
  // Well under the script's 30 seconds, so leaving the dialog ended the process instead of waiting
  // for it. The temporary file is removed, and no package is made.
  QVERIFY(timer.elapsed() < 20000);
  QCOMPARE(leftovers(root), QStringList());
  QVERIFY(!QFile::exists(root + "/myquest.velmora"));
}

VELMORA_TEST_MAIN(TestPackageDialog)
#include "test_package_dialog.moc"
