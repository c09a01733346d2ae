// The entity dialog: which rows each type shows, what they show of the
// stored values, what an edit writes into the copy, and that OK without an
// edit gives back every entity exactly as it was.
#include "entity_dialog/edit_entity_dialog.h"
#include "entity_dialog/enum_name_rows.h"
#include "entity_dialog_fixture.h"

#include "core/quest.h"
#include "editor_kit/enum_selector.h"
#include "editor_kit/pair_spin_box.h"
#include "map/entities/destination.h"
#include "map/map_enum_traits.h"
#include "map/map_model.h"
#include "models/tile_pattern_enum_traits.h"
#include "support/child_widget.h"
#include "tileset_editor/pattern_chooser.h"
#include "workspace/resource_selector.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QRadioButton>
#include <QSpinBox>

#include <functional>

using namespace VelmoraEditor;

using Edit = std::function<void(EditEntityDialog&)>;
// Lets a QtTest data column hold a callable that performs an edit on an open dialog, so each
// row_edits row carries its own user action.
Q_DECLARE_METATYPE(Edit)

namespace {

// Finds a named descendant of the dialog through TestSupport::child and dereferences it; every
// name passed by the tables must exist on the dialog.
template <typename W>
W& widget(EditEntityDialog& dialog, const QString& name) {
  return *TestSupport::child<W>(dialog, name);
}

QCheckBox& check_box(EditEntityDialog& dialog, const QString& name) {
  return widget<QCheckBox>(dialog, name);
}

/** What a widget shows, as a user would read it. */
QVariant shown(QWidget& widget) {
  // Checkable buttons, both check boxes and radio buttons, are read as their checked state; this
  // branch comes first because they are also QAbstractButton, which the next branch reads as text.
  if (auto* button = qobject_cast<QAbstractButton*>(&widget); button != nullptr && button->isCheckable()) {
    return button->isChecked();
  }
  if (auto* button = qobject_cast<QAbstractButton*>(&widget)) {
    return button->text();
  }
  if (auto* line_edit = qobject_cast<QLineEdit*>(&widget)) {
    return line_edit->text();
  }
  if (auto* spin_box = qobject_cast<QSpinBox*>(&widget)) {
    return spin_box->value();
  }
  // Combo boxes are read as the text shown, so a resource the quest lacks compares with its
  // suffix, e.g. "stone (missing)".
  if (auto* combo_box = qobject_cast<QComboBox*>(&widget)) {
    return combo_box->currentText();
  }
  // A pair is read as "first second", so a position of x 80 and y 45 compares as "80 45".
  if (auto* pair = qobject_cast<PairSpinBox*>(&widget)) {
    return QString("%1 %2").arg(pair->get_first_value()).arg(pair->get_second_value());
  }
  // Any other widget, such as a row holder, yields an invalid QVariant;
  // rows_show_the_stored_values then checks only its enabled state.
  return QVariant();
}

/** The field-column names of the rows that the form shows, top to bottom. */
QStringList visible_rows(EditEntityDialog& dialog) {
  // Rows are read from the dialog's form_layout in form order; hidden rows are skipped, so only
  // what the user sees for this type counts.
  QFormLayout& form = *dialog.findChild<QFormLayout*>("form_layout");
  QStringList rows;
  for (int row = 0; row < form.rowCount(); ++row) {
    if (!form.isRowVisible(row)) {
      continue;
    }
    QLayoutItem* item = form.itemAt(row, QFormLayout::FieldRole);
    // A field is either a widget or a nested layout; the object name of whichever is present names
    // the row, e.g. "xy_field" or "name_layout".
    rows << (item->widget() != nullptr ? item->widget()->objectName() : item->layout()->objectName());
  }
  return rows;
}

/** The check boxes that stand as a row's label: the rows of optional fields. */
QStringList label_check_boxes(EditEntityDialog& dialog) {
  QFormLayout& form = *dialog.findChild<QFormLayout*>("form_layout");
  QStringList names;
  for (int row = 0; row < form.rowCount(); ++row) {
    const QLayoutItem* item = form.itemAt(row, QFormLayout::LabelRole);
    // Hidden rows and rows whose label is not a widget hold no label check box.
    if (!form.isRowVisible(row) || item == nullptr || item->widget() == nullptr) {
      continue;
    }
    QWidget* label = item->widget();
    // A label may be a container holding a check box beside other widgets, or a check box itself;
    // both cases are collected when shown.
    for (QCheckBox* box : label->findChildren<QCheckBox*>()) {
      // isVisibleTo the dialog is used because the dialog is not shown in these tests, so
      // isVisible would be false for every child.
      if (box->isVisibleTo(&dialog)) {
        names << box->objectName();
      }
    }
    if (qobject_cast<QCheckBox*>(label) != nullptr && label->isVisibleTo(&dialog)) {
      names << label->objectName();
    }
  }
  return names;
}

/** The index of the entity of a name, or of the first entity of a type for a type name. */
EntityIndex find(const MapModel& map, const QString& name) {
  // Entity names take precedence; only when no entity has that name is the text taken as a type's
  // Lua name, e.g. "tile" for the unnamed tile.
  const EntityIndex index = map.find_entity_by_name(name);
  if (index.is_valid()) {
    return index;
  }
  for (const EntityType type : EnumTraits<EntityType>::get_values()) {
    if (EnumTraits<EntityType>::can_be_stored_in_map_file(type) &&
        EnumTraits<EntityType>::get_lua_name(type) == name) {
      // Only types that a map file can hold are matched; value(0) yields a default-constructed
      // EntityIndex when the map has none of that type, which open() then rejects.
      return map.find_entities_of_type(type).value(0);
    }
  }
  return EntityIndex();
}

/** A property of an entity copy by the name used in the tables below. */
QVariant entity_property(const EntityModel& entity, const QString& name) {
  // Names starting with @ read the entity's own attributes rather than stored fields, so expected
  // tables can mix both kinds.
  if (name == "@name") {
    return entity.get_name();
  }
  if (name == "@layer") {
    return entity.get_layer();
  }
  if (name == "@xy") {
    return entity.get_xy();
  }
  if (name == "@top_left") {
    return entity.get_top_left();
  }
  if (name == "@size") {
    return entity.get_size();
  }
  if (name == "@enabled_at_start") {
    return entity.is_enabled_at_start();
  }
  if (name == "@size_valid") {
    return entity.is_size_valid();
  }
  if (name.startsWith("@unset:")) {
    // Skips the 7 characters of "@unset:", so "@unset:ground" asks whether the ground field is
    // unset.
    return entity.is_field_unset(name.mid(7));
  }
  // Any other name is read as a stored field, e.g. "max_moves" or "treasure_variant".
  return entity.get_field(name);
}

}  // namespace

