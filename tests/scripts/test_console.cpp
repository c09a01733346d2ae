// The console on its own: how output lines of the quest process are parsed,
// framed, coloured and shown, and the command field's history and syntax check.
#include "core/editor_settings.h"
#include "editor_kit/editor_style.h"
#include "scripts/console.h"
#include "scripts/console_line_edit.h"
#include "support/test_support.h"

#include <QCompleter>
#include <QPlainTextEdit>
#include <QSignalSpy>
#include <QStringListModel>
#include <QTextBlock>

#include <memory>

using namespace VelmoraEditor;

namespace {

// Expected foreground colours, as colored_pieces reports them: the light palette's info, warning
// and error colours, and the dark palette's info colour. The tests compare against them after init
// has set light mode.
const QString light_info = "#4275f6";
const QString light_warning = "#ff9749";
const QString light_error = "#ee4d6e";
const QString dark_info = "#6c89ff";

// Looks the view up by object name and dereferences the result without a check, so the Console
// must have a child QPlainTextEdit named "log_view".
QPlainTextEdit& log_view(Console& console) {
  return *console.findChild<QPlainTextEdit*>("log_view");
}

// Same lookup by object name for the command field, which must be a ConsoleLineEdit named
// "command_field".
ConsoleLineEdit& command_field(Console& console) {
  return *console.findChild<ConsoleLineEdit*>("command_field");
}

// Calls the slot by name through the meta-object system, with the list as its one argument. If no
// slot matches that name and signature, QVERIFY records a failure and returns from this helper
// only; the calling test goes on.
void feed(Console& console, const QStringList& lines) {
  QVERIFY(QMetaObject::invokeMethod(&console, "quest_output_produced", Q_ARG(QStringList, lines)));
}

/** The text of each paragraph of the view. */
QStringList shown_lines(Console& console) {
  QStringList lines;
  for (QTextBlock block = log_view(console).document()->begin(); block.isValid(); block = block.next()) {
    lines << block.text();
  }
  if (lines == QStringList{ "" }) {
    return {};  // An empty document still has its one empty block.
  }
  return lines;
}

/** A paragraph as pieces of text and their colour ("" for the default colour). */
QStringList colored_pieces(const QTextBlock& block) {
  QStringList pieces;
  for (auto it = block.begin(); !it.atEnd(); ++it) {
    const QTextFragment fragment = it.fragment();
    const QTextCharFormat format = fragment.charFormat();
    // A fragment without a foreground brush gets "", so default-coloured text never matches a real
    // colour. name() gives "#rrggbb" and drops alpha.
    const QString color = format.hasProperty(QTextFormat::ForegroundBrush) ?
        format.foreground().color().name() : QString();
    // The last element is always the previous piece's colour. When it matches, this fragment's
    // text is appended to the text two places back instead of starting a new pair.
    if (!pieces.isEmpty() && pieces.last() == color) {
      pieces[pieces.size() - 2] += fragment.text();
    } else {
      pieces << fragment.text() << color;
    }
  }
  return pieces;
}

QStringList last_colored_pieces(Console& console) {
  return colored_pieces(log_view(console).document()->lastBlock());
}

// Requires the application style to be an EditorStyle; otherwise the cast yields null and the
// dereference fails. initTestCase installs one, and markup_is_text_with_any_style puts one back.
EditorStyle& editor_style() {
  return *qobject_cast<EditorStyle*>(QApplication::style());
}

}  // namespace

// QtTest runs these slots in declaration order and calls init before each test. Each *_data slot
// supplies the rows for the test with the same base name.
class TestConsole : public QObject {
  Q_OBJECT

private slots:
  void initTestCase();
  void init();
  void output_lines_data();
  void output_lines();
  void markup_is_text_with_any_style();
  void command_results();
  void delimiters_out_of_order();
  void fullscreen_announcement_data();
  void fullscreen_announcement();
  void editor_messages();
  void process_errors_data();
  void process_errors();
  void mode_change_recolours();
  void log_is_bounded();
  void clearing();
  void no_command_without_quest();
  void history_browsing();
  void history_recording();
  void syntax_check();
  void syntax_check_of_numbers_of_the_ffi_data();
  void syntax_check_of_numbers_of_the_ffi();
};

