#pragma once

#include "velmora/lua_data.h"
#include "velmora/sprite_animation_data.h"

#include <map>
#include <string>

namespace Velmora {

/**
 * \brief A sprite data file: named animations and the default animation.
 *
 * Entries: at most one "default_animation" with the field name, and one
 * "animation" per animation with the fields name, src_image, frame_delay,
 * frame_to_loop_on and directions (a list of tables with x, y, frame_width,
 * frame_height, origin_x, origin_y, num_frames and num_columns). Without a
 * default_animation entry the first animation of the file is the default.
 * See docs/data-files.md.
 *
 * The default animation's name is not checked against the animations: it may
 * name none for a while (while its animation is being recreated, say).
 */
class SpriteData : public LuaData {
public:
  using AnimationMap = std::map<std::string, SpriteAnimationData>;

  SpriteData();

  const AnimationMap& get_animations() const { return animations; }
  bool has_animation(const std::string& name) const;
  /** Throws std::out_of_range when there is no such animation. */
  const SpriteAnimationData& get_animation(const std::string& name) const;
  SpriteAnimationData& get_animation(const std::string& name);
  /** Adds an animation; false when the name is empty or taken, or the animation cannot be written (is_valid). */
  bool add_animation(const std::string& name, const SpriteAnimationData& animation);
  /** Removes an animation; false when there is none of that name. */
  bool remove_animation(const std::string& name);
  /**
   * \brief Renames an animation; the default animation follows its rename.
   * \return false when the old name is missing or the new one empty or taken.
   */
  bool set_animation_name(const std::string& old_name, const std::string& new_name);

  const std::string& get_default_animation_name() const { return default_animation_name; }
  void set_default_animation_name(const std::string& name) { default_animation_name = name; }

protected:
  bool import_from_lua(LuaImporter& importer) override;
  void export_to_lua(LuaWriter& writer) const override;

private:
  AnimationMap animations;
  std::string default_animation_name;
};

}  // namespace Velmora
