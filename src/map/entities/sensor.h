#pragma once

#include "map/entities/entity_model.h"

namespace VelmoraEditor {

/** An invisible zone that notices the hero. */
class Sensor : public EntityModel {
public:
  Sensor(MapModel& map, const EntityIndex& index);
};

}  // namespace VelmoraEditor
