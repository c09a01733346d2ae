// The field rows of the entity dialog: one initialisation and one
// application per property, and the rows built from tables.
#include "core/editor_exception.h"
#include "core/quest.h"
#include "editor_kit/enum_selector.h"
#include "editor_kit/pair_spin_box.h"
#include "entity_dialog/edit_entity_dialog.h"
#include "entity_dialog/entity_selector.h"
#include "entity_dialog/enum_name_rows.h"
#include "entity_dialog/sound_chooser.h"
#include "map/entities/destination.h"
#include "map/map_enum_traits.h"
#include "map/map_model.h"
#include "models/tile_pattern_enum_traits.h"
#include "workspace/resource_selector.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QSpinBox>

namespace VelmoraEditor {

namespace {

// Handles the ordinary properties of a map entity in the edit dialog, with one initialize_ and one
// apply_ function per property. An initializer copies the value from entity_before into its
// widget, or removes the row when the entity lacks the field. An applier writes to entity_after
// only when entity_after has the field and is_changed reports a change in its widgets. Generic
// booleans, integers and dialog-id strings are described by tables: their initializers create the
// label and widget at run time and insert them into form_layout, and the appliers walk the same
// tables, skipping entries whose widget was never created. Optional properties are controlled by a
// check box, and unchecking writes the field default or a sentinel such as -1 or 0.
const QString damage_on_enemies_key = "damage_on_enemies";
const QString destination_key = "destination";
const QString destination_map_key = "destination_map";
const QString destruction_sound_key = "destruction_sound";
const QString font_key = "font";
const QString ground_key = "ground";
const QString max_moves_key = "max_moves";
const QString maximum_moves_key = "maximum_moves";
const QString model_key = "model";
const QString savegame_variable_key = "savegame_variable";
const QString sound_key = "sound";
const QString sprite_key = "sprite";
const QString starting_location_mode_key = "starting_location_mode";
const QString tiled_key = "tiled";
const QString transition_key = "transition";
const QString breed_key = "breed";
const QString weight_key = "weight";

/** The row of a widget in the form, or -1. */
int row_of(QFormLayout& form, QWidget* widget) {
  // A null anchor yields -1, so insert_row appends the row at the end of the form.
  if (widget == nullptr) {
    return -1;
  }
  int row = -1;
  QFormLayout::ItemRole role = QFormLayout::LabelRole;
  // QFormLayout sets row to -1 when the widget is not in the form, which gives the same append
  // behaviour.
  form.getWidgetPosition(widget, &row, &role);
  return row;
}

/** Inserts a row above a row of the form, or appends it when there is none. */
void insert_row(QFormLayout& form, int row, QWidget* label, QWidget* field) {
  // A row of -1 appends with addRow; any other row pushes the anchor and the rows below it down by
  // one.
  if (row == -1) {
    form.addRow(label, field);
  } else {
    form.insertRow(row, label, field);
  }
}

// Directions count counterclockwise from right: 90 degrees per step with 4 directions and 45
// degrees with 8. Direction 1 is "Up" of 4 but "Right-up" of 8. Any other count shows the bare
// number.
QString direction_name(int num_directions, int direction) {
  if (num_directions == 4) {
    // QT_TRANSLATE_NOOP only marks the strings for extraction; the translate call below looks them
    // up at run time in the same context.
    static const char* const names[] = {
      QT_TRANSLATE_NOOP("VelmoraEditor::EditEntityDialog", "Right"),
      QT_TRANSLATE_NOOP("VelmoraEditor::EditEntityDialog", "Up"),
      QT_TRANSLATE_NOOP("VelmoraEditor::EditEntityDialog", "Left"),
      QT_TRANSLATE_NOOP("VelmoraEditor::EditEntityDialog", "Down"),
    };
    return QCoreApplication::translate("VelmoraEditor::EditEntityDialog", names[direction]);
  }
  if (num_directions == 8) {
    static const char* const names[] = {
      QT_TRANSLATE_NOOP("VelmoraEditor::EditEntityDialog", "Right"),
      QT_TRANSLATE_NOOP("VelmoraEditor::EditEntityDialog", "Right-up"),
      QT_TRANSLATE_NOOP("VelmoraEditor::EditEntityDialog", "Up"),
      QT_TRANSLATE_NOOP("VelmoraEditor::EditEntityDialog", "Left-up"),
      QT_TRANSLATE_NOOP("VelmoraEditor::EditEntityDialog", "Left"),
      QT_TRANSLATE_NOOP("VelmoraEditor::EditEntityDialog", "Left-down"),
      QT_TRANSLATE_NOOP("VelmoraEditor::EditEntityDialog", "Down"),
      QT_TRANSLATE_NOOP("VelmoraEditor::EditEntityDialog", "Right-down"),
    };
    return QCoreApplication::translate("VelmoraEditor::EditEntityDialog", names[direction]);
  }
  return QString::number(direction);
}

}  // namespace

// Rows built from tables.

void EditEntityDialog::initialize_simple_booleans() {
  // Each entry holds a key, a row label, a check box text, the check box to be created below, and
  // the widget to insert above. Entries sharing an anchor keep table order: "pushable" goes in
  // above the max moves row, then "pullable" goes in at that row's new position, so pullable, with
  // its empty label, sits between the two.
  simple_boolean_fields = {
    { "default", tr("Default"), tr("Set as the default destination"), nullptr, nullptr },
    { "can_be_cut", tr("Cutting the object"), tr("Can be cut"), nullptr, damage_on_enemies_layout },
    { "can_explode", tr("Exploding"), tr("Can explode"), nullptr, damage_on_enemies_layout },
    { "can_regenerate", tr("Regeneration"), tr("Can regenerate"), nullptr, damage_on_enemies_layout },
    { "pushable", tr("Interactions"), tr("Can be pushed"), nullptr, max_moves_layout },
    { "pullable", "", tr("Can be pulled"), nullptr, max_moves_layout },
    { "needs_block", tr("Activation"), tr("Requires a block to be activated"), nullptr, nullptr },
    { "inactivate_when_leaving", tr("Leaving the switch"), tr("Deactivate when leaving"), nullptr, nullptr },
    { "stops_hero", tr("Hero"), tr("Obstacle for the hero"), nullptr, nullptr },
    { "stops_enemies", tr("Enemies"), tr("Obstacle for enemies"), nullptr, nullptr },
    { "stops_npcs", tr("NPCs"), tr("Obstacle for NPCs"), nullptr, nullptr },
    { "stops_blocks", tr("Blocks"), tr("Obstacle for blocks"), nullptr, nullptr },
    { "stops_projectiles", tr("Projectiles"), tr("Obstacle for projectiles"), nullptr, nullptr },
    { "allow_movement", tr("Movements"), tr("Allow to move"), nullptr, nullptr },
    { "allow_attack", tr("Sword"), tr("Allow to use the sword"), nullptr, nullptr },
    { "allow_item", tr("Items"), tr("Allow to use equipment items"), nullptr, nullptr },
  };
  // Fields the entity does not have get no widgets, and their check_box stays null for
  // apply_simple_booleans.
  for (SimpleBooleanField& field : simple_boolean_fields) {
    if (!entity_before.has_field(field.key)) {
      continue;
    }
    auto* label = new QLabel(field.label_text, this);
    label->setObjectName(field.key + "_label");
    field.check_box = new QCheckBox(field.check_box_text, this);
    field.check_box->setObjectName(field.key + "_field");
    field.check_box->setChecked(entity_before.get_field(field.key).toBool());
    int row = -1;
    // Entries without an anchor go just above the custom properties layout. If that layout is not
    // found, row stays -1 and the row is appended.
    if (field.insert_before != nullptr) {
      row = row_of(*form_layout, field.insert_before);
    } else {
      QFormLayout::ItemRole role = QFormLayout::LabelRole;
      form_layout->getLayoutPosition(custom_properties_layout, &row, &role);
    }
    insert_row(*form_layout, row, label, field.check_box);
  }
}

void EditEntityDialog::apply_simple_booleans() {
  for (const SimpleBooleanField& field : simple_boolean_fields) {
    // A null check box marks a field skipped by the initializer.
    if (field.check_box != nullptr && entity_after->has_field(field.key) && is_changed({ field.check_box })) {
      entity_after->set_field(field.key, field.check_box->isChecked());
    }
  }
}

void EditEntityDialog::initialize_simple_integers() {
  // Each entry holds a key, a label, a minimum, a step, the spin box to be created and an anchor.
  // Only "price" has an anchor, above the font row; the others pass a null anchor to row_of and
  // are appended at the end, not above the custom properties.
  simple_integer_fields = {
    { "price", tr("Price"), 0, 10, nullptr, font_field },
    { "jump_length", tr("Jump length"), 16, 8, nullptr, nullptr },
    { "speed", tr("Speed"), 0, 8, nullptr, nullptr },
  };
  for (SimpleIntegerField& field : simple_integer_fields) {
    if (!entity_before.has_field(field.key)) {
      continue;
    }
    auto* label = new QLabel(field.label_text, this);
    label->setObjectName(field.key + "_label");
    field.spin_box = new QSpinBox(this);
    field.spin_box->setObjectName(field.key + "_field");
    // The range runs from the entry's minimum to 999999. QSpinBox clamps the loaded value, so a
    // stored jump_length of 0 would show as 16.
    field.spin_box->setRange(field.minimum, 999999);
    field.spin_box->setValue(entity_before.get_field(field.key).toInt());
    field.spin_box->setSingleStep(field.step);
    field.spin_box->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);
    insert_row(*form_layout, row_of(*form_layout, field.insert_before), label, field.spin_box);
  }
}

