/*
 * Sets up a chest as an obstacle whose origin is (8, 13).
 */
#include "map/entities/chest.h"

namespace VelmoraEditor {

Chest::Chest(MapModel& map, const EntityIndex& index) :
  EntityModel(map, index, EntityType::CHEST) {
  set_origin(QPoint(8, 13));
  set_traversable(false);
}

}  // namespace VelmoraEditor
