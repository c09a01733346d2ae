#pragma once

#include "map/entities/entity_model.h"

namespace VelmoraEditor {

/** A door, opened by a key, an item, an explosion or a script. */
class Door : public EntityModel {
public:
  Door(MapModel& map, const EntityIndex& index);
};

}  // namespace VelmoraEditor
