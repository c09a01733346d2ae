#pragma once

#include "map/entities/entity_model.h"

namespace VelmoraEditor {

/** A place that makes the hero jump. */
class Jumper : public EntityModel {
public:
  Jumper(MapModel& map, const EntityIndex& index);
};

inline Jumper::Jumper(MapModel& map, const EntityIndex& index) :
  EntityModel(map, index, EntityType::JUMPER) {
}

}  // namespace VelmoraEditor
