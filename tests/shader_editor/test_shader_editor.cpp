// The shader editor tab: its commands, its GLSL file tabs and its preview sources.
#include "core/quest_fixture.h"
#include "support/test_support.h"

#include "core/editor_settings.h"
#include "core/file_tools.h"
#include "core/quest.h"
#include "editor_kit/editor_style.h"
#include "scripts/text_editor.h"
#include "scripts/text_editor_widget.h"
#include "shader_editor/shader_editor.h"
#include "shader_editor/shader_model.h"
#include "shader_editor/shader_previewer.h"
#include "workspace/resource_selector.h"

#include <QCheckBox>
#include <QInputDialog>
#include <QComboBox>
#include <QDir>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QSettings>
#include <QSignalSpy>
#include <QSpinBox>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTextCursor>
#include <QToolButton>
#include <QUndoStack>

#include <cerrno>

using namespace VelmoraEditor;
using TestSupport::DialogRecorder;
using TestSupport::MessageBoxRecorder;
using TestSupport::PickerRecorder;

namespace {

/** Replaces the whole text as a user would: one step of the text's undo history. */
void type_text(TextEditor& editor, const QString& text) {
  // Selecting the whole document and inserting over it goes through the document, so the change
  // lands in its undo history and marks the text modified, as a key press would, unlike a call
  // that sets the whole text.
  QTextCursor cursor(editor.get_text_widget().document());
  cursor.select(QTextCursor::Document);
  cursor.insertText(text);
}

}  // namespace

// The class declares Q_OBJECT inside a .cpp file, so the moc output included at the end of the
// file is needed for it to link.
class TestShaderEditor : public QObject {
  Q_OBJECT

private slots:
  // QtTest runs init before and cleanup after every test slot, so each test gets a fresh copy of
  // the sample quest, cleared settings and no editor.
  void init();
  void cleanup();
  void scaling_factor_commands_undo_and_redo();
  void showing_a_factor_never_makes_a_command();
  void file_name_commands_undo_and_redo();
  // A slot whose name ends in _data declares columns and rows; QtTest runs the slot of the same
  // name without the suffix once per row, and QFETCH reads that row's values.
  void files_are_taken_from_the_shaders_folder_only_data();
  void files_are_taken_from_the_shaders_folder_only();
  void new_glsl_file_data();
  void new_glsl_file();
  void saving_a_glsl_file_recompiles_the_preview();
  void save_writes_data_and_texts();
  void broken_preview_sources_are_shown_not_thrown_data();
  void broken_preview_sources_are_shown_not_thrown();
  void map_and_sprite_previews();
  void not_a_shader_opens_no_tab();
  void unsaved_text_is_saved_before_its_file_changes_data();
  void unsaved_text_is_saved_before_its_file_changes();
  void a_file_that_fails_to_load_leaves_no_file_data();
  void a_file_that_fails_to_load_leaves_no_file();
  void compile_errors_name_their_file_data();
  void compile_errors_name_their_file();
  void stored_preview_sources_that_are_gone_fall_back_data();
  void stored_preview_sources_that_are_gone_fall_back();
  void screenshots_light_and_dark();

private:
  // Builds absolute paths under the copied quest's data folder, for example
  // data_path("shaders/water.dat") gives root + "/data/shaders/water.dat".
  QString data_path(const QString& relative) const { return root + "/data/" + relative; }
  // Replaces any editor already open. The new one is built before the old one is released by the
  // assignment, so two editors exist for a moment.
  void open(const QString& id);
  /** Makes a new GLSL file of the vertex kind through its dialog, as a user would. */
  void new_vertex_file(const QString& name);
  // Finds a named child widget of the current editor, so a test fails with the missing name
  // instead of crashing later on a null pointer.
  template <typename T>
  T* child(const QString& name) const {
    T* widget = editor->findChild<T*>(name);
    // QVERIFY2 returns from the function it sits in on failure, which must return void. The lambda
    // gives it one. The test is still marked failed, but child then returns nullptr to its caller.
    [&]() { QVERIFY2(widget != nullptr, qPrintable(name)); }();
    return widget;
  }

  // The quest is copied into this temporary folder, so every test writes only to its own copy, and
  // the folder is removed when it is reset.
  std::unique_ptr<QTemporaryDir> dir;
  QString root;
  // Holds the copied quest. open() builds each editor from *quest, so it must outlive the editor.
  std::unique_ptr<Quest> quest;
  std::unique_ptr<ShaderEditor> editor;
};

void TestShaderEditor::init() {
  // Wipes the application's QSettings, so stored preview choices from one test do not reach the
  // next.
  QSettings().clear();
  dir = std::make_unique<QTemporaryDir>();
  // root is the copied quest's folder, and every path in the tests is built from it.
  root = TestSupport::copy_sample_quest(*dir);
  quest = std::make_unique<Quest>(root);
  // Shaders beside the sample's: one with both files and a factor the field cannot show.
  TestSupport::write_file(data_path("shaders/water.dat"),
                          "shader{\n  vertex_file = \"water.vert.glsl\",\n  fragment_file = \"water.frag.glsl\",\n"
                          "  scaling_factor = 0.5,\n}\n\n");
  // Both files hold the model's default sources, so they compile. Tests compare against these
  // defaults after undo or after a refused write.
  TestSupport::write_file(data_path("shaders/water.vert.glsl"), ShaderModel::get_default_vertex_source().toUtf8());
  TestSupport::write_file(data_path("shaders/water.frag.glsl"), ShaderModel::get_default_fragment_source().toUtf8());
  // An empty data file, so "plain" starts with no vertex file, no fragment file and a scaling
  // factor of 0.0, as the tests then check.
  TestSupport::write_file(data_path("shaders/plain.dat"), "");
  QuestDatabase& database = quest->get_database();
  database.add(ResourceType::SHADER, "water", "Water");
  database.add(ResourceType::SHADER, "plain", "Plain");
  // Writes the database, so the two new shaders are declared on disk as well as in memory.
  database.save();
}

void TestShaderEditor::cleanup() {
  // The editor, built from *quest, goes first. The quest, whose files sit in dir, goes next, and
  // the folder is removed last.
  editor.reset();
  quest.reset();
  dir.reset();
}

