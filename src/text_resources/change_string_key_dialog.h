#pragma once

#include "text_resources/change_key_dialog.h"

namespace VelmoraEditor {

class StringsModel;

/**
 * \brief Asks the new key of a string, or the new prefix of every string whose key is covered by a key.
 *
 * Refuses to close on an invalid key or on a key that the edited language has.
 */
class ChangeStringKeyDialog : public ChangeKeyDialog {
  Q_OBJECT

public:
  /**
   * \param prefix Whether the prefix box is ticked at first.
   * \param prefix_changeable Whether the user may tick or clear it.
   */
  ChangeStringKeyDialog(const StringsModel& model, const QString& key, bool prefix, bool prefix_changeable,
                        QWidget* parent = nullptr);

  QString get_string_key() const;
  void set_string_key(const QString& key);
};

}  // namespace VelmoraEditor
