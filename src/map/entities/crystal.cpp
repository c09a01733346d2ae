/*
 * Sets up a crystal as an obstacle with origin (8, 13), drawn with the "entities/crystal" sprite.
 */
#include "map/entities/crystal.h"

namespace VelmoraEditor {

Crystal::Crystal(MapModel& map, const EntityIndex& index) :
  EntityModel(map, index, EntityType::CRYSTAL) {
  set_origin(QPoint(8, 13));
  set_traversable(false);
  DrawSpriteInfo info;
  info.sprite_id = "entities/crystal";
  set_draw_sprite_info(info);
}

}  // namespace VelmoraEditor
