// The strings tab: every command undone and redone byte for byte in the file,
// values edited in place (emptied, typed on a missing key or a prefix), a value
// still being edited when the tab is saved, and the compared language's column.
#include "language_editor_fixture.h"

#include "text_resources/change_string_key_dialog.h"
#include "text_resources/new_string_dialog.h"
#include "text_resources/strings_editor.h"
#include "text_resources/strings_model.h"
#include "text_resources/strings_tree_view.h"
#include "workspace/resource_selector.h"

#include <QLineEdit>
#include <QMenu>
#include <QToolButton>

#include <functional>

using namespace VelmoraEditor;
using namespace VelmoraEditor::LanguageEditorFixture;
using TestSupport::MessageBoxRecorder;
using TestSupport::ModalDialogAnswerer;

using Operation = std::function<void(StringsEditor&)>;
// Registering the type with Q_DECLARE_METATYPE lets the data functions put an Operation in a QTest
// column.
Q_DECLARE_METATYPE(Operation)

namespace {

StringsTreeView& tree(StringsEditor& editor) {
  return *child<StringsTreeView>(editor, "strings_tree_view");
}

/** Confirms a value typed in a key's value cell, as the view's editor hands it over. */
Operation type_value(const QString& key, const QString& value) {
  // Checks that the value cell is editable, then calls setData with the edit role, the way the
  // view's editor delegate would.
  return [=](StringsEditor& editor) {
    StringsModel& model = editor.get_model();
    QVERIFY(model.flags(model.key_to_index(key, 1)).testFlag(Qt::ItemIsEditable));
    QVERIFY(model.setData(model.key_to_index(key, 1), value, Qt::EditRole));
  };
}

void answer_new_key(const QString& new_key) {
  // The answer is registered before the request, so it is ready when the modal dialog opens.
  ModalDialogAnswerer::answer<ChangeStringKeyDialog>([=](ChangeStringKeyDialog& dialog) {
    dialog.set_string_key(new_key);
    dialog.accept();
  });
}

/** The texts of the tree's context menu with a key selected. */
QStringList menu_texts(StringsEditor& editor) {
  StringsTreeView& view = tree(editor);
  // A synthetic mouse context-menu event at (4,4) of the viewport. The global position is mapped
  // so the menu opens next to that point.
  QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(4, 4), view.viewport()->mapToGlobal(QPoint(4, 4)));
  QApplication::sendEvent(view.viewport(), &event);
  QStringList texts;
  // Only menus that are shown count. Each is closed so the next call starts again with no menu
  // open.
  for (QMenu* menu : view.findChildren<QMenu*>()) {
    if (menu->isVisible()) {
      for (const QAction* action : menu->actions()) {
        if (!action->isSeparator()) {
          texts << action->text();
        }
      }
      menu->close();
    }
  }
  return texts;
}

}  // namespace

class TestStringsEditor : public QObject {
  Q_OBJECT

private slots:
  // Drops answers that a test left unused, so they cannot answer a dialog in the next test.
  void cleanup() { ModalDialogAnswerer::cancel_all(); }
  void commands_undo_and_redo_byte_for_byte_data();
  void commands_undo_and_redo_byte_for_byte();
  void requests_that_make_no_command_data();
  void requests_that_make_no_command();
  void a_value_being_edited_is_saved();
  void the_compared_language_has_its_own_column();
  void key_actions_follow_the_selection();
};

