// Rendering a map: the map model's load, the map scene's construction, the
// export of the whole map as the map editor's PNG export makes it, and
// repaints of a 1280 x 800 viewport at zoom 1 and 0.25.
//
// The floor of the export is a bare loop of QPainter::drawPixmap of the same
// static tiles into an image of the same size.
//
// Usage:
//   velmora_bench_map_render --generate QUEST_DIR
//       writes a quest with the map "big" (256 x 256 cells of 16 pixels,
//       three full tile layers over a tileset of 256 patterns, and some
//       entities of other types) and the map "small" (64 x 64 cells, alike)
//   velmora_bench_map_render QUEST_DIR MAP_ID OUT.png [runs]
#include "bench_quest.h"
#include "bench_tools.h"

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
#include <QHash>
#include <QImage>
#include <QPainter>
#include <QPixmap>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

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

/** The floor: every static tile's pattern picture drawn at its place, nothing else. */
double bare_draw_pixmap_loop(VelmoraEditor::MapModel& map, const QString& out_path) {
  VelmoraEditor::TilesetModel* tileset = map.get_tileset_model();
  QHash<QString, QPixmap> pictures;
  struct Placed {
    QPoint top_left;
    QPixmap picture;  // Shared with the others of its pattern.
  };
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
  std::vector<double> times;
  for (int run = 0; run < 3; ++run) {
    QImage image(map.get_size(), QImage::Format_ARGB32);
    times.push_back(time_ms([&]() {
      image.fill(Qt::transparent);
      QPainter painter(&image);
      for (const Placed& tile : tiles) {
        painter.drawPixmap(tile.top_left, tile.picture);
      }
    }));
    if (run == 0 && !out_path.isEmpty()) {
      image.save(out_path);
    }
  }
  std::printf("  static tiles drawn: %zu\n", tiles.size());
  return median(times);
}

}  // namespace

int main(int argc, char** argv) {
  std::setvbuf(stdout, nullptr, _IOLBF, 0);
  if (argc == 3 && std::string(argv[1]) == "--generate") {
    QCoreApplication application(argc, argv);
    return generate(QString::fromLocal8Bit(argv[2]));
  }
  if (argc < 4) {
    std::fprintf(stderr, "Usage: %s --generate QUEST_DIR\n       %s QUEST_DIR MAP_ID OUT.png [runs]\n", argv[0],
                 argv[0]);
    return 2;
  }
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
  }
  QApplication application(argc, argv);
  const QString root = QString::fromLocal8Bit(argv[1]);
  const QString map_id = QString::fromLocal8Bit(argv[2]);
  const QString out_path = QString::fromLocal8Bit(argv[3]);
  const int runs = argc > 4 ? std::max(1, std::atoi(argv[4])) : 5;

  const long long baseline = peak_resident_memory();
  VelmoraEditor::Quest quest(root);
  std::unique_ptr<VelmoraEditor::MapModel> map;
  const double load = time_ms([&]() { map = std::make_unique<VelmoraEditor::MapModel>(quest, map_id); });
  const int num_entities = map->get_num_entities();
  std::printf("Map \"%s\": %d x %d pixels, %d entities\n", qPrintable(map_id), map->get_size().width(),
              map->get_size().height(), num_entities);
  const long long after_load = resident_memory();
  std::printf("(a) load into MapModel: %.1f ms; resident %.1f MB (%.0f bytes per entity)\n", load,
              megabytes(after_load), static_cast<double>(after_load - baseline) / num_entities);

  VelmoraEditor::MapView view;
  view.setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  view.setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  view.setFrameShape(QFrame::NoFrame);
  view.resize(1280, 800);
  const double build = time_ms([&]() { view.set_map(map.get()); });
  const long long after_build = resident_memory();
  std::printf("(b) scene built: %.1f ms; resident %.1f MB (%.0f bytes per entity)\n", build,
              megabytes(after_build), static_cast<double>(after_build - after_load) / num_entities);

  QImage exported;
  std::vector<double> render_times;
  for (int run = 0; run < runs; ++run) {
    exported = QImage();
    render_times.push_back(time_ms([&]() { exported = view.export_to_image(); }));
  }
  const double render = median(render_times);
  const double write = time_ms([&]() { exported.save(out_path, "PNG"); });
  exported = QImage();
  const long long peak_after_export = peak_resident_memory();
  const double floor = bare_draw_pixmap_loop(*map, QString());
  std::printf("(c) render of the map to an image: %.1f ms (median of %d); floor, bare drawPixmap loop: %.1f ms; "
              "ratio %.2f\n",
              render, runs, floor, render / floor);
  std::printf("    PNG written in %.1f ms to %s\n", write, qPrintable(out_path));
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
  return 0;
}
