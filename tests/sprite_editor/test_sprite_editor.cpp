// The sprite editor tab: what it selects and enables when it opens, its
// fields and buttons changing the sprite through undo commands (or not, when
// nothing changes), the requests of its views, the refusals that put the
// stored values back, the description and the settings it reads.
#include "sprite_fixture.h"

#include "core/editor_settings.h"
#include "core/quest_database.h"
#include "editor_kit/pair_spin_box.h"
#include "shell/modal_dialog_answerer.h"
#include "sprite_editor/get_animation_name_dialog.h"
#include "sprite_editor/sprite_editor.h"
#include "sprite_editor/sprite_previewer.h"

#include <QCheckBox>
#include <QGraphicsView>
#include <QGroupBox>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QSettings>
#include <QSpinBox>
#include <QToolButton>
#include <QUndoStack>

using namespace VelmoraEditor;
using namespace VelmoraEditor::TestSupport;
using Index = SpriteModel::Index;

namespace {

// Keeps a sprite fixture and an editor opened on its "hero" sprite. Members are built in
// declaration order, so sprite comes before editor. The constructor's initializer can then use
// sprite.quest. Swapping the two fields would hand the editor a quest that is not built yet.
class EditorFixture {
public:
  EditorFixture() : editor(*sprite.quest, sprite.quest->get_sprite_path("hero")) {}

  // Finds a child of the editor by object name and type. A wrong name or type calls qFatal, which
  // aborts the whole run instead of letting a test use a null pointer.
  template <typename W>
  W* field(const char* name) {
    auto* widget = editor.findChild<W*>(name);
    if (widget == nullptr) {
      qFatal("No field %s", name);
    }
    return widget;
  }

  /** Types a value in a spin box and leaves it. */
  void enter(const char* name, int value) {
    auto* spin_box = field<QSpinBox>(name);
    // setValue only fires valueChanged. Emitting editingFinished as well plays a user leaving the
    // field, which is the signal these tests rely on to create commands.
    spin_box->setValue(value);
    emit spin_box->editingFinished();
  }

  /** The undo texts of the history. */
  QStringList history() {
    QStringList texts;
    // QUndoStack::count also counts undone commands until a new push drops them. So this list,
    // oldest first, can hold steps that have been undone.
    const QUndoStack& stack = editor.get_undo_stack();
    for (int i = 0; i < stack.count(); ++i) {
      texts << stack.text(i);
    }
    return texts;
  }

  // Gives the selection as index_text writes it: the animation name, a space, then the direction,
  // for example "walking 1", or " -1" when nothing is selected.
  QString selection() { return index_text(editor.get_model().get_selected_index()); }

  SpriteFixture sprite;
  SpriteEditor editor;
};

}  // namespace

// Each private slot is a Qt Test function. A slot ending in _data fills the table of rows that the
// slot of the same name runs once per row.
class TestSpriteEditor : public QObject {
  Q_OBJECT

private slots:
  void init();
  void opening_data();
  void opening();
  void not_a_sprite();
  void fields_make_commands_data();
  void fields_make_commands();
  void default_animation_box();
  void loop_on_frame_box();
  void buttons_follow_the_selection();
  void view_requests();
  void create_animation_with_the_default_image_data();
  void create_animation_with_the_default_image();
  void refused_command_leaves_no_step();
  void description();
  void automatic_grid();
  void stored_zooms_are_bounded_data();
  void stored_zooms_are_bounded();
  void save_and_refresh();
};

void TestSpriteEditor::init() {
  // init runs before every test function. Clearing the settings stops zoom or grid values written
  // by one test from reaching the next one.
  QSettings().clear();
}

void TestSpriteEditor::opening_data() {
  QTest::addColumn<QString>("default_animation");
  QTest::addColumn<QString>("selection");
  QTest::addColumn<bool>("animation_group");
  QTest::addColumn<bool>("direction_group");

  QTest::newRow("default with directions") << "walking" << "walking 0" << true << true;
  QTest::newRow("default without directions") << "jumping" << "jumping -1" << true << false;
  // With an empty default name, nothing is selected (" -1") and both property groups are disabled.
  // "jumping" has no directions, so only the animation group is enabled.
  QTest::newRow("no default") << "" << " -1" << false << false;
}

