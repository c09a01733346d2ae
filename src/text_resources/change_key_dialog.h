#pragma once

#include <QDialog>
#include <QString>

class QCheckBox;
class QLabel;
class QLineEdit;

namespace VelmoraEditor {

class KeyTreeModel;

/**
 * \brief What the dialogs that ask for a new dialog id or string key share.
 *
 * Asks the new key of one key, or the new prefix of every key covered by it;
 * refuses to close on an invalid key or on a key that is taken. It changes
 * nothing itself: the editor reads the results once it is accepted.
 */
class ChangeKeyDialog : public QDialog {
  Q_OBJECT

public:
  bool get_prefix() const;
  void set_prefix(bool prefix);

public slots:
  void done(int result) override;

protected:
  /** The words of a kind of key; the object names are those of the form's fields. */
  struct Form {
    QString title;
    QString label_name;
    QString field_name;
    QString label;             ///< The question for one key, with %1 for the key.
    QString prefix_label;      ///< The question for the keys covered by a prefix.
    QString prefix_check_box;  ///< The text of the check box.
    QString invalid_key;       ///< The refusal of an invalid key, with %1 for it.
    QString key_exists;        ///< The refusal of a key that exists, with %1 for it.
  };

  ChangeKeyDialog(const KeyTreeModel& model, const QString& key, bool prefix, bool prefix_changeable,
                  const Form& form, QWidget* parent);

  QString get_key() const;
  void set_key(const QString& key);

private:
  const KeyTreeModel& model;
  const QString key;
  const QString invalid_key_message;
  const QString key_exists_message;
  QLabel* label;
  QLineEdit* key_field;
  QCheckBox* prefix_field;
};

}  // namespace VelmoraEditor
