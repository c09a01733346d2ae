/*
 * Shows a live preview of a shader in an OpenGL widget by drawing it in two passes, then showing
 * the result letterboxed in the widget. render_fbs draws the preview picture, panned, into an
 * input frame buffer of the quest's size, then runs the compiled shader from that buffer into an
 * output frame buffer. paintGL then shows the input, the output, both side by side or both split
 * at the mouse through two fixed programs. A non-null vertex_buffer marks that initializeGL has
 * run, and most GL work returns early without it. Model signals set needs_compilation, and the
 * next paintGL compiles; frame buffers exist only once both a model and a context are there.
 */
#include "shader_editor/shader_previewer.h"
#include "core/quest.h"
#include "core/quest_properties.h"
#include "core/view_settings.h"
#include "shader_editor/shader_model.h"

#include <velmora/default_shaders.h>
#include <velmora/vertex_array.h>

#include <QDebug>
#include <QFile>
#include <QGenericMatrix>
#include <QMatrix4x4>
#include <QMouseEvent>
#include <QOffscreenSurface>
#include <QOpenGLBuffer>
#include <QOpenGLContext>
#include <QOpenGLFramebufferObject>
#include <QOpenGLShaderProgram>
#include <QOpenGLTexture>
#include <QOpenGLVertexArrayObject>
#include <QRegularExpression>
#include <QTextStream>
#include <QTime>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>

namespace VelmoraEditor {

namespace {

// Bytes per vertex, as render_quad reads them: two floats of position (8 bytes), two floats of
// texture coordinate (8) and four colour bytes (4), so the attribute offsets are 0, 8 and 16.
constexpr int vertex_size = 20;
// The count glDrawArrays draws: the quad as two triangles of three vertices each.
constexpr int quad_vertex_count = 6;

// Shows the input left of a fraction of the viewport's width and the output
// right of it. Each body goes after the default shaders' compatibility
// header of its stage, so that it reads the same in every GLSL version.
const char swipe_vertex_body[] = R"(
uniform mat4 vel_mvp_matrix;
uniform mat3 vel_uv_matrix;
COMPAT_ATTRIBUTE vec2 vel_vertex;
COMPAT_ATTRIBUTE vec2 vel_tex_coord;
COMPAT_ATTRIBUTE vec4 vel_color;
COMPAT_VARYING vec2 vel_vtex_coord;
COMPAT_VARYING vec4 vel_vcolor;
COMPAT_VARYING float vfactor;

void main() {
  gl_Position = vel_mvp_matrix * vec4(vel_vertex,0,1);
  vfactor = (gl_Position.x + 1.0)*0.5;
  vel_vcolor = vel_color;
  vel_vtex_coord = (vel_uv_matrix * vec3(vel_tex_coord,1)).xy;
}
)";

// Picks per fragment: input where the vertex stage's 0-to-1 position across the viewport is below
// factor, output elsewhere. A factor of 1 shows the input everywhere and 0 the output everywhere.
// The output is read with v flipped, like the side by side pass.
const char swipe_fragment_body[] = R"(
uniform float factor;
uniform sampler2D input_tex;
uniform sampler2D output_tex;
uniform vec2 vel_output_size;
COMPAT_VARYING vec2 vel_vtex_coord;
COMPAT_VARYING vec4 vel_vcolor;
COMPAT_VARYING float vfactor;

void main() {
  vec4 in_color = COMPAT_TEXTURE(input_tex, vel_vtex_coord);
  vec4 out_color = COMPAT_TEXTURE(output_tex, vec2(vel_vtex_coord.x,1.0-vel_vtex_coord.y));
  FragColor = vfactor < factor ? in_color : out_color;
}
)";

/** The matrix that maps texture coordinates (u, v) to (u, 1 - v). */
QMatrix3x3 vertical_flip() {
  // QMatrix3x3 reads these row by row, so rows are (1 0 0), (0 -1 1), (0 0 1); (0.25, 0.2, 1)
  // becomes (0.25, 0.8, 1).
  const float values[] = { 1.0f, 0.0f, 0.0f, 0.0f, -1.0f, 1.0f, 0.0f, 0.0f, 1.0f };
  return QMatrix3x3(values);
}

/** The GLSL version number of a "#version N" line. */
int glsl_version_of(const QString& header) {
  // Compiled once and shared by all calls; "#version 330 core" gives 330, and a header without a
  // version line falls back to 110.
  static const QRegularExpression number("#version\\s+(\\d+)");
  const QRegularExpressionMatch match = number.match(header);
  return match.hasMatch() ? match.captured(1).toInt() : 110;
}

}  // namespace

