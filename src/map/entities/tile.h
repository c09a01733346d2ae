#pragma once

#include "map/entities/entity_model.h"

namespace VelmoraEditor {

/** A static tile: a pattern of a tileset, repeated over its size. */
class Tile : public EntityModel {
public:
  Tile(MapModel& map, const EntityIndex& index);

protected:
  /** For the dynamic tile, which shares the tile's behaviour. */
  Tile(MapModel& map, const EntityIndex& index, EntityType type);
};

inline Tile::Tile(MapModel& map, const EntityIndex& index) :
  Tile(map, index, EntityType::TILE) {
}

inline Tile::Tile(MapModel& map, const EntityIndex& index, EntityType type) :
  EntityModel(map, index, type) {
}

}  // namespace VelmoraEditor
