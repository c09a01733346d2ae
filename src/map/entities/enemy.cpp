/*
 * Models an enemy with origin (8, 13) and four directions. Its drawn sprite follows its "breed"
 * field: each change of that field resets the sprite description to that breed's sprite.
 */
#include "map/entities/enemy.h"

namespace VelmoraEditor {

Enemy::Enemy(MapModel& map, const EntityIndex& index) :
  EntityModel(map, index, EntityType::ENEMY) {
  set_origin(QPoint(8, 13));
  set_num_directions(4);
}

void Enemy::update_breed() {
  DrawSpriteInfo info;
  info.sprite_id = "enemies/" + get_field("breed").toString();
  info.animation = "stopped";
  set_draw_sprite_info(info);
}

void Enemy::notify_field_changed(const QString& key, const QVariant& value) {
  EntityModel::notify_field_changed(key, value);
  if (key == "breed") {
    update_breed();
  }
}

}  // namespace VelmoraEditor