// Asks for a core profile context. Mouse tracking delivers moves without a pressed button, which
// the swipe split follows. The timer calls update every 10 ms whether or not anything changed.
ShaderPreviewer::ShaderPreviewer(QWidget* parent) :
  QOpenGLWidget(parent) {
  QSurfaceFormat format;
  format.setProfile(QSurfaceFormat::CoreProfile);
  setFormat(format);
  setCursor(open_hand_cursor);
  setAttribute(Qt::WA_MouseTracking);
  connect(&repaint_timer, &QTimer::timeout, this, qOverload<>(&QWidget::update));
  repaint_timer.setInterval(10);
  repaint_timer.start();
}

ShaderPreviewer::~ShaderPreviewer() {
  release_gl();
}

// The GL objects must go while their context is current, so the context is made current around the
// resets.
void ShaderPreviewer::release_gl() {
  if (vertex_buffer == nullptr) {
    return;  // OpenGL never started.
  }
  makeCurrent();
  input_fbo.reset();
  output_fbo.reset();
  preview_texture.reset();
  program.reset();
  basic_program.reset();
  swipe_program.reset();
  vertex_array_object.reset();
  vertex_buffer.reset();
  doneCurrent();
}

bool ShaderPreviewer::is_opengl_available() {
  // The lambda runs on the first call only; later calls return its result. A context that cannot
  // be created, or cannot be made current on an offscreen surface, counts as unavailable.
  static const bool available = [] {
    QOpenGLContext context;
    if (!context.create()) {
      return false;
    }
    QOffscreenSurface surface;
    surface.setFormat(context.format());
    surface.create();
    if (!surface.isValid() || !context.makeCurrent(&surface)) {
      return false;
    }
    context.doneCurrent();
    return true;
  }();
  return available;
}

void ShaderPreviewer::set_model(ShaderModel* model) {
  // Drops every connection from the previous model to this widget, so its signals stop reaching
  // the slots below.
  if (this->model != nullptr) {
    disconnect(this->model, nullptr, this, nullptr);
  }
  this->model = model;
  if (model != nullptr) {
    connect(model, &ShaderModel::fragment_file_changed, this, &ShaderPreviewer::on_source_changed);
    connect(model, &ShaderModel::vertex_file_changed, this, &ShaderPreviewer::on_source_changed);
    // The model sends a float and the slot takes a double, hence the lambda.
    connect(model, &ShaderModel::scaling_factor_changed, this,
            [this](float factor) { on_scaling_factor_changed(static_cast<double>(factor)); });
  }
  // Any new model, or none, asks for a compilation at the next paint.
  needs_compilation = true;
  update();
}

void ShaderPreviewer::set_view_settings(ViewSettings& view_settings) {
  if (this->view_settings != nullptr) {
    disconnect(this->view_settings, nullptr, this, nullptr);
  }
  this->view_settings = &view_settings;
  connect(&view_settings, &ViewSettings::zoom_changed, this, &ShaderPreviewer::update_zoom);
  // Clamps and applies the zoom the settings already hold.
  update_zoom();
}

ShaderPreviewMode ShaderPreviewer::get_preview_mode() const {
  return preview_mode;
}

void ShaderPreviewer::set_preview_mode(ShaderPreviewMode mode) {
  preview_mode = mode;
  update();
}

const QImage& ShaderPreviewer::get_preview_image() const {
  return preview_image;
}

void ShaderPreviewer::set_preview_image(const QImage& image) {
  // An unchanged image keeps its texture and the current zoom and pan, which build_preview_texture
  // would reset.
  if (image == preview_image) {
    return;
  }
  preview_image = image;
  build_preview_texture();
}

QString ShaderPreviewer::get_version_header() const {
  return version_header;
}

// Example: 3.2 gives 32 and "150"; 3.3 gives 33, above 32, so "330"; 4.6 gives "460"; versions
// below 2.0 keep "110".
QString ShaderPreviewer::version_header_for(int major, int minor) {
  const int version = major * 10 + minor;
  QString number = "110";
  switch (version) {
    case 20: number = "110"; break;
    case 21: number = "120"; break;
    case 30: number = "130"; break;
    case 31: number = "140"; break;
    case 32: number = "150"; break;
    default:
      if (version > 32) {
        number = QString::number(major * 100 + minor * 10);
      }
      break;
  }
  return QString("#version %1\n").arg(number);
}

