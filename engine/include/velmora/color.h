/*
 * Defines an 8-bit RGBA colour value with component access, equality and three named colours, all
 * usable in constant expressions.
 */
#pragma once

#include <cstdint>

namespace Velmora {

/** An 8-bit RGBA colour. */
struct Color {
  uint8_t r = 0;
  uint8_t g = 0;
  uint8_t b = 0;
  // Alpha defaults to 255, so a default-built Color is opaque black, not the all-zero
  // Color::transparent.
  uint8_t a = 255;

  constexpr Color() = default;
  constexpr Color(uint8_t r, uint8_t g, uint8_t b, uint8_t a = 255) : r(r), g(g), b(b), a(a) {}

  constexpr void get_components(uint8_t& red, uint8_t& green, uint8_t& blue, uint8_t& alpha) const {
    red = r;
    green = g;
    blue = b;
    alpha = a;
  }

  // Alpha counts too, so two colours with the same RGB but different alpha are unequal.
  constexpr bool operator==(const Color& other) const {
    return r == other.r && g == other.g && b == other.b && a == other.a;
  }
  constexpr bool operator!=(const Color& other) const { return !(*this == other); }

  static const Color transparent;
  static const Color black;
  static const Color white;
};

inline constexpr Color Color::transparent { 0, 0, 0, 0 };
inline constexpr Color Color::black { 0, 0, 0, 255 };
inline constexpr Color Color::white { 255, 255, 255, 255 };

}  // namespace Velmora
