#include "shell/quest_upgrade_folders.h"

#include "core/editor_exception.h"
#include "core/file_tools.h"

#include <QDir>
#include <QFileInfo>

namespace VelmoraEditor {

namespace {

bool exists(const QString& path) {
  const QFileInfo info(path);
  return info.exists() || info.isSymLink();
}

/** Deletes a folder tree; false when something of it is left. */
bool delete_tree(const QString& path) {
  try {
    FileTools::delete_recursive(path);
  } catch (const EditorException&) {
    // What is left is told by the caller's checks.
  }
  return !exists(path);
}

}  // namespace

QuestUpgradeFolders::QuestUpgradeFolders(const QString& root_path, const QString& format) :
  root_path(root_path),
  format(format) {
}

QString QuestUpgradeFolders::get_data_path() const {
  return root_path + "/data";
}

QString QuestUpgradeFolders::get_backup_path() const {
  return root_path + "/data." + format + ".bak";
}

QString QuestUpgradeFolders::get_failed_data_path() const {
  return root_path + "/data.err";
}

void QuestUpgradeFolders::make_backup() const {
  const QString backup_path = get_backup_path();
  FileTools::delete_recursive(backup_path);
  QString source_path = get_data_path();
  const QFileInfo data_info(source_path);
  if (data_info.isSymLink() && data_info.isDir()) {
    source_path = data_info.canonicalFilePath();
  }
  FileTools::copy_recursive(source_path, backup_path);
}

QString QuestUpgradeFolders::restore_backup() const {
  const QString data_path = get_data_path();
  const QString backup_path = get_backup_path();
  const QString failed_path = get_failed_data_path();
  QDir root(root_path);

  // The data of the failed upgrade goes aside, replacing that of an older failure.
  bool failed_data_aside = false;
  if (delete_tree(failed_path)) {
    failed_data_aside = root.rename("data", "data.err");
  }
  // Whatever could not be set aside is dropped, but only when the backup is
  // there to replace it: without the backup, the partly converted files are
  // all that is left of the quest.
  const bool backup_present = QFileInfo(backup_path).isDir();
  if (backup_present) {
    delete_tree(data_path);
  }

  const bool restored = backup_present && !exists(data_path) &&
      root.rename(QFileInfo(backup_path).fileName(), "data");
  if (restored) {
    return tr("An error occurred while upgrading the quest.\n"
              "Your quest was kept unchanged in format %1.").arg(format);
  }

  // Never tell the user that the quest is unchanged when it is not: say
  // where each set of files is.
  QString message = tr("An error occurred while upgrading the quest, and its data folder could not be restored.");
  if (QFileInfo(backup_path).isDir()) {
    message += '\n' + tr("The data files from before the upgrade (format %1) are in '%2'.").arg(format, backup_path);
  } else {
    message += '\n' + tr("The backup of the data files ('%1') is missing.").arg(backup_path);
  }
  if (failed_data_aside) {
    message += '\n' + tr("The partly converted data files are in '%1'.").arg(failed_path);
  } else if (exists(data_path)) {
    message += '\n' + tr("The partly converted data files are in '%1'.").arg(data_path);
  }
  return message;
}

}  // namespace VelmoraEditor
