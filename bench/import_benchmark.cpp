// Reading a resource list of 100,000 elements, against LuaJIT merely running
// the same file with entry functions that do nothing.
//
// Usage: velmora_bench_import [element count] [runs]
#include "bench_tools.h"

#include <velmora/file_tools.h>
#include <velmora/lua_importer.h>
#include <velmora/quest_database.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

using namespace Velmora;

using BenchTools::best_of;
using BenchTools::median;
using BenchTools::time_ms;

int main(int argc, char** argv) {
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
    std::string content;
    std::string error;
    FileTools::read_file(file_name, content, error);
    LuaImporter importer(content, "project_db.dat");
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

  // Pairs run one after the other, so that a change of the machine's speed
  // affects both sides of each ratio alike.
  bare_run();
  import_run();
  std::vector<double> bare_times, import_times, ratios;
  for (int i = 0; i < runs; ++i) {
    bare_times.push_back(time_ms(bare_run));
    import_times.push_back(time_ms(import_run));
    ratios.push_back(import_times.back() / bare_times.back());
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
  std::printf("QuestDatabase::export_to_buffer:        %8.1f ms\n", export_ms);
  std::printf("ratio import / bare run (median of %d pairs): %.2f\n", runs, median(ratios));
  std::remove(file_name.c_str());
  return 0;
}
