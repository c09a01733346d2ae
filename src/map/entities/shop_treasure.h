#pragma once

#include "map/entities/entity_model.h"

namespace VelmoraEditor {

/**
 * \brief A treasure the hero can buy.
 *
 * It is 32 x 32 while its size rule is the fixed 16 x 16: it cannot be
 * resized, and its own size does not pass the rule.
 */
class ShopTreasure : public EntityModel {
public:
  ShopTreasure(MapModel& map, const EntityIndex& index);

  void set_initial_values() override;
};

}  // namespace VelmoraEditor
