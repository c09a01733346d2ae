/*
 * Rectangle stores a top-left position and a size as four plain ints. get_xy and get_size split it
 * back into a Point and a Size, so Rectangle(r.get_xy(), r.get_size()) equals r.
 */
#pragma once

#include "velmora/point.h"
#include "velmora/size.h"

namespace Velmora {

/** A rectangle in pixels: a top-left position and a size. */
struct Rectangle {
  int x = 0;
  int y = 0;
  int width = 0;
  int height = 0;

  constexpr Rectangle() = default;
  constexpr Rectangle(int x, int y, int width, int height) :
    x(x), y(y), width(width), height(height) {}
  // Copies the fields one by one: Point(2, 3) and Size(16, 8) give x 2, y 3, width 16 and height
  // 8.
  constexpr Rectangle(const Point& xy, const Size& size) :
    x(xy.x), y(xy.y), width(size.width), height(size.height) {}

  constexpr Point get_xy() const { return { x, y }; }
  constexpr Size get_size() const { return { width, height }; }
  // Equal only when all four fields match, so two flat rectangles at different positions still
  // differ.
  constexpr bool operator==(const Rectangle& other) const {
    return x == other.x && y == other.y && width == other.width && height == other.height;
  }
  constexpr bool operator!=(const Rectangle& other) const { return !(*this == other); }
};

}  // namespace Velmora
