// Message boxes, pickers and the drawing helpers, checked pixel by pixel.
#include "core/editor_exception.h"
#include "editor_kit/gui_tools.h"
#include "support/test_support.h"

#include <QPainter>

using namespace VelmoraEditor;

// Lets GridStyle be used as a column type in the data tables below.
Q_DECLARE_METATYPE(VelmoraEditor::GridStyle)

namespace {

// painted_pixels treats any colour other than this white as drawn, so white drawing would be
// invisible to these checks.
const QColor background(Qt::white);

// ARGB32 keeps 8 bits per channel, so pixelColor compares colours directly; the default 48 x 48
// fits the 32-pixel grid placed at (4, 4).
QImage make_canvas(int width = 48, int height = 48) {
  QImage image(width, height, QImage::Format_ARGB32);
  image.fill(background);
  return image;
}

/** The pixels that are no longer the background, in (x, y) text form, sorted. */
QStringList painted_pixels(const QImage& image) {
  QStringList pixels;
  for (int y = 0; y < image.height(); ++y) {
    for (int x = 0; x < image.width(); ++x) {
      if (image.pixelColor(x, y) != background) {
        // Zero-padded to two digits so a plain string sort orders by x, then y, on canvases under
        // 100 pixels; (4, 20) becomes 04,20.
        pixels << QString("%1,%2").arg(x, 2, 10, QChar('0')).arg(y, 2, 10, QChar('0'));
      }
    }
  }
  pixels.sort();
  return pixels;
}

// Uses the same text form as painted_pixels, so an expected point set compares directly with a
// drawn image.
QStringList pixel_list(const QSet<QPoint>& points) {
  QStringList pixels;
  for (const QPoint& point : points) {
    pixels << QString("%1,%2").arg(point.x(), 2, 10, QChar('0')).arg(point.y(), 2, 10, QChar('0'));
  }
  pixels.sort();
  return pixels;
}

// Inclusive at both ends: horizontal(4, 35, 4) gives the 32 points from x 4 to 35.
QSet<QPoint> horizontal(int x1, int x2, int y) {
  QSet<QPoint> points;
  for (int x = x1; x <= x2; ++x) {
    points.insert(QPoint(x, y));
  }
  return points;
}

QSet<QPoint> vertical(int x, int y1, int y2) {
  QSet<QPoint> points;
  for (int y = y1; y <= y2; ++y) {
    points.insert(QPoint(x, y));
  }
  return points;
}

QImage draw_grid_image(const QRect& rect, const QSize& size, const QColor& color, GridStyle style) {
  QImage image = make_canvas();
  QPainter painter(&image);
  GuiTools::draw_grid(painter, rect, size, color, style);
  return image;
}

}  // namespace

class TestGuiTools : public QObject {
  Q_OBJECT

private slots:
  void message_boxes_data();
  void message_boxes();
  void message_box_answers();
  void error_of_an_exception();
  void pickers();

  void grid_lines_data();
  void grid_lines();
  void grid_dashed();
  void grid_color();
  void grid_narrow_rectangle();
  void grid_with_bad_size_ends_data();
  void grid_with_bad_size_ends();

  void rectangle_border_data();
  void rectangle_border();
  void rectangle_border_double();
  void checkered_brush();
};

// which picks the call in message_boxes: 0 information, 1 warning, any other value error.
void TestGuiTools::message_boxes_data() {
  QTest::addColumn<int>("which");
  QTest::addColumn<QMessageBox::Icon>("icon");
  QTest::addColumn<QString>("title");
  QTest::newRow("information") << 0 << QMessageBox::Information << QString("Information");
  QTest::newRow("warning") << 1 << QMessageBox::Warning << QString("Warning");
  QTest::newRow("error") << 2 << QMessageBox::Critical << QString("Error");
}

