// The sprite editor's undo commands, run as the editor runs them: each one,
// undone, gives back the sprite file byte for byte and, redone, the file of
// its first run. After each step the selection shows what changed: a changed
// direction, the changed animation (or the direction of it that is selected),
// the moved or restored row; a step that removes what it made leaves the
// selection that the model keeps.
#include "sprite_fixture.h"

#include "editor_kit/editor.h"
#include "sprite_editor/sprite_editor_commands.h"

#include <QUndoStack>

using namespace VelmoraEditor;
using namespace VelmoraEditor::SpriteEditorCommands;
using TestSupport::index_text;
using TestSupport::parse_index;

namespace {

/** The command of a table row, built on the model as the editor's request slots build it. */
QUndoCommand* make_command(const QString& name, SpriteModel& model) {
  const Index selection = model.get_selected_index();
  if (name == "create animation") {
    return new CreateAnimationCommand(model, "running", "hero.png");
  }
  if (name == "rename animation") {
    return new RenameAnimationCommand(model, selection, "a_walk");
  }
  if (name == "create direction") {
    return new CreateDirectionCommand(model, selection, QRect(16, 32, 16, 16), 2, 2);
  }
  if (name == "duplicate animation") {
    return new DuplicateAnimationCommand(model, selection);
  }
  if (name == "duplicate direction") {
    return new DuplicateDirectionCommand(model, selection, QPoint(0, 48));
  }
  if (name == "move direction up") {
    return new MoveUpDirectionCommand(model, selection);
  }
  if (name == "move direction down") {
    return new MoveDownDirectionCommand(model, selection);
  }
  if (name == "delete animation") {
    return new DeleteAnimationCommand(model, selection);
  }
  if (name == "delete direction") {
    return new DeleteDirectionCommand(model, selection);
  }
  if (name == "default animation") {
    return new SetDefaultAnimationCommand(model, "stopped", "Change default animation");
  }
  if (name == "source image") {
    return new SetAnimationSourceImageCommand(model, {selection}, "tileset", "Change source image");
  }
  if (name == "frame delay") {
    return new SetAnimationFrameDelayCommand(model, {selection}, 250, "Change frame delay");
  }
  if (name == "loop on frame") {
    return new SetAnimationLoopOnFrameCommand(model, {selection}, -1, "Change loop on frame");
  }
  if (name == "direction size") {
    return new SetDirectionSizeCommand(model, {selection}, QSize(24, 32), "Change direction size");
  }
  if (name == "direction position") {
    return new SetDirectionPositionCommand(model, {selection}, QPoint(8, 40), "Change direction position");
  }
  if (name == "direction origin") {
    return new SetDirectionOriginCommand(model, {selection}, QPoint(-3, 4), "Change direction origin");
  }
  if (name == "number of frames") {
    return new SetDirectionNumFramesCommand(model, {selection}, 5, "Change number of frames of direction");
  }
  if (name == "number of columns") {
    return new SetDirectionNumColumnsCommand(model, {selection}, 2, "Change number of columns of direction");
  }
  if (name == "frames and columns") {
    return new SetDirectionNumFramesColumnsCommand(model, {selection}, NumFramesColumns{6, 2},
                                                   "Change number of frames/columns of direction");
  }
  return nullptr;
}

}  // namespace

class TestSpriteEditorCommands : public QObject {
  Q_OBJECT

private slots:
  void undo_and_redo_data();
  void undo_and_redo();
  void failed_first_run_leaves_no_step();
  void deleted_default_animation_comes_back_as_default();
};

