// Renders the SVG sources of the compiled-in PNG pictures.
//
//   velmora_render_art <svg folder> <png folder>
//
// Each <name>.svg becomes <name>.png at the size the SVG declares.

#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QSvgRenderer>
#include <QTextStream>

int main(int argc, char** argv) {
  QGuiApplication application(argc, argv);
  const QStringList arguments = application.arguments();
  QTextStream err(stderr);
  // The argument list includes the program name, so exactly two folders are needed; exit code 2
  // marks bad usage, apart from render failures.
  if (arguments.size() != 3) {
    err << "Usage: velmora_render_art <svg folder> <png folder>\n";
    return 2;
  }
  const QDir source(arguments[1]);
  const QDir target(arguments[2]);
  int failures = 0;
  // Only regular *.svg files are taken, in name order; a file that fails is counted and the rest
  // still render.
  for (const QFileInfo& file : source.entryInfoList({ "*.svg" }, QDir::Files, QDir::Name)) {
    QSvgRenderer renderer(file.absoluteFilePath());
    if (!renderer.isValid()) {
      err << "Cannot read " << file.filePath() << "\n";
      ++failures;
      continue;
    }
    // The image gets the size the SVG declares and starts transparent, so anything the drawing
    // leaves uncovered stays clear in the PNG.
    QImage image(renderer.defaultSize(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    renderer.render(&painter);
    // The painter must finish before the image is converted and saved.
    painter.end();
    const QString path = target.filePath(file.completeBaseName() + ".png");
    if (!image.convertToFormat(QImage::Format_ARGB32).save(path, "PNG", 9)) {
      err << "Cannot write " << path << "\n";
      ++failures;
    }
  }
  // Any failed file makes the exit code 1.
  return failures == 0 ? 0 : 1;
}
