// The user properties of the entity dialog: adding, renaming, moving,
// deleting and editing rows, with the refusals, and the copy that follows
// the table.
#include "entity_dialog/edit_entity_dialog.h"
#include "entity_dialog/new_entity_user_property_dialog.h"
#include "entity_dialog_fixture.h"
#include "shell/modal_dialog_answerer.h"

#include "core/quest.h"
#include "map/map_model.h"

#include <QInputDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>

using namespace VelmoraEditor;
using TestSupport::ModalDialogAnswerer;

namespace {

// The found child is dereferenced directly, so a renamed object crashes the test instead of
// failing it.
QTreeWidget& table(EditEntityDialog& dialog) {
  return *dialog.findChild<QTreeWidget*>("user_properties_table");
}

QPushButton& button(EditEntityDialog& dialog, const char* name) {
  return *dialog.findChild<QPushButton*>(name);
}

/** The rows of the table as "key=value". */
QStringList rows(EditEntityDialog& dialog) {
  // Values can hold newlines and braces, so each row is kept as one string, and the checks compare
  // the exact text.
  QStringList result;
  for (int i = 0; i < table(dialog).topLevelItemCount(); ++i) {
    result << table(dialog).topLevelItem(i)->text(0) + "=" + table(dialog).topLevelItem(i)->text(1);
  }
  return result;
}

/** The user properties of an entity as "key=value". */
QStringList properties(const EntityModel& entity) {
  // Properties are read by index, so the result also shows the order the entity stores them in.
  QStringList result;
  for (int i = 0; i < entity.get_user_property_count(); ++i) {
    result << entity.get_user_property(i).first + "=" + entity.get_user_property(i).second;
  }
  return result;
}

/** The enabled buttons among change key, delete, up, down. */
QString enabled_buttons(EditEntityDialog& dialog) {
  // Each button gives one letter, or "-" when it is disabled. For example, "kdu-" is the last of
  // several rows: everything except move down.
  QString result;
  result += button(dialog, "change_property_key_button").isEnabled() ? "k" : "-";
  result += button(dialog, "delete_property_button").isEnabled() ? "d" : "-";
  result += button(dialog, "move_property_up_button").isEnabled() ? "u" : "-";
  result += button(dialog, "move_property_down_button").isEnabled() ? "w" : "-";
  return result;
}

/** Answers the next small dialog with a key and a value; the box for an invalid key is answered by the recorder. */
void answer_new_property(const QString& key, const QString& value, bool accept = true) {
  // The answer has to be registered before the click that opens the modal dialog, because the
  // click blocks until the dialog is closed.
  ModalDialogAnswerer::answer<NewEntityUserPropertyDialog>([key, value, accept](NewEntityUserPropertyDialog& dialog) {
    dialog.set_property({ key, value });
    if (accept) {
      dialog.accept();
    } else {
      dialog.reject();
    }
  });
}

}  // namespace

// The quest is built once, while the map is rebuilt for every test, so edits cannot carry from one
// test into the next.
class TestEntityUserProperties : public QObject {
  Q_OBJECT

private slots:
  void initTestCase();
  void init();
  void cleanup();

  void entity_without_properties();
  void add_with_refusals();
  void small_dialog_refuses_an_invalid_key();
  void change_key_with_refusals_data();
  void change_key_with_refusals();
  void move_and_delete();
  void only_values_are_edited_in_place();

private:
  EditEntityDialog& open(const QString& entity);

  QTemporaryDir dir;
  std::unique_ptr<Quest> quest;
  std::unique_ptr<MapModel> map;
  std::unique_ptr<EditEntityDialog> dialog;
};

void TestEntityUserProperties::initTestCase() {
  QVERIFY(dir.isValid());
  quest = std::make_unique<Quest>(EntityDialogFixture::make_quest(dir));
}

void TestEntityUserProperties::init() {
  map = std::make_unique<MapModel>(*quest, "every");
}

// Answers that were never used are dropped so they cannot answer a later test's dialog. The dialog
// is destroyed before the map it was opened on.
void TestEntityUserProperties::cleanup() {
  ModalDialogAnswerer::cancel_all();
  dialog.reset();
  map.reset();
}

EditEntityDialog& TestEntityUserProperties::open(const QString& entity) {
  // Opening a second entity replaces the held dialog and destroys the earlier one.
  dialog = std::make_unique<EditEntityDialog>(map->get_entity(map->find_entity_by_name(entity)), nullptr);
  return *dialog;
}

void TestEntityUserProperties::entity_without_properties() {
  EditEntityDialog& edit = open("chest_5");
  // With no rows, only adding is possible: the other four buttons stay off.
  QCOMPARE(table(edit).topLevelItemCount(), 0);
  QVERIFY(button(edit, "add_property_button").isEnabled());
  QCOMPARE(enabled_buttons(edit), QString("----"));
  QCOMPARE(properties(*edit.get_entity_after()), QStringList());
}