class TestEditEntityDialog : public QObject {
  Q_OBJECT

private slots:
  void initTestCase();
  void init();
  void cleanup();

  void ok_without_edit_changes_nothing_data();
  void ok_without_edit_changes_nothing();
  void rows_of_each_type_data();
  void rows_of_each_type();
  void rows_show_the_stored_values_data();
  void rows_show_the_stored_values();
  void row_edits_data();
  void row_edits();
  void size_constraints_data();
  void size_constraints();
  void direction_change_fixes_the_size_not_the_map();
  void destination_map_rebuilds_the_destinations();
  void selectors_list_the_quest_resources();
  void update_teletransporters_flag_is_written_on_the_map_only_by_the_copy();
  void copies_are_independent();
  void validators_data();
  void validators();
  void unknown_enumeration_name_is_shown_and_kept();
  void errors_while_filling_are_shown();

private:
  EditEntityDialog& open(const QString& map_id, const QString& entity);

  QTemporaryDir dir;
  QString root;
  std::unique_ptr<Quest> quest;
  std::unique_ptr<MapModel> map;
  // The dialog is built on an entity held by map, which is why cleanup() and open() drop the
  // dialog before the map.
  std::unique_ptr<EditEntityDialog> dialog;
  // Records message boxes instead of showing them; it is made anew in init(), so each test's count
  // starts at zero.
  std::unique_ptr<TestSupport::MessageBoxRecorder> boxes;
};

void TestEditEntityDialog::initTestCase() {
  QVERIFY(dir.isValid());
  // The quest folder is written once for the whole run; init() opens a fresh Quest on it for each
  // test.
  root = EntityDialogFixture::make_quest(dir);
}

void TestEditEntityDialog::init() {
  quest = std::make_unique<Quest>(root);
  boxes = std::make_unique<TestSupport::MessageBoxRecorder>();
}

void TestEditEntityDialog::cleanup() {
  // Objects go in reverse order of dependence: the dialog works on a map's entity, and the map was
  // opened from the quest.
  dialog.reset();
  map.reset();
  quest.reset();
  boxes.reset();
}

EditEntityDialog& TestEditEntityDialog::open(const QString& map_id, const QString& entity) {
  // The map is kept across calls with the same id, so dialogs opened twice in one test share it; a
  // new id drops the old dialog before its map goes.
  if (map == nullptr || map->get_map_id() != map_id) {
    dialog.reset();
    map = std::make_unique<MapModel>(*quest, map_id);
  }
  const EntityIndex index = find(*map, entity);
  if (!map->entity_exists(index)) {
    // qFatal ends the run at once when a table names an entity that is not on the map.
    qFatal("No entity %s", qPrintable(entity));
  }
  // Assigning the new dialog destroys the previous one only after the new one is built; both work
  // on the same kept map.
  dialog = std::make_unique<EditEntityDialog>(map->get_entity(index), nullptr);
  return *dialog;
}

void TestEditEntityDialog::ok_without_edit_changes_nothing_data() {
  QTest::addColumn<QString>("map_id");
  QTest::addColumn<QString>("entity");
  // A quest of its own is written from the same fixture into a temporary folder that lives only
  // while the rows are listed.
  QTemporaryDir temporary;
  const QString fixture_root = EntityDialogFixture::make_quest(temporary);
  Quest fixture_quest(fixture_root);
  for (const QString map_id : { "every", "edge" }) {
    MapModel fixture_map(fixture_quest, map_id);
    // Layers run from the map's minimum to its maximum inclusive, so every entity of every layer
    // gets a row.
    for (int layer = fixture_map.get_min_layer(); layer <= fixture_map.get_max_layer(); ++layer) {
      for (int i = 0; i < fixture_map.get_num_entities(layer); ++i) {
        const EntityIndex index(layer, i);
        const QString name = fixture_map.get_entity_name(index);
        // Unnamed entities are keyed by their type name, which find() resolves to the first entity
        // of that type; e.g. the row "every/tile".
        const QString key = name.isEmpty() ? fixture_map.get_entity_type_name(index) : name;
        QTest::newRow(qPrintable(map_id + "/" + key)) << map_id << key;
      }
    }
  }
}

void TestEditEntityDialog::ok_without_edit_changes_nothing() {
  QFETCH(QString, map_id);
  QFETCH(QString, entity);

  EditEntityDialog& edit = open(map_id, entity);
  // No widget is touched: the copy built from the untouched rows must serialize exactly as the
  // original, and building it must leave the original as it was.
  const EntityModel& before = edit.get_entity_before();
  const QString text_before = before.to_string();
  QVERIFY(!text_before.isEmpty());
  const EntityModelPtr after = edit.get_entity_after();
  QCOMPARE(after->to_string(), text_before);
  QCOMPARE(before.to_string(), text_before);
}

