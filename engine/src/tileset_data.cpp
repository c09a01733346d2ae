#include "velmora/tileset_data.h"
#include "velmora/debug.h"
#include "velmora/lua_importer.h"
#include "velmora/lua_writer.h"
#include "utf8.h"

#include <stdexcept>

namespace Velmora {

namespace {

const std::string frame_limits_text =
    "x and y from " + std::to_string(-TilePatternData::max_frame_coordinate) + " to " +
    std::to_string(TilePatternData::max_frame_coordinate) + ", width and height from 1 to " +
    std::to_string(TilePatternData::max_frame_coordinate);

/** Reads the id of a pattern or contour entry and checks it. */
std::string read_id(const LuaTable& table) {
  std::string id = table.get_string("id");
  if (id.empty()) {
    table.error("Empty id in " + table.get_context());
  }
  if (!Utf8::is_valid(id)) {
    table.error("Invalid id in " + table.get_context() + " (UTF-8 text expected)");
  }
  return id;
}

/** Reads an enumeration value by its name in data files; an unknown name fails with the names allowed. */
template <typename E>
E read_enum(const LuaTable& table, const char* key, E default_value, const std::string& where) {
  if (!table.has_field(key)) {
    return default_value;
  }
  const std::string name = table.get_string(key);
  E value = default_value;
  if (!try_name_to_enum(name, value)) {
    std::string allowed;
    for (const auto& kvp : EnumInfoTraits<E>::names()) {
      allowed += allowed.empty() ? "" : ", ";
      allowed += "\"" + kvp.second + "\"";
    }
    table.error("Unknown " + EnumInfoTraits<E>::pretty_name + " '" + name + "' in " + where + " (one of " +
                allowed + " expected)");
  }
  return value;
}

Rectangle read_frame(const LuaTable& table, const std::string& where) {
  const Rectangle frame(table.get_int("x"), table.get_int("y"), table.get_int("width"),
                        table.get_int("height"));
  if (!TilePatternData::is_valid_frame(frame)) {
    table.error("Bad frame in " + where + " (" + frame_limits_text + " expected)");
  }
  return frame;
}

std::string frame_to_lua(const Rectangle& frame) {
  return "{ x = " + std::to_string(frame.x) + ", y = " + std::to_string(frame.y) +
         ", width = " + std::to_string(frame.width) + ", height = " + std::to_string(frame.height) + " }";
}

}  // namespace

TilesetData::TilesetData() {
  clear();
}

void TilesetData::clear() {
  background_color = Color::black;
  patterns.clear();
  border_sets.clear();
}

bool TilesetData::is_valid_id(const std::string& id) {
  return !id.empty() && Utf8::is_valid(id);
}

bool TilesetData::pattern_exists(const std::string& pattern_id) const {
  return patterns.find(pattern_id) != patterns.end();
}

const TilePatternData& TilesetData::get_pattern(const std::string& pattern_id) const {
  const auto it = patterns.find(pattern_id);
  if (it == patterns.end()) {
    Debug::die("No such tile pattern: '" + pattern_id + "'");
  }
  return it->second;
}

TilePatternData& TilesetData::get_pattern(const std::string& pattern_id) {
  const auto it = patterns.find(pattern_id);
  if (it == patterns.end()) {
    Debug::die("No such tile pattern: '" + pattern_id + "'");
  }
  return it->second;
}

bool TilesetData::add_pattern(const std::string& pattern_id, const TilePatternData& pattern) {
  if (!is_valid_id(pattern_id) || !pattern.check().empty()) {
    return false;
  }
  return patterns.emplace(pattern_id, pattern).second;
}

bool TilesetData::remove_pattern(const std::string& pattern_id) {
  return patterns.erase(pattern_id) != 0;
}

bool TilesetData::set_pattern_id(const std::string& old_pattern_id, const std::string& new_pattern_id) {
  if (!is_valid_id(new_pattern_id) || pattern_exists(new_pattern_id)) {
    return false;
  }
  auto node = patterns.extract(old_pattern_id);
  if (node.empty()) {
    return false;
  }
  node.key() = new_pattern_id;
  patterns.insert(std::move(node));
  return true;
}

bool TilesetData::border_set_exists(const std::string& border_set_id) const {
  return border_sets.find(border_set_id) != border_sets.end();
}

const BorderSet& TilesetData::get_border_set(const std::string& border_set_id) const {
  const auto it = border_sets.find(border_set_id);
  if (it == border_sets.end()) {
    Debug::die("No such border set: '" + border_set_id + "'");
  }
  return it->second;
}

BorderSet& TilesetData::get_border_set(const std::string& border_set_id) {
  const auto it = border_sets.find(border_set_id);
  if (it == border_sets.end()) {
    Debug::die("No such border set: '" + border_set_id + "'");
  }
  return it->second;
}

bool TilesetData::add_border_set(const std::string& border_set_id, const BorderSet& border_set) {
  if (!is_valid_id(border_set_id)) {
    return false;
  }
  return border_sets.emplace(border_set_id, border_set).second;
}

bool TilesetData::remove_border_set(const std::string& border_set_id) {
  return border_sets.erase(border_set_id) != 0;
}

bool TilesetData::set_border_set_id(const std::string& old_border_set_id,
                                    const std::string& new_border_set_id) {
  if (!is_valid_id(new_border_set_id) || border_set_exists(new_border_set_id)) {
    return false;
  }
  auto node = border_sets.extract(old_border_set_id);
  if (node.empty()) {
    return false;
  }
  node.key() = new_border_set_id;
  border_sets.insert(std::move(node));
  return true;
}

bool TilesetData::import_from_lua(LuaImporter& importer) {
  Color new_background_color = Color::black;
  PatternMap new_patterns;
  BorderSetMap new_border_sets;
  bool background_color_found = false;

  importer.add_entry("background_color", [&](const LuaTable& table) {
    if (background_color_found) {
      table.error("Duplicate background_color entry");
    }
    background_color_found = true;
    table.check_fields({"red", "green", "blue", "alpha"});
    const auto read_channel = [&table](const char* key, bool required) {
      const int value = (required || table.has_field(key)) ? table.get_int(key) : 255;
      if (value < 0 || value > 255) {
        table.error("Bad field '" + std::string(key) + "' in background_color (0 to 255 expected, got " +
                    std::to_string(value) + ")");
      }
      return static_cast<uint8_t>(value);
    };
    const uint8_t red = read_channel("red", true);
    const uint8_t green = read_channel("green", true);
    const uint8_t blue = read_channel("blue", true);
    const uint8_t alpha = read_channel("alpha", false);
    new_background_color = Color(red, green, blue, alpha);
  });

  importer.add_entry("tile_pattern", [&](const LuaTable& table) {
    table.check_fields({"id", "ground", "default_layer", "repeat_mode", "scrolling", "x", "y", "width",
                        "height", "frames", "frame_delay", "mirror_loop"});
    const std::string id = read_id(table);
    const std::string where = "tile_pattern '" + id + "'";
    if (new_patterns.find(id) != new_patterns.end()) {
      table.error("Duplicate tile_pattern '" + id + "'");
    }

    TilePatternData pattern;
    if (!table.has_field("ground")) {
      table.error("Missing field 'ground' in " + where);
    }
    pattern.set_ground(read_enum(table, "ground", Ground::TRAVERSABLE, where));
    pattern.set_default_layer(table.opt_int("default_layer", 0));
    pattern.set_repeat_mode(read_enum(table, "repeat_mode", PatternRepeatMode::ALL, where));
    pattern.set_scrolling(read_enum(table, "scrolling", PatternScrolling::NONE, where));

    if (table.has_field("frames")) {
      for (const char* key : {"x", "y", "width", "height"}) {
        if (table.has_field(key)) {
          table.error("Field '" + std::string(key) + "' in " + where +
                      " besides 'frames' (give either one frame with x, y, width and height, or 'frames')");
        }
      }
      std::vector<Rectangle> frames;
      table.for_each_table_in_list("frames", [&](const LuaTable& frame_table, int) {
        frame_table.check_fields({"x", "y", "width", "height"});
        frames.push_back(read_frame(frame_table, where));
      });
      if (frames.size() < 2) {
        table.error("'frames' of " + where +
                    " needs at least two frames (one frame is given with x, y, width and height)");
      }
      pattern.set_frames(frames);
      const int frame_delay = table.opt_int("frame_delay", TilePatternData::default_frame_delay);
      if (frame_delay <= 0) {
        table.error("Bad field 'frame_delay' in " + where + " (a positive number of milliseconds expected)");
      }
      pattern.set_frame_delay(frame_delay);
      pattern.set_mirror_loop(table.opt_bool("mirror_loop", false));
    } else {
      for (const char* key : {"frame_delay", "mirror_loop"}) {
        if (table.has_field(key)) {
          table.error("Field '" + std::string(key) + "' in " + where + " needs several 'frames'");
        }
      }
      pattern.set_frames({read_frame(table, where)});
    }
    new_patterns.emplace(id, std::move(pattern));
  });

  importer.add_entry("border_set", [&](const LuaTable& table) {
    table.check_fields({"id", "inner", "right", "top", "left", "bottom", "top_right_convex",
                        "top_left_convex", "bottom_left_convex", "bottom_right_convex", "top_right_concave",
                        "top_left_concave", "bottom_left_concave", "bottom_right_concave"});
    const std::string id = read_id(table);
    if (new_border_sets.find(id) != new_border_sets.end()) {
      table.error("Duplicate border_set '" + id + "'");
    }
    BorderSet border_set;
    border_set.set_inner(table.opt_bool("inner", false));
    for (const auto& kvp : EnumInfoTraits<BorderKind>::names()) {
      const std::string pattern_id = table.opt_string(kvp.second.c_str(), std::string());
      if (!Utf8::is_valid(pattern_id)) {
        table.error("Bad field '" + kvp.second + "' in border_set '" + id + "' (UTF-8 text expected)");
      }
      border_set.set_pattern(kvp.first, pattern_id);
    }
    new_border_sets.emplace(id, std::move(border_set));
  });

  if (!importer.run()) {
    return false;
  }
  background_color = new_background_color;
  patterns = std::move(new_patterns);
  border_sets = std::move(new_border_sets);
  return true;
}

void TilesetData::export_to_lua(LuaWriter& writer) const {
  // Refuse to write what could not be read back.
  for (const auto& kvp : patterns) {
    if (!is_valid_id(kvp.first)) {
      throw std::invalid_argument("Invalid tile pattern id '" + kvp.first + "'");
    }
    const std::string problem = kvp.second.check();
    if (!problem.empty()) {
      throw std::invalid_argument("Tile pattern '" + kvp.first + "': " + problem);
    }
  }
  for (const auto& kvp : border_sets) {
    if (!is_valid_id(kvp.first)) {
      throw std::invalid_argument("Invalid border set id '" + kvp.first + "'");
    }
    for (const std::string& pattern_id : kvp.second.get_patterns()) {
      if (!Utf8::is_valid(pattern_id)) {
        throw std::invalid_argument("Invalid tile pattern id in border set '" + kvp.first + "'");
      }
    }
  }

  writer.begin_entry("background_color");
  writer.write_int("red", background_color.r);
  writer.write_int("green", background_color.g);
  writer.write_int("blue", background_color.b);
  writer.write_int("alpha", background_color.a);
  writer.end_entry();

  for (const auto& kvp : patterns) {
    const TilePatternData& pattern = kvp.second;
    writer.begin_entry("tile_pattern");
    writer.write_string("id", kvp.first);
    writer.write_string("ground", enum_to_name(pattern.get_ground()));
    writer.write_int("default_layer", pattern.get_default_layer());
    if (pattern.get_repeat_mode() != PatternRepeatMode::ALL) {
      writer.write_string("repeat_mode", enum_to_name(pattern.get_repeat_mode()));
    }
    if (pattern.get_scrolling() != PatternScrolling::NONE) {
      writer.write_string("scrolling", enum_to_name(pattern.get_scrolling()));
    }
    if (pattern.is_multi_frame()) {
      std::string frames = "{\n";
      for (const Rectangle& frame : pattern.get_frames()) {
        frames += "    " + frame_to_lua(frame) + ",\n";
      }
      frames += "  }";
      writer.write_raw_field("frames", frames);
      writer.write_int("frame_delay", pattern.get_frame_delay());
      writer.write_bool("mirror_loop", pattern.is_mirror_loop());
    } else {
      const Rectangle& frame = pattern.get_frame();
      writer.write_int("x", frame.x);
      writer.write_int("y", frame.y);
      writer.write_int("width", frame.width);
      writer.write_int("height", frame.height);
    }
    writer.end_entry();
  }

  for (const auto& kvp : border_sets) {
    const BorderSet& border_set = kvp.second;
    writer.begin_entry("border_set");
    writer.write_string("id", kvp.first);
    writer.write_bool("inner", border_set.is_inner());
    for (const auto& kind : EnumInfoTraits<BorderKind>::names()) {
      const std::string& pattern_id = border_set.get_patterns()[static_cast<size_t>(kind.first)];
      if (!pattern_id.empty()) {
        writer.write_string(kind.second, pattern_id);
      }
    }
    writer.end_entry();
  }
}

}  // namespace Velmora
