/*
 * Checks EnumSelector over GridStyle: one item per value under its friendly text, with no icon or
 * item data, PLAIN selected at first, and set_selected_value selecting the matching item while
 * emitting currentIndexChanged only when the index moves.
 */
#include "support/test_support.h"

#include "core/grid_style.h"
#include "editor_kit/enum_selector.h"

#include <QSignalSpy>

using namespace VelmoraEditor;

class TestEnumSelector : public QObject {
  Q_OBJECT

private slots:

  void grid_style_items() {
    EnumSelector<GridStyle> selector;
    QCOMPARE(selector.count(), 4);
    const QStringList expected = {"Plain", "Dashed", "Intersections (cross)", "Intersections (point)"};
    for (int i = 0; i < selector.count(); ++i) {
      QCOMPARE(selector.itemText(i), expected.at(i));
      QVERIFY(selector.itemIcon(i).isNull());
      QVERIFY(!selector.itemData(i).isValid());
    }
    QCOMPARE(selector.get_selected_value(), GridStyle::PLAIN);
  }

  void selection_data() {
    QTest::addColumn<GridStyle>("value");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("index_changes");
    // PLAIN is already selected, so selecting it again moves no index and emits nothing.
    QTest::newRow("plain, unchanged") << GridStyle::PLAIN << "Plain" << 0;
    QTest::newRow("dashed") << GridStyle::DASHED << "Dashed" << 1;
    QTest::newRow("point") << GridStyle::INTERSECT_POINT << "Intersections (point)" << 1;
  }

  void selection() {
    QFETCH(GridStyle, value);
    QFETCH(QString, text);
    QFETCH(int, index_changes);
    EnumSelector<GridStyle> selector;
    QSignalSpy changed(&selector, &QComboBox::currentIndexChanged);
    QSignalSpy activated(&selector, &QComboBox::activated);
    selector.set_selected_value(value);
    QCOMPARE(selector.currentText(), text);
    QCOMPARE(selector.get_selected_value(), value);
    // Also compared as int, so the value comes back with the same underlying number.
    QCOMPARE(static_cast<int>(selector.get_selected_value()), static_cast<int>(value));
    // A change by the program is seen by currentIndexChanged, never by activated.
    QCOMPARE(changed.count(), index_changes);
    QCOMPARE(activated.count(), 0);
  }
};

VELMORA_TEST_MAIN(TestEnumSelector)
#include "test_enum_selector.moc"
