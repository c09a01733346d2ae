/*
 * Checks the undo commands of MapEditor on the fixture map: each request row must push exactly one
 * step with a given text, with undo and redo giving back the saved text exactly, and each no-op
 * row must push none and leave the saved text as it was. Requests are std::function objects taking
 * the editor, declared as a metatype so QTest can hold them in a data column. The other slots
 * follow one command each: merging drag steps, the default destination, where edited, converted or
 * reordered entities land in a layer, and which entities are selected after a command and its
 * undo.
 */
#include "map_editor_fixture.h"

#include "editor_kit/pair_spin_box.h"
#include "entity_dialog/music_chooser.h"
#include "map/entities/destination.h"
#include "models/tileset_model.h"
#include "workspace/resource_selector.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QSignalSpy>
#include <QSpinBox>
#include <QUndoStack>

#include <functional>

using namespace VelmoraEditor;
using namespace VelmoraEditor::TestSupport;

using Request = std::function<void(MapEditor&)>;
// Needed by QTest::addColumn<Request> and QFETCH to store and read the lambdas.
Q_DECLARE_METATYPE(Request)

namespace {

/** A copy of an entity of the map, off the map, moved to a point. */
EntityModelPtr copy_at(MapModel& map, const EntityIndex& index, const QPoint& xy) {
  // The clone is a free copy not in the map; set_xy moves only that copy, ready to be added.
  EntityModelPtr entity = EntityModel::clone(map, index);
  entity->set_xy(xy);
  return entity;
}

}  // namespace

// Each private slot is a QTest test; the _data slots give the rows of the slot of the same name.
class TestMapEditorCommands : public QObject {
  Q_OBJECT

private slots:
  void every_request_is_one_undoable_step_data();
  void every_request_is_one_undoable_step();
  void requests_that_change_nothing_make_no_step_data();
  void requests_that_change_nothing_make_no_step();
  void the_steps_of_a_drag_are_one_undo_step();
  void merged_resizes_undo_to_the_size_before_the_drag();
  void a_new_default_destination_takes_the_flag_from_the_former_one();
  void an_edited_entity_changing_layer_goes_after_its_part_of_the_new_layer();
  void bringing_to_front_and_back_keeps_the_relative_order();
  void adding_keeps_or_replaces_the_selection();
  void deleting_and_undoing_selects_the_entities_again();
  void grouping_and_locking_undo_to_each_entity_own_value();
  void a_command_that_fails_leaves_no_step();
  void converted_tiles_go_to_the_end_of_their_part_of_the_layer();
  void a_new_pattern_resizes_the_tiles_to_its_multiples();
  void a_direction_that_refuses_the_size_resets_it();
  void the_highest_layer_still_takes_an_increment();
};

