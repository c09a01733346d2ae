// The dialogs tab: every command undone and redone byte for byte in the file,
// the refused requests, a text typed and not yet handed over, and the
// comparison with a second language side by side.
#include "language_editor_fixture.h"

#include "editor_kit/plain_text_edit.h"
#include "text_resources/change_dialog_id_dialog.h"
#include "text_resources/dialog_properties_table.h"
#include "text_resources/dialogs_editor.h"
#include "text_resources/dialogs_model.h"
#include "text_resources/dialogs_tree_view.h"
#include "workspace/resource_selector.h"

#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QToolButton>

#include <functional>

using namespace VelmoraEditor;
using namespace VelmoraEditor::LanguageEditorFixture;
using TestSupport::MessageBoxRecorder;
using TestSupport::ModalDialogAnswerer;

using Operation = std::function<void(DialogsEditor&)>;
// Registers the std::function type with Qt's meta-type system, so that QTest::addColumn<Operation>
// and QFETCH can carry an operation in each data row.
Q_DECLARE_METATYPE(Operation)

namespace {

// Finds the properties table by its object name. Every check of rows, cells and hidden columns
// below goes through this lookup.
DialogPropertiesTable& table(DialogsEditor& editor) {
  return *child<DialogPropertiesTable>(editor, "dialog_properties_table");
}

// This is the field whose text is handed over as a command. The hand-over happens through
// change_dialog_text_requested, a save, or moving the focus out of the field.
PlainTextEdit& text_field(DialogsEditor& editor) {
  return *child<PlainTextEdit>(editor, "dialog_text_field");
}

/** Each row of the properties table: "key|value|translation". */
QStringList table_rows(DialogsEditor& editor) {
  // Joins columns 0, 1 and 2 of each top-level row with "|". Column 2 is read even while it is
  // hidden, so without a compared language a row ends in "|", e.g. "face|happy|". A property only
  // the compared dialog has gives an empty middle, e.g. "extra||plus".
  QStringList rows;
  DialogPropertiesTable& properties = table(editor);
  for (int i = 0; i < properties.topLevelItemCount(); ++i) {
    const QTreeWidgetItem* item = properties.topLevelItem(i);
    rows << item->text(0) + "|" + item->text(1) + "|" + item->text(2);
  }
  return rows;
}

// Queues the answer before the request that opens the dialog, as every caller does. new_id is
// captured by value because the lambda runs after this function has returned.
void answer_new_id(const QString& new_id) {
  ModalDialogAnswerer::answer<ChangeDialogIdDialog>([=](ChangeDialogIdDialog& dialog) {
    dialog.set_dialog_id(new_id);
    dialog.accept();
  });
}

}  // namespace

// Each test function builds its own Fixture, so every test and data row starts from the same files
// in a fresh temporary folder.
class TestDialogsEditor : public QObject {
  Q_OBJECT

private slots:
  // Runs after every test function and data row. It drops answers that were queued but never used,
  // so they cannot answer a dialog in the next row.
  void cleanup() { ModalDialogAnswerer::cancel_all(); }
  void commands_undo_and_redo_byte_for_byte_data();
  void commands_undo_and_redo_byte_for_byte();
  void refused_requests_change_nothing_data();
  void refused_requests_change_nothing();
  void deleting_a_prefix_asks_first();
  void a_typed_text_counts_until_it_is_handed_over();
  void side_by_side_with_another_language();
  void a_language_that_cannot_be_read_turns_the_comparison_off();
  void the_right_pane_follows_the_selection();
};

