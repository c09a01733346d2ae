#pragma once

#include "map/entities/entity_model.h"

namespace VelmoraEditor {

/** A treasure for sale. */
class ShopTreasure : public EntityModel {
public:
  ShopTreasure(MapModel& map, const EntityIndex& index);
};

inline ShopTreasure::ShopTreasure(MapModel& map, const EntityIndex& index) :
  EntityModel(map, index, EntityType::SHOP_TREASURE) {
}

}  // namespace VelmoraEditor
