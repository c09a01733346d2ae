// The text editor tab: loading and saving, the undo bridge, indentation with
// Tab and Shift+Tab, finding and replacing, and the map script shortcuts.
#include "support/test_support.h"
#include "core/editor_exception.h"
#include "core/editor_settings.h"
#include "core/file_tools.h"
#include "core/quest.h"
#include "scripts/find_text_dialog.h"
#include "scripts/lua_syntax_highlighter.h"
#include "scripts/text_editor.h"
#include "scripts/text_editor_widget.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalSpy>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QUndoStack>

#include <cerrno>
#include <memory>


using namespace VelmoraEditor;

namespace {

// Each test builds its own Fixture, so every test works on a fresh copy of the initial quest
// inside a temporary directory. Members are destroyed in reverse order, so quest goes before dir
// deletes the files under it.
struct Fixture {
  QTemporaryDir dir;
  std::unique_ptr<Quest> quest;

  // The quest assets are copied first and the Quest is built on the copy afterwards. Files written
  // or deleted by a test therefore never touch the shared assets.
  Fixture() {
    const QString root = dir.path() + "/quest";
    FileTools::copy_recursive(VELMORA_TEST_SOURCE_DIR "/../../assets/initial_quest", root);
    quest = std::make_unique<Quest>(root);
  }

  // relative_path is given without a leading slash, for example "data/a.lua", and is joined to the
  // quest root with a single separator.
  QString path(const QString& relative_path) const {
    return quest->get_root_path() + "/" + relative_path;
  }

  /** A text file of the quest, and an editor on it. */
  std::unique_ptr<TextEditor> open(const QString& relative_path, const QByteArray& content) {
    // The file is written before the TextEditor is built because the constructor loads it:
    // missing_file shows that construction throws when there is no file. An existing quest file at
    // that path is overwritten.
    TestSupport::write_file(path(relative_path), content);
    return std::make_unique<TextEditor>(*quest, path(relative_path));
  }
};

// The anchor is set first and the position is then moved with KeepAnchor. A position before the
// anchor gives a backward selection, so select(widget, 7, 1) selects from 7 back to 1.
void select(TextEditorWidget& widget, int anchor, int position) {
  QTextCursor cursor = widget.textCursor();
  cursor.setPosition(anchor);
  cursor.setPosition(position, QTextCursor::KeepAnchor);
  widget.setTextCursor(cursor);
}

// The widget holds the whole text, so this is the editor's current content, not what is on disk.
QString text_of(const TextEditor& editor) {
  return editor.get_text_widget().toPlainText();
}

// QTextCursor::selectedText returns line breaks as U+2029 rather than '\n'. That is one character
// for one, so sizes still match the plain text.
QString selected_text(const TextEditor& editor) {
  return editor.get_text_widget().textCursor().selectedText();
}

}  // namespace

// Qt Test runs the private slots in declaration order and calls init before each one. Each name
// ending in _data supplies the rows for the slot of the same name.
class TestTextEditor : public QObject {
  Q_OBJECT

private slots:
  void init();
  void titles_and_features_data();
  void titles_and_features();
  void missing_file();
  void text_not_in_utf8_is_refused();
  void cursor_position();
  void typing_and_undo();
  void modified_mark_follows_the_history_data();
  void modified_mark_follows_the_history();
  void indentation_data();
  void indentation();
  void indenting_a_whole_script();
  void control_tab_inserts_nothing();
  void settings();
  void stored_settings_are_bounded_data();
  void stored_settings_are_bounded();
  void line_number_gutter();
  void find_wraps_around();
  void find_nothing_moves_nothing();
  void replace_exact_selection();
  void save();
  void failed_save_data();
  void failed_save();
  void file_changed_by_another_program_data();
  void file_changed_by_another_program();
  void reload_drops_history();
  void map_script_shortcuts();
};

// Tests such as indentation and settings store values in QSettings. Clearing them here means each
// test starts from the default editor settings, whatever ran before it.
void TestTextEditor::init() {
  QSettings().clear();
}

// Each row gives a quest file, the tab title it should get, whether Run map is offered and whether
// a Lua highlighter is attached. Files under a language folder get the language in the title, as
// in "dialogs.dat (en)".
void TestTextEditor::titles_and_features_data() {
  QTest::addColumn<QString>("file");
  QTest::addColumn<QString>("title");
  QTest::addColumn<bool>("run_map");
  QTest::addColumn<bool>("highlighted");

  QTest::newRow("map script") << "data/maps/first_map.lua" << "first_map.lua" << true << true;
  QTest::newRow("main script") << "data/main.lua" << "main.lua" << false << true;
  // A .lua file under data/maps that the quest does not declare is still highlighted. It does not
  // support running a map, unlike first_map.lua.
  QTest::newRow("undeclared map script") << "data/maps/unknown.lua" << "unknown.lua" << false << true;
  QTest::newRow("dialogs") << "data/languages/en/text/dialogs.dat" << "dialogs.dat (en)" << false << false;
  QTest::newRow("strings") << "data/languages/en/text/strings.dat" << "strings.dat (en)" << false << false;
  QTest::newRow("shader source") << "data/shaders/blur.frag.glsl" << "blur.frag.glsl" << false << false;
}

