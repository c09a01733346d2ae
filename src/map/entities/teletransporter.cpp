/*
 * A teletransporter is a freely resizable zone in 8-pixel steps that starts 16 x 16 aimed at its
 * own map, and becomes a scrolling side exit when added just outside an edge of the map.
 */
#include "map/entities/teletransporter.h"
#include "map/map_model.h"

namespace VelmoraEditor {

Teletransporter::Teletransporter(MapModel& map, const EntityIndex& index) :
  EntityModel(map, index, EntityType::TELETRANSPORTER) {
  set_base_size(QSize(8, 8));
  set_resize_mode(ResizeMode::FREE);
  set_draw_shape_info(EntityDrawing::make_shape(QColor(240, 200, 80), QColor(240, 215, 142),
                                                ":/images/entity_teletransporter_resizable.png"));
}

void Teletransporter::notify_being_added() {
  EntityModel::notify_being_added();
  const MapModel* map = get_map();
  if (map == nullptr) {
    return;
  }
  const QPoint xy = get_xy();
  const QSize size = get_size();
  const QSize map_size = map->get_size();
  // On a 320 x 240 map, a 16-wide one at x = -16 touches the left edge and one at x = 320 the
  // right; y is checked against the height the same way.
  if (xy.x() == -size.width() || xy.x() == map_size.width() || xy.y() == -size.height() ||
      xy.y() == map_size.height()) {
    set_field("transition", "scrolling");
    set_field("destination", "_side");
  }
}

void Teletransporter::set_initial_values() {
  EntityModel::set_initial_values();
  if (const MapModel* map = get_map()) {
    set_field("destination_map", map->get_map_id());
  }
  set_size(QSize(16, 16));
}

}  // namespace VelmoraEditor
