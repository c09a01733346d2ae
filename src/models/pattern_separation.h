#pragma once

namespace VelmoraEditor {

/**
 * \brief How the frames of a multi-frame tile pattern are laid out.
 *
 * Never stored: the tileset model derives it from the frames.
 */
enum class PatternSeparation { HORIZONTAL = 0, VERTICAL = 1 };

}  // namespace VelmoraEditor
