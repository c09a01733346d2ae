/*
 * Builds a door entity, with four directions, that is not traversable.
 */
#include "map/entities/door.h"

namespace VelmoraEditor {

Door::Door(MapModel& map, const EntityIndex& index) :
  EntityModel(map, index, EntityType::DOOR) {
  set_num_directions(4);
  set_traversable(false);
}

}  // namespace VelmoraEditor
