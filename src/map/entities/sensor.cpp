/*
 * A sensor is a freely resizable zone in 16-pixel steps with origin (8, 13), drawn as a coloured
 * shape with its resizable icon.
 */
#include "map/entities/sensor.h"

namespace VelmoraEditor {

Sensor::Sensor(MapModel& map, const EntityIndex& index) :
  EntityModel(map, index, EntityType::SENSOR) {
  set_origin(QPoint(8, 13));
  set_base_size(QSize(16, 16));
  set_resize_mode(ResizeMode::FREE);
  set_draw_shape_info(EntityDrawing::make_shape(QColor(200, 224, 96), QColor(184, 200, 96),
                                                ":/images/entity_sensor_resizable.png"));
}

}  // namespace VelmoraEditor
