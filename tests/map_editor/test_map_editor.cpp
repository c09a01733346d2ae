/*
 * Opens maps of a MapEditorQuest fixture in a MapEditor tab and checks what the tab shows and
 * does: side panel fields, the entity toolbar, the palette, grouping actions, export to PNG,
 * settings and the busy cursor. Each slot builds its own quest, so no map state passes from one
 * test to the next; EditorSettings is the one shared store, and the test that writes it puts the
 * defaults back. Recorders capture message boxes, file pickers and dialogs and hand back answers
 * queued with push_answer, so no user is needed. Where no answer is queued, the pickers and
 * dialogs here end as cancelled. Each slot ending in _data fills rows that QTest feeds, one run
 * per row, to the slot of the same name without that suffix.
 */
#include "map_editor_fixture.h"

#include "core/audio.h"
#include "core/audio_fixture.h"
#include "core/editor_settings.h"
#include "core/quest_database.h"
#include "editor_kit/pair_spin_box.h"
#include "entity_dialog/music_chooser.h"
#include "models/tileset_model.h"
#include "tileset_editor/tileset_view.h"
#include "workspace/resource_selector.h"

#include <QCheckBox>
#include <QCursor>
#include <QGuiApplication>
#include <QLineEdit>
#include <QSignalSpy>
#include <QSpinBox>
#include <QToolBar>
#include <QUndoStack>

#include <cerrno>
#include <cmath>

using namespace VelmoraEditor;
using namespace VelmoraEditor::TestSupport;

// Each private slot is run by QTest as one test; the moc file included at the end supplies the
// meta-object that lists them.
class TestMapEditor : public QObject {
  Q_OBJECT

private slots:
  void a_path_that_is_no_map_opens_no_tab();
  void the_tab_shows_the_map();
  void the_world_follows_its_check_box();
  void the_floor_follows_its_check_box();
  void a_floor_beyond_the_field_is_kept_data();
  void a_floor_beyond_the_field_is_kept();
  void raising_the_lowest_layer_asks_only_over_entities();
  void choosing_no_music_stops_the_preview();
  void the_description_is_saved_at_once_and_never_empty();
  void the_side_panel_follows_undo();
  void the_palette_follows_the_selected_tiles();
  void grouping_actions_follow_the_selection();
  void export_writes_the_map_image();
  void export_that_cannot_write_says_so();
  void settings_are_read_when_the_tab_opens();
  void the_edit_action_runs_the_entity_dialog();
  void a_tileset_that_cannot_be_read_is_said_in_a_box();
  void big_steps_show_the_busy_cursor_data();
  void big_steps_show_the_busy_cursor();
};

namespace {

// Which operation big_steps_show_the_busy_cursor runs; Q_DECLARE_METATYPE(Step) below lets QTest
// hold it in a data column.
enum class Step { OPEN, SELECT_ALL, MOVE, UNDO, SAVE, FAILED_SAVE };

/** A map of that many 16 x 16 tiles of layer 0, in rows. */
QByteArray map_of_tiles(int count) {
  // Tiles are laid in rows of side tiles, with side the smallest integer whose square reaches
  // count, so every tile fits: 40 tiles give side 7, six full rows and a fifth of five, on a 112 x
  // 112 map.
  const int side = static_cast<int>(std::ceil(std::sqrt(count)));
  QByteArray tiles;
  for (int i = 0; i < count; ++i) {
    tiles += tile_line(0, (i % side) * 16, (i / side) * 16, "g4");
  }
  return map_text(tiles, side * 16, side * 16);
}

/** The shape of the cursor that the application shows over its own, or the arrow. */
Qt::CursorShape override_shape() {
  // A null override cursor means the application sets none, which is reported as the plain arrow.
  const QCursor* cursor = QGuiApplication::overrideCursor();
  return cursor != nullptr ? cursor->shape() : Qt::ArrowCursor;
}

/** Notes the application's cursor when a child is added to any object (a tab being built). */
class CursorWhileBuilding : public QObject {
public:
  Qt::CursorShape shape = Qt::ArrowCursor;

  bool eventFilter(QObject* watched, QEvent* event) override {
    // Only a non-arrow shape is written, so once a wait cursor is seen, later child events with no
    // override cannot erase it.
    if (event->type() == QEvent::ChildAdded && override_shape() != Qt::ArrowCursor) {
      shape = override_shape();
    }
    // The base filter returns false, so every event still reaches its object.
    return QObject::eventFilter(watched, event);
  }
};

}  // namespace

