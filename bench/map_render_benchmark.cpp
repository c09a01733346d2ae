// Rendering a map: the map model's load, the map scene's construction, the
// export of the whole map as the map editor's PNG export makes it, and
// repaints of a 1280 x 800 viewport at zoom 1 and 0.25; then the export job
// as a whole process, run again as a child with --export-only.
//
// The floor of the render step is a bare loop of QPainter::drawPixmap of the
// same static tiles into an image of the same size, run in turns with it;
// the load, the scene and the whole process are also given as ratios to
// LuaJIT merely running the map's file with empty entries, measured in the
// same run.
//
// Usage:
//   velmora_bench_map_render --generate QUEST_DIR
//       writes a quest with the map "big" (256 x 256 cells of 16 pixels,
//       three full tile layers over a tileset of 256 patterns, and some
//       entities of other types) and the map "small" (64 x 64 cells, alike)
//   velmora_bench_map_render QUEST_DIR MAP_ID OUT.png [runs]
//   velmora_bench_map_render --export-only QUEST_DIR MAP_ID OUT.png
//       the export job alone (load, scene, render, PNG written), nothing
//       measured or printed beside it: to be timed from outside, as a whole
//       process (for instance with /usr/bin/time -v)
#include "bench_quest.h"
#include "bench_tools.h"
#include "lua_floor.h"

#include "core/file_tools.h"
#include "core/quest.h"
#include "core/view_settings.h"
#include "map/entities/entity_model.h"
#include "map/map_model.h"
#include "map_editor/map_scene.h"
#include "map_editor/map_view.h"
#include "models/tileset_model.h"

#include <velmora/entity_data.h>
#include <velmora/entity_type.h>
#include <velmora/map_data.h>
#include <velmora/tileset_data.h>

#include <QApplication>
#include <QBuffer>
#include <QFile>
#include <QHash>
#include <QImage>
#include <QPainter>
#include <QPixmap>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

using BenchTools::median;
using BenchTools::peak_resident_memory;
using BenchTools::resident_memory;
using BenchTools::time_ms;

