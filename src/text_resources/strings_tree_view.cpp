/*
 * Adapts the generic key tree to string keys: the base gets the texts of its four actions, and
 * each of its generic requests is re-emitted as the matching string signal, so users of this view
 * only see string requests.
 */
#include "text_resources/strings_tree_view.h"

#include "text_resources/strings_model.h"

namespace VelmoraEditor {

StringsTreeView::StringsTreeView(QWidget* parent) :
  KeyTreeView({ tr("New string..."), tr("Duplicate string(s)..."), tr("Change key..."), tr("Delete...") }, parent) {
  connect(this, &KeyTreeView::create_requested, this, &StringsTreeView::create_string_requested);
  connect(this, &KeyTreeView::duplicate_requested, this, &StringsTreeView::duplicate_string_requested);
  connect(this, &KeyTreeView::change_key_requested, this, &StringsTreeView::set_string_key_requested);
  connect(this, &KeyTreeView::delete_requested, this, &StringsTreeView::delete_string_requested);
}

// The strings model is handed to the base tree as its key model.
void StringsTreeView::set_model(StringsModel* model) {
  set_key_model(model);
}

}  // namespace VelmoraEditor
