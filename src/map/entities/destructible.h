#pragma once

#include "map/entities/entity_model.h"

namespace VelmoraEditor {

/** An object that can be lifted, cut or blown up. */
class Destructible : public EntityModel {
public:
  Destructible(MapModel& map, const EntityIndex& index);
};

inline Destructible::Destructible(MapModel& map, const EntityIndex& index) :
  EntityModel(map, index, EntityType::DESTRUCTIBLE) {
}

}  // namespace VelmoraEditor
