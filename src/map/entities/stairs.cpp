/*
 * Stairs take their picture from one sheet, picked by subtype and built again when the subtype
 * changes; they face one of four directions and block the way.
 */
#include "map/entities/stairs.h"

namespace VelmoraEditor {

Stairs::Stairs(MapModel& map, const EntityIndex& index) :
  EntityModel(map, index, EntityType::STAIRS) {
  set_num_directions(4);
  set_traversable(false);
  set_existing_subtypes({
      { "0", tr("Spiral staircase (going upstairs)") },
      { "1", tr("Spiral staircase (going downstairs)") },
      { "2", tr("Straight staircase (going upstairs)") },
      { "3", tr("Straight staircase (going downstairs)") },
      { "4", tr("Platform stairs (same map)") },
  });
}

void Stairs::update_drawing_info() {
  // A subtype that is no number draws as the first one.
  const int subtype = get_subtype().toInt(nullptr, 10);
  DrawImageInfo info;
  // Subtype 2 facing direction 1 takes QRect(256, 128, 128, 128): the column comes from the
  // subtype, the row from the direction.
  for (int direction = 0; direction < 4; ++direction) {
    info.images_by_direction.append(
        { ":/images/entity_stairs_all.png", QRect(128 * subtype, 128 * direction, 128, 128), QPixmap() });
  }
  info.scale = 8.0;
  set_draw_image_info(info);
}

void Stairs::notify_field_changed(const QString& key, const QVariant& value) {
  EntityModel::notify_field_changed(key, value);
  // A change of direction needs no rebuild, since all four rows are already in
  // images_by_direction.
  if (key == "subtype") {
    update_drawing_info();
  }
}

}  // namespace VelmoraEditor
