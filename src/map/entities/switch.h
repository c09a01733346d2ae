#pragma once

#include "map/entities/entity_model.h"

namespace VelmoraEditor {

/** A switch that the hero or a block can activate. */
class Switch : public EntityModel {
public:
  Switch(MapModel& map, const EntityIndex& index);
};

inline Switch::Switch(MapModel& map, const EntityIndex& index) :
  EntityModel(map, index, EntityType::SWITCH) {
}

}  // namespace VelmoraEditor
