// The tileset view on a generated tileset over a 2048x2048 tiles image:
// building the scene, selecting every pattern, and one repaint of the
// visible area at zoom 1, for two window sizes and two pattern counts.
// A repaint should cost what the window shows, not what the tileset holds:
// the window shows the top-left corner, where both tilesets are full of
// patterns, and the program prints the ratios between the sizes and
// between the counts.
//
// Usage: velmora_bench_tileset_view [pattern count] [runs]
#include "bench_tools.h"
#include "core/quest.h"
#include "core/view_settings.h"
#include "generated_tileset.h"
#include "models/tileset_model.h"
#include "tileset_editor/tileset_scene.h"
#include "tileset_editor/tileset_view.h"

#include <QApplication>
#include <QScrollBar>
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

namespace {

struct Figures {
  double model_ms = 0;
  double scene_ms = 0;
  double select_all_ms = 0;
  double model_select_all_ms = 0;
  std::vector<double> repaint_ms;  // One per window size.
  std::vector<double> grid_repaint_ms;
};

const QSize window_sizes[] = {QSize(480, 320), QSize(960, 640)};

/**
 * Times one repaint of the whole viewport: the shortest of the runs, since a
 * few milliseconds on a shared machine are easily stretched by others.
 */
double time_repaint(TilesetView& view, const QSize& size, int runs) {
  view.resize(size);
  QCoreApplication::processEvents();
  return BenchTools::best_of(runs, [&view]() { view.viewport()->repaint(); });
}

bool measure(int pattern_count, int runs, Figures& figures) {
  QTemporaryDir dir;
  const QString error = GeneratedTileset::write_quest(dir.path(), pattern_count);
  if (!error.isEmpty()) {
    std::fprintf(stderr, "%s\n", qPrintable(error));
    return false;
  }
  Quest quest(dir.path());

  std::unique_ptr<TilesetModel> model;
  std::vector<double> model_times;
  for (int run = 0; run < runs; ++run) {
    model.reset();
    model_times.push_back(time_ms([&]() { model = std::make_unique<TilesetModel>(quest, "big"); }));
  }
  figures.model_ms = median(model_times);
  model->set_auto_refresh_data_file(false);

  std::unique_ptr<TilesetScene> scene;
  std::vector<double> scene_times;
  for (int run = 0; run < runs; ++run) {
    scene.reset();
    model->reload_patterns_image();  // Pictures not cut yet, as for a tileset just opened.
    scene_times.push_back(time_ms([&]() { scene = std::make_unique<TilesetScene>(*model, nullptr); }));
  }
  figures.scene_ms = median(scene_times);

  figures.select_all_ms = median(repeat(
      runs, [&]() { scene->select_all(); }, [&]() { scene->unselect_all(); }));
  figures.model_select_all_ms = median(repeat(
      runs, [&]() { model->select_all(); }, [&]() { model->clear_selection(); }));
  scene.reset();

  TilesetView view;
  ViewSettings settings;
  view.set_view_settings(settings);
  view.set_tileset(model.get());
  settings.set_zoom(1.0);
  view.show();
  model->select_all();  // Selected patterns draw their outlines: the dearer case.
  for (const QSize& size : window_sizes) {
    figures.repaint_ms.push_back(time_repaint(view, size, runs));
  }
  settings.set_grid_visible(true);
  for (const QSize& size : window_sizes) {
    figures.grid_repaint_ms.push_back(time_repaint(view, size, runs));
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
  }
  QApplication application(argc, argv);
  const int pattern_count = argc > 1 ? std::max(1, atoi(argv[1])) : 5000;
  // Three times as many patterns, still one per place: the generator wraps after 16384.
  const int more_count = std::min(3 * pattern_count, 16384);
  const int runs = argc > 2 ? std::max(1, atoi(argv[2])) : 15;

  Figures many;
  Figures more;
  if (!measure(pattern_count, runs, many) || !measure(more_count, runs, more)) {
    return 1;
  }

  std::printf("Tileset view, tiles image 2048x2048, zoom 1, median of %d runs (repaints: the shortest)\n",
              runs);
  std::printf("                                          %6d patterns  %6d patterns\n", pattern_count,
              more_count);
  std::printf("  model construction (load and image):    %8.2f ms       %8.2f ms\n", many.model_ms,
              more.model_ms);
  std::printf("  scene construction:                     %8.2f ms       %8.2f ms\n", many.scene_ms,
              more.scene_ms);
  std::printf("  select all in the scene:                %8.2f ms       %8.2f ms\n", many.select_all_ms,
              more.select_all_ms);
  std::printf("  select all in the model:                %8.2f ms       %8.2f ms\n", many.model_select_all_ms,
              more.model_select_all_ms);
  for (int i = 0; i < 2; ++i) {
    std::printf("  repaint %4dx%-4d, all selected:        %8.2f ms       %8.2f ms\n", window_sizes[i].width(),
                window_sizes[i].height(), many.repaint_ms[i], more.repaint_ms[i]);
  }
  for (int i = 0; i < 2; ++i) {
    std::printf("  same with the grid:                     %8.2f ms       %8.2f ms\n",
                many.grid_repaint_ms[i], more.grid_repaint_ms[i]);
  }
  std::printf("  ratio scene construction / model construction:        %6.2f\n",
              many.scene_ms / many.model_ms);
  std::printf("  ratio repaint %d / %d patterns, large window:       %6.2f (aim: about 1)\n", more_count,
              pattern_count, more.repaint_ms[1] / many.repaint_ms[1]);
  std::printf("  ratio repaint large / small window (4 times the area): %6.2f (aim: about 4)\n",
              many.repaint_ms[1] / many.repaint_ms[0]);
  return 0;
}
