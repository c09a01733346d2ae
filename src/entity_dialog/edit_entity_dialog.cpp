// The frame of the entity dialog: the form, the order of the rows, and what
// the rows share (removal, optional fields, validators, sizes, direction).
#include "entity_dialog/edit_entity_dialog.h"
#include "core/editor_exception.h"
#include "core/quest.h"
#include "editor_kit/editor_style.h"
#include "editor_kit/enum_selector.h"
#include "editor_kit/gui_tools.h"
#include "editor_kit/pair_spin_box.h"
#include "entity_dialog/entity_selector.h"
#include "entity_dialog/sound_chooser.h"
#include "map/map_enum_traits.h"
#include "map/map_model.h"
#include "models/tile_pattern_enum_traits.h"
#include "tileset_editor/pattern_chooser.h"
#include "workspace/resource_selector.h"

#include <velmora/entity_fields.h>

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QRegularExpressionValidator>
#include <QSpacerItem>
#include <QSpinBox>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <exception>

namespace VelmoraEditor {

namespace {

/** A widget of the form, with its object name. */
template <typename W>
W* make(const char* name, QWidget* parent) {
  // Created with its parent, so the widget is deleted with the dialog; the object name matters,
  // since initialize_possibly_optional_field derives a replacing label's name from a check box's
  // name.
  auto* widget = new W(parent);
  widget->setObjectName(name);
  return widget;
}

template <typename L>
L* make_layout(const char* name, QWidget* parent = nullptr) {
  // With no parent the layout stays unattached until another layout takes it; with a parent widget
  // it becomes that widget's layout.
  auto* layout = new L(parent);
  layout->setObjectName(name);
  // Zero margins so that rows built from nested layouts line up with the single-widget rows of the
  // form.
  layout->setContentsMargins(0, 0, 0, 0);
  return layout;
}

QSpacerItem* stretch() {
  // Expands only horizontally: placed after a field, it pushes the field to the left and lets the
  // row take the form's whole width.
  return new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum);
}

QWidget* indent() {
  // Created without a parent and reparented when added to a layout; its fixed 32-pixel width
  // offsets the check box that follows it under the text of the radio button above.
  auto* widget = new QWidget();
  widget->setFixedWidth(32);
  return widget;
}

}  // namespace

// resize_mode starts from the entity as it is; direction_changed later replaces it with that of a
// clone whose direction was changed.
EditEntityDialog::EditEntityDialog(EntityModel& entity_before, QWidget* parent) :
  QDialog(parent),
  entity_before(entity_before),
  resize_mode(entity_before.get_resize_mode()) {
  // Order matters: the texts and icon colours need the built widgets, and initialize() needs both,
  // since its last part records every widget's state as the baseline for is_changed.
  build_form();
  set_form_texts();
  for (QPushButton* button : { add_property_button, change_property_key_button, delete_property_button,
                               move_property_up_button, move_property_down_button }) {
    StyleKit::QlementineStyle::setAutoIconColor(button, StyleKit::AutoIconColor::ForegroundColor);
  }
  initialize();
}

EditEntityDialog::~EditEntityDialog() = default;