void TestShaderEditor::open(const QString& id) {
  editor = std::make_unique<ShaderEditor>(*quest, quest->get_shader_data_file_path(id));
  // The size is set before show, so the preview and tab widgets get a real layout before any test
  // reads them.
  editor->resize(1000, 700);
  editor->show();
  // Waits for the window to be exposed, so the GL preview can be painted and grabbed after open
  // returns.
  QVERIFY(QTest::qWaitForWindowExposed(editor.get()));
}

void TestShaderEditor::new_vertex_file(const QString& name) {
  // The recorder answers the next dialog the editor runs. The lambda copies name, so it stays
  // valid while the dialog runs.
  DialogRecorder dialogs;
  dialogs.push_answer([name](QDialog& dialog) {
    static_cast<QInputDialog&>(dialog).setTextValue(name);
    return QDialog::Accepted;
  });
  // Goes through the same entry point as the menu action, so the file is written and one undo
  // command is pushed.
  editor->new_source_file(ShaderEditor::VERTEX);
}

void TestShaderEditor::scaling_factor_commands_undo_and_redo() {
  open("plain");
  ShaderModel& model = editor->get_shader();
  QUndoStack& stack = editor->get_undo_stack();
  auto* check_box = child<QCheckBox>("scaling_factor_check_box");
  auto* field = child<QDoubleSpinBox>("scaling_factor_field");
  QVERIFY(!check_box->isChecked());
  QVERIFY(!field->isEnabled());

  // Checking the box is one command and changing the field is another, which is why the stack
  // holds 2 steps below.
  check_box->click();  // Takes the field's value, 1.0 at first.
  QCOMPARE(model.get_scaling_factor(), 1.0);
  QVERIFY(field->isEnabled());
  field->setValue(2.5);
  QCOMPARE(model.get_scaling_factor(), 2.5);
  QCOMPARE(stack.count(), 2);
  QCOMPARE(stack.text(1), QString("Scaling factor"));
  // The previewer's output size is the quest size times the factor: 320 × 2.5 = 800 and 240 × 2.5
  // = 600.
  QCOMPARE(editor->get_previewer().get_output_size(), QSize(800, 600));  // 320 x 240 quest, factor 2.5.
  QVERIFY(editor->has_unsaved_changes());

  // The first undo takes back only the field change, 2.5 → 1.0. The second takes back the check,
  // 1.0 → 0.0 (no factor).
  stack.undo();
  QCOMPARE(model.get_scaling_factor(), 1.0);
  QCOMPARE(field->value(), 1.0);
  stack.undo();
  QCOMPARE(model.get_scaling_factor(), 0.0);
  QVERIFY(!check_box->isChecked());
  QVERIFY(!field->isEnabled());
  // After both undos the stack is back at its starting index, so the editor reports no unsaved
  // changes.
  QVERIFY(!editor->has_unsaved_changes());
  stack.redo();
  // Redoing updates the check box and field. The count stays 2, which shows those widget updates
  // push no commands of their own.
  stack.redo();
  QCOMPARE(model.get_scaling_factor(), 2.5);
  QVERIFY(check_box->isChecked());
  QCOMPARE(field->value(), 2.5);
  QCOMPARE(stack.count(), 2);
}

void TestShaderEditor::showing_a_factor_never_makes_a_command() {
  open("water");
  ShaderModel& model = editor->get_shader();
  QUndoStack& stack = editor->get_undo_stack();
  auto* check_box = child<QCheckBox>("scaling_factor_check_box");
  auto* field = child<QDoubleSpinBox>("scaling_factor_field");

  // 0.5 shows as the field's least value, and the model keeps what the file says.
  QCOMPARE(field->value(), 1.0);
  // The field is bounded at 1.0 but the model still holds 0.5 from the file, and loading pushed no
  // command.
  QCOMPARE(model.get_scaling_factor(), 0.5);
  QCOMPARE(stack.count(), 0);

  check_box->click();
  QCOMPARE(model.get_scaling_factor(), 0.0);
  QCOMPARE(stack.count(), 1);
  // The undo shows 0.5 again, which the field bounds to 1.0: no command for that.
  stack.undo();
  QCOMPARE(model.get_scaling_factor(), 0.5);
  QCOMPARE(stack.count(), 1);
  // Index 0 with count 1 and canRedo true means nothing was pushed on top. A new command would
  // have removed the redo step.
  QCOMPARE(stack.index(), 0);
  QVERIFY(stack.canRedo());
  stack.redo();
  QCOMPARE(model.get_scaling_factor(), 0.0);
  QCOMPARE(stack.count(), 1);

  // A factor of two decimals, rounded by the field: the same.
  stack.undo();
  // This sets the model directly, not through a command. The field has one decimal, so 1.25 shows
  // as 1.3, and the field's own update must not push a command or change the model.
  model.set_scaling_factor(1.25);
  QCOMPARE(field->value(), 1.3);
  QCOMPARE(model.get_scaling_factor(), 1.25);
  QCOMPARE(stack.count(), 1);
}

