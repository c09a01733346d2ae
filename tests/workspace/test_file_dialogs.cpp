// The dialogs that describe, rename and create files and resource elements:
// their forms by type, their checks when accepted, the settings they remember.
#include "core/editor_settings.h"
#include "core/quest.h"
#include "workspace/change_file_info_dialog.h"
#include "workspace/change_resource_id_dialog.h"
#include "workspace/new_element_dialog.h"
#include "workspace/new_resource_element_dialog.h"
#include "workspace_fixture.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>

using namespace VelmoraEditor;

// Registers the enum with Qt's meta-type system so the data tables below can hold a ResourceType
// column and QFETCH can read it back.
Q_DECLARE_METATYPE(VelmoraEditor::ResourceType)

namespace {

// Looks up the dialog's button box by type, at any depth, and returns its Ok button. Every dialog
// passed here must contain a QDialogButtonBox with an Ok button.
QPushButton* ok_button(QDialog& dialog) {
  return dialog.findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok);
}

/** The texts of the labels of a dialog that are shown. */
QStringList label_texts(QDialog& dialog) {
  // Gathers the text of every QLabel descendant, visible or hidden, since findChildren searches
  // recursively and the loop does not test visibility.
  QStringList texts;
  for (const QLabel* label : dialog.findChildren<QLabel*>()) {
    texts << label->text();
  }
  return texts;
}

// Removes the four keys that the dialogs prefill from and write back to, so that each test starts
// with no remembered author, licences or default-code choice. The tests then read these keys
// through EditorSettings and expect the removals to show there.
void clear_settings() {
  QSettings settings;
  for (const QString& key : { EditorSettings::last_author, EditorSettings::last_license_data,
                              EditorSettings::last_license_script,
                              EditorSettings::create_scripts_with_default_code }) {
    settings.remove(key);
  }
}

}  // namespace

// Qt Test runs each private slot as a test. A slot named with _data fills the rows that its
// partner slot then runs once each.
class TestFileDialogs : public QObject {
  Q_OBJECT

private slots:
  // Runs once before all tests: it builds the single quest that the rename dialog tests share.
  void initTestCase();
  // Runs before every test function and every data row, so settings written by one row cannot leak
  // into the next.
  void init();

  void change_file_info_dialog();

  void change_resource_id_check_box_data();
  void change_resource_id_check_box();
  void change_resource_id_checks_data();
  void change_resource_id_checks();

  void new_resource_element_form_data();
  void new_resource_element_form();
  void new_resource_element_ok_button_data();
  void new_resource_element_ok_button();
  void new_resource_element_remembers_before_checking();
  void new_resource_element_cancel_remembers_nothing();
  void new_resource_element_description_focus();

  void new_element_form_data();
  void new_element_form();
  void new_element_checks_data();
  void new_element_checks();

private:
  // Holds the quest files for the whole run. The directory is removed with the test object.
  QTemporaryDir dir;
  std::unique_ptr<Quest> quest;
};

void TestFileDialogs::initTestCase() {
  // A directory that could not be made ends this setup before any quest is built.
  QVERIFY(dir.isValid());
  // Built once in a "quest" subfolder and shared by all tests. Only the ChangeResourceIdDialog
  // tests read it.
  quest = std::make_unique<Quest>(QuestFixture::make_quest(dir.path() + "/quest"));
}

void TestFileDialogs::init() {
  // The dialogs write these settings back when accepted, so they must be cleared before each test.
  clear_settings();
}

