#pragma once

#include "map/entities/entity_model.h"

namespace VelmoraEditor {

/** Somebody or something the hero can talk to. */
class Npc : public EntityModel {
public:
  Npc(MapModel& map, const EntityIndex& index);
};

}  // namespace VelmoraEditor