void TestConsole::initTestCase() {
  // QApplication takes ownership of the style passed to setStyle.
  QApplication::setStyle(new EditorStyle());
}

void TestConsole::init() {
  // Each test starts with empty application settings and light mode, which every light_*
  // expectation assumes. A test that switches to dark mode does not affect the next one.
  QSettings().clear();
  editor_style().set_mode(Mode::LIGHT);
}

// Each expected list alternates shown text and colour, as produced by colored_pieces.
void TestConsole::output_lines_data() {
  QTest::addColumn<QString>("line");
  QTest::addColumn<QStringList>("expected");  // Pieces of text and their colours.

  // The "[Velmora] [n] " prefix is stripped, and the level word picks the colour.
  QTest::newRow("warning") << "[Velmora] [1520] Warning: low memory"
                           << QStringList{ "Warning: low memory", light_warning };
  QTest::newRow("fatal") << "[Velmora] [3] Fatal: gone" << QStringList{ "Fatal: gone", light_error };
  QTest::newRow("debug") << "[Velmora] [3] Debug: d" << QStringList{ "Debug: d", "#66608f" };
  // Markup is shown literally, never rendered as rich text.
  QTest::newRow("markup without prefix") << "<b>bold</b> & <a href='x'>link</a>"
                                         << QStringList{ "<b>bold</b> & <a href='x'>link</a>", "" };
  QTest::newRow("markup with a level") << "[Velmora] [7] Info: <i>x</i> &amp; y"
                                       << QStringList{ "Info: <i>x</i> &amp; y", light_info };
  // An unknown level word loses its prefix but gets no colour.
  QTest::newRow("markup with an unknown level") << "[Velmora] [7] Trace: <b>t</b>"
                                                << QStringList{ "Trace: <b>t</b>", "" };
  // With an empty level, or with nothing after the level as in the row below, the line is kept
  // whole and uncoloured.
  QTest::newRow("markup with an empty level") << "[Velmora] [7] : <b>t</b>"
                                              << QStringList{ "[Velmora] [7] : <b>t</b>", "" };
  // A level word at the start of a line without the prefix still colours it.
  QTest::newRow("printed level word") << "Info: printed <br>"
                                      << QStringList{ "Info: printed <br>", light_info };
  QTest::newRow("nothing after the level") << "[Velmora] [7] Info:"
                                           << QStringList{ "[Velmora] [7] Info:", "" };
  // For an error from a command, the "In Lua command:" part and the chunk location before the
  // message are cut.
  QTest::newRow("error of a command")
      << "[Velmora] [9] Error: In Lua command: [string \"x = \"]:1: unexpected symbol near '<eof>'"
      << QStringList{ "Error: unexpected symbol near '<eof>'", light_error };
  // A one-number colour code sets the colour; the reset code 0 does not undo it here, so "still
  // red" stays red.
  QTest::newRow("colour code") << "\033[31mred\033[0m still red"
                               << QStringList{ "red still red", "#ff0000" };
  // Text before the first code keeps the default colour, and each later code starts a new piece.
  QTest::newRow("two colour codes") << "a \033[94mb \033[32mc"
                                    << QStringList{ "a ", "", "b ", "#8080ff", "c", "#00ff00" };
  QTest::newRow("colour code in a level line") << "[Velmora] [2] Info: see \033[33m<yellow>"
                                               << QStringList{ "Info: see ", light_info, "<yellow>", "#ffff00" };
  // A code with two numbers is not treated as a colour code and stays in the text.
  QTest::newRow("code with two numbers stays") << "\033[1;31mx"
                                               << QStringList{ "\033[1;31mx", "" };
}