void TestEditEntityDialog::rows_of_each_type_data() {
  QTest::addColumn<QString>("entity");
  QTest::addColumn<QStringList>("rows");
  QTest::addColumn<QStringList>("check_boxes");

  // Rows common to most types, in form order: type, name, layer and position first; initial state
  // and custom properties last.
  const QStringList head = { "type_field", "name_layout", "layer_layout", "xy_field" };
  const QStringList tail = { "enabled_at_start_field", "custom_properties_layout" };
  // The tile has neither a name nor an initial-state row, and none of its rows is optional.
  QTest::newRow("tile") << "tile"
                        << QStringList{ "type_field", "layer_layout", "xy_field", "size_field", "pattern_field",
                                        "tileset_layout", "custom_properties_layout" }
                        << QStringList();
  QTest::newRow("destination") << "destination"
                               << head + QStringList{ "direction_layout", "sprite_layout",
                                                      "starting_location_mode_field", "enabled_at_start_field",
                                                      "default_field", "custom_properties_layout" }
                               << QStringList{ "sprite_check_box" };
  QTest::newRow("teletransporter") << "teletransporter"
                                   << head + QStringList{ "size_field", "sprite_layout", "sound_field",
                                                          "transition_field", "destination_map_field",
                                                          "destination_field" } + tail
                                   << QStringList{ "sprite_check_box", "sound_check_box" };
  QTest::newRow("pickable") << "pickable" << head + QStringList{ "treasure_layout" } + tail << QStringList();
  QTest::newRow("destructible") << "destructible"
                                << head + QStringList{ "sprite_layout", "treasure_layout", "sound_field",
                                                       "weight_layout", "can_be_cut_field", "can_explode_field",
                                                       "can_regenerate_field", "damage_on_enemies_layout",
                                                       "ground_field" } + tail
                                << QStringList{ "sprite_check_box", "sound_check_box", "weight_check_box",
                                                "damage_on_enemies_check_box", "ground_check_box" };
  // Rows listed after the tail, such as the cannot-open dialog of chests and doors, sit below
  // custom properties in the form.
  QTest::newRow("chest") << "chest"
                         << head + QStringList{ "sprite_layout", "treasure_layout", "opening_method_layout" } + tail +
                                QStringList{ "cannot_open_dialog_field" }
                         << QStringList{ "sprite_check_box", "cannot_open_dialog_check_box" };
  QTest::newRow("jumper") << "jumper"
                          << head + QStringList{ "size_field", "direction_layout" } + tail +
                                 QStringList{ "jump_length_field" }
                          << QStringList();
  QTest::newRow("enemy") << "enemy"
                         << head + QStringList{ "direction_layout", "breed_field", "savegame_variable_layout",
                                                "treasure_layout" } + tail
                         << QStringList{ "savegame_variable_check_box" };
  QTest::newRow("npc") << "npc"
                       << head + QStringList{ "direction_layout", "sprite_layout", "subtype_field",
                                              "behavior_layout" } + tail
                       << QStringList{ "sprite_check_box" };
  QTest::newRow("block") << "block"
                         << head + QStringList{ "direction_layout", "sprite_layout", "pushable_field",
                                                "pullable_field", "max_moves_layout" } + tail
                         << QStringList{ "sprite_check_box" };
  QTest::newRow("dynamic tile") << "dynamic_tile"
                                << head + QStringList{ "size_field", "pattern_field", "tileset_layout" } + tail
                                << QStringList();
  QTest::newRow("switch") << "switch"
                          << head + QStringList{ "sprite_layout", "subtype_field", "sound_field",
                                                 "enabled_at_start_field", "needs_block_field",
                                                 "inactivate_when_leaving_field", "custom_properties_layout" }
                          << QStringList{ "sprite_check_box", "sound_check_box" };
  QTest::newRow("wall") << "wall"
                        << head + QStringList{ "size_field", "enabled_at_start_field", "stops_hero_field",
                                               "stops_enemies_field", "stops_npcs_field", "stops_blocks_field",
                                               "stops_projectiles_field", "custom_properties_layout" }
                        << QStringList();
  QTest::newRow("sensor") << "sensor" << head + QStringList{ "size_field" } + tail << QStringList();
  QTest::newRow("crystal") << "crystal" << head + tail << QStringList();
  QTest::newRow("crystal block") << "crystal_block" << head + QStringList{ "size_field", "subtype_field" } + tail
                                 << QStringList();
  QTest::newRow("shop treasure") << "shop_treasure"
                                 << head + QStringList{ "treasure_layout", "price_field", "font_field" } + tail +
                                        QStringList{ "dialog_field" }
                                 << QStringList{ "dialog_check_box" };
  QTest::newRow("stream") << "stream"
                          << head + QStringList{ "direction_layout", "sprite_layout", "enabled_at_start_field",
                                                 "allow_movement_field", "allow_attack_field", "allow_item_field",
                                                 "custom_properties_layout", "speed_field" }
                          << QStringList{ "sprite_check_box" };
  QTest::newRow("door") << "door"
                        << head + QStringList{ "direction_layout", "sprite_layout", "savegame_variable_layout",
                                               "opening_method_layout" } + tail +
                               QStringList{ "cannot_open_dialog_field" }
                        << QStringList{ "sprite_check_box", "savegame_variable_check_box",
                                        "cannot_open_dialog_check_box" };
  QTest::newRow("stairs") << "stairs" << head + QStringList{ "direction_layout", "subtype_field" } + tail
                          << QStringList();
  QTest::newRow("separator") << "separator" << head + QStringList{ "size_field" } + tail << QStringList();
  // The custom entity's model is an optional field, so its label is a check box beside the
  // sprite's.
  QTest::newRow("custom entity") << "custom_entity"
                                 << head + QStringList{ "size_field", "direction_layout", "sprite_layout",
                                                        "model_field" } + tail
                                 << QStringList{ "sprite_check_box", "model_check_box" };
}

void TestEditEntityDialog::rows_of_each_type() {
  QFETCH(QString, entity);
  QFETCH(QStringList, rows);
  QFETCH(QStringList, check_boxes);

  EditEntityDialog& edit = open("every", entity);
  // Both lists are compared in order, so a moved row fails here as well as an added or removed
  // one.
  QCOMPARE(visible_rows(edit), rows);
  QCOMPARE(label_check_boxes(edit), check_boxes);
}

