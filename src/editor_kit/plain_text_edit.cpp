/*
 * Makes a monospaced, unwrapped plain-text field in which Tab moves the focus, and turns any text
 * change followed by a loss of focus into one editing_finished, emitted before focus_out.
 */
#include "editor_kit/plain_text_edit.h"

#include <QTextCharFormat>

namespace VelmoraEditor {

PlainTextEdit::PlainTextEdit(QWidget* parent) : PasteGuard(parent) {
  setTabChangesFocus(true);
  setLineWrapMode(QPlainTextEdit::NoWrap);
  QTextCharFormat format;
  format.setFontFixedPitch(true);
  setCurrentCharFormat(format);
  connect(this, &QPlainTextEdit::textChanged, this, &PlainTextEdit::handle_text_changed);
}

void PlainTextEdit::focusInEvent(QFocusEvent* event) {
  QPlainTextEdit::focusInEvent(event);
  emit focus_in();
}

void PlainTextEdit::focusOutEvent(QFocusEvent* event) {
  // Cleared before emitting, so one batch of edits yields at most one editing_finished however
  // often the focus leaves afterwards.
  if (text_changed) {
    text_changed = false;
    emit editing_finished();
  }
  emit focus_out();
  QPlainTextEdit::focusOutEvent(event);
}

void PlainTextEdit::handle_text_changed() {
  text_changed = true;
}

}  // namespace VelmoraEditor
