#pragma once

#include <QDialog>

#include <memory>

namespace VelmoraEditor {

namespace Ui {
class InputDialogWithCheckBox;
}

/**
 * \brief A dialog asking for one text value, with a check box that can be
 * bound to a boolean setting.
 *
 * Accepting with an empty value shows an error box and keeps the dialog
 * open; the message fits what is asked (set_empty_value_message()).
 */
class InputDialogWithCheckBox : public QDialog {
  Q_OBJECT

public:
  InputDialogWithCheckBox(const QString& title, const QString& label, const QString& check_box_text,
                          const QString& value, QWidget* parent = nullptr);
  ~InputDialogWithCheckBox() override;

  QString get_value() const;
  void set_value(const QString& value);
  bool is_checked() const;
  void set_checked(bool checked);
  QString get_check_box_setting() const;
  /** Binds the check box to a boolean setting (loaded now, stored when accepted); empty unbinds. */
  void set_check_box_setting(const QString& key);
  QString get_empty_value_message() const;
  void set_empty_value_message(const QString& message);

public slots:
  void done(int result) override;

private:
  std::unique_ptr<Ui::InputDialogWithCheckBox> ui;
  QString check_box_setting;
  QString empty_value_message;
};

}  // namespace VelmoraEditor