// Keeps the content's aspect ratio and fills one side of the frame. Example: 1280x720 (ratio 1.78)
// in 800x800 (ratio 1) fills the width, giving 800x450; in 1000x400 (ratio 2.5) it fills the
// height, giving 711x400, since the cast truncates. An empty size on either side gives 0x0.
QSize ShaderPreviewer::get_letter_box(const QSize& content, const QSize& frame) {
  if (content.isEmpty() || frame.isEmpty()) {
    return QSize(0, 0);
  }
  const float rc = static_cast<float>(content.width()) / static_cast<float>(content.height());
  const float rf = static_cast<float>(frame.width()) / static_cast<float>(frame.height());
  if (rc > rf) {
    return QSize(frame.width(), static_cast<int>(static_cast<float>(frame.width()) / rc));
  }
  return QSize(static_cast<int>(static_cast<float>(frame.height()) * rc), frame.height());
}

QSize ShaderPreviewer::get_quest_size() const {
  if (model == nullptr) {
    return QSize();
  }
  return model->get_quest().get_properties().get_normal_quest_size();
}

// With a positive factor, 320x240 at 1.5 gives 480x360. With a factor of 0 or below, the output
// follows the widget's letter box, so it changes on every resize.
QSize ShaderPreviewer::get_output_size() const {
  if (model == nullptr) {
    return QSize();
  }
  const QSize quest_size = get_quest_size();
  const double factor = model->get_scaling_factor();
  if (factor > 0.0) {
    return QSize(static_cast<int>(std::round(quest_size.width() * factor)),
                 static_cast<int>(std::round(quest_size.height() * factor)));
  }
  return get_letter_box(quest_size, frameSize());
}

QImage ShaderPreviewer::get_output_image() {
  if (output_fbo == nullptr) {
    return QImage();
  }
  // Reading the frame buffer's pixels needs its context current; the context stays current
  // afterwards.
  makeCurrent();
  return output_fbo->toImage();
}

bool ShaderPreviewer::has_shader_program() const {
  return program != nullptr;
}

QString ShaderPreviewer::sanitize_shader_code(const QString& code) const {
  // A line directive keeps the numbers of compilation errors those of the
  // file, whatever lines come before it: GLSL before 3.30 numbers the line
  // after "#line N" as N + 1, later versions as N.
  const auto line_directive = [](const QString& version_line, int next_line) {
    const int first = glsl_version_of(version_line) >= 330 ? next_line : next_line - 1;
    return QString("#line %1\n").arg(first);
  };
  // Any occurrence of "#version", even inside a comment, counts as having a version line.
  if (!code.contains("#version")) {
    return version_header + line_directive(version_header, 1) + code;
  }
  // The file's own version line: the compiler puts lines of its own after
  // it, so the line after it gets its number back.
  QStringList lines = code.split('\n');
  // Line i is line i + 1 of the file, so the line after it is i + 2. chopped(1) drops the
  // directive's newline, because join puts the newlines back.
  for (int i = 0; i < lines.size(); ++i) {
    if (lines.at(i).trimmed().startsWith("#version")) {
      lines.insert(i + 1, line_directive(lines.at(i), i + 2).chopped(1));
      return lines.join('\n');
    }
  }
  return code;  // Only named in a comment: the compiler says what it thinks of it.
}

