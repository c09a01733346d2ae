/*
 * Collects vertices of one primitive type; add_quad appends a rectangle with its texture area as
 * six vertices.
 */
#include "velmora/vertex_array.h"

namespace Velmora {

VertexArray::VertexArray(PrimitiveType type) : type(type) {}

void VertexArray::add_quad(const Rect& position, const Rect& texture, const Color& color) {
  // Maps a corner fraction onto both rectangles: with position x 10 and width 16, fx 1 gives x 26,
  // and the texture coordinates follow the same fraction.
  const auto corner = [&](float fx, float fy) {
    return Vertex { position.x + fx * position.width, position.y + fy * position.height,
                    texture.x + fx * texture.width, texture.y + fy * texture.height, color };
  };
  const Vertex top_left = corner(0.0f, 0.0f);
  const Vertex top_right = corner(1.0f, 0.0f);
  const Vertex bottom_left = corner(0.0f, 1.0f);
  const Vertex bottom_right = corner(1.0f, 1.0f);
  // Two triangles, top-left, top-right, bottom-left and then top-right, bottom-right, bottom-left,
  // sharing one diagonal.
  vertices.insert(vertices.end(), { top_left, top_right, bottom_left, top_right, bottom_right, bottom_left });
}

}  // namespace Velmora
