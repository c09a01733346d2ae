/*
 * Under HORIZONTAL_OR_VERTICAL a separator keeps its 16-pixel base width or base height, so it
 * grows along one axis; it draws as a shape with its icon.
 */
#include "map/entities/separator.h"

namespace VelmoraEditor {

Separator::Separator(MapModel& map, const EntityIndex& index) :
  EntityModel(map, index, EntityType::SEPARATOR) {
  set_base_size(QSize(16, 16));
  set_resize_mode(ResizeMode::HORIZONTAL_OR_VERTICAL);
  set_draw_shape_info(EntityDrawing::make_shape(QColor(), QColor(142, 142, 142),
                                                ":/images/entity_separator_resizable.png", true));
}

}  // namespace VelmoraEditor
