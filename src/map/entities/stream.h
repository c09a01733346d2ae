#pragma once

#include "map/entities/entity_model.h"

namespace VelmoraEditor {

/** A stream that carries the hero. */
class Stream : public EntityModel {
public:
  Stream(MapModel& map, const EntityIndex& index);
};

inline Stream::Stream(MapModel& map, const EntityIndex& index) :
  EntityModel(map, index, EntityType::STREAM) {
}

}  // namespace VelmoraEditor