// Each row gives the compared language (empty for none), the key selected before, the operation,
// the undo text of the one command expected, the ids after it, and the selection after it.
void TestDialogsEditor::commands_undo_and_redo_byte_for_byte_data() {
  QTest::addColumn<QString>("compared");
  QTest::addColumn<QString>("selected");
  QTest::addColumn<Operation>("operation");
  QTest::addColumn<QString>("undo_text");
  QTest::addColumn<QStringList>("ids_after");
  QTest::addColumn<QString>("selected_after");

  // The ids of en_dialogs in the model's order, for rows whose command changes no id.
  const QStringList all = { "a", "a.b", "ab", "group.one", "group.two" };
  // The input box is answered before create_dialog_requested opens it. The new id sorts after all
  // existing ones and becomes the selection.
  QTest::newRow("create")
      << "" << "a" << Operation([](DialogsEditor& editor) {
           answer_text_input("new.dialog");
           editor.create_dialog_requested();
         })
      << "Create dialog" << QStringList{ "a", "a.b", "ab", "group.one", "group.two", "new.dialog" }
      << "new.dialog";
  // The copies cover "a" and "a.b", never the sibling "ab".
  QTest::newRow("duplicate")
      << "" << "a" << Operation([](DialogsEditor& editor) { editor.duplicate_requested(); })
      << "Duplicate dialogs" << QStringList{ "a", "a.b", "a_copy", "a_copy.b", "ab", "group.one", "group.two" }
      << "a_copy";
  // "ab" has no ids below it, so this is a plain id change, not a prefix change.
  QTest::newRow("change id")
      << "" << "ab" << Operation([](DialogsEditor& editor) {
           answer_new_id("ac");
           editor.change_dialog_id_requested();
         })
      << "Change dialog id" << QStringList{ "a", "a.b", "ac", "group.one", "group.two" } << "ac";
  // "a" covers "a.b", so both move: "a" becomes "z" and "a.b" becomes "z.b". "ab" only shares a
  // letter and keeps its id.
  QTest::newRow("change id prefix of a dialog with others below")
      << "" << "a" << Operation([](DialogsEditor& editor) {
           answer_new_id("z");
           editor.change_dialog_id_requested();
         })
      << "Change dialog id prefix" << QStringList{ "ab", "group.one", "group.two", "z", "z.b" } << "z";
  // "group" is no dialog of its own. Renaming the prefix moves "group.one" and "group.two", and
  // the selection lands on "team.one".
  QTest::newRow("change id prefix of a node that is only a prefix")
      << "" << "group" << Operation([](DialogsEditor& editor) {
           answer_new_id("team");
           editor.change_dialog_id_requested();
         })
      << "Change dialog id prefix" << QStringList{ "a", "a.b", "ab", "team.one", "team.two" } << "team.one";
  // A dialog that others' ids begin with goes alone, without a question.
  QTest::newRow("delete dialog")
      << "" << "a" << Operation([](DialogsEditor& editor) { editor.delete_dialog_requested(); })
      << "Delete dialog" << QStringList{ "a.b", "ab", "group.one", "group.two" } << "a";
  // This recorder is installed inside the operation and receives the confirmation question while
  // it lives, answering Yes. As a result, the outer recorder of check_one_command, which must see
  // no box, does not record it. The selected node is gone afterwards, so the selection is empty.
  QTest::newRow("delete dialogs")
      << "" << "group" << Operation([](DialogsEditor& editor) {
           MessageBoxRecorder boxes;
           boxes.push_answer(QMessageBox::Yes);
           editor.delete_dialog_requested();
         })
      << "Delete dialogs" << QStringList{ "a", "a.b", "ab" } << "";
  // Sets the field first, then hands the text over. The non-ASCII letter and the final newline
  // must survive the save and the reload.
  QTest::newRow("change text")
      << "" << "a" << Operation([](DialogsEditor& editor) {
           text_field(editor).setPlainText("New\ntext \xc3\xa0 la ligne\n");
           editor.change_dialog_text_requested();
         })
      << "Change dialog text" << all << "a";
  QTest::newRow("create property")
      << "" << "a" << Operation([](DialogsEditor& editor) {
           answer_text_input("mood");
           editor.create_dialog_property_requested();
         })
      << "Create dialog property" << all << "a";
  // The selected property is the one the key change acts on, here "face" renamed to "expression".
  QTest::newRow("change property key")
      << "" << "a" << Operation([](DialogsEditor& editor) {
           editor.set_selected_property("face");
           answer_text_input("expression");
           editor.change_dialog_property_key_requested();
         })
      << "Change dialog property key" << all << "a";
  // Editing the value cell of row 0 ("face") makes the command by itself, with no request call.
  QTest::newRow("change property value in its cell")
      << "" << "a" << Operation([](DialogsEditor& editor) {
           table(editor).topLevelItem(0)->setText(1, "sad");
         })
      << "Change dialog property" << all << "a";
  QTest::newRow("delete property")
      << "" << "a" << Operation([](DialogsEditor& editor) {
           editor.set_selected_property("face");
           editor.delete_dialog_property_requested();
         })
      << "Delete dialog property" << all << "a";
  // "fr_only" exists only in "fr". Handing over a text for it creates the dialog in "en", so the
  // one command is "Create dialog" and the id joins the list.
  QTest::newRow("text typed for a dialog only the compared language has")
      << "fr" << "fr_only" << Operation([](DialogsEditor& editor) {
           text_field(editor).setPlainText("Only in French");
           editor.change_dialog_text_requested();
         })
      << "Create dialog" << QStringList{ "a", "a.b", "ab", "fr_only", "group.one", "group.two" } << "fr_only";
  // Copies the value of "extra", which only the "fr" dialog "a" has, into the "en" dialog; that
  // creates the property.
  QTest::newRow("property set from the translation")
      << "fr" << "a" << Operation([](DialogsEditor& editor) {
           editor.set_selected_property("extra");
           editor.set_dialog_property_from_translation_requested();
         })
      << "Create dialog property" << all << "a";
  // Giving a property to a dialog that only "fr" has creates the dialog too, still as one command.
  QTest::newRow("property of a dialog only the compared language has")
      << "fr" << "fr_only" << Operation([](DialogsEditor& editor) {
           answer_text_input("mood");
           editor.create_dialog_property_requested();
         })
      << "Create dialog" << QStringList{ "a", "a.b", "ab", "fr_only", "group.one", "group.two" } << "fr_only";
}