void TestGuiTools::message_boxes() {
  QFETCH(int, which);
  QFETCH(QMessageBox::Icon, icon);
  QFETCH(QString, title);

  // Non-ASCII letters, quotes and HTML tags must reach the request unchanged, so any escaping or
  // re-encoding fails the comparison.
  const QString message = "File 'maps/été.dat' <b>does not</b> exist";
  TestSupport::MessageBoxRecorder recorder;
  switch (which) {
    case 0:
      GuiTools::information_dialog(message);
      break;
    case 1:
      GuiTools::warning_dialog(message);
      break;
    default:
      GuiTools::error_dialog(message);
      break;
  }
  // Each call makes exactly one request, with no parent and only an Ok button.
  QCOMPARE(recorder.count(), 1);
  const GuiTools::MessageBoxRequest& request = recorder.get_requests().first();
  QCOMPARE(request.icon, icon);
  QCOMPARE(request.title, title);
  QCOMPARE(request.text, message);
  QCOMPARE(request.parent, nullptr);
  QCOMPARE(request.buttons, QMessageBox::StandardButtons(QMessageBox::Ok));
}

// Any exception becomes an error box with its get_message text; an empty message still makes a
// box, with empty text.
void TestGuiTools::error_of_an_exception() {
  TestSupport::MessageBoxRecorder recorder;
  GuiTools::show_dialog(ObsoleteEditorException("2.2"));
  GuiTools::show_dialog(EditorException(QString()));
  QCOMPARE(recorder.count(), 2);
  const GuiTools::MessageBoxRequest& request = recorder.get_requests().first();
  QCOMPARE(request.icon, QMessageBox::Critical);
  QCOMPARE(request.title, QString("Error"));
  QCOMPARE(request.text, ObsoleteEditorException("2.2").get_message());
  QCOMPARE(recorder.get_texts().last(), QString());
}

// Pushed answers are used in order; once none are left, show_message_box returns the request's
// default button.
void TestGuiTools::message_box_answers() {
  TestSupport::MessageBoxRecorder recorder;
  recorder.push_answer(QMessageBox::Cancel);
  GuiTools::MessageBoxRequest request;
  request.icon = QMessageBox::Question;
  request.text = "Save changes?";
  request.buttons = QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel;
  request.default_button = QMessageBox::Save;
  QCOMPARE(GuiTools::show_message_box(request), QMessageBox::Cancel);
  // Without more answers, the default button.
  QCOMPARE(GuiTools::show_message_box(request), QMessageBox::Save);
  QCOMPARE(recorder.get_texts(), (QStringList{"Save changes?", "Save changes?"}));
}

// Each picker returns the next pushed answer; an empty answer comes back as an empty path, and for
// get_color as an invalid colour.
void TestGuiTools::pickers() {
  TestSupport::PickerRecorder recorder;
  recorder.push_answer("/quests/one");
  recorder.push_answer("");
  recorder.push_answer("/quests/one/package.velmora");
  recorder.push_answer("#336699");
  recorder.push_answer("");

  QCOMPARE(GuiTools::get_existing_directory(nullptr, "Select quest directory", "/quests",
                                            QFileDialog::ShowDirsOnly | QFileDialog::DontUseNativeDialog),
           QString("/quests/one"));
  QCOMPARE(GuiTools::get_open_file_name(nullptr, "Select external editor", QString()), QString());
  QCOMPARE(GuiTools::get_save_file_name(nullptr, "Quest package location:", "/quests/one",
                                        "Velmora Packages (*.velmora)"),
           QString("/quests/one/package.velmora"));
  QCOMPARE(GuiTools::get_color(Qt::black, nullptr, "Select color"), QColor("#336699"));
  QVERIFY(!GuiTools::get_color(Qt::black, nullptr, "Select color").isValid());

  // One request per call, kept in call order with its kind and arguments.
  QCOMPARE(recorder.count(), 5);
  const QList<GuiTools::PickerRequest>& requests = recorder.get_requests();
  QCOMPARE(requests[0].kind, GuiTools::PickerRequest::Kind::EXISTING_DIRECTORY);
  QCOMPARE(requests[0].caption, QString("Select quest directory"));
  QCOMPARE(requests[0].directory, QString("/quests"));
  QCOMPARE(requests[0].options, QFileDialog::ShowDirsOnly | QFileDialog::DontUseNativeDialog);
  QCOMPARE(requests[1].kind, GuiTools::PickerRequest::Kind::OPEN_FILE_NAME);
  QCOMPARE(requests[2].kind, GuiTools::PickerRequest::Kind::SAVE_FILE_NAME);
  QCOMPARE(requests[2].filter, QString("Velmora Packages (*.velmora)"));
  QCOMPARE(requests[3].kind, GuiTools::PickerRequest::Kind::COLOR);
  QCOMPARE(requests[3].initial_color, QColor(Qt::black));
  QCOMPARE(requests[3].caption, QString("Select color"));
}