void TestTextEditor::titles_and_features() {
  QFETCH(QString, file);
  QFETCH(QString, title);
  QFETCH(bool, run_map);
  QFETCH(bool, highlighted);

  Fixture fixture;
  // Files absent from the initial quest get a one-line placeholder so the editor has something to
  // open. Files that exist keep their shipped content.
  if (!QFile::exists(fixture.path(file))) {
    TestSupport::write_file(fixture.path(file), "-- text\n");
  }
  // The raw bytes are read before the editor opens the file, so the loaded text can be checked
  // against them decoded as UTF-8.
  const QByteArray content = TestSupport::read_file(fixture.path(file));
  TextEditor editor(*fixture.quest, fixture.path(file));
  QCOMPARE(editor.get_title(), title);
  QCOMPARE(editor.is_run_map_supported(), run_map);
  QVERIFY(editor.is_select_all_supported());
  QVERIFY(editor.is_find_supported());
  // The highlighter is looked up as a child object of the text document. Its presence alone
  // decides the highlighted column.
  QCOMPARE(editor.get_text_widget().document()->findChild<LuaSyntaxHighlighter*>() != nullptr, highlighted);
  QCOMPARE(text_of(editor), QString::fromUtf8(content));
  // A freshly opened file must start with an empty, clean undo stack, so opening leaves no step to
  // undo and no modified mark.
  QVERIFY(editor.get_undo_stack().isClean());
  QCOMPARE(editor.get_undo_stack().count(), 0);
  QVERIFY(!editor.has_unsaved_changes());
}

void TestTextEditor::missing_file() {
  Fixture fixture;
  const QString path = fixture.path("data/missing.lua");
  // QFAIL is reached only if the constructor does not throw. The message must carry the full path
  // given to the constructor.
  try {
    TextEditor editor(*fixture.quest, path);
    QFAIL("No exception");
  } catch (const EditorException& exception) {
    QCOMPARE(exception.get_message(), QString("Cannot open file '%1'").arg(path));
  }
}

void TestTextEditor::text_not_in_utf8_is_refused() {
  // Opening and saving would replace the undecodable bytes: the file is left alone.
  Fixture fixture;
  const QString path = fixture.path("data/latin1.lua");
  // A lone 0xE9 byte is not a valid UTF-8 sequence, so this content cannot be decoded without
  // loss.
  const QByteArray latin1("-- caf\xe9\nprint('ol\xe9')\n");
  TestSupport::write_file(path, latin1);
  try {
    TextEditor editor(*fixture.quest, path);
    QFAIL("No exception");
  } catch (const EditorException& exception) {
    QCOMPARE(exception.get_message(), QString("Cannot open file '%1': it is not UTF-8 text").arg(path));
  }
  // The refused file must be byte for byte what was written before the attempt.
  QCOMPARE(TestSupport::read_file(path), latin1);
}

void TestTextEditor::cursor_position() {
  Fixture fixture;
  auto editor = fixture.open("data/a.lua", "first\nsecond\nthird\tline\n");
  // The cursor label is taken as the first QLabel under the editor's status bar. It shows line and
  // column, both counted from 1.
  auto* label = editor->findChild<QStatusBar*>()->findChild<QLabel*>();
  QVERIFY(label != nullptr);
  QCOMPARE(label->text(), QString("1:1"));
  QTextCursor cursor = editor->get_text_widget().textCursor();
  // "first\n" covers positions 0 to 5 and "second\n" covers 6 to 12, so the third line starts at
  // 13. Position 15 is two characters in, which is column 3.
  cursor.setPosition(15);  // Third line, after two characters.
  editor->get_text_widget().setTextCursor(cursor);
  QCOMPARE(label->text(), QString("3:3"));
  // "third\t" covers 13 to 18 and 'l' is at 19, so position 20 follows seven characters of the
  // line. That gives column 8, so the tab counts as a single column, not as its display width.
  cursor.setPosition(20);  // After the tab: one column.
  editor->get_text_widget().setTextCursor(cursor);
  QCOMPARE(label->text(), QString("3:8"));
}

void TestTextEditor::typing_and_undo() {
  Fixture fixture;
  auto editor = fixture.open("data/a.lua", "x = 1\n");
  TextEditorWidget& widget = editor->get_text_widget();
  QUndoStack& stack = editor->get_undo_stack();
  // The cursor goes to the end so that the typed word is appended after "x = 1\n".
  widget.moveCursor(QTextCursor::End);

  // Four separate key clicks leave a single step on the tab's undo stack, so consecutive typing is
  // merged into one command.
  QTest::keyClicks(&widget, "word");
  QCOMPARE(text_of(*editor), QString("x = 1\nword"));
  QCOMPARE(stack.count(), 1);
  QVERIFY(editor->has_unsaved_changes());

  editor->undo();  // As the window's Undo action.
  QCOMPARE(text_of(*editor), QString("x = 1\n"));
  QVERIFY(!editor->has_unsaved_changes());

  // Undo and redo keys pressed in the widget act on the tab's stack: its index moves along with
  // the text. Calling stack.redo directly below also changes the text, so the bridge works in both
  // directions.
  QTest::keyClick(&widget, Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);  // Redo.
  QCOMPARE(text_of(*editor), QString("x = 1\nword"));
  QCOMPARE(stack.index(), 1);
  QTest::keyClick(&widget, Qt::Key_Z, Qt::ControlModifier);
  QCOMPARE(text_of(*editor), QString("x = 1\n"));
  QCOMPARE(stack.index(), 0);
  stack.redo();
  QCOMPARE(text_of(*editor), QString("x = 1\nword"));

  // A saved state: typing on is a new step, so that the tab shows it.
  editor->save();
  // setClean marks the current index as the saved point. The following "s" must become a second
  // step rather than merge into "word": otherwise undoing it would also remove "word" and skip
  // past the clean state.
  stack.setClean();
  QTest::keyClicks(&widget, "s");
  QCOMPARE(stack.count(), 2);
  QVERIFY(editor->has_unsaved_changes());
  stack.undo();
  QVERIFY(!editor->has_unsaved_changes());
  QCOMPARE(text_of(*editor), QString("x = 1\nword"));
}