void TestDialogsEditor::commands_undo_and_redo_byte_for_byte() {
  QFETCH(QString, compared);
  QFETCH(QString, selected);
  QFETCH(Operation, operation);
  QFETCH(QString, undo_text);
  QFETCH(QStringList, ids_after);
  QFETCH(QString, selected_after);

  Fixture fixture;
  DialogsEditor editor(*fixture.quest, "en");
  check_one_command(editor, compared, selected, operation, undo_text, ids_after, selected_after);
  // QCOMPARE and QVERIFY in check_one_command return only from that helper. This check stops the
  // reload comparison once the row has already failed.
  if (QTest::currentTestFailed()) {
    return;
  }

  // What was saved reads back as it was.
  const DialogsModel& model = editor.get_model();
  // The last save in check_undo_and_redo follows an undo, so the file holds the state before the
  // command. A model freshly read from it must match the editor's text and properties of "a".
  DialogsModel reloaded(*fixture.quest, "en");
  QCOMPARE(reloaded.get_dialog_text("a"), model.get_dialog_text("a"));
  QCOMPARE(reloaded.get_dialog_properties("a"), model.get_dialog_properties("a"));
}

void TestDialogsEditor::refused_requests_change_nothing_data() {
  QTest::addColumn<QString>("selected");
  QTest::addColumn<Operation>("operation");
  QTest::addColumn<QString>("message");

  // Builders for rows that differ only in the typed answer. The id or key is captured by value
  // into the Operation.
  const auto create = [](const QString& id) {
    return Operation([id](DialogsEditor& editor) {
      answer_text_input(id);
      editor.create_dialog_requested();
    });
  };
  const auto new_property = [](const QString& key) {
    return Operation([key](DialogsEditor& editor) {
      answer_text_input(key);
      editor.create_dialog_property_requested();
    });
  };
  QTest::newRow("new dialog: taken id") << "" << create("ab") << "Dialog 'ab' already exists";
  QTest::newRow("new dialog: invalid id") << "" << create("a.") << "Invalid dialog id: a.";
  // "ab_copy" is made through the model directly, not through the undo stack, so the duplicate of
  // "ab" clashes. "ab" is selected again before the request so the duplicate acts on it.
  QTest::newRow("duplicate: the copy exists")
      << "ab" << Operation([](DialogsEditor& editor) {
           editor.get_model().create_dialog("ab_copy", "", {});
           editor.get_model().set_selected_id("ab");
           editor.duplicate_requested();
         })
      << "Dialog 'ab_copy' already exists";
  // Property keys are refused when empty, when not a Lua identifier ("2nd" starts with a digit),
  // when they are "text", or when already present, as "face" is in "a".
  QTest::newRow("property: empty key") << "a" << new_property("") << "The property key cannot be empty";
  QTest::newRow("property: not an identifier")
      << "a" << new_property("2nd") << "Invalid property key: it should be a valid Lua identifier";
  QTest::newRow("property: the text's own key")
      << "a" << new_property("text") << "Invalid property key: 'text' is the dialog's own";
  QTest::newRow("property: taken key")
      << "a" << new_property("face") << "The property 'face' already exists in the dialog 'a'";
  // "other" is set through the model, outside the undo stack. Renaming it onto the existing "face"
  // must be refused.
  QTest::newRow("property key: renamed onto another")
      << "a" << Operation([](DialogsEditor& editor) {
           editor.get_model().set_dialog_property("a", "other", "v");
           editor.set_selected_property("other");
           answer_text_input("face");
           editor.change_dialog_property_key_requested();
         })
      << "The property 'face' already exists in the dialog 'a'";
}

