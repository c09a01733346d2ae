/*
 * Reads and writes the editor's preferences through one QSettings store, with a table of defaults
 * and a table of numeric bounds consulted on reads. get_value falls back to the key's default
 * without storing it; the typed getters convert the result and, for numbers and sizes with bounds,
 * bring it within them. Both tables are function-local statics built on first use, and the
 * defaults gain the fixed-width font family only once a GUI application exists. Writes go to the
 * store unchecked, and colours travel as "#rrggbb" text.
 */
#include "core/editor_settings.h"

#include "core/grid_style.h"
#include "core/view_settings.h"

#include <QCoreApplication>
#include <QFontDatabase>
#include <QGuiApplication>

namespace VelmoraEditor {

const QString EditorSettings::theme = "theme";
const QString EditorSettings::working_directory = "working_directory";
// current_quest, last_author, last_license_data, last_license_script and last_text_searched have
// no entry in the defaults table, so reading them while unstored gives an invalid QVariant.
const QString EditorSettings::current_quest = "current_quest";
const QString EditorSettings::last_quests = "last_quests";
const QString EditorSettings::last_files = "last_files";
const QString EditorSettings::last_file = "last_file";
const QString EditorSettings::restore_last_files = "restore_last_files";
const QString EditorSettings::save_files_before_running = "save_files_before_running";
const QString EditorSettings::audio = "audio";
const QString EditorSettings::quest_size = "quest_size";
const QString EditorSettings::force_software_rendering = "force_software_rendering";
const QString EditorSettings::suspend_unfocused = "suspend_unfocused";
const QString EditorSettings::last_author = "last_author";
const QString EditorSettings::last_license_data = "last_license_data";
const QString EditorSettings::last_license_script = "last_license_script";
const QString EditorSettings::last_text_searched = "last_text_searched";
const QString EditorSettings::import_last_source_quest = "import_last_source_quest";
const QString EditorSettings::console_history = "console_history";
const QString EditorSettings::package_save_path = "package_dialog/save_path";

// The text before the slash makes QSettings keep these keys in a text_editor group, as the other
// prefixed keys are grouped by theirs.
const QString EditorSettings::font_family = "text_editor/font_family";
const QString EditorSettings::font_size = "text_editor/font_size";
const QString EditorSettings::tab_length = "text_editor/tab_length";
const QString EditorSettings::replace_tab_by_spaces = "text_editor/replace_tab_by_spaces";
const QString EditorSettings::external_text_editor_enabled = "text_editor/external_text_editor_enabled";
const QString EditorSettings::external_text_editor_cmd = "text_editor/external_text_editor_cmd";
// No default either: while unstored, get_value_bool on this key gives false.
const QString EditorSettings::create_scripts_with_default_code =
    "text_editor/create_scripts_with_default_code";

const QString EditorSettings::map_main_zoom = "map_editor/main_zoom";
const QString EditorSettings::map_grid_show_at_opening = "map_editor/grid_show_at_opening";
const QString EditorSettings::map_grid_size = "map_editor/grid_size";
const QString EditorSettings::map_grid_style = "map_editor/grid_style";
const QString EditorSettings::map_grid_color = "map_editor/grid_color";
const QString EditorSettings::map_tileset_zoom = "map_editor/tileset_zoom";

const QString EditorSettings::sprite_main_zoom = "sprite_editor/main_zoom";
const QString EditorSettings::sprite_grid_show_at_opening = "sprite_editor/grid_show_at_opening";
const QString EditorSettings::sprite_grid_size = "sprite_editor/grid_size";
const QString EditorSettings::sprite_grid_style = "sprite_editor/grid_style";
const QString EditorSettings::sprite_grid_color = "sprite_editor/grid_color";
const QString EditorSettings::sprite_auto_detect_grid = "sprite_editor/auto_detect_grid";
const QString EditorSettings::sprite_previewer_zoom = "sprite_editor/previewer_zoom";
const QString EditorSettings::sprite_origin_show_at_opening = "sprite_editor/origin_show_at_opening";
const QString EditorSettings::sprite_origin_color = "sprite_editor/origin_color";

const QString EditorSettings::tileset_zoom = "tileset_editor/zoom";
const QString EditorSettings::tileset_grid_show_at_opening = "tileset_editor/grid_show_at_opening";
const QString EditorSettings::tileset_grid_size = "tileset_editor/grid_size";
const QString EditorSettings::tileset_grid_style = "tileset_editor/grid_style";
const QString EditorSettings::tileset_grid_color = "tileset_editor/grid_color";
const QString EditorSettings::tileset_refactoring_change_pattern_id =
    "tileset_editor/refactoring_change_pattern_id";

const QString EditorSettings::shader_preview_type = "shader_editor/preview_type";
const QString EditorSettings::shader_preview_picture_file = "shader_editor/preview_picture_file";
const QString EditorSettings::shader_preview_map_id = "shader_editor/preview_map_id";
const QString EditorSettings::shader_preview_sprite_id = "shader_editor/preview_sprite_id";
const QString EditorSettings::shader_preview_sprite_animation = "shader_editor/preview_sprite_animation";
const QString EditorSettings::shader_preview_sprite_direction = "shader_editor/preview_sprite_direction";

namespace {

/** Every default but the font family, which needs the application object. */
QMap<QString, QVariant> make_constant_defaults() {
  using S = EditorSettings;
  // The three grid sizes share this 16 x 16 value, inside the 8 to 99999 bounds set below.
  const QSize grid_size(16, 16);
  // Colours stay as text here and in the store; get_value_color parses them.
  const QString black = "#000000";
  return {
      {S::theme, QString("automatic")},
      {S::working_directory, QString()},
      {S::last_quests, QStringList()},
      {S::last_files, QStringList()},
      {S::last_file, QString()},
      {S::restore_last_files, true},
      {S::save_files_before_running, QString("ask")},
      {S::audio, true},
      {S::quest_size, QSize(-1, -1)},
      {S::force_software_rendering, false},
      {S::suspend_unfocused, true},
      {S::import_last_source_quest, QString()},
      {S::console_history, QStringList()},
      {S::package_save_path, QString()},

      {S::font_size, 10},
      {S::tab_length, 2},
      {S::replace_tab_by_spaces, true},
      {S::external_text_editor_enabled, false},
      {S::external_text_editor_cmd, QString()},

      {S::map_main_zoom, 2.0},
      {S::map_grid_show_at_opening, false},
      {S::map_grid_size, grid_size},
      {S::map_grid_style, 1},
      {S::map_grid_color, black},
      {S::map_tileset_zoom, 2.0},

      {S::sprite_main_zoom, 2.0},
      {S::sprite_grid_show_at_opening, false},
      {S::sprite_grid_size, grid_size},
      {S::sprite_grid_style, 1},
      {S::sprite_grid_color, black},
      {S::sprite_auto_detect_grid, false},
      {S::sprite_previewer_zoom, 2.0},
      {S::sprite_origin_show_at_opening, false},
      {S::sprite_origin_color, QString("#0000ff")},

      {S::tileset_zoom, 2.0},
      {S::tileset_grid_show_at_opening, false},
      {S::tileset_grid_size, grid_size},
      {S::tileset_grid_style, 1},
      {S::tileset_grid_color, black},
      {S::tileset_refactoring_change_pattern_id, true},

      {S::shader_preview_type, QString("picture")},
      {S::shader_preview_picture_file, QString()},
      {S::shader_preview_map_id, QString()},
      {S::shader_preview_sprite_id, QString()},
      {S::shader_preview_sprite_animation, QString()},
      {S::shader_preview_sprite_direction, 0},
  };
}

/**
 * The family of the system's fixed-width font, or an empty string while there
 * is no GUI application: the font database needs one, and run mode never
 * makes one.
 */
QString fixed_font_family() {
  // qobject_cast yields nullptr both when no application object exists and when it is only a
  // QCoreApplication.
  if (qobject_cast<QGuiApplication*>(QCoreApplication::instance()) == nullptr) {
    return QString();
  }
  return QFontDatabase::systemFont(QFontDatabase::FixedFont).family();
}

}  // namespace

/**
 * The table is made on first use rather than at program start, so that the
 * font family can be asked from the font database once the application
 * object exists.
 */
const QMap<QString, QVariant>& EditorSettings::default_values() {
  // Not const: the font family is added to this same map on a later call.
  static QMap<QString, QVariant> values = make_constant_defaults();
  // Until a GUI application exists every call tries again; once the key is inserted the check
  // stops. Before that, get_value(font_family) falls back to the stored value or an invalid
  // QVariant.
  if (!values.contains(font_family)) {
    const QString family = fixed_font_family();
    if (!family.isEmpty()) {
      values.insert(font_family, family);
    }
  }
  return values;
}

/**
 * The bounds of the number settings: those of their fields in the settings
 * dialog (and in the shader tab for the preview's direction).
 */
const QMap<QString, Bounds>& EditorSettings::bounds_table() {
  using S = EditorSettings;
  // Built once on first call and never changed afterwards, unlike the defaults.
  static const QMap<QString, Bounds> bounds = [] {
    const Bounds grid_size{8, 99999};
    // The style range runs from PLAIN to INTERSECT_POINT as ints, so stored style numbers are read
    // within the enum's values.
    const Bounds grid_style{static_cast<int>(GridStyle::PLAIN), static_cast<int>(GridStyle::INTERSECT_POINT)};
    return QMap<QString, Bounds>{
        {S::quest_size, {-1, 99999}},  // -1 x -1: no size.
        {S::font_size, {4, 72}},
        {S::tab_length, {1, 9999}},
        {S::map_main_zoom, ViewSettings::zoom_bounds},
        {S::map_grid_size, grid_size},
        {S::map_grid_style, grid_style},
        {S::map_tileset_zoom, ViewSettings::zoom_bounds},
        {S::sprite_main_zoom, ViewSettings::zoom_bounds},
        {S::sprite_grid_size, grid_size},
        {S::sprite_grid_style, grid_style},
        {S::sprite_previewer_zoom, ViewSettings::zoom_bounds},
        {S::tileset_zoom, ViewSettings::zoom_bounds},
        {S::tileset_grid_size, grid_size},
        {S::tileset_grid_style, grid_style},
        {S::shader_preview_sprite_direction, {0, 999999}},
    };
  }();
  return bounds;
}

std::optional<Bounds> EditorSettings::get_bounds(const QString& key) {
  const QMap<QString, Bounds>& bounds = bounds_table();
  const auto it = bounds.constFind(key);
  // Keys outside the table, such as colours, strings and booleans, have no bounds.
  if (it == bounds.constEnd()) {
    return std::nullopt;
  }
  return it.value();
}

EditorSettings::EditorSettings() = default;

QVariant EditorSettings::get_value(const QString& key) const {
  const QMap<QString, QVariant>& defaults = default_values();
  const auto it = defaults.constFind(key);
  // Without a default, QSettings::value gives an invalid QVariant for a missing key; with one, the
  // default is only the returned fallback and nothing is written.
  if (it == defaults.constEnd()) {
    return settings.value(key);
  }
  return settings.value(key, it.value());
}

bool EditorSettings::get_value_bool(const QString& key) const {
  return get_value(key).toBool();
}

int EditorSettings::get_value_int(const QString& key) const {
  const std::optional<Bounds> bounds = get_bounds(key);
  if (!bounds) {
    // Unbounded keys convert as they are; text that is no number gives 0.
    return get_value(key).toInt();
  }
  // Read as a double: a number beyond the range of an int still takes the nearest bound.
  return bounds->apply_int(get_value(key).toDouble());
}

double EditorSettings::get_value_double(const QString& key) const {
  const std::optional<Bounds> bounds = get_bounds(key);
  // Unconvertible text reads as 0.0 before the bounds, if any, apply.
  const double value = get_value(key).toDouble();
  return bounds ? bounds->apply(value) : value;
}

QString EditorSettings::get_value_string(const QString& key) const {
  return get_value(key).toString();
}

QStringList EditorSettings::get_value_string_list(const QString& key) const {
  return get_value(key).toStringList();
}

QSize EditorSettings::get_value_size(const QString& key) const {
  const std::optional<Bounds> bounds = get_bounds(key);
  const QSize size = get_value(key).toSize();
  if (!bounds) {
    return size;
  }
  // A value that is no size converts to QSize(), which is -1 x -1; each side is then bounded on
  // its own, so quest_size keeps -1 x -1 while a grid size of -1 x -1 is brought up to 8 x 8.
  return QSize(bounds->apply_int(size.width()), bounds->apply_int(size.height()));
}

QColor EditorSettings::get_value_color(const QString& key) const {
  // A missing key without a default gives an empty string, and QColor::fromString returns an
  // invalid colour for it and for any text it cannot parse.
  return QColor::fromString(get_value(key).toString());
}

QVariant EditorSettings::get_default(const QString& key) const {
  // QMap::value gives an invalid QVariant for a key without a default; the default getters apply
  // no bounds.
  return default_values().value(key);
}

bool EditorSettings::get_default_bool(const QString& key) const {
  return get_default(key).toBool();
}

int EditorSettings::get_default_int(const QString& key) const {
  return get_default(key).toInt();
}

double EditorSettings::get_default_double(const QString& key) const {
  return get_default(key).toDouble();
}

QString EditorSettings::get_default_string(const QString& key) const {
  return get_default(key).toString();
}

QSize EditorSettings::get_default_size(const QString& key) const {
  return get_default(key).toSize();
}

QColor EditorSettings::get_default_color(const QString& key) const {
  return QColor::fromString(get_default(key).toString());
}

void EditorSettings::set_value(const QString& key, const QVariant& value) {
  // Stored as given, without bounds; the typed getters bound it when read back.
  settings.setValue(key, value);
}

void EditorSettings::set_value_color(const QString& key, const QColor& color) {
  // HexRgb drops alpha, so a translucent colour is read back opaque.
  settings.setValue(key, color.name(QColor::HexRgb));
}

void EditorSettings::restore_default() {
  const QMap<QString, QVariant>& defaults = default_values();
  // Walks the defaults in key order; keys without one, such as current_quest, keep their stored
  // value, and font_family is written only if the table has gained it by now.
  for (auto it = defaults.constBegin(); it != defaults.constEnd(); ++it) {
    settings.setValue(it.key(), it.value());
  }
}

}  // namespace VelmoraEditor
