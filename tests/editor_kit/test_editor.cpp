/*
 * Exercises the Editor base class. try_command runs a QUndoCommand once and keeps it on the undo
 * stack only when it succeeds; a failing undo or redo cuts the history after a later event pass;
 * the tests also cover merging, titles taken from the file path, supported features, close
 * confirmation, visibility callbacks and how a tab's children are torn down. SetValueCommand
 * drives a shared Model whose counters show how often commands ran and which ones were deleted.
 * TestableEditor and FieldsEditor subclass Editor to record the hooks it calls. MessageBoxRecorder
 * and StderrCapture are created before the action under test, so the boxes shown and the text
 * printed can be compared afterwards.
 */
#include "support/test_support.h"

#include "core/editor_exception.h"
#include "core/quest.h"
#include "editor_kit/editor.h"

#include <velmora/debug.h>

#include <QAction>
#include <QLineEdit>
#include <QSignalSpy>
#include <QSpinBox>
#include <QUndoCommand>
#include <QUndoStack>
#include <QVBoxLayout>

#include <memory>
#include <stdexcept>

using namespace VelmoraEditor;
using TestSupport::MessageBoxRecorder;
using TestSupport::StderrCapture;

namespace {

/** What the commands of these tests change. */
struct Model {
  // Written by the commands; tests compare it to see which steps actually took effect.
  int value = 0;
  // Incremented before any failure is thrown, so failed runs are counted as well.
  int redo_calls = 0;
  // Incremented in each command's destructor; it shows whether a command was discarded rather than
  // kept on the stack.
  int deleted_commands = 0;
};

// Selects which exception throw_if raises; the three exception kinds are reported differently by
// the editor.
enum class Failure { NONE, EDITOR_EXCEPTION, ENGINE_ERROR, STD_EXCEPTION };

/** Sets the model's value; may fail on demand when run, undone or redone. */
class SetValueCommand : public QUndoCommand {
public:
  // before is read from the model at construction, so a command built after others have run undoes
  // to the value they left. The text "Set N" appears in the stack's undo text and in the error
  // messages. A merge_id of -1 means the command never merges.
  SetValueCommand(Model& model, int value, int merge_id = -1) :
      QUndoCommand(QString("Set %1").arg(value)),
      model(model),
      before(model.value),
      after(value),
      merge_id(merge_id) {}
  ~SetValueCommand() override { ++model.deleted_commands; }

  // The counter goes up before the possible throw, so a failing redo is counted but leaves the
  // value unchanged.
  void redo() override {
    ++model.redo_calls;
    throw_if(fail_on_redo);
    model.value = after;
  }
  void undo() override {
    throw_if(fail_on_undo);
    model.value = before;
  }
  // QUndoStack tries to merge only commands that have the same id, and never those whose id is -1.
  int id() const override { return merge_id; }
  bool mergeWith(const QUndoCommand* other) override {
    // Without a merge id, behaves like a command that does not merge at all.
    if (merge_id == -1 || other->id() != id()) {
      return false;
    }
    // The merged command keeps its own before and takes the other's after. For example, 0→9 merged
    // with 9→0 gives 0→0, which is marked obsolete so the stack drops it.
    after = static_cast<const SetValueCommand*>(other)->after;
    setObsolete(after == before);
    return true;
  }

  // Public so that a test can arm a failure after the command is already on the stack.
  Failure fail_on_redo = Failure::NONE;
  Failure fail_on_undo = Failure::NONE;

private:
  static void throw_if(Failure failure) {
    switch (failure) {
      case Failure::NONE:
        return;
      case Failure::EDITOR_EXCEPTION:
        throw EditorException("Value refused");
      case Failure::ENGINE_ERROR:
        throw Velmora::VelmoraFatal("Engine broke");
      case Failure::STD_EXCEPTION:
        throw std::runtime_error("Something broke");
    }
  }

  Model& model;
  int before;
  int after;
  int merge_id;
};

// Replaces the overridable hooks with counters and switches, so tests can observe when Editor
// calls them; save throws an EditorException when save_fails is set.
class TestableEditor : public Editor {
public:
  using Editor::Editor;

  bool can_copy() const override { return copy_available; }
  void save() override {
    ++save_calls;
    if (save_fails) {
      throw EditorException("Cannot save 'x'");
    }
  }
  void path_changed() override { ++path_changed_calls; }
  void editor_made_visible() override { ++made_visible_calls; }

