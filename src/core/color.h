#pragma once

#include <velmora/color.h>

#include <QColor>

namespace VelmoraEditor {

/** Conversions of colours between the engine and Qt. */
namespace Color {

/** An RGB colour with the four channels. */
QColor to_qcolor(const Velmora::Color& color);
/** The red, green, blue and alpha channels, whatever the colour's model. */
Velmora::Color to_velmora_color(const QColor& color);

}  // namespace Color
}  // namespace VelmoraEditor
