#pragma once

#include "core/bounds.h"

#include <QColor>
#include <QMap>
#include <QSettings>
#include <QSize>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <optional>

namespace VelmoraEditor {

/**
 * \brief The editor's persistent settings.
 *
 * Make one where it is needed and let it go: every object addresses the same
 * store (named after the application's organisation and name) and sees the
 * others' writes at once. Reading a key that the store lacks gives the key's
 * default, without writing it.
 *
 * A number setting is read within the bounds of its settings field
 * (get_bounds()): a store edited by hand or written by another version can
 * hold anything, and the zooms, sizes and lengths read from it size the
 * views and the arithmetic that draws them. Stored values are left as they
 * are.
 */
class EditorSettings {
public:
  // General settings.
  static const QString theme;
  static const QString working_directory;
  static const QString current_quest;
  static const QString last_quests;
  static const QString last_files;
  static const QString last_file;
  static const QString restore_last_files;
  static const QString save_files_before_running;
  static const QString audio;
  static const QString quest_size;
  static const QString force_software_rendering;
  static const QString suspend_unfocused;
  static const QString last_author;
  static const QString last_license_data;
  static const QString last_license_script;
  static const QString last_text_searched;
  static const QString import_last_source_quest;
  static const QString console_history;
  static const QString package_save_path;

  // Text editor.
  static const QString font_family;
  static const QString font_size;
  static const QString tab_length;
  static const QString replace_tab_by_spaces;
  static const QString external_text_editor_enabled;
  static const QString external_text_editor_cmd;
  static const QString create_scripts_with_default_code;

  // Map editor.
  static const QString map_main_zoom;
  static const QString map_grid_show_at_opening;
  static const QString map_grid_size;
  static const QString map_grid_style;
  static const QString map_grid_color;
  static const QString map_tileset_zoom;

  // Sprite editor.
  static const QString sprite_main_zoom;
  static const QString sprite_grid_show_at_opening;
  static const QString sprite_grid_size;
  static const QString sprite_grid_style;
  static const QString sprite_grid_color;
  static const QString sprite_auto_detect_grid;
  static const QString sprite_previewer_zoom;
  static const QString sprite_origin_show_at_opening;
  static const QString sprite_origin_color;

  // Tileset editor.
  static const QString tileset_zoom;
  static const QString tileset_grid_show_at_opening;
  static const QString tileset_grid_size;
  static const QString tileset_grid_style;
  static const QString tileset_grid_color;
  static const QString tileset_refactoring_change_pattern_id;

  // Shader editor.
  static const QString shader_preview_type;
  static const QString shader_preview_picture_file;
  static const QString shader_preview_map_id;
  static const QString shader_preview_sprite_id;
  static const QString shader_preview_sprite_animation;
  static const QString shader_preview_sprite_direction;

  EditorSettings();

  /**
   * The range of a number setting (of a size: of each side), or nothing for a
   * setting that is no number or that the editor uses as it stands.
   */
  static std::optional<Bounds> get_bounds(const QString& key);

  /** The stored value, else the key's default, else an invalid QVariant. */
  QVariant get_value(const QString& key) const;
  bool get_value_bool(const QString& key) const;
  /** Within the key's bounds, if it has any; as are the double and the size. */
  int get_value_int(const QString& key) const;
  double get_value_double(const QString& key) const;
  QString get_value_string(const QString& key) const;
  QStringList get_value_string_list(const QString& key) const;
  QSize get_value_size(const QString& key) const;
  /** A colour is stored as its "#rrggbb" name. */
  QColor get_value_color(const QString& key) const;

  /** The key's default, or an invalid QVariant when it has none. */
  QVariant get_default(const QString& key) const;
  bool get_default_bool(const QString& key) const;
  int get_default_int(const QString& key) const;
  double get_default_double(const QString& key) const;
  QString get_default_string(const QString& key) const;
  QSize get_default_size(const QString& key) const;
  QColor get_default_color(const QString& key) const;

  void set_value(const QString& key, const QVariant& value);
  /** Stores the colour as its "#rrggbb" name. */
  void set_value_color(const QString& key, const QColor& color);

  /** Writes the default of every key that has one; the other keys stay as they are. */
  void restore_default();

private:
  static const QMap<QString, QVariant>& default_values();
  static const QMap<QString, Bounds>& bounds_table();

  QSettings settings;
};

}  // namespace VelmoraEditor