  bool copy_available = false;
  bool save_fails = false;
  int save_calls = 0;
  int path_changed_calls = 0;
  int made_visible_calls = 0;
};

/**
 * \brief A tab in miniature whose fields and undo stack report into its own
 * class: a slot, a function with the tab as context, and what the tab's own
 * members hold.
 */
class FieldsEditor : public Editor {
public:
  // The connections use the tab itself as context and the lambdas capture this; the test at the
  // end checks that none of them fires once the tab is destroyed.
  FieldsEditor(Quest& quest, QStringList& heard) :
    Editor(quest, "/quest/data/maps/first.dat"),
    line_edit(new QLineEdit(this)),
    spin_box(new QSpinBox(this)),
    heard(heard) {
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(line_edit);
    layout->addWidget(spin_box);
    spin_box->setRange(0, 999);
    connect(line_edit, &QLineEdit::editingFinished, this, &FieldsEditor::line_edit_finished);
    connect(spin_box, &QSpinBox::editingFinished, this, [this] { record("spin box", spin_box->value()); });
    // Every clean-state change of the tab's undo stack is recorded as "tab clean 0" or "tab clean
    // 1".
    connect(&get_undo_stack(), &QUndoStack::cleanChanged, this, [this](bool clean) { record("clean", clean); });
  }

  void line_edit_finished() { record("line edit", line_edit->text().toInt()); }

  QLineEdit* line_edit;
  QSpinBox* spin_box;

private:
  // Builds each entry from the member owner_name and appends it to the test's list through the
  // reference.
  void record(const QString& what, int value) { heard << QString("%1 %2 %3").arg(owner_name, what).arg(value); }

  QStringList& heard;
  const QString owner_name = "tab";
};

}  // namespace

// Registers Failure with the meta-type system so it can be used as a QTest data column.
Q_DECLARE_METATYPE(Failure)

class TestEditor : public QObject {
  Q_OBJECT

private:
  // One Quest shared by every test; each editor gets its own path.
  Quest quest;

private slots:

  // In these rows, an EditorException becomes a message box with its text, while engine errors and
  // other exceptions are printed with a newline and show no box. Any failure means the command is
  // not kept.
  void try_command_data() {
    QTest::addColumn<Failure>("failure");
    QTest::addColumn<bool>("kept");
    QTest::addColumn<QStringList>("boxes");
    QTest::addColumn<QString>("printed");
    QTest::newRow("success") << Failure::NONE << true << QStringList() << QString();
    QTest::newRow("editor exception")
        << Failure::EDITOR_EXCEPTION << false << QStringList{"Value refused"} << QString();
    QTest::newRow("engine error") << Failure::ENGINE_ERROR << false << QStringList()
                                  << QString("Engine broke\n");
    QTest::newRow("other exception") << Failure::STD_EXCEPTION << false << QStringList()
                                     << QString("Something broke\n");
  }

  void try_command() {
    QFETCH(Failure, failure);
    QFETCH(bool, kept);
    QFETCH(QStringList, boxes);
    QFETCH(QString, printed);

    TestableEditor editor(quest, "/quest/data/maps/first.dat");
    QUndoStack& stack = editor.get_undo_stack();
    // Counts cleanChanged: a kept command makes the stack unclean once, and a discarded one
    // changes nothing.
    QSignalSpy clean_spy(&stack, &QUndoStack::cleanChanged);
    Model model;
    auto* command = new SetValueCommand(model, 5);
    command->fail_on_redo = failure;

    MessageBoxRecorder boxes_shown;
    StderrCapture capture;
    QCOMPARE(editor.try_command(command), kept);
    QCOMPARE(capture.text(), printed);
    QCOMPARE(boxes_shown.get_texts(), boxes);

    // Run exactly once, whatever the outcome; kept only on success.
    QCOMPARE(model.redo_calls, 1);
    QCOMPARE(stack.count(), kept ? 1 : 0);
    QCOMPARE(model.deleted_commands, kept ? 0 : 1);
    QCOMPARE(editor.has_unsaved_changes(), kept);
    QCOMPARE(clean_spy.count(), kept ? 1 : 0);
    QCOMPARE(model.value, kept ? 5 : 0);
  }

