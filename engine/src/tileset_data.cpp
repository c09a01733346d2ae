/*
 * Holds a tileset's background colour, its tile patterns and its border sets, the last two in maps
 * keyed by id, and moves them to and from Lua data files. import_from_lua registers one reader per
 * entry kind with the importer and fills fresh locals while importer.run() goes through the file.
 * It swaps them in only when the run succeeds, so a failed import leaves the object as it was.
 * export_to_lua first checks every id and pattern, then writes the entries in map order and leaves
 * out the fields that import would fill with the same default. The add and rename methods keep the
 * id rule the reader checks: non-empty, valid UTF-8.
 */
#include "velmora/tileset_data.h"
#include "velmora/debug.h"
#include "velmora/lua_importer.h"
#include "velmora/lua_writer.h"
#include "utf8.h"

#include <iterator>
#include <stdexcept>
#include <string_view>
#include <utility>
#include <vector>

namespace Velmora {

namespace {

// The allowed ranges as written in the bad-frame message, built from
// TilePatternData::max_frame_coordinate so that the text follows the limit.
const std::string frame_limits_text =
    "x and y from " + std::to_string(-TilePatternData::max_frame_coordinate) + " to " +
    std::to_string(TilePatternData::max_frame_coordinate) + ", width and height from 1 to " +
    std::to_string(TilePatternData::max_frame_coordinate);

/** Reads the id of a pattern or contour entry, the value of its field "id", and checks it. */
std::string read_id(const LuaTable& table, const LuaValue& value) {
  std::string id = table.get_string("id", value);
  // An empty id is refused before the UTF-8 check, so that it gets its own message naming the
  // entry through get_context().
  if (id.empty()) {
    table.error("Empty id in " + table.get_context());
  }
  if (!Utf8::is_valid(id)) {
    table.error("Invalid id in " + table.get_context() + " (UTF-8 text expected)");
  }
  return id;
}

/** What a pattern is in messages: "tile_pattern 'id'", made only for an error. */
std::string pattern_where(const std::string& id) {
  return "tile_pattern '" + id + "'";
}

/**
 * Reads an enumeration value by its name in data files, from the value of the
 * field key (absent: the default); an unknown name fails with the names allowed.
 */
template <typename E>
E read_enum(const LuaTable& table, const char* key, const LuaValue& field, E default_value,
            const std::string& id) {
  // A nil field means the key was absent from the entry, and it takes the given default.
  if (field.type == LuaValue::NIL) {
    return default_value;
  }
  const std::string_view name = table.get_string_view(key, field);
  E value = default_value;
  if (try_name_to_enum(name, value)) {
    return value;
  }
  // The message lists every allowed name, quoted, in the order of EnumInfoTraits<E>::names(): an
  // unknown ground "sand" gives "Unknown ground 'sand' in tile_pattern 'p' (one of "empty",
  // "traversable", ... expected)".
  std::string allowed;
  for (const auto& kvp : EnumInfoTraits<E>::names()) {
    allowed += allowed.empty() ? "" : ", ";
    allowed += "\"" + kvp.second + "\"";
  }
  table.error("Unknown " + EnumInfoTraits<E>::pretty_name + " '" + std::string(name) + "' in " +
              pattern_where(id) + " (one of " + allowed + " expected)");
}

/** The fields of a frame as read_fields() gives them, in the order x, y, width, height. */
enum FrameField { FRAME_X, FRAME_Y, FRAME_WIDTH, FRAME_HEIGHT, FRAME_FIELD_COUNT };

/** The fields of a pattern as read_fields() gives them, in the order of the list it is given. */
enum PatternField {
  // Each value indexes the array read_fields() fills, so this order must match the name list in
  // the tile_pattern reader: PATTERN_FRAME is 5, x to height take 5 to 8, PATTERN_FRAMES is 9 and
  // PATTERN_FIELD_COUNT is 12, the length of that list.
  PATTERN_ID,
  PATTERN_GROUND,
  PATTERN_DEFAULT_LAYER,
  PATTERN_REPEAT_MODE,
  PATTERN_SCROLLING,
  PATTERN_FRAME,  // x, y, width and height, in the order of FrameField.
  PATTERN_FRAMES = PATTERN_FRAME + FRAME_FIELD_COUNT,
  PATTERN_FRAME_DELAY,
  PATTERN_MIRROR_LOOP,
  PATTERN_FIELD_COUNT
};

// Reads four values indexed by FrameField, so a caller passes either its own four-value array or
// fields + PATTERN_FRAME of a pattern's array; the id only names the pattern in the message.
Rectangle read_frame(const LuaTable& table, const LuaValue* fields, const std::string& id) {
  const Rectangle frame(table.get_int("x", fields[FRAME_X]), table.get_int("y", fields[FRAME_Y]),
                        table.get_int("width", fields[FRAME_WIDTH]),
                        table.get_int("height", fields[FRAME_HEIGHT]));
  if (!TilePatternData::is_valid_frame(frame)) {
    table.error("Bad frame in " + pattern_where(id) + " (" + frame_limits_text + " expected)");
  }
  return frame;
}

// Writes one frame as an inline Lua table, such as "{ x = 0, y = 16, width = 8, height = 8 }", the
// form each element of the frames list is read back from.
std::string frame_to_lua(const Rectangle& frame) {
  return "{ x = " + std::to_string(frame.x) + ", y = " + std::to_string(frame.y) +
         ", width = " + std::to_string(frame.width) + ", height = " + std::to_string(frame.height) + " }";
}

}  // namespace

TilesetData::TilesetData() {
  clear();
}

// Resets to an empty tileset with a black background, which is also the state a new object starts
// in.
void TilesetData::clear() {
  background_color = Color::black;
  patterns.clear();
  border_sets.clear();
}

// The rule shared by the add and rename methods: the empty string is refused, and so is any byte
// sequence Utf8::is_valid rejects.
bool TilesetData::is_valid_id(const std::string& id) {
  return !id.empty() && Utf8::is_valid(id);
}

bool TilesetData::pattern_exists(const std::string& pattern_id) const {
  return patterns.find(pattern_id) != patterns.end();
}

// A missing id goes to Debug::die; pattern_exists lets a caller test first.
const TilePatternData& TilesetData::get_pattern(const std::string& pattern_id) const {
  const auto it = patterns.find(pattern_id);
  if (it == patterns.end()) {
    Debug::die("No such tile pattern: '" + pattern_id + "'");
  }
  return it->second;
}

// Same lookup as the const overload, giving a pattern that can be changed in place under its id.
TilePatternData& TilesetData::get_pattern(const std::string& pattern_id) {
  const auto it = patterns.find(pattern_id);
  if (it == patterns.end()) {
    Debug::die("No such tile pattern: '" + pattern_id + "'");
  }
  return it->second;
}

bool TilesetData::add_pattern(const std::string& pattern_id, const TilePatternData& pattern) {
  // Refuses an invalid id or a pattern whose check() reports a problem, so the map holds only what
  // export_to_lua accepts; an id already present also gives false, since emplace then leaves the
  // map unchanged.
  if (!is_valid_id(pattern_id) || !pattern.check().empty()) {
    return false;
  }
  return patterns.emplace(pattern_id, pattern).second;
}

bool TilesetData::remove_pattern(const std::string& pattern_id) {
  // erase returns the number of entries removed, 0 or 1 in a map, so false means there was no such
  // id.
  return patterns.erase(pattern_id) != 0;
}

bool TilesetData::set_pattern_id(const std::string& old_pattern_id, const std::string& new_pattern_id) {
  // The new id is checked before extracting, so a refused rename never takes the pattern out;
  // renaming an id to itself gives false, since that id exists.
  if (!is_valid_id(new_pattern_id) || pattern_exists(new_pattern_id)) {
    return false;
  }
  // extract unlinks the node together with its pattern, so rekeying and reinserting moves no
  // pattern data; an empty node means old_pattern_id was absent.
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

// Unlike add_pattern, the content is not checked here; export_to_lua later refuses any pattern id
// in it that is not UTF-8.
bool TilesetData::add_border_set(const std::string& border_set_id, const BorderSet& border_set) {
  if (!is_valid_id(border_set_id)) {
    return false;
  }
  return border_sets.emplace(border_set_id, border_set).second;
}

bool TilesetData::remove_border_set(const std::string& border_set_id) {
  return border_sets.erase(border_set_id) != 0;
}

// Same steps as set_pattern_id, on the border set map.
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
  // The entries are read into these locals, and the members change only after importer.run()
  // succeeds; without a background_color entry the colour stays black.
  Color new_background_color = Color::black;
  PatternMap new_patterns;
  BorderSetMap new_border_sets;
  bool background_color_found = false;

  // importer.run() calls each reader for every entry of its name, in file order; the readers
  // capture the locals above by reference, and those exist only during this call.
  importer.add_entry("background_color", [&](const LuaTable& table) {
    if (background_color_found) {
      table.error("Duplicate background_color entry");
    }
    background_color_found = true;
    table.check_fields({"red", "green", "blue", "alpha"});
    // Red, green and blue are required; an absent alpha is 255. A value outside 0 to 255 is an
    // error rather than being wrapped by the cast to uint8_t.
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
    // Every field in one pass: this runs for each of thousands of patterns.
    LuaValue fields[PATTERN_FIELD_COUNT];
    // The names must stay in the order of PatternField, since the values are read back through
    // those indices.
    table.read_fields({"id", "ground", "default_layer", "repeat_mode", "scrolling", "x", "y", "width",
                       "height", "frames", "frame_delay", "mirror_loop"},
                      fields);
    std::string id = read_id(table, fields[PATTERN_ID]);
    // Files list their patterns in the map's order: a pattern most often goes last.
    auto position = new_patterns.end();
    // When the map is empty or the new id sorts after the last key, end() is both the right hint
    // and proof that there is no duplicate; otherwise lower_bound gives the hint and finds an
    // equal key. With keys "a" and "b", "c" keeps end(), while "a" finds "a" and is a duplicate.
    if (!new_patterns.empty() && !(std::prev(position)->first < id)) {
      position = new_patterns.lower_bound(id);
      if (position != new_patterns.end() && position->first == id) {
        table.error("Duplicate tile_pattern '" + id + "'");
      }
    }

    TilePatternData pattern;
    // Ground is required, so the default passed to read_enum below is never used here.
    if (fields[PATTERN_GROUND].type == LuaValue::NIL) {
      table.error("Missing field 'ground' in " + pattern_where(id));
    }
    pattern.set_ground(read_enum(table, "ground", fields[PATTERN_GROUND], Ground::TRAVERSABLE, id));
    // Absent fields give default layer 0, repeat mode ALL and no scrolling; export_to_lua leaves
    // out the last two when they hold these defaults.
    pattern.set_default_layer(table.opt_int("default_layer", fields[PATTERN_DEFAULT_LAYER], 0));
    pattern.set_repeat_mode(
        read_enum(table, "repeat_mode", fields[PATTERN_REPEAT_MODE], PatternRepeatMode::ALL, id));
    pattern.set_scrolling(
        read_enum(table, "scrolling", fields[PATTERN_SCROLLING], PatternScrolling::NONE, id));

    // A pattern gives either x, y, width and height for one frame or a frames list, never both; a
    // list with fewer than two frames is refused.
    if (fields[PATTERN_FRAMES].type != LuaValue::NIL) {
      const char* const frame_keys[] = {"x", "y", "width", "height"};
      for (int i = 0; i < FRAME_FIELD_COUNT; ++i) {
        if (fields[PATTERN_FRAME + i].type != LuaValue::NIL) {
          table.error("Field '" + std::string(frame_keys[i]) + "' in " + pattern_where(id) +
                      " besides 'frames' (give either one frame with x, y, width and height, or 'frames')");
        }
      }
      std::vector<Rectangle> frames;
      frames.reserve(4);  // Animations most often have a few frames.
      // Each frame table goes through read_frame, so every frame meets the same limits as a single
      // one; the frames keep the list's order.
      table.for_each_table_in_list("frames", [&](const LuaTable& frame_table, int) {
        LuaValue frame_fields[FRAME_FIELD_COUNT];
        frame_table.read_fields({"x", "y", "width", "height"}, frame_fields);
        frames.push_back(read_frame(frame_table, frame_fields, id));
      });
      if (frames.size() < 2) {
        table.error("'frames' of " + pattern_where(id) +
                    " needs at least two frames (one frame is given with x, y, width and height)");
      }
      pattern.set_frames(frames);
      // frame_delay defaults to TilePatternData::default_frame_delay and must be above zero;
      // mirror_loop defaults to false.
      const int frame_delay =
          table.opt_int("frame_delay", fields[PATTERN_FRAME_DELAY], TilePatternData::default_frame_delay);
      if (frame_delay <= 0) {
        table.error("Bad field 'frame_delay' in " + pattern_where(id) +
                    " (a positive number of milliseconds expected)");
      }
      pattern.set_frame_delay(frame_delay);
      pattern.set_mirror_loop(table.opt_bool("mirror_loop", fields[PATTERN_MIRROR_LOOP], false));
    } else {
      // Without a frames list, frame_delay and mirror_loop mean nothing, so their presence is an
      // error.
      const std::pair<PatternField, const char*> animation_fields[] = {{PATTERN_FRAME_DELAY, "frame_delay"},
                                                                       {PATTERN_MIRROR_LOOP, "mirror_loop"}};
      for (const auto& field : animation_fields) {
        if (fields[field.first].type != LuaValue::NIL) {
          table.error("Field '" + std::string(field.second) + "' in " + pattern_where(id) +
                      " needs several 'frames'");
        }
      }
      // The pattern has one frame already: replaced in place.
      pattern.set_frame(read_frame(table, fields + PATTERN_FRAME, id));
    }
    // The hint found above lets an id that sorts last go in without a second search; the id and
    // the pattern are moved, not copied.
    new_patterns.emplace_hint(position, std::move(id), std::move(pattern));
  });

  importer.add_entry("border_set", [&](const LuaTable& table) {
    // Only fields[0], the id, is used from this array; inner and the pattern fields are read again
    // by name below.
    LuaValue fields[14];
    table.read_fields({"id", "inner", "right", "top", "left", "bottom", "top_right_convex", "top_left_convex",
                       "bottom_left_convex", "bottom_right_convex", "top_right_concave", "top_left_concave",
                       "bottom_left_concave", "bottom_right_concave"},
                      fields);
    const std::string id = read_id(table, fields[0]);
    if (new_border_sets.find(id) != new_border_sets.end()) {
      table.error("Duplicate border_set '" + id + "'");
    }
    BorderSet border_set;
    border_set.set_inner(table.opt_bool("inner", false));
    // One field per BorderKind name. An absent field gives the empty string, which export_to_lua
    // leaves out again; an empty pattern id is allowed here, unlike an entry id.
    for (const auto& kvp : EnumInfoTraits<BorderKind>::names()) {
      const std::string pattern_id = table.opt_string(kvp.second.c_str(), std::string());
      if (!Utf8::is_valid(pattern_id)) {
        table.error("Bad field '" + kvp.second + "' in border_set '" + id + "' (UTF-8 text expected)");
      }
      border_set.set_pattern(kvp.first, pattern_id);
    }
    new_border_sets.emplace(id, std::move(border_set));
  });

  // A failed run drops everything read so far, so the previous content stays.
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
    // Every check runs before the first write, so a throw leaves the writer with nothing from this
    // call.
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
    // A border set's pattern ids may be empty, meaning no pattern for that kind, so only their
    // UTF-8 is checked and not is_valid_id.
    for (const std::string& pattern_id : kvp.second.get_patterns()) {
      if (!Utf8::is_valid(pattern_id)) {
        throw std::invalid_argument("Invalid tile pattern id in border set '" + kvp.first + "'");
      }
    }
  }

  // Alpha is always written, even at 255.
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
    // Ground and default_layer are always written; ground is required on import.
    writer.write_string("ground", enum_to_name(pattern.get_ground()));
    writer.write_int("default_layer", pattern.get_default_layer());
    if (pattern.get_repeat_mode() != PatternRepeatMode::ALL) {
      writer.write_string("repeat_mode", enum_to_name(pattern.get_repeat_mode()));
    }
    if (pattern.get_scrolling() != PatternScrolling::NONE) {
      writer.write_string("scrolling", enum_to_name(pattern.get_scrolling()));
    }
    if (pattern.is_multi_frame()) {
      // The frames list is written as raw Lua text: one frame_to_lua table per line, indented by
      // four spaces, with the closing brace indented by two.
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
    // Written in the order of the BorderKind names table, indexing get_patterns() by each kind's
    // enum value.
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