namespace {

constexpr int cell_size = 16;
constexpr int pattern_columns = 16;
constexpr int pattern_count = pattern_columns * pattern_columns;

/** A deterministic pseudo-random sequence, so that every run writes the same maps. */
struct Random {
  uint32_t state = 4242;
  uint32_t next() {
    state = state * 1664525u + 1013904223u;
    return state >> 8;
  }
};

std::string pattern_id(int i) {
  return "ground_" + std::to_string(i);
}

/** Every cell of three layers holds a tile; a few hundred entities of other types stand on layer 1. */
std::string generate_map(int cells) {
  Velmora::MapData map;
  map.set_size(Velmora::Size(cells * cell_size, cells * cell_size));
  map.set_tileset_id("overworld");
  map.set_max_layer(2);
  Random random;
  for (int layer = 0; layer < 3; ++layer) {
    for (int y = 0; y < cells; ++y) {
      for (int x = 0; x < cells; ++x) {
        Velmora::EntityData tile(Velmora::EntityType::TILE);
        tile.set_layer(layer);
        tile.set_xy(Velmora::Point(x * cell_size, y * cell_size));
        tile.set_integer("width", cell_size);
        tile.set_integer("height", cell_size);
        tile.set_string("pattern", pattern_id(static_cast<int>(random.next() % pattern_count)));
        map.add_entity(tile);
      }
    }
  }
  const Velmora::EntityType others[] = {Velmora::EntityType::CHEST, Velmora::EntityType::NPC,
                                        Velmora::EntityType::DESTINATION, Velmora::EntityType::SENSOR,
                                        Velmora::EntityType::BLOCK};
  int count = 0;
  for (const Velmora::EntityType type : others) {
    for (int i = 0; i < cells; ++i) {
      Velmora::EntityData entity(type);
      entity.set_layer(1);
      entity.set_xy(Velmora::Point(static_cast<int>(random.next() % (cells * cell_size)) & ~7,
                                   static_cast<int>(random.next() % (cells * cell_size)) & ~7));
      entity.set_name("entity_" + std::to_string(count++));
      map.add_entity(entity);
    }
  }
  std::string text;
  map.export_to_buffer(text);
  return text;
}

int generate(const QString& root) {
  Velmora::TilesetData tileset;
  tileset.set_background_color(Velmora::Color(40, 90, 40, 255));
  QImage image(pattern_columns * cell_size, pattern_columns * cell_size, QImage::Format_ARGB32);
  for (int i = 0; i < pattern_count; ++i) {
    const int x = (i % pattern_columns) * cell_size;
    const int y = (i / pattern_columns) * cell_size;
    tileset.add_pattern(pattern_id(i), Velmora::TilePatternData(Velmora::Rectangle(x, y, cell_size, cell_size)));
    for (int py = 0; py < cell_size; ++py) {
      for (int px = 0; px < cell_size; ++px) {
        // Layers 1 and 2 let the lower ones show through some pixels.
        const int alpha = (px + py + i) % 5 == 0 ? 0 : 255;
        image.setPixel(x + px, y + py, qRgba((i * 37 + px * 8) % 256, (i * 11 + py * 8) % 256, (i * 5) % 256, alpha));
      }
    }
  }
  std::string tileset_text;
  tileset.export_to_buffer(tileset_text);
  BenchQuest::write_quest(root, { { "big", "Big" }, { "small", "Small" } }, tileset_text);
  if (!image.save(root + "/data/tilesets/overworld.tiles.png")) {
    std::fprintf(stderr, "Cannot write the tiles image\n");
    return 1;
  }
  BenchQuest::write_or_die(root + "/data/maps/big.dat", generate_map(256));
  BenchQuest::write_or_die(root + "/data/maps/small.dat", generate_map(64));
  std::printf("Wrote the maps \"big\" and \"small\" under %s\n", qPrintable(root));
  return 0;
}

double megabytes(long long bytes) {
  return bytes / (1024.0 * 1024.0);
}

/** The static tiles of a map, each with its pattern's picture, for the floor. */
struct Placed {
  QPoint top_left;
  QPixmap picture;  // Shared with the others of its pattern.
};

std::vector<Placed> place_static_tiles(VelmoraEditor::MapModel& map) {
  VelmoraEditor::TilesetModel* tileset = map.get_tileset_model();
  QHash<QString, QPixmap> pictures;
  std::vector<Placed> tiles;
  for (int layer = map.get_min_layer(); layer <= map.get_max_layer(); ++layer) {
    for (int i = 0; i < map.get_num_tiles(layer); ++i) {
      const VelmoraEditor::EntityIndex index(layer, i);
      const QString id = map.get_entity_field(index, "pattern").toString();
      if (!pictures.contains(id)) {
        pictures.insert(id, tileset->get_pattern_image(tileset->id_to_index(id)));
      }
      tiles.push_back({map.get_entity_top_left(index), pictures.value(id)});
    }
  }
  return tiles;
}

/** The floor: every static tile's pattern picture drawn at its place, nothing else. */
double bare_draw_pixmap_loop(const std::vector<Placed>& tiles, const QSize& size) {
  QImage image;
  return time_ms([&]() {
    image = QImage(size, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    for (const Placed& tile : tiles) {
      painter.drawPixmap(tile.top_left, tile.picture);
    }
  });
}

/** The map editor's export: the view's picture of the map, encoded in memory, written through the atomic writer. */
bool export_map(VelmoraEditor::MapView& view, const QString& out_path) {
  const QImage image = view.export_to_image();
  QByteArray bytes;
  QBuffer buffer(&bytes);
  if (image.isNull() || !buffer.open(QIODevice::WriteOnly) || !image.save(&buffer, "PNG")) {
    return false;
  }
  try {
    VelmoraEditor::FileTools::write_file(out_path, bytes);
  } catch (const VelmoraEditor::EditorException&) {
    return false;
  }
  return true;
}

/** The export job alone, as a process of its own: load, scene, render, PNG written. */
int export_only(const QString& root, const QString& map_id, const QString& out_path) {
  try {
    VelmoraEditor::Quest quest(root);
    VelmoraEditor::MapModel map(quest, map_id);
    VelmoraEditor::MapView view;
    view.set_map(&map);
    return export_map(view, out_path) ? 0 : 1;
  } catch (const VelmoraEditor::EditorException& error) {
    std::fprintf(stderr, "%s\n", qPrintable(error.get_message()));
    return 1;
  }
}

/** A child process's time on the clock and its peak resident memory. */
struct ProcessRun {
  double wall_ms = 0;
  double peak_mb = 0;
};

/** Runs this program again with --export-only; false when it fails. */
bool run_export_process(const char* program, const char* root, const char* map_id, const char* out_path,
                        ProcessRun& run) {
  pid_t pid = 0;
  int status = 0;
  struct rusage usage {};
  const double wall = time_ms([&]() {
    pid = fork();
    if (pid == 0) {
      execl(program, program, "--export-only", root, map_id, out_path, static_cast<char*>(nullptr));
      _exit(127);
    }
    if (pid > 0) {
      wait4(pid, &status, 0, &usage);
    }
  });
  if (pid < 0 || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
    return false;
  }
  run.wall_ms = wall;
  run.peak_mb = static_cast<double>(usage.ru_maxrss) / 1024.0;
  return true;
}

/** Median, lowest and highest of a list of figures. */
void print_spread(const char* name, const std::vector<double>& values, const char* unit) {
  const auto [lowest, highest] = std::minmax_element(values.begin(), values.end());
  std::printf("%s %.2f%s (%.2f to %.2f)", name, median(values), unit, *lowest, *highest);
}

}  // namespace

int main(int argc, char** argv) {
  std::setvbuf(stdout, nullptr, _IOLBF, 0);
  if (argc == 3 && std::string(argv[1]) == "--generate") {
    QCoreApplication application(argc, argv);
    return generate(QString::fromLocal8Bit(argv[2]));
  }
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
  }
  if (argc == 5 && std::string(argv[1]) == "--export-only") {
    QApplication application(argc, argv);
    return export_only(QString::fromLocal8Bit(argv[2]), QString::fromLocal8Bit(argv[3]),
                       QString::fromLocal8Bit(argv[4]));
  }
  if (argc < 4) {
    std::fprintf(stderr,
                 "Usage: %s --generate QUEST_DIR\n       %s QUEST_DIR MAP_ID OUT.png [runs]\n"
                 "       %s --export-only QUEST_DIR MAP_ID OUT.png\n",
                 argv[0], argv[0], argv[0]);
    return 2;
  }
  QApplication application(argc, argv);
  const QString root = QString::fromLocal8Bit(argv[1]);
  const QString map_id = QString::fromLocal8Bit(argv[2]);
  const QString out_path = QString::fromLocal8Bit(argv[3]);
  const int runs = argc > 4 ? std::max(1, std::atoi(argv[4])) : 5;