void ShaderPreviewer::initializeGL() {
  const QSurfaceFormat context_format = context()->format();
  // Uses the version of the context actually created, which may differ from the one requested.
  version_header = version_header_for(context_format.majorVersion(), context_format.minorVersion());

  // Clears to mid grey, with neither depth testing nor face culling, for the quads drawn below.
  initializeOpenGLFunctions();
  glClearColor(0.3f, 0.3f, 0.3f, 1.0f);
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_CULL_FACE);

  // A widget moved to another window gets a new context: start again.
  input_fbo.reset();
  output_fbo.reset();
  preview_texture.reset();
  program.reset();
  needs_compilation = true;

  // This buffer marks that OpenGL has started: release_gl, resizeGL, build_preview_texture and
  // paintGL all check it.
  vertex_buffer = std::make_unique<QOpenGLBuffer>(QOpenGLBuffer::VertexBuffer);
  vertex_buffer->setUsagePattern(QOpenGLBuffer::StaticDraw);
  if (!vertex_buffer->create()) {
    qWarning() << "Failed to create glbuffer!";
  }
  Velmora::VertexArray quad(Velmora::VertexArray::PrimitiveType::TRIANGLES);
  quad.add_quad({ 0.0f, 0.0f, 1.0f, 1.0f }, { 0.0f, 1.0f, 1.0f, -1.0f }, Velmora::Color::white);
  vertex_buffer->bind();
  // The byte count assumes each vertex of the array takes vertex_size bytes, the stride that
  // render_quad uses.
  vertex_buffer->allocate(quad.data(), static_cast<int>(quad.vertex_count()) * vertex_size);
  vertex_buffer->release();
  vertex_array_object = std::make_unique<QOpenGLVertexArrayObject>();
  vertex_array_object->create();

  // Draws one texture through the engine's default shaders; used to fill the input buffer and for
  // both halves of the side by side view.
  basic_program = std::make_unique<QOpenGLShaderProgram>();
  link_fixed_program(*basic_program, QString::fromStdString(Velmora::DefaultShaders::get_default_vertex_source()),
                     QString::fromStdString(Velmora::DefaultShaders::get_default_fragment_source()),
                     "Failed to link basic shader program:\n");
  // Each compatibility header and body pair goes through sanitize_shader_code, which puts this
  // context's version line before them.
  swipe_program = std::make_unique<QOpenGLShaderProgram>();
  link_fixed_program(
      *swipe_program,
      sanitize_shader_code(QString::fromStdString(Velmora::DefaultShaders::get_default_vertex_compat_header()) +
                           swipe_vertex_body),
      sanitize_shader_code(QString::fromStdString(Velmora::DefaultShaders::get_default_fragment_compat_header()) +
                           swipe_fragment_body),
      "Failed to link swipe shader program:\n");

  // Only now can a picture set before initialization become a texture, since build_preview_texture
  // returns early while vertex_buffer is null.
  build_preview_texture();
  // Creates the frame buffers, if a model is already set.
  resizeGL(width(), height());
}

bool ShaderPreviewer::link_fixed_program(QOpenGLShaderProgram& program, const QString& vertex,
                                         const QString& fragment, const QString& failure) {
  if (!program.addShaderFromSourceCode(QOpenGLShader::Vertex, vertex) ||
      !program.addShaderFromSourceCode(QOpenGLShader::Fragment, fragment) || !program.link()) {
    // The failure text is followed by the program's log; the program keeps whatever stages
    // compiled.
    emit shader_error(failure + program.log());
    return false;
  }
  return true;
}

// The widget's size is ignored: both frame buffer sizes are worked out again from the model and
// the frame. on_scaling_factor_changed calls this with zeros.
void ShaderPreviewer::resizeGL(int, int) {
  if (model == nullptr || vertex_buffer == nullptr) {
    return;
  }
  setup_framebuffers(get_output_size());
}

void ShaderPreviewer::setup_framebuffers(const QSize& output_size) {
  makeCurrent();
  // The old buffers are freed first, while the context is current. A buffer that fails is only
  // warned about and kept as it is.
  input_fbo.reset();
  output_fbo.reset();
  const QSize quest_size = get_quest_size();
  input_fbo = std::make_unique<QOpenGLFramebufferObject>(quest_size, GL_TEXTURE_2D);
  if (!input_fbo->isValid()) {
    qWarning() << "Failed to create input frame buffer with size" << quest_size;
  }
  output_fbo = std::make_unique<QOpenGLFramebufferObject>(output_size, GL_TEXTURE_2D);
  if (!output_fbo->isValid()) {
    qWarning() << "Failed to create output frame buffer with size" << output_size;
  }
}

void ShaderPreviewer::on_source_changed() {
  // Compilation waits for the next paint, where the context is current.
  needs_compilation = true;
  update();
}

void ShaderPreviewer::on_scaling_factor_changed(double) {
  resizeGL(0, 0);
  update();
}

// Without a context no texture can be built; initializeGL calls this again once there is one.
void ShaderPreviewer::build_preview_texture() {
  if (vertex_buffer == nullptr) {
    return;
  }
  makeCurrent();
  if (preview_texture != nullptr) {
    preview_texture->destroy();
    preview_texture.reset();
  }
  if (!preview_image.isNull()) {
    // mirrored() flips the rows, so the texture holds the picture bottom up, as render_fbs
    // expects. A null image leaves no texture, and the input stays black.
    preview_texture =
        std::make_unique<QOpenGLTexture>(preview_image.mirrored(), QOpenGLTexture::DontGenerateMipMaps);
  }
  // Any new picture starts at zoom 1 with no pan. Only the member changes: the view settings keep
  // their zoom.
  zoom = 1.0f;
  pan_offset = QVector2D(0.0f, 0.0f);
  update();
}