// compared is the language shown in the comparison column, or "" for none. selected is the key
// selected before the operation, and selected_after the key selected once it is done.
void TestStringsEditor::commands_undo_and_redo_byte_for_byte_data() {
  QTest::addColumn<QString>("compared");
  QTest::addColumn<QString>("selected");
  QTest::addColumn<Operation>("operation");
  QTest::addColumn<QString>("undo_text");
  QTest::addColumn<QStringList>("keys_after");
  QTest::addColumn<QString>("selected_after");

  const QStringList all = { "menu.quit", "menu.title", "menu_other", "solo" };
  QTest::newRow("new string")
      << "" << "menu" << Operation([](StringsEditor& editor) {
           ModalDialogAnswerer::answer<NewStringDialog>([](NewStringDialog& dialog) {
             QCOMPARE(dialog.get_string_key(), QString("menu"));
             dialog.set_string_key("menu.help");
             // The value holds quotes and escaped non-ASCII bytes, so writing and undoing it
             // exercises how the value is written to the file.
             dialog.set_string_value("Help \xe2\x80\x94 \"F1\"");
             dialog.accept();
           });
           editor.create_string_requested();
         })
      << "Create string" << QStringList{ "menu.help", "menu.quit", "menu.title", "menu_other", "solo" }
      << "menu.help";
  // "menu" covers "menu.quit" and "menu.title", never its sibling "menu_other".
  QTest::newRow("duplicate")
      << "" << "menu" << Operation([](StringsEditor& editor) { editor.duplicate_string_requested(); })
      << "Duplicate strings"
      << QStringList{ "menu.quit", "menu.title", "menu_copy.quit", "menu_copy.title", "menu_other", "solo" }
      << "menu_copy";
  QTest::newRow("change key")
      << "" << "solo" << Operation([](StringsEditor& editor) {
           answer_new_key("alone");
           editor.change_string_key_requested();
         })
      << "Change string key" << QStringList{ "alone", "menu.quit", "menu.title", "menu_other" } << "alone";
  // "menu" is only a prefix, so the change renames every key under it, and selection moves to the
  // first renamed key.
  QTest::newRow("change key prefix")
      << "" << "menu" << Operation([](StringsEditor& editor) {
           answer_new_key("main");
           editor.change_string_key_requested();
         })
      << "Change string key prefix" << QStringList{ "main.quit", "main.title", "menu_other", "solo" }
      << "main.quit";
  // A single string is deleted without a confirmation box, and nothing stays selected.
  QTest::newRow("delete string")
      << "" << "solo" << Operation([](StringsEditor& editor) { editor.delete_string_requested(); })
      << "Delete string" << QStringList{ "menu.quit", "menu.title", "menu_other" } << "";
  QTest::newRow("delete strings")
      << "" << "menu" << Operation([](StringsEditor& editor) {
           // Deleting a prefix asks for confirmation, which is answered Yes here.
           MessageBoxRecorder boxes;
           boxes.push_answer(QMessageBox::Yes);
           editor.delete_string_requested();
         })
      << "Delete strings" << QStringList{ "menu_other", "solo" } << "";
  QTest::newRow("value changed in its cell")
      << "" << "" << type_value("menu.quit", "Leave \\ now") << "Change string value" << all << "menu.quit";
  // Emptying a value deletes the string rather than storing an empty value.
  QTest::newRow("value emptied in its cell")
      << "" << "" << type_value("menu.title", "") << "Delete string"
      << QStringList{ "menu.quit", "menu_other", "solo" } << "";
  // Typing a value on a node that is only a prefix creates a string under that key.
  QTest::newRow("value typed on a prefix")
      << "" << "" << type_value("menu", "Menu") << "Create string"
      << QStringList{ "menu", "menu.quit", "menu.title", "menu_other", "solo" } << "menu";
  // "only.fr" exists only in the compared language, and a value typed on it creates the key in
  // "en".
  QTest::newRow("value typed on a key only the compared language has")
      << "fr" << "" << type_value("only.fr", "Only") << "Create string"
      << QStringList{ "menu.quit", "menu.title", "menu_other", "only.fr", "solo" } << "only.fr";
}

void TestStringsEditor::commands_undo_and_redo_byte_for_byte() {
  QFETCH(QString, compared);
  QFETCH(QString, selected);
  QFETCH(Operation, operation);
  QFETCH(QString, undo_text);
  QFETCH(QStringList, keys_after);
  QFETCH(QString, selected_after);

  Fixture fixture;
  StringsEditor editor(*fixture.quest, "en");
  check_one_command(editor, compared, selected, operation, undo_text, keys_after, selected_after);
  // A failure inside the helper ends the test here, so the comparison below adds no second report.
  if (QTest::currentTestFailed()) {
    return;
  }
  // Reloading the file into a fresh model must give the same value as the editor's model, so the
  // file on disk matches the edited state.
  QCOMPARE(StringsModel(*fixture.quest, "en").get_string("menu.quit"),
           editor.get_model().get_string("menu.quit"));
}

