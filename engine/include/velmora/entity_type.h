#pragma once

#include "velmora/enum_info.h"

namespace Velmora {

/** Types of map entities. Values after CUSTOM are engine-only entities. */
enum class EntityType {
  TILE,
  DESTINATION,
  TELETRANSPORTER,
  PICKABLE,
  DESTRUCTIBLE,
  CHEST,
  JUMPER,
  ENEMY,
  NPC,
  BLOCK,
  DYNAMIC_TILE,
  SWITCH,
  WALL,
  SENSOR,
  CRYSTAL,
  CRYSTAL_BLOCK,
  SHOP_TREASURE,
  STREAM,
  DOOR,
  STAIRS,
  SEPARATOR,
  CUSTOM,
  CAMERA,
  HERO,
  CARRIED_OBJECT,
  BOOMERANG,
  EXPLOSION,
  ARROW,
  BOMB,
  FIRE,
  HOOKSHOT
};

template<>
struct EnumInfoTraits<EntityType> {
  static const std::string pretty_name;
  static const EnumInfo<EntityType>::names_type& names();
};

namespace EntityTypeInfo {

/** Whether entities of this type can be written in a map file. */
bool can_be_stored_in_map_file(EntityType type);

}  // namespace EntityTypeInfo
}  // namespace Velmora
