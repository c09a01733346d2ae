// The value-command template run through an editor's try_command, as every
// editor runs its commands: merging, obsolete steps and failed sets.
#include "support/test_support.h"

#include "core/editor_exception.h"
#include "core/quest.h"
#include "editor_kit/editor.h"
#include "editor_kit/value_command.h"

#include <QMap>
#include <QUndoStack>

using namespace VelmoraEditor;

namespace {

/** A model of numbers named by stable ids; "locked" refuses negative numbers. */
class Numbers {
public:
  int get(const QString& id) const { return values.value(id); }
  void set(const QString& id, int value) {
    if (id == "locked" && value < 0) {
      throw EditorException("Refused");
    }
    values[id] = value;
  }
  int get_total() const { return total; }
  void set_total(const int& value) { total = value; }
  QStringList get_selection() const { return selection; }
  void set_selection(const QStringList& ids) { selection = ids; }

  QMap<QString, int> values{ { "a", 1 }, { "b", 2 }, { "locked", 3 } };
  int total = 10;
  QStringList selection;
};

using SetNumbersCommand = ValueCommand<Numbers, int, &Numbers::get, &Numbers::set, QString, 1>;
using SetOtherNumbersCommand = ValueCommand<Numbers, int, &Numbers::get, &Numbers::set, QString, 2>;
using SetNumbersUnmergedCommand = ValueCommand<Numbers, int, &Numbers::get, &Numbers::set, QString>;
using SetTotalCommand = ValueCommand<Numbers, int, &Numbers::get_total, &Numbers::set_total, WholeModel, 1>;
using SetSelectedNumbersCommand = ValueCommand<Numbers, int, &Numbers::get, &Numbers::set, QString, 1,
                                               &Numbers::get_selection, &Numbers::set_selection>;
using SetSelectedTotalCommand = ValueCommand<Numbers, int, &Numbers::get_total, &Numbers::set_total, WholeModel,
                                             -1, &Numbers::get_selection, &Numbers::set_selection>;

/**
 * \brief One change: "a,b=5" sets a and b to 5 with the command of id 1; a
 * suffix picks another kind: "#2" the id 2, "#none" a command that never
 * merges, "#other" the same id on another model, "#total" the model's total.
 */
QUndoCommand* make_command(const QString& step, Numbers& model, Numbers& other_model) {
  const QString kind = step.section('#', 1);
  const QString change = step.section('#', 0, 0);
  const QStringList targets = change.section('=', 0, 0).split(',');
  const int value = change.section('=', 1).toInt();
  if (kind == "2") {
    return new SetOtherNumbersCommand(model, targets, value, "Set");
  }
  if (kind == "none") {
    return new SetNumbersUnmergedCommand(model, targets, value, "Set");
  }
  if (kind == "other") {
    return new SetNumbersCommand(other_model, targets, value, "Set");
  }
  if (kind == "total") {
    return new SetTotalCommand(model, value, "Set total");
  }
  return new SetNumbersCommand(model, targets, value, "Set");
}

QString describe(const Numbers& model) {
  QStringList parts;
  for (auto it = model.values.cbegin(); it != model.values.cend(); ++it) {
    parts << it.key() + '=' + QString::number(it.value());
  }
  return parts.join(' ') + " total=" + QString::number(model.total);
}

}  // namespace

class TestValueCommand : public QObject {
  Q_OBJECT

private slots:
  void changes_data();
  void changes();
  void merging_stops_at_the_saved_state();
  void selection_comes_back_with_each_step();

private:
  Quest quest;
};

void TestValueCommand::changes_data() {
  QTest::addColumn<QStringList>("steps");
  QTest::addColumn<QString>("after");  // The model after the steps.
  QTest::addColumn<int>("count");      // The steps on the undo stack.
  QTest::addColumn<bool>("clean");     // Whether the stack is at its saved state.

  const auto row = [](const char* name, const QStringList& steps, const QString& after, int count,
                      bool clean) {
    QTest::newRow(name) << steps << after << count << clean;
  };
  const QString start = "a=1 b=2 locked=3 total=10";
  row("one change", { "a,b=5" }, "a=5 b=5 locked=3 total=10", 1, false);
  row("same targets merge", { "a,b=5", "a,b=6", "a,b=7" }, "a=7 b=7 locked=3 total=10", 1, false);
  row("back to the start leaves no step", { "a=5", "a=6", "a=1" }, start, 0, true);
  row("several targets back to the start", { "a,b=9", "a,b=2" }, "a=2 b=2 locked=3 total=10", 1, false);
  row("unchanged value leaves no step", { "b=2" }, start, 0, true);
  row("another id does not merge", { "a=5", "a=6#2" }, "a=6 b=2 locked=3 total=10", 2, false);
  row("another target does not merge", { "a=5", "b=6" }, "a=5 b=6 locked=3 total=10", 2, false);
  row("more targets do not merge", { "a=5", "a,b=6" }, "a=6 b=6 locked=3 total=10", 2, false);
  row("another model does not merge", { "a=5", "a=6#other" }, "a=5 b=2 locked=3 total=10", 2, false);
  row("no id never merges", { "a=5#none", "a=6#none" }, "a=6 b=2 locked=3 total=10", 2, false);
  row("whole model merges", { "=15#total", "=20#total", "=30#total" }, "a=1 b=2 locked=3 total=30", 1, false);
  row("failing set changes nothing", { "a=5", "b,locked=-1" }, "a=5 b=2 locked=3 total=10", 1, false);
  row("failing set does not merge", { "a,locked=5", "a,locked=-1" }, "a=5 b=2 locked=5 total=10", 1, false);
}

