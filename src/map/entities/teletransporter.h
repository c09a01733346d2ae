#pragma once

#include "map/entities/entity_model.h"

namespace VelmoraEditor {

/** A place that takes the hero to another place, on this map or another one. */
class Teletransporter : public EntityModel {
public:
  Teletransporter(MapModel& map, const EntityIndex& index);

  /**
   * Placed just outside an edge of the map, touching it, the teletransporter
   * leads to the map on that side: a scrolling transition to "_side".
   */
  void notify_being_added() override;
  void set_initial_values() override;
};

}  // namespace VelmoraEditor