bool ShaderPreviewer::is_source_file_used(const QString& file_name) const {
  // Needs a model; the calls here come from compile_program, which paintGL reaches only with a
  // model set.
  const Quest& quest = model->get_quest();
  const QString path = quest.get_shader_code_file_path(file_name);
  return !file_name.isEmpty() && quest.exists(path) && quest.is_shader_code_file(path);
}

QString ShaderPreviewer::get_source_name(const QString& file_name, const QString& kind) const {
  // Example: an empty fragment file name gives "default fragment shader".
  return is_source_file_used(file_name) ? file_name : QString("default %1 shader").arg(kind);
}

QString ShaderPreviewer::name_log_lines(const QString& log, const QString& source_name) {
  // The compiler numbers lines but never names its source: the console says which file it reads.
  QStringList lines = log.split('\n');
  // Example: "0:12: error" from a file named "shader.glsl" becomes "shader.glsl: 0:12: error".
  // Blank lines stay blank.
  for (QString& line : lines) {
    if (!line.trimmed().isEmpty()) {
      line = source_name + ": " + line;
    }
  }
  return lines.join('\n');
}

QString ShaderPreviewer::read_source(const QString& file_name, const QString& default_source) const {
  if (!is_source_file_used(file_name)) {
    return default_source;
  }
  const QString path = model->get_quest().get_shader_code_file_path(file_name);
  QFile file(path);
  // An empty source reaches the compiler, which reports the failure under this file's name.
  if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) {
    return QString();  // Fails to compile, and says so.
  }
  QTextStream stream(&file);
  // Shader files are read as UTF-8, whatever the system's locale.
  stream.setEncoding(QStringConverter::Utf8);
  return stream.readAll();
}

void ShaderPreviewer::compile_program() {
  const QString shader_id = model->get_shader_id();
  // Cleared before any attempt, so a shader that fails is not compiled again on every timer paint,
  // but only after on_source_changed or set_model.
  needs_compilation = false;
  emit shader_compilation_started(shader_id);

  const QString vertex_file = model->get_vertex_file();
  const QString fragment_file = model->get_fragment_file();
  const QString vertex_source = read_source(vertex_file, ShaderModel::get_default_vertex_source());
  const QString fragment_source = read_source(fragment_file, ShaderModel::get_default_fragment_source());

  // A new program replaces the current one only once it links: a broken
  // shader leaves the last one that worked on screen.
  auto new_program = std::make_unique<QOpenGLShaderProgram>();
  // Each stage gets the version header or a line directive from sanitize_shader_code, so logged
  // line numbers match the file.
  if (!new_program->addShaderFromSourceCode(QOpenGLShader::Vertex, sanitize_shader_code(vertex_source))) {
    emit shader_error("Failed to compile vertex shader:\n" +
                      name_log_lines(new_program->log(), get_source_name(vertex_file, "vertex")));
    return;
  }
  if (!new_program->addShaderFromSourceCode(QOpenGLShader::Fragment, sanitize_shader_code(fragment_source))) {
    emit shader_error("Failed to compile fragment shader:\n" +
                      name_log_lines(new_program->log(), get_source_name(fragment_file, "fragment")));
    return;
  }
  if (!new_program->link()) {
    // Link errors are not named after a file, since they can involve both stages.
    emit shader_error("Failed to link shader program:\n" + new_program->log());
    return;
  }
  program = std::move(new_program);
  // A program that links can still leave a log; it goes out as a warning, and the new program is
  // kept.
  const QString log = program->log().trimmed();
  if (!log.isEmpty()) {
    emit shader_warning(log);
  }
  emit shader_compilation_finished(shader_id);
}

void ShaderPreviewer::paintGL() {
  // Clears the widget's own frame buffer to grey, the colour around the letter box.
  glClearColor(0.3f, 0.3f, 0.3f, 1.0f);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  // Before initializeGL, or without a model or frame buffers, only the grey is shown.
  if (model == nullptr || input_fbo == nullptr || vertex_buffer == nullptr) {
    return;
  }
  if (needs_compilation) {
    compile_program();
  }
  // Both off-screen passes run on every paint, including the timer's, so vel_time advances.
  render_fbs();

  const QSize frame = frameSize();
  const QSize box = get_letter_box(get_quest_size(), frame);
  // Centres the letter box. Example: a 1000x600 frame with a 320x240 quest gives an 800x600 box at
  // x = 100, y = 0.
  const int x = (frame.width() - box.width()) / 2;
  const int y = (frame.height() - box.height()) / 2;
  glViewport(x, y, box.width(), box.height());

  switch (preview_mode) {
    case ShaderPreviewMode::SIDE_BY_SIDE:
      render_sbs();
      break;
    case ShaderPreviewMode::INPUT_TEXTURE:
      render_swipe(1.0f);
      break;
    case ShaderPreviewMode::OUTPUT_TEXTURE:
      render_swipe(0.0f);
      break;
    case ShaderPreviewMode::SWIPE: {
      // The split follows the cursor's x across the box. With the example above, a cursor at x =
      // 500 gives (500 - 100) / 800 = 0.5; outside the box the value goes below 0 or above 1.
      const float mouse_x = static_cast<float>(mapFromGlobal(QCursor::pos()).x());
      render_swipe(box.width() > 0 ? (mouse_x - static_cast<float>(x)) / static_cast<float>(box.width()) : 1.0f);
      break;
    }
  }
}