void TestGuiTools::grid_lines_data() {
  QTest::addColumn<GridStyle>("style");
  QTest::addColumn<QStringList>("expected");

  // The rectangle at (4, 4) of 32 x 32 with cells of 16: lines at 4 and 20,
  // none on the last column and row (35).
  QSet<QPoint> lines =
      vertical(4, 4, 35) + vertical(20, 4, 35) + horizontal(4, 35, 4) + horizontal(4, 35, 20);
  QTest::newRow("plain") << GridStyle::PLAIN << pixel_list(lines);

  QSet<QPoint> crosses;
  // Each intersection gets a cross five pixels long both ways, two pixels on each side of the
  // point.
  for (int x : {4, 20}) {
    for (int y : {4, 20}) {
      crosses += horizontal(x - 2, x + 2, y) + vertical(x, y - 2, y + 2);
    }
  }
  QTest::newRow("crosses") << GridStyle::INTERSECT_CROSS << pixel_list(crosses);

  // Points mark only the four intersections, one pixel each.
  const QSet<QPoint> points = {QPoint(4, 4), QPoint(4, 20), QPoint(20, 4), QPoint(20, 20)};
  QTest::newRow("points") << GridStyle::INTERSECT_POINT << pixel_list(points);
}

void TestGuiTools::grid_lines() {
  QFETCH(GridStyle, style);
  QFETCH(QStringList, expected);
  // Every row draws the same 32 x 32 rectangle at (4, 4) with 16-pixel cells that the table's
  // expectations assume.
  const QImage image = draw_grid_image(QRect(4, 4, 32, 32), QSize(16, 16), Qt::black, style);
  QCOMPARE(painted_pixels(image), expected);
  if (style == GridStyle::INTERSECT_POINT) {
    // The point style has its own entry too.
    QImage direct = make_canvas();
    QPainter painter(&direct);
    GuiTools::draw_grid_point(painter, QRect(4, 4, 32, 32), QSize(16, 16), Qt::black);
    // Ended before the image is read, so all drawing is finished.
    painter.end();
    QCOMPARE(painted_pixels(direct), expected);
  }
}

// Dashed lines must be a subset of the plain ones: fewer pixels, yet more than half of them.
void TestGuiTools::grid_dashed() {
  const QImage plain = draw_grid_image(QRect(4, 4, 32, 32), QSize(16, 16), Qt::black, GridStyle::PLAIN);
  const QImage dashed = draw_grid_image(QRect(4, 4, 32, 32), QSize(16, 16), Qt::black, GridStyle::DASHED);
  const QStringList plain_pixels = painted_pixels(plain);
  const QStringList dashed_pixels = painted_pixels(dashed);

  // The same lines, with gaps.
  for (const QString& pixel : dashed_pixels) {
    QVERIFY2(plain_pixels.contains(pixel), qPrintable(pixel));
  }
  QVERIFY(dashed_pixels.size() < plain_pixels.size());
  QVERIFY(dashed_pixels.size() > plain_pixels.size() / 2);

  // Each line alternates: some gaps along the first column, and dashes along it.
  int gaps = 0;
  // Column 4 holds 32 pixels, y 4 to 35; between 4 and 16 gaps means the dashes neither vanish nor
  // cover the whole line.
  for (int y = 4; y <= 35; ++y) {
    gaps += dashed.pixelColor(4, y) == background ? 1 : 0;
  }
  QVERIFY(gaps >= 4);
  QVERIFY(gaps <= 16);
}

