// The quest runner: the command line of the quest process, its input side
// (commands and their ids) and how its output is cut into lines.
#include "support/test_support.h"
#include "core/editor_settings.h"
#include "core/file_tools.h"
#include "scripts/quest_runner.h"

#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <csignal>
#include <memory>

using namespace VelmoraEditor;

namespace {

/** A program standing for the quest process: a shell script made executable. */
QString make_script(const QTemporaryDir& dir, const QString& name, const QByteArray& body) {
  // The script is placed in the temporary folder, and the shell line is put before the body, so
  // callers pass only the commands.
  const QString path = dir.path() + "/" + name;
  TestSupport::write_file(path, "#!/bin/sh\n" + body);
  // The owner execute bit lets QProcess launch the file directly as the program. Without it the
  // start fails instead of running the script.
  QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
  return path;
}

// The runs work on a copy inside the temporary folder, so whatever the quest writes stays out of
// the assets tree.
QString copy_sample_quest(const QTemporaryDir& dir) {
  const QString quest = dir.path() + "/quest";
  FileTools::copy_recursive(VELMORA_TEST_SOURCE_DIR "/../../assets/initial_quest", quest);
  return quest;
}

/** Every line that the runner has delivered so far, in order. */
QStringList all_lines(const QSignalSpy& spy) {
  QStringList lines;
  for (const QList<QVariant>& arguments : spy) {
    lines << arguments.at(0).toStringList();
  }
  return lines;
}

// A single output signal can carry several lines, so every delivered line is rescanned on each
// pass. The match is a substring match, so a prefix such as "pid " is enough. Each wait returns on
// a new signal or after 50 ms. After timeout_ms with no match the function returns false, which
// lets the caller's QVERIFY fail instead of hanging.
bool wait_for_line(QSignalSpy& spy, const QString& text, int timeout_ms = 10000) {
  QElapsedTimer timer;
  timer.start();
  while (timer.elapsed() < timeout_ms) {
    for (const QString& line : all_lines(spy)) {
      if (line.contains(text)) {
        return true;
      }
    }
    spy.wait(50);
  }
  return false;
}

}  // namespace

class TestQuestRunner : public QObject {
  Q_OBJECT

private slots:
  void init();
  void arguments_data();
  void arguments();
  void nothing_without_quest_path();
  void no_command_while_not_running();
  void output_lines();
  void failed_start_is_reported();
  void command_ids_follow_the_quest();
  void second_start_is_ignored();
  void destruction_kills_a_stubborn_quest();
};

// Each row of arguments writes options through EditorSettings. Clearing before every test keeps
// one row's values out of the next row and out of the other tests.
void TestQuestRunner::init() {
  QSettings().clear();
}

// In the expected order, "-run" and "-lua-console=yes" come first, then the optional map, then
// each option, and the quest path comes last. An option appears only when it differs from its
// default. The size is left out if either side is negative, but 0x0 is still passed.
void TestQuestRunner::arguments_data() {
  QTest::addColumn<QVariantMap>("settings");
  QTest::addColumn<QString>("map_id");
  QTest::addColumn<QStringList>("expected");

  QTest::newRow("defaults, no map") << QVariantMap() << QString()
                                    << QStringList{ "-run", "-lua-console=yes", "/q" };
  QTest::newRow("defaults, a map") << QVariantMap() << "first_map"
                                   << QStringList{ "-run", "-lua-console=yes", "-map=first_map", "/q" };
  QTest::newRow("every option")
      << QVariantMap{ { EditorSettings::audio, false },
                      { EditorSettings::force_software_rendering, true },
                      { EditorSettings::suspend_unfocused, false },
                      { EditorSettings::quest_size, QSize(320, 240) } }
      << QString()
      << QStringList{ "-run", "-lua-console=yes", "-no-audio", "-force-software-rendering",
                      "-suspend-unfocused=no", "-quest-size=320x240", "/q" };
  QTest::newRow("audio off") << QVariantMap{ { EditorSettings::audio, false } } << "m"
                             << QStringList{ "-run", "-lua-console=yes", "-map=m", "-no-audio", "/q" };
  QTest::newRow("options at their defaults")
      << QVariantMap{ { EditorSettings::audio, true },
                      { EditorSettings::force_software_rendering, false },
                      { EditorSettings::suspend_unfocused, true } }
      << QString() << QStringList{ "-run", "-lua-console=yes", "/q" };
  QTest::newRow("width unset") << QVariantMap{ { EditorSettings::quest_size, QSize(-1, 240) } } << QString()
                               << QStringList{ "-run", "-lua-console=yes", "/q" };
  QTest::newRow("height unset") << QVariantMap{ { EditorSettings::quest_size, QSize(320, -1) } } << QString()
                                << QStringList{ "-run", "-lua-console=yes", "/q" };
  QTest::newRow("zero size") << QVariantMap{ { EditorSettings::quest_size, QSize(0, 0) } } << QString()
                             << QStringList{ "-run", "-lua-console=yes", "-quest-size=0x0", "/q" };
}