// Exactly one box, with the expected text, must be shown and no command pushed. Changes made
// directly on the model in a row do not count on the stack.
void TestDialogsEditor::refused_requests_change_nothing() {
  QFETCH(QString, selected);
  QFETCH(Operation, operation);
  QFETCH(QString, message);

  Fixture fixture;
  DialogsEditor editor(*fixture.quest, "en");
  editor.get_model().set_selected_id(selected);
  MessageBoxRecorder boxes;
  operation(editor);
  QCOMPARE(boxes.get_texts(), QStringList{ message });
  QCOMPARE(editor.get_undo_stack().count(), 0);
}

// Answering No to the question keeps both dialogs under "group" and pushes nothing.
void TestDialogsEditor::deleting_a_prefix_asks_first() {
  Fixture fixture;
  DialogsEditor editor(*fixture.quest, "en");
  DialogsModel& model = editor.get_model();
  model.set_selected_id("group");
  MessageBoxRecorder boxes;
  boxes.push_answer(QMessageBox::No);
  editor.delete_dialog_requested();
  QCOMPARE(boxes.get_texts(), QStringList{ "Do you really want to delete all dialogs prefixed by 'group'?" });
  QCOMPARE(editor.get_undo_stack().count(), 0);
  QCOMPARE(model.get_ids("group"), (QStringList{ "group.one", "group.two" }));

  // Undoing brings them back with their texts and selects the first.
  boxes.push_answer(QMessageBox::Yes);
  editor.delete_dialog_requested();
  QVERIFY(model.get_ids("group").isEmpty());
  QCOMPARE(model.get_selected_id(), QString());
  editor.get_undo_stack().undo();
  QCOMPARE(model.get_dialog_text("group.two"), QString("two"));
  QCOMPARE(model.get_selected_id(), QString("group.one"));
}

// The window is shown and made active because the hand-over depends on real focus. The cursor
// label stays hidden until the field has it.
void TestDialogsEditor::a_typed_text_counts_until_it_is_handed_over() {
  Fixture fixture;
  DialogsEditor editor(*fixture.quest, "en");
  editor.show();
  QVERIFY(QTest::qWaitForWindowActive(&editor));
  DialogsModel& model = editor.get_model();
  model.set_selected_id("ab");
  PlainTextEdit& field = text_field(editor);
  auto* cursor_label = child<QLabel>(editor, "dialog_cursor_position_label");
  QVERIFY(!cursor_label->isVisible());

  field.setFocus();
  QTRY_VERIFY(field.hasFocus());
  field.moveCursor(QTextCursor::Start);
  // Positions are line,column starting at 1. "sibling" has 7 characters; after typing " more" at
  // its end the text has 12, so the cursor stands at column 13.
  QCOMPARE(cursor_label->text(), QString("1,1"));
  QVERIFY(cursor_label->isVisible());
  field.moveCursor(QTextCursor::End);
  QTest::keyClicks(&field, " more");
  QCOMPARE(cursor_label->text(), QString("1,13"));

  // Still in the field: nothing handed over, yet the tab has changes to save.
  QCOMPARE(editor.get_undo_stack().count(), 0);
  // A typed text not yet handed over pushes no command but still counts as an unsaved change.
  // try_save hands it over as "Change dialog text" and writes it to the file.
  QVERIFY(editor.has_unsaved_changes());
  QVERIFY(editor.try_save());
  QCOMPARE(model.get_dialog_text("ab"), QString("sibling more"));
  QVERIFY(!editor.has_unsaved_changes());
  QVERIFY(TestSupport::read_file(fixture.quest->get_dialogs_path("en")).contains("sibling more"));
  QCOMPARE(editor.get_undo_stack().undoText(), QString("Change dialog text"));

  // Leaving the field hands the text over as one command.
  QTest::keyClicks(&field, "!");
  child<DialogsTreeView>(editor, "dialogs_tree_view")->setFocus();
  QTRY_VERIFY(!field.hasFocus());
  QCOMPARE(model.get_dialog_text("ab"), QString("sibling more!"));
  QCOMPARE(editor.get_undo_stack().count(), 2);
  QVERIFY(!cursor_label->isVisible());
}