void TestSpriteEditor::opening() {
  QFETCH(QString, default_animation);
  QFETCH(QString, selection);
  QFETCH(bool, animation_group);
  QFETCH(bool, direction_group);

  SpriteFixture sprite;
  {
    std::unique_ptr<SpriteModel> model = sprite.load();
    model->set_default_animation_name(default_animation);
    model->save();
  }
  SpriteEditor editor(*sprite.quest, sprite.quest->get_sprite_path("hero"));
  QCOMPARE(editor.get_title(), QString("Sprite hero"));
  QCOMPARE(index_text(editor.get_model().get_selected_index()), selection);
  QCOMPARE(editor.findChild<QGroupBox*>("animation_properties_group_box")->isEnabled(), animation_group);
  QCOMPARE(editor.findChild<QGroupBox*>("direction_properties_group_box")->isEnabled(), direction_group);
  // Selecting the default animation on opening must not add an undo step.
  QVERIFY(editor.get_undo_stack().isClean());
  QVERIFY(editor.is_zoom_supported() && editor.is_grid_supported());
  // The settings were cleared by init, so this is the zoom used when nothing is stored.
  QCOMPARE(editor.get_view_settings().get_zoom(), 2.0);
}

void TestSpriteEditor::not_a_sprite() {
  SpriteFixture sprite;
  const QString path = sprite.quest->get_data_path() + "/sprites/other.dat";
  // An empty file under the sprites folder must make the editor's constructor throw. QFAIL is
  // reached only if it returns normally.
  write_file(path, "");
  try {
    SpriteEditor editor(*sprite.quest, path);
    QFAIL("No exception");
  } catch (const EditorException& ex) {
    QCOMPARE(ex.get_message(), QString("File '%1' is not a sprite").arg(path));
  }
}

void TestSpriteEditor::fields_make_commands_data() {
  QTest::addColumn<QString>("selection");
  QTest::addColumn<QString>("field");
  QTest::addColumn<int>("value");
  // Rows marked unchanged give the field the value it already shows. For example, the frame delay
  // of walking is already 100, so no command is pushed and the saved text stays the same.
  QTest::addColumn<QString>("text");  // The undo text, or empty for no command.
  QTest::addColumn<QByteArray>("saved");  // Text the saved sprite then holds.

  QTest::newRow("frame delay") << "walking 2" << "frame_delay_field" << 250 << "Change frame delay"
                               << QByteArray("frame_delay = 250,");
  QTest::newRow("frame delay unchanged") << "walking 2" << "frame_delay_field" << 100 << "" << QByteArray();
  // walking 0 has 3 frames in 3 columns. Setting 5 frames leaves the column count at 3.
  QTest::newRow("number of frames") << "walking 0" << "num_frames_field" << 5
                                    << "Change number of frames of direction"
                                    << QByteArray("num_frames = 5, num_columns = 3 }");
  QTest::newRow("number of columns") << "walking 0" << "num_columns_field" << 1
                                     << "Change number of columns of direction"
                                     << QByteArray("num_frames = 3, num_columns = 1 }");
  QTest::newRow("number of columns unchanged") << "walking 0" << "num_columns_field" << 3 << "" << QByteArray();
  // size_field is a pair box and the row sets its first value. The width becomes 24 while the
  // height stays 16.
  QTest::newRow("size") << "walking 1" << "size_field" << 24 << "Change direction size"
                        << QByteArray("{ x = 48, y = 0, frame_width = 24, frame_height = 16,");
  QTest::newRow("position") << "walking 1" << "position_field" << 8 << "Change direction position"
                            << QByteArray("{ x = 8, y = 0, frame_width = 16,");
  QTest::newRow("origin") << "walking 1" << "origin_field" << -4 << "Change direction origin"
                          << QByteArray("origin_x = -4, origin_y = 13, num_frames = 2");
  QTest::newRow("origin unchanged") << "walking 1" << "origin_field" << 8 << "" << QByteArray();
}