void TestFileDialogs::change_file_info_dialog() {
  ChangeFileInfoDialog dialog;
  QCOMPARE(dialog.windowTitle(), QString("File information"));
  QCOMPARE(dialog.get_message(), QString("Set file information"));
  dialog.set_message("File information for 'maps/a.dat'");
  QCOMPARE(dialog.get_message(), QString("File information for 'maps/a.dat'"));

  QCOMPARE(dialog.get_file_info(), QuestDatabase::FileInfo());
  // Blanks around the author survive the round trip: get_file_info returns the fields exactly as
  // set, without trimming.
  dialog.set_file_info({ " Ann ", "CC0" });
  QCOMPARE(dialog.get_file_info(), (QuestDatabase::FileInfo{ " Ann ", "CC0" }));
  // After set_file_info the author field's whole text is selected, so typing replaces it.
  QCOMPARE(dialog.findChild<QLineEdit*>("author_field")->selectedText(), QString(" Ann "));

  // Nothing is checked: empty fields are accepted.
  dialog.set_file_info({});
  // The dialog is shown first so that isVisible after done says whether it closed.
  dialog.show();
  // Created only now, so that count() covers the message boxes raised by done and nothing earlier.
  TestSupport::MessageBoxRecorder boxes;
  // done(Accepted) is the path on which the other dialogs check their input and refuse by staying
  // open. This dialog closes without any box, even with empty fields.
  dialog.done(QDialog::Accepted);
  QCOMPARE(dialog.result(), int(QDialog::Accepted));
  QVERIFY(!dialog.isVisible());
  QCOMPARE(boxes.count(), 0);
}

// Gives, for each resource type, the text of the "update references" check box, or an empty string
// where that box stays hidden.
void TestFileDialogs::change_resource_id_check_box_data() {
  QTest::addColumn<ResourceType>("type");
  QTest::addColumn<QString>("check_box_text");

  QTest::newRow("map") << ResourceType::MAP << "Update existing teletransporters leading to this map";
  QTest::newRow("tileset") << ResourceType::TILESET << "Update existing maps using this tileset";
  QTest::newRow("music") << ResourceType::MUSIC << "Update existing maps using this music";
  QTest::newRow("enemy") << ResourceType::ENEMY << "Update existing enemies having this breed";
  QTest::newRow("custom entity") << ResourceType::ENTITY << "Update existing custom entities having this model";
  QTest::newRow("sprite") << ResourceType::SPRITE << "";
  QTest::newRow("sound") << ResourceType::SOUND << "";
  QTest::newRow("item") << ResourceType::ITEM << "";
  QTest::newRow("language") << ResourceType::LANGUAGE << "";
  QTest::newRow("font") << ResourceType::FONT << "";
  QTest::newRow("shader") << ResourceType::SHADER << "";
}

void TestFileDialogs::change_resource_id_check_box() {
  QFETCH(ResourceType, type);
  QFETCH(QString, check_box_text);

  ChangeResourceIdDialog dialog(*quest, type, "dungeons/old");
  dialog.show();
  QCOMPARE(dialog.windowTitle(), QString("Rename resource"));
  QCOMPARE(dialog.get_element_id(), QString("dungeons/old"));
  // The id field opens with the old id fully selected.
  QCOMPARE(dialog.findChild<QLineEdit*>("id_field")->selectedText(), QString("dungeons/old"));
  // The expected label is built from the database's friendly name, so the row table need not
  // repeat each type's display name.
  const QString friendly_name = quest->get_database().get_friendly_name_for_id(type);
  QVERIFY(label_texts(dialog).contains(QString("New id for %1 'dungeons/old':").arg(friendly_name)));

  // The check box exists for every type and is only hidden for some. In the new element form, by
  // contrast, a type without one has no QCheckBox at all.
  auto* check_box = dialog.findChild<QCheckBox*>();
  if (check_box_text.isEmpty()) {
    QVERIFY(!check_box->isVisible());
    QVERIFY(!dialog.get_update_references());
    dialog.set_update_references(true);
    // A hidden box keeps get_update_references false even after being set to true, so callers
    // cannot ask to update references for these types.
    QVERIFY(!dialog.get_update_references());
  } else {
    QVERIFY(check_box->isVisible());
    QCOMPARE(check_box->text(), check_box_text);
    // When offered, updating references starts checked.
    QVERIFY(dialog.get_update_references());
    dialog.set_update_references(false);
    QVERIFY(!dialog.get_update_references());
  }
}

