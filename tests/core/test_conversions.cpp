// Conversions between the engine's value types and Qt's, and grid snapping.
#include "core/color.h"
#include "core/point.h"
#include "core/rectangle.h"
#include "core/size.h"
#include "support/test_support.h"

#include <limits>

using namespace VelmoraEditor;

class TestConversions : public QObject {
  Q_OBJECT

private slots:
  void points_both_ways_data();
  void points_both_ways();
  void sizes_both_ways_data();
  void sizes_both_ways();
  void rectangles_both_ways_data();
  void rectangles_both_ways();
  void colors_both_ways_data();
  void colors_both_ways();
  void color_from_other_models_data();
  void color_from_other_models();

  void round_8_data();
  void round_8();
  void floor_8_data();
  void floor_8();
  void floor_to_size_data();
  void floor_to_size();
  void ceil_to_size_data();
  void ceil_to_size();
  void snapping_never_divides_by_zero();

  void from_two_points_data();
  void from_two_points();
  void expand_rect_data();
  void expand_rect();
  void clamped_data();
  void clamped();
};

void TestConversions::points_both_ways_data() {
  QTest::addColumn<int>("x");
  QTest::addColumn<int>("y");
  QTest::newRow("origin") << 0 << 0;
  QTest::newRow("positive") << 16 << 248;
  QTest::newRow("negative") << -8 << -1;
  // The extremes of int pass unchanged both ways.
  QTest::newRow("limits") << std::numeric_limits<int>::min() << std::numeric_limits<int>::max();
}

void TestConversions::points_both_ways() {
  QFETCH(int, x);
  QFETCH(int, y);
  const QPoint qpoint = Point::to_qpoint(Velmora::Point(x, y));
  QCOMPARE(qpoint, QPoint(x, y));
  const Velmora::Point point = Point::to_velmora_point(QPoint(x, y));
  QCOMPARE(point.x, x);
  QCOMPARE(point.y, y);
}

void TestConversions::sizes_both_ways_data() {
  QTest::addColumn<int>("width");
  QTest::addColumn<int>("height");
  QTest::newRow("empty") << 0 << 0;
  QTest::newRow("tile") << 16 << 8;
  // Negative sizes are kept as they are, not clamped to zero.
  QTest::newRow("invalid") << -1 << -1;
  QTest::newRow("large") << 320000 << 240000;
}

void TestConversions::sizes_both_ways() {
  QFETCH(int, width);
  QFETCH(int, height);
  QCOMPARE(Size::to_qsize(Velmora::Size(width, height)), QSize(width, height));
  const Velmora::Size size = Size::to_velmora_size(QSize(width, height));
  QCOMPARE(size.width, width);
  QCOMPARE(size.height, height);
}

void TestConversions::rectangles_both_ways_data() {
  QTest::addColumn<QRect>("rect");
  QTest::newRow("origin") << QRect(0, 0, 16, 16);
  QTest::newRow("negative position") << QRect(-24, -8, 40, 8);
  // An empty rect keeps its position through both conversions.
  QTest::newRow("empty") << QRect(5, 7, 0, 0);
  QTest::newRow("one pixel") << QRect(3, 4, 1, 1);
}

void TestConversions::rectangles_both_ways() {
  QFETCH(QRect, rect);
  const Velmora::Rectangle rectangle = Rectangle::to_velmora_rect(rect);
  QCOMPARE(rectangle.x, rect.x());
  QCOMPARE(rectangle.y, rect.y());
  QCOMPARE(rectangle.width, rect.width());
  QCOMPARE(rectangle.height, rect.height());
  const QRect back = Rectangle::to_qrect(rectangle);
  QCOMPARE(back, rect);
  // Right and bottom are the last column and row inside.
  QCOMPARE(back.right(), rect.x() + rect.width() - 1);
}

void TestConversions::colors_both_ways_data() {
  QTest::addColumn<int>("r");
  QTest::addColumn<int>("g");
  QTest::addColumn<int>("b");
  QTest::addColumn<int>("a");
  QTest::newRow("black") << 0 << 0 << 0 << 255;
  QTest::newRow("white") << 255 << 255 << 255 << 255;
  QTest::newRow("transparent") << 0 << 0 << 0 << 0;
  // Channels in mid-range, not only 0 and 255, so no channel may be scaled or rounded on the way.
  QTest::newRow("half transparent orange") << 255 << 128 << 7 << 128;
}

