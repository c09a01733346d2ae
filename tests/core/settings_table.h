// Every key of the settings store with its default, shared by the settings tests.
#pragma once

#include "core/editor_settings.h"

#include <QColor>
#include <QSize>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <vector>

namespace VelmoraEditor {
namespace SettingsTable {

// The value type of a key; each entry's default and other value hold the matching QVariant type,
// with COLOR values written as "#rrggbb" strings.
enum class Kind { BOOL, INT, DOUBLE, STRING, STRING_LIST, SIZE, COLOR };

// One row per settings key. The reference member makes an Entry copyable but not assignable.
struct Entry {
  // Bound to the EditorSettings constant itself, so a test can check that constant against the
  // literal key beside it.
  const QString& constant;
  // The literal stored key, with its group as a path prefix, as in "text_editor/font_size".
  QString key;
  Kind kind;
  QVariant default_value;  // Invalid: the key has no default.
  QVariant other_value;    // A value of the same kind that differs from the default.
};

/** The 53 keys in declaration order. The font family's default depends on the platform. */
inline std::vector<Entry> entries() {
  using S = EditorSettings;
  // An invalid QVariant, unlike QString() or QStringList(), which are valid variants holding empty
  // values: seven keys use none, among them current_quest and font_family.
  const QVariant none;
  // The default cell of the map, sprite and tileset grids.
  const QSize grid(16, 16);
  // Literal types matter here: 2.0 makes a double variant and 2 an int one, and true a bool, so
  // each value must be written in its kind's type. Several other values hold text that a storage
  // format may treat specially: a comma inside a list item ("/b, c"), a non-ASCII path, spaces and
  // %-placeholders in the editor command. Defaults such as QSize(-1, -1) and QString() are real
  // values, distinct from having no default.
  return {
      {S::theme, "theme", Kind::STRING, QString("automatic"), QString("dark")},
      {S::working_directory, "working_directory", Kind::STRING, QString(), QString("/tmp/quests")},
      {S::current_quest, "current_quest", Kind::STRING, none, QString("/tmp/quests/été")},
      {S::last_quests, "last_quests", Kind::STRING_LIST, QStringList(), QStringList{"/a", "/b, c"}},
      {S::last_files, "last_files", Kind::STRING_LIST, QStringList(), QStringList{"/a/data/maps/m.dat"}},
      {S::last_file, "last_file", Kind::STRING, QString(), QString("/a/data/main.lua")},
      {S::restore_last_files, "restore_last_files", Kind::BOOL, true, false},
      {S::save_files_before_running, "save_files_before_running", Kind::STRING, QString("ask"),
       QString("yes")},
      {S::audio, "audio", Kind::BOOL, true, false},
      {S::quest_size, "quest_size", Kind::SIZE, QSize(-1, -1), QSize(320, 240)},
      {S::force_software_rendering, "force_software_rendering", Kind::BOOL, false, true},
      {S::suspend_unfocused, "suspend_unfocused", Kind::BOOL, true, false},
      {S::last_author, "last_author", Kind::STRING, none, QString("Ann")},
      {S::last_license_data, "last_license_data", Kind::STRING, none, QString("CC BY-SA 4.0")},
      {S::last_license_script, "last_license_script", Kind::STRING, none, QString("GPL v3")},
      {S::last_text_searched, "last_text_searched", Kind::STRING, none, QString("sol.main")},
      {S::import_last_source_quest, "import_last_source_quest", Kind::STRING, QString(), QString("/q")},
      {S::console_history, "console_history", Kind::STRING_LIST, QStringList(), QStringList{"print(1)"}},
      {S::package_save_path, "package_dialog/save_path", Kind::STRING, QString(), QString("/q/q.velmora")},
      {S::font_family, "text_editor/font_family", Kind::STRING, none, QString("Some Mono")},
      {S::font_size, "text_editor/font_size", Kind::INT, 10, 14},
      {S::tab_length, "text_editor/tab_length", Kind::INT, 2, 4},
      {S::replace_tab_by_spaces, "text_editor/replace_tab_by_spaces", Kind::BOOL, true, false},
      {S::external_text_editor_enabled, "text_editor/external_text_editor_enabled", Kind::BOOL, false, true},
      {S::external_text_editor_cmd, "text_editor/external_text_editor_cmd", Kind::STRING, QString(),
       QString("edit %f --project %p")},
      {S::create_scripts_with_default_code, "text_editor/create_scripts_with_default_code", Kind::BOOL, none,
       true},
      {S::map_main_zoom, "map_editor/main_zoom", Kind::DOUBLE, 2.0, 0.5},
      {S::map_grid_show_at_opening, "map_editor/grid_show_at_opening", Kind::BOOL, false, true},
      {S::map_grid_size, "map_editor/grid_size", Kind::SIZE, grid, QSize(32, 8)},
      {S::map_grid_style, "map_editor/grid_style", Kind::INT, 1, 3},
      {S::map_grid_color, "map_editor/grid_color", Kind::COLOR, QString("#000000"), QString("#ff8000")},
      {S::map_tileset_zoom, "map_editor/tileset_zoom", Kind::DOUBLE, 2.0, 1.0},
      {S::sprite_main_zoom, "sprite_editor/main_zoom", Kind::DOUBLE, 2.0, 4.0},
      {S::sprite_grid_show_at_opening, "sprite_editor/grid_show_at_opening", Kind::BOOL, false, true},
      {S::sprite_grid_size, "sprite_editor/grid_size", Kind::SIZE, grid, QSize(8, 8)},
      {S::sprite_grid_style, "sprite_editor/grid_style", Kind::INT, 1, 0},
      {S::sprite_grid_color, "sprite_editor/grid_color", Kind::COLOR, QString("#000000"), QString("#00ff00")},
      {S::sprite_auto_detect_grid, "sprite_editor/auto_detect_grid", Kind::BOOL, false, true},
      {S::sprite_previewer_zoom, "sprite_editor/previewer_zoom", Kind::DOUBLE, 2.0, 0.25},
      {S::sprite_origin_show_at_opening, "sprite_editor/origin_show_at_opening", Kind::BOOL, false, true},
      {S::sprite_origin_color, "sprite_editor/origin_color", Kind::COLOR, QString("#0000ff"),
       QString("#ff0000")},
      {S::tileset_zoom, "tileset_editor/zoom", Kind::DOUBLE, 2.0, 3.0},
      {S::tileset_grid_show_at_opening, "tileset_editor/grid_show_at_opening", Kind::BOOL, false, true},
      {S::tileset_grid_size, "tileset_editor/grid_size", Kind::SIZE, grid, QSize(24, 12)},
      {S::tileset_grid_style, "tileset_editor/grid_style", Kind::INT, 1, 2},
      {S::tileset_grid_color, "tileset_editor/grid_color", Kind::COLOR, QString("#000000"),
       QString("#123456")},
      {S::tileset_refactoring_change_pattern_id, "tileset_editor/refactoring_change_pattern_id", Kind::BOOL,
       true, false},
      {S::shader_preview_type, "shader_editor/preview_type", Kind::STRING, QString("picture"),
       QString("map")},
      {S::shader_preview_picture_file, "shader_editor/preview_picture_file", Kind::STRING, QString(),
       QString("/q/p.png")},
      {S::shader_preview_map_id, "shader_editor/preview_map_id", Kind::STRING, QString(), QString("first")},
      {S::shader_preview_sprite_id, "shader_editor/preview_sprite_id", Kind::STRING, QString(),
       QString("hero/tunic")},
      {S::shader_preview_sprite_animation, "shader_editor/preview_sprite_animation", Kind::STRING, QString(),
       QString("walking")},
      {S::shader_preview_sprite_direction, "shader_editor/preview_sprite_direction", Kind::INT, 0, 3},
  };
}

}  // namespace SettingsTable
}  // namespace VelmoraEditor
