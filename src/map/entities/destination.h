#pragma once

#include "map/entities/entity_model.h"

namespace VelmoraEditor {

/** A place where the hero arrives on the map. */
class Destination : public EntityModel {
public:
  Destination(MapModel& map, const EntityIndex& index);
};

inline Destination::Destination(MapModel& map, const EntityIndex& index) :
  EntityModel(map, index, EntityType::DESTINATION) {
}

}  // namespace VelmoraEditor
