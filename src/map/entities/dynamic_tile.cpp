/*
 * Makes dynamic tiles as resizable tiles, and builds a new dynamic tile from a static one through
 * Tile's create_from_tile.
 */
#include "map/entities/dynamic_tile.h"

namespace VelmoraEditor {

DynamicTile::DynamicTile(MapModel& map, const EntityIndex& index) :
  Tile(map, index, EntityType::DYNAMIC_TILE) {
  set_resizable(true);
}

EntityModelPtr DynamicTile::create_from_normal_tile(MapModel& map, const EntityIndex& index) {
  return create_from_tile(map, index, EntityType::DYNAMIC_TILE);
}

}  // namespace VelmoraEditor