void TestEntityUserProperties::add_with_refusals() {
  TestSupport::MessageBoxRecorder boxes;
  // This entity starts with two properties whose values contain braces and a newline. No row is
  // current yet, so all four row buttons are off.
  EditEntityDialog& edit = open("shop_treasure_16");
  QCOMPARE(rows(edit), (QStringList{ "hint=}", "lines=one\ntwo {\n}" }));
  QCOMPARE(enabled_buttons(edit), QString("----"));

  // Nothing current: the small dialog starts empty.
  QString prefilled_key = "?";
  // The key is captured to show that the small dialog starts empty when no row is current.
  ModalDialogAnswerer::answer<NewEntityUserPropertyDialog>([&prefilled_key](NewEntityUserPropertyDialog& dialog) {
    prefilled_key = dialog.get_property().first;
    dialog.set_property({ "mood", "calm" });
    dialog.accept();
  });
  button(edit, "add_property_button").click();
  QCOMPARE(prefilled_key, QString());
  QCOMPARE(rows(edit).last(), QString("mood=calm"));
  QCOMPARE(table(edit).currentItem()->text(0), QString("mood"));
  // The added row becomes current and is the last row, so it can move up but not down.
  QCOMPARE(enabled_buttons(edit), QString("kdu-"));

  // With a current row, the small dialog starts as its copy; accepted as it is, the key is taken.
  std::pair<QString, QString> prefilled;
  // Accepting the unchanged copy repeats the key "mood", so it is refused with one message box and
  // the table keeps its three rows.
  ModalDialogAnswerer::answer<NewEntityUserPropertyDialog>([&prefilled](NewEntityUserPropertyDialog& dialog) {
    prefilled = dialog.get_property();
    dialog.accept();
  });
  button(edit, "add_property_button").click();
  QCOMPARE(prefilled, (std::pair<QString, QString>("mood", "calm")));
  QCOMPARE(boxes.get_texts(), QStringList{ "The property 'mood' already exists" });
  QCOMPARE(rows(edit).size(), 3);

  // Cancelled: nothing.
  answer_new_property("age", "7", false);
  button(edit, "add_property_button").click();
  QCOMPARE(rows(edit).size(), 3);

  // Edits reach only the after copy; the before entity keeps its two original properties.
  QCOMPARE(properties(*edit.get_entity_after()), (QStringList{ "hint=}", "lines=one\ntwo {\n}", "mood=calm" }));
  QCOMPARE(properties(edit.get_entity_before()), (QStringList{ "hint=}", "lines=one\ntwo {\n}" }));
}

void TestEntityUserProperties::small_dialog_refuses_an_invalid_key() {
  TestSupport::MessageBoxRecorder boxes;
  // The small dialog is built on its own. Calling done with Accepted and an invalid key leaves the
  // result unaccepted and shows one box per key, five in all.
  NewEntityUserPropertyDialog small(QString(), QString(), nullptr);
  for (const QString key : { "", "2nd", "end", "a-b", "a b" }) {
    small.set_property({ key, "v" });
    small.done(QDialog::Accepted);
    QVERIFY2(small.result() != QDialog::Accepted, qPrintable(key));
  }
  QCOMPARE(boxes.count(), 5);
  QCOMPARE(boxes.get_texts().first(), QString("Invalid user property key"));
  // A leading underscore and a digit after the first character are accepted, and the value's
  // surrounding spaces are kept as typed.
  small.set_property({ "_ok2", " spaced value " });
  small.done(QDialog::Accepted);
  QCOMPARE(small.result(), int(QDialog::Accepted));
  QCOMPARE(small.get_property(), (std::pair<QString, QString>("_ok2", " spaced value ")));
  // Rejecting skips validation, so the invalid key adds no sixth box.
  small.set_property({ "bad key", "" });
  small.done(QDialog::Rejected);
  QCOMPARE(small.result(), int(QDialog::Rejected));
  QCOMPARE(boxes.count(), 5);
}

// An empty message means no box is expected. The last column is the key row 0 must hold
// afterwards.
void TestEntityUserProperties::change_key_with_refusals_data() {
  QTest::addColumn<QString>("new_key");
  QTest::addColumn<bool>("accept");
  QTest::addColumn<QString>("message");
  QTest::addColumn<QString>("first_key");
  QTest::newRow("valid") << "note" << true << "" << "note";
  // Keeping the same key is accepted silently and changes nothing.
  QTest::newRow("same key") << "hint" << true << "" << "hint";
  QTest::newRow("cancelled") << "note" << false << "" << "hint";
  QTest::newRow("empty") << "" << true << "The property key cannot be empty" << "hint";
  QTest::newRow("taken") << "lines" << true << "The property 'lines' already exists" << "hint";
  QTest::newRow("invalid") << "not valid" << true << "The key 'not valid' is invalid" << "hint";
  QTest::newRow("keyword") << "while" << true << "The key 'while' is invalid" << "hint";
}