// Each row gives an id and the one message box text that accepting it must raise, or an empty
// string if it must be accepted. The "same id" row shows that renaming "old" to "old" is accepted
// silently.
void TestFileDialogs::change_resource_id_checks_data() {
  QTest::addColumn<QString>("id");
  QTest::addColumn<QString>("message");

  QTest::newRow("empty") << "" << "Empty resource element id";
  QTest::newRow("ends with a slash") << "dungeons/" << "Invalid resource element id";
  QTest::newRow("leading blank") << " bat" << "Invalid resource element id";
  QTest::newRow("parent folder") << "../bat" << "Invalid resource element id";
  QTest::newRow("line break") << "a\nb" << "Invalid resource element id";
  QTest::newRow("in a folder") << "dungeons/new" << "";
  QTest::newRow("same id") << "old" << "";
}

void TestFileDialogs::change_resource_id_checks() {
  QFETCH(QString, id);
  QFETCH(QString, message);

  // Every row renames the map "old", so the messages here come from the id checks alone.
  ChangeResourceIdDialog dialog(*quest, ResourceType::MAP, "old");
  dialog.show();
  dialog.set_element_id(id);
  TestSupport::MessageBoxRecorder boxes;
  dialog.done(QDialog::Accepted);
  if (message.isEmpty()) {
    QCOMPARE(boxes.count(), 0);
    QVERIFY(!dialog.isVisible());
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
  } else {
    // Exactly one box with that text. The dialog then stays open and keeps the refused id as
    // entered.
    QCOMPARE(boxes.get_texts(), QStringList(message));
    QVERIFY(dialog.isVisible());
    QCOMPARE(dialog.get_element_id(), id);
    // Cancel always closes.
    dialog.done(QDialog::Rejected);
    QVERIFY(!dialog.isVisible());
    // Rejecting raises no further box: the count is still the single box from the refused accept.
    QCOMPARE(boxes.count(), 1);
  }
}

// The two licence columns say which licence rows the form has, and check_box says whether a
// QCheckBox exists at all. For example, a map has both rows, while an item has only the script
// row.
void TestFileDialogs::new_resource_element_form_data() {
  QTest::addColumn<ResourceType>("type");
  QTest::addColumn<QString>("title");
  QTest::addColumn<QString>("id_label");
  QTest::addColumn<bool>("data_license");
  QTest::addColumn<bool>("script_license");
  QTest::addColumn<bool>("check_box");

  QTest::newRow("map") << ResourceType::MAP << "New map" << "Map id (filename):" << true << true << true;
  QTest::newRow("tileset") << ResourceType::TILESET << "New tileset" << "Tileset id (filename):" << true << false
                           << false;
  QTest::newRow("sprite") << ResourceType::SPRITE << "New sprite" << "Sprite id (filename):" << true << false
                          << false;
  QTest::newRow("music") << ResourceType::MUSIC << "New music" << "Music id (filename):" << true << false << false;
  QTest::newRow("sound") << ResourceType::SOUND << "New sound" << "Sound id (filename):" << true << false << false;
  QTest::newRow("item") << ResourceType::ITEM << "New item" << "Item id (filename):" << false << true << true;
  QTest::newRow("enemy") << ResourceType::ENEMY << "New enemy" << "Enemy id (filename):" << false << true << true;
  QTest::newRow("custom entity") << ResourceType::ENTITY << "New custom entity" << "Custom entity id (filename):"
                                 << false << true << true;
  QTest::newRow("language") << ResourceType::LANGUAGE << "New language" << "Language id (filename):" << true
                            << false << false;
  QTest::newRow("font") << ResourceType::FONT << "New font" << "Font id (filename):" << true << false << false;
  QTest::newRow("shader") << ResourceType::SHADER << "New shader" << "Shader id (filename):" << true << false
                          << false;
}

