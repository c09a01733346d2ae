#pragma once

#include "map/entities/entity_model.h"

namespace VelmoraEditor {

/** A line across which the camera scrolls to the next region. */
class Separator : public EntityModel {
public:
  Separator(MapModel& map, const EntityIndex& index);
};

}  // namespace VelmoraEditor