void TestEntityUserProperties::change_key_with_refusals() {
  QFETCH(QString, new_key);
  QFETCH(bool, accept);
  QFETCH(QString, message);
  QFETCH(QString, first_key);

  TestSupport::MessageBoxRecorder boxes;
  EditEntityDialog& edit = open("destructible_4");
  // Row 0, "hint", is made current so the change acts on it, and the prompt names its old key.
  table(edit).setCurrentItem(table(edit).topLevelItem(0));
  QString label;
  ModalDialogAnswerer::answer<QInputDialog>([&label, new_key, accept](QInputDialog& dialog) {
    label = dialog.labelText();
    dialog.setTextValue(new_key);
    accept ? dialog.accept() : dialog.reject();
  });
  button(edit, "change_property_key_button").click();
  QCOMPARE(label, QString("Change the key of the property 'hint':"));
  QCOMPARE(boxes.get_texts(), message.isEmpty() ? QStringList() : QStringList{ message });
  // Whatever the outcome, the row keeps its value "}" and the table keeps its two rows.
  QCOMPARE(rows(edit).first(), first_key + "=}");
  QCOMPARE(rows(edit).size(), 2);
  QCOMPARE(edit.get_entity_after()->get_user_property(0).first, first_key);
}

void TestEntityUserProperties::move_and_delete() {
  // Adding "third" gives three rows, so the first, middle and last positions can each be checked.
  EditEntityDialog& edit = open("dynamic_tile_10");
  answer_new_property("third", "3");
  button(edit, "add_property_button").click();
  QCOMPARE(rows(edit), (QStringList{ "hint=}", "lines=one\ntwo {\n}", "third=3" }));

  // The first row moves only down, the last only up.
  table(edit).setCurrentItem(table(edit).topLevelItem(0));
  QCOMPARE(enabled_buttons(edit), QString("kd-w"));
  table(edit).setCurrentItem(table(edit).topLevelItem(2));
  QCOMPARE(enabled_buttons(edit), QString("kdu-"));

  // A moved row stays current, so it moves again at once.
  button(edit, "move_property_up_button").click();
  button(edit, "move_property_up_button").click();
  QCOMPARE(rows(edit), (QStringList{ "third=3", "hint=}", "lines=one\ntwo {\n}" }));
  QCOMPARE(table(edit).currentItem()->text(0), QString("third"));
  QCOMPARE(enabled_buttons(edit), QString("kd-w"));
  // Moving up the first row does nothing: after the next move down, "third" sits at index 1, not
  // index 2.
  edit.move_up_user_property_requested();
  button(edit, "move_property_down_button").click();
  QCOMPARE(rows(edit), (QStringList{ "hint=}", "third=3", "lines=one\ntwo {\n}" }));

  // Deleting removes the current row "third". Two more clicks empty the table, so each delete
  // leaves another row current.
  button(edit, "delete_property_button").click();
  QCOMPARE(rows(edit), (QStringList{ "hint=}", "lines=one\ntwo {\n}" }));
  button(edit, "delete_property_button").click();
  button(edit, "delete_property_button").click();
  QCOMPARE(rows(edit), QStringList());
  QCOMPARE(enabled_buttons(edit), QString("----"));
  // On an empty table these slots are called directly to check that they do nothing.
  edit.delete_user_property_requested();
  edit.move_down_user_property_requested();

  // The order of the table is the order of the copy.
  for (const QString key : { "b", "a" }) {
    answer_new_property(key, key.toUpper());
    button(edit, "add_property_button").click();
  }
  QCOMPARE(properties(*edit.get_entity_after()), (QStringList{ "b=B", "a=A" }));
}

void TestEntityUserProperties::only_values_are_edited_in_place() {
  EditEntityDialog& edit = open("destructible_4");
  QTreeWidgetItem* item = table(edit).topLevelItem(0);
  // A double click on the key column leaves the item uneditable, and one on the value column makes
  // it editable.
  edit.user_property_double_clicked(item, 0);
  QVERIFY(!(item->flags() & Qt::ItemIsEditable));
  edit.user_property_double_clicked(item, 1);
  QVERIFY(item->flags() & Qt::ItemIsEditable);
  // Setting the value text updates the copy at once, and an unbalanced "{" is stored as it is.
  item->setText(1, "{");
  QCOMPARE(edit.get_entity_after()->get_user_property(0), (std::pair<QString, QString>("hint", "{")));
}

VELMORA_TEST_MAIN(TestEntityUserProperties)
#include "test_entity_user_properties.moc"
