#pragma once

#include "map/entities/entity_model.h"

namespace VelmoraEditor {

/** A block that can be pushed or pulled. */
class Block : public EntityModel {
public:
  Block(MapModel& map, const EntityIndex& index);
};

inline Block::Block(MapModel& map, const EntityIndex& index) :
  EntityModel(map, index, EntityType::BLOCK) {
}

}  // namespace VelmoraEditor
