// The size rules of entities: which sizes an entity may take, and the size a
// dragged or typed size snaps to.
#include "map/entities/size_rule.h"

#include <QTest>

using namespace VelmoraEditor;

// Lets QTest data columns hold ResizeMode values.
Q_DECLARE_METATYPE(ResizeMode)

class TestSizeRule : public QObject {
  Q_OBJECT

private slots:
  void is_valid_data();
  void is_valid();
  void closest_snapped_data();
  void closest_snapped();
};

// The rows show the rules: each side must be a positive multiple of the base on the axes the mode
// lets change, and at least 8, whatever the base.
void TestSizeRule::is_valid_data() {
  QTest::addColumn<QSize>("base_size");
  QTest::addColumn<ResizeMode>("mode");
  QTest::addColumn<QSize>("size");
  QTest::addColumn<bool>("valid");

  using M = ResizeMode;
  QTest::newRow("fixed: the base size") << QSize(16, 16) << M::FIXED << QSize(16, 16) << true;
  QTest::newRow("fixed: twice as wide") << QSize(16, 16) << M::FIXED << QSize(32, 16) << false;
  QTest::newRow("free: not a multiple") << QSize(8, 8) << M::FREE << QSize(12, 8) << false;
  QTest::newRow("free: multiples") << QSize(8, 8) << M::FREE << QSize(24, 40) << true;
  QTest::newRow("below 8, base 8") << QSize(8, 8) << M::FREE << QSize(8, 4) << false;
  // 4x4 is the base itself and still invalid, because the floor of 8 comes first.
  QTest::newRow("below 8, base 4") << QSize(4, 4) << M::FREE << QSize(4, 4) << false;
  QTest::newRow("below 8, base 4, single axis") << QSize(4, 4) << M::FREE_SINGLE_AXIS << QSize(4, 8) << false;
  QTest::newRow("8 with base 4") << QSize(4, 4) << M::FREE << QSize(8, 12) << true;
  QTest::newRow("horizontal: any width") << QSize(8, 8) << M::HORIZONTAL << QSize(64, 8) << true;
  QTest::newRow("horizontal: taller") << QSize(8, 8) << M::HORIZONTAL << QSize(64, 16) << false;
  QTest::newRow("vertical: 8 x 40") << QSize(8, 8) << M::VERTICAL << QSize(8, 40) << true;
  QTest::newRow("vertical: 16 x 40") << QSize(8, 8) << M::VERTICAL << QSize(16, 40) << false;
  QTest::newRow("square") << QSize(8, 8) << M::SQUARE << QSize(24, 24) << true;
  QTest::newRow("square: not square") << QSize(8, 8) << M::SQUARE << QSize(24, 32) << false;
  QTest::newRow("square: not a multiple") << QSize(8, 8) << M::SQUARE << QSize(20, 20) << false;
  QTest::newRow("one axis: tall") << QSize(16, 16) << M::HORIZONTAL_OR_VERTICAL << QSize(16, 64) << true;
  QTest::newRow("one axis: wide") << QSize(16, 16) << M::HORIZONTAL_OR_VERTICAL << QSize(64, 16) << true;
  QTest::newRow("one axis: both") << QSize(16, 16) << M::HORIZONTAL_OR_VERTICAL << QSize(32, 32) << false;
  // 42 names no enumerator; such a mode accepts any multiple, as free does.
  QTest::newRow("unknown mode: any multiple") << QSize(8, 8) << static_cast<M>(42) << QSize(16, 24) << true;
  // With an empty base any size is a multiple, so only the floor of 8 applies.
  QTest::newRow("empty base: any size from 8") << QSize(0, 0) << M::FREE << QSize(9, 13) << true;
  QTest::newRow("empty base: below 8") << QSize(0, 0) << M::FREE << QSize(7, 13) << false;
  QTest::newRow("negative") << QSize(8, 8) << M::FREE << QSize(-16, 16) << false;
}