void TestSpriteEditorCommands::undo_and_redo_data() {
  QTest::addColumn<QString>("command");
  QTest::addColumn<QString>("default_animation");  // Before the command.
  QTest::addColumn<QString>("selection");          // When the command is made.
  QTest::addColumn<QString>("after");              // After its first run.
  // What the user selects before undo and before redo, and what each step then selects.
  QTest::addColumn<QString>("before_undo");
  QTest::addColumn<QString>("after_undo");
  QTest::addColumn<QString>("before_redo");
  QTest::addColumn<QString>("after_redo");
  // Text that the file holds only after redo; with a leading "-", only before.
  QTest::addColumn<QByteArray>("changed_text");

  const auto row = [](const char* tag, const char* command, const char* default_animation,
                      const char* selection, const char* after, const char* before_undo,
                      const char* after_undo, const char* before_redo, const char* after_redo,
                      const char* changed_text) {
    QTest::newRow(tag) << command << default_animation << selection << after << before_undo << after_undo
                       << before_redo << after_redo << QByteArray(changed_text);
  };
  const char* const walking_0 =
      "{ x = 0, y = 0, frame_width = 16, frame_height = 16, origin_x = 8, origin_y = 13, num_frames = 3, "
      "num_columns = 3 },\n    { x = 64";

  // Undoing a creation leaves what the model keeps: nothing once the new row goes, else the user's choice.
  row("create animation, undone while selected", "create animation", "walking", "walking 1", "running -1",
      "running -1", " -1", "stopped 0", "running -1", "name = \"running\"");
  row("create animation, undone from elsewhere", "create animation", "walking", "walking 1", "running -1",
      "stopped 0", "stopped 0", " -1", "running -1", "name = \"running\"");
  // A rename selects the animation's row, even when one of its directions was selected.
  row("rename animation from a direction", "rename animation", "walking", "walking 1", "a_walk -1",
      "stopped 0", "walking -1", "jumping -1", "a_walk -1", "name = \"a_walk\"");
  row("create direction", "create direction", "walking", "stopped -1", "stopped 1", "walking 2", "walking 2",
      "jumping -1", "stopped 1",
      "{ x = 16, y = 32, frame_width = 16, frame_height = 16, origin_x = 8, origin_y = 13, num_frames = 2, "
      "num_columns = 2 }");
  row("duplicate animation", "duplicate animation", "walking", "walking -1", "walking (copy) -1",
      "walking (copy) -1", " -1", "walking 2", "walking (copy) -1", "name = \"walking (copy)\"");
  row("duplicate direction", "duplicate direction", "walking", "walking 0", "walking 3", "stopped 0",
      "stopped 0", "jumping -1", "walking 3",
      "{ x = 0, y = 48, frame_width = 16, frame_height = 16, origin_x = 8, origin_y = 13, num_frames = 3, "
      "num_columns = 3 },\n  },");
  row("move direction up", "move direction up", "walking", "walking 2", "walking 1", "stopped 0", "walking 2",
      "jumping -1", "walking 1",
      "{ x = 64, y = 16, frame_width = 24, frame_height = 16, origin_x = 12, origin_y = 13, num_frames = 1, "
      "num_columns = 1 },\n    { x = 48");
  row("move direction down", "move direction down", "walking", "walking 0", "walking 1", "walking 1",
      "walking 0", "stopped -1", "walking 1", walking_0);
  // Redoing a deletion leaves the selection to the model; undoing it selects what comes back.
  row("delete animation (the default)", "delete animation", "walking", "walking -1", " -1", "stopped 0",
      "walking -1", "stopped 0", "stopped 0", "-name = \"walking\",\n  src_image");
  row("delete animation (another)", "delete animation", "walking", "stopped -1", " -1", " -1", "stopped -1",
      "walking 1", "walking 1", "-name = \"stopped\",\n  src_image");
  row("delete direction", "delete direction", "walking", "walking 1", "walking 1", "stopped 0", "walking 1",
      "stopped 0", "stopped 0", walking_0);
  // The default animation: the row of the new one, then of the old one, or nothing when there was none.
  row("default animation", "default animation", "walking", "stopped 0", "stopped -1", "stopped -1",
      "walking -1", "jumping -1", "stopped -1", "default_animation{\n  name = \"stopped\",");
  row("default animation, none before", "default animation", "", "stopped -1", "stopped -1", "stopped -1",
      " -1", "walking 0", "stopped -1", "default_animation{\n  name = \"stopped\",");
  // An animation's property: its row, unless one of its directions is selected, which stays.
  row("source image", "source image", "walking", "walking 2", "walking 2", "walking 2", "walking 2",
      "stopped 0", "walking -1", "src_image = \"tileset\",\n  frame_delay = 100,");
  row("frame delay", "frame delay", "walking", "walking 2", "walking 2", "stopped 0", "walking -1",
      "walking 0", "walking 0", "frame_delay = 250,");
  row("loop on frame", "loop on frame", "walking", "walking -1", "walking -1", "walking 1", "walking -1",
      "jumping -1", "walking -1", "frame_delay = 100,\n  frame_to_loop_on = -1,");
  // A direction's property: that direction, whatever is selected.
  row("direction size", "direction size", "walking", "walking 1", "walking 1", "walking 0", "walking 1",
      "stopped -1", "walking 1", "{ x = 48, y = 0, frame_width = 24, frame_height = 32,");
  row("direction position", "direction position", "walking", "walking 1", "walking 1", "stopped 0",
      "walking 1", " -1", "walking 1", "{ x = 8, y = 40, frame_width = 16,");
  row("direction origin", "direction origin", "walking", "walking 1", "walking 1", "walking -1", "walking 1",
      "walking 2", "walking 1", "frame_height = 16, origin_x = -3, origin_y = 4, num_frames = 2");
  row("number of frames", "number of frames", "walking", "walking 0", "walking 0", "jumping -1", "walking 0",
      "walking 1", "walking 0", "num_frames = 5, num_columns = 3 }");
  row("number of columns", "number of columns", "walking", "walking 0", "walking 0", "walking 0", "walking 0",
      "stopped 0", "walking 0", "num_frames = 3, num_columns = 2 }");
  row("frames and columns", "frames and columns", "walking", "walking 0", "walking 0", "stopped -1",
      "walking 0", " -1", "walking 0", "num_frames = 6, num_columns = 2 }");
}

