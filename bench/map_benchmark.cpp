// Loading a big map: 256 x 256 cells of 16 pixels with three tile layers and
// some entities of every type, against LuaJIT merely running the same file
// (cut the same way) with entry functions that do nothing.
//
// Prints the engine's import, the map model's load, each as a ratio to that
// floor, and the memory each entity takes once loaded. Then the editing of
// 10,000 entities spread over the map: moved to another layer and back, and
// removed then added back, each as a ratio to a load of the same map.
//
// Usage: velmora_bench_map [runs] [bare|import|model|edit]
// With a phase, runs only that one, runs times, and prints nothing else: for
// a profiler.
#include "bench_quest.h"
#include "bench_tools.h"
#include "generated_map.h"
#include "lua_floor.h"

#include "core/quest.h"
#include "map/map_model.h"

#include <velmora/entity_type.h>
#include <velmora/file_tools.h>
#include <velmora/lua_importer.h>
#include <velmora/map_data.h>

#include <QCoreApplication>
#include <QTemporaryDir>

#include <cstdio>
#include <cstdlib>
#include <malloc.h>
#include <memory>
#include <string>
#include <vector>

using namespace Velmora;

using BenchTools::median;
using BenchTools::time_ms;
using GeneratedMap::generate_map;
using GeneratedMap::patterns;