void TestConversions::colors_both_ways() {
  QFETCH(int, r);
  QFETCH(int, g);
  QFETCH(int, b);
  QFETCH(int, a);
  const Velmora::Color engine_color(static_cast<uint8_t>(r), static_cast<uint8_t>(g), static_cast<uint8_t>(b),
                                    static_cast<uint8_t>(a));
  const QColor qcolor = Color::to_qcolor(engine_color);
  // Checked apart from the comparison below: the converted colour must be in the Rgb model, not
  // merely hold the same channels.
  QCOMPARE(qcolor.spec(), QColor::Rgb);
  QCOMPARE(qcolor, QColor(r, g, b, a));
  QVERIFY(Color::to_velmora_color(qcolor) == engine_color);
}

void TestConversions::color_from_other_models_data() {
  QTest::addColumn<QColor>("color");
  QTest::newRow("hsv") << QColor::fromHsv(120, 255, 255, 200);
  QTest::newRow("hsl") << QColor::fromHsl(240, 255, 128);
  QTest::newRow("cmyk") << QColor::fromCmyk(0, 255, 255, 0);
  // Extended RGB, built from floats, is also a model other than plain Rgb.
  QTest::newRow("extended rgb") << QColor::fromRgbF(1.0f, 0.5f, 0.0f).toExtendedRgb();
}

void TestConversions::color_from_other_models() {
  QFETCH(QColor, color);
  // Guards the data: each row must start outside the Rgb model for this test to mean anything.
  QVERIFY(color.spec() != QColor::Rgb);
  const QColor rgb = color.toRgb();
  // Converted straight from the original model; the expected channels come from Qt's own toRgb().
  const Velmora::Color converted = Color::to_velmora_color(color);
  QCOMPARE(int(converted.r), rgb.red());
  QCOMPARE(int(converted.g), rgb.green());
  QCOMPARE(int(converted.b), rgb.blue());
  QCOMPARE(int(converted.a), rgb.alpha());
}

void TestConversions::round_8_data() {
  QTest::addColumn<QPoint>("point");
  QTest::addColumn<QPoint>("expected");
  // Each axis goes to the nearest multiple of 8 with halves going up: -4 is -0.5 cells and goes to
  // 0, -12 is -1.5 cells and goes to -8, while -5 (-0.625 cells) goes down to -8.
  QTest::newRow("halves upward") << QPoint(-4, 4) << QPoint(0, 8);
  QTest::newRow("negative halves upward") << QPoint(-12, 12) << QPoint(-8, 16);
  QTest::newRow("below half") << QPoint(3, -3) << QPoint(0, 0);
  QTest::newRow("above half negative") << QPoint(-5, 5) << QPoint(-8, 8);
  QTest::newRow("multiples stay") << QPoint(-16, 24) << QPoint(-16, 24);
}

void TestConversions::round_8() {
  QFETCH(QPoint, point);
  QFETCH(QPoint, expected);
  QCOMPARE(Point::round_8(point), expected);
  // The QPointF overload must give the same results for these integral points.
  QCOMPARE(Point::round_8(QPointF(point)), expected);
}

void TestConversions::floor_8_data() {
  QTest::addColumn<QPointF>("point");
  QTest::addColumn<QPoint>("expected");
  // A true floor, also below zero: -1 goes to -8 and -9 to -16, not towards zero.
  QTest::newRow("positive") << QPointF(7, 8) << QPoint(0, 8);
  QTest::newRow("negative") << QPointF(-1, -8) << QPoint(-8, -8);
  QTest::newRow("negative beyond") << QPointF(-9, -17) << QPoint(-16, -24);
  // Real coordinates go to the nearest integer first, halves away from zero.
  QTest::newRow("real rounds up") << QPointF(7.6, 7.4) << QPoint(8, 0);
  // -0.4 rounds to 0 and stays; -0.6 rounds to -1, whose floor is -8.
  QTest::newRow("real negative") << QPointF(-0.4, -0.6) << QPoint(0, -8);
  QTest::newRow("real halves away from zero") << QPointF(7.5, -0.5) << QPoint(8, -8);
}

void TestConversions::floor_8() {
  QFETCH(QPointF, point);
  QFETCH(QPoint, expected);
  QCOMPARE(Point::floor_8(point), expected);
  // Only rows with integral coordinates also go through the QPoint overload; the comparison of
  // QPoint with QPointF is true just for them.
  if (point.toPoint() == point) {
    QCOMPARE(Point::floor_8(point.toPoint()), expected);
  }
}

void TestConversions::floor_to_size_data() {
  QTest::addColumn<QPointF>("point");
  QTest::addColumn<QSize>("size");
  QTest::addColumn<QPoint>("expected");
  QTest::newRow("positive") << QPointF(17, 31) << QSize(16, 16) << QPoint(16, 16);
  QTest::newRow("negative") << QPointF(-1, -16) << QSize(16, 16) << QPoint(-16, -16);
  QTest::newRow("each axis its own size") << QPointF(23, 23) << QSize(8, 32) << QPoint(16, 0);
  // Size 3 on both axes: -7 lies in the cell starting at -9, and 7 in the one starting at 6.
  QTest::newRow("odd size negative") << QPointF(-7, 7) << QSize(3, 3) << QPoint(-9, 6);
  // 15.5 rounds to 16, already a multiple; -0.5 rounds to -1, which floors to -16.
  QTest::newRow("real rounded first") << QPointF(15.5, -0.5) << QSize(16, 16) << QPoint(16, -16);
}