void TestEditEntityDialog::rows_show_the_stored_values_data() {
  QTest::addColumn<QString>("map_id");
  QTest::addColumn<QString>("entity");
  QTest::addColumn<QString>("widget");
  QTest::addColumn<QVariant>("value");
  QTest::addColumn<bool>("enabled");

  // Rows name entities of the every map's fixture file or of the edge map; value is what shown()
  // reads, and enabled is judged relative to the dialog.
  QTest::newRow("max moves") << "every" << "block_9" << "max_moves_field" << QVariant(1) << true;
  // With max_moves at -1 the older maximum_moves is read: for block_unlimited its 2 means
  // unlimited, so the check box is off and the spin box shows 0, disabled.
  QTest::newRow("older field: 2 is unlimited") << "edge" << "block_unlimited" << "max_moves_check_box"
                                               << QVariant(false) << true;
  QTest::newRow("older field: unlimited spin box") << "edge" << "block_unlimited" << "max_moves_field"
                                                   << QVariant(0) << false;
  QTest::newRow("older field: 1") << "edge" << "block_once" << "max_moves_field" << QVariant(1) << true;
  QTest::newRow("weight -1") << "every" << "destructible_4" << "weight_check_box" << QVariant(false) << true;
  // An invalid value skips the text check: only the weight row's disabled state is compared.
  QTest::newRow("weight -1 field") << "every" << "destructible_4" << "weight_layout" << QVariant() << false;
  QTest::newRow("damage 0") << "edge" << "bush_harmless" << "damage_on_enemies_check_box" << QVariant(false)
                            << true;
  // damage_on_enemies 0 turns the row off; the disabled spin box shows 1, and turning the row on
  // writes that 1, as row_edits checks.
  QTest::newRow("damage 0 field") << "edge" << "bush_harmless" << "damage_on_enemies_field" << QVariant(1) << false;
  QTest::newRow("damage 4") << "every" << "destructible_4" << "damage_on_enemies_field" << QVariant(4) << true;
  QTest::newRow("ground") << "every" << "destructible_4" << "ground_field" << QVariant("Grass") << true;
  QTest::newRow("unset ground") << "edge" << "bush_harmless" << "ground_check_box" << QVariant(false) << true;
  QTest::newRow("opening by item") << "every" << "chest_5" << "opening_method_item_radio" << QVariant(true) << true;
  // small_key is used by the chest but not declared, so the selector keeps it with the "
  // (missing)" suffix.
  QTest::newRow("opening item not in the quest") << "every" << "chest_5" << "opening_condition_item_field"
                                                 << QVariant("small_key (missing)") << true;
  QTest::newRow("opening item consumed") << "every" << "chest_5" << "opening_condition_item_consumed_check_box"
                                         << QVariant(true) << true;
  // The savegame-variable field of the other opening method stays empty and disabled while the
  // item method is chosen.
  QTest::newRow("opening variable unused") << "every" << "chest_5" << "opening_condition_savegame_variable_field"
                                           << QVariant("") << false;
  // opening_method "none" checks its own radio, while the by-hero radio stays unchecked.
  QTest::newRow("chest by script: hidden choice") << "edge" << "chest_by_script" << "opening_method_none_radio"
                                                  << QVariant(true) << true;
  QTest::newRow("chest by script: by hero") << "edge" << "chest_by_script" << "opening_method_interaction_radio"
                                            << QVariant(false) << true;
  QTest::newRow("door by variable") << "every" << "door_18" << "opening_condition_savegame_variable_field"
                                    << QVariant("door_open") << true;
  QTest::newRow("behavior dialog") << "every" << "npc_8" << "behavior_dialog_field" << QVariant("npc.{greeting}")
                                   << true;
  QTest::newRow("behavior item alone") << "edge" << "npc_item" << "behavior_item_radio" << QVariant(true) << true;
  // "dialog#a#b" has two separators and fits no behavior form, so the map radio is chosen and the
  // dialog field stays empty and disabled; row_edits checks the stored text survives.
  QTest::newRow("behavior with two #") << "edge" << "npc_odd_behavior" << "behavior_map_radio" << QVariant(true)
                                       << true;
  QTest::newRow("behavior with two #: no dialog") << "edge" << "npc_odd_behavior" << "behavior_dialog_field"
                                                  << QVariant("") << false;
  QTest::newRow("treasure") << "every" << "enemy_7" << "treasure_name_field" << QVariant("bomb") << true;
  QTest::newRow("treasure variant") << "every" << "enemy_7" << "treasure_variant_field" << QVariant(5) << true;
  // treasure_variant 0 shows as 1 in the spin box; row_edits checks the stored 0 is kept when
  // other treasure rows change.
  QTest::newRow("treasure variant 0") << "edge" << "pickable_variant_0" << "treasure_variant_field" << QVariant(1)
                                      << true;
  QTest::newRow("treasure not saved") << "edge" << "pickable_variant_0" << "treasure_savegame_variable_field"
                                      << QVariant("") << false;
  // An absent treasure shows the selector's "(None)" entry.
  QTest::newRow("no treasure") << "edge" << "bush_harmless" << "treasure_name_field" << QVariant("(None)") << true;
  QTest::newRow("breed") << "every" << "enemy_7" << "breed_field" << QVariant("slime") << true;
  QTest::newRow("enemy state") << "every" << "enemy_7" << "savegame_variable_field" << QVariant("slime_dead")
                               << true;
  QTest::newRow("price font") << "every" << "shop_treasure_16" << "font_field" << QVariant("8_bit") << true;
  QTest::newRow("sound not in the quest") << "every" << "destructible_4" << "sound_selector"
                                          << QVariant("stone (missing)") << true;
  QTest::newRow("sprite not in the quest") << "every" << "npc_8" << "sprite_field"
                                           << QVariant("npc/guide (missing)") << true;
  QTest::newRow("model") << "every" << "custom_entity_21" << "model_field" << QVariant("lever") << true;
  QTest::newRow("tiled") << "every" << "custom_entity_21" << "tiled_field" << QVariant(true) << true;
  QTest::newRow("transition") << "every" << "teletransporter_2" << "transition_field" << QVariant("Scrolling")
                              << true;
  QTest::newRow("destination map") << "every" << "teletransporter_2" << "destination_map_field"
                                   << QVariant("cave") << true;
  QTest::newRow("side of the map") << "every" << "teletransporter_2" << "destination_field"
                                   << QVariant("(Side of the map)") << true;
  // to_unsaved names a destination that the cave map file lacks, so it is shown with the missing
  // suffix rather than dropped.
  QTest::newRow("destination only in unsaved edits") << "edge" << "to_unsaved" << "destination_field"
                                                     << QVariant("only_unsaved (missing)") << true;
  QTest::newRow("no direction") << "every" << "destination_1" << "direction_field"
                                << QVariant("Keep the same direction") << true;
  QTest::newRow("direction of 8") << "every" << "stream_17" << "direction_field" << QVariant("Down") << true;
  QTest::newRow("direction of 4 with none") << "every" << "block_9" << "direction_field" << QVariant("Left")
                                            << true;
  // npc_item stores direction 9, outside the npc's choices, so the row shows the bare number
  // instead of replacing it.
  QTest::newRow("direction the type lacks") << "edge" << "npc_item" << "direction_field" << QVariant("9") << true;
  QTest::newRow("unknown subtype") << "edge" << "npc_item" << "subtype_field" << QVariant("7") << true;
  QTest::newRow("starting location mode") << "every" << "destination_1" << "starting_location_mode_field"
                                          << QVariant("Never") << true;
  // The tile names its own tileset castle, which the quest does not declare; the other-tileset
  // radio is checked and the selector keeps castle with the missing suffix.
  QTest::newRow("tileset of its own") << "every" << "tile" << "tileset_other_radio" << QVariant(true) << true;
  QTest::newRow("tileset not in the quest") << "every" << "tile" << "tileset_field"
                                            << QVariant("castle (missing)") << true;
  // The dynamic tile uses the map's tileset, shown by its display text Overworld.
  QTest::newRow("tileset of the map") << "every" << "dynamic_tile_10" << "tileset_field" << QVariant("Overworld")
                                      << true;
  QTest::newRow("pattern") << "every" << "dynamic_tile_10" << "pattern_field" << QVariant("bridge") << true;
  // chest_5 lies on layer -1, below the spin box's usual range, and the row shows it as stored.
  QTest::newRow("layer") << "every" << "chest_5" << "layer_field" << QVariant(-1) << true;
  QTest::newRow("position of the origin") << "every" << "chest_5" << "xy_field" << QVariant("80 45") << true;
  QTest::newRow("price") << "every" << "shop_treasure_16" << "price_field" << QVariant(50) << true;
  QTest::newRow("unset optional string") << "every" << "door_18" << "cannot_open_dialog_field"
                                         << QVariant("door.closed") << true;
  QTest::newRow("initial state") << "every" << "chest_5" << "enabled_at_start_field" << QVariant(false) << true;
}

void TestEditEntityDialog::rows_show_the_stored_values() {
  QFETCH(QString, map_id);
  QFETCH(QString, entity);
  QFETCH(QString, widget);
  QFETCH(QVariant, value);
  QFETCH(bool, enabled);

  EditEntityDialog& edit = open(map_id, entity);
  QWidget& shown_widget = ::widget<QWidget>(edit, widget);
  if (value.isValid()) {
    QCOMPARE(shown(shown_widget), value);
  }
  QCOMPARE(shown_widget.isEnabledTo(&edit), enabled);
}

