#pragma once

#include "core/quest_database.h"

#include <velmora/resource_type.h>

#include <QDialog>

class QCheckBox;
class QDialogButtonBox;
class QFormLayout;
class QLabel;
class QLineEdit;

namespace VelmoraEditor {

using ResourceType = Velmora::ResourceType;

/**
 * \brief Asks the id, description, author and licences of a new resource
 * element, and whether its script starts with default code.
 *
 * The author, licences and the default-code choice are remembered in the
 * settings when OK is pressed, even when the id is then refused.
 */
class NewResourceElementDialog : public QDialog {
  Q_OBJECT

public:
  explicit NewResourceElementDialog(ResourceType resource_type, QWidget* parent = nullptr);

  ResourceType get_resource_type() const;
  QString get_element_id() const;
  void set_element_id(const QString& element_id);
  QString get_element_description() const;
  /**
   * \brief Fills the description; with an id that names an element (not a
   * folder prefix ending with "/"), the description gets the focus, selected.
   */
  void set_element_description(const QString& description);
  QuestDatabase::FileInfo get_data_file_info() const;
  QuestDatabase::FileInfo get_script_file_info() const;

public slots:
  void done(int result) override;

private:
  void update_ok_button();

  ResourceType resource_type;
  QLineEdit* id_field = nullptr;
  QLineEdit* description_field = nullptr;
  QCheckBox* default_code_check_box = nullptr;
  QLineEdit* author_field = nullptr;
  QLineEdit* data_license_field = nullptr;    // Null when the type has no data file.
  QLineEdit* script_license_field = nullptr;  // Null when the type has no script.
  QDialogButtonBox* button_box = nullptr;
};

}  // namespace VelmoraEditor