void TestSpriteEditorCommands::undo_and_redo() {
  QFETCH(QString, command);
  QFETCH(QString, default_animation);
  QFETCH(QString, selection);
  QFETCH(QString, after);
  QFETCH(QString, before_undo);
  QFETCH(QString, after_undo);
  QFETCH(QString, before_redo);
  QFETCH(QString, after_redo);
  QFETCH(QByteArray, changed_text);
  const bool removed = changed_text.startsWith('-');
  const QByteArray changed = removed ? changed_text.mid(1) : changed_text;

  TestSupport::SpriteFixture fixture;
  std::unique_ptr<SpriteModel> model = fixture.load();
  model->set_default_animation_name(default_animation);
  Editor editor(*fixture.quest, fixture.quest->get_sprite_path("hero"));
  QUndoStack& stack = editor.get_undo_stack();
  model->set_selected_index(parse_index(selection));
  QCOMPARE(index_text(model->get_selected_index()), selection);
  const QByteArray before = fixture.saved_text(*model);
  QVERIFY2(before.contains(changed) == removed, before.constData());

  QUndoCommand* undo_command = make_command(command, *model);
  QVERIFY(undo_command != nullptr);
  QVERIFY(editor.try_command(undo_command));
  QCOMPARE(stack.count(), 1);
  const QByteArray done = fixture.saved_text(*model);
  QVERIFY2(done.contains(changed) != removed, done.constData());
  QCOMPARE(index_text(model->get_selected_index()), after);

  // Twice: each step selects by the same rule every time.
  for (int i = 0; i < 2; ++i) {
    model->set_selected_index(parse_index(before_undo));
    QCOMPARE(index_text(model->get_selected_index()), before_undo);
    stack.undo();
    QCOMPARE(fixture.saved_text(*model), before);
    QCOMPARE(index_text(model->get_selected_index()), after_undo);

    model->set_selected_index(parse_index(before_redo));
    QCOMPARE(index_text(model->get_selected_index()), before_redo);
    stack.redo();
    QCOMPARE(fixture.saved_text(*model), done);
    QCOMPARE(index_text(model->get_selected_index()), after_redo);
  }
  QCOMPARE(stack.count(), 1);
}

void TestSpriteEditorCommands::failed_first_run_leaves_no_step() {
  // The model refuses; the error is shown and the history and the file stay as they were.
  TestSupport::SpriteFixture fixture;
  std::unique_ptr<SpriteModel> model = fixture.load();
  Editor editor(*fixture.quest, fixture.quest->get_sprite_path("hero"));
  model->set_selected_index(SpriteModel::Index("walking"));
  QVERIFY(editor.try_command(new DuplicateAnimationCommand(*model, model->get_selected_index())));
  model->set_selected_index(SpriteModel::Index("walking"));
  const QByteArray before = fixture.saved_text(*model);

  TestSupport::MessageBoxRecorder boxes;
  QVERIFY(!editor.try_command(new DuplicateAnimationCommand(*model, model->get_selected_index())));
  QVERIFY(!editor.try_command(new CreateAnimationCommand(*model, "stopped", QString())));
  QVERIFY(!editor.try_command(new RenameAnimationCommand(*model, SpriteModel::Index("walking"), "jumping")));
  QCOMPARE(boxes.get_texts(),
           QStringList({"Animation 'walking (copy)' already exists", "Animation 'stopped' already exists",
                        "Animation 'jumping' already exists"}));
  QCOMPARE(editor.get_undo_stack().count(), 1);
  QCOMPARE(fixture.saved_text(*model), before);
  QCOMPARE(index_text(model->get_selected_index()), QString("walking -1"));
}

void TestSpriteEditorCommands::deleted_default_animation_comes_back_as_default() {
  // Deleted, then another animation made the default: undoing both makes it the default again.
  TestSupport::SpriteFixture fixture;
  std::unique_ptr<SpriteModel> model = fixture.load();
  Editor editor(*fixture.quest, fixture.quest->get_sprite_path("hero"));
  const QByteArray before = fixture.saved_text(*model);
  model->set_selected_index(SpriteModel::Index("walking"));
  QVERIFY(editor.try_command(new DeleteAnimationCommand(*model, SpriteModel::Index("walking"))));
  model->set_selected_index(SpriteModel::Index("stopped"));
  QVERIFY(editor.try_command(new SetDefaultAnimationCommand(*model, "stopped", "Change default animation")));
  QCOMPARE(model->get_default_animation_name(), QString("stopped"));

  editor.get_undo_stack().undo();
  editor.get_undo_stack().undo();
  QCOMPARE(model->get_default_animation_name(), QString("walking"));
  QCOMPARE(model->get_animation_num_directions(SpriteModel::Index("walking")), 3);
  QCOMPARE(index_text(model->get_selected_index()), QString("walking -1"));
  QCOMPARE(fixture.saved_text(*model), before);
}

VELMORA_TEST_MAIN(TestSpriteEditorCommands)
#include "test_sprite_editor_commands.moc"
