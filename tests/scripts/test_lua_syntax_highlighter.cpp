// The Lua highlighter: what each character of a script is coloured as, in
// both colour modes.
#include "editor_kit/editor_style.h"
#include "scripts/lua_syntax_highlighter.h"
#include "support/test_support.h"

#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>

using namespace VelmoraEditor;

namespace {

/**
 * \brief One letter per character of a block: k keyword (bold), s string,
 * c comment, . nothing, ? anything else.
 */
QString classes_of(const QTextBlock& block) {
  // Colours are compared with the palette of the current mode, so a result holds only for the mode
  // that was set before highlighting.
  const ModeInfo& colors = EditorStyle::get_mode_info();
  // A block's length counts its closing separator, so one less gives a slot per visible character,
  // each "." until a format range covers it.
  QString classes(block.length() - 1, '.');
  for (const QTextLayout::FormatRange& range : block.layout()->formats()) {
    const QColor color = range.format.foreground().color();
    QChar kind = '?';
    // Keywords must be bold and strings and comments must not be, so a range with the right colour
    // but the wrong weight shows as "?".
    if (color == colors.lua_keyword_color && range.format.fontWeight() == QFont::Bold) {
      kind = 'k';
    } else if (color == colors.lua_string_color && range.format.fontWeight() != QFont::Bold) {
      kind = 's';
    } else if (color == colors.lua_comment_color && range.format.fontWeight() != QFont::Bold) {
      kind = 'c';
    }
    // A range that runs past the visible text is cut off at the end of the string.
    for (int i = range.start; i < range.start + range.length && i < classes.size(); ++i) {
      classes[i] = kind;
    }
  }
  return classes;
}

QStringList classes_of(const QTextDocument& document) {
  QStringList result;
  for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
    result << classes_of(block);
  }
  return result;
}

EditorStyle& editor_style() {
  return *qobject_cast<EditorStyle*>(QApplication::style());
}

}  // namespace

class TestLuaSyntaxHighlighter : public QObject {
  Q_OBJECT

private slots:
  void initTestCase();
  void formats_data();
  void formats();
  void editing_reopens_and_closes_a_comment();
  void mode_change_recolours();
};

void TestLuaSyntaxHighlighter::initTestCase() {
  QApplication::setStyle(new EditorStyle());
}

void TestLuaSyntaxHighlighter::formats_data() {
  QTest::addColumn<Mode>("mode");
  QTest::addColumn<QStringList>("lines");
  QTest::addColumn<QStringList>("expected");

  struct Row {
    const char* name;
    QStringList lines;
    QStringList expected;
  };
  // Each expected string has one letter per character: in "whole words only", "ends", "endif" and
  // "goto" stay "." and only "or" at positions 13–14 is "kk".
  const QList<Row> rows = {
    { "keywords and strings",
      { R"(if a == "x" then if b == 'y' then end end)" },
      { R"(kk......sss.kkkk.kk......sss.kkkk.kkk.kkk)" } },
    { "keyword in a string",
      { R"(print("end if"))" },
      { R"(......ssssssss.)" } },
    { "keyword in a line comment",
      { "x = nil -- if then" },
      { "....kkk.cccccccccc" } },
    { "string in a line comment",
      { "-- 'quoted'" },
      { "ccccccccccc" } },
    { "three dashes",
      { "--- doc end" },
      { "ccccccccccc" } },
    { "whole words only",
      { "ends = endif or goto" },
      { ".............kk....." } },
    { "block comment closed on its line",
      { "x = 1 --[[ if ]] y = true", "return x" },
      { "......cccccccccc.....kkkk", "kkkkkk.." } },
    { "block comment closed by dashes and brackets",
      { "--[[ old --]] local z", "z = nil" },
      { "ccccccccccccc.kkkkk..", "....kkk" } },
    { "empty block comment",
      { "--[[]] do end" },
      { "cccccc.kk.kkk" } },
    { "block comment over several lines",
      { "local a --[[ start", "if x then", "", "end ]] return a", "a = false" },
      { "kkkkk...cccccccccc", "ccccccccc", "", "cccccc.kkkkkk..", "....kkkkk" } },
    { "two block comments on one line",
      { "--[[a]] x --[[b]] y --[[c", "d]] or" },
      { "ccccccc...ccccccc...ccccc", "ccc.kk" } },
    { "block comment start is not a line comment",
      { "--[[ and", "]]" },
      { "cccccccc", "cc" } },
  };

  // Every row is added once per mode, with the mode as a prefix in its name, e.g. "dark: three
  // dashes".
  for (Mode mode : { Mode::LIGHT, Mode::DARK }) {
    const QString mode_name = mode == Mode::LIGHT ? "light" : "dark";
    for (const Row& row : rows) {
      QTest::newRow(qPrintable(mode_name + ": " + row.name)) << mode << row.lines << row.expected;
    }
  }
}