void TestDialogsEditor::side_by_side_with_another_language() {
  Fixture fixture;
  DialogsEditor editor(*fixture.quest, "en");
  editor.resize(900, 600);
  editor.show();
  QVERIFY(QTest::qWaitForWindowExposed(&editor));
  DialogsModel& model = editor.get_model();
  auto* translation = child<PlainTextEdit>(editor, "translation_text_field");
  auto* refresh = child<QToolButton>(editor, "translation_refresh_button");
  auto* selector = child<ResourceSelector>(editor, "translation_field");
  QCOMPARE(selector->currentText(), QString("<No language>"));
  QCOMPARE(selector->findText("English"), -1);  // Its own language is no choice.

  model.set_selected_id("a");
  // With no compared language, the translation column is hidden and the translation field is
  // disabled.
  QVERIFY(table(editor).isColumnHidden(2));
  QVERIFY(!translation->isEnabled());
  QCOMPARE(table_rows(editor), QStringList{ "face|happy|" });

  compare_with(editor, "fr");
  QVERIFY(refresh->isEnabled());
  QCOMPARE(translation->toPlainText(), QString("Premi\xc3\xa8re ligne"));
  QVERIFY(translation->isEnabled());
  QVERIFY(!table(editor).isColumnHidden(2));
  // Once the translation column shows, the value and translation columns are given the same width.
  QCOMPARE(table(editor).columnWidth(1), table(editor).columnWidth(2));
  QCOMPARE(table_rows(editor), (QStringList{ "face|happy|content", "extra||plus" }));

  // A property that only the compared dialog has can be filled in place.
  table(editor).topLevelItem(1)->setText(1, "mine");
  QCOMPARE(model.get_dialog_property("a", "extra"), QString("mine"));
  // Deleting it again keeps its row, as a missing property.
  editor.set_selected_property("extra");
  editor.delete_dialog_property_requested();
  QCOMPARE(table_rows(editor), (QStringList{ "face|happy|content", "extra||plus" }));

  // A dialog that only the compared language has: its id shows, its text is empty and editable.
  model.set_selected_id("fr_only");
  QVERIFY(child<QGroupBox>(editor, "dialog_properties_group_box")->isEnabled());
  QCOMPARE(child<QLabel>(editor, "dialog_id_field")->text(), QString("fr_only"));
  QCOMPARE(text_field(editor).toPlainText(), QString());
  // Handing over an empty text for a dialog that only "fr" has must not create it in "en".
  text_field(editor).setPlainText("");
  editor.change_dialog_text_requested();  // An empty text creates nothing.
  QVERIFY(!model.dialog_exists("fr_only"));

  // The compared file changed on disk: refreshing reads it again.
  model.set_selected_id("a");
  // The new "fr" file has no properties for "a", so after the refresh the translation cell of
  // "face" is empty and the "extra" row is gone.
  TestSupport::write_file(fixture.quest->get_dialogs_path("fr"), "dialog{ id = \"a\", text = \"Neuf\" }\n");
  editor.translation_refresh_requested();
  QCOMPARE(translation->toPlainText(), QString("Neuf"));
  QCOMPARE(table_rows(editor), QStringList{ "face|happy|" });

  // An empty id turns the comparison off. The ids that only "fr" had then have no index in the
  // model.
  compare_with(editor, "");
  QVERIFY(!refresh->isEnabled());
  QVERIFY(!translation->isEnabled());
  QVERIFY(table(editor).isColumnHidden(2));
  QVERIFY(!model.id_to_index("fr_only").isValid());
}

