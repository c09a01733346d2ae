#pragma once

#include "map/entities/entity_model.h"

namespace VelmoraEditor {

/** An enemy of a breed. */
class Enemy : public EntityModel {
public:
  Enemy(MapModel& map, const EntityIndex& index);
};

inline Enemy::Enemy(MapModel& map, const EntityIndex& index) :
  EntityModel(map, index, EntityType::ENEMY) {
}

}  // namespace VelmoraEditor
