#pragma once

#include <QDialog>
#include <QTextDocument>

#include <memory>

class QPushButton;

namespace VelmoraEditor {

namespace Ui {
class FindTextDialog;
}

/**
 * \brief A small modeless dialog to find and replace text.
 *
 * Only asks: its editor searches and replaces.
 */
class FindTextDialog : public QDialog {
  Q_OBJECT

public:
  explicit FindTextDialog(QWidget* parent = nullptr);
  ~FindTextDialog() override;

  QPushButton* get_find_previous_button() const { return find_previous_button; }
  QPushButton* get_find_next_button() const { return find_next_button; }
  QPushButton* get_replace_button() const { return replace_button; }

signals:
  void find_text_requested(const QString& text, QTextDocument::FindFlags flags);
  void replace_text_requested(const QString& text_search, const QString& text_replace);

private:
  std::unique_ptr<Ui::FindTextDialog> ui;
  QPushButton* find_previous_button = nullptr;
  QPushButton* find_next_button = nullptr;
  QPushButton* replace_button = nullptr;
};

}  // namespace VelmoraEditor