void TestDialogsEditor::a_language_that_cannot_be_read_turns_the_comparison_off() {
  Fixture fixture;
  DialogsEditor editor(*fixture.quest, "en");
  editor.get_model().set_selected_id("a");
  MessageBoxRecorder boxes;
  // The unreadable file gives one message naming its path. The selector, the model's translation
  // id and the refresh button all go back to no comparison.
  compare_with(editor, "broken");
  QCOMPARE(boxes.count(), 1);
  // QVERIFY2 prints the whole message when the path is not found in it.
  QVERIFY2(boxes.get_texts().first().contains("broken/text/dialogs.dat"), qPrintable(boxes.get_texts().first()));
  QCOMPARE(child<ResourceSelector>(editor, "translation_field")->get_selected_id(), QString());
  QVERIFY(!child<QToolButton>(editor, "translation_refresh_button")->isEnabled());
  QCOMPARE(editor.get_model().get_translation_id(), QString());
  QVERIFY(table(editor).isColumnHidden(2));
}

void TestDialogsEditor::the_right_pane_follows_the_selection() {
  Fixture fixture;
  DialogsEditor editor(*fixture.quest, "en");
  DialogsModel& model = editor.get_model();
  QCOMPARE(editor.get_title(), QString("Dialogs en"));
  auto* pane = child<QGroupBox>(editor, "dialog_properties_group_box");
  // Object names of the buttons that act on the selected key. Their enabled states are compared as
  // a list, in this order.
  const QStringList key_buttons = { "set_id_button", "duplicate_button", "delete_button" };
  const auto buttons_enabled = [&]() {
    QList<bool> enabled;
    for (const QString& name : key_buttons) {
      enabled << child<QToolButton>(editor, name)->isEnabled();
    }
    return enabled;
  };

  // Nothing selected: no key buttons, an empty and disabled pane; "New dialog" starts empty.
  QCOMPARE(buttons_enabled(), (QList<bool>{ false, false, false }));
  QVERIFY(!pane->isEnabled());
  bool asked_empty = false;
  // The answer only records whether the box opened with an empty text, then rejects it so nothing
  // is created.
  ModalDialogAnswerer::answer<QInputDialog>([&](QInputDialog& dialog) {
    asked_empty = dialog.textValue().isEmpty();
    dialog.reject();
  });
  editor.create_dialog_requested();
  QVERIFY(asked_empty);

  // A node that is only a prefix: the key buttons act on what it covers; the pane stays off.
  model.set_selected_id("group");
  QCOMPARE(buttons_enabled(), (QList<bool>{ true, true, true }));
  QVERIFY(!pane->isEnabled());
  QCOMPARE(child<QLabel>(editor, "dialog_id_field")->text(), QString());

  model.set_selected_id("a");
  QVERIFY(pane->isEnabled());
  // The text keeps the trailing space, the quotes and the backslash as written in the file.
  QCOMPARE(text_field(editor).toPlainText(), QString("First line \nCaf\xc3\xa9 \"quoted\" back\\slash\n"));
  QVERIFY(!child<QToolButton>(editor, "delete_property_button")->isEnabled());
  editor.set_selected_property("face");
  QVERIFY(child<QToolButton>(editor, "delete_property_button")->isEnabled());

  // A property command run while another dialog is shown changes its own dialog and keeps the selection.
  editor.delete_dialog_property_requested();
  model.set_selected_id("ab");
  editor.get_undo_stack().undo();
  QCOMPARE(model.get_selected_id(), QString("ab"));
  QCOMPARE(model.get_dialog_property("a", "face"), QString("happy"));
  QCOMPARE(table_rows(editor), QStringList());
}

// Expands to a main that prepares the environment, creates a QApplication and runs every test
// function of this class.
VELMORA_TEST_MAIN(TestDialogsEditor)
#include "test_dialogs_editor.moc"
