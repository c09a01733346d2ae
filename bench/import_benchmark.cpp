// Reading a resource list of 100,000 elements, against LuaJIT merely running
// the same file with entry functions that do nothing (the floor), measured
// pair by pair; and the same import by LuaJIT alone, as every file was read
// before the literal reader.
//
// Usage: velmora_bench_import [element count] [runs]
//
// Whole processes on the big map of velmora_bench_map (time them from
// outside, e.g. with /usr/bin/time, the floor against the open and save):
//   velmora_bench_import --write-map FILE         writes the map
//   velmora_bench_import --floor-map FILE         maps it as every import does, and LuaJIT runs it
//                                                 (cut in pieces, in the sandbox of every import)
//                                                 with entries that do nothing
//   velmora_bench_import --open-save-map FILE OUT imports it into a MapData and exports it to OUT
// The program links the engine's data files alone: neither process loads the
// audio stack.
#include "bench_tools.h"
#include "generated_map.h"
#include "lua_floor.h"

#include <velmora/entity_type.h>
#include <velmora/file_tools.h>
#include <velmora/lua_importer.h>
#include <velmora/map_data.h>
#include <velmora/quest_database.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

using namespace Velmora;

using BenchTools::best_of;
using BenchTools::median;
using BenchTools::time_ms;

namespace {

[[noreturn]] void fail(const std::string& message) {
  std::fprintf(stderr, "%s\n", message.c_str());
  std::exit(1);
}

/** The modes that time a whole process on the big map; false for another mode. */
bool run_map_process(int argc, char** argv) {
  const std::string mode = argc > 2 ? argv[1] : "";
  if (mode == "--write-map") {
    std::string text;
    GeneratedMap::generate_map().export_to_buffer(text);
    std::string error;
    if (!FileTools::write_file_atomically(argv[2], text, error)) {
      fail(error);
    }
    return true;
  }
  if (mode == "--floor-map") {
    // The file read as every import reads it.
    LuaFloor::run_map_file_or_exit(argv[2]);
    return true;
  }
  if (mode == "--open-save-map" && argc > 3) {
    // What each step takes, on standard error (farm-bench throws it away):
    // processor time and page faults, which are dear on a virtual machine.
    MapData map;
    const BenchTools::Usage start = BenchTools::usage();
    if (!map.import_from_file(argv[2])) {
      fail(map.get_last_error().to_string());
    }
    const BenchTools::Usage imported = BenchTools::usage();
    const double export_wall_ms = time_ms([&map, &argv]() {
      if (!map.export_to_file(argv[3])) {
        fail(map.get_last_error().to_string());
      }
    });
    const BenchTools::Usage exported = BenchTools::usage();
    std::fprintf(stderr,
                 "processor time (of which the system's), page faults: before %.1f ms (%.1f), %ld; "
                 "import %.1f ms (%.1f), %ld; export to the file %.1f ms (%.1f), %ld, %.1f ms on the clock\n",
                 start.cpu_ms, start.system_ms, start.page_faults, imported.cpu_ms - start.cpu_ms,
                 imported.system_ms - start.system_ms, imported.page_faults - start.page_faults,
                 exported.cpu_ms - imported.cpu_ms, exported.system_ms - imported.system_ms,
                 exported.page_faults - imported.page_faults, export_wall_ms);
    return true;
  }
  return false;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc > 1 && argv[1][0] == '-') {
    if (!run_map_process(argc, argv)) {
      fail("Usage: velmora_bench_import [element count] [runs] | --write-map FILE | --floor-map FILE | "
           "--open-save-map FILE OUT");
    }
    return 0;
  }
  const int count = argc > 1 ? std::atoi(argv[1]) : 100000;
  const int runs = argc > 2 ? std::atoi(argv[2]) : 11;

