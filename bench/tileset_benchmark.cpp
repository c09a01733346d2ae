// Loading a tileset of 5,000 patterns over a 2048x2048 tiles image: the
// engine's bare import of the data file, the model's load of the same file
// (import, id index and rows), the whole construction of a model (with the
// image), and the cutting of every pattern's picture and icon. Prints the
// median times and the ratio of the model's load to the bare import.
//
// Usage: velmora_bench_tileset [pattern count] [runs]
#include "bench_tools.h"
#include "core/quest.h"
#include "models/tileset_model.h"

#include <velmora/tileset_data.h>

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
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

bool write(const QString& path, const QByteArray& content) {
  QFile file(path);
  return file.open(QIODevice::WriteOnly) && file.write(content) == content.size();
}

/**
 * Patterns of 16x16 (every seventh one an animation of three frames) spread
 * over a 2048x2048 image, with ids like the ones people write: "wall_12",
 * "grass_3_top", and a few contours.
 */
Velmora::TilesetData make_tileset(int pattern_count) {
  static const char* const words[] = {"wall", "grass", "water", "floor", "roof", "tree", "rock", "sand"};
  static const char* const sides[] = {"", "_top", "_left", "_corner"};
  Velmora::TilesetData tileset;
  for (int i = 0; i < pattern_count; ++i) {
    const int cell = i % (128 * 128);
    const Velmora::Rectangle frame((cell % 128) * 16, (cell / 128) * 16, 16, 16);
    Velmora::TilePatternData pattern(frame);
    pattern.set_ground(static_cast<Velmora::Ground>(i % 20));
    pattern.set_default_layer(i % 3);
    if (i % 7 == 0) {
      pattern.set_frames({frame, Velmora::Rectangle(frame.x + 16, frame.y, 16, 16),
                          Velmora::Rectangle(frame.x + 32, frame.y, 16, 16)});
    }
    const std::string id = std::string(words[i % 8]) + "_" + std::to_string(i / 8) + sides[(i / 3) % 4];
    tileset.add_pattern(id, pattern);
  }
  for (int i = 0; i < 20; ++i) {
    Velmora::BorderSet border_set;
    border_set.set_pattern(Velmora::BorderKind::TOP, "wall_" + std::to_string(i));
    tileset.add_border_set("contour_" + std::to_string(i), border_set);
  }
  return tileset;
}

}  // namespace

int main(int argc, char** argv) {
  QGuiApplication application(argc, argv);
  const int pattern_count = argc > 1 ? std::max(1, atoi(argv[1])) : 5000;
  const int runs = argc > 2 ? std::max(1, atoi(argv[2])) : 15;

  QTemporaryDir dir;
  const QString root = dir.path();
  QDir().mkpath(root + "/data/tilesets");
  if (!write(root + "/data/quest.dat", "quest{\n  velmora_version = \"2.0\",\n}\n\n") ||
      !write(root + "/data/project_db.dat", "tileset{\n  id = \"big\",\n  description = \"Big\",\n}\n\n")) {
    std::fprintf(stderr, "Cannot write the quest\n");
    return 1;
  }
  Quest quest(root);

  const Velmora::TilesetData tileset = make_tileset(pattern_count);
  const QString data_path = quest.get_tileset_data_file_path("big");
  if (!tileset.export_to_file(QFile::encodeName(data_path).toStdString())) {
    std::fprintf(stderr, "Cannot write the tileset\n");
    return 1;
  }
  QImage image(2048, 2048, QImage::Format_ARGB32);
  for (int y = 0; y < image.height(); ++y) {
    QRgb* line = reinterpret_cast<QRgb*>(image.scanLine(y));
    for (int x = 0; x < image.width(); ++x) {
      line[x] = qRgba(x % 256, y % 256, (x ^ y) % 256, (x + y) % 7 == 0 ? 0 : 255);
    }
  }
  if (!image.save(quest.get_tileset_tiles_image_path("big"), "PNG")) {
    std::fprintf(stderr, "Cannot write the tiles image\n");
    return 1;
  }

  const std::string engine_path = QFile::encodeName(data_path).toStdString();
  const std::vector<double> import_times = repeat(runs, [&engine_path]() {
    Velmora::TilesetData data;
    if (!data.import_from_file(engine_path)) {
      std::fprintf(stderr, "Import failed: %s\n", data.get_last_error().to_string().c_str());
      std::exit(1);
    }
  });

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
  return 0;
}
