#pragma once

#include "core/enum_traits.h"

#include <QIcon>
#include <QList>
#include <QString>

namespace VelmoraEditor {

/** How the shader previewer lays out the picture before and after the shader. */
enum class ShaderPreviewMode {
  SIDE_BY_SIDE,    /**< Input and output next to each other. */
  INPUT_TEXTURE,   /**< The input alone. */
  OUTPUT_TEXTURE,  /**< The output alone. */
  SWIPE,           /**< The input left of the mouse, the output right of it. */
};

/** The preview modes in the editor's selector; never stored in a file. */
template <>
class EnumTraits<ShaderPreviewMode> {
public:
  static QList<ShaderPreviewMode> get_values();
  /** Display name; empty for a value outside the table. */
  static QString get_friendly_name(ShaderPreviewMode value);
  /** No mode has an icon. */
  static QIcon get_icon(ShaderPreviewMode value);
};

}  // namespace VelmoraEditor