  // try_command has already run the command once, so the stack's first redo on push adds no run:
  // redo_calls is 1 after the push and 2 after the explicit stack.redo().
  void undo_and_redo() {
    TestableEditor editor(quest, "/quest/data/maps/first.dat");
    QUndoStack& stack = editor.get_undo_stack();
    Model model;
    QVERIFY(editor.try_command(new SetValueCommand(model, 5)));
    QCOMPARE(stack.undoText(), QString("Set 5"));
    // Undoing returns to the clean index, so there are no unsaved changes.
    editor.undo();
    QCOMPARE(model.value, 0);
    QVERIFY(!editor.has_unsaved_changes());
    stack.redo();
    QCOMPARE(model.value, 5);
    QCOMPARE(model.redo_calls, 2);  // Only the first redo through the stack was skipped.
    stack.undo();
    stack.redo();
    QCOMPARE(model.redo_calls, 3);
    QVERIFY(editor.has_unsaved_changes());
  }

  void merging() {
    TestableEditor editor(quest, "/quest/data/maps/first.dat");
    QUndoStack& stack = editor.get_undo_stack();
    Model model;

    // Same kind: one step.
    QVERIFY(editor.try_command(new SetValueCommand(model, 1, 7)));
    QVERIFY(editor.try_command(new SetValueCommand(model, 2, 7)));
    QCOMPARE(stack.count(), 1);
    QCOMPARE(model.value, 2);

    // Another kind, and a command that never merges: separate steps, though every wrapper has id 0.
    QVERIFY(editor.try_command(new SetValueCommand(model, 3, 8)));
    QVERIFY(editor.try_command(new SetValueCommand(model, 4)));
    QVERIFY(editor.try_command(new SetValueCommand(model, 5)));
    // One merged step with id 7, one with id 8 and two that never merge give 4.
    QCOMPARE(stack.count(), 4);

    // Undoes all four steps; the merged step undoes to its own before, 0.
    stack.setIndex(0);
    QCOMPARE(model.value, 0);

    // A merge that ends where it started leaves nothing to undo.
    stack.clear();
    model.value = 0;
    QVERIFY(editor.try_command(new SetValueCommand(model, 9, 7)));
    QVERIFY(editor.try_command(new SetValueCommand(model, 0, 7)));
    QCOMPARE(stack.count(), 0);
    QVERIFY(!editor.has_unsaved_changes());
  }

  // Each row fails 'Set 2' while undoing or while redoing. The printed prefix names the operation,
  // and the box starts with "Cannot undo" or "Cannot redo", the command text and the exception's
  // message.
  void failed_undo_or_redo_cuts_the_history_data() {
    QTest::addColumn<bool>("failing_undo");
    QTest::addColumn<Failure>("failure");
    QTest::addColumn<QString>("printed_prefix");
    QTest::addColumn<QString>("message");
    QTest::newRow("undo, editor exception") << true << Failure::EDITOR_EXCEPTION << "Error in undo(): "
                                            << "Cannot undo 'Set 2': Value refused";
    QTest::newRow("undo, engine error") << true << Failure::ENGINE_ERROR << "Error in undo(): "
                                        << "Cannot undo 'Set 2': Engine broke";
    QTest::newRow("redo, editor exception") << false << Failure::EDITOR_EXCEPTION << "Error in redo(): "
                                            << "Cannot redo 'Set 2': Value refused";
    QTest::newRow("redo, other exception") << false << Failure::STD_EXCEPTION << "Error in redo(): "
                                           << "Cannot redo 'Set 2': Something broke";
  }

