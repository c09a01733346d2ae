// The console and the quest runner together, on a real quest process: the
// editor's executable in run mode, running the sample quest.
#include "core/editor_settings.h"
#include "core/file_tools.h"
#include "editor_kit/editor_style.h"
#include "scripts/console.h"
#include "scripts/console_line_edit.h"
#include "scripts/quest_runner.h"
#include "support/test_support.h"

#include <QPlainTextEdit>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTextBlock>

using namespace VelmoraEditor;

namespace {

const QString info_color = "#4275f6";
const QString error_color = "#ee4d6e";
constexpr int timeout_ms = 10000;

QPlainTextEdit& log_view(Console& console) {
  return *console.findChild<QPlainTextEdit*>("log_view");
}

ConsoleLineEdit& command_field(Console& console) {
  return *console.findChild<ConsoleLineEdit*>("command_field");
}

QStringList shown_lines(Console& console) {
  QStringList lines;
  for (QTextBlock block = log_view(console).document()->begin(); block.isValid(); block = block.next()) {
    lines << block.text();
  }
  return lines;
}

/** The paragraph showing a text, as pieces of text and their colour ("" for the default one). */
QStringList colored_pieces(Console& console, const QString& start) {
  for (QTextBlock block = log_view(console).document()->begin(); block.isValid(); block = block.next()) {
    if (!block.text().startsWith(start)) {
      continue;
    }
    QStringList pieces;
    for (auto it = block.begin(); !it.atEnd(); ++it) {
      const QTextCharFormat format = it.fragment().charFormat();
      pieces << it.fragment().text()
             << (format.hasProperty(QTextFormat::ForegroundBrush) ? format.foreground().color().name() : QString());
    }
    return pieces;
  }
  return {};
}

void type_command(Console& console, const QString& command) {
  ConsoleLineEdit& field = command_field(console);
  field.setText(command);
  QTest::keyClick(&field, Qt::Key_Return);
}

}  // namespace

class TestConsoleWithQuest : public QObject {
  Q_OBJECT

private slots:
  void initTestCase();
  void conversation();
  void a_stop_is_never_a_crash_data();
  void a_stop_is_never_a_crash();
};

void TestConsoleWithQuest::initTestCase() {
  QApplication::setStyle(new EditorStyle());
  qobject_cast<EditorStyle*>(QApplication::style())->set_mode(Mode::LIGHT);
}

void TestConsoleWithQuest::conversation() {
  QTemporaryDir dir;
  const QString quest = dir.path() + "/quest";
  FileTools::copy_recursive(VELMORA_TEST_SOURCE_DIR "/../../assets/initial_quest", quest);

  Console console;
  console.add_message("Info", "left from an earlier run");
  QuestRunner runner;
  runner.set_program(VELMORA_EDITOR_EXECUTABLE);
  console.set_quest_runner(runner);
  QSignalSpy results(&console, &Console::command_result_received);
  QSignalSpy finished(&runner, &QuestRunner::finished);

  runner.start(quest);
  QTRY_VERIFY_WITH_TIMEOUT(shown_lines(console).contains("Welcome to the Velmora sample quest."), timeout_ms);
  QVERIFY(!shown_lines(console).contains("Info: left from an earlier run"));  // Cleared at the start.

  // Log lines coloured by their level; what the quest prints as it is.
  QCOMPARE(colored_pieces(console, "Info: Opening quest"),
           (QStringList{ "Info: Opening quest '" + quest + "'", info_color }));
  QCOMPARE(colored_pieces(console, "Welcome"), (QStringList{ "Welcome to the Velmora sample quest.", "" }));

  // Typed commands come back framed, each matched to its own id.
  type_command(console, "x = 6 * 7");
  type_command(console, "print(x)");
  QTRY_COMPARE_WITH_TIMEOUT(results.count(), 2, timeout_ms);
  QCOMPARE(results.at(0), (QList<QVariant>{ 0, "x = 6 * 7", true, QString() }));
  QCOMPARE(results.at(1), (QList<QVariant>{ 1, "print(x)", true, "42" }));
  QStringList lines = shown_lines(console);
  const int echo = lines.indexOf("> print(x)");
  QVERIFY2(echo > 0 && lines.value(echo + 1) == "42", qPrintable(lines.join('\n')));
  QVERIFY(lines.contains("> x = 6 * 7"));
  QVERIFY(lines.filter("======").isEmpty());
  QCOMPARE(command_field(console).get_history(), (QStringList{ "x = 6 * 7", "print(x)" }));

  // An error is a failed result, shown as an error with its own text only.
  type_command(console, "error('boom')");
  QTRY_COMPARE_WITH_TIMEOUT(results.count(), 3, timeout_ms);
  QCOMPARE(results.at(2).at(0).toInt(), 2);
  QCOMPARE(results.at(2).at(2).toBool(), false);
  QVERIFY(results.at(2).at(3).toString().endsWith("boom"));
  QCOMPARE(colored_pieces(console, "Error: boom"), (QStringList{ "Error: boom", error_color }));

  // A command of several lines is refused whole: the ids stay in step.
  QCOMPARE(console.execute_command("print('a')\nprint('b')"), -1);
  type_command(console, "print('c')\r\nprint('d')");
  QCOMPARE(command_field(console).text(), QString("print('c')\r\nprint('d')"));  // Kept, to be mended.
  const QString refusal = "Error: A Lua command must fit on one line: this one holds line breaks and was not sent.";
  QCOMPARE(shown_lines(console).filter(refusal).size(), 2);
  QCOMPARE(colored_pieces(console, refusal), (QStringList{ refusal, error_color }));
  QCOMPARE(console.execute_command("print('after')"), 3);
  QTRY_COMPARE_WITH_TIMEOUT(results.count(), 4, timeout_ms);
  QCOMPARE(results.at(3), (QList<QVariant>{ 3, "print('after')", true, "after" }));

  // Markup printed by the quest, or in its errors, shows as text.
  type_command(console, "print('<b>bold</b> &amp; <i>')");
  type_command(console, "error('<u>bad</u> & worse', 0)");
  QTRY_COMPARE_WITH_TIMEOUT(results.count(), 6, timeout_ms);
  QCOMPARE(results.at(4).at(0).toInt(), 4);
  QCOMPARE(results.at(5).at(0).toInt(), 5);
  lines = shown_lines(console);
  QVERIFY2(lines.contains("<b>bold</b> &amp; <i>"), qPrintable(lines.join('\n')));
  QVERIFY2(lines.contains("Error: In Lua command: <u>bad</u> & worse"), qPrintable(lines.join('\n')));

  // Return on an empty field sends nothing, but the history records it.
  type_command(console, "");
  QCOMPARE(command_field(console).get_history().last(), QString());
  QTest::qWait(300);
  QCOMPARE(results.count(), 6);

  // Stop ends the quest within a second; the log stays.
  QElapsedTimer timer;
  timer.start();
  runner.stop();
  QVERIFY(finished.wait(timeout_ms));
  QVERIFY2(timer.elapsed() < 1000, qPrintable(QString::number(timer.elapsed())));
  QVERIFY(!runner.is_started());
  QTRY_VERIFY(shown_lines(console).contains("Goodbye."));
  QVERIFY(shown_lines(console).contains("> print('after')"));
  QCOMPARE(console.execute_command("print('late')"), -1);
}

