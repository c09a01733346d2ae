// The map editor's operations beyond one undo command: renaming a destination
// with the teletransporters that lead to it, in its own map and in the
// quest's other maps, and contour tiles generated around a selection.
#include "core/rename_fixture.h"
#include "models/tileset_fixture.h"

#include "core/editor_exception.h"
#include "core/quest.h"
#include "core/refactoring.h"
#include "map/entities/destination.h"
#include "map/entities/entity_model.h"
#include "map/map_model.h"
#include "map_editor/map_editor.h"
#include "map_editor/map_view.h"
#include "tileset_editor/border_set_selector.h"
#include "workspace/resource_selector.h"

#include <velmora/border_set.h>

#include <QUndoStack>

#include <memory>
#include <optional>

using namespace VelmoraEditor;
using namespace VelmoraEditor::TestSupport;
using namespace VelmoraEditor::RenameFixture;

namespace {

/**
 * A map over the tileset "main" as the engine writes it: a destination when
 * named, then teletransporters, then walls at the given boxes.
 */
QByteArray map_file(const QString& destination, const QList<Teletransporter>& teletransporters,
                    const QList<QRect>& walls = {}) {
  // Builds the map through the engine's data types and serializes it with engine_text, so the
  // files hold what the engine itself would write. The destination sits on layer 0 at (160, 120).
  // The walls go on layer 1, each with the width and height of its box. Teletransporters are added
  // in list order, so readers that list them return them in that same order.
  Velmora::MapData map;
  map.set_tileset_id("main");
  // An empty name writes no destination at all. That is how hill and walls end up with nothing to
  // rename.
  if (!destination.isEmpty()) {
    Velmora::EntityData entity(Velmora::EntityType::DESTINATION);
    entity.set_layer(0);
    entity.set_xy(Velmora::Point(160, 120));
    entity.set_name(destination.toStdString());
    map.add_entity(entity);
  }
  add_teletransporters(map, teletransporters);
  // Each box becomes one wall whose position is the box's top-left corner. For example, QRect(64,
  // 64, 32, 16) gives a wall at (64, 64) that is 32 wide and 16 high.
  for (const QRect& box : walls) {
    Velmora::EntityData entity(Velmora::EntityType::WALL);
    entity.set_layer(1);
    entity.set_xy(Velmora::Point(box.x(), box.y()));
    entity.set_integer("width", box.width());
    entity.set_integer("height", box.height());
    map.add_entity(entity);
  }
  return engine_text(map);
}

/** The teletransporters of the map model, as "map/destination". */
QStringList model_teletransporters(const MapModel& map) {
  // Lists the teletransporters in the order find_entities_of_type gives them, so comparisons
  // against it depend on order. For cave as written by init, the result is "cave/entrance",
  // "outside/entrance".
  QStringList result;
  for (const EntityIndex& index : map.find_entities_of_type(EntityType::TELETRANSPORTER)) {
    result << map.get_entity_field(index, "destination_map").toString() + "/" +
                  map.get_entity_field(index, "destination").toString();
  }
  return result;
}

}  // namespace

// QtTest runs init before each slot and cleanup after it, so every test starts from freshly
// written files. The *_data slots supply the rows that the slot of the same name fetches with
// QFETCH.
class TestMapEditorRefactoring : public QObject {
  Q_OBJECT

private slots:
  void init();
  void cleanup();

  void rename_rewrites_the_quest_data();
  void rename_rewrites_the_quest();
  void unreadable_map_stops_the_rename();
  void dropped_rename_drops_the_edit();
  void rename_without_the_option_is_an_edit();
  void rename_that_no_teletransporter_names_is_an_edit_data();
  void rename_that_no_teletransporter_names_is_an_edit();
  void one_map_rewritten_directly();

  void contour_tiles_in_one_undo_step();
  void contour_refusals_data();
  void contour_refusals();

private:
  QString map_path(const QString& map_id) const { return quest->get_map_data_file_path(map_id); }
  /** Opens the map "cave" in its tab; the refactorings that it asks for are kept, not run. */
  void open_cave();
  /** Asks the tab to rename the destination "entrance", as the entity dialog does. */
  void rename_entrance(const QString& new_name);
  // Takes the first destination on the open map. For cave as written by init, that is the only
  // one, "entrance".
  EntityIndex entrance_index() const {
    return editor->get_map().find_entities_of_type(EntityType::DESTINATION).first();
  }