  void failed_undo_or_redo_cuts_the_history() {
    QFETCH(bool, failing_undo);
    QFETCH(Failure, failure);
    QFETCH(QString, printed_prefix);
    QFETCH(QString, message);

    TestableEditor editor(quest, "/quest/data/maps/first.dat");
    QUndoStack& stack = editor.get_undo_stack();
    // The actions are created without a parent and owned by unique_ptr; their enabled state and
    // text show what the stack reports after the cut.
    std::unique_ptr<QAction> redo_action(stack.createRedoAction(nullptr));
    std::unique_ptr<QAction> undo_action(stack.createUndoAction(nullptr));
    Model model;
    QVERIFY(editor.try_command(new SetValueCommand(model, 1)));
    stack.setClean();  // Saved with the value 1.
    auto* second = new SetValueCommand(model, 2);
    QVERIFY(editor.try_command(second));
    QVERIFY(editor.try_command(new SetValueCommand(model, 3)));

    MessageBoxRecorder boxes;
    StderrCapture capture;
    if (failing_undo) {
      // The first undo reverts Set 3 normally, so the armed failure hits Set 2 on the second undo.
      stack.undo();
      second->fail_on_undo = failure;
      stack.undo();  // Fails: the value stays 2, though the stack would be back at the saved index.
    } else {
      // Moves back to index 1 by undoing Set 3 and Set 2, so the value is 1 before the failing
      // redo of Set 2.
      stack.setIndex(1);
      second->fail_on_redo = failure;
      stack.redo();  // Fails: the value stays 1.
    }
    QVERIFY(capture.text().startsWith(printed_prefix));
    // The checks below follow an event pass, so any cut of the history queued by the failure has
    // been applied by then.
    QCoreApplication::processEvents();

    // The failed command and the one after it are gone; what came before stays.
    QCOMPARE(stack.count(), 1);
    QCOMPARE(stack.index(), 1);
    QVERIFY(!stack.canRedo());
    QVERIFY(!redo_action->isEnabled());
    QVERIFY(undo_action->isEnabled());
    QCOMPARE(undo_action->text(), QString("Undo Set 1"));
    // The data matches no saved state any more.
    QVERIFY(editor.has_unsaved_changes());
    // One box per failure, with a critical icon.
    QCOMPARE(boxes.count(), 1);
    QVERIFY2(boxes.get_texts().first().startsWith(message), qPrintable(boxes.get_texts().first()));
    QCOMPARE(boxes.get_requests().first().icon, QMessageBox::Critical);

    // What remains still works.
    stack.undo();
    QCOMPARE(model.value, 0);
    QVERIFY(editor.has_unsaved_changes());
    stack.redo();
    QCOMPARE(model.value, 1);
    QVERIFY(editor.has_unsaved_changes());
    QCOMPARE(boxes.count(), 1);
  }

  // Moving from index 0 to 3 redoes Set 1, then fails on Set 2; the editor must stop there rather
  // than run Set 3.
  void failure_while_moving_several_steps() {
    TestableEditor editor(quest, "/quest/data/maps/first.dat");
    QUndoStack& stack = editor.get_undo_stack();
    Model model;
    QVERIFY(editor.try_command(new SetValueCommand(model, 1)));
    auto* second = new SetValueCommand(model, 2);
    QVERIFY(editor.try_command(second));
    QVERIFY(editor.try_command(new SetValueCommand(model, 3)));
    stack.setIndex(0);
    second->fail_on_redo = Failure::EDITOR_EXCEPTION;

    MessageBoxRecorder boxes;
    StderrCapture capture;
    stack.setIndex(3);
    capture.text();
    // The third step was not run on top of the failed second one.
    QCOMPARE(model.value, 1);
    QCoreApplication::processEvents();
    QCOMPARE(stack.count(), 1);
    QCOMPARE(stack.index(), 1);
    QCOMPARE(boxes.count(), 1);
  }

  // The undo fails inside the block and the editor is destroyed before events are processed, so
  // the deferred cut and its box must never happen.
  void editor_deleted_before_the_history_is_cut() {
    Model model;
    MessageBoxRecorder boxes;
    {
      TestableEditor editor(quest, "/quest/data/maps/first.dat");
      auto* command = new SetValueCommand(model, 1);
      QVERIFY(editor.try_command(command));
      command->fail_on_undo = Failure::STD_EXCEPTION;
      StderrCapture capture;
      editor.get_undo_stack().undo();
    }
    QCoreApplication::processEvents();
    QCOMPARE(boxes.count(), 0);
  }

  // The title is the text after the last slash, ignoring a trailing slash. The name without
  // extension drops the text from the last dot on, so "archive.tar.gz" gives "archive.tar", and a
  // name with no dot gives an empty string.
  void names_and_title_data() {
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("without_extension");
    QTest::newRow("plain") << "/q/data/maps/first.dat"
                           << "first.dat"
                           << "first";
    QTest::newRow("two dots") << "/q/data/archive.tar.gz"
                              << "archive.tar.gz"
                              << "archive.tar";
    QTest::newRow("no dot") << "/q/data/README"
                            << "README"
                            << "";
    QTest::newRow("trailing slash") << "/q/data/maps/"
                                    << "maps"
                                    << "";
  }

