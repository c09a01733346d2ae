#pragma once

#include <velmora/resource_type.h>

#include <QDialog>

class QCheckBox;
class QLabel;
class QLineEdit;

namespace VelmoraEditor {

class Quest;

using ResourceType = Velmora::ResourceType;

/**
 * \brief Asks the new id of a resource element, and for the types that other
 * files refer to, whether those references are to be updated.
 *
 * Only the form of the id is checked; the caller looks for a clash.
 */
class ChangeResourceIdDialog : public QDialog {
  Q_OBJECT

public:
  ChangeResourceIdDialog(const Quest& quest, ResourceType resource_type, const QString& old_element_id,
                         QWidget* parent = nullptr);

  QString get_element_id() const;
  void set_element_id(const QString& element_id);
  bool get_update_references() const;
  void set_update_references(bool update_references);

public slots:
  void done(int result) override;

private:
  QLabel* label = nullptr;
  QLineEdit* id_field = nullptr;
  QCheckBox* update_references_check_box = nullptr;
  bool has_references = false;  // Whether other files can refer to this type.
};

}  // namespace VelmoraEditor