void TestMapEditorCommands::every_request_is_one_undoable_step_data() {
  // Each row pairs a request with the text its undo step must carry.
  QTest::addColumn<Request>("request");
  QTest::addColumn<QString>("text");

  QTest::newRow("size") << Request([](MapEditor& e) {
    field<PairSpinBox>(e, "size_field").set_size(QSize(400, 256));
    e.change_size_requested();
  }) << "Map size";
  // Raising the lowest layer to 0 drops the three entities of layer -1; no answer is queued for
  // the warning box, and the change still goes ahead.
  QTest::newRow("lowest layer over entities") << Request([](MapEditor& e) {
    field<QSpinBox>(e, "min_layer_field").setValue(0);
    e.change_min_layer_requested();
  }) << "Lowest layer";
  // Lowering the highest layer to 1 drops the entities of layer 2.
  QTest::newRow("highest layer over entities") << Request([](MapEditor& e) {
    field<QSpinBox>(e, "max_layer_field").setValue(1);
    e.change_max_layer_requested();
  }) << "Highest layer";
  // The text is set first, so checking the box is the one step that sets the world.
  QTest::newRow("world") << Request([](MapEditor& e) {
    field<QLineEdit>(e, "world_field").setText("overworld");
    field<QCheckBox>(e, "world_check_box").setChecked(true);
  }) << "Map world";
  QTest::newRow("floor") << Request([](MapEditor& e) {
    field<QSpinBox>(e, "floor_field").setValue(3);
    field<QCheckBox>(e, "floor_check_box").setChecked(true);
  }) << "Map floor";
  QTest::newRow("location") << Request([](MapEditor& e) {
    field<PairSpinBox>(e, "location_field").set_point(QPoint(320, 240));
    e.change_location_requested();
  }) << "Map location";
  QTest::newRow("tileset") << Request([](MapEditor& e) {
    field<ResourceSelector>(e, "tileset_field").set_selected_id("other");
    e.tileset_selector_activated();
  }) << "Tileset";
  QTest::newRow("music") << Request([](MapEditor& e) {
    field<MusicChooser>(e, "music_field").set_selected_id("same");
    e.music_selector_activated();
  }) << "Music";
  QTest::newRow("edit") << Request([](MapEditor& e) {
    // A new name and a new layer in one edit still make a single step.
    EntityModelPtr entity = EntityModel::clone(e.get_map(), at(0, 4));
    entity->set_name("alarm");
    entity->set_layer(2);
    e.edit_entity_requested(at(0, 4), entity);
  }) << "Edit entity";
  QTest::newRow("move") << Request([](MapEditor& e) {
    // false starts a new step rather than merging into the last one.
    e.move_entities_requested({ at(0, 0), at(1, 1) }, QPoint(8, 16), false);
  }) << "Move entities";
  QTest::newRow("resize") << Request([](MapEditor& e) {
    // Each entity is paired with the bounding box it is to take.
    e.resize_entities_requested({ { at(0, 4), QRect(96, 64, 32, 48) } }, false);
  }) << "Resize entities";
  QTest::newRow("convert to dynamic") << Request([](MapEditor& e) {
    // Two static tiles become dynamic ones in a single step.
    e.convert_tiles_requested({ at(0, 1), at(0, 0) });
  }) << "Convert tiles";
  QTest::newRow("convert to static") << Request([](MapEditor& e) {
    // at(1, 1) is a dynamic tile, so this converts it to a static one.
    e.convert_tiles_requested({ at(1, 1) });
  }) << "Convert tiles";
  QTest::newRow("pattern") << Request([](MapEditor& e) {
    // The recorder lives only within the lambda, so it captures just the pattern picker opened by
    // this request.
    DialogRecorder dialogs;
    dialogs.push_answer([&e](QDialog&) {
      TilesetModel* tileset = e.get_map().get_tileset_model();
      // Selecting anim_h in the tileset model is how the answer picks the pattern before
      // accepting.
      tileset->set_selected_indexes({ tileset->id_to_index("anim_h") });
      return static_cast<int>(QDialog::Accepted);
    });
    e.change_tiles_pattern_requested({ at(0, 0), at(0, 1) });
    QCOMPARE(dialogs.get_classes(), QStringList{ "VelmoraEditor::PatternPickerDialog" });
  }) << "Change pattern";
  QTest::newRow("direction") << Request([](MapEditor& e) {
    e.set_entities_direction_requested({ at(0, 3), at(1, 2) }, 0);
  }) << "Set direction";
  QTest::newRow("layer") << Request([](MapEditor& e) {
    e.set_entities_layer_requested({ at(2, 0), at(0, 4) }, 1);
  }) << "Set layer";
  QTest::newRow("layer up") << Request([](MapEditor& e) {
    // at(2, 3) is on the highest layer; the request still makes a single step.
    e.increase_entities_layer_requested({ at(0, 3), at(1, 2), at(2, 3) });
  }) << "Increment layer";
  QTest::newRow("layer down") << Request([](MapEditor& e) {
    e.decrease_entities_layer_requested({ at(1, 0), at(2, 3), at(0, 4) });
  }) << "Decrement layer";
  QTest::newRow("front") << Request([](MapEditor& e) {
    e.bring_entities_to_front_requested({ at(2, 1), at(2, 0) });
  }) << "Bring to front";
  QTest::newRow("back") << Request([](MapEditor& e) {
    e.bring_entities_to_back_requested({ at(2, 3), at(2, 2) });
  }) << "Bring to back";
  QTest::newRow("lock") << Request([](MapEditor& e) {
    e.set_entities_locked_requested({ at(2, 0), at(2, 1) }, true);
  }) << "Lock";
  QTest::newRow("group") << Request([](MapEditor& e) {
    e.set_entities_grouped_requested({ at(2, 0), at(2, 3) }, true);
  }) << "Group";
  QTest::newRow("ungroup") << Request([](MapEditor& e) {
    e.set_entities_grouped_requested({ at(2, 1), at(2, 2) }, false);
  }) << "Ungroup";
  QTest::newRow("add") << Request([](MapEditor& e) {
    AddableEntities entities;
    // Each copy is paired with the at() position it is added at.
    entities.emplace_back(copy_at(e.get_map(), at(2, 0), QPoint(200, 200)), at(2, 4));
    entities.emplace_back(copy_at(e.get_map(), at(0, 0), QPoint(160, 160)), at(0, 1));
    e.add_entities_requested(entities, true);
  }) << "Add entities";
  QTest::newRow("delete") << Request([](MapEditor& e) {
    e.remove_entities_requested({ at(2, 0), at(0, 1), at(1, 2) });
  }) << "Delete entities";
}