// Each request here must leave the undo stack exactly as long as it was, and show only the listed
// messages.
void TestStringsEditor::requests_that_make_no_command_data() {
  QTest::addColumn<QString>("selected");
  QTest::addColumn<Operation>("operation");
  QTest::addColumn<QStringList>("messages");

  // Confirming the value already stored makes no command.
  QTest::newRow("value confirmed unchanged") << "" << type_value("menu.quit", "Quit \"now\" \xc3\xa9")
                                             << QStringList();
  QTest::newRow("empty value on a missing key") << "" << type_value("menu", "") << QStringList();
  QTest::newRow("duplicate onto an existing copy")
      << "solo" << Operation([](StringsEditor& editor) {
           // The copy's key is created directly on the model first, so the duplicate then meets an
           // existing "solo_copy".
           editor.get_model().create_string("solo_copy", "x");
           editor.get_model().set_selected_key("solo");
           editor.duplicate_string_requested();
         })
      << QStringList{ "String 'solo_copy' already exists" };
  QTest::newRow("rename to the same key")
      << "solo" << Operation([](StringsEditor& editor) {
           answer_new_key("solo");
           editor.change_string_key_requested();
         })
      << QStringList();
  QTest::newRow("delete of a prefix declined")
      << "menu" << Operation([](StringsEditor& editor) {
           MessageBoxRecorder boxes;
           boxes.push_answer(QMessageBox::No);
           editor.delete_string_requested();
           QCOMPARE(boxes.get_texts(),
                    QStringList{ "Do you really want to delete all strings prefixed by 'menu'?" });
         })
      << QStringList();
  QTest::newRow("new string cancelled")
      << "solo" << Operation([](StringsEditor& editor) {
           ModalDialogAnswerer::answer<NewStringDialog>([](NewStringDialog& dialog) { dialog.reject(); });
           editor.create_string_requested();
         })
      << QStringList();
}

void TestStringsEditor::requests_that_make_no_command() {
  QFETCH(QString, selected);
  QFETCH(Operation, operation);
  QFETCH(QStringList, messages);

  Fixture fixture;
  StringsEditor editor(*fixture.quest, "en");
  editor.get_model().set_selected_key(selected);
  MessageBoxRecorder boxes;
  // Counted before the operation so that any command it pushed would show as a difference.
  const int count = editor.get_undo_stack().count();
  operation(editor);
  QCOMPARE(boxes.get_texts(), messages);
  QCOMPARE(editor.get_undo_stack().count(), count);
}

void TestStringsEditor::a_value_being_edited_is_saved() {
  Fixture fixture;
  StringsEditor editor(*fixture.quest, "en");
  editor.show();
  QVERIFY(QTest::qWaitForWindowActive(&editor));
  StringsModel& model = editor.get_model();
  StringsTreeView& view = tree(editor);
  view.expandAll();
  const QModelIndex cell = model.key_to_index("solo", 1);
  view.setCurrentIndex(cell);
  view.edit(cell);
  // While the cell is being edited, its editor is the index widget of that cell.
  auto* line_edit = qobject_cast<QLineEdit*>(view.indexWidget(cell));
  QVERIFY(line_edit != nullptr);
  line_edit->setText("Solo edited");

  // Still in the cell: the tab has changes, and saving hands them over first.
  QCOMPARE(editor.get_undo_stack().count(), 0);
  QVERIFY(editor.has_unsaved_changes());
  QVERIFY(editor.try_save());
  QCOMPARE(model.get_string("solo"), QString("Solo edited"));
  QVERIFY(TestSupport::read_file(fixture.quest->get_strings_path("en")).contains("Solo edited"));
  QVERIFY(!editor.has_unsaved_changes());
  // Saving turned the unconfirmed edit into a normal value command that can be undone.
  QCOMPARE(editor.get_undo_stack().undoText(), QString("Change string value"));

  // The description too, typed and not confirmed.
  auto* description = child<QLineEdit>(editor, "description_field");
  description->setText("British English");
  QVERIFY(editor.has_unsaved_changes());
  QVERIFY(editor.try_save());
  QCOMPARE(fixture.quest->get_database().get_description(ResourceType::LANGUAGE, "en"), QString("British English"));
  QVERIFY(!editor.has_unsaved_changes());

  // An empty description is refused and the stored one comes back.
  MessageBoxRecorder boxes;
  description->setText("");
  // Emitting editingFinished triggers the same check as leaving the field would.
  emit description->editingFinished();
  QCOMPARE(boxes.get_texts(), QStringList{ "Invalid description" });
  QCOMPARE(description->text(), QString("British English"));
}

