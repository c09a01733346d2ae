#pragma once

#include "map/entities/entity_model.h"
#include "map/entity_index.h"

#include <QDialog>
#include <QHash>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <functional>
#include <initializer_list>

class QCheckBox;
class QComboBox;
class QDialogButtonBox;
class QFormLayout;
class QHBoxLayout;
class QLabel;
class QLayout;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QRegularExpressionValidator;
class QSpinBox;
class QTreeWidget;
class QTreeWidgetItem;
class QValidator;
class QVBoxLayout;

namespace VelmoraEditor {

class EntitySelector;
class MapModel;
class PairSpinBox;
class PatternChooser;
class Quest;
class ResourceSelector;
class SoundChooser;

/**
 * \brief The modal dialog that edits every property of one entity of a map.
 *
 * The dialog reads the entity on the map and, when asked, writes its widgets
 * into a fresh copy of it (get_entity_after()): the map editor turns that copy
 * into an undo command. The map itself is never changed, except for the
 * update-teletransporters flag of a destination, which is no map data.
 *
 * A row whose property the entity's type lacks is hidden. The copy receives
 * only what the user changed: a row left as it opened writes nothing, so that
 * OK without changes gives back the entity exactly as it was, also where a
 * row cannot show the stored value as it is (a resource that the quest no
 * longer lists, an unknown name, a value outside a spin box's range). Such a
 * value is shown as an extra entry of its selector.
 *
 * Errors met while the rows are filled (a tileset that cannot be opened...)
 * are shown in one error box once the rows are filled; the other rows work.
 */
class EditEntityDialog : public QDialog {
  Q_OBJECT

public:
  EditEntityDialog(EntityModel& entity_before, QWidget* parent = nullptr);
  ~EditEntityDialog() override;

  Quest& get_quest() const;
  MapModel& get_map() const;
  EntityModel& get_entity_before() const;
  EntityIndex get_entity_index() const;
  /**
   * \brief A new copy of the entity, off the map, with the dialog's values;
   * owned by the caller. Each call makes a new copy.
   * \throws EditorException when the entity is no longer on its map.
   */
  EntityModelPtr get_entity_after();

  /** Whether a row of the user property table has exactly this key. */
  bool user_property_exists(const QString& key) const;

public slots:
  void width_changed(int width);
  void height_changed(int height);
  void direction_changed();
  void add_user_property_requested();
  void change_user_property_key_requested();
  void delete_user_property_requested();
  void move_up_user_property_requested();
  void move_down_user_property_requested();
  void user_property_double_clicked(QTreeWidgetItem* item, int column);
  void update_user_property_buttons();

private:
  struct SimpleBooleanField {
    QString key;
    QString label_text;
    QString check_box_text;
    QCheckBox* check_box = nullptr;
    QWidget* insert_before = nullptr;
  };

  struct SimpleIntegerField {
    QString key;
    QString label_text;
    int minimum = 0;
    int step = 1;
    QSpinBox* spin_box = nullptr;
    QWidget* insert_before = nullptr;
  };

  struct SimpleStringField {
    QString key;
    QString label_text;
    QCheckBox* check_box = nullptr;
    QLineEdit* line_edit = nullptr;
    QValidator* validator = nullptr;
    QWidget* insert_before = nullptr;
  };

  // The form.
  void build_form();
  void set_form_texts();

  // Frame.
  void initialize();
  void apply();
  /** Runs one row's step; an error is kept for the error box instead of leaving the dialog half-built. */
  void run_row_step(const std::function<void()>& step);
  /** Shows an error of a slot or handler; never lets it leave. */
  void run_handler(const std::function<void()>& handler);
  void update_size_constraints();
  void remove_field(QWidget* label, QWidget* field);
  void initialize_possibly_optional_field(const QString& key, QLayout* label_layout, QWidget* label,
                                          QCheckBox* check_box, QWidget* field);
  static QRegularExpressionValidator* create_name_validator();
  static QRegularExpressionValidator* create_dialog_id_validator();
  static QRegularExpressionValidator* create_savegame_variable_validator();

  /** The field's value for an optional field that the user turned off: the type's default. */
  QVariant get_field_default(const QString& key) const;
  /** The state of the widgets when the rows were filled, to tell which rows the user changed. */
  void remember_initial_states();
  bool is_changed(std::initializer_list<const QWidget*> widgets) const;
  /**
   * Selects an id in a resource selector; an id that the selector does not
   * list is added as an extra entry, so that it is shown and kept.
   */
  void select_or_add(ResourceSelector& selector, const QString& id);