void TestFileDialogs::new_resource_element_form() {
  QFETCH(ResourceType, type);
  QFETCH(QString, title);
  QFETCH(QString, id_label);
  QFETCH(bool, data_license);
  QFETCH(bool, script_license);
  QFETCH(bool, check_box);

  {
    // Scoped so that this EditorSettings object is gone before the dialog is built. The dialog
    // fills its fields when it is constructed, as the checks just after it show.
    EditorSettings settings;
    settings.set_value(EditorSettings::last_author, "Ann");
    settings.set_value(EditorSettings::last_license_data, "CC0");
    settings.set_value(EditorSettings::last_license_script, "GPL-3");
    settings.set_value(EditorSettings::create_scripts_with_default_code, false);
  }
  NewResourceElementDialog dialog(type);
  QCOMPARE(dialog.get_resource_type(), type);
  QCOMPARE(dialog.windowTitle(), title);
  const QStringList labels = label_texts(dialog);
  QVERIFY(labels.contains(id_label));
  // Worked example: a map has both rows, so "License (data file)" and "License (script file)"
  // appear and no bare "License" does. A tileset has only the data row, so only "License" appears.
  QCOMPARE(labels.contains("License (data file)"), data_license && script_license);
  QCOMPARE(labels.contains("License (script file)"), data_license && script_license);
  QCOMPARE(labels.contains("License"), data_license != script_license);
  QCOMPARE(dialog.findChild<QCheckBox*>() != nullptr, check_box);
  if (check_box) {
    // The box starts unchecked because create_scripts_with_default_code was set to false above.
    // The box mirrors that setting, as the remembering test shows.
    QVERIFY(!dialog.findChild<QCheckBox*>()->isChecked());
  }

  // Prefilled from the settings; a row that is not there reads as an empty licence.
  QCOMPARE(dialog.get_data_file_info(), (QuestDatabase::FileInfo{ "Ann", data_license ? "CC0" : "" }));
  // The author is shared by both file infos. A type with no script row still reports "Ann" but an
  // empty script licence.
  QCOMPARE(dialog.get_script_file_info(), (QuestDatabase::FileInfo{ "Ann", script_license ? "GPL-3" : "" }));
  QCOMPARE(dialog.findChild<QLineEdit*>("id_field")->placeholderText(), QString("[required]"));
}

// Rows say whether Ok is enabled for an id typed into a map dialog. Unlike the rename checks, a
// trailing blank also disables it.
void TestFileDialogs::new_resource_element_ok_button_data() {
  QTest::addColumn<QString>("id");
  QTest::addColumn<bool>("enabled");

  QTest::newRow("empty") << "" << false;
  QTest::newRow("folder prefix") << "dungeons/" << false;
  QTest::newRow("leading blank") << " bat" << false;
  QTest::newRow("trailing blank") << "bat " << false;
  QTest::newRow("in a folder") << "dungeons/first_map" << true;
  QTest::newRow("plain") << "bat" << true;
}

void TestFileDialogs::new_resource_element_ok_button() {
  QFETCH(QString, id);
  QFETCH(bool, enabled);

  NewResourceElementDialog dialog(ResourceType::MAP);
  // A fresh dialog has an empty id, so Ok starts disabled.
  QVERIFY(!ok_button(dialog)->isEnabled());
  dialog.set_element_id(id);
  QCOMPARE(ok_button(dialog)->isEnabled(), enabled);
  // Typing straight into the field also updates Ok, so its state follows the field's edits and not
  // only set_element_id.
  dialog.findChild<QLineEdit*>("id_field")->setText("x");
  QVERIFY(ok_button(dialog)->isEnabled());
}