void ShaderPreviewer::render_fbs() {
  if (input_fbo == nullptr || output_fbo == nullptr) {
    return;
  }
  QMatrix3x3 uv_matrix;
  uv_matrix.setToIdentity();

  // The picture at its own pixel size, its top left corner at the pan offset
  // from the top left corner of the preview. The display passes show the
  // frame buffer's last row on top, so rows count from the bottom here, and
  // the texture holds the picture's rows bottom up.
  const QSize input_size = input_fbo->size();
  // The projection counts y from the bottom. floor() keeps the picture on whole pixels while the
  // pan offset holds fractions from dragging.
  QMatrix4x4 mvp;
  mvp.ortho(0.0f, static_cast<float>(input_size.width()), 0.0f, static_cast<float>(input_size.height()), -1.0f,
            1.0f);
  mvp.translate(std::floor(pan_offset.x()), std::floor(pan_offset.y()), 0.0f);
  input_fbo->bind();
  // The input is cleared to opaque black, the output below to transparent black.
  glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
  glViewport(0, 0, input_size.width(), input_size.height());
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  if (preview_texture != nullptr) {  // Without a picture, the shader draws over black.
    // Scales the unit quad to the texture's pixel size, so one texel covers one pixel of the input
    // buffer.
    mvp.scale(static_cast<float>(preview_texture->width()), static_cast<float>(preview_texture->height()), 1.0f);
    basic_program->bind();
    basic_program->setUniformValue("vel_uv_matrix", uv_matrix);
    basic_program->setUniformValue("vel_mvp_matrix", mvp);
    render_quad(*basic_program, { { "vel_texture", preview_texture->textureId() } });
  }
  input_fbo->release();

  // The shader draws the whole input into the whole output.
  const QSize output_size = output_fbo->size();
  QMatrix4x4 fill;
  // Maps the unit quad from 0..1 to clip space -1..1: 0 becomes -1 and 1 becomes 1.
  fill.translate(-1.0f, -1.0f, 0.0f);
  fill.scale(2.0f);
  output_fbo->bind();
  glClearColor(0.0f, 0.0f, 0.0f, 0.0f);
  glViewport(0, 0, output_size.width(), output_size.height());
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  if (program != nullptr) {
    // vel_time is the number of milliseconds since midnight on the local clock, so it drops back
    // to 0 at midnight. It is set only if the shader declares it.
    const QTime now = QTime::currentTime();
    program->bind();
    program->setUniformValue("vel_uv_matrix", uv_matrix);
    program->setUniformValue("vel_mvp_matrix", fill);
    program->setUniformValue("vel_input_size", QVector2D(input_size.width(), input_size.height()));
    program->setUniformValue("vel_output_size", QVector2D(output_size.width(), output_size.height()));
    const int time_location = program->uniformLocation("vel_time");
    if (time_location >= 0) {
      glUniform1i(time_location, now.isValid() ? now.msecsSinceStartOfDay() : 0);
    }
    render_quad(*program, { { "vel_texture", input_fbo->texture() } });
  }
  output_fbo->release();
}

