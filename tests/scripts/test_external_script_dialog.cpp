// The script dialog: running a Lua script from a file or from the compiled-in
// resources, its argument, its modules, what it writes, its failures, and
// when the dialog may be closed.
#include "scripts/external_script_dialog.h"
#include "support/test_support.h"

#include <QCloseEvent>
#include <QDialogButtonBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>

#include <memory>

using namespace VelmoraEditor;

namespace {

// The dialog's widgets are found by object name, so these helpers break if the dialog renames
// "output_field", "status_label" or "button_box".
QString output_of(const ExternalScriptDialog& dialog) {
  return dialog.findChild<QPlainTextEdit*>("output_field")->toPlainText();
}

QString status_of(const ExternalScriptDialog& dialog) {
  return dialog.findChild<QLabel*>("status_label")->text();
}

// The tests read the enabled state of OK to tell whether the dialog has let the run finish.
QPushButton* ok_button_of(const ExternalScriptDialog& dialog) {
  return dialog.findChild<QDialogButtonBox*>("button_box")->button(QDialogButtonBox::Ok);
}

}  // namespace

class TestExternalScriptDialog : public QObject {
  Q_OBJECT

private slots:
  void init();

  void outcome_data();
  void outcome();
  void argument_data();
  void argument();
  void modules_next_to_a_script_file();
  void modules_next_to_a_compiled_in_script();
  void output_file_name_is_never_lua_code();
  void closing_waits_for_the_script();
  void exec_runs_the_script_once_shown();

private:
  // Writes the code to name plus ".lua" in the per-test folder and returns the path without the
  // extension, which is the form the dialog is given; a name such as "sub/helper" places the file
  // in a subfolder.
  QString write_script(const QString& name, const QByteArray& code);

  // Recreated by init before each test function and each data row, so every case starts in a new
  // empty folder; the previous folder is removed when it is replaced.
  std::unique_ptr<QTemporaryDir> dir;
};

void TestExternalScriptDialog::init() {
  dir = std::make_unique<QTemporaryDir>();
  QVERIFY(dir->isValid());
}

QString TestExternalScriptDialog::write_script(const QString& name, const QByteArray& code) {
  const QString path = dir->path() + "/" + name;
  TestSupport::write_file(path + ".lua", code);
  return path;
}

void TestExternalScriptDialog::outcome_data() {
  QTest::addColumn<QByteArray>("code");  // Null: no script file.
  QTest::addColumn<bool>("successful");
  QTest::addColumn<QString>("output");   // %1: the script's file name.
  QTest::addColumn<bool>("whole");       // Else the output ends with it (Lua may shorten long file names).

  // No file is written for this row, so the dialog gets "<dir>/missing", and %1 is filled with
  // that path plus ".lua" before the whole output is compared.
  QTest::newRow("missing file") << QByteArray() << false << "Cannot open file '%1'" << true;
  QTest::newRow("syntax error") << QByteArray("local x = = 1\n") << false
                                << "script.lua:1: unexpected symbol near '='" << false;
  // Both flushes put the two lines ahead of the error, and level 0 adds no position, so the output
  // ends with the bare "It broke".
  QTest::newRow("flushed lines, then an error")
      << QByteArray("io.write('one\\n') io.flush()\nio.write('two\\n') io.flush()\nerror('It broke', 0)\n")
      << false << "one\ntwo\nIt broke" << true;
  QTest::newRow("error with its position")
      << QByteArray("\nerror('It broke')\n") << false << "script.lua:2: It broke" << false;
  // The script has already written the message, so the expected output holds "It broke" only once.
  QTest::newRow("error already written by the script")
      << QByteArray("io.write('It broke\\n') io.flush() error('It broke', 0)\n") << false << "It broke" << true;
  QTest::newRow("error that is not a string")
      << QByteArray("error({})\n") << false << "The script failed without an error message" << true;
  QTest::newRow("success") << QByteArray("io.write('done\\n') io.flush()\n") << true << "done" << true;
  // Neither write is flushed, yet both must appear in full once the run is over.
  QTest::newRow("output never flushed")
      << QByteArray("io.write('first ') io.write('second')\n") << true << "first second" << true;
  QTest::newRow("standard libraries")
      << QByteArray("io.write(type(os.remove), type(string.format), type(table.insert), type(require))\n")
      << true << "functionfunctionfunctionfunction" << true;
  // Only what io.write produces reaches the output field; print's text must not show there.
  QTest::newRow("print goes elsewhere")
      << QByteArray("print('not shown') io.write('shown')\n") << true << "shown" << true;
}