void TestEditEntityDialog::row_edits_data() {
  QTest::addColumn<QString>("map_id");
  QTest::addColumn<QString>("entity");
  QTest::addColumn<Edit>("edit");
  QTest::addColumn<QVariantMap>("expected");

  // Each helper returns an Edit that looks its widget up by name when run; the names are string
  // literals, so capturing the pointer keeps them alive.
  const auto click = [](const char* name) {
    return Edit([name](EditEntityDialog& dialog) { widget<QAbstractButton>(dialog, name).click(); });
  };
  const auto set_spin = [](const char* name, int value) {
    return Edit([name, value](EditEntityDialog& dialog) { widget<QSpinBox>(dialog, name).setValue(value); });
  };
  const auto set_text = [](const char* name, const char* text) {
    return Edit([name, text](EditEntityDialog& dialog) { widget<QLineEdit>(dialog, name).setText(text); });
  };
  const auto select_id = [](const char* name, const char* id) {
    return Edit([name, id](EditEntityDialog& dialog) { widget<ResourceSelector>(dialog, name).set_selected_id(id); });
  };

  // Turning the row off writes -1 to both max_moves and the older maximum_moves.
  QTest::newRow("max moves off") << "every" << "block_9" << click("max_moves_check_box")
                                 << QVariantMap{ { "max_moves", -1 }, { "maximum_moves", -1 } };
  // An explicit value goes to max_moves and the older field is reset to -1.
  QTest::newRow("max moves 4, older field dropped") << "every" << "block_9" << set_spin("max_moves_field", 4)
                                                    << QVariantMap{ { "max_moves", 4 }, { "maximum_moves", -1 } };
  // Editing another row leaves maximum_moves 1 in place, since the max-moves row was not touched.
  QTest::newRow("older field kept while the row is untouched")
      << "edge" << "block_once" << click("pullable_field")
      << QVariantMap{ { "max_moves", -1 }, { "maximum_moves", 1 }, { "pullable", true } };
  QTest::newRow("weight on") << "every" << "destructible_4"
                             << Edit([](EditEntityDialog& dialog) {
                                  check_box(dialog, "weight_check_box").click();
                                  widget<QSpinBox>(dialog, "weight_field").setValue(3);
                                })
                             << QVariantMap{ { "weight", 3 } };
  // weight -1 means the row is off; bush_harmless starts with the row on, so one click writes -1.
  QTest::newRow("weight off") << "edge" << "bush_harmless" << click("weight_check_box")
                              << QVariantMap{ { "weight", -1 } };
  QTest::newRow("damage off") << "every" << "destructible_4" << click("damage_on_enemies_check_box")
                              << QVariantMap{ { "damage_on_enemies", 0 } };
  // Turning the row on writes the 1 that the disabled spin box showed over the stored 0.
  QTest::newRow("damage on") << "edge" << "bush_harmless" << click("damage_on_enemies_check_box")
                             << QVariantMap{ { "damage_on_enemies", 1 } };
  // Turning ground off unsets the field rather than storing a value in it.
  QTest::newRow("ground off: unset") << "every" << "destructible_4" << click("ground_check_box")
                                     << QVariantMap{ { "@unset:ground", true } };
  QTest::newRow("ground on") << "edge" << "bush_harmless"
                             << Edit([](EditEntityDialog& dialog) {
                                  check_box(dialog, "ground_check_box").click();
                                  // The combo index is the enum value cast to int, so the combo
                                  // lists grounds in enum order; the field is written by its Lua
                                  // name, deep_water.
                                  widget<QComboBox>(dialog, "ground_field")
                                      .setCurrentIndex(static_cast<int>(Velmora::Ground::DEEP_WATER));
                                })
                             << QVariantMap{ { "ground", "deep_water" } };
  // Switching to by-hero keeps the item condition and its consumed flag from the item method.
  QTest::newRow("chest by hero keeps its condition")
      << "every" << "chest_5" << click("opening_method_interaction_radio")
      << QVariantMap{ { "opening_method", "interaction" }, { "opening_condition", "small_key" },
                      { "opening_condition_consumed", true } };
  QTest::newRow("door by explosion") << "every" << "door_18" << click("opening_method_explosion_radio")
                                     << QVariantMap{ { "opening_method", "explosion" },
                                                     { "opening_condition", "door_open" } };
  // With the variable method, the new variable name and the toggled consumed box are written, and
  // the method is interaction_if_savegame_variable.
  QTest::newRow("door variable changed")
      << "every" << "door_18"
      << Edit([](EditEntityDialog& dialog) {
           widget<QLineEdit>(dialog, "opening_condition_savegame_variable_field").setText("door_key");
           check_box(dialog, "opening_condition_savegame_variable_consumed_check_box").click();
         })
      << QVariantMap{ { "opening_method", "interaction_if_savegame_variable" }, { "opening_condition", "door_key" },
                      { "opening_condition_consumed", false } };
  // Choosing the item method and an item writes interaction_if_item with that item as the
  // condition and consumed false.
  QTest::newRow("door by item") << "every" << "door_18"
                                << Edit([](EditEntityDialog& dialog) {
                                     widget<QRadioButton>(dialog, "opening_method_item_radio").click();
                                     widget<ResourceSelector>(dialog, "opening_condition_item_field")
                                         .set_selected_id("sword");
                                   })
                                << QVariantMap{ { "opening_method", "interaction_if_item" },
                                                { "opening_condition", "sword" },
                                                { "opening_condition_consumed", false } };
  QTest::newRow("behavior map") << "every" << "npc_8" << click("behavior_map_radio")
                                << QVariantMap{ { "behavior", "map" } };
  // The dialog field's text is written with a "dialog#" prefix.
  QTest::newRow("behavior dialog") << "every" << "npc_8" << set_text("behavior_dialog_field", "npc.bye")
                                   << QVariantMap{ { "behavior", "dialog#npc.bye" } };
  QTest::newRow("behavior item") << "every" << "npc_8"
                                 << Edit([](EditEntityDialog& dialog) {
                                      widget<QRadioButton>(dialog, "behavior_item_radio").click();
                                      widget<ResourceSelector>(dialog, "behavior_item_field").set_selected_id("bow");
                                    })
                                 << QVariantMap{ { "behavior", "item#bow" } };
  // Editing an unrelated row leaves the unmatched behavior text "dialog#a#b" as stored.
  QTest::newRow("behavior with two #, other field edited") << "edge" << "npc_odd_behavior"
                                                           << select_id("sprite_field", "hero")
                                                           << QVariantMap{ { "behavior", "dialog#a#b" } };
  // Choosing "(None)" empties the name but keeps the stored variant 5.
  QTest::newRow("no treasure") << "every" << "enemy_7" << select_id("treasure_name_field", "")
                               << QVariantMap{ { "treasure_name", "" }, { "treasure_variant", 5 } };
  QTest::newRow("treasure variant") << "every" << "enemy_7" << set_spin("treasure_variant_field", 7)
                                    << QVariantMap{ { "treasure_name", "bomb" }, { "treasure_variant", 7 } };
  QTest::newRow("treasure not saved") << "every" << "enemy_7" << click("save_treasure_check_box")
                                      << QVariantMap{ { "treasure_savegame_variable", "" } };
  QTest::newRow("treasure saved") << "edge" << "pickable_variant_0"
                                  << Edit([](EditEntityDialog& dialog) {
                                       check_box(dialog, "save_treasure_check_box").click();
                                       widget<QLineEdit>(dialog, "treasure_savegame_variable_field").setText("found");
                                     })
                                  << QVariantMap{ { "treasure_savegame_variable", "found" },
                                                  { "treasure_variant", 0 } };
  // The stored variant 0 survives a treasure name change although the row showed 1.
  QTest::newRow("treasure name keeps variant 0") << "edge" << "pickable_variant_0"
                                                 << select_id("treasure_name_field", "sword")
                                                 << QVariantMap{ { "treasure_name", "sword" },
                                                                 { "treasure_variant", 0 } };
  // Going back to the map's tileset writes an empty tileset and keeps the tile's pattern, grass.1.
  QTest::newRow("tileset of the map") << "every" << "tile" << click("tileset_from_map_radio")
                                      << QVariantMap{ { "tileset", "" }, { "pattern", "grass.1" } };
  QTest::newRow("other tileset") << "every" << "dynamic_tile_10" << click("tileset_from_map_radio")
                                 << QVariantMap{ { "tileset", "" } };
  QTest::newRow("pattern") << "every" << "dynamic_tile_10"
                           << Edit([](EditEntityDialog& dialog) {
                                widget<PatternChooser>(dialog, "pattern_field").set_pattern_id("grass");
                              })
                           << QVariantMap{ { "pattern", "grass" }, { "tileset", "overworld" } };
  // The corner moves with the position: top-left is the position minus the origin, here (8, 13),
  // so x 24, y 13 gives (16, 0).
  QTest::newRow("position moves the corner")
      << "every" << "destination_1"
      << Edit([](EditEntityDialog& dialog) { widget<PairSpinBox>(dialog, "xy_field").set_first_value(24); })
      << QVariantMap{ { "@xy", QPoint(24, 13) }, { "@top_left", QPoint(16, 0) } };
  // The jumper's size is square, so setting the width to 40 sets the height too.
  QTest::newRow("square size") << "every" << "jumper_6"
                               << Edit([](EditEntityDialog& dialog) {
                                    widget<PairSpinBox>(dialog, "size_field").set_first_value(40);
                                  })
                               << QVariantMap{ { "@size", QSize(40, 40) } };
  // The separator grows in width or height; setting width 32 leaves height 16.
  QTest::newRow("width or height") << "every" << "separator_20"
                                   << Edit([](EditEntityDialog& dialog) {
                                        widget<PairSpinBox>(dialog, "size_field").set_first_value(32);
                                      })
                                   << QVariantMap{ { "@size", QSize(32, 16) } };
  // The wall's size snaps to multiples of 8: 30 by 21 is written as 32 by 24.
  QTest::newRow("size snapped to the rule") << "every" << "wall_12"
                                            << Edit([](EditEntityDialog& dialog) {
                                                 widget<PairSpinBox>(dialog, "size_field").set_size(QSize(30, 21));
                                               })
                                            << QVariantMap{ { "@size", QSize(32, 24) } };
  QTest::newRow("name") << "every" << "chest_5" << set_text("name_field", "treasure_chest")
                        << QVariantMap{ { "@name", "treasure_chest" } };
  QTest::newRow("layer") << "every" << "chest_5" << set_spin("layer_field", 2) << QVariantMap{ { "@layer", 2 } };
  QTest::newRow("initial state") << "every" << "chest_5" << click("enabled_at_start_field")
                                 << QVariantMap{ { "@enabled_at_start", true } };
  // Turning the sprite off both empties and unsets the field.
  QTest::newRow("sprite off: unset") << "every" << "destination_1" << click("sprite_check_box")
                                     << QVariantMap{ { "sprite", "" }, { "@unset:sprite", true } };
  QTest::newRow("sprite on") << "edge" << "npc_item"
                             << Edit([](EditEntityDialog& dialog) {
                                  check_box(dialog, "sprite_check_box").click();
                                  widget<ResourceSelector>(dialog, "sprite_field").set_selected_id("hero");
                                })
                             << QVariantMap{ { "sprite", "hero" } };
  QTest::newRow("model off") << "every" << "custom_entity_21" << click("model_check_box")
                             << QVariantMap{ { "model", "" } };
  QTest::newRow("enemy state off") << "every" << "enemy_7" << click("savegame_variable_check_box")
                                   << QVariantMap{ { "savegame_variable", "" } };
  QTest::newRow("sound off") << "every" << "teletransporter_2" << click("sound_check_box")
                             << QVariantMap{ { "sound", "" } };
  // Picking a declared sound replaces the missing stone; destructibles store the sound under
  // destruction_sound.
  QTest::newRow("sound not in the quest replaced") << "every" << "destructible_4"
                                                   << select_id("sound_selector", "stairs")
                                                   << QVariantMap{ { "destruction_sound", "stairs" } };
  QTest::newRow("destruction sound off") << "every" << "destructible_4" << click("sound_check_box")
                                         << QVariantMap{ { "destruction_sound", "" } };
  // Transition index 0 is immediate; the teletransporter's stored side destination, _side, stays.
  QTest::newRow("transition") << "every" << "teletransporter_2"
                              << Edit([](EditEntityDialog& dialog) {
                                   widget<QComboBox>(dialog, "transition_field").setCurrentIndex(0);
                                 })
                              << QVariantMap{ { "transition", "immediate" }, { "destination", "_side" } };
  QTest::newRow("destination") << "every" << "teletransporter_2"
                               << Edit([](EditEntityDialog& dialog) {
                                    // Choosing a destination by its text keeps the map; the row
                                    // shown as "cave" stores the id dungeons/cave.
                                    widget<QComboBox>(dialog, "destination_field").setCurrentText("Zeta");
                                  })
                               << QVariantMap{ { "destination", "Zeta" }, { "destination_map", "dungeons/cave" } };
  // Another destination map resets the destination to the empty default.
  QTest::newRow("other destination map") << "every" << "teletransporter_2" << select_id("destination_map_field", "first_map")
                                         << QVariantMap{ { "destination_map", "first_map" }, { "destination", "" } };
  QTest::newRow("starting location mode")
      << "every" << "destination_1"
      << Edit([](EditEntityDialog& dialog) {
           widget<QComboBox>(dialog, "starting_location_mode_field")
               .setCurrentIndex(static_cast<int>(Velmora::StartingLocationMode::ALWAYS));
         })
      << QVariantMap{ { "starting_location_mode", "always" } };
  QTest::newRow("subtype") << "every" << "npc_8"
                           << Edit([](EditEntityDialog& dialog) {
                                widget<QComboBox>(dialog, "subtype_field").setCurrentIndex(0);
                              })
                           << QVariantMap{ { "subtype", "0" } };
  QTest::newRow("direction") << "every" << "stream_17"
                             << Edit([](EditEntityDialog& dialog) {
                                  widget<QComboBox>(dialog, "direction_field").setCurrentIndex(1);
                                })
                             << QVariantMap{ { "direction", 1 } };
  // Only the clicked boolean changes; stops_npcs keeps its stored true.
  QTest::newRow("boolean row") << "every" << "wall_12" << click("stops_hero_field")
                               << QVariantMap{ { "stops_hero", false }, { "stops_npcs", true } };
  QTest::newRow("integer row") << "every" << "shop_treasure_16" << set_spin("price_field", 60)
                               << QVariantMap{ { "price", 60 } };
  QTest::newRow("jump length") << "every" << "jumper_6" << set_spin("jump_length_field", 64)
                               << QVariantMap{ { "jump_length", 64 } };
  // Turning an optional string off stores an empty string.
  QTest::newRow("optional string off") << "every" << "chest_5" << click("cannot_open_dialog_check_box")
                                       << QVariantMap{ { "cannot_open_dialog", "" } };
  QTest::newRow("optional string on") << "every" << "shop_treasure_16" << set_text("dialog_field", "shop.arrows")
                                      << QVariantMap{ { "dialog", "shop.arrows" } };
}