void TestTextEditor::modified_mark_follows_the_history_data() {
  // Typed one key at a time: "\n" is Return, "\b" Backspace, "^" Undo, "|" a save.
  QTest::addColumn<QString>("keys");
  QTest::newRow("a word") << "abc";
  QTest::newRow("Return, then typing") << "abc\ndef";
  QTest::newRow("Return first") << "\nabc";
  QTest::newRow("two Returns") << "ab\n\ncd";
  QTest::newRow("Return at the end") << "abc\n";
  QTest::newRow("Backspace after typing") << "abcd\b\bx";
  QTest::newRow("Backspace after Return") << "ab\n\bcd";
  QTest::newRow("typing after an undo") << "ab\ncd^ef";
  QTest::newRow("saved, then Return and typing") << "ab|\ncd";
  QTest::newRow("Return, saved, typing") << "ab\n|cd\nef";
}

void TestTextEditor::modified_mark_follows_the_history() {
  QFETCH(QString, keys);
  Fixture fixture;
  auto editor = fixture.open("data/a.lua", "x = 1\n");
  TextEditorWidget& widget = editor->get_text_widget();
  widget.moveCursor(QTextCursor::End);
  // saved_text starts as the file's content and is replaced at every '|', so it always holds the
  // text of the last save.
  QString saved_text = text_of(*editor);
  for (const QChar key : keys) {
    if (key == '\n') {
      QTest::keyClick(&widget, Qt::Key_Return);
    } else if (key == '\b') {
      QTest::keyClick(&widget, Qt::Key_Backspace);
    } else if (key == '^') {
      QTest::keyClick(&widget, Qt::Key_Z, Qt::ControlModifier);
    } else if (key == '|') {
      // try_save reports success with true. The file on disk then holds the text, and the loop
      // records it as the new reference.
      QVERIFY(editor->try_save());
      saved_text = text_of(*editor);
    } else {
      QTest::keyClicks(&widget, QString(key));
    }
  }
  const QString final_text = text_of(*editor);
  // This precondition makes sure the undo loop below has at least one step to take.
  QVERIFY(final_text != saved_text);

  // Each undo step of the tab is one of the text: the mark clears exactly
  // when the saved text is back, and comes back with the next redo.
  QUndoStack& stack = editor->get_undo_stack();
  // The bound of 50 keeps a broken history from looping forever; every row here needs far fewer
  // steps. Each pass first asserts that the mark is still shown, so the mark may clear only once
  // the saved text is back.
  for (int i = 0; i < 50 && text_of(*editor) != saved_text; ++i) {
    QVERIFY(editor->has_unsaved_changes());
    editor->undo();
  }
  QCOMPARE(text_of(*editor), saved_text);
  QVERIFY(!editor->has_unsaved_changes());
  // One redo from the saved point must bring back both a different text and the modified mark.
  stack.redo();
  QVERIFY(text_of(*editor) != saved_text);
  QVERIFY(editor->has_unsaved_changes());
  // Redoing to the end must rebuild the final text exactly, so no step was lost or merged across
  // the saved point.
  while (stack.canRedo()) {
    stack.redo();
  }
  QCOMPARE(text_of(*editor), final_text);
}

