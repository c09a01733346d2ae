// A window for the screenshot tests of one view: under the editor's style,
// grabbed in light and dark mode.
#pragma once

#include "editor_kit/editor_style.h"

#include <QImage>
#include <QSize>
#include <QString>
#include <QWidget>

namespace VelmoraEditor {
namespace TestSupport {

/** How far the pixel of a picture that stands out most is from its top-left pixel, in lightness. */
int contrast_to_corner(const QImage& image);

class ScreenshotWindow {
public:
  /** A window of this title and size; the application gets a new editor style. */
  ScreenshotWindow(const QString& title, const QSize& size);

  QWidget& get_window() { return window; }
  EditorStyle& get_style() { return *style; }

  /** Lays the widget out to fill the window, which takes it. */
  template <typename W>
  W* add(W* widget) {
    add_widget(widget);
    return widget;
  }

  /** Shows the window; false when it is not exposed in time. */
  bool show();
  /** The window as it shows now, once the pending events and paints are done. */
  QImage grab();
  /** The window in a mode of the style. */
  QImage grab(Mode mode);

  /** "light" or "dark". */
  static QString mode_name(Mode mode);
  /** Saves a picture under this name in the screenshot folder; false when it cannot. */
  static bool save(const QImage& image, const QString& file_name);

private:
  void add_widget(QWidget* widget);

  EditorStyle* style;
  QWidget window;
};

}  // namespace TestSupport
}  // namespace VelmoraEditor