void TestConsoleWithQuest::a_stop_is_never_a_crash_data() {
  QTest::addColumn<QString>("program");  // "" for the editor in run mode, else a shell script's body.
  // When to stop: "" never; "at once" in the same turn as the start (a double
  // click); else once the console shows that line.
  QTest::addColumn<QString>("stop");
  QTest::addColumn<QString>("expected");   // The console's last words on the end of the quest.

  QTest::newRow("stopped at once") << QString() << "at once" << "Info: The quest was stopped.";
  QTest::newRow("stopped while it runs") << QString() << "Welcome to the Velmora sample quest."
                                         << "Info: Quest finished";
  QTest::newRow("stopped, ending at once on the signal") << "echo ready\nexec sleep 30\n" << "ready"
                                                          << "Info: The quest was stopped.";
  QTest::newRow("crashed by itself") << "echo ready\nkill -KILL $$\n" << QString()
                                     << "Fatal: The quest process crashed.";
}

void TestConsoleWithQuest::a_stop_is_never_a_crash() {
  // The termination signal that a stop sends ends the process before the
  // quest has set up its handling of it: that end is the stop the user asked
  // for, not a crash. A quest that crashes by itself is still told as one.
  QFETCH(QString, program);
  QFETCH(QString, stop);
  QFETCH(QString, expected);
  QTemporaryDir dir;
  const QString quest = dir.path() + "/quest";
  FileTools::copy_recursive(VELMORA_TEST_SOURCE_DIR "/../../assets/initial_quest", quest);

  Console console;
  QuestRunner runner;
  if (program.isEmpty()) {
    runner.set_program(VELMORA_EDITOR_EXECUTABLE);
  } else {
    const QString script = dir.path() + "/quest.sh";
    TestSupport::write_file(script, "#!/bin/sh\n" + program.toUtf8());
    QFile::setPermissions(script, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    runner.set_program(script);
  }
  console.set_quest_runner(runner);
  QSignalSpy finished(&runner, &QuestRunner::finished);
  QSignalSpy errors(&runner, &QuestRunner::error);

  runner.start(quest);
  if (stop == "at once") {
    runner.stop();
  } else if (!stop.isEmpty()) {
    QTRY_VERIFY_WITH_TIMEOUT(shown_lines(console).contains(stop), timeout_ms * TestSupport::time_factor());
    runner.stop();
  }
  QVERIFY(finished.wait(timeout_ms * TestSupport::time_factor()));
  const QStringList lines = shown_lines(console);
  QVERIFY2(!lines.isEmpty() && lines.last() == expected, qPrintable(lines.join('\n')));
  QCOMPARE(lines.contains("Fatal: The quest process crashed."), expected.startsWith("Fatal"));
  QCOMPARE(errors.size(), expected.startsWith("Fatal") ? 1 : 0);
  QCOMPARE(runner.was_ended_by_stop(), expected == "Info: The quest was stopped.");

  // The next run starts afresh: a crash of its own is a crash again.
  const QString script = dir.path() + "/crash.sh";
  TestSupport::write_file(script, "#!/bin/sh\nkill -KILL $$\n");
  QFile::setPermissions(script, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
  runner.set_program(script);
  runner.start(quest);
  QVERIFY(finished.wait(timeout_ms * TestSupport::time_factor()));
  QCOMPARE(shown_lines(console).last(), QString("Fatal: The quest process crashed."));
  QVERIFY(!runner.was_ended_by_stop());
}

VELMORA_TEST_MAIN(TestConsoleWithQuest)
#include "test_console_with_quest.moc"
