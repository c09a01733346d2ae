// The OpenGL preview of a shader, drawn by the machine's OpenGL (Mesa under Xvfb).
#include "core/quest_fixture.h"
#include "support/test_support.h"

#include "core/quest.h"
#include "core/view_settings.h"
#include "shader_editor/shader_model.h"
#include "shader_editor/shader_previewer.h"

#include <velmora/default_shaders.h>

#include <QMouseEvent>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTemporaryDir>

using namespace VelmoraEditor;

namespace {

// A fragment shader on the default one's compatibility header: the colours inverted.
const QByteArray invert_fragment =
    QByteArray::fromStdString(Velmora::DefaultShaders::get_default_fragment_compat_header()) +
    "uniform sampler2D vel_texture;\n"
    "COMPAT_VARYING vec2 vel_vtex_coord;\n"
    "void main() {\n"
    "  vec4 color = COMPAT_TEXTURE(vel_texture, vel_vtex_coord);\n"
    "  FragColor = vec4(1.0 - color.rgb, color.a);\n"
    "}\n";

// Pure colours whose inverses differ from each other and from the background by far more than the
// tolerance of near().
const QColor red(255, 0, 0), green(0, 255, 0), blue(0, 0, 255), white(255, 255, 255);
// 77 is 0.3 × 255 = 76.5, rounded up.
const QColor background(77, 77, 77);  // The previewer's clear colour, 0.3 grey.

// The same inversion as invert_fragment: each channel becomes 255 minus itself, and the result is
// opaque.
QColor inverted(const QColor& color) {
  return QColor(255 - color.red(), 255 - color.green(), 255 - color.blue());
}

/** The picture: four quadrants of 8 x 4 pixels, red and blue on top, green and white below. */
QImage quadrants_picture() {
  // 16 × 8 is the quest size set in init, so the picture fills the letter box exactly.
  QImage image(16, 8, QImage::Format_ARGB32);
  for (int y = 0; y < 8; ++y) {
    for (int x = 0; x < 16; ++x) {
      // For example, pixel (10, 5) has x ≥ 8 and y ≥ 4, so it is white.
      image.setPixelColor(x, y, x < 8 ? (y < 4 ? red : green) : (y < 4 ? blue : white));
    }
  }
  return image;
}

// A tolerance of 2 per channel absorbs GPU rounding; alpha is not compared.
bool near(const QColor& a, const QColor& b) {
  return qAbs(a.red() - b.red()) <= 2 && qAbs(a.green() - b.green()) <= 2 && qAbs(a.blue() - b.blue()) <= 2;
}

QString describe(const QColor& color) {
  return QString("(%1, %2, %3)").arg(color.red()).arg(color.green()).arg(color.blue());
}

}  // namespace

class TestShaderPreviewer : public QObject {
  Q_OBJECT

private slots:
  void init();
  void cleanup();
  void pure_rules_data();
  void pure_rules();
  void version_headers();
  void compile_errors_give_their_lines_data();
  void compile_errors_give_their_lines();
  void layouts_draw_the_picture_through_the_shader_data();
  void layouts_draw_the_picture_through_the_shader();
  void broken_shader_is_reported_once_and_the_last_good_one_stays();
  void broken_shader_without_a_good_one_draws_no_output();
  void output_follows_the_scaling_factor();
  void zoom_stays_within_bounds();
  void small_picture_sits_top_left_and_follows_a_drag();

private:
  // A null array writes no code file; the data file is always written.
  void write_shader(const QByteArray& data, const QByteArray& vertex = QByteArray(),
                    const QByteArray& fragment = QByteArray());
  /** Makes the previewer on the shader "fx" with the picture; show() draws it. */
  void make_previewer();
  void show();
  void show_previewer() {
    make_previewer();
    show();
  }
  // Reads the frame from the last grab; it does not render again.
  QColor pixel(int x, int y);

