#pragma once

#include "map/entities/entity_model.h"

namespace VelmoraEditor {

/** An invisible obstacle for some kinds of entities. */
class Wall : public EntityModel {
public:
  Wall(MapModel& map, const EntityIndex& index);
};

inline Wall::Wall(MapModel& map, const EntityIndex& index) :
  EntityModel(map, index, EntityType::WALL) {
}

}  // namespace VelmoraEditor
