#pragma once

#include "map/entities/entity_model.h"

namespace VelmoraEditor {

/** A treasure chest. */
class Chest : public EntityModel {
public:
  Chest(MapModel& map, const EntityIndex& index);
};

}  // namespace VelmoraEditor
