#pragma once

#include <QList>
#include <QRegularExpression>
#include <QSyntaxHighlighter>
#include <QTextCharFormat>

class QTextDocument;

namespace VelmoraEditor {

/**
 * \brief Colours Lua source: keywords in bold, string literals, line comments
 * and block comments, in the colours of the application style's mode.
 *
 * Owned by the document it highlights. The block state is 1 when the block
 * ends inside a block comment, 0 otherwise.
 */
class LuaSyntaxHighlighter : public QSyntaxHighlighter {
  Q_OBJECT

public:
  explicit LuaSyntaxHighlighter(QTextDocument* document);

public slots:
  void create_rules();

protected:
  void highlightBlock(const QString& text) override;

private:
  struct Rule {
    QRegularExpression pattern;
    QTextCharFormat format;
  };

  QList<Rule> rules;
  QRegularExpression comment_start_expression;
  QRegularExpression comment_end_expression;
};

}  // namespace VelmoraEditor
