#pragma once

#include "support/sprite_text.h"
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
inline const QByteArray hero_sprite =
    sprite_default_animation_text("walking") + sprite_animation_text("jumping", "hero.png", 0, -1, {}) +
    sprite_animation_text("missing", "ghost.png", 0, -1, { { 0, 0, 16, 16, 8, 13, 1, 1 } }) +
    sprite_animation_text("no_image", "", 0, -1, {}) +
    sprite_animation_text("stopped", "hero.png", 0, -1, { { 0, 32, 16, 16, 8, 13, 1, 1 } }) +
    sprite_animation_text("tileset_anim", "tileset", 0, -1, { { 0, 0, 8, 8, 4, 5, 1, 1 } }) +
    sprite_animation_text("walking", "hero.png", 100, 1,
                          { { 0, 0, 16, 16, 8, 13, 3, 3 },
                            { 48, 0, 16, 16, 8, 13, 2, 1 },
                            { 64, 16, 24, 16, 12, 13, 1, 1 } });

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
