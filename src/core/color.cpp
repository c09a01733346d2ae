/*
 * Converts colours between the engine's four 8-bit channels and QColor.
 */
#include "core/color.h"

namespace VelmoraEditor {
namespace Color {

QColor to_qcolor(const Velmora::Color& color) {
  return QColor(color.r, color.g, color.b, color.a);
}

Velmora::Color to_velmora_color(const QColor& color) {
  // toRgb() converts a colour held in another model, such as HSV, so red() through alpha() give
  // its RGB channels, each 0 to 255 and so within uint8_t.
  const QColor rgb = color.toRgb();
  return Velmora::Color(static_cast<uint8_t>(rgb.red()), static_cast<uint8_t>(rgb.green()),
                        static_cast<uint8_t>(rgb.blue()), static_cast<uint8_t>(rgb.alpha()));
}

}  // namespace Color
}  // namespace VelmoraEditor
