#pragma once

#include <QDialog>
#include <QString>

#include <memory>

namespace VelmoraEditor {

namespace Ui {
class ExternalScriptDialog;
}

/**
 * \brief Runs one Lua script in a Lua state of its own and shows what it wrote.
 *
 * The script is a file or a compiled-in resource (":/..."), given without its
 * ".lua" ending. It gets the standard libraries, the argument as its only
 * vararg, and `require` of modules that lie next to it. What it writes with
 * io.write is shown once it has run; a script that raises an error fails,
 * and its error message is shown after its output.
 *
 * The quest upgrade runs its converter scripts through this dialog.
 */
class ExternalScriptDialog : public QDialog {
  Q_OBJECT

public:
  ExternalScriptDialog(const QString& title, const QString& script_path, const QString& argument,
                       QWidget* parent = nullptr);
  ~ExternalScriptDialog() override;

  bool is_finished() const;
  bool is_successful() const;
  /** Stores whether the script has run; the OK button is enabled only then. */
  void set_finished(bool finished);

public slots:
  int exec() override;
  void run_script();

protected:
  void closeEvent(QCloseEvent* event) override;

private:
  void show_status(bool success);

  std::unique_ptr<Ui::ExternalScriptDialog> ui;
  QString script_path;
  QString argument;
  bool finished = false;
  bool successful = false;
};

}  // namespace VelmoraEditor
