#include "scripts/external_script_dialog.h"

#include "ui_external_script_dialog.h"

#include <QCloseEvent>
#include <QDir>
#include <QFile>
#include <QPushButton>
#include <QTemporaryFile>
#include <QTimer>

extern "C" {
#include <lauxlib.h>
#include <lua.h>
#include <lualib.h>
}

namespace VelmoraEditor {

namespace {

/** Owns a Lua state for the length of one run. */
struct LuaStateCloser {
  void operator()(lua_State* l) const {
    if (l != nullptr) {
      lua_close(l);
    }
  }
};
using LuaStatePointer = std::unique_ptr<lua_State, LuaStateCloser>;

QString to_qstring_utf8(lua_State* l, int index) {
  size_t size = 0;
  const char* text = lua_tolstring(l, index, &size);
  if (text == nullptr) {
    return QString();
  }
  return QString::fromUtf8(text, static_cast<qsizetype>(size));
}

/**
 * \brief Module loader of the scripts: finds "<name>.lua" in the script's own folder.
 *
 * Upvalue 1 is the script's file name. Works for files and for compiled-in
 * resources alike, which Lua's own loaders cannot read.
 */
int loader_from_current_dir(lua_State* l) {
  // Raises Lua's argument error: done before any C++ object is made.
  size_t module_size = 0;
  const char* module_data = luaL_checklstring(l, 1, &module_size);
  size_t script_size = 0;
  const char* script_data = lua_tolstring(l, lua_upvalueindex(1), &script_size);

  const QString module_name = QString::fromLocal8Bit(module_data, static_cast<qsizetype>(module_size));
  const QString script_file_name = QString::fromLocal8Bit(script_data, static_cast<qsizetype>(script_size));

  if (QDir::isAbsolutePath(module_name)) {
    lua_pushnil(l);
    return 1;
  }

  QDir dir(script_file_name);
  if (!dir.cdUp()) {
    qCritical("%s", qUtf8Printable(
        ExternalScriptDialog::tr("Cannot determine the directory of script '%1'").arg(script_file_name)));
    lua_pushnil(l);
    return 1;
  }

  const QString module_file_name = dir.absolutePath() + '/' + module_name + ".lua";
  QFile module_file(module_file_name);
  if (module_file.open(QIODevice::ReadOnly)) {
    const QByteArray code = module_file.readAll();
    // "@": Lua names the chunk by this file name in its messages.
    const QByteArray chunk_name = "@" + module_file_name.toUtf8();
    luaL_loadbuffer(l, code.constData(), static_cast<size_t>(code.size()), chunk_name.constData());
    return 1;
  }

  const QString message = module_file_name.startsWith(":/") ?
      QString("\n\tno Qt resource file '%1'").arg(module_file_name) :
      QString("\n\tno file '%1'").arg(module_file_name);
  const QByteArray message_utf8 = message.toUtf8();
  lua_pushlstring(l, message_utf8.constData(), static_cast<size_t>(message_utf8.size()));
  return 1;
}

/** Runs a fixed Lua text; false when it fails to load or run. */
bool run_lua_text(lua_State* l, const char* text) {
  if (luaL_loadstring(l, text) != 0) {
    lua_pop(l, 1);
    return false;
  }
  if (lua_pcall(l, 0, LUA_MULTRET, 0) != 0) {
    lua_pop(l, 1);
    return false;
  }
  return true;
}

/**
 * \brief Makes a file the default output of io.write.
 *
 * The name goes through the Lua API as a value: it is never part of Lua text.
 * \return an empty string on success, else the error message.
 */
QString set_default_output(lua_State* l, const QString& file_name) {
  const int top = lua_gettop(l);
  lua_getglobal(l, "io");
  if (!lua_istable(l, -1)) {
    lua_settop(l, top);
    return "No io library";
  }
  lua_getfield(l, -1, "output");
  const QByteArray name = QFile::encodeName(file_name);
  lua_pushlstring(l, name.constData(), static_cast<size_t>(name.size()));
  QString error;
  if (lua_pcall(l, 1, 0, 0) != 0) {
    error = to_qstring_utf8(l, -1);
  }
  lua_settop(l, top);
  return error;
}

}  // namespace

ExternalScriptDialog::ExternalScriptDialog(const QString& title, const QString& script_path,
                                           const QString& argument, QWidget* parent) :
  QDialog(parent),
  ui(std::make_unique<Ui::ExternalScriptDialog>()),
  script_path(script_path),
  argument(argument) {

  ui->setupUi(this);
  setWindowTitle(title);
  ui->description_label->setText(title + "... ");
  set_finished(false);
}

ExternalScriptDialog::~ExternalScriptDialog() = default;

bool ExternalScriptDialog::is_finished() const {
  return finished;
}

bool ExternalScriptDialog::is_successful() const {
  return successful;
}

void ExternalScriptDialog::set_finished(bool finished) {
  this->finished = finished;
  QPushButton* ok_button = ui->button_box->button(QDialogButtonBox::Ok);
  if (ok_button != nullptr) {
    ok_button->setEnabled(finished);
  }
}

int ExternalScriptDialog::exec() {
  ui->status_label->setText(tr("In progress"));
  ui->status_label->setStyleSheet("font-weight: bold; color: orange");

  // Start once the dialog's own event loop runs, so that it is shown first.
  auto* timer = new QTimer(this);
  timer->setSingleShot(true);
  timer->setInterval(0);
  connect(timer, &QTimer::timeout, this, &ExternalScriptDialog::run_script);
  timer->start();

  return QDialog::exec();
}

void ExternalScriptDialog::run_script() {
  successful = false;
  ui->output_field->clear();

  QString output;
  QString error_message;
  const QString file_name = script_path + ".lua";

  {
    QTemporaryFile output_file;
    LuaStatePointer state(luaL_newstate());
    lua_State* l = state.get();

    if (l == nullptr) {
      error_message = tr("Cannot create a Lua state");
    } else {
      luaL_openlibs(l);

      QFile script_file(file_name);
      if (!script_file.open(QIODevice::ReadOnly)) {
        output = tr("Cannot open file '%1'").arg(file_name);
      } else {
        const QByteArray code = script_file.readAll();
        script_file.close();
        const QByteArray local_file_name = file_name.toLocal8Bit();
        // "@": Lua names the chunk by this file name in its messages.
        const QByteArray chunk_name = "@" + local_file_name;
        if (luaL_loadbuffer(l, code.constData(), static_cast<size_t>(code.size()), chunk_name.constData()) != 0) {
          output = to_qstring_utf8(l, -1);
        } else {
          // Modules next to the script, found before Lua's own search path.
          lua_pushlstring(l, local_file_name.constData(), static_cast<size_t>(local_file_name.size()));
          lua_pushcclosure(l, loader_from_current_dir, 1);
          lua_setfield(l, LUA_GLOBALSINDEX, "loader_from_current_dir");
          run_lua_text(l, "table.insert(package.loaders, 2, loader_from_current_dir)");

          if (!output_file.open()) {
            error_message = tr("Cannot create a temporary file for the output of the script");
          } else {
            output_file.close();
            error_message = set_default_output(l, output_file.fileName());
          }

          if (error_message.isEmpty()) {
            int num_arguments = 0;
            if (!argument.isEmpty()) {
              const QByteArray argument_utf8 = argument.toUtf8();
              lua_pushlstring(l, argument_utf8.constData(), static_cast<size_t>(argument_utf8.size()));
              num_arguments = 1;
            }
            if (lua_pcall(l, num_arguments, 0, 0) == 0) {
              successful = true;
            } else {
              error_message = to_qstring_utf8(l, -1);
              if (error_message.isEmpty()) {
                error_message = tr("The script failed without an error message");
              }
            }

            // Closing the state closes the output file, which flushes
            // whatever the script wrote without flushing it.
            state.reset();
            if (output_file.open()) {
              output = QString::fromUtf8(output_file.readAll());
              output_file.close();
            }
          }
        }
      }
    }
  }

  if (output.endsWith('\n')) {
    output.chop(1);
  }
  if (!error_message.isEmpty()) {
    // A script that reports its own error already wrote it as its last line.
    const QString last_line = output.section('\n', -1);
    if (last_line != error_message) {
      if (!output.isEmpty()) {
        output += '\n';
      }
      output += error_message;
    }
  }
  if (!output.isEmpty()) {
    ui->output_field->appendPlainText(output);
  }

  show_status(successful);
  set_finished(true);
}

void ExternalScriptDialog::show_status(bool success) {
  if (success) {
    ui->status_label->setText(tr("Successful!"));
    ui->status_label->setStyleSheet("font-weight: bold; color: green");
  } else {
    ui->status_label->setText(tr("Failure"));
    ui->status_label->setStyleSheet("font-weight: bold; color: red");
  }
}

void ExternalScriptDialog::closeEvent(QCloseEvent* event) {
  if (!finished) {
    event->ignore();
    return;
  }
  QDialog::closeEvent(event);
}

}  // namespace VelmoraEditor
