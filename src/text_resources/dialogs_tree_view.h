#pragma once

#include "text_resources/key_tree_view.h"

namespace VelmoraEditor {

class DialogsModel;

/** The tree of dialog ids of the dialogs tab, without header. */
class DialogsTreeView : public KeyTreeView {
  Q_OBJECT

public:
  explicit DialogsTreeView(QWidget* parent = nullptr);

  void set_model(DialogsModel& model);

signals:
  void create_dialog_requested();
  void duplicate_dialog_requested();
  void set_dialog_id_requested();
  void delete_dialog_requested();
};

}  // namespace VelmoraEditor
