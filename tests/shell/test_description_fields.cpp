// The description field of every editor tab that has one, on the sample quest:
// a confirmed text reaches the resource list at once, and a tab destroyed while
// the field has the focus and holds a text being typed goes quietly, leaving
// the stored description as it was.
#include "support/test_support.h"

#include "core/quest.h"
#include "core/quest_database.h"
#include "editor_kit/editor.h"
#include "map_editor/map_editor.h"
#include "shader_editor/shader_editor.h"
#include "sprite_editor/sprite_editor.h"
#include "text_resources/dialogs_editor.h"
#include "text_resources/strings_editor.h"
#include "tileset_editor/tileset_editor.h"

#include <QLineEdit>
#include <QTemporaryDir>

#include <functional>
#include <memory>

using namespace VelmoraEditor;
using TestSupport::MessageBoxRecorder;

namespace {

using EditorFactory = std::function<Editor*(Quest&)>;

}  // namespace

Q_DECLARE_METATYPE(EditorFactory)

class TestDescriptionFields : public QObject {
  Q_OBJECT

private slots:
  void closing_while_the_field_is_edited_data();
  void closing_while_the_field_is_edited();
};

void TestDescriptionFields::closing_while_the_field_is_edited_data() {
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

void TestDescriptionFields::closing_while_the_field_is_edited() {
  QFETCH(EditorFactory, make_editor);
  QFETCH(int, type);
  QFETCH(QString, id);
  const auto resource_type = static_cast<ResourceType>(type);

  QTemporaryDir dir;
  Quest quest(TestSupport::copy_sample_quest(dir));
  std::unique_ptr<Editor> editor(make_editor(quest));
  editor->resize(1000, 700);
  editor->show();
  editor->activateWindow();
  QVERIFY(QTest::qWaitForWindowActive(editor.get()));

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

// The shader editor's preview needs no OpenGL here: without it, the tab shows a message in its place.
VELMORA_TEST_MAIN_WITHOUT_OPENGL(TestDescriptionFields)

#include "test_description_fields.moc"
