/*
 * Declares the options dialog class. Its form widgets sit in one struct of pointers, its stored
 * values in an EditorSettings member, and its uncommitted edits in a map from setting key to
 * QVariant. Most slots come in update_ and change_ pairs, one pair per setting, grouped into
 * general, text editor, map, sprite and tileset blocks. Private helpers take a widget pointer and
 * a key string, so the zoom, grid style and color widgets that recur across the map, sprite and
 * tileset blocks each share one routine. The settings_changed signal is how other code learns that
 * the store now holds new values.
 */
#pragma once

#include "core/editor_settings.h"
#include "core/grid_style.h"
#include "editor_kit/enum_selector.h"

#include <QDialog>
#include <QMap>
#include <QString>
#include <QVariant>

// Forward declarations are enough here because the class only holds pointers to these widget
// types, so including their full headers can wait for the source file.
class QCheckBox;
class QComboBox;
class QDialogButtonBox;
class QFontComboBox;
class QGroupBox;
class QLineEdit;
class QPushButton;
class QSpinBox;
class QTabWidget;

namespace VelmoraEditor {

// These project widgets are only named here for the same reason: the form stores pointers to them
// and never needs their layout in this header.
class ColorChooser;
class PairSpinBox;

using GridStyleSelector = EnumSelector<GridStyle>;

/**
 * \brief The "Options" dialog: edits the settings that a user may change.
 *
 * Edits wait as pending values until Apply or OK writes them to the store;
 * Reset and Cancel drop them. A chosen theme is previewed on the application
 * style at once and taken back when the edit is dropped.
 */
class SettingsDialog : public QDialog {
  Q_OBJECT

public:
  // With the default null parent the dialog is a top-level window that no parent will delete.
  explicit SettingsDialog(QWidget* parent = nullptr);

  /** Appends the zoom factors, each with its scale as item data. */
  void initialize_zoom_field(QComboBox* field);

signals:
  /** The store holds new values: open editors should reload their settings. */
  void settings_changed();

public slots:
  // QDialog::accept and QDialog::reject both end in done() with Accepted or Rejected, so
  // overriding it lets one place see every way the dialog closes.
  void done(int result) override;
  void reset();
  void restore_default();
  void apply();
  void update();
  void update_buttons();
  void browse_working_directory();

  void update_theme();
  void change_theme();
  void update_working_directory();
  void change_working_directory();
  void update_restore_last_files();
  void change_restore_last_files();
  void update_save_files();
  void change_save_files();
  void update_audio();
  void change_audio();
  void update_quest_size();
  void change_quest_size();
  void update_force_software();
  void change_force_software();
  void update_suspend_unfocused();
  void change_suspend_unfocused();

  void update_font_family();
  void change_font_family();
  void update_font_size();
  void change_font_size();
  void update_tab_length();
  void change_tab_length();
  void update_replace_tab_by_spaces();
  void change_replace_tab_by_spaces();
  void update_external_editor_enabled();
  void change_external_editor_enabled();
  void update_external_editor_cmd();
  void change_external_editor_cmd();

  void update_map_main_zoom();
  void change_map_main_zoom();
  void update_map_grid_show_at_opening();
  void change_map_grid_show_at_opening();
  void update_map_grid_size();
  void change_map_grid_size();
  void update_map_grid_style();
  void change_map_grid_style();
  void update_map_grid_color();
  void change_map_grid_color();
  void update_map_tileset_zoom();
  void change_map_tileset_zoom();

  void update_sprite_main_zoom();
  void change_sprite_main_zoom();
  void update_sprite_grid_show_at_opening();
  void change_sprite_grid_show_at_opening();
  void update_sprite_grid_size();
  void change_sprite_grid_size();
  void update_sprite_grid_style();
  void change_sprite_grid_style();
  void update_sprite_grid_color();
  void change_sprite_grid_color();
  void update_sprite_auto_detect_grid();
  void change_sprite_auto_detect_grid();
  void update_sprite_previewer_zoom();
  void change_sprite_previewer_zoom();
  void update_sprite_origin_show_at_opening();
  void change_sprite_origin_show_at_opening();
  void update_sprite_origin_color();
  void change_sprite_origin_color();