void TestConversions::floor_to_size() {
  QFETCH(QPointF, point);
  QFETCH(QSize, size);
  QFETCH(QPoint, expected);
  QCOMPARE(Point::floor(point, size), expected);
}

void TestConversions::ceil_to_size_data() {
  QTest::addColumn<QPointF>("point");
  QTest::addColumn<QSize>("size");
  QTest::addColumn<QPoint>("expected");
  // Integer coordinates snap away from zero: 5 goes to 8, -5 to -8.
  QTest::newRow("away from zero") << QPointF(5, -5) << QSize(8, 8) << QPoint(8, -8);
  QTest::newRow("multiples stay") << QPointF(0, -16) << QSize(16, 16) << QPoint(0, -16);
  QTest::newRow("each axis its own size") << QPointF(9, 9) << QSize(8, 16) << QPoint(16, 16);
  // Real coordinates take their ceiling first.
  QTest::newRow("real positive") << QPointF(0.2, 16.1) << QSize(8, 8) << QPoint(8, 24);
  // The ceiling comes first, even below zero: -0.2 becomes 0 and stays, -8.5 becomes -8, already a
  // multiple. Negative reals thus move towards zero here, unlike integers.
  QTest::newRow("real negative") << QPointF(-0.2, -8.5) << QSize(8, 8) << QPoint(0, -8);
}

void TestConversions::ceil_to_size() {
  QFETCH(QPointF, point);
  QFETCH(QSize, size);
  QFETCH(QPoint, expected);
  QCOMPARE(Point::ceil(point, size), expected);
}

void TestConversions::snapping_never_divides_by_zero() {
  // A bad grid size acts as a size of one pixel instead of crashing.
  QCOMPARE(Point::floor(QPoint(13, -7), QSize(0, 0)), QPoint(13, -7));
  QCOMPARE(Point::ceil(QPoint(13, -7), QSize(-4, 0)), QPoint(13, -7));
  // The real point is only rounded: 2.6 to 3 and -2.6 to -3.
  QCOMPARE(Point::floor(QPointF(2.6, -2.6), QSize(0, -1)), QPoint(3, -3));
  // QSize() is -1 by -1, also a bad size; the real point only takes its ceiling: 2.2 to 3, -2.2 to
  // -2.
  QCOMPARE(Point::ceil(QPointF(2.2, -2.2), QSize()), QPoint(3, -2));
}

void TestConversions::from_two_points_data() {
  QTest::addColumn<QPoint>("point_1");
  QTest::addColumn<QPoint>("point_2");
  QTest::addColumn<QRect>("expected");
  // The points are opposite corners in either order, and the size is their difference with no
  // extra pixel: 10 - 2 = 8 wide, 20 - 5 = 15 high.
  QTest::newRow("reversed") << QPoint(10, 20) << QPoint(2, 5) << QRect(2, 5, 8, 15);
  QTest::newRow("ordered") << QPoint(2, 5) << QPoint(10, 20) << QRect(2, 5, 8, 15);
  QTest::newRow("crossed") << QPoint(-8, 16) << QPoint(8, -16) << QRect(-8, -16, 16, 32);
  QTest::newRow("equal") << QPoint(3, 4) << QPoint(3, 4) << QRect(3, 4, 0, 0);
}

void TestConversions::from_two_points() {
  QFETCH(QPoint, point_1);
  QFETCH(QPoint, point_2);
  QFETCH(QRect, expected);
  const QRect rect = Rectangle::from_two_points(point_1, point_2);
  QCOMPARE(rect, expected);
  // Equal points give a 0x0 rect, which must count as empty.
  if (point_1 == point_2) {
    QVERIFY(rect.isEmpty());
  }
}

