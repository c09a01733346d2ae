#pragma once

#include "core/new_quest_builder.h"

#include <QDialog>
#include <QString>

#include <memory>

namespace VelmoraEditor {

namespace Ui {
class NewQuestDialog;
}

/**
 * \brief The three-page wizard that chooses the title, the folder and the
 * initial contents of a new quest.
 *
 * It creates nothing: the caller builds the quest from the configuration
 * once the wizard is accepted.
 */
class NewQuestDialog : public QDialog {
  Q_OBJECT

public:
  explicit NewQuestDialog(const QString& initial_directory, QWidget* parent = nullptr);
  ~NewQuestDialog() override;

  /** The choices; meaningful once the dialog was accepted. */
  const NewQuestBuilder::NewQuestConfig& get_new_quest_config() const;

private:
  enum Page { TITLE_PAGE = 0, DIRECTORY_PAGE = 1, CONTENTS_PAGE = 2 };

  void update_page_buttons();
  void update_next_button();
  bool next_button_enabled(int page) const;
  void update_config(int page);
  void initialize_from_config(int page);
  bool confirm_non_empty_dir();

  void on_quest_title_changed();
  void on_quest_path_changed();
  void on_browse_button_clicked();
  void on_contents_mode_changed();

  void next_step();
  void back_step();
  void page_entered(int page);

  std::unique_ptr<Ui::NewQuestDialog> ui;
  NewQuestBuilder::NewQuestConfig config;
  QString initial_directory;
};

}  // namespace VelmoraEditor
