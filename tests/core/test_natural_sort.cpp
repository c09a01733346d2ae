// Natural order of names and ids, whatever the machine's locale.
#include "core/natural_sort.h"
#include "support/test_support.h"

#include <algorithm>

using namespace VelmoraEditor;

// Each private slot is a Qt Test case, and compare_data fills the table of rows that compare runs
// once per row.
class TestNaturalSort : public QObject {
  Q_OBJECT

private slots:
  void compare_data();
  void compare();
  void sorts_a_list();
  void same_order_in_every_locale();
  void is_a_strict_total_order();
};

// Each row gives the expected sign. For "a2" against "a10", the digit runs are compared as the
// numbers 2 and 10, so the result is -1 even though the character '1' sorts before '2'.
void TestNaturalSort::compare_data() {
  QTest::addColumn<QString>("left");
  QTest::addColumn<QString>("right");
  QTest::addColumn<int>("expected");  // Sign of compare(left, right).
  QTest::newRow("numbers by value") << "a2" << "a10" << -1;
  QTest::newRow("numbers by value, reversed") << "a10" << "a2" << 1;
  QTest::newRow("equal") << "map_1" << "map_1" << 0;
  QTest::newRow("empty") << "" << "" << 0;
  QTest::newRow("empty first") << "" << "a" << -1;
  QTest::newRow("prefix first") << "map" << "map_1" << -1;
  // Case is ignored first: "beta" after "alpha" gives 1. In the next row "Map" and "map" tie that
  // way, and only then does case decide, with the uppercase one first.
  QTest::newRow("case ignored first") << "Beta" << "alpha" << 1;
  QTest::newRow("case decides a tie") << "Map" << "map" << -1;
  // "a01" and "a1" hold the same value 1, so the tie is broken by the written digits. "a010"
  // against "a9" compares the values 10 and 9.
  QTest::newRow("leading zeros decide a tie") << "a01" << "a1" << -1;
  QTest::newRow("zeros are values") << "a010" << "a9" << 1;
  // Both numbers here have 21 digits, and the next row pits 20 nines against a 1 followed by 20
  // zeros. Every one of these values is above 2^64 − 1 (about 1.8·10^19), so compare must handle
  // digit runs that no 64-bit integer can hold.
  QTest::newRow("long numbers") << "x123456789012345678901" << "x123456789012345678902" << -1;
  QTest::newRow("longer number is greater") << "x99999999999999999999" << "x100000000000000000000" << -1;
  // At the same position, a digit run sorts before a letter, so "a1" comes before "ab".
  QTest::newRow("digits before letters") << "a1" << "ab" << -1;
  QTest::newRow("several numbers") << "floor_2_room_10" << "floor_2_room_9" << 1;
  QTest::newRow("subfolders") << "dungeon/floor_2" << "dungeon/floor_10" << -1;
  QTest::newRow("accents by case folding") << QString::fromUtf8("Été") << QString::fromUtf8("été") << -1;
  // Turkish rules would treat dotted and dotless i apart. Here "I" and "i" only tie on case
  // folding, and case then puts "I" first.
  QTest::newRow("turkish i without locale rules") << "I" << "i" << -1;
}

void TestNaturalSort::compare() {
  QFETCH(QString, left);
  QFETCH(QString, right);
  QFETCH(int, expected);
  const int result = NaturalSort::compare(left, right);
  // compare may return any magnitude, so only the sign is checked. The sign of the reversed call
  // must be the opposite, and less_than must agree with compare being below zero.
  QCOMPARE((result > 0) - (result < 0), expected);
  const int reverse = NaturalSort::compare(right, left);
  QCOMPARE((reverse > 0) - (reverse < 0), -expected);
  QCOMPARE(NaturalSort::less_than(left, right), expected < 0);
}

void TestNaturalSort::sorts_a_list() {
  QStringList ids = { "a10", "a2", "A2", "a1", "a02", "b", "a", "a1b", "a1a" };
  std::sort(ids.begin(), ids.end(), NaturalSort::less_than);
  // "a1" < "a1a" < "a1b" follows from a prefix sorting first. "A2", "a02" and "a2" all hold the
  // value 2 and are ordered by the tie-breakers alone.
  QCOMPARE(ids, QStringList({ "a", "a1", "a1a", "a1b", "A2", "a02", "a2", "a10", "b" }));
}

void TestNaturalSort::same_order_in_every_locale() {
  // These strings collate differently under locale-aware rules, such as Czech "ch", Swedish "ä"
  // and Turkish "ı", so any use of the default locale would change the order across the loop.
  const QStringList ids = { "ä10", "a9", "Z", "z1", "I", "ı", "i", "ch", "c", "h", "Ö", "o2", "o10" };
  QStringList reference = ids;
  // The reference is sorted under the default locale in force before the loop. Every other locale
  // must give the same list.
  std::sort(reference.begin(), reference.end(), NaturalSort::less_than);
  const QLocale previous;
  for (const char* name : { "tr_TR", "sv_SE", "cs_CZ", "de_DE", "C" }) {
    QLocale::setDefault(QLocale(QString(name)));
    QStringList sorted = ids;
    std::sort(sorted.begin(), sorted.end(), NaturalSort::less_than);
    QCOMPARE(sorted, reference);
  }
  QLocale::setDefault(previous);
}

void TestNaturalSort::is_a_strict_total_order() {
  // The list mixes pairs that tie except for case or leading zeros ("a1"/"a01"/"a001", "b0"/"b00",
  // "é"/"É"), punctuation, and spaces, so the tie-breakers are exercised too.
  const QStringList ids = { "", "a", "A", "a1", "a01", "a001", "a1b", "a1B", "a10", "a2", "_x", "x_", "1", "01",
                            "10", "!", "~", "a!", "a~", QString::fromUtf8("é"), QString::fromUtf8("É"), "a 2",
                            "a 10", "b0", "b00" };
  for (const QString& a : ids) {
    QCOMPARE(NaturalSort::compare(a, a), 0);
    for (const QString& b : ids) {
      const int ab = NaturalSort::compare(a, b);
      if (a != b) {
        // Distinct strings must never compare equal. Otherwise std::sort could place them in any
        // order.
        QVERIFY2(ab != 0, qPrintable(a + " / " + b));
      }
      // The sign of compare(a, b) must be the opposite of the sign of compare(b, a).
      QCOMPARE((ab > 0) - (ab < 0), -((NaturalSort::compare(b, a) > 0) - (NaturalSort::compare(b, a) < 0)));
      for (const QString& c : ids) {
        // Transitivity is checked over all 25³ = 15625 triples: a < b and b < c must give a < c.
        if (ab < 0 && NaturalSort::compare(b, c) < 0) {
          QVERIFY2(NaturalSort::compare(a, c) < 0, qPrintable(a + " < " + b + " < " + c));
        }
      }
    }
  }
}

VELMORA_TEST_MAIN_CORE(TestNaturalSort)
#include "test_natural_sort.moc"
