/*
 * Sets up a block as an obstacle with origin (8, 13) and four directions, where having no
 * direction shows as "Any".
 */
#include "map/entities/block.h"

namespace VelmoraEditor {

Block::Block(MapModel& map, const EntityIndex& index) :
  EntityModel(map, index, EntityType::BLOCK) {
  set_origin(QPoint(8, 13));
  set_num_directions(4);
  set_no_direction_allowed(true);
  set_no_direction_text(tr("Any"));
  set_traversable(false);
}

}  // namespace VelmoraEditor