void TestMapEditorCommands::every_request_is_one_undoable_step() {
  QFETCH(Request, request);
  QFETCH(QString, text);
  MapEditorQuest quest;
  MapEditor& editor = quest.open();
  const QByteArray before = quest.saved_text();

  request(editor);
  QUndoStack& stack = editor.get_undo_stack();
  QCOMPARE(stack.count(), 1);
  QCOMPARE(stack.text(0), text);
  const QByteArray after = quest.saved_text();
  // A request of this list must change the saved text, so an empty step would fail here.
  QVERIFY(after != before);

  // Undo, redo, undo: each direction must give back the saved text exactly.
  stack.undo();
  QCOMPARE(quest.saved_text(), before);
  stack.redo();
  QCOMPARE(quest.saved_text(), after);
  stack.undo();
  QCOMPARE(quest.saved_text(), before);
}

void TestMapEditorCommands::requests_that_change_nothing_make_no_step_data() {
  QTest::addColumn<Request>("request");

  // The size field still holds the map's size, so the request changes nothing.
  QTest::newRow("size unchanged") << Request([](MapEditor& e) { e.change_size_requested(); });
  QTest::newRow("layer range unchanged") << Request([](MapEditor& e) {
    e.change_min_layer_requested();
    e.change_max_layer_requested();
  });
  // The Cancel answer refuses the warning: the field goes back to -1 and no step is made.
  QTest::newRow("lowest layer raised, cancelled") << Request([](MapEditor& e) {
    MessageBoxRecorder boxes;
    boxes.push_answer(QMessageBox::Cancel);
    field<QSpinBox>(e, "min_layer_field").setValue(0);
    e.change_min_layer_requested();
    QCOMPARE(boxes.get_texts(), QStringList{ "This layer is not empty: 3 entities will be destroyed." });
    QCOMPARE(field<QSpinBox>(e, "min_layer_field").value(), -1);
  });
  // Checking with an empty world field leaves the box checked but sets no world.
  QTest::newRow("world checked with an empty field") << Request([](MapEditor& e) {
    field<QCheckBox>(e, "world_check_box").setChecked(true);
    QVERIFY(field<QCheckBox>(e, "world_check_box").isChecked());
  });
  QTest::newRow("empty moves and lists") << Request([](MapEditor& e) {
    // Every request here gets an empty list and must do nothing.
    e.move_entities_requested({}, QPoint(8, 8), false);
    e.resize_entities_requested({}, false);
    e.remove_entities_requested({});
    e.set_entities_locked_requested({}, true);
    e.set_entities_grouped_requested({}, true);
    AddableEntities none;
    e.add_entities_requested(none, true);
  });
  QTest::newRow("conversion of mixed tiles") << Request([](MapEditor& e) {
    // A static and a dynamic tile together cannot be converted.
    e.convert_tiles_requested({ at(0, 0), at(1, 1) });
  });
  QTest::newRow("conversion of a non-tile") << Request([](MapEditor& e) {
    // A list holding an entity that is not a tile is not converted.
    e.convert_tiles_requested({ at(0, 0), at(0, 4) });
  });
  QTest::newRow("pattern of two tilesets") << Request([](MapEditor& e) {
    DialogRecorder dialogs;
    // Tiles of two tilesets: the picker is never opened.
    e.change_tiles_pattern_requested({ at(0, 0), at(0, 2) });
    QCOMPARE(dialogs.get_classes(), QStringList());
  });
  QTest::newRow("pattern dialog cancelled") << Request([](MapEditor& e) {
    DialogRecorder dialogs;
    // The picker is opened but, with no answer queued, is cancelled.
    e.change_tiles_pattern_requested({ at(0, 0) });
    QCOMPARE(dialogs.get_classes().size(), 1);
  });
  QTest::newRow("pattern that all have") << Request([](MapEditor& e) {
    DialogRecorder dialogs;
    dialogs.push_answer([&e](QDialog&) {
      TilesetModel* tileset = e.get_map().get_tileset_model();
      // at(0, 0) already has g0, so choosing it again changes nothing.
      tileset->set_selected_indexes({ tileset->id_to_index("g0") });
      return static_cast<int>(QDialog::Accepted);
    });
    e.change_tiles_pattern_requested({ at(0, 0) });
  });
  // The picker names a pattern only when exactly one is selected: anything else chosen is no pattern.
  QTest::newRow("pattern dialog accepted without a pattern") << Request([](MapEditor& e) {
    DialogRecorder dialogs;
    dialogs.push_answer([&e](QDialog&) {
      e.get_map().get_tileset_model()->clear_selection();
      return static_cast<int>(QDialog::Accepted);
    });
    e.change_tiles_pattern_requested({ at(0, 0), at(0, 1) });
    QCOMPARE(dialogs.get_classes().size(), 1);
  });
  QTest::newRow("pattern dialog accepted with two patterns") << Request([](MapEditor& e) {
    DialogRecorder dialogs;
    dialogs.push_answer([&e](QDialog&) {
      TilesetModel* tileset = e.get_map().get_tileset_model();
      // Two selected patterns name no pattern, so nothing changes.
      tileset->set_selected_indexes({ tileset->id_to_index("g1"), tileset->id_to_index("anim_h") });
      return static_cast<int>(QDialog::Accepted);
    });
    e.change_tiles_pattern_requested({ at(0, 0), at(0, 1) });
    QCOMPARE(dialogs.get_classes().size(), 1);
  });
  QTest::newRow("direction over different rules") << Request([](MapEditor& e) {
    // Two entities whose direction rules differ: the direction is set on neither.
    e.set_entities_direction_requested({ at(0, 3), at(0, 4) }, 0);
  });
  QTest::newRow("layer that all are on") << Request([](MapEditor& e) {
    // Both entities are on layer 2 already.
    e.set_entities_layer_requested({ at(2, 0), at(2, 3) }, 2);
  });
}

