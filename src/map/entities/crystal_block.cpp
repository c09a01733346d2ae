/*
 * Sets up a freely resizable crystal block with a 16 x 16 base size and two subtypes. It redraws
 * the block and resets its traversability each time the "subtype" field changes.
 */
#include "map/entities/crystal_block.h"

namespace VelmoraEditor {

CrystalBlock::CrystalBlock(MapModel& map, const EntityIndex& index) :
  EntityModel(map, index, EntityType::CRYSTAL_BLOCK) {
  set_base_size(QSize(16, 16));
  set_resize_mode(ResizeMode::FREE);
  set_existing_subtypes({
      { "0", tr("Initially lowered") },
      { "1", tr("Initially raised") },
  });
}

void CrystalBlock::update_subtype() {
  // Any subtype other than "0" counts as raised.
  const bool lowered = get_subtype() == "0";
  DrawSpriteInfo info;
  info.sprite_id = "entities/crystal_block";
  info.animation = lowered ? "orange_lowered" : "blue_raised";
  info.frame = -1;
  // Tiled, so the sprite repeats over a block resized beyond 16 x 16.
  info.tiled = true;
  set_draw_sprite_info(info);
  set_traversable(lowered);
}

void CrystalBlock::notify_field_changed(const QString& key, const QVariant& value) {
  EntityModel::notify_field_changed(key, value);
  if (key == "subtype") {
    update_subtype();
  }
}

}  // namespace VelmoraEditor
