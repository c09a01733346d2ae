// The in-memory view state of an editor and its change signals.
#include "core/view_settings.h"
#include "support/test_support.h"

#include <limits>

using namespace VelmoraEditor;

namespace {

/** Writes every signal of a ViewSettings, in order, as one line each. */
class SignalLog {
public:
  // Each connection formats the signal's arguments into one line, so a test can compare the whole
  // sequence of emissions with one QStringList. A bool argument is written as 1 or 0, as the
  // expected strings show. The lambdas capture this and have no context object, so each test
  // declares the log after its settings and uses both in the same scope.
  explicit SignalLog(ViewSettings& settings) {
    QObject::connect(&settings, &ViewSettings::zoom_changed,
                     [this](double zoom) { add(QString("zoom %1").arg(zoom)); });
    QObject::connect(&settings, &ViewSettings::grid_visibility_changed,
                     [this](bool visible) { add(QString("grid visible %1").arg(visible)); });
    QObject::connect(&settings, &ViewSettings::grid_size_changed, [this](const QSize& size) {
      add(QString("grid size %1x%2").arg(size.width()).arg(size.height()));
    });
    QObject::connect(&settings, &ViewSettings::grid_style_changed,
                     [this](GridStyle style) { add(QString("grid style %1").arg(static_cast<int>(style))); });
    QObject::connect(&settings, &ViewSettings::grid_color_changed,
                     [this](const QColor& color) { add("grid color " + color.name()); });
    QObject::connect(&settings, &ViewSettings::layer_range_changed, [this](int min_layer, int max_layer) {
      add(QString("layer range %1 %2").arg(min_layer).arg(max_layer));
    });
    QObject::connect(&settings, &ViewSettings::layer_locking_changed, [this](int layer, bool locked) {
      add(QString("layer locked %1 %2").arg(layer).arg(locked));
    });
    QObject::connect(&settings, &ViewSettings::layer_visibility_changed, [this](int layer, bool visible) {
      add(QString("layer visible %1 %2").arg(layer).arg(visible));
    });
    QObject::connect(&settings, &ViewSettings::traversables_visibility_changed,
                     [this](bool visible) { add(QString("traversables %1").arg(visible)); });
    QObject::connect(&settings, &ViewSettings::obstacles_visibility_changed,
                     [this](bool visible) { add(QString("obstacles %1").arg(visible)); });
    QObject::connect(&settings, &ViewSettings::entity_type_visibility_changed,
                     [this](EntityType type, bool visible) {
                       add(QString("entity type %1 %2").arg(static_cast<int>(type)).arg(visible));
                     });
  }

  /** The lines since the last call. */
  QStringList take() {
    QStringList result = lines;
    lines.clear();
    return result;
  }

private:
  void add(const QString& line) { lines << line; }

  QStringList lines;
};

}  // namespace

// Each private slot is a Qt Test function, and a slot ending in _data supplies the rows for the
// slot of the same name without the suffix.
class TestViewSettings : public QObject {
  Q_OBJECT

private slots:
  void initial_state();
  void zoom_data();
  void zoom();
  void grid_visibility();
  void grid_changes_while_hidden_are_silent();
  void grid_changes_while_visible();
  void grid_size_is_never_below_one_data();
  void grid_size_is_never_below_one();
  void layer_range();
  void layer_locking_and_visibility();
  void traversables_and_obstacles();
  void entity_types();
};

// Checks the state of a default-constructed ViewSettings: zoom 1, a hidden 16x16 dashed black
// grid, an empty layer range, and traversables, obstacles and every entity type visible.
void TestViewSettings::initial_state() {
  const ViewSettings settings;
  QCOMPARE(settings.get_zoom(), 1.0);
  QVERIFY(!settings.is_grid_visible());
  QCOMPARE(settings.get_grid_size(), QSize(16, 16));
  QCOMPARE(settings.get_grid_style(), GridStyle::DASHED);
  QCOMPARE(settings.get_grid_color(), QColor(Qt::black));
  // The 99 sentinels prove that get_layer_range writes both output parameters rather than leaving
  // them as they were.
  int min_layer = 99;
  int max_layer = 99;
  settings.get_layer_range(min_layer, max_layer);
  QCOMPARE(min_layer, 0);
  // A maximum of -1 below the minimum of 0 is the empty range, which is why layer 0 is neither
  // visible nor locked below.
  QCOMPARE(max_layer, -1);
  QVERIFY(!settings.is_layer_visible(0));
  QVERIFY(!settings.is_layer_locked(0));
  QVERIFY(settings.are_traversables_visible());
  QVERIFY(settings.are_obstacles_visible());
  for (EntityType type : EnumTraits<EntityType>::get_values()) {
    QVERIFY(settings.is_entity_type_visible(type));
  }
}