void TestSpriteEditor::fields_make_commands() {
  QFETCH(QString, selection);
  QFETCH(QString, field);
  QFETCH(int, value);
  QFETCH(QString, text);
  QFETCH(QByteArray, saved);

  EditorFixture fixture;
  fixture.editor.get_model().set_selected_index(parse_index(selection));
  const QByteArray before = fixture.sprite.saved_text(fixture.editor.get_model());
  const QByteArray name = field.toUtf8();
  // Pair boxes are driven through set_first_value and their own editing_finished signal. Any other
  // name is treated as a plain QSpinBox.
  if (auto* pair = fixture.editor.findChild<PairSpinBox*>(name)) {
    pair->set_first_value(value);
    emit pair->editing_finished();
  } else {
    fixture.enter(name.constData(), value);
  }

  QCOMPARE(fixture.history(), text.isEmpty() ? QStringList() : QStringList{ text });
  // A command on the selected item keeps that item selected.
  QCOMPARE(fixture.selection(), selection);
  const QByteArray after = fixture.sprite.saved_text(fixture.editor.get_model());
  if (text.isEmpty()) {
    QCOMPARE(after, before);
    return;
  }
  // QVERIFY2 prints the whole saved text if the expected fragment is missing.
  QVERIFY2(after.contains(saved), after.constData());
  fixture.editor.get_undo_stack().undo();
  // Undo must give back the saved text byte for byte.
  QCOMPARE(fixture.sprite.saved_text(fixture.editor.get_model()), before);
  // The field shows the model's value again.
  if (auto* pair = fixture.editor.findChild<PairSpinBox*>(name)) {
    // Each changed row's value differs from the stored one. So a field that shows something other
    // than the value just entered has been refreshed from the model by the undo.
    QVERIFY(pair->get_first_value() != value);
  } else {
    QVERIFY(fixture.field<QSpinBox>(name.constData())->value() != value);
  }
}

void TestSpriteEditor::default_animation_box() {
  EditorFixture fixture;
  auto* box = fixture.field<QCheckBox>("default_animation_value");
  QVERIFY(box->isChecked());
  // Unchecking the default: it stays checked and nothing is recorded.
  box->click();
  QVERIFY(box->isChecked());
  QCOMPARE(fixture.history(), QStringList());

  // "stopped" is not the default animation, so its box starts unchecked. Checking it makes one
  // command that moves the default to "stopped".
  fixture.editor.get_model().set_selected_index(Index("stopped"));
  QVERIFY(!box->isChecked());
  box->click();
  QVERIFY(box->isChecked());
  QCOMPARE(fixture.editor.get_model().get_default_animation_name(), QString("stopped"));
  QCOMPARE(fixture.history(), QStringList{ "Change default animation" });
}

void TestSpriteEditor::loop_on_frame_box() {
  EditorFixture fixture;
  auto* box = fixture.field<QCheckBox>("loop_on_frame_check_box");
  auto* field = fixture.field<QSpinBox>("loop_on_frame_field");
  SpriteModel& model = fixture.editor.get_model();
  // walking loops on frame 1.
  QVERIFY(box->isChecked() && field->isEnabled());
  QCOMPARE(field->value(), 1);

  // Unchecking stores -1 as the loop frame, disables the field and shows -1 in it.
  box->click();
  QCOMPARE(model.get_animation_loop_on_frame(Index("walking")), -1);
  QVERIFY(!field->isEnabled());
  QCOMPARE(field->value(), -1);
  // Checked while the field shows -1: loops on frame 0.
  box->click();
  QCOMPARE(model.get_animation_loop_on_frame(Index("walking")), 0);
  QVERIFY(field->isEnabled());
  // All three changes use the same text but stay three separate steps in the history.
  fixture.enter("loop_on_frame_field", 2);
  QCOMPARE(model.get_animation_loop_on_frame(Index("walking")), 2);
  QCOMPARE(fixture.history(),
           QStringList({ "Change loop on frame", "Change loop on frame", "Change loop on frame" }));

  // Another animation shows its own value, above the frames of the previous selection.
  model.set_animation_loop_on_frame(Index("walking"), 2);
  model.set_selected_index(Index("stopped", 0));
  QCOMPARE(field->value(), -1);
  model.set_selected_index(Index("walking", 1));
  QCOMPARE(field->value(), 2);
}

