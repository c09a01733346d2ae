#pragma once

#include "core/quest_database.h"

#include <QDialog>

class QLabel;
class QLineEdit;

namespace VelmoraEditor {

/** Asks the author and licence of one or several files. Nothing is checked. */
class ChangeFileInfoDialog : public QDialog {
  Q_OBJECT

public:
  explicit ChangeFileInfoDialog(QWidget* parent = nullptr);

  QString get_message() const;
  void set_message(const QString& message);
  QuestDatabase::FileInfo get_file_info() const;
  /** Fills both fields and selects the whole author. */
  void set_file_info(const QuestDatabase::FileInfo& info);

private:
  QLabel* message_label = nullptr;
  QLineEdit* author_field = nullptr;
  QLineEdit* license_field = nullptr;
};

}  // namespace VelmoraEditor
