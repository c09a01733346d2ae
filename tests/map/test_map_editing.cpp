// The editing operations of the map model: what each one changes, the signals
// it emits, what it returns, and that its inverse gives back the same map.
#include "core/editor_exception.h"
#include "core/quest.h"
#include "core/quest_fixture.h"
#include "map/map_model.h"

#include <QTemporaryDir>

#include <functional>

using namespace VelmoraEditor;
using TestSupport::exception_message;

using MapEdit = std::function<QString(MapModel&)>;
// Registering the function type lets QTest::addColumn and QFETCH carry an edit, a lambda that
// changes the map and returns a string to compare, through the rows of a data table.
Q_DECLARE_METATYPE(MapEdit)

namespace {

/**
 * Layer 0: tiles "a" and "b", then chest "c0", npc "n0" (group 2) and a block.
 * Layer 1: tile "c" (group 2), then destination "d1" (group 5). Layer 2: empty.
 */
const QByteArray map_file =
    "properties{\n  x = 0,\n  y = 0,\n  width = 320,\n  height = 240,\n  min_layer = 0,\n  max_layer = 2,\n}\n\n"
    "tile{ layer = 0, x = 0, y = 0, width = 16, height = 16, pattern = \"a\" }\n"
    "tile{ layer = 0, x = 16, y = 0, width = 16, height = 16, pattern = \"b\" }\n"
    "chest{ layer = 0, x = 8, y = 29, name = \"c0\" }\n"
    "npc{ layer = 0, x = 24, y = 29, name = \"n0\", direction = 1, group = 2,\n"
    "  user_properties = { { key = \"mood\", value = \"calm\" } } }\n"
    "block{ layer = 0, x = 40, y = 29 }\n"
    "tile{ layer = 1, x = 0, y = 32, width = 16, height = 16, pattern = \"c\", group = 2 }\n"
    "destination{ layer = 1, x = 8, y = 61, name = \"d1\", direction = 3, group = 5 }\n";

// Prints an index as "layer:index", so the index (0, 9) reads "0:9". The results that name no
// entity are compared against "0:-1".
QString str(const EntityIndex& index) {
  return QString("%1:%2").arg(index.layer).arg(index.index);
}

// Joins with single spaces, so an empty list prints as an empty string, which is what rows that
// change nothing expect.
QString str(const EntityIndexes& indexes) {
  QStringList list;
  for (const EntityIndex& index : indexes) {
    list << str(index);
  }
  return list.join(' ');
}

// Only the places are printed, not the models, so comparing this with str() of the indexes checks
// that removals come back in the order and at the places that were asked for.
QString str(const AddableEntities& entities) {
  QStringList list;
  for (const AddableEntity& entity : entities) {
    list << str(entity.index);
  }
  return list.join(' ');
}

/** Every signal of a map model, one line each, in the order they come. */
class SignalLog {
public:
  // Each signal appends one line to the log. With the map and the log in one thread, the slots run
  // as each signal is emitted, so the order of the lines is the order of emission. Tests compare
  // the whole list, so an unexpected extra signal also fails.
  explicit SignalLog(MapModel& map) {
    QObject::connect(&map, &MapModel::entities_about_to_be_added, &context,
                     [this](const EntityIndexes& i) { lines << "about to add " + str(i); });
    QObject::connect(&map, &MapModel::entities_added, &context,
                     [this](const EntityIndexes& i) { lines << "added " + str(i); });
    QObject::connect(&map, &MapModel::entities_about_to_be_removed, &context,
                     [this](const EntityIndexes& i) { lines << "about to remove " + str(i); });
    QObject::connect(&map, &MapModel::entities_removed, &context,
                     [this](const EntityIndexes& i) { lines << "removed " + str(i); });
    QObject::connect(&map, &MapModel::layer_range_changed, &context,
                     [this](int min, int max) { lines << QString("range %1..%2").arg(min).arg(max); });
    QObject::connect(&map, &MapModel::entity_layer_changed, &context,
                     [this](const EntityIndex& a, const EntityIndex& b) { lines << "layer " + str(a) + " " + str(b); });
    // The new order is printed after the entity's old index, so "order 0:2 4" means the entity
    // that was at 0:2 is now at 0:4.
    QObject::connect(&map, &MapModel::entity_order_changed, &context, [this](const EntityIndex& i, int order) {
      lines << QString("order %1 %2").arg(str(i)).arg(order);
    });
    QObject::connect(&map, &MapModel::entity_name_changed, &context,
                     [this](const EntityIndex& i, const QString& name) { lines << "name " + str(i) + " " + name; });
    QObject::connect(&map, &MapModel::entity_xy_changed, &context, [this](const EntityIndex& i, const QPoint& xy) {
      lines << QString("xy %1 %2,%3").arg(str(i)).arg(xy.x()).arg(xy.y());
    });
    QObject::connect(&map, &MapModel::entity_size_changed, &context, [this](const EntityIndex& i, const QSize& s) {
      lines << QString("size %1 %2x%3").arg(str(i)).arg(s.width()).arg(s.height());
    });
    QObject::connect(&map, &MapModel::entity_direction_changed, &context,
                     [this](const EntityIndex& i, int d) { lines << QString("direction %1 %2").arg(str(i)).arg(d); });
    QObject::connect(&map, &MapModel::entity_locked_changed, &context, [this](const EntityIndex& i, bool locked) {
      // A single multi-argument arg() fills both placeholders at once.
      lines << QString("locked %1 %2").arg(str(i), locked ? "true" : "false");
    });
    QObject::connect(&map, &MapModel::entity_group_changed, &context,
                     [this](const EntityIndex& i, int g) { lines << QString("group %1 %2").arg(str(i)).arg(g); });
    QObject::connect(&map, &MapModel::entity_field_changed, &context,
                     [this](const EntityIndex& i, const QString& key, const QVariant& value) {
                       lines << QString("field %1 %2=%3").arg(str(i), key, value.toString());
                     });
    QObject::connect(&map, &MapModel::entity_user_property_changed, &context,
                     [this](const EntityIndex& i, int n, const std::pair<QString, QString>& p) {
                       // The number is the position of the property in the entity's list; the key
                       // and value follow as "key=value".
                       lines << QString("property %1 %2 %3=%4").arg(str(i)).arg(n).arg(p.first, p.second);
                     });
    QObject::connect(&map, &MapModel::entity_user_property_added, &context,
                     [this](const EntityIndex& i, int n, const std::pair<QString, QString>& p) {
                       lines << QString("property added %1 %2 %3=%4").arg(str(i)).arg(n).arg(p.first, p.second);
                     });
    QObject::connect(&map, &MapModel::entity_user_property_removed, &context, [this](const EntityIndex& i, int n) {
      lines << QString("property removed %1 %2").arg(str(i)).arg(n);
    });
    // Only changes of the mode are expected to be logged, not repeated calls with the same value.
    QObject::connect(&map, &MapModel::bulk_mode_changed, &context,
                     [this](bool on) { lines << QString("bulk ") + (on ? "on" : "off"); });
  }