void TestSizeRule::is_valid() {
  QFETCH(QSize, base_size);
  QFETCH(ResizeMode, mode);
  QFETCH(QSize, size);
  QFETCH(bool, valid);
  QCOMPARE(SizeRule(base_size, mode).is_valid(size), valid);
}

// Free sides snap to the nearest multiple of the base, halves rounding up; an unknown mode snaps
// to the base like fixed.
void TestSizeRule::closest_snapped_data() {
  QTest::addColumn<QSize>("base_size");
  QTest::addColumn<ResizeMode>("mode");
  QTest::addColumn<QSize>("size");
  QTest::addColumn<QSize>("snapped");

  using M = ResizeMode;
  QTest::newRow("fixed") << QSize(16, 16) << M::FIXED << QSize(40, 40) << QSize(16, 16);
  QTest::newRow("unknown mode") << QSize(16, 8) << static_cast<M>(42) << QSize(40, 40) << QSize(16, 8);
  // 12 / 8 = 1.5 rounds up to 2, so 16.
  QTest::newRow("half rounds up") << QSize(8, 8) << M::FREE << QSize(12, 8) << QSize(16, 8);
  QTest::newRow("2.5 rounds to 3") << QSize(8, 8) << M::FREE << QSize(20, 20) << QSize(24, 24);
  // A side never snaps below one base: 4 and 3 both become 8.
  QTest::newRow("below the base") << QSize(8, 8) << M::FREE << QSize(4, 3) << QSize(8, 8);
  // -16 becomes the base 8; 20 / 8 = 2.5 rounds to 3, so 24.
  QTest::newRow("negative") << QSize(8, 8) << M::FREE << QSize(-16, 20) << QSize(8, 24);
  // 23 / 16 ≈ 1.44 gives 16 and 25 / 16 ≈ 1.56 gives 32, each side snapping on its own as with
  // free.
  QTest::newRow("single axis as free") << QSize(16, 16) << M::FREE_SINGLE_AXIS << QSize(23, 25)
                                       << QSize(16, 32);
  // Width 27 / 8 ≈ 3.4 gives 24; the height is held at the base 16.
  QTest::newRow("horizontal") << QSize(8, 16) << M::HORIZONTAL << QSize(27, 99) << QSize(24, 16);
  QTest::newRow("vertical") << QSize(8, 16) << M::VERTICAL << QSize(99, 40) << QSize(8, 48);
  // The smaller side, 24, is taken for both sides without snapping.
  QTest::newRow("square, smaller side as is") << QSize(8, 8) << M::SQUARE << QSize(24, 40) << QSize(24, 24);
  QTest::newRow("square, not a multiple") << QSize(8, 8) << M::SQUARE << QSize(20, 40) << QSize(20, 20);
  // The longer side snaps, 30 / 8 = 3.75 gives 32, and the other falls back to the base 8.
  QTest::newRow("one axis, wider") << QSize(8, 8) << M::HORIZONTAL_OR_VERTICAL << QSize(30, 20) << QSize(32, 8);
  QTest::newRow("one axis, taller") << QSize(8, 8) << M::HORIZONTAL_OR_VERTICAL << QSize(20, 30) << QSize(8, 32);
  // On a tie the height snaps: 20 / 8 = 2.5 rounds to 3, giving 8 x 24.
  QTest::newRow("one axis, square goes tall") << QSize(8, 8) << M::HORIZONTAL_OR_VERTICAL << QSize(20, 20)
                                              << QSize(8, 24);
  // With an empty base the size stays as typed.
  QTest::newRow("empty base") << QSize(0, 0) << M::FREE << QSize(13, 9) << QSize(13, 9);
}

void TestSizeRule::closest_snapped() {
  QFETCH(QSize, base_size);
  QFETCH(ResizeMode, mode);
  QFETCH(QSize, size);
  QFETCH(QSize, snapped);
  QCOMPARE(SizeRule(base_size, mode).closest_snapped(size), snapped);
}

// Runs without an application object, as these checks need no event loop.
QTEST_APPLESS_MAIN(TestSizeRule)
#include "test_size_rule.moc"