void TestShaderEditor::file_name_commands_undo_and_redo() {
  open("water");
  ShaderModel& model = editor->get_shader();
  QUndoStack& stack = editor->get_undo_stack();
  auto* check_box = child<QCheckBox>("fragment_file_check_box");
  // Page 0 of this stack is shown when there is no file and page 1 holds the file's tool bar and
  // editor, as the checks below assume.
  auto* pages = child<QStackedWidget>("fragment_editor_stacked_widget");
  auto* file_field = child<QLineEdit>("fragment_file_field");
  TextEditor* text_editor = editor->get_glsl_editor(ShaderEditor::FRAGMENT);
  QVERIFY(check_box->isChecked());
  QCOMPARE(pages->currentIndex(), 1);
  QCOMPARE(file_field->text(), QString("water.frag.glsl"));
  QCOMPARE(text_editor->get_file_path(), data_path("shaders/water.frag.glsl"));

  // The text editor is disabled here and the fragment file is cleared, so nothing can be typed
  // into a file the shader no longer names.
  check_box->click();  // Unchecked: no fragment file, in one step.
  QCOMPARE(model.get_fragment_file(), QString());
  QCOMPARE(pages->currentIndex(), 0);
  QVERIFY(!text_editor->isEnabled());
  QCOMPARE(stack.count(), 1);
  QCOMPARE(stack.text(0), QString("Shader file"));

  // Re-checking restores the last file name, water.frag.glsl, as a second command, not an undo of
  // the first.
  check_box->click();  // Checked again: the file comes back, in another step.
  QCOMPARE(model.get_fragment_file(), QString("water.frag.glsl"));
  QCOMPARE(pages->currentIndex(), 1);
  QCOMPARE(stack.count(), 2);

  stack.undo();
  QCOMPARE(model.get_fragment_file(), QString());
  QVERIFY(!check_box->isChecked());
  stack.undo();
  // The second undo brings back the original state: the file name, the field text and an enabled
  // text editor.
  QCOMPARE(model.get_fragment_file(), QString("water.frag.glsl"));
  QVERIFY(check_box->isChecked());
  QCOMPARE(file_field->text(), QString("water.frag.glsl"));
  QVERIFY(text_editor->isEnabled());
  stack.redo();
  QCOMPARE(model.get_fragment_file(), QString());
  QCOMPARE(model.get_vertex_file(), QString("water.vert.glsl"));  // The other kind never moves.

  // A kind that never had a file: the tool bar shows, the shader does not change.
  open("plain");
  auto* vertex_box = child<QCheckBox>("vertex_file_check_box");
  // Checking the box for a kind with no file only shows the tool bar with an empty name. The
  // shader is not changed, so the stack of this new editor stays empty.
  vertex_box->click();
  QCOMPARE(child<QStackedWidget>("vertex_editor_stacked_widget")->currentIndex(), 1);
  QCOMPARE(child<QLineEdit>("vertex_file_field")->text(), QString());
  QCOMPARE(editor->get_undo_stack().count(), 0);
}

void TestShaderEditor::files_are_taken_from_the_shaders_folder_only_data() {
  // Each path is relative to the data folder and is made absolute with data_path before the picker
  // returns it.
  QTest::addColumn<QString>("chosen");  // Relative to the data folder.
  QTest::addColumn<QString>("file_name");  // Empty: refused.

  QTest::newRow("in the folder") << "shaders/other.glsl" << "other.glsl";
  // A file in a subfolder is kept relative to the shaders folder, so the stored name is
  // "sub/deep.glsl".
  QTest::newRow("in a subfolder") << "shaders/sub/deep.glsl" << "sub/deep.glsl";
  // "shaders_old" begins with the same characters as "shaders". The refusal means the check
  // compares whole folders, not the start of the string.
  QTest::newRow("sibling folder with the same start") << "shaders_old/other.glsl" << "";
  QTest::newRow("name that starts like the folder") << "shaders.glsl" << "";
  // The raw string begins with "shaders/" but leads into maps, so refusing it needs the ".." to be
  // resolved before comparing.
  QTest::newRow("out through ..") << "shaders/../maps/other.glsl" << "";
  QTest::newRow("elsewhere") << "maps/other.glsl" << "";
}

void TestShaderEditor::files_are_taken_from_the_shaders_folder_only() {
  QFETCH(QString, chosen);
  QFETCH(QString, file_name);

  open("water");
  MessageBoxRecorder boxes;
  PickerRecorder pickers;
  // The recorder returns this path in place of a real file dialog. The file does not have to exist
  // for the check.
  pickers.push_answer(data_path(chosen));
  editor->browse_source_file(ShaderEditor::VERTEX);
  QCOMPARE(pickers.count(), 1);
  // The picker must open in the quest's shaders folder and show only .glsl files.
  QCOMPARE(pickers.get_requests().at(0).directory, data_path("shaders"));
  QCOMPARE(pickers.get_requests().at(0).filter, QString("GLSL shader file (*.glsl)"));
  if (file_name.isEmpty()) {
    QCOMPARE(boxes.get_texts(), QStringList{ "Shader GLSL files must be in the shaders directory" });
    // When the file is refused, the error box is the only effect: the vertex file keeps its name
    // and no command is pushed.
    QCOMPARE(editor->get_shader().get_vertex_file(), QString("water.vert.glsl"));
    QCOMPARE(editor->get_undo_stack().count(), 0);
  } else {
    QCOMPARE(boxes.get_texts(), QStringList());
    QCOMPARE(editor->get_shader().get_vertex_file(), file_name);
    // An accepted file is one command, so a single undo brings back the old name.
    editor->get_undo_stack().undo();
    QCOMPARE(editor->get_shader().get_vertex_file(), QString("water.vert.glsl"));
  }
}

void TestShaderEditor::new_glsl_file_data() {
  QTest::addColumn<bool>("accepted");
  QTest::addColumn<QString>("typed");
  // An empty file_name means the row expects no new file, no command and the same list of files as
  // before.
  QTest::addColumn<QString>("file_name");  // Empty: no file made, the shader unchanged.
  // %1 in an error is filled with the data folder's path by the test.
  QTest::addColumn<QString>("error");  // The error box, if any.

  QTest::newRow("proposed name") << true << "plain.vert.glsl" << "plain.vert.glsl" << "";
  // A name typed without an extension gets ".glsl" added: "ripple" becomes "ripple.glsl".
  QTest::newRow("name without extension") << true << "ripple" << "ripple.glsl" << "";
  // The dialog is accepted but shaders/sub does not exist, so the write fails with the system's
  // reason for ENOENT.
  QTest::newRow("in a subfolder") << true << "sub/ripple.glsl"
                                  << ""
                                  << "Cannot write file '%1/shaders/sub/ripple.glsl'\n" +
                                         TestSupport::system_reason(ENOENT);
  QTest::newRow("cancelled") << false << "ripple.glsl" << "" << "";
  QTest::newRow("nothing typed") << true << "" << "" << "";
  QTest::newRow("existing file") << true << "water.frag.glsl" << ""
                                 << "File '%1/shaders/water.frag.glsl' already exists";
  // A name leading out of the shaders folder is refused before any write. The test checks that no
  // data/escape.glsl appears.
  QTest::newRow("out of the folder") << true << "../escape.glsl" << "" << "Invalid file name: '../escape.glsl'";
  // A leading space makes the name invalid. It is not trimmed.
  QTest::newRow("padded name") << true << " ripple.glsl" << "" << "Invalid file name: ' ripple.glsl'";
}

