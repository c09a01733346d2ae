#pragma once

#include <QDialog>
#include <QProcess>
#include <QString>

#include <memory>

namespace VelmoraEditor {

class Quest;

namespace Ui {
class PackageDialog;
}

/**
 * \brief Builds the package of a quest: a zip archive of its data folder,
 * made by the program "zip" found on the search path.
 *
 * The archive is written to a temporary file beside the chosen path and
 * renamed over it only when the build succeeded, so a failed build keeps the
 * previous package and a new package never holds files that the quest lost.
 * Links are stored as links, never followed out of the quest.
 * The last path is remembered for each quest.
 */
class PackageDialog : public QDialog {
  Q_OBJECT

public:
  explicit PackageDialog(const Quest& quest, QWidget* parent = nullptr);
  ~PackageDialog() override;

  QString get_save_path() const;
  /** Shows the path and remembers it at once as this quest's package path. */
  void set_save_path(const QString& save_path);

  void done(int result) override;

private slots:
  void start_file_selection();
  void process_start();
  void handle_process_standard_output();
  void process_finished(int exit_code, QProcess::ExitStatus exit_status);
  void process_error(QProcess::ProcessError error);

private:
  void show_failure(const QString& exit_code_text, const QString& message);
  void build_finished();
  void stop_process();
  void remove_temporary_file();

  std::unique_ptr<Ui::PackageDialog> ui;
  QProcess process;
  const Quest& quest;
  QString save_path;
  QString temporary_path;  // Where the archiver writes while it runs.
};

}  // namespace VelmoraEditor