void TestConversions::expand_rect_data() {
  QTest::addColumn<QRect>("rect");
  QTest::addColumn<QPoint>("reference");
  QTest::addColumn<QPoint>("offset");
  QTest::addColumn<QSize>("size");
  QTest::addColumn<QRect>("expected");

  // Every row starts from the same 16x16 rect with an 8x8 cell.
  const QRect rect(0, 0, 16, 16);
  const QSize cell(8, 8);
  // Reference -1: the right (bottom) edge is dragged.
  QTest::newRow("right edge shrinks")
      << rect << QPoint(-1, -1) << QPoint(-8, 0) << cell << QRect(0, 0, 8, 16);
  QTest::newRow("right edge grows") << rect << QPoint(-1, -1) << QPoint(16, 8) << cell << QRect(0, 0, 32, 24);
  // In the turned-over rows the expected rect reaches one cell past both the moved edge and the
  // edge that stayed: here the right edge 16 moved by -16 lands on 0, on the left edge, and the
  // result spans -8 to 8.
  QTest::newRow("right edge turns over")
      << rect << QPoint(-1, -1) << QPoint(-16, 0) << cell << QRect(-8, 0, 16, 16);
  // The bottom edge 16 moved by -32 lands on -16, past the top edge 0, and the result spans -24 to
  // 8.
  QTest::newRow("bottom edge turns over far")
      << rect << QPoint(-1, -1) << QPoint(0, -32) << cell << QRect(0, -24, 16, 32);
  // Any other reference: the left (top) edge is dragged.
  QTest::newRow("left edge turns over")
      << rect << QPoint(0, 0) << QPoint(16, 0) << cell << QRect(8, 0, 16, 16);
  QTest::newRow("left edge shrinks") << rect << QPoint(0, 0) << QPoint(8, 8) << cell << QRect(8, 8, 8, 8);
  QTest::newRow("left edge grows") << rect << QPoint(16, 16) << QPoint(-16, -8) << cell
                                   << QRect(-16, -8, 32, 24);
  // Each axis follows its own reference: x is -1, so the right edge grows by 8 to 24; y is 0, so
  // the top edge moves down by 8.
  QTest::newRow("mixed axes") << rect << QPoint(-1, 0) << QPoint(8, 8) << cell << QRect(0, 8, 24, 8);
}

void TestConversions::expand_rect() {
  QFETCH(QRect, rect);
  QFETCH(QPoint, reference);
  QFETCH(QPoint, offset);
  QFETCH(QSize, size);
  QFETCH(QRect, expected);
  const QRect result = Rectangle::expand_rect(rect, reference, offset, size);
  QCOMPARE(result, expected);
  // No row may end as an empty rect, even when a moved edge lands on the other one.
  QVERIFY(!result.isEmpty());
}

void TestConversions::clamped_data() {
  constexpr int max = std::numeric_limits<int>::max();
  constexpr int min = std::numeric_limits<int>::min();
  // max - 15, so a rect of this size starting at 16 ends exactly on max, and one starting at 104
  // would pass it.
  constexpr qint64 giant = 2147483632;
  QTest::addColumn<qint64>("left");
  QTest::addColumn<qint64>("top");
  QTest::addColumn<qint64>("width");
  QTest::addColumn<qint64>("height");
  QTest::addColumn<QRect>("expected");
  QTest::newRow("tile") << qint64(104) << qint64(96) << qint64(16) << qint64(16) << QRect(104, 96, 16, 16);
  QTest::newRow("empty") << qint64(8) << qint64(-8) << qint64(0) << qint64(0) << QRect(8, -8, 0, 0);
  // From 0 the last pixel is giant - 1, well inside int.
  QTest::newRow("giant at the origin") << qint64(0) << qint64(0) << giant << giant
                                       << QRect(QPoint(0, 0), QPoint(giant - 1, giant - 1));
  QTest::newRow("giant, last pixel at the limit") << qint64(16) << qint64(16) << giant << giant
                                                  << QRect(QPoint(16, 16), QPoint(max, max));
  QTest::newRow("giant beyond the limit") << qint64(104) << qint64(96) << giant << giant
                                          << QRect(QPoint(104, 96), QPoint(max, max));
  // The corner and the far edges all lie beyond int: each edge is put at its limit, leaving one
  // pixel at (max, min).
  QTest::newRow("corner beyond the limit") << qint64(max) + 64 << qint64(min) - 64 << giant << qint64(16)
                                           << QRect(QPoint(max, min), QPoint(max, min));
  // Exact below zero too: -giant is min + 16 and the last column is -giant + giant - 1 = -1; the
  // bottom row is -1073741824 + giant - 1 = 1073741807.
  QTest::newRow("giant left of the origin") << -giant << qint64(-1073741824) << giant << giant
                                            << QRect(QPoint(min + 16, -1073741824), QPoint(-1, 1073741807));
}

/** Edges within int stay exact; an edge beyond is put at the limit. */
void TestConversions::clamped() {
  QFETCH(qint64, left);
  QFETCH(qint64, top);
  QFETCH(qint64, width);
  QFETCH(qint64, height);
  QFETCH(QRect, expected);
  // The inputs are 64-bit so that corners and sizes beyond int can be passed in at all.
  QCOMPARE(Rectangle::clamped(left, top, width, height), expected);
}

VELMORA_TEST_MAIN_CORE(TestConversions)
#include "test_conversions.moc"
