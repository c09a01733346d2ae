// Run mode: the editor's executable started with "-run" runs a quest and talks
// the quest process protocol on its standard input and output.
#include "support/test_support.h"
#include "shell/run_mode.h"

#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <vector>

using namespace VelmoraEditor;

namespace {

// Properties of a minimal quest in format 2.0 that loads, used by every test whose quest must
// start.
const QByteArray valid_properties = "quest{\n  velmora_version = \"2.0\",\n  title = \"Test quest\",\n}\n\n";

// Builds a quest folder under the temporary dir and returns the root to pass after "-run".
// main.lua is written only for a non-null script, so QByteArray() leaves the quest without one.
// The empty first_map.dat gives "-map=first_map" a map to name.
QString make_quest(const QTemporaryDir& dir, const QByteArray& properties, const QByteArray& main_script) {
  const QString root = dir.path() + "/quest";
  TestSupport::write_file(root + "/data/quest.dat", properties);
  if (!main_script.isNull()) {
    TestSupport::write_file(root + "/data/main.lua", main_script);
  }
  TestSupport::write_file(root + "/data/maps/first_map.dat", "");
  return root;
}

// Reads only what is buffered when called, so it gives the whole output only after the process has
// finished; empty lines are dropped.
QStringList output_lines(QProcess& process) {
  return QString::fromUtf8(process.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts);
}

// Output accumulates in the caller's seen buffer, so text read by an earlier wait still counts in
// a later one. The loop polls in 100 ms slices until the text appears or the scaled timeout
// passes, and the result is the final search.
bool wait_for_output(QProcess& process, const QString& text, QByteArray& seen, int timeout_ms = 10000) {
  QElapsedTimer timer;
  timer.start();
  while (!seen.contains(text.toUtf8()) && timer.elapsed() < TestSupport::scaled_ms(timeout_ms)) {
    process.waitForReadyRead(100);
    seen += process.readAllStandardOutput();
  }
  return seen.contains(text.toUtf8());
}

}  // namespace

class TestRunMode : public QObject {
  Q_OBJECT

private slots:
  void mode_choice_data();
  void mode_choice();
  void console_conversation();
  void ends_on_termination_request_data();
  void ends_on_termination_request();
  void quest_can_stop_itself();
  void starting_map_and_savegame();
  void unreadable_quest_fails_data();
  void unreadable_quest_fails();
};

// Run mode needs "-run" exactly, in the first argument: a different case or a later position opens
// the editor instead.
void TestRunMode::mode_choice_data() {
  QTest::addColumn<QStringList>("arguments");
  QTest::addColumn<bool>("run_mode");
  QTest::newRow("no argument") << QStringList() << false;
  QTest::newRow("quest folder") << QStringList{ "/tmp/quest" } << false;
  QTest::newRow("-run alone") << QStringList{ "-run" } << true;
  QTest::newRow("-run with quest") << QStringList{ "-run", "-lua-console=yes", "/tmp/quest" } << true;
  QTest::newRow("other case") << QStringList{ "-RUN", "/tmp/quest" } << false;
  QTest::newRow("-run second") << QStringList{ "/tmp/quest", "-run" } << false;
}

void TestRunMode::mode_choice() {
  QFETCH(QStringList, arguments);
  QFETCH(bool, run_mode);
  // storage owns the UTF-8 bytes that argv points into, so it must outlive the call. argv ends
  // with a null pointer like a real one, and argc counts the program name plus the arguments but
  // not that null.
  std::vector<QByteArray> storage{ "velmora-editor" };
  for (const QString& argument : arguments) {
    storage.push_back(argument.toUtf8());
  }
  std::vector<char*> argv;
  for (QByteArray& argument : storage) {
    argv.push_back(argument.data());
  }
  argv.push_back(nullptr);
  QCOMPARE(is_run_mode(static_cast<int>(storage.size()), argv.data()), run_mode);
}

