/*
 * Runs the external "zip" program to pack a quest's data folder into a package file and shows the
 * build's progress on the dialog's stacked pages (selection, ongoing, completed, failed). The
 * constructor picks the path remembered for the quest and wires the process signals. Build calls
 * process_start, which reserves a temporary name beside the target and starts the archiver in the
 * data folder. Standard output is streamed into the view while it runs, and process_finished then
 * renames the temporary archive over the target or shows the failure page. temporary_path is
 * shared by every step, and each failure path and stop_process clear it through
 * remove_temporary_file.
 */
#include "workspace/package_dialog.h"
#include "core/editor_settings.h"
#include "core/quest.h"
#include "editor_kit/gui_tools.h"
#include "ui_package_dialog.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPushButton>
#include <QStandardPaths>
#include <QTemporaryFile>
#include <QTextCursor>
#include <QVariantMap>

#include <filesystem>
#include <system_error>

namespace VelmoraEditor {

namespace {

// Looked up on the search path when a build starts, and also named in the error messages.
const QString archiver_program = QStringLiteral("zip");

/** The package paths are remembered per quest, keyed by the quest's root path. */
QVariantMap get_saved_paths() {
  EditorSettings settings;
  return settings.get_value(EditorSettings::package_save_path).toMap();
}

// encodeName gives the bytes Qt itself would use for this file name, so std::filesystem sees the
// same file as QFile.
std::filesystem::path to_native_path(const QString& path) {
  return std::filesystem::path(QFile::encodeName(path).toStdString());
}

}  // namespace

PackageDialog::PackageDialog(const Quest& quest, QWidget* parent) :
    QDialog(parent), ui(std::make_unique<Ui::PackageDialog>()), quest(quest) {
  ui->setupUi(this);
  ui->stacked_widget->setCurrentWidget(ui->selection_page);

  QPushButton* build_button = ui->button_box->button(QDialogButtonBox::Apply);
  build_button->setText(tr("Build"));

  // Only the standard output is shown live; the standard error is kept for the failure page.
  process.setProcessChannelMode(QProcess::SeparateChannels);
  process.setReadChannel(QProcess::StandardOutput);

  connect(build_button, &QPushButton::clicked, this, &PackageDialog::process_start);
  connect(ui->browse_button, &QPushButton::clicked, this, &PackageDialog::start_file_selection);
  connect(&process, &QProcess::finished, this, &PackageDialog::process_finished);
  connect(&process, &QProcess::errorOccurred, this, &PackageDialog::process_error);
  connect(&process, &QProcess::readyReadStandardOutput, this, &PackageDialog::handle_process_standard_output);

  // With no remembered path, the default is the quest name plus ".velmora" in the quest root, e.g.
  // root "/q/demo" and name "Demo" give "/q/demo/Demo.velmora".
  QString path = get_saved_paths().value(quest.get_root_path()).toString();
  if (path.isEmpty()) {
    path = quest.get_root_path() + '/' + quest.get_name() + ".velmora";
  }
  set_save_path(path);
}

PackageDialog::~PackageDialog() {
  stop_process();
}

QString PackageDialog::get_save_path() const {
  return save_path;
}

// Each call writes the settings at once, so the constructor's default path is stored too, even
// when no build is ever made.
void PackageDialog::set_save_path(const QString& save_path) {
  this->save_path = save_path;
  ui->save_path_field->setText(save_path);

  QVariantMap paths = get_saved_paths();
  paths.insert(quest.get_root_path(), save_path);
  EditorSettings settings;
  settings.set_value(EditorSettings::package_save_path, paths);
}

void PackageDialog::done(int result) {
  // A build still running ends with the dialog.
  stop_process();
  QDialog::done(result);
}

void PackageDialog::start_file_selection() {
  const QString path = GuiTools::get_save_file_name(this, tr("Quest package location:"), save_path,
                                                    tr("Velmora Packages (*.velmora)"));
  if (!path.isEmpty()) {
    set_save_path(path);
  }
}

void PackageDialog::process_start() {
  // Both buttons stay disabled while the archiver runs; only build_finished enables Close again.
  ui->button_box->button(QDialogButtonBox::Apply)->setEnabled(false);
  ui->button_box->button(QDialogButtonBox::Close)->setEnabled(false);
  ui->stacked_widget->setCurrentWidget(ui->ongoing_page);
  ui->output_view->setPlainText(tr("Starting...\n"));

  const QString program = QStandardPaths::findExecutable(archiver_program);
  if (program.isEmpty()) {
    show_failure("?", tr("The program '%1' was not found on the search path.").arg(archiver_program));
    return;
  }

  // The archiver writes a new archive under a free name beside the target: it
  // must not exist yet, or the archiver would try to update it.
  const QFileInfo target_info(save_path);
  // The same folder keeps the final rename on one file system. E.g. "/out/game.velmora" gives
  // "/out/.game.velmora.XXXXXX.zip", with the X's replaced by a unique suffix.
  QTemporaryFile temporary_file(target_info.absolutePath() + "/." + target_info.fileName() + ".XXXXXX.zip");
  // Otherwise the QTemporaryFile would delete the file when it goes out of scope; from here on
  // temporary_path owns the name.
  temporary_file.setAutoRemove(false);
  if (!temporary_file.open()) {
    show_failure("?", tr("Cannot write in folder '%1': %2")
                          .arg(QDir::toNativeSeparators(target_info.absolutePath()), temporary_file.errorString()));
    return;
  }
  temporary_path = temporary_file.fileName();
  temporary_file.close();
  // Only the name is kept, so that the archiver creates the archive from scratch.
  QFile::remove(temporary_path);

  // "-r" recurses, "-y" stores symbolic links as links, and "." makes the stored names relative to
  // the working directory set below.
  QStringList arguments = {"-r", "-y", temporary_path, "."};
  // A previous package kept inside the data folder must not end up in the new one.
  const QString data_path = quest.get_data_path();
  const QString absolute_target = target_info.absoluteFilePath();
  // Example: data "/q/data" and target "/q/data/out/p.velmora" give the exclusion "out/p.velmora",
  // relative like the stored names.
  if (absolute_target.startsWith(data_path + '/')) {
    arguments.prepend("-nw");  // Names below are plain names, not wildcards.
    arguments << "-x" << absolute_target.mid(data_path.size() + 1);
  }

  // The "." argument and the relative exclusion both depend on this working directory.
  process.setWorkingDirectory(data_path);
  process.start(program, arguments, QIODevice::ReadWrite);
}

void PackageDialog::handle_process_standard_output() {
  // Only whole lines are read; a partial last line stays buffered until more output arrives or
  // process_finished reads the rest.
  while (process.canReadLine()) {
    const QString line = QString::fromUtf8(process.readLine());
    // Moving the cursor to the end first makes the text append at the end even after the user
    // clicked elsewhere in the view.
    QTextCursor cursor = ui->output_view->textCursor();
    cursor.movePosition(QTextCursor::End);
    ui->output_view->setTextCursor(cursor);
    ui->output_view->insertPlainText(line);
  }
}

void PackageDialog::process_finished(int exit_code, QProcess::ExitStatus exit_status) {
  handle_process_standard_output();
  // Whatever is left without a final line break, which canReadLine never reported.
  const QByteArray rest = process.readAllStandardOutput();
  if (!rest.isEmpty()) {
    QTextCursor cursor = ui->output_view->textCursor();
    cursor.movePosition(QTextCursor::End);
    ui->output_view->setTextCursor(cursor);
    ui->output_view->insertPlainText(QString::fromUtf8(rest));
  }

  // A crash or any non-zero exit code counts as a failure, and the temporary archive is dropped so
  // the previous package stays.
  if (exit_status == QProcess::CrashExit || exit_code != 0) {
    const QString error_output = QString::fromUtf8(process.readAllStandardError());
    remove_temporary_file();
    show_failure(exit_status == QProcess::CrashExit ? tr("Crashed") : QString::number(exit_code), error_output);
    return;
  }

  // Replaces the previous package in one step (a link at the path is replaced, not followed).
  std::error_code error;
  // rename replaces an existing file at the target path; it fails across file systems, which the
  // temporary name beside the target avoids.
  std::filesystem::rename(to_native_path(temporary_path), to_native_path(save_path), error);
  if (error) {
    remove_temporary_file();
    show_failure(QString::number(exit_code),
                 tr("Cannot replace '%1': %2")
                     .arg(QDir::toNativeSeparators(save_path), QString::fromLocal8Bit(error.message().c_str())));
    return;
  }
  // The file now lives at save_path, so the name is forgotten before anything could remove it.
  temporary_path.clear();
  ui->stacked_widget->setCurrentWidget(ui->completed_page);
  build_finished();
}

void PackageDialog::process_error(QProcess::ProcessError error) {
  // A crash is reported again by finished(); a program that did not start never is.
  if (error != QProcess::FailedToStart) {
    return;
  }
  remove_temporary_file();
  show_failure("?", tr("Cannot start the program '%1': %2").arg(archiver_program, process.errorString()));
}

// "?" stands in for the exit code when the archiver never ran or never exited.
void PackageDialog::show_failure(const QString& exit_code_text, const QString& message) {
  ui->exit_code_label->setText(exit_code_text);
  ui->error_view->setPlainText(message);
  ui->stacked_widget->setCurrentWidget(ui->failed_page);
  build_finished();
}

void PackageDialog::build_finished() {
  // Build stays disabled: a second build needs a new dialog.
  ui->button_box->button(QDialogButtonBox::Close)->setEnabled(true);
}

void PackageDialog::stop_process() {
  // Disconnecting first keeps finished() and errorOccurred() from reaching this dialog while it
  // closes or is destroyed; the wait is bounded to one second.
  if (process.state() != QProcess::NotRunning) {
    process.disconnect(this);
    process.kill();
    process.waitForFinished(1000);
  }
  // Runs even when no process is running, so a temporary file from an unfinished start is removed
  // too.
  remove_temporary_file();
}

void PackageDialog::remove_temporary_file() {
  if (!temporary_path.isEmpty()) {
    QFile::remove(temporary_path);
    temporary_path.clear();
  }
}

}  // namespace VelmoraEditor
