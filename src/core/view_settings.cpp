/*
 * Holds one editor's zoom, grid, layer and entity-type visibility state, all in memory. Each
 * setter compares the new value with the stored one, stores it and emits a signal only on a real
 * change. The grid size, style and colour signals are withheld while the grid is hidden. Changing
 * the layer range emits the range first, then clears locks and visibility without signals, and
 * emits one visibility signal per layer that shows again.
 */
#include "core/view_settings.h"

#include <algorithm>

namespace VelmoraEditor {

ViewSettings::ViewSettings(QObject* parent) : QObject(parent) {
  // Every entity type starts visible; no signal is sent because nothing is connected yet.
  const QList<EntityType> entity_types = EnumTraits<EntityType>::get_values();
  visible_entity_types.insert(entity_types.begin(), entity_types.end());
}

double ViewSettings::get_zoom() const {
  return zoom;
}

/**
 * The zoom is clamped to the supported range; asking again for a value that
 * clamps to the stored zoom changes nothing and emits nothing. The signal
 * carries the stored zoom.
 */
void ViewSettings::set_zoom(double zoom) {
  // Example: 10 becomes 4.0 and 0.1 becomes 0.25.
  const double clamped = zoom_bounds.apply(zoom);
  if (clamped == this->zoom) {
    return;
  }
  this->zoom = clamped;
  emit zoom_changed(clamped);
}

bool ViewSettings::is_grid_visible() const {
  return grid_visible;
}

void ViewSettings::set_grid_visible(bool grid_visible) {
  if (grid_visible == this->grid_visible) {
    return;
  }
  this->grid_visible = grid_visible;
  emit grid_visibility_changed(grid_visible);
}

QSize ViewSettings::get_grid_size() const {
  return grid_size;
}

/**
 * A size below 1 in a direction is stored as 1: snapping divides by the grid
 * size and the grid drawing steps by it.
 */
void ViewSettings::set_grid_size(const QSize& size) {
  // Example: (0, 20) is stored as (1, 20).
  const QSize valid_size(std::max(1, size.width()), std::max(1, size.height()));
  if (valid_size == grid_size) {
    return;
  }
  grid_size = valid_size;
  // A hidden grid is read again when it shows.
  if (grid_visible) {
    emit grid_size_changed(grid_size);
  }
}

GridStyle ViewSettings::get_grid_style() const {
  return grid_style;
}

void ViewSettings::set_grid_style(GridStyle style) {
  if (style == grid_style) {
    return;
  }
  grid_style = style;
  if (grid_visible) {
    emit grid_style_changed(style);
  }
}

QColor ViewSettings::get_grid_color() const {
  return grid_color;
}

void ViewSettings::set_grid_color(const QColor& color) {
  // An invalid colour is ignored, so the grid always keeps a drawable colour.
  if (!color.isValid() || color == grid_color) {
    return;
  }
  grid_color = color;
  if (grid_visible) {
    emit grid_color_changed(color);
  }
}

void ViewSettings::get_layer_range(int& min_layer, int& max_layer) const {
  min_layer = this->min_layer;
  max_layer = this->max_layer;
}

/**
 * An empty range is always stored as (0, -1). A new range forgets the locked
 * and visible layers and then shows each of its layers.
 */
void ViewSettings::set_layer_range(int min_layer, int max_layer) {
  // Example: (3, 1) becomes (0, -1).
  if (max_layer < min_layer) {
    min_layer = 0;
    max_layer = -1;
  }
  if (min_layer == this->min_layer && max_layer == this->max_layer) {
    return;
  }
  this->min_layer = min_layer;
  this->max_layer = max_layer;
  // Listeners hear the new range before any visibility signal for its layers.
  emit layer_range_changed(min_layer, max_layer);

  // Locks are cleared without layer_locking_changed, while show_all_layers below emits one
  // visibility signal per layer.
  locked_layers.clear();
  visible_layers.clear();
  show_all_layers();
}

bool ViewSettings::is_layer_locked(int layer) const {
  return locked_layers.count(layer) != 0;
}

void ViewSettings::set_layer_locked(int layer, bool locked) {
  // insert().second and a non-zero erase() are true only on a change, so repeated calls emit
  // nothing.
  const bool changed = locked ? locked_layers.insert(layer).second : locked_layers.erase(layer) != 0;
  if (changed) {
    emit layer_locking_changed(layer, locked);
  }
}

bool ViewSettings::is_layer_visible(int layer) const {
  return visible_layers.count(layer) != 0;
}

void ViewSettings::set_layer_visible(int layer, bool visible) {
  const bool changed = visible ? visible_layers.insert(layer).second : visible_layers.erase(layer) != 0;
  if (changed) {
    emit layer_visibility_changed(layer, visible);
  }
}

void ViewSettings::show_all_layers() {
  // For the empty range (0, -1) the loop does not run.
  for (int layer = min_layer; layer <= max_layer; ++layer) {
    set_layer_visible(layer, true);
  }
}

void ViewSettings::hide_all_layers() {
  for (int layer = min_layer; layer <= max_layer; ++layer) {
    set_layer_visible(layer, false);
  }
}

bool ViewSettings::are_traversables_visible() const {
  return traversables_visible;
}

void ViewSettings::set_traversables_visible(bool traversables_visible) {
  if (traversables_visible == this->traversables_visible) {
    return;
  }
  this->traversables_visible = traversables_visible;
  emit traversables_visibility_changed(traversables_visible);
}

bool ViewSettings::are_obstacles_visible() const {
  return obstacles_visible;
}

void ViewSettings::set_obstacles_visible(bool obstacles_visible) {
  if (obstacles_visible == this->obstacles_visible) {
    return;
  }
  this->obstacles_visible = obstacles_visible;
  emit obstacles_visibility_changed(obstacles_visible);
}

bool ViewSettings::is_entity_type_visible(EntityType entity_type) const {
  return visible_entity_types.count(entity_type) != 0;
}

void ViewSettings::set_entity_type_visible(EntityType entity_type, bool visible) {
  // Works the same way as the layer sets: only an actual insertion or removal emits.
  const bool changed = visible ? visible_entity_types.insert(entity_type).second
                               : visible_entity_types.erase(entity_type) != 0;
  if (changed) {
    emit entity_type_visibility_changed(entity_type, visible);
  }
}

void ViewSettings::show_all_entity_types() {
  // Only the types whose visibility actually changes emit a signal.
  for (EntityType entity_type : EnumTraits<EntityType>::get_values()) {
    set_entity_type_visible(entity_type, true);
  }
}

void ViewSettings::hide_all_entity_types() {
  for (EntityType entity_type : EnumTraits<EntityType>::get_values()) {
    set_entity_type_visible(entity_type, false);
  }
}

}  // namespace VelmoraEditor
