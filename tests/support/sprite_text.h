// Sprite files for the tests, in the layout the engine writes.
#pragma once

#include <QByteArray>
#include <QString>

#include <initializer_list>

namespace VelmoraEditor {
namespace TestSupport {

/** One direction of an animation, field by field as the file names them. */
struct SpriteDirectionText {
  // Plain values, written into the text as given with no check.
  int x;
  int y;
  int frame_width;
  int frame_height;
  int origin_x;
  int origin_y;
  int num_frames;
  int num_columns;
};

inline QByteArray sprite_default_animation_text(const QByteArray& name) {
  // For "walk" this gives default_animation{ name = "walk", } over three lines, then a blank line
  // that separates it from the next block.
  return "default_animation{\n  name = \"" + name + "\",\n}\n\n";
}

inline QByteArray sprite_animation_text(const QByteArray& name, const QByteArray& src_image, int frame_delay,
                                        int frame_to_loop_on,
                                        std::initializer_list<SpriteDirectionText> directions) {
  // name and src_image go between quotes exactly as given.
  QByteArray text = "animation{\n  name = \"" + name + "\",\n  src_image = \"" + src_image + "\",\n";
  text += "  frame_delay = " + QByteArray::number(frame_delay) + ",\n";
  text += "  frame_to_loop_on = " + QByteArray::number(frame_to_loop_on) + ",\n";
  text += "  directions = {\n";
  // One line per direction, in list order; an empty list gives an empty directions table.
  for (const SpriteDirectionText& d : directions) {
    // For { 0, 0, 16, 16, 8, 13, 3, 3 } the line starts "{ x = 0, y = 0, frame_width = 16," and
    // ends "num_columns = 3 },".
    text += QString("    { x = %1, y = %2, frame_width = %3, frame_height = %4, origin_x = %5, origin_y = %6, "
                    "num_frames = %7, num_columns = %8 },\n")
                .arg(d.x)
                .arg(d.y)
                .arg(d.frame_width)
                .arg(d.frame_height)
                .arg(d.origin_x)
                .arg(d.origin_y)
                .arg(d.num_frames)
                .arg(d.num_columns)
                .toUtf8();
  }
  text += "  },\n}\n\n";
  return text;
}

}  // namespace TestSupport
}  // namespace VelmoraEditor
