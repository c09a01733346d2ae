#pragma once

#include <QLineEdit>
#include <QString>
#include <QStringList>

class QStringListModel;

namespace VelmoraEditor {

/**
 * \brief The console's one-line Lua command field.
 *
 * Keeps a persistent history of commands (Up and Down browse it), completes
 * inline from it, and marks a text that does not compile with the warning
 * status; such a text is not accepted, so Return sends nothing.
 */
class ConsoleLineEdit : public QLineEdit {
  Q_OBJECT

public:
  explicit ConsoleLineEdit(QWidget* parent = nullptr);

  /** The commands of the history, oldest first. */
  const QStringList& get_history() const { return history; }
  int get_history_position() const { return history_position; }

public slots:
  void set_history_position(int history_position);
  void history_previous();
  void history_next();
  void command_executed(const QString& command);

protected:
  void keyPressEvent(QKeyEvent* event) override;

private:
  void check_syntax();

  QStringList history;
  int history_position = 0;
  QString current_text;
  QStringListModel* completion_model = nullptr;
};

}  // namespace VelmoraEditor
