/*
 * Colours Lua text one block (line) at a time: a list of pattern rules is applied in order, then
 * block comments are tracked across lines through the block state. Rules and colours are rebuilt
 * from the style's current mode whenever the style reports a mode change, and the whole document
 * is then recoloured.
 */
#include "scripts/lua_syntax_highlighter.h"

#include "editor_kit/editor_style.h"

#include <QApplication>
#include <QFont>
#include <QTextDocument>

namespace VelmoraEditor {

namespace {

// Each keyword becomes a whole-word rule, so "end" matches in "x end" but not in "ending".
const char* const keywords[] = {
  "and", "break", "do", "else", "elseif", "end", "false", "for", "function", "if", "in",
  "local", "nil", "not", "or", "repeat", "return", "then", "true", "until", "while",
};

}  // namespace

LuaSyntaxHighlighter::LuaSyntaxHighlighter(QTextDocument* document) :
  QSyntaxHighlighter(document) {

  if (auto* style = qobject_cast<EditorStyle*>(QApplication::style())) {
    // Rebuilds the rules with the new mode's colours when the application style switches mode.
    connect(style, &EditorStyle::actual_mode_changed, this, &LuaSyntaxHighlighter::create_rules);
  }
  create_rules();
}

void LuaSyntaxHighlighter::create_rules() {
  const ModeInfo& mode_info = EditorStyle::get_mode_info();
  // Cleared first so a rebuild replaces the rules instead of adding a second set.
  rules.clear();

  QTextCharFormat keyword_format;
  keyword_format.setForeground(mode_info.lua_keyword_color);
  keyword_format.setFontWeight(QFont::Bold);
  for (const char* keyword : keywords) {
    rules.append({ QRegularExpression(QString("\\b%1\\b").arg(keyword)), keyword_format });
  }

  QTextCharFormat string_format;
  string_format.setForeground(mode_info.lua_string_color);
  // Rule order matters: a later match overwrites an earlier format, so strings win over keywords
  // inside them and line comments over both.
  rules.append({ QRegularExpression("\"[^\"]*\""), string_format });
  rules.append({ QRegularExpression("'[^']*'"), string_format });

  // Two dashes that start neither a block comment nor its end, and that do not
  // sit inside a string whose escaped quote comes later on the line.
  QTextCharFormat comment_format;
  comment_format.setForeground(mode_info.lua_comment_color);
  rules.append({ QRegularExpression(R"((?<![-\\])--(?!\[\[|\]\])(?![^\n]*?(?:\\["']))[^\n]*)"),
                 comment_format });

  comment_start_expression = QRegularExpression(R"(--\[\[)");
  // A block comment ends at its closing brackets, whether or not "--" precedes them.
  comment_end_expression = QRegularExpression(R"(\]\])");

  // Recolours text already in the document with the new rules.
  rehighlight();
}

void LuaSyntaxHighlighter::highlightBlock(const QString& text) {
  for (const Rule& rule : std::as_const(rules)) {
    QRegularExpressionMatchIterator it = rule.pattern.globalMatch(text);
    while (it.hasNext()) {
      const QRegularExpressionMatch match = it.next();
      // A rule with capture groups colours only its groups; none of the current patterns capture,
      // so each colours its whole match.
      if (match.lastCapturedIndex() > 0) {
        for (int group = 1; group <= match.lastCapturedIndex(); ++group) {
          if (match.capturedStart(group) >= 0) {
            setFormat(match.capturedStart(group), match.capturedLength(group), rule.format);
          }
        }
      } else {
        setFormat(match.capturedStart(), match.capturedLength(), rule.format);
      }
    }
  }

  // Assumed to close inside no block comment unless an unclosed one is found below.
  setCurrentBlockState(0);

  int start = 0;
  // A block continuing from the previous line starts at column 0; otherwise only an opener on this
  // line starts one.
  if (previousBlockState() != 1) {
    const QRegularExpressionMatch match = comment_start_expression.match(text);
    start = match.hasMatch() ? match.capturedStart() : -1;
  }

  while (start >= 0) {
    // The closer is searched from the comment's start; for "x = 1 --[[ a ]] y", start is 6, the
    // closer ends at 15, and 9 characters are coloured.
    const QRegularExpressionMatch end_match = comment_end_expression.match(text, start);
    int length;
    if (!end_match.hasMatch()) {
      // No closer on this line: the comment runs to its end and the next line continues it.
      setCurrentBlockState(1);
      length = text.size() - start;
    } else {
      length = end_match.capturedEnd() - start;
    }
    QTextCharFormat block_comment_format;
    // Coloured last, so block comments overwrite every rule above.
    block_comment_format.setForeground(EditorStyle::get_mode_info().lua_comment_color);
    setFormat(start, length, block_comment_format);

    // Looks for another block comment after this one on the same line.
    const int next_from = start + length;
    const QRegularExpressionMatch next = comment_start_expression.match(text, next_from);
    start = next.hasMatch() ? next.capturedStart() : -1;
  }
}

}  // namespace VelmoraEditor