void TestMapEditorCommands::requests_that_change_nothing_make_no_step() {
  QFETCH(Request, request);
  MapEditorQuest quest;
  MapEditor& editor = quest.open();
  const QByteArray before = quest.saved_text();
  // The recorders made inside a request end with it, so each row's boxes and dialogs stay within
  // that row.
  request(editor);
  QCOMPARE(editor.get_undo_stack().count(), 0);
  QCOMPARE(quest.saved_text(), before);
}

void TestMapEditorCommands::the_steps_of_a_drag_are_one_undo_step() {
  MapEditorQuest quest;
  MapEditor& editor = quest.open();
  MapModel& map = editor.get_map();
  const EntityIndexes moved = { at(0, 4), at(2, 0) };
  // The first move starts the drag's step; the two moves with true merge into it.
  editor.move_entities_requested(moved, QPoint(8, 0), false);
  editor.move_entities_requested(moved, QPoint(8, 8), true);
  editor.move_entities_requested(moved, QPoint(0, 16), true);
  QUndoStack& stack = editor.get_undo_stack();
  QCOMPARE(stack.count(), 1);
  // at(0, 4) starts at (96, 64): 8 + 8 + 0 = 16 to the right and 0 + 8 + 16 = 24 down give (112,
  // 88).
  QCOMPARE(map.get_entity_xy(at(0, 4)), QPoint(112, 88));

  // A new drag, and a resize after a move, each start a step of their own.
  editor.move_entities_requested(moved, QPoint(8, 0), false);
  editor.resize_entities_requested({ { at(0, 4), QRect(120, 88, 32, 16) } }, true);
  QCOMPARE(stack.count(), 3);

  // Undoing the resize and the second drag brings at(0, 4) back to where the first drag left it.
  stack.undo();
  stack.undo();
  QCOMPARE(map.get_entity_xy(at(0, 4)), QPoint(112, 88));
  stack.undo();
  // Undoing the merged drag undoes all three of its moves at once and selects the moved entities
  // again.
  QCOMPARE(map.get_entity_xy(at(0, 4)), QPoint(96, 64));
  QCOMPARE(map.get_entity_xy(at(2, 0)), QPoint(0, 96));
  QCOMPARE(editor.get_map_view().get_selected_entities(), moved);
}