  // Holds the quest on disk. The next init replaces it, and QTemporaryDir removes the old
  // directory when it is destroyed.
  std::unique_ptr<QTemporaryDir> dir;
  std::unique_ptr<Quest> quest;
  std::unique_ptr<MapEditor> editor;
  // Receives the refactoring that the editor emits instead of running it, so a test can execute it
  // or drop it.
  std::optional<Refactoring> requested;
  // Raw bytes of each map file right after init. Tests compare against these to prove that a file
  // was not written.
  std::map<QString, QByteArray> files_before;
};

// Writes the quest, the project database, the tileset and four maps, in that order. The Quest is
// built only once the quest and database files exist, and it then supplies the tileset and map
// paths.
void TestMapEditorRefactoring::init() {
  dir = std::make_unique<QTemporaryDir>();
  QVERIFY(dir->isValid());
  write_file(dir->filePath("data/quest.dat"), "quest{\n  velmora_version = \"2.0\",\n}\n\n");
  QByteArray database = "tileset{\n  id = \"main\",\n  description = \"Main\",\n}\n\n";
  // Each map id gets a database entry, so the quest knows all four maps that are written below.
  for (const char* map_id : {"cave", "hill", "outside", "walls"}) {
    database += QByteArray("map{\n  id = \"") + map_id + "\",\n  description = \"\",\n}\n\n";
  }
  write_file(dir->filePath("data/project_db.dat"), database);
  quest = std::make_unique<Quest>(dir->path());

  Velmora::TilesetData tileset = make_main_tileset();
  // A contour whose LEFT pattern names "nowhere". contour_refusals selects it to get the
  // missing-pattern message.
  Velmora::BorderSet broken;
  broken.set_pattern(Velmora::BorderKind::TOP, "g1");
  broken.set_pattern(Velmora::BorderKind::LEFT, "nowhere");
  tileset.add_border_set("broken", broken);
  write_file(quest->get_tileset_data_file_path("main"), tileset_text(tileset));
  QVERIFY(make_tiles_image(256, 96).save(quest->get_tileset_tiles_image_path("main"), "PNG"));

  // cave: the renamed destination, a teletransporter to it and one to a
  // destination of the same name elsewhere.
  write_file(map_path("cave"), map_file("entrance", {{"cave", "entrance"}, {"outside", "entrance"}}));
  // Outside has two teletransporters to cave/entrance around one to cave/other. The rename must
  // rewrite the first and third and keep the middle one.
  write_file(map_path("outside"),
             map_file("entrance", {{"cave", "entrance"}, {"cave", "other"}, {"cave", "entrance"}}));
  // Hill leads to a destination also named "entrance", but on outside. A rename on cave must leave
  // this file byte for byte.
  write_file(map_path("hill"), map_file("", {{"outside", "entrance"}}));
  write_file(map_path("walls"), map_file("", {}, {QRect(64, 64, 32, 16), QRect(160, 128, 16, 32)}));
  // The snapshot comes after every file is written, so it holds the final contents.
  for (const char* map_id : {"cave", "hill", "outside", "walls"}) {
    files_before[map_id] = read_file(map_path(map_id));
  }
}

// Releases the stored refactoring, then the tab, then the quest.
void TestMapEditorRefactoring::cleanup() {
  requested.reset();
  editor.reset();
  quest.reset();
}

// Each emission replaces any refactoring stored earlier, because optional::emplace destroys the
// old value first.
void TestMapEditorRefactoring::open_cave() {
  editor = std::make_unique<MapEditor>(*quest, map_path("cave"));
  connect(editor.get(), &Editor::refactoring_requested, this,
          [this](const Refactoring& refactoring) { requested.emplace(refactoring); });
}

// Clones the entity and changes only its name. Everything else reaches edit_entity_requested
// unchanged.
void TestMapEditorRefactoring::rename_entrance(const QString& new_name) {
  const EntityIndex index = entrance_index();
  EntityModelPtr copy = EntityModel::clone(editor->get_map(), index);
  copy->set_name(new_name);
  editor->edit_entity_requested(index, copy);
}

