#pragma once

#include "map/entities/entity_model.h"

namespace VelmoraEditor {

/** A non-playing character or object. */
class Npc : public EntityModel {
public:
  Npc(MapModel& map, const EntityIndex& index);
};

inline Npc::Npc(MapModel& map, const EntityIndex& index) :
  EntityModel(map, index, EntityType::NPC) {
}

}  // namespace VelmoraEditor
