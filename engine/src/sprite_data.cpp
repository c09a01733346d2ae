/*
 * Holds a sprite's named animations and the name of its default one, and reads and writes them as
 * "default_animation" and "animation" entries. Import builds a new map, checking each field's
 * range with messages that name the animation, direction and field, and swaps it in only when the
 * whole run succeeds. With no default_animation entry, the default becomes the first animation
 * read. Export checks every animation first and throws rather than write what import would reject,
 * then writes the default entry before the animations, in map order.
 */
#include "velmora/sprite_data.h"
#include "velmora/lua_importer.h"
#include "velmora/lua_writer.h"

#include <cstdint>
#include <stdexcept>

namespace Velmora {

namespace {

// The largest uint32_t, so the cast after the import check cannot truncate.
constexpr int64_t max_frame_delay = UINT32_MAX;

/** Reads one direction table; throws with a message naming the animation, direction and field. */
SpriteAnimationDirectionData read_direction(const LuaTable& table, const std::string& where) {
  table.check_fields({
      "x", "y", "frame_width", "frame_height", "origin_x", "origin_y", "num_frames", "num_columns" });
  // Builds messages like "Bad field 'frame_width' in animation 'walk', direction 0 (a positive
  // size expected, got 0)".
  const auto bad = [&table, &where](const char* key, const std::string& expected, int value) {
    table.error("Bad field '" + std::string(key) + "' in " + where + " (" + expected + " expected, got " +
                std::to_string(value) + ")");
  };

  const int x = table.get_int("x");
  const int y = table.get_int("y");
  const int width = table.get_int("frame_width");
  if (width <= 0) {
    bad("frame_width", "a positive size", width);
  }
  const int height = table.get_int("frame_height");
  if (height <= 0) {
    bad("frame_height", "a positive size", height);
  }
  const int max = SpriteAnimationDirectionData::max_num_frames;
  const std::string count_range = "a whole number from 1 to " + std::to_string(max);
  // num_frames defaults to 1 and num_columns to num_frames, so a direction without either field is
  // a single row holding all its frames.
  const int num_frames = table.opt_int("num_frames", 1);
  if (num_frames < 1 || num_frames > max) {
    bad("num_frames", count_range, num_frames);
  }
  const int num_columns = table.opt_int("num_columns", num_frames);
  if (num_columns < 1 || num_columns > max) {
    bad("num_columns", count_range, num_columns);
  }

  // All values were range-checked above with the same bounds the setters use, so none of the calls
  // below is refused.
  SpriteAnimationDirectionData direction(Point(x, y), Size(width, height));
  direction.set_origin(Point(table.opt_int("origin_x", 0), table.opt_int("origin_y", 0)));
  direction.set_num_frames(num_frames);
  direction.set_num_columns(num_columns);
  return direction;
}

std::string directions_to_lua(const SpriteAnimationData& animation) {
  std::string text = "{\n";
  for (const SpriteAnimationDirectionData& direction : animation.get_directions()) {
    // Each direction goes on one line with every field written, even at its default, using the
    // keys read_direction accepts.
    text += "    { x = " + std::to_string(direction.get_xy().x) +
        ", y = " + std::to_string(direction.get_xy().y) +
        ", frame_width = " + std::to_string(direction.get_size().width) +
        ", frame_height = " + std::to_string(direction.get_size().height) +
        ", origin_x = " + std::to_string(direction.get_origin().x) +
        ", origin_y = " + std::to_string(direction.get_origin().y) +
        ", num_frames = " + std::to_string(direction.get_num_frames()) +
        ", num_columns = " + std::to_string(direction.get_num_columns()) + " },\n";
  }
  text += "  }";
  return text;
}

}  // namespace

SpriteData::SpriteData() = default;

bool SpriteData::has_animation(const std::string& name) const {
  return animations.find(name) != animations.end();
}

const SpriteAnimationData& SpriteData::get_animation(const std::string& name) const {
  const auto it = animations.find(name);
  if (it == animations.end()) {
    throw std::out_of_range("No such animation: '" + name + "'");
  }
  return it->second;
}

SpriteAnimationData& SpriteData::get_animation(const std::string& name) {
  const SpriteData& self = *this;
  // The non-const overload reuses the const lookup and its exception; the cast only removes a
  // const added here.
  return const_cast<SpriteAnimationData&>(self.get_animation(name));
}

bool SpriteData::add_animation(const std::string& name, const SpriteAnimationData& animation) {
  std::string error;
  // The name must be non-empty and unused and the animation valid; the error text is not passed
  // on.
  if (name.empty() || has_animation(name) || !animation.is_valid(error)) {
    return false;
  }
  animations.emplace(name, animation);
  return true;
}

bool SpriteData::remove_animation(const std::string& name) {
  return animations.erase(name) != 0;
}

bool SpriteData::set_animation_name(const std::string& old_name, const std::string& new_name) {
  if (new_name.empty() || !has_animation(old_name) || has_animation(new_name)) {
    return false;
  }
  // Moving the map node renames the animation without copying it; both names were checked above,
  // so the insert cannot collide.
  auto node = animations.extract(old_name);
  node.key() = new_name;
  animations.insert(std::move(node));
  // The default follows a renamed animation so it keeps pointing at the same one.
  if (default_animation_name == old_name) {
    default_animation_name = new_name;
  }
  return true;
}

bool SpriteData::import_from_lua(LuaImporter& importer) {
  AnimationMap new_animations;
  std::string new_default;
  bool default_found = false;
  std::string first_animation;

  // These callbacks write into the locals above by reference, so they must stay alive until
  // importer.run below.
  importer.add_entry("default_animation", [&](const LuaTable& table) {
    if (default_found) {
      table.error("Duplicate default_animation entry");
    }
    table.check_fields({ "name" });
    new_default = table.get_string("name");
    default_found = true;
  });

  importer.add_entry("animation", [&](const LuaTable& table) {
    table.check_fields({ "name", "src_image", "frame_delay", "frame_to_loop_on", "directions" });
    const std::string name = table.get_string("name");
    if (name.empty()) {
      table.error("Empty animation name");
    }
    if (new_animations.find(name) != new_animations.end()) {
      table.error("Duplicate animation '" + name + "'");
    }
    const std::string where = "animation '" + name + "'";

    SpriteAnimationData animation;
    // src_image is not checked; a missing field gives the empty name.
    animation.set_src_image(table.opt_string("src_image", ""));

    // Read as 64-bit so negative and too large values are reported instead of wrapping in the
    // uint32_t cast.
    const int64_t frame_delay = table.opt_int64("frame_delay", 0);
    if (frame_delay < 0 || frame_delay > max_frame_delay) {
      table.error("Bad field 'frame_delay' in " + where + " (milliseconds from 0 to " +
                  std::to_string(max_frame_delay) + " expected, got " + std::to_string(frame_delay) + ")");
    }
    animation.set_frame_delay(static_cast<uint32_t>(frame_delay));

    // The index is lowered by one so messages number directions from 0, as get_direction does.
    table.for_each_table_in_list("directions", [&](const LuaTable& direction_table, int i) {
      // The result is not checked because read_direction has already enforced the size and count
      // ranges that is_valid tests.
      animation.add_direction(
          read_direction(direction_table, where + ", direction " + std::to_string(i - 1)));
    });

    // Checked only after the directions are read, since the range depends on their largest frame
    // count; with no directions only -1 passes.
    const int loop_on_frame = table.opt_int("frame_to_loop_on", -1);
    const int max_num_frames = animation.get_max_num_frames();
    if (loop_on_frame < -1 || loop_on_frame >= max_num_frames) {
      std::string expected = "-1 (no loop)";
      if (max_num_frames > 0) {
        expected += " or a frame from 0 to " + std::to_string(max_num_frames - 1);
      }
      table.error("Bad field 'frame_to_loop_on' in " + where + " (" + expected + " expected, got " +
                  std::to_string(loop_on_frame) + ")");
    }
    animation.set_loop_on_frame(loop_on_frame);

    // The map is ordered by name, so read order is kept here: animations "walk" then "idle" make
    // "walk" the default when none is named.
    if (first_animation.empty()) {
      first_animation = name;
    }
    new_animations.emplace(name, std::move(animation));
  });

  if (!importer.run()) {
    return false;
  }
  animations = std::move(new_animations);
  // A default_animation entry wins even if it names no animation; otherwise the first name read,
  // or empty when there were none.
  default_animation_name = default_found ? new_default : first_animation;
  return true;
}

void SpriteData::export_to_lua(LuaWriter& writer) const {
  // Refuse to write what could not be read back.
  for (const auto& kvp : animations) {
    std::string error;
    if (kvp.first.empty()) {
      throw std::invalid_argument("Empty animation name");
    }
    if (!kvp.second.is_valid(error)) {
      throw std::invalid_argument("Animation '" + kvp.first + "': " + error);
    }
  }

  // Also written when empty, or the first animation would become the default.
  if (!default_animation_name.empty() || !animations.empty()) {
    writer.begin_entry("default_animation");
    writer.write_string("name", default_animation_name);
    writer.end_entry();
  }

  for (const auto& kvp : animations) {
    const SpriteAnimationData& animation = kvp.second;
    writer.begin_entry("animation");
    writer.write_string("name", kvp.first);
    // Written on a line of its own: renaming an image rewrites this line in every sprite.
    writer.write_string("src_image", animation.get_src_image());
    writer.write_int("frame_delay", animation.get_frame_delay());
    // -1 is written as is, so "no loop" reads back unchanged.
    writer.write_int("frame_to_loop_on", animation.get_loop_on_frame());
    writer.write_raw_field("directions", directions_to_lua(animation));
    writer.end_entry();
  }
}

}  // namespace Velmora
