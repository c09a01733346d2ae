/*
 * Sets up a freely resizable custom entity with an 8 x 8 base size, four directions and a drawn
 * shape. It accepts any positive size, and its "tiled" field controls the sprite drawing.
 */
#include "map/entities/custom_entity.h"

namespace VelmoraEditor {

CustomEntity::CustomEntity(MapModel& map, const EntityIndex& index) :
  EntityModel(map, index, EntityType::CUSTOM) {
  set_base_size(QSize(8, 8));
  set_resize_mode(ResizeMode::FREE);
  set_num_directions(4);
  set_draw_shape_info(EntityDrawing::make_shape(QColor(224, 108, 72), QColor(184, 96, 96),
                                                ":/images/entity_custom_resizable.png"));
}

bool CustomEntity::is_size_valid(const QSize& size) const {
  return size.width() > 0 && size.height() > 0;
}

void CustomEntity::notify_field_changed(const QString& key, const QVariant& value) {
  EntityModel::notify_field_changed(key, value);
  if (key == "tiled") {
    // Only the tiled flag changes; the rest of the current sprite info is kept.
    DrawSpriteInfo info = get_draw_sprite_info();
    info.tiled = value.toBool();
    set_draw_sprite_info(info);
  }
}

}  // namespace VelmoraEditor
