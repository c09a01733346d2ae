// The engine's main loop, run in this process: what a quest's Lua code can
// throw at it must end in the log, never in a crash.
#include "support/test_support.h"

#include <velmora/arguments.h>
#include <velmora/main_loop.h>

#include <QTemporaryDir>

#include <cstdio>
#include <unistd.h>

using namespace Velmora;

namespace {

/** What a call writes to standard output, where the engine's log goes. */
QByteArray capture_stdout(const std::function<void()>& call) {
  // Redirects the process's file descriptor 1, not only the C stream, so anything written to
  // standard output during the call lands in the temporary file.
  QTemporaryFile file;
  if (!file.open()) {
    qFatal("Cannot create a temporary file");
  }
  // Flushing first sends output that was already buffered to the real standard output instead of
  // into the capture.
  std::fflush(stdout);
  // The duplicate keeps the original standard output open so that it can be restored after the
  // call.
  const int saved = dup(STDOUT_FILENO);
  dup2(file.handle(), STDOUT_FILENO);
  call();
  // Flushing again before restoring pushes whatever the call left in the stdout buffer into the
  // file; without it, that text would reach the terminal later.
  std::fflush(stdout);
  dup2(saved, STDOUT_FILENO);
  close(saved);
  // The writes went through the shared descriptor and left its offset at the end of the file, so
  // rewinding is needed to read them all back.
  file.seek(0);
  return file.readAll();
}

Arguments quest_arguments(const QString& quest_path) {
  // Both buffers are static so the pointers placed in argv stay valid after this function returns;
  // path is overwritten by each call.
  static QByteArray program = "velmora";
  static QByteArray path;
  path = quest_path.toLocal8Bit();
  // Two entries, the program name and then the quest path, as a command line "velmora <quest>"
  // would give them.
  char* argv[] = { program.data(), path.data() };
  return Arguments(2, argv);
}

QString make_quest(const QTemporaryDir& dir, const QByteArray& main_script) {
  const QString root = dir.path() + "/quest";
  VelmoraEditor::TestSupport::write_file(root + "/data/quest.dat",
                                         "quest{\n  velmora_version = \"2.0\",\n}\n\n");
  VelmoraEditor::TestSupport::write_file(root + "/data/main.lua", main_script);
  return root;
}

}  // namespace

class TestMainLoop : public QObject {
  Q_OBJECT

private slots:
  void errors_that_are_no_text_are_logged_data();
  void errors_that_are_no_text_are_logged();
  void print_of_long_values();
};

// Each script asks the loop to exit from on_started, so run() returns. The first two rows raise
// their error while main.lua itself runs; the third raises it inside the callback, after the exit
// was requested.
void TestMainLoop::errors_that_are_no_text_are_logged_data() {
  QTest::addColumn<QByteArray>("main_script");
  QTest::addColumn<QString>("expected");
  QTest::newRow("main script raises a table")
      << QByteArray("function velmora.main:on_started() velmora.main.exit() end\nerror({})\n")
      << "Error: In main.lua: (error object is a table value)";
  QTest::newRow("main script raises nil")
      << QByteArray("function velmora.main:on_started() velmora.main.exit() end\nerror()\n")
      << "Error: In main.lua: (error object is a nil value)";
  QTest::newRow("callback raises a table")
      << QByteArray("function velmora.main:on_started() velmora.main.exit() error({}) end\n")
      << "Error: In on_started: (error object is a table value)";
}

void TestMainLoop::errors_that_are_no_text_are_logged() {
  QFETCH(QByteArray, main_script);
  QFETCH(QString, expected);
  QTemporaryDir dir;
  const QString quest = make_quest(dir, main_script);

  // Starting at -1 makes the check below fail if run() is never reached.
  int result = -1;
  const QString log = QString::fromUtf8(capture_stdout([&]() {
    MainLoop main_loop(quest_arguments(quest));
    result = main_loop.run();
  }));
  // A non-text Lua error must still end in a normal return of 0, with the quest's end written to
  // the log.
  QCOMPARE(result, 0);
  QVERIFY2(log.contains(expected), qPrintable(log));
  QVERIFY2(log.contains("Quest finished"), qPrintable(log));
}

void TestMainLoop::print_of_long_values() {
  QTemporaryDir dir;
  const QString quest = make_quest(dir, "");

  // Values longer than the print buffer, and a count of characters that fills
  // it exactly before a separator.
  const QString log = QString::fromUtf8(capture_stdout([&]() {
    MainLoop main_loop(quest_arguments(quest));
    // The first and third values are 9000 characters long, longer than the print buffer.
    main_loop.execute_lua_command("print(string.rep('a', 9000), 'b', string.rep('c', 9000), 'd')");
    // Sweeping n from 8180 to 8200 means one of the lengths fills the buffer exactly before the
    // tab separator.
    main_loop.execute_lua_command("for n = 8180, 8200 do print(string.rep('e', n), 'f') end");
    main_loop.execute_lua_command("print(1, nil, true)");
  }));
  // Only the start of the log is shown on failure, because the lines are thousands of characters
  // long.
  QVERIFY2(!log.contains("Error"), qPrintable(log.left(2000)));
  QVERIFY(log.contains(QString(9000, 'a') + "\tb\t" + QString(9000, 'c') + "\td\n"));
  for (int n = 8180; n <= 8200; ++n) {
    // The leading newline anchors the match at a line start, so a longer run of 'e' cannot also
    // match a shorter count.
    QVERIFY2(log.contains('\n' + QString(n, 'e') + "\tf\n"), qPrintable(QString::number(n)));
  }
  QVERIFY(log.contains("\n1\tnil\ttrue\n"));
}

VELMORA_TEST_MAIN_CORE(TestMainLoop)

#include "test_main_loop.moc"
