// Editor tabs destroyed while one of their fields has the focus and holds a
// value being typed, on the sample quest. The field loses the focus while the
// base widget deletes the tab's children, after the tab's own class is gone:
// that end of editing must reach nothing. The description field of every tab
// that has one also shows that a confirmed text reaches the resource list at
// once, and that the half-typed one is not stored.
#include "support/test_support.h"

#include "core/quest.h"
#include "core/quest_database.h"
#include "editor_kit/editor.h"
#include "map_editor/map_editor.h"
#include "models/sprite_model.h"
#include "models/tileset_model.h"
#include "scripts/text_editor.h"
#include "scripts/text_editor_widget.h"
#include "shader_editor/shader_editor.h"
#include "sprite_editor/sprite_editor.h"
#include "text_resources/dialogs_editor.h"
#include "text_resources/strings_editor.h"
#include "tileset_editor/tileset_editor.h"
#include "workspace/quest_properties_editor.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QTemporaryDir>

#include <functional>
#include <memory>

using namespace VelmoraEditor;
using TestSupport::MessageBoxRecorder;

namespace {

using EditorFactory = std::function<Editor*(Quest&)>;
using FieldFinder = std::function<QWidget*(Editor&)>;

FieldFinder named(const char* name) {
  return [name](Editor& editor) { return editor.findChild<QWidget*>(QString::fromLatin1(name)); };
}

bool show_and_activate(Editor& editor) {
  editor.resize(1000, 700);
  editor.show();
  editor.activateWindow();
  return QTest::qWaitForWindowActive(&editor);
}

}  // namespace

Q_DECLARE_METATYPE(EditorFactory)
Q_DECLARE_METATYPE(FieldFinder)

class TestEditorTeardown : public QObject {
  Q_OBJECT

private slots:
  void closing_while_the_description_is_edited_data();
  void closing_while_the_description_is_edited();
  void closing_while_a_field_is_edited_data();
  void closing_while_a_field_is_edited();
};

void TestEditorTeardown::closing_while_the_description_is_edited_data() {
  QTest::addColumn<EditorFactory>("make_editor");
  QTest::addColumn<int>("type");
  QTest::addColumn<QString>("id");

  QTest::newRow("map") << EditorFactory([](Quest& quest) -> Editor* {
    return new MapEditor(quest, quest.get_map_data_file_path("first_map"));
  }) << static_cast<int>(ResourceType::MAP) << "first_map";
  QTest::newRow("tileset") << EditorFactory([](Quest& quest) -> Editor* {
    return new TilesetEditor(quest, quest.get_tileset_data_file_path("overworld"));
  }) << static_cast<int>(ResourceType::TILESET) << "overworld";
  QTest::newRow("sprite") << EditorFactory([](Quest& quest) -> Editor* {
    return new SpriteEditor(quest, quest.get_sprite_path("hero"));
  }) << static_cast<int>(ResourceType::SPRITE) << "hero";
  QTest::newRow("strings") << EditorFactory([](Quest& quest) -> Editor* {
    return new StringsEditor(quest, "en");
  }) << static_cast<int>(ResourceType::LANGUAGE) << "en";
  QTest::newRow("dialogs") << EditorFactory([](Quest& quest) -> Editor* {
    return new DialogsEditor(quest, "en");
  }) << static_cast<int>(ResourceType::LANGUAGE) << "en";
  QTest::newRow("shader") << EditorFactory([](Quest& quest) -> Editor* {
    return new ShaderEditor(quest, quest.get_shader_data_file_path("scanlines"));
  }) << static_cast<int>(ResourceType::SHADER) << "scanlines";
}

void TestEditorTeardown::closing_while_the_description_is_edited() {
  QFETCH(EditorFactory, make_editor);
  QFETCH(int, type);
  QFETCH(QString, id);
  const auto resource_type = static_cast<ResourceType>(type);

  QTemporaryDir dir;
  Quest quest(TestSupport::copy_sample_quest(dir));
  std::unique_ptr<Editor> editor(make_editor(quest));
  QVERIFY(show_and_activate(*editor));

  auto* field = editor->findChild<QLineEdit*>("description_field");
  QVERIFY(field != nullptr);
  field->setFocus();
  QVERIFY(field->hasFocus());

  // Confirmed: stored and saved at once.
  field->selectAll();
  QTest::keyClicks(field, "Confirmed");
  QTest::keyClick(field, Qt::Key_Return);
  QCOMPARE(quest.get_database().get_description(resource_type, id), QString("Confirmed"));

  // Still being typed when the tab goes: neither stored nor refused.
  MessageBoxRecorder boxes;
  field->selectAll();
  QTest::keyClicks(field, "Half typed");
  QVERIFY(field->hasFocus());
  editor.reset();

  QCOMPARE(boxes.get_texts(), QStringList());
  QCOMPARE(quest.get_database().get_description(resource_type, id), QString("Confirmed"));
  Quest reread(quest.get_root_path());
  QCOMPARE(reread.get_database().get_description(resource_type, id), QString("Confirmed"));
}

