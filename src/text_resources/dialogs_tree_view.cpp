/*
 * Adapts the generic key tree view to dialogs. It gives KeyTreeView the four context action labels
 * and hides the header. It then re-emits the base's create, duplicate, change-key and delete
 * requests as dialog signals.
 */
#include "text_resources/dialogs_tree_view.h"

#include "text_resources/dialogs_model.h"

namespace VelmoraEditor {

DialogsTreeView::DialogsTreeView(QWidget* parent) :
  KeyTreeView({ tr("New dialog..."), tr("Duplicate dialog(s)..."), tr("Change id..."), tr("Delete...") }, parent) {
  setHeaderHidden(true);
  connect(this, &KeyTreeView::create_requested, this, &DialogsTreeView::create_dialog_requested);
  connect(this, &KeyTreeView::duplicate_requested, this, &DialogsTreeView::duplicate_dialog_requested);
  connect(this, &KeyTreeView::change_key_requested, this, &DialogsTreeView::set_dialog_id_requested);
  connect(this, &KeyTreeView::delete_requested, this, &DialogsTreeView::delete_dialog_requested);
}

// Passes the model's address to the base view.
void DialogsTreeView::set_model(DialogsModel& model) {
  set_key_model(&model);
}

}  // namespace VelmoraEditor
