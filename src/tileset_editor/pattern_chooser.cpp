/*
 * A push button whose text is a pattern id and whose icon is that pattern's picture in the tileset
 * given to set_tileset. Each change of the id or of the tileset goes through update_icon. A click
 * opens a PatternPickerDialog on the same tileset and applies the choice through set_pattern_id,
 * the only place that emits pattern_id_changed.
 */
#include "tileset_editor/pattern_chooser.h"

#include "models/tileset_model.h"
#include "tileset_editor/pattern_picker_dialog.h"

namespace VelmoraEditor {

PatternChooser::PatternChooser(QWidget* parent) : QPushButton(parent) {
  setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
  setIconSize(QSize(32, 32));
  // No tileset yet, so this sets the generic tile icon.
  update_icon();
  connect(this, &PatternChooser::clicked, this, &PatternChooser::pick_pattern_requested);
}

void PatternChooser::set_tileset(TilesetModel* tileset) {
  this->tileset = tileset;
  update_icon();
}

QString PatternChooser::get_pattern_id() const {
  return text();
}

void PatternChooser::set_pattern_id(const QString& pattern_id) {
  // Setting the id it already has changes nothing and emits nothing.
  if (pattern_id == text()) {
    return;
  }
  setText(pattern_id);
  update_icon();
  emit pattern_id_changed(pattern_id);
}

void PatternChooser::update_icon() {
  if (tileset == nullptr) {
    setIcon(QIcon(":/images/entity_tile.png"));
    return;
  }
  const int index = tileset->id_to_index(text());
  // An id the tileset does not have, the empty one included, shows the missing-tile icon.
  if (index == -1) {
    setIcon(QIcon(":/images/entity_tile_missing.png"));
    return;
  }
  setIcon(tileset->get_pattern_icon(index));
}

void PatternChooser::pick_pattern_requested() {
  if (tileset == nullptr) {
    return;
  }
  // The model is usually shared: every view of it shows the current pattern selected.
  tileset->set_selected_index(tileset->id_to_index(text()));

  PatternPickerDialog dialog(*tileset);
  if (dialog.exec() != QDialog::Accepted) {
    return;
  }
  const QString pattern_id = dialog.get_pattern_id();
  // An accepted dialog without a single selected pattern gives an empty id, which keeps the
  // current one.
  if (!pattern_id.isEmpty()) {
    set_pattern_id(pattern_id);
  }
}

}  // namespace VelmoraEditor