// The second row mixes quotes, a backslash and regex-style references like \1 and $0. Unless the
// name is written literally, "cave/" + new_name would not read back unchanged from the rewritten
// files.
void TestMapEditorRefactoring::rename_rewrites_the_quest_data() {
  QTest::addColumn<QString>("new_name");

  QTest::newRow("plain") << "hall";
  QTest::newRow("quote, backslash and group reference") << "say \"hi\" \\ \\1 $0";
}

void TestMapEditorRefactoring::rename_rewrites_the_quest() {
  QFETCH(QString, new_name);
  open_cave();
  // An earlier edit of the tab: it cannot be undone once the other maps follow the rename.
  editor->move_entities_requested({EntityIndex(0, 2)}, QPoint(8, 0), false);
  QCOMPARE(editor->get_undo_stack().count(), 1);

  rename_entrance(new_name);
  QVERIFY(requested.has_value());
  // Nothing runs before the main window runs the refactoring.
  QCOMPARE(editor->get_map().get_entity_name(entrance_index()), QString("entrance"));
  // The refactoring accepts cave's own file being unsaved, which it is after the move above.
  QVERIFY(requested->get_file_unsaved_allowed(editor->get_file_path()));

  // execute returns only the files of other maps that it rewrote. Cave is written too, but the
  // checks below show it is not listed, and hill does not change.
  const QStringList modified = requested->execute();

  QCOMPARE(modified, QStringList{map_path("outside")});
  QCOMPARE(read_teletransporters(map_path("outside")),
           (QStringList{"cave/" + new_name, "cave/other", "cave/" + new_name}));
  QCOMPARE(read_file(map_path("hill")), files_before["hill"]);
  // This map: the destination, its own teletransporter to it, saved; the history is gone.
  QCOMPARE(editor->get_map().get_entity_name(entrance_index()), new_name);
  // The tab's own teletransporter to cave/entrance follows the rename. The one to outside/entrance
  // names another map's destination, so it stays.
  QCOMPARE(model_teletransporters(editor->get_map()), (QStringList{"cave/" + new_name, "outside/entrance"}));
  QCOMPARE(read_teletransporters(map_path("cave")), (QStringList{"cave/" + new_name, "outside/entrance"}));
  // Both an empty stack and a clean state are checked: the move cannot be undone, and the new
  // contents count as saved.
  QCOMPARE(editor->get_undo_stack().count(), 0);
  QVERIFY(editor->get_undo_stack().isClean());
}

void TestMapEditorRefactoring::unreadable_map_stops_the_rename() {
  // A map that cannot be read as text: the rename stops naming it, before
  // the edit runs or any file changes.
  const QByteArray latin1 = "-- \xe9t\xe9\n" + files_before["hill"];
  write_file(map_path("hill"), latin1);
  open_cave();
  rename_entrance("say \"hi\" \\");
  QVERIFY(requested.has_value());

  QString message;
  QStringList modified;
  // Accepts either exception type. Only RefactoringFailure carries modified paths, and they must
  // be empty since nothing was written.
  try {
    modified = requested->execute();
  } catch (const RefactoringFailure& failure) {
    modified = failure.get_modified_paths();
    message = failure.get_message();
  } catch (const EditorException& ex) {
    message = ex.get_message();
  }

  QVERIFY2(message.contains(map_path("hill")), qPrintable(message));
  QCOMPARE(modified, QStringList());
  QCOMPARE(editor->get_map().get_entity_name(entrance_index()), QString("entrance"));
  QCOMPARE(editor->get_undo_stack().count(), 0);
  QCOMPARE(read_file(map_path("cave")), files_before["cave"]);
  QCOMPARE(read_file(map_path("outside")), files_before["outside"]);
  QCOMPARE(read_file(map_path("hill")), latin1);
}

