// The tree of dotted keys behind the dialogs and strings models: kinds, rows, removals.
#include "core/natural_sort.h"
#include "support/test_support.h"
#include "text_resources/indexed_string_tree.h"

#include <algorithm>
#include <random>

using namespace VelmoraEditor;
using Tree = IndexedStringTree;

namespace {

/** Keys with their kind, written "key" (a key), "key@" (a reference) or "key+" (a prefix). */
QStringList describe(const Tree& tree) {
  QStringList result;
  std::vector<const Tree::Node*> pending{ tree.get_root() };
  while (!pending.empty()) {
    const Tree::Node* node = pending.back();
    pending.pop_back();
    // Children are pushed last row first, so row 0 is popped next. For example, root children a
    // and b are pushed as b then a, which gives "a", then a's subtree, then "b".
    for (int row = node->get_row_count() - 1; row >= 0; --row) {
      pending.push_back(node->get_child(row));
    }
    // The root has no key of its own, so it is left out of the list. Its children are still pushed
    // above.
    if (node == tree.get_root()) {
      continue;
    }
    // Indexed by get_kind(): kind 0 gets "+", kind 1 nothing and kind 2 "@", matching the notation
    // documented above.
    const char* suffixes[] = { "+", "", "@" };
    result << node->get_key() + suffixes[node->get_kind()];
  }
  return result;
}

/** Fills a tree from keys written as describe() writes them (prefixes are left out). */
void fill(Tree& tree, const QStringList& keys) {
  // The parent key and index are throwaway out-parameters that add_ref needs. add_key is called
  // through its one-argument form.
  for (const QString& key : keys) {
    QString parent_key;
    int index = 0;
    if (key.endsWith('@')) {
      // chopped(1) drops the trailing '@', so "a.b@" adds a reference at "a.b".
      tree.add_ref(key.chopped(1), parent_key, index);
    } else {
      tree.add_key(key);
    }
  }
}

/** Checks that every node's row is its place, children are in natural order and lookups agree. */
void check_consistent(const Tree& tree) {
  // Every check compares what a node says about itself with what the tree answers when asked by
  // key, so both access paths must agree after each change.
  std::vector<const Tree::Node*> pending{ tree.get_root() };
  while (!pending.empty()) {
    const Tree::Node* node = pending.back();
    pending.pop_back();
    const QString key = node->get_key();
    // For the root, key is the root's own key, which the_empty_key_names_the_root shows is the
    // empty string.
    QCOMPARE(tree.get_row_count(key), node->get_row_count());
    for (int row = 0; row < node->get_row_count(); ++row) {
      const Tree::Node* child = node->get_child(row);
      QCOMPARE(child->get_parent(), node);
      // A child's stored row must equal its current place. A row left stale after an insert or
      // removal above it fails here.
      QCOMPARE(child->get_row(), row);
      const QString child_key = child->get_key();
      QCOMPARE(tree.get_row_key(row, key), child_key);
      QCOMPARE(tree.get_index(child_key), row);
      QCOMPARE(tree.get_parent(child_key), key);
      // The internal key handed out for a key must be the address of the node itself.
      QCOMPARE(tree.get_internal_key(child_key), static_cast<const void*>(child));
      if (row > 0) {
        // A strict less-than, so two siblings whose components compare equal would fail as well.
        QVERIFY2(NaturalSort::less_than(node->get_child(row - 1)->get_component(), child->get_component()),
                 qPrintable(child_key));
      }
      pending.push_back(child);
    }
  }
}

}  // namespace

// Drives IndexedStringTree with "." as the separator. Each data-driven test builds a tree from
// keys written in describe()'s notation.
class TestIndexedStringTree : public QObject {
  Q_OBJECT

private slots:
  void adding_reports_the_first_new_row_data();
  void adding_reports_the_first_new_row();
  void removing_reports_the_rows_that_go_data();
  void removing_reports_the_rows_that_go();
  void the_empty_key_names_the_root();
  void rows_follow_natural_order_through_adds_and_removes();
  void deep_keys_are_handled_without_recursion();
};

