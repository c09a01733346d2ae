#pragma once

#include "map/entities/entity_model.h"

namespace VelmoraEditor {

/** A line that splits the map into regions for the camera. */
class Separator : public EntityModel {
public:
  Separator(MapModel& map, const EntityIndex& index);
};

inline Separator::Separator(MapModel& map, const EntityIndex& index) :
  EntityModel(map, index, EntityType::SEPARATOR) {
}

}  // namespace VelmoraEditor
