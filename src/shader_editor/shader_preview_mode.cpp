/*
 * Supplies the enum selector with the four shader preview modes, a translated display name for
 * each and an empty icon.
 */
#include "shader_editor/shader_preview_mode.h"

#include <QApplication>

namespace VelmoraEditor {

namespace {

const char* const preview_mode_names[] = {
    QT_TRANSLATE_NOOP("QApplication", "Side by side"),
    QT_TRANSLATE_NOOP("QApplication", "Input texture"),
    QT_TRANSLATE_NOOP("QApplication", "Output texture"),
    QT_TRANSLATE_NOOP("QApplication", "Swipe"),
};

}  // namespace

QList<ShaderPreviewMode> EnumTraits<ShaderPreviewMode>::get_values() {
  return { ShaderPreviewMode::SIDE_BY_SIDE, ShaderPreviewMode::INPUT_TEXTURE, ShaderPreviewMode::OUTPUT_TEXTURE,
           ShaderPreviewMode::SWIPE };
}

QString EnumTraits<ShaderPreviewMode>::get_friendly_name(ShaderPreviewMode value) {
  const int index = static_cast<int>(value);
  // The enum's integer value indexes the name table, so the table order must follow those values;
  // an out-of-range value yields an empty name.
  if (index < 0 || index >= static_cast<int>(std::size(preview_mode_names))) {
    return QString();
  }
  // Translation uses the same context under which the names were marked.
  return QApplication::translate("QApplication", preview_mode_names[index]);
}

QIcon EnumTraits<ShaderPreviewMode>::get_icon(ShaderPreviewMode) {
  return QIcon();
}

}  // namespace VelmoraEditor