  std::unique_ptr<QTemporaryDir> dir;
  QString root;
  std::unique_ptr<Quest> quest;
  std::unique_ptr<ShaderModel> model;
  std::unique_ptr<ShaderPreviewer> previewer;
  // The last framebuffer grabbed, read by pixel() and by the lambdas below.
  QImage frame;
};

void TestShaderPreviewer::init() {
  dir = std::make_unique<QTemporaryDir>();
  root = QuestFixture::make_quest(dir->path() + "/quest", QuestFixture::element("shader", "fx", "Effect"));
  // A 16 × 8 quest makes the 160 × 80 previewer exactly ten times the picture.
  TestSupport::write_file(root + "/data/quest.dat",
                          "quest{\n  velmora_version = \"2.0\",\n  normal_quest_size = \"16x8\",\n}\n\n");
  // Only a fragment file, the inverting one; the shader names no vertex file.
  write_shader("shader{ fragment_file = \"fx.frag.glsl\" }", QByteArray(), invert_fragment);
  quest = std::make_unique<Quest>(root);
  // Checks that the size was read back, since every pixel position below depends on it.
  QCOMPARE(quest->get_properties().get_normal_quest_size(), QSize(16, 8));
}

// The previewer is given model.get() and the model is built on *quest, so they are destroyed in
// reverse order: previewer, then model, then quest.
void TestShaderPreviewer::cleanup() {
  previewer.reset();
  model.reset();
  quest.reset();
}

void TestShaderPreviewer::write_shader(const QByteArray& data, const QByteArray& vertex, const QByteArray& fragment) {
  TestSupport::write_file(root + "/data/shaders/fx.dat", data);
  if (!vertex.isNull()) {
    TestSupport::write_file(root + "/data/shaders/fx.vert.glsl", vertex);
  }
  if (!fragment.isNull()) {
    TestSupport::write_file(root + "/data/shaders/fx.frag.glsl", fragment);
  }
}

void TestShaderPreviewer::make_previewer() {
  model = std::make_unique<ShaderModel>(*quest, "fx");
  previewer = std::make_unique<ShaderPreviewer>();
  // A fixed size of ten times the 16 × 8 picture, so each picture pixel covers a 10 × 10 block.
  previewer->setFixedSize(160, 80);
  previewer->set_model(model.get());
  previewer->set_preview_image(quadrants_picture());
}

void TestShaderPreviewer::show() {
  previewer->show();
  QVERIFY(QTest::qWaitForWindowExposed(previewer.get()));
  // Without a valid context nothing is drawn and the pixel checks below would mean nothing.
  QVERIFY(previewer->context() != nullptr && previewer->context()->isValid());
}

QColor TestShaderPreviewer::pixel(int x, int y) {
  return frame.pixelColor(x, y);
}

void TestShaderPreviewer::pure_rules_data() {
  QTest::addColumn<QSize>("content");
  QTest::addColumn<QSize>("frame");
  QTest::addColumn<QSize>("letter_box");

  // Height limits here: 500 × 320 / 240 = 666.67, truncated to a width of 666.
  QTest::newRow("wider content") << QSize(320, 240) << QSize(1000, 500) << QSize(666, 500);
  // Width limits here: 400 × 240 / 320 = 300 high.
  QTest::newRow("taller content") << QSize(320, 240) << QSize(400, 600) << QSize(400, 300);
  QTest::newRow("same ratio") << QSize(16, 8) << QSize(160, 80) << QSize(160, 80);
  // Two 16 × 8 pictures side by side make 32 × 8; in 160 × 80 the width limits: 160 × 8 / 32 = 40
  // high.
  QTest::newRow("pair of pictures") << QSize(32, 8) << QSize(160, 80) << QSize(160, 40);
}

void TestShaderPreviewer::pure_rules() {
  QFETCH(QSize, content);
  QFETCH(QSize, frame);
  QFETCH(QSize, letter_box);
  QCOMPARE(ShaderPreviewer::get_letter_box(content, frame), letter_box);
}

