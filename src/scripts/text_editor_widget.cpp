#include "scripts/text_editor_widget.h"

#include "core/editor_settings.h"
#include "editor_kit/editor_style.h"
#include "scripts/text_editor.h"

#include <stylekit/qlementine_style.h>

#include <QApplication>
#include <QContextMenuEvent>
#include <QMenu>
#include <QPainter>
#include <QTextBlock>
#include <QUndoCommand>
#include <QUndoStack>

#include <functional>
#include <memory>

namespace VelmoraEditor {

namespace {

/**
 * \brief Changes each line of the cursor's selection, then selects the same
 * text again.
 *
 * The change gets the line and the selection's end, which it moves when it
 * adds or removes text before it.
 */
void change_selected_lines(QTextDocument& document, QTextCursor& cursor,
                           const std::function<void(const QTextBlock& block, int& end)>& change) {
  const int start = cursor.selectionStart();
  int end = cursor.selectionEnd();
  // Walk by line numbers: the changes move the last lines away from the
  // selection's end position known at the start.
  const int first_block = document.findBlock(start).blockNumber();
  const int last_block = document.findBlock(end).blockNumber();
  for (int number = first_block; number <= last_block; ++number) {
    change(document.findBlockByNumber(number), end);
  }
  cursor.setPosition(start);
  cursor.setPosition(end, QTextCursor::KeepAnchor);
}

/** The gutter that shows the line numbers, painted by its text widget. */
class LineNumberArea : public QWidget {
public:
  explicit LineNumberArea(TextEditorWidget& text_widget) :
    QWidget(&text_widget),
    text_widget(text_widget) {
  }

  QSize sizeHint() const override {
    return QSize(text_widget.get_line_number_area_width(), 0);
  }

protected:
  void paintEvent(QPaintEvent* event) override {
    text_widget.line_number_area_paint_event(event);
  }

private:
  TextEditorWidget& text_widget;
};

/**
 * \brief Stands on the editor's undo stack for the undo steps of the document
 * that one user action made.
 *
 * The document made the change already when the command is pushed: the first
 * redo does nothing. The steps of one key press merge into one command: the
 * document may make two of them (Return on an empty line first changes the
 * line's format), and the user undoes a key press at once.
 */
class UndoCommandProxy : public QUndoCommand {
public:
  UndoCommandProxy(TextEditorWidget& text_widget, int key_press) :
    QUndoCommand("text"),
    text_widget(text_widget),
    key_press(key_press) {
  }

  int id() const override {
    return 1;
  }

  bool mergeWith(const QUndoCommand* other) override {
    const auto* proxy = static_cast<const UndoCommandProxy*>(other);
    if (key_press == 0 || proxy->key_press != key_press) {
      return false;
    }
    steps += proxy->steps;
    return true;
  }

  void undo() override {
    for (int i = 0; i < steps; ++i) {
      text_widget.undo();
    }
  }

