#pragma once

#include <QDialog>

class QDialogButtonBox;
class QLabel;
class QLineEdit;

namespace VelmoraEditor {

/**
 * \brief Asks for a contour's new id.
 *
 * Refuses an empty or invalid id with an error box and stays open with the
 * text typed. Whether the id is free is the tileset model's business.
 */
class ChangeBorderSetIdDialog : public QDialog {
  Q_OBJECT

public:
  ChangeBorderSetIdDialog(const QString& border_set_id, QWidget* parent = nullptr);

  QString get_border_set_id() const;
  void set_border_set_id(const QString& border_set_id);

public slots:
  void done(int result) override;

private:
  QLabel* border_set_id_label = nullptr;
  QLineEdit* border_set_id_field = nullptr;
  QDialogButtonBox* button_box = nullptr;
};

}  // namespace VelmoraEditor