void TestExternalScriptDialog::outcome() {
  QFETCH(QByteArray, code);
  QFETCH(bool, successful);
  QFETCH(QString, output);
  QFETCH(bool, whole);

  // A null code leaves no file behind the path; every other row writes "script.lua" through
  // write_script.
  const QString path = code.isNull() ? dir->path() + "/missing" : write_script("script", code);
  ExternalScriptDialog dialog("Running a test", path, QString());
  // OK stays disabled before run_script, so the dialog cannot be accepted before the script has
  // run.
  QVERIFY(!ok_button_of(dialog)->isEnabled());
  // The checks that follow read the results straight after this call, so the run is over by the
  // time it returns.
  dialog.run_script();

  QVERIFY(dialog.is_finished());
  QCOMPARE(dialog.is_successful(), successful);
  if (whole) {
    // Only rows whose output holds %1 get the path filled in; the others are compared exactly as
    // written.
    QCOMPARE(output_of(dialog), output.contains("%1") ? output.arg(path + ".lua") : output);
  } else {
    // Lua may shorten a long file name in the position prefix, so only the tail and the
    // "script.lua:" marker are checked.
    QVERIFY2(output_of(dialog).endsWith(output), qPrintable(output_of(dialog)));
    QVERIFY(output_of(dialog).contains("script.lua:"));
  }
  QCOMPARE(status_of(dialog), successful ? QString("Successful!") : QString("Failure"));
  QVERIFY(ok_button_of(dialog)->isEnabled());
}

void TestExternalScriptDialog::argument_data() {
  QTest::addColumn<QString>("argument");
  QTest::addColumn<QString>("output");

  QTest::newRow("none") << QString() << "0";
  // A value that holds a space still arrives as one argument: the count is 1 and the whole text
  // follows it.
  QTest::newRow("path") << "/home/ann/my quest" << "1 /home/ann/my quest";
  // Quotes, closing long brackets, a backslash and a trailing os.exit call all come back
  // unchanged, so the argument is passed as data and never runs as Lua.
  QTest::newRow("Lua characters") << QString::fromUtf8("a\"b'c]]d\\e\")os.exit()--é")
                                  << QString::fromUtf8("1 a\"b'c]]d\\e\")os.exit()--é");
}

void TestExternalScriptDialog::argument() {
  QFETCH(QString, argument);
  QFETCH(QString, output);

  // select('#', ...) counts the script's arguments and (...) keeps only the first; with no
  // argument the output is just "0".
  const QString path = write_script("arguments",
      "local count = select('#', ...)\n"
      "io.write(count)\n"
      "if count > 0 then io.write(' ', (...)) end\n");
  ExternalScriptDialog dialog("Arguments", path, argument);
  dialog.run_script();
  QVERIFY(dialog.is_successful());
  QCOMPARE(output_of(dialog), output);
}

void TestExternalScriptDialog::modules_next_to_a_script_file() {
  // The module lives in a subfolder next to the main script, and require('sub/helper') must find
  // sub/helper.lua.
  write_script("sub/helper", "return { value = 'from helper' }\n");
  // The file name keeps its dot, so require('a.b') must load a.b.lua rather than look in a folder
  // named a.
  write_script("a.b", "return { value = 'dots stay dots' }\n");
  const QString path = write_script("main",
      "io.write(require('sub/helper').value, '\\n')\n"
      "io.write(require('a.b').value, '\\n')\n"
      "io.flush()\n"
      "require('missing')\n");
  ExternalScriptDialog dialog("Modules", path, QString());
  dialog.run_script();

  // require('missing') fails after the flushed lines, so the run fails, and Lua's search list
  // names missing.lua in the script's own folder.
  QVERIFY(!dialog.is_successful());
  const QString output = output_of(dialog);
  QVERIFY2(output.startsWith("from helper\ndots stay dots\n"), qPrintable(output));
  QVERIFY2(output.contains("no file '" + dir->path() + "/missing.lua'"), qPrintable(output));
}

