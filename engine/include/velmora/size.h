/*
 * Size is a width and height in pixels, compared field by field.
 */
#pragma once

namespace Velmora {

/** A size in pixels. */
struct Size {
  int width = 0;
  int height = 0;

  constexpr Size() = default;
  constexpr Size(int width, int height) : width(width), height(height) {}

  // True when either side is zero or negative, such as Size(16, 0) or Size(-1, 5); a default Size
  // is flat.
  constexpr bool is_flat() const { return width <= 0 || height <= 0; }
  constexpr bool operator==(const Size& other) const {
    return width == other.width && height == other.height;
  }
  constexpr bool operator!=(const Size& other) const { return !(*this == other); }
};

}  // namespace Velmora