  // Public so that tests can compare it with a QStringList directly.
  QStringList lines;

private:
  // The connections use this object as their receiver, so they are cut when the log is destroyed.
  // Tests declare the log after the map, so it goes first.
  QObject context;
};

/** Adds models of a type at places. */
MapEdit add(EntityType type, const EntityIndexes& places) {
  // The types and places are captured by value so the edit can run later, once the data row is
  // fetched. Each place gets its own new model with the "pattern" field set to "new", and all of
  // them go into a single add_entities call.
  return [type, places](MapModel& map) {
    AddableEntities entities;
    for (const EntityIndex& place : places) {
      EntityModelPtr entity = EntityModel::create(map, type);
      entity->set_field("pattern", "new");
      entities.emplace_back(std::move(entity), place);
    }
    // One call for all places, which is why a row expects a single about-to-add and added pair
    // that lists every place.
    map.add_entities(std::move(entities));
    return QString();
  };
}

// Layer 0 holds five entities, so index 9 names none. The rows that take an entity that does not
// exist use it.
const EntityIndex nowhere(0, 9);

}  // namespace

// Each test function gets a freshly written quest from init(), so edits made by one function or
// row never reach the next.
class TestMapEditing : public QObject {
  Q_OBJECT

private slots:
  // QtTest calls this before each test function and before each row of a data table. Replacing the
  // two pointers destroys the previous quest and its directory.
  void init();

  // The _data functions fill a table of rows, and QtTest runs the matching function once for each
  // row.
  void each_change_and_its_signals_data();
  void each_change_and_its_signals();
  void removing_then_adding_back_restores_the_map_data();
  void removing_then_adding_back_restores_the_map();
  void layer_moves_and_their_undo_data();
  void layer_moves_and_their_undo();
  void layer_moves_check_every_index_first();
  void layer_range_returns_exactly_the_entities_that_leave_data();
  void layer_range_returns_exactly_the_entities_that_leave();
  void groups_data();
  void groups();

private:
  // Saves the model and reads the file back. Comparing these texts is how the tests check the
  // whole state of a map. As a side effect, it rewrites the file that the next MapModel on this
  // quest will load.
  QString map_text(MapModel& map);

  std::unique_ptr<QTemporaryDir> dir;
  std::unique_ptr<Quest> quest;
};

void TestMapEditing::init() {
  dir = std::make_unique<QTemporaryDir>();
  // The quest has one map element, "main". The path returned is its root directory.
  const QString root = QuestFixture::make_quest(dir->filePath("quest"), QuestFixture::element("map", "main"));
  // The map file is written before the Quest is built, over the data file of "main".
  TestSupport::write_file(root + "/data/maps/main.dat", map_file);
  quest = std::make_unique<Quest>(root);
}

QString TestMapEditing::map_text(MapModel& map) {
  // Saving first makes the file match the model, including any edits not saved yet.
  map.save();
  return QString::fromUtf8(TestSupport::read_file(quest->get_map_data_file_path("main")));
}