  void names_and_title() {
    QFETCH(QString, path);
    QFETCH(QString, title);
    QFETCH(QString, without_extension);
    TestableEditor editor(quest, path);
    QCOMPARE(editor.get_title(), title);
    QCOMPARE(editor.get_file_name(), title);
    QCOMPARE(editor.get_file_name_without_extension(), without_extension);
    // The default close message is built from the title.
    QCOMPARE(editor.get_close_confirm_message(),
             QString("File '%1' has been modified. Save changes?").arg(title));
    QVERIFY(editor.get_icon().isNull());
  }

  // The same path triggers no path_changed call, and a new path triggers exactly one. The title
  // follows the file name until set_title sets one explicitly; after that, path changes leave it
  // alone.
  void set_file_path() {
    TestableEditor editor(quest, "/q/data/maps/first.dat");
    editor.set_file_path("/q/data/maps/first.dat");
    QCOMPARE(editor.path_changed_calls, 0);
    editor.set_file_path("/q/data/maps/second.dat");
    QCOMPARE(editor.path_changed_calls, 1);
    QCOMPARE(editor.get_title(), QString("second.dat"));

    editor.set_title("Map second");
    editor.set_file_path("/q/data/maps/third.dat");
    QCOMPARE(editor.get_title(), QString("Map second"));
    QCOMPARE(editor.get_file_path(), QString("/q/data/maps/third.dat"));
  }

  // By default save is supported, and zoom and layers are not.
  void supported_features() {
    TestableEditor editor(quest, "/q/data/maps/first.dat");
    QVERIFY(editor.is_save_supported());
    QVERIFY(!editor.is_zoom_supported());
    QVERIFY(!editor.is_layer_supported());
    int min = 5;
    int max = 5;
    // A maximum below the minimum is stored as the empty range (0, -1), which counts as no layer
    // support.
    editor.set_layers_supported(2, 1);
    editor.get_layers_supported(min, max);
    QCOMPARE(min, 0);
    QCOMPARE(max, -1);
    QVERIFY(!editor.is_layer_supported());
    editor.set_layers_supported(-1, 2);
    editor.get_layers_supported(min, max);
    QCOMPARE(min, -1);
    QCOMPARE(max, 2);
    QVERIFY(editor.is_layer_supported());

    // Cut follows copy unless a subclass says otherwise.
    QVERIFY(!editor.can_cut());
    editor.copy_available = true;
    QVERIFY(editor.can_cut());
  }

  // Column boxes counts every box: the question, plus an error box when saving fails. Discarding
  // closes the editor but saves nothing, so the changes remain unsaved.
  void confirm_before_closing_data() {
    QTest::addColumn<bool>("modified");
    QTest::addColumn<QMessageBox::StandardButton>("answer");
    QTest::addColumn<bool>("save_fails");
    QTest::addColumn<bool>("closes");
    QTest::addColumn<int>("boxes");
    QTest::addColumn<bool>("still_modified");
    QTest::newRow("clean") << false << QMessageBox::Cancel << false << true << 0 << false;
    QTest::newRow("save") << true << QMessageBox::Save << false << true << 1 << false;
    QTest::newRow("save fails") << true << QMessageBox::Save << true << false << 2 << true;
    QTest::newRow("discard") << true << QMessageBox::Discard << false << true << 1 << true;
    QTest::newRow("cancel") << true << QMessageBox::Cancel << false << false << 1 << true;
  }

  void confirm_before_closing() {
    QFETCH(bool, modified);
    QFETCH(QMessageBox::StandardButton, answer);
    QFETCH(bool, save_fails);
    QFETCH(bool, closes);
    QFETCH(int, boxes);
    QFETCH(bool, still_modified);

    TestableEditor editor(quest, "/q/data/maps/first.dat");
    editor.set_close_confirm_message("Map 'first' has been modified. Save changes?");
    editor.save_fails = save_fails;
    Model model;
    if (modified) {
      QVERIFY(editor.try_command(new SetValueCommand(model, 1)));
    }
    MessageBoxRecorder recorder;
    // The queued answer is what the recorder returns for the question box.
    recorder.push_answer(answer);
    QCOMPARE(editor.confirm_before_closing(), closes);
    QCOMPARE(recorder.count(), boxes);
    if (boxes > 0) {
      const GuiTools::MessageBoxRequest& question = recorder.get_requests().first();
      QCOMPARE(question.title, QString("Save changes"));
      QCOMPARE(question.text, QString("Map 'first' has been modified. Save changes?"));
      QCOMPARE(question.default_button, QMessageBox::Save);
      QCOMPARE(question.buttons, QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel);
    }
    if (save_fails) {
      QCOMPARE(recorder.get_texts().last(), QString("Cannot save 'x'"));
    }
    QCOMPARE(editor.has_unsaved_changes(), still_modified);
  }

