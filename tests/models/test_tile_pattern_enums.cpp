// The tables of the tile pattern enumerations: values, names, icons and data-file names.
#include "support/test_support.h"

#include "core/editor_exception.h"
#include "models/tile_pattern_enum_traits.h"

#include <QFile>

using namespace VelmoraEditor;
using TestSupport::exception_message;
using Velmora::Ground;
using Velmora::PatternRepeatMode;
using Velmora::PatternScrolling;

class TestTilePatternEnums : public QObject {
  Q_OBJECT

private slots:
  void grounds_data();
  void grounds();
  void ground_names_compare_exactly();
  void values_outside_the_tables();
  void repeat_modes();
  void scrollings_and_separations();
};

// Supplies one row for each ground value from 0 to 19, in value order, with the menu name, the lua
// name used in data files, and the traversable flag the test expects. Each row is named after its
// value, so a failure report points straight at the ground that broke.
void TestTilePatternEnums::grounds_data() {
  QTest::addColumn<int>("value");
  QTest::addColumn<QString>("friendly_name");
  QTest::addColumn<QString>("lua_name");
  // In this table only the ten wall values, 2 to 11, expect false; empty, deep water, hole,
  // ladder, prickles and lava all expect true.
  QTest::addColumn<bool>("traversable");
  QTest::newRow("0") << 0 << "Empty"
                     << "empty" << true;
  QTest::newRow("1") << 1 << "Traversable"
                     << "traversable" << true;
  QTest::newRow("2") << 2 << "Wall"
                     << "wall" << false;
  QTest::newRow("3") << 3 << "Low wall"
                     << "low_wall" << false;
  QTest::newRow("4") << 4 << "Top right"
                     << "wall_top_right" << false;
  QTest::newRow("5") << 5 << "Top left"
                     << "wall_top_left" << false;
  QTest::newRow("6") << 6 << "Bottom left"
                     << "wall_bottom_left" << false;
  QTest::newRow("7") << 7 << "Bottom right"
                     << "wall_bottom_right" << false;
  QTest::newRow("8") << 8 << "Top right (water)"
                     << "wall_top_right_water" << false;
  QTest::newRow("9") << 9 << "Top left (water)"
                     << "wall_top_left_water" << false;
  QTest::newRow("10") << 10 << "Bottom left (water)"
                      << "wall_bottom_left_water" << false;
  QTest::newRow("11") << 11 << "Bottom right (water)"
                      << "wall_bottom_right_water" << false;
  QTest::newRow("12") << 12 << "Deep water"
                      << "deep_water" << true;
  QTest::newRow("13") << 13 << "Shallow water"
                      << "shallow_water" << true;
  QTest::newRow("14") << 14 << "Grass"
                      << "grass" << true;
  QTest::newRow("15") << 15 << "Hole"
                      << "hole" << true;
  QTest::newRow("16") << 16 << "Ice"
                      << "ice" << true;
  QTest::newRow("17") << 17 << "Ladder"
                      << "ladder" << true;
  QTest::newRow("18") << 18 << "Prickles"
                      << "prickles" << true;
  QTest::newRow("19") << 19 << "Lava"
                      << "lava" << true;
}

