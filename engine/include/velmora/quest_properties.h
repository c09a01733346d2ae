#pragma once

#include "velmora/lua_data.h"
#include "velmora/size.h"

#include <cstdint>
#include <string>
#include <vector>

namespace Velmora {

/**
 * \brief The properties of a quest (file "quest.dat").
 *
 * One entry "quest". Strings are written when not empty (the format always),
 * the other properties when they were set. Sizes are written as "WIDTHxHEIGHT".
 * Setters refuse (return false, change nothing) what the file could not hold.
 */
class QuestProperties : public LuaData {
public:
  QuestProperties();

  const std::string& get_velmora_version() const { return velmora_version; }
  void set_velmora_version(const std::string& value) { velmora_version = value; }
  const std::string& get_quest_write_dir() const { return write_dir; }
  void set_quest_write_dir(const std::string& value) { write_dir = value; }
  const std::string& get_title() const { return title; }
  void set_title(const std::string& value) { title = value; }
  const std::string& get_short_description() const { return short_description; }
  void set_short_description(const std::string& value) { short_description = value; }
  const std::string& get_long_description() const { return long_description; }
  void set_long_description(const std::string& value) { long_description = value; }
  const std::string& get_author() const { return author; }
  void set_author(const std::string& value) { author = value; }
  const std::string& get_quest_version() const { return quest_version; }
  void set_quest_version(const std::string& value) { quest_version = value; }
  /** "yyyyMMdd" or empty. */
  const std::string& get_release_date() const { return release_date; }
  void set_release_date(const std::string& value) { release_date = value; }
  const std::string& get_initial_release_date() const { return initial_release_date; }
  void set_initial_release_date(const std::string& value) { initial_release_date = value; }
  const std::string& get_website() const { return website; }
  void set_website(const std::string& value) { website = value; }
  const std::string& get_license() const { return license; }
  void set_license(const std::string& value) { license = value; }

  /** 320x240 unless set. */
  Size get_normal_quest_size() const;
  /** False for a size without a positive width and height. */
  bool set_normal_quest_size(const Size& size);
  /** The normal size unless set. */
  Size get_min_quest_size() const;
  /** False for a size without a positive width and height. */
  bool set_min_quest_size(const Size& size);
  /** The normal size unless set. */
  Size get_max_quest_size() const;
  /** False for a size without a positive width and height. */
  bool set_max_quest_size(const Size& size);

  const std::vector<std::string>& get_languages() const { return languages; }
  void set_languages(const std::vector<std::string>& value) { languages = value; }
  const std::vector<std::string>& get_genres() const { return genres; }
  void set_genres(const std::vector<std::string>& value) { genres = value; }

  /** 1 unless set. */
  uint64_t get_min_players() const { return min_players; }
  /** False above 2^53, the largest count a file holds exactly. */
  bool set_min_players(uint64_t value);
  /** 1 unless set. */
  uint64_t get_max_players() const { return max_players; }
  bool set_max_players(uint64_t value);

  bool is_dynamic_timestep() const { return dynamic_timestep; }
  void set_dynamic_timestep(bool value);
  bool is_subpixel_camera() const { return subpixel_camera; }
  void set_subpixel_camera(bool value);

  /** Reads "320x240"; false when the text is not two positive sizes. */
  static bool parse_size(const std::string& text, Size& size);
  static std::string size_to_string(const Size& size);

protected:
  bool import_from_lua(LuaImporter& importer) override;
  void export_to_lua(LuaWriter& writer) const override;

private:
  std::string velmora_version;
  std::string write_dir;
  std::string title;
  std::string short_description;
  std::string long_description;
  std::string author;
  std::string quest_version;
  std::string release_date;
  std::string website;
  std::string initial_release_date;
  std::string license;
  Size normal_quest_size;
  Size min_quest_size;
  Size max_quest_size;
  bool normal_quest_size_set = false;
  bool min_quest_size_set = false;
  bool max_quest_size_set = false;
  std::vector<std::string> languages;
  std::vector<std::string> genres;
  uint64_t min_players = 1;
  uint64_t max_players = 1;
  bool min_players_set = false;
  bool max_players_set = false;
  bool dynamic_timestep = false;
  bool subpixel_camera = false;
  bool dynamic_timestep_set = false;
  bool subpixel_camera_set = false;
};

}  // namespace Velmora