void TestShaderEditor::new_glsl_file() {
  QFETCH(bool, accepted);
  QFETCH(QString, typed);
  QFETCH(QString, file_name);
  QFETCH(QString, error);

  open("plain");
  // Clicking the box first puts the editor in the state where a user would ask for a new file.
  child<QCheckBox>("vertex_file_check_box")->click();  // Shows the vertex file's tool bar.
  const QByteArray water_before = TestSupport::read_file(data_path("shaders/water.frag.glsl"));
  const QStringList files_before = QDir(data_path("shaders")).entryList(QDir::Files);
  MessageBoxRecorder boxes;
  DialogRecorder dialogs;
  QString proposed;
  // The lambda records the name the dialog first proposes, then puts in the row's text and accepts
  // or rejects.
  dialogs.push_answer([&](QDialog& dialog) {
    auto& input = static_cast<QInputDialog&>(dialog);
    proposed = input.textValue();
    input.setTextValue(typed);
    return accepted ? QDialog::Accepted : QDialog::Rejected;
  });
  editor->new_source_file(ShaderEditor::VERTEX);

  QCOMPARE(dialogs.get_classes(), QStringList{ "QInputDialog" });
  // For the vertex kind, the proposed name is the shader id plus ".vert.glsl", here "plain" →
  // "plain.vert.glsl".
  QCOMPARE(proposed, QString("plain.vert.glsl"));
  QCOMPARE(boxes.get_texts(), error.isEmpty() ? QStringList() : QStringList{ error.arg(root + "/data") });
  // The "existing file" row types water.frag.glsl. Comparing its bytes shows the refusal did not
  // overwrite it.
  QCOMPARE(TestSupport::read_file(data_path("shaders/water.frag.glsl")), water_before);
  ShaderModel& model = editor->get_shader();
  if (file_name.isEmpty()) {
    QCOMPARE(model.get_vertex_file(), QString());
    QCOMPARE(editor->get_undo_stack().count(), 0);
    // Comparing the folder's file list before and after shows that a refused or cancelled name
    // leaves no partial file.
    QCOMPARE(QDir(data_path("shaders")).entryList(QDir::Files), files_before);
    QVERIFY(!QFile::exists(data_path("escape.glsl")));
    return;
  }

  // The new file holds the default vertex source and the shader names it, in one step that undoes.
  QCOMPARE(TestSupport::read_file(data_path("shaders/" + file_name)),
           ShaderModel::get_default_vertex_source().toUtf8());
  QCOMPARE(model.get_vertex_file(), file_name);
  QCOMPARE(editor->get_glsl_editor(ShaderEditor::VERTEX)->get_file_path(), data_path("shaders/" + file_name));
  // Writing the file and naming it in the shader make one command. Undoing it clears the name but,
  // as the test shows, does not remove the file.
  QCOMPARE(editor->get_undo_stack().count(), 1);
  editor->get_undo_stack().undo();
  QCOMPARE(model.get_vertex_file(), QString());
  editor->get_undo_stack().redo();
  QCOMPARE(model.get_vertex_file(), file_name);
}

void TestShaderEditor::saving_a_glsl_file_recompiles_the_preview() {
  open("water");
  ShaderPreviewer& previewer = editor->get_previewer();
  // This spy counts compilations. The two spies below watch the console signals the editor sends.
  QSignalSpy started(&previewer, &ShaderPreviewer::shader_compilation_started);
  QSignalSpy console(editor.get(), &Editor::log_message_to_console);
  QSignalSpy cleared(editor.get(), &Editor::clear_console);
  // Grabbing forces a paint, so any compilation pending from showing the tab happens before the
  // count is taken.
  previewer.grabFramebuffer();
  const int compilations = started.count();  // The first one may have run when the tab showed.

  TextEditor* text_editor = editor->get_glsl_editor(ShaderEditor::FRAGMENT);
  auto* tabs = child<QTabWidget>("shader_files_tab_widget");
  type_text(*text_editor, "void main() { broken }\n");
  QVERIFY(editor->has_unsaved_changes());
  // A modified GLSL text marks only its own tab with "*". The vertex tab keeps its plain title.
  QCOMPARE(tabs->tabText(ShaderEditor::FRAGMENT), QString("Fragment shader*"));
  QCOMPARE(tabs->tabText(ShaderEditor::VERTEX), QString("Vertex shader"));

  // Saving writes the text, clears the "*", and makes the previewer compile again with the new
  // source.
  editor->save_source_file(ShaderEditor::FRAGMENT);
  QCOMPARE(tabs->tabText(ShaderEditor::FRAGMENT), QString("Fragment shader"));
  QVERIFY(!editor->has_unsaved_changes());
  QCOMPARE(TestSupport::read_file(data_path("shaders/water.frag.glsl")), QByteArray("void main() { broken }\n"));
  // Grabbing the framebuffer again triggers the compile. The short wait lets queued signals reach
  // the spies.
  previewer.grabFramebuffer();
  QTest::qWait(50);
  QCOMPARE(started.count(), compilations + 1);
  QVERIFY(cleared.count() >= 1);
  // The broken source gives one Error message to the console, whose text starts with the kind of
  // shader that failed.
  QCOMPARE(console.count(), 1);
  QCOMPARE(console.at(0).at(0).toString(), QString("Error"));
  QVERIFY2(console.at(0).at(1).toString().startsWith("Failed to compile fragment shader:\n"),
           qPrintable(console.at(0).at(1).toString()));
}

