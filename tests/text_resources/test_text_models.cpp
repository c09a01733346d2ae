// The dialogs and strings models: loading, the key tree's rows, operations by id and by
// prefix, comparison with another language; then what only one of them has.
#include "text_models_fixture.h"

#include "core/editor_exception.h"
#include "core/file_tools.h"

#include <QAbstractItemModelTester>
#include <QIcon>
#include <QSignalSpy>

using namespace VelmoraEditor;
using namespace VelmoraEditor::TextModelsFixture;

namespace {

/** The picture of a row, to compare with the one expected. */
QImage picture_of(const QVariant& decoration) {
  // Renders the row's decoration icon to a 16×16 image, so two icons are compared by their pixels
  // at one fixed size rather than as icon objects.
  return decoration.value<QIcon>().pixmap(16, 16).toImage();
}

// Loads the expected icon from the Qt resource path ":/images/<name>.svg" at the same 16×16 size
// as picture_of, so equal pictures give equal images. For example, "icon_dialog" reads
// ":/images/icon_dialog.svg".
QImage picture(const QString& name) {
  return QIcon(":/images/" + name + ".svg").pixmap(16, 16).toImage();
}

/** A model whose prefix operations fail at one step, after the steps before it were done. */
template <typename Model>
class FailingModel : public Model {
public:
  // Always opens the quest's "en" texts. failing_step counts from 1: with 3, the third call to any
  // of the three overridden entry operations throws.
  FailingModel(const Quest& quest, int failing_step) : Model(quest, "en"), failing_step(failing_step) {}

protected:
  // Each override counts the step before calling the base operation. The failing call therefore
  // changes nothing itself, while every earlier call has already been applied.
  void copy_entry(const QString& key, const QString& new_key) override {
    step();
    Model::copy_entry(key, new_key);
  }
  void rename_entry(const QString& key, const QString& new_key) override {
    step();
    Model::rename_entry(key, new_key);
  }
  void delete_entry(const QString& key) override {
    step();
    Model::delete_entry(key);
  }

private:
  // The pre-increment makes the first call count as 1. Only the call whose count equals
  // failing_step throws; later calls go on counting past it. A failing_step of 0 or less therefore
  // never throws.
  void step() {
    if (++steps == failing_step) {
      throw EditorException("Refused");
    }
  }

  // The 1-based number of the entry operation that throws "Refused".
  int failing_step;
  // How many entry operations have been attempted so far, the failing one included.
  int steps = 0;
};

/** Counts the rows that a model announces, and checks them with Qt's model tester. */
class RowWatch {
public:
  // Members are built in their declared order, so the tester attaches before the spies. The tester
  // checks the model's consistency on each of its signals and reports failures through QtTest. The
  // spies record argument lists: for rowsInserted and rowsRemoved, entry [0] is the parent index
  // and entry [1] is the first row.
  explicit RowWatch(QAbstractItemModel& model) :
    tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest),
    inserted(&model, &QAbstractItemModel::rowsInserted),
    removed(&model, &QAbstractItemModel::rowsRemoved),
    changed(&model, &QAbstractItemModel::dataChanged) {}

  // Empties only the spies, so later counts cover just the next step; the tester keeps watching.
  void clear() {
    inserted.clear();
    removed.clear();
    changed.clear();
  }

  QAbstractItemModelTester tester;
  QSignalSpy inserted;
  QSignalSpy removed;
  QSignalSpy changed;
};

// Keys in the sorted order that keys(QString()) returns. "a" next to "ab" checks that a prefix
// stops at a dot and not in the middle of a segment. "s+(x[*" is made of characters that are
// special in regular expressions, so prefix matching must treat them literally for its rows to
// pass.
const QStringList segment_fixture = { "a", "a.b", "a.b.c", "ab", "ab.c", "b.x", "s+(x[*", "s+(x[*.y" };

}  // namespace

// Each slot ending in _data builds the table of rows that Qt Test feeds, through QFETCH, to the
// slot of the same name without that suffix.
class TestTextModels : public QObject {
  Q_OBJECT

private slots:
  void sample_quest_loads_and_saves_unchanged_data();
  void sample_quest_loads_and_saves_unchanged();
  void broken_files_are_refused_with_file_and_line_data();
  void broken_files_are_refused_with_file_and_line();
  void rows_follow_every_change_data();
  void rows_follow_every_change();
  void single_operations_check_their_keys_data();
  void single_operations_check_their_keys();
  void prefix_operations_act_on_whole_segments_data();
  void prefix_operations_act_on_whole_segments();
  void refused_prefix_operations_change_nothing_data();
  void refused_prefix_operations_change_nothing();
  void a_failed_step_undoes_the_steps_before_it_data();
  void a_failed_step_undoes_the_steps_before_it();
  void comparison_marks_missing_translations_data();
  void comparison_marks_missing_translations();
  void comparison_rows_come_and_go_data();
  void comparison_rows_come_and_go();
  void compared_file_that_fails_turns_comparison_off_data();
  void compared_file_that_fails_turns_comparison_off();
  void selection_is_kept_through_changes_data();
  void selection_is_kept_through_changes();
  void dialog_texts_and_properties();
  void string_columns_and_edits();
};

// Expected rows list the key tree in display order. Prefix rows such as "guide" and "menu" appear
// even when they are not keys of their own.
void TestTextModels::sample_quest_loads_and_saves_unchanged_data() {
  QTest::addColumn<QString>("kind");
  QTest::addColumn<QStringList>("rows");
  QTest::newRow("dialogs") << "dialogs"
                           << QStringList{ "guide", "guide.hint", "save", "save.question", "welcome" };
  QTest::newRow("strings") << "strings" << QStringList{ "map",          "map.first_map", "menu",
                                                        "menu.options", "menu.quit",     "menu.start" };
}