  void update_tileset_zoom();
  void change_tileset_zoom();
  void update_tileset_grid_show_at_opening();
  void change_tileset_grid_show_at_opening();
  void update_tileset_grid_size();
  void change_tileset_grid_size();
  void update_tileset_grid_style();
  void change_tileset_grid_style();
  void update_tileset_grid_color();
  void change_tileset_grid_color();

private slots:
  void browse_external_editor();

private:
  /** The widgets of the form. */
  struct Form {
    // Every pointer starts as nullptr. The struct has no destructor of its own, so it never
    // deletes the widgets it points to.
    QTabWidget* tab_widget = nullptr;
    QDialogButtonBox* button_box = nullptr;

    QComboBox* theme_field = nullptr;
    QLineEdit* working_directory_field = nullptr;
    QPushButton* working_directory_button = nullptr;
    QCheckBox* restore_last_files_field = nullptr;
    QComboBox* save_files_field = nullptr;
    QCheckBox* audio_field = nullptr;
    // Two widgets, a check box and a two-value spin box, serve the single update_quest_size and
    // change_quest_size pair.
    QCheckBox* quest_size_check_box = nullptr;
    PairSpinBox* quest_size_field = nullptr;
    QCheckBox* force_software_rendering_field = nullptr;
    QCheckBox* suspend_unfocused_field = nullptr;

    QFontComboBox* font_family_field = nullptr;
    QSpinBox* font_size_field = nullptr;
    QSpinBox* tab_length_field = nullptr;
    QCheckBox* replace_tab_by_spaces = nullptr;
    QGroupBox* editor_group_box = nullptr;
    QLineEdit* editor_cmd_field = nullptr;
    QPushButton* editor_browse_button = nullptr;

    QComboBox* map_main_zoom_field = nullptr;
    QCheckBox* map_grid_show_at_opening_field = nullptr;
    PairSpinBox* map_grid_size_field = nullptr;
    GridStyleSelector* map_grid_style_field = nullptr;
    ColorChooser* map_grid_color_field = nullptr;
    QComboBox* map_tileset_zoom_field = nullptr;

    QComboBox* sprite_main_zoom_field = nullptr;
    QCheckBox* sprite_grid_show_at_opening_field = nullptr;
    PairSpinBox* sprite_grid_size_field = nullptr;
    GridStyleSelector* sprite_grid_style_field = nullptr;
    ColorChooser* sprite_grid_color_field = nullptr;
    QCheckBox* sprite_auto_detect_grid_field = nullptr;
    QComboBox* sprite_previewer_zoom_field = nullptr;
    QCheckBox* sprite_origin_show_at_opening_field = nullptr;
    ColorChooser* sprite_origin_color_field = nullptr;

    QComboBox* tileset_zoom_field = nullptr;
    QCheckBox* tileset_grid_show_at_opening_field = nullptr;
    PairSpinBox* tileset_grid_size_field = nullptr;
    GridStyleSelector* tileset_grid_style_field = nullptr;
    ColorChooser* tileset_grid_color_field = nullptr;
  };

  void setup_form();
  void connect_fields();
  // Takes the key as a QString so every change_ slot can route its value through one entry point
  // into the pending map.
  void record(const QString& key, const QVariant& value);
  void drop_pending_edits();

  // Each helper takes the widget and its key as arguments, so one body serves the map, sprite and
  // tileset versions. Only zoom has a change_ helper; grid style and color have update_ helpers
  // only.
  void update_zoom_field(QComboBox* field, const QString& key);
  void change_zoom_field(QComboBox* field, const QString& key);
  void update_grid_style_field(GridStyleSelector* field, const QString& key);
  void update_color_field(ColorChooser* field, const QString& key);

  Form ui;
  // Held by value, so each dialog instance owns its own EditorSettings object.
  EditorSettings settings;
  // A QMap keeps one value per key, so recording the same key twice keeps only the later value,
  // and iterating it visits keys in sorted order.
  QMap<QString, QVariant> edited_settings;
};

}  // namespace VelmoraEditor