void TestShaderEditor::save_writes_data_and_texts() {
  open("water");
  type_text(*editor->get_glsl_editor(ShaderEditor::VERTEX), "// vertex\n");
  // Water has a factor of 0.5, so this click unchecks it, and the saved data file then has no
  // scaling_factor key.
  child<QCheckBox>("scaling_factor_check_box")->click();
  // try_save writes both the data file and the modified GLSL text.
  QVERIFY(editor->try_save());
  QCOMPARE(TestSupport::read_file(data_path("shaders/water.vert.glsl")), QByteArray("// vertex\n"));
  QVERIFY(!TestSupport::read_file(data_path("shaders/water.dat")).contains("scaling_factor"));
  QVERIFY(!editor->has_unsaved_changes());

  // The data file cannot be written: nothing is saved, the tab stays modified.
  type_text(*editor->get_glsl_editor(ShaderEditor::VERTEX), "// again\n");
  child<QCheckBox>("scaling_factor_check_box")->click();
  MessageBoxRecorder boxes;
  QVERIFY(QFile::remove(data_path("shaders/water.dat")));
  // A folder in place of the data file makes its write fail.
  QVERIFY(QDir().mkdir(data_path("shaders/water.dat")));
  QVERIFY(!editor->try_save());
  QCOMPARE(boxes.count(), 1);
  QVERIFY2(boxes.get_texts().at(0).startsWith("Cannot save shader '" + data_path("shaders/water.dat") + "'"),
           qPrintable(boxes.get_texts().at(0)));
  // The vertex file still holds the earlier save. The new text was not written when the data file
  // failed.
  QCOMPARE(TestSupport::read_file(data_path("shaders/water.vert.glsl")), QByteArray("// vertex\n"));
  // After the failed save the tab still has unsaved changes, so nothing typed is lost.
  QVERIFY(editor->has_unsaved_changes());
}

void TestShaderEditor::broken_preview_sources_are_shown_not_thrown_data() {
  QTest::addColumn<QString>("type");
  QTest::newRow("map") << "map";
  QTest::newRow("sprite") << "sprite";
}

void TestShaderEditor::broken_preview_sources_are_shown_not_thrown() {
  QFETCH(QString, type);

  // Declared and present, but not readable.
  TestSupport::write_file(data_path("maps/broken.dat"), "map{ width = ");
  TestSupport::write_file(data_path("sprites/broken.dat"), "animation{ name = 12 }");
  QuestDatabase& database = quest->get_database();
  database.add(ResourceType::MAP, "broken", "Broken map");
  database.add(ResourceType::SPRITE, "broken", "Broken sprite");
  // The settings are set before open because the editor reads its preview source while it is being
  // built.
  EditorSettings settings;
  settings.set_value(EditorSettings::shader_preview_type, type);
  settings.set_value(EditorSettings::shader_preview_map_id, "broken");
  settings.set_value(EditorSettings::shader_preview_sprite_id, "broken");

  MessageBoxRecorder boxes;
  open("water");  // The preview refreshes while the tab is built: nothing may leave the constructor.
  auto* error_label = child<QLabel>("preview_error_label");
  // A failed load is shown in this label and leaves no preview image, with no message box and no
  // exception.
  QVERIFY(error_label->isVisible());
  QVERIFY2(error_label->text().contains("broken.dat"), qPrintable(error_label->text()));
  QVERIFY(editor->get_previewer().get_preview_image().isNull());

  // A good picture clears the message.
  child<QRadioButton>("preview_picture_radio")->click();
  PickerRecorder pickers;
  // hero.png is a readable picture, so it replaces the broken source.
  pickers.push_answer(data_path("sprites/hero.png"));
  editor->browse_preview_picture();
  QVERIFY(!error_label->isVisible());
  QCOMPARE(editor->get_previewer().get_preview_image().size(), QImage(data_path("sprites/hero.png")).size());
  // Choosing the picture also stores "picture" as the preview type for later sessions.
  QCOMPARE(settings.get_value_string(EditorSettings::shader_preview_type), QString("picture"));
  QCOMPARE(boxes.count(), 0);
}

void TestShaderEditor::map_and_sprite_previews() {
  // A second sprite, cut from the hero's picture further down.
  TestSupport::write_file(data_path("sprites/ghost.dat"),
                          "default_animation{\n  name = \"floating\",\n}\n\n"
                          "animation{\n  name = \"floating\",\n  src_image = \"hero.png\",\n  directions = {\n"
                          "    { x = 0, y = 48, frame_width = 16, frame_height = 16, origin_x = 8, origin_y = 13 },\n"
                          "  },\n}\n\n");
  quest->get_database().add(ResourceType::SPRITE, "ghost", "Ghost");
  // Both the sheet and the shown image are converted to one format, so the QImage comparisons
  // below compare pixels in matching formats.
  const QImage sheet = QImage(data_path("sprites/hero.png")).convertToFormat(QImage::Format_ARGB32_Premultiplied);
  // Cuts the 16 × 16 frame at x 0 and the given y. The hero's directions sit 16 pixels apart:
  // direction 0 at y 0, direction 2 at y 32.
  const auto frame_at = [&sheet](int y) { return sheet.copy(0, y, 16, 16); };
  const auto shown = [this]() {
    return editor->get_previewer().get_preview_image().convertToFormat(QImage::Format_ARGB32_Premultiplied);
  };
  open("water");
  ShaderPreviewer& previewer = editor->get_previewer();
  EditorSettings settings;

  child<QRadioButton>("preview_map_radio")->click();
  auto* map_field = child<ResourceSelector>("preview_map_field");
  // Selecting a map refreshes the preview at once and stores the type and map id in the settings.
  map_field->set_selected_id("first_map");
  QCOMPARE(map_field->get_selected_id(), QString("first_map"));
  QVERIFY(!previewer.get_preview_image().isNull());
  QCOMPARE(settings.get_value_string(EditorSettings::shader_preview_type), QString("map"));
  QCOMPARE(settings.get_value_string(EditorSettings::shader_preview_map_id), QString("first_map"));

  child<QRadioButton>("preview_sprite_radio")->click();
  auto* sprite_field = child<ResourceSelector>("preview_sprite_field");
  auto* animation_field = child<QComboBox>("preview_sprite_animation_field");
  auto* direction_field = child<QSpinBox>("preview_sprite_direction_field");
  sprite_field->set_selected_id("hero");
  // Choosing the hero selects its "stopped" animation. A direction maximum of 3 means four
  // directions.
  QCOMPARE(animation_field->currentText(), QString("stopped"));
  QCOMPARE(direction_field->maximum(), 3);
  QCOMPARE(shown(), frame_at(0));
  direction_field->setValue(2);
  // Direction 2 shows the frame at y 32, and the direction is stored as 2.
  QCOMPARE(shown(), frame_at(32));
  QCOMPARE(settings.get_value_string(EditorSettings::shader_preview_type), QString("sprite"));
  QCOMPARE(settings.get_value_string(EditorSettings::shader_preview_sprite_animation), QString("stopped"));
  QCOMPARE(settings.get_value_int(EditorSettings::shader_preview_sprite_direction), 2);

  // Another sprite shows at once; its one direction bounds the field.
  sprite_field->set_selected_id("ghost");
  QCOMPARE(animation_field->currentText(), QString("floating"));
  // The ghost's only direction sets the maximum to 0, so the field and the stored direction both
  // drop from 2 to 0.
  QCOMPARE(direction_field->maximum(), 0);
  // The ghost's frame is taken at y 48, as its data file says.
  QCOMPARE(shown(), frame_at(48));
  QCOMPARE(settings.get_value_int(EditorSettings::shader_preview_sprite_direction), 0);
}

