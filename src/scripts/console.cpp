/*
 * Turns the quest process's output into a coloured log view and sends Lua commands to the quest,
 * typed or passed to execute_command. Each output line goes through parse_output, which splits off
 * the log level, hides the numbered begin and end delimiters around a command result, echoes the
 * command, collects the result text and watches for setting changes. Every shown line is first
 * stored as plain text in messages, then rendered as HTML by colorize_line. last_displayed_message
 * marks how far messages has been rendered, so the view can be rebuilt from messages when the
 * colour mode changes. pending_commands links the id of each sent command to its text until its
 * end delimiter arrives.
 */
#include "scripts/console.h"

#include "core/editor_settings.h"
#include "editor_kit/editor_style.h"
#include "scripts/quest_runner.h"
#include "ui_console.h"

#include <QApplication>
#include <QColor>
#include <QFont>
#include <QHash>
#include <QMenu>
#include <QRegularExpression>
#include <QtDebug>

namespace VelmoraEditor {

namespace {

// Matches a line of the quest's log: "[Velmora] [1234] Info: Hello" gives level "Info" and message
// "Hello". The bracketed number is not used.
const QRegularExpression& output_line_regex() {
  static const QRegularExpression regex(R"(^\[Velmora\] \[(\d+)\] (\w*): (.+)$)");
  return regex;
}

const QRegularExpression& command_location_regex() {
  static const QRegularExpression regex(R"(In Lua command: \[string ".*"\]:\d+: )");
  return regex;
}

const QRegularExpression& begin_delimiter_regex() {
  // The number is the command id, which the matching end delimiter repeats; the end delimiter's
  // word is compared with "success" to set the result's success flag.
  static const QRegularExpression regex(R"(^====== Begin Lua command #(\d+) ======$)");
  return regex;
}

const QRegularExpression& end_delimiter_regex() {
  static const QRegularExpression regex(R"(^====== End Lua command #(\d+): (\w+) ======$)");
  return regex;
}

const QRegularExpression& fullscreen_regex() {
  // A line such as "Fullscreen: yes" gives true for the "quest_fullscreen" setting, and any other
  // word gives false.
  static const QRegularExpression regex(R"(^Fullscreen: (\w+)$)");
  return regex;
}

const QRegularExpression& color_code_regex() {
  // A terminal colour code: the ESC character, "[", a number and "m".
  static const QRegularExpression regex("\033\\[(\\d+)m");
  return regex;
}

const QHash<int, QString>& color_codes() {
  // A matched code absent from this table is removed from the line without changing the colour.
  static const QHash<int, QString> colors = {
    { 30, "#000000" }, { 31, "#ff0000" }, { 32, "#00ff00" }, { 33, "#ffff00" },
    { 34, "#0000ff" }, { 35, "#ff00ff" }, { 36, "#00ffff" }, { 37, "#d3d3d3" },
    { 90, "#808080" }, { 91, "#ff8080" }, { 92, "#80ff80" }, { 93, "#ffff80" },
    { 94, "#8080ff" }, { 95, "#ff80ff" }, { 96, "#80ffff" }, { 97, "#ffffff" },
  };
  return colors;
}

/** The colour of a line that starts with a level prefix, or an invalid colour. */
QColor get_level_color(const QString& line) {
  // Built on each call from the current mode, so a mode change followed by redisplay_all_messages
  // recolours old lines.
  const ModeInfo& mode_info = EditorStyle::get_mode_info();
  const std::pair<const char*, QColor> levels[] = {
    { "Debug: ", mode_info.log_debug_color },
    { "Info: ", mode_info.log_info_color },
    { "Warning: ", mode_info.log_warning_color },
    { "Error: ", mode_info.log_error_color },
    { "Fatal: ", mode_info.log_error_color },
  };
  // Tested on the plain line before HTML escaping: only a line starting with a prefix as
  // add_message and parse_output build them gets a level colour. "Fatal" shares the error colour.
  for (const auto& level : levels) {
    if (line.startsWith(QLatin1String(level.first))) {
      return level.second;
    }
  }
  return QColor();
}

bool has_line_break(const QString& command) {
  // Both characters count, so a text holding only a carriage return is refused as well.
  return command.contains('\n') || command.contains('\r');
}

}  // namespace

Console::Console(QWidget* parent) :
  QWidget(parent),
  ui(std::make_unique<Ui::Console>()) {

  // setupUi must run first, because the fonts and connections below use the widgets it creates.
  ui->setupUi(this);

  const EditorSettings settings;
  const QFont font(settings.get_value_string(EditorSettings::font_family),
                   settings.get_value_int(EditorSettings::font_size));
  ui->log_view->setFont(font);
  ui->command_field->setFont(font);

  // Level colours depend on the style's mode, so a mode change rebuilds the whole view; under any
  // other style no connection is made.
  if (auto* style = qobject_cast<EditorStyle*>(QApplication::style())) {
    connect(style, &EditorStyle::actual_mode_changed, this, &Console::redisplay_all_messages);
  }

  ui->log_view->setContextMenuPolicy(Qt::CustomContextMenu);
  connect(ui->log_view, &QPlainTextEdit::customContextMenuRequested,
          this, &Console::context_menu_requested);
}

Console::~Console() = default;

// Until this is called quest_runner is null, so execute_command returns -1 and Return in the field
// does nothing. As a QPointer it turns null if the runner is destroyed, which every later check
// relies on.
void Console::set_quest_runner(QuestRunner& quest_runner) {
  this->quest_runner = &quest_runner;

  connect(ui->command_field, &QLineEdit::returnPressed, this, &Console::command_field_activated);
  connect(&quest_runner, &QuestRunner::running, this, &Console::quest_running);
  connect(&quest_runner, &QuestRunner::finished, this, &Console::quest_finished);
  connect(&quest_runner, &QuestRunner::error, this, &Console::quest_error);
  connect(&quest_runner, &QuestRunner::output_produced, this, &Console::quest_output_produced);
}

bool Console::is_command_enabled() const {
  return command_enabled;
}

void Console::set_command_enabled(bool enabled) {
  command_enabled = enabled;
  // Only hides the field: execute_command still sends commands while it is disabled.
  ui->command_field->setVisible(enabled);
}

void Console::clear() {
  ui->log_view->clear();
  messages.clear();
  // -1 means nothing in messages is displayed yet, so the next update starts at index 0.
  last_displayed_message = -1;
}

void Console::add_message(const QString& log_level, const QString& message) {
  // Each line gets the level prefix except empty lines, which stay empty: "Error" with "a\n\nb"
  // stores "Error: a", "" and "Error: b".
  const QStringList parts = message.split('\n');
  for (const QString& part : parts) {
    messages << (part.isEmpty() ? QString() : log_level + ": " + part);
  }
  drop_oldest_messages();
  update_ui_with_new_messages();
}

int Console::execute_command(const QString& command) {
  // Refused silently when there is no runner, the quest is not started or the text is empty; a
  // multi-line text also gets an error line.
  if (quest_runner.isNull() || !quest_runner->is_started() || command.isEmpty()) {
    return -1;
  }
  if (refuse_multi_line_command(command)) {
    return -1;
  }
  const int id = quest_runner->execute_command(command);
  // Kept so that the begin delimiter with this id can echo the command, and its end delimiter can
  // pass the command to command_result_received.
  pending_commands.insert(id, command);
  return id;
}

bool Console::refuse_multi_line_command(const QString& command) {
  if (!has_line_break(command)) {
    return false;
  }
  // The quest reads one command per line: sending several lines would run
  // several commands under numbers that no longer match ours.
  add_message("Error", tr("A Lua command must fit on one line: this one holds line breaks and was not sent."));
  return true;
}

void Console::quest_running() {
  // Each new run starts with an empty log.
  clear();
}

void Console::quest_finished() {
  if (!quest_runner.isNull() && quest_runner->was_ended_by_stop()) {
    add_message("Info", tr("The quest was stopped."));
  }
  // A command cut short by the end of the quest never gets its end delimiter, so tracking is reset
  // here instead of leaking into the next run.
  current_command_id = -1;
  pending_commands.clear();
  current_command_result.clear();
}

void Console::quest_output_produced(const QStringList& lines) {
  for (const QString& line : lines) {
    parse_output(line);
  }
}

void Console::quest_error(QProcess::ProcessError error) {
  switch (error) {
    case QProcess::FailedToStart:
      add_message("Fatal", tr("The quest process failed to start."));
      break;
    case QProcess::Crashed:
      add_message("Fatal", tr("The quest process crashed."));
      break;
    case QProcess::Timedout:
      add_message("Error", tr("The quest process timed out."));
      break;
    case QProcess::UnknownError:
      add_message("Error", tr("An unknown error occurred to the quest process."));
      break;
    // Read and write errors show nothing.
    case QProcess::ReadError:
    case QProcess::WriteError:
      break;
  }
}

void Console::command_field_activated() {
  if (quest_runner.isNull() || !quest_runner->is_running()) {
    return;
  }
  const QString command = ui->command_field->text();
  if (refuse_multi_line_command(command)) {
    return;  // The field keeps the text, so that the user can mend it.
  }
  if (!command.isEmpty() && quest_runner->is_started()) {
    const int id = quest_runner->execute_command(command);
    pending_commands.insert(id, command);
  }
  // The field records the text in its history and clears even when nothing was sent because the
  // text was empty or the quest was not started.
  ui->command_field->command_executed(command);
}

void Console::parse_output(const QString& line) {
  // An empty output line is kept as a blank line and skips all detection.
  if (line.isEmpty()) {
    add_line(QString());
    return;
  }

  QString log_level;
  QString message = line;
  const QRegularExpressionMatch match = output_line_regex().match(line);
  // A line not in the log format keeps its whole text as message and has an empty level.
  if (match.hasMatch()) {
    log_level = match.captured(2);
    message = match.captured(3);
  }

  // Runs first so that delimiter lines never reach the view; other lines inside a command are
  // collected there and still shown.
  if (detect_command_result(log_level, message)) {
    return;
  }

  // Lines without a level are shown exactly as printed, with no setting detection.
  if (log_level.isEmpty()) {
    add_line(line);
    return;
  }

  detect_setting_change(log_level, message);
  if (log_level == "Error") {
    // Only the error's own text matters: the chunk of a console command is the command itself.
    message.remove(command_location_regex());
  }
  // An error whose whole text was the location prefix leaves nothing to show.
  if (!message.isEmpty()) {
    add_line(log_level + ": " + message);
  }
}

bool Console::detect_command_result(const QString& log_level, const QString& message) {
  // Every line that is not Info, including lines without a level, joins the result of the command
  // in progress, if any; parts are concatenated with no separator.
  if (log_level != "Info") {
    if (current_command_id != -1) {
      current_command_result += message;
    }
    return false;
  }

  const QRegularExpressionMatch begin_match = begin_delimiter_regex().match(message);
  if (begin_match.hasMatch()) {
    if (current_command_id != -1) {
      qWarning() << "Beginning of a command result inside another command result";
    }
    // A second begin replaces the first and drops its partial result. The echo uses the text
    // stored for this id, or nothing after "> " when the id is unknown.
    current_command_id = begin_match.captured(1).toInt();
    current_command_result.clear();
    add_line("> " + pending_commands.value(current_command_id));
    return true;
  }

  const QRegularExpressionMatch end_match = end_delimiter_regex().match(message);
  if (end_match.hasMatch()) {
    if (current_command_id == -1) {
      qWarning() << "End of a command result without beginning";
      // Returning false lets the stray delimiter show as an ordinary Info line.
      return false;
    }
    const int id = end_match.captured(1).toInt();
    const bool success = end_match.captured(2) == "success";
    // The command comes from the current id even when the end delimiter carries another, and the
    // signal pairs the end delimiter's id with that command.
    const QString command = pending_commands.take(current_command_id);
    const QString result = current_command_result;
    if (id != current_command_id) {
      qWarning() << "Unmatched command delimiters";
    }
    current_command_id = -1;
    current_command_result.clear();
    emit command_result_received(id, command, success, result);
    return true;
  }

  // Info lines that are neither delimiter also join the result.
  if (current_command_id != -1) {
    current_command_result += message;
  }
  return false;
}

void Console::detect_setting_change(const QString& log_level, const QString& message) {
  if (log_level != "Info") {
    return;
  }
  const QRegularExpressionMatch match = fullscreen_regex().match(message);
  if (match.hasMatch()) {
    emit setting_changed_in_quest("quest_fullscreen", QVariant(match.captured(1) == "yes"));
  }
}

void Console::add_line(const QString& line) {
  messages << line;
  drop_oldest_messages();
  update_ui_with_new_messages();
}

void Console::drop_oldest_messages() {
  // Example: with 10003 lines, excess is 3 and the 3 oldest go. A last_displayed_message of 10001
  // becomes 9998, still pointing at the same line, and any value below 3 becomes -1.
  const int excess = messages.size() - max_message_count;
  if (excess <= 0) {
    return;
  }
  messages.erase(messages.begin(), messages.begin() + excess);
  last_displayed_message = std::max(-1, last_displayed_message - excess);
}

void Console::update_ui_with_new_messages() {
  // Renders only the lines after last_displayed_message, each in its own pre block so that spaces
  // are kept.
  for (int i = last_displayed_message + 1; i < messages.size(); ++i) {
    last_displayed_message = i;
    ui->log_view->appendHtml(QString("<pre>%1</pre>").arg(colorize_line(messages.at(i))));
  }
}

QString Console::colorize_line(const QString& line) const {
  if (line.isEmpty()) {
    return QString();
  }

  // Every line is plain text until here: escaping it whole keeps any markup
  // the quest printed from being interpreted.
  QString html = line.toHtmlEscaped();
  // Level colours apply only under the editor's own style, whose mode provides them; terminal
  // codes below apply under any style.
  if (qobject_cast<EditorStyle*>(QApplication::style()) != nullptr) {
    const QColor level_color = get_level_color(line);
    if (level_color.isValid()) {
      html = QString("<span style=\"color: %1\">%2</span>").arg(level_color.name(), html);
    }
  }

  // Escape codes hold no character that HTML escaping changes, so the pieces
  // around them are escaped HTML already and are copied as they are.
  QRegularExpressionMatchIterator it = color_code_regex().globalMatch(html);
  if (!it.hasNext()) {
    return html;
  }
  QString result;
  qsizetype previous_end = 0;
  bool span_open = false;
  // Each known code closes the previous colour span before opening its own, so code spans never
  // nest: "a\033[31mb\033[32mc" gives a, then b in a #ff0000 span, then c in a #00ff00 span.
  while (it.hasNext()) {
    const QRegularExpressionMatch match = it.next();
    result += html.mid(previous_end, match.capturedStart() - previous_end);
    previous_end = match.capturedEnd();
    bool ok = false;
    const int code = match.captured(1).toInt(&ok);
    const auto color = color_codes().constFind(code);
    if (ok && color != color_codes().constEnd()) {
      if (span_open) {
        result += "</span>";
      }
      result += QString("<span style=\"color:%1;\">").arg(color.value());
      span_open = true;
    }
  }
  result += html.mid(previous_end);
  if (span_open) {
    result += "</span>";
  }
  return result;
}

void Console::redisplay_all_messages() {
  // Rebuilds the view from messages with the current colours, which also brings back lines removed
  // by the menu's Clear.
  ui->log_view->clear();
  last_displayed_message = -1;
  update_ui_with_new_messages();
}

void Console::context_menu_requested(const QPoint& position) {
  // The menu is deleted when exec returns, after the user has chosen or dismissed it.
  std::unique_ptr<QMenu> menu(ui->log_view->createStandardContextMenu());
  QAction* clear_action = menu->addAction("Clear");
  clear_action->setEnabled(!ui->log_view->toPlainText().isEmpty());
  // Empties the view only: the kept lines come back on a change of colour mode.
  connect(clear_action, &QAction::triggered, ui->log_view, &QPlainTextEdit::clear);
  menu->exec(ui->log_view->viewport()->mapToGlobal(position));
}

}  // namespace VelmoraEditor