void TestEditEntityDialog::row_edits() {
  QFETCH(QString, map_id);
  QFETCH(QString, entity);
  QFETCH(Edit, edit);
  QFETCH(QVariantMap, expected);

  // The edit acts on widgets only; the copy is then built and each expected property compared,
  // with the actual value in the failure message.
  EditEntityDialog& dialog = open(map_id, entity);
  const QString text_before = dialog.get_entity_before().to_string();
  edit(dialog);
  const EntityModelPtr after = dialog.get_entity_after();
  for (auto it = expected.cbegin(); it != expected.cend(); ++it) {
    QVERIFY2(entity_property(*after, it.key()) == it.value(),
             qPrintable(QString("%1: %2").arg(it.key(), entity_property(*after, it.key()).toString())));
  }
  // The map's entity is left unchanged by any edit.
  QCOMPARE(dialog.get_entity_before().to_string(), text_before);
}

void TestEditEntityDialog::size_constraints_data() {
  QTest::addColumn<QString>("entity");
  QTest::addColumn<bool>("width_enabled");
  QTest::addColumn<bool>("height_enabled");
  // At their stored state all three types leave both sides editable; the square and
  // width-or-height rules show in what an edit writes, as row_edits checks.
  QTest::newRow("square") << "jumper_6" << true << true;
  QTest::newRow("width or height") << "separator_20" << true << true;
  QTest::newRow("free") << "wall_12" << true << true;
}