void TestShaderEditor::not_a_shader_opens_no_tab() {
  // exception_message runs the lambda and returns the message it throws. The lambda builds a
  // temporary editor, which must throw from its constructor.
  const QString map_message = TestSupport::exception_message(
      [this]() { ShaderEditor(*quest, quest->get_map_data_file_path("first_map")); });
  QCOMPARE(map_message, "File '" + quest->get_map_data_file_path("first_map") + "' is not a shader");
  const QString missing = data_path("shaders/none.dat");
  // A shader path with no file on disk gives a different message, naming that path.
  QCOMPARE(TestSupport::exception_message([this, missing]() { ShaderEditor(*quest, missing); }),
           "File '" + missing + "' does not exist");
}

void TestShaderEditor::unsaved_text_is_saved_before_its_file_changes_data() {
  QTest::addColumn<QString>("action");
  QTest::addColumn<QString>("saved_file");  // Relative to the shaders folder.
  // A null QByteArray means the test skips the saved-file check for that row.
  QTest::addColumn<QByteArray>("saved_text");
  QTest::addColumn<QString>("shown_file");  // The file whose text the vertex editor shows afterwards.
  QTest::addColumn<QByteArray>("shown_text");
  // These are the message box texts expected after the action, not counting the question in the
  // "discard" row.
  QTest::addColumn<QStringList>("boxes");

  const QByteArray vertex_source = ShaderModel::get_default_vertex_source().toUtf8();
  // Typed in wave.glsl, made by "New vertex shader file", then its step undone.
  QTest::newRow("undo of the new file") << "undo" << "wave.glsl" << QByteArray("// typed\n") << "water.vert.glsl"
                                        << vertex_source << QStringList();
  // Undone first, typed in water.vert.glsl, then redone.
  QTest::newRow("redo of the new file") << "redo" << "water.vert.glsl" << QByteArray("// typed\n") << "wave.glsl"
                                        << vertex_source << QStringList();
  // Typed in wave.glsl, then another new file whose question is answered "Discard".
  QTest::newRow("discarded for another new file")
      << "discard" << "wave.glsl" << vertex_source << "ripple.glsl" << vertex_source << QStringList();
  // Typed in wave.glsl, which cannot be written when the step is undone: the text stays, unsaved.
  QTest::newRow("file that cannot be written")
      << "unwritable"
      << "wave.glsl" << QByteArray() << "wave.glsl" << QByteArray("// typed\n")
      << QStringList{"Cannot open file 'wave.glsl' for writing\n" + TestSupport::system_reason(EISDIR)};
}

void TestShaderEditor::unsaved_text_is_saved_before_its_file_changes() {
  QFETCH(QString, action);
  QFETCH(QString, saved_file);
  QFETCH(QByteArray, saved_text);
  QFETCH(QString, shown_file);
  QFETCH(QByteArray, shown_text);
  QFETCH(QStringList, boxes);

  open("water");
  // Every row starts from a vertex file wave.glsl made through the dialog, one command on the
  // stack.
  new_vertex_file("wave.glsl");
  ShaderModel& model = editor->get_shader();
  QCOMPARE(model.get_vertex_file(), QString("wave.glsl"));
  TextEditor* text_editor = editor->get_glsl_editor(ShaderEditor::VERTEX);
  QUndoStack& stack = editor->get_undo_stack();
  // The recorder is made here, so the question in the "discard" row is counted and the final
  // comparison covers only later boxes.
  MessageBoxRecorder recorder;
  if (action == "undo") {
    type_text(*text_editor, "// typed\n");
    stack.undo();
  } else if (action == "redo") {
    stack.undo();
    type_text(*text_editor, "// typed\n");
    stack.redo();
  } else if (action == "discard") {
    type_text(*text_editor, "// typed\n");
    // The answer is queued before the question is asked. Discard drops the typed text and lets the
    // new file go ahead.
    recorder.push_answer(QMessageBox::Discard);
    new_vertex_file("ripple.glsl");
    QCOMPARE(recorder.count(), 1);  // The question, answered.
    // After clearing, the final comparison sees only boxes shown after the answered question.
    recorder.clear();
  } else if (action == "unwritable") {
    type_text(*text_editor, "// typed\n");
    // wave.glsl is replaced by a folder after typing, so the save that the undo tries must fail.
    QVERIFY(QFile::remove(data_path("shaders/wave.glsl")));
    QVERIFY(QDir().mkdir(data_path("shaders/wave.glsl")));
    stack.undo();
  }

  QCOMPARE(recorder.get_texts(), boxes);
  if (!saved_text.isNull()) {
    QCOMPARE(TestSupport::read_file(data_path("shaders/" + saved_file)), saved_text);
  }
  QCOMPARE(text_editor->get_file_path(), data_path("shaders/" + shown_file));
  // The editor shows the shown file's text, and its name field shows the same file.
  QCOMPARE(text_editor->get_text_widget().toPlainText().toUtf8(), shown_text);
  QCOMPARE(child<QLineEdit>("vertex_file_field")->text(), shown_file);
  if (!boxes.isEmpty()) {
    // Nothing lost: the text stays unsaved in its own file's editor until it can be written.
    QVERIFY(text_editor->has_unsaved_changes());
    QVERIFY(editor->has_unsaved_changes());
    // With the folder removed the save can succeed. The typed text reaches wave.glsl and the
    // editor then loads the shader's current file.
    QVERIFY(QDir().rmdir(data_path("shaders/wave.glsl")));
    editor->save_source_file(ShaderEditor::VERTEX);
    QCOMPARE(TestSupport::read_file(data_path("shaders/wave.glsl")), QByteArray("// typed\n"));
    // Saved, the editor follows the shader's file again.
    QCOMPARE(text_editor->get_file_path(), data_path("shaders/water.vert.glsl"));
    QCOMPARE(child<QLineEdit>("vertex_file_field")->text(), QString("water.vert.glsl"));
    QCOMPARE(text_editor->get_text_widget().toPlainText(), ShaderModel::get_default_vertex_source());
  }
  // In every row the editor ends with no unsaved text, and the vertex tab title has no "*".
  QVERIFY(!text_editor->has_unsaved_changes());
  QCOMPARE(child<QTabWidget>("shader_files_tab_widget")->tabText(ShaderEditor::VERTEX), QString("Vertex shader"));
}