void TestFileDialogs::new_resource_element_remembers_before_checking() {
  NewResourceElementDialog dialog(ResourceType::MAP);
  dialog.show();
  dialog.findChild<QLineEdit*>("author_field")->setText("Bea");
  dialog.findChild<QLineEdit*>("data_license_field")->setText("MIT");
  dialog.findChild<QLineEdit*>("script_license_field")->setText("Zlib");
  dialog.findChild<QCheckBox*>()->setChecked(true);

  TestSupport::MessageBoxRecorder boxes;
  // Two refused accepts in a row. Note that this dialog says "resource id", where the rename
  // dialog says "resource element id".
  dialog.set_element_id("bad/");
  dialog.done(QDialog::Accepted);
  dialog.set_element_id("");
  dialog.done(QDialog::Accepted);
  QCOMPARE(boxes.get_texts(), QStringList({ "Invalid resource id", "Empty resource id" }));
  QVERIFY(dialog.isVisible());

  // Each settings value was already written by the refused accepts, before any id passed its
  // checks.
  EditorSettings settings;
  QCOMPARE(settings.get_value_string(EditorSettings::last_author), QString("Bea"));
  QCOMPARE(settings.get_value_string(EditorSettings::last_license_data), QString("MIT"));
  QCOMPARE(settings.get_value_string(EditorSettings::last_license_script), QString("Zlib"));
  // Checking the box is stored as create_scripts_with_default_code = true.
  QVERIFY(settings.get_value_bool(EditorSettings::create_scripts_with_default_code));

  dialog.set_element_id("cave");
  dialog.done(QDialog::Accepted);
  QVERIFY(!dialog.isVisible());
  QCOMPARE(dialog.result(), int(QDialog::Accepted));
  QCOMPARE(dialog.get_element_id(), QString("cave"));

  // A type without a script: its other settings stay untouched.
  NewResourceElementDialog tileset_dialog(ResourceType::TILESET);
  // This dialog is never shown: done still checks the id and saves the settings.
  tileset_dialog.set_element_id("forest");
  tileset_dialog.findChild<QLineEdit*>("data_license_field")->setText("CC-BY");
  tileset_dialog.done(QDialog::Accepted);
  QCOMPARE(settings.get_value_string(EditorSettings::last_license_data), QString("CC-BY"));
  // With no script row, the script licence and the default-code choice keep the map dialog's
  // values. Only the data licence is overwritten.
  QCOMPARE(settings.get_value_string(EditorSettings::last_license_script), QString("Zlib"));
  QVERIFY(settings.get_value_bool(EditorSettings::create_scripts_with_default_code));
}

void TestFileDialogs::new_resource_element_cancel_remembers_nothing() {
  // Rejecting saves nothing. The author reads as an empty string because init cleared it.
  NewResourceElementDialog dialog(ResourceType::ITEM);
  dialog.set_element_id("sword");
  dialog.findChild<QLineEdit*>("author_field")->setText("Cid");
  dialog.done(QDialog::Rejected);
  QCOMPARE(EditorSettings().get_value_string(EditorSettings::last_author), QString());
}

void TestFileDialogs::new_resource_element_description_focus() {
  NewResourceElementDialog dialog(ResourceType::ENEMY);
  dialog.show();
  // Waits until the window is exposed, so the focus checks below run on a window that can hold
  // focus.
  QVERIFY(QTest::qWaitForWindowExposed(&dialog));
  auto* id_field = dialog.findChild<QLineEdit*>("id_field");
  auto* description_field = dialog.findChild<QLineEdit*>("description_field");

  id_field->setFocus();
  dialog.set_element_id("enemies/");
  dialog.set_element_description("");
  // With an invalid id ("enemies/") and an empty description, focus stays on the id field.
  QCOMPARE(dialog.focusWidget(), id_field);

  dialog.set_element_id("bat");
  dialog.set_element_description("Bat");
  // Once the id is valid and a description is set, focus has moved to the description field with
  // its text selected.
  QCOMPARE(dialog.focusWidget(), description_field);
  QCOMPARE(description_field->selectedText(), QString("Bat"));
  QCOMPARE(dialog.get_element_description(), QString("Bat"));
}

