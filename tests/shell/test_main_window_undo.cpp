// The window's Undo and Redo with the focus where a user leaves it: in a field
// still being typed in, or in a GLSL text of a shader. A real window under a
// display server, its tool bar buttons clicked with the mouse (they take no
// focus, so the field keeps it).
#include "support/test_support.h"

#include "core/file_tools.h"
#include "core/quest.h"
#include "core/quest_database.h"
#include "core/quest_properties.h"
#include "map/map_model.h"
#include "map_editor/map_editor.h"
#include "scripts/text_editor.h"
#include "scripts/text_editor_widget.h"
#include "shader_editor/shader_editor.h"
#include "shader_editor/shader_model.h"
#include "shell/editor_tabs.h"
#include "shell/main_window.h"
#include "text_resources/dialogs_editor.h"
#include "text_resources/dialogs_model.h"
#include "text_resources/strings_editor.h"
#include "text_resources/strings_model.h"
#include "text_resources/strings_tree_view.h"
#include "workspace/quest_properties_editor.h"
#include "workspace/quest_tree_view.h"

#include <QAbstractSpinBox>
#include <QCheckBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTemporaryDir>
#include <QToolBar>
#include <QUndoCommand>
#include <QUndoStack>

#include <memory>

using namespace VelmoraEditor;
using TestSupport::MessageBoxRecorder;

namespace {

const QString sample_quest = QString(VELMORA_TEST_SOURCE_DIR) + "/../../assets/initial_quest";
const QString prior_step = "Prior step";

/** The field of the tab named in the table; no name: the value cell of a string, opened for editing. */
QWidget* open_field(Editor& editor, const QString& name) {
  if (auto* dialogs = qobject_cast<DialogsEditor*>(&editor)) {
    dialogs->get_model().set_selected_id("welcome");
  }
  auto* strings = qobject_cast<StringsEditor*>(&editor);
  if (strings != nullptr && name.isEmpty()) {
    auto* view = editor.findChild<StringsTreeView*>("strings_tree_view");
    view->expandAll();
    const QModelIndex cell = strings->get_model().key_to_index("menu.options", StringsModel::value_column);
    view->setCurrentIndex(cell);
    view->edit(cell);
    return view->indexWidget(cell);
  }
  return editor.findChild<QWidget*>(name);
}

/** What the model (or the resource list) holds of the field in the table. */
QString committed_value(Editor& editor, const QString& field) {
  if (field == "description_field" && qobject_cast<StringsEditor*>(&editor) != nullptr) {
    return editor.get_database().get_description(ResourceType::LANGUAGE, "en");
  }
  if (auto* dialogs = qobject_cast<DialogsEditor*>(&editor)) {
    return dialogs->get_model().get_dialog_text("welcome");
  }
  if (auto* strings = qobject_cast<StringsEditor*>(&editor)) {
    return strings->get_model().get_string("menu.options");
  }
  if (auto* map = qobject_cast<MapEditor*>(&editor)) {
    if (field == "description_field") {
      return editor.get_database().get_description(ResourceType::MAP, "first_map");
    }
    return QString::number(map->get_map().get_max_layer());
  }
  if (auto* properties = qobject_cast<QuestPropertiesEditor*>(&editor)) {
    return properties->get_model().get_title();
  }
  return QString();
}

/** The text that the field shows, as it would hand it over. */
QString field_text(QWidget& field) {
  if (auto* line_edit = qobject_cast<QLineEdit*>(&field)) {
    return line_edit->text();
  }
  if (auto* spin_box = qobject_cast<QAbstractSpinBox*>(&field)) {
    return spin_box->text();
  }
  if (auto* plain_text = qobject_cast<QPlainTextEdit*>(&field)) {
    return plain_text->toPlainText();
  }
  return QString();
}

}  // namespace

class TestMainWindowUndo : public QObject {
  Q_OBJECT

private slots:
  void init();
  void cleanup();
  void a_field_being_typed_in_commits_before_undo_or_redo_data();
  void a_field_being_typed_in_commits_before_undo_or_redo();
  void undo_and_redo_follow_the_focused_glsl_text();

private:
  QString data_path(const QString& relative) const { return root + "/data/" + relative; }
  void show_window();
  void click(const char* action_name);
  QAction* action(const char* name) const;

