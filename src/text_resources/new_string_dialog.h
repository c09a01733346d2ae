#pragma once

#include <QDialog>
#include <QString>

class QLineEdit;

namespace VelmoraEditor {

class StringsModel;

/**
 * \brief Asks the key and the value of a new string.
 *
 * Refuses to close until the key is valid and free in the edited language and
 * the value is not empty. It changes nothing itself.
 */
class NewStringDialog : public QDialog {
  Q_OBJECT

public:
  NewStringDialog(const StringsModel& model, const QString& key, const QString& value,
                  QWidget* parent = nullptr);

  QString get_string_key() const;
  void set_string_key(const QString& key);
  QString get_string_value() const;
  void set_string_value(const QString& value);

public slots:
  void done(int result) override;

private:
  const StringsModel& model;
  QLineEdit* string_key_field;
  QLineEdit* string_value_field;
};

}  // namespace VelmoraEditor