// Each row gives an edit, the exact list of signals it must cause, and the string that the edit
// returns.
void TestMapEditing::each_change_and_its_signals_data() {
  QTest::addColumn<MapEdit>("edit");
  QTest::addColumn<QStringList>("expected_signals");
  QTest::addColumn<QString>("result");

  // Starts the row with its edit and returns the row, so the caller can stream the expected
  // signals and the result onto it.
  const auto row = [](const char* name, const MapEdit& edit) -> QTestData& { return QTest::newRow(name) << edit; };
  using L = QStringList;

  // The entity set.
  row("tiles added before the others", [](MapModel& map) {
    // The three new tiles take 0:0 to 0:2, which pushes the loaded tiles "a" and "b" to 0:3 and
    // 0:4, giving "ab". Each added entity also gets a name signal with an empty name.
    add(EntityType::TILE, { { 0, 0 }, { 0, 1 }, { 0, 2 } })(map);
    return map.get_entity_field({ 0, 3 }, "pattern").toString() + map.get_entity_field({ 0, 4 }, "pattern").toString();
  }) << L({ "about to add 0:0 0:1 0:2", "name 0:0 ", "name 0:1 ", "name 0:2 ", "added 0:0 0:1 0:2" })
     << "ab";
  // The clone of chest "c0" comes with the name "c0", which is already taken, so it is named
  // "c0_2".
  row("entity added with a name taken", [](MapModel& map) {
    AddableEntities entities;
    entities.emplace_back(EntityModel::clone(map, { 0, 2 }), EntityIndex(0, 5));
    map.add_entities(std::move(entities));
    return map.get_entity_name({ 0, 5 });
  }) << L({ "about to add 0:5", "name 0:5 c0_2", "added 0:5" }) << "c0_2";
  // The two clones are also checked against each other, so they get "c0_2" and then "c0_3".
  row("two of one name added together", [](MapModel& map) {
    AddableEntities entities;
    entities.emplace_back(EntityModel::clone(map, { 0, 2 }), EntityIndex(0, 5));
    entities.emplace_back(EntityModel::clone(map, { 0, 2 }), EntityIndex(0, 6));
    map.add_entities(std::move(entities));
    return map.get_entity_name({ 0, 5 }) + " " + map.get_entity_name({ 0, 6 });
  }) << L({ "about to add 0:5 0:6", "name 0:5 c0_2", "name 0:6 c0_3", "added 0:5 0:6" }) << "c0_2 c0_3";
  // Layer 1 holds two entities, so (1, 2) is its end, and (2, 0) opens the empty layer 2. Only the
  // first destination stays default, and the second gets the name "destination_2".
  row("default destinations added together", [](MapModel& map) {
    AddableEntities entities;
    for (const EntityIndex& index : { EntityIndex(1, 2), EntityIndex(2, 0) }) {
      EntityModelPtr destination = EntityModel::create(map, EntityType::DESTINATION);
      destination->set_field("default", true);
      entities.emplace_back(std::move(destination), index);
    }
    map.add_entities(std::move(entities));
    return map.get_entity_field({ 1, 2 }, "default").toString() + " " +
        map.get_entity_field({ 2, 0 }, "default").toString();
  }) << L({ "about to add 1:2 2:0", "name 1:2 destination", "name 2:0 destination_2", "added 1:2 2:0" })
     << "true false";
  // An empty list emits nothing, not even an empty pair of signals.
  row("nothing added", [](MapModel& map) {
    map.add_entities(AddableEntities());
    return QString();
  }) << L() << "";
  // The removed entities come back in the order asked for, with the places they had before
  // removal. The second one, at 0:3, is npc "n0".
  row("two removed", [](MapModel& map) {
    const AddableEntities removed = map.remove_entities({ { 0, 1 }, { 0, 3 } });
    return str(removed) + " " + removed[1].entity->get_name();
  }) << L({ "about to remove 0:1 0:3", "removed 0:1 0:3" }) << "0:1 0:3 n0";
  row("nothing removed", [](MapModel& map) { return str(map.remove_entities({})); }) << L() << "";

  // Layers and order.
  row("to its own layer", [](MapModel& map) { return str(map.set_entity_layer({ 0, 2 }, 0)); }) << L() << "0:2";
  // A dynamic entity is appended after everything on layer 1 (tile "c" and destination "d1"), so
  // chest 0:2 ends at 1:2.
  row("dynamic entity to another layer", [](MapModel& map) { return str(map.set_entity_layer({ 0, 2 }, 1)); })
      << L({ "layer 0:2 1:2" }) << "1:2";
  // A tile goes after the one tile of layer 1 but before its dynamic entities, so it lands at 1:1.
  // That pushes "d1" to 1:2, which is why the type name read there is "destination".
  row("tile to another layer", [](MapModel& map) {
    const QString r = str(map.set_entity_layer({ 0, 0 }, 1));
    return r + " " + map.get_entity_type_name({ 1, 2 });
  }) << L({ "layer 0:0 1:1" }) << "1:1 destination";
  // When nothing moves, no signal is emitted and an invalid index is returned.
  row("no entity to another layer", [](MapModel& map) { return str(map.set_entity_layer(nowhere, 1)); })
      << L() << "0:-1";
  // The map's layers go from 0 to 2, so layer 3 is refused in the same way as a missing entity.
  row("to a layer outside the map", [](MapModel& map) { return str(map.set_entity_layer({ 0, 2 }, 3)); })
      << L() << "0:-1";
  // Order 4 is the last place of layer 0, so the chest's name is read there.
  row("order", [](MapModel& map) {
    map.set_entity_order({ 0, 2 }, 4);
    return map.get_entity_name({ 0, 4 });
  }) << L({ "order 0:2 4" }) << "c0";
  // Asking for the order the entity already has announces nothing.
  row("order unchanged", [](MapModel& map) {
    map.set_entity_order({ 0, 2 }, 2);
    return QString();
  }) << L() << "";
  // A tile's front is the last place among the tiles, which is 1 here, not 4, because tiles stay
  // before the dynamic entities.
  row("tile to the front", [](MapModel& map) { return str(map.bring_entity_to_front({ 0, 0 })); })
      << L({ "order 0:0 1" }) << "0:1";
  row("dynamic entity to the front", [](MapModel& map) { return str(map.bring_entity_to_front({ 0, 2 })); })
      << L({ "order 0:2 4" }) << "0:4";
  // The back of the dynamic entities is 2, the first place after the two tiles.
  row("dynamic entity to the back", [](MapModel& map) { return str(map.bring_entity_to_back({ 0, 4 })); })
      << L({ "order 0:4 2" }) << "0:2";
  // Already at its back, the entity stays put and its unchanged index is returned, with no signal.
  row("already at the back", [](MapModel& map) { return str(map.bring_entity_to_back({ 0, 2 })); }) << L() << "0:2";
  row("no entity to the front", [](MapModel& map) { return str(map.bring_entity_to_front(nowhere)); })
      << L() << "0:-1";

  // Setters of one entity: the same value again announces nothing.
  row("position", [](MapModel& map) {
    // The first call sets the current position and is silent. add_entity_xy is relative: 10,30
    // plus 3,-4 gives 13,26. For this chest xy is 8,13 more than its top left, so a top left of
    // 32,32 gives an xy of 40,45.
    map.set_entity_xy({ 0, 2 }, QPoint(8, 29));
    map.set_entity_xy({ 0, 2 }, QPoint(10, 30));
    map.add_entity_xy({ 0, 2 }, QPoint(3, -4));
    map.set_entity_top_left({ 0, 2 }, QPoint(32, 32));
    return QString();
  }) << L({ "xy 0:2 10,30", "xy 0:2 13,26", "xy 0:2 40,45" }) << "";
  row("size", [](MapModel& map) {
    // The tile's current size is silent; only the new size is announced.
    map.set_entity_size({ 0, 0 }, QSize(16, 16));
    map.set_entity_size({ 0, 0 }, QSize(12, 20));  // Not the tile's rule, stored all the same.
    return QString::number(map.get_entity_size({ 0, 0 }).width());
  }) << L({ "size 0:0 12x20" }) << "12";
  // A box equal to the tile's current box is silent. Moving a box changes only xy: the tile's xy
  // is its top left, and the chest's is offset by 8,13, giving 16,21. Tile "b" changes both, with
  // xy announced before size.
  row("bounding box", [](MapModel& map) {
    map.set_entity_bounding_box({ 0, 0 }, QRect(0, 0, 16, 16));
    map.set_entity_bounding_box({ 0, 0 }, QRect(8, 8, 16, 16));
    map.set_entity_bounding_box({ 0, 2 }, QRect(8, 8, 16, 16));
    map.set_entity_bounding_box({ 0, 1 }, QRect(0, 16, 32, 16));
    return QString();
  }) << L({ "xy 0:0 8,8", "xy 0:2 16,21", "xy 0:1 0,16", "size 0:1 32x16" }) << "";
  // "n0" was loaded with direction 1, so only the change to 2 is announced.
  row("direction", [](MapModel& map) {
    map.set_entity_direction({ 0, 3 }, 1);
    map.set_entity_direction({ 0, 3 }, 2);
    return QString();
  }) << L({ "direction 0:3 2" }) << "";
  // Entities load unlocked, so only setting true is announced.
  row("locked", [](MapModel& map) {
    map.set_entity_locked({ 0, 4 }, false);
    map.set_entity_locked({ 0, 4 }, true);
    return QString();
  }) << L({ "locked 0:4 true" }) << "";
  // Of the four calls on npc 0:3, only the last one is announced, and its value is the one read
  // back.
  row("field", [](MapModel& map) {
    map.set_entity_field({ 0, 3 }, "behavior", "map");
    map.set_entity_field({ 0, 3 }, "behavior", QVariant());
    map.set_entity_field({ 0, 3 }, "price", 5);
    map.set_entity_field({ 0, 3 }, "behavior", "dialog#hello");
    return map.get_entity_field({ 0, 3 }, "behavior").toString();
  }) << L({ "field 0:3 behavior=dialog#hello" }) << "dialog#hello";
  // "sometimes" is refused without a signal, and the field keeps its value, "when_world_changes".
  row("field value its enumeration lacks", [](MapModel& map) {
    map.set_entity_field({ 1, 1 }, "starting_location_mode", "sometimes");
    return map.get_entity_field({ 1, 1 }, "starting_location_mode").toString();
  }) << L() << "when_world_changes";
  // Renaming the block to "b0" succeeds. Renaming it to "c0", which the chest holds, fails, and so
  // does renaming an entity that does not exist. Only the success is announced.
  row("name", [](MapModel& map) {
    QStringList results;
    for (const bool result : { map.set_entity_name({ 0, 4 }, "b0"), map.set_entity_name({ 0, 4 }, "c0"),
                               map.set_entity_name(nowhere, "z") }) {
      results << (result ? "true" : "false");
    }
    return results.join(' ');
  }) << L({ "name 0:4 b0" }) << "true false false";
  // Setting "mood=calm" again is silent. Adding "age" a second time is silent, and so is giving
  // the property at 1 the key "mood", which is already used. Removing index 5 is silent too. That
  // leaves "age" first.
  row("user properties", [](MapModel& map) {
    map.set_entity_user_property({ 0, 3 }, 0, { "mood", "calm" });
    map.set_entity_user_property({ 0, 3 }, 0, { "mood", "angry" });
    map.add_entity_user_property({ 0, 3 }, { "age", "7" });
    map.add_entity_user_property({ 0, 3 }, { "age", "8" });
    map.set_entity_user_property({ 0, 3 }, 1, { "mood", "sad" });
    map.remove_entity_user_property({ 0, 3 }, 0);
    map.remove_entity_user_property({ 0, 3 }, 5);
    return map.get_entity_user_property({ 0, 3 }, 0).first;
  }) << L({ "property 0:3 0 mood=angry", "property added 0:3 1 age=7", "property removed 0:3 0" }) << "age";
  // Every setter given a missing entity, including an order change on index -1, does nothing and
  // emits nothing.
  row("setters of no entity", [](MapModel& map) {
    map.set_entity_xy(nowhere, QPoint(1, 1));
    map.add_entity_xy(nowhere, QPoint(1, 1));
    map.set_entity_size(nowhere, QSize(32, 32));
    map.set_entity_bounding_box(nowhere, QRect(1, 1, 32, 32));
    map.set_entity_direction(nowhere, 2);
    map.set_entity_locked(nowhere, true);
    map.set_entity_group(nowhere, 3);
    map.set_entity_field(nowhere, "behavior", "map");
    map.set_entity_user_property(nowhere, 0, { "a", "b" });
    map.add_entity_user_property(nowhere, { "a", "b" });
    map.remove_entity_user_property(nowhere, 0);
    map.set_entity_order(nowhere, 0);
    map.set_entity_order({ 0, -1 }, 0);
    return QString();
  }) << L() << "";

  // Groups and bulk mode.
  row("new group", [](MapModel& map) { return QString::number(map.create_group({ { 0, 2 }, { 0, 4 } })); })
      << L({ "group 0:2 6", "group 0:4 6" }) << "6";
  // An empty group still returns the next free id, 6 (one above group 5), but no entity changes
  // and nothing is announced.
  row("empty group", [](MapModel& map) { return QString::number(map.create_group({})); }) << L() << "6";
  // Turning bulk mode on a second time is silent.
  row("bulk mode", [](MapModel& map) {
    map.set_bulk_mode(true);
    map.set_bulk_mode(true);
    map.set_bulk_mode(false);
    return QString();
  }) << L({ "bulk on", "bulk off" }) << "";

  // The layer range.
  row("lowest layer up", [](MapModel& map) { return str(map.set_min_layer(1)); })
      << L({ "about to remove 0:0 0:1 0:2 0:3 0:4", "removed 0:0 0:1 0:2 0:3 0:4", "range 1..2" })
      << "0:0 0:1 0:2 0:3 0:4";
  // Widening the range removes nothing, so only the range is announced.
  row("lowest layer down", [](MapModel& map) { return str(map.set_min_layer(-1)); }) << L({ "range -1..2" }) << "";
  row("lowest layer unchanged", [](MapModel& map) { return str(map.set_min_layer(0)); }) << L() << "";
  // Both entities of layer 1 are removed and announced before the range changes. The returned list
  // names them at their old places.
  row("highest layer down", [](MapModel& map) { return str(map.set_max_layer(0)); })
      << L({ "about to remove 1:0 1:1", "removed 1:0 1:1", "range 0..0" }) << "1:0 1:1";
  // Layer 2 is empty, so dropping it removes nothing.
  row("highest layer down over an empty layer", [](MapModel& map) { return str(map.set_max_layer(1)); })
      << L({ "range 0..1" }) << "";
}

