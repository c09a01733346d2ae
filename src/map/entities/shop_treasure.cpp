/*
 * A shop treasure is a non-traversable 32 x 32 shape drawn with its icon; a new one starts with a
 * price of 10.
 */
#include "map/entities/shop_treasure.h"

namespace VelmoraEditor {

ShopTreasure::ShopTreasure(MapModel& map, const EntityIndex& index) :
  EntityModel(map, index, EntityType::SHOP_TREASURE) {
  set_size(QSize(32, 32));
  set_traversable(false);
  set_draw_shape_info(EntityDrawing::make_shape(QColor(224, 108, 72), QColor(184, 96, 96),
                                                ":/images/entity_shop_treasure.png"));
}

void ShopTreasure::set_initial_values() {
  // The price is set after the base values, so it stays 10 whatever they hold.
  EntityModel::set_initial_values();
  set_field("price", 10);
}

}  // namespace VelmoraEditor