  // made_visible is called only when the application becomes active while the widget is shown; a
  // focus-in event triggers it as well.
  void becoming_visible() {
    TestableEditor editor(quest, "/q/data/maps/first.dat");
    editor.application_state_changed(Qt::ApplicationActive);
    QCOMPARE(editor.made_visible_calls, 0);  // Hidden.
    editor.show();
    editor.application_state_changed(Qt::ApplicationInactive);
    QCOMPARE(editor.made_visible_calls, 0);
    editor.application_state_changed(Qt::ApplicationActive);
    QCOMPARE(editor.made_visible_calls, 1);
    QFocusEvent focus_in(QEvent::FocusIn);
    QCoreApplication::sendEvent(&editor, &focus_in);
    QCOMPARE(editor.made_visible_calls, 2);
  }

  // The lambda is the test's own connection, made with this as context. After about_to_be_closed,
  // the undo that makes the stack clean again reaches it no more, so the count stays at 1.
  void about_to_be_closed_disconnects_clean_changes() {
    TestableEditor editor(quest, "/q/data/maps/first.dat");
    int clean_changes = 0;
    connect(&editor.get_undo_stack(), &QUndoStack::cleanChanged, this, [&]() { ++clean_changes; });
    Model model;
    QVERIFY(editor.try_command(new SetValueCommand(model, 1)));
    QCOMPARE(clean_changes, 1);
    editor.about_to_be_closed();
    editor.undo();
    QCOMPARE(clean_changes, 1);
  }

  // The base widget deletes a tab's children after the tab's own class is
  // gone: the focused field's end of editing, and the undo stack's last clean
  // state, must reach nothing of it; what others hear of the children stays.
  void a_destroyed_tab_hears_nothing_from_its_children_data() {
    // Covers a tab destroyed while either field has focus, with and without an unsaved change on
    // the undo stack.
    QTest::addColumn<bool>("in_spin_box");
    QTest::addColumn<bool>("unsaved");
    QTest::newRow("line edit") << false << false;
    QTest::newRow("spin box") << true << false;
    QTest::newRow("spin box, unsaved change") << true << true;
  }

  // The window must be active for focus and key clicks to reach the field. Ctrl+A selects the
  // existing text so that "12" replaces it, and Return finishes the edit, producing exactly one
  // record.
  void a_destroyed_tab_hears_nothing_from_its_children() {
    QFETCH(bool, in_spin_box);
    QFETCH(bool, unsaved);

    QStringList heard;
    auto editor = std::make_unique<FieldsEditor>(quest, heard);
    editor->show();
    editor->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(editor.get()));
    QWidget* field = in_spin_box ? static_cast<QWidget*>(editor->spin_box) : editor->line_edit;
    field->setFocus();
    QVERIFY(field->hasFocus());

    const QString name = in_spin_box ? "spin box" : "line edit";
    QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(field, "12");
    QTest::keyClick(field, Qt::Key_Return);
    QCOMPARE(heard, QStringList{"tab " + name + " 12"});

    Model model;
    if (unsaved) {
      // With an unsaved change, the stack is not clean when the tab is destroyed.
      QVERIFY(editor->try_command(new SetValueCommand(model, 1)));
    }
    heard.clear();
    int destroyed_children = 0;
    QObject outside;
    // Receivers outside the tab count the destruction of both children, showing that the
    // children's signals still reach others while the tab itself hears nothing.
    connect(field, &QObject::destroyed, &outside, [&destroyed_children] { ++destroyed_children; });
    connect(&editor->get_undo_stack(), &QObject::destroyed, &outside, [&destroyed_children] { ++destroyed_children; });

    // Still being typed, with the focus, when the tab goes.
    QTest::keyClicks(field, "3");
    QVERIFY(field->hasFocus());
    editor.reset();
    // Neither the end of editing nor the stack's last clean change reaches the tab's record, yet
    // both children report their destruction.
    QCOMPARE(heard, QStringList());
    QCOMPARE(destroyed_children, 2);
  }
};

VELMORA_TEST_MAIN(TestEditor)
#include "test_editor.moc"