void TestMapEditorCommands::merged_resizes_undo_to_the_size_before_the_drag() {
  MapEditorQuest quest;
  MapEditor& editor = quest.open();
  MapModel& map = editor.get_map();
  const QRect before = map.get_entity_bounding_box(at(0, 4));
  // The first resize opens the step and the second merges into it.
  editor.resize_entities_requested({ { at(0, 4), QRect(96, 64, 32, 16) } }, false);
  editor.resize_entities_requested({ { at(0, 4), QRect(96, 64, 48, 32) } }, true);
  QCOMPARE(editor.get_undo_stack().count(), 1);
  QCOMPARE(map.get_entity_bounding_box(at(0, 4)), QRect(96, 64, 48, 32));
  editor.get_undo_stack().undo();
  // Undo goes back past both resizes to the box before the drag, not to the 32 x 16 of the first
  // one.
  QCOMPARE(map.get_entity_bounding_box(at(0, 4)), before);
  editor.get_undo_stack().redo();
  QCOMPARE(map.get_entity_bounding_box(at(0, 4)), QRect(96, 64, 48, 32));
}

void TestMapEditorCommands::a_new_default_destination_takes_the_flag_from_the_former_one() {
  MapEditorQuest quest;
  MapEditor& editor = quest.open();
  MapModel& map = editor.get_map();
  EntityModelPtr entrance = EntityModel::clone(map, at(0, 3));
  // Making the destination at(0, 3) the default takes the flag off at(1, 2), the former default,
  // in the same step.
  entrance->set_field("default", true);
  editor.edit_entity_requested(at(0, 3), entrance);
  QCOMPARE(map.get_entity_field(at(0, 3), "default").toBool(), true);
  QCOMPARE(map.get_entity_field(at(1, 2), "default").toBool(), false);
  QCOMPARE(map.find_default_destination_index(), at(0, 3));

  // Undo gives the flag back to at(1, 2) and keeps the entrance's name.
  editor.get_undo_stack().undo();
  QCOMPARE(map.get_entity_field(at(0, 3), "default").toBool(), false);
  QCOMPARE(map.get_entity_field(at(1, 2), "default").toBool(), true);
  QCOMPARE(map.get_entity_name(at(0, 3)), QString("entrance"));
}

void TestMapEditorCommands::an_edited_entity_changing_layer_goes_after_its_part_of_the_new_layer() {
  MapEditorQuest quest;
  MapEditor& editor = quest.open();
  MapModel& map = editor.get_map();
  MapView& view = editor.get_map_view();

  // A sensor of group 1 goes last in layer 0 and is selected with its group.
  EntityModelPtr sensor = EntityModel::clone(map, at(2, 2));
  sensor->set_layer(0);
  editor.edit_entity_requested(at(2, 2), sensor);
  // Layer 0 held five entities, so the sensor lands last, as at(0, 5), keeping group 1.
  QCOMPARE(map.get_entity_layer(at(0, 5)), 0);
  QCOMPARE(map.get_entity_group(at(0, 5)), 1);
  // The whole group stays selected: the moved sensor and at(2, 1).
  QCOMPARE(view.get_selected_entities(), (EntityIndexes{ at(0, 5), at(2, 1) }));
  // Undo puts the sensor back as at(2, 2), leaving layer 0 with five entities, and selects the
  // group there.
  editor.get_undo_stack().undo();
  QCOMPARE(map.get_entity_group(at(2, 2)), 1);
  QCOMPARE(map.get_num_entities(0), 5);
  QCOMPARE(view.get_selected_entities(), (EntityIndexes{ at(2, 1), at(2, 2) }));

  // A static tile goes right after the static tiles of its new layer.
  EntityModelPtr tile = EntityModel::clone(map, at(0, 1));
  tile->set_layer(1);
  editor.edit_entity_requested(at(0, 1), tile);
  // It lands as at(1, 1), right after the static tile of layer 1, and the dynamic tile that was
  // at(1, 1) moves up to at(1, 2).
  QCOMPARE(map.get_entity_field(at(1, 1), "pattern").toString(), QString("g3"));
  QCOMPARE(map.get_entity_type(at(1, 2)), EntityType::DYNAMIC_TILE);
  editor.get_undo_stack().undo();
  QCOMPARE(map.get_entity_field(at(0, 1), "pattern").toString(), QString("g3"));
}