// The log is attached after the map is built, so only the edit's own signals are recorded.
void TestMapEditing::each_change_and_its_signals() {
  QFETCH(MapEdit, edit);
  QFETCH(QStringList, expected_signals);
  QFETCH(QString, result);

  MapModel map(*quest, "main");
  SignalLog log(map);
  QCOMPARE(edit(map), result);
  QCOMPARE(log.lines, expected_signals);

  // Every model knows its place, and the map's records are the models' records.
  for (int layer = map.get_min_layer(); layer <= map.get_max_layer(); ++layer) {
    // After any edit, each model must report the index it actually sits at and wrap the very
    // record the map holds. This catches indexes left stale by the shifts that adds, removals and
    // moves cause.
    for (int i = 0; i < map.get_num_entities(layer); ++i) {
      const EntityIndex index(layer, i);
      QCOMPARE(map.get_entity(index).get_index(), index);
      QCOMPARE(&map.get_entity(index).get_entity(), &map.get_internal_entity(index));
    }
  }
}

void TestMapEditing::removing_then_adding_back_restores_the_map_data() {
  QTest::addColumn<EntityIndexes>("indexes");

  QTest::newRow("one tile") << EntityIndexes({ { 0, 1 } });
  QTest::newRow("every other one") << EntityIndexes({ { 0, 1 }, { 0, 3 } });
  QTest::newRow("tiles and entities of two layers") << EntityIndexes({ { 0, 0 }, { 0, 4 }, { 1, 0 }, { 1, 1 } });
  // All seven entities of the file.
  QTest::newRow("all") << EntityIndexes({ { 0, 0 }, { 0, 1 }, { 0, 2 }, { 0, 3 }, { 0, 4 }, { 1, 0 }, { 1, 1 } });
}

