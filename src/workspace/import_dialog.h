#pragma once

#include "core/quest.h"

#include <QDialog>
#include <QFileInfo>
#include <QList>
#include <QMap>
#include <QMessageBox>
#include <QPair>
#include <QString>

#include <functional>
#include <memory>

namespace VelmoraEditor {

namespace Ui {
class ImportDialog;
}

/**
 * \brief Copies files and folders from another quest into the open quest.
 *
 * Each copy takes the author and licence that the source quest records for
 * it, and each resource element copied is declared in the open quest with its
 * description. The source quest is only read.
 */
class ImportDialog : public QDialog {
  Q_OBJECT

public:
  /**
   * \brief Answers a conflict prompt instead of showing it (tests): returns
   * the button chosen and sets whether the choice applies to the remaining
   * items.
   */
  using OverwriteConfirmationHandler =
      std::function<QMessageBox::StandardButton(const QString& title, const QString& text,
                                                const QString& check_box_text, bool allow_rename,
                                                bool& apply_to_all)>;

  ImportDialog(Quest& quest, QWidget* parent = nullptr);
  ~ImportDialog() override;

  Quest& get_source_quest();
  Quest& get_destination_quest();

  void done(int result) override;

  QString source_to_destination_path(const QString& path) const;
  /** Appends the paths under a source path (itself included) that the open quest lacks. */
  void find_source_paths_not_in_destination_quest(const QString& path, QList<QString>& paths);

  /**
   * \brief Imports a file or a folder of the source quest.
   *
   * The flag says whether a conflict prompt offers to apply its answer to
   * the remaining items.
   * \return false when the user cancelled.
   * \throws EditorException on errors, including a path outside the source quest.
   */
  bool import_path(const QString& path, bool apply_to_all_allowed);
  bool import_dir(const QFileInfo& source_info, bool apply_to_all_allowed);
  bool import_file(const QFileInfo& source_info, bool apply_to_all_allowed);
  /** Records for a copy the author and licence of its source, or of its nearest folder that has some. */
  void import_path_meta_information(const QString& source_path, const QString& destination_path);
  /** Declares a copied resource element with its source's description. */
  void import_resource_element(const QString& source_path, const QString& destination_path);

  static QMessageBox::StandardButton prompt_overwrite_confirmation(const QString& title, const QString& text,
                                                                   const QString& check_box_text,
                                                                   bool allow_rename, bool& apply_to_all);
  /** An empty handler brings the real prompt back. */
  static void set_overwrite_confirmation_handler(const OverwriteConfirmationHandler& handler);

signals:
  void destination_quest_rename_file_requested(Quest& quest, const QString& path);

public slots:
  void browse_source_quest();
  void source_quest_root_path_changed();
  void source_quest_selected_path_changed();
  void update_find_missing_button();
  void find_missing_button_triggered();
  void update_import_button();
  void import_button_triggered();
  void select_recently_created_paths();

private:

  QString get_destination_path(const QString& source_path) const;
  QString get_renamed_path(const QString& destination_path);
  QString follow_renamed_element(const QString& destination_path) const;
  void reset_source_quest();

  std::unique_ptr<Ui::ImportDialog> ui;
  Quest source_quest;
  Quest& destination_quest;
  QMessageBox::StandardButton file_conflict_choice = QMessageBox::Cancel;
  QMessageBox::StandardButton dir_conflict_choice = QMessageBox::Cancel;
  QList<QString> recently_created_paths;
  // Elements given a free id in this import, so that their other files follow: (type, old id) -> new id.
  QMap<QPair<int, QString>, QString> renamed_elements;
};

}  // namespace VelmoraEditor