void ShaderPreviewer::render_quad(QOpenGLShaderProgram& program, const TextureList& textures) {
  struct Attribute {
    const char* name;
    int components;
    GLenum type;
    bool normalized;
    int offset;
  };
  // Offsets are in bytes within one vertex_size stride. Colour bytes are normalized to 0..1.
  static const Attribute attributes[] = {
    { "vel_vertex", 2, GL_FLOAT, false, 0 },
    { "vel_tex_coord", 2, GL_FLOAT, false, 8 },
    { "vel_color", 4, GL_UNSIGNED_BYTE, true, 16 },
  };

  program.bind();
  vertex_array_object->bind();
  vertex_buffer->bind();
  for (const Attribute& attribute : attributes) {
    const int location = program.attributeLocation(attribute.name);
    // Attributes the program does not declare, or that the compiler dropped, are skipped, so a
    // shader without vel_color still draws.
    if (location < 0) {
      continue;
    }
    glEnableVertexAttribArray(static_cast<GLuint>(location));
    glVertexAttribPointer(static_cast<GLuint>(location), attribute.components, attribute.type,
                          attribute.normalized ? GL_TRUE : GL_FALSE, vertex_size,
                          reinterpret_cast<const void*>(static_cast<quintptr>(attribute.offset)));
  }
  // Texture i goes to unit i and its sampler gets i. Nearest filtering is set on each texture
  // itself, so zoomed pixels stay square.
  for (int i = 0; i < textures.size(); ++i) {
    const int location = program.uniformLocation(textures[i].first.constData());
    if (location >= 0) {
      glUniform1i(location, i);
    }
    glActiveTexture(static_cast<GLenum>(GL_TEXTURE0 + i));
    glBindTexture(GL_TEXTURE_2D, textures[i].second);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
  }
  glDrawArrays(GL_TRIANGLES, 0, quad_vertex_count);
  // Leaves unit 0 active and releases the program, so callers that draw again must bind their
  // program again.
  glActiveTexture(GL_TEXTURE0);
  vertex_buffer->release();
  vertex_array_object->release();
  program.release();
}

void ShaderPreviewer::render_swipe(float factor) {
  QMatrix3x3 uv_matrix;
  uv_matrix.setToIdentity();
  QMatrix4x4 mvp;
  // Applied last to the vertex: the quad maps to -1..1, then the zoom scales it about the
  // viewport's centre. At zoom 2 it covers -2..2, so the middle half of the picture fills the box.
  mvp.scale(zoom);
  mvp.translate(-1.0f, -1.0f, 0.0f);
  mvp.scale(2.0f);
  const QSize box = get_letter_box(get_quest_size(), frameSize());
  swipe_program->bind();
  swipe_program->setUniformValue("vel_uv_matrix", uv_matrix);
  swipe_program->setUniformValue("vel_mvp_matrix", mvp);
  swipe_program->setUniformValue("factor", factor);
  // The box size, not the output size, is passed as vel_output_size.
  swipe_program->setUniformValue("vel_output_size", QVector2D(box.width(), box.height()));
  render_quad(*swipe_program, { { "input_tex", input_fbo->texture() }, { "output_tex", output_fbo->texture() } });
}

QRect ShaderPreviewer::get_pair_box() const {
  const QSize quest_size = get_quest_size();
  const QSize frame = frameSize();
  // Letterboxes two quests side by side. Example: frame 800x600 and quest 320x240 give 640x240
  // content, so the box is 800x300 at (0, 150).
  const QSize box = get_letter_box(QSize(2 * quest_size.width(), quest_size.height()), frame);
  return QRect((frame.width() - box.width()) / 2, (frame.height() - box.height()) / 2, box.width(), box.height());
}

void ShaderPreviewer::render_sbs() {
  const QRect pair = get_pair_box();
  // Integer halves: an odd pair width loses its last column.
  const int half = pair.width() / 2;
  QMatrix4x4 mvp;
  mvp.scale(zoom);
  mvp.translate(-1.0f, -1.0f, 0.0f);
  mvp.scale(2.0f);
  QMatrix3x3 identity;
  identity.setToIdentity();

  basic_program->bind();
  basic_program->setUniformValue("vel_mvp_matrix", mvp);
  glViewport(pair.x(), pair.y(), half, pair.height());
  basic_program->setUniformValue("vel_uv_matrix", identity);
  render_quad(*basic_program, { { "vel_texture", input_fbo->texture() } });

  // render_quad released the program after the first draw, and uniforms can only be set on a bound
  // program.
  basic_program->bind();
  glViewport(pair.x() + half, pair.y(), half, pair.height());
  // The output buffer is read with v flipped, as the swipe shader does.
  basic_program->setUniformValue("vel_uv_matrix", vertical_flip());
  render_quad(*basic_program, { { "vel_texture", output_fbo->texture() } });
}