void TestLuaSyntaxHighlighter::formats() {
  QFETCH(Mode, mode);
  QFETCH(QStringList, lines);
  QFETCH(QStringList, expected);

  // The mode is set before the highlighter is made, so the palette it colours with is the one
  // classes_of reads.
  editor_style().set_mode(mode);
  QTextDocument document(lines.join('\n'));
  // Parented to the document, which deletes it; no pointer is kept because its formats are read
  // from the document's layouts.
  new LuaSyntaxHighlighter(&document);
  QCOMPARE(classes_of(document), expected);
}

void TestLuaSyntaxHighlighter::editing_reopens_and_closes_a_comment() {
  editor_style().set_mode(Mode::LIGHT);
  QTextDocument document("x = 1 --[[ note ]]\nlocal y\nreturn y");
  document.documentLayout();  // As in a view: edits are announced to the highlighter.
  new LuaSyntaxHighlighter(&document);
  QCoreApplication::processEvents();  // It follows edits once its first pass has run.
  // mid(1) skips the line that holds the comment and checks only the two lines after it.
  QCOMPARE(classes_of(document).mid(1), (QStringList{ "kkkkk..", "kkkkkk.." }));

  // Removing the closing brackets makes the comment run on to the end.
  QTextCursor cursor(document.findBlockByNumber(0));
  cursor.movePosition(QTextCursor::EndOfBlock);
  // From the end of the first block, two steps to the left select the closing "]]".
  cursor.movePosition(QTextCursor::Left, QTextCursor::KeepAnchor, 2);
  cursor.removeSelectedText();
  // Without its closing brackets the comment stays open into the later blocks, so both are
  // rehighlighted as comment.
  QCOMPARE(classes_of(document).mid(1), (QStringList{ "ccccccc", "cccccccc" }));

  // The cursor sits at the end of the first block again, so inserting "]]" closes the comment and
  // the later lines get their keywords back.
  cursor.insertText("]]");
  QCOMPARE(classes_of(document).mid(1), (QStringList{ "kkkkk..", "kkkkkk.." }));
}

void TestLuaSyntaxHighlighter::mode_change_recolours() {
  editor_style().set_mode(Mode::LIGHT);
  QTextDocument document("local s = 'text' -- note");
  new LuaSyntaxHighlighter(&document);
  const QStringList light = classes_of(document);
  QCOMPARE(light, QStringList{ "kkkkk.....ssssss.ccccccc" });

  editor_style().set_mode(Mode::DARK);
  QCOMPARE(EditorStyle::get_mode_info().mode, Mode::DARK);
  // Read with the dark colours: every range was recoloured at once.
  QCOMPARE(classes_of(document), light);
  const QTextLayout::FormatRange first = document.begin().layout()->formats().first();
  // The first range covers "local", which classes_of has just matched as a keyword under the dark
  // palette, so this pins the dark keyword colour to a fixed value.
  QCOMPARE(first.format.foreground().color(), QColor("#ff9197"));
}

VELMORA_TEST_MAIN(TestLuaSyntaxHighlighter)
#include "test_lua_syntax_highlighter.moc"
