#pragma once

#include "map/entities/tile.h"

namespace VelmoraEditor {

/** A tile that scripts can show, hide or move. */
class DynamicTile : public Tile {
public:
  DynamicTile(MapModel& map, const EntityIndex& index);

  /** A new dynamic tile off the map with the pattern, tileset, position and size of a static tile. */
  static EntityModelPtr create_from_normal_tile(MapModel& map, const EntityIndex& index);
};

}  // namespace VelmoraEditor
