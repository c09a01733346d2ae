/*
 * Ties each value of four enums (resource type, entity type, transition style and starting
 * location mode) to the word used for it in text. It also gives each enum a readable name and
 * decides which entity types a map file may hold. Each names() function builds its list on its
 * first call and returns that same list on every later call.
 */
#include "velmora/entity_type.h"
#include "velmora/resource_type.h"
#include "velmora/starting_location_mode.h"
#include "velmora/transition.h"

namespace Velmora {

// A readable name for the enum as a whole, kept next to its list of value names.
const std::string EnumInfoTraits<ResourceType>::pretty_name = "resource type";

// Each pair ties one value to its text word. This list covers eleven resource types.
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

// CUSTOM is named "custom_entity", not "custom". Every other entry's word is the value's name in
// lower case.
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

const std::string EnumInfoTraits<Transition::Style>::pretty_name = "transition style";

// These words are the values allowed in the teletransporter transition field; that field's default
// in the field table, "fade", is one of them.
const EnumInfo<Transition::Style>::names_type& EnumInfoTraits<Transition::Style>::names() {
  static const EnumInfo<Transition::Style>::names_type names = {
    { Transition::Style::IMMEDIATE, "immediate" },
    { Transition::Style::FADE, "fade" },
    { Transition::Style::SCROLLING, "scrolling" },
  };
  return names;
}

const std::string EnumInfoTraits<StartingLocationMode>::pretty_name = "starting location mode";

// "when_world_changes" is also the default of the destination field starting_location_mode in the
// field table.
const EnumInfo<StartingLocationMode>::names_type& EnumInfoTraits<StartingLocationMode>::names() {
  static const EnumInfo<StartingLocationMode>::names_type names = {
    { StartingLocationMode::WHEN_WORLD_CHANGES, "when_world_changes" },
    { StartingLocationMode::ALWAYS, "always" },
    { StartingLocationMode::NEVER, "never" },
  };
  return names;
}

namespace EntityTypeInfo {

// Compares numeric values, so every type whose value lies between TILE and CUSTOM, both included,
// counts. The order of the enum decides this, not the order of the names list.
bool can_be_stored_in_map_file(EntityType type) {
  return static_cast<int>(type) >= static_cast<int>(EntityType::TILE) &&
         static_cast<int>(type) <= static_cast<int>(EntityType::CUSTOM);
}

}  // namespace EntityTypeInfo
}  // namespace Velmora