// Takes away the entities at the given places, then adds the same models back, and expects the
// saved text to be identical.
void TestMapEditing::removing_then_adding_back_restores_the_map() {
  QFETCH(EntityIndexes, indexes);

  MapModel map(*quest, "main");
  const QString before = map_text(map);
  // Pointers are kept so the test can check that the same objects, not copies, travel out and
  // back.
  QList<const EntityModel*> models;
  for (const EntityIndex& index : indexes) {
    models << &map.get_entity(index);
  }
  AddableEntities removed = map.remove_entities(indexes);
  QCOMPARE(str(removed), str(indexes));
  for (size_t i = 0; i < removed.size(); ++i) {
    // The returned models are the objects that were on the map, in the order the indexes were
    // given.
    QCOMPARE(removed[i].entity.get(), models[static_cast<int>(i)]);
    QVERIFY(!removed[i].entity->is_on_map());
  }
  QVERIFY(map_text(map) != before);

  // Held aside by an undo command, then given back.
  map.add_entities(std::move(removed));
  // The indexes of each row ascend, so adding them back in order makes each place valid as it is
  // reached, and every entity returns to its old index.
  QCOMPARE(map_text(map), before);
  for (int i = 0; i < indexes.size(); ++i) {
    QCOMPARE(&map.get_entity(indexes[i]), models[i]);
  }
  // Group membership is rebuilt with the models: "n0" and tile "c" are in group 2 again.
  QCOMPARE(map.get_entities_in_group(2), EntityIndexes({ { 0, 3 }, { 1, 0 } }));
}