void TestStringsEditor::the_compared_language_has_its_own_column() {
  Fixture fixture;
  StringsEditor editor(*fixture.quest, "en");
  editor.resize(800, 500);
  editor.show();
  QVERIFY(QTest::qWaitForWindowExposed(&editor));
  StringsModel& model = editor.get_model();
  StringsTreeView& view = tree(editor);
  // With no comparison language the first column is 300 wide and the translation column is hidden.
  QCOMPARE(view.columnWidth(0), 300);
  QVERIFY(view.isColumnHidden(2));

  compare_with(editor, "fr");
  QVERIFY(!view.isColumnHidden(2));
  // The value column and the translation column split the space equally, allowing a pixel for
  // rounding.
  QVERIFY(std::abs(view.columnWidth(1) - view.columnWidth(2)) <= 1);
  QCOMPARE(model.headerData(2, Qt::Horizontal).toString(), QString("Translation (fr)"));
  QCOMPARE(model.data(model.key_to_index("menu.quit", 2), Qt::DisplayRole).toString(), QString("Quitter"));
  // "only.fr" has no value in "en", so its own value cell is empty.
  QCOMPARE(model.data(model.key_to_index("only.fr", 1), Qt::DisplayRole).toString(), QString());

  // A width the user chose stays while the column shows.
  view.setColumnWidth(1, 120);
  // The French file is rewritten behind the editor's back, and the refresh request reloads it.
  TestSupport::write_file(fixture.quest->get_strings_path("fr"), "text{ key = \"solo\", value = \"Seul\" }\n");
  editor.translation_refresh_requested();
  QCOMPARE(view.columnWidth(1), 120);
  QCOMPARE(model.data(model.key_to_index("solo", 2), Qt::DisplayRole).toString(), QString("Seul"));

  // An empty id ends the comparison, hiding the column and disabling refresh.
  compare_with(editor, "");
  QVERIFY(view.isColumnHidden(2));
  QVERIFY(!child<QToolButton>(editor, "translation_refresh_button")->isEnabled());

  MessageBoxRecorder boxes;
  // Picking "broken" shows one message box, keeps the column hidden and sets the selector back to
  // no language.
  compare_with(editor, "broken");
  QCOMPARE(boxes.count(), 1);
  QVERIFY(view.isColumnHidden(2));
  QCOMPARE(child<ResourceSelector>(editor, "translation_field")->get_selected_id(), QString());
}

void TestStringsEditor::key_actions_follow_the_selection() {
  Fixture fixture;
  StringsEditor editor(*fixture.quest, "en");
  editor.show();
  QVERIFY(QTest::qWaitForWindowExposed(&editor));
  StringsModel& model = editor.get_model();
  QCOMPARE(editor.get_title(), QString("Strings en"));
  auto* delete_button = child<QToolButton>(editor, "delete_button");

  // With nothing selected only creation is offered and delete is disabled.
  QVERIFY(!delete_button->isEnabled());
  QCOMPARE(menu_texts(editor), QStringList{ "New string..." });
  // A prefix counts as a selection, so every key action becomes available for it.
  model.set_selected_key("menu");
  QVERIFY(delete_button->isEnabled());
  QCOMPARE(menu_texts(editor),
           (QStringList{ "New string...", "Change key...", "Duplicate string(s)...", "Delete..." }));
  compare_with(editor, "fr");
  // A key present only in the compared language gets no key actions, since it does not exist in
  // "en".
  model.set_selected_key("only.fr");
  QVERIFY(!delete_button->isEnabled());
  QCOMPARE(menu_texts(editor), QStringList{ "New string..." });
}

VELMORA_TEST_MAIN(TestStringsEditor)
#include "test_strings_editor.moc"