void EditEntityDialog::apply_simple_integers() {
  for (const SimpleIntegerField& field : simple_integer_fields) {
    if (field.spin_box != nullptr && entity_after->has_field(field.key) && is_changed({ field.spin_box })) {
      entity_after->set_field(field.key, field.spin_box->value());
    }
  }
}

void EditEntityDialog::initialize_simple_strings() {
  // Both entries start with null widget and anchor columns; widgets are created below and the rows
  // are appended at the end of the form.
  simple_string_fields = {
    { "cannot_open_dialog", tr("Show a dialog if fails to open"), nullptr, nullptr, nullptr, nullptr },
    { "dialog", tr("Description dialog id"), nullptr, nullptr, nullptr, nullptr },
  };
  for (SimpleStringField& field : simple_string_fields) {
    if (!entity_before.has_field(field.key)) {
      continue;
    }
    field.line_edit = new QLineEdit(entity_before.get_field(field.key).toString(), this);
    field.line_edit->setObjectName(field.key + "_field");
    field.validator = create_dialog_id_validator();
    field.validator->setParent(field.line_edit);
    field.line_edit->setValidator(field.validator);
    QWidget* label = nullptr;
    // An optional field uses its check box as the row label. When the field is unset, the line
    // edit starts disabled and the box unchecked.
    if (entity_before.is_field_optional(field.key)) {
      field.check_box = new QCheckBox(field.label_text, this);
      field.check_box->setObjectName(field.key + "_check_box");
      if (entity_before.is_field_unset(field.key)) {
        field.line_edit->setEnabled(false);
      } else {
        field.check_box->setChecked(true);
      }
      // Connected after the initial state is set, so later toggles alone enable or disable the
      // line edit.
      connect(field.check_box, &QCheckBox::toggled, field.line_edit, &QWidget::setEnabled);
      label = field.check_box;
    } else {
      label = new QLabel(field.label_text, this);
      label->setObjectName(field.key + "_label");
    }
    insert_row(*form_layout, row_of(*form_layout, field.insert_before), label, field.line_edit);
  }
}

