#pragma once

#include <QCoreApplication>
#include <QString>

namespace VelmoraEditor {

/**
 * \brief The folders of a quest upgrade, beside the data folder: the backup
 * "data.<format>.bak" made before the upgrade scripts run, and "data.err",
 * which receives the data of an upgrade that failed.
 */
class QuestUpgradeFolders {
  Q_DECLARE_TR_FUNCTIONS(QuestUpgradeFolders)

public:
  /** A quest root and its format without patch number ("1.6"). */
  QuestUpgradeFolders(const QString& root_path, const QString& format);

  QString get_data_path() const;
  QString get_backup_path() const;
  QString get_failed_data_path() const;

  /**
   * \brief Copies the data folder to the backup folder, replacing an older
   * backup of the same format.
   *
   * The content is copied even when the data folder is a link, so that the
   * backup never shares the files that the upgrade changes.
   * \throws EditorException when the copy fails.
   */
  void make_backup() const;

  /**
   * \brief After a failed upgrade: sets the data aside as "data.err" and
   * brings the backup back as "data".
   * \return The message that tells the user where the data files are: the
   * quest unchanged, or, when the backup could not be restored, the folders
   * that hold the files from before the upgrade and the partly converted ones.
   */
  QString restore_backup() const;

private:
  QString root_path;
  QString format;
};

}  // namespace VelmoraEditor
