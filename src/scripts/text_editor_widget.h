#pragma once

#include "editor_kit/paste_guard.h"

#include <QPlainTextEdit>

class QUndoStack;

namespace VelmoraEditor {

class TextEditor;

/**
 * \brief The code view of a text editor tab.
 *
 * A plain-text editor with line numbers, a highlight of the current line,
 * block indentation with Tab and Shift+Tab, and a bridge that turns each undo
 * step of its document into a command on the editor's undo stack, so that the
 * tab's saved state and the window's undo actions follow the text.
 */
class TextEditorWidget : public PasteGuard<QPlainTextEdit> {
  Q_OBJECT

public:
  TextEditorWidget(const QString& file_path, TextEditor& editor);

  int get_tab_length() const;
  void set_tab_length(int tab_length);
  bool get_replace_tab_by_spaces() const;
  void set_replace_tab_by_spaces(bool replace);

  int get_line_number_area_width() const;
  void line_number_area_paint_event(QPaintEvent* event);

  void insert_tab();
  void remove_tab();

public slots:
  void undo_command_added();
  void update_line_number_area_width(int new_block_count);
  void highlight_current_line();
  void update_line_number_area(const QRect& rect, int dy);

protected:
  void keyPressEvent(QKeyEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void contextMenuEvent(QContextMenuEvent* event) override;

private:
  QWidget* line_number_area = nullptr;
  QUndoStack& undo_stack;
  int tab_length = 2;
  bool replace_tab_by_spaces = false;
  int key_press_count = 0;
  int current_key_press = 0;  // The key press being handled, 0 between them.
};

}  // namespace VelmoraEditor