void TestConsole::output_lines() {
  QFETCH(QString, line);
  QFETCH(QStringList, expected);
  Console console;
  feed(console, { line });
  // Each fed line must give exactly one paragraph.
  QCOMPARE(shown_lines(console).size(), 1);
  QCOMPARE(last_colored_pieces(console), expected);
}

void TestConsole::markup_is_text_with_any_style() {
  Console console;
  // Under Fusion the same lines must still appear as literal text. The trailing "" becomes an
  // empty paragraph.
  QApplication::setStyle("Fusion");
  feed(console, { "[Velmora] [1] Info: <b>x</b> &lt;", "[Velmora] [1] Warning: <hr/>", "<p>plain</p>", "" });
  QCOMPARE(shown_lines(console), (QStringList{ "Info: <b>x</b> &lt;", "Warning: <hr/>", "<p>plain</p>", "" }));
  // Restores an EditorStyle for the tests that follow, which need editor_style().
  QApplication::setStyle(new EditorStyle());
}

void TestConsole::command_results() {
  Console console;
  // The signal carries the command number, the command text, a success flag and the collected
  // output.
  QSignalSpy results(&console, &Console::command_result_received);
  feed(console, {
    "[Velmora] [1] Info: ====== Begin Lua command #0 ======",
    "42",
    "[Velmora] [1] Debug: and more",
    "[Velmora] [2] Info: ====== End Lua command #0: success ======",
    "",
    "[Velmora] [3] Info: ====== Begin Lua command #1 ======",
    "[Velmora] [3] Error: In Lua command: [string \"error('boom')\"]:1: boom",
    "[Velmora] [3] Info: ====== End Lua command #1: failure ======",
  });
  // No runner: no command text was recorded, the echo is bare.
  QCOMPARE(shown_lines(console), (QStringList{ "> ", "42", "Debug: and more", "", "> ", "Error: boom" }));
  QCOMPARE(results.count(), 2);
  // The text is empty because no command was recorded without a runner. The output lines are
  // joined with no separator, and a level line contributes only its text after the level: "42" +
  // "and more" gives "42and more".
  QCOMPARE(results.at(0), (QList<QVariant>{ 0, QString(), true, "42and more" }));
  // The signal keeps the full error after the level, while the view shows only "Error: boom".
  QCOMPARE(results.at(1), (QList<QVariant>{ 1, QString(), false,
                                            "In Lua command: [string \"error('boom')\"]:1: boom" }));
}

void TestConsole::delimiters_out_of_order() {
  Console console;
  QSignalSpy results(&console, &Console::command_result_received);

  // Each ignoreMessage expects that warning exactly once; an expected warning that never comes
  // also fails the test.
  QTest::ignoreMessage(QtWarningMsg, "End of a command result without beginning");
  // An End delimiter without a Begin is shown as an ordinary Info line and emits nothing.
  feed(console, { "[Velmora] [1] Info: ====== End Lua command #4: success ======" });
  QCOMPARE(shown_lines(console), QStringList{ "Info: ====== End Lua command #4: success ======" });
  QCOMPARE(results.count(), 0);

  QTest::ignoreMessage(QtWarningMsg, "Beginning of a command result inside another command result");
  QTest::ignoreMessage(QtWarningMsg, "Unmatched command delimiters");
  // The second Begin discards the first command's output ("lost"). The number in End (3) differs
  // from the open one (2), so a mismatch warning is given, yet one result is still emitted.
  feed(console, {
    "[Velmora] [1] Info: ====== Begin Lua command #1 ======",
    "lost",
    "[Velmora] [1] Info: ====== Begin Lua command #2 ======",
    "kept",
    "[Velmora] [1] Info: ====== End Lua command #3: oops ======",
  });
  QCOMPARE(results.count(), 1);
  // Its number is taken from End. "oops" is not "success", so the result counts as a failure.
  QCOMPARE(results.at(0), (QList<QVariant>{ 3, QString(), false, "kept" }));
}

