#pragma once

#include "velmora/color.h"

#include <cstddef>
#include <vector>

namespace Velmora {

/**
 * \brief Vertices to draw, laid out as the shaders read them.
 *
 * Each vertex takes 20 bytes: its position (two floats, offset 0), its
 * texture coordinates (two floats, offset 8) and its colour (four bytes red,
 * green, blue, alpha, offset 16).
 */
class VertexArray {
public:
  /** How the vertices are assembled, with OpenGL's values. */
  enum class PrimitiveType { POINTS = 0, LINES = 1, TRIANGLES = 4, TRIANGLE_STRIP = 5 };

  struct Vertex {
    float x = 0.0f;
    float y = 0.0f;
    float u = 0.0f;
    float v = 0.0f;
    Color color;
  };
  static_assert(sizeof(Vertex) == 20, "a vertex is read as 20 bytes");

  /** A rectangle in floats; a negative size runs the other way. */
  struct Rect {
    float x = 0.0f;
    float y = 0.0f;
    float width = 0.0f;
    float height = 0.0f;
  };

  explicit VertexArray(PrimitiveType type = PrimitiveType::TRIANGLES);

  PrimitiveType get_primitive_type() const { return type; }

  /**
   * \brief Adds a quad as two triangles (six vertices): each corner of the
   * position rectangle takes the matching corner of the texture rectangle.
   */
  void add_quad(const Rect& position, const Rect& texture, const Color& color);

  const Vertex* data() const { return vertices.data(); }
  size_t vertex_count() const { return vertices.size(); }
  void clear() { vertices.clear(); }

private:
  PrimitiveType type;
  std::vector<Vertex> vertices;
};

}  // namespace Velmora