void TestQuestRunner::arguments() {
  QFETCH(QVariantMap, settings);
  QFETCH(QString, map_id);
  QFETCH(QStringList, expected);

  // The runner exists before the store is written, so these rows only pass if create_arguments
  // reads the settings when it is called, not when it is built.
  QuestRunner runner;
  EditorSettings store;
  for (auto it = settings.cbegin(); it != settings.cend(); ++it) {
    store.set_value(it.key(), it.value());
  }
  // Read at each call: a change applies to the next start.
  QCOMPARE(runner.create_arguments("/q", map_id), expected);
}

// An empty quest path makes start a no-op, with or without a map. The 100 ms wait gives any queued
// running or error signal time to arrive, so their absence is meaningful.
void TestQuestRunner::nothing_without_quest_path() {
  QuestRunner runner;
  QSignalSpy running(&runner, &QuestRunner::running);
  QSignalSpy error(&runner, &QuestRunner::error);
  runner.start("", "");
  runner.start("", "first_map");
  QVERIFY(!runner.is_started());
  QTest::qWait(100);
  QCOMPARE(running.count(), 0);
  QCOMPARE(error.count(), 0);
}

void TestQuestRunner::no_command_while_not_running() {
  QTemporaryDir dir;
  QuestRunner runner;
  // Before any start, a command gets -1, the refusal value.
  QCOMPARE(runner.execute_command("x = 1"), -1);

  // A process that prints what it reads: nothing but line feeds may arrive
  // from a command sent while it was starting.
  runner.set_program(make_script(dir, "echo.sh", "while IFS= read -r line; do echo \"got[$line]\"; done\n"));
  QSignalSpy output(&runner, &QuestRunner::output_produced);
  QSignalSpy running(&runner, &QuestRunner::running);
  runner.start("/q");
  QVERIFY(runner.is_started());
  // Started but not yet running: the process is launching, and commands are still refused in that
  // state.
  QVERIFY(!runner.is_running());
  QCOMPARE(runner.execute_command("while_starting()"), -1);
  QVERIFY(running.wait(5000));
  // An empty command is refused, and so is a command holding a line break, whether LF or CRLF. A
  // refused command gets no id.
  QCOMPARE(runner.execute_command(""), -1);
  QCOMPARE(runner.execute_command("a()\nb()"), -1);
  QCOMPARE(runner.execute_command("a()\r\nb()"), -1);
  // The first accepted command of a run gets id 0.
  QCOMPARE(runner.execute_command("sent()"), 0);
  QVERIFY(wait_for_line(output, "got[sent()]"));
  const QStringList lines = all_lines(output);
  // The echo script shows exactly what reached its input. Apart from bare line feeds, only the
  // accepted command may appear, so no refused text was written to the process.
  for (const QString& line : lines) {
    QVERIFY2(line == "got[]" || line == "got[sent()]", qPrintable(line));
  }
  runner.stop();
  // The spy is attached after stop(), so the test relies on finished arriving later from the event
  // loop rather than inside stop().
  QSignalSpy finished(&runner, &QuestRunner::finished);
  QVERIFY(finished.wait(5000));
}

void TestQuestRunner::output_lines() {
  QTemporaryDir dir;
  QuestRunner runner;
  // The sleeps split the output into three separate reads. Trailing whitespace, including the \r
  // before \n, is cut from each line, while leading spaces stay. "fou" waits in a buffer until
  // "r\n" completes it as "four". The final text has no line feed, so it is never delivered, which
  // is why exactly 3 signals are expected.
  runner.set_program(make_script(dir, "output.sh",
      "printf 'abc  \\r\\n\\n  indented\\t\\n'\n"
      "sleep 1\n"
      "printf 'one\\ntwo\\nthree\\nfou'\n"
      "sleep 1\n"
      "printf 'r\\n'\n"
      "printf 'no line feed at the end'\n"));
  QSignalSpy output(&runner, &QuestRunner::output_produced);
  QSignalSpy finished(&runner, &QuestRunner::finished);
  runner.start("/q");
  QVERIFY(finished.wait(5000));

  QCOMPARE(output.count(), 3);
  QCOMPARE(output.at(0).at(0).toStringList(), (QStringList{ "abc", "", "  indented" }));
  QCOMPARE(output.at(1).at(0).toStringList(), (QStringList{ "one", "two", "three" }));
  QCOMPARE(output.at(2).at(0).toStringList(), QStringList{ "four" });
}

void TestQuestRunner::failed_start_is_reported() {
  QTemporaryDir dir;
  QuestRunner runner;
  runner.set_program(dir.path() + "/missing-program");
  QSignalSpy error(&runner, &QuestRunner::error);
  QSignalSpy finished(&runner, &QuestRunner::finished);
  runner.start("/q");
  // A program that cannot be launched is reported once as FailedToStart. The later checks show
  // that it sends no finished signal and leaves the runner not started.
  QTRY_COMPARE(error.count(), 1);
  QCOMPARE(error.at(0).at(0).value<QProcess::ProcessError>(), QProcess::FailedToStart);
  QTest::qWait(100);
  QCOMPARE(finished.count(), 0);
  QVERIFY(!runner.is_started());
}