void TestConsole::fullscreen_announcement_data() {
  QTest::addColumn<QString>("line");
  QTest::addColumn<QVariant>("value");
  QTest::newRow("yes") << "[Velmora] [1] Info: Fullscreen: yes" << QVariant(true);
  QTest::newRow("no") << "[Velmora] [1] Info: Fullscreen: no" << QVariant(false);
  // Only an Info line with the prefix announces the fullscreen setting. The invalid QVariant in
  // these rows means no signal is expected.
  QTest::newRow("other level") << "[Velmora] [1] Debug: Fullscreen: yes" << QVariant();
  QTest::newRow("no prefix") << "Fullscreen: yes" << QVariant();
}

void TestConsole::fullscreen_announcement() {
  QFETCH(QString, line);
  QFETCH(QVariant, value);
  Console console;
  QSignalSpy changes(&console, &Console::setting_changed_in_quest);
  feed(console, { line });
  if (value.isValid()) {
    QCOMPARE(changes.count(), 1);
    QCOMPARE(changes.at(0), (QList<QVariant>{ "quest_fullscreen", value }));
  } else {
    QCOMPARE(changes.count(), 0);
  }
  QCOMPARE(shown_lines(console).size(), 1);  // Shown as usual.
}

void TestConsole::editor_messages() {
  Console console;
  // Each line of the text gets the level prefix except empty ones, which stay empty; angle
  // brackets stay literal.
  console.add_message("Error", "first <line>\n\nthird");
  QCOMPARE(console.get_messages(), (QStringList{ "Error: first <line>", "", "Error: third" }));
  QCOMPARE(shown_lines(console), (QStringList{ "Error: first <line>", "", "Error: third" }));
  QCOMPARE(last_colored_pieces(console), (QStringList{ "Error: third", light_error }));
}

// FailedToStart and Crashed are reported at Fatal level and the other listed errors at Error
// level. ReadError and WriteError show nothing.
void TestConsole::process_errors_data() {
  QTest::addColumn<QProcess::ProcessError>("error");
  QTest::addColumn<QStringList>("expected");
  QTest::newRow("failed to start") << QProcess::FailedToStart
                                   << QStringList{ "Fatal: The quest process failed to start.", light_error };
  QTest::newRow("crashed") << QProcess::Crashed
                           << QStringList{ "Fatal: The quest process crashed.", light_error };
  QTest::newRow("timed out") << QProcess::Timedout
                             << QStringList{ "Error: The quest process timed out.", light_error };
  QTest::newRow("unknown") << QProcess::UnknownError
                           << QStringList{ "Error: An unknown error occurred to the quest process.", light_error };
  QTest::newRow("read") << QProcess::ReadError << QStringList();
  QTest::newRow("write") << QProcess::WriteError << QStringList();
}

void TestConsole::process_errors() {
  QFETCH(QProcess::ProcessError, error);
  QFETCH(QStringList, expected);
  Console console;
  QVERIFY(QMetaObject::invokeMethod(&console, "quest_error", Q_ARG(QProcess::ProcessError, error)));
  if (expected.isEmpty()) {
    QCOMPARE(shown_lines(console), QStringList());
  } else {
    QCOMPARE(last_colored_pieces(console), expected);
  }
}

void TestConsole::mode_change_recolours() {
  Console console;
  feed(console, { "[Velmora] [1] Info: one", "<two>" });
  QCOMPARE(colored_pieces(log_view(console).document()->firstBlock()), (QStringList{ "Info: one", light_info }));

  // Changing the mode repaints the lines already shown with the new palette and leaves their text
  // unchanged.
  editor_style().set_mode(Mode::DARK);
  QCOMPARE(shown_lines(console), (QStringList{ "Info: one", "<two>" }));
  QCOMPARE(colored_pieces(log_view(console).document()->firstBlock()), (QStringList{ "Info: one", dark_info }));
}

