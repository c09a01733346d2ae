#pragma once

#include <string>

namespace Velmora {

/**
 * \brief The sources of the shader that draws a texture as it is: what the
 * quest's shaders start from, and what replaces a missing GLSL file.
 *
 * Every text starts with a line feed and ends each line with one; none has a
 * "#version" line, so that the caller puts the version of its context first.
 * The compatibility headers define COMPAT_VARYING, COMPAT_ATTRIBUTE,
 * COMPAT_TEXTURE, COMPAT_PRECISION and FragColor for both old and new GLSL;
 * each source is its header followed by its body.
 *
 * The names of the default sources are what every shader shares with the
 * engine: uniforms vel_mvp_matrix (mat4), vel_uv_matrix (mat3) and
 * vel_texture (sampler2D), attributes vel_vertex, vel_tex_coord (vec2) and
 * vel_color (vec4), varyings vel_vtex_coord and vel_vcolor.
 */
namespace DefaultShaders {

const std::string& get_default_vertex_compat_header();
const std::string& get_default_vertex_source();
const std::string& get_default_fragment_compat_header();
const std::string& get_default_fragment_source();

}  // namespace DefaultShaders
}  // namespace Velmora
