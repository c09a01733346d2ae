#include "text_resources/in_place_editors.h"

#include <QAbstractItemView>

namespace VelmoraEditor {

void InPlaceEditors::opened(const QModelIndex& index) {
  if (!cells.contains(index)) {
    cells.append(index);
  }
}

bool InPlaceEditors::holds(const QAbstractItemView& view, const QWidget* editor) {
  // Cells whose row went, or whose editor closed, are forgotten on the way.
  bool found = false;
  for (auto it = cells.begin(); it != cells.end();) {
    const QWidget* cell_editor = it->isValid() ? view.indexWidget(*it) : nullptr;
    if (cell_editor == nullptr) {
      it = cells.erase(it);
      continue;
    }
    found = found || cell_editor == editor;
    ++it;
  }
  return found;
}

}  // namespace VelmoraEditor
