/*
 * Holds the GLSL source of the default vertex and fragment shaders, each made of a compatibility
 * header followed by a body, and hands them out as strings built once on first use. The headers
 * map attribute, varying, texture lookup and output names to the GLSL 1.30 forms or the older
 * ones, and set precision on GLES, so one body compiles under both.
 */
#include "velmora/default_shaders.h"

namespace Velmora {
namespace DefaultShaders {

namespace {

// Picks names by __VERSION__: in/out and texture() from 1.30 on, attribute/varying and texture2D
// before it.
const char vertex_compat_header[] = R"(
#if __VERSION__ >= 130
#define COMPAT_VARYING out
#define COMPAT_ATTRIBUTE in
#define COMPAT_TEXTURE texture
#else
#define COMPAT_VARYING varying
#define COMPAT_ATTRIBUTE attribute
#define COMPAT_TEXTURE texture2D
#endif

#ifdef GL_ES
#define COMPAT_PRECISION mediump
#else
#define COMPAT_PRECISION
#endif
)";

const char vertex_body[] = R"(
uniform mat4 vel_mvp_matrix;
uniform mat3 vel_uv_matrix;
COMPAT_ATTRIBUTE vec2 vel_vertex;
COMPAT_ATTRIBUTE vec2 vel_tex_coord;
COMPAT_ATTRIBUTE vec4 vel_color;

COMPAT_VARYING vec2 vel_vtex_coord;
COMPAT_VARYING vec4 vel_vcolor;

void main() {
  gl_Position = vel_mvp_matrix * vec4(vel_vertex, 0, 1);
  vel_vcolor = vel_color;
  vel_vtex_coord = (vel_uv_matrix * vec3(vel_tex_coord, 1)).xy;
}
)";

const char fragment_compat_header[] = R"(
#ifdef GL_ES
#ifdef GL_FRAGMENT_PRECISION_HIGH
precision highp float;
#else
precision mediump float;
#endif
#define COMPAT_PRECISION mediump
#else
#define COMPAT_PRECISION
#endif

#if __VERSION__ >= 130
#define COMPAT_VARYING in
#define COMPAT_TEXTURE texture
out COMPAT_PRECISION vec4 FragColor;
#else
#define COMPAT_VARYING varying
#define FragColor gl_FragColor
#define COMPAT_TEXTURE texture2D
#endif
)";

const char fragment_body[] = R"(
uniform sampler2D vel_texture;
uniform bool vel_vcolor_only;
uniform bool vel_alpha_mult;

COMPAT_VARYING vec2 vel_vtex_coord;
COMPAT_VARYING vec4 vel_vcolor;

void main() {
  if (!vel_vcolor_only) {
    vec4 tex_color = COMPAT_TEXTURE(vel_texture, vel_vtex_coord);
    FragColor = tex_color * vel_vcolor;
    if (vel_alpha_mult) {
      FragColor.rgb *= vel_vcolor.a;  // Premultiplied by the opacity.
    }
  } else {
    FragColor = vel_vcolor;
  }
}
)";

}  // namespace

const std::string& get_default_vertex_compat_header() {
  static const std::string text = vertex_compat_header;
  return text;
}

const std::string& get_default_vertex_source() {
  // Function-local statics are built on the first call; the full source is the header followed by
  // the body.
  static const std::string text = get_default_vertex_compat_header() + vertex_body;
  return text;
}

const std::string& get_default_fragment_compat_header() {
  static const std::string text = fragment_compat_header;
  return text;
}

const std::string& get_default_fragment_source() {
  static const std::string text = get_default_fragment_compat_header() + fragment_body;
  return text;
}

}  // namespace DefaultShaders
}  // namespace Velmora