// The file type picks the form by exact match: "" is a folder, and "lua" or "glsl" a script or
// shader file. "LUA" falls back to the folder form, yet it remembers the licence like the other
// non-empty types.
void TestFileDialogs::new_element_form_data() {
  QTest::addColumn<QString>("file_type");
  QTest::addColumn<QString>("title");
  QTest::addColumn<QString>("name_label");
  QTest::addColumn<bool>("remembers_license");

  QTest::newRow("folder") << "" << "New folder" << "Folder name:" << false;
  QTest::newRow("script") << "lua" << "New Lua script" << "Script name:" << true;
  QTest::newRow("shader code") << "glsl" << "New GLSL file" << "GLSL file name:" << true;
  QTest::newRow("other case") << "LUA" << "New folder" << "Folder name:" << true;
}

void TestFileDialogs::new_element_form() {
  QFETCH(QString, file_type);
  QFETCH(QString, title);
  QFETCH(QString, name_label);
  QFETCH(bool, remembers_license);

  // Kept alive across the dialog, so the values the dialog writes are read back through the same
  // object.
  EditorSettings settings;
  settings.set_value(EditorSettings::last_author, "Ann");
  settings.set_value(EditorSettings::last_license_script, "GPL-3");
  NewElementDialog dialog(file_type);
  QCOMPARE(dialog.get_file_type(), file_type);
  QCOMPARE(dialog.windowTitle(), title);
  QVERIFY(label_texts(dialog).contains(name_label));
  // A folder shows the remembered author but an empty licence.
  QCOMPARE(dialog.get_file_info(), (QuestDatabase::FileInfo{ "Ann", remembers_license ? "GPL-3" : "" }));

  dialog.set_element_id("thing");
  dialog.findChild<QLineEdit*>("author_field")->setText("Bea");
  dialog.findChild<QLineEdit*>("license_field")->setText("MIT");
  dialog.done(QDialog::Accepted);
  QCOMPARE(dialog.result(), int(QDialog::Accepted));
  QCOMPARE(dialog.get_element_id(), QString("thing"));
  // The author is saved for every file type. The script licence is replaced only where
  // remembers_license holds, so the folder row keeps "GPL-3".
  QCOMPARE(settings.get_value_string(EditorSettings::last_author), QString("Bea"));
  QCOMPARE(settings.get_value_string(EditorSettings::last_license_script),
           QString(remembers_license ? "MIT" : "GPL-3"));
}

// Worked example: ".." as a folder gives "Invalid folder name". Scripts and GLSL files share
// "Invalid file name" but differ in their empty-name messages.
void TestFileDialogs::new_element_checks_data() {
  QTest::addColumn<QString>("file_type");
  QTest::addColumn<QString>("name");
  QTest::addColumn<QString>("message");

  QTest::newRow("empty folder name") << "" << "" << "Empty folder name";
  QTest::newRow("empty script name") << "lua" << "" << "Empty script name";
  QTest::newRow("empty GLSL name") << "glsl" << "" << "Empty GLSL file name";
  QTest::newRow("invalid folder name") << "" << ".." << "Invalid folder name";
  QTest::newRow("invalid script name") << "lua" << "a/" << "Invalid file name";
  QTest::newRow("invalid GLSL name") << "glsl" << " x" << "Invalid file name";
}

void TestFileDialogs::new_element_checks() {
  QFETCH(QString, file_type);
  QFETCH(QString, name);
  QFETCH(QString, message);

  NewElementDialog dialog(file_type);
  dialog.show();
  dialog.set_element_id(name);
  // The author is set before the refused accept, so the last check can show that it was saved
  // anyway.
  dialog.findChild<QLineEdit*>("author_field")->setText("Dee");
  TestSupport::MessageBoxRecorder boxes;
  dialog.done(QDialog::Accepted);
  // Exactly one box, holding the row's message.
  QCOMPARE(boxes.get_texts(), QStringList(message));
  QVERIFY(dialog.isVisible());
  // Remembered even though the name was refused.
  QCOMPARE(EditorSettings().get_value_string(EditorSettings::last_author), QString("Dee"));
}

// The test class is declared with Q_OBJECT inside this source file, so the moc output included
// after this line supplies the meta-object code that the slot-based tests need.
VELMORA_TEST_MAIN(TestFileDialogs)
#include "test_file_dialogs.moc"