  const long long baseline = peak_resident_memory();
  VelmoraEditor::Quest quest(root);
  const std::string file_name = QFile::encodeName(quest.get_map_data_file_path(map_id)).toStdString();
  const auto floor_run = [&file_name]() { LuaFloor::run_map_file_or_exit(file_name); };
  floor_run();
  const double floor = time_ms(floor_run);
  std::unique_ptr<VelmoraEditor::MapModel> map;
  const double load = time_ms([&]() { map = std::make_unique<VelmoraEditor::MapModel>(quest, map_id); });
  const int num_entities = map->get_num_entities();
  std::printf("Map \"%s\": %d x %d pixels, %d entities; LuaJIT running its file with empty entries: %.1f ms\n",
              qPrintable(map_id), map->get_size().width(), map->get_size().height(), num_entities, floor);
  const long long after_load = resident_memory();
  std::printf("(a) load into MapModel: %.1f ms, ratio %.2f to LuaJIT; resident %.1f MB (%.0f bytes per entity)\n",
              load, load / floor, megabytes(after_load), static_cast<double>(after_load - baseline) / num_entities);

  VelmoraEditor::MapView view;
  view.setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  view.setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  view.setFrameShape(QFrame::NoFrame);
  view.resize(1280, 800);
  const double build = time_ms([&]() { view.set_map(map.get()); });
  const long long after_build = resident_memory();
  std::printf("(b) scene built: %.1f ms, ratio %.2f to LuaJIT; resident %.1f MB (%.0f bytes per entity)\n", build,
              build / floor, megabytes(after_build), static_cast<double>(after_build - after_load) / num_entities);