// Each row gives the entities to move, their target layers, the place each one holds just before
// its own move, its final place, and the signals expected.
void TestMapEditing::layer_moves_and_their_undo_data() {
  QTest::addColumn<EntityIndexes>("indexes");
  QTest::addColumn<QList<int>>("layers");
  QTest::addColumn<EntityIndexes>("indexes_before");
  QTest::addColumn<EntityIndexes>("indexes_after");
  QTest::addColumn<QStringList>("expected_signals");

  // Each entry of indexes_before is the place just before that entity's own move.
  QTest::newRow("two tiles of a layer")
      << EntityIndexes({ { 0, 0 }, { 0, 1 } }) << QList<int>({ 1, 1 }) << EntityIndexes({ { 0, 0 }, { 0, 0 } })
      << EntityIndexes({ { 1, 1 }, { 1, 2 } }) << QStringList({ "layer 0:0 1:1", "layer 0:0 1:2" });
  // The chest goes to the empty layer 2 at 2:0. That shifts "n0" from 0:3 to 0:2, where its own
  // move starts, and it lands at 2:1.
  QTest::newRow("two entities of a layer")
      << EntityIndexes({ { 0, 2 }, { 0, 3 } }) << QList<int>({ 2, 2 }) << EntityIndexes({ { 0, 2 }, { 0, 2 } })
      << EntityIndexes({ { 2, 0 }, { 2, 1 } }) << QStringList({ "layer 0:2 2:0", "layer 0:2 2:1" });
  // "d1" is appended to layer 0 at 0:5. The block then joins the tile left on layer 1, at 1:1, and
  // tile "c" goes after layer 0's tiles, at 0:2. The final places differ from the ones right after
  // each move: the block ends at 1:0 and "d1", at 0:4 after the block left, at 0:5.
  QTest::newRow("back and forth between two layers")
      << EntityIndexes({ { 1, 1 }, { 0, 4 }, { 1, 0 } }) << QList<int>({ 0, 1, 0 })
      << EntityIndexes({ { 1, 1 }, { 0, 4 }, { 1, 0 } }) << EntityIndexes({ { 0, 5 }, { 1, 0 }, { 0, 2 } })
      << QStringList({ "layer 1:1 0:5", "layer 0:4 1:1", "layer 1:0 0:2" });
  // A move to an entity's own layer emits no signal, and its place stays 0:2.
  QTest::newRow("one stays") << EntityIndexes({ { 0, 2 }, { 0, 4 } }) << QList<int>({ 0, 1 })
                             << EntityIndexes({ { 0, 2 }, { 0, 4 } }) << EntityIndexes({ { 0, 2 }, { 1, 2 } })
                             << QStringList({ "layer 0:4 1:2" });
}