  // Rows (field rows).
  void initialize_simple_booleans();
  void initialize_simple_integers();
  void initialize_simple_strings();
  void initialize_breed();
  void initialize_damage_on_enemies();
  void initialize_destination();
  void initialize_destination_map();
  void initialize_direction();
  void initialize_enabled_at_start();
  void initialize_font();
  void initialize_ground();
  void initialize_layer();
  void initialize_max_moves();
  void initialize_model();
  void initialize_name();
  void initialize_origin();
  void initialize_savegame_variable();
  void initialize_size();
  void initialize_sound();
  void initialize_sprite();
  void initialize_tiled();
  void initialize_starting_location_mode();
  void initialize_subtype();
  void initialize_transition();
  void initialize_type();
  void initialize_weight();
  void initialize_xy();

  void apply_simple_booleans();
  void apply_simple_integers();
  void apply_simple_strings();
  void apply_breed();
  void apply_damage_on_enemies();
  void apply_destination();
  void apply_destination_map();
  void apply_direction();
  void apply_enabled_at_start();
  void apply_font();
  void apply_ground();
  void apply_layer();
  void apply_max_moves();
  void apply_model();
  void apply_name();
  void apply_origin();
  void apply_savegame_variable();
  void apply_size();
  void apply_sound();
  void apply_sprite();
  void apply_tiled();
  void apply_starting_location_mode();
  void apply_subtype();
  void apply_transition();
  void apply_type();
  void apply_weight();
  void apply_xy();
  QString get_sound_key() const;

  // Rows (choices).
  void initialize_opening_method();
  void apply_opening_method();
  void hide_unexisting_opening_methods();
  QMap<QString, QRadioButton*> get_opening_method_radio_buttons() const;
  QRadioButton* get_opening_method_radio_button(const QString& name) const;
  QString get_selected_opening_method() const;
  void initialize_behavior();
  void apply_behavior();
  void initialize_treasure();
  void apply_treasure();
  void initialize_pattern();
  void apply_pattern();
  void initialize_tileset();
  void apply_tileset();
  void update_pattern_chooser_tileset();

  // User properties.
  void initialize_user_properties();
  void apply_user_properties();

  EntityModel& entity_before;
  EntityModelPtr entity_after;
  ResizeMode resize_mode;
  QList<SimpleBooleanField> simple_boolean_fields;
  QList<SimpleIntegerField> simple_integer_fields;
  QList<SimpleStringField> simple_string_fields;
  QHash<const QWidget*, QVariant> initial_states;
  QStringList row_errors;