// Every style from EnumTraits draws only in the given colour, so no blended pixel may appear, and
// (4, 4) is always painted.
void TestGuiTools::grid_color() {
  const QColor color(200, 30, 60);
  for (GridStyle style : EnumTraits<GridStyle>::get_values()) {
    const QImage image = draw_grid_image(QRect(4, 4, 32, 32), QSize(16, 16), color, style);
    QCOMPARE(image.pixelColor(4, 4), color);
    for (const QString& pixel : painted_pixels(image)) {
      const QStringList xy = pixel.split(',');
      QCOMPARE(image.pixelColor(xy[0].toInt(), xy[1].toInt()), color);
    }
  }
}

void TestGuiTools::grid_narrow_rectangle() {
  // A rectangle one pixel wide gets no vertical line, only the row starts.
  const QImage image = draw_grid_image(QRect(4, 4, 1, 32), QSize(16, 16), Qt::black, GridStyle::PLAIN);
  QCOMPARE(painted_pixels(image), (QStringList{"04,04", "04,20"}));

  // An empty rectangle draws nothing at all.
  const QImage empty = draw_grid_image(QRect(4, 4, 0, 0), QSize(16, 16), Qt::black, GridStyle::PLAIN);
  QCOMPARE(painted_pixels(empty), QStringList());
}

void TestGuiTools::grid_with_bad_size_ends_data() {
  QTest::addColumn<QSize>("size");
  QTest::addColumn<GridStyle>("style");
  // Three bad sizes for each style, with rows named after the friendly name, such as Plain zero.
  for (GridStyle style : EnumTraits<GridStyle>::get_values()) {
    const QByteArray name = EnumTraits<GridStyle>::get_friendly_name(style).toUtf8();
    QTest::newRow(name + " zero") << QSize(0, 0) << style;
    QTest::newRow(name + " negative") << QSize(-8, -1) << style;
    QTest::newRow(name + " invalid") << QSize() << style;
  }
}

void TestGuiTools::grid_with_bad_size_ends() {
  QFETCH(QSize, size);
  QFETCH(GridStyle, style);
  // A size below 1 is drawn as a size of 1: a line or mark at every pixel.
  const QImage image = draw_grid_image(QRect(8, 8, 6, 6), size, Qt::black, style);
  const QStringList pixels = painted_pixels(image);
  QVERIFY(pixels.contains("08,08"));
  // A dash gap may fall on (12, 12), so only the other styles must paint it.
  if (style != GridStyle::DASHED) {
    QVERIFY(pixels.contains("12,12"));
  }
  for (const QString& pixel : pixels) {
    const QStringList xy = pixel.split(',');
    QVERIFY(QRect(6, 6, 10, 10).contains(xy[0].toInt(), xy[1].toInt()));
  }
}

void TestGuiTools::rectangle_border_data() {
  QTest::addColumn<QRect>("rect");
  QTest::addColumn<int>("thickness");
  QTest::newRow("thick") << QRect(2, 3, 10, 12) << 2;
  QTest::newRow("thin") << QRect(5, 5, 8, 4) << 1;
  // A 1 x 1 rectangle is all border, since shrinking it leaves an invalid inside.
  QTest::newRow("one pixel") << QRect(5, 5, 1, 1) << 1;
}