// Each row gives the text, the selection as anchor and position, the tab length, whether Tab
// inserts spaces, the key, and the expected text and selection afterwards.
void TestTextEditor::indentation_data() {
  QTest::addColumn<QString>("text");
  QTest::addColumn<int>("anchor");
  QTest::addColumn<int>("position");
  QTest::addColumn<int>("tab_length");
  QTest::addColumn<bool>("replace");
  QTest::addColumn<int>("key");
  QTest::addColumn<QString>("expected");
  QTest::addColumn<int>("expected_anchor");
  QTest::addColumn<int>("expected_position");

  const int tab = Qt::Key_Tab;
  const int backtab = Qt::Key_Backtab;
  // At column 6 with stops every 4, the next stop is 8. Only two spaces are inserted and the
  // cursor ends at 8.
  QTest::newRow("tab to the next stop") << "abcdef" << 6 << 6 << 4 << true << tab << "abcdef  " << 8 << 8;
  QTest::newRow("tab at a stop") << "abcd" << 4 << 4 << 4 << true << tab << "abcd    " << 8 << 8;
  QTest::newRow("tab character") << "ab" << 1 << 1 << 4 << false << tab << "a\tb" << 2 << 2;
  // A selection across lines indents each non-empty line by a full tab length and leaves the empty
  // line as it is. The end grows from 8 to 16, that is 8 plus 4 for each of the two indented
  // lines.
  QTest::newRow("tab on three lines, one empty") << "one\n\ntwo" << 0 << 8 << 4 << true << tab
                                                 << "    one\n\n    two" << 0 << 16;
  QTest::newRow("tab on a backward selection") << "one\ntwo" << 7 << 1 << 2 << true << tab
                                               << "  one\n  two" << 1 << 11;
  QTest::newRow("tab characters on lines") << "a\nb" << 0 << 3 << 4 << false << tab << "\ta\n\tb" << 0 << 5;
  // With stops of 4, six leading spaces drop to two and the three-space line becomes empty. The
  // tab-indented line is untouched when spaces are used. The text shrinks from 22 characters to
  // 11, and the selection end follows it.
  QTest::newRow("shift+tab on six spaces") << "      a\n      b\n   \n\tc" << 0 << 22 << 4 << true << backtab
                                           << "  a\n  b\n\n\tc" << 0 << 11;
  QTest::newRow("shift+tab on tab characters") << "\t\ta\n\tb\nc" << 0 << 7 << 4 << false << backtab
                                               << "\ta\nb\nc" << 0 << 5;
  // Without a selection, Shift+Tab removes spaces back to the previous stop: from column 5 one
  // space is removed to reach 4, and from column 8 four spaces are removed to reach 4.
  QTest::newRow("shift+tab after 5 spaces") << "     x" << 5 << 5 << 4 << true << backtab << "    x" << 4 << 4;
  QTest::newRow("shift+tab after 8 spaces") << "        x" << 8 << 8 << 4 << true << backtab << "    x" << 4 << 4;
  // Only spaces are removed, and removal stops at the 'a'. Three spaces go and the cursor lands at
  // 1, although the stop before column 4 is 0.
  QTest::newRow("shift+tab after 3 spaces") << "a   x" << 4 << 4 << 4 << true << backtab << "ax" << 1 << 1;
  QTest::newRow("shift+tab after a tab") << "a\t" << 2 << 2 << 4 << false << backtab << "a" << 1 << 1;
  // With nothing to remove, the text is unchanged and, as the test checks, no undo step is
  // recorded.
  QTest::newRow("shift+tab after no tab") << "ab" << 2 << 2 << 4 << false << backtab << "ab" << 2 << 2;
  // Columns are counted from the start of the cursor's line. The trailing spaces on the first line
  // are kept, and only the two spaces before the cursor on the second line go.
  QTest::newRow("shift+tab on a later line") << "a  \n  b" << 6 << 6 << 4 << true << backtab << "a  \nb" << 4 << 4;
  QTest::newRow("shift+tab after a tab on a later line") << "a\t\n\tb" << 4 << 4 << 4 << false << backtab << "a\t\nb"
                                                         << 3 << 3;
}

void TestTextEditor::indentation() {
  QFETCH(QString, text);
  QFETCH(int, anchor);
  QFETCH(int, position);
  QFETCH(int, tab_length);
  QFETCH(bool, replace);
  QFETCH(int, key);
  QFETCH(QString, expected);
  QFETCH(int, expected_anchor);
  QFETCH(int, expected_position);

  // The settings are stored before the editor is opened so that the widget picks them up when it
  // is built.
  EditorSettings().set_value(EditorSettings::tab_length, tab_length);
  EditorSettings().set_value(EditorSettings::replace_tab_by_spaces, replace);
  Fixture fixture;
  auto editor = fixture.open("data/a.txt", text.toUtf8());
  TextEditorWidget& widget = editor->get_text_widget();
  select(widget, anchor, position);

  // Backtab is sent with Shift held, as a keyboard sends it. Plain Tab is sent with no modifier.
  QTest::keyClick(&widget, static_cast<Qt::Key>(key), key == Qt::Key_Backtab ? Qt::ShiftModifier : Qt::NoModifier);
  QCOMPARE(text_of(*editor), expected);
  QCOMPARE(widget.textCursor().anchor(), expected_anchor);
  QCOMPARE(widget.textCursor().position(), expected_position);

  // One undo step, which gives the text back whole.
  QCOMPARE(editor->get_undo_stack().count(), expected == text ? 0 : 1);
  editor->undo();
  QCOMPARE(text_of(*editor), text);
}

void TestTextEditor::indenting_a_whole_script() {
  QStringList lines;
  // This builds 300 lines where every tenth one (i % 10 == 9) is empty, to check that empty lines
  // stay unindented across a long selection.
  for (int i = 0; i < 300; ++i) {
    lines << (i % 10 == 9 ? QString() : QString("f(%1)").arg(i));
  }
  Fixture fixture;
  auto editor = fixture.open("data/long.lua", lines.join('\n').toUtf8());
  editor->select_all();
  // init has cleared the settings, and the expected lines below show that the default Tab indents
  // by two spaces.
  QTest::keyClick(&editor->get_text_widget(), Qt::Key_Tab);
  const QStringList indented = text_of(*editor).split('\n');
  QCOMPARE(indented.size(), lines.size());
  for (int i = 0; i < lines.size(); ++i) {
    QCOMPARE(indented.at(i), lines.at(i).isEmpty() ? QString() : "  " + lines.at(i));
  }
  QCOMPARE(editor->get_undo_stack().count(), 1);
  // After indenting, the selection still covers the whole text. The sizes can be compared because
  // selectedText swaps each '\n' for one U+2029 character.
  QCOMPARE(selected_text(*editor).size(), text_of(*editor).size());

  // Shift+Tab removes exactly the two spaces added to each line and rebuilds the original text. It
  // does this as a second, separate undo step.
  QTest::keyClick(&editor->get_text_widget(), Qt::Key_Backtab, Qt::ShiftModifier);
  QCOMPARE(text_of(*editor), lines.join('\n'));
  QCOMPARE(editor->get_undo_stack().count(), 2);
}