// Dropping the stored refactoring without calling execute must leave the name, the history and
// every file exactly as they were.
void TestMapEditorRefactoring::dropped_rename_drops_the_edit() {
  // The main window does not run the refactoring (its save question was cancelled).
  open_cave();
  rename_entrance("hall");
  QVERIFY(requested.has_value());
  requested.reset();

  QCOMPARE(editor->get_map().get_entity_name(entrance_index()), QString("entrance"));
  QCOMPARE(editor->get_undo_stack().count(), 0);
  QVERIFY(editor->get_undo_stack().isClean());
  for (const auto& file : files_before) {
    QCOMPARE(read_file(map_path(file.first)), file.second);
  }
}

void TestMapEditorRefactoring::rename_without_the_option_is_an_edit() {
  open_cave();
  // Clears the destination's teletransporter-update option on the model itself. The rename then
  // becomes one undoable command, no refactoring is emitted, and the tab's teletransporter keeps
  // "cave/entrance".
  static_cast<Destination&>(editor->get_map().get_entity(entrance_index())).set_update_teletransporters(false);
  rename_entrance("hall");

  QVERIFY(!requested.has_value());
  QCOMPARE(editor->get_map().get_entity_name(entrance_index()), QString("hall"));
  QCOMPARE(model_teletransporters(editor->get_map()), (QStringList{"cave/entrance", "outside/entrance"}));
  QCOMPARE(editor->get_undo_stack().count(), 1);
  editor->get_undo_stack().undo();
  QCOMPARE(editor->get_map().get_entity_name(entrance_index()), QString("entrance"));
  for (const auto& file : files_before) {
    QCOMPARE(read_file(map_path(file.first)), file.second);
  }
}

// The rows show when the rename is emitted as a refactoring. This happens when a teletransporter
// names cave/<destination>: in another map's file, unsaved in cave, or unsaved in another open
// tab. "other" is named by outside's file. A teletransporter leading to outside/fresh names a
// different map, so it leaves a plain edit.
void TestMapEditorRefactoring::rename_that_no_teletransporter_names_is_an_edit_data() {
  QTest::addColumn<QString>("destination");
  QTest::addColumn<QString>("teletransporter");
  QTest::addColumn<QString>("other_tab_teletransporter");
  QTest::addColumn<bool>("refactoring");
  // A destination just placed on cave, unsaved, and maybe a teletransporter
  // placed with it or in the open tab of hill, unsaved ("map/destination").
  QTest::newRow("named by nothing") << "fresh" << "" << "" << false;
  QTest::newRow("a teletransporter of this map to another map's destination of that name")
      << "fresh" << "outside/fresh" << "" << false;
  QTest::newRow("named by an unsaved teletransporter of this map") << "fresh" << "cave/fresh" << "" << true;
  QTest::newRow("named by the file of another map") << "other" << "" << "" << true;
  QTest::newRow("named by an unsaved teletransporter of another open map")
      << "fresh" << "" << "cave/fresh" << true;
  QTest::newRow("another open map leads to a destination of that name elsewhere")
      << "fresh" << "" << "outside/fresh" << false;
}

