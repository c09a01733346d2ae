/*
 * Reads and sets the pattern id of each border kind of a contour, refusing kinds outside the array
 * and ids that a tileset could not store.
 */
#include "velmora/border_set.h"
#include "velmora/tileset_data.h"

namespace Velmora {

bool BorderSet::is_valid_kind(BorderKind border_kind) {
  const int index = static_cast<int>(border_kind);
  // The enum value is checked as an int because patterns is indexed with it directly.
  return index >= 0 && index < border_kind_count;
}

std::string BorderSet::get_pattern(BorderKind border_kind) const {
  if (!is_valid_kind(border_kind)) {
    return std::string();
  }
  return patterns[static_cast<size_t>(border_kind)];
}

bool BorderSet::has_pattern(BorderKind border_kind) const {
  return is_valid_kind(border_kind) && !patterns[static_cast<size_t>(border_kind)].empty();
}

bool BorderSet::set_pattern(BorderKind border_kind, const std::string& pattern_id) {
  // An empty id is accepted and clears the kind; has_pattern then reports false for it.
  if (!is_valid_kind(border_kind) || (!pattern_id.empty() && !TilesetData::is_valid_id(pattern_id))) {
    return false;
  }
  patterns[static_cast<size_t>(border_kind)] = pattern_id;
  return true;
}

}  // namespace Velmora