void TestShaderEditor::a_file_that_fails_to_load_leaves_no_file_data() {
  QTest::addColumn<QString>("file_name");
  QTest::addColumn<QString>("error");

  // Per this row the file is Latin-1 text that is not UTF-8, and loading it is refused with this
  // message.
  QTest::newRow("Latin-1 text") << "bad.glsl" << "Cannot open file '%1': it is not UTF-8 text";
  QTest::newRow("folder") << "folder.glsl" << "Cannot open file '%1'";
}

void TestShaderEditor::a_file_that_fails_to_load_leaves_no_file() {
  QFETCH(QString, file_name);
  QFETCH(QString, error);

  const QString path = data_path("shaders/" + file_name);
  // The "folder" row makes a folder with a .glsl name. The other row writes the non-UTF-8 bytes.
  if (file_name == "folder.glsl") {
    QVERIFY(QDir().mkdir(path));
  } else {
    TestSupport::write_file(path, "// caf\xe9\n");
  }
  // A folder has no bytes to compare, so the check after saving only reads a real file.
  const QByteArray bytes_before = QFileInfo(path).isFile() ? TestSupport::read_file(path) : QByteArray();
  open("water");
  TextEditor* text_editor = editor->get_glsl_editor(ShaderEditor::FRAGMENT);
  MessageBoxRecorder boxes;
  PickerRecorder pickers;
  pickers.push_answer(path);
  editor->browse_source_file(ShaderEditor::FRAGMENT);
  // The error names the picked file, yet the shader still takes its name: the command is pushed
  // before the load fails.
  QCOMPARE(boxes.get_texts(), QStringList{ error.arg(path) });
  QCOMPARE(editor->get_shader().get_fragment_file(), file_name);

  // The text editor holds no file and no text: nothing of water.frag.glsl can be written there.
  QCOMPARE(text_editor->get_file_path(), QString());
  QCOMPARE(text_editor->get_text_widget().toPlainText(), QString());
  QVERIFY(!text_editor->isEnabled());
  QVERIFY(!child<QToolButton>("fragment_file_save_button")->isEnabled());
  QCOMPARE(child<QLineEdit>("fragment_file_field")->text(), file_name);

  boxes.clear();
  // Saving with a file that failed to load shows no box. It leaves that file's bytes alone and
  // does not change water.frag.glsl.
  QVERIFY(editor->try_save());
  QCOMPARE(boxes.get_texts(), QStringList());
  if (QFileInfo(path).isFile()) {
    QCOMPARE(TestSupport::read_file(path), bytes_before);
  }
  QCOMPARE(TestSupport::read_file(data_path("shaders/water.frag.glsl")),
           ShaderModel::get_default_fragment_source().toUtf8());

  // Undone, the good file comes back in full.
  editor->get_undo_stack().undo();
  QCOMPARE(text_editor->get_file_path(), data_path("shaders/water.frag.glsl"));
  QCOMPARE(text_editor->get_text_widget().toPlainText(), ShaderModel::get_default_fragment_source());
  QVERIFY(text_editor->isEnabled());
  QVERIFY(child<QToolButton>("fragment_file_save_button")->isEnabled());
  QCOMPARE(boxes.get_texts(), QStringList());
}

void TestShaderEditor::compile_errors_name_their_file_data() {
  // The kind is kept as an int in the row and cast back to WhichGlslEditor in the test.
  QTest::addColumn<int>("which");
  QTest::addColumn<QString>("file_name");
  QTest::addColumn<QString>("header");

  QTest::newRow("vertex") << int(ShaderEditor::VERTEX) << "water.vert.glsl" << "Failed to compile vertex shader:";
  QTest::newRow("fragment") << int(ShaderEditor::FRAGMENT) << "water.frag.glsl"
                            << "Failed to compile fragment shader:";
}

void TestShaderEditor::compile_errors_name_their_file() {
  QFETCH(int, which);
  QFETCH(QString, file_name);
  QFETCH(QString, header);

  open("water");
  ShaderPreviewer& previewer = editor->get_previewer();
  // Painting once first compiles the good sources, so the spy made afterwards sees only the error
  // from the broken save.
  previewer.grabFramebuffer();
  QSignalSpy console(editor.get(), &Editor::log_message_to_console);
  const auto kind = static_cast<ShaderEditor::WhichGlslEditor>(which);
  // The bare "broken" on the second line makes the source fail to compile.
  type_text(*editor->get_glsl_editor(kind), "void main() {\n  broken\n}\n");
  editor->save_source_file(kind);
  previewer.grabFramebuffer();
  // QTRY_COMPARE keeps processing events until the compile error reaches the console or the time
  // runs out.
  QTRY_COMPARE(console.count(), 1);
  QCOMPARE(console.at(0).at(0).toString(), QString("Error"));

  // Each line of the compiler's log says which file it is about.
  const QStringList lines = console.at(0).at(1).toString().split('\n', Qt::SkipEmptyParts);
  QVERIFY2(lines.size() >= 2, qPrintable(lines.join('\n')));
  QCOMPARE(lines.at(0), header);
  for (const QString& line : lines.mid(1)) {
    QVERIFY2(line.startsWith(file_name + ": "), qPrintable(line));
  }
  QVERIFY2(lines.join('\n').contains(file_name + ": 0:3("), qPrintable(lines.join('\n')));
}

