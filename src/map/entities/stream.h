#pragma once

#include "map/entities/entity_model.h"

namespace VelmoraEditor {

/** Moving water or a conveyor that carries the hero. */
class Stream : public EntityModel {
public:
  Stream(MapModel& map, const EntityIndex& index);
};

}  // namespace VelmoraEditor