  // The render step and its floor in turns, each pair's ratio.
  const std::vector<Placed> tiles = place_static_tiles(*map);
  QImage exported = view.export_to_image();
  exported = QImage();
  bare_draw_pixmap_loop(tiles, map->get_size());
  std::vector<double> render_times, floor_times, render_ratios;
  for (int run = 0; run < runs; ++run) {
    render_times.push_back(time_ms([&]() { exported = view.export_to_image(); }));
    exported = QImage();
    floor_times.push_back(bare_draw_pixmap_loop(tiles, map->get_size()));
    render_ratios.push_back(render_times.back() / floor_times.back());
  }
  exported = view.export_to_image();
  const double write = time_ms([&]() { exported.save(out_path, "PNG"); });
  exported = QImage();
  const long long peak_after_export = peak_resident_memory();
  std::printf("(c) render of the map to an image: %.1f ms; floor, a bare drawPixmap loop of the %zu static tiles: "
              "%.1f ms (medians of %d); ",
              median(render_times), tiles.size(), median(floor_times), runs);
  print_spread("ratio", render_ratios, "");
  std::printf("\n    PNG written in %.1f ms to %s\n", write, qPrintable(out_path));
  std::printf("    peak resident memory after load, scene and export: %.1f MB (%.0f bytes per entity over the "
              "%.1f MB before loading)\n",
              megabytes(peak_after_export), static_cast<double>(peak_after_export - baseline) / num_entities,
              megabytes(baseline));

  view.show();
  QApplication::processEvents();
  QImage viewport(view.viewport()->size(), QImage::Format_ARGB32_Premultiplied);
  std::printf("(d) repaints of a %d x %d viewport:\n", viewport.width(), viewport.height());
  for (const double zoom : {1.0, 0.25}) {
    view.get_view_settings()->set_zoom(zoom);
    view.centerOn(view.sceneRect().center());
    QApplication::processEvents();
    const double cold = time_ms([&]() { view.viewport()->render(&viewport); });
    std::vector<double> warm;
    for (int run = 0; run < runs; ++run) {
      warm.push_back(time_ms([&]() { view.viewport()->render(&viewport); }));
    }
    std::printf("    zoom %.2f: first repaint %.2f ms, then %.2f ms (median of %d); tile pictures %.1f MB\n", zoom,
                cold, median(warm), runs, megabytes(view.get_scene()->get_tile_cache_bytes()));
  }
  std::printf("    peak resident memory at the end: %.1f MB\n", megabytes(peak_resident_memory()));
  view.set_map(nullptr);
  map.reset();

  // The export job as a process of its own, each run after a floor run.
  std::vector<double> process_times, process_peaks, process_ratios;
  const QByteArray root_arg = QFile::encodeName(root);
  const QByteArray id_arg = map_id.toLocal8Bit();
  const QByteArray out_arg = QFile::encodeName(out_path);
  for (int run = 0; run < runs; ++run) {
    const double process_floor = time_ms(floor_run);
    ProcessRun process;
    if (!run_export_process("/proc/self/exe", root_arg.constData(), id_arg.constData(), out_arg.constData(),
                            process)) {
      std::fprintf(stderr, "The export process failed\n");
      return 1;
    }
    process_times.push_back(process.wall_ms);
    process_peaks.push_back(process.peak_mb);
    process_ratios.push_back(process.wall_ms / process_floor);
  }
  std::printf("(f) --export-only as a whole process, %d runs: ", runs);
  print_spread("time", process_times, " ms");
  std::printf(", ");
  print_spread("ratio to LuaJIT", process_ratios, "");
  std::printf(", ");
  print_spread("peak memory", process_peaks, " MB");
  std::printf("\n");
  return 0;
}
