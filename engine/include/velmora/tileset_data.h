#pragma once

#include "velmora/border_set.h"
#include "velmora/color.h"
#include "velmora/lua_data.h"
#include "velmora/tile_pattern_data.h"

#include <map>
#include <string>

namespace Velmora {

/**
 * \brief A tileset (file "tilesets/<id>.dat"): the background colour, the
 * tile patterns by id and the contours (border sets) by id.
 *
 * Entries: one optional "background_color", one "tile_pattern" per pattern
 * and one "border_set" per contour (see docs/data-files.md). Both collections
 * are ordered by the bytes of their ids. An empty file is a tileset without
 * patterns.
 */
class TilesetData : public LuaData {
public:
  using PatternMap = std::map<std::string, TilePatternData>;
  using BorderSetMap = std::map<std::string, BorderSet>;

  TilesetData();

  void clear();

  /** Opaque black unless the file says otherwise. */
  Color get_background_color() const { return background_color; }
  void set_background_color(const Color& background_color) { this->background_color = background_color; }

  int get_num_patterns() const { return static_cast<int>(patterns.size()); }
  const PatternMap& get_patterns() const { return patterns; }
  bool pattern_exists(const std::string& pattern_id) const;
  /** The pattern of an id; an unknown id is a fatal error (test with pattern_exists first). */
  const TilePatternData& get_pattern(const std::string& pattern_id) const;
  TilePatternData& get_pattern(const std::string& pattern_id);
  /** Adds a pattern; false when the id is not valid (is_valid_id) or already used, or the pattern cannot be written. */
  bool add_pattern(const std::string& pattern_id, const TilePatternData& pattern);
  /** Removes a pattern; false when there is none with this id. */
  bool remove_pattern(const std::string& pattern_id);
  /** Renames a pattern; false when the old id is unknown or the new one not valid or used. */
  bool set_pattern_id(const std::string& old_pattern_id, const std::string& new_pattern_id);

  int get_num_border_sets() const { return static_cast<int>(border_sets.size()); }
  const BorderSetMap& get_border_sets() const { return border_sets; }
  bool border_set_exists(const std::string& border_set_id) const;
  /** The contour of an id; an unknown id is a fatal error (test with border_set_exists first). */
  const BorderSet& get_border_set(const std::string& border_set_id) const;
  BorderSet& get_border_set(const std::string& border_set_id);
  /** Adds a contour; false when the id is not valid or already used. */
  bool add_border_set(const std::string& border_set_id, const BorderSet& border_set);
  /** Removes a contour; false when there is none with this id. */
  bool remove_border_set(const std::string& border_set_id);
  /** Renames a contour; false when the old id is unknown or the new one not valid or used. */
  bool set_border_set_id(const std::string& old_border_set_id, const std::string& new_border_set_id);

  /** Whether a pattern or contour id can be stored: not empty, and valid UTF-8. */
  static bool is_valid_id(const std::string& id);

protected:
  bool import_from_lua(LuaImporter& importer) override;
  void export_to_lua(LuaWriter& writer) const override;

private:
  Color background_color;
  PatternMap patterns;
  BorderSetMap border_sets;
};

}  // namespace Velmora
