/*
 * Configures an NPC model: origin (8, 13), four directions plus an "Any" choice, not traversable,
 * and two numbered subtypes.
 */
#include "map/entities/npc.h"

namespace VelmoraEditor {

Npc::Npc(MapModel& map, const EntityIndex& index) :
  EntityModel(map, index, EntityType::NPC) {
  set_origin(QPoint(8, 13));
  set_num_directions(4);
  set_no_direction_allowed(true);
  set_no_direction_text(tr("Any"));
  set_traversable(false);
  set_existing_subtypes({
      { "0", tr("Generalized NPC (something)") },
      { "1", tr("Usual NPC (somebody)") },
  });
}

}  // namespace VelmoraEditor
