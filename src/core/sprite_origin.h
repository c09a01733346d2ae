#pragma once

#include <QPoint>
#include <QSize>

namespace VelmoraEditor {

/**
 * \brief The origin given to a new sprite direction: the middle of the
 * frame's bottom edge, three pixels up (where a character's feet stand).
 */
inline QPoint get_default_sprite_origin(const QSize& frame_size) {
  return QPoint(frame_size.width() / 2, frame_size.height() - 3);
}

}  // namespace VelmoraEditor