void TestConsole::log_is_bounded() {
  Console console;
  QStringList lines;
  for (int i = 0; i < Console::max_message_count + 5; ++i) {
    lines << QString("[Velmora] [1] Info: line %1").arg(i);
  }
  feed(console, lines);
  QCOMPARE(console.get_messages().size(), Console::max_message_count);
  QCOMPARE(console.get_messages().first(), QString("Info: line 5"));
  QCOMPARE(log_view(console).document()->blockCount(), Console::max_message_count);

  console.add_message("Info", "last");
  editor_style().set_mode(Mode::DARK);  // Shows every kept line again.
  QCOMPARE(console.get_messages().size(), Console::max_message_count);
  const QStringList shown = shown_lines(console);
  QCOMPARE(shown.size(), Console::max_message_count);
  QCOMPARE(shown.first(), QString("Info: line 6"));
  QCOMPARE(shown.last(), QString("Info: last"));
}

void TestConsole::clearing() {
  Console console;
  feed(console, { "a", "b" });
  console.clear();
  // clear() empties both the message list and the view; later output starts a fresh document
  // without a leading empty paragraph.
  QCOMPARE(console.get_messages(), QStringList());
  QCOMPARE(shown_lines(console), QStringList());
  feed(console, { "c" });
  QCOMPARE(shown_lines(console), QStringList{ "c" });
}

void TestConsole::no_command_without_quest() {
  Console console;
  // With no quest process, execute_command returns -1. The command field starts enabled, and
  // disabling it hides the field.
  QCOMPARE(console.execute_command("x = 1"), -1);
  QVERIFY(console.is_command_enabled());
  console.set_command_enabled(false);
  QVERIFY(!console.is_command_enabled());
  QVERIFY(command_field(console).isHidden());
  console.set_command_enabled(true);
  QVERIFY(!command_field(console).isHidden());
}

void TestConsole::history_browsing() {
  EditorSettings().set_value(EditorSettings::console_history, QStringList{ "a = 1", "b = 2" });
  ConsoleLineEdit field;
  QCOMPARE(field.text(), QString());
  // The position starts at the history's size, one past the newest entry, which stands for the
  // line being typed.
  QCOMPARE(field.get_history_position(), 2);

  // The typed text "half" is put back when Down walks past the newest entry again.
  field.setText("half");
  QTest::keyClick(&field, Qt::Key_Up);
  QCOMPARE(field.text(), QString("b = 2"));
  QTest::keyClick(&field, Qt::Key_Up);
  QCOMPARE(field.text(), QString("a = 1"));
  QTest::keyClick(&field, Qt::Key_Up);  // Oldest: nothing more.
  QCOMPARE(field.text(), QString("a = 1"));
  QCOMPARE(field.get_history_position(), 0);
  QTest::keyClick(&field, Qt::Key_Down);
  QCOMPARE(field.text(), QString("b = 2"));
  QTest::keyClick(&field, Qt::Key_Down);
  QCOMPARE(field.text(), QString("half"));
  QTest::keyClick(&field, Qt::Key_Down);  // Already on the line being typed.
  QCOMPARE(field.text(), QString("half"));
  QCOMPARE(field.get_history_position(), 2);
}

