// Draws the picture at twice its size with a darker line every other row,
// like an old television screen.

#if __VERSION__ >= 130
#define COMPAT_VARYING in
#define COMPAT_TEXTURE texture
out vec4 FragColor;
#else
#define COMPAT_VARYING varying
#define COMPAT_TEXTURE texture2D
#define FragColor gl_FragColor
#endif

#ifdef GL_ES
precision mediump float;
#endif

uniform sampler2D vel_texture;
uniform vec2 vel_output_size;

COMPAT_VARYING vec2 vel_vtex_coord;
COMPAT_VARYING vec4 vel_vcolor;

void main() {
  vec4 color = COMPAT_TEXTURE(vel_texture, vel_vtex_coord) * vel_vcolor;
  float row = floor(vel_vtex_coord.y * vel_output_size.y);
  float shade = mod(row, 2.0) < 1.0 ? 1.0 : 0.6;
  FragColor = vec4(color.rgb * shade, color.a);
}