// Runs once per row of grounds_data. The static_cast turns the row's integer into the enumerator,
// so the rows only line up if the ground values really are 0 to 19 in table order.
void TestTilePatternEnums::grounds() {
  QFETCH(int, value);
  QFETCH(QString, friendly_name);
  QFETCH(QString, lua_name);
  QFETCH(bool, traversable);
  const Ground ground = static_cast<Ground>(value);

  // The size check pins the table at exactly 20 grounds. at(value) then checks that get_values
  // lists them in numeric order, so a position equals its value: row "12" expects at(12) to be the
  // ground whose lua name is deep_water.
  QCOMPARE(EnumTraits<Ground>::get_values().size(), 20);
  QCOMPARE(EnumTraits<Ground>::get_values().at(value), ground);
  QCOMPARE(EnumTraits<Ground>::get_friendly_name(ground), friendly_name);
  QCOMPARE(EnumTraits<Ground>::get_lua_name(ground), lua_name);
  // get_by_lua_name is checked as the inverse of get_lua_name for every ground, so two grounds
  // that shared a lua name would fail here.
  QCOMPARE(EnumTraits<Ground>::get_by_lua_name(lua_name), ground);
  QCOMPARE(EnumTraits<Ground>::is_traversable(ground), traversable);
  // Each ground's icon must exist in the Qt resources as ":/images/ground_" plus its lua name plus
  // ".svg", for example ":/images/ground_low_wall.svg" for value 3. Renaming a lua name therefore
  // means renaming the resource too.
  QVERIFY(QFile::exists(":/images/ground_" + lua_name + ".svg"));
  // Rendering the icon at 16x16 and requiring a non-null pixmap checks that the SVG really loads,
  // which the exists check above does not.
  QVERIFY(!EnumTraits<Ground>::get_icon(ground).pixmap(16, 16).isNull());
}

// Lookup by lua name is exact: a different case ("Wall") or a trailing space ("wall ") both throw.
// The message quotes the name exactly as given, and the empty name for repeat modes fails with the
// same message shape.
void TestTilePatternEnums::ground_names_compare_exactly() {
  QCOMPARE(exception_message([]() { EnumTraits<Ground>::get_by_lua_name("Wall"); }),
           QString("Invalid ground name: 'Wall'"));
  QCOMPARE(exception_message([]() { EnumTraits<Ground>::get_by_lua_name("wall "); }),
           QString("Invalid ground name: 'wall '"));
  QCOMPARE(exception_message([]() { EnumTraits<PatternRepeatMode>::get_by_lua_name(""); }),
           QString("Invalid pattern repeat mode name: ''"));
}

void TestTilePatternEnums::values_outside_the_tables() {
  // Never the engine's fatal error: an exception for data-file names, nothing
  // for the names and icons that menus and painting code ask for.
  const Ground ground_20 = static_cast<Ground>(20);
  // Ground 20 is one past the last value. The friendly name comes back as an empty QString and the
  // icon as a null icon rather than an exception, because menus and painting code ask for these.
  QCOMPARE(EnumTraits<Ground>::get_friendly_name(ground_20), QString());
  QVERIFY(EnumTraits<Ground>::get_icon(ground_20).isNull());
  // The lua name of the same value throws instead, with the number in the message, because that
  // name would be written into a data file.
  QCOMPARE(exception_message([&]() { EnumTraits<Ground>::get_lua_name(ground_20); }),
           QString("Invalid ground number: 20"));
  // A negative ground is handled like one past the end: an empty friendly name, no exception.
  QCOMPARE(EnumTraits<Ground>::get_friendly_name(static_cast<Ground>(-1)), QString());
  // The traversable query is expected to answer true for the value 20 as well, so among all values
  // tested only the walls answer false.
  QVERIFY(EnumTraits<Ground>::is_traversable(ground_20));

  // There are four repeat modes, 0 to 3, so 4 is the first value outside the table. It gets the
  // same split as grounds: an empty name and a null icon, but an exception for the lua name.
  const PatternRepeatMode repeat_4 = static_cast<PatternRepeatMode>(4);
  QCOMPARE(EnumTraits<PatternRepeatMode>::get_friendly_name(repeat_4), QString());
  QVERIFY(EnumTraits<PatternRepeatMode>::get_icon(repeat_4).isNull());
  QCOMPARE(exception_message([&]() { EnumTraits<PatternRepeatMode>::get_lua_name(repeat_4); }),
           QString("Invalid pattern repeat mode number: 4"));

  // Scrolling has three values and separation has two, so 3 and 2 are the first values outside
  // their tables.
  QCOMPARE(EnumTraits<PatternScrolling>::get_friendly_name(static_cast<PatternScrolling>(3)), QString());
  QCOMPARE(EnumTraits<PatternSeparation>::get_friendly_name(static_cast<PatternSeparation>(2)), QString());
  QVERIFY(EnumTraits<PatternSeparation>::get_icon(static_cast<PatternSeparation>(2)).isNull());
}

