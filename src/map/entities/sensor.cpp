#include "map/entities/sensor.h"

namespace VelmoraEditor {

Sensor::Sensor(MapModel& map, const EntityIndex& index) :
  EntityModel(map, index, EntityType::SENSOR) {
  set_origin(QPoint(8, 13));
  set_base_size(QSize(16, 16));
  set_resize_mode(ResizeMode::FREE);
  DrawShapeInfo info;
  info.enabled = true;
  info.background_color = QColor(200, 224, 96);
  info.border_color = QColor(184, 200, 96);
  info.pixmap = EntityDrawing::get_picture(":/images/entity_sensor_resizable.png");
  set_draw_shape_info(info);
}

}  // namespace VelmoraEditor