void EditEntityDialog::apply_simple_strings() {
  for (const SimpleStringField& field : simple_string_fields) {
    if (field.line_edit == nullptr || !entity_after->has_field(field.key) ||
        !is_changed({ field.check_box, field.line_edit })) {
      continue;
    }
    // A required field has no check box and always writes the text. An unchecked optional field
    // writes its default, so it reads as unset again.
    const bool set = field.check_box == nullptr || field.check_box->isChecked();
    entity_after->set_field(field.key, set ? QVariant(field.line_edit->text()) : get_field_default(field.key));
  }
}

// Rows of the form.

void EditEntityDialog::initialize_type() {
  type_field->setText(EnumTraits<EntityType>::get_friendly_name(entity_before.get_type()));
}

// The type row is display only: initialize_type sets its text and nothing is written back.
void EditEntityDialog::apply_type() {
}

void EditEntityDialog::initialize_name() {
  // The option to update teletransporters applies only to destinations, so other types hide it.
  if (entity_before.get_type() != EntityType::DESTINATION) {
    name_update_teletransporters_check_box->setVisible(false);
  }
  // Only dynamic entities have a name row.
  if (!entity_before.is_dynamic()) {
    remove_field(name_label, name_field);
    return;
  }
  name_field->setText(entity_before.get_name());
  QValidator* validator = create_name_validator();
  validator->setParent(name_field);
  name_field->setValidator(validator);
}

