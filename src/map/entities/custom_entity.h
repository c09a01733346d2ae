#pragma once

#include "map/entities/entity_model.h"

namespace VelmoraEditor {

/** An entity whose behavior a custom entity script gives. */
class CustomEntity : public EntityModel {
public:
  CustomEntity(MapModel& map, const EntityIndex& index);
};

inline CustomEntity::CustomEntity(MapModel& map, const EntityIndex& index) :
  EntityModel(map, index, EntityType::CUSTOM) {
}

}  // namespace VelmoraEditor
