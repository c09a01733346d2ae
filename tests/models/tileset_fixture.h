#pragma once

// A quest in a temporary folder with tilesets made by the tests.
#include "support/test_support.h"

#include "core/quest.h"

#include <velmora/tileset_data.h>

#include <QImage>
#include <QPainter>
#include <QTemporaryDir>

#include <memory>

namespace VelmoraEditor {
namespace TestSupport {

/** The canonical text of a tileset, as the engine writes it. */
inline QByteArray tileset_text(const Velmora::TilesetData& tileset) {
  std::string buffer;
  if (!tileset.export_to_buffer(buffer)) {
    qFatal("the fixture tileset cannot be written: %s", tileset.get_last_error().message.c_str());
  }
  return QByteArray::fromStdString(buffer);
}

/** A tileset whose patterns are 16x16 squares, one per id, laid out in rows of 16. */
inline Velmora::TilesetData make_tileset(const QStringList& pattern_ids) {
  Velmora::TilesetData tileset;
  int i = 0;
  for (const QString& id : pattern_ids) {
    tileset.add_pattern(id.toStdString(),
                        Velmora::TilePatternData(Velmora::Rectangle((i % 16) * 16, (i / 16) * 16, 16, 16)));
    ++i;
  }
  return tileset;
}

/**
 * The main fixture: one pattern per ground ("g0" to "g19", 16x16 squares in
 * a row of 16 then the next row) with every layer, repeat mode and scrolling,
 * two animations ("anim_h": three horizontal frames with the mirror loop,
 * "anim_v": two vertical frames) and two contours.
 */
inline Velmora::TilesetData make_main_tileset() {
  Velmora::TilesetData tileset;
  tileset.set_background_color(Velmora::Color(32, 64, 128, 255));
  for (int i = 0; i < 20; ++i) {
    Velmora::TilePatternData pattern(Velmora::Rectangle((i % 16) * 16, (i / 16) * 16, 16, 16));
    pattern.set_ground(static_cast<Velmora::Ground>(i));
    pattern.set_default_layer(i % 3);
    pattern.set_repeat_mode(static_cast<Velmora::PatternRepeatMode>(i % 4));
    pattern.set_scrolling(static_cast<Velmora::PatternScrolling>(i % 3));
    tileset.add_pattern("g" + std::to_string(i), pattern);
  }
  Velmora::TilePatternData horizontal(Velmora::Rectangle(0, 64, 16, 16));
  horizontal.set_frames({Velmora::Rectangle(0, 64, 16, 16), Velmora::Rectangle(16, 64, 16, 16),
                         Velmora::Rectangle(32, 64, 16, 16)});
  horizontal.set_frame_delay(100);
  horizontal.set_mirror_loop(true);
  horizontal.set_ground(Velmora::Ground::DEEP_WATER);
  tileset.add_pattern("anim_h", horizontal);
  Velmora::TilePatternData vertical(Velmora::Rectangle(64, 64, 16, 16));
  vertical.set_frames({Velmora::Rectangle(64, 64, 16, 16), Velmora::Rectangle(64, 80, 16, 16)});
  vertical.set_frame_delay(200);
  vertical.set_ground(Velmora::Ground::LAVA);
  tileset.add_pattern("anim_v", vertical);

  Velmora::BorderSet cliff;
  cliff.set_inner(true);
  cliff.set_pattern(Velmora::BorderKind::RIGHT, "g2");
  cliff.set_pattern(Velmora::BorderKind::TOP, "g1");
  tileset.add_border_set("cliff", cliff);
  tileset.add_border_set("Beach", Velmora::BorderSet());
  return tileset;
}

/** A picture whose pixel (x, y) has the colour (x, y, 200), opaque. */
inline QImage make_tiles_image(int width, int height, QImage::Format format = QImage::Format_ARGB32) {
  QImage image(width, height, QImage::Format_ARGB32);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      image.setPixel(x, y, qRgb(x % 256, y % 256, 200));
    }
  }
  return format == QImage::Format_ARGB32 ? image : image.convertToFormat(format);
}

/** A quest folder with its properties and resource list, and the quest open on it. */
class TilesetQuest {
public:
  TilesetQuest() {
    write_file(dir.filePath("data/quest.dat"), "quest{\n  velmora_version = \"2.0\",\n}\n\n");
    write_file(dir.filePath("data/project_db.dat"),
               "tileset{\n  id = \"main\",\n  description = \"Main\",\n}\n\n");
    quest = std::make_unique<Quest>(dir.path());
  }

  Quest& get_quest() { return *quest; }
  QString data_path(const QString& tileset_id) const { return quest->get_tileset_data_file_path(tileset_id); }
  QString image_path(const QString& tileset_id) const {
    return quest->get_tileset_tiles_image_path(tileset_id);
  }

  void write_tileset(const QString& tileset_id, const Velmora::TilesetData& tileset) {
    write_file(data_path(tileset_id), tileset_text(tileset));
  }

  void write_image(const QString& tileset_id, const QImage& image) {
    if (!image.save(image_path(tileset_id), "PNG")) {
      qFatal("cannot write the fixture image");
    }
  }

private:
  QTemporaryDir dir;
  std::unique_ptr<Quest> quest;
};

}  // namespace TestSupport
}  // namespace VelmoraEditor