void TestMapEditorRefactoring::rename_that_no_teletransporter_names_is_an_edit() {
  QFETCH(QString, destination);
  QFETCH(QString, teletransporter);
  QFETCH(QString, other_tab_teletransporter);
  QFETCH(bool, refactoring);
  // Lives until the slot returns, so the hill tab stays open, with its teletransporter unsaved,
  // while cave's destination is renamed.
  std::unique_ptr<MapEditor> other_tab;
  if (!other_tab_teletransporter.isEmpty()) {
    other_tab = std::make_unique<MapEditor>(*quest, map_path("hill"));
    MapModel& other_map = other_tab->get_map();
    EntityModelPtr new_teletransporter = EntityModel::create(other_map, EntityType::TELETRANSPORTER);
    new_teletransporter->set_field("destination_map", other_tab_teletransporter.section('/', 0, 0));
    new_teletransporter->set_field("destination", other_tab_teletransporter.section('/', 1));
    AddableEntities added;
    // The index one past the last entity of layer 0 appends the new entity at the end of that
    // layer.
    added.emplace_back(std::move(new_teletransporter), EntityIndex(0, other_map.get_num_entities(0)));
    other_tab->add_entities_requested(added, true);
    QVERIFY(!other_tab->get_undo_stack().isClean());
  }
  open_cave();
  MapModel& map = editor->get_map();
  AddableEntities added;
  EntityModelPtr new_destination = EntityModel::create(map, EntityType::DESTINATION);
  new_destination->set_name(destination);
  new_destination->set_xy(QPoint(200, 120));
  added.emplace_back(std::move(new_destination), EntityIndex(0, map.get_num_entities(0)));
  if (!teletransporter.isEmpty()) {
    EntityModelPtr new_teletransporter = EntityModel::create(map, EntityType::TELETRANSPORTER);
    new_teletransporter->set_field("destination_map", teletransporter.section('/', 0, 0));
    new_teletransporter->set_field("destination", teletransporter.section('/', 1));
    // Plus one, because the new destination takes the first appended place on layer 0.
    added.emplace_back(std::move(new_teletransporter), EntityIndex(0, map.get_num_entities(0) + 1));
  }
  editor->add_entities_requested(added, true);
  QCOMPARE(editor->get_undo_stack().count(), 1);
  // Cave's file already holds two teletransporters, so an added one makes three.
  QCOMPARE(model_teletransporters(map).size(), teletransporter.isEmpty() ? 2 : 3);

  // The destination is looked up by name, since the test does not rely on where it was added.
  const EntityIndex index = map.find_entity_by_name(destination);
  QVERIFY(index.is_valid());
  EntityModelPtr copy = EntityModel::clone(map, index);
  copy->set_name("hall");
  editor->edit_entity_requested(index, copy);

  QCOMPARE(requested.has_value(), refactoring);
  if (refactoring) {
    // The main window runs it: nothing changes before.
    QCOMPARE(map.get_entity_name(index), destination);
    return;
  }
  // A plain edit: nothing saved, the history kept and one step longer.
  QCOMPARE(map.get_entity_name(index), QString("hall"));
  QCOMPARE(editor->get_undo_stack().count(), 2);
  QVERIFY(!editor->get_undo_stack().isClean());
  for (const auto& file : files_before) {
    QCOMPARE(read_file(map_path(file.first)), file.second);
  }
  editor->get_undo_stack().undo();
  QCOMPARE(map.get_entity_name(index), destination);
}

void TestMapEditorRefactoring::one_map_rewritten_directly() {
  // The rewriting of one map on its own, and of every other map, without the edit.
  open_cave();
  // An empty new name is written as such, and the call returns true because teletransporters
  // changed. Hill holds no teletransporter to cave/entrance and "missing" has no file, so both
  // calls return false.
  QVERIFY(editor->update_destination_name_in_map("outside", "entrance", ""));
  QCOMPARE(read_teletransporters(map_path("outside")), (QStringList{"cave/", "cave/other", "cave/"}));
  QVERIFY(!editor->update_destination_name_in_map("hill", "entrance", "hall"));
  QVERIFY(!editor->update_destination_name_in_map("missing", "entrance", "hall"));

  // Returns the paths it rewrote. Only outside names cave/other, and cave's own file is skipped.
  QCOMPARE(editor->update_destination_name_in_other_maps("other", "elsewhere"), QList<QString>{map_path("outside")});
  QCOMPARE(read_teletransporters(map_path("outside")), (QStringList{"cave/", "cave/elsewhere", "cave/"}));
  // This map's own file is the tab's to write.
  QCOMPARE(read_file(map_path("cave")), files_before["cave"]);
}