void TestConsole::history_recording() {
  EditorSettings().set_value(EditorSettings::console_history, QStringList{ "a", "b", "a" });
  ConsoleLineEdit field;
  auto* model = qobject_cast<QStringListModel*>(field.completer()->model());
  QVERIFY(model != nullptr);
  QCOMPARE(model->stringList(), (QStringList{ "b", "a" }));  // Most recent first, no repeats.
  QCOMPARE(field.completer()->completionMode(), QCompleter::InlineCompletion);

  field.setText("c");
  // Executing the same command twice in a row records it once. Earlier repeats such as "a", "b",
  // "a" are kept, and the field is cleared.
  field.command_executed("c");
  field.command_executed("c");
  QCOMPARE(field.text(), QString());
  QCOMPARE(field.get_history(), (QStringList{ "a", "b", "a", "c" }));
  QCOMPARE(EditorSettings().get_value_string_list(EditorSettings::console_history), field.get_history());
  QCOMPARE(model->stringList(), (QStringList{ "c", "b", "a" }));

  // The history is capped at 100 entries: after 100 new commands, "a", "b", "a" and "c" are all
  // gone and "x = 0" is the oldest. The position is again one past the newest.
  for (int i = 0; i < 100; ++i) {
    field.command_executed(QString("x = %1").arg(i));
  }
  QCOMPARE(field.get_history().size(), 100);
  QCOMPARE(field.get_history().first(), QString("x = 0"));
  QCOMPARE(field.get_history_position(), 100);
  QCOMPARE(ConsoleLineEdit().get_history(), field.get_history());  // Kept in the settings.
}

void TestConsole::syntax_check() {
  ConsoleLineEdit field;
  QSignalSpy returns(&field, &QLineEdit::returnPressed);

  QTest::keyClicks(&field, "x =");
  // While the text does not compile, the status property holds 3 and Return does not emit
  // returnPressed.
  QCOMPARE(field.property("status").toInt(), 3);
  QTest::keyClick(&field, Qt::Key_Return);
  QCOMPARE(returns.count(), 0);

  QTest::keyClicks(&field, " 1");
  // Once the text compiles, or the field is empty, the property is removed entirely rather than
  // set to another value.
  QVERIFY(!field.property("status").isValid());
  QTest::keyClick(&field, Qt::Key_Return);
  QCOMPARE(returns.count(), 1);

  field.setText("");
  QVERIFY(!field.property("status").isValid());
  field.setText("print(");
  QCOMPARE(field.property("status").toInt(), 3);
  field.setText("print('a')");
  QVERIFY(!field.property("status").isValid());
}

void TestConsole::syntax_check_of_numbers_of_the_ffi_data() {
  QTest::addColumn<QString>("command");

  // Number forms that LuaJIT accepts through its FFI: imaginary, LL and ULL suffixes, and
  // hexadecimal with suffixes.
  QTest::newRow("complex") << "x = 2i";
  QTest::newRow("signed 64 bits") << "x = 3LL";
  QTest::newRow("unsigned 64 bits") << "x = 4ULL";
  QTest::newRow("hexadecimal") << "x = 0x10ULL + 0x7fLL";
}

void TestConsole::syntax_check_of_numbers_of_the_ffi() {
  // LuaJIT loads its FFI library for such a number: the check must go on
  // working, command after command, and end cleanly with the field.
  QFETCH(QString, command);

  auto field = std::make_unique<ConsoleLineEdit>();
  QTest::keyClicks(field.get(), command);
  QVERIFY(!field->property("status").isValid());
  // Three thousand different valid commands, checked after the FFI was loaded, must each still
  // pass.
  for (int i = 0; i < 3000; ++i) {
    field->setText(QString("t%1 = { %1, 'x%1', {} }").arg(i));
    QVERIFY(!field->property("status").isValid());
  }
  // A broken command must still be flagged, so the check has not turned into accepting everything.
  field->setText(command + " (");
  QCOMPARE(field->property("status").toInt(), 3);
  // The first field is destroyed before a second field checks the same number.
  field.reset();

  ConsoleLineEdit other;
  QTest::keyClicks(&other, command);
  QVERIFY(!other.property("status").isValid());
}

// The moc output included after this line is needed because TestConsole declares Q_OBJECT inside
// this .cpp file.
VELMORA_TEST_MAIN(TestConsole)
#include "test_console.moc"
