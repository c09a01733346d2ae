/*
 * A wall is a freely resizable shape in 8-pixel steps; a new one stops every kind of entity, and
 * its traversability follows only its "stops_hero" field.
 */
#include "map/entities/wall.h"

namespace VelmoraEditor {

Wall::Wall(MapModel& map, const EntityIndex& index) :
  EntityModel(map, index, EntityType::WALL) {
  set_base_size(QSize(8, 8));
  set_resize_mode(ResizeMode::FREE);
  set_draw_shape_info(
      EntityDrawing::make_shape(QColor(), QColor(240, 142, 142), ":/images/entity_wall_resizable.png", true));
}

void Wall::notify_field_changed(const QString& key, const QVariant& value) {
  EntityModel::notify_field_changed(key, value);
  if (key == "stops_hero") {
    // Stopping the hero makes it an obstacle; the other stops_ fields change nothing here.
    set_traversable(!value.toBool());
  }
}

void Wall::set_initial_values() {
  EntityModel::set_initial_values();
  for (const char* key : { "stops_hero", "stops_npcs", "stops_enemies", "stops_blocks", "stops_projectiles" }) {
    set_field(key, true);
  }
}

}  // namespace VelmoraEditor
