/*
 * A button that stores a colour and paints itself with it through a style sheet. A click opens the
 * picker, and set_color repaints and emits color_changed only when the colour differs.
 */
#include "editor_kit/color_chooser.h"
#include "editor_kit/gui_tools.h"

namespace VelmoraEditor {

// The colour starts as white, and the style sheet is built at once so the button shows it from the
// start.
ColorChooser::ColorChooser(QWidget* parent) : QPushButton(parent), color(Qt::white) {
  update_style_sheet();
  connect(this, &QPushButton::clicked, this, &ColorChooser::pick_color_requested);
}

QColor ColorChooser::get_color() const {
  return color;
}

void ColorChooser::set_color(const QColor& color) {
  if (color == this->color) {
    return;
  }
  this->color = color;
  update_style_sheet();
  emit color_changed(color);
}

void ColorChooser::pick_color_requested() {
  const QColor picked = GuiTools::get_color(color, this, tr("Select color"));
  // An invalid result from the picker leaves the current colour and emits nothing.
  if (!picked.isValid()) {
    return;
  }
  set_color(picked);
}

void ColorChooser::update_style_sheet() {
  // In the selector, "--" stands for "::" in the namespaced class name, as Qt style sheets
  // require.
  setStyleSheet(QString("VelmoraEditor--ColorChooser {\n"
                        "    background-color: %1;\n"
                        "    border-style: inset;\n"
                        "    border-width: 2px;\n"
                        "    border-color: gray;\n"
                        "    min-width: 1em;\n"
                        "    padding: 1px;\n"
                        "}")
                    .arg(color.name()));
}

}  // namespace VelmoraEditor