  std::unique_ptr<QTemporaryDir> dir;
  QString root;
  std::unique_ptr<MainWindow> window;
};

void TestMainWindowUndo::init() {
  QSettings().clear();
  dir = std::make_unique<QTemporaryDir>();
  QVERIFY(dir->isValid());
  FileTools::copy_recursive(sample_quest, dir->path() + "/quest");
  root = QFileInfo(dir->path() + "/quest").canonicalFilePath();
}

void TestMainWindowUndo::cleanup() {
  if (window != nullptr) {
    window->get_editor_tabs().close_without_confirmation();
  }
  window.reset();
  dir.reset();
}

void TestMainWindowUndo::show_window() {
  window = std::make_unique<MainWindow>();
  QVERIFY(window->open_quest(root));
  window->resize(1300, 900);
  window->show();
  window->activateWindow();
  QVERIFY(QTest::qWaitForWindowActive(window.get()));
}

QAction* TestMainWindowUndo::action(const char* name) const {
  return window->findChild<QAction*>(name);
}

void TestMainWindowUndo::click(const char* action_name) {
  auto* tool_bar = window->findChild<QToolBar*>("tool_bar");
  QVERIFY(tool_bar != nullptr);
  QWidget* button = tool_bar->widgetForAction(action(action_name));
  QVERIFY(button != nullptr);
  QVERIFY(button->isEnabled());
  QTest::mouseClick(button, Qt::LeftButton);
}

void TestMainWindowUndo::a_field_being_typed_in_commits_before_undo_or_redo_data() {
  QTest::addColumn<QString>("file");  // Relative to the data folder.
  QTest::addColumn<QString>("field");
  QTest::addColumn<QString>("keys");   // Typed at the end of the field.
  QTest::addColumn<bool>("redo");      // Redo of an undone step, instead of Undo.
  QTest::addColumn<bool>("undoable");  // The value makes a step of the tab's history.

  QTest::newRow("dialog text, undo") << "languages/en/text/dialogs.dat"
                                     << "dialog_text_field"
                                     << " Enjoy." << false << true;
  QTest::newRow("dialog text, redo") << "languages/en/text/dialogs.dat"
                                     << "dialog_text_field"
                                     << " Enjoy." << true << true;
  QTest::newRow("string value, undo") << "languages/en/text/strings.dat"
                                      << ""
                                      << " and more" << false << true;
  QTest::newRow("string value, redo") << "languages/en/text/strings.dat"
                                      << ""
                                      << " and more" << true << true;
  QTest::newRow("language description") << "languages/en/text/strings.dat"
                                        << "description_field"
                                        << " (UK)" << false << false;
  QTest::newRow("map description") << "maps/first_map.dat"
                                   << "description_field"
                                   << " at dawn" << false << false;
  QTest::newRow("map layer spin box") << "maps/first_map.dat"
                                      << "max_layer_field"
                                      << "\b4" << false << true;
  QTest::newRow("quest title, redo") << "quest.dat"
                                     << "title_field"
                                     << " II" << true << true;
}

void TestMainWindowUndo::a_field_being_typed_in_commits_before_undo_or_redo() {
  QFETCH(QString, file);
  QFETCH(QString, field);
  QFETCH(QString, keys);
  QFETCH(bool, redo);
  QFETCH(bool, undoable);

  show_window();
  window->open_file(window->get_quest(), data_path(file));
  Editor* editor = window->get_current_editor();
  QVERIFY(editor != nullptr);
  QUndoStack& stack = editor->get_undo_stack();
  // A step of the tab before the typing, for the window's action to act on.
  QVERIFY(editor->try_command(new QUndoCommand(prior_step)));
  if (redo) {
    stack.undo();
  }
  const QString value_before = committed_value(*editor, field);

  QWidget* widget = open_field(*editor, field);
  QVERIFY(widget != nullptr);
  widget->setFocus();
  QTRY_VERIFY(widget->hasFocus());
  for (const QChar key : keys) {
    if (key == '\b') {
      QTest::keyClick(widget, Qt::Key_Backspace);
    } else {
      QTest::keyClicks(widget, QString(key));
    }
  }
  const QString typed = field_text(*widget);
  QVERIFY(typed != value_before);
  QCOMPARE(committed_value(*editor, field), value_before);  // Not handed over yet.

  MessageBoxRecorder boxes;
  click(redo ? "action_redo" : "action_undo");
  QCOMPARE(boxes.get_texts(), QStringList());
  if (redo) {
    // The typing is the newest step, in place of the undone one: there is nothing left to redo.
    QCOMPARE(committed_value(*editor, field), typed);
    QVERIFY(!stack.canRedo());
    QCOMPARE(stack.count(), 1);
    QVERIFY(stack.undoText() != prior_step);
    return;
  }
  if (!undoable) {
    // Stored at once, without a step; the window's undo then undoes the step before.
    QCOMPARE(committed_value(*editor, field), typed);
    QCOMPARE(stack.redoText(), prior_step);
    return;
  }
  // The typing became a step, and the undo took it back; the step before is still done.
  QCOMPARE(committed_value(*editor, field), value_before);
  QCOMPARE(stack.undoText(), prior_step);
  QVERIFY(stack.canRedo());
  click("action_redo");
  QCOMPARE(committed_value(*editor, field), typed);
}