// Each field hands its value over when its edit ends (spin boxes on every focus
// loss), or its tab reacts to the change it made: a map's layers and world, an
// animation's delay and loop, a direction's frames and columns, a pattern's
// layer, a shader's scaling and source file (a change that the tab marks as
// unsaved), a quest property.
void TestEditorTeardown::closing_while_a_field_is_edited_data() {
  QTest::addColumn<EditorFactory>("make_editor");
  QTest::addColumn<FieldFinder>("find_field");
  QTest::addColumn<QString>("typed");

  const EditorFactory map = [](Quest& quest) -> Editor* {
    return new MapEditor(quest, quest.get_map_data_file_path("first_map"));
  };
  const EditorFactory map_with_world = [map](Quest& quest) -> Editor* {
    Editor* editor = map(quest);
    editor->findChild<QCheckBox*>("world_check_box")->setChecked(true);
    return editor;
  };
  const EditorFactory sprite = [](Quest& quest) -> Editor* {
    auto* editor = new SpriteEditor(quest, quest.get_sprite_path("hero"));
    editor->get_model().set_selected_index(SpriteModel::Index("walking", 0));
    return editor;
  };
  const EditorFactory tileset = [](Quest& quest) -> Editor* {
    auto* editor = new TilesetEditor(quest, quest.get_tileset_data_file_path("overworld"));
    TilesetModel& model = editor->get_model();
    model.set_selected_index(model.id_to_index("grass"));
    return editor;
  };
  const EditorFactory shader = [](Quest& quest) -> Editor* {
    return new ShaderEditor(quest, quest.get_shader_data_file_path("scanlines"));
  };

  QTest::newRow("map min layer") << map << named("min_layer_field") << "-1";
  QTest::newRow("map max layer") << map << named("max_layer_field") << "3";
  QTest::newRow("map world") << map_with_world << named("world_field") << "Islands";
  QTest::newRow("sprite frame delay") << sprite << named("frame_delay_field") << "150";
  QTest::newRow("sprite loop on frame") << sprite << named("loop_on_frame_field") << "1";
  QTest::newRow("sprite frames") << sprite << named("num_frames_field") << "3";
  QTest::newRow("sprite columns") << sprite << named("num_columns_field") << "1";
  QTest::newRow("tileset default layer") << tileset << named("default_layer_field") << "2";
  QTest::newRow("shader scaling factor") << shader << named("scaling_factor_field") << "3";
  QTest::newRow("shader fragment source") << shader << FieldFinder([](Editor& editor) -> QWidget* {
    auto* glsl = editor.findChild<TextEditor*>("fragment_text_editor");
    return glsl == nullptr ? nullptr : &glsl->get_text_widget();
  }) << "// dimmer";
  QTest::newRow("quest properties players") << EditorFactory([](Quest& quest) -> Editor* {
    return new QuestPropertiesEditor(quest);
  }) << named("min_players_field") << "2";
}

void TestEditorTeardown::closing_while_a_field_is_edited() {
  QFETCH(EditorFactory, make_editor);
  QFETCH(FieldFinder, find_field);
  QFETCH(QString, typed);

  QTemporaryDir dir;
  Quest quest(TestSupport::copy_sample_quest(dir));
  std::unique_ptr<Editor> editor(make_editor(quest));
  QVERIFY(show_and_activate(*editor));

  QWidget* field = find_field(*editor);
  QVERIFY(field != nullptr);
  QVERIFY(field->isEnabled());
  field->setFocus();
  QVERIFY(field->hasFocus());
  QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);
  QTest::keyClicks(field, typed);
  QVERIFY(field->hasFocus());

  MessageBoxRecorder boxes;
  editor.reset();
  QCOMPARE(boxes.get_texts(), QStringList());
}

// The shader editor's preview needs no OpenGL here: without it, the tab shows a message in its place.
VELMORA_TEST_MAIN_WITHOUT_OPENGL(TestEditorTeardown)

#include "test_editor_teardown.moc"
