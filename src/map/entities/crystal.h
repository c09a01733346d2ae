#pragma once

#include "map/entities/entity_model.h"

namespace VelmoraEditor {

/** A crystal that swaps the raised and lowered crystal blocks. */
class Crystal : public EntityModel {
public:
  Crystal(MapModel& map, const EntityIndex& index);
};

}  // namespace VelmoraEditor
