// Quests written by the workspace tests, and answers to the modal dialogs
// that the quest tree runs.
#pragma once

#include "core/quest_fixture.h"
#include "support/test_support.h"

#include <QApplication>
#include <QColor>
#include <QDialog>
#include <QDir>
#include <QImage>
#include <QPointer>
#include <QTimer>

#include <functional>

namespace VelmoraEditor {
namespace WorkspaceFixture {

/** One animation entry of a sprite data file, with one direction per frame rectangle given. */
inline QByteArray sprite_animation(const QByteArray& name, const QByteArray& image, int num_directions = 1,
                                   int frame_size = 16) {
  QByteArray directions;
  for (int direction = 0; direction < num_directions; ++direction) {
    directions += "    { x = " + QByteArray::number(direction * frame_size) +
                  ", y = 0, frame_width = " + QByteArray::number(frame_size) +
                  ", frame_height = " + QByteArray::number(frame_size) +
                  ", origin_x = 0, origin_y = 0, num_frames = 1, num_columns = 1 },\n";
  }
  return "animation{\n  name = \"" + name + "\",\n  src_image = \"" + image +
         "\",\n  frame_delay = 0,\n  frame_to_loop_on = -1,\n  directions = {\n" + directions + "  },\n}\n\n";
}

/** A PNG image made of 16-pixel squares of the given colours, side by side. */
inline void write_png(const QString& path, const QList<QColor>& squares) {
  QDir().mkpath(QFileInfo(path).path());
  QImage image(16 * static_cast<int>(squares.size()), 16, QImage::Format_ARGB32);
  for (int i = 0; i < squares.size(); ++i) {
    for (int y = 0; y < 16; ++y) {
      for (int x = 0; x < 16; ++x) {
        image.setPixelColor(16 * i + x, y, squares.at(i));
      }
    }
  }
  QVERIFY(image.save(path, "PNG"));
}

/**
 * \brief A quest with declared and undeclared files, missing element files
 * and nested folders. Returns its canonical root.
 *
 * data/
 *   main.lua, notes.txt (never shown), project_db.dat and quest.dat (never shown)
 *   maps/ first_map.dat+.lua, map2.dat, map10.dat, stray.dat (undeclared),
 *         gone (declared, file missing), dungeons/level1.dat, dungeons/lost (missing),
 *         dungeons/deep/level2.dat, nowhere/x (declared in a folder that does not exist)
 *   sprites/ hero.dat+.png, loose.png (no data file)
 *   sprites/entities/ items.dat+.png (the sprite of the items, undeclared)
 *   tilesets/ overworld.dat, .tiles.png, .entities.png
 *   musics/ theme.ogg   sounds/ beep.ogg   items/ sword.lua
 *   languages/ en/ (text/dialogs.dat, text/strings.dat, images/flag.png), fr (missing folder)
 *   shaders/ (empty)   scripts/ helper.lua, PHOTO.PNG
 */
inline QString make_sample_quest(const QString& root) {
  using QuestFixture::element;
  using QuestFixture::file_info;
  const QByteArray resource_list =
      element("map", "first_map", "Beta") + element("map", "map2", "Zeta") + element("map", "map10", "alpha") +
      element("map", "gone", "Gone map") + element("map", "dungeons/level1", "Level 1") +
      element("map", "dungeons/lost", "Lost level") + element("map", "dungeons/deep/level2", "Level 2") +
      element("map", "nowhere/x", "Nowhere") + element("tileset", "overworld", "Overworld") +
      element("sprite", "hero", "Hero") + element("music", "theme", "Theme") + element("sound", "beep", "Beep") +
      element("item", "sword", "Sword") + element("language", "en", "English") +
      element("language", "fr", "French") + file_info("maps/map2.dat", "alice", "MIT") +
      file_info("maps/map10.dat", "Bob", "GPL-3") + file_info("maps/first_map.dat", "carol", "CC0");
  const QString canonical_root = QuestFixture::make_quest(root, resource_list);
  const QString data = canonical_root + "/data/";
  // Sizes in the reverse order of the names, so that sorting by size would show.
  TestSupport::write_file(data + "main.lua", "-- main\n");
  TestSupport::write_file(data + "notes.txt", "notes\n");
  TestSupport::write_file(data + "maps/first_map.dat", QByteArray(300, ' '));
  TestSupport::write_file(data + "maps/first_map.lua", "-- map script\n");
  TestSupport::write_file(data + "maps/map2.dat", QByteArray(200, ' '));
  TestSupport::write_file(data + "maps/map10.dat", QByteArray(100, ' '));
  TestSupport::write_file(data + "maps/stray.dat", QByteArray(400, ' '));
  TestSupport::write_file(data + "maps/dungeons/level1.dat", "");
  TestSupport::write_file(data + "maps/dungeons/deep/level2.dat", "");
  TestSupport::write_file(data + "sprites/hero.dat", sprite_animation("walking", "hero.png", 4));
  write_png(data + "sprites/hero.png", { Qt::red, Qt::green, Qt::blue, Qt::yellow });
  write_png(data + "sprites/loose.png", { Qt::magenta });
  write_png(data + "sprites/entities/items.png", { Qt::cyan, Qt::darkRed });
  TestSupport::write_file(data + "sprites/entities/items.dat",
                          sprite_animation("sword", "entities/items.png") +
                              sprite_animation("shield", "entities/items.png"));
  TestSupport::write_file(data + "tilesets/overworld.dat", "");
  write_png(data + "tilesets/overworld.tiles.png", { Qt::green });
  write_png(data + "tilesets/overworld.entities.png", { Qt::gray });
  TestSupport::write_file(data + "musics/theme.ogg", "not really a music");
  TestSupport::write_file(data + "sounds/beep.ogg", "not really a sound");
  TestSupport::write_file(data + "items/sword.lua", "-- sword\n");
  TestSupport::write_file(data + "languages/en/text/dialogs.dat", "");
  TestSupport::write_file(data + "languages/en/text/strings.dat", "");
  write_png(data + "languages/en/images/flag.png", { Qt::blue });
  QDir().mkpath(data + "shaders");
  TestSupport::write_file(data + "scripts/helper.lua", "-- helper\n");
  write_png(data + "scripts/PHOTO.PNG", { Qt::black });
  return canonical_root;
}

/**
 * \brief Answers the next modal dialog of a type from inside the event loop
 * that runs it.
 *
 * The answer fills the dialog and closes it (accept(), done()); a dialog that
 * is still open afterwards (an input refused) is rejected, so that no test
 * waits on it. A dialog that never came is a failure checked by was_answered().
 */
template <typename Dialog>
class DialogAnswerer {
public:
  explicit DialogAnswerer(std::function<void(Dialog&)> answer) :
    answer(std::move(answer)) {
    timer.setInterval(5);
    QObject::connect(&timer, &QTimer::timeout, [this]() { poll(); });
    timer.start();
  }

  bool was_answered() const { return answered; }
  /** Whether the dialog was still open after the answer (and was then rejected). */
  bool was_left_open() const { return left_open; }

private:
  void poll() {
    QPointer<Dialog> dialog = qobject_cast<Dialog*>(QApplication::activeModalWidget());
    if (dialog == nullptr) {
      return;
    }
    timer.stop();
    answered = true;
    answer(*dialog);
    if (dialog != nullptr && dialog->isVisible()) {
      left_open = true;
      dialog->reject();
    }
  }

  std::function<void(Dialog&)> answer;
  QTimer timer;
  bool answered = false;
  bool left_open = false;
};

}  // namespace WorkspaceFixture
}  // namespace VelmoraEditor