void EditEntityDialog::apply_name() {
  if (is_changed({ name_field })) {
    // The name is written only when the line edit changed.
    entity_after->set_name(name_field->text());
  }
  if (auto* destination = dynamic_cast<Destination*>(&entity_before)) {
    // Not map data: the map editor reads it on the map's entity when it applies the edit.
    destination->set_update_teletransporters(name_update_teletransporters_check_box->isChecked());
  }
}

void EditEntityDialog::initialize_layer() {
  const MapModel& map = get_map();
  layer_field->setRange(map.get_min_layer(), map.get_max_layer());
  layer_field->setValue(entity_before.get_layer());
}

void EditEntityDialog::apply_layer() {
  if (is_changed({ layer_field })) {
    entity_after->set_layer(layer_field->value());
  }
}

void EditEntityDialog::initialize_xy() {
  xy_field->config(",", -99999, 999999, 8);
  xy_field->set_point(entity_before.get_xy());
}

void EditEntityDialog::apply_xy() {
  // The row shows the origin point, so the top-left corner is that point minus the origin. For
  // example, xy (100,80) with origin (8,13) gives top-left (92,67).
  if (is_changed({ xy_field })) {
    // The origin the entity had when the dialog opened, also when the origin row changed it.
    entity_after->set_top_left(xy_field->get_point() - entity_before.get_origin());
  }
}

void EditEntityDialog::initialize_size() {
  if (!entity_before.has_size_fields()) {
    remove_field(size_label, size_field);
    return;
  }
  // The base size's width and height then become the step and minimum of each axis.
  size_field->config("x", 8, 999999, 1);
  const QSize base_size = entity_before.get_base_size();
  // With a base size of 16x16, for example, the width starts at 16 and steps through 32, 48 and so
  // on.
  size_field->set_first_step(base_size.width());
  size_field->set_first_min(base_size.width());
  size_field->set_second_step(base_size.height());
  size_field->set_second_min(base_size.height());
  size_field->set_size(entity_before.get_size());
  update_size_constraints();
  // Connected after set_size, so loading the initial size does not call width_changed or
  // height_changed.
  connect(size_field, &PairSpinBox::first_value_changed, this, &EditEntityDialog::width_changed);
  connect(size_field, &PairSpinBox::second_value_changed, this, &EditEntityDialog::height_changed);
}

void EditEntityDialog::apply_size() {
  if (entity_after->has_size_fields() && is_changed({ size_field })) {
    // The typed size passes through get_closest_valid_size of entity_after before it is stored.
    entity_after->set_size(entity_after->get_closest_valid_size(size_field->get_size()));
  }
}

void EditEntityDialog::initialize_origin() {
  if (!entity_before.has_origin_fields()) {
    remove_field(origin_label, origin_field);
    return;
  }
  origin_field->config("x", -999999, 999999, 1);
  origin_field->set_point(entity_before.get_origin());
}

void EditEntityDialog::apply_origin() {
  if (entity_after->has_origin_fields() && is_changed({ origin_field })) {
    // Saving and restoring the top-left keeps the entity in place on the map when its origin
    // changes; only its origin-relative coordinates move. For example, top-left (92,67) with the
    // origin changed from (8,13) to (0,0) leaves the entity put, and its xy becomes (92,67).
    const QPoint top_left = entity_after->get_top_left();
    entity_after->set_origin(origin_field->get_point());
    entity_after->set_top_left(top_left);
  }
}

void EditEntityDialog::initialize_direction() {
  if (!entity_before.has_direction_field()) {
    remove_field(direction_label, direction_layout);
    return;
  }
  if (entity_before.is_no_direction_allowed()) {
    // The "no direction" entry carries data -1, which is stored like any direction.
    direction_field->addItem(QIcon(), entity_before.get_no_direction_text(), -1);
  }
  const int num_directions = entity_before.get_num_directions();
  for (int direction = 0; direction < num_directions; ++direction) {
    direction_field->addItem(QIcon(), direction_name(num_directions, direction), direction);
  }
  const int direction = entity_before.get_direction();
  // findData matches the item data, the direction number, not the combo index.
  int index = direction_field->findData(direction);
  if (index == -1) {
    // A direction that the type does not offer is shown and kept.
    direction_field->addItem(QIcon(), QString::number(direction), direction);
    index = direction_field->count() - 1;
  }
  // Set before the signal is connected, so the initial selection does not call direction_changed.
  direction_field->setCurrentIndex(index);
  connect(direction_field, &QComboBox::currentIndexChanged, this, &EditEntityDialog::direction_changed);
}

