#pragma once

#include "map/entities/entity_model.h"

namespace VelmoraEditor {

/** Stairs inside a map or to another floor. */
class Stairs : public EntityModel {
public:
  Stairs(MapModel& map, const EntityIndex& index);
};

inline Stairs::Stairs(MapModel& map, const EntityIndex& index) :
  EntityModel(map, index, EntityType::STAIRS) {
}

}  // namespace VelmoraEditor
