#pragma once

#include <QString>

class QSpinBox;
class QWidget;

namespace VelmoraEditor {

/** Small helpers of the editors' hand-built forms. */
namespace WidgetTools {

/** Gives a widget its object name (what tests and style sheets find it by) and returns it. */
template <typename W>
W* named(W* widget, const char* name) {
  widget->setObjectName(QString::fromLatin1(name));
  return widget;
}

/** Lets the style colour the widget's icons like its text, legible in light and dark mode. */
void set_auto_icon_color(QWidget* widget);

/** Sets a spin box's value without announcing it, then restores how it was blocked. */
void set_value_quietly(QSpinBox* spin_box, int value);

}  // namespace WidgetTools
}  // namespace VelmoraEditor
