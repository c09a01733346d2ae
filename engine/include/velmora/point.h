/*
 * Point is an integer pixel position that can be built and compared in constant expressions;
 * addition and subtraction work on each coordinate separately.
 */
#pragma once

namespace Velmora {

/** A position in pixels. */
struct Point {
  int x = 0;
  int y = 0;

  constexpr Point() = default;
  constexpr Point(int x, int y) : x(x), y(y) {}

  constexpr bool operator==(const Point& other) const { return x == other.x && y == other.y; }
  constexpr bool operator!=(const Point& other) const { return !(*this == other); }
  constexpr Point operator+(const Point& other) const { return { x + other.x, y + other.y }; }
  // The offset from other to this point: for example, (5, 7) - (2, 3) gives (3, 4).
  constexpr Point operator-(const Point& other) const { return { x - other.x, y - other.y }; }
};

}  // namespace Velmora