void TestSpriteEditor::buttons_follow_the_selection() {
  EditorFixture fixture;
  SpriteModel& model = fixture.editor.get_model();
  // Gathers the names of the enabled buttons in a fixed order, joined by spaces, so one string
  // comparison checks all five.
  const auto enabled = [&fixture]() {
    QStringList names;
    for (const char* name : { "rename", "duplicate", "up", "down", "delete" }) {
      if (fixture.field<QPushButton>((QByteArray(name) + "_button").constData())->isEnabled()) {
        names << name;
      }
    }
    return names.join(' ');
  };
  model.set_selected_index(Index("walking", 0));
  // walking has 3 directions. Direction 0 cannot move up and direction 2 cannot move down. An
  // animation row can move neither way, and with nothing selected only duplicate stays enabled.
  QCOMPARE(enabled(), QString("rename duplicate down delete"));
  model.set_selected_index(Index("walking", 2));
  QCOMPARE(enabled(), QString("rename duplicate up delete"));
  model.set_selected_index(Index("walking"));
  QCOMPARE(enabled(), QString("rename duplicate delete"));
  model.clear_selection();
  QCOMPARE(enabled(), QString("duplicate"));

  // Requests that the selection does not allow do nothing.
  fixture.editor.move_up_requested();
  fixture.editor.delete_requested();
  fixture.editor.create_direction_requested();
  model.set_selected_index(Index("walking"));
  fixture.editor.move_down_requested();
  model.set_selected_index(Index("walking", 0));
  fixture.editor.move_up_requested();
  QCOMPARE(fixture.history(), QStringList());

  // Moving direction 0 down selects it at its new place, 1. Duplicating it appends a copy as
  // direction 3 at the same position. The delete button then removes that copy.
  fixture.field<QPushButton>("down_button")->click();
  QCOMPARE(fixture.selection(), QString("walking 1"));
  fixture.field<QPushButton>("duplicate_button")->click();
  QCOMPARE(fixture.selection(), QString("walking 3"));
  QCOMPARE(model.get_direction_position(Index("walking", 3)), model.get_direction_position(Index("walking", 1)));
  fixture.field<QPushButton>("delete_button")->click();
  model.set_selected_index(Index("walking"));
  fixture.editor.create_direction_requested();
  // Adding a direction with an animation selected puts a 16 by 16 direction at the origin as the
  // new direction 3.
  QCOMPARE(model.get_direction_all_frames_rect(Index("walking", 3)), QRect(0, 0, 16, 16));
  QCOMPARE(fixture.history(),
           QStringList({ "Move direction down", "Duplicate direction", "Delete direction", "Add direction" }));

  // The create menu offers a direction only with an animation selected.
  model.clear_selection();
  fixture.editor.create_requested();
  // The create request opens a popup menu and returns with it still open. The test reads its
  // actions from the active popup and closes it itself.
  QWidget* popup = QApplication::activePopupWidget();
  QVERIFY(popup != nullptr);
  QStringList entries;
  for (QAction* action : popup->actions()) {
    // A disabled action is marked with " (off)", so enabled state and text are compared together.
    entries << action->text() + (action->isEnabled() ? "" : " (off)");
  }
  popup->close();
  QCOMPARE(entries, QStringList({ "Create animation", "Create direction (off)" }));
}

void TestSpriteEditor::view_requests() {
  EditorFixture fixture;
  SpriteModel& model = fixture.editor.get_model();
  model.set_selected_index(Index("walking", 0));  // 3 frames in 3 columns.
  // 3 frames and 3 columns are the current values, so no command is made. Going to (4, 3) changes
  // only the frames and (4, 2) only the columns. Then (6, 3) changes both and gives the combined
  // text, for four entries from four requests.
  fixture.editor.change_direction_num_frames_columns_requested(3, 3);
  fixture.editor.change_direction_num_frames_columns_requested(4, 3);
  fixture.editor.change_direction_num_frames_columns_requested(4, 2);
  fixture.editor.change_direction_num_frames_columns_requested(6, 3);
  fixture.editor.change_direction_position_requested(QPoint(0, 32));
  fixture.editor.duplicate_selected_direction_requested(QPoint(64, 48));
  fixture.editor.add_direction_requested(QRect(16, 16, 8, 8), 2, 1);
  fixture.editor.delete_direction_requested();
  QCOMPARE(fixture.history(),
           QStringList({ "Change number of frames of direction", "Change number of columns of direction",
                         "Change number of frames/columns of direction", "Change direction position",
                         "Duplicate direction", "Add direction", "Delete direction" }));
  // walking had 3 directions. The duplicate at (64, 48) adds direction 3, then an added direction
  // is deleted, leaving 4.
  QCOMPARE(model.get_animation_num_directions(Index("walking")), 4);
  QCOMPARE(model.get_direction_position(Index("walking", 3)), QPoint(64, 48));
}