void TestShaderPreviewer::version_headers() {
  // 2.0 and 2.1 give 110 and 120, 3.0 to 3.2 give 130 to 150, and from 3.3 on the version is major
  // × 100 + minor × 10; the rows 2.5 and 1.5 both give 110.
  const QList<std::tuple<int, int, QString>> cases = {
    { 2, 0, "110" }, { 2, 1, "120" }, { 2, 5, "110" }, { 3, 0, "130" }, { 3, 1, "140" },
    { 3, 2, "150" }, { 3, 3, "330" }, { 4, 1, "410" }, { 4, 6, "460" }, { 1, 5, "110" },
  };
  for (const auto& [major, minor, version] : cases) {
    QCOMPARE(ShaderPreviewer::version_header_for(major, minor), "#version " + version + "\n");
  }
}

void TestShaderPreviewer::compile_errors_give_their_lines_data() {
  QTest::addColumn<QByteArray>("vertex");
  QTest::addColumn<QByteArray>("fragment");
  QTest::addColumn<QString>("prefix");
  QTest::addColumn<int>("line");

  // Line 3 of the vertex file, line 5 of the fragment file, with and without a version line.
  const QByteArray vertex_error = "// Broken on purpose.\nvoid main() {\n  gl_Position = no_such_thing;\n}\n";
  const QByteArray fragment_error =
      "// Broken on purpose.\n\nvoid main() {\n  vec4 color = vec4(1.0);\n  color = no_such_thing;\n}\n";
  QTest::newRow("vertex") << vertex_error << QByteArray() << "Failed to compile vertex shader:\n" << 3;
  QTest::newRow("fragment") << QByteArray() << fragment_error << "Failed to compile fragment shader:\n" << 5;
  QTest::newRow("vertex with its version")
      << QByteArray("#version 330 core\n" + vertex_error) << QByteArray() << "Failed to compile vertex shader:\n" << 4;
  QTest::newRow("fragment with an old version")
      << QByteArray() << QByteArray("#version 120\n" + fragment_error) << "Failed to compile fragment shader:\n" << 6;
  // Both compile; the fragment shader reads what the vertex shader never writes.
  QTest::newRow("link") << QByteArray()
                        << QByteArray("#version 330 core\nin vec2 never_written;\nout vec4 color;\n"
                                      "void main() { color = vec4(never_written, 0.0, 1.0); }\n")
                        << "Failed to link shader program:\n" << 0;
}

void TestShaderPreviewer::compile_errors_give_their_lines() {
  QFETCH(QByteArray, vertex);
  QFETCH(QByteArray, fragment);
  QFETCH(QString, prefix);
  QFETCH(int, line);

  // The data file lists only the code files the row gives.
  const QByteArray data = QByteArray("shader{\n") + (vertex.isEmpty() ? "" : "  vertex_file = \"fx.vert.glsl\",\n") +
                          (fragment.isEmpty() ? "" : "  fragment_file = \"fx.frag.glsl\",\n") + "}\n";
  // Empty code is passed as null so that write_shader writes no file for it.
  write_shader(data, vertex.isEmpty() ? QByteArray() : vertex, fragment.isEmpty() ? QByteArray() : fragment);

  model = std::make_unique<ShaderModel>(*quest, "fx");
  previewer = std::make_unique<ShaderPreviewer>();
  QSignalSpy errors(previewer.get(), &ShaderPreviewer::shader_error);
  QSignalSpy finished(previewer.get(), &ShaderPreviewer::shader_compilation_finished);
  // No preview image is set: the compilation happens without one.
  previewer->resize(160, 80);
  previewer->set_model(model.get());
  previewer->show();
  QVERIFY(QTest::qWaitForWindowExposed(previewer.get()));
  // Grabbing renders a frame at once, and the shader is compiled during that render.
  previewer->grabFramebuffer();

  QCOMPARE(errors.count(), 1);
  QCOMPARE(finished.count(), 0);
  const QString message = errors.at(0).at(0).toString();
  QVERIFY2(message.startsWith(prefix), qPrintable(message));
  if (line > 0) {
    // Mesa writes "0:LINE(COLUMN): error: ...", other drivers "ERROR: 0:LINE: ...".
    const QRegularExpression at_line(QString("\\b0:%1(\\(\\d+\\))?:").arg(line));
    QVERIFY2(at_line.match(message).hasMatch(), qPrintable(message));
  }
}

