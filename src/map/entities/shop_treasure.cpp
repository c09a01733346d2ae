#include "map/entities/shop_treasure.h"

namespace VelmoraEditor {

ShopTreasure::ShopTreasure(MapModel& map, const EntityIndex& index) :
  EntityModel(map, index, EntityType::SHOP_TREASURE) {
  set_size(QSize(32, 32));
  set_traversable(false);
  DrawShapeInfo info;
  info.enabled = true;
  info.background_color = QColor(224, 108, 72);
  info.border_color = QColor(184, 96, 96);
  info.pixmap = EntityDrawing::get_picture(":/images/entity_shop_treasure.png");
  set_draw_shape_info(info);
}

void ShopTreasure::set_initial_values() {
  EntityModel::set_initial_values();
  set_field("price", 10);
}

}  // namespace VelmoraEditor