// In each row, the requests are applied in order, then the stored zoom and the full list of
// signals are compared. The rows show zoom clamped to the range 0.25 to 4, and a signal only when
// the stored value actually changes.
void TestViewSettings::zoom_data() {
  QTest::addColumn<QList<double>>("requests");
  QTest::addColumn<double>("stored");
  QTest::addColumn<QStringList>("signals_emitted");

  const double nan = std::numeric_limits<double>::quiet_NaN();
  // arg(2.0) formats as "2", so whole zooms appear without decimals in the expected lines.
  QTest::newRow("within range") << QList<double>{2.0} << 2.0 << QStringList{"zoom 2"};
  // 1.0 is already the default zoom, so no signal is expected.
  QTest::newRow("unchanged") << QList<double>{1.0} << 1.0 << QStringList{};
  QTest::newRow("too large") << QList<double>{8.0} << 4.0 << QStringList{"zoom 4"};
  // Asking again for a zoom that clamps to the stored one changes nothing.
  QTest::newRow("too large twice") << QList<double>{8.0, 8.0, 4.0} << 4.0 << QStringList{"zoom 4"};
  QTest::newRow("too small") << QList<double>{0.1} << 0.25 << QStringList{"zoom 0.25"};
  // NaN is stored as the minimum, 0.25, and reported once, like any value below the range.
  QTest::newRow("not a number") << QList<double>{nan} << 0.25 << QStringList{"zoom 0.25"};
  // 0.5 changes the zoom, the first 1.0 changes it back, and the second 1.0 equals the stored
  // value, so two signals in all.
  QTest::newRow("back and forth") << QList<double>{0.5, 1.0, 1.0} << 1.0 << QStringList{"zoom 0.5", "zoom 1"};
}

void TestViewSettings::zoom() {
  QFETCH(QList<double>, requests);
  QFETCH(double, stored);
  QFETCH(QStringList, signals_emitted);

  ViewSettings settings;
  // The log is attached after construction, so only signals from the set_zoom calls are recorded.
  SignalLog log(settings);
  for (double zoom : requests) {
    settings.set_zoom(zoom);
  }
  QCOMPARE(settings.get_zoom(), stored);
  QCOMPARE(log.take(), signals_emitted);
}

// Hiding an already hidden grid is silent, and showing it twice emits once: only real changes
// signal.
void TestViewSettings::grid_visibility() {
  ViewSettings settings;
  SignalLog log(settings);
  settings.set_grid_visible(false);
  QCOMPARE(log.take(), QStringList());
  settings.set_grid_visible(true);
  settings.set_grid_visible(true);
  QVERIFY(settings.is_grid_visible());
  QCOMPARE(log.take(), QStringList{"grid visible 1"});
  settings.set_grid_visible(false);
  QCOMPARE(log.take(), QStringList{"grid visible 0"});
}

// While the grid is hidden, size, style and color are still stored but emit nothing.
void TestViewSettings::grid_changes_while_hidden_are_silent() {
  ViewSettings settings;
  SignalLog log(settings);
  settings.set_grid_size(QSize(32, 32));
  settings.set_grid_style(GridStyle::INTERSECT_POINT);
  settings.set_grid_color(Qt::red);
  QCOMPARE(log.take(), QStringList());
  QCOMPARE(settings.get_grid_size(), QSize(32, 32));
  QCOMPARE(settings.get_grid_style(), GridStyle::INTERSECT_POINT);
  QCOMPARE(settings.get_grid_color(), QColor(Qt::red));

  // The views read the stored values when the grid shows.
  settings.set_grid_visible(true);
  QCOMPARE(log.take(), QStringList{"grid visible 1"});
}