void TestTextModels::sample_quest_loads_and_saves_unchanged() {
  QFETCH(QString, kind);
  QFETCH(QStringList, rows);

  // Reads the sample quest shipped with the editor's assets.
  const QString sample =
      FileTools::get_assets_path() + "/initial_quest/data/languages/en/text/" + kind + ".dat";
  const QByteArray original = TestSupport::read_file(sample);
  // Stops an absent asset from passing by comparing an empty file with an empty file.
  QVERIFY(!original.isEmpty());
  Fixture fixture;
  // Works on a copy in the fixture's quest, so the saves below never touch the asset.
  TestSupport::write_file(fixture.path(kind, "en"), original);

  std::unique_ptr<Subject> subject = fixture.open(kind);
  QCOMPARE(rows_of(*subject), rows);
  if (is_dialogs(kind)) {
    // A dialog's text keeps its embedded and trailing newlines exactly as read.
    QCOMPARE(subject->content("guide.hint"), QString("Follow the path to the south\nand mind the water.\n"));
  } else {
    QCOMPARE(subject->content("menu.quit"), QString("Quit"));
  }

  // A change and its reverse leave the file as it was, byte for byte.
  subject->create("zz.new", "Line one\n  line two with \"quotes\", a \\ and \xc3\xa9  \n");
  // Saving once with the extra entry makes the writer escape quotes, a backslash, a non-ASCII
  // character and edge spaces. The second save must then reproduce the sample exactly.
  subject->save();
  subject->remove("zz.new");
  subject->save();
  QCOMPARE(TestSupport::read_file(fixture.path(kind, "en")), original);
}

void TestTextModels::broken_files_are_refused_with_file_and_line_data() {
  QTest::addColumn<QString>("kind");
  QTest::addColumn<QByteArray>("content");
  QTest::addColumn<QString>("reason");
  QTest::newRow("dialogs: duplicate")
      << "dialogs" << QByteArray("dialog{ id = 'a' }\n\ndialog{ id = 'a' }\n") << ":3: Duplicate dialog 'a'";
  QTest::newRow("dialogs: id ending with a dot")
      << "dialogs" << QByteArray("dialog{ id = 'a.' }\n") << ":1: Invalid id 'a.'";
  QTest::newRow("dialogs: code") << "dialogs" << QByteArray("dialog{ id = 'a', text = io.read() }\n")
                                 << ":1: attempt to index global 'io'";
  QTest::newRow("strings: value not text")
      << "strings" << QByteArray("\ntext{ key = 'a', value = {} }\n") << ":2: Bad field 'value' in text";
  QTest::newRow("strings: hidden byte") << "strings" << QByteArray("text{ key = 'a\\255', value = 'x' }\n")
                                        << ":1: Invalid key in text (UTF-8 text expected)";
}

// Only the first line of the message is fixed: it names the file, and the reason with its line may
// follow anywhere after it.
void TestTextModels::broken_files_are_refused_with_file_and_line() {
  QFETCH(QString, kind);
  QFETCH(QByteArray, content);
  QFETCH(QString, reason);

  Fixture fixture;
  const QString path = fixture.path(kind, "en");
  TestSupport::write_file(path, content);
  const QString message = TestSupport::exception_message([&] { fixture.open(kind); });
  const QString opening =
      is_dialogs(kind) ? "Cannot open dialogs data file '%1'" : "Cannot open strings data file '%1'";
  // QVERIFY2 prints the whole message when the check fails.
  QVERIFY2(message.startsWith(QString(opening).arg(path) + "\n"), qPrintable(message));
  QVERIFY2(message.contains(reason), qPrintable(message));
}

// Both kinds as the only column; several later tests reuse this table by calling it.
void TestTextModels::rows_follow_every_change_data() {
  QTest::addColumn<QString>("kind");
  QTest::newRow("dialogs") << "dialogs";
  QTest::newRow("strings") << "strings";
}

void TestTextModels::rows_follow_every_change() {
  QFETCH(QString, kind);
  Fixture fixture;
  // "x.10" has no key "x", so an implicit prefix row "x" is shown above it.
  fixture.write_keys(kind, "en", { "a", "a.b", "x.10" });
  std::unique_ptr<Subject> subject = fixture.open(kind);
  // Created after opening, so only the changes below are counted.
  RowWatch watch(subject->model());
  QCOMPARE(rows_of(*subject), (QStringList{ "a", "a.b", "x", "x.10" }));

  // A whole new chain is one row at the top.
  subject->create("n.m.o", "");
  // The three new rows "n", "n.m" and "n.m.o" are announced by one insertion under the root. Its
  // first row is 1 because "n" sorts between "a" (row 0) and "x".
  QCOMPARE(watch.inserted.size(), 1);
  QCOMPARE(watch.inserted[0][0].value<QModelIndex>(), QModelIndex());
  QCOMPARE(watch.inserted[0][1].toInt(), 1);
  QCOMPARE(rows_of(*subject), (QStringList{ "a", "a.b", "n", "n.m", "n.m.o", "x", "x.10" }));

  // Numbers in natural order: x.9 goes before x.10.
  watch.clear();
  // Numeric segments compare as numbers: "9" sorts before "10", so x.9 becomes row 0 under "x". A
  // plain text order would put "10" first.
  subject->create("x.9", "");
  QCOMPARE(watch.inserted.size(), 1);
  QCOMPARE(subject->key_of(watch.inserted[0][0].value<QModelIndex>()), QString("x"));
  QCOMPARE(watch.inserted[0][1].toInt(), 0);

  // A key over an existing prefix keeps its row: only its data changes.
  watch.clear();
  // "n.m" already has a row as the prefix of "n.m.o"; making it a key emits dataChanged for that
  // row only.
  subject->create("n.m", "");
  QCOMPARE(watch.inserted.size(), 0);
  QCOMPARE(watch.changed.size(), 1);
  QCOMPARE(subject->key_of(watch.changed[0][0].value<QModelIndex>()), QString("n.m"));

  // Deleting a key with children keeps its row; deleting the last key of a chain removes the chain.
  watch.clear();
  // "a" still has "a.b" below it, so its row stays. Removing "a.b" then empties the chain, and row
  // 0 at the top level is removed in a single signal.
  subject->remove("a");
  QCOMPARE(watch.removed.size(), 0);
  QCOMPARE(watch.changed.size(), 1);
  subject->remove("a.b");
  QCOMPARE(watch.removed.size(), 1);
  QCOMPARE(watch.removed[0][1].toInt(), 0);
  QCOMPARE(rows_of(*subject), (QStringList{ "n", "n.m", "n.m.o", "x", "x.9", "x.10" }));

  // Renames and prefix operations, all announced row by row.
  QCOMPARE(subject->rename("x.9", "x.11"), QString("x.11"));
  // duplicate copies the keys under "n" ("n.m" and "n.m.o") to "copy". rename_prefix then moves
  // x.10 and x.11 to "y", and remove_prefix drops "n.m" with its child, which empties the "n"
  // chain.
  subject->duplicate("n", "copy");
  subject->rename_prefix("x", "y");
  subject->remove_prefix("n.m");
  QCOMPARE(rows_of(*subject), (QStringList{ "copy", "copy.m", "copy.m.o", "y", "y.10", "y.11" }));
  // The model tester records failures without leaving the test function, so this makes any failure
  // it reported end the test here.
  QVERIFY(!QTest::currentTestFailed());
}

