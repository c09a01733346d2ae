#pragma once

#include "map/entities/entity_model.h"

namespace VelmoraEditor {

/** A door that opens by a condition. */
class Door : public EntityModel {
public:
  Door(MapModel& map, const EntityIndex& index);
};

inline Door::Door(MapModel& map, const EntityIndex& index) :
  EntityModel(map, index, EntityType::DOOR) {
}

}  // namespace VelmoraEditor
