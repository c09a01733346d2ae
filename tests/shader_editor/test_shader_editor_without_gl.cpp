// The shader editor on a machine without OpenGL: a message in place of the preview, and the rest works.
#include "support/test_support.h"

#include "core/quest.h"
#include "shader_editor/shader_editor.h"
#include "shader_editor/shader_model.h"
#include "shader_editor/shader_previewer.h"

#include <QCheckBox>
#include <QLabel>
#include <QSettings>
#include <QTemporaryDir>
#include <QUndoStack>

using namespace VelmoraEditor;

class TestShaderEditorWithoutGl : public QObject {
  Q_OBJECT

private slots:
  void preview_says_why_it_is_missing();
};

void TestShaderEditorWithoutGl::preview_says_why_it_is_missing() {
  // Everything below checks the fallback path, so the test stops at once if this machine does have
  // OpenGL.
  QVERIFY(!ShaderPreviewer::is_opengl_available());
  // Starts from empty settings, so values stored by an earlier run cannot shape the editor.
  QSettings().clear();
  QTemporaryDir dir;
  Quest quest(TestSupport::copy_sample_quest(dir));
  ShaderEditor editor(quest, quest.get_shader_data_file_path("scanlines"));
  editor.resize(900, 600);
  editor.show();
  QVERIFY(QTest::qWaitForWindowExposed(&editor));
  // The short wait lets pending layout and paint events run before the widgets are inspected.
  QTest::qWait(50);

  auto* message = editor.findChild<QLabel*>("shader_preview_unavailable_label");
  QVERIFY(message != nullptr);
  QVERIFY(message->isVisible());
  QVERIFY(message->text().contains("OpenGL"));
  QVERIFY(!editor.get_previewer().isVisible());

  // Editing goes on without the preview.
  editor.findChild<QCheckBox*>("scaling_factor_check_box")->click();
  // The sample quest's scanlines shader starts with a factor of 2, as the undo below shows;
  // unchecking the box sets it to 0.
  QCOMPARE(editor.get_shader().get_scaling_factor(), 0.0);
  editor.get_undo_stack().undo();
  QCOMPARE(editor.get_shader().get_scaling_factor(), 2.0);
}

VELMORA_TEST_MAIN_WITHOUT_OPENGL(TestShaderEditorWithoutGl)

#include "test_shader_editor_without_gl.moc"
