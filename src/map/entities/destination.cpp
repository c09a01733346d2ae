/*
 * Sets up a destination with origin (8, 13), four directions, and no direction allowed meaning the
 * hero keeps its direction. It is drawn from a single image file, with a main image and one image
 * per direction. New destinations are named "destination".
 */
#include "map/entities/destination.h"

namespace VelmoraEditor {

Destination::Destination(MapModel& map, const EntityIndex& index) :
  EntityModel(map, index, EntityType::DESTINATION) {
  set_origin(QPoint(8, 13));
  set_num_directions(4);
  set_no_direction_allowed(true);
  set_no_direction_text(tr("Keep the same direction"));
  DrawImageInfo info;
  const QString file_name = ":/images/entity_destination_all.png";
  info.main_image = { file_name, QRect(0, 0, 128, 128), QPixmap() };
  for (int direction = 0; direction < 4; ++direction) {
    // Direction d uses the 128 x 128 square at x = 128 (d + 1), so direction 0 sits just right of
    // the main image at x = 0.
    info.images_by_direction.append({ file_name, QRect(128 * (direction + 1), 0, 128, 128), QPixmap() });
  }
  info.scale = 8.0;
  set_draw_image_info(info);
}

bool Destination::get_update_teletransporters() const {
  return update_teletransporters;
}

void Destination::set_update_teletransporters(bool update) {
  update_teletransporters = update;
}

void Destination::set_initial_values() {
  // The base values are set first, and the name is set after them.
  EntityModel::set_initial_values();
  // The map makes it unique when the entity is added ("destination_2").
  set_name("destination");
}

}  // namespace VelmoraEditor
