/*
 * A QLineEdit for Lua commands that checks each text by compiling it, browses a saved command
 * history with the arrow keys and completes inline from past commands. A LuaSyntaxValidator
 * answers whether the text compiles: that answer both sets the field's "status" property and
 * decides whether Return is accepted. history is loaded from and saved to the editor settings; a
 * history_position equal to its size stands for the text being typed rather than an entry.
 * command_executed, called by the console, adds each command to the history and to the completion
 * model.
 */
#include "scripts/console_line_edit.h"

#include "core/editor_settings.h"

#include <stylekit/style_types.h>
#include <velmora/lua_importer.h>

#include <QCompleter>
#include <QHash>
#include <QKeyEvent>
#include <QStringListModel>
#include <QValidator>

extern "C" {
#include <lauxlib.h>
#include <lua.h>
}

namespace VelmoraEditor {

namespace {

constexpr int max_history_size = 100;

/**
 * \brief Accepts a text that compiles as a Lua chunk, without running it.
 *
 * Never answers Invalid, so that any text can be typed.
 */
class LuaSyntaxValidator : public QValidator {
public:
  explicit LuaSyntaxValidator(QObject* parent) :
    QValidator(parent),
    lua_state(Velmora::new_lua_state_without_libraries()) {
  }

  ~LuaSyntaxValidator() override {
    if (lua_state != nullptr) {
      lua_close(lua_state);
    }
  }

  LuaSyntaxValidator(const LuaSyntaxValidator&) = delete;
  LuaSyntaxValidator& operator=(const LuaSyntaxValidator&) = delete;

  State validate(QString& input, int& pos) const override {
    Q_UNUSED(pos);
    // Results are cached per exact text, so validating a known text compiles nothing; the cache is
    // never emptied.
    const auto it = cache.constFind(input);
    if (it != cache.constEnd()) {
      return it.value();
    }
    if (lua_state == nullptr) {
      return Acceptable;  // No Lua state: let the quest judge.
    }
    // Compiled the way the quest process compiles a command: the whole text, by its size.
    const QByteArray code = input.toUtf8();
    // Loading only compiles the chunk and never calls it, so no command runs here.
    const int result = luaL_loadbuffer(lua_state, code.constData(), static_cast<size_t>(code.size()),
                                       "=command");
    // Either the compiled function or the error message was pushed, one value in both cases, so
    // one pop keeps the stack balanced.
    lua_pop(lua_state, 1);
    // Intermediate rather than Invalid lets any text be edited, while QLineEdit still refuses to
    // accept it.
    const State state = result == 0 ? Acceptable : Intermediate;
    cache.insert(input, state);
    return state;
  }

private:
  lua_State* lua_state;
  mutable QHash<QString, State> cache;
};

}  // namespace

ConsoleLineEdit::ConsoleLineEdit(QWidget* parent) :
  QLineEdit(parent) {

  history = EditorSettings().get_value_string_list(EditorSettings::console_history);
  // Starts past the newest entry, on the text being typed.
  history_position = history.size();
  setText(current_text);

  setValidator(new LuaSyntaxValidator(this));
  connect(this, &QLineEdit::textChanged, this, &ConsoleLineEdit::check_syntax);

  // Example: a history a, b, a gives completions b, a after later duplicates are removed and the
  // order reversed.
  QStringList completions = history;
  completions.removeDuplicates();
  std::reverse(completions.begin(), completions.end());
  completion_model = new QStringListModel(completions, this);
  auto* completer = new QCompleter(completion_model, this);
  completer->setCompletionMode(QCompleter::InlineCompletion);
  setCompleter(completer);

  setFrame(false);
  setPlaceholderText(tr("Type a Lua command"));
}

void ConsoleLineEdit::check_syntax() {
  QString input = text();
  int position = cursorPosition();
  // Answered from the validator's cache when the text was seen before. An empty status clears the
  // warning, and update repaints the field with its new look.
  if (validator()->validate(input, position) == QValidator::Acceptable) {
    setProperty("status", QVariant());
  } else {
    setProperty("status", static_cast<int>(StyleKit::Status::Warning));
  }
  update();
}

void ConsoleLineEdit::keyPressEvent(QKeyEvent* event) {
  switch (event->key()) {
    case Qt::Key_Up:
      history_previous();
      event->accept();
      return;
    case Qt::Key_Down:
      history_next();
      event->accept();
      return;
    default:
      QLineEdit::keyPressEvent(event);
  }
}

void ConsoleLineEdit::set_history_position(int history_position) {
  this->history_position = history_position;
  // history_position must lie between 0 and the history size; the size stands for the saved typed
  // text.
  if (history_position == history.size()) {
    setText(current_text);
  } else {
    setText(history.at(history_position));
  }
}

void ConsoleLineEdit::history_previous() {
  if (history_position <= 0) {
    return;
  }
  // Leaving the typed text saves it. Example: history x, y with "z" typed: Up shows y, Up shows x,
  // Down shows y, Down restores "z".
  if (history_position == history.size()) {
    current_text = text();
  }
  set_history_position(history_position - 1);
}

void ConsoleLineEdit::history_next() {
  if (history_position >= history.size()) {
    return;
  }
  set_history_position(history_position + 1);
}

void ConsoleLineEdit::command_executed(const QString& command) {
  // Only a command that differs from the newest entry is added, so repeating a command leaves the
  // history and the settings unchanged; beyond 100 entries the oldest go.
  if (history.isEmpty() || history.last() != command) {
    history.append(command);
    while (history.size() > max_history_size) {
      history.removeFirst();
    }
    EditorSettings().set_value(EditorSettings::console_history, history);
  }
  current_text.clear();
  history_position = history.size();
  clear();

  // New completions go first in the model.
  if (!completion_model->stringList().contains(command, Qt::CaseSensitive)) {
    completion_model->insertRows(0, 1);
    completion_model->setData(completion_model->index(0), command);
  }
}

}  // namespace VelmoraEditor