// An empty message means the operation must succeed. The expected texts show the order of checks:
// a missing source is reported before a clashing target. A key such as "a..b" is accepted. "p",
// which is only a prefix, can be created but cannot be deleted. Renaming a key to itself succeeds
// even when the key does not exist.
void TestTextModels::single_operations_check_their_keys_data() {
  QTest::addColumn<QString>("kind");
  QTest::addColumn<QString>("operation");
  QTest::addColumn<QString>("key");
  QTest::addColumn<QString>("new_key");
  QTest::addColumn<QString>("message");

  // The same cases are added for both kinds; only the expected texts differ.
  for (const QString kind : { "dialogs", "strings" }) {
    const bool dialogs = is_dialogs(kind);
    const QString existing = dialogs ? "Dialog '%1' already exists" : "String '%1' already exists";
    const QString missing = dialogs ? "Dialog '%1' does not exist" : "String '%1' does not exist";
    const QString invalid = dialogs ? "Invalid dialog id: %1" : "Invalid string id: '%1'";
    const QString invalid_new = dialogs ? "Invalid dialog id: '%1'" : "Invalid string id: '%1'";
    // Returns the QTestData& of the new row, so its cells can be chained with <<. The row's name
    // carries the kind, e.g. "strings: rename".
    const auto row = [&kind](const char* name) -> QTestData& {
      return QTest::addRow("%s: %s", qPrintable(kind), name);
    };
    row("create empty") << kind << "create"
                        << ""
                        << "" << invalid.arg("");
    row("create leading dot") << kind << "create"
                              << ".a"
                              << "" << invalid.arg(".a");
    row("create trailing dot") << kind << "create"
                               << "a."
                               << "" << invalid.arg("a.");
    row("create existing") << kind << "create"
                           << "k"
                           << "" << existing.arg("k");
    row("create empty component") << kind << "create"
                                  << "a..b"
                                  << ""
                                  << "";
    row("create over a prefix") << kind << "create"
                                << "p"
                                << ""
                                << "";
    row("rename missing") << kind << "rename"
                          << "q"
                          << "r" << missing.arg("q");
    row("rename to existing") << kind << "rename"
                              << "k"
                              << "p.x" << existing.arg("p.x");
    row("rename missing to existing") << kind << "rename"
                                      << "q"
                                      << "k" << missing.arg("q");
    row("rename to invalid") << kind << "rename"
                             << "k"
                             << "k." << invalid_new.arg("k.");
    row("rename to itself") << kind << "rename"
                            << "q"
                            << "q"
                            << "";
    row("rename") << kind << "rename"
                  << "k"
                  << "p"
                  << "";
    row("delete missing") << kind << "delete"
                          << "p"
                          << "" << invalid.arg("p");
    row("delete") << kind << "delete"
                  << "k"
                  << ""
                  << "";
  }
}

void TestTextModels::single_operations_check_their_keys() {
  QFETCH(QString, kind);
  QFETCH(QString, operation);
  QFETCH(QString, key);
  QFETCH(QString, new_key);
  QFETCH(QString, message);

  Fixture fixture;
  // write_keys gives each key the content "text of <key>", which the rename check below relies on.
  fixture.write_keys(kind, "en", { "k", "p.x" });
  std::unique_ptr<Subject> subject = fixture.open(kind);
  const QStringList rows_before = rows_of(*subject);
  QSignalSpy rows_inserted(&subject->model(), &QAbstractItemModel::rowsInserted);
  QSignalSpy rows_removed(&subject->model(), &QAbstractItemModel::rowsRemoved);

  QString result;
  // exception_message returns the text of the exception thrown, or an empty string when nothing
  // was thrown.
  const QString actual = TestSupport::exception_message([&] {
    if (operation == "create") {
      subject->create(key, "new");
    } else if (operation == "rename") {
      result = subject->rename(key, new_key);
    } else {
      subject->remove(key);
    }
  });
  QCOMPARE(actual, message);
  // A refusal, or a rename to the same key, must leave the rows alone and emit no row signals.
  // result stays empty after a refusal and equals the key after a self-rename.
  if (!message.isEmpty() || key == new_key) {
    QCOMPARE(rows_of(*subject), rows_before);
    QCOMPARE(rows_inserted.size() + rows_removed.size(), 0);
    QCOMPARE(result, key == new_key ? key : QString());
    return;
  }
  if (operation == "create") {
    QVERIFY(subject->exists(key));
    QCOMPARE(subject->content(key), QString("new"));
  } else if (operation == "rename") {
    QCOMPARE(result, new_key);
    QVERIFY(!subject->exists(key));
    // The content follows the entry to its new key.
    QCOMPARE(subject->content(new_key), "text of " + key);
  } else {
    QVERIFY(!subject->exists(key));
  }
}

