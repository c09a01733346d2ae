#pragma once

#include "map/entities/entity_model.h"

namespace VelmoraEditor {

/** An invisible place that tells the map script when the hero enters it. */
class Sensor : public EntityModel {
public:
  Sensor(MapModel& map, const EntityIndex& index);
};

inline Sensor::Sensor(MapModel& map, const EntityIndex& index) :
  EntityModel(map, index, EntityType::SENSOR) {
}

}  // namespace VelmoraEditor
