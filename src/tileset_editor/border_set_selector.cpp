/*
 * Fills a combo box with the contours of one tileset, read through a tileset model that the
 * selector owns. set_tileset_id replaces that model and connects its file signals to build, which
 * refills the list from it and keeps the current contour when it can. Replacing or resetting the
 * model destroys the old one, and with it the connections made to it.
 */
#include "tileset_editor/border_set_selector.h"
#include "core/editor_exception.h"
#include "models/tileset_model.h"

#include <QIcon>

namespace VelmoraEditor {

BorderSetSelector::BorderSetSelector(QWidget* parent) : QComboBox(parent) {
  setIconSize(QSize(24, 24));
}

BorderSetSelector::~BorderSetSelector() = default;

void BorderSetSelector::set_tileset_id(Quest& quest, const QString& tileset_id) {
  if (tileset_id.isEmpty()) {
    // A map without tileset: no border set to offer, and no file to read.
    tileset.reset();
    build();
    return;
  }
  std::unique_ptr<TilesetModel> new_tileset;
  try {
    // The new model is built aside first, so the member is only ever replaced by a model that
    // loaded.
    new_tileset = std::make_unique<TilesetModel>(quest, tileset_id);
  } catch (const EditorException&) {
    // On failure the previous tileset is dropped too, and the list emptied, before the exception
    // goes on.
    tileset.reset();
    build();
    throw;
  }
  tileset = std::move(new_tileset);
  connect(tileset.get(), &TilesetModel::tileset_data_file_changed, this, &BorderSetSelector::build);
  connect(tileset.get(), &TilesetModel::tileset_image_file_reloaded, this, &BorderSetSelector::build);
  build();
}

QString BorderSetSelector::get_tileset_id() const {
  return tileset == nullptr ? QString() : tileset->get_tileset_id();
}

QString BorderSetSelector::get_selected_border_set_id() const {
  return currentData().toString();
}

void BorderSetSelector::set_selected_border_set_id(const QString& border_set_id) {
  const int index = findData(border_set_id, Qt::UserRole, Qt::MatchExactly | Qt::MatchCaseSensitive);
  if (index != -1) {
    setCurrentIndex(index);
  }
}

void BorderSetSelector::build() {
  // Read before clear(), which leaves no current item.
  const QString current_id = get_selected_border_set_id();
  clear();
  if (tileset == nullptr) {
    return;
  }

  const QStringList border_set_ids = tileset->get_border_set_ids();
  for (const QString& border_set_id : border_set_ids) {
    addItem(QIcon(tileset->get_border_set_icon(border_set_id)), border_set_id, border_set_id);
  }
  // Adding to an empty combo box makes the first item current, so a remembered id that no longer
  // exists leaves the first contour selected. With nothing remembered the first id is asked for
  // explicitly; value(0) of an empty list is an empty string, which matches no item.
  set_selected_border_set_id(current_id.isEmpty() ? border_set_ids.value(0) : current_id);
}

}  // namespace VelmoraEditor