void EditEntityDialog::build_form() {
  // The dialog's own layout: the form on top, an expanding spacer, then the button box at the
  // bottom.
  verticalLayout_3 = new QVBoxLayout(this);
  verticalLayout_3->setObjectName("verticalLayout_3");
  form_layout = new QFormLayout();
  form_layout->setObjectName("form_layout");
  // Labels stay beside their fields at every dialog width instead of moving above them.
  form_layout->setRowWrapPolicy(QFormLayout::DontWrapRows);
  form_layout->setContentsMargins(0, 0, 0, 0);
  verticalLayout_3->addLayout(form_layout);
  // Takes the spare height when the dialog is taller than the form, so the rows stay at the top
  // and the buttons at the bottom.
  verticalLayout_3->addItem(new QSpacerItem(20, 0, QSizePolicy::Minimum, QSizePolicy::Expanding));
  button_box = make<QDialogButtonBox>("button_box", this);
  button_box->setOrientation(Qt::Horizontal);
  button_box->setStandardButtons(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
  verticalLayout_3->addWidget(button_box);
  // OK and Cancel only close the dialog; the form is read only when get_entity_after() is called.
  connect(button_box, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(button_box, &QDialogButtonBox::rejected, this, &QDialog::reject);

  // 0: type.
  type_label = make<QLabel>("type_label", this);
  type_field = make<QLabel>("type_field", this);
  QFont bold = type_field->font();
  bold.setBold(true);
  type_field->setFont(bold);
  type_field->setMinimumHeight(24);
  form_layout->addRow(type_label, type_field);

  // 1: name.
  name_label = make<QLabel>("name_label", this);
  name_layout = make_layout<QVBoxLayout>("name_layout");
  name_field = make<QLineEdit>("name_field", this);
  name_update_teletransporters_check_box = make<QCheckBox>("name_update_teletransporters_check_box", this);
  // Checked by default, so a rename also updates the teletransporters unless the user unchecks it.
  name_update_teletransporters_check_box->setChecked(true);
  name_layout->addWidget(name_field);
  name_layout->addWidget(name_update_teletransporters_check_box);
  form_layout->addRow(name_label, name_layout);

  // 2: layer.
  layer_label = make<QLabel>("layer_label", this);
  layer_layout = make<QWidget>("layer_layout", this);
  auto* horizontalLayout_6 = make_layout<QHBoxLayout>("horizontalLayout_6", layer_layout);
  layer_field = make<QSpinBox>("layer_field", layer_layout);
  layer_field->setMinimumWidth(70);
  layer_field->setRange(-9999, 9999);
  horizontalLayout_6->addWidget(layer_field);
  horizontalLayout_6->addItem(stretch());
  form_layout->addRow(layer_label, layer_layout);

  // 3 to 5: position, size, origin.
  position_label = make<QLabel>("position_label", this);
  xy_field = make<PairSpinBox>("xy_field", this);
  form_layout->addRow(position_label, xy_field);
  size_label = make<QLabel>("size_label", this);
  size_field = make<PairSpinBox>("size_field", this);
  form_layout->addRow(size_label, size_field);
  origin_label = make<QLabel>("origin_label", this);
  origin_field = make<PairSpinBox>("origin_field", this);
  form_layout->addRow(origin_label, origin_field);

  // 6: direction.
  direction_label = make<QLabel>("direction_label", this);
  direction_layout = make<QWidget>("direction_layout", this);
  auto* layout_4 = make_layout<QHBoxLayout>("layout_4", direction_layout);
  direction_field = make<QComboBox>("direction_field", direction_layout);
  layout_4->addWidget(direction_field);
  layout_4->addItem(stretch());
  form_layout->addRow(direction_label, direction_layout);

  // 7: sprite, with its check box or its plain label.
  sprite_label_check_box = make<QWidget>("sprite_label_check_box", this);
  horizontalLayout_2 = make_layout<QHBoxLayout>("horizontalLayout_2", sprite_label_check_box);
  sprite_label = make<QLabel>("sprite_label", sprite_label_check_box);
  sprite_check_box = make<QCheckBox>("sprite_check_box", sprite_label_check_box);
  horizontalLayout_2->addWidget(sprite_label);
  horizontalLayout_2->addWidget(sprite_check_box);
  sprite_layout = make<QWidget>("sprite_layout", this);
  auto* sprite_box = make_layout<QVBoxLayout>("sprite_box", sprite_layout);
  sprite_field = make<ResourceSelector>("sprite_field", sprite_layout);
  tiled_field = make<QCheckBox>("tiled_field", sprite_layout);
  sprite_box->addWidget(sprite_field);
  sprite_box->addWidget(tiled_field);
  form_layout->addRow(sprite_label_check_box, sprite_layout);

  // 8 to 10: subtype, breed, custom entity script.
  subtype_label = make<QLabel>("subtype_label", this);
  subtype_field = make<QComboBox>("subtype_field", this);
  form_layout->addRow(subtype_label, subtype_field);
  breed_label = make<QLabel>("breed_label", this);
  breed_field = make<ResourceSelector>("breed_field", this);
  form_layout->addRow(breed_label, breed_field);
  // The check box itself is this row's label; for a mandatory field it is replaced by a plain
  // label with the same text.
  model_check_box = make<QCheckBox>("model_check_box", this);
  model_field = make<ResourceSelector>("model_field", this);
  form_layout->addRow(model_check_box, model_field);

  // 11: savegame variable.
  savegame_variable_check_box = make<QCheckBox>("savegame_variable_check_box", this);
  savegame_variable_layout = make<QWidget>("savegame_variable_layout", this);
  auto* horizontalLayout = make_layout<QHBoxLayout>("horizontalLayout", savegame_variable_layout);
  savegame_variable_label = make<QLabel>("savegame_variable_label", savegame_variable_layout);
  savegame_variable_field = make<QLineEdit>("savegame_variable_field", savegame_variable_layout);
  horizontalLayout->addWidget(savegame_variable_label);
  horizontalLayout->addWidget(savegame_variable_field);
  form_layout->addRow(savegame_variable_check_box, savegame_variable_layout);

  // 12: treasure.
  treasure_label = make<QLabel>("treasure_label", this);
  treasure_layout = make<QWidget>("treasure_layout", this);
  auto* layout_3 = make_layout<QVBoxLayout>("layout_3", treasure_layout);
  treasure_name_field = make<ResourceSelector>("treasure_name_field", treasure_layout);
  layout_3->addWidget(treasure_name_field);
  auto* horizontal_layout_3 = make_layout<QHBoxLayout>("horizontal_layout_3");
  treasure_variant_label = make<QLabel>("treasure_variant_label", treasure_layout);
  treasure_variant_field = make<QSpinBox>("treasure_variant_field", treasure_layout);
  treasure_variant_field->setMinimumWidth(70);
  // A variant starts at 1; 0 is not accepted.
  treasure_variant_field->setRange(1, 999);
  horizontal_layout_3->addWidget(treasure_variant_label);
  horizontal_layout_3->addWidget(treasure_variant_field);
  horizontal_layout_3->addItem(stretch());
  layout_3->addLayout(horizontal_layout_3);
  auto* horizontal_layout_4 = make_layout<QHBoxLayout>("horizontal_layout_4");
  save_treasure_check_box = make<QCheckBox>("save_treasure_check_box", treasure_layout);
  treasure_savegame_variable_label = make<QLabel>("treasure_savegame_variable_label", treasure_layout);
  treasure_savegame_variable_field = make<QLineEdit>("treasure_savegame_variable_field", treasure_layout);
  treasure_savegame_variable_field->setMinimumWidth(180);
  horizontal_layout_4->addWidget(save_treasure_check_box);
  horizontal_layout_4->addWidget(treasure_savegame_variable_label);
  horizontal_layout_4->addWidget(treasure_savegame_variable_field);
  layout_3->addLayout(horizontal_layout_4);
  form_layout->addRow(treasure_label, treasure_layout);

  // 13 to 17: font, sound, transition, destination map, destination.
  font_label = make<QLabel>("font_label", this);
  font_field = make<ResourceSelector>("font_field", this);
  form_layout->addRow(font_label, font_field);
  sound_check_box = make<QCheckBox>("sound_check_box", this);
  sound_field = make<SoundChooser>("sound_field", this);
  form_layout->addRow(sound_check_box, sound_field);
  transition_label = make<QLabel>("transition_label", this);
  transition_field = make<EnumSelector<Velmora::Transition::Style>>("transition_field", this);
  form_layout->addRow(transition_label, transition_field);
  destination_map_label = make<QLabel>("destination_map_label", this);
  destination_map_field = make<ResourceSelector>("destination_map_field", this);
  form_layout->addRow(destination_map_label, destination_map_field);
  destination_label = make<QLabel>("destination_label", this);
  destination_field = make<EntitySelector>("destination_field", this);
  form_layout->addRow(destination_label, destination_field);

  // 18, 19: weight, damage on enemies.
  weight_check_box = make<QCheckBox>("weight_check_box", this);
  weight_layout = make<QWidget>("weight_layout", this);
  auto* horizontalLayout_3 = make_layout<QHBoxLayout>("horizontalLayout_3", weight_layout);
  weight_label = make<QLabel>("weight_label", weight_layout);
  weight_field = make<QSpinBox>("weight_field", weight_layout);
  weight_field->setMaximumWidth(70);
  weight_field->setRange(0, 999999);
  horizontalLayout_3->addWidget(weight_label);
  horizontalLayout_3->addWidget(weight_field);
  horizontalLayout_3->addItem(stretch());
  form_layout->addRow(weight_check_box, weight_layout);
  damage_on_enemies_check_box = make<QCheckBox>("damage_on_enemies_check_box", this);
  damage_on_enemies_layout = make<QWidget>("damage_on_enemies_layout", this);
  auto* horizontalLayout_4 = make_layout<QHBoxLayout>("horizontalLayout_4", damage_on_enemies_layout);
  damage_on_enemies_label = make<QLabel>("damage_on_enemies_label", damage_on_enemies_layout);
  damage_on_enemies_field = make<QSpinBox>("damage_on_enemies_field", damage_on_enemies_layout);
  damage_on_enemies_field->setMaximumWidth(70);
  // The damage starts at 1, while the weight above accepts 0.
  damage_on_enemies_field->setRange(1, 999999);
  horizontalLayout_4->addWidget(damage_on_enemies_label);
  horizontalLayout_4->addWidget(damage_on_enemies_field);
  horizontalLayout_4->addItem(stretch());
  form_layout->addRow(damage_on_enemies_check_box, damage_on_enemies_layout);

  // 20, 21: ground, maximum moves.
  ground_check_box = make<QCheckBox>("ground_check_box", this);
  ground_field = make<EnumSelector<Velmora::Ground>>("ground_field", this);
  form_layout->addRow(ground_check_box, ground_field);
  max_moves_layout = make<QWidget>("max_moves_layout", this);
  // A fixed height keeps this row from growing when the dialog is stretched.
  max_moves_layout->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
  auto* horizontalLayout_7 = make_layout<QHBoxLayout>("horizontalLayout_7", max_moves_layout);
  max_moves_check_box = make<QCheckBox>("max_moves_check_box", max_moves_layout);
  max_moves_field = make<QSpinBox>("max_moves_field", max_moves_layout);
  max_moves_field->setMaximumWidth(70);
  max_moves_field->setRange(0, 999999);
  horizontalLayout_7->addWidget(max_moves_check_box);
  horizontalLayout_7->addWidget(max_moves_field);
  horizontalLayout_7->addItem(new QSpacerItem(184, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
  // No label cell: the check box and its value sit together in the field column of this row.
  form_layout->addRow(static_cast<QWidget*>(nullptr), max_moves_layout);

  // 22: opening method.
  opening_method_label = make<QLabel>("opening_method_label", this);
  opening_method_layout = make<QWidget>("opening_method_layout", this);
  opening_method_box = make_layout<QVBoxLayout>("verticalLayout", opening_method_layout);
  opening_method_none_radio = make<QRadioButton>("opening_method_none_radio", opening_method_layout);
  opening_method_interaction_radio = make<QRadioButton>("opening_method_interaction_radio", opening_method_layout);
  opening_method_box->addWidget(opening_method_none_radio);
  opening_method_box->addWidget(opening_method_interaction_radio);
  opening_condition_savegame_variable_layout = make_layout<QHBoxLayout>("opening_condition_savegame_variable_layout");
  opening_method_savegame_variable_radio =
      make<QRadioButton>("opening_method_savegame_variable_radio", opening_method_layout);
  opening_condition_savegame_variable_field =
      make<QLineEdit>("opening_condition_savegame_variable_field", opening_method_layout);
  opening_condition_savegame_variable_field->setMinimumWidth(180);
  opening_condition_savegame_variable_layout->addWidget(opening_method_savegame_variable_radio);
  opening_condition_savegame_variable_layout->addWidget(opening_condition_savegame_variable_field);
  opening_method_box->addLayout(opening_condition_savegame_variable_layout);
  opening_condition_savegame_variable_consumed_layout =
      make_layout<QHBoxLayout>("opening_condition_savegame_variable_consumed_layout");
  // Zero spacing, so the indent widget alone decides where the consumed check box starts.
  opening_condition_savegame_variable_consumed_layout->setSpacing(0);
  opening_condition_savegame_variable_consumed_check_box =
      make<QCheckBox>("opening_condition_savegame_variable_consumed_check_box", opening_method_layout);
  // Indented under the savegame variable radio button, the opening method this check box belongs
  // to.
  opening_condition_savegame_variable_consumed_layout->addWidget(indent());
  opening_condition_savegame_variable_consumed_layout->addWidget(opening_condition_savegame_variable_consumed_check_box);
  opening_method_box->addLayout(opening_condition_savegame_variable_consumed_layout);
  opening_condition_item_layout = make_layout<QHBoxLayout>("opening_condition_item_layout");
  opening_method_item_radio = make<QRadioButton>("opening_method_item_radio", opening_method_layout);
  opening_condition_item_field = make<ResourceSelector>("opening_condition_item_field", opening_method_layout);
  opening_condition_item_field->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  opening_condition_item_layout->addWidget(opening_method_item_radio);
  opening_condition_item_layout->addWidget(opening_condition_item_field);
  opening_method_box->addLayout(opening_condition_item_layout);
  opening_condition_item_consumed_layout = make_layout<QHBoxLayout>("opening_condition_item_consumed_layout");
  opening_condition_item_consumed_layout->setSpacing(0);
  opening_condition_item_consumed_check_box =
      make<QCheckBox>("opening_condition_item_consumed_check_box", opening_method_layout);
  // Same indent as the savegame variable's consumed check box, here under the item radio button.
  opening_condition_item_consumed_layout->addWidget(indent());
  opening_condition_item_consumed_layout->addWidget(opening_condition_item_consumed_check_box);
  opening_method_box->addLayout(opening_condition_item_consumed_layout);
  opening_method_explosion_radio = make<QRadioButton>("opening_method_explosion_radio", opening_method_layout);
  opening_method_box->addWidget(opening_method_explosion_radio);
  form_layout->addRow(opening_method_label, opening_method_layout);

  // 23: behavior.
  behavior_label = make<QLabel>("behavior_label", this);
  behavior_layout = make<QWidget>("behavior_layout", this);
  auto* layout_5 = make_layout<QVBoxLayout>("layout_5", behavior_layout);
  auto* behavior_dialog_layout = make_layout<QHBoxLayout>("behavior_dialog_layout");
  behavior_dialog_radio = make<QRadioButton>("behavior_dialog_radio", behavior_layout);
  behavior_dialog_field = make<QLineEdit>("behavior_dialog_field", behavior_layout);
  behavior_dialog_layout->addWidget(behavior_dialog_radio);
  behavior_dialog_layout->addWidget(behavior_dialog_field);
  layout_5->addLayout(behavior_dialog_layout);
  behavior_map_radio = make<QRadioButton>("behavior_map_radio", behavior_layout);
  layout_5->addWidget(behavior_map_radio);
  auto* behavior_item_layout = make_layout<QHBoxLayout>("behavior_item_layout");
  behavior_item_radio = make<QRadioButton>("behavior_item_radio", behavior_layout);
  behavior_item_field = make<ResourceSelector>("behavior_item_field", behavior_layout);
  behavior_item_field->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  behavior_item_layout->addWidget(behavior_item_radio);
  behavior_item_layout->addWidget(behavior_item_field);
  layout_5->addLayout(behavior_item_layout);
  form_layout->addRow(behavior_label, behavior_layout);

  // 24 to 26: starting location mode, pattern, tileset.
  starting_location_mode_label = make<QLabel>("starting_location_mode_label", this);
  starting_location_mode_field =
      make<EnumSelector<Velmora::StartingLocationMode>>("starting_location_mode_field", this);
  form_layout->addRow(starting_location_mode_label, starting_location_mode_field);
  pattern_label = make<QLabel>("pattern_label", this);
  pattern_field = make<PatternChooser>("pattern_field", this);
  form_layout->addRow(pattern_label, pattern_field);
  tileset_label = make<QLabel>("tileset_label", this);
  tileset_layout = make<QWidget>("tileset_layout", this);
  auto* tileset_layout_3 = make_layout<QVBoxLayout>("tileset_layout_3", tileset_layout);
  tileset_from_map_radio = make<QRadioButton>("tileset_from_map_radio", tileset_layout);
  tileset_layout_3->addWidget(tileset_from_map_radio);
  auto* horizontal_layout_5 = make_layout<QHBoxLayout>("horizontal_layout_5");
  tileset_other_radio = make<QRadioButton>("tileset_other_radio", tileset_layout);
  tileset_field = make<ResourceSelector>("tileset_field", tileset_layout);
  tileset_field->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  horizontal_layout_5->addWidget(tileset_other_radio);
  horizontal_layout_5->addWidget(tileset_field);
  tileset_layout_3->addLayout(horizontal_layout_5);
  form_layout->addRow(tileset_label, tileset_layout);

  // 27: initial state.
  enabled_at_start_label = make<QLabel>("enabled_at_start_label", this);
  enabled_at_start_field = make<QCheckBox>("enabled_at_start_field", this);
  form_layout->addRow(enabled_at_start_label, enabled_at_start_field);

  // 28: user properties.
  user_properties_label = make<QLabel>("user_properties_label", this);
  custom_properties_layout = make_layout<QHBoxLayout>("custom_properties_layout");
  custom_properties_layout->setSpacing(8);
  user_properties_table = make<QTreeWidget>("user_properties_table", this);
  user_properties_table->setIndentation(10);
  user_properties_table->setUniformRowHeights(true);
  user_properties_table->setAllColumnsShowFocus(true);
  user_properties_table->setColumnCount(2);
  // Ignored vertically: the table's height hint does not enlarge the dialog, and the table takes
  // whatever height the row gets.
  user_properties_table->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Ignored);
  // Stretch 1 gives the table all extra width; the button column keeps its own size.
  custom_properties_layout->addWidget(user_properties_table, 1);
  user_properties_buttons_layout = make_layout<QVBoxLayout>("user_properties_buttons_layout");
  // Each button is at most 32 by 32 and is stacked in the column in the order it is created.
  const auto make_button = [this](const char* name, const char* icon) {
    QPushButton* button = make<QPushButton>(name, this);
    button->setMaximumSize(32, 32);
    button->setIcon(QIcon(icon));
    user_properties_buttons_layout->addWidget(button);
    return button;
  };
  add_property_button = make_button("add_property_button", ":/images/icon_add.svg");
  change_property_key_button = make_button("change_property_key_button", ":/images/icon_rename.svg");
  delete_property_button = make_button("delete_property_button", ":/images/icon_delete.svg");
  move_property_up_button = make_button("move_property_up_button", ":/images/icon_up.svg");
  move_property_down_button = make_button("move_property_down_button", ":/images/icon_down.svg");
  // The stretch keeps the buttons packed at the top of the column.
  user_properties_buttons_layout->addStretch();
  // Only the add button starts enabled.
  change_property_key_button->setEnabled(false);
  delete_property_button->setEnabled(false);
  move_property_up_button->setEnabled(false);
  move_property_down_button->setEnabled(false);
  custom_properties_layout->addLayout(user_properties_buttons_layout);
  form_layout->addRow(user_properties_label, custom_properties_layout);
}

// All visible strings go through tr() in one place, after build_form has created every widget
// named here.
void EditEntityDialog::set_form_texts() {
  setWindowTitle(tr("Edit an entity"));
  type_label->setText(tr("Type"));
  name_label->setText(tr("Name"));
  name_field->setPlaceholderText(tr("Name"));
  name_update_teletransporters_check_box->setText(tr("Update existing teletransporters"));
  layer_label->setText(tr("Layer"));
  position_label->setText(tr("Position"));
  size_label->setText(tr("Size"));
  origin_label->setText(tr("Origin"));
  direction_label->setText(tr("Direction"));
  sprite_label->setText(tr("Sprite"));
  sprite_check_box->setText(tr("Sprite"));
  tiled_field->setText(tr("Repeat sprite with tiling"));
  subtype_label->setText(tr("Subtype"));
  breed_label->setText(tr("Breed"));
  model_check_box->setText(tr("Custom entity script"));
  savegame_variable_check_box->setText(tr("Save the state"));
  savegame_variable_label->setText(tr("in variable"));
  savegame_variable_field->setPlaceholderText(tr("Variable name"));
  treasure_label->setText(tr("Treasure"));
  treasure_variant_label->setText(tr("Variant of this item"));
  save_treasure_check_box->setText(tr("Save the treasure state"));
  treasure_savegame_variable_label->setText(tr("in variable"));
  treasure_savegame_variable_field->setPlaceholderText(tr("Variable name"));
  font_label->setText(tr("Price font"));
  sound_check_box->setText(tr("Play a sound"));
  transition_label->setText(tr("Transition"));
  destination_map_label->setText(tr("Destination map"));
  destination_label->setText(tr("Destination"));
  weight_check_box->setText(tr("Can be lifted"));
  weight_label->setText(tr("Weight"));
  damage_on_enemies_check_box->setText(tr("Can hurt enemies"));
  damage_on_enemies_label->setText(tr("Damage"));
  ground_check_box->setText(tr("Set a special ground"));
  max_moves_check_box->setText(tr("Maximum moves"));
  opening_method_label->setText(tr("Opening mode"));
  opening_method_none_radio->setText(tr("By script"));
  opening_method_interaction_radio->setText(tr("By hero"));
  opening_method_savegame_variable_radio->setText(tr("By hero, savegame variable required"));
  opening_condition_savegame_variable_field->setPlaceholderText(tr("Variable name"));
  opening_condition_savegame_variable_consumed_check_box->setText(tr("Reset/decrement when opening"));
  opening_method_item_radio->setText(tr("By hero, item required"));
  opening_condition_item_consumed_check_box->setText(tr("Remove/decrement when opening"));
  opening_method_explosion_radio->setText(tr("By explosion"));
  behavior_label->setText(tr("Action"));
  behavior_dialog_radio->setText(tr("Show a dialog"));
  behavior_dialog_field->setPlaceholderText(tr("Dialog id"));
  behavior_map_radio->setText(tr("Call the map script"));
  behavior_item_radio->setText(tr("Call an item script"));
  starting_location_mode_label->setText(tr("Update starting location"));
  starting_location_mode_field->setToolTip(tr("Only possible if the destination has a name"));
  pattern_label->setText(tr("Pattern"));
  pattern_field->setToolTip(tr("Click to choose another pattern"));
  tileset_label->setText(tr("Tileset"));
  tileset_from_map_radio->setText(tr("Tileset of the map"));
  tileset_other_radio->setText(tr("Other:"));
  enabled_at_start_label->setText(tr("Initial state"));
  enabled_at_start_field->setText(tr("Enabled at start"));
  user_properties_label->setText(tr("User properties"));
  user_properties_table->setHeaderLabels({ tr("Key"), tr("Value") });
  add_property_button->setToolTip(tr("Add property"));
  change_property_key_button->setToolTip(tr("Change property key"));
  delete_property_button->setToolTip(tr("Delete property"));
  move_property_up_button->setToolTip(tr("Move up"));
  move_property_down_button->setToolTip(tr("Move down"));
}

Quest& EditEntityDialog::get_quest() const {
  return get_map().get_quest();
}

MapModel& EditEntityDialog::get_map() const {
  // An entity on no map makes every call that needs the map throw, get_quest() and
  // get_entity_after() included.
  MapModel* map = entity_before.get_map();
  if (map == nullptr) {
    throw EditorException(tr("The entity is on no map"));
  }
  return *map;
}

EntityModel& EditEntityDialog::get_entity_before() const {
  return entity_before;
}

EntityIndex EditEntityDialog::get_entity_index() const {
  return entity_before.get_index();
}

EntityModelPtr EditEntityDialog::get_entity_after() {
  // The edits go into a fresh clone of the entity at its index, leaving entity_before untouched;
  // apply() writes the form into entity_after, which is then moved out, so each call builds a new
  // clone.
  entity_after = EntityModel::clone(get_map(), get_entity_index());
  apply();
  return std::move(entity_after);
}

void EditEntityDialog::run_row_step(const std::function<void()>& step) {
  try {
    // Errors of one row are collected instead of thrown, so a row that fails to load leaves the
    // other rows initialized.
    step();
  } catch (const EditorException& ex) {
    // An EditorException gives its own message; any other standard exception gives what(), read as
    // local 8-bit text.
    row_errors << ex.get_message();
  } catch (const std::exception& ex) {
    row_errors << QString::fromLocal8Bit(ex.what());
  }
}

void EditEntityDialog::run_handler(const std::function<void()>& handler) {
  try {
    // For slots: an error is shown to the user at once instead of leaving a Qt slot by an
    // exception.
    handler();
  } catch (const EditorException& ex) {
    GuiTools::show_dialog(ex);
  } catch (const std::exception& ex) {
    GuiTools::error_dialog(QString::fromLocal8Bit(ex.what()));
  }
}

void EditEntityDialog::initialize() {
  // Each step runs in its own run_row_step, so an exception stops only the rest of that step and
  // the next step still runs.
  const std::function<void()> steps[] = {
    [this] { initialize_simple_booleans(); },
    [this] { initialize_simple_integers(); },
    [this] { initialize_simple_strings(); },
    [this] { initialize_behavior(); },
    [this] { initialize_breed(); },
    [this] { initialize_damage_on_enemies(); },
    [this] { initialize_destination(); },
    [this] { initialize_destination_map(); },
    [this] { initialize_direction(); },
    [this] { initialize_enabled_at_start(); },
    [this] { initialize_font(); },
    [this] { initialize_ground(); },
    [this] { initialize_layer(); },
    [this] { initialize_max_moves(); },
    [this] { initialize_model(); },
    [this] { initialize_name(); },
    [this] { initialize_opening_method(); },
    [this] { initialize_origin(); },
    [this] { initialize_pattern(); },
    [this] { initialize_savegame_variable(); },
    [this] { initialize_size(); },
    [this] { initialize_sound(); },
    [this] { initialize_sprite(); },
    [this] { initialize_tiled(); },
    [this] { initialize_starting_location_mode(); },
    [this] { initialize_subtype(); },
    [this] { initialize_tileset(); },
    [this] { initialize_transition(); },
    [this] { initialize_treasure(); },
    [this] { initialize_type(); },
    [this] { initialize_weight(); },
    [this] { initialize_xy(); },
    [this] { initialize_user_properties(); },
  };
  for (const std::function<void()>& step : steps) {
    run_row_step(step);
  }
  // Recorded after every row is filled, so the baseline is what the dialog showed when it opened
  // and is_changed reports only the user's edits.
  remember_initial_states();
  // Sized after the rows are filled and the unused ones hidden, so the dialog fits the rows this
  // entity shows.
  adjustSize();

  if (!row_errors.isEmpty()) {
    // Several rows can fail for the same reason; each message appears once, one per line, in a
    // single dialog.
    row_errors.removeDuplicates();
    GuiTools::error_dialog(row_errors.join("\n"));
  }
}

void EditEntityDialog::apply() {
  // Unlike initialize(), no step here is guarded: the first exception skips the remaining steps
  // and reaches the caller of get_entity_after().
  apply_simple_booleans();
  apply_simple_integers();
  apply_simple_strings();
  apply_behavior();
  apply_breed();
  apply_damage_on_enemies();
  apply_destination();
  apply_destination_map();
  apply_direction();
  apply_enabled_at_start();
  apply_font();
  apply_ground();
  apply_layer();
  apply_max_moves();
  apply_model();
  apply_name();
  apply_opening_method();
  apply_origin();
  apply_pattern();
  apply_savegame_variable();
  apply_size();
  apply_sound();
  apply_sprite();
  apply_tiled();
  apply_starting_location_mode();
  apply_subtype();
  apply_tileset();
  apply_transition();
  apply_treasure();
  apply_weight();
  apply_xy();
  apply_user_properties();
}

void EditEntityDialog::remove_field(QWidget* label, QWidget* field) {
  int row = -1;
  QFormLayout::ItemRole role = QFormLayout::LabelRole;
  // The row is found from the first non-null widget, so a row with only a field, such as the
  // maximum moves row, can be removed with a null label.
  for (QWidget* widget : { label, field }) {
    if (widget == nullptr) {
      continue;
    }
    widget->hide();
    if (row == -1) {
      form_layout->getWidgetPosition(widget, &row, &role);
    }
  }
  // A widget outside form_layout leaves row at -1, and then hiding the widgets is all that
  // happens.
  if (row != -1) {
    // The row stays in the layout, without room, so that the rows inserted above it stay where they are.
    form_layout->setRowVisible(row, false);
  }
}

void EditEntityDialog::initialize_possibly_optional_field(const QString& key, QLayout* label_layout, QWidget* label,
                                                          QCheckBox* check_box, QWidget* field) {
  // Optional: the check box tells whether the field is set, so a plain label in the label layout
  // is removed, an unset field starts disabled, and toggling the box enables or disables the
  // field.
  if (entity_before.is_field_optional(key)) {
    if (label_layout != nullptr && label != nullptr) {
      label->hide();
      label_layout->removeWidget(label);
    }
    if (entity_before.is_field_unset(key)) {
      if (field != nullptr) {
        field->setEnabled(false);
      }
    } else if (check_box != nullptr) {
      check_box->setChecked(true);
    }
    if (check_box != nullptr && field != nullptr) {
      // Connected after the initial state is set, so that setting does not pass through this
      // connection; from then on the field's enabled state follows every toggle of the box.
      connect(check_box, &QCheckBox::toggled, field, &QWidget::setEnabled);
    }
    return;
  }

  // A mandatory field is always set: no check box, only the plain label.
  if (check_box == nullptr) {
    return;
  }
  // Checked even while hidden, so code reading the check box treats the mandatory field as set.
  check_box->setChecked(true);
  check_box->hide();
  // Inside a label layout, as in the sprite row, the plain label beside the check box remains, so
  // removing the check box is enough.
  if (label_layout != nullptr) {
    label_layout->removeWidget(check_box);
    return;
  }
  int row = -1;
  QFormLayout::ItemRole role = QFormLayout::LabelRole;
  // A check box that is the form row's own label is swapped for a new plain label with the same
  // text.
  form_layout->getWidgetPosition(check_box, &row, &role);
  if (row != -1 && role == QFormLayout::LabelRole) {
    auto* plain_label = new QLabel(check_box->text(), this);
    // The new label's name comes from the check box's: model_check_box becomes model_label.
    plain_label->setObjectName(check_box->objectName().replace("_check_box", "_label"));
    form_layout->removeWidget(check_box);
    form_layout->setWidget(row, QFormLayout::LabelRole, plain_label);
  }
}

QRegularExpressionValidator* EditEntityDialog::create_name_validator() {
  // Accepts any text, the empty one included, without a space, tab, backslash, double quote or
  // single quote: "door 2" is refused, "door_2" accepted. Returned without a parent, so the caller
  // decides its owner.
  return new QRegularExpressionValidator(QRegularExpression("^[^ \t\\\\\"']*$"));
}

QRegularExpressionValidator* EditEntityDialog::create_dialog_id_validator() {
  // Empty, or a letter or underscore followed by letters, digits, underscores and dots:
  // "intro.welcome_1" passes, "1intro" does not.
  return new QRegularExpressionValidator(QRegularExpression("^$|^[a-zA-Z_][a-zA-Z0-9_\\.]*$"));
}

QRegularExpressionValidator* EditEntityDialog::create_savegame_variable_validator() {
  // Same rule as dialog ids without dots: "chest_1" passes, "chest.1" does not.
  return new QRegularExpressionValidator(QRegularExpression("^$|^[a-zA-Z_][a-zA-Z0-9_]*$"));
}

QVariant EditEntityDialog::get_field_default(const QString& key) const {
  // Looked up by key in the field table of the entity's type; a key that type lacks gives a null
  // QVariant.
  const Velmora::EntityField* field =
      Velmora::EntityTypeFields::of(entity_before.get_type()).find(key.toStdString());
  if (field == nullptr) {
    return QVariant();
  }
  switch (field->kind) {
    case Velmora::EntityFieldKind::STRING:
      return QString::fromUtf8(field->default_string);
    case Velmora::EntityFieldKind::INTEGER:
      return field->default_number;
    case Velmora::EntityFieldKind::BOOLEAN:
      // Booleans are stored as numbers; any nonzero default is true.
      return field->default_number != 0;
  }
  // Reached only for a kind outside the three cases above.
  return QVariant();
}

namespace {

/** What the user can change of a widget of the form. */
QVariant widget_state(const QWidget& widget) {
  // The first class that matches decides what is compared, so the editor's own choosers and pairs
  // are read before the generic Qt classes.
  if (const auto* chooser = qobject_cast<const PatternChooser*>(&widget)) {
    return chooser->get_pattern_id();
  }
  if (const auto* chooser = qobject_cast<const SoundChooser*>(&widget)) {
    return chooser->get_selected_id();
  }
  if (const auto* pair = qobject_cast<const PairSpinBox*>(&widget)) {
    // Both values, so a change of either one counts.
    return QVariantList{ pair->get_first_value(), pair->get_second_value() };
  }
  // Check boxes and radio buttons alike: only the checked state counts.
  if (const auto* button = qobject_cast<const QAbstractButton*>(&widget)) {
    return button->isChecked();
  }
  if (const auto* line_edit = qobject_cast<const QLineEdit*>(&widget)) {
    return line_edit->text();
  }
  if (const auto* spin_box = qobject_cast<const QSpinBox*>(&widget)) {
    return spin_box->value();
  }
  if (const auto* combo_box = qobject_cast<const QComboBox*>(&widget)) {
    // Index, text and item data together, so a change in any of them, such as an item with new
    // text at the same index, counts.
    return QVariantList{ combo_box->currentIndex(), combo_box->currentText(), combo_box->currentData(Qt::UserRole) };
  }
  if (const auto* tree = qobject_cast<const QTreeWidget*>(&widget)) {
    QVariantList rows;
    for (int i = 0; i < tree->topLevelItemCount(); ++i) {
      rows << QVariant(QStringList{ tree->topLevelItem(i)->text(0), tree->topLevelItem(i)->text(1) });
    }
    return rows;
  }
  // Labels, containers and other widgets give a null QVariant, which always equals the recorded
  // one, so they never count as changed.
  return QVariant();
}

}  // namespace

void EditEntityDialog::remember_initial_states() {
  initial_states.clear();
  // findChildren searches recursively, so widgets inside row containers are recorded too; a widget
  // created after this call has no entry.
  for (const QWidget* widget : findChildren<QWidget*>()) {
    initial_states.insert(widget, widget_state(*widget));
  }
}

bool EditEntityDialog::is_changed(std::initializer_list<const QWidget*> widgets) const {
  for (const QWidget* widget : widgets) {
    // A widget without a recorded state is compared with a null QVariant, and null entries in the
    // list are skipped: is_changed({ weight_check_box, weight_field }) is true if either differs
    // from its state at opening.
    if (widget != nullptr && widget_state(*widget) != initial_states.value(widget)) {
      return true;
    }
  }
  return false;
}

void EditEntityDialog::select_or_add(ResourceSelector& selector, const QString& id) {
  selector.set_selected_id(id);
  // The id counts as present only if the selector reports it back and has a current item.
  if (selector.get_selected_id() == id && selector.currentIndex() != -1) {
    return;
  }
  // An id not in the list becomes an extra entry at the end, labelled "(None)" when empty or
  // "forest (missing)" for an absent "forest", so the stored id stays selected.
  const QString text = id.isEmpty() ? tr("(None)") : tr("%1 (missing)").arg(id);
  selector.add_special_value(id, text, selector.count());
  selector.set_selected_id(id);
}

void EditEntityDialog::update_size_constraints() {
  // The mode's integer value picks which size boxes are editable: 0 locks both, 1 leaves only the
  // width editable, 2 only the height, and any other value both.
  const int mode = static_cast<int>(resize_mode);
  size_field->set_first_enabled(mode != 0 && mode != 2);
  size_field->set_second_enabled(mode != 0 && mode != 1);
}

void EditEntityDialog::width_changed(int width) {
  // While the blocker lives the pair emits none of its signals, so the value set here is not
  // announced as a change of the other box.
  const QSignalBlocker blocker(size_field);
  // SQUARE copies the width into the height: a width of 24 makes the size 24 by 24.
  if (resize_mode == ResizeMode::SQUARE) {
    size_field->set_second_value(width);
  } else if (resize_mode == ResizeMode::HORIZONTAL_OR_VERTICAL) {
    // HORIZONTAL_OR_VERTICAL: after a width change the height goes back to the entity's base
    // height.
    size_field->set_second_value(entity_before.get_base_size().height());
  }
}

void EditEntityDialog::height_changed(int height) {
  const QSignalBlocker blocker(size_field);
  // SQUARE copies the height into the width, and HORIZONTAL_OR_VERTICAL puts the width back to the
  // base width, mirroring width_changed.
  if (resize_mode == ResizeMode::SQUARE) {
    size_field->set_first_value(height);
  } else if (resize_mode == ResizeMode::HORIZONTAL_OR_VERTICAL) {
    size_field->set_first_value(entity_before.get_base_size().width());
  }
}

void EditEntityDialog::direction_changed() {
  // Runs inside run_handler, so an error, such as the entity being on no map, shows a dialog and
  // leaves the rest of the form as it was.
  run_handler([this] {
    // The clone takes the new direction, so its resize mode and valid sizes can be checked while
    // entity_before stays unchanged.
    EntityModelPtr clone = EntityModel::clone(get_map(), get_entity_index());
    if (clone->has_direction_field()) {
      clone->set_direction(direction_field->currentData().toInt());
    }
    resize_mode = clone->get_resize_mode();
    update_size_constraints();
    // Only an invalid size is replaced, by the clone's valid size, with the pair's signals blocked
    // so the replacement is not reported through them.
    if (!clone->is_size_valid(size_field->get_size())) {
      const QSignalBlocker blocker(size_field);
      size_field->set_size(clone->get_valid_size());
    }
  });
}

}  // namespace VelmoraEditor
