#pragma once

#include "core/quest_database.h"

#include <QDialog>

class QLineEdit;

namespace VelmoraEditor {

/**
 * \brief Asks the name, author and licence of a new folder ("" as file
 * type), Lua script ("lua") or GLSL file ("glsl").
 *
 * The author, and for a file the licence, are remembered in the settings
 * when OK is pressed, even when the name is then refused.
 */
class NewElementDialog : public QDialog {
  Q_OBJECT

public:
  explicit NewElementDialog(const QString& file_type, QWidget* parent = nullptr);

  QString get_file_type() const;
  QString get_element_id() const;
  void set_element_id(const QString& name);
  QuestDatabase::FileInfo get_file_info() const;

public slots:
  void done(int result) override;

private:
  QString file_type;
  QLineEdit* name_field = nullptr;
  QLineEdit* author_field = nullptr;
  QLineEdit* license_field = nullptr;
};

}  // namespace VelmoraEditor