void TestShaderPreviewer::layouts_draw_the_picture_through_the_shader_data() {
  QTest::addColumn<ShaderPreviewMode>("mode");
  QTest::addColumn<bool>("input_left");   // The left part of the picture shows the input.
  QTest::addColumn<bool>("input_right");  // The right part of the picture shows the input.

  QTest::newRow("input texture") << ShaderPreviewMode::INPUT_TEXTURE << true << true;
  QTest::newRow("output texture") << ShaderPreviewMode::OUTPUT_TEXTURE << false << false;
  // With the cursor at x 40 of 160, the probes left of x 40 show the input.
  QTest::newRow("swipe at a quarter") << ShaderPreviewMode::SWIPE << true << false;
}

void TestShaderPreviewer::layouts_draw_the_picture_through_the_shader() {
  QFETCH(ShaderPreviewMode, mode);
  QFETCH(bool, input_left);
  QFETCH(bool, input_right);

  show_previewer();
  previewer->set_preview_mode(mode);
  // The split of the swipe follows the mouse: a quarter of the way.
  QCursor::setPos(previewer->mapToGlobal(QPoint(40, 40)));
  // QTRY waits until the window system reports the cursor at that spot.
  QTRY_COMPARE(previewer->mapFromGlobal(QCursor::pos()), QPoint(40, 40));
  frame = previewer->grabFramebuffer();
  QCOMPARE(frame.size(), QSize(160, 80));

  // The 16 x 8 picture fills the 160 x 80 frame, 10 pixels a pixel, the right way up.
  struct Probe {
    int x, y;
    QColor picture;
  };
  // Each probe lies inside a 10-pixel cell; for example, (85, 45) is picture pixel (8, 4), which
  // is white. Red at y 5 and green at y 45 show that the picture is drawn the right way up.
  const QList<Probe> probes = {
    { 5, 5, red }, { 35, 35, red }, { 75, 5, red }, { 5, 45, green }, { 75, 75, green },
    { 85, 5, blue }, { 155, 35, blue }, { 85, 45, white }, { 155, 75, white },
  };
  for (const Probe& probe : probes) {
    // The split is at x 40, so only the swipe row has different columns on the two sides.
    const bool input = probe.x < 40 ? input_left : input_right;
    const QColor expected = input ? probe.picture : inverted(probe.picture);
    QVERIFY2(near(pixel(probe.x, probe.y), expected),
             qPrintable(QString("at %1, %2: %3, expected %4")
                            .arg(probe.x).arg(probe.y).arg(describe(pixel(probe.x, probe.y)), describe(expected))));
  }
}

