// The dialogs that ask for a new dialog id, a new string key, or a new string: what they
// show, and what they refuse before closing.
#include "text_models_fixture.h"

#include "text_resources/change_dialog_id_dialog.h"
#include "text_resources/change_string_key_dialog.h"
#include "text_resources/new_string_dialog.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>

using namespace VelmoraEditor;
using namespace VelmoraEditor::TextModelsFixture;

namespace {

/** Accepts a dialog; returns whether it closed, and records the error boxes shown. */
bool accept(QDialog& dialog) {
  // Showing the dialog first lets isVisible tell whether done() really closed it. Closing depends
  // on the dialog's own handling of done().
  dialog.show();
  dialog.done(QDialog::Accepted);
  return !dialog.isVisible() && dialog.result() == QDialog::Accepted;
}

}  // namespace

class TestKeyDialogs : public QObject {
  Q_OBJECT

private slots:
  void change_dialogs_show_the_key_data();
  void change_dialogs_show_the_key();
  void change_dialogs_refuse_invalid_and_taken_keys_data();
  void change_dialogs_refuse_invalid_and_taken_keys();
  void new_string_dialog_refuses_until_valid_data();
  void new_string_dialog_refuses_until_valid();
};

// "prefix" is the initial state of the prefix check box, and "prefix_changeable" is whether it is
// enabled.
void TestKeyDialogs::change_dialogs_show_the_key_data() {
  QTest::addColumn<QString>("kind");
  QTest::addColumn<bool>("prefix");
  QTest::addColumn<bool>("prefix_changeable");
  QTest::addColumn<QString>("label");

  // The label only speaks of a prefix when the box is checked and cannot be changed. A checked box
  // that can be unchecked still names the single item.
  QTest::newRow("one dialog") << "dialogs" << false << false << "New id for dialog 'a':";
  QTest::newRow("dialog with others below") << "dialogs" << true << true << "New id for dialog 'a':";
  QTest::newRow("dialogs of a prefix") << "dialogs" << true << false << "New id for dialogs prefixed by 'a':";
  QTest::newRow("one string") << "strings" << false << false << "New key for string 'a':";
  QTest::newRow("string with others below") << "strings" << true << true << "New key for string 'a':";
  QTest::newRow("strings of a prefix")
      << "strings" << true << false << "New key for strings prefixed by 'a':";
}

void TestKeyDialogs::change_dialogs_show_the_key() {
  QFETCH(QString, kind);
  QFETCH(bool, prefix);
  QFETCH(bool, prefix_changeable);
  QFETCH(QString, label);

  Fixture fixture;
  // "a" has a child "a.x", so a prefix change on "a" would affect more than one key.
  fixture.write_keys(kind, "en", { "a", "a.x" });
  const bool dialogs = is_dialogs(kind);
  std::unique_ptr<Subject> subject = fixture.open(kind);
  std::unique_ptr<QDialog> dialog;
  if (dialogs) {
    // The model is cast to the type that matches the kind the fixture opened.
    dialog = std::make_unique<ChangeDialogIdDialog>(static_cast<DialogsModel&>(subject->model()), "a", prefix,
                                                    prefix_changeable);
  } else {
    dialog = std::make_unique<ChangeStringKeyDialog>(static_cast<StringsModel&>(subject->model()), "a",
                                                     prefix, prefix_changeable);
  }
  const QString name = dialogs ? "dialog_id" : "string_key";
  QCOMPARE(dialog->windowTitle(), QString(dialogs ? "Change dialog id" : "Change string key"));
  QCOMPARE(dialog->size(), QSize(400, 142));
  QCOMPARE(dialog->findChild<QLabel*>(name + "_label")->text(), label);
  auto* field = dialog->findChild<QLineEdit*>(name + "_field");
  QCOMPARE(field->text(), QString("a"));
  // The whole key starts selected, so typing replaces it.
  QCOMPARE(field->selectedText(), QString("a"));
  auto* check_box = dialog->findChild<QCheckBox*>("prefix_mode_field");
  QCOMPARE(check_box->isChecked(), prefix);
  QCOMPARE(check_box->isEnabled(), prefix_changeable);
}

void TestKeyDialogs::change_dialogs_refuse_invalid_and_taken_keys_data() {
  QTest::addColumn<QString>("kind");
  QTest::addColumn<bool>("prefix");
  QTest::addColumn<QString>("new_key");
  QTest::addColumn<QString>("message");  // Empty: the dialog closes.

  // Each case runs once for dialogs and once for strings. Row names are "<kind>: <case>".
  for (const QString kind : { "dialogs", "strings" }) {
    const bool dialogs = is_dialogs(kind);
    const QString invalid = dialogs ? "Invalid dialog id: %1" : "Invalid string key: %1";
    const QString taken = dialogs ? "The dialog '%1' already exists" : "The string '%1' already exists";
    const auto row = [&kind](const char* name) -> QTestData& {
      return QTest::addRow("%s: %s", qPrintable(kind), name);
    };
    // Accepting the unchanged key is allowed, even with the prefix box checked.
    row("unchanged, with the prefix box") << kind << true << "a"
                                          << "";
    row("empty") << kind << false << "" << invalid.arg("");
    row("leading dot") << kind << true << ".a" << invalid.arg(".a");
    row("trailing dot") << kind << false << "a." << invalid.arg("a.");
    row("taken") << kind << false << "c" << taken.arg("c");
    row("free") << kind << false << "d"
                << "";
    // Only b.x exists, not b, so renaming the single key "a" to "b" does not clash.
    row("free as a key, taken below it") << kind << false << "b"
                                         << "";
    // "z" exists only in the compared language "fr", which is set below, so it does not count as
    // taken.
    row("only in the compared language") << kind << false << "z"
                                         << "";
    // a.x is concerned and b.x exists: the first clash in key order, not the prefix typed.
    row("prefix onto a later key") << kind << true << "b" << taken.arg("b.x");
    // Renaming to "ab" only produces "ab" and "ab.x", neither of which exists.
    row("prefix onto a sibling") << kind << true << "ab"
                                 << "";
  }
}