void TestEditEntityDialog::size_constraints() {
  QFETCH(QString, entity);
  QFETCH(bool, width_enabled);
  QFETCH(bool, height_enabled);

  EditEntityDialog& edit = open("every", entity);
  PairSpinBox& size = widget<PairSpinBox>(edit, "size_field");
  QCOMPARE(size.get_first_enabled(), width_enabled);
  QCOMPARE(size.get_second_enabled(), height_enabled);
}

void TestEditEntityDialog::direction_change_fixes_the_size_not_the_map() {
  EditEntityDialog& edit = open("every", "jumper_6");
  const QString text_before = edit.get_entity_before().to_string();
  PairSpinBox& size = widget<PairSpinBox>(edit, "size_field");
  QComboBox& direction = widget<QComboBox>(edit, "direction_field");
  // The jumper offers 8 directions, each item's data being its number, e.g. index 7, "Right-down",
  // holds 7.
  QCOMPARE(direction.count(), 8);
  QCOMPARE(direction.itemText(7), QString("Right-down"));
  QCOMPARE(direction.itemData(7).toInt(), 7);

  // Right: a vertical strip, only its height can change.
  direction.setCurrentIndex(0);
  // Direction 0, right, fixes the width at 8 and leaves only the height editable: 8 by 32.
  QVERIFY(!size.get_first_enabled());
  QVERIFY(size.get_second_enabled());
  QCOMPARE(size.get_size(), QSize(8, 32));
  // Up: a horizontal strip.
  direction.setCurrentIndex(2);
  // Direction 2, up, fixes the height at 8 instead: 32 by 8.
  QVERIFY(size.get_first_enabled());
  QVERIFY(!size.get_second_enabled());
  QCOMPARE(size.get_size(), QSize(32, 8));
  // These changes live in the widgets; the map's entity is untouched.
  QCOMPARE(edit.get_entity_before().to_string(), text_before);

  const EntityModelPtr after = edit.get_entity_after();
  QCOMPARE(after->get_direction(), 2);
  QCOMPARE(after->get_size(), QSize(32, 8));
  // The copy carries the new direction and the size that fits it, so it is valid.
  QVERIFY(after->is_size_valid());
}

void TestEditEntityDialog::destination_map_rebuilds_the_destinations() {
  EditEntityDialog& edit = open("edge", "to_unsaved");
  QComboBox& destinations = widget<QComboBox>(edit, "destination_field");
  ResourceSelector& maps = widget<ResourceSelector>(edit, "destination_map_field");
  const auto texts = [&destinations] {
    QStringList result;
    for (int i = 0; i < destinations.count(); ++i) {
      result << destinations.itemText(i);
    }
    return result;
  };
  // The stored destination is shown with the missing suffix until the map changes.
  QCOMPARE(destinations.currentText(), QString("only_unsaved (missing)"));
  maps.set_selected_id("first_map");
  // first_map comes from the sample quest; switching to it selects the default entry and drops
  // cave's names.
  QCOMPARE(destinations.currentText(), QString("(Default destination)"));
  QVERIFY(!texts().contains("Zeta"));
  maps.set_selected_id("dungeons/cave");
  // The three special entries come first, then cave's destinations in code-point order, capitals
  // first; the enemy alpha_enemy is not listed.
  QCOMPARE(texts(), (QStringList{ "(Default destination)", "(Same point)", "(Side of the map)", "Zeta", "alpha",
                                  "beta" }));
  // Switching maps raised no message box.
  QCOMPARE(boxes->count(), 0);
}