void TestTextModels::prefix_operations_act_on_whole_segments_data() {
  QTest::addColumn<QString>("kind");
  QTest::addColumn<QString>("operation");
  QTest::addColumn<QString>("prefix");
  QTest::addColumn<QString>("new_prefix");
  // For rename, each (old, new) pair returned is formatted as "old=new". For delete, remove_prefix
  // returns "key=content" strings. Duplicate returns nothing to compare.
  QTest::addColumn<QStringList>("result");  // Pairs as "old=new", or deleted keys as "key=content".
  QTest::addColumn<QStringList>("keys");

  for (const QString kind : { "dialogs", "strings" }) {
    const auto row = [&kind](const char* name) -> QTestData& {
      return QTest::addRow("%s: %s", qPrintable(kind), name);
    };
    // The sibling "ab" is never covered by the prefix "a".
    row("rename") << kind << "rename"
                  << "a"
                  << "c" << QStringList{ "a=c", "a.b=c.b", "a.b.c=c.b.c" }
                  << QStringList{ "ab", "ab.c", "b.x", "c", "c.b", "c.b.c", "s+(x[*", "s+(x[*.y" };
    row("rename inside") << kind << "rename"
                         << "a.b"
                         << "q" << QStringList{ "a.b=q", "a.b.c=q.c" }
                         << QStringList{ "a", "ab", "ab.c", "b.x", "q", "q.c", "s+(x[*", "s+(x[*.y" };
    row("rename below itself") << kind << "rename"
                               << "a"
                               << "a.z" << QStringList{ "a=a.z", "a.b=a.z.b", "a.b.c=a.z.b.c" }
                               << QStringList{ "a.z",  "a.z.b", "a.z.b.c", "ab",
                                               "ab.c", "b.x",   "s+(x[*",  "s+(x[*.y" };
    row("rename a prefix only") << kind << "rename"
                                << "b"
                                << "d"
                                << QStringList{ "b.x=d.x" } << QStringList{ "a",      "a.b",     "a.b.c",
                                                                            "ab",     "ab.c",    "d.x",
                                                                            "s+(x[*", "s+(x[*.y" };
    row("rename with pattern characters")
        << kind << "rename"
        << "s+(x[*"
        << "t" << QStringList{ "s+(x[*=t", "s+(x[*.y=t.y" }
        << QStringList{ "a", "a.b", "a.b.c", "ab", "ab.c", "b.x", "t", "t.y" };
    row("rename nothing") << kind << "rename"
                          << "zz"
                          << "c" << QStringList() << segment_fixture;
    row("rename from the root") << kind << "rename"
                                << ""
                                << "c" << QStringList() << segment_fixture;
    row("duplicate") << kind << "duplicate"
                     << "a"
                     << "a_copy" << QStringList()
                     << QStringList{ "a",  "a.b",  "a.b.c", "a_copy", "a_copy.b", "a_copy.b.c",
                                     "ab", "ab.c", "b.x",   "s+(x[*", "s+(x[*.y" };
    row("duplicate below itself") << kind << "duplicate"
                                  << "a.b"
                                  << "a.b.d" << QStringList()
                                  << QStringList{ "a",  "a.b",  "a.b.c", "a.b.d",  "a.b.d.c",
                                                  "ab", "ab.c", "b.x",   "s+(x[*", "s+(x[*.y" };
    row("delete") << kind << "delete"
                  << "a"
                  << "" << QStringList{ "a=text of a", "a.b=text of a.b", "a.b.c=text of a.b.c" }
                  << QStringList{ "ab", "ab.c", "b.x", "s+(x[*", "s+(x[*.y" };
    row("delete a leaf") << kind << "delete"
                         << "ab.c"
                         << "" << QStringList{ "ab.c=text of ab.c" }
                         << QStringList{ "a", "a.b", "a.b.c", "ab", "b.x", "s+(x[*", "s+(x[*.y" };
    row("delete from the root") << kind << "delete"
                                << ""
                                << "" << QStringList() << segment_fixture;
  }
}

// Each row starts from segment_fixture, with "text of <key>" as every content.
void TestTextModels::prefix_operations_act_on_whole_segments() {
  QFETCH(QString, kind);
  QFETCH(QString, operation);
  QFETCH(QString, prefix);
  QFETCH(QString, new_prefix);
  QFETCH(QStringList, result);
  QFETCH(QStringList, keys);

  Fixture fixture;
  fixture.write_keys(kind, "en", segment_fixture);
  std::unique_ptr<Subject> subject = fixture.open(kind);
  RowWatch watch(subject->model());
  // prefix_exists works on whole segments: "a" is a prefix, while "a.b.c.d" is deeper than any key
  // and "s+" is only part of a segment.
  QVERIFY(subject->model().prefix_exists("a"));
  QVERIFY(!subject->model().prefix_exists("a.b.c.d"));
  QVERIFY(!subject->model().prefix_exists("s+"));

  QStringList actual;
  // A sentinel: when no clash is found, can_rename_prefix and can_duplicate must leave the
  // out-parameter as it was.
  QString clash = "untouched";
  if (operation == "rename") {
    QVERIFY(subject->can_rename_prefix(prefix, new_prefix, clash));
    for (const auto& pair : subject->rename_prefix(prefix, new_prefix)) {
      actual << entry(pair);
    }
  } else if (operation == "duplicate") {
    QVERIFY(subject->can_duplicate(prefix, new_prefix, clash));
    subject->duplicate(prefix, new_prefix);
  } else {
    actual = subject->remove_prefix(prefix);
  }
  QCOMPARE(clash, QString("untouched"));
  QCOMPARE(actual, result);
  QCOMPARE(subject->keys(QString()), keys);
  if (operation == "duplicate") {
    // The copy of a prefix's own entry keeps its content, e.g. "a_copy" holds "text of a".
    QCOMPARE(subject->content(new_prefix), "text of " + prefix);
  }

  // What was deleted comes back whole when created again in the order given.
  if (operation == "delete") {
    // The "key=content" list from remove_prefix, given back in its order, recreates every deleted
    // key with its content, so the key list is again exactly segment_fixture.
    subject->restore(actual);
    QCOMPARE(subject->keys(QString()), segment_fixture);
  }
}