void EditEntityDialog::apply_direction() {
  if (entity_after->has_direction_field() && is_changed({ direction_field })) {
    // The direction comes from currentData because the -1 entry and any appended unknown direction
    // make index and direction differ. With the no-direction entry present, direction 0 sits at
    // index 1.
    entity_after->set_direction(direction_field->currentData().toInt());
  }
}

void EditEntityDialog::initialize_sprite() {
  if (!entity_before.has_field(sprite_key)) {
    remove_field(sprite_label_check_box, sprite_layout);
    return;
  }
  // Aligns the label and its check box to the top of horizontalLayout_2.
  horizontalLayout_2->setAlignment(sprite_label, Qt::AlignTop);
  horizontalLayout_2->setAlignment(sprite_check_box, Qt::AlignTop);
  initialize_possibly_optional_field(sprite_key, horizontalLayout_2, sprite_label, sprite_check_box, sprite_field);
  sprite_field->set_resource_type(ResourceType::SPRITE);
  sprite_field->set_quest(get_quest());
  sprite_field->set_tileset_id(get_map().get_tileset_id());
  const QString sprite = entity_before.get_field(sprite_key).toString();
  // initialize_possibly_optional_field has already set the check box. The stored sprite is
  // selected only when it is checked.
  if (sprite_check_box->isChecked()) {
    select_or_add(*sprite_field, sprite);
  }
  // Tiling is usable only with a sprite. clicked fires on user clicks only, so the initial enabled
  // state comes from initialize_tiled, which reads sprite_check_box and therefore has to run after
  // initialize_sprite.
  connect(sprite_check_box, &QCheckBox::clicked, tiled_field, &QWidget::setEnabled);
}

void EditEntityDialog::apply_sprite() {
  if (!entity_after->has_field(sprite_key) || !is_changed({ sprite_check_box, sprite_field })) {
    return;
  }
  entity_after->set_field(sprite_key, sprite_check_box->isChecked() ? QVariant(sprite_field->get_selected_id())
                                                                    : get_field_default(sprite_key));
}

void EditEntityDialog::initialize_tiled() {
  if (!entity_before.has_field(tiled_key)) {
    tiled_field->hide();
    return;
  }
  tiled_field->setEnabled(sprite_check_box->isChecked());
  tiled_field->setChecked(entity_before.get_field(tiled_key).toBool());
}

void EditEntityDialog::apply_tiled() {
  if (entity_after->has_field(tiled_key) && is_changed({ tiled_field })) {
    entity_after->set_field(tiled_key, tiled_field->isChecked());
  }
}

void EditEntityDialog::initialize_subtype() {
  if (!entity_before.has_subtype_field()) {
    remove_field(subtype_label, subtype_field);
    return;
  }
  for (const std::pair<QString, QString>& subtype : entity_before.get_existing_subtypes()) {
    // Each pair is shown by its second element and stored by its first, which currentData returns
    // in apply_subtype.
    subtype_field->addItem(QIcon(), subtype.second, subtype.first);
  }
  const QString subtype = entity_before.get_subtype();
  int index = subtype_field->findData(subtype);
  if (index == -1) {
    // A subtype that this editor does not know is shown and kept.
    subtype_field->addItem(QIcon(), subtype, subtype);
    index = subtype_field->count() - 1;
  }
  subtype_field->setCurrentIndex(index);
}

void EditEntityDialog::apply_subtype() {
  if (entity_after->has_subtype_field() && is_changed({ subtype_field })) {
    entity_after->set_subtype(subtype_field->currentData().toString());
  }
}

void EditEntityDialog::initialize_breed() {
  if (!entity_before.has_field(breed_key)) {
    remove_field(breed_label, breed_field);
    return;
  }
  breed_field->set_resource_type(ResourceType::ENEMY);
  breed_field->set_quest(get_quest());
  breed_field->set_tileset_id(get_map().get_tileset_id());
  // The breed selector is set up with type, quest and tileset before the stored breed is selected.
  select_or_add(*breed_field, entity_before.get_field(breed_key).toString());
}

void EditEntityDialog::apply_breed() {
  if (entity_after->has_field(breed_key) && is_changed({ breed_field })) {
    entity_after->set_field(breed_key, breed_field->get_selected_id());
  }
}

void EditEntityDialog::initialize_model() {
  if (!entity_before.has_field(model_key)) {
    remove_field(model_check_box, model_field);
    return;
  }
  initialize_possibly_optional_field(model_key, nullptr, nullptr, model_check_box, model_field);
  model_field->set_resource_type(ResourceType::ENTITY);
  model_field->set_quest(get_quest());
  // The stored model is selected only when the optional field is set.
  if (model_check_box->isChecked()) {
    select_or_add(*model_field, entity_before.get_field(model_key).toString());
  }
}