void TestEditEntityDialog::selectors_list_the_quest_resources() {
  open("every", "enemy_7");
  // Ids are read via Qt::UserRole; the lambda reads dialog at call time, so it follows the later
  // open() calls.
  const auto ids = [this](const char* name) {
    ResourceSelector& selector = widget<ResourceSelector>(*dialog, name);
    QStringList result;
    for (int i = 0; i < selector.count(); ++i) {
      result << selector.itemData(i, Qt::UserRole).toString();
    }
    return result;
  };
  QCOMPARE(ids("breed_field"), QStringList{ "slime" });
  // The empty id, the "(None)" entry, comes first; declared items follow in sorted order.
  QCOMPARE(ids("treasure_name_field"), (QStringList{ "", "bomb", "bow", "heart", "rupee", "sword" }));

  open("every", "chest_5");
  // The chest's undeclared small_key is appended after the declared items.
  QCOMPARE(ids("opening_condition_item_field"),
           (QStringList{ "bomb", "bow", "heart", "rupee", "sword", "small_key" }));
  open("every", "shop_treasure_16");
  // An empty font entry comes first.
  QCOMPARE(ids("font_field"), (QStringList{ "", "8_bit" }));
}

void TestEditEntityDialog::update_teletransporters_flag_is_written_on_the_map_only_by_the_copy() {
  EditEntityDialog& edit = open("every", "destination_1");
  auto& destination = dynamic_cast<Destination&>(edit.get_entity_before());
  QCheckBox& update = check_box(edit, "name_update_teletransporters_check_box");
  QVERIFY(update.isVisibleTo(&edit));
  QVERIFY(update.isChecked());
  // The toggled flag is not written by reject(); the map's destination keeps it set.
  update.click();
  edit.reject();
  QVERIFY(destination.get_update_teletransporters());

  const QString text_before = destination.to_string();
  // Building the copy writes the flag onto the original destination, yet its serialized text stays
  // the same.
  edit.get_entity_after();
  QVERIFY(!destination.get_update_teletransporters());
  QCOMPARE(destination.to_string(), text_before);

  // Other types keep the check box hidden.
  QVERIFY(!check_box(open("every", "chest_5"), "name_update_teletransporters_check_box").isVisibleTo(dialog.get()));
}

void TestEditEntityDialog::copies_are_independent() {
  EditEntityDialog& edit = open("every", "chest_5");
  widget<QLineEdit>(edit, "name_field").setText("first");
  const EntityModelPtr first = edit.get_entity_after();
  const EntityModelPtr second = edit.get_entity_after();
  // Each call builds a new copy; changing one leaves the other as it was, and neither is placed on
  // the map.
  QVERIFY(first.get() != second.get());
  QCOMPARE(first->to_string(), second->to_string());
  first->set_name("changed");
  QCOMPARE(second->get_name(), QString("first"));
  QVERIFY(!first->is_on_map());
}

void TestEditEntityDialog::validators_data() {
  QTest::addColumn<QString>("field");
  QTest::addColumn<QString>("text");
  QTest::addColumn<bool>("accepted");
  // Names may be empty; spaces, tabs, backslashes and both kinds of quote are refused.
  QTest::newRow("name") << "name_field" << "chest_2" << true;
  QTest::newRow("empty name") << "name_field" << "" << true;
  for (const QString refused : { "a b", "a\tb", "a\\b", "a\"b", "a'b" }) {
    QTest::newRow(qPrintable("name " + refused)) << "name_field" << refused << false;
  }
  // Savegame variables refuse a leading digit and a dot; dialog ids accept dots but not a leading
  // one.
  QTest::newRow("variable") << "savegame_variable_field" << "_door_1" << true;
  QTest::newRow("variable leading digit") << "savegame_variable_field" << "1door" << false;
  QTest::newRow("variable dot") << "savegame_variable_field" << "door.1" << false;
  QTest::newRow("dialog id dot") << "cannot_open_dialog_field" << "door.closed_1" << true;
  QTest::newRow("dialog id leading dot") << "cannot_open_dialog_field" << ".door" << false;
}

void TestEditEntityDialog::validators() {
  QFETCH(QString, field);
  QFETCH(QString, text);
  QFETCH(bool, accepted);

  // door_18 shows all three fields: name, savegame variable and cannot-open dialog.
  EditEntityDialog& edit = open("every", "door_18");
  const QValidator* validator = widget<QLineEdit>(edit, field).validator();
  QVERIFY(validator != nullptr);
  int position = 0;
  // validate() takes the text by reference and may change it, so a copy is passed.
  QString input = text;
  QCOMPARE(validator->validate(input, position) == QValidator::Acceptable, accepted);
}

void TestEditEntityDialog::unknown_enumeration_name_is_shown_and_kept() {
  // The engine refuses such names in map files; a row still never replaces one.
  EnumSelector<Velmora::Ground> selector(nullptr);
  // A name the enum lacks is shown as text and read back unchanged; a known name then selects its
  // value.
  EnumNameRows::select<Velmora::Ground>(selector, "quicksand");
  QCOMPARE(selector.currentText(), QString("quicksand"));
  QCOMPARE(EnumNameRows::get_selected<Velmora::Ground>(selector), QString("quicksand"));
  EnumNameRows::select<Velmora::Ground>(selector, "grass");
  QCOMPARE(selector.get_selected_value(), Velmora::Ground::GRASS);
  QCOMPARE(EnumNameRows::get_selected<Velmora::Ground>(selector), QString("grass"));
}

void TestEditEntityDialog::errors_while_filling_are_shown() {
  // The tile's own tileset is not in the quest: its model cannot be made.
  EditEntityDialog& edit = open("every", "tile");
  // Filling the rows raised one message box, naming the tileset, and the pattern row was still
  // built.
  QCOMPARE(boxes->count(), 1);
  QVERIFY2(boxes->get_texts().first().contains("castle"), qPrintable(boxes->get_texts().first()));
  QVERIFY(widget<PatternChooser>(edit, "pattern_field").isVisibleTo(&edit));

  // The same from a handler: shown, not thrown.
  widget<QRadioButton>(edit, "tileset_from_map_radio").click();
  // Going to the map's tileset and back reruns the handler for castle, which shows a second box
  // rather than throwing; the copy still stores castle.
  widget<QRadioButton>(edit, "tileset_other_radio").click();
  QCOMPARE(boxes->count(), 2);
  const EntityModelPtr after = edit.get_entity_after();
  QCOMPARE(after->get_field("tileset").toString(), QString("castle"));
}

VELMORA_TEST_MAIN(TestEditEntityDialog)
#include "test_edit_entity_dialog.moc"