// Screen pixels per input pixel at zoom 1. Example: an 800-pixel box over a 320-pixel input gives
// 2.5. Without an input buffer, or with an empty box, it is 1.
float ShaderPreviewer::pixel_factor() const {
  if (input_fbo == nullptr || input_fbo->width() == 0) {
    return 1.0f;
  }
  const float on_screen = preview_mode == ShaderPreviewMode::SIDE_BY_SIDE
                              ? static_cast<float>(get_pair_box().width() / 2)
                              : static_cast<float>(get_letter_box(get_quest_size(), frameSize()).width());
  return on_screen > 0.0f ? on_screen / static_cast<float>(input_fbo->width()) : 1.0f;
}

QVector2D ShaderPreviewer::to_frame_center(const QPoint& point) const {
  const QSize frame = frameSize();
  float cx = static_cast<float>(frame.width()) / 2.0f;
  const float cy = static_cast<float>(frame.height()) / 2.0f;
  // Side by side has two centres, one per half; the point's half is picked by the frame's middle,
  // not the pair box's.
  if (preview_mode == ShaderPreviewMode::SIDE_BY_SIDE) {
    const QRect pair = get_pair_box();
    cx = point.x() < frame.width() / 2 ? static_cast<float>(pair.x() + pair.width() / 4)
                                       : static_cast<float>(pair.x() + 3 * pair.width() / 4);
  }
  // The pan offset counts rows downwards: a point below the centre moves the picture up.
  return QVector2D(cx - static_cast<float>(point.x()), cy - static_cast<float>(point.y()));
}

void ShaderPreviewer::update_zoom() {
  if (view_settings == nullptr) {
    return;
  }
  // The preview shows whole pixels: 100 % to 400 %.
  const float new_zoom = static_cast<float>(Bounds{ 1.0, 4.0 }.apply(view_settings->get_zoom()));
  view_settings->set_zoom(new_zoom);
  if (new_zoom != zoom) {
    zoom = new_zoom;
    update();
  }
}

void ShaderPreviewer::zoom_in() {
  if (view_settings != nullptr) {
    // Doubling steps through 1, 2 and 4. Asking 4 for 8 is clamped back to 4 by update_zoom.
    view_settings->set_zoom(view_settings->get_zoom() * 2.0);
  }
}

void ShaderPreviewer::zoom_out() {
  if (view_settings != nullptr) {
    view_settings->set_zoom(view_settings->get_zoom() / 2.0);
  }
}

void ShaderPreviewer::mousePressEvent(QMouseEvent* event) {
  // Only left and middle presses start a drag; the last position is taken here, so the first move
  // measures from the press.
  if (event->button() == Qt::LeftButton || event->button() == Qt::MiddleButton) {
    dragging = true;
    last_mouse_position = event->position().toPoint();
    setCursor(closed_hand_cursor);
    event->accept();
  }
}

void ShaderPreviewer::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton || event->button() == Qt::MiddleButton) {
    dragging = false;
    setCursor(open_hand_cursor);
    event->accept();
  }
}

void ShaderPreviewer::mouseMoveEvent(QMouseEvent* event) {
  if (dragging) {
    const QPointF position = event->position().toPoint();
    const QPointF delta = position - last_mouse_position;
    // Screen pixels per picture pixel. Example: factor 2.5 at zoom 2 gives 5, so a 10-pixel drag
    // pans 2 picture pixels.
    const float factor = pixel_factor() * zoom;
    pan_offset.setX(pan_offset.x() + static_cast<float>(delta.x()) / factor);
    pan_offset.setY(pan_offset.y() + static_cast<float>(delta.y()) / factor);  // Rows count downwards.
    last_mouse_position = position;
    event->accept();
  }
  // Repaints on any move, dragging or not, so the swipe split follows the cursor.
  update();
}

void ShaderPreviewer::wheelEvent(QWheelEvent* event) {
  if (view_settings == nullptr) {
    return;
  }
  const float old_zoom = zoom;
  if (event->angleDelta().y() > 0) {
    zoom_in();
  } else {
    zoom_out();
  }
  // If the request left zoom as it was, for instance 4 asked to double, the pan stays.
  if (zoom == old_zoom) {
    return;
  }
  const QPoint position = event->position().toPoint();
  // The position is divided by the new zoom before its offset from the centre is measured.
  const QPoint p(qRound(position.x() / zoom), qRound(position.y() / zoom));
  const QVector2D to_center = to_frame_center(p);
  if (zoom > old_zoom) {
    // Zooming in adds the whole offset in picture pixels; zooming out subtracts half of it.
    pan_offset += to_center / pixel_factor();
  } else {
    pan_offset += to_center * -0.5f / pixel_factor();
  }
  event->accept();
}

}  // namespace VelmoraEditor