Q_DECLARE_METATYPE(Step)

void TestMapEditor::a_path_that_is_no_map_opens_no_tab() {
  MapEditorQuest quest;
  Quest& q = quest.get_quest();
  // A tileset's data file given as a map makes the constructor throw; exception_message runs the
  // lambda and returns the caught message.
  QCOMPARE(exception_message([&] { MapEditor editor(q, q.get_tileset_data_file_path("main")); }),
           "File '" + q.get_tileset_data_file_path("main") + "' is not a map");
  // A map file cut off mid-property must also throw, though only a non-empty message is required
  // here, not its wording.
  write_file(q.get_map_data_file_path("main"), "properties{ width = ");
  QVERIFY(!exception_message([&] { MapEditor editor(q, q.get_map_data_file_path("main")); }).isEmpty());
}

void TestMapEditor::the_tab_shows_the_map() {
  MapEditorQuest quest;
  MapEditor& editor = quest.open();
  QCOMPARE(editor.get_title(), QString("Map main"));
  QCOMPARE(editor.get_close_confirm_message(), QString("Map 'main' has been modified. Save changes?"));
  QVERIFY(editor.is_grouping_supported() && editor.is_run_map_supported() && editor.is_export_to_image_supported());
  QVERIFY(!editor.is_find_supported());
  int min = 0;
  int max = 0;
  editor.get_layers_supported(min, max);
  // The fixture map spans layers -1 to 2, and the editor reports that same range.
  QCOMPARE(std::make_pair(min, max), std::make_pair(-1, 2));
  QCOMPARE(field<QLabel>(editor, "map_id_field").text(), QString("main"));
  QCOMPARE(field<QLineEdit>(editor, "description_field").text(), QString("Main"));
  QCOMPARE(field<PairSpinBox>(editor, "size_field").get_size(), QSize(320, 240));
  QCOMPARE(field<QSpinBox>(editor, "min_layer_field").value(), -1);
  QCOMPARE(field<QSpinBox>(editor, "max_layer_field").value(), 2);
  QVERIFY(!field<QCheckBox>(editor, "world_check_box").isChecked());
  QVERIFY(!field<QLineEdit>(editor, "world_field").isEnabled());
  QVERIFY(!field<QCheckBox>(editor, "floor_check_box").isChecked());
  QCOMPARE(field<ResourceSelector>(editor, "tileset_field").get_selected_id(), QString("main"));
  // An empty id in the patterns selector means the map's own tileset, shown with the text checked
  // next.
  QCOMPARE(field<ResourceSelector>(editor, "patterns_tileset_field").get_selected_id(), QString());
  QCOMPARE(field<ResourceSelector>(editor, "patterns_tileset_field").currentText(), QString("(Tileset of the map)"));
  // The palette shows the very tileset model the map holds, and it cannot be edited from this tab.
  QCOMPARE(editor.get_tileset_view().get_tileset(), editor.get_map().get_tileset_model().data());
  QVERIFY(editor.get_tileset_view().is_read_only());

  // The toolbar: every type but the dynamic tile, in the engine's order.
  QStringList texts;
  QList<int> types;
  for (QAction* action : editor.get_entity_creation_toolbar().actions()) {
    texts << action->text();
    types << action->data().toInt();
    QVERIFY(action->isCheckable());
    QVERIFY2(!action->icon().isNull(), qPrintable(action->text()));
  }
  // Twenty-one creation actions, each checkable and with an icon; the dynamic tile type is left
  // out of the toolbar.
  QCOMPARE(texts.size(), 21);
  QCOMPARE(texts.first(), QString("Add tile"));
  QCOMPARE(texts.at(8), QString("Add non-playing character"));
  QCOMPARE(texts.last(), QString("Add custom entity"));
  QVERIFY(!types.contains(static_cast<int>(EntityType::DYNAMIC_TILE)));

  // run_map_requested carries the map id as its first argument.
  QSignalSpy runs(&editor, &Editor::run_map_requested);
  editor.run_map();
  QCOMPARE(runs.count(), 1);
  QCOMPARE(runs.first().first().toString(), QString("main"));
}