// When nothing is created, the out-parameters must keep the sentinel values "unchanged" and -7
// that the test puts in them.
void TestIndexedStringTree::adding_reports_the_first_new_row_data() {
  QTest::addColumn<QStringList>("before");
  QTest::addColumn<QString>("key");  // Ends with "@" to add a reference.
  QTest::addColumn<bool>("created");
  QTest::addColumn<QString>("parent_key");
  QTest::addColumn<int>("index");
  QTest::addColumn<QStringList>("after");

  // Only the topmost new node is reported: "a" at row 0 under the root (key ""), not "a.b.c".
  QTest::newRow("whole chain") << QStringList() << "a.b.c" << true << "" << 0
                               << QStringList{ "a+", "a.b+", "a.b.c" };
  QTest::newRow("sibling") << QStringList{ "a.b.c" } << "a.b.d" << true << "a.b" << 1
                           << QStringList{ "a+", "a.b+", "a.b.c", "a.b.d" };
  // Natural order puts "9" before "10", so x.9 lands at row 0 and x.10 moves to row 1.
  QTest::newRow("numbers in natural order")
      << QStringList{ "x.10" } << "x.9" << true << "x" << 0 << QStringList{ "x+", "x.9", "x.10" };
  // m already exists, so the first new node is m.a. It sorts before m.z, so it takes row 0 of m.
  QTest::newRow("first new node under an existing one")
      << QStringList{ "m.z" } << "m.a.b.c" << true << "m" << 0
      << QStringList{ "m+", "m.a+", "m.a.b+", "m.a.b.c", "m.z" };
  // Turning an existing prefix into a key adds no row, so the call returns false and leaves both
  // out-parameters alone.
  QTest::newRow("key over a prefix") << QStringList{ "a.b.c" } << "a.b" << false << "unchanged" << -7
                                     << QStringList{ "a+", "a.b", "a.b.c" };
  QTest::newRow("reference over a prefix") << QStringList{ "a.b.c" } << "a.b@" << false << "unchanged" << -7
                                           << QStringList{ "a+", "a.b@", "a.b.c" };
  // add_key leaves an existing reference as a reference, while add_ref (next row) turns an
  // existing key into a reference.
  QTest::newRow("key over a reference")
      << QStringList{ "a@" } << "a" << false << "unchanged" << -7 << QStringList{ "a@" };
  QTest::newRow("reference over a key")
      << QStringList{ "a" } << "a@" << false << "unchanged" << -7 << QStringList{ "a@" };
  QTest::newRow("key again") << QStringList{ "a" } << "a" << false << "unchanged" << -7 << QStringList{ "a" };
  // "a..b" splits into "a", "" and "b", so the middle node's key is "a." with an empty component.
  QTest::newRow("empty component") << QStringList() << "a..b" << true << "" << 0
                                   << QStringList{ "a+", "a.+", "a..b" };
  // The expected order is "a2", "a10", "B", "b": digits compare as numbers and "B" sorts before
  // "b". The new "b" takes row 3.
  QTest::newRow("case and numbers, no locale")
      << QStringList{ "B", "a10", "a2" } << "b" << true << "" << 3 << QStringList{ "a2", "a10", "B", "b" };
}

void TestIndexedStringTree::adding_reports_the_first_new_row() {
  QFETCH(QStringList, before);
  QFETCH(QString, key);
  QFETCH(bool, created);
  QFETCH(QString, parent_key);
  QFETCH(int, index);
  QFETCH(QStringList, after);

  Tree tree(".");
  fill(tree, before);
  // Sentinels that show whether the call wrote its out-parameters.
  QString actual_parent_key = "unchanged";
  int actual_index = -7;
  const bool ref = key.endsWith('@');
  const bool result = ref ? tree.add_ref(key.chopped(1), actual_parent_key, actual_index)
                          : tree.add_key(key, actual_parent_key, actual_index);
  QCOMPARE(result, created);
  QCOMPARE(actual_parent_key, parent_key);
  QCOMPARE(actual_index, index);
  QCOMPARE(describe(tree), after);
  check_consistent(tree);
}