void TestShaderEditor::stored_preview_sources_that_are_gone_fall_back_data() {
  QTest::addColumn<QString>("type");
  QTest::addColumn<QString>("stored_key");
  // An empty fallback means no picture is shown or stored.
  QTest::addColumn<QString>("fallback");  // What is shown and stored in its place.

  QTest::newRow("map") << "map" << EditorSettings::shader_preview_map_id << "first_map";
  // A folder comes first in the selector: the first map is the one inside it.
  QTest::newRow("map, the first one in a folder") << "map" << EditorSettings::shader_preview_map_id << "a/cave";
  QTest::newRow("sprite") << "sprite" << EditorSettings::shader_preview_sprite_id << "hero";
  QTest::newRow("picture") << "picture" << EditorSettings::shader_preview_picture_file << "";
}

void TestShaderEditor::stored_preview_sources_that_are_gone_fall_back() {
  QFETCH(QString, type);
  QFETCH(QString, stored_key);
  QFETCH(QString, fallback);

  if (fallback == "a/cave") {
    QVERIFY(QDir().mkpath(data_path("maps/a")));
    // Copying first_map gives a readable map inside the new folder.
    QVERIFY(QFile::copy(data_path("maps/first_map.dat"), data_path("maps/a/cave.dat")));
    quest->get_database().add(ResourceType::MAP, "a/cave", "Cave");
  }
  // Ids and a picture of an earlier session, renamed or removed since.
  EditorSettings settings;
  settings.set_value(EditorSettings::shader_preview_type, type);
  // Ids and a picture path that no longer exist are stored for each kind, so every row starts from
  // stale values.
  settings.set_value(EditorSettings::shader_preview_map_id, "renamed_map");
  settings.set_value(EditorSettings::shader_preview_sprite_id, "renamed_sprite");
  settings.set_value(EditorSettings::shader_preview_sprite_animation, "walking");
  settings.set_value(EditorSettings::shader_preview_picture_file, data_path("sprites/renamed.png"));

  MessageBoxRecorder boxes;
  // The capture checks that falling back writes nothing to stderr.
  TestSupport::StderrCapture stderr_capture;
  open("water");
  QCOMPARE(stderr_capture.text(), QString());
  QCOMPARE(boxes.count(), 0);
  QVERIFY(!child<QLabel>("preview_error_label")->isVisible());
  QCOMPARE(settings.get_value_string(EditorSettings::shader_preview_type), type);
  // The stale value is replaced in the settings by the fallback, so later sessions start from a
  // source that exists.
  QCOMPARE(settings.get_value_string(stored_key), fallback);
  if (type == "map") {
    QCOMPARE(child<ResourceSelector>("preview_map_field")->get_selected_id(), fallback);
  } else if (type == "sprite") {
    QCOMPARE(child<ResourceSelector>("preview_sprite_field")->get_selected_id(), fallback);
    QCOMPARE(child<QComboBox>("preview_sprite_animation_field")->currentText(), QString("stopped"));
    // The stored "walking" animation falls back to "stopped" along with the sprite.
    QCOMPARE(settings.get_value_string(EditorSettings::shader_preview_sprite_animation), QString("stopped"));
  } else {
    QCOMPARE(child<QLineEdit>("preview_picture_field")->text(), fallback);
  }
  // A fallback map or sprite gives an image. The picture row has no fallback, so its image stays
  // null.
  QCOMPARE(editor->get_previewer().get_preview_image().isNull(), fallback.isEmpty());
}

void TestShaderEditor::screenshots_light_and_dark() {
  // QApplication::setStyle takes ownership of the style, so it is not deleted here.
  auto* style = new EditorStyle();
  QApplication::setStyle(style);
  EditorSettings settings;
  settings.set_value(EditorSettings::shader_preview_type, "map");
  settings.set_value(EditorSettings::shader_preview_map_id, "first_map");

  // This test builds the editor itself, for the "scanlines" shader at a larger size, in place of
  // open.
  editor = std::make_unique<ShaderEditor>(*quest, quest->get_shader_data_file_path("scanlines"));
  editor->resize(1100, 720);
  editor->show();
  QVERIFY(QTest::qWaitForWindowExposed(editor.get()));
  // On failure the message shows the preview's error label and the selected map, to say why there
  // is no image.
  QVERIFY2(!editor->get_previewer().get_preview_image().isNull(),
           qPrintable(child<QLabel>("preview_error_label")->text() + " / " +
                      child<ResourceSelector>("preview_map_field")->get_selected_id()));
  // If the program is not built yet, one framebuffer grab forces a paint that compiles it, and
  // then the check runs again.
  QVERIFY(editor->get_previewer().has_shader_program() || [&]() {
    editor->get_previewer().grabFramebuffer();
    return editor->get_previewer().has_shader_program();
  }());
  for (const Mode mode : { Mode::LIGHT, Mode::DARK }) {
    style->set_mode(mode);
    // The wait lets widgets repaint in the new mode before the grab.
    QTest::qWait(150);
    const QImage shot = editor->grab().toImage();
    const QString name = mode == Mode::LIGHT ? "shader_editor_light.png" : "shader_editor_dark.png";
    // Each mode is saved under its own file name in the screenshot folder.
    QVERIFY(shot.save(TestSupport::screenshot_path(name)));
  }
}

VELMORA_TEST_MAIN(TestShaderEditor)
#include "test_shader_editor.moc"