void EditEntityDialog::apply_model() {
  if (!entity_after->has_field(model_key) || !is_changed({ model_check_box, model_field })) {
    return;
  }
  entity_after->set_field(model_key, model_check_box->isChecked() ? QVariant(model_field->get_selected_id())
                                                                  : get_field_default(model_key));
}

void EditEntityDialog::initialize_savegame_variable() {
  if (!entity_before.has_field(savegame_variable_key)) {
    remove_field(savegame_variable_check_box, savegame_variable_layout);
    return;
  }
  if (entity_before.get_type() == EntityType::ENEMY) {
    // Only the check box text changes per type; the field and its handling stay the same.
    savegame_variable_check_box->setText(tr("Save the enemy state"));
  } else if (entity_before.get_type() == EntityType::DOOR) {
    savegame_variable_check_box->setText(tr("Save the door state"));
  }
  initialize_possibly_optional_field(savegame_variable_key, nullptr, nullptr, savegame_variable_check_box,
                                     savegame_variable_layout);
  QValidator* validator = create_savegame_variable_validator();
  validator->setParent(savegame_variable_field);
  savegame_variable_field->setValidator(validator);
  // The text is loaded even when the field is unset; the check box alone decides what
  // apply_savegame_variable writes.
  savegame_variable_field->setText(entity_before.get_field(savegame_variable_key).toString());
}

void EditEntityDialog::apply_savegame_variable() {
  if (!entity_after->has_field(savegame_variable_key) ||
      !is_changed({ savegame_variable_check_box, savegame_variable_field })) {
    return;
  }
  entity_after->set_field(savegame_variable_key, savegame_variable_check_box->isChecked()
                                                     ? QVariant(savegame_variable_field->text())
                                                     : get_field_default(savegame_variable_key));
}

void EditEntityDialog::initialize_font() {
  if (!entity_before.has_field(font_key)) {
    remove_field(font_label, font_field);
    return;
  }
  font_field->set_quest(get_quest());
  font_field->set_resource_type(ResourceType::FONT);
  // An empty font id gets a "(Default)" entry to select.
  font_field->add_special_value("", tr("(Default)"), 0);
  select_or_add(*font_field, entity_before.get_field(font_key).toString());
}

void EditEntityDialog::apply_font() {
  if (entity_after->has_field(font_key) && is_changed({ font_field })) {
    entity_after->set_field(font_key, font_field->get_selected_id());
  }
}

// "sound" and "destruction_sound" share one row, and "sound" wins when an entity has both. An
// empty key means the entity has neither.
QString EditEntityDialog::get_sound_key() const {
  if (entity_before.has_field(sound_key)) {
    return sound_key;
  }
  if (entity_before.has_field(destruction_sound_key)) {
    return destruction_sound_key;
  }
  return QString();
}

void EditEntityDialog::initialize_sound() {
  const QString key = get_sound_key();
  if (key.isEmpty()) {
    remove_field(sound_check_box, sound_field);
    return;
  }
  if (key == destruction_sound_key) {
    // Only the check box text changes for destruction sounds; the key chosen above decides which
    // field is written.
    sound_check_box->setText(tr("Play a sound when destroyed"));
  }
  sound_field->set_quest(get_quest());
  initialize_possibly_optional_field(key, nullptr, nullptr, sound_check_box, sound_field);
  if (sound_check_box->isChecked()) {
    // The stored id is put into the chooser's inner selector and then selected through the chooser
    // itself.
    select_or_add(sound_field->get_selector(), entity_before.get_field(key).toString());
    sound_field->set_selected_id(entity_before.get_field(key).toString());
  }
}

void EditEntityDialog::apply_sound() {
  const QString key = get_sound_key();
  if (key.isEmpty() || !is_changed({ sound_check_box, sound_field })) {
    return;
  }
  entity_after->set_field(key, sound_check_box->isChecked() ? QVariant(sound_field->get_selected_id())
                                                            : get_field_default(key));
}

void EditEntityDialog::initialize_transition() {
  if (!entity_before.has_field(transition_key)) {
    remove_field(transition_label, transition_field);
    return;
  }
  EnumNameRows::select<Velmora::Transition::Style>(*transition_field,
                                               entity_before.get_field(transition_key).toString());
}

