#include "map/entities/size_rule.h"

#include <algorithm>
#include <cmath>

namespace VelmoraEditor {

namespace {

/** The smallest size any entity may take, whatever its base size. */
constexpr int min_side = 8;

/** v rounded to a multiple of b, halves away from zero, and never below b. */
int snap(int v, int b) {
  // In single precision like the rest of the map editor's geometry, so that
  // sizes snap the same way everywhere.
  const float t = std::round(static_cast<float>(v) / static_cast<float>(b));
  return static_cast<int>(std::max(t * static_cast<float>(b), static_cast<float>(b)));
}

}  // namespace

SizeRule::SizeRule(const QSize& base_size, ResizeMode mode) :
  base_size(std::max(base_size.width(), 1), std::max(base_size.height(), 1)),
  mode(mode) {
}

bool SizeRule::is_valid(const QSize& size) const {
  const int w = size.width();
  const int h = size.height();
  const int bw = base_size.width();
  const int bh = base_size.height();
  if (w < min_side || h < min_side || w % bw != 0 || h % bh != 0) {
    return false;
  }
  switch (mode) {
    case ResizeMode::FIXED: return size == base_size;
    case ResizeMode::HORIZONTAL: return h == bh;
    case ResizeMode::VERTICAL: return w == bw;
    case ResizeMode::SQUARE: return w == h;
    case ResizeMode::HORIZONTAL_OR_VERTICAL: return w == bw || h == bh;
    case ResizeMode::FREE_SINGLE_AXIS:
    case ResizeMode::FREE: break;
  }
  return true;
}

QSize SizeRule::closest_snapped(const QSize& size) const {
  const int w = size.width();
  const int h = size.height();
  const int bw = base_size.width();
  const int bh = base_size.height();
  switch (mode) {
    case ResizeMode::FIXED: break;
    case ResizeMode::HORIZONTAL: return QSize(snap(w, bw), bh);
    case ResizeMode::VERTICAL: return QSize(bw, snap(h, bh));
    case ResizeMode::SQUARE: {
      const int side = std::min(w, h);
      return QSize(side, side);
    }
    case ResizeMode::HORIZONTAL_OR_VERTICAL:
      return w > h ? QSize(snap(w, bw), bh) : QSize(bw, snap(h, bh));
    case ResizeMode::FREE_SINGLE_AXIS:
    case ResizeMode::FREE: return QSize(snap(w, bw), snap(h, bh));
  }
  return base_size;
}

}  // namespace VelmoraEditor
