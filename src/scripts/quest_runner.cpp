/*
 * Starts the editor's executable, or another program if set, as a child process running a quest,
 * sends it Lua commands and relays its output and end. start() builds the arguments from the
 * editor settings, execute_command() writes numbered lines to the process's input, and the
 * process's signals come back through private slots that filter or reshape them. stop_requested,
 * set by stop() and reset by start(), lets an asked-for stop be told from a crash.
 */
#include "scripts/quest_runner.h"

#include "core/editor_settings.h"

#include <QCoreApplication>
#include <QSize>
#include <QTimer>

namespace VelmoraEditor {

namespace {

constexpr int line_feed_interval_ms = 100;
constexpr int termination_wait_ms = 1000;

}  // namespace

QuestRunner::QuestRunner(QObject* parent) :
  QObject(parent),
  process(this) {

  // Standard error is merged into standard output, so both arrive through readyReadStandardOutput.
  process.setProcessChannelMode(QProcess::MergedChannels);

  connect(&process, &QProcess::started, this, &QuestRunner::running);
  connect(&process, &QProcess::finished, this, &QuestRunner::on_finished);
  connect(&process, &QProcess::errorOccurred, this, &QuestRunner::on_error);
  connect(&process, &QProcess::readyReadStandardOutput,
          this, &QuestRunner::standard_output_data_available);

  // The quest's console input must keep receiving something, even while the
  // user types nothing: empty lines carry no command.
  auto* line_feed_timer = new QTimer(this);
  // The timer runs for the runner's whole life and writes only while a process is starting or
  // running.
  connect(line_feed_timer, &QTimer::timeout, this, [this]() {
    if (process.state() != QProcess::NotRunning) {
      process.write("\n", 1);
    }
  });
  line_feed_timer->start(line_feed_interval_ms);
}

QuestRunner::~QuestRunner() {
  // Nobody listens any more: the owner is being destroyed.
  process.disconnect(this);
  if (process.state() == QProcess::Running) {
    process.terminate();
    // Waits up to 1 s for the process to end on its own, then kills it and waits up to 1 s more.
    if (!process.waitForFinished(termination_wait_ms)) {
      process.kill();
      process.waitForFinished(termination_wait_ms);
    }
  }
}

bool QuestRunner::is_started() const {
  return process.state() != QProcess::NotRunning;
}

bool QuestRunner::is_running() const {
  return process.state() == QProcess::Running;
}

bool QuestRunner::was_ended_by_stop() const {
  // All three are needed: a quest that handles the stop and exits normally has no CrashExit, so
  // this returns false for it.
  return stop_requested && process.state() == QProcess::NotRunning &&
      process.exitStatus() == QProcess::CrashExit;
}

QString QuestRunner::get_program() const {
  return program.isEmpty() ? QCoreApplication::applicationFilePath() : program;
}

void QuestRunner::set_program(const QString& program) {
  this->program = program;
}

QStringList QuestRunner::create_arguments(const QString& quest_path, const QString& map_id) const {
  const EditorSettings settings;
  // For map "m1", audio off and a 320x240 size, the result is "-run -lua-console=yes -map=m1
  // -no-audio -quest-size=320x240" then the quest path, which always comes last.
  QStringList arguments{ "-run", "-lua-console=yes" };
  if (!map_id.isEmpty()) {
    arguments << QString("-map=%1").arg(map_id);
  }
  if (!settings.get_value_bool(EditorSettings::audio)) {
    arguments << "-no-audio";
  }
  if (settings.get_value_bool(EditorSettings::force_software_rendering)) {
    arguments << "-force-software-rendering";
  }
  if (!settings.get_value_bool(EditorSettings::suspend_unfocused)) {
    arguments << "-suspend-unfocused=no";
  }
  const QSize quest_size = settings.get_value_size(EditorSettings::quest_size);
  // A negative width or height leaves the quest at its own size.
  if (quest_size.width() >= 0 && quest_size.height() >= 0) {
    arguments << QString("-quest-size=%1x%2").arg(quest_size.width()).arg(quest_size.height());
  }
  arguments << quest_path;
  return arguments;
}

void QuestRunner::start(const QString& quest_path, const QString& map_id) {
  // Calls with no quest, or while a process is starting or running, are ignored.
  if (quest_path.isEmpty() || process.state() != QProcess::NotRunning) {
    return;
  }
  // Reset so a stop during an earlier run is not taken for a stop during this one.
  stop_requested = false;
  process.start(get_program(), create_arguments(quest_path, map_id), QIODevice::ReadWrite);
}

void QuestRunner::stop() {
  if (process.state() != QProcess::NotRunning) {
    // Sent before the quest has set up its own handling of it, the
    // termination signal ends the process at once, as a crash would.
    stop_requested = true;
    process.terminate();
  }
}

int QuestRunner::execute_command(const QString& command) {
  if (process.state() != QProcess::Running || command.isEmpty() ||
      command.contains('\n') || command.contains('\r')) {
    // Only a running process takes commands; a starting one does not.
    return -1;
  }
  const QByteArray line = command.toUtf8() + '\n';
  // A partial write returns -1 without advancing the counter, so the ids stay in step with the
  // lines the quest has received.
  if (process.write(line) != line.size()) {
    return -1;
  }
  // The counter starts at -1, so a run's first command gets id 0.
  return ++last_command_id;
}

void QuestRunner::on_finished() {
  // The next run numbers its commands from 0 again.
  last_command_id = -1;
  emit finished();
}

void QuestRunner::on_error(QProcess::ProcessError error) {
  if (error == QProcess::Crashed && stop_requested) {
    return;  // The end that the user asked for: announced by finished().
  }
  emit this->error(error);
}

void QuestRunner::standard_output_data_available() {
  QStringList lines;
  while (process.canReadLine()) {
    // Only complete lines are read; a partial line stays buffered until the rest arrives.
    QString line = QString::fromUtf8(process.readLine());
    qsizetype end = line.size();
    // Trailing whitespace, line breaks included, is cut: "hello  \r\n" becomes "hello".
    while (end > 0 && line.at(end - 1).isSpace()) {
      --end;
    }
    line.truncate(end);
    lines << line;
  }
  if (!lines.isEmpty()) {
    emit output_produced(lines);
  }
}

}  // namespace VelmoraEditor
