#pragma once

#include "map/entities/entity_model.h"

namespace VelmoraEditor {

/** A block that the hero can push or pull. */
class Block : public EntityModel {
public:
  Block(MapModel& map, const EntityIndex& index);
};

}  // namespace VelmoraEditor