void TestExternalScriptDialog::modules_next_to_a_compiled_in_script() {
  // A path starting with ":/" is a Qt resource; its modules are looked up among the resources, as
  // the failing case's message shows.
  ExternalScriptDialog dialog("Modules", ":/test_scripts/requires_module", "Ann");
  dialog.run_script();
  QVERIFY2(dialog.is_successful(), qPrintable(output_of(dialog)));
  QCOMPARE(output_of(dialog), QString("Hello Ann"));

  ExternalScriptDialog failing_dialog("Modules", ":/test_scripts/requires_missing_module", QString());
  failing_dialog.run_script();
  QVERIFY(!failing_dialog.is_successful());
  QVERIFY2(output_of(failing_dialog).contains("no Qt resource file ':/test_scripts/modules/missing.lua'"),
           qPrintable(output_of(failing_dialog)));
}

void TestExternalScriptDialog::output_file_name_is_never_lua_code() {
  // The output goes to a temporary file: one whose folder name would break
  // out of a Lua string must still receive it.
  const QString temp_folder = dir->path() + "/tmp\")os.exit(3)--\\ '";
  // The folder name holds a quote, a closing parenthesis, an os.exit call and a backslash, so any
  // temporary file made inside it has these characters in its path.
  QVERIFY(QDir().mkpath(temp_folder));
  // Saved so the environment can be put back after the run; Qt's temporary folder follows TMPDIR
  // on Unix.
  const QByteArray old_tmpdir = qgetenv("TMPDIR");
  qputenv("TMPDIR", QFile::encodeName(temp_folder));

  const QString path = write_script("output", "io.write('captured')\n");
  ExternalScriptDialog dialog("Output", path, QString());
  dialog.run_script();

  // Restored before any check, because a failing QVERIFY returns at once and would leave TMPDIR
  // pointing into the test folder.
  qputenv("TMPDIR", old_tmpdir);
  QVERIFY(dialog.is_successful());
  QCOMPARE(output_of(dialog), QString("captured"));
  QCOMPARE(QDir(temp_folder).entryList(QDir::Files), QStringList());  // Removed after the run.
}

void TestExternalScriptDialog::closing_waits_for_the_script() {
  const QString path = write_script("quick", "io.write('quick')\n");
  ExternalScriptDialog dialog("Upgrading quest data files", path, QString());
  QCOMPARE(dialog.windowTitle(), QString("Upgrading quest data files"));
  // The description label shows the title followed by "... ".
  QCOMPARE(dialog.findChild<QLabel*>("description_label")->text(), QString("Upgrading quest data files... "));

  // A close request before run_script is refused: the event is left unaccepted, so the dialog
  // stays open.
  QCloseEvent early_close;
  QApplication::sendEvent(&dialog, &early_close);
  QVERIFY(!early_close.isAccepted());

  dialog.run_script();
  // Once the script has run, the same request is accepted.
  QCloseEvent late_close;
  QApplication::sendEvent(&dialog, &late_close);
  QVERIFY(late_close.isAccepted());
}

void TestExternalScriptDialog::exec_runs_the_script_once_shown() {
  const QString path = write_script("shown", "io.write('ran')\n");
  ExternalScriptDialog dialog("Shown", path, QString());

  // Plays the user: presses OK once it is enabled.
  QTimer user;
  // The timer polls every 10 ms instead of clicking once, because OK only enables after the script
  // has run, and exec only runs it once the dialog is shown.
  connect(&user, &QTimer::timeout, &dialog, [&]() {
    if (dialog.isVisible() && ok_button_of(dialog)->isEnabled()) {
      ok_button_of(dialog)->click();
    }
  });
  user.start(10);
  // If OK never enables, the reject after ten seconds makes exec return Rejected, so the
  // comparison below fails instead of blocking.
  QTimer::singleShot(10000, &dialog, &QDialog::reject);  // Never hang the test run.

  // Accepted can only come from the simulated click, which proves that exec ran the script by
  // itself.
  QCOMPARE(dialog.exec(), int(QDialog::Accepted));
  QVERIFY(dialog.is_successful());
  QCOMPARE(output_of(dialog), QString("ran"));
  QCOMPARE(status_of(dialog), QString("Successful!"));
}

VELMORA_TEST_MAIN(TestExternalScriptDialog)

#include "test_external_script_dialog.moc"