void EditEntityDialog::apply_transition() {
  if (entity_after->has_field(transition_key) && is_changed({ transition_field })) {
    // The stored value is the name of the style selected in the combo.
    entity_after->set_field(transition_key, EnumNameRows::get_selected<Velmora::Transition::Style>(*transition_field));
  }
}

void EditEntityDialog::initialize_destination_map() {
  if (!entity_before.has_field(destination_map_key)) {
    remove_field(destination_map_label, destination_map_field);
    return;
  }
  destination_map_field->set_quest(get_quest());
  destination_map_field->set_resource_type(ResourceType::MAP);
  select_or_add(*destination_map_field, entity_before.get_field(destination_map_key).toString());
  // Picking another map rebuilds the destination list from that map. currentData(Qt::UserRole)
  // gives the map id.
  connect(destination_map_field, &QComboBox::currentTextChanged, this, [this] {
    run_handler([this] {
      destination_field->set_map_id(get_quest(), destination_map_field->currentData(Qt::UserRole).toString());
      destination_field->build();
    });
  });
}

void EditEntityDialog::apply_destination_map() {
  if (entity_after->has_field(destination_map_key) && is_changed({ destination_map_field })) {
    entity_after->set_field(destination_map_key, destination_map_field->get_selected_id());
  }
}

void EditEntityDialog::initialize_destination() {
  if (!entity_before.has_field(destination_key)) {
    remove_field(destination_label, destination_field);
    return;
  }
  destination_field->set_map_id(get_quest(), entity_before.get_field(destination_map_key).toString());
  destination_field->set_filtered_by_entity_type(true);
  destination_field->set_entity_type_filter(EntityType::DESTINATION);
  // The three special entries have the ids "", "_same" and "_side".
  destination_field->add_special_value("", tr("(Default destination)"));
  destination_field->add_special_value("_same", tr("(Same point)"));
  destination_field->add_special_value("_side", tr("(Side of the map)"));
  destination_field->build();
  const QString destination = entity_before.get_field(destination_key).toString();
  destination_field->set_selected_name(destination);
  if (destination_field->get_selected_name() != destination || destination_field->currentIndex() == -1) {
    // Not in the saved destination map (removed, or only in unsaved edits): shown and kept.
    destination_field->addItem(tr("%1 (missing)").arg(destination), destination);
    destination_field->setCurrentIndex(destination_field->count() - 1);
  }
}

void EditEntityDialog::apply_destination() {
  if (entity_after->has_field(destination_key) && is_changed({ destination_field })) {
    // The value written is the destination name, not the combo text, so a "(missing)" entry stores
    // the plain name.
    entity_after->set_field(destination_key, destination_field->get_selected_name());
  }
}

void EditEntityDialog::initialize_weight() {
  if (!entity_before.has_field(weight_key)) {
    remove_field(weight_check_box, weight_layout);
    return;
  }
  const int weight = entity_before.get_field(weight_key).toInt();
  // -1 means no weight: the check box stays unchecked and the layout starts disabled.
  if (weight == -1) {
    weight_layout->setEnabled(false);
  } else {
    weight_check_box->setChecked(true);
    weight_field->setValue(weight);
  }
  connect(weight_check_box, &QCheckBox::toggled, weight_layout, &QWidget::setEnabled);
}

void EditEntityDialog::apply_weight() {
  if (entity_after->has_field(weight_key) && is_changed({ weight_check_box, weight_field })) {
    // Unchecking writes -1, which initialize_weight reads back as no weight.
    entity_after->set_field(weight_key, weight_check_box->isChecked() ? weight_field->value() : -1);
  }
}

void EditEntityDialog::initialize_damage_on_enemies() {
  if (!entity_before.has_field(damage_on_enemies_key)) {
    remove_field(damage_on_enemies_check_box, damage_on_enemies_layout);
    return;
  }
  const int damage = entity_before.get_field(damage_on_enemies_key).toInt();
  damage_on_enemies_field->setValue(damage);
  // A damage of 0 means none: the check box stays unchecked and the layout starts disabled.
  if (damage != 0) {
    damage_on_enemies_check_box->setChecked(true);
  } else {
    damage_on_enemies_layout->setEnabled(false);
  }
  connect(damage_on_enemies_check_box, &QCheckBox::toggled, damage_on_enemies_layout, &QWidget::setEnabled);
}