namespace {

/** Bytes of the heap in use. */
size_t heap_in_use() {
  return mallinfo2().uordblks;
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication application(argc, argv);
  const int runs = argc > 1 ? std::atoi(argv[1]) : 7;

  // A quest that holds the map, so that the map model can load it.
  QTemporaryDir dir;
  const QString root = dir.path() + "/quest";
  std::string tileset;
  for (const char* pattern : patterns) {
    tileset += "tile_pattern{\n  id = \"" + std::string(pattern) +
        "\",\n  ground = \"traversable\",\n  default_layer = 0,\n  x = 0,\n  y = 0,\n"
        "  width = 16,\n  height = 16,\n}\n\n";
  }
  BenchQuest::write_quest(root, { { "big", "Big" } }, tileset);

  std::string text;
  int num_entities = 0;
  int num_tiles = 0;
  {
    const MapData map = generate_map();
    map.export_to_buffer(text);
    num_entities = map.get_num_entities();
    for (int layer = 0; layer < 3; ++layer) {
      num_tiles += map.get_num_tiles(layer);
    }
  }
  const QString map_path = root + "/data/maps/big.dat";
  BenchQuest::write_or_die(map_path, text);
  const std::string file_name = map_path.toStdString();

  const auto bare_run = [&file_name]() { LuaFloor::run_map_file_or_exit(file_name); };
  const auto import_run = [&file_name]() {
    MapData map;
    if (!map.import_from_file(file_name)) {
      std::fprintf(stderr, "import failed: %s\n", map.get_last_error().to_string().c_str());
      std::exit(1);
    }
  };
  VelmoraEditor::Quest quest(root);
  const auto model_run = [&quest]() {
    VelmoraEditor::MapModel map(quest, "big");
  };

  // Every sixth entity of the map, from each layer: tiles and dynamic entities.
  constexpr int num_edited = 10000;
  const auto edited_entities = [](const VelmoraEditor::MapModel& map) {
    VelmoraEditor::EntityIndexes indexes;
    for (int layer = 0; layer < 3 && indexes.size() < num_edited; ++layer) {
      for (int i = 0; i < map.get_num_entities(layer) && indexes.size() < num_edited; i += 6) {
        indexes.append(VelmoraEditor::EntityIndex(layer, i));
      }
    }
    return indexes;
  };
  // Moves them to the layer above (the highest layer's to the lowest), then back.
  const auto move_runs = [&edited_entities](VelmoraEditor::MapModel& map, double& forth_ms, double& back_ms) {
    const VelmoraEditor::EntityIndexes indexes = edited_entities(map);
    QList<int> layers;
    for (const VelmoraEditor::EntityIndex& index : indexes) {
      layers.append((index.layer + 1) % 3);
    }
    VelmoraEditor::EntityIndexes before;
    VelmoraEditor::EntityIndexes after;
    forth_ms = time_ms([&]() { map.set_entities_layer(indexes, layers, before, after); });
    back_ms = time_ms([&]() { map.undo_set_entities_layer(after, before); });
  };
  const auto remove_runs = [&edited_entities](VelmoraEditor::MapModel& map, double& remove_ms, double& add_ms) {
    const VelmoraEditor::EntityIndexes indexes = edited_entities(map);
    VelmoraEditor::AddableEntities removed;
    remove_ms = time_ms([&]() { removed = map.remove_entities(indexes); });
    add_ms = time_ms([&]() { map.add_entities(std::move(removed)); });
  };

  // A save as after an edit: one entity moved by 8 pixels (untimed) and back
  // in turns, so that every save writes the file.
  int saves = 0;
  const auto save_run = [&saves](VelmoraEditor::MapModel& map) {
    map.add_entity_xy(VelmoraEditor::EntityIndex(0, 0), QPoint(saves++ % 2 == 0 ? 8 : -8, 0));
    return BenchTools::timing([&map]() { map.save(); });
  };

  if (argc > 2) {
    const std::string phase = argv[2];
    if (phase == "save") {
      VelmoraEditor::MapModel map(quest, "big");
      for (int i = 0; i < runs; ++i) {
        save_run(map);
      }
      return 0;
    }
    if (phase == "edit") {
      VelmoraEditor::MapModel map(quest, "big");
      double a = 0;
      double b = 0;
      for (int i = 0; i < runs; ++i) {
        move_runs(map, a, b);
        remove_runs(map, a, b);
      }
      return 0;
    }
    for (int i = 0; i < runs; ++i) {
      if (phase == "bare") {
        bare_run();
      } else if (phase == "import") {
        import_run();
      } else {
        model_run();
      }
    }
    return 0;
  }

  // Runs one after the other, so that a change of the machine's speed
  // affects both sides of each ratio alike.
  bare_run();
  import_run();
  model_run();
  std::vector<double> bare_times, import_times, model_times, import_ratios, model_ratios;
  std::vector<double> bare_cpu, import_cpu, model_cpu, import_cpu_ratios, model_cpu_ratios;
  for (int i = 0; i < runs; ++i) {
    const BenchTools::Timing bare = BenchTools::timing(bare_run);
    const BenchTools::Timing import = BenchTools::timing(import_run);
    const BenchTools::Timing model = BenchTools::timing(model_run);
    bare_times.push_back(bare.wall_ms);
    import_times.push_back(import.wall_ms);
    model_times.push_back(model.wall_ms);
    import_ratios.push_back(import.wall_ms / bare.wall_ms);
    model_ratios.push_back(model.wall_ms / bare.wall_ms);
    bare_cpu.push_back(bare.cpu_ms);
    import_cpu.push_back(import.cpu_ms);
    model_cpu.push_back(model.cpu_ms);
    import_cpu_ratios.push_back(import.cpu_ms / bare.cpu_ms);
    model_cpu_ratios.push_back(model.cpu_ms / bare.cpu_ms);
  }

  // Memory, measured once everything of the runs above is freed.
  malloc_trim(0);
  const size_t heap_before = heap_in_use();
  const size_t resident_before = static_cast<size_t>(BenchTools::resident_memory());
  auto data = std::make_unique<MapData>();
  data->import_from_file(file_name);
  malloc_trim(0);
  const size_t data_heap = heap_in_use() - heap_before;
  data.reset();
  malloc_trim(0);
  const size_t model_heap_before = heap_in_use();
  auto model = std::make_unique<VelmoraEditor::MapModel>(quest, "big");
  malloc_trim(0);
  const size_t model_heap = heap_in_use() - model_heap_before;
  const size_t model_resident = static_cast<size_t>(BenchTools::resident_memory()) - resident_before;

  // Saves, each against a bare run just before it.
  std::vector<double> save_times, save_cpu, save_ratios, save_cpu_ratios;
  for (int i = 0; i < runs; ++i) {
    const BenchTools::Timing bare = BenchTools::timing(bare_run);
    const BenchTools::Timing save = save_run(*model);
    save_times.push_back(save.wall_ms);
    save_cpu.push_back(save.cpu_ms);
    save_ratios.push_back(save.wall_ms / bare.wall_ms);
    save_cpu_ratios.push_back(save.cpu_ms / bare.cpu_ms);
  }

  // Editing, each run against a load of the map just before it.
  std::vector<double> load_times, forth_times, back_times, remove_times, add_times;
  std::vector<double> forth_ratios, back_ratios, remove_ratios, add_ratios;
  for (int i = 0; i < runs; ++i) {
    load_times.push_back(time_ms(model_run));
    double forth = 0;
    double back = 0;
    double remove = 0;
    double add = 0;
    move_runs(*model, forth, back);
    remove_runs(*model, remove, add);
    forth_times.push_back(forth);
    back_times.push_back(back);
    remove_times.push_back(remove);
    add_times.push_back(add);
    forth_ratios.push_back(forth / load_times.back());
    back_ratios.push_back(back / load_times.back());
    remove_ratios.push_back(remove / load_times.back());
    add_ratios.push_back(add / load_times.back());
  }

  std::printf("map: %d entities (%d tiles), %.1f MiB\n", num_entities, num_tiles, text.size() / 1048576.0);
  std::printf("Medians of %d runs, clock and processor time of the thread:\n", runs);
  std::printf("LuaJIT running the file, empty entries: %8.1f ms, %8.1f ms processor\n", median(bare_times),
              median(bare_cpu));
  std::printf("MapData::import_from_file:              %8.1f ms, %8.1f ms processor\n", median(import_times),
              median(import_cpu));
  std::printf("MapModel load:                          %8.1f ms, %8.1f ms processor\n", median(model_times),
              median(model_cpu));
  std::printf("MapModel save (the file written):       %8.1f ms, %8.1f ms processor\n", median(save_times),
              median(save_cpu));
  std::printf("(a) ratio import / bare run (median of %d pairs): %.2f, processor time %.2f\n", runs,
              median(import_ratios), median(import_cpu_ratios));
  std::printf("(b) ratio map model / bare run (median of %d pairs): %.2f, processor time %.2f\n", runs,
              median(model_ratios), median(model_cpu_ratios));
  std::printf("    the map model's own share of the load, (model - import) / bare run: %.2f, processor time %.2f\n",
              median(model_ratios) - median(import_ratios), median(model_cpu_ratios) - median(import_cpu_ratios));
  std::printf("    ratio save / bare run (median of %d pairs): %.2f, processor time %.2f\n", runs, median(save_ratios),
              median(save_cpu_ratios));
  std::printf("(c) memory per entity: engine data %.0f B, map model in all %.0f B (heap); "
              "resident growth %.0f B\n",
              static_cast<double>(data_heap) / num_entities, static_cast<double>(model_heap) / num_entities,
              static_cast<double>(model_resident) / num_entities);
  std::printf("Editing %d entities (median of %d runs; ratio to a load of the map, %.1f ms):\n", num_edited, runs,
              median(load_times));
  std::printf("(d) moved to another layer: %8.1f ms, ratio %.3f\n", median(forth_times), median(forth_ratios));
  std::printf("    moved back (undo):      %8.1f ms, ratio %.3f\n", median(back_times), median(back_ratios));
  std::printf("(e) removed:                %8.1f ms, ratio %.3f\n", median(remove_times), median(remove_ratios));
  std::printf("    added back (undo):      %8.1f ms, ratio %.3f\n", median(add_times), median(add_ratios));
  return 0;
}