void TestSpriteEditor::create_animation_with_the_default_image_data() {
  QTest::addColumn<bool>("image_exists");
  QTest::addColumn<QString>("source_image");

  QTest::newRow("image of the sprite's name") << true << "hero.png";
  QTest::newRow("no such image") << false << "";
}

void TestSpriteEditor::create_animation_with_the_default_image() {
  QFETCH(bool, image_exists);
  QFETCH(QString, source_image);

  EditorFixture fixture;
  if (!image_exists) {
    // Without an image named after the sprite, the new animation gets an empty source image.
    QVERIFY(QFile::remove(fixture.sprite.quest->get_sprite_image_path("hero.png")));
  }
  // The answer is set up before the request that opens the name dialog.
  ModalDialogAnswerer::answer<GetAnimationNameDialog>([](GetAnimationNameDialog& dialog) {
    dialog.set_animation_name("running");
    dialog.accept();
  });
  fixture.editor.create_animation_requested();
  QCOMPARE(fixture.history(), QStringList{ "Create animation" });
  // A created animation is selected as a whole, with no direction.
  QCOMPARE(fixture.selection(), QString("running -1"));
  QCOMPARE(fixture.editor.get_model().get_animation_source_image(Index("running")), source_image);

  // A cancelled rename changes nothing.
  ModalDialogAnswerer::answer<GetAnimationNameDialog>([](GetAnimationNameDialog& dialog) { dialog.reject(); });
  fixture.editor.rename_animation_requested();
  QCOMPARE(fixture.history(), QStringList{ "Create animation" });
  ModalDialogAnswerer::cancel_all();
}

void TestSpriteEditor::refused_command_leaves_no_step() {
  EditorFixture fixture;
  MessageBoxRecorder boxes;
  fixture.editor.get_model().set_selected_index(Index("walking"));
  fixture.editor.duplicate_requested();
  // The first duplicate leaves its copy selected, so walking is selected again. The second
  // duplicate would then make the same copy name, which is refused with a message box and no new
  // step.
  fixture.editor.get_model().set_selected_index(Index("walking"));
  fixture.editor.duplicate_requested();
  QCOMPARE(boxes.get_texts(), QStringList{ "Animation 'walking (copy)' already exists" });
  QCOMPARE(fixture.history(), QStringList{ "Duplicate animation" });
  QCOMPARE(fixture.selection(), QString("walking -1"));
}

void TestSpriteEditor::description() {
  EditorFixture fixture;
  QuestDatabase& database = fixture.sprite.quest->get_database();
  auto* field = fixture.field<QLineEdit>("description_field");
  QCOMPARE(field->text(), QString("Hero"));

  field->setText("Main hero");
  emit field->editingFinished();
  QCOMPARE(database.get_description(ResourceType::SPRITE, "hero"), QString("Main hero"));
  // The description is written to the project database file on disk, not kept as an undo step, so
  // the stack stays clean.
  QVERIFY(read_file(fixture.sprite.quest->get_data_path() + "/project_db.dat").contains("Main hero"));
  QVERIFY(fixture.editor.get_undo_stack().isClean());

  // An empty description is refused and the stored one comes back.
  MessageBoxRecorder boxes;
  field->clear();
  emit field->editingFinished();
  QCOMPARE(boxes.get_texts(), QStringList{ "Invalid description" });
  // The refused empty text is replaced by the stored "Main hero".
  QCOMPARE(field->text(), QString("Main hero"));

  // A change made elsewhere shows.
  database.set_description(ResourceType::SPRITE, "hero", "Other");
  QCOMPARE(field->text(), QString("Other"));
}