// The grid is shown before the log is attached, so the visibility signal is not part of the
// comparison.
void TestViewSettings::grid_changes_while_visible() {
  ViewSettings settings;
  settings.set_grid_visible(true);
  SignalLog log(settings);

  settings.set_grid_size(QSize(8, 16));
  settings.set_grid_size(QSize(8, 16));
  settings.set_grid_style(GridStyle::PLAIN);
  settings.set_grid_style(GridStyle::PLAIN);
  settings.set_grid_color(QColor("#336699"));
  settings.set_grid_color(QColor("#336699"));
  settings.set_grid_color(QColor());  // Invalid: ignored.
  // Each repeated value is silent and the invalid QColor leaves the stored color as it was, so
  // exactly three lines remain.
  QCOMPARE(log.take(), (QStringList{"grid size 8x16", "grid style 0", "grid color #336699"}));
  QCOMPARE(settings.get_grid_color(), QColor("#336699"));
}

// Each dimension is raised to at least 1 on its own. QSize() is (-1, -1) and gives (1, 1), while
// (0, 24) keeps its height and gives (1, 24).
void TestViewSettings::grid_size_is_never_below_one_data() {
  QTest::addColumn<QSize>("size");
  QTest::addColumn<QSize>("stored");
  QTest::newRow("zero") << QSize(0, 0) << QSize(1, 1);
  QTest::newRow("negative") << QSize(-16, -1) << QSize(1, 1);
  QTest::newRow("invalid") << QSize() << QSize(1, 1);
  QTest::newRow("one direction") << QSize(0, 24) << QSize(1, 24);
  QTest::newRow("valid") << QSize(1, 3) << QSize(1, 3);
}

void TestViewSettings::grid_size_is_never_below_one() {
  QFETCH(QSize, size);
  QFETCH(QSize, stored);
  ViewSettings settings;
  // The grid is made visible so that size changes emit signals that can be checked.
  settings.set_grid_visible(true);
  SignalLog log(settings);
  settings.set_grid_size(size);
  QCOMPARE(settings.get_grid_size(), stored);
  // Even a clamped request emits exactly one signal, carrying the clamped size rather than the
  // requested one.
  QCOMPARE(log.take(), QStringList{QString("grid size %1x%2").arg(stored.width()).arg(stored.height())});
  // Asking again for a size that gives the stored one changes nothing.
  settings.set_grid_size(size);
  QCOMPARE(log.take(), QStringList());
}

// A new range emits the range first, then one visibility signal per layer in ascending order from
// minimum to maximum.
void TestViewSettings::layer_range() {
  ViewSettings settings;
  SignalLog log(settings);

  settings.set_layer_range(0, 2);
  QCOMPARE(log.take(),
           (QStringList{"layer range 0 2", "layer visible 0 1", "layer visible 1 1", "layer visible 2 1"}));
  int min_layer = 0;
  int max_layer = 0;
  settings.get_layer_range(min_layer, max_layer);
  QCOMPARE(min_layer, 0);
  QCOMPARE(max_layer, 2);
  QVERIFY(!settings.is_layer_locked(0) && !settings.is_layer_locked(1) && !settings.is_layer_locked(2));

  // Setting the same range again emits nothing, not even the per-layer visibility signals.
  settings.set_layer_range(0, 2);
  QCOMPARE(log.take(), QStringList());

  // A new range forgets locks and hidden layers and shows each of its layers.
  settings.set_layer_locked(1, true);
  settings.set_layer_visible(2, false);
  log.take();
  // Layer 2 was hidden and layer 1 locked; after the new range -1..1, layer 1 is unlocked and
  // layer 2, now outside the range, is not visible.
  settings.set_layer_range(-1, 1);
  QCOMPARE(log.take(),
           (QStringList{"layer range -1 1", "layer visible -1 1", "layer visible 0 1", "layer visible 1 1"}));
  QVERIFY(!settings.is_layer_locked(1));
  QVERIFY(!settings.is_layer_visible(2));

  // A maximum below the minimum means no layers.
  settings.set_layer_range(3, 1);
  QCOMPARE(log.take(), QStringList{"layer range 0 -1"});
  settings.get_layer_range(min_layer, max_layer);
  QCOMPARE(min_layer, 0);
  QCOMPARE(max_layer, -1);
  for (int layer = -1; layer <= 3; ++layer) {
    QVERIFY(!settings.is_layer_visible(layer));
  }
  // (5, 2) also normalizes to (0, -1), equal to the stored range, so it is silent.
  settings.set_layer_range(5, 2);
  QCOMPARE(log.take(), QStringList());
}