void TestValueCommand::changes() {
  QFETCH(QStringList, steps);
  QFETCH(QString, after);
  QFETCH(int, count);
  QFETCH(bool, clean);

  TestSupport::MessageBoxRecorder boxes;
  Numbers model;
  Numbers other_model;
  const QString start = describe(model);
  Editor editor(quest, "/quest/data/numbers.dat");
  for (const QString& step : std::as_const(steps)) {
    QUndoCommand* command = make_command(step, model, other_model);
    const bool refused = step.contains('-');
    QCOMPARE(editor.try_command(command), !refused);
  }
  QCOMPARE(describe(model), after);
  QCOMPARE(editor.get_undo_stack().count(), count);
  QCOMPARE(editor.get_undo_stack().isClean(), clean);
  // Only the refused sets showed their error.
  QCOMPARE(boxes.count(), int(steps.filter("-").size()));

  // Undoing every step comes back to the start; redoing them all gives the same model.
  while (editor.get_undo_stack().canUndo()) {
    editor.get_undo_stack().undo();
  }
  QCOMPARE(describe(model), start);
  while (editor.get_undo_stack().canRedo()) {
    editor.get_undo_stack().redo();
  }
  QCOMPARE(describe(model), after);
}

void TestValueCommand::merging_stops_at_the_saved_state() {
  // A step made after a save is a step of its own, so that undo can go back to the saved file.
  Numbers model;
  Numbers other_model;
  Editor editor(quest, "/quest/data/numbers.dat");
  QVERIFY(editor.try_command(make_command("a=5", model, other_model)));
  editor.get_undo_stack().setClean();
  QVERIFY(editor.try_command(make_command("a=6", model, other_model)));
  QCOMPARE(editor.get_undo_stack().count(), 2);
  editor.get_undo_stack().undo();
  QCOMPARE(model.get("a"), 5);
  QVERIFY(editor.get_undo_stack().isClean());
}

void TestValueCommand::selection_comes_back_with_each_step() {
  // Each step, undone or redone, selects what was selected when it was made,
  // whatever the user selected in between; a merged step keeps the first one's.
  Numbers model;
  Editor editor(quest, "/quest/data/numbers.dat");
  QUndoStack& stack = editor.get_undo_stack();
  model.selection = { "a" };
  QVERIFY(editor.try_command(new SetSelectedNumbersCommand(model, { "a" }, 5, "Set")));
  model.selection = { "a", "b" };
  QVERIFY(editor.try_command(new SetSelectedTotalCommand(model, 20, "Set total")));
  model.selection = { "b" };
  QVERIFY(editor.try_command(new SetSelectedNumbersCommand(model, { "b" }, 7, "Set")));
  model.selection = { "a" };
  QVERIFY(editor.try_command(new SetSelectedNumbersCommand(model, { "b" }, 8, "Set")));
  QCOMPARE(stack.count(), 3);
  QCOMPARE(describe(model), QString("a=5 b=8 locked=3 total=20"));

  const QList<QStringList> selections_after_undo = { { "b" }, { "a", "b" }, { "a" } };
  for (const QStringList& expected : selections_after_undo) {
    model.selection = { "locked" };
    stack.undo();
    QCOMPARE(model.selection, expected);
  }
  QCOMPARE(describe(model), QString("a=1 b=2 locked=3 total=10"));
  const QList<QStringList> selections_after_redo = { { "a" }, { "a", "b" }, { "b" } };
  for (const QStringList& expected : selections_after_redo) {
    model.selection.clear();
    stack.redo();
    QCOMPARE(model.selection, expected);
  }
  QCOMPARE(describe(model), QString("a=5 b=8 locked=3 total=20"));
}

VELMORA_TEST_MAIN(TestValueCommand)
#include "test_value_command.moc"
