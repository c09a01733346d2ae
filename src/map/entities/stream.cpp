/*
 * A stream has eight directions, each drawn from its own 64 x 64 cell of one sheet; direction 3
 * takes QRect(192, 0, 64, 64).
 */
#include "map/entities/stream.h"

namespace VelmoraEditor {

Stream::Stream(MapModel& map, const EntityIndex& index) :
  EntityModel(map, index, EntityType::STREAM) {
  set_origin(QPoint(8, 13));
  set_num_directions(8);
  DrawImageInfo info;
  for (int direction = 0; direction < 8; ++direction) {
    info.images_by_direction.append(
        { ":/images/entity_stream_all.png", QRect(64 * direction, 0, 64, 64), QPixmap() });
  }
  info.scale = 4.0;
  set_draw_image_info(info);
}

}  // namespace VelmoraEditor