void TestViewSettings::layer_locking_and_visibility() {
  ViewSettings settings;
  SignalLog log(settings);

  // No layers: nothing to show or hide.
  settings.show_all_layers();
  settings.hide_all_layers();
  QCOMPARE(log.take(), QStringList());

  // Locking works for layer 1 though it is outside the empty range; of the four calls, only the
  // two real changes emit.
  settings.set_layer_locked(1, true);
  settings.set_layer_locked(1, true);
  settings.set_layer_locked(1, false);
  settings.set_layer_locked(1, false);
  QCOMPARE(log.take(), (QStringList{"layer locked 1 1", "layer locked 1 0"}));

  settings.set_layer_range(0, 2);
  log.take();
  settings.set_layer_visible(1, false);
  settings.set_layer_visible(1, false);
  // Layer 1 is already hidden, so hide_all_layers emits only for layers 0 and 2, in ascending
  // order.
  settings.hide_all_layers();
  QCOMPARE(log.take(), (QStringList{"layer visible 1 0", "layer visible 0 0", "layer visible 2 0"}));
  // show_all_layers emits for every layer of the range 0..2, since all three were hidden.
  settings.show_all_layers();
  QCOMPARE(log.take(), (QStringList{"layer visible 0 1", "layer visible 1 1", "layer visible 2 1"}));
  // The sets are not limited to the range.
  settings.set_layer_visible(7, true);
  QVERIFY(settings.is_layer_visible(7));
  QCOMPARE(log.take(), QStringList{"layer visible 7 1"});
}

// Both are visible by default, so setting them visible is silent; each repeated false is silent
// too.
void TestViewSettings::traversables_and_obstacles() {
  ViewSettings settings;
  SignalLog log(settings);
  settings.set_traversables_visible(true);
  settings.set_obstacles_visible(true);
  QCOMPARE(log.take(), QStringList());
  settings.set_traversables_visible(false);
  settings.set_traversables_visible(false);
  settings.set_obstacles_visible(false);
  settings.set_obstacles_visible(false);
  QCOMPARE(log.take(), (QStringList{"traversables 0", "obstacles 0"}));
  QVERIFY(!settings.are_traversables_visible());
  QVERIFY(!settings.are_obstacles_visible());
}

void TestViewSettings::entity_types() {
  ViewSettings settings;
  SignalLog log(settings);

  // Every entity type is already visible, so showing all emits nothing.
  settings.show_all_entity_types();
  QCOMPARE(log.take(), QStringList());

  // CHEST is logged as 5; the repeated call is silent.
  settings.set_entity_type_visible(EntityType::CHEST, false);
  settings.set_entity_type_visible(EntityType::CHEST, false);
  QVERIFY(!settings.is_entity_type_visible(EntityType::CHEST));
  QCOMPARE(log.take(), QStringList{"entity type 5 0"});

  settings.hide_all_entity_types();
  // hide_all_entity_types emits for every type still visible, in ascending order: the values 0 to
  // 30 except 5, since CHEST is already hidden.
  QStringList expected;
  for (int type = 0; type <= 30; ++type) {
    if (type != 5) {
      expected << QString("entity type %1 0").arg(type);
    }
  }
  QCOMPARE(log.take(), expected);
  // With all types already hidden, a second hide emits nothing.
  settings.hide_all_entity_types();
  QCOMPARE(log.take(), QStringList());

  settings.show_all_entity_types();
  // All 31 types were hidden, so showing them all emits 31 signals.
  QCOMPARE(log.take().size(), 31);
  QVERIFY(settings.is_entity_type_visible(EntityType::HOOKSHOT));
}

VELMORA_TEST_MAIN_CORE(TestViewSettings)
#include "test_view_settings.moc"