  // The form's widgets, by their object names.
  QVBoxLayout* verticalLayout_3 = nullptr;
  QFormLayout* form_layout = nullptr;
  QDialogButtonBox* button_box = nullptr;
  QLabel* type_label = nullptr;
  QLabel* type_field = nullptr;
  QLabel* name_label = nullptr;
  QVBoxLayout* name_layout = nullptr;
  QLineEdit* name_field = nullptr;
  QCheckBox* name_update_teletransporters_check_box = nullptr;
  QLabel* layer_label = nullptr;
  QWidget* layer_layout = nullptr;
  QSpinBox* layer_field = nullptr;
  QLabel* position_label = nullptr;
  PairSpinBox* xy_field = nullptr;
  QLabel* size_label = nullptr;
  PairSpinBox* size_field = nullptr;
  QLabel* origin_label = nullptr;
  PairSpinBox* origin_field = nullptr;
  QLabel* direction_label = nullptr;
  QWidget* direction_layout = nullptr;
  QComboBox* direction_field = nullptr;
  QWidget* sprite_label_check_box = nullptr;
  QHBoxLayout* horizontalLayout_2 = nullptr;
  QLabel* sprite_label = nullptr;
  QCheckBox* sprite_check_box = nullptr;
  QWidget* sprite_layout = nullptr;
  ResourceSelector* sprite_field = nullptr;
  QCheckBox* tiled_field = nullptr;
  QLabel* subtype_label = nullptr;
  QComboBox* subtype_field = nullptr;
  QLabel* breed_label = nullptr;
  ResourceSelector* breed_field = nullptr;
  QCheckBox* model_check_box = nullptr;
  ResourceSelector* model_field = nullptr;
  QCheckBox* savegame_variable_check_box = nullptr;
  QWidget* savegame_variable_layout = nullptr;
  QLabel* savegame_variable_label = nullptr;
  QLineEdit* savegame_variable_field = nullptr;
  QLabel* treasure_label = nullptr;
  QWidget* treasure_layout = nullptr;
  ResourceSelector* treasure_name_field = nullptr;
  QLabel* treasure_variant_label = nullptr;
  QSpinBox* treasure_variant_field = nullptr;
  QCheckBox* save_treasure_check_box = nullptr;
  QLabel* treasure_savegame_variable_label = nullptr;
  QLineEdit* treasure_savegame_variable_field = nullptr;
  QLabel* font_label = nullptr;
  ResourceSelector* font_field = nullptr;
  QCheckBox* sound_check_box = nullptr;
  SoundChooser* sound_field = nullptr;
  QLabel* transition_label = nullptr;
  QComboBox* transition_field = nullptr;
  QLabel* destination_map_label = nullptr;
  ResourceSelector* destination_map_field = nullptr;
  QLabel* destination_label = nullptr;
  EntitySelector* destination_field = nullptr;
  QCheckBox* weight_check_box = nullptr;
  QWidget* weight_layout = nullptr;
  QLabel* weight_label = nullptr;
  QSpinBox* weight_field = nullptr;
  QCheckBox* damage_on_enemies_check_box = nullptr;
  QWidget* damage_on_enemies_layout = nullptr;
  QLabel* damage_on_enemies_label = nullptr;
  QSpinBox* damage_on_enemies_field = nullptr;
  QCheckBox* ground_check_box = nullptr;
  QComboBox* ground_field = nullptr;
  QWidget* max_moves_layout = nullptr;
  QCheckBox* max_moves_check_box = nullptr;
  QSpinBox* max_moves_field = nullptr;
  QLabel* opening_method_label = nullptr;
  QWidget* opening_method_layout = nullptr;
  QVBoxLayout* opening_method_box = nullptr;
  QRadioButton* opening_method_none_radio = nullptr;
  QRadioButton* opening_method_interaction_radio = nullptr;
  QHBoxLayout* opening_condition_savegame_variable_layout = nullptr;
  QRadioButton* opening_method_savegame_variable_radio = nullptr;
  QLineEdit* opening_condition_savegame_variable_field = nullptr;
  QHBoxLayout* opening_condition_savegame_variable_consumed_layout = nullptr;
  QCheckBox* opening_condition_savegame_variable_consumed_check_box = nullptr;
  QHBoxLayout* opening_condition_item_layout = nullptr;
  QRadioButton* opening_method_item_radio = nullptr;
  ResourceSelector* opening_condition_item_field = nullptr;
  QHBoxLayout* opening_condition_item_consumed_layout = nullptr;
  QCheckBox* opening_condition_item_consumed_check_box = nullptr;
  QRadioButton* opening_method_explosion_radio = nullptr;
  QLabel* behavior_label = nullptr;
  QWidget* behavior_layout = nullptr;
  QRadioButton* behavior_dialog_radio = nullptr;
  QLineEdit* behavior_dialog_field = nullptr;
  QRadioButton* behavior_map_radio = nullptr;
  QRadioButton* behavior_item_radio = nullptr;
  ResourceSelector* behavior_item_field = nullptr;
  QLabel* starting_location_mode_label = nullptr;
  QComboBox* starting_location_mode_field = nullptr;
  QLabel* pattern_label = nullptr;
  PatternChooser* pattern_field = nullptr;
  QLabel* tileset_label = nullptr;
  QWidget* tileset_layout = nullptr;
  QRadioButton* tileset_from_map_radio = nullptr;
  QRadioButton* tileset_other_radio = nullptr;
  ResourceSelector* tileset_field = nullptr;
  QLabel* enabled_at_start_label = nullptr;
  QCheckBox* enabled_at_start_field = nullptr;
  QLabel* user_properties_label = nullptr;
  QHBoxLayout* custom_properties_layout = nullptr;
  QTreeWidget* user_properties_table = nullptr;
  QVBoxLayout* user_properties_buttons_layout = nullptr;
  QPushButton* add_property_button = nullptr;
  QPushButton* change_property_key_button = nullptr;
  QPushButton* delete_property_button = nullptr;
  QPushButton* move_property_up_button = nullptr;
  QPushButton* move_property_down_button = nullptr;
};

}  // namespace VelmoraEditor
