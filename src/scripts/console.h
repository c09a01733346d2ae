#pragma once

#include <QMap>
#include <QPointer>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QWidget>

#include <memory>

namespace VelmoraEditor {

class QuestRunner;

namespace Ui {
class Console;
}

/**
 * \brief Shows the log of the quest process and sends it Lua commands.
 *
 * Lines are coloured by log level and by terminal colour codes, and always
 * shown as text: whatever the quest prints never reaches the view as markup.
 * The result of each command is framed by the quest between numbered
 * delimiters: the console echoes the command, hides the delimiters and
 * announces the result.
 */
class Console : public QWidget {
  Q_OBJECT

public:
  explicit Console(QWidget* parent = nullptr);
  ~Console() override;

  void set_quest_runner(QuestRunner& quest_runner);

  bool is_command_enabled() const;
  void set_command_enabled(bool enabled);

  /**
   * \brief Sends a command to the running quest, without the command field.
   * \return Its id, or -1 when it was not sent.
   */
  int execute_command(const QString& command);

  /** The lines kept since the last clear, oldest first, as plain text. */
  const QStringList& get_messages() const { return messages; }

  /** The most lines kept, in the view as in memory. */
  static constexpr int max_message_count = 10000;

public slots:
  void clear();
  void add_message(const QString& log_level, const QString& message);

signals:
  void setting_changed_in_quest(const QString& key, const QVariant& value);
  void command_result_received(int id, const QString& command, bool success, const QString& result);

private slots:
  void quest_running();
  void quest_finished();
  void quest_output_produced(const QStringList& lines);
  void quest_error(QProcess::ProcessError error);
  void command_field_activated();

private:
  void parse_output(const QString& line);
  bool detect_command_result(const QString& log_level, const QString& message);
  void detect_setting_change(const QString& log_level, const QString& message);
  void add_line(const QString& line);
  void drop_oldest_messages();
  void update_ui_with_new_messages();
  QString colorize_line(const QString& line) const;
  void context_menu_requested(const QPoint& position);
  void redisplay_all_messages();
  bool refuse_multi_line_command(const QString& command);

  std::unique_ptr<Ui::Console> ui;
  QPointer<QuestRunner> quest_runner;
  QStringList messages;
  int last_displayed_message = -1;
  QMap<int, QString> pending_commands;
  int current_command_id = -1;
  QString current_command_result;
  bool command_enabled = true;
};

}  // namespace VelmoraEditor