void TestTilePatternEnums::repeat_modes() {
  // get_values gives the order ALL, HORIZONTAL, VERTICAL, NONE. The two name lists below are
  // indexed by that same position, so the loop pairs values[i] with names[i] and lua_names[i].
  const QList<PatternRepeatMode> values = EnumTraits<PatternRepeatMode>::get_values();
  QCOMPARE(values, (QList<PatternRepeatMode>{PatternRepeatMode::ALL, PatternRepeatMode::HORIZONTAL,
                                             PatternRepeatMode::VERTICAL, PatternRepeatMode::NONE}));
  const QStringList names{"In both directions", "Horizontally", "Vertically", "Non repeatable"};
  const QStringList lua_names{"all", "horizontal", "vertical", "none"};
  for (int i = 0; i < 4; ++i) {
    QCOMPARE(EnumTraits<PatternRepeatMode>::get_friendly_name(values[i]), names[i]);
    QCOMPARE(EnumTraits<PatternRepeatMode>::get_lua_name(values[i]), lua_names[i]);
    QCOMPARE(EnumTraits<PatternRepeatMode>::get_by_lua_name(lua_names[i]), values[i]);
    // Repeat-mode icons live under the "icon_resize_" prefix, for example
    // ":/images/icon_resize_none.svg" for NONE.
    QVERIFY(QFile::exists(":/images/icon_resize_" + lua_names[i] + ".svg"));
    QVERIFY(!EnumTraits<PatternRepeatMode>::get_icon(values[i]).pixmap(16, 16).isNull());
  }
}

// Scrolling has three values with friendly names but no icons. Separation has two values, and its
// icons are the "icon_animation_separation_" resources.
void TestTilePatternEnums::scrollings_and_separations() {
  QCOMPARE(
      EnumTraits<PatternScrolling>::get_values(),
      (QList<PatternScrolling>{PatternScrolling::NONE, PatternScrolling::SELF, PatternScrolling::PARALLAX}));
  QCOMPARE(EnumTraits<PatternScrolling>::get_friendly_name(PatternScrolling::NONE), QString("None"));
  QCOMPARE(EnumTraits<PatternScrolling>::get_friendly_name(PatternScrolling::SELF),
           QString("Scrolling on itself"));
  QCOMPARE(EnumTraits<PatternScrolling>::get_friendly_name(PatternScrolling::PARALLAX),
           QString("Parallax scrolling"));
  // A null icon for SELF is the expected result: scrolling values have no pictures.
  QVERIFY(EnumTraits<PatternScrolling>::get_icon(PatternScrolling::SELF).isNull());

  QCOMPARE(EnumTraits<PatternSeparation>::get_values(),
           (QList<PatternSeparation>{PatternSeparation::HORIZONTAL, PatternSeparation::VERTICAL}));
  QCOMPARE(EnumTraits<PatternSeparation>::get_friendly_name(PatternSeparation::HORIZONTAL),
           QString("Horizontal"));
  QCOMPARE(EnumTraits<PatternSeparation>::get_friendly_name(PatternSeparation::VERTICAL),
           QString("Vertical"));
  // Both separation resource paths are spelled out here, so they are checked as literal file names
  // and are not built from any name the traits give.
  QVERIFY(QFile::exists(":/images/icon_animation_separation_horizontal.svg"));
  QVERIFY(QFile::exists(":/images/icon_animation_separation_vertical.svg"));
  QVERIFY(!EnumTraits<PatternSeparation>::get_icon(PatternSeparation::VERTICAL).pixmap(16, 16).isNull());
}

// Test entry point. Including the .moc file is required because the Q_OBJECT class is declared
// inside this .cpp, so moc output for it is not produced anywhere else.
VELMORA_TEST_MAIN(TestTilePatternEnums)
#include "test_tile_pattern_enums.moc"
