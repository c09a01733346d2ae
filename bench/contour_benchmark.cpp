// Contour tiles around a ragged region of 500 and of 2,000 tiles of 16 x 16
// pixels (a random walk over a grid, so that the region has bends, holes and
// long edges). Prints the time of each and the time per tile, to show that it
// grows linearly with the number of cells.
//
// Usage: velmora_bench_contour [runs]
#include "bench_quest.h"
#include "bench_tools.h"

#include "core/quest.h"
#include "map/auto_tiler.h"
#include "map/map_model.h"

#include <QCoreApplication>
#include <QSet>
#include <QTemporaryDir>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

using BenchTools::median;
using BenchTools::time_ms;

namespace {

/** A deterministic pseudo-random sequence, so that every run makes the same region. */
struct Random {
  uint32_t state = 4242;
  uint32_t next() {
    state = state * 1664525u + 1013904223u;
    return state >> 16;
  }
};

/** A map whose layer 0 holds a random walk of num_tiles distinct cells of 16 pixels. */
std::string make_map(int num_tiles) {
  std::string text = "properties{\n  x = 0,\n  y = 0,\n  width = 4096,\n  height = 4096,\n  min_layer = 0,\n"
                     "  max_layer = 2,\n  tileset = \"overworld\",\n}\n\n";
  Random random;
  QSet<QPair<int, int>> cells;
  int x = 128;
  int y = 128;
  while (cells.size() < num_tiles) {
    if (!cells.contains({ x, y })) {
      cells.insert({ x, y });
      text += "tile{\n  layer = 0,\n  x = " + std::to_string(x * 16) + ",\n  y = " + std::to_string(y * 16) +
          ",\n  width = 16,\n  height = 16,\n  pattern = \"grass\",\n}\n\n";
    }
    switch (random.next() % 4) {
      case 0: x = std::min(x + 1, 250); break;
      case 1: x = std::max(x - 1, 5); break;
      case 2: y = std::min(y + 1, 250); break;
      default: y = std::max(y - 1, 5); break;
    }
  }
  return text;
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication application(argc, argv);
  const int runs = argc > 1 ? std::atoi(argv[1]) : 7;

  QTemporaryDir dir;
  const QString root = dir.path() + "/quest";
  // Sides and corners of 8 pixels, and an outer contour "shore" of all twelve.
  std::string tileset = "tile_pattern{\n  id = \"grass\",\n  ground = \"traversable\",\n  default_layer = 0,\n"
                        "  x = 0,\n  y = 0,\n  width = 16,\n  height = 16,\n}\n\n";
  const char* const kinds[] = { "right", "top", "left", "bottom", "top_right_convex", "top_left_convex",
                                "bottom_left_convex", "bottom_right_convex", "top_right_concave",
                                "top_left_concave", "bottom_left_concave", "bottom_right_concave" };
  std::string border_set = "border_set{\n  id = \"shore\",\n  inner = false,\n";
  for (int kind = 0; kind < 12; ++kind) {
    tileset += "tile_pattern{\n  id = \"shore_" + std::to_string(kind) +
        "\",\n  ground = \"traversable\",\n  default_layer = 0,\n  x = " + std::to_string(8 * kind) +
        ",\n  y = 16,\n  width = 8,\n  height = 8,\n}\n\n";
    border_set += std::string("  ") + kinds[kind] + " = \"shore_" + std::to_string(kind) + "\",\n";
  }
  tileset += border_set + "}\n\n";
  BenchQuest::write_quest(root, { { "r500", "500" }, { "r2000", "2000" } }, tileset);
  BenchQuest::write_or_die(root + "/data/maps/r500.dat", make_map(500));
  BenchQuest::write_or_die(root + "/data/maps/r2000.dat", make_map(2000));

  VelmoraEditor::Quest quest(root);
  double per_tile[2] = { 0, 0 };
  int i = 0;
  for (const int num_tiles : { 500, 2000 }) {
    VelmoraEditor::MapModel map(quest, QString("r%1").arg(num_tiles));
    VelmoraEditor::EntityIndexes indexes;
    for (int index = 0; index < map.get_num_entities(0); ++index) {
      indexes.append(VelmoraEditor::EntityIndex(0, index));
    }
    size_t num_made = 0;
    std::vector<double> times;
    for (int run = 0; run < runs; ++run) {
      times.push_back(time_ms([&]() {
        VelmoraEditor::AutoTiler tiler(map, QString(), "shore", indexes);
        num_made = tiler.generate_border_tiles().size();
      }));
    }
    per_tile[i] = median(times) / num_tiles;
    std::printf("%5d tiles: %8.2f ms (median of %d), %zu contour tiles, %.4f ms per tile\n", num_tiles,
                median(times), runs, num_made, per_tile[i]);
    ++i;
  }
  std::printf("time per tile, 2,000 against 500: %.2f (1 is linear)\n", per_tile[1] / per_tile[0]);
  return 0;
}