  void redo() override {
    if (first_redo_pending) {
      first_redo_pending = false;
      return;
    }
    for (int i = 0; i < steps; ++i) {
      text_widget.redo();
    }
  }

private:
  TextEditorWidget& text_widget;
  int key_press;  // The key press that made the steps, 0 for none.
  int steps = 1;
  bool first_redo_pending = true;
};

}  // namespace

TextEditorWidget::TextEditorWidget(const QString& file_path, TextEditor& editor) :
  PasteGuard(&editor),
  undo_stack(editor.get_undo_stack()) {

  Q_UNUSED(file_path);
  setFrameStyle(QFrame::Panel | QFrame::Sunken);
  line_number_area = new LineNumberArea(*this);

  connect(document(), &QTextDocument::undoCommandAdded, this, &TextEditorWidget::undo_command_added);
  connect(this, &QPlainTextEdit::blockCountChanged, this, &TextEditorWidget::update_line_number_area_width);
  connect(this, &QPlainTextEdit::updateRequest, this, &TextEditorWidget::update_line_number_area);
  connect(this, &QPlainTextEdit::cursorPositionChanged, this, &TextEditorWidget::highlight_current_line);
  if (auto* style = qobject_cast<EditorStyle*>(QApplication::style())) {
    connect(style, &EditorStyle::actual_mode_changed, this, &TextEditorWidget::highlight_current_line);
  }

  update_line_number_area_width(0);
  highlight_current_line();
}

int TextEditorWidget::get_tab_length() const {
  return tab_length;
}

/**
 * The length is held to the bounds of its setting: indenting divides by it,
 * and the tab stop distance is computed in floating point, where no length
 * can overflow.
 */
void TextEditorWidget::set_tab_length(int tab_length) {
  this->tab_length = EditorSettings::get_bounds(EditorSettings::tab_length)->apply_int(tab_length);
  setTabStopDistance(qreal(fontMetrics().horizontalAdvance(' ')) * this->tab_length);
}

bool TextEditorWidget::get_replace_tab_by_spaces() const {
  return replace_tab_by_spaces;
}

void TextEditorWidget::set_replace_tab_by_spaces(bool replace) {
  replace_tab_by_spaces = replace;
}

void TextEditorWidget::undo_command_added() {
  undo_stack.push(new UndoCommandProxy(*this, current_key_press));
}

void TextEditorWidget::keyPressEvent(QKeyEvent* event) {
  // The editor's stack drives the document's history, never the other way round.
  if (event->matches(QKeySequence::Undo)) {
    undo_stack.undo();
    event->accept();
    return;
  }
  if (event->matches(QKeySequence::Redo)) {
    undo_stack.redo();
    event->accept();
    return;
  }

  if (event->key() == Qt::Key_Tab || event->key() == Qt::Key_Backtab) {
    if (event->modifiers() & Qt::ControlModifier) {
      event->ignore();
      return;
    }
    if (event->key() == Qt::Key_Tab) {
      insert_tab();
    } else {
      remove_tab();
    }
    event->accept();
    return;
  }

  current_key_press = ++key_press_count;
  QPlainTextEdit::keyPressEvent(event);
  current_key_press = 0;
}

void TextEditorWidget::insert_tab() {
  QTextCursor cursor = textCursor();
  cursor.beginEditBlock();

  QString text = "\t";
  if (replace_tab_by_spaces) {
    const int count = cursor.hasSelection() ?
        tab_length : tab_length - (cursor.columnNumber() % tab_length);
    text = QString(count, ' ');
  }

  if (!cursor.hasSelection()) {
    cursor.insertText(text);
  } else {
    change_selected_lines(*document(), cursor, [&](const QTextBlock& block, int& end) {
      cursor.setPosition(block.position());
      if (block.length() > 1) {  // Not an empty line.
        // The end follows the text it was on, the indentation of its own line included.
        if (end >= block.position()) {
          end += text.size();
        }
        cursor.insertText(text);
      }
    });
  }

  cursor.endEditBlock();
  setTextCursor(cursor);
}

void TextEditorWidget::remove_tab() {
  QTextCursor cursor = textCursor();
  cursor.beginEditBlock();

  if (!cursor.hasSelection()) {
    // Only the cursor's line matters: what is removed never crosses a line start.
    const QString text = cursor.block().text();
    const int column = cursor.positionInBlock();
    const int position = cursor.position();
    if (!replace_tab_by_spaces) {
      if (column > 0 && text.at(column - 1) == '\t') {
        cursor.deletePreviousChar();
      }
    } else {
      int count = 0;
      while (column - count > 0 && text.at(column - count - 1) == ' ') {
        ++count;
      }
      if (count > tab_length) {
        count = count % tab_length == 0 ? tab_length : count % tab_length;
      }
      cursor.setPosition(position - count);
      cursor.setPosition(position, QTextCursor::KeepAnchor);
      cursor.removeSelectedText();
    }
  } else {
    change_selected_lines(*document(), cursor, [&](const QTextBlock& block, int& end) {
      const QString line = block.text();
      int count = 0;
      if (!replace_tab_by_spaces) {
        count = line.startsWith('\t') ? 1 : 0;
      } else {
        while (count < tab_length && count < line.size() && line.at(count) == ' ') {
          ++count;
        }
      }
      if (count > 0) {
        cursor.setPosition(block.position());
        cursor.setPosition(block.position() + count, QTextCursor::KeepAnchor);
        cursor.removeSelectedText();
        if (block.position() < end) {
          end -= count;
        }
      }
    });
  }

  cursor.endEditBlock();
  setTextCursor(cursor);
}

int TextEditorWidget::get_line_number_area_width() const {
  int digits = 1;
  int max = std::max(1, blockCount());
  while (max >= 10) {
    max /= 10;
    ++digits;
  }
  return (digits + 1) * fontMetrics().horizontalAdvance('9') + 3;
}

void TextEditorWidget::update_line_number_area_width(int new_block_count) {
  Q_UNUSED(new_block_count);
  setViewportMargins(get_line_number_area_width(), 0, 0, 0);
}

void TextEditorWidget::update_line_number_area(const QRect& rect, int dy) {
  if (dy != 0) {
    line_number_area->scroll(0, dy);
  } else {
    line_number_area->update(0, rect.y(), line_number_area->width(), rect.height());
  }
  if (rect.contains(viewport()->rect())) {
    update_line_number_area_width(0);
  }
}

void TextEditorWidget::resizeEvent(QResizeEvent* event) {
  QPlainTextEdit::resizeEvent(event);
  const QRect contents = contentsRect();
  line_number_area->setGeometry(QRect(contents.left(), contents.top(),
                                      get_line_number_area_width(), contents.height()));
}

void TextEditorWidget::line_number_area_paint_event(QPaintEvent* event) {
  QPainter painter(line_number_area);
  if (auto* style = qobject_cast<EditorStyle*>(QApplication::style())) {
    painter.setPen(style->theme().secondaryAlternativeColor);
  }

  QTextBlock block = firstVisibleBlock();
  int top = qRound(blockBoundingGeometry(block).translated(contentOffset()).top());
  int bottom = top + qRound(blockBoundingRect(block).height());
  const int width = line_number_area->width();
  const int height = fontMetrics().height();
  while (block.isValid() && top <= event->rect().bottom()) {
    if (block.isVisible() && bottom >= event->rect().top()) {
      painter.drawText(0, top, width, height, Qt::AlignRight,
                       QString::number(block.blockNumber() + 1) + " ");
    }
    block = block.next();
    top = bottom;
    bottom = top + qRound(blockBoundingRect(block).height());
  }
}

void TextEditorWidget::highlight_current_line() {
  QList<QTextEdit::ExtraSelection> selections;
  if (!isReadOnly()) {
    QTextEdit::ExtraSelection selection;
    selection.format.setBackground(EditorStyle::get_mode_info().current_line_color);
    selection.format.setProperty(QTextFormat::FullWidthSelection, true);
    selection.cursor = textCursor();
    selection.cursor.clearSelection();
    selections.append(selection);
  }
  setExtraSelections(selections);
}

void TextEditorWidget::contextMenuEvent(QContextMenuEvent* event) {
  auto menu = std::make_unique<QMenu>(this);
  StyleKit::QlementineStyle::setAutoIconColor(menu.get(), StyleKit::AutoIconColor::TextColor);

  QAction* undo_action = undo_stack.createUndoAction(menu.get());
  undo_action->setIcon(QIcon(":/images/icon_undo.svg"));
  undo_action->setShortcut(QKeySequence::Undo);
  menu->addAction(undo_action);
  QAction* redo_action = undo_stack.createRedoAction(menu.get());
  redo_action->setIcon(QIcon(":/images/icon_redo.svg"));
  redo_action->setShortcut(QKeySequence::Redo);
  menu->addAction(redo_action);
  menu->addSeparator();

  const bool has_selection = textCursor().hasSelection();
  QAction* action = menu->addAction(QIcon(":/images/icon_cut.svg"), tr("Cut"), this, &QPlainTextEdit::cut);
  action->setShortcut(QKeySequence::Cut);
  action->setEnabled(has_selection);
  action = menu->addAction(QIcon(":/images/icon_copy.svg"), tr("Copy"), this, &QPlainTextEdit::copy);
  action->setShortcut(QKeySequence::Copy);
  action->setEnabled(has_selection);
  action = menu->addAction(QIcon(":/images/icon_paste.svg"), tr("Paste"), this, &QPlainTextEdit::paste);
  action->setShortcut(QKeySequence::Paste);
  action->setEnabled(canPaste());
  menu->addSeparator();
  action = menu->addAction(QIcon(":/images/icon_select_all.svg"), tr("Select all"),
                           this, &QPlainTextEdit::selectAll);
  action->setShortcut(QKeySequence::SelectAll);

  menu->exec(event->globalPos());
}

}  // namespace VelmoraEditor
