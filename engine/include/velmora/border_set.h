#pragma once

#include "velmora/border_kind.h"

#include <array>
#include <string>

namespace Velmora {

/**
 * \brief A contour of a tileset: the tile pattern that draws each side and
 * corner of an outline, and whether the outline lies inside the area or
 * around it.
 *
 * Pattern ids are not checked against the tileset's patterns: a contour may
 * keep the id of a pattern that was deleted. An empty id means no pattern.
 */
class BorderSet {
public:
  BorderSet() = default;

  bool is_inner() const { return inner; }
  void set_inner(bool inner) { this->inner = inner; }

  /** The pattern id of a kind; empty when it has none or the kind is not one of the twelve. */
  std::string get_pattern(BorderKind border_kind) const;
  bool has_pattern(BorderKind border_kind) const;
  /**
   * \brief Sets (or, with an empty id, clears) the pattern of a kind.
   * \return false for NONE, an unknown kind, or an id that is not UTF-8 text.
   */
  bool set_pattern(BorderKind border_kind, const std::string& pattern_id);

  /** The twelve pattern ids, in the order of the kinds. */
  const std::array<std::string, border_kind_count>& get_patterns() const { return patterns; }

  static bool is_valid_kind(BorderKind border_kind);

  bool operator==(const BorderSet& other) const { return inner == other.inner && patterns == other.patterns; }
  bool operator!=(const BorderSet& other) const { return !(*this == other); }

private:
  bool inner = false;
  std::array<std::string, border_kind_count> patterns;
};

}  // namespace Velmora
