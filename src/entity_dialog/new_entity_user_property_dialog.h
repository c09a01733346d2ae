#pragma once

#include <QDialog>
#include <QString>

#include <utility>

class QDialogButtonBox;
class QLabel;
class QLineEdit;

namespace VelmoraEditor {

/**
 * \brief Asks for the key and the value of a new user property of an entity.
 *
 * Accepting with a key that the engine does not allow shows an error and
 * keeps the dialog open; whether the key is already taken is the caller's
 * check.
 */
class NewEntityUserPropertyDialog : public QDialog {
  Q_OBJECT

public:
  NewEntityUserPropertyDialog(const QString& key, const QString& value, QWidget* parent = nullptr);

  /** The key and the value as typed. */
  std::pair<QString, QString> get_property() const;
  void set_property(const std::pair<QString, QString>& property);

public slots:
  void done(int result) override;

private:
  QLabel* property_key_label;
  QLineEdit* property_key_field;
  QLabel* property_value_label;
  QLineEdit* property_value_field;
  QDialogButtonBox* button_box;
};

}  // namespace VelmoraEditor
