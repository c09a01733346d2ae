#pragma once

#include "support/test_support.h"

#include "core/quest.h"
#include "models/sprite_model.h"

#include <QColor>
#include <QDir>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>

#include <memory>

namespace VelmoraEditor {
namespace TestSupport {

/**
 * The hero sprite, in the layout the engine writes. Animations in the model's
 * order: jumping (no direction), missing (its image file is missing),
 * no_image (no source image), stopped, tileset_anim (from a tileset without
 * entities image), walking (the default, three directions).
 */
inline const char* const hero_sprite =
    "default_animation{\n"
    "  name = \"walking\",\n"
    "}\n"
    "\n"
    "animation{\n"
    "  name = \"jumping\",\n"
    "  src_image = \"hero.png\",\n"
    "  frame_delay = 0,\n"
    "  frame_to_loop_on = -1,\n"
    "  directions = {\n"
    "  },\n"
    "}\n"
    "\n"
    "animation{\n"
    "  name = \"missing\",\n"
    "  src_image = \"ghost.png\",\n"
    "  frame_delay = 0,\n"
    "  frame_to_loop_on = -1,\n"
    "  directions = {\n"
    "    { x = 0, y = 0, frame_width = 16, frame_height = 16, origin_x = 8, origin_y = 13, num_frames = 1, "
    "num_columns = 1 },\n"
    "  },\n"
    "}\n"
    "\n"
    "animation{\n"
    "  name = \"no_image\",\n"
    "  src_image = \"\",\n"
    "  frame_delay = 0,\n"
    "  frame_to_loop_on = -1,\n"
    "  directions = {\n"
    "  },\n"
    "}\n"
    "\n"
    "animation{\n"
    "  name = \"stopped\",\n"
    "  src_image = \"hero.png\",\n"
    "  frame_delay = 0,\n"
    "  frame_to_loop_on = -1,\n"
    "  directions = {\n"
    "    { x = 0, y = 32, frame_width = 16, frame_height = 16, origin_x = 8, origin_y = 13, num_frames = 1, "
    "num_columns = 1 },\n"
    "  },\n"
    "}\n"
    "\n"
    "animation{\n"
    "  name = \"tileset_anim\",\n"
    "  src_image = \"tileset\",\n"
    "  frame_delay = 0,\n"
    "  frame_to_loop_on = -1,\n"
    "  directions = {\n"
    "    { x = 0, y = 0, frame_width = 8, frame_height = 8, origin_x = 4, origin_y = 5, num_frames = 1, "
    "num_columns = 1 },\n"
    "  },\n"
    "}\n"
    "\n"
    "animation{\n"
    "  name = \"walking\",\n"
    "  src_image = \"hero.png\",\n"
    "  frame_delay = 100,\n"
    "  frame_to_loop_on = 1,\n"
    "  directions = {\n"
    "    { x = 0, y = 0, frame_width = 16, frame_height = 16, origin_x = 8, origin_y = 13, num_frames = 3, "
    "num_columns = 3 },\n"
    "    { x = 48, y = 0, frame_width = 16, frame_height = 16, origin_x = 8, origin_y = 13, num_frames = 2, "
    "num_columns = 1 },\n"
    "    { x = 64, y = 16, frame_width = 24, frame_height = 16, origin_x = 12, origin_y = 13, num_frames = "
    "1, num_columns = 1 },\n"
    "  },\n"
    "}\n"
    "\n";

/**
 * \brief A quest holding the hero sprite, its 128 x 64 source image (opaque,
 * one colour per 16 x 16 cell) and a tileset without entities image.
 */
class SpriteFixture {
public:
  SpriteFixture() {
    write_file(dir.filePath("data/quest.dat"),
               "quest{\n  velmora_version = \"2.0\",\n  title = \"Sprites\",\n}\n\n");
    write_file(dir.filePath("data/project_db.dat"),
               "tileset{\n  id = \"bare\",\n  description = \"Bare\",\n}\n\n"
               "sprite{\n  id = \"hero\",\n  description = \"Hero\",\n}\n\n");
    write_file(dir.filePath("data/sprites/hero.dat"), hero_sprite);
    QImage image(128, 64, QImage::Format_RGB32);
    for (int y = 0; y < image.height(); y += 16) {
      for (int x = 0; x < image.width(); x += 16) {
        QPainter(&image).fillRect(x, y, 16, 16, cell_color(x / 16, y / 16));
      }
    }
    QVERIFY(image.save(dir.filePath("data/sprites/hero.png"), "PNG"));
    quest = std::make_unique<Quest>(dir.path());
  }

  /** The colour of the image cell at a column and row (16 x 16 pixels each). */
  static QColor cell_color(int column, int row) { return QColor(40 + column * 25, 60 + row * 40, 160); }

  std::unique_ptr<SpriteModel> load() const { return std::make_unique<SpriteModel>(*quest, "hero"); }

  /** The text of the sprite file as the model saves it. */
  QByteArray saved_text(const SpriteModel& model) const {
    model.save();
    return read_file(quest->get_sprite_path("hero"));
  }

  QTemporaryDir dir;
  std::unique_ptr<Quest> quest;
};

/** "walking 1" for a direction, "walking -1" for an animation row, " -1" for no selection. */
inline QString index_text(const SpriteModel::Index& index) {
  return QString("%1 %2").arg(index.animation_name).arg(index.direction_nb);
}

/** The index that index_text() writes. */
inline SpriteModel::Index parse_index(const QString& text) {
  const qsizetype space = text.lastIndexOf(' ');
  return SpriteModel::Index(text.left(space), text.mid(space + 1).toInt());
}

}  // namespace TestSupport
}  // namespace VelmoraEditor
