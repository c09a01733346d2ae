// Frame time of the shader preview at 1024 x 768: the picture drawn through
// the default shader and through a 5 x 5 blur, each frame read back from the
// frame buffer. Needs an OpenGL context: run it under Xvfb with Mesa, e.g.
//   xvfb-run -a -s "-screen 0 1600x1200x24" build-release/bench/velmora_bench_shader_preview
#include "bench_tools.h"

#include "core/quest.h"
#include "shader_editor/shader_model.h"
#include "shader_editor/shader_previewer.h"

#include <velmora/default_shaders.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

using namespace VelmoraEditor;

namespace {

// After the default fragment shader's compatibility header.
const char blur_fragment_body[] = R"(
uniform sampler2D vel_texture;
uniform vec2 vel_input_size;
COMPAT_VARYING vec2 vel_vtex_coord;
void main() {
  vec2 texel = 1.0 / vel_input_size;
  vec4 sum = vec4(0.0);
  for (int y = -2; y <= 2; ++y) {
    for (int x = -2; x <= 2; ++x) {
      sum += COMPAT_TEXTURE(vel_texture, vel_vtex_coord + vec2(float(x), float(y)) * texel);
    }
  }
  FragColor = sum / 25.0;
}
)";

// Returns true only when the file opens and every byte is written; if the open fails, the write is
// never tried.
bool write(const QString& path, const QByteArray& content) {
  QFile file(path);
  return file.open(QIODevice::WriteOnly) && file.write(content) == content.size();
}

/** Median milliseconds of a frame drawn and read back, after a few frames to warm up. */
double frame_time(ShaderPreviewer& previewer, int frames) {
  // These frames are drawn but not timed, so first-draw work such as setup does not land in the
  // median.
  for (int i = 0; i < 5; ++i) {
    previewer.grabFramebuffer();
  }
  // Each timed call draws a frame and copies it back from the frame buffer, so the figure covers
  // both.
  return BenchTools::median(BenchTools::repeat(frames, [&previewer]() { previewer.grabFramebuffer(); }));
}

}  // namespace

int main(int argc, char** argv) {
  QApplication application(argc, argv);
  // The check runs before any file is written, so a machine without OpenGL exits with 1 at once.
  if (!ShaderPreviewer::is_opengl_available()) {
    std::fprintf(stderr, "No OpenGL here: run under xvfb-run with Mesa\n");
    return 1;
  }
  QTemporaryDir dir;
  const QString data = dir.path() + "/data";
  QDir().mkpath(data + "/shaders");
  // The && chain stops at the first write that fails; plain.dat stays empty, while blur.dat points
  // at blur.glsl, which is the compatibility header followed by the blur body.
  bool written = write(data + "/quest.dat", "quest{\n  velmora_version = \"2.0\",\n  normal_quest_size = \"1024x768\",\n}\n") &&
                 write(data + "/project_db.dat", "shader{ id = \"plain\", description = \"Plain\" }\n"
                                                 "shader{ id = \"blur\", description = \"Blur\" }\n") &&
                 write(data + "/shaders/plain.dat", "") &&
                 write(data + "/shaders/blur.dat", "shader{ fragment_file = \"blur.glsl\" }\n") &&
                 write(data + "/shaders/blur.glsl",
                       QByteArray::fromStdString(Velmora::DefaultShaders::get_default_fragment_compat_header()) +
                           blur_fragment_body);
  if (!written) {
    std::fprintf(stderr, "Cannot write the quest\n");
    return 1;
  }

  // A pattern whose channels wrap often, so the blur changes visible detail: at x = 40, red is 40
  // * 7 = 280, and 280 & 0xff = 24.
  QImage picture(1024, 768, QImage::Format_ARGB32);
  for (int y = 0; y < picture.height(); ++y) {
    auto* line = reinterpret_cast<QRgb*>(picture.scanLine(y));
    for (int x = 0; x < picture.width(); ++x) {
      line[x] = qRgb((x * 7) & 0xff, (y * 5) & 0xff, ((x ^ y) * 3) & 0xff);
    }
  }

  Quest quest(dir.path());
  // 60 timed frames per shader unless the first argument gives another count.
  const int frames = argc > 1 ? std::atoi(argv[1]) : 60;
  // Each shader gets its own model and previewer, destroyed at the end of its pass.
  for (const char* id : { "plain", "blur" }) {
    ShaderModel model(quest, id);
    ShaderPreviewer previewer;
    previewer.setFixedSize(1024, 768);
    previewer.set_model(&model);
    previewer.set_preview_mode(ShaderPreviewMode::OUTPUT_TEXTURE);
    previewer.set_preview_image(picture);
    previewer.show();
    // Lets the shown widget handle its pending events before any frame is timed.
    QApplication::processEvents();
    bool failed = false;
    QObject::connect(&previewer, &ShaderPreviewer::shader_error, [&failed](const QString& message) {
      std::fprintf(stderr, "%s\n", qPrintable(message));
      failed = true;
    });
    const double ms = frame_time(previewer, frames);
    // A missing shader program fails the run even if no error signal came; returning here skips
    // any shader still to come.
    if (failed || !previewer.has_shader_program()) {
      return 1;
    }
    // The "plain" shader is printed as "default".
    std::printf("%-8s 1024x768 frame, drawn and read back: %.2f ms (median of %d)\n",
                std::string(id) == "plain" ? "default" : "blur 5x5", ms, frames);
  }
  return 0;
}