void TestRunMode::console_conversation() {
  QTemporaryDir dir;
  const QString quest = make_quest(dir, valid_properties, "function velmora.main:on_started() print('started <b>') end\n");

  QProcess process;
  process.start(VELMORA_EDITOR_EXECUTABLE, { "-run", "-lua-console=yes", quest });
  QVERIFY(process.waitForStarted());
  // The two blank lines make no command, so the numbering goes 0 for print, 1 for the error and 2
  // for "x = 1", which prints nothing. Closing input then ends the quest with exit code 0.
  process.write("print(6*7)\n\n\nerror('boom')\nx = 1\n");
  process.closeWriteChannel();
  QVERIFY(process.waitForFinished(TestSupport::scaled_ms(10000)));
  QCOMPARE(process.exitStatus(), QProcess::NormalExit);
  QCOMPARE(process.exitCode(), 0);

  const QStringList lines = output_lines(process);
  // Matches "[Velmora] [number] Level: message"; capture 2 is the level (possibly empty) and
  // capture 3 the message.
  const QRegularExpression log_line(R"(^\[Velmora\] \[(\d+)\] (\w*): (.+)$)");
  QStringList messages;  // Log messages as "Level: message", other lines as they are.
  for (const QString& line : lines) {
    const QRegularExpressionMatch match = log_line.match(line);
    messages << (match.hasMatch() ? match.captured(2) + ": " + match.captured(3) : line);
  }

  // "started <b>" comes from on_started before any command and shows that printed text reaches the
  // output unchanged, markup included.
  const QStringList expected{
    "started <b>",
    "Info: ====== Begin Lua command #0 ======",
    "42",
    "Info: ====== End Lua command #0: success ======",
    "Info: ====== Begin Lua command #1 ======",
    "Error: In Lua command: [string \"error('boom')\"]:1: boom",
    "Info: ====== End Lua command #1: failure ======",
    "Info: ====== Begin Lua command #2 ======",
    "Info: ====== End Lua command #2: success ======",
    "Info: Quest finished",
  };
  // Earlier log lines are skipped by finding the first expected one; on failure the whole
  // transcript is printed.
  const int first = messages.indexOf(expected.first());
  QVERIFY2(first >= 0, qPrintable(messages.join('\n')));
  QCOMPARE(messages.mid(first, expected.size()), expected);
}

void TestRunMode::ends_on_termination_request_data() {
  QTest::addColumn<QByteArray>("command");
  QTest::addColumn<int>("limit_ms");  // One second, plus slack for a busy machine when stuck.
  QTest::newRow("idle") << QByteArray() << 1000;
  QTest::newRow("stuck in a command") << QByteArray("while true do end\n") << 2000;
}

void TestRunMode::ends_on_termination_request() {
  QFETCH(QByteArray, command);
  QFETCH(int, limit_ms);
  QTemporaryDir dir;
  const QString quest = make_quest(dir, valid_properties, QByteArray());

  QProcess process;
  process.start(VELMORA_EDITOR_EXECUTABLE, { "-run", "-lua-console=yes", quest });
  QVERIFY(process.waitForStarted());
  QByteArray seen;
  // Terminating only after the format line is logged makes sure the quest has loaded. In the stuck
  // row, waiting for "Begin Lua command #0" makes sure the endless loop is running when the
  // request comes.
  QVERIFY(wait_for_output(process, "Quest format: 2.0", seen));
  if (!command.isEmpty()) {
    process.write(command);
    QVERIFY(wait_for_output(process, "Begin Lua command #0", seen));
  }

  QElapsedTimer timer;
  timer.start();
  // The timer measures from the request to the exit, which must also be normal with code 0, not a
  // crash or kill.
  process.terminate();
  QVERIFY(process.waitForFinished(TestSupport::scaled_ms(3000)));
  QVERIFY2(timer.elapsed() < TestSupport::scaled_ms(limit_ms), qPrintable(QString::number(timer.elapsed())));
  QCOMPARE(process.exitStatus(), QProcess::NormalExit);
  QCOMPARE(process.exitCode(), 0);
}

