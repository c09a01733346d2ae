/*
 * Keeps a quest's properties, with a "_set" flag beside each size, player count and flag, telling
 * whether it was given. Quest size getters fall back when unset: min and max to normal, and normal
 * to 320x240. Sizes are stored in files as text such as "320x240", and player counts are capped at
 * 2^53. Import reads into a fresh object and assigns it only after the run succeeds; export
 * refuses values that could not be read back.
 */
#include "velmora/quest_properties.h"
#include "velmora/lua_importer.h"
#include "velmora/lua_writer.h"

#include <climits>
#include <stdexcept>

namespace Velmora {

namespace {

constexpr Size default_quest_size(320, 240);
// Integers are exact in a file's numbers up to 2^53.
constexpr uint64_t max_exact_integer = 9007199254740992u;

// Accepts digits only, with no sign or spaces, and rejects zero. "0320" gives 320, while "0" and
// "2147483648" fail. The value is written even when it is zero and rejected.
bool parse_positive_int(const std::string& text, size_t begin, size_t end, int& value) {
  if (begin >= end) {
    return false;
  }
  // Every positive int reads back: export writes whatever size it holds.
  long long result = 0;
  for (size_t i = begin; i < end; ++i) {
    if (text[i] < '0' || text[i] > '9') {
      return false;
    }
    result = result * 10 + (text[i] - '0');
    // Checked after each digit, so result never grows past INT_MAX times 10 plus 9, well inside
    // long long.
    if (result > INT_MAX) {
      return false;
    }
  }
  value = static_cast<int>(result);
  return value > 0;
}

}  // namespace

// All three start at the default, but the getters ignore stored sizes until their flags are set.
QuestProperties::QuestProperties() :
  normal_quest_size(default_quest_size),
  min_quest_size(default_quest_size),
  max_quest_size(default_quest_size) {
}

Size QuestProperties::get_normal_quest_size() const {
  return normal_quest_size_set ? normal_quest_size : default_quest_size;
}

bool QuestProperties::set_normal_quest_size(const Size& size) {
  if (size.is_flat()) {
    return false;
  }
  normal_quest_size = size;
  normal_quest_size_set = true;
  return true;
}

// The chain may reach the default: with neither min nor normal set, this gives 320x240.
Size QuestProperties::get_min_quest_size() const {
  return min_quest_size_set ? min_quest_size : get_normal_quest_size();
}

bool QuestProperties::set_min_quest_size(const Size& size) {
  if (size.is_flat()) {
    return false;
  }
  min_quest_size = size;
  min_quest_size_set = true;
  return true;
}

Size QuestProperties::get_max_quest_size() const {
  return max_quest_size_set ? max_quest_size : get_normal_quest_size();
}

bool QuestProperties::set_max_quest_size(const Size& size) {
  if (size.is_flat()) {
    return false;
  }
  max_quest_size = size;
  max_quest_size_set = true;
  return true;
}

// Refused above 2^53, so the count stays exact when written as a file number.
bool QuestProperties::set_min_players(uint64_t value) {
  if (value > max_exact_integer) {
    return false;
  }
  min_players = value;
  min_players_set = true;
  return true;
}

bool QuestProperties::set_max_players(uint64_t value) {
  if (value > max_exact_integer) {
    return false;
  }
  max_players = value;
  max_players_set = true;
  return true;
}

void QuestProperties::set_dynamic_timestep(bool value) {
  dynamic_timestep = value;
  dynamic_timestep_set = true;
}

void QuestProperties::set_subpixel_camera(bool value) {
  subpixel_camera = value;
  subpixel_camera_set = true;
}

// Splits at the first 'x'. "320x240" gives 320 and 240, while "320x", "x240" and "320x240x1" fail,
// the last because the height part holds an 'x'. On failure size is left unchanged.
bool QuestProperties::parse_size(const std::string& text, Size& size) {
  const size_t x = text.find('x');
  if (x == std::string::npos) {
    return false;
  }
  int width = 0;
  int height = 0;
  if (!parse_positive_int(text, 0, x, width) || !parse_positive_int(text, x + 1, text.size(), height)) {
    return false;
  }
  size = Size(width, height);
  return true;
}

// Inverse of parse_size for a positive size.
std::string QuestProperties::size_to_string(const Size& size) {
  return std::to_string(size.width) + "x" + std::to_string(size.height);
}

bool QuestProperties::import_from_lua(LuaImporter& importer) {
  QuestProperties properties;
  bool found = false;
  importer.add_entry("quest", [&properties, &found](const LuaTable& table) {
    if (found) {
      table.error("Duplicate quest entry");
    }
    found = true;
    table.check_fields({
        "velmora_version", "write_dir", "title", "short_description", "long_description",
        "author", "quest_version", "release_date", "website", "normal_quest_size",
        "min_quest_size", "max_quest_size", "initial_release_date", "license", "languages",
        "genres", "min_players", "max_players", "dynamic_timestep", "subpixel_camera" });
    properties.velmora_version = table.opt_string("velmora_version", "");
    properties.write_dir = table.opt_string("write_dir", "");
    properties.title = table.opt_string("title", "");
    properties.short_description = table.opt_string("short_description", "");
    properties.long_description = table.opt_string("long_description", "");
    properties.author = table.opt_string("author", "");
    properties.quest_version = table.opt_string("quest_version", "");
    properties.release_date = table.opt_string("release_date", "");
    properties.website = table.opt_string("website", "");
    properties.initial_release_date = table.opt_string("initial_release_date", "");
    properties.license = table.opt_string("license", "");

    // A missing field leaves the default size with its flag false, so the getters keep falling
    // back.
    const auto read_size = [&table](const char* key, Size& size, bool& set) {
      if (!table.has_field(key)) {
        return;
      }
      const std::string text = table.get_string(key);
      if (!parse_size(text, size)) {
        table.error("Bad field '" + std::string(key) + "' in quest (a size like \"320x240\" is expected, got \"" +
                    text + "\")");
      }
      set = true;
    };
    read_size("normal_quest_size", properties.normal_quest_size, properties.normal_quest_size_set);
    read_size("min_quest_size", properties.min_quest_size, properties.min_quest_size_set);
    read_size("max_quest_size", properties.max_quest_size, properties.max_quest_size_set);

    properties.languages = table.opt_string_list("languages");
    properties.genres = table.opt_string_list("genres");

    const auto read_players = [&table](const char* key, uint64_t& value, bool& set) {
      if (!table.has_field(key)) {
        return;
      }
      // Only negative counts are reported here; the value is stored without passing through
      // set_min_players or set_max_players.
      const int64_t count = table.get_int64(key);
      if (count < 0) {
        table.error("Bad field '" + std::string(key) + "' in quest (a positive number is expected)");
      }
      value = static_cast<uint64_t>(count);
      set = true;
    };
    read_players("min_players", properties.min_players, properties.min_players_set);
    read_players("max_players", properties.max_players, properties.max_players_set);

    // Goes through the setters, so the flag is set only when the field is present.
    if (table.has_field("dynamic_timestep")) {
      properties.set_dynamic_timestep(table.get_bool("dynamic_timestep"));
    }
    if (table.has_field("subpixel_camera")) {
      properties.set_subpixel_camera(table.get_bool("subpixel_camera"));
    }
  });

  if (!importer.run()) {
    return false;
  }
  *this = properties;
  return true;
}

void QuestProperties::export_to_lua(LuaWriter& writer) const {
  // Refuse to write what could not be read back.
  if ((normal_quest_size_set && normal_quest_size.is_flat()) ||
      (min_quest_size_set && min_quest_size.is_flat()) ||
      (max_quest_size_set && max_quest_size.is_flat())) {
    throw std::invalid_argument("A quest size must have a positive width and height");
  }
  if ((min_players_set && min_players > max_exact_integer) ||
      (max_players_set && max_players > max_exact_integer)) {
    throw std::invalid_argument("Player count out of range");
  }

  writer.begin_entry("quest");
  // Always written, even when empty, while the other text fields are left out when empty.
  writer.write_string("velmora_version", velmora_version);
  const auto write_if_set = [&writer](const char* key, const std::string& value) {
    if (!value.empty()) {
      writer.write_string(key, value);
    }
  };
  write_if_set("write_dir", write_dir);
  write_if_set("title", title);
  write_if_set("short_description", short_description);
  write_if_set("long_description", long_description);
  write_if_set("author", author);
  write_if_set("quest_version", quest_version);
  write_if_set("release_date", release_date);
  write_if_set("website", website);
  if (normal_quest_size_set) {
    writer.write_string("normal_quest_size", size_to_string(normal_quest_size));
  }
  if (min_quest_size_set) {
    writer.write_string("min_quest_size", size_to_string(min_quest_size));
  }
  if (max_quest_size_set) {
    writer.write_string("max_quest_size", size_to_string(max_quest_size));
  }
  write_if_set("initial_release_date", initial_release_date);
  write_if_set("license", license);
  if (!languages.empty()) {
    writer.write_string_list("languages", languages);
  }
  if (!genres.empty()) {
    writer.write_string_list("genres", genres);
  }
  if (min_players_set) {
    // Fits in long long because counts above 2^53 were refused above.
    writer.write_int("min_players", static_cast<long long>(min_players));
  }
  if (max_players_set) {
    writer.write_int("max_players", static_cast<long long>(max_players));
  }
  if (dynamic_timestep_set) {
    writer.write_bool("dynamic_timestep", dynamic_timestep);
  }
  if (subpixel_camera_set) {
    writer.write_bool("subpixel_camera", subpixel_camera);
  }
  writer.end_entry();
}

}  // namespace Velmora