void TestTextEditor::control_tab_inserts_nothing() {
  Fixture fixture;
  auto editor = fixture.open("data/a.lua", "abc");
  for (const Qt::Key key : { Qt::Key_Tab, Qt::Key_Backtab }) {
    // The events are sent straight to the widget. Each must come back unaccepted, so the widget
    // neither inserts nor indents and leaves Ctrl+Tab to other handlers.
    QKeyEvent event(QEvent::KeyPress, key, Qt::ControlModifier);
    QApplication::sendEvent(&editor->get_text_widget(), &event);
    QVERIFY(!event.isAccepted());
  }
  QCOMPARE(text_of(*editor), QString("abc"));
  QCOMPARE(editor->get_undo_stack().count(), 0);
}

void TestTextEditor::settings() {
  EditorSettings settings;
  settings.set_value(EditorSettings::font_size, 17);
  settings.set_value(EditorSettings::tab_length, 3);
  settings.set_value(EditorSettings::replace_tab_by_spaces, false);
  Fixture fixture;
  auto editor = fixture.open("data/a.lua", "");
  TextEditorWidget& widget = editor->get_text_widget();
  QCOMPARE(widget.font().pointSize(), 17);
  QCOMPARE(widget.get_tab_length(), 3);
  QVERIFY(!widget.get_replace_tab_by_spaces());
  // The tab stop distance is the tab length times the width of one space, so 3 here and 8 after
  // the reload.
  QCOMPARE(widget.tabStopDistance(), 3.0 * widget.fontMetrics().horizontalAdvance(' '));

  settings.set_value(EditorSettings::tab_length, 8);
  settings.set_value(EditorSettings::replace_tab_by_spaces, true);
  // Settings changed after the editor was opened take effect only through reload_settings, which
  // applies them to the existing widget.
  editor->reload_settings();
  QCOMPARE(widget.get_tab_length(), 8);
  QVERIFY(widget.get_replace_tab_by_spaces());
  QCOMPARE(widget.tabStopDistance(), 8.0 * widget.fontMetrics().horizontalAdvance(' '));
}

void TestTextEditor::stored_settings_are_bounded_data() {
  // The values are stored as strings, so they reach the editor unconverted and out of range.
  QTest::addColumn<QString>("tab_length");  // As a user editing the store by hand writes them.
  QTest::addColumn<QString>("font_size");
  QTest::addColumn<int>("bounded_tab_length");
  QTest::addColumn<int>("bounded_font_size");

  // Each row gives a stored value and the value it must be brought back to. Tab lengths stay
  // within 1 to 9999 and font sizes within 4 to 72. Values too large, including ones beyond an
  // int, are held at the top of the range. Zero, negative or unparsable values fall to the bottom.
  QTest::newRow("huge") << "2147483647" << "2147483647" << 9999 << 72;
  QTest::newRow("beyond an int") << "1e12" << "1e12" << 9999 << 72;
  QTest::newRow("zero") << "0" << "0" << 1 << 4;
  QTest::newRow("negative") << "-8" << "-8" << 1 << 4;
  QTest::newRow("garbage") << "abc" << "abc" << 1 << 4;
}

void TestTextEditor::stored_settings_are_bounded() {
  QFETCH(QString, tab_length);
  QFETCH(QString, font_size);
  QFETCH(int, bounded_tab_length);
  QFETCH(int, bounded_font_size);

  // The values are written through plain QSettings, not EditorSettings::set_value, so they reach
  // the store exactly as given.
  QSettings().setValue(EditorSettings::tab_length, tab_length);
  QSettings().setValue(EditorSettings::font_size, font_size);
  Fixture fixture;
  auto editor = fixture.open("data/a.lua", "local a\n\tlocal b\n");
  TextEditorWidget& widget = editor->get_text_widget();
  QCOMPARE(widget.get_tab_length(), bounded_tab_length);
  QCOMPARE(widget.font().pointSize(), bounded_font_size);
  QCOMPARE(widget.tabStopDistance(), qreal(bounded_tab_length) * widget.fontMetrics().horizontalAdvance(' '));

  // Indenting steps by the bounded length.
  widget.moveCursor(QTextCursor::Start);
  QTest::keyClick(&widget, Qt::Key_Tab);
  // Tab at the start inserts spaces up to the first stop, so "local a" begins at the bounded
  // length. For the "huge" row that is 9999 spaces.
  QCOMPARE(text_of(*editor).indexOf("local a"), bounded_tab_length);
  // Reloading reads the store again and must apply the same bound, not the raw value.
  editor->reload_settings();
  QCOMPARE(widget.get_tab_length(), bounded_tab_length);
}

void TestTextEditor::line_number_gutter() {
  Fixture fixture;
  auto editor = fixture.open("data/a.lua", "1\n2\n3\n4\n5\n6\n7\n8\n9");
  TextEditorWidget& widget = editor->get_text_widget();
  const int nine = widget.fontMetrics().horizontalAdvance('9');
  // The expected width is one digit wider than the largest line number, plus 3: nine lines give
  // two widths of '9' and ten lines give three.
  QCOMPARE(widget.get_line_number_area_width(), 2 * nine + 3);
  // The viewport starts right after the gutter, so the text margin always matches the gutter's
  // width.
  QCOMPARE(widget.viewport()->geometry().left() - widget.contentsRect().left(), 2 * nine + 3);
  widget.moveCursor(QTextCursor::End);
  // Return adds a tenth line, which must widen both the gutter and the margin without any other
  // call.
  QTest::keyClick(&widget, Qt::Key_Return);
  QCOMPARE(widget.blockCount(), 10);
  QCOMPARE(widget.get_line_number_area_width(), 3 * nine + 3);
  QCOMPARE(widget.viewport()->geometry().left() - widget.contentsRect().left(), 3 * nine + 3);
}