void TestTextModels::refused_prefix_operations_change_nothing_data() {
  QTest::addColumn<QString>("kind");
  QTest::addColumn<QString>("operation");
  QTest::addColumn<QString>("prefix");
  QTest::addColumn<QString>("new_prefix");
  // The clash column is the key that can_rename_prefix or can_duplicate reports; empty means it
  // reports no clash. For an invalid new prefix there is no clash, so the check passes and only
  // the operation itself throws the "Invalid ... id" message.
  QTest::addColumn<QString>("clash");
  QTest::addColumn<QString>("message");

  for (const QString kind : { "dialogs", "strings" }) {
    const bool dialogs = is_dialogs(kind);
    const QString existing = dialogs ? "Dialog '%1' already exists" : "String '%1' already exists";
    const QString invalid = dialogs ? "Invalid dialog id: %1" : "Invalid string id: '%1'";
    const QString invalid_new = dialogs ? "Invalid dialog id: '%1'" : "Invalid string id: '%1'";
    const auto row = [&kind](const char* name) -> QTestData& {
      return QTest::addRow("%s: %s", qPrintable(kind), name);
    };
    // a.x is concerned and b.x exists: the first clash in key order, not the prefix typed.
    row("rename onto a later key") << kind << "rename"
                                   << "a"
                                   << "b"
                                   << "b.x" << existing.arg("b.x");
    row("duplicate onto a later key") << kind << "duplicate"
                                      << "a"
                                      << "b"
                                      << "b.x" << existing.arg("b.x");
    row("rename below itself onto a key") << kind << "rename"
                                          << "a"
                                          << "a.x"
                                          << "a.x" << existing.arg("a.x");
    row("rename to a trailing dot") << kind << "rename"
                                    << "a"
                                    << "b."
                                    << "" << invalid_new.arg("b.");
    row("rename to nothing") << kind << "rename"
                             << "a"
                             << ""
                             << "" << invalid_new.arg("");
    row("duplicate to a leading dot") << kind << "duplicate"
                                      << "a"
                                      << ".c"
                                      << "" << invalid.arg(".c");
  }
}

void TestTextModels::refused_prefix_operations_change_nothing() {
  QFETCH(QString, kind);
  QFETCH(QString, operation);
  QFETCH(QString, prefix);
  QFETCH(QString, new_prefix);
  QFETCH(QString, clash);
  QFETCH(QString, message);

  Fixture fixture;
  fixture.write_keys(kind, "en", { "a", "a.x", "a.y", "b.x" });
  std::unique_ptr<Subject> subject = fixture.open(kind);
  // Selected before the spies exist, so only changes caused by the refused operation would be
  // seen.
  subject->select("a.y");
  RowWatch watch(subject->model());
  QSignalSpy selection_spy(&subject->model().get_selection_model(), &QItemSelectionModel::selectionChanged);

  QString actual_clash;
  const bool free = operation == "rename" ? subject->can_rename_prefix(prefix, new_prefix, actual_clash)
                                          : subject->can_duplicate(prefix, new_prefix, actual_clash);
  QCOMPARE(free, clash.isEmpty());
  QCOMPARE(actual_clash, clash);
  const QString actual = TestSupport::exception_message([&] {
    if (operation == "rename") {
      subject->rename_prefix(prefix, new_prefix);
    } else {
      subject->duplicate(prefix, new_prefix);
    }
  });
  QCOMPARE(actual, message);
  // A refusal must leave the keys, all row signals, the selection signal and the selected key
  // exactly as they were.
  QCOMPARE(subject->keys(QString()), (QStringList{ "a", "a.x", "a.y", "b.x" }));
  QCOMPARE(watch.inserted.size() + watch.removed.size() + watch.changed.size(), 0);
  QCOMPARE(selection_spy.size(), 0);
  QCOMPARE(subject->selected(), QString("a.y"));
}

// Two kinds times three operations gives six rows.
void TestTextModels::a_failed_step_undoes_the_steps_before_it_data() {
  QTest::addColumn<QString>("kind");
  QTest::addColumn<QString>("operation");
  for (const QString kind : { "dialogs", "strings" }) {
    for (const QString operation : { "rename", "duplicate", "delete" }) {
      QTest::addRow("%s: %s", qPrintable(kind), qPrintable(operation)) << kind << operation;
    }
  }
}

void TestTextModels::a_failed_step_undoes_the_steps_before_it() {
  QFETCH(QString, kind);
  QFETCH(QString, operation);

  Fixture fixture;
  // "a" and its three children give the prefix operations more than three entries to work through,
  // so the third step fails midway and "x" is outside the prefix.
  const QStringList keys = { "a", "a.b", "a.c", "a.d", "x" };
  fixture.write_keys(kind, "en", keys);
  std::unique_ptr<Subject> subject;
  if (is_dialogs(kind)) {
    // The subject is built from the failing subclass instead of through fixture.open. Step 3
    // throws after two entry operations have already been applied.
    subject = std::make_unique<SubjectOf<DialogsModel>>(
        std::make_unique<FailingModel<DialogsModel>>(*fixture.quest, 3));
  } else {
    subject = std::make_unique<SubjectOf<StringsModel>>(
        std::make_unique<FailingModel<StringsModel>>(*fixture.quest, 3));
  }
  const QStringList rows_before = rows_of(*subject);
  RowWatch watch(subject->model());

  const QString message = TestSupport::exception_message([&] {
    if (operation == "rename") {
      subject->rename_prefix("a", "n");
    } else if (operation == "duplicate") {
      subject->duplicate("a", "n");
    } else {
      subject->remove_prefix("a");
    }
  });
  QCOMPARE(message, QString("Refused"));
  // The two completed steps must have been undone: keys, contents and rows are as before, e.g.
  // "a.b" still holds "text of a.b".
  QCOMPARE(subject->keys(QString()), keys);
  QCOMPARE(subject->content("a.b"), QString("text of a.b"));
  QCOMPARE(rows_of(*subject), rows_before);
}

