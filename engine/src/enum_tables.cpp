#include "velmora/entity_type.h"
#include "velmora/resource_type.h"

namespace Velmora {

const std::string EnumInfoTraits<ResourceType>::pretty_name = "resource type";

const EnumInfo<ResourceType>::names_type& EnumInfoTraits<ResourceType>::names() {
  static const EnumInfo<ResourceType>::names_type names = {
    { ResourceType::MAP, "map" },
    { ResourceType::TILESET, "tileset" },
    { ResourceType::SPRITE, "sprite" },
    { ResourceType::MUSIC, "music" },
    { ResourceType::SOUND, "sound" },
    { ResourceType::ITEM, "item" },
    { ResourceType::ENEMY, "enemy" },
    { ResourceType::ENTITY, "entity" },
    { ResourceType::LANGUAGE, "language" },
    { ResourceType::FONT, "font" },
    { ResourceType::SHADER, "shader" },
  };
  return names;
}

const std::string EnumInfoTraits<EntityType>::pretty_name = "entity type";

const EnumInfo<EntityType>::names_type& EnumInfoTraits<EntityType>::names() {
  static const EnumInfo<EntityType>::names_type names = {
    { EntityType::TILE, "tile" },
    { EntityType::DESTINATION, "destination" },
    { EntityType::TELETRANSPORTER, "teletransporter" },
    { EntityType::PICKABLE, "pickable" },
    { EntityType::DESTRUCTIBLE, "destructible" },
    { EntityType::CHEST, "chest" },
    { EntityType::JUMPER, "jumper" },
    { EntityType::ENEMY, "enemy" },
    { EntityType::NPC, "npc" },
    { EntityType::BLOCK, "block" },
    { EntityType::DYNAMIC_TILE, "dynamic_tile" },
    { EntityType::SWITCH, "switch" },
    { EntityType::WALL, "wall" },
    { EntityType::SENSOR, "sensor" },
    { EntityType::CRYSTAL, "crystal" },
    { EntityType::CRYSTAL_BLOCK, "crystal_block" },
    { EntityType::SHOP_TREASURE, "shop_treasure" },
    { EntityType::STREAM, "stream" },
    { EntityType::DOOR, "door" },
    { EntityType::STAIRS, "stairs" },
    { EntityType::SEPARATOR, "separator" },
    { EntityType::CUSTOM, "custom_entity" },
    { EntityType::CAMERA, "camera" },
    { EntityType::HERO, "hero" },
    { EntityType::CARRIED_OBJECT, "carried_object" },
    { EntityType::BOOMERANG, "boomerang" },
    { EntityType::EXPLOSION, "explosion" },
    { EntityType::ARROW, "arrow" },
    { EntityType::BOMB, "bomb" },
    { EntityType::FIRE, "fire" },
    { EntityType::HOOKSHOT, "hookshot" },
  };
  return names;
}

namespace EntityTypeInfo {

bool can_be_stored_in_map_file(EntityType type) {
  return static_cast<int>(type) >= static_cast<int>(EntityType::TILE) &&
         static_cast<int>(type) <= static_cast<int>(EntityType::CUSTOM);
}

}  // namespace EntityTypeInfo
}  // namespace Velmora