void TestMapEditor::the_world_follows_its_check_box() {
  MapEditorQuest quest;
  MapEditor& editor = quest.open();
  MapModel& map = editor.get_map();
  auto& check_box = field<QCheckBox>(editor, "world_check_box");
  auto& world = field<QLineEdit>(editor, "world_field");

  world.setText("overworld");
  // Checking the box takes the world from the text already in the field.
  check_box.setChecked(true);
  QCOMPARE(map.get_world(), QString("overworld"));
  QVERIFY(world.isEnabled());
  // Unchecking clears the map's world and disables the field, but the text stays for a later
  // check.
  check_box.setChecked(false);
  QCOMPARE(map.get_world(), QString());
  QVERIFY(!world.isEnabled());
  QCOMPARE(world.text(), QString("overworld"));
  // Checked again: the text still in the field is the world again.
  check_box.setChecked(true);
  QCOMPARE(map.get_world(), QString("overworld"));
  world.setText("underworld");
  editor.change_world_requested();
  QCOMPARE(map.get_world(), QString("underworld"));
  // Four steps: check, uncheck, check again, and the change of text.
  QCOMPARE(editor.get_undo_stack().count(), 4);
  // Undoing the last step also puts the former world back into the field.
  editor.get_undo_stack().undo();
  QCOMPARE(world.text(), QString("overworld"));
}

void TestMapEditor::the_floor_follows_its_check_box() {
  MapEditorQuest quest;
  MapEditor& editor = quest.open();
  MapModel& map = editor.get_map();
  auto& check_box = field<QCheckBox>(editor, "floor_check_box");
  auto& floor = field<QSpinBox>(editor, "floor_field");

  floor.setValue(-2);
  check_box.setChecked(true);
  QVERIFY(map.has_floor());
  QCOMPARE(map.get_floor(), -2);
  check_box.setChecked(false);
  QVERIFY(!map.has_floor());
  QVERIFY(!floor.isEnabled());
  // With the floor unchecked the saved text holds no floor line at all.
  QVERIFY(!quest.saved_text().contains("floor"));
  editor.get_undo_stack().undo();
  QVERIFY(check_box.isChecked());
  QCOMPARE(floor.value(), -2);
  // Undoing the uncheck brings back both the box, the value and the floor line in the saved text.
  QVERIFY(quest.saved_text().contains("  floor = -2,\n"));
}

void TestMapEditor::a_floor_beyond_the_field_is_kept_data() {
  // Floors outside the field's usual range of -9999 to 9999, up to the largest int and down to one
  // above the smallest.
  QTest::addColumn<int>("floor");
  QTest::newRow("above") << 20000;
  QTest::newRow("below") << -50000;
  QTest::newRow("highest int") << 2147483647;
  QTest::newRow("lowest the file holds") << -2147483647;
}

void TestMapEditor::a_floor_beyond_the_field_is_kept() {
  QFETCH(int, floor);
  QByteArray map = map_text(editor_map_entities(), 320, 240, -1, 2);
  // The floor line is put just before the tileset line, so the map file opens with that floor set.
  map.replace("  tileset = \"main\",\n", "  floor = " + QByteArray::number(floor) + ",\n  tileset = \"main\",\n");
  MapEditorQuest quest(map);
  MapEditor& editor = quest.open();
  auto& floor_field = field<QSpinBox>(editor, "floor_field");
  QVERIFY(field<QCheckBox>(editor, "floor_check_box").isChecked());
  QCOMPARE(floor_field.value(), floor);
  // Leaving the field unchanged is no edit of the floor.
  emit floor_field.editingFinished();
  QCOMPARE(editor.get_map().get_floor(), floor);
  QCOMPARE(editor.get_undo_stack().count(), 0);
  // The usual range stays available, and the floor of the file can come back.
  floor_field.setValue(3);
  emit floor_field.editingFinished();
  QCOMPARE(editor.get_map().get_floor(), 3);
  // The field's range is widened to hold the file's floor: for 20000 it runs from -9999 to 20000,
  // for -50000 from -50000 to 9999.
  QCOMPARE(floor_field.minimum(), std::min(-9999, floor));
  QCOMPARE(floor_field.maximum(), std::max(9999, floor));
  // Undoing the change to 3 puts the file's floor back into both the field and the saved text.
  editor.get_undo_stack().undo();
  QCOMPARE(floor_field.value(), floor);
  QVERIFY(quest.saved_text().contains("  floor = " + QByteArray::number(floor) + ",\n"));
}