void EditEntityDialog::apply_damage_on_enemies() {
  if (entity_after->has_field(damage_on_enemies_key) &&
      is_changed({ damage_on_enemies_check_box, damage_on_enemies_field })) {
    // Unchecking writes 0, the value initialize_damage_on_enemies treats as no damage.
    entity_after->set_field(damage_on_enemies_key,
                            damage_on_enemies_check_box->isChecked() ? damage_on_enemies_field->value() : 0);
  }
}

void EditEntityDialog::initialize_ground() {
  if (!entity_before.has_field(ground_key)) {
    remove_field(ground_check_box, ground_field);
    return;
  }
  initialize_possibly_optional_field(ground_key, nullptr, nullptr, ground_check_box, ground_field);
  // The combo shows the stored ground name whether or not the check box is set.
  EnumNameRows::select<Velmora::Ground>(*ground_field, entity_before.get_field(ground_key).toString());
}

void EditEntityDialog::apply_ground() {
  if (!entity_after->has_field(ground_key) || !is_changed({ ground_check_box, ground_field })) {
    return;
  }
  // Unchecked, the ground goes back to the type's default: the field is unset again.
  entity_after->set_field(ground_key, ground_check_box->isChecked()
                                          ? QVariant(EnumNameRows::get_selected<Velmora::Ground>(*ground_field))
                                          : get_field_default(ground_key));
}

void EditEntityDialog::initialize_max_moves() {
  if (!entity_before.has_field(max_moves_key) && !entity_before.has_field(maximum_moves_key)) {
    // This row has no label widget of its own.
    remove_field(nullptr, max_moves_layout);
    return;
  }
  const int max_moves = entity_before.get_field(max_moves_key).toInt();
  const int maximum_moves = entity_before.get_field(maximum_moves_key).toInt();
  int value = max_moves;
  // The older maximum_moves field is read only when max_moves is -1. For example, max_moves -1
  // with maximum_moves 1 shows 1, while maximum_moves 2 or -1 shows unlimited.
  if (max_moves == -1) {
    // In the older field, 2 meant unlimited.
    value = (maximum_moves == -1 || maximum_moves == 2) ? -1 : maximum_moves;
  }
  // Unlimited, -1, leaves the check box unchecked and the spin box disabled.
  if (value == -1) {
    max_moves_field->setEnabled(false);
  } else {
    max_moves_check_box->setChecked(true);
    max_moves_field->setValue(value);
  }
  connect(max_moves_check_box, &QCheckBox::toggled, max_moves_field, &QWidget::setEnabled);
}

void EditEntityDialog::apply_max_moves() {
  if (!entity_after->has_field(max_moves_key) && !entity_after->has_field(maximum_moves_key)) {
    return;
  }
  if (!is_changed({ max_moves_check_box, max_moves_field })) {
    return;
  }
  // Writing -1 to maximum_moves as well keeps the older field from coming back. Otherwise an
  // unlimited max_moves of -1 beside a leftover maximum_moves of 1 would reopen as 1.
  entity_after->set_field(max_moves_key, max_moves_check_box->isChecked() ? max_moves_field->value() : -1);
  // This happens whichever of the two fields the entity has.
  entity_after->set_field(maximum_moves_key, -1);
}

void EditEntityDialog::initialize_starting_location_mode() {
  if (!entity_before.has_field(starting_location_mode_key)) {
    remove_field(starting_location_mode_label, starting_location_mode_field);
    return;
  }
  EnumNameRows::select<Velmora::StartingLocationMode>(*starting_location_mode_field,
                                                  entity_before.get_field(starting_location_mode_key).toString());
}

void EditEntityDialog::apply_starting_location_mode() {
  // The stored value is the name of the mode selected in the combo.
  if (entity_after->has_field(starting_location_mode_key) && is_changed({ starting_location_mode_field })) {
    entity_after->set_field(starting_location_mode_key,
                            EnumNameRows::get_selected<Velmora::StartingLocationMode>(*starting_location_mode_field));
  }
}

void EditEntityDialog::initialize_enabled_at_start() {
  if (!entity_before.is_dynamic()) {
    // Only dynamic entities have this row, as with the name row.
    remove_field(enabled_at_start_label, enabled_at_start_field);
    return;
  }
  enabled_at_start_field->setChecked(entity_before.is_enabled_at_start());
}

void EditEntityDialog::apply_enabled_at_start() {
  // Written only for dynamic entities and only when the check box changed.
  if (entity_after->is_dynamic() && is_changed({ enabled_at_start_field })) {
    entity_after->set_enabled_at_start(enabled_at_start_field->isChecked());
  }
}

}  // namespace VelmoraEditor
