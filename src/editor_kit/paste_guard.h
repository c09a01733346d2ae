#pragma once

#include <QMimeData>

namespace VelmoraEditor {

/**
 * \brief The base of every editable text field of the editor: pasting data
 * that has no format at all does nothing.
 *
 * Qt 6.4's text control crashes when it inserts such data, and that is what
 * the clipboard of an X display gives while nobody owns it (a session without
 * a clipboard manager before anything was copied, or after the program that
 * copied last has quit). Every way of pasting (the key, a context menu, the
 * window's Paste action, a drop) ends in insertFromMimeData(), where the guard
 * stands. A field takes it as its base:
 * `class CodeView : public PasteGuard<QPlainTextEdit>`.
 */
template <typename TextEdit>
class PasteGuard : public TextEdit {
public:
  using TextEdit::TextEdit;

protected:
  void insertFromMimeData(const QMimeData* source) override {
    if (source != nullptr && !source->formats().isEmpty()) {
      TextEdit::insertFromMimeData(source);
    }
  }
};

}  // namespace VelmoraEditor
