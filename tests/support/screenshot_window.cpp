/*
 * Builds a window under a fresh editor style for screenshot tests. Widgets are stacked in a
 * vertical layout, and the window is shown and then grabbed once pending events settle, optionally
 * after switching the style's mode; pictures are saved under screenshot_path.
 */
#include "support/screenshot_window.h"

#include "support/test_support.h"

#include <QApplication>
#include <QColor>
#include <QVBoxLayout>

namespace VelmoraEditor {
namespace TestSupport {

// Largest lightness difference from pixel (0, 0): with a corner of 240 and a darkest pixel of 40
// it gives 200.
int contrast_to_corner(const QImage& image) {
  const int background = QColor(image.pixel(0, 0)).lightness();
  int contrast = 0;
  for (int y = 0; y < image.height(); ++y) {
    for (int x = 0; x < image.width(); ++x) {
      contrast = qMax(contrast, qAbs(QColor(image.pixel(x, y)).lightness() - background));
    }
  }
  return contrast;
}

ScreenshotWindow::ScreenshotWindow(const QString& title, const QSize& size) :
  style(new EditorStyle()) {
  // The application takes ownership of the style.
  QApplication::setStyle(style);
  window.setWindowTitle(title);
  new QVBoxLayout(&window);
  window.resize(size);
}

void ScreenshotWindow::add_widget(QWidget* widget) {
  window.layout()->addWidget(widget);
}

bool ScreenshotWindow::show() {
  window.show();
  return QTest::qWaitForWindowExposed(&window);
}

QImage ScreenshotWindow::grab() {
  QCoreApplication::processEvents();
  // Waiting a little lets queued paints reach the window before it is grabbed.
  QTest::qWait(50);
  return window.grab().toImage();
}

QImage ScreenshotWindow::grab(Mode mode) {
  style->set_mode(mode);
  return grab();
}

QString ScreenshotWindow::mode_name(Mode mode) {
  return mode == Mode::LIGHT ? "light" : "dark";
}

bool ScreenshotWindow::save(const QImage& image, const QString& file_name) {
  return image.save(screenshot_path(file_name));
}

}  // namespace TestSupport
}  // namespace VelmoraEditor