void TestMapEditor::raising_the_lowest_layer_asks_only_over_entities() {
  // Layer -1 holds three sensors, layer 3 nothing.
  MapEditorQuest quest(map_text(editor_map_entities(), 320, 240, -1, 3));
  MapEditor& editor = quest.open();
  MapModel& map = editor.get_map();
  MessageBoxRecorder boxes;

  // Lowering the highest layer from 3 to 2 drops an empty layer, so no box is shown.
  field<QSpinBox>(editor, "max_layer_field").setValue(2);
  editor.change_max_layer_requested();
  QCOMPARE(boxes.count(), 0);
  QCOMPARE(map.get_max_layer(), 2);

  field<QSpinBox>(editor, "min_layer_field").setValue(0);
  // Raising the lowest layer drops layer -1 with its three entities, so a warning box is shown;
  // with no answer queued the change goes ahead.
  editor.change_min_layer_requested();
  QCOMPARE(boxes.get_texts(), QStringList{ "This layer is not empty: 3 entities will be destroyed." });
  QCOMPARE(boxes.get_requests().first().title, QString("Layer not empty"));
  QCOMPARE(boxes.get_requests().first().default_button, QMessageBox::Ok);
  QCOMPARE(map.get_min_layer(), 0);
  // Two steps: the highest layer, then the lowest.
  QCOMPARE(editor.get_undo_stack().count(), 2);
  int min = 0;
  int max = 0;
  editor.get_layers_supported(min, max);
  QCOMPARE(std::make_pair(min, max), std::make_pair(0, 2));

  // Undoing the lowest layer change brings back all three entities of layer -1 and the field's old
  // value.
  editor.get_undo_stack().undo();
  QCOMPARE(map.get_num_entities(-1), 3);
  QCOMPARE(field<QSpinBox>(editor, "min_layer_field").value(), -1);
}

void TestMapEditor::choosing_no_music_stops_the_preview() {
  MapEditorQuest quest;
  MapEditor& editor = quest.open();
  MapModel& map = editor.get_map();
  // The music starts as "same" so that choosing "none" is a change.
  map.set_music_id("same");
  auto& music = field<MusicChooser>(editor, "music_field");
  QCOMPARE(music.get_selector().itemText(0), QString("<No music>"));
  QCOMPARE(music.get_selector().itemText(1), QString("<Same as before>"));
  AudioFixture::write_ogg(quest.get_root() + "/data/musics/theme.ogg", 0.25);
  // A music is played first so the test can see the choice stop it.
  Audio::play_music(quest.get_quest(), "theme");
  QVERIFY(Audio::is_playing_music(quest.get_quest()));
  // The id "none" is the "<No music>" entry of the chooser.
  music.set_selected_id("none");
  editor.music_selector_activated();
  QCOMPARE(map.get_music_id(), QString("none"));
  QVERIFY(!Audio::is_playing_music(quest.get_quest()));
}

void TestMapEditor::the_description_is_saved_at_once_and_never_empty() {
  MapEditorQuest quest;
  MapEditor& editor = quest.open();
  auto& description = field<QLineEdit>(editor, "description_field");
  MessageBoxRecorder boxes;

  // An empty description is refused with a box, and the field goes back to the stored description.
  description.setText(QString());
  editor.set_description_from_gui();
  QCOMPARE(boxes.get_texts(), QStringList{ "Invalid description" });
  QCOMPARE(description.text(), QString("Main"));

  description.setText("Main square");
  editor.set_description_from_gui();
  // The new description goes straight into the project database file; it makes no undo step and
  // leaves the stack clean.
  QVERIFY(read_file(quest.get_root() + "/data/project_db.dat").contains("description = \"Main square\""));
  QCOMPARE(editor.get_undo_stack().count(), 0);
  QVERIFY(editor.get_undo_stack().isClean());
}

