// Loading a tileset of 5,000 patterns over a 2048x2048 tiles image: the
// engine's bare import of the data file, against LuaJIT merely running the
// same file with entry functions that do nothing (measured pair by pair), the model's load of the same file
// (import, id index and rows), the whole construction of a model (with the
// image), and the cutting of every pattern's picture and icon. Prints the
// median times and the ratio of the model's load to the bare import.
//
// Usage: velmora_bench_tileset [pattern count] [runs]
#include "bench_tools.h"
#include "core/quest.h"
#include "generated_tileset.h"
#include "models/tileset_model.h"

#include <velmora/file_tools.h>
#include <velmora/lua_importer.h>

#include <QFile>
#include <QGuiApplication>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <vector>

using namespace VelmoraEditor;
using BenchTools::median;
using BenchTools::repeat;
using BenchTools::time_ms;

int main(int argc, char** argv) {
  QGuiApplication application(argc, argv);
  const int pattern_count = argc > 1 ? std::max(1, atoi(argv[1])) : 5000;
  const int runs = argc > 2 ? std::max(1, atoi(argv[2])) : 15;

  QTemporaryDir dir;
  const QString root = dir.path();
  const QString error = GeneratedTileset::write_quest(root, pattern_count);
  if (!error.isEmpty()) {
    std::fprintf(stderr, "%s\n", qPrintable(error));
    return 1;
  }
  Quest quest(root);
  const QString data_path = quest.get_tileset_data_file_path("big");

  const std::string engine_path = QFile::encodeName(data_path).toStdString();
  const auto import_run = [&engine_path]() {
    Velmora::TilesetData data;
    if (!data.import_from_file(engine_path)) {
      std::fprintf(stderr, "Import failed: %s\n", data.get_last_error().to_string().c_str());
      std::exit(1);
    }
  };
  const auto bare_run = [&engine_path]() {
    std::string content;
    std::string error;
    Velmora::FileTools::read_file(engine_path, content, error);
    Velmora::LuaImporter importer(content, "big.dat");
    for (const char* entry : { "background_color", "tile_pattern", "border_set" }) {
      importer.add_entry(entry, [](const Velmora::LuaTable&) {});
    }
    if (!importer.run()) {
      std::fprintf(stderr, "Bare run failed: %s\n", importer.get_error().to_string().c_str());
      std::exit(1);
    }
  };
  import_run();
  bare_run();
  std::vector<double> import_times;
  std::vector<double> bare_ratios;
  for (int run = 0; run < runs; ++run) {
    const double bare_ms = time_ms(bare_run);
    import_times.push_back(time_ms(import_run));
    bare_ratios.push_back(import_times.back() / bare_ms);
  }

  std::unique_ptr<TilesetModel> model;
  std::vector<double> construction_times;
  for (int run = 0; run < runs; ++run) {
    model.reset();  // The old model's destruction is not timed.
    construction_times.push_back(time_ms([&]() { model = std::make_unique<TilesetModel>(quest, "big"); }));
  }
  model->set_auto_refresh_data_file(false);
  const std::vector<double> load_times = repeat(runs, [&]() { model->load(); });
  const std::vector<double> image_times = repeat(runs, [&]() { model->reload_patterns_image(); });

  std::vector<double> cut_times;
  std::vector<double> icon_times;
  for (int run = 0; run < runs; ++run) {
    model->reload_patterns_image();
    cut_times.push_back(time_ms([&]() {
      for (int i = 0; i < model->rowCount(); ++i) {
        model->get_pattern_image_all_frames(i);
      }
    }));
    icon_times.push_back(time_ms([&]() {
      for (int i = 0; i < model->rowCount(); ++i) {
        model->get_pattern_icon(i);
      }
    }));
  }

  const double import_ms = median(import_times);
  const double load_ms = median(load_times);
  std::printf("Tileset of %d patterns (%lld bytes), tiles image 2048x2048, median of %d runs\n",
              model->rowCount(), static_cast<long long>(QFile(data_path).size()), runs);
  std::printf("  engine import of the data file:         %8.2f ms\n", import_ms);
  std::printf("  model load (import, index, rows):       %8.2f ms\n", load_ms);
  std::printf("  tiles image read and converted:         %8.2f ms\n", median(image_times));
  std::printf("  model construction (load and image):    %8.2f ms\n", median(construction_times));
  std::printf("  cutting every pattern's picture:        %8.2f ms\n", median(cut_times));
  std::printf("  making every pattern's 32x32 icon:      %8.2f ms\n", median(icon_times));
  std::printf("  ratio model load / engine import:       %8.2f (aim: at most 2)\n", load_ms / import_ms);
  std::printf("  (e) ratio engine import / LuaJIT running the file with empty entries (median of %d pairs): "
              "%.3f (min %.3f, max %.3f)\n",
              runs, median(bare_ratios), *std::min_element(bare_ratios.begin(), bare_ratios.end()),
              *std::max_element(bare_ratios.begin(), bare_ratios.end()));
  return 0;
}