// can_remove reports the topmost node that a removal would drop, as its parent's key and its row.
// "result" is what remove_key or remove_ref returns.
void TestIndexedStringTree::removing_reports_the_rows_that_go_data() {
  QTest::addColumn<QStringList>("before");
  QTest::addColumn<QString>("operation");  // "key", "ref" or "ref kept"
  QTest::addColumn<QString>("key");
  QTest::addColumn<bool>("can_remove");
  QTest::addColumn<QString>("parent_key");
  QTest::addColumn<int>("index");
  QTest::addColumn<bool>("result");
  QTest::addColumn<QStringList>("after");

  // Removing the only key also drops the prefixes a and a.b that would be left empty, so the
  // reported node is "a" at row 0 of the root.
  QTest::newRow("whole chain") << QStringList{ "a.b.c" } << "key"
                               << "a.b.c" << true << "" << 0 << true << QStringList();
  // a still has a.d below it, so it stays a prefix, and the chain goes from a.b, at row 0 of a.
  QTest::newRow("up to a shared prefix") << QStringList{ "a.b.c", "a.d" } << "key"
                                         << "a.b.c" << true << "a" << 0 << true << QStringList{ "a+", "a.d" };
  // a is itself a key, so it stops the climb. Only a.b and a.b.c go.
  QTest::newRow("up to a key") << QStringList{ "a", "a.b.c" } << "key"
                               << "a.b.c" << true << "a" << 0 << true << QStringList{ "a" };
  // x.10 sits at row 1, between x.9 and x.11.
  QTest::newRow("later sibling") << QStringList{ "x.9", "x.10", "x.11" } << "key"
                                 << "x.10" << true << "x" << 1 << true << QStringList{ "x+", "x.9", "x.11" };
  // a keeps a.b as a child and only turns into a prefix. No row goes, so can_remove is false, but
  // the removal still succeeds.
  QTest::newRow("key with children becomes a prefix")
      << QStringList{ "a", "a.b" } << "key"
      << "a" << false << "unchanged" << -7 << true << QStringList{ "a+", "a.b" };
  // can_remove_ref takes no keep flag, so it reports what a plain removal would drop even though
  // the kept removal leaves every node in place.
  QTest::newRow("childless reference kept as a key")
      << QStringList{ "a.b@" } << "ref kept"
      << "a.b" << true << "" << 0 << true << QStringList{ "a+", "a.b" };
  // a sorts before k, so the dropped chain starts at "a", at row 0 of the root.
  QTest::newRow("childless reference") << QStringList{ "k", "a.b@" } << "ref"
                                       << "a.b" << true << "" << 0 << true << QStringList{ "k" };
  QTest::newRow("reference with children kept")
      << QStringList{ "a@", "a.b" } << "ref kept"
      << "a" << false << "unchanged" << -7 << true << QStringList{ "a", "a.b" };
  // Without the keep flag, a reference with children becomes a prefix rather than a key.
  QTest::newRow("reference with children")
      << QStringList{ "a@", "a.b" } << "ref"
      << "a" << false << "unchanged" << -7 << true << QStringList{ "a+", "a.b" };
  // remove_ref on a plain key changes nothing yet is expected to return true.
  QTest::newRow("key of another kind") << QStringList{ "a" } << "ref"
                                       << "a" << false << "unchanged" << -7 << true << QStringList{ "a" };
  QTest::newRow("reference of another kind")
      << QStringList{ "a@" } << "key"
      << "a" << false << "unchanged" << -7 << true << QStringList{ "a@" };
  // A prefix is not a key, so remove_key changes nothing, and the call is still expected to return
  // true.
  QTest::newRow("prefix") << QStringList{ "a.b" } << "key"
                          << "a" << false << "unchanged" << -7 << true << QStringList{ "a+", "a.b" };
  // An unknown key is the only removal expected to return false, apart from the empty key below.
  QTest::newRow("unknown key") << QStringList{ "a" } << "key"
                               << "b" << false << "unchanged" << -7 << false << QStringList{ "a" };
  // The empty key names the root, which can never be removed.
  QTest::newRow("empty key") << QStringList{ "a" } << "ref"
                             << "" << false << "unchanged" << -7 << false << QStringList{ "a" };
}

void TestIndexedStringTree::removing_reports_the_rows_that_go() {
  QFETCH(QStringList, before);
  QFETCH(QString, operation);
  QFETCH(QString, key);
  QFETCH(bool, can_remove);
  QFETCH(QString, parent_key);
  QFETCH(int, index);
  QFETCH(bool, result);
  QFETCH(QStringList, after);

  Tree tree(".");
  fill(tree, before);
  QString actual_parent_key = "unchanged";
  int actual_index = -7;
  // Both "ref" and "ref kept" start with "ref". Only the keep flag passed to remove_ref differs.
  const bool ref = operation.startsWith("ref");
  const bool actual_can_remove = ref ? tree.can_remove_ref(key, actual_parent_key, actual_index)
                                     : tree.can_remove_key(key, actual_parent_key, actual_index);
  QCOMPARE(actual_can_remove, can_remove);
  QCOMPARE(actual_parent_key, parent_key);
  QCOMPARE(actual_index, index);
  const bool actual_result = ref ? tree.remove_ref(key, operation == "ref kept") : tree.remove_key(key);
  QCOMPARE(actual_result, result);
  QCOMPARE(describe(tree), after);
  check_consistent(tree);
}