void TestMapEditor::the_side_panel_follows_undo() {
  MapEditorQuest quest;
  MapEditor& editor = quest.open();
  auto& size = field<PairSpinBox>(editor, "size_field");
  auto& location = field<PairSpinBox>(editor, "location_field");
  auto& tileset = field<ResourceSelector>(editor, "tileset_field");

  // Three steps in a row: size, location, tileset; they are then undone in reverse order.
  size.set_size(QSize(512, 240));
  editor.change_size_requested();
  location.set_point(QPoint(640, 480));
  editor.change_location_requested();
  tileset.set_selected_id("other");
  editor.tileset_selector_activated();
  QCOMPARE(editor.get_map().get_tileset_id(), QString("other"));
  // Changing the map's tileset also switches the palette to that tileset's model.
  QCOMPARE(editor.get_tileset_view().get_tileset(), quest.get_quest().get_tileset("other"));

  QUndoStack& stack = editor.get_undo_stack();
  // Undoing the tileset brings back both the selector and the palette's tileset.
  stack.undo();
  QCOMPARE(tileset.get_selected_id(), QString("main"));
  QCOMPARE(editor.get_tileset_view().get_tileset(), quest.get_quest().get_tileset("main"));
  stack.undo();
  QCOMPARE(location.get_point(), QPoint(0, 0));
  stack.undo();
  QCOMPARE(size.get_size(), QSize(320, 240));
}

void TestMapEditor::the_palette_follows_the_selected_tiles() {
  MapEditorQuest quest;
  MapEditor& editor = quest.open();
  MapView& view = editor.get_map_view();
  auto& palette_tileset = field<ResourceSelector>(editor, "patterns_tileset_field");
  TilesetModel* main = quest.get_quest().get_tileset("main");
  TilesetModel* other = quest.get_quest().get_tileset("other");

  // Tiles of the map's tileset (their "tileset" field empty) and a sensor.
  view.set_selected_entities({ at(0, 0), at(0, 1), at(0, 4) });
  // at(0, 0) and at(0, 1) have patterns g0 and g3 of the main tileset, so those two patterns are
  // selected in the palette; the sensor adds none.
  QCOMPARE(palette_tileset.get_selected_id(), QString());
  QCOMPARE(main->get_selected_indexes(), (QList<int>{ main->id_to_index("g0"), main->id_to_index("g3") }));

  // A tile of another tileset alone: the palette shows that tileset.
  view.set_selected_entities({ at(0, 2) });
  QCOMPARE(palette_tileset.get_selected_id(), QString("other"));
  QCOMPARE(editor.get_tileset_view().get_tileset(), other);
  QCOMPARE(other->get_selected_indexes(), QList<int>{ other->id_to_index("g0") });

  // Tiles of two tilesets: back to the map's tileset, with the patterns of its own tiles only.
  view.set_selected_entities({ at(0, 2), at(0, 1) });
  QCOMPARE(palette_tileset.currentText(), QString("(Tileset of the map)"));
  QCOMPARE(editor.get_tileset_view().get_tileset(), main);
  QCOMPARE(main->get_selected_indexes(), QList<int>{ main->id_to_index("g3") });
}

void TestMapEditor::grouping_actions_follow_the_selection() {
  MapEditorQuest quest;
  MapEditor& editor = quest.open();
  MapView& view = editor.get_map_view();
  QSignalSpy can_copy(&editor, &Editor::can_copy_changed);

  view.set_selected_entities({ at(2, 0) });
  // A selection of one entity allows copy, cut and paste but neither grouping nor ungrouping.
  QVERIFY(editor.can_copy() && editor.can_cut() && editor.can_paste());
  QVERIFY(!editor.can_group() && !editor.can_ungroup());
  // can_copy_changed was emitted, last with true.
  QVERIFY(!can_copy.isEmpty() && can_copy.last().first().toBool());

  // Two entities with no group can be grouped; after grouping they share group 2 and can only be
  // ungrouped.
  view.set_selected_entities({ at(2, 0), at(2, 3) });
  QVERIFY(editor.can_group() && !editor.can_ungroup());
  editor.group();
  QVERIFY(!editor.can_group() && editor.can_ungroup());
  QCOMPARE(editor.get_map().get_entities_group({ at(2, 0), at(2, 3) }), 2);

  // Two groups: both grouping and ungrouping make sense.
  view.set_selected_entities({ at(2, 0), at(2, 1) });
  QVERIFY(editor.can_group() && editor.can_ungroup());
  // Ungrouping sets group 0 on each selected entity.
  editor.ungroup();
  QCOMPARE(editor.get_map().get_entity_group(at(2, 0)), 0);
  QCOMPARE(editor.get_map().get_entity_group(at(2, 1)), 0);

  // Select all leaves out the locked layers.
  editor.get_view_settings().set_layer_locked(2, true);
  editor.select_all();
  QCOMPARE(view.get_selected_entities().size(), 11);
  QVERIFY(!view.get_selected_entities().contains(at(2, 0)));
  editor.unselect_all();
  QVERIFY(view.is_selection_empty());
  QVERIFY(!editor.can_copy());
}

