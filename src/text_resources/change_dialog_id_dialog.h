#pragma once

#include "text_resources/change_key_dialog.h"

namespace VelmoraEditor {

class DialogsModel;

/**
 * \brief Asks the new id of a dialog, or the new prefix of every dialog whose id is covered by an id.
 *
 * Refuses to close on an invalid id or on an id that the edited language has.
 */
class ChangeDialogIdDialog : public ChangeKeyDialog {
  Q_OBJECT

public:
  /**
   * \param prefix Whether the prefix box is ticked at first.
   * \param prefix_changeable Whether the user may tick or clear it.
   */
  ChangeDialogIdDialog(const DialogsModel& model, const QString& id, bool prefix, bool prefix_changeable,
                       QWidget* parent = nullptr);

  QString get_dialog_id() const;
  void set_dialog_id(const QString& id);
};

}  // namespace VelmoraEditor
