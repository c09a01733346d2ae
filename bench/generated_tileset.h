// A generated quest with one big tileset, for the benchmarks of the tileset
// model and of the tileset view.
#pragma once

#include "core/quest.h"

#include <velmora/tileset_data.h>

#include <QDir>
#include <QFile>
#include <QImage>
#include <QString>

#include <string>

namespace GeneratedTileset {

/** The id of the generated tileset. */
inline const char* tileset_id() {
  return "big";
}

/**
 * Patterns of 16x16 (every seventh one an animation of three frames) spread
 * over a 2048x2048 image, with ids like the ones people write: "wall_12",
 * "grass_3_top", and a few contours.
 */
inline Velmora::TilesetData make_tileset(int pattern_count) {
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

/** A 2048x2048 picture with some transparent pixels. */
inline QImage make_image() {
  QImage image(2048, 2048, QImage::Format_ARGB32);
  for (int y = 0; y < image.height(); ++y) {
    QRgb* line = reinterpret_cast<QRgb*>(image.scanLine(y));
    for (int x = 0; x < image.width(); ++x) {
      line[x] = qRgba(x % 256, y % 256, (x ^ y) % 256, (x + y) % 7 == 0 ? 0 : 255);
    }
  }
  return image;
}

inline bool write(const QString& path, const QByteArray& content) {
  QFile file(path);
  return file.open(QIODevice::WriteOnly) && file.write(content) == content.size();
}

/**
 * Writes a quest under root whose resource list declares the tileset, the
 * tileset's data file and its tiles image. Returns an error message, empty
 * on success.
 */
inline QString write_quest(const QString& root, int pattern_count) {
  QDir().mkpath(root + "/data/tilesets");
  if (!write(root + "/data/quest.dat", "quest{\n  velmora_version = \"2.0\",\n}\n\n") ||
      !write(root + "/data/project_db.dat", "tileset{\n  id = \"big\",\n  description = \"Big\",\n}\n\n")) {
    return "Cannot write the quest";
  }
  VelmoraEditor::Quest quest(root);
  const QString data_path = quest.get_tileset_data_file_path(tileset_id());
  if (!make_tileset(pattern_count).export_to_file(QFile::encodeName(data_path).toStdString())) {
    return "Cannot write the tileset";
  }
  if (!make_image().save(quest.get_tileset_tiles_image_path(tileset_id()), "PNG")) {
    return "Cannot write the tiles image";
  }
  return QString();
}

}  // namespace GeneratedTileset
