#pragma once

#include <QObject>
#include <QProcess>
#include <QString>
#include <QStringList>

namespace VelmoraEditor {

/**
 * \brief Runs the open quest in a child process: the editor's own executable
 * in run mode.
 *
 * Lua commands go to the process's standard input, one line each, numbered
 * from 0 per run as the quest process numbers them. An empty line is written
 * every 100 ms to keep the quest's console input alive. The merged standard
 * output and error come back as complete lines, one batch per signal.
 */
class QuestRunner : public QObject {
  Q_OBJECT

public:
  explicit QuestRunner(QObject* parent = nullptr);
  ~QuestRunner() override;

  QuestRunner(const QuestRunner&) = delete;
  QuestRunner& operator=(const QuestRunner&) = delete;

  /** Whether a quest process is starting or running. */
  bool is_started() const;
  /** Whether a quest process is running (and can take commands). */
  bool is_running() const;

  /**
   * \brief Writes one Lua command to the running quest.
   *
   * A command must fit on one line: the quest reads one command per line, so
   * a command holding a line break is refused rather than counted as one while
   * the quest counts several.
   * \return The command's id, or -1 when nothing was sent.
   */
  int execute_command(const QString& command);

  /** The arguments of the quest process, from the current settings. */
  QStringList create_arguments(const QString& quest_path, const QString& map_id) const;

  /**
   * Whether the last run was ended by the stop that stop() asked for, before
   * the quest could end by itself (a stop right after the start). Such an end
   * is no crash: error() does not report it.
   */
  bool was_ended_by_stop() const;

  /** The executable started in run mode: the editor's own unless set otherwise. */
  QString get_program() const;
  void set_program(const QString& program);

public slots:
  void start(const QString& quest_path, const QString& map_id = QString());
  void stop();

signals:
  void running();
  void finished();
  void error(QProcess::ProcessError error);
  void output_produced(const QStringList& lines);

private slots:
  void standard_output_data_available();
  void on_finished();
  void on_error(QProcess::ProcessError error);

private:
  QProcess process;
  int last_command_id = -1;
  bool stop_requested = false;  // stop() was called during the current (or last) run.
  QString program;
};

}  // namespace VelmoraEditor