// "alpha beta\n" is 11 characters and "ALPHA gamma\n" is 12, so the three matches start at 0, 11
// and 23. The one at 11 is found only because the search ignores case.
void TestTextEditor::find_wraps_around() {
  Fixture fixture;
  auto editor = fixture.open("data/a.lua", "alpha beta\nALPHA gamma\nalpha");
  editor->find();
  auto* dialog = editor->findChild<FindTextDialog*>();
  QVERIFY(dialog != nullptr);
  QVERIFY(dialog->isVisible());
  auto* find_field = dialog->findChild<QLineEdit*>("find_field");
  find_field->setText("alpha");

  TextEditorWidget& widget = editor->get_text_widget();
  dialog->get_find_next_button()->click();
  QCOMPARE(widget.textCursor().selectionStart(), 0);
  dialog->get_find_next_button()->click();  // Not case-sensitive.
  QCOMPARE(widget.textCursor().selectionStart(), 11);
  dialog->get_find_next_button()->click();
  QCOMPARE(widget.textCursor().selectionStart(), 23);
  dialog->get_find_next_button()->click();  // Wraps to the first.
  QCOMPARE(widget.textCursor().selectionStart(), 0);
  dialog->get_find_previous_button()->click();  // Wraps to the last.
  QCOMPARE(widget.textCursor().selectionStart(), 23);
  QCOMPARE(selected_text(*editor), QString("alpha"));

  // The searched text is kept in the editor settings. A dialog opened later starts with it.
  QCOMPARE(EditorSettings().get_value_string(EditorSettings::last_text_searched), QString("alpha"));
  editor->find();  // A new dialog starts with the last text searched.
  // Calling find again creates a second dialog rather than reusing the first, so the editor then
  // owns two.
  const QList<FindTextDialog*> dialogs = editor->findChildren<FindTextDialog*>();
  QCOMPARE(dialogs.size(), 2);
  QCOMPARE(dialogs.last()->findChild<QLineEdit*>("find_field")->text(), QString("alpha"));
}

void TestTextEditor::find_nothing_moves_nothing() {
  QStringList lines;
  for (int i = 0; i < 400; ++i) {
    lines << QString("line %1").arg(i);
  }
  Fixture fixture;
  auto editor = fixture.open("data/a.lua", lines.join('\n').toUtf8());
  // The editor is shown in a small window so that 400 lines overflow and the scroll bar can move.
  // The check below requires the scroll value to be above zero first.
  editor->resize(300, 200);
  editor->show();
  TextEditorWidget& widget = editor->get_text_widget();
  select(widget, 2000, 2004);
  widget.ensureCursorVisible();
  const int scroll = widget.verticalScrollBar()->value();
  QVERIFY(scroll > 0);

  editor->find();
  auto* dialog = editor->findChild<FindTextDialog*>();
  dialog->findChild<QLineEdit*>("find_field")->setText("absent");
  // A search that finds nothing, in either direction, must keep the selection from 2000 to 2004
  // and the scroll position as they were.
  dialog->get_find_next_button()->click();
  dialog->get_find_previous_button()->click();
  QCOMPARE(widget.textCursor().anchor(), 2000);
  QCOMPARE(widget.textCursor().position(), 2004);
  QCOMPARE(widget.verticalScrollBar()->value(), scroll);
}

void TestTextEditor::replace_exact_selection() {
  Fixture fixture;
  auto editor = fixture.open("data/a.lua", "foo Foo foo");
  TextEditorWidget& widget = editor->get_text_widget();
  editor->find();
  auto* dialog = editor->findChild<FindTextDialog*>();
  dialog->findChild<QLineEdit*>("find_field")->setText("foo");
  dialog->findChild<QLineEdit*>("replace_field")->setText("bar");

  // Replace acts only on a selection. With none, neither the text nor the cursor changes.
  dialog->get_replace_button()->click();  // Nothing selected: nothing happens, not even a search.
  QCOMPARE(text_of(*editor), QString("foo Foo foo"));
  QVERIFY(!widget.textCursor().hasSelection());

  // The search ignores case but Replace does not: the selected "Foo" is not equal to "foo", so
  // nothing is replaced and no step is recorded.
  select(widget, 4, 7);  // "Foo": differs in case.
  dialog->get_replace_button()->click();
  QCOMPARE(text_of(*editor), QString("foo Foo foo"));
  QCOMPARE(editor->get_undo_stack().count(), 0);

  select(widget, 0, 3);
  dialog->get_replace_button()->click();
  QCOMPARE(text_of(*editor), QString("bar Foo foo"));
  // After a replacement the next match is selected, and this case-insensitive search stops on
  // "Foo".
  QCOMPARE(widget.textCursor().selectionStart(), 4);  // The next occurrence is selected.
  QCOMPARE(selected_text(*editor), QString("Foo"));
  dialog->get_find_next_button()->click();
  QCOMPARE(widget.textCursor().selectionStart(), 8);
  // Find next has moved the selection to the last "foo" at 8, which matches exactly and is
  // replaced.
  dialog->get_replace_button()->click();
  QCOMPARE(text_of(*editor), QString("bar Foo bar"));

  // Each replacement is an undo step of the tab, so undoing everything brings back the original
  // text.
  while (editor->get_undo_stack().canUndo()) {
    editor->undo();
  }
  QCOMPARE(text_of(*editor), QString("foo Foo foo"));
}