  // A realistic list: every type, ids in subfolders, descriptions, file information.
  QuestDatabase generated;
  const auto& types = EnumInfoTraits<ResourceType>::names();
  for (int i = 0; i < count; ++i) {
    const ResourceType type = static_cast<ResourceType>(i % static_cast<int>(types.size()));
    const std::string id = "area_" + std::to_string(i / 100) + "/element_" + std::to_string(i);
    generated.add(type, id, "Element number " + std::to_string(i) + " of the quest");
    if (i % 4 == 0) {
      generated.set_file_info("maps/" + id + ".dat", { "Author " + std::to_string(i % 7), "CC-BY-SA 4.0" });
    }
  }
  std::string text;
  generated.export_to_buffer(text);
  const std::string file_name = "/tmp/velmora_bench_project_db.dat";
  std::string error;
  if (!FileTools::write_file_atomically(file_name, text, error)) {
    std::fprintf(stderr, "%s\n", error.c_str());
    return 1;
  }

  std::string content;
  FileTools::read_file(file_name, content, error);

  const auto bare_run = [&file_name]() {
    // Read as every import reads a file.
    FileTools::ReadOnlyFile file;
    std::string error;
    file.open(file_name, error);
    LuaImporter importer(file.text(), "project_db.dat");
    for (const auto& kvp : EnumInfoTraits<ResourceType>::names()) {
      importer.add_entry(kvp.second, [](const LuaTable&) {});
    }
    importer.add_entry("file", [](const LuaTable&) {});
    if (!importer.run()) {
      std::fprintf(stderr, "bare run failed: %s\n", importer.get_error().to_string().c_str());
      std::exit(1);
    }
  };
  const auto import_run = [&file_name]() {
    QuestDatabase database;
    if (!database.import_from_file(file_name)) {
      std::fprintf(stderr, "import failed: %s\n", database.get_last_error().to_string().c_str());
      std::exit(1);
    }
  };
  const auto lua_import_run = [&file_name]() {
    std::string content;
    std::string error;
    FileTools::read_file(file_name, content, error);
    QuestDatabase database;
    LuaReader reader = LuaReader::LITERAL;
    if (!database.import_from_buffer(content, file_name, LuaReader::LUA, &reader)) {
      std::fprintf(stderr, "import failed: %s\n", database.get_last_error().to_string().c_str());
      std::exit(1);
    }
  };

  // Pairs run one after the other, so that a change of the machine's speed
  // affects both sides of each ratio alike.
  bare_run();
  import_run();
  lua_import_run();
  std::vector<double> bare_times, import_times, lua_import_times, ratios, lua_ratios;
  for (int i = 0; i < runs; ++i) {
    bare_times.push_back(time_ms(bare_run));
    import_times.push_back(time_ms(import_run));
    lua_import_times.push_back(time_ms(lua_import_run));
    ratios.push_back(import_times.back() / bare_times.back());
    lua_ratios.push_back(lua_import_times.back() / bare_times.back());
  }
  const double bare_ms = median(bare_times);
  const double import_ms = median(import_times);

  QuestDatabase database;
  database.import_from_file(file_name);
  const double export_ms = best_of(runs, [&database]() {
    std::string out;
    database.export_to_buffer(out);
  });

  std::printf("resource list: %d elements, %.1f MiB\n", count, content.size() / 1048576.0);
  std::printf("LuaJIT running the file, empty entries: %8.1f ms (median)\n", bare_ms);
  std::printf("QuestDatabase::import_from_file:        %8.1f ms (median)\n", import_ms);
  std::printf("the same import by LuaJIT alone:        %8.1f ms (median)\n", median(lua_import_times));
  std::printf("QuestDatabase::export_to_buffer:        %8.1f ms\n", export_ms);
  std::printf("(e) ratio import / bare run (median of %d pairs): %.3f (min %.3f, max %.3f)\n", runs, median(ratios),
              *std::min_element(ratios.begin(), ratios.end()), *std::max_element(ratios.begin(), ratios.end()));
  std::printf("    ratio import by LuaJIT alone / bare run: %.3f\n", median(lua_ratios));
  std::remove(file_name.c_str());
  return 0;
}