void TestMapEditing::layer_moves_and_their_undo() {
  QFETCH(EntityIndexes, indexes);
  QFETCH(QList<int>, layers);
  QFETCH(EntityIndexes, indexes_before);
  QFETCH(EntityIndexes, indexes_after);
  QFETCH(QStringList, expected_signals);

  MapModel map(*quest, "main");
  const QString before = map_text(map);
  QList<const EntityModel*> models;
  for (const EntityIndex& index : indexes) {
    models << &map.get_entity(index);
  }

  SignalLog log(map);
  // The recorded lists are appended to, so the extra first entry checks that the call keeps what
  // was already there. It is dropped with mid(1) before comparing.
  EntityIndexes recorded_before({ { 2, 7 } });  // The lists are appended to.
  EntityIndexes recorded_after;
  map.set_entities_layer(indexes, layers, recorded_before, recorded_after);
  QCOMPARE(str(recorded_before.mid(1)), str(indexes_before));
  QCOMPARE(str(recorded_after), str(indexes_after));
  QCOMPARE(log.lines, expected_signals);
  // Each model is found at its final place, on its target layer.
  for (int i = 0; i < indexes.size(); ++i) {
    QCOMPARE(&map.get_entity(indexes_after[i]), models[i]);
    QCOMPARE(map.get_entity(indexes_after[i]).get_layer(), layers[i]);
  }

  // Moving them one by one from the places recorded ends in the same places.
  {
    // This second model loads the file saved before the edits, because the first model has not
    // been saved since. Replaying the single moves from the recorded places must give the same
    // text.
    MapModel one_by_one(*quest, "main");
    for (int i = 0; i < indexes.size(); ++i) {
      one_by_one.set_entity_layer(indexes_before[i], layers[i]);
    }
    QCOMPARE(map_text(one_by_one), map_text(map));
  }

  // The undo takes the final places and the places before the moves, in the order they were
  // recorded.
  map.undo_set_entities_layer(recorded_after, recorded_before.mid(1));
  QCOMPARE(map_text(map), before);
  for (int i = 0; i < indexes.size(); ++i) {
    QCOMPARE(&map.get_entity(indexes[i]), models[i]);
  }
}

// All the calls below must throw before changing anything: no signals, nothing appended to the
// lists, and the same saved text.
void TestMapEditing::layer_moves_check_every_index_first() {
  MapModel map(*quest, "main");
  const QString before = map_text(map);
  SignalLog log(map);
  EntityIndexes indexes_before;
  EntityIndexes indexes_after;
  // The first entity is valid, and the missing second one must still stop the whole call and be
  // named in the message.
  const QString no_entity = exception_message([&] {
    map.set_entities_layer({ { 0, 2 }, nowhere }, { 1, 1 }, indexes_before, indexes_after);
  });
  QVERIFY2(no_entity.startsWith("No entity at layer 0, index 9"), qPrintable(no_entity));
  // 1:5 names no entity, since layer 1 holds two.
  QVERIFY(!exception_message([&] {
             map.undo_set_entities_layer({ { 0, 2 }, { 1, 5 } }, { { 1, 0 }, { 1, 0 } });
           }).isEmpty());
  // The same entity is listed twice.
  QVERIFY(!exception_message([&] {
             map.set_entities_layer({ { 0, 2 }, { 0, 2 } }, { 1, 2 }, indexes_before, indexes_after);
           }).isEmpty());
  // One index against two target layers.
  QVERIFY(!exception_message([&] {
             map.set_entities_layer({ { 0, 2 } }, { 1, 2 }, indexes_before, indexes_after);
           }).isEmpty());
  // Layer 7 is outside the map's range of 0 to 2.
  QVERIFY(!exception_message([&] {
             map.set_entities_layer({ { 0, 2 }, { 0, 3 } }, { 1, 7 }, indexes_before, indexes_after);
           }).isEmpty());
  QVERIFY(log.lines.isEmpty());
  QVERIFY(indexes_before.isEmpty() && indexes_after.isEmpty());
  QCOMPARE(map_text(map), before);
}

// Each row gives a new range and the places of the entities that leave it, sorted.
void TestMapEditing::layer_range_returns_exactly_the_entities_that_leave_data() {
  QTest::addColumn<int>("min_layer");
  QTest::addColumn<int>("max_layer");
  QTest::addColumn<QString>("removed");

  QTest::newRow("lowest layer up") << 1 << 2 << "0:0 0:1 0:2 0:3 0:4";
  QTest::newRow("highest layer down") << 0 << 0 << "1:0 1:1";
  QTest::newRow("both to the empty layer") << 2 << 2 << "0:0 0:1 0:2 0:3 0:4 1:0 1:1";
  // A wider range removes nothing.
  QTest::newRow("wider") << -3 << 4 << "";
}