void TestMainWindowUndo::undo_and_redo_follow_the_focused_glsl_text() {
  show_window();
  window->open_file(window->get_quest(), data_path("shaders/scanlines.dat"));
  auto* editor = qobject_cast<ShaderEditor*>(window->get_current_editor());
  QVERIFY(editor != nullptr);
  ShaderModel& model = editor->get_shader();
  QCOMPARE(model.get_scaling_factor(), 2.0);
  editor->findChild<QCheckBox*>("scaling_factor_check_box")->click();
  QCOMPARE(model.get_scaling_factor(), 0.0);
  QAction* undo = action("action_undo");
  QAction* redo = action("action_redo");
  QCOMPARE(undo->text(), QString("Undo Scaling factor"));

  // In the fragment text: the window's actions act on its history, which has nothing yet.
  TextEditorWidget& text = editor->get_glsl_editor(ShaderEditor::FRAGMENT)->get_text_widget();
  const QString original = text.toPlainText();
  // The preview's OpenGL context may take the window's activation when it starts.
  window->activateWindow();
  QVERIFY(QTest::qWaitForWindowActive(window.get()));
  text.setFocus();
  QTRY_VERIFY(text.hasFocus());
  QVERIFY(!undo->isEnabled());
  text.moveCursor(QTextCursor::End);
  QTest::keyClicks(&text, "// wave");
  QVERIFY(undo->isEnabled());
  const QString typed = text.toPlainText();
  QCOMPARE(typed, original + "// wave");

  click("action_undo");
  QVERIFY(text.hasFocus());
  QVERIFY(text.toPlainText() != typed);
  QCOMPARE(model.get_scaling_factor(), 0.0);
  while (undo->isEnabled()) {
    click("action_undo");
  }
  QCOMPARE(text.toPlainText(), original);
  QCOMPARE(model.get_scaling_factor(), 0.0);
  while (redo->isEnabled()) {
    click("action_redo");
  }
  QCOMPARE(text.toPlainText(), typed);

  // Out of the text, in a field of the tab: the tab's own history again.
  auto* description = editor->findChild<QLineEdit*>("description_field");
  description->setFocus();
  QTRY_VERIFY(description->hasFocus());
  QCOMPARE(undo->text(), QString("Undo Scaling factor"));
  click("action_undo");
  QCOMPARE(model.get_scaling_factor(), 2.0);
  QCOMPARE(text.toPlainText(), typed);

  // Back in the text, then out of the tab: the tab's history when the focus is elsewhere in the window.
  text.setFocus();
  QTRY_VERIFY(text.hasFocus());
  QVERIFY(undo->isEnabled());
  QVERIFY(undo->text() != QString("Redo Scaling factor"));
  QCOMPARE(redo->text(), QString("Redo"));
  window->get_quest_tree_view().setFocus();
  QTRY_VERIFY(window->get_quest_tree_view().hasFocus());
  QCOMPARE(redo->text(), QString("Redo Scaling factor"));
  click("action_redo");
  QCOMPARE(model.get_scaling_factor(), 0.0);
  QCOMPARE(text.toPlainText(), typed);
}

VELMORA_TEST_MAIN(TestMainWindowUndo)
#include "test_main_window_undo.moc"