void TestTextModels::comparison_marks_missing_translations_data() {
  QTest::addColumn<QString>("kind");
  QTest::addColumn<QString>("key");
  // An empty picture means the key has no row until "fr" is compared.
  QTest::addColumn<QString>("picture");  // Without the compared language, then with it.
  QTest::addColumn<QString>("compared_picture");
  QTest::addColumn<bool>("missing");

  for (const QString kind : { "dialogs", "strings" }) {
    const QString one = is_dialogs(kind) ? "icon_dialog" : "icon_string";
    const QString many = is_dialogs(kind) ? "icon_dialogs" : "icon_strings";
    const auto row = [&kind](const char* name) -> QTestData& {
      return QTest::addRow("%s: %s", qPrintable(kind), name);
    };
    // "a" exists in both, but "a.z" exists only in "fr", so it is marked missing. "f" has children
    // only in "en", and extra own keys are never marked. "m.n" exists in both, but "m.n.o" only in
    // "fr", so the prefix row "m" is marked. "k" and "h" exist only through "fr" keys.
    row("own, something missing below") << kind << "a" << many << many + "_missing" << true;
    row("own with children") << kind << "f" << many << many << false;
    row("own") << kind << "a.b" << one << one << false;
    row("prefix, nothing missing") << kind << "d"
                                   << "icon_folder_open"
                                   << "icon_folder_open" << false;
    row("only compared") << kind << "a.z"
                         << "" << one + "_missing" << true;
    row("only compared, with children") << kind << "h"
                                        << "" << many + "_missing" << true;
    row("prefix, something missing") << kind << "k"
                                     << ""
                                     << "icon_folder_open_missing" << true;
    row("prefix over a missing key") << kind << "m"
                                     << "icon_folder_open"
                                     << "icon_folder_open_missing" << true;
  }
}

void TestTextModels::comparison_marks_missing_translations() {
  QFETCH(QString, kind);
  QFETCH(QString, key);
  QFETCH(QString, picture);
  QFETCH(QString, compared_picture);
  QFETCH(bool, missing);

  Fixture fixture;
  // "en" is the edited language and "fr" the one compared against it.
  fixture.write_keys(kind, "en", { "a", "a.b", "d.x", "f", "f.g", "m.n" });
  fixture.write_keys(kind, "fr", { "a", "a.b", "a.z", "d.x", "h", "h.i", "k.l", "m.n.o" });
  std::unique_ptr<Subject> subject = fixture.open(kind);
  KeyTreeModel& model = subject->model();

  // A row exists without comparison exactly when the key or a key below it is in "en".
  QCOMPARE(subject->index_of(key).isValid(), !picture.isEmpty());
  if (!picture.isEmpty()) {
    QCOMPARE(picture_of(model.data(subject->index_of(key), Qt::DecorationRole)), ::picture(picture));
  }
  // With no compared language nothing counts as missing.
  QVERIFY(!model.has_missing_translation(key));

  model.set_translation_id("fr");
  QCOMPARE(model.get_translation_id(), QString("fr"));
  QCOMPARE(picture_of(model.data(subject->index_of(key), Qt::DecorationRole)), ::picture(compared_picture));
  QCOMPARE(model.has_missing_translation(key), missing);
  // A row displays only its last segment: "a.b" shows "b", and a key without dots shows itself.
  QCOMPARE(model.data(subject->index_of(key), Qt::DisplayRole).toString(), key.section('.', -1));
}

void TestTextModels::comparison_rows_come_and_go_data() {
  rows_follow_every_change_data();
}

void TestTextModels::comparison_rows_come_and_go() {
  QFETCH(QString, kind);
  Fixture fixture;
  fixture.write_keys(kind, "en", { "a", "a.b", "c" });
  // "fr" adds rows "a.x", "a.x.y", "c.d" and "e", which "en" lacks.
  fixture.write_keys(kind, "fr", { "a", "a.x.y", "c.d", "e" });
  std::unique_ptr<Subject> subject = fixture.open(kind);
  RowWatch watch(subject->model());
  KeyTreeModel& model = subject->model();

  model.set_translation_id("fr");
  QCOMPARE(rows_of(*subject), (QStringList{ "a", "a.b", "a.x", "a.x.y", "c", "c.d", "e" }));
  QVERIFY(subject->translated_exists("a.x.y"));
  // translated_keys returns the compared language's keys under the prefix, the prefix itself
  // included.
  QCOMPARE(subject->translated_keys("a"), (QStringList{ "a", "a.x.y" }));

  // Setting the same language again reads nothing.
  TestSupport::write_file(fixture.path(kind, "fr"), "");
  model.set_translation_id("fr");
  QVERIFY(subject->translated_exists("e"));

  // Creating a key that only the compared language had inserts no row.
  watch.clear();
  // "e" already has a row from "fr", so creating it only changes that row's data.
  subject->create("e", "");
  QCOMPARE(watch.inserted.size(), 0);
  QCOMPARE(watch.changed.size(), 1);
  // Deleting a key that the compared language has keeps its row.
  subject->remove("a");
  QCOMPARE(watch.removed.size(), 0);
  QCOMPARE(rows_of(*subject), (QStringList{ "a", "a.b", "a.x", "a.x.y", "c", "c.d", "e" }));

  // Reloading reads the compared file again (now empty): its rows go, the own keys stay.
  model.reload_translation();
  QCOMPARE(model.get_translation_id(), QString("fr"));
  QCOMPARE(rows_of(*subject), (QStringList{ "a", "a.b", "c", "e" }));

  // Reloaded with content before clearing, so the rows below show that clear_translation drops the
  // compared rows even when there are some.
  fixture.write_keys(kind, "fr", { "a", "a.x.y", "c.d", "e" });
  model.reload_translation();
  model.clear_translation();
  QCOMPARE(model.get_translation_id(), QString());
  QCOMPARE(rows_of(*subject), (QStringList{ "a", "a.b", "c", "e" }));
  QVERIFY(!subject->translated_exists("e"));
  QVERIFY(!model.has_missing_translation("a"));
  QVERIFY(!QTest::currentTestFailed());
}

void TestTextModels::compared_file_that_fails_turns_comparison_off_data() {
  rows_follow_every_change_data();
}