// Shrinks the range in two calls, checks that together they return exactly the entities that
// leave, as the same models, and then widens it again and adds them back.
void TestMapEditing::layer_range_returns_exactly_the_entities_that_leave() {
  QFETCH(int, min_layer);
  QFETCH(int, max_layer);
  QFETCH(QString, removed);

  MapModel map(*quest, "main");
  const QString before = map_text(map);
  QMap<QString, const EntityModel*> models;
  // Pointers are keyed by "layer:index" before any change, so each returned entity can be matched
  // to the model that was at its place.
  for (int layer = 0; layer <= 2; ++layer) {
    for (int i = 0; i < map.get_num_entities(layer); ++i) {
      models.insert(str(EntityIndex(layer, i)), &map.get_entity({ layer, i }));
    }
  }

  // The maximum is changed first, then the minimum, and the two returned lists are merged.
  AddableEntities entities = map.set_max_layer(max_layer);
  AddableEntities lower = map.set_min_layer(min_layer);
  for (AddableEntity& entity : entities) {
    lower.push_back(std::move(entity));
  }
  // Sorting puts the merged list in layer-then-index order, the order used by the expected
  // strings.
  std::sort(lower.begin(), lower.end(),
            [](const AddableEntity& a, const AddableEntity& b) { return a.index < b.index; });
  QCOMPARE(str(lower), removed);
  for (const AddableEntity& entity : lower) {
    QCOMPARE(entity.entity.get(), models.value(str(entity.index)));
  }
  QCOMPARE(map.get_min_layer(), min_layer);
  QCOMPARE(map.get_max_layer(), max_layer);
  int remaining = 0;
  for (int layer = min_layer; layer <= max_layer; ++layer) {
    remaining += map.get_num_entities(layer);
  }
  // The map's total equals the count over the new range, so no entity is kept on a layer outside
  // it.
  QCOMPARE(remaining, map.get_num_entities());
  // The file holds seven entities, so those kept plus those returned must make seven.
  QCOMPARE(remaining + static_cast<int>(lower.size()), 7);

  // Undone: the range back, then the entities.
  map.set_min_layer(0);
  map.set_max_layer(2);
  // The list is still sorted in ascending order, so each entity is added back at its old index.
  map.add_entities(std::move(lower));
  QCOMPARE(map_text(map), before);
}

// Each row gives an edit, the members of group 2 afterwards, whether group 5 still exists, and the
// id the map would give a new group.
void TestMapEditing::groups_data() {
  QTest::addColumn<MapEdit>("edit");
  QTest::addColumn<QString>("group_2");
  QTest::addColumn<bool>("group_5_exists");
  QTest::addColumn<int>("next_group");

  // Group 2 holds "n0" (0:3) and tile "c" (1:0), and group 5 holds only "d1", so the next id is 6.
  QTest::newRow("as loaded") << MapEdit([](MapModel&) { return QString(); }) << "0:3 1:0" << true << 6;
  // Ungrouping "d1" leaves group 5 empty, so it no longer exists, and the next id falls to 3, one
  // above group 2.
  QTest::newRow("last member ungrouped") << MapEdit([](MapModel& map) {
    map.set_entity_group({ 1, 1 }, 0);
    return QString();
  }) << "0:3 1:0" << false << 3;
  // Removing "d1" also ends group 5, yet the next id stays 6.
  QTest::newRow("last member removed") << MapEdit([](MapModel& map) {
    map.remove_entities({ { 1, 1 } });
    return QString();
  }) << "0:3 1:0" << false << 6;
  QTest::newRow("member moved to another group") << MapEdit([](MapModel& map) {
    map.set_entity_group({ 0, 3 }, 5);
    return QString();
  }) << "1:0" << true << 6;
  // Tile "c" moves to 2:0. "n0" goes to the front at 0:4, and removing tile "a" brings it back to
  // 0:3. The group's list follows each shift.
  QTest::newRow("members follow their moves") << MapEdit([](MapModel& map) {
    map.set_entity_layer({ 1, 0 }, 2);
    map.bring_entity_to_front({ 0, 3 });
    map.remove_entities({ { 0, 0 } });
    return QString();
  }) << "0:3 2:0" << true << 6;
  // The new group gets id 6, which takes "n0" out of group 2 and makes the next id 7.
  QTest::newRow("grouped with others") << MapEdit([](MapModel& map) {
    map.create_group({ { 0, 3 }, { 0, 4 } });
    return QString();
  }) << "1:0" << true << 7;
  // With no groups left, the next id is 1.
  QTest::newRow("all ungrouped") << MapEdit([](MapModel& map) {
    for (const EntityIndex& index : { EntityIndex(0, 3), EntityIndex(1, 0), EntityIndex(1, 1) }) {
      map.set_entity_group(index, 0);
    }
    return QString();
  }) << "" << false << 1;
}

void TestMapEditing::groups() {
  QFETCH(MapEdit, edit);
  QFETCH(QString, group_2);
  QFETCH(bool, group_5_exists);
  QFETCH(int, next_group);

  MapModel map(*quest, "main");
  edit(map);
  QCOMPARE(str(map.get_entities_in_group(2)), group_2);
  QCOMPARE(map.group_exists(2), !group_2.isEmpty());
  QCOMPARE(map.group_exists(5), group_5_exists);
  QCOMPARE(map.generate_group_id(), next_group);
  // Each listed member must also report group 2 itself, so the group's list and the entities' own
  // fields agree.
  for (const EntityIndex& index : map.get_entities_in_group(2)) {
    QCOMPARE(map.get_entity_group(index), 2);
  }
}

VELMORA_TEST_MAIN(TestMapEditing)
#include "test_map_editing.moc"