void TestSpriteEditor::automatic_grid() {
  EditorSettings settings;
  // The setting is written before the fixture exists, so the editor reads it when it is built.
  settings.set_value(EditorSettings::sprite_auto_detect_grid, true);
  EditorFixture fixture;
  SpriteModel& model = fixture.editor.get_model();
  ViewSettings& view_settings = fixture.editor.get_view_settings();
  model.set_selected_index(Index("walking", 2));  // 24 x 16 frames.
  QCOMPARE(view_settings.get_grid_size(), QSize(24, 16));
  model.set_direction_size(Index("stopped", 0), QSize(24, 32));
  // Selecting the stopped animation row gives the grid the 24 by 32 size just set on its direction
  // 0.
  model.set_selected_index(Index("stopped"));
  QCOMPARE(view_settings.get_grid_size(), QSize(24, 32));
  // Without directions: the grid stays.
  model.set_selected_index(Index("jumping"));
  QCOMPARE(view_settings.get_grid_size(), QSize(24, 32));
}

void TestSpriteEditor::stored_zooms_are_bounded_data() {
  QTest::addColumn<QString>("stored");  // As a user editing the store by hand writes it.
  QTest::addColumn<double>("zoom");

  // Values that are not numbers, or negative, end at 0.25. Infinite or huge values end at 4.0. So
  // every stored zoom lands within 0.25 to 4.0.
  QTest::newRow("not a number") << "nan" << 0.25;
  QTest::newRow("infinite") << "inf" << 4.0;
  QTest::newRow("huge") << "1e308" << 4.0;
  QTest::newRow("negative") << "-2" << 0.25;
  QTest::newRow("garbage") << "abc" << 0.25;
}

void TestSpriteEditor::stored_zooms_are_bounded() {
  QFETCH(QString, stored);
  QFETCH(double, zoom);

  // Both zooms are stored as strings, as a hand-edited settings file would hold them.
  QSettings().setValue(EditorSettings::sprite_main_zoom, stored);
  QSettings().setValue(EditorSettings::sprite_previewer_zoom, stored);
  EditorFixture fixture;
  SpriteEditor& editor = fixture.editor;
  editor.resize(1000, 700);
  editor.show();
  // Waiting for the window to be exposed lets both views lay out and apply their zoom before it is
  // checked.
  QVERIFY(QTest::qWaitForWindowExposed(&editor));
  auto* previewer = fixture.field<SpritePreviewer>("sprite_previewer");
  QCOMPARE(previewer->get_zoom(), zoom);
  // m11 is the horizontal scale of the frame view's transform, so the previewer's zoom must reach
  // what it draws.
  QCOMPARE(previewer->findChild<QGraphicsView*>("frame_view")->transform().m11(), zoom);
  QCOMPARE(editor.get_view_settings().get_zoom(), zoom);
  // Both views draw at that zoom.
  QVERIFY(!editor.grab().isNull());
}

void TestSpriteEditor::save_and_refresh() {
  EditorFixture fixture;
  SpriteModel& model = fixture.editor.get_model();
  model.set_selected_index(Index("walking", 0));
  fixture.enter("frame_delay_field", 60);
  // A direct frame delay edit is one unsaved step. A successful try_save marks the stack clean and
  // writes the new delay to the sprite file.
  QVERIFY(!fixture.editor.get_undo_stack().isClean());
  QVERIFY(fixture.editor.try_save());
  QVERIFY(fixture.editor.get_undo_stack().isClean());
  QVERIFY(read_file(fixture.sprite.quest->get_sprite_path("hero")).contains("frame_delay = 60,"));

  // The image changes on disk: the refresh button shows it, without a step.
  QImage image(128, 64, QImage::Format_RGB32);
  image.fill(Qt::green);
  // A new green image replaces hero.png on disk behind the editor's back.
  QVERIFY(image.save(fixture.sprite.quest->get_sprite_image_path("hero.png")));
  fixture.field<QToolButton>("src_image_refresh_button")->click();
  // After the refresh, the animation's image is the new file's pixels. The source image name is
  // unchanged and no undo step is added.
  QCOMPARE(model.get_animation_image(Index("walking")).pixelColor(1, 1), QColor(Qt::green));
  QVERIFY(fixture.editor.get_undo_stack().isClean());
  QCOMPARE(model.get_animation_source_image(Index("walking")), QString("hero.png"));
}

// Defines the program's entry point that runs TestSpriteEditor.
VELMORA_TEST_MAIN(TestSpriteEditor)
#include "test_sprite_editor.moc"
