#include "map/entities/separator.h"

namespace VelmoraEditor {

Separator::Separator(MapModel& map, const EntityIndex& index) :
  EntityModel(map, index, EntityType::SEPARATOR) {
  set_base_size(QSize(16, 16));
  set_resize_mode(ResizeMode::HORIZONTAL_OR_VERTICAL);
  DrawShapeInfo info;
  info.enabled = true;
  info.border_color = QColor(142, 142, 142);
  info.pixmap = EntityDrawing::get_picture(":/images/entity_separator_resizable.png");
  info.tiled_pixmap = true;
  set_draw_shape_info(info);
}

}  // namespace VelmoraEditor