void TestRunMode::quest_can_stop_itself() {
  QTemporaryDir dir;
  const QString quest = make_quest(dir, valid_properties, "function velmora.main:on_started() velmora.main.exit() end\n");
  QProcess process;
  process.start(VELMORA_EDITOR_EXECUTABLE, { "-run", quest });  // no console: nothing read from input
  QVERIFY(process.waitForFinished(TestSupport::scaled_ms(5000)));
  QCOMPARE(process.exitCode(), 0);
  QVERIFY(output_lines(process).last().endsWith("Info: Quest finished"));
}

void TestRunMode::starting_map_and_savegame() {
  QTemporaryDir dir;
  // The main script exits as soon as it is loaded, so each run ends quickly after its log about
  // the savegame.
  const QString quest = make_quest(dir, valid_properties, "velmora.main.exit()\n");

  QProcess with_map;
  // With a map named, a savegame save1.dat records it as starting map and logs that no starting
  // point is set.
  with_map.start(VELMORA_EDITOR_EXECUTABLE, { "-run", "-map=first_map", "-no-audio", quest });
  QVERIFY(with_map.waitForFinished(TestSupport::scaled_ms(5000)));
  const QString log = output_lines(with_map).join('\n');
  QVERIFY2(log.contains("Savegame 'save1.dat': _starting_map = 'first_map'"), qPrintable(log));
  QVERIFY(log.contains("Savegame 'save1.dat': _starting_point is not set"));
  QVERIFY(log.contains("Starting game on map 'first_map'"));

  // The three forms without a map: no option, "-map" without value, and "-map=" with an empty
  // value; none of them may log any savegame line.
  for (const QString& option : { QString(), QString("-map"), QString("-map=") }) {
    QProcess without_map;
    QStringList arguments{ "-run" };
    if (!option.isEmpty()) {
      arguments << option;
    }
    // The << appends the quest folder as the last argument and hands the same list to start.
    without_map.start(VELMORA_EDITOR_EXECUTABLE, arguments << quest);
    QVERIFY(without_map.waitForFinished(TestSupport::scaled_ms(5000)));
    QCOMPARE(without_map.exitCode(), 0);
    QVERIFY(!output_lines(without_map).join('\n').contains("Savegame"));
  }
}

void TestRunMode::unreadable_quest_fails_data() {
  QTest::addColumn<QByteArray>("properties");
  QTest::addColumn<QString>("message");
  // A null properties value means the quest folder is never created, so the path points at
  // nothing.
  QTest::newRow("no quest") << QByteArray() << "Error: No quest was found in the directory";
  QTest::newRow("broken properties") << QByteArray("quest{ velmora_version = '2.0',\n  title = 3 }")
                                     << "quest.dat:1: Bad field 'title' in quest";
  // The properties file is run without the global os, so this call fails with that error instead
  // of ending the process.
  QTest::newRow("hostile properties") << QByteArray("os.exit(0)") << "attempt to index global 'os'";
  QTest::newRow("older format") << QByteArray("quest{ velmora_version = '1.6' }")
                                << "This quest is made for Velmora '1.6'";
}

void TestRunMode::unreadable_quest_fails() {
  QFETCH(QByteArray, properties);
  QFETCH(QString, message);
  QTemporaryDir dir;
  QString quest = dir.path() + "/missing";
  // The main script would print "must not run", which shows it never runs when the quest fails to
  // load; exit code 1 marks the failure.
  if (!properties.isNull()) {
    quest = make_quest(dir, properties, "print('must not run')");
  }
  QProcess process;
  process.start(VELMORA_EDITOR_EXECUTABLE, { "-run", "-lua-console=yes", quest });
  QVERIFY(process.waitForFinished(TestSupport::scaled_ms(5000)));
  QCOMPARE(process.exitCode(), 1);
  const QString log = output_lines(process).join('\n');
  QVERIFY2(log.contains(message), qPrintable(log));
  QVERIFY(!log.contains("must not run"));
}

VELMORA_TEST_MAIN_CORE(TestRunMode)
#include "test_run_mode.moc"
