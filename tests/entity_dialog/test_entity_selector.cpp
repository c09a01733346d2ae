// The entity selector: special entries, then the named entities of a saved
// map, by name in code-unit order.
#include "entity_dialog/entity_selector.h"
#include "entity_dialog_fixture.h"

#include "core/quest.h"

using namespace VelmoraEditor;

namespace {

// Texts are collected in index order, so comparing the lists checks both the entries and their
// order.
QStringList texts(const QComboBox& box) {
  QStringList result;
  for (int i = 0; i < box.count(); ++i) {
    result << box.itemText(i);
  }
  return result;
}

}  // namespace

// Every test shares one quest built once in the temporary directory; each test makes its own
// selector on the map "dungeons/cave".
class TestEntitySelector : public QObject {
  Q_OBJECT

private slots:
  void initTestCase();

  void lists_specials_then_named_entities_data();
  void lists_specials_then_named_entities();
  void selection_by_name();
  void map_that_cannot_be_read_lists_nothing();

private:
  QTemporaryDir dir;
  std::unique_ptr<Quest> quest;
};

void TestEntitySelector::initTestCase() {
  QVERIFY(dir.isValid());
  quest = std::make_unique<Quest>(EntityDialogFixture::make_quest(dir));
}

// Specials keep their insertion order and come before the names. "Zeta" sorts before "alpha"
// because upper-case code units come first. Filtering by destination drops "alpha_enemy".
void TestEntitySelector::lists_specials_then_named_entities_data() {
  QTest::addColumn<bool>("filtered");
  QTest::addColumn<QStringList>("expected");
  QTest::newRow("destinations") << true
                                << QStringList{ "(Default)", "(Same)", "(Side)", "Zeta", "alpha", "beta" };
  QTest::newRow("every type") << false
                              << QStringList{ "(Default)", "(Same)", "(Side)", "Zeta", "alpha", "alpha_enemy", "beta" };
}

void TestEntitySelector::lists_specials_then_named_entities() {
  QFETCH(bool, filtered);
  QFETCH(QStringList, expected);

  // The map, filter and specials are all set before build, and the combo stays empty until build
  // runs, as the first comparison checks.
  EntitySelector selector(nullptr);
  selector.set_map_id(*quest, "dungeons/cave");
  selector.set_filtered_by_entity_type(filtered);
  selector.set_entity_type_filter(EntityType::DESTINATION);
  selector.add_special_value("", "(Default)");
  selector.add_special_value("_same", "(Same)");
  selector.add_special_value("_side", "(Side)");
  QCOMPARE(texts(selector), QStringList());
  selector.build();
  QCOMPARE(texts(selector), expected);
  // Item data holds the value and item text the label: index 1 is a special, and index 3 is the
  // first named entity, whose value is its own name.
  QCOMPARE(selector.itemData(1).toString(), QString("_same"));
  QCOMPARE(selector.itemData(3).toString(), QString("Zeta"));
  QCOMPARE(selector.get_selected_name(), QString());

  // A special entry added after a build shows at the next one.
  selector.add_special_value("_other", "(Other)");
  // Adding a special does not rebuild, so the count stays as it was until the next build.
  QCOMPARE(selector.count(), expected.size());
  selector.build();
  // "(Other)" follows the three earlier specials at index 3, which moves every named entity down
  // by one.
  QCOMPARE(selector.itemText(3), QString("(Other)"));
}

void TestEntitySelector::selection_by_name() {
  EntitySelector selector(nullptr);
  selector.set_map_id(*quest, "dungeons/cave");
  selector.add_special_value("_same", "(Same)");
  selector.add_special_value("", "(Default)");
  selector.build();

  // Only an exact name selects. "Beta" and an unknown name leave "beta" selected, while the empty
  // name picks the special whose value is empty, even though it was added second.
  selector.set_selected_name("beta");
  QCOMPARE(selector.get_selected_name(), QString("beta"));
  selector.set_selected_name("Beta");
  QCOMPARE(selector.get_selected_name(), QString("beta"));
  selector.set_selected_name("nowhere");
  QCOMPARE(selector.get_selected_name(), QString("beta"));
  selector.set_selected_name("");
  QCOMPARE(selector.currentText(), QString("(Default)"));
}

// Without a map, and with a missing or empty map id, build lists nothing, not even the specials,
// and shows no message box.
void TestEntitySelector::map_that_cannot_be_read_lists_nothing() {
  TestSupport::MessageBoxRecorder boxes;
  EntitySelector selector(nullptr);
  selector.add_special_value("", "(Default)");
  selector.build();
  QCOMPARE(selector.count(), 0);

  for (const QString map_id : { "missing", "" }) {
    selector.set_map_id(*quest, map_id);
    selector.build();
    QCOMPARE(selector.count(), 0);
    QCOMPARE(selector.get_selected_name(), QString());
  }
  QCOMPARE(boxes.count(), 0);
}

VELMORA_TEST_MAIN(TestEntitySelector)
#include "test_entity_selector.moc"