void TestQuestRunner::command_ids_follow_the_quest() {
  QTemporaryDir dir;
  const QString quest = copy_sample_quest(dir);
  QuestRunner runner;
  // This test runs the real editor executable on the sample quest, twice with the same runner. It
  // checks that command ids start again at 0 on each run.
  runner.set_program(VELMORA_EDITOR_EXECUTABLE);
  QSignalSpy output(&runner, &QuestRunner::output_produced);
  QSignalSpy running(&runner, &QuestRunner::running);
  QSignalSpy finished(&runner, &QuestRunner::finished);

  for (int run = 0; run < 2; ++run) {
    output.clear();
    runner.start(quest);
    QVERIFY(running.wait(5000));
    // Commands are sent only after the quest's welcome line, so the quest is ready to read them.
    QVERIFY(wait_for_line(output, "Welcome to the Velmora sample quest."));
    QCOMPARE(runner.execute_command("print('first')"), 0);
    // A multi-line command is refused without using up an id, so the next accepted command gets 1,
    // not 2.
    QCOMPARE(runner.execute_command("print('second')\nprint('third')"), -1);
    QCOMPARE(runner.execute_command("print('third')"), 1);
    QCOMPARE(runner.execute_command("print('fourth')"), 2);
    QVERIFY(wait_for_line(output, "End Lua command #2: success"));
    const QStringList lines = all_lines(output);
    QVERIFY(lines.contains("second") == false);
    const int third = lines.indexOf("third");
    QVERIFY(third > 0);
    // The quest frames each command's output with a begin marker. The line just before "third"
    // must be the marker for id 1, which ties the ids the runner returned to the ones the quest
    // numbered.
    QVERIFY2(lines.at(third - 1).endsWith("====== Begin Lua command #1 ======"), qPrintable(lines.join('\n')));

    QElapsedTimer timer;
    timer.start();
    runner.stop();
    QVERIFY(finished.wait(3000));
    // stop() must end the quest within a second. A runner that fell back on a long forced-kill
    // delay would fail here.
    QVERIFY2(timer.elapsed() < 1000, qPrintable(QString::number(timer.elapsed())));
    QVERIFY(!runner.is_started());
    // Once the quest has finished, commands are refused again.
    QCOMPARE(runner.execute_command("print('late')"), -1);
  }
  QCOMPARE(running.count(), 2);
  QCOMPARE(finished.count(), 2);
}

void TestQuestRunner::second_start_is_ignored() {
  QTemporaryDir dir;
  QuestRunner runner;
  // The script prints its shell pid once per process. If either ignored start had launched a
  // second process, a second "pid " line would appear.
  runner.set_program(make_script(dir, "pid.sh", "echo \"pid $$\"\nwhile read -r line; do :; done\n"));
  QSignalSpy output(&runner, &QuestRunner::output_produced);
  QSignalSpy running(&runner, &QuestRunner::running);
  runner.start("/q");
  runner.start("/q");  // While starting.
  QVERIFY(running.wait(5000));
  runner.start("/other");  // While running.
  QVERIFY(wait_for_line(output, "pid "));
  // The 200 ms wait leaves time for a wrongly launched second process to show up before counting.
  QTest::qWait(200);
  QCOMPARE(running.count(), 1);
  QCOMPARE(all_lines(output).filter("pid ").size(), 1);
  QVERIFY(runner.is_running());
}

void TestQuestRunner::destruction_kills_a_stubborn_quest() {
  QTemporaryDir dir;
  auto runner = std::make_unique<QuestRunner>();
  // The script ignores SIGTERM, so only a forced kill can end it.
  runner->set_program(make_script(dir, "stubborn.sh", "trap '' TERM\necho \"pid $$\"\nwhile :; do sleep 0.05; done\n"));
  QSignalSpy output(runner.get(), &QuestRunner::output_produced);
  runner->start("/q");
  QVERIFY(wait_for_line(output, "pid "));
  // mid(4) drops the "pid " prefix, so "pid 4321" becomes 4321.
  const qint64 pid = all_lines(output).filter("pid ").first().mid(4).toLongLong();
  QVERIFY(pid > 0);

  QElapsedTimer timer;
  timer.start();
  runner.reset();
  const qint64 elapsed = timer.elapsed();
  // The bounds expect destruction to block for about a second (at least 900 ms) after the shell
  // ignores termination, and then to force the kill well before 2.5 s.
  QVERIFY2(elapsed >= 900 && elapsed < 2500, qPrintable(QString::number(elapsed)));
  // Signal 0 only probes for the process. A zombie would still answer 0, so -1 shows the process
  // was killed and also waited for.
  QCOMPARE(::kill(static_cast<pid_t>(pid), 0), -1);  // Gone, and reaped.
}

VELMORA_TEST_MAIN_CORE(TestQuestRunner)
#include "test_quest_runner.moc"
