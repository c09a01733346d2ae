// Deferred changes of several files and the files they may leave unsaved.
#include "core/editor_exception.h"
#include "core/refactoring.h"
#include "support/test_support.h"

using namespace VelmoraEditor;

// Each slot checks one behaviour of Refactoring through its public methods: the set of paths that
// may stay unsaved, the action run by execute, copying, and exceptions from the action.
class TestRefactoring : public QObject {
  Q_OBJECT

private slots:
  void files_unsaved_allowed();
  void execute_runs_the_action_each_time();
  void copies_share_the_action();
  void errors_pass_through();
};

void TestRefactoring::files_unsaved_allowed() {
  // The action is never run in this slot, so only the unsaved-allowed set matters here.
  Refactoring refactoring([] { return QStringList(); });
  QVERIFY(refactoring.get_files_unsaved_allowed().isEmpty());
  QVERIFY(!refactoring.get_file_unsaved_allowed("/q/data/maps/first.dat"));

  refactoring.set_file_unsaved_allowed("/q/data/maps/first.dat", true);
  // Setting the same path twice must still leave a single entry.
  refactoring.set_file_unsaved_allowed("/q/data/maps/first.dat", true);
  QCOMPARE(refactoring.get_files_unsaved_allowed(), QSet<QString>{"/q/data/maps/first.dat"});
  QVERIFY(refactoring.get_file_unsaved_allowed("/q/data/maps/first.dat"));
  // Paths match exactly.
  QVERIFY(!refactoring.get_file_unsaved_allowed("/q/data/maps/First.dat"));
  QVERIFY(!refactoring.get_file_unsaved_allowed("/q/data/maps/first.dat/"));

  // Clearing a path that was never allowed changes nothing, so the size stays 1.
  refactoring.set_file_unsaved_allowed("/q/data/maps/other.dat", false);
  QCOMPARE(refactoring.get_files_unsaved_allowed().size(), 1);
  refactoring.set_file_unsaved_allowed("/q/data/maps/first.dat", false);
  QVERIFY(refactoring.get_files_unsaved_allowed().isEmpty());
}

void TestRefactoring::execute_runs_the_action_each_time() {
  int runs = 0;
  // runs is captured by reference, so each call to execute can be counted, and the second path
  // differs on each run: execute runs the action anew each time and returns what it returns, with
  // no result kept.
  const Refactoring refactoring([&runs] {
    ++runs;
    return QStringList{"/q/data/maps/a.dat", QString("/q/data/maps/run%1.dat").arg(runs)};
  });
  QCOMPARE(runs, 0);  // Building it changes nothing.
  QCOMPARE(refactoring.execute(), (QStringList{"/q/data/maps/a.dat", "/q/data/maps/run1.dat"}));
  QCOMPARE(refactoring.execute(), (QStringList{"/q/data/maps/a.dat", "/q/data/maps/run2.dat"}));
  QCOMPARE(runs, 2);

  const Refactoring nothing_changed([] { return QStringList(); });
  QVERIFY(nothing_changed.execute().isEmpty());
}

void TestRefactoring::copies_share_the_action() {
  // Refactorings travel in signals by value: a copy keeps the action and the set.
  QStringList written;
  Refactoring original([&written] {
    written << "/q/data/maps/b.dat";
    return written;
  });
  original.set_file_unsaved_allowed("/q/data/maps/b.dat", true);
  // The copy is taken while b.dat is allowed; clearing it on the original afterwards must leave
  // the copy's set as it was, and the copy still runs the same action.
  const Refactoring copy = original;
  original.set_file_unsaved_allowed("/q/data/maps/b.dat", false);

  QVERIFY(copy.get_file_unsaved_allowed("/q/data/maps/b.dat"));
  QCOMPARE(copy.execute(), QStringList{"/q/data/maps/b.dat"});
}

void TestRefactoring::errors_pass_through() {
  // The explicit return type gives this lambda the same QStringList result as the other actions,
  // although its body only throws.
  const Refactoring refactoring([]() -> QStringList { throw EditorException("Cannot write 'x.dat'"); });
  try {
    refactoring.execute();
    // Reached only if execute returned normally instead of letting the exception out.
    QFAIL("No exception");
  } catch (const EditorException& ex) {
    QCOMPARE(ex.get_message(), QString("Cannot write 'x.dat'"));
  }
}

VELMORA_TEST_MAIN_CORE(TestRefactoring)
#include "test_refactoring.moc"
