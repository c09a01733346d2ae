#pragma once

#include "map/entities/entity_model.h"

namespace VelmoraEditor {

/** A crystal that raises and lowers the crystal blocks. */
class Crystal : public EntityModel {
public:
  Crystal(MapModel& map, const EntityIndex& index);
};

inline Crystal::Crystal(MapModel& map, const EntityIndex& index) :
  EntityModel(map, index, EntityType::CRYSTAL) {
}

}  // namespace VelmoraEditor
