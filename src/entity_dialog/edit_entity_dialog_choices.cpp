// The rows of the entity dialog that choose among options with fields of
// their own: opening method, behavior, treasure, pattern and tileset.
#include "core/quest.h"
#include "entity_dialog/edit_entity_dialog.h"
#include "map/map_model.h"
#include "models/tileset_model.h"
#include "tileset_editor/pattern_chooser.h"
#include "workspace/resource_selector.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QSpinBox>
#include <QVBoxLayout>

namespace VelmoraEditor {

namespace {

// Fills and reads back the entity dialog rows where picking one option decides which extra fields
// apply: opening method with its condition, behavior, treasure, pattern and tileset. Each
// initialize_ function reads entity_before. It removes the row when the entity lacks the fields,
// loads the widgets, and connects radio or check box signals that enable the dependent widgets.
// Each apply_ function writes into entity_after only when entity_after has the fields and
// is_changed reports a change in the listed widgets. The tileset row also drives the pattern
// chooser: update_pattern_chooser_tileset runs once during initialize_tileset and again after each
// tileset radio click or combo text change.
const QString behavior_key = "behavior";
const QString opening_method_key = "opening_method";
const QString opening_condition_key = "opening_condition";
const QString opening_condition_consumed_key = "opening_condition_consumed";
const QString pattern_key = "pattern";
const QString tileset_key = "tileset";
const QString treasure_name_key = "treasure_name";
const QString treasure_variant_key = "treasure_variant";
const QString treasure_savegame_variable_key = "treasure_savegame_variable";

/** The opening methods that each entity type offers. */
QStringList get_opening_methods(EntityType type) {
  // Only DOOR and CHEST offer opening methods. Any other type gets an empty list, so every method
  // would count as not offered.
  switch (type) {
    case EntityType::DOOR:
      return { "none", "interaction", "interaction_if_savegame_variable", "interaction_if_item", "explosion" };
    case EntityType::CHEST:
      return { "interaction", "interaction_if_savegame_variable", "interaction_if_item" };
    default:
      return {};
  }
}

/** Hides the widgets of a layout and takes it out of its parent layout. */
void take_out(QBoxLayout& parent, QLayout& layout) {
  // removeItem only detaches the layout, and its widgets stay children of the dialog, so each
  // widget is hidden first. Items that are not widgets, such as spacers or nested layouts, return
  // null and are skipped.
  for (int i = 0; i < layout.count(); ++i) {
    if (QWidget* widget = layout.itemAt(i)->widget()) {
      widget->hide();
    }
  }
  parent.removeItem(&layout);
}

}  // namespace

// Opening method.

QMap<QString, QRadioButton*> EditEntityDialog::get_opening_method_radio_buttons() const {
  // QMap orders its keys alphabetically, not in the order written here. Callers that walk the map
  // see that sorted order.
  return {
    { "none", opening_method_none_radio },
    { "interaction", opening_method_interaction_radio },
    { "interaction_if_savegame_variable", opening_method_savegame_variable_radio },
    { "interaction_if_item", opening_method_item_radio },
    { "explosion", opening_method_explosion_radio },
  };
}

QRadioButton* EditEntityDialog::get_opening_method_radio_button(const QString& name) const {
  // An unknown name, for example a method string in the map data that has no button, yields
  // nullptr rather than a crash.
  return get_opening_method_radio_buttons().value(name, nullptr);
}

// Returns the key of the first checked button in key order, or an empty QString when no button is
// checked.
QString EditEntityDialog::get_selected_opening_method() const {
  const QMap<QString, QRadioButton*> buttons = get_opening_method_radio_buttons();
  for (auto it = buttons.cbegin(); it != buttons.cend(); ++it) {
    if (it.value()->isChecked()) {
      return it.key();
    }
  }
  return QString();
}

// For each method the entity type does not offer, the two conditional methods lose their whole
// condition rows and the others lose only their radio button. For example, a CHEST does not offer
// "none" or "explosion", so only those two buttons disappear, while a DOOR keeps all five.
void EditEntityDialog::hide_unexisting_opening_methods() {
  const QStringList offered = get_opening_methods(entity_before.get_type());
  for (const QString& method : get_opening_method_radio_buttons().keys()) {
    if (offered.contains(method)) {
      continue;
    }
    if (method == "interaction_if_savegame_variable") {
      take_out(*opening_method_box, *opening_condition_savegame_variable_layout);
      take_out(*opening_method_box, *opening_condition_savegame_variable_consumed_layout);
    } else if (method == "interaction_if_item") {
      take_out(*opening_method_box, *opening_condition_item_layout);
      take_out(*opening_method_box, *opening_condition_item_consumed_layout);
    } else {
      QRadioButton* button = get_opening_method_radio_button(method);
      opening_method_box->removeWidget(button);
      button->hide();
    }
  }
}

void EditEntityDialog::initialize_opening_method() {
  // All three fields must exist; otherwise the whole opening method row is removed and nothing
  // below runs.
  if (!entity_before.has_field(opening_method_key) || !entity_before.has_field(opening_condition_key) ||
      !entity_before.has_field(opening_condition_consumed_key)) {
    remove_field(opening_method_label, opening_method_layout);
    return;
  }
  hide_unexisting_opening_methods();
  // The item selector gets its resource type and quest before the stored condition is selected in
  // it further down.
  opening_condition_item_field->set_resource_type(ResourceType::ITEM);
  opening_condition_item_field->set_quest(get_quest());

  const QString method = entity_before.get_field(opening_method_key).toString();
  const QString condition = entity_before.get_field(opening_condition_key).toString();
  const bool consumed = entity_before.get_field(opening_condition_consumed_key).toBool();
  // A method with no matching button falls back to checking "interaction", so the group always
  // starts with one choice made.
  QRadioButton* button = get_opening_method_radio_button(method);
  if (button != nullptr) {
    button->setChecked(true);
  } else {
    opening_method_interaction_radio->setChecked(true);
  }

  // The stored condition and consumed flag are loaded only into the widgets of the matching
  // method. For any other method those widgets stay empty and start disabled; a door saved with
  // "explosion", for example, shows both condition rows greyed out.
  if (button != nullptr && method == "interaction_if_savegame_variable") {
    opening_condition_savegame_variable_field->setText(condition);
    opening_condition_savegame_variable_consumed_check_box->setChecked(consumed);
  } else {
    opening_condition_savegame_variable_field->setEnabled(false);
    opening_condition_savegame_variable_consumed_check_box->setEnabled(false);
  }
  // toggled carries the new checked state, so the condition field is enabled exactly while its
  // radio button is checked. It is connected after the initial state is set above.
  connect(opening_method_savegame_variable_radio, &QRadioButton::toggled, opening_condition_savegame_variable_field,
          &QWidget::setEnabled);
  connect(opening_method_savegame_variable_radio, &QRadioButton::toggled,
          opening_condition_savegame_variable_consumed_check_box, &QWidget::setEnabled);

  if (button != nullptr && method == "interaction_if_item") {
    select_or_add(*opening_condition_item_field, condition);
    opening_condition_item_consumed_check_box->setChecked(consumed);
  } else {
    opening_condition_item_field->setEnabled(false);
    opening_condition_item_consumed_check_box->setEnabled(false);
  }
  connect(opening_method_item_radio, &QRadioButton::toggled, opening_condition_item_field, &QWidget::setEnabled);
  connect(opening_method_item_radio, &QRadioButton::toggled, opening_condition_item_consumed_check_box,
          &QWidget::setEnabled);
}

void EditEntityDialog::apply_opening_method() {
  if (!entity_after->has_field(opening_method_key) || !entity_after->has_field(opening_condition_key) ||
      !entity_after->has_field(opening_condition_consumed_key)) {
    return;
  }
  // If none of the nine widgets changed, entity_after keeps every opening value untouched.
  if (!is_changed({ opening_method_none_radio, opening_method_interaction_radio,
                    opening_method_savegame_variable_radio, opening_method_item_radio,
                    opening_method_explosion_radio, opening_condition_savegame_variable_field,
                    opening_condition_savegame_variable_consumed_check_box, opening_condition_item_field,
                    opening_condition_item_consumed_check_box })) {
    return;
  }
  // For methods without a condition, opening_condition and its consumed flag keep the values
  // entity_after already has. Only the two conditional methods overwrite them.
  entity_after->set_field(opening_method_key, get_selected_opening_method());
  if (opening_method_savegame_variable_radio->isChecked()) {
    entity_after->set_field(opening_condition_key, opening_condition_savegame_variable_field->text());
    entity_after->set_field(opening_condition_consumed_key,
                            opening_condition_savegame_variable_consumed_check_box->isChecked());
  } else if (opening_method_item_radio->isChecked()) {
    entity_after->set_field(opening_condition_key, opening_condition_item_field->get_selected_id());
    entity_after->set_field(opening_condition_consumed_key, opening_condition_item_consumed_check_box->isChecked());
  }
}

// Behavior.

void EditEntityDialog::initialize_behavior() {
  // Without the behavior field the row is removed and none of its widgets are set up.
  if (!entity_before.has_field(behavior_key)) {
    remove_field(behavior_label, behavior_layout);
    return;
  }
  behavior_item_field->set_quest(get_quest());
  behavior_item_field->set_resource_type(ResourceType::ITEM);
  // Both fields start disabled and are connected before the setChecked calls below, so checking
  // the matching radio button enables its field.
  behavior_dialog_field->setEnabled(false);
  connect(behavior_dialog_radio, &QRadioButton::toggled, behavior_dialog_field, &QWidget::setEnabled);
  behavior_item_field->setEnabled(false);
  connect(behavior_item_radio, &QRadioButton::toggled, behavior_item_field, &QWidget::setEnabled);

  // The behavior is stored as "kind#value". Anything that does not split into exactly two parts
  // led by "dialog" or "item" is shown as map, including plain "map" and a value such as
  // "dialog#a#b", which splits into three parts.
  const QStringList parts = entity_before.get_field(behavior_key).toString().split('#');
  bool map = true;
  if (parts.size() == 2) {
    if (parts[0] == "dialog") {
      behavior_dialog_radio->setChecked(true);
      behavior_dialog_field->setText(parts[1]);
      map = false;
    } else if (parts[0] == "item") {
      behavior_item_radio->setChecked(true);
      select_or_add(*behavior_item_field, parts[1]);
      map = false;
    }
  }
  if (map) {
    behavior_map_radio->setChecked(true);
  }
}

void EditEntityDialog::apply_behavior() {
  if (!entity_after->has_field(behavior_key) ||
      !is_changed({ behavior_dialog_radio, behavior_dialog_field, behavior_map_radio, behavior_item_radio,
                    behavior_item_field })) {
    return;
  }
  // Written back in the same "kind#value" form that initialize_behavior parses; map has no value
  // part.
  QString behavior = "map";
  if (behavior_dialog_radio->isChecked()) {
    behavior = "dialog#" + behavior_dialog_field->text();
  } else if (behavior_item_radio->isChecked()) {
    behavior = "item#" + behavior_item_field->get_selected_id();
  }
  entity_after->set_field(behavior_key, behavior);
}

// Treasure.

void EditEntityDialog::initialize_treasure() {
  // The row needs all three treasure fields; otherwise it is removed.
  if (!entity_before.has_field(treasure_name_key) || !entity_before.has_field(treasure_variant_key) ||
      !entity_before.has_field(treasure_savegame_variable_key)) {
    remove_field(treasure_label, treasure_layout);
    return;
  }
  treasure_name_field->set_resource_type(ResourceType::ITEM);
  treasure_name_field->set_quest(get_quest());
  treasure_name_field->set_tileset_id(get_map().get_tileset_id());
  // Gives an empty treasure name an entry to select, labelled "(None)".
  treasure_name_field->add_special_value("", tr("(None)"), 0);
  QValidator* validator = create_savegame_variable_validator();
  // Parenting the validator to the line edit makes Qt delete it together with the field.
  validator->setParent(treasure_savegame_variable_field);
  treasure_savegame_variable_field->setValidator(validator);

  select_or_add(*treasure_name_field, entity_before.get_field(treasure_name_key).toString());
  treasure_variant_field->setValue(entity_before.get_field(treasure_variant_key).toInt());
  const QString savegame_variable = entity_before.get_field(treasure_savegame_variable_key).toString();
  // An empty savegame variable means the treasure is not saved: the check box stays unchecked and
  // its label and field start disabled.
  if (!savegame_variable.isEmpty()) {
    treasure_savegame_variable_field->setText(savegame_variable);
    save_treasure_check_box->setChecked(true);
  } else {
    treasure_savegame_variable_label->setEnabled(false);
    treasure_savegame_variable_field->setEnabled(false);
  }
  connect(save_treasure_check_box, &QCheckBox::toggled, treasure_savegame_variable_label, &QWidget::setEnabled);
  connect(save_treasure_check_box, &QCheckBox::toggled, treasure_savegame_variable_field, &QWidget::setEnabled);
}

void EditEntityDialog::apply_treasure() {
  if (!entity_after->has_field(treasure_name_key) || !entity_after->has_field(treasure_variant_key) ||
      !entity_after->has_field(treasure_savegame_variable_key)) {
    return;
  }
  // Each of the three is written only when its own widgets changed: a variant
  // that the spin box cannot show (below 1) stays as it was.
  if (is_changed({ treasure_name_field })) {
    entity_after->set_field(treasure_name_key, treasure_name_field->get_selected_id());
  }
  if (is_changed({ treasure_variant_field })) {
    entity_after->set_field(treasure_variant_key, treasure_variant_field->value());
  }
  if (is_changed({ save_treasure_check_box, treasure_savegame_variable_field })) {
    entity_after->set_field(treasure_savegame_variable_key,
                            save_treasure_check_box->isChecked() ? treasure_savegame_variable_field->text() : QString());
  }
}

// Pattern and tileset.

void EditEntityDialog::initialize_pattern() {
  if (!entity_before.has_field(pattern_key)) {
    remove_field(pattern_label, pattern_field);
    return;
  }
  // The chooser gets its tileset later from update_pattern_chooser_tileset, called by
  // initialize_tileset.
  pattern_field->set_pattern_id(entity_before.get_field(pattern_key).toString());
}

void EditEntityDialog::apply_pattern() {
  // The pattern id is written only when the chooser itself changed.
  if (entity_after->has_field(pattern_key) && is_changed({ pattern_field })) {
    entity_after->set_field(pattern_key, pattern_field->get_pattern_id());
  }
}

void EditEntityDialog::initialize_tileset() {
  if (!entity_before.has_field(tileset_key)) {
    remove_field(tileset_label, tileset_layout);
    return;
  }
  tileset_field->set_quest(get_quest());
  tileset_field->set_resource_type(ResourceType::TILESET);
  const QString tileset_id = entity_before.get_field(tileset_key).toString();
  // An empty tileset id means the entity uses the map's tileset, so the selector starts disabled.
  if (!tileset_id.isEmpty()) {
    tileset_other_radio->setChecked(true);
    select_or_add(*tileset_field, tileset_id);
  } else {
    tileset_from_map_radio->setChecked(true);
    tileset_field->setEnabled(false);
  }
  // clicked fires only on user clicks, not on the setChecked calls above, so loading the row
  // triggers no handler.
  connect(tileset_from_map_radio, &QRadioButton::clicked, this, [this] {
    tileset_field->setEnabled(false);
    run_handler([this] { update_pattern_chooser_tileset(); });
  });
  connect(tileset_other_radio, &QRadioButton::clicked, this, [this] {
    tileset_field->setEnabled(true);
    run_handler([this] { update_pattern_chooser_tileset(); });
  });
  connect(tileset_field, &QComboBox::currentTextChanged, this,
          [this] { run_handler([this] { update_pattern_chooser_tileset(); }); });
  // Gives the pattern chooser the tileset that matches the state just loaded, before any user
  // input.
  update_pattern_chooser_tileset();
}

void EditEntityDialog::update_pattern_chooser_tileset() {
  const QString tileset_id = tileset_field->get_selected_id();
  // With "other" checked but nothing selected, the chooser falls back to the map's tileset model.
  if (tileset_other_radio->isChecked() && !tileset_id.isEmpty()) {
    // Without the tileset, the chooser keeps its pattern id and offers no other.
    pattern_field->set_tileset(nullptr);
    pattern_field->set_tileset(get_quest().get_tileset(tileset_id));
  } else {
    pattern_field->set_tileset(get_map().get_tileset_model());
  }
}

void EditEntityDialog::apply_tileset() {
  if (entity_after->has_field(tileset_key) &&
      is_changed({ tileset_from_map_radio, tileset_other_radio, tileset_field })) {
    // Choosing "from map" writes an empty string, matching the empty id that initialize_tileset
    // reads as the map's tileset.
    entity_after->set_field(tileset_key, tileset_other_radio->isChecked() ? tileset_field->get_selected_id() : QString());
  }
}

}  // namespace VelmoraEditor