// Side by side has a layout of its own: both pictures at half the width, in the middle band.
void TestShaderPreviewer::broken_shader_is_reported_once_and_the_last_good_one_stays() {
  // The spies are connected before show(), so the compilation during the first paint is counted.
  make_previewer();
  QSignalSpy started(previewer.get(), &ShaderPreviewer::shader_compilation_started);
  QSignalSpy errors(previewer.get(), &ShaderPreviewer::shader_error);
  QSignalSpy finished(previewer.get(), &ShaderPreviewer::shader_compilation_finished);
  show();

  // Side by side: the pair box is 160 x 40 from y 20, each picture 80 x 40 (5 pixels a pixel).
  QCOMPARE(previewer->get_preview_mode(), ShaderPreviewMode::SIDE_BY_SIDE);
  // The 32 × 8 pair fits a 160 × 40 box, centred from y 20. For example, (42, 22) is picture x 42
  // / 5 = 8, which is blue, and (157, 57) is output pixel ((157 − 80) / 5, (57 − 20) / 5) = (15,
  // 7), which is inverted white.
  const auto check_side_by_side = [this]() {
    frame = previewer->grabFramebuffer();
    const QList<std::tuple<int, int, QColor>> probes = {
      { 2, 10, background }, { 2, 70, background },                // Above and below the pair.
      { 2, 22, red }, { 42, 22, blue }, { 2, 57, green }, { 42, 57, white },           // Input.
      { 82, 22, inverted(red) }, { 122, 22, inverted(blue) }, { 82, 57, inverted(green) },  // Output.
      { 157, 57, inverted(white) },
    };
    for (const auto& [x, y, color] : probes) {
      QVERIFY2(near(pixel(x, y), color),
               qPrintable(QString("at %1, %2: %3, expected %4").arg(x).arg(y).arg(describe(pixel(x, y)), describe(color))));
    }
  };
  check_side_by_side();
  // A failed QVERIFY2 returns only from the lambda, so the test has to stop itself here.
  if (QTest::currentTestFailed()) {
    return;
  }
  QCOMPARE(started.count(), 1);
  QCOMPARE(finished.count(), 1);
  QVERIFY(previewer->has_shader_program());

  // The file breaks and is saved: one compilation, one error, however many frames follow.
  TestSupport::write_file(root + "/data/shaders/fx.frag.glsl", "void main() { broken }\n");
  // Tells the previewer that its source changed; the new file content is compiled at the next
  // frame.
  previewer->on_source_changed();
  // Several frames must not bring several compilations or several errors.
  for (int i = 0; i < 5; ++i) {
    previewer->grabFramebuffer();
  }
  QTest::qWait(100);  // The repaint timer's frames too.
  QCOMPARE(started.count(), 2);
  QCOMPARE(errors.count(), 1);
  QCOMPARE(finished.count(), 1);
  // The shader that compiled last still draws.
  QVERIFY(previewer->has_shader_program());
  check_side_by_side();
  if (QTest::currentTestFailed()) {
    return;
  }

  // Mended: compiled again, once.
  TestSupport::write_file(root + "/data/shaders/fx.frag.glsl", invert_fragment);
  previewer->on_source_changed();
  previewer->grabFramebuffer();
  // The mended file starts a third compilation and finishes a second.
  QCOMPARE(started.count(), 3);
  QCOMPARE(finished.count(), 2);
  QCOMPARE(errors.count(), 1);
}

void TestShaderPreviewer::broken_shader_without_a_good_one_draws_no_output() {
  // The shader is broken from the start, so there is no program to fall back on.
  write_shader("shader{ fragment_file = \"fx.frag.glsl\" }", QByteArray(), "void main() { broken }\n");
  make_previewer();
  QSignalSpy errors(previewer.get(), &ShaderPreviewer::shader_error);
  show();
  previewer->set_preview_mode(ShaderPreviewMode::OUTPUT_TEXTURE);
  frame = previewer->grabFramebuffer();
  QCOMPARE(errors.count(), 1);
  QVERIFY(!previewer->has_shader_program());
  // An empty output: transparent black, shown over the widget's black frame buffer.
  const QImage output = previewer->get_output_image();
  QCOMPARE(output.size(), QSize(160, 80));
  QCOMPARE(output.pixelColor(80, 40).alpha(), 0);
}

void TestShaderPreviewer::output_follows_the_scaling_factor() {
  show_previewer();
  QCOMPARE(previewer->get_output_size(), QSize(160, 80));  // No factor: the letter box.
  model->set_scaling_factor(2.0);
  // A factor of 2 scales the 16 × 8 quest size to 32 × 16, not the letter box.
  QCOMPARE(previewer->get_output_size(), QSize(32, 16));
  previewer->set_preview_mode(ShaderPreviewMode::OUTPUT_TEXTURE);
  frame = previewer->grabFramebuffer();
  QCOMPARE(previewer->get_output_image().size(), QSize(32, 16));
  // The small output is still stretched over the whole frame.
  QVERIFY(near(pixel(5, 5), inverted(red)));
  QVERIFY(near(pixel(155, 75), inverted(white)));
  model->set_scaling_factor(1.25);
  // 1.25 × 16 = 20 and 1.25 × 8 = 10; the output image follows without another grab.
  QCOMPARE(previewer->get_output_size(), QSize(20, 10));
  QCOMPARE(previewer->get_output_image().size(), QSize(20, 10));
}