void TestMapEditorRefactoring::contour_tiles_in_one_undo_step() {
  // The walls map holds two walls on layer 1 and no destination.
  editor = std::make_unique<MapEditor>(*quest, map_path("walls"));
  MapModel& map = editor->get_map();
  MapView& view = editor->get_map_view();
  auto* contour = editor->findChild<BorderSetSelector*>("border_set_field");
  auto* tileset_field = editor->findChild<ResourceSelector*>("border_set_tileset_field");
  QVERIFY(contour != nullptr && tileset_field != nullptr);
  // "(Tileset of the map)": the contour of the map's tileset.
  QCOMPARE(tileset_field->get_selected_id(), QString());
  contour->set_selected_border_set_id("cliff");
  QCOMPARE(contour->get_selected_border_set_id(), QString("cliff"));

  const EntityIndexes walls = map.find_entities_of_type(EntityType::WALL);
  QCOMPARE(walls.size(), 2);
  // Only the first wall is selected, yet contours are generated for both walls. The selection
  // check below shows that the new tiles are added to what was already selected.
  view.set_selected_entities({walls.first()});
  const int tiles_before = map.get_num_tiles(1);
  const int commands_before = editor->get_undo_stack().count();

  editor->generate_borders_requested(walls);

  // Every generated tile goes into a single undo command.
  QCOMPARE(editor->get_undo_stack().count(), commands_before + 1);
  const int new_tiles = map.get_num_tiles(1) - tiles_before;
  QVERIFY(new_tiles > 0);
  // The new tiles, in one group, selected with what was selected before.
  EntityIndexes expected_selection;
  // New tiles take the places from tiles_before onward on layer 1. Their pattern must be g1 or g2,
  // and all of them share the group of the first new tile.
  for (int i = tiles_before; i < map.get_num_tiles(1); ++i) {
    const EntityIndex index(1, i);
    QCOMPARE(map.get_entity_type(index), EntityType::TILE);
    QVERIFY(QStringList({"g1", "g2"}).contains(map.get_entity_field(index, "pattern").toString()));
    QCOMPARE(map.get_entity_group(index), map.get_entity_group(EntityIndex(1, tiles_before)));
    expected_selection << index;
  }
  QVERIFY(map.get_entity_group(EntityIndex(1, tiles_before)) != 0);
  EntityIndexes selection = view.get_selected_entities();
  std::sort(selection.begin(), selection.end());
  // The wall moved by as many places as tiles came before it.
  expected_selection << EntityIndex(1, walls.first().index + new_tiles);
  std::sort(expected_selection.begin(), expected_selection.end());
  QCOMPARE(selection, expected_selection);

  // Undoing removes every new tile, restores the selection to the first wall alone, and returns
  // the stack index to where it was.
  editor->get_undo_stack().undo();
  QCOMPARE(map.get_num_tiles(1), tiles_before);
  QCOMPARE(view.get_selected_entities(), EntityIndexes{walls.first()});
  QCOMPARE(editor->get_undo_stack().index(), commands_before);
}

void TestMapEditorRefactoring::contour_refusals_data() {
  QTest::addColumn<QString>("tileset");
  QTest::addColumn<QString>("contour");
  QTest::addColumn<QStringList>("messages");

  // With no contour chosen, nothing is generated and no message box appears.
  QTest::newRow("no contour chosen") << "" << "" << QStringList();
  QTest::newRow("a contour with a missing pattern")
      << "main" << "broken"
      << QStringList{"Cannot generate tiles: some patterns of the contour 'broken' are missing.\n"
                     "Please fix it in the tileset."};
}

void TestMapEditorRefactoring::contour_refusals() {
  QFETCH(QString, tileset);
  QFETCH(QString, contour);
  QFETCH(QStringList, messages);

  editor = std::make_unique<MapEditor>(*quest, map_path("walls"));
  auto* tileset_field = editor->findChild<ResourceSelector*>("border_set_tileset_field");
  auto* contour_field = editor->findChild<BorderSetSelector*>("border_set_field");
  QVERIFY(tileset_field != nullptr && contour_field != nullptr);
  tileset_field->set_selected_id(tileset);
  if (contour.isEmpty()) {
    // Index -1 leaves no contour selected, which the next check confirms by expecting an empty id.
    contour_field->setCurrentIndex(-1);
  } else {
    contour_field->set_selected_border_set_id(contour);
  }
  QCOMPARE(contour_field->get_selected_border_set_id(), contour);
  const int entities_before = editor->get_map().get_num_entities();

  // Collects the texts of the message boxes shown while generate_borders_requested runs.
  MessageBoxRecorder boxes;
  editor->generate_borders_requested(editor->get_map().find_entities_of_type(EntityType::WALL));

  QCOMPARE(boxes.get_texts(), messages);
  // Neither refusal adds a command or an entity.
  QCOMPARE(editor->get_undo_stack().count(), 0);
  QCOMPARE(editor->get_map().get_num_entities(), entities_before);
}

VELMORA_TEST_MAIN(TestMapEditorRefactoring)
#include "test_map_editor_refactoring.moc"