void TestTextEditor::save() {
  Fixture fixture;
  auto editor = fixture.open("data/a.lua", "old\n");
  TextEditorWidget& widget = editor->get_text_widget();
  widget.selectAll();
  // The new text includes non-ASCII characters. The file must then hold their UTF-8 bytes.
  widget.insertPlainText("print('é ✓')\n");
  editor->save();
  QCOMPARE(TestSupport::read_file(fixture.path("data/a.lua")), QString("print('é ✓')\n").toUtf8());
  QVERIFY(!widget.document()->isModified());
  // After the save, only a.lua matches "a.lua*" in the folder, so no backup or temporary copy is
  // left next to it.
  QCOMPARE(QDir(fixture.path("data")).entryList({ "a.lua*" }, QDir::Files), QStringList{ "a.lua" });
}

void TestTextEditor::failed_save_data() {
  QTest::addColumn<QString>("failure");
  QTest::addColumn<QString>("message");
  // The file's name, then the system's reason.
  QTest::newRow("folder removed") << "folder removed"
                                  << "Cannot open file 'a.lua' for writing\n" +
                                         TestSupport::system_reason(ENOENT);
  QTest::newRow("folder in its place")
      << "folder in its place"
      << "Cannot open file 'a.lua' for writing\n" + TestSupport::system_reason(EISDIR);
  QTest::newRow("write fails") << "write fails"
                               << "Cannot write file 'a.lua'\n" + TestSupport::system_reason(EFBIG);
}

void TestTextEditor::failed_save() {
  QFETCH(QString, failure);
  QFETCH(QString, message);
  Fixture fixture;
  auto editor = fixture.open("data/scripts/a.lua", "old\n");
  // 64 KiB of text is added so that writing goes well past the 1 KiB limit set below and stops
  // part-way.
  editor->get_text_widget().insertPlainText(QString(64 * 1024, 'x'));
  const QString path = fixture.path("data/scripts/a.lua");

  std::unique_ptr<TestSupport::FileSizeLimit> file_size_limit;
  if (failure == "folder removed") {
    QVERIFY(QDir(fixture.path("data/scripts")).removeRecursively());
  } else if (failure == "folder in its place") {
    QVERIFY(QFile::remove(path));
    QVERIFY(QDir().mkpath(path));
  } else {
    // No file may grow beyond 1 KiB: writing the text fails half-way.
    file_size_limit = std::make_unique<TestSupport::FileSizeLimit>(1024);
  }

  QString error;
  try {
    editor->save();
  } catch (const EditorException& exception) {
    error = exception.get_message();
  }
  // The limit is released as soon as the save returns, so it applies only to the save under test.
  file_size_limit.reset();
  QCOMPARE(error, message);
  // A failed save keeps both the tab's unsaved mark and the document's modified flag, so the text
  // is not taken as saved.
  QVERIFY(editor->has_unsaved_changes());
  QVERIFY(editor->get_text_widget().document()->isModified());

  if (failure == "folder in its place") {
    QVERIFY(QFileInfo(path).isDir());
  } else if (failure == "write fails") {
    // Even though writing stopped part-way, the file still holds its old bytes whole, so the save
    // never rewrites the file in place.
    QCOMPARE(TestSupport::read_file(path), QByteArray("old\n"));  // The old file is whole.
  }
  // When the folder remains, only a.lua may be left in it, hidden entries included.
  if (failure != "folder removed") {
    QCOMPARE(QDir(fixture.path("data/scripts")).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
             QStringList{ "a.lua" });  // No temporary file left behind.
  }
}

void TestTextEditor::file_changed_by_another_program_data() {
  QTest::addColumn<bool>("saved_before");  // The tab saved once before the change on disk.
  QTest::addColumn<QString>("outside");    // What another program did to the file.
  QTest::addColumn<QMessageBox::StandardButton>("answer");  // NoButton: no question.
  QTest::addColumn<bool>("saved");

  // Rewriting the file with identical bytes or deleting it asks nothing. Only a real change of
  // content on disk raises the question.
  QTest::newRow("untouched") << false << "" << QMessageBox::NoButton << true;
  QTest::newRow("rewritten, overwrite") << false << "rewritten" << QMessageBox::Save << true;
  QTest::newRow("rewritten, keep the other text") << false << "rewritten" << QMessageBox::Cancel << false;
  QTest::newRow("written again with the same bytes") << false << "same" << QMessageBox::NoButton << true;
  QTest::newRow("deleted") << false << "deleted" << QMessageBox::NoButton << true;
  QTest::newRow("saved here, untouched") << true << "" << QMessageBox::NoButton << true;
  QTest::newRow("saved here, then rewritten") << true << "rewritten" << QMessageBox::Cancel << false;
}