void TestShaderPreviewer::zoom_stays_within_bounds() {
  show_previewer();
  ViewSettings settings;
  // 0.25 is below the least zoom of 1.
  settings.set_zoom(0.25);
  previewer->set_view_settings(settings);
  QCOMPARE(settings.get_zoom(), 1.0);  // Raised to the previewer's least zoom, and written back.
  previewer->zoom_out();
  QCOMPARE(settings.get_zoom(), 1.0);
  previewer->zoom_in();
  previewer->zoom_in();
  previewer->zoom_in();
  // After three zoom-ins from 1, the zoom is 4.
  QCOMPARE(settings.get_zoom(), 4.0);
  previewer->set_preview_mode(ShaderPreviewMode::INPUT_TEXTURE);
  frame = previewer->grabFramebuffer();
  // Zoom 4 about the centre: the frame shows the middle quarter of the picture, 40 pixels a pixel.
  QVERIFY2(near(pixel(5, 5), red), qPrintable(describe(pixel(5, 5))));
  QVERIFY2(near(pixel(155, 75), white), qPrintable(describe(pixel(155, 75))));
  QVERIFY2(near(pixel(75, 35), red), qPrintable(describe(pixel(75, 35))));
}

void TestShaderPreviewer::small_picture_sits_top_left_and_follows_a_drag() {
  show_previewer();
  // A 4 × 2 picture at ten frame pixels a pixel covers only x 0 to 40 and y 0 to 20; the rest of
  // the frame stays black.
  QImage picture(4, 2, QImage::Format_ARGB32);
  picture.fill(red);
  picture.setPixelColor(0, 1, green);  // Bottom left: tells which way up.
  previewer->set_preview_image(picture);
  previewer->set_preview_mode(ShaderPreviewMode::INPUT_TEXTURE);
  frame = previewer->grabFramebuffer();
  const QColor black(0, 0, 0);
  QVERIFY2(near(pixel(5, 5), red), qPrintable(describe(pixel(5, 5))));
  QVERIFY2(near(pixel(5, 15), green), qPrintable(describe(pixel(5, 15))));
  QVERIFY2(near(pixel(35, 5), red), qPrintable(describe(pixel(35, 5))));
  QVERIFY2(near(pixel(45, 5), black), qPrintable(describe(pixel(45, 5))));
  QVERIFY2(near(pixel(5, 75), black), qPrintable(describe(pixel(5, 75))));

  // A drag of 20 pixels right and 30 down moves it by 2 and 3 picture pixels, with the mouse.
  QTest::mousePress(previewer.get(), Qt::LeftButton, Qt::NoModifier, QPoint(10, 10));
  // The move event carries the left button as held, as a drag does.
  QMouseEvent move(QEvent::MouseMove, QPointF(30, 40), previewer->mapToGlobal(QPointF(30, 40)), Qt::NoButton,
                   Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(previewer.get(), &move);
  QTest::mouseRelease(previewer.get(), Qt::LeftButton, Qt::NoModifier, QPoint(30, 40));
  frame = previewer->grabFramebuffer();
  // Moved by (20, 30), the picture now covers x 20 to 60 and y 30 to 50; green at y 45 is its
  // second row.
  QVERIFY2(near(pixel(5, 5), black), qPrintable(describe(pixel(5, 5))));
  QVERIFY2(near(pixel(25, 35), red), qPrintable(describe(pixel(25, 35))));
  QVERIFY2(near(pixel(25, 45), green), qPrintable(describe(pixel(25, 45))));
  QVERIFY2(near(pixel(55, 35), red), qPrintable(describe(pixel(55, 35))));
  QVERIFY2(near(pixel(65, 35), black), qPrintable(describe(pixel(65, 35))));
}

VELMORA_TEST_MAIN(TestShaderPreviewer)
#include "test_shader_previewer.moc"
