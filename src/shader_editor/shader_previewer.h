#pragma once

#include "shader_editor/shader_preview_mode.h"

#include <QCursor>
#include <QImage>
#include <QList>
#include <QOpenGLFunctions>
#include <QOpenGLWidget>
#include <QPair>
#include <QPointF>
#include <QPointer>
#include <QTimer>
#include <QVector2D>

#include <memory>

class QOpenGLBuffer;
class QOpenGLFramebufferObject;
class QOpenGLShaderProgram;
class QOpenGLTexture;
class QOpenGLVertexArrayObject;

namespace VelmoraEditor {

class ShaderModel;
class ViewSettings;

/**
 * \brief Live preview of a shader: a picture drawn through it with OpenGL.
 *
 * The picture is drawn into an input frame buffer of the quest's normal size,
 * the shader draws that into an output frame buffer sized by its scaling
 * factor, and the widget shows the input, the output, both side by side, or
 * both split at the mouse. The wheel zooms (1x to 4x, through the view
 * settings), a left or middle drag pans. The widget repaints every 10 ms, so
 * that shaders that read vel_time move.
 *
 * The shader is compiled from its GLSL files on disk when the model names
 * other files or the editor says a file was saved; a missing file is replaced
 * by the default source. Errors go out once per compilation through
 * shader_error(); a shader that fails is not tried again until its sources
 * change, and the last shader that compiled keeps drawing meanwhile.
 */
class ShaderPreviewer : public QOpenGLWidget, protected QOpenGLFunctions {
  Q_OBJECT

public:
  /** A sampler uniform and the texture bound to it. */
  using TextureList = QList<QPair<QByteArray, unsigned int>>;

  explicit ShaderPreviewer(QWidget* parent = nullptr);
  ~ShaderPreviewer() override;

  /** Whether this machine gives an OpenGL context at all (tried once). */
  static bool is_opengl_available();

  void set_model(ShaderModel* model);
  void set_view_settings(ViewSettings& view_settings);

  ShaderPreviewMode get_preview_mode() const;
  void set_preview_mode(ShaderPreviewMode mode);

  const QImage& get_preview_image() const;
  void set_preview_image(const QImage& image);

  /** The version line put before sources without one, such as "#version 330\n". */
  QString get_version_header() const;
  /** The version header that a context of this version gets. */
  static QString version_header_for(int major, int minor);
  /** The largest size of the content's proportions that fits the frame. */
  static QSize get_letter_box(const QSize& content, const QSize& frame);
  /** The size of the output frame buffer: the quest size scaled, or the letter box without a factor. */
  QSize get_output_size() const;
  /** What the shader drew last, or a null image before the first draw. */
  QImage get_output_image();
  /** Whether a shader program is ready to draw (the last one that compiled). */
  bool has_shader_program() const;

  QString sanitize_shader_code(const QString& code) const;

public slots:
  void zoom_in();
  void zoom_out();
  void on_source_changed();
  void on_scaling_factor_changed(double factor);

signals:
  void shader_compilation_started(const QString& shader_id);
  void shader_compilation_finished(const QString& shader_id);
  void shader_error(const QString& message);
  void shader_warning(const QString& message);

protected:
  void initializeGL() override;
  void resizeGL(int width, int height) override;
  void paintGL() override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void wheelEvent(QWheelEvent* event) override;

private:
  QSize get_quest_size() const;
  float pixel_factor() const;
  QVector2D to_frame_center(const QPoint& point) const;
  QRect get_pair_box() const;
  void update_zoom();
  void setup_framebuffers(const QSize& output_size);
  void compile_program();
  bool link_fixed_program(QOpenGLShaderProgram& program, const QString& vertex, const QString& fragment,
                          const QString& failure);
  /** Whether a file name of the model names a GLSL file that is compiled, not the engine's default source. */
  bool is_source_file_used(const QString& file_name) const;
  /** The name of a source in messages: its file, or the default source of its kind ("vertex", "fragment"). */
  QString get_source_name(const QString& file_name, const QString& kind) const;
  /** A compiler's log with each line preceded by the name of its source. */
  static QString name_log_lines(const QString& log, const QString& source_name);
  QString read_source(const QString& file_name, const QString& default_source) const;
  void build_preview_texture();
  void render_fbs();
  void render_quad(QOpenGLShaderProgram& program, const TextureList& textures);
  void render_swipe(float factor);
  void render_sbs();
  void release_gl();

  bool needs_compilation = true;
  QImage preview_image;
  QPointer<ViewSettings> view_settings;
  bool dragging = false;
  float zoom = 1.0f;
  QPointF last_mouse_position;
  QVector2D pan_offset;
  QCursor closed_hand_cursor { Qt::ClosedHandCursor };
  QCursor open_hand_cursor { Qt::OpenHandCursor };
  std::unique_ptr<QOpenGLFramebufferObject> input_fbo;
  std::unique_ptr<QOpenGLFramebufferObject> output_fbo;
  std::unique_ptr<QOpenGLBuffer> vertex_buffer;
  std::unique_ptr<QOpenGLVertexArrayObject> vertex_array_object;
  std::unique_ptr<QOpenGLShaderProgram> program;  // The last shader that compiled, or none.
  QPointer<ShaderModel> model;
  ShaderPreviewMode preview_mode = ShaderPreviewMode::SIDE_BY_SIDE;
  std::unique_ptr<QOpenGLShaderProgram> basic_program;
  std::unique_ptr<QOpenGLShaderProgram> swipe_program;
  std::unique_ptr<QOpenGLTexture> preview_texture;
  QTimer repaint_timer;
  QString version_header;
};

}  // namespace VelmoraEditor
