#pragma once

#include "map/entities/entity_model.h"

namespace VelmoraEditor {

/** A place that takes the hero to another place or map. */
class Teletransporter : public EntityModel {
public:
  Teletransporter(MapModel& map, const EntityIndex& index);
};

inline Teletransporter::Teletransporter(MapModel& map, const EntityIndex& index) :
  EntityModel(map, index, EntityType::TELETRANSPORTER) {
}

}  // namespace VelmoraEditor
