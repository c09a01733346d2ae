// The big map of the benchmarks: 256 x 256 cells of 16 pixels with three
// tile layers and some entities of every type. Engine only, without Qt.
#pragma once

#include <velmora/entity_type.h>
#include <velmora/map_data.h>

#include <cstdint>
#include <string>

namespace GeneratedMap {

constexpr int cells = 256;
constexpr int cell_size = 16;

/** A deterministic pseudo-random sequence, so that every run reads the same map. */
struct Random {
  uint32_t state = 12345;
  uint32_t next() {
    state = state * 1664525u + 1013904223u;
    return state >> 8;
  }
};

inline const char* const patterns[] = {
  "grass", "grass_2", "flowers", "sand", "wall_top", "wall.left", "water", "cliff_12", "7", "256",
};

/** The big map: every cell of layer 0, about half of layer 1, a sixth of layer 2. */
inline Velmora::MapData generate_map() {
  Velmora::MapData map;
  map.set_size(Velmora::Size(cells * cell_size, cells * cell_size));
  map.set_tileset_id("overworld");
  Random random;
  const int per_thousand[] = { 1000, 460, 150 };
  for (int layer = 0; layer < 3; ++layer) {
    for (int y = 0; y < cells; ++y) {
      for (int x = 0; x < cells; ++x) {
        if (static_cast<int>(random.next() % 1000) >= per_thousand[layer]) {
          continue;
        }
        Velmora::EntityData tile(Velmora::EntityType::TILE);
        tile.set_layer(layer);
        tile.set_xy(Velmora::Point(x * cell_size, y * cell_size));
        tile.set_string("pattern", patterns[random.next() % 10]);
        map.add_entity(tile);
      }
    }
  }
  // Some entities of every other type, half of them named.
  int count = 0;
  for (const auto& kvp : Velmora::EnumInfoTraits<Velmora::EntityType>::names()) {
    if (!Velmora::EntityTypeInfo::can_be_stored_in_map_file(kvp.first) || kvp.first == Velmora::EntityType::TILE) {
      continue;
    }
    for (int i = 0; i < 40; ++i) {
      Velmora::EntityData entity(kvp.first);
      entity.set_layer(1);
      entity.set_xy(Velmora::Point(static_cast<int>(random.next() % (cells * cell_size)),
                          static_cast<int>(random.next() % (cells * cell_size))));
      if (i % 2 == 0) {
        entity.set_name(kvp.second + "_" + std::to_string(count));
      }
      entity.set_string("pattern", patterns[count % 10]);
      entity.set_string("breed", "slime");
      entity.set_string("treasure_name", "rupee");
      entity.set_string("destination_map", "cave");
      map.add_entity(entity);
      ++count;
    }
  }
  return map;
}

}  // namespace GeneratedMap