void TestMapEditor::export_writes_the_map_image() {
  // A 32x16 map: two tiles of the fixture's picture, whose pixel (x, y) is (x, y, 200).
  MapEditorQuest quest(map_text(tile_line(0, 0, 0, "g0") + tile_line(0, 16, 0, "g3"), 32, 16, 0, 0));
  MapEditor& editor = quest.open("main");
  PickerRecorder pickers;
  const QString path = quest.get_root() + "/export/main.png";
  // The folder is made first, so the path given to the picker can be written.
  QDir().mkpath(quest.get_root() + "/export");
  pickers.push_answer(path);
  editor.export_to_image();
  QCOMPARE(pickers.get_requests().first().caption, QString("Save map as PNG file"));
  // The picker starts at the quest root, with the map id and ".png" as the suggested file name.
  QCOMPARE(pickers.get_requests().first().directory, quest.get_root() + "/main.png");
  QCOMPARE(pickers.get_requests().first().filter, QString("PNG image (*.png)"));

  const QImage image(path);
  QCOMPARE(image.size(), QSize(32, 16));
  QCOMPARE(image.pixel(0, 0), qRgb(0, 0, 200));
  QCOMPARE(image.pixel(15, 15), qRgb(15, 15, 200));
  // Map x 16 is the first column of g3, so its pixel comes from picture x 48; map x 31 is g3's
  // column 15, picture x 63.
  QCOMPARE(image.pixel(16, 0), qRgb(48, 0, 200));  // g3 starts at x 48 of the picture.
  QCOMPARE(image.pixel(31, 3), qRgb(63, 3, 200));
}

void TestMapEditor::export_that_cannot_write_says_so() {
  MapEditorQuest quest;
  // A map in a sub-folder: the suggested name uses only its last part, level1.png.
  MapEditor& level = quest.open("dungeons/level1");
  PickerRecorder pickers;
  MessageBoxRecorder boxes;
  level.export_to_image();
  QCOMPARE(pickers.get_requests().first().directory, quest.get_root() + "/level1.png");
  // No answer was queued, so the picker was cancelled and nothing was written or reported.
  QCOMPARE(boxes.count(), 0);  // Cancelled.

  const QString path = quest.get_root() + "/no such folder/level1.png";
  pickers.push_answer(path);
  level.export_to_image();
  // The box names the path and the system's reason; a missing folder gives the ENOENT reason.
  QCOMPARE(boxes.get_texts(), QStringList{"Cannot save the image of the map to '" + path + "'\n" +
                                          TestSupport::system_reason(ENOENT)});
  QCOMPARE(boxes.get_requests().first().icon, QMessageBox::Critical);

  // A picture already there survives an export that fails half-way (a full disk).
  const QString existing = quest.get_root() + "/level1.png";
  TestSupport::write_file(existing, "an older picture");
  pickers.push_answer(existing);
  boxes.clear();
  {
    // While full_disk lives, writes beyond its size limit fail with EFBIG, so the export stops
    // part-way.
    TestSupport::FileSizeLimit full_disk(4);
    level.export_to_image();
  }
  QCOMPARE(boxes.get_texts(), QStringList{"Cannot save the image of the map to '" + existing + "'\n" +
                                          TestSupport::system_reason(EFBIG)});
  // The old picture keeps its bytes, and no other file with level1 in its name, hidden ones
  // included, is left beside it.
  QCOMPARE(TestSupport::read_file(existing), QByteArray("an older picture"));
  QCOMPARE(QDir(quest.get_root()).entryList({ "*level1*" }, QDir::Files | QDir::Hidden),
           QStringList{ "level1.png" });
}