void TestTextEditor::file_changed_by_another_program() {
  QFETCH(bool, saved_before);
  QFETCH(QString, outside);
  QFETCH(QMessageBox::StandardButton, answer);
  QFETCH(bool, saved);
  Fixture fixture;
  auto editor = fixture.open("data/a.lua", "old\n");
  const QString path = fixture.path("data/a.lua");
  TextEditorWidget& widget = editor->get_text_widget();
  // The recorder captures message boxes instead of showing them. Answers pushed beforehand are
  // returned to the questions in turn.
  TestSupport::MessageBoxRecorder boxes;
  widget.insertPlainText("new ");
  // With saved_before, the reference for "changed on disk" is the tab's own save rather than the
  // text it was opened with.
  if (saved_before) {
    QVERIFY(editor->try_save());
    widget.insertPlainText("more ");
  }

  const QByteArray on_disk_before = TestSupport::read_file(path);
  QByteArray other_text = on_disk_before;
  if (outside == "rewritten") {
    other_text = "-- written by another program\n";
    TestSupport::write_file(path, other_text);
  } else if (outside == "same") {
    TestSupport::write_file(path, on_disk_before);
  } else if (outside == "deleted") {
    QVERIFY(QFile::remove(path));
  }
  if (answer != QMessageBox::NoButton) {
    boxes.push_answer(answer);
  }

  // Cancel makes try_save return false. The other program's text then stays on disk and the tab
  // keeps its unsaved mark.
  QCOMPARE(editor->try_save(), saved);
  if (answer == QMessageBox::NoButton) {
    QCOMPARE(boxes.count(), 0);
  } else {
    QCOMPARE(boxes.count(), 1);  // The question only: a cancelled save is no error.
    const GuiTools::MessageBoxRequest& question = boxes.get_requests().first();
    QCOMPARE(question.title, QString("File changed on disk"));
    QCOMPARE(question.text, QString("File 'a.lua' was changed by another program since it was opened or "
                                    "saved here.\nOverwrite it with the text of this tab?"));
    QCOMPARE(question.buttons, QMessageBox::Save | QMessageBox::Cancel);
    QCOMPARE(question.default_button, QMessageBox::Cancel);
  }
  QCOMPARE(TestSupport::read_file(path), saved ? text_of(*editor).toUtf8() : other_text);
  QCOMPARE(editor->has_unsaved_changes(), !saved);

  // What the tab wrote is what it compares with next.
  if (saved) {
    // After a save, the bytes just written become the new reference, so saving again asks nothing.
    widget.insertPlainText("again ");
    boxes.clear();
    QVERIFY(editor->try_save());
    QCOMPARE(boxes.count(), 0);
  }
}

void TestTextEditor::reload_drops_history() {
  Fixture fixture;
  auto editor = fixture.open("data/a.lua", "first text\n");
  TestSupport::write_file(fixture.path("data/b.lua"), "other file\n");
  QTest::keyClicks(&editor->get_text_widget(), "typed ");
  QCOMPARE(editor->get_undo_stack().count(), 1);

  // Pointing the editor at another file loads that file and empties the undo stack. An undo
  // afterwards cannot bring back text from the previous file.
  editor->set_file_path(fixture.path("data/b.lua"));
  QCOMPARE(text_of(*editor), QString("other file\n"));
  QVERIFY(!editor->has_unsaved_changes());
  QCOMPARE(editor->get_undo_stack().count(), 0);
  editor->undo();
  QCOMPARE(text_of(*editor), QString("other file\n"));

  // The same after an explicit reload of a file changed on disk.
  QTest::keyClicks(&editor->get_text_widget(), "x");
  TestSupport::write_file(fixture.path("data/b.lua"), "changed\n");
  // load reads the file again from disk and also drops the history, including the "x" typed
  // before. The "y" typed after can still be undone, but undo stops at the reloaded text.
  editor->load();
  QCOMPARE(text_of(*editor), QString("changed\n"));
  QVERIFY(!editor->get_undo_stack().canUndo());
  QTest::keyClicks(&editor->get_text_widget(), "y");
  editor->undo();
  QCOMPARE(text_of(*editor), QString("changed\n"));
}

void TestTextEditor::map_script_shortcuts() {
  Fixture fixture;
  TextEditor map_script(*fixture.quest, fixture.path("data/maps/first_map.lua"));
  TextEditor main_script(*fixture.quest, fixture.path("data/main.lua"));

  for (TextEditor* editor : { &map_script, &main_script }) {
    QStringList open_requests;
    // The lambda records the paths the editor asks to open and checks that each request names the
    // fixture's quest.
    connect(editor, &Editor::open_file_requested, this, [&](Quest& quest, const QString& path) {
      QCOMPARE(&quest, fixture.quest.get());
      open_requests << path;
    });
    QSignalSpy run_requests(editor, &Editor::run_map_requested);
    QAction* f4 = nullptr;
    // F4 is found by its shortcut among the editor's actions. It must exist for both editors and
    // work anywhere in the window.
    for (QAction* action : editor->actions()) {
      if (action->shortcut() == QKeySequence(Qt::Key_F4)) {
        f4 = action;
      }
    }
    QVERIFY(f4 != nullptr);
    QCOMPARE(f4->shortcutContext(), Qt::WindowShortcut);
    f4->trigger();
    if (editor == &map_script) {
      // For a map script, F4 asks to open the map's data file, found through the quest from the
      // map id "first_map". run_map emits the same id.
      QCOMPARE(open_requests, QStringList{ fixture.quest->get_map_data_file_path("first_map") });
      editor->run_map();
      QCOMPARE(run_requests.count(), 1);
      QCOMPARE(run_requests.at(0).at(0).toString(), QString("first_map"));
    } else {
      // Both editors have the F4 action, but for a script that is not a map script it requests
      // nothing.
      QCOMPARE(open_requests, QStringList());
    }
  }
}

VELMORA_TEST_MAIN(TestTextEditor)
#include "test_text_editor.moc"