void TestTextModels::compared_file_that_fails_turns_comparison_off() {
  QFETCH(QString, kind);
  Fixture fixture;
  fixture.write_keys(kind, "en", { "a" });
  fixture.write_keys(kind, "fr", { "b" });
  std::unique_ptr<Subject> subject = fixture.open(kind);
  RowWatch watch(subject->model());
  KeyTreeModel& model = subject->model();
  model.set_translation_id("fr");
  QCOMPARE(rows_of(*subject), (QStringList{ "a", "b" }));

  // No file was ever written for "xx", so opening it fails and the message names the file's path.
  const QString path = fixture.path(kind, "xx");
  const QString message = TestSupport::exception_message([&] { model.set_translation_id("xx"); });
  QVERIFY2(message.contains("data file '" + path + "'"), qPrintable(message));
  // A failed comparison turns comparison off completely. The "fr" rows shown before are gone as
  // well, leaving only the own key "a".
  QCOMPARE(model.get_translation_id(), QString());
  QCOMPARE(rows_of(*subject), QStringList{ "a" });

  // A broken compared file is refused the same way, with its line.
  TestSupport::write_file(fixture.path(kind, "fr"), "\nbroken{");
  const QString broken = TestSupport::exception_message([&] { model.set_translation_id("fr"); });
  QVERIFY2(broken.contains(fixture.path(kind, "fr") + ":2:"), qPrintable(broken));
  QCOMPARE(model.get_translation_id(), QString());
  QCOMPARE(rows_of(*subject), QStringList{ "a" });
  QVERIFY(!QTest::currentTestFailed());
}

void TestTextModels::selection_is_kept_through_changes_data() {
  rows_follow_every_change_data();
}

void TestTextModels::selection_is_kept_through_changes() {
  QFETCH(QString, kind);
  Fixture fixture;
  fixture.write_keys(kind, "en", { "a", "b.c", "b.d" });
  std::unique_ptr<Subject> subject = fixture.open(kind);
  KeyTreeModel& model = subject->model();
  QVERIFY(model.is_selection_empty());

  subject->select("b.d");
  QCOMPARE(subject->selected(), QString("b.d"));
  // A row is selected whole.
  QCOMPARE(model.get_selection_model().selectedIndexes().size(), model.columnCount());

  // Changes to other keys leave "b.d" selected.
  subject->create("b.a", "");
  subject->rename("a", "z");
  subject->remove("b.c");
  QCOMPARE(subject->selected(), QString("b.d"));

  // A selected key that goes leaves nothing selected.
  subject->rename("b.d", "y");
  QVERIFY(model.is_selection_empty());
  // Selecting a key with no row selects nothing.
  subject->select("nothing");
  QVERIFY(model.is_selection_empty());
  subject->select("b");
  model.clear_selection();
  QCOMPARE(subject->selected(), QString());
}

void TestTextModels::dialog_texts_and_properties() {
  Fixture fixture;
  fixture.write_keys("dialogs", "en", { "a" });
  // Written by hand so that "fr" holds an icon property with a non-ASCII value next to its text.
  TestSupport::write_file(fixture.path("dialogs", "fr"),
                          "dialog{\n  id = \"a\",\n  icon = \"cl\xc3\xa9\",\n  text = \"Bonjour\",\n}\n\n");
  DialogsModel model(*fixture.quest, "en");
  QSignalSpy text_spy(&model, &DialogsModel::dialog_text_changed);
  QSignalSpy created_spy(&model, &DialogsModel::dialog_property_created);
  QSignalSpy changed_spy(&model, &DialogsModel::dialog_property_changed);
  QSignalSpy deleted_spy(&model, &DialogsModel::dialog_property_deleted);

  // "text of a" is already the dialog's text, so setting it emits nothing.
  model.set_dialog_text("a", "text of a");
  QCOMPARE(text_spy.size(), 0);
  model.set_dialog_text("a", "Two\nlines ");
  QCOMPARE(text_spy.size(), 1);
  QCOMPARE(model.get_dialog_text("a"), QString("Two\nlines "));

  // The first set creates the property, the identical repeat emits nothing, and the new value is
  // one change.
  model.set_dialog_property("a", "icon", "key");
  model.set_dialog_property("a", "icon", "key");
  model.set_dialog_property("a", "icon", "door");
  QCOMPARE(created_spy.size(), 1);
  QCOMPARE(changed_spy.size(), 1);
  QCOMPARE(model.get_dialog_properties("a"), (QMap<QString, QString>{ { "icon", "door" } }));
  QVERIFY(model.dialog_property_exists("a", "icon"));
  // A property that is not set reads as an empty string.
  QCOMPARE(model.get_dialog_property("a", "skip"), QString());
  // Deleting a property that does not exist emits nothing, so the single deletion counted is
  // "icon".
  model.delete_dialog_property("a", "skip");
  model.delete_dialog_property("a", "icon");
  QCOMPARE(deleted_spy.size(), 1);
  QVERIFY(!model.dialog_property_exists("a", "icon"));

  // Keys that the file could not hold, and dialogs that do not exist, are refused.
  QCOMPARE(TestSupport::exception_message([&] { model.set_dialog_property("a", "text", "x"); }),
           QString("Invalid dialog property key: 'text'"));
  // Editing a dialog that does not exist is refused with its id.
  QCOMPARE(TestSupport::exception_message([&] { model.set_dialog_text("b", "x"); }),
           QString("Dialog 'b' does not exist"));
  // One invalid property key refuses the whole creation, so dialog "b" is not created.
  QCOMPARE(TestSupport::exception_message([&] {
             model.create_dialog("b", "x", { { "two words", "y" } });
           }),
           QString("Invalid dialog property key: 'two words'"));
  QVERIFY(!model.dialog_exists("b"));

  model.create_dialog("b", "Text", { { "icon", "key" }, { "skip", "all" } });
  QCOMPARE(model.get_dialog_data("b").get_properties().size(), size_t(2));
  // Data for a missing dialog is returned empty rather than thrown.
  QCOMPARE(model.get_dialog_data("none").get_text(), std::string());

  model.set_translation_id("fr");
  QCOMPARE(model.get_translated_dialog_text("a"), QString("Bonjour"));
  QCOMPARE(model.get_translated_dialog_properties("a"), (QMap<QString, QString>{ { "icon", "cl\xc3\xa9" } }));
  QCOMPARE(model.get_translated_dialog_property("a", "icon"), QString("cl\xc3\xa9"));
  // "b" does not exist in "fr", so its translated text and property read as empty strings.
  QCOMPARE(model.get_translated_dialog_property("b", "icon"), QString());
  QCOMPARE(model.get_translated_dialog_text("b"), QString());
  // The dialogs model shows only the key column, unlike the three columns of strings.
  QCOMPARE(model.columnCount(), 1);
}

