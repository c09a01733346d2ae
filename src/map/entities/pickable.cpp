/*
 * A pickable treasure draws as an animation of the item sprite, chosen again whenever its treasure
 * name or variant changes.
 */
#include "map/entities/pickable.h"

namespace VelmoraEditor {

Pickable::Pickable(MapModel& map, const EntityIndex& index) :
  EntityModel(map, index, EntityType::PICKABLE) {
  set_origin(QPoint(8, 13));
}

void Pickable::update_treasure() {
  const QString treasure_name = get_field("treasure_name").toString();
  if (treasure_name.isEmpty()) {
    // Nothing to show: the former picture stays.
    return;
  }
  DrawSpriteInfo info;
  info.sprite_id = "entities/items";
  info.animation = treasure_name;
  // Variants count from 1 and sprite directions from 0, so variant 2 picks direction 1.
  info.direction = get_field("treasure_variant").toInt() - 1;
  set_draw_sprite_info(info);
}

void Pickable::notify_field_changed(const QString& key, const QVariant& value) {
  EntityModel::notify_field_changed(key, value);
  // A change of either field redraws the item; other fields leave the picture alone.
  if (key == "treasure_name" || key == "treasure_variant") {
    update_treasure();
  }
}

}  // namespace VelmoraEditor