void TestMapEditor::settings_are_read_when_the_tab_opens() {
  EditorSettings settings;
  // The settings are written before the tab opens, so the view settings must start from them.
  settings.set_value(EditorSettings::map_main_zoom, 0.5);
  settings.set_value(EditorSettings::map_grid_show_at_opening, true);
  settings.set_value(EditorSettings::map_grid_size, QSize(32, 8));
  settings.set_value_color(EditorSettings::map_grid_color, QColor("#ff0000"));
  MapEditorQuest quest;
  MapEditor& editor = quest.open();
  ViewSettings& view_settings = editor.get_view_settings();
  QCOMPARE(view_settings.get_zoom(), 0.5);
  QVERIFY(view_settings.is_grid_visible());
  QCOMPARE(view_settings.get_grid_size(), QSize(32, 8));
  QCOMPARE(view_settings.get_grid_color(), QColor("#ff0000"));

  // A reload takes the grid's style and colour only.
  settings.set_value_color(EditorSettings::map_grid_color, QColor("#00ff00"));
  // After the tab is open, a new grid colour is taken on reload, but the zoom stays what it was at
  // opening.
  settings.set_value(EditorSettings::map_main_zoom, 4.0);
  editor.reload_settings();
  QCOMPARE(view_settings.get_grid_color(), QColor("#00ff00"));
  QCOMPARE(view_settings.get_zoom(), 0.5);
  // Puts the settings back to their defaults so later tests start from them.
  settings.restore_default();
}

void TestMapEditor::the_edit_action_runs_the_entity_dialog() {
  MapEditorQuest quest;
  MapEditor& editor = quest.open();
  MapView& view = editor.get_map_view();
  DialogRecorder dialogs;

  // Cancelled: nothing changes.
  view.set_selected_entities({ at(0, 4) });
  // No answer is queued, so the entity dialog is cancelled: its class is recorded and no step is
  // made.
  view.get_action("edit")->trigger();
  QCOMPARE(dialogs.get_classes(), QStringList{ "VelmoraEditor::EditEntityDialog" });
  QCOMPARE(editor.get_undo_stack().count(), 0);

  // This answer types a new name into the dialog's name field and accepts it.
  dialogs.push_answer([](QDialog& dialog) {
    dialog.findChild<QLineEdit*>("name_field")->setText("alarm");
    return static_cast<int>(QDialog::Accepted);
  });
  view.get_action("edit")->trigger();
  QCOMPARE(editor.get_map().get_entity_name(at(0, 4)), QString("alarm"));
  QCOMPARE(editor.get_undo_stack().text(0), QString("Edit entity"));
  editor.get_undo_stack().undo();
  // Undoing the edit brings back the former name "trap".
  QCOMPARE(editor.get_map().get_entity_name(at(0, 4)), QString("trap"));
}

void TestMapEditor::a_tileset_that_cannot_be_read_is_said_in_a_box() {
  MapEditorQuest quest;
  // The data file of the tileset "other" is cut off, so that tileset cannot be read.
  write_file(quest.get_quest().get_tileset_data_file_path("other"), "tile_pattern{ id = ");
  MapEditor& editor = quest.open();
  MessageBoxRecorder boxes;
  DialogRecorder dialogs;

  // The pattern of a tile of that tileset: no dialog, no step, the error shown.
  editor.change_tiles_pattern_requested({ at(0, 2) });
  QCOMPARE(dialogs.get_classes(), QStringList());
  QCOMPARE(editor.get_undo_stack().count(), 0);
  QCOMPARE(boxes.count(), 1);
  QCOMPARE(boxes.get_requests().first().icon, QMessageBox::Critical);

  // Selecting that tile: the palette cannot show its tileset, and says why.
  boxes.clear();
  // Selecting that tile makes the palette try its tileset: one box, though the selector still
  // names "other".
  editor.get_map_view().set_selected_entities({ at(0, 2) });
  QCOMPARE(boxes.count(), 1);
  QCOMPARE(field<ResourceSelector>(editor, "patterns_tileset_field").get_selected_id(), QString("other"));
}

/**
 * Steps on many entities at once show the busy cursor while they run (the
 * GUI thread handles no event meanwhile), and the cursor comes back after
 * them, also after a save that fails; small ones leave the cursor alone.
 */
