/*
 * Implements the form helpers: one hands icon colouring to the application style, the other sets a
 * spin box value while its signals are held back.
 */
#include "editor_kit/widget_tools.h"

#include <stylekit/qlementine_style.h>

#include <QSpinBox>

namespace VelmoraEditor {
namespace WidgetTools {

void set_auto_icon_color(QWidget* widget) {
  StyleKit::QlementineStyle::setAutoIconColor(widget, StyleKit::AutoIconColor::ForegroundColor);
}

void set_value_quietly(QSpinBox* spin_box, int value) {
  // blockSignals returns the previous state; restoring that state instead of unblocking keeps a
  // box that a caller had already blocked still blocked.
  const bool was_blocked = spin_box->blockSignals(true);
  spin_box->setValue(value);
  spin_box->blockSignals(was_blocked);
}

}  // namespace WidgetTools
}  // namespace VelmoraEditor