void TestGuiTools::rectangle_border() {
  QFETCH(QRect, rect);
  QFETCH(int, thickness);
  const QColor color(10, 120, 250);
  QImage image = make_canvas(24, 24);
  QPainter painter(&image);
  GuiTools::draw_rectangle_border(painter, rect, color, thickness);
  painter.end();

  // Shrinking by the thickness on each side gives the interior that stays background; (2, 3) 10 x
  // 12 with 2 gives (4, 5) 6 x 8.
  const QRect inside = rect.adjusted(thickness, thickness, -thickness, -thickness);
  for (int y = 0; y < image.height(); ++y) {
    for (int x = 0; x < image.width(); ++x) {
      // An invalid inside, as for the 1 x 1 rectangle, makes every pixel of the rectangle border.
      const bool border = rect.contains(x, y) && !(inside.isValid() && inside.contains(x, y));
      QCOMPARE(image.pixelColor(x, y), border ? color : background);
    }
  }
}

// Three one-pixel rings from the edge inward: black outline, the given colour, black again; the
// rest of the interior stays background.
void TestGuiTools::rectangle_border_double() {
  const QColor color(Qt::red);
  QImage image = make_canvas(20, 20);
  QPainter painter(&image);
  const QRect rect(2, 2, 12, 12);  // Columns and rows 2 to 13.
  GuiTools::draw_rectangle_border_double(painter, rect, color);
  // The black pen stays set.
  QCOMPARE(painter.pen().color(), QColor(Qt::black));
  // A cosmetic pen stays one pixel wide whatever transform the painter has.
  QVERIFY(painter.pen().isCosmetic());
  painter.end();

  for (int y = 0; y < image.height(); ++y) {
    for (int x = 0; x < image.width(); ++x) {
      QColor expected = background;
      if (rect.contains(x, y)) {
        // ring is the distance to the nearest edge; (3, 7) lies 1 from the left edge at 2, so it
        // takes the given colour.
        const int ring = std::min({x - rect.left(), rect.right() - x, y - rect.top(), rect.bottom() - y});
        if (ring == 0 || ring == 2) {
          expected = Qt::black;  // The outline and the inner outline.
        } else if (ring == 1) {
          expected = color;
        }
      }
      QVERIFY2(image.pixelColor(x, y) == expected, qPrintable(QString("%1,%2").arg(x).arg(y)));
    }
  }
}

// Two calls must share one cached pixmap, compared by cacheKey.
void TestGuiTools::checkered_brush() {
  const QBrush brush = GuiTools::get_checkered_brush();
  const QBrush again = GuiTools::get_checkered_brush();
  QCOMPARE(brush.texture().cacheKey(), again.texture().cacheKey());

  // Reads whichever the brush holds, a texture image or a pixmap.
  const QImage texture = brush.textureImage().isNull() ? brush.texture().toImage() : brush.textureImage();
  QCOMPARE(texture.size(), QSize(16, 16));
  const QColor light("#D8D8D8");
  const QColor dark("#B8B8B8");
  // Light on the 8 x 8 squares at (0, 0) and (8, 8), dark on the other two; opposite corners of
  // each square are sampled.
  QCOMPARE(texture.pixelColor(0, 0), light);
  QCOMPARE(texture.pixelColor(7, 7), light);
  QCOMPARE(texture.pixelColor(8, 8), light);
  QCOMPARE(texture.pixelColor(15, 15), light);
  QCOMPARE(texture.pixelColor(8, 0), dark);
  QCOMPARE(texture.pixelColor(15, 7), dark);
  QCOMPARE(texture.pixelColor(0, 8), dark);
  QCOMPARE(texture.pixelColor(7, 15), dark);

  // Painting with it tiles the checkerboard.
  QImage image = make_canvas(32, 32);
  QPainter painter(&image);
  painter.fillRect(image.rect(), brush);
  painter.end();
  // (16, 16) falls on the second tile's (0, 0), light, and (24, 16) on its (8, 0), dark.
  QCOMPARE(image.pixelColor(16, 16), light);
  QCOMPARE(image.pixelColor(24, 16), dark);
}

VELMORA_TEST_MAIN(TestGuiTools)
#include "test_gui_tools.moc"
