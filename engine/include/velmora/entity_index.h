#pragma once

namespace Velmora {

/**
 * \brief The place of an entity on a map: its layer and its position in that
 * layer's list, counted from 0.
 *
 * An index part below 0 names no entity.
 */
struct EntityIndex {
  int layer = 0;
  int index = -1;

  constexpr EntityIndex() = default;
  constexpr EntityIndex(int layer, int index) : layer(layer), index(index) {}

  constexpr bool is_valid() const { return index >= 0; }

  constexpr bool operator==(const EntityIndex& other) const {
    return layer == other.layer && index == other.index;
  }
  constexpr bool operator!=(const EntityIndex& other) const { return !(*this == other); }
  /** By layer, then by index. */
  constexpr bool operator<(const EntityIndex& other) const {
    return layer < other.layer || (layer == other.layer && index < other.index);
  }
};

}  // namespace Velmora