void TestMapEditorCommands::bringing_to_front_and_back_keeps_the_relative_order() {
  QByteArray sensors;
  // Eight sensors s0 to s7 on layer 0, in that order.
  for (int i = 0; i < 8; ++i) {
    sensors += "sensor{ name = \"s" + QByteArray::number(i) + "\", layer = 0, x = " + QByteArray::number(i * 16) +
               ", y = 0, width = 16, height = 16 }\n";
  }
  MapEditorQuest quest(map_text(sensors));
  MapEditor& editor = quest.open();
  MapModel& map = editor.get_map();
  const auto names = [&map] {
    QStringList result;
    for (int i = 0; i < 8; ++i) {
      result << map.get_entity_name(at(0, i));
    }
    return result.join(' ');
  };

  // The request lists s5 before s2, yet they go last in their old order, s2 then s5, and stay
  // selected at their new places.
  editor.bring_entities_to_front_requested({ at(0, 5), at(0, 2) });
  QCOMPARE(names(), QString("s0 s1 s3 s4 s6 s7 s2 s5"));
  QCOMPARE(editor.get_map_view().get_selected_entities(), (EntityIndexes{ at(0, 6), at(0, 7) }));
  editor.get_undo_stack().undo();
  QCOMPARE(names(), QString("s0 s1 s2 s3 s4 s5 s6 s7"));

  // Sent to the back, s3 and s6 go first in their old order.
  editor.bring_entities_to_back_requested({ at(0, 3), at(0, 6) });
  QCOMPARE(names(), QString("s3 s6 s0 s1 s2 s4 s5 s7"));
  editor.get_undo_stack().undo();
  QCOMPARE(names(), QString("s0 s1 s2 s3 s4 s5 s6 s7"));
  // After undo the two sensors are selected again at their old places.
  QCOMPARE(editor.get_map_view().get_selected_entities(), (EntityIndexes{ at(0, 3), at(0, 6) }));
}

void TestMapEditorCommands::adding_keeps_or_replaces_the_selection() {
  MapEditorQuest quest;
  MapEditor& editor = quest.open();
  MapModel& map = editor.get_map();
  MapView& view = editor.get_map_view();

  view.set_selected_entities({ at(1, 2) });
  AddableEntities kept;
  kept.emplace_back(copy_at(map, at(2, 0), QPoint(200, 200)), at(2, 4));
  // With false the selection is kept and the added entity joins it.
  editor.add_entities_requested(kept, false);
  // The request takes the entities out of the container it is given, leaving it empty.
  QVERIFY(kept.empty());
  QCOMPARE(view.get_selected_entities(), (EntityIndexes{ at(1, 2), at(2, 4) }));
  editor.get_undo_stack().undo();
  QCOMPARE(view.get_selected_entities(), EntityIndexes{ at(1, 2) });
  // Undo takes the copy away again, leaving four entities on layer 2 and the former selection.
  QCOMPARE(map.get_num_entities(2), 4);

  AddableEntities replacing;
  replacing.emplace_back(copy_at(map, at(2, 0), QPoint(200, 200)), at(2, 4));
  // With true only the added entity is selected.
  editor.add_entities_requested(replacing, true);
  QCOMPARE(view.get_selected_entities(), EntityIndexes{ at(2, 4) });
  editor.get_undo_stack().undo();
  // Undoing this add leaves nothing selected.
  QCOMPARE(view.get_selected_entities(), EntityIndexes());
}

