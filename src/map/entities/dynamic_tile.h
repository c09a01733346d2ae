#pragma once

#include "map/entities/tile.h"

namespace VelmoraEditor {

/** A tile that scripts can show, hide or move. */
class DynamicTile : public Tile {
public:
  DynamicTile(MapModel& map, const EntityIndex& index);
};

inline DynamicTile::DynamicTile(MapModel& map, const EntityIndex& index) :
  Tile(map, index, EntityType::DYNAMIC_TILE) {
}

}  // namespace VelmoraEditor
