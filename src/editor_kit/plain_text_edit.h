#pragma once

#include "editor_kit/paste_guard.h"

#include <QPlainTextEdit>

namespace VelmoraEditor {

/**
 * \brief A plain-text field that reports focus changes and the end of an edit.
 *
 * editing_finished() is emitted when the field loses the focus after its text changed.
 */
class PlainTextEdit : public PasteGuard<QPlainTextEdit> {
  Q_OBJECT

public:
  explicit PlainTextEdit(QWidget* parent = nullptr);

signals:
  void focus_in();
  void focus_out();
  void editing_finished();

protected:
  void focusInEvent(QFocusEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;

private slots:
  void handle_text_changed();

private:
  bool text_changed = false;
};

}  // namespace VelmoraEditor