void TestMapEditorCommands::deleting_and_undoing_selects_the_entities_again() {
  MapEditorQuest quest;
  MapEditor& editor = quest.open();
  MapView& view = editor.get_map_view();
  const EntityIndexes removed = { at(0, 1), at(1, 2), at(2, 0) };
  view.set_selected_entities(removed);
  // Deleting clears the selection.
  editor.remove_entities_requested(removed);
  QCOMPARE(view.get_selected_entities(), EntityIndexes());
  editor.get_undo_stack().undo();
  // Undo restores the three entities with their names and selects all of them again.
  QCOMPARE(view.get_selected_entities(), removed);
  QCOMPARE(editor.get_map().get_entity_name(at(1, 2)), QString("start"));
}

void TestMapEditorCommands::grouping_and_locking_undo_to_each_entity_own_value() {
  MapEditorQuest quest;
  MapEditor& editor = quest.open();
  MapModel& map = editor.get_map();
  const EntityIndexes sensors = { at(2, 0), at(2, 1), at(2, 2), at(2, 3) };
  QSignalSpy group_changes(&editor, &Editor::can_group_ungroup_changed);

  // The four sensors start in groups 0, 1, 1 and 0; grouping gives all of them the new group 2.
  editor.set_entities_grouped_requested(sensors, true);
  QCOMPARE(map.get_entities_group(sensors), 2);
  QVERIFY(group_changes.count() >= 1);
  // Undo restores each sensor's own former group, not one value for all.
  editor.get_undo_stack().undo();
  QList<int> groups;
  for (const EntityIndex& index : sensors) {
    groups << map.get_entity_group(index);
  }
  QCOMPARE(groups, (QList<int>{ 0, 1, 1, 0 }));

  // Only at(2, 1) was locked before; undo restores that, not a common value.
  editor.set_entities_locked_requested(sensors, true);
  editor.get_undo_stack().undo();
  QList<bool> locked;
  for (const EntityIndex& index : sensors) {
    locked << map.is_entity_locked(index);
  }
  QCOMPARE(locked, (QList<bool>{ false, true, false, false }));
}

void TestMapEditorCommands::a_command_that_fails_leaves_no_step() {
  // An entity placed where the engine refuses it: the error is shown, nothing changes.
  MapEditorQuest quest;
  MapEditor& editor = quest.open();
  const QByteArray before = quest.saved_text();
  MessageBoxRecorder boxes;
  AddableEntities entities;
  // The copy is given at(2, 9) as its place; the add fails there, so a box is shown, no step is
  // made and the saved text stays the same.
  entities.emplace_back(copy_at(editor.get_map(), at(2, 0), QPoint(200, 200)), at(2, 9));
  editor.add_entities_requested(entities, true);
  QCOMPARE(boxes.count(), 1);
  QCOMPARE(editor.get_undo_stack().count(), 0);
  QCOMPARE(quest.saved_text(), before);
}

void TestMapEditorCommands::converted_tiles_go_to_the_end_of_their_part_of_the_layer() {
  MapEditorQuest quest;
  MapEditor& editor = quest.open();
  MapModel& map = editor.get_map();
  MapView& view = editor.get_map_view();

  // Of layer 0's three static tiles two are converted, so one static tile is left.
  editor.convert_tiles_requested({ at(0, 1), at(0, 0) });
  QCOMPARE(map.get_num_tiles(0), 1);
  // The new dynamic tiles go last in layer 0 in their former order, g0 before g3, whatever the
  // order of the request, and stay selected.
  QCOMPARE(map.get_entity_type(at(0, 3)), EntityType::DYNAMIC_TILE);
  QCOMPARE(map.get_entity_field(at(0, 3), "pattern").toString(), QString("g0"));
  QCOMPARE(map.get_entity_field(at(0, 4), "pattern").toString(), QString("g3"));
  QCOMPARE(view.get_selected_entities(), (EntityIndexes{ at(0, 3), at(0, 4) }));
  // Undo makes them static tiles at their old places again, selected there.
  editor.get_undo_stack().undo();
  QCOMPARE(map.get_entity_type(at(0, 0)), EntityType::TILE);
  QCOMPARE(map.get_entity_field(at(0, 1), "pattern").toString(), QString("g3"));
  QCOMPARE(view.get_selected_entities(), (EntityIndexes{ at(0, 0), at(0, 1) }));

  // A dynamic tile becomes a static one right after the static tiles of its layer.
  editor.convert_tiles_requested({ at(1, 1) });
  QCOMPARE(map.get_entity_type(at(1, 1)), EntityType::TILE);
  QCOMPARE(map.get_entity_name(at(1, 2)), QString("start"));
  QCOMPARE(view.get_selected_entities(), EntityIndexes{ at(1, 1) });
}