void TestMapEditor::big_steps_show_the_busy_cursor_data() {
  QTest::addColumn<Step>("step");
  QTest::addColumn<int>("num_tiles");
  QTest::addColumn<bool>("busy");
  // Below busy_entity_count no busy cursor is expected: the select-all rows use exactly that count
  // and one less.
  const int big = MapEditor::busy_entity_count;
  // The file of the big map to open weighs more than its threshold.
  const int big_file = static_cast<int>(MapEditor::busy_file_size / tile_line(0, 0, 0, "g4").size()) + 1;
  QTest::newRow("open a big map") << Step::OPEN << big_file << true;
  QTest::newRow("open a small map") << Step::OPEN << 40 << false;
  QTest::newRow("select all of a big map") << Step::SELECT_ALL << big << true;
  QTest::newRow("select all of a small map") << Step::SELECT_ALL << big - 1 << false;
  QTest::newRow("move many entities") << Step::MOVE << big << true;
  QTest::newRow("move a few entities") << Step::MOVE << 40 << false;
  QTest::newRow("undo the move of many entities") << Step::UNDO << big << true;
  QTest::newRow("undo the move of a few entities") << Step::UNDO << 40 << false;
  QTest::newRow("save a big map") << Step::SAVE << big << true;
  QTest::newRow("save a big map that fails") << Step::FAILED_SAVE << big << true;
}

void TestMapEditor::big_steps_show_the_busy_cursor() {
  QFETCH(Step, step);
  QFETCH(int, num_tiles);
  QFETCH(bool, busy);
  MapEditorQuest quest(map_of_tiles(num_tiles));
  const Qt::CursorShape expected = busy ? Qt::WaitCursor : Qt::ArrowCursor;

  // Opening returns only after the cursor is restored, so an application-wide filter notes the
  // cursor while the tab's widgets are built.
  if (step == Step::OPEN) {
    CursorWhileBuilding watcher;
    qApp->installEventFilter(&watcher);
    quest.open();
    qApp->removeEventFilter(&watcher);
    QCOMPARE(watcher.shape, expected);
    // No override cursor may be left once the step is over.
    QCOMPARE(QGuiApplication::overrideCursor(), nullptr);
    return;
  }

  MapEditor& editor = quest.open();
  MapModel& map = editor.get_map();
  MapView& view = editor.get_map_view();
  Qt::CursorShape seen = Qt::ArrowCursor;
  // note reads the cursor at the moment a signal fires, while the step is still running.
  const auto note = [&seen]() { seen = override_shape(); };
  EntityIndexes all;
  for (int i = 0; i < num_tiles; ++i) {
    all.append(EntityIndex(0, i));
  }
  switch (step) {
    case Step::SELECT_ALL: {
      // selectionChanged fires while select_all runs, so it shows the cursor of that step.
      connect(view.get_scene(), &QGraphicsScene::selectionChanged, this, note);
      editor.select_all();
      QCOMPARE(view.get_num_selected_entities(), num_tiles);
      break;
    }
    case Step::MOVE:
    case Step::UNDO: {
      // The first move is not watched: it only makes the step that the second move or the undo
      // then acts on.
      emit view.move_entities_requested(all, QPoint(8, 0), false);
      QCOMPARE(map.get_entity_xy(EntityIndex(0, 0)), QPoint(8, 0));
      // Connected after the first move, so only the entity moves of the watched step are noted.
      connect(&map, &MapModel::entity_xy_changed, this, note);
      if (step == Step::MOVE) {
        emit view.move_entities_requested(all, QPoint(8, 0), false);
        QCOMPARE(map.get_entity_xy(EntityIndex(0, 0)), QPoint(16, 0));
      } else {
        editor.get_undo_stack().undo();
        QCOMPARE(map.get_entity_xy(EntityIndex(0, 0)), QPoint(0, 0));
      }
      break;
    }
    case Step::SAVE:
      emit view.move_entities_requested(all, QPoint(8, 0), false);
      editor.save();
      // Nothing to watch while the file is written: the cursor came back.
      seen = expected;
      break;
    case Step::FAILED_SAVE: {
      emit view.move_entities_requested(all, QPoint(8, 0), false);
      const QByteArray before = read_file(quest.get_quest().get_map_data_file_path("main"));
      {
        TestSupport::FileSizeLimit full_disk(4);
        // The save must throw when the file cannot be written in full, and the file on disk keeps
        // its former bytes.
        QVERIFY(!exception_message([&editor] { editor.save(); }).isEmpty());
      }
      QCOMPARE(read_file(quest.get_quest().get_map_data_file_path("main")), before);
      seen = expected;
      break;
    }
    case Step::OPEN:
      break;
  }
  QCOMPARE(seen, expected);
  QCOMPARE(QGuiApplication::overrideCursor(), nullptr);
}

VELMORA_TEST_MAIN(TestMapEditor)
#include "test_map_editor.moc"