void TestKeyDialogs::change_dialogs_refuse_invalid_and_taken_keys() {
  QFETCH(QString, kind);
  QFETCH(bool, prefix);
  QFETCH(QString, new_key);
  QFETCH(QString, message);

  Fixture fixture;
  fixture.write_keys(kind, "en", { "a", "a.x", "b.x", "c" });
  fixture.write_keys(kind, "fr", { "z" });
  // The recorder collects every message box raised from here on, including those shown while the
  // dialog validates.
  TestSupport::MessageBoxRecorder boxes;
  std::unique_ptr<Subject> subject = fixture.open(kind);
  subject->model().set_translation_id("fr");

  // Both dialogs share ChangeKeyDialog, so set_prefix and accept run the same way for either kind.
  std::unique_ptr<ChangeKeyDialog> dialog;
  if (is_dialogs(kind)) {
    auto change =
        std::make_unique<ChangeDialogIdDialog>(static_cast<DialogsModel&>(subject->model()), "a", true, true);
    change->set_dialog_id(new_key);
    QCOMPARE(change->get_dialog_id(), new_key);
    dialog = std::move(change);
  } else {
    auto change = std::make_unique<ChangeStringKeyDialog>(static_cast<StringsModel&>(subject->model()), "a",
                                                          true, true);
    change->set_string_key(new_key);
    QCOMPARE(change->get_string_key(), new_key);
    dialog = std::move(change);
  }
  dialog->set_prefix(prefix);
  QCOMPARE(dialog->get_prefix(), prefix);

  // The dialog closes exactly when no error is expected.
  QCOMPARE(accept(*dialog), message.isEmpty());
  QCOMPARE(boxes.get_texts(), message.isEmpty() ? QStringList() : QStringList{ message });
  if (!message.isEmpty()) {
    QCOMPARE(boxes.get_requests().first().icon, QMessageBox::Critical);
    // Still open with the user's text: cancelling closes it without a check.
    dialog->done(QDialog::Rejected);
    QVERIFY(!dialog->isVisible());
    // The rejection raised no further box, so cancelling runs no check.
    QCOMPARE(boxes.count(), 1);
  }
  // The dialog only asks for a key, so the model's keys stay the same even when it accepts.
  QCOMPARE(subject->keys(QString()), (QStringList{ "a", "a.x", "b.x", "c" }));
}

void TestKeyDialogs::new_string_dialog_refuses_until_valid_data() {
  QTest::addColumn<QString>("key");
  QTest::addColumn<QString>("value");
  QTest::addColumn<QString>("message");

  // Checks run in this order: key validity, then key taken, then empty value. The "before empty
  // value" rows show that the first failure wins.
  QTest::newRow("valid") << "menu.new"
                         << "New"
                         << "";
  // Only an empty value is refused. Spaces pass.
  QTest::newRow("value of spaces") << "menu.new"
                                   << "  "
                                   << "";
  // "menu" exists only as a prefix of "menu.quit", so it is free as a key.
  QTest::newRow("key over a prefix") << "menu"
                                     << "Menu"
                                     << "";
  QTest::newRow("empty value") << "menu.new"
                               << ""
                               << "Value cannot be empty";
  QTest::newRow("taken key") << "menu.quit"
                             << "Quit"
                             << "This string key already exists";
  QTest::newRow("taken key before empty value") << "menu.quit"
                                                << ""
                                                << "This string key already exists";
  QTest::newRow("invalid key before empty value") << "menu."
                                                  << ""
                                                  << "Invalid string key";
  QTest::newRow("empty key") << ""
                             << "x"
                             << "Invalid string key";
}

void TestKeyDialogs::new_string_dialog_refuses_until_valid() {
  QFETCH(QString, key);
  QFETCH(QString, value);
  QFETCH(QString, message);

  Fixture fixture;
  fixture.write_keys("strings", "en", { "menu.quit" });
  StringsModel model(*fixture.quest, "en");
  TestSupport::MessageBoxRecorder boxes;
  // The dialog opens with "menu.quit" as its key and an empty value.
  NewStringDialog dialog(model, "menu.quit", "");
  QCOMPARE(dialog.windowTitle(), QString("New string"));
  QCOMPARE(dialog.get_string_key(), QString("menu.quit"));
  QCOMPARE(dialog.findChild<QLineEdit*>("string_value_field")->text(), QString());

  dialog.set_string_key(key);
  dialog.set_string_value(value);
  QCOMPARE(dialog.get_string_value(), value);
  QCOMPARE(accept(dialog), message.isEmpty());
  QCOMPARE(boxes.get_texts(), message.isEmpty() ? QStringList() : QStringList{ message });
  // A refusal keeps what the user typed in the key field.
  QCOMPARE(dialog.get_string_key(), key);
  // Accepting the dialog does not create the string in the model.
  QVERIFY(!model.string_exists("menu.new"));
}

VELMORA_TEST_MAIN(TestKeyDialogs)
#include "test_key_dialogs.moc"
