#pragma once

#include "map/entities/entity_model.h"

namespace VelmoraEditor {

/** A treasure lying on the ground. */
class Pickable : public EntityModel {
public:
  Pickable(MapModel& map, const EntityIndex& index);
};

inline Pickable::Pickable(MapModel& map, const EntityIndex& index) :
  EntityModel(map, index, EntityType::PICKABLE) {
}

}  // namespace VelmoraEditor
