#pragma once

#include "map/entities/entity_model.h"

namespace VelmoraEditor {

/** A chest holding a treasure. */
class Chest : public EntityModel {
public:
  Chest(MapModel& map, const EntityIndex& index);
};

inline Chest::Chest(MapModel& map, const EntityIndex& index) :
  EntityModel(map, index, EntityType::CHEST) {
}

}  // namespace VelmoraEditor