void TestTextModels::string_columns_and_edits() {
  Fixture fixture;
  // Entries are written with explicit contents; the second is a prefix of the first.
  fixture.write("strings", "en", { { "menu.quit", "Quit" }, { "menu", "Menu" } });
  fixture.write("strings", "fr", { { "menu.quit", "Quitter" }, { "menu.start", "Jouer" } });
  StringsModel model(*fixture.quest, "en");
  QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
  QSignalSpy header_spy(&model, &QAbstractItemModel::headerDataChanged);
  QSignalSpy changed_spy(&model, &QAbstractItemModel::dataChanged);
  QSignalSpy requested_spy(&model, &StringsModel::set_value_requested);
  QSignalSpy value_spy(&model, &StringsModel::string_value_changed);

  // Columns are 0 key, 1 value and 2 translation.
  QCOMPARE(model.columnCount(), 3);
  QCOMPARE(model.headerData(0, Qt::Horizontal).toString(), QString("Key"));
  // The header text is also given for the vertical orientation, where section 1 reads "Value".
  QCOMPARE(model.headerData(1, Qt::Vertical).toString(), QString("Value"));
  QCOMPARE(model.headerData(2, Qt::Horizontal).toString(), QString("Translation"));
  QVERIFY(!model.headerData(2, Qt::Horizontal, Qt::ToolTipRole).isValid());
  model.set_translation_id("fr");
  // The translation header names the compared language and is announced by one headerDataChanged.
  QCOMPARE(model.headerData(2, Qt::Horizontal).toString(), QString("Translation (fr)"));
  QCOMPARE(header_spy.size(), 1);

  // key_to_index takes a key and a column.
  const QModelIndex quit_value = model.key_to_index("menu.quit", 1);
  QCOMPARE(model.data(quit_value, Qt::DisplayRole).toString(), QString("Quit"));
  QCOMPARE(model.data(quit_value, Qt::EditRole).toString(), QString("Quit"));
  QCOMPARE(model.data(model.key_to_index("menu.quit", 2), Qt::DisplayRole).toString(), QString("Quitter"));
  // The compared text is shown in column 2 but offers no edit value.
  QVERIFY(!model.data(model.key_to_index("menu.quit", 2), Qt::EditRole).isValid());
  // A key that only the compared language has: an empty, editable value cell.
  const QModelIndex start_value = model.key_to_index("menu.start", 1);
  // "menu.start" exists only in "fr": its value cell is empty but still editable, while its key
  // and translation cells are not.
  QVERIFY(!model.data(start_value, Qt::DisplayRole).isValid());
  QCOMPARE(model.data(model.key_to_index("menu.start", 2), Qt::DisplayRole).toString(), QString("Jouer"));
  QVERIFY(model.flags(start_value).testFlag(Qt::ItemIsEditable));
  QVERIFY(!model.flags(model.key_to_index("menu.start", 0)).testFlag(Qt::ItemIsEditable));
  QVERIFY(!model.flags(model.key_to_index("menu.start", 2)).testFlag(Qt::ItemIsEditable));
  // Every cell's parent index is in column 0, the column that holds the key tree.
  QCOMPARE(model.parent(start_value).column(), 0);

  // An edit is a request: the model itself does not change.
  QVERIFY(model.setData(start_value, "Commencer", Qt::EditRole));
  QCOMPARE(requested_spy.size(), 1);
  QCOMPARE(requested_spy[0][0].toString(), QString("menu.start"));
  QCOMPARE(requested_spy[0][1].toString(), QString("Commencer"));
  QVERIFY(!model.string_exists("menu.start"));
  QVERIFY(!model.setData(start_value, "x", Qt::DisplayRole));
  QVERIFY(!model.setData(model.key_to_index("menu.start", 0), "x", Qt::EditRole));
  QVERIFY(!model.setData(model.key_to_index("menu.start", 2), "x", Qt::EditRole));

  // A new value announces its one cell; the same value announces nothing.
  changed_spy.clear();
  // Setting the current value emits neither dataChanged nor string_value_changed.
  model.set_string("menu.quit", "Quit");
  QCOMPARE(changed_spy.size() + value_spy.size(), 0);
  model.set_string("menu.quit", "Exit");
  QCOMPARE(value_spy.size(), 1);
  QCOMPARE(changed_spy.size(), 1);
  // Only the value cell of "menu.quit" is announced: the range starts and ends at it.
  QCOMPARE(changed_spy[0][0].value<QModelIndex>(), quit_value);
  QCOMPARE(changed_spy[0][1].value<QModelIndex>(), quit_value);
  // set_string edits only existing keys; a key known only from "fr" is refused.
  QCOMPARE(TestSupport::exception_message([&] { model.set_string("menu.start", "x"); }),
           QString("String 'menu.start' does not exist"));

  // A key created over a row that stays announces its whole row.
  changed_spy.clear();
  // The row of "menu.start" already existed through "fr", so no row is inserted. One dataChanged
  // covers the whole row, from column 0 to column 2.
  model.create_string("menu.start", "Start");
  QCOMPARE(changed_spy.size(), 1);
  QCOMPARE(changed_spy[0][0].value<QModelIndex>(), model.key_to_index("menu.start", 0));
  QCOMPARE(changed_spy[0][1].value<QModelIndex>(), model.key_to_index("menu.start", 2));

  // Clearing the comparison emits a second header change and empties the translation cells.
  model.clear_translation();
  QCOMPARE(model.headerData(2, Qt::Horizontal).toString(), QString("Translation"));
  QCOMPARE(header_spy.size(), 2);
  QVERIFY(!model.data(model.key_to_index("menu.quit", 2), Qt::DisplayRole).isValid());
}

VELMORA_TEST_MAIN(TestTextModels)
#include "test_text_models.moc"