void TestMapEditorCommands::a_new_pattern_resizes_the_tiles_to_its_multiples() {
  // The tileset gets a 32x16 pattern "wide".
  MapEditorQuest quest;
  Velmora::TilesetData tileset = make_main_tileset();
  // The main tileset gets a 32 x 16 pattern "wide", written to its data file before the map opens.
  tileset.add_pattern("wide", Velmora::TilePatternData(Velmora::Rectangle(0, 0, 32, 16)));
  write_file(quest.get_quest().get_tileset_data_file_path("main"), tileset_text(tileset));
  MapEditor& editor = quest.open();
  MapModel& map = editor.get_map();
  DialogRecorder dialogs;
  dialogs.push_answer([&map](QDialog&) {
    TilesetModel* model = map.get_tileset_model();
    model->set_selected_indexes({ model->id_to_index("wide") });
    return static_cast<int>(QDialog::Accepted);
  });
  // Both 16 x 16 tiles take the new pattern and are resized to its 32 x 16 size, staying selected.
  editor.change_tiles_pattern_requested({ at(0, 0), at(0, 1) });
  QCOMPARE(map.get_entity_size(at(0, 0)), QSize(32, 16));
  QCOMPARE(map.get_entity_size(at(0, 1)), QSize(32, 16));
  QCOMPARE(editor.get_map_view().get_selected_entities(), (EntityIndexes{ at(0, 0), at(0, 1) }));
  // Undo gives back both the former size and the former pattern g3.
  editor.get_undo_stack().undo();
  QCOMPARE(map.get_entity_size(at(0, 0)), QSize(16, 16));
  QCOMPARE(map.get_entity_field(at(0, 1), "pattern").toString(), QString("g3"));
}

void TestMapEditorCommands::a_direction_that_refuses_the_size_resets_it() {
  // A jumper to the right is 8 wide; upwards it must be 8 high.
  MapEditorQuest quest(map_text("jumper{ layer = 0, x = 64, y = 64, width = 8, height = 32, direction = 0, "
                                "jump_length = 40 }\n"));
  MapEditor& editor = quest.open();
  MapModel& map = editor.get_map();
  // Facing direction 2, the 8 x 32 box is refused, so the size is reset to 32 x 8.
  editor.set_entities_direction_requested({ at(0, 0) }, 2);
  QCOMPARE(map.get_entity_direction(at(0, 0)), 2);
  QCOMPARE(map.get_entity_size(at(0, 0)), QSize(32, 8));
  // Undo restores both the direction and the size before the step.
  editor.get_undo_stack().undo();
  QCOMPARE(map.get_entity_direction(at(0, 0)), 0);
  QCOMPARE(map.get_entity_size(at(0, 0)), QSize(8, 32));
}

void TestMapEditorCommands::the_highest_layer_still_takes_an_increment() {
  MapEditorQuest quest;
  MapEditor& editor = quest.open();
  // Both entities are on layer 2, the highest layer; a step is still made and layer 2 still holds
  // four entities.
  editor.increase_entities_layer_requested({ at(2, 0), at(2, 3) });
  QCOMPARE(editor.get_undo_stack().count(), 1);
  QCOMPARE(editor.get_map().get_num_entities(2), 4);
  // The same holds for the lowest layer: a step is made and layer -1 keeps its three entities.
  editor.decrease_entities_layer_requested({ at(-1, 0) });
  QCOMPARE(editor.get_undo_stack().count(), 2);
  QCOMPARE(editor.get_map().get_num_entities(-1), 3);
}

VELMORA_TEST_MAIN(TestMapEditorCommands)
#include "test_map_editor_commands.moc"
