#pragma once

#include "map/entities/entity_model.h"

namespace VelmoraEditor {

/** A block raised or lowered by crystals. */
class CrystalBlock : public EntityModel {
public:
  CrystalBlock(MapModel& map, const EntityIndex& index);
};

inline CrystalBlock::CrystalBlock(MapModel& map, const EntityIndex& index) :
  EntityModel(map, index, EntityType::CRYSTAL_BLOCK) {
}

}  // namespace VelmoraEditor