// The root is reached through the empty key, yet key_exists reports false for it because it is not
// a key.
void TestIndexedStringTree::the_empty_key_names_the_root() {
  Tree tree(".");
  fill(tree, { "b.x", "a" });
  QVERIFY(!tree.key_exists(""));
  QVERIFY(tree.key_exists("b"));
  QVERIFY(!tree.key_exists("b.y"));
  QCOMPARE(tree.get_row_count(""), 2);
  // The root reports index 0 even though it has no parent.
  QCOMPARE(tree.get_index(""), 0);
  QCOMPARE(tree.get_internal_key(""), static_cast<const void*>(tree.get_root()));
  QVERIFY(!tree.has_parent(""));
  QVERIFY(tree.has_parent("a"));
  // A top-level key's parent is the empty string, which is the root.
  QCOMPARE(tree.get_parent("a"), QString());
  QCOMPARE(tree.get_parent("b.x"), QString("b"));
  QCOMPARE(tree.get_row_key(1, ""), QString("b"));

  // Unknown keys and rows out of range.
  QCOMPARE(tree.get_index("c"), -1);
  QCOMPARE(tree.get_row_count("c"), -1);
  QVERIFY(tree.get_internal_key("c") == nullptr);
  QCOMPARE(tree.get_row_key(2, ""), QString());
  QCOMPARE(tree.get_row_key(-1, "b"), QString());
  QCOMPARE(tree.get_row_key(0, "c"), QString());
  QCOMPARE(tree.get_parent("c"), QString());

  // After clear the root stays usable and has no rows.
  tree.clear();
  QCOMPARE(tree.get_row_count(""), 0);
  QVERIFY(!tree.key_exists("b.x"));
}

void TestIndexedStringTree::rows_follow_natural_order_through_adds_and_removes() {
  QStringList keys;
  // i % 7 only takes the values 0 to 6, so the "menu.sub" keys repeat. After removeDuplicates, 30
  // + 30 + 7 = 67 keys remain.
  for (int i = 1; i <= 30; ++i) {
    keys << QString("item%1").arg(i) << QString("menu.entry%1").arg(i) << QString("menu.sub%1.x").arg(i % 7);
  }
  keys.removeDuplicates();
  // A fixed seed makes the shuffle, and so the insertion order, the same on every run.
  std::mt19937 random(28);
  std::shuffle(keys.begin(), keys.end(), random);

  Tree tree(".");
  QStringList added;
  for (const QString& key : keys) {
    QString parent_key;
    int index = -1;
    QVERIFY(tree.add_key(key, parent_key, index));
    // The first new node is at the row reported, and every row after it moved down by one.
    const Tree::Node* parent = tree.get_node(parent_key);
    QVERIFY(parent != nullptr);
    // The reported node is the first one created, so its key is the added key or one of that key's
    // prefixes.
    QVERIFY(key.startsWith(parent->get_child(index)->get_key()));
    check_consistent(tree);
    added << key;
  }
  check_consistent(tree);
  // Natural order keeps item1 through item9 ahead of item10, so item10 lands at row 9 of the root.
  QCOMPARE(tree.get_row_key(0, ""), QString("item1"));
  QCOMPARE(tree.get_row_key(1, ""), QString("item2"));
  QCOMPARE(tree.get_row_key(9, ""), QString("item10"));

  // The same generator continues its sequence, so the removal order is also repeatable.
  std::shuffle(added.begin(), added.end(), random);
  for (int i = 0; i < added.size() / 2; ++i) {
    QString parent_key;
    int index = -1;
    if (tree.can_remove_key(added[i], parent_key, index)) {
      // When rows go, the parent loses exactly one row: the whole removed chain hangs under the
      // one reported node.
      const int rows_before = tree.get_row_count(parent_key);
      QVERIFY(tree.remove_key(added[i]));
      QCOMPARE(tree.get_row_count(parent_key), rows_before - 1);
    } else {
      QVERIFY(tree.remove_key(added[i]));
    }
  }
  check_consistent(tree);
  // The second half of the shuffled list was never removed, so every key in it must still be
  // found.
  for (int i = added.size() / 2; i < added.size(); ++i) {
    QVERIFY(tree.key_exists(added[i]));
  }
}

// The key has 200001 components, so the nodes form a chain 200001 levels deep. Adding, looking up,
// checking for removal and clearing must all get through it.
void TestIndexedStringTree::deep_keys_are_handled_without_recursion() {
  QString key = "a";
  for (int i = 0; i < 200000; ++i) {
    key += ".a";
  }
  Tree tree(".");
  QString parent_key;
  int index = -1;
  QVERIFY(tree.add_key(key, parent_key, index));
  // The first new node is the top "a", directly under the root.
  QCOMPARE(parent_key, QString());
  QCOMPARE(tree.get_index(key), 0);
  QCOMPARE(tree.get_node(key)->get_key(), key);
  QVERIFY(tree.can_remove_key(key, parent_key, index));
  QCOMPARE(parent_key, QString());
  QVERIFY(tree.add_key("b"));
  // clear has to free the whole deep chain as well as "b".
  tree.clear();
  QCOMPARE(tree.get_row_count(""), 0);
}

VELMORA_TEST_MAIN_CORE(TestIndexedStringTree)
#include "test_indexed_string_tree.moc"
