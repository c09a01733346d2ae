// The quest properties editor: every field edited, undone, redone and saved,
// the refused write directories, and the bounds the fields keep.
#include "core/editor_exception.h"
#include "core/quest.h"
#include "core/quest_fixture.h"
#include "editor_kit/plain_text_edit.h"
#include "support/child_widget.h"
#include "support/test_support.h"
#include "workspace/quest_properties_editor.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QRadioButton>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QUndoStack>

#include <functional>
#include <memory>

using namespace VelmoraEditor;
using TestSupport::child;

namespace {

// Every field is set, so each case has a known starting value. The sizes are ordered 256x192 ≤
// 320x240 ≤ 400x300, minimum players 3 sits below maximum 4, and the release date is a valid leap
// day. No initial release date is given, so that row starts on "None".
const QByteArray full_properties =
    "quest{\n"
    "  velmora_version = \"2.0\",\n"
    "  write_dir = \"save_dir\",\n"
    "  title = \"Forêt\",\n"
    "  short_description = \"Short\",\n"
    "  long_description = \"Long\\ntext\",\n"
    "  author = \"Ann\",\n"
    "  quest_version = \"1.2\",\n"
    "  release_date = \"20240229\",\n"
    "  website = \"https://example.org\",\n"
    "  normal_quest_size = \"320x240\",\n"
    "  min_quest_size = \"256x192\",\n"
    "  max_quest_size = \"400x300\",\n"
    "  license = \"GPL\",\n"
    "  languages = { \"fr\", \"en\" },\n"
    "  genres = { \"action\" },\n"
    "  min_players = 3,\n"
    "  max_players = 4,\n"
    "  dynamic_timestep = true,\n"
    "  subpixel_camera = false,\n"
    "}\n";

/** Types a text into a line edit and presses Return, as a user would. */
void type_in(QWidget& editor, const QString& name, const QString& text) {
  // setText alone only changes the text. Pressing Return makes the QLineEdit emit editingFinished,
  // the signal with which a user's edit ends.
  QLineEdit* field = child<QLineEdit>(editor, name);
  field->setText(text);
  QTest::keyClick(field, Qt::Key_Return);
}

// setValue without Return is not taken as an edit (size_fields_keep_their_order relies on that),
// so Return is what finishes this one.
void set_spin(QWidget& editor, const QString& name, int value) {
  QSpinBox* field = child<QSpinBox>(editor, name);
  field->setValue(value);
  QTest::keyClick(field, Qt::Key_Return);
}

// Gives the file's own size form, e.g. QSize(320, 240) becomes "320x240".
QString size_text(const QSize& size) {
  return QString("%1x%2").arg(size.width()).arg(size.height());
}

// Reads the width and height spin boxes named prefix + "_width_field" and prefix +
// "_height_field", so "min_size" gives "256x192" for the fixture.
QString spin_size(QWidget& editor, const QString& prefix) {
  return QString("%1x%2")
      .arg(child<QSpinBox>(editor, prefix + "_width_field")->value())
      .arg(child<QSpinBox>(editor, prefix + "_height_field")->value());
}

// An invalid date becomes "none" so that "no date" compares as text; QDate(2024, 2, 29) gives
// "20240229".
QString date_text(const QDate& date) {
  return date.isValid() ? date.toString("yyyyMMdd") : QString("none");
}

// The date field still holds a date while its row is on the "progress" choice (today, in
// empty_release_date_shows_today_disabled), so the radio button decides first and the field is
// read only for a released row.
QString date_row(QWidget& editor, const QString& status_prefix, const QString& field) {
  if (child<QRadioButton>(editor, status_prefix + "_progress_radio")->isChecked()) {
    return "none";
  }
  return date_text(child<QDateEdit>(editor, field)->date());
}

/**
 * \brief One field of the form: how a user edits it, how the model holds it
 * and how the form shows it, each as a comparable text.
 */
struct FieldCase {
  // Performs one user edit, which must push exactly one undo command.
  std::function<void(QWidget&)> edit;
  // Reads the field from a model, so the same reader checks the editor's model, the quest and a
  // reopened quest.
  std::function<QString(const QuestProperties&)> value;
  // Reads the field as the form shows it, in the same text form as value.
  std::function<QString(QWidget&)> shown;
  // The expected text from full_properties.
  QString before;
  // The expected text after edit.
  QString after;
  // The text the pushed command must carry on the undo stack.
  QString command_text;
};

// The name is captured by value, so the reader stays usable after this call returns.
std::function<QString(QWidget&)> line_edit_text(const QString& name) {
  return [name](QWidget& editor) { return child<QLineEdit>(editor, name)->text(); };
}

// Uses the same "min-max" form as players(), so model and form compare directly.
std::function<QString(QWidget&)> players_shown() {
  return [](QWidget& editor) {
    return QString("%1-%2")
        .arg(child<QSpinBox>(editor, "min_players_field")->value())
        .arg(child<QSpinBox>(editor, "max_players_field")->value());
  };
}

QString players(const QuestProperties& model) {
  return QString("%1-%2").arg(model.get_min_players()).arg(model.get_max_players());
}

// Lists min, normal, then max, the same order as shown_sizes, so one expected string covers all
// three sizes.
QString sizes(const QuestProperties& model) {
  return size_text(model.get_min_quest_size()) + " " + size_text(model.get_normal_quest_size()) + " " +
         size_text(model.get_max_quest_size());
}

QString shown_sizes(QWidget& editor) {
  return spin_size(editor, "min_size") + " " + spin_size(editor, "normal_size") + " " + spin_size(editor, "max_size");
}

// Built anew on each call from stateless lambdas. QMap keeps its keys sorted, so data rows and
// loops always run in the same order.
QMap<QString, FieldCase> field_cases() {
  QMap<QString, FieldCase> cases;
  cases["write dir"] = {[](QWidget& e) { type_in(e, "write_dir_field", "new_dir"); },
                        [](const QuestProperties& m) { return m.get_write_dir(); }, line_edit_text("write_dir_field"),
                        "save_dir", "new_dir", "Change write directory"};
  // The accented text checks that non-ASCII characters survive saving and reopening.
  cases["title"] = {[](QWidget& e) { type_in(e, "title_field", "Titre été"); },
                    [](const QuestProperties& m) { return m.get_title(); }, line_edit_text("title_field"), "Forêt",
                    "Titre été", "Change title"};
  cases["summary"] = {[](QWidget& e) { type_in(e, "short_description_field", "One line"); },
                      [](const QuestProperties& m) { return m.get_short_description(); },
                      line_edit_text("short_description_field"), "Short", "One line", "Change summary"};
  // PlainTextEdit has no Return that ends an edit, so the case emits its editing_finished signal
  // directly.
  cases["description"] = {[](QWidget& e) {
                            auto* field = child<PlainTextEdit>(e, "long_description_field");
                            field->setPlainText("Other\nlines");
                            emit field->editing_finished();
                          },
                          [](const QuestProperties& m) { return m.get_long_description(); },
                          [](QWidget& e) { return child<PlainTextEdit>(e, "long_description_field")->toPlainText(); },
                          "Long\ntext", "Other\nlines", "Change detailed description"};
  cases["author"] = {[](QWidget& e) { type_in(e, "author_field", "Bob"); },
                     [](const QuestProperties& m) { return m.get_author(); }, line_edit_text("author_field"), "Ann",
                     "Bob", "Change author"};
  cases["quest version"] = {[](QWidget& e) { type_in(e, "quest_version_field", "2.0.1"); },
                            [](const QuestProperties& m) { return m.get_quest_version(); },
                            line_edit_text("quest_version_field"), "1.2", "2.0.1", "Change quest version"};
  // Choosing the progress radio clears the date, which date_text shows as "none".
  cases["release date to none"] = {
      [](QWidget& e) { child<QRadioButton>(e, "release_status_progress_radio")->click(); },
      [](const QuestProperties& m) { return date_text(m.get_release_date()); },
      [](QWidget& e) { return date_row(e, "release_status", "release_date_field"); }, "20240229", "none",
      "Change release date"};
  // Unlike the spin boxes, setting the date with no key press is enough to push the command.
  cases["release date changed"] = {
      [](QWidget& e) { child<QDateEdit>(e, "release_date_field")->setDate(QDate(2025, 1, 2)); },
      [](const QuestProperties& m) { return date_text(m.get_release_date()); },
      [](QWidget& e) { return date_row(e, "release_status", "release_date_field"); }, "20240229", "20250102",
      "Change release date"};
  cases["initial release date"] = {
      [](QWidget& e) {
        // The disabled date field of a "None" row can be set; only "Released" makes it the date.
        child<QDateEdit>(e, "initial_release_date_field")->setDate(QDate(2020, 5, 6));
        // Exactly one command is expected, so the earlier setDate on the disabled field pushed
        // nothing; clicking "Released" commits that date.
        child<QRadioButton>(e, "initial_release_status_released_radio")->click();
      },
      [](const QuestProperties& m) { return date_text(m.get_initial_release_date()); },
      [](QWidget& e) { return date_row(e, "initial_release_status", "initial_release_date_field"); }, "none",
      "20200506", "Change initial release date"};
  cases["website"] = {[](QWidget& e) { type_in(e, "website_field", "https://example.com/quest"); },
                      [](const QuestProperties& m) { return m.get_website(); }, line_edit_text("website_field"),
                      "https://example.org", "https://example.com/quest", "Change website"};
  // 300 lies inside the normal width bounds of 256..400, so nothing else moves.
  cases["normal size"] = {[](QWidget& e) { set_spin(e, "normal_size_width_field", 300); },
                          sizes, shown_sizes, "256x192 320x240 400x300", "256x192 300x240 400x300",
                          "Change normal size"};
  cases["min size raises normal size"] = {
      [](QWidget& e) {
        // Without Return the width alone pushes nothing. The height with Return then pushes one
        // "Change minimum size" command holding 330x250. Normal 320x240 lies below it on both
        // axes, so it is raised to 330x250 within that same command.
        child<QSpinBox>(e, "min_size_width_field")->setValue(330);
        set_spin(e, "min_size_height_field", 250);
      },
      sizes, shown_sizes, "256x192 320x240 400x300", "330x250 330x250 400x300", "Change minimum size"};
  cases["max size lowers normal size"] = {
      [](QWidget& e) {
        // The new maximum 300x500 has a width below normal's 320, so normal drops to 300x240. Its
        // height of 500 lies above normal's 240, so the height stays.
        child<QSpinBox>(e, "max_size_width_field")->setValue(300);
        set_spin(e, "max_size_height_field", 500);
      },
      sizes, shown_sizes, "256x192 320x240 400x300", "256x192 300x240 300x500", "Change maximum size"};
  // QString::number of a bool gives "0" or "1"; the fixture's false becomes true.
  cases["subpixel camera"] = {[](QWidget& e) { child<QCheckBox>(e, "subpixel_camera")->click(); },
                              [](const QuestProperties& m) { return QString::number(m.is_subpixel_camera()); },
                              [](QWidget& e) { return QString::number(child<QCheckBox>(e, "subpixel_camera")->isChecked()); },
                              "0", "1", "Set subpixel camera"};
  cases["dynamic timestep"] = {[](QWidget& e) { child<QCheckBox>(e, "dynamic_timestep")->click(); },
                               [](const QuestProperties& m) { return QString::number(m.is_dynamic_timestep()); },
                               [](QWidget& e) { return QString::number(child<QCheckBox>(e, "dynamic_timestep")->isChecked()); },
                               "1", "0", "Set dynamic timestep"};
  cases["license"] = {[](QWidget& e) { type_in(e, "license_field", "CC-BY-SA 4.0"); },
                      [](const QuestProperties& m) { return m.get_license(); }, line_edit_text("license_field"), "GPL",
                      "CC-BY-SA 4.0", "Change license"};
  // The text is split on commas, blanks are trimmed and empty entries dropped, giving de|it|es.
  // The shown reader swaps commas for bars, so the field must be rewritten as "de,it,es" with no
  // spaces.
  cases["languages"] = {[](QWidget& e) { type_in(e, "languages_field", "  de ,  , it ,es,, "); },
                        [](const QuestProperties& m) { return m.get_languages().join('|'); },
                        [](QWidget& e) { return child<QLineEdit>(e, "languages_field")->text().replace(',', '|'); },
                        "fr|en", "de|it|es", "Change languages"};
  // Case, the slash and the inner space are kept; only blanks around the comma go.
  cases["genres"] = {[](QWidget& e) { type_in(e, "genres_field", "Action/Adventure , RPG"); },
                     [](const QuestProperties& m) { return m.get_genres().join('|'); },
                     [](QWidget& e) { return child<QLineEdit>(e, "genres_field")->text().replace(',', '|'); },
                     "action", "Action/Adventure|RPG", "Change genres"};
  // Each players case is a single command. 2 leaves 2-4 and 8 gives 3-8. A minimum of 6 above the
  // maximum 4 raises it to 6-6, and a maximum of 2 below the minimum 3 lowers it to 2-2.
  cases["min players"] = {[](QWidget& e) { set_spin(e, "min_players_field", 2); }, players, players_shown(), "3-4",
                          "2-4", "Change minimum players"};
  cases["min players raises max players"] = {[](QWidget& e) { set_spin(e, "min_players_field", 6); }, players,
                                             players_shown(), "3-4", "6-6", "Change minimum players"};
  cases["max players"] = {[](QWidget& e) { set_spin(e, "max_players_field", 8); }, players, players_shown(), "3-4",
                          "3-8", "Change maximum players"};
  cases["max players lowers min players"] = {[](QWidget& e) { set_spin(e, "max_players_field", 2); }, players,
                                             players_shown(), "3-4", "2-2", "Change maximum players"};
  return cases;
}

}  // namespace

// init gives every test function a fresh quest in a temporary directory, and cleanup removes it.
class TestQuestPropertiesEditor : public QObject {
  Q_OBJECT

private slots:
  void init();
  void cleanup();

  void shows_the_file();
  void edit_undo_redo_save_data();
  void edit_undo_redo_save();
  void unchanged_fields_push_nothing_data();
  void unchanged_fields_push_nothing();
  void edit_in_progress_is_not_lost();
  void write_dir_refusals_data();
  void write_dir_refusals();
  void write_dir_field_takes_no_separator();
  void players_never_cross();
  void size_fields_keep_their_order();
  void empty_release_date_shows_today_disabled();
  void unreadable_file_makes_no_editor();

private:
  // Creates an editor on the current quest and shows it.
  std::unique_ptr<QuestPropertiesEditor> make_editor();

  // Owns the temporary directory that holds the quest.
  std::unique_ptr<QTemporaryDir> dir;
  QString root;
  // cleanup resets this before dir, so the quest is gone before its directory is removed.
  std::unique_ptr<Quest> quest;
};

void TestQuestPropertiesEditor::init() {
  dir = std::make_unique<QTemporaryDir>();
  QVERIFY(dir->isValid());
  root = QuestFixture::make_quest(dir->path() + "/quest");
  // quest.dat is replaced before the Quest is built, so the quest loads full_properties and not
  // the fixture's own file.
  TestSupport::write_file(root + "/data/quest.dat", full_properties);
  quest = std::make_unique<Quest>(root);
}

void TestQuestPropertiesEditor::cleanup() {
  quest.reset();
  dir.reset();
}

std::unique_ptr<QuestPropertiesEditor> TestQuestPropertiesEditor::make_editor() {
  // The editor refers to *quest, so every editor made here must be gone before cleanup resets
  // quest; tests hold them as locals.
  auto editor = std::make_unique<QuestPropertiesEditor>(*quest);
  editor->show();  // Key presses reach only visible fields.
  return editor;
}

void TestQuestPropertiesEditor::shows_the_file() {
  auto editor = make_editor();
  QCOMPARE(editor->get_title(), QString("Quest properties"));
  QCOMPARE(editor->get_file_path(), quest->get_properties_path());
  QCOMPARE(editor->get_close_confirm_message(), QString("Quest properties have been modified. Save changes?"));
  QVERIFY(editor->get_undo_stack().isClean());
  QCOMPARE(editor->get_undo_stack().count(), 0);
  // The editor works on a separate model object. The quest's own properties change only on save,
  // as edit_undo_redo_save checks.
  QVERIFY(&editor->get_model() != &quest->get_properties());

  QCOMPARE(child<QLineEdit>(*editor, "velmora_version_value")->text(), QString("2.0"));
  QVERIFY(child<QLineEdit>(*editor, "velmora_version_value")->isReadOnly());
  const QMap<QString, FieldCase> cases = field_cases();
  for (auto it = cases.begin(); it != cases.end(); ++it) {
    // Every case's starting value must appear in both the form and the model; a failure prints
    // what the form showed.
    QVERIFY2(it->shown(*editor) == it->before, qPrintable(it.key() + ": " + it->shown(*editor)));
    QVERIFY2(it->value(editor->get_model()) == it->before, qPrintable(it.key()));
  }
  // The fixture has a release date, so its row is "Released" and the date field is enabled.
  QVERIFY(child<QDateEdit>(*editor, "release_date_field")->isEnabled());
}

// One data row per FieldCase key, so each new case becomes a new row.
void TestQuestPropertiesEditor::edit_undo_redo_save_data() {
  QTest::addColumn<QString>("field");
  const QMap<QString, FieldCase> cases = field_cases();
  for (const QString& name : cases.keys()) {
    QTest::newRow(qPrintable(name)) << name;
  }
}

void TestQuestPropertiesEditor::edit_undo_redo_save() {
  QFETCH(QString, field);
  const FieldCase test = field_cases().value(field);
  auto editor = make_editor();
  QUndoStack& stack = editor->get_undo_stack();

  test.edit(*editor);
  // One edit, one command, even when it moves a second field.
  QCOMPARE(stack.count(), 1);
  QCOMPARE(stack.text(0), test.command_text);
  QVERIFY(!stack.isClean());
  QCOMPARE(test.value(editor->get_model()), test.after);
  QCOMPARE(test.shown(*editor), test.after);

  stack.undo();
  QCOMPARE(test.value(editor->get_model()), test.before);
  QCOMPARE(test.shown(*editor), test.before);
  // Undoing the only command returns the stack to its clean start.
  QVERIFY(stack.isClean());

  stack.redo();
  QCOMPARE(test.value(editor->get_model()), test.after);
  QCOMPARE(test.shown(*editor), test.after);
  // Redo reuses the command and adds none.
  QCOMPARE(stack.count(), 1);

  // Until it is saved, the quest keeps what the file says.
  QCOMPARE(test.value(quest->get_properties()), test.before);
  // Saving hands the model to the quest's properties.
  editor->save();
  QCOMPARE(test.value(quest->get_properties()), test.after);

  // A Quest read anew from disk proves the file was written, and a fresh editor on it must show
  // the new value.
  Quest reopened(root);
  QCOMPARE(test.value(reopened.get_properties()), test.after);
  auto reopened_editor = std::make_unique<QuestPropertiesEditor>(reopened);
  QCOMPARE(test.shown(*reopened_editor), test.after);
}

// Each text parses to the value the file already holds; shown is the field's text after Return,
// normalized where the text was a list.
void TestQuestPropertiesEditor::unchanged_fields_push_nothing_data() {
  QTest::addColumn<QString>("field");
  QTest::addColumn<QString>("text");
  QTest::addColumn<QString>("shown");

  QTest::newRow("title") << "title_field" << "Forêt" << "Forêt";
  QTest::newRow("license") << "license_field" << "GPL" << "GPL";
  QTest::newRow("languages") << "languages_field" << " fr ,, en " << "fr,en";
  QTest::newRow("genres") << "genres_field" << "action," << "action";
  QTest::newRow("write dir") << "write_dir_field" << "save_dir" << "save_dir";
}

void TestQuestPropertiesEditor::unchanged_fields_push_nothing() {
  QFETCH(QString, field);
  QFETCH(QString, text);
  QFETCH(QString, shown);

  auto editor = make_editor();
  // Return with an equal value pushes nothing, while list text is still rewritten, e.g. " fr ,, en
  // " becomes "fr,en".
  type_in(*editor, field, text);
  QCOMPARE(editor->get_undo_stack().count(), 0);
  QVERIFY(editor->get_undo_stack().isClean());
  QCOMPARE(child<QLineEdit>(*editor, field)->text(), shown);

  // Setting spin boxes, the date and the radio buttons to what they already hold is no edit
  // either; the initial release row is already on "progress".
  set_spin(*editor, "min_players_field", 3);
  set_spin(*editor, "max_players_field", 4);
  set_spin(*editor, "normal_size_width_field", 320);
  set_spin(*editor, "min_size_width_field", 256);
  set_spin(*editor, "max_size_width_field", 400);
  child<QDateEdit>(*editor, "release_date_field")->setDate(QDate(2024, 2, 29));
  child<QRadioButton>(*editor, "release_status_released_radio")->click();
  child<QRadioButton>(*editor, "initial_release_status_progress_radio")->click();
  QCOMPARE(editor->get_undo_stack().count(), 0);
}

void TestQuestPropertiesEditor::edit_in_progress_is_not_lost() {
  // The field still has the focus: its edit has not finished when the tab closes or saves.
  auto editor = make_editor();
  // With no change, confirm_before_closing returns true without asking.
  QVERIFY(!editor->has_unsaved_changes());
  TestSupport::MessageBoxRecorder boxes;
  QVERIFY(editor->confirm_before_closing());
  QCOMPARE(boxes.count(), 0);

  // Set without Return: the stack is still clean, yet has_unsaved_changes already counts the
  // pending text.
  child<QLineEdit>(*editor, "title_field")->setText("Typed title");
  QVERIFY(editor->has_unsaved_changes());
  // The answer is queued before the box opens. Saving commits the pending title as a command and
  // writes it, which leaves the stack clean.
  boxes.push_answer(QMessageBox::Save);
  QVERIFY(editor->confirm_before_closing());
  QCOMPARE(boxes.count(), 1);
  QVERIFY(editor->get_undo_stack().isClean());
  QVERIFY(!editor->has_unsaved_changes());
  // A fresh Quest read from disk proves the typed title reached the file.
  QCOMPARE(Quest(root).get_properties().get_title(), QString("Typed title"));

  // Saving with the shortcut saves what the spin box shows.
  child<QSpinBox>(*editor, "normal_size_width_field")->setValue(300);
  QVERIFY(editor->has_unsaved_changes());
  // Save commits the pending spin value first; the two commands are the title and this size.
  editor->save();
  QCOMPARE(Quest(root).get_properties().get_normal_quest_size(), QSize(300, 240));
  QCOMPARE(editor->get_undo_stack().count(), 2);
}

// Each row must be refused: empty, blanks only, "." and "..", absolute paths, parent steps with
// either separator, and a drive prefix.
void TestQuestPropertiesEditor::write_dir_refusals_data() {
  QTest::addColumn<QString>("write_dir");

  QTest::newRow("empty") << "";
  QTest::newRow("blanks") << "   ";
  QTest::newRow("dot") << ".";
  QTest::newRow("parent") << "..";
  QTest::newRow("absolute") << "/home/me/saves";
  QTest::newRow("parent step") << "quest/../../other";
  QTest::newRow("backslash parent step") << "..\\other";
  QTest::newRow("drive") << "C:saves";
}

void TestQuestPropertiesEditor::write_dir_refusals() {
  QFETCH(QString, write_dir);

  TestSupport::MessageBoxRecorder boxes;
  auto editor = make_editor();
  QLineEdit* field = child<QLineEdit>(*editor, "write_dir_field");
  // Set as a paste or a program would, past the field's validator.
  field->setText(write_dir);
  // Called directly, as Return would call it.
  editor->change_write_dir_requested();

  // One critical box names the refused value in quotes. The model and the field go back to
  // "save_dir", and nothing is pushed. The static check refuses the same value.
  QCOMPARE(boxes.count(), 1);
  QCOMPARE(boxes.get_requests().at(0).icon, QMessageBox::Critical);
  QVERIFY2(boxes.get_texts().at(0).startsWith("Invalid write directory: '" + write_dir + "'"),
           qPrintable(boxes.get_texts().at(0)));
  QCOMPARE(editor->get_model().get_write_dir(), QString("save_dir"));
  QCOMPARE(field->text(), QString("save_dir"));
  QCOMPARE(editor->get_undo_stack().count(), 0);
  QVERIFY(!QuestPropertiesEditor::is_valid_write_dir(write_dir));
}

void TestQuestPropertiesEditor::write_dir_field_takes_no_separator() {
  TestSupport::MessageBoxRecorder boxes;
  auto editor = make_editor();
  QLineEdit* field = child<QLineEdit>(*editor, "write_dir_field");
  field->clear();
  // The validator drops both separators while typing, so a/b\c..d becomes "abc..d". ".." inside a
  // name is allowed.
  QTest::keyClicks(field, "a/b\\c..d");
  QCOMPARE(field->text(), QString("abc..d"));
  QTest::keyClick(field, Qt::Key_Return);
  QCOMPARE(editor->get_model().get_write_dir(), QString("abc..d"));
  QCOMPARE(boxes.count(), 0);

  // Typed by hand, ".." is refused too.
  field->clear();
  // ".." alone has no separator, so the validator lets it through; only the check on Return
  // refuses it, with one box, and the model keeps "abc..d".
  QTest::keyClicks(field, "..");
  QTest::keyClick(field, Qt::Key_Return);
  QCOMPARE(boxes.count(), 1);
  QCOMPARE(editor->get_model().get_write_dir(), QString("abc..d"));
}

void TestQuestPropertiesEditor::players_never_cross() {
  auto editor = make_editor();
  QuestProperties& model = editor->get_model();
  QUndoStack& stack = editor->get_undo_stack();

  // The model never holds a minimum above the maximum, not even between two signals.
  QStringList crossings;
  // Runs on every change signal of either bound and records any moment at which the minimum
  // exceeds the maximum.
  auto check = [&]() {
    if (model.get_min_players() > model.get_max_players()) {
      crossings << players(model);
    }
  };
  connect(&model, &QuestProperties::min_players_changed, this, check);
  connect(&model, &QuestProperties::max_players_changed, this, check);

  // 7 above the maximum 4 gives 7-7. Then a maximum of 5 below 7 gives 5-5, still with one command
  // per edit.
  set_spin(*editor, "min_players_field", 7);
  QCOMPARE(players(model), QString("7-7"));
  set_spin(*editor, "max_players_field", 5);
  QCOMPARE(players(model), QString("5-5"));
  QCOMPARE(stack.count(), 2);
  // Each undo restores both bounds together, and after the second the form shows the file's 3-4
  // again.
  stack.undo();
  QCOMPARE(players(model), QString("7-7"));
  stack.undo();
  QCOMPARE(players(model), QString("3-4"));
  QCOMPARE(players_shown()(*editor), QString("3-4"));
  stack.redo();
  stack.redo();
  QCOMPARE(players(model), QString("5-5"));
  QCOMPARE(crossings, QStringList());
}

void TestQuestPropertiesEditor::size_fields_keep_their_order() {
  auto editor = make_editor();
  auto spin = [&](const char* name) { return child<QSpinBox>(*editor, name); };

  // Normal's bounds follow min and max: width 256..400 and height 192..300. Min and max are
  // bounded by each other, not by normal, which gets pushed along instead.
  QCOMPARE(spin("normal_size_width_field")->minimum(), 256);
  QCOMPARE(spin("normal_size_height_field")->minimum(), 192);
  QCOMPARE(spin("normal_size_width_field")->maximum(), 400);
  QCOMPARE(spin("normal_size_height_field")->maximum(), 300);
  QCOMPARE(spin("min_size_width_field")->maximum(), 400);
  QCOMPARE(spin("max_size_height_field")->minimum(), 192);

  // Out-of-range values are clamped by the spin box: 1000 becomes 400 or 300, and 10 becomes 256.
  spin("normal_size_width_field")->setValue(1000);
  QCOMPARE(spin("normal_size_width_field")->value(), 400);
  spin("min_size_height_field")->setValue(1000);
  QCOMPARE(spin("min_size_height_field")->value(), 300);
  spin("max_size_width_field")->setValue(10);
  QCOMPARE(spin("max_size_width_field")->value(), 256);
  // None of this was an edit: the model keeps its sizes.
  QCOMPARE(sizes(editor->get_model()), QString("256x192 320x240 400x300"));
  QCOMPARE(editor->get_undo_stack().count(), 0);
  // Puts the spin box back to the model's 192, so the next commit carries 350x192.
  spin("min_size_height_field")->setValue(192);

  // A new minimum from the model moves the bounds with it.
  set_spin(*editor, "min_size_width_field", 350);
  QCOMPARE(spin("normal_size_width_field")->minimum(), 350);
  QCOMPARE(spin("normal_size_width_field")->value(), 350);
  QCOMPARE(editor->get_model().get_normal_quest_size(), QSize(350, 240));
  editor->get_undo_stack().undo();
  QCOMPARE(spin("normal_size_width_field")->minimum(), 256);
  QCOMPARE(spin("normal_size_width_field")->value(), 320);
}

void TestQuestPropertiesEditor::empty_release_date_shows_today_disabled() {
  // A file with no release fields at all.
  TestSupport::write_file(root + "/data/quest.dat", "quest{\n  velmora_version = \"2.0\",\n}\n");
  quest = std::make_unique<Quest>(root);
  auto editor = make_editor();
  // Without a date the row starts on "progress", its date field disabled and showing today.
  QVERIFY(child<QRadioButton>(*editor, "release_status_progress_radio")->isChecked());
  QVERIFY(!child<QRadioButton>(*editor, "release_status_released_radio")->isChecked());
  QVERIFY(!child<QDateEdit>(*editor, "release_date_field")->isEnabled());
  QCOMPARE(child<QDateEdit>(*editor, "release_date_field")->date(), QDate::currentDate());
  // Each row has its own choice.
  QVERIFY(child<QRadioButton>(*editor, "initial_release_status_progress_radio")->isChecked());

  // Choosing "Released" commits the date the field shows, today, and enables it; the initial
  // release row is untouched.
  child<QRadioButton>(*editor, "release_status_released_radio")->click();
  QCOMPARE(editor->get_model().get_release_date(), QDate::currentDate());
  QVERIFY(child<QDateEdit>(*editor, "release_date_field")->isEnabled());
  QVERIFY(child<QRadioButton>(*editor, "initial_release_status_progress_radio")->isChecked());
}

void TestQuestPropertiesEditor::unreadable_file_makes_no_editor() {
  // This editor is built while the file is still readable.
  auto editor = make_editor();
  // Broken only after the quest was loaded, so constructing the next editor reads what is now on
  // disk and throws EditorException.
  TestSupport::write_file(root + "/data/quest.dat", "quest{ title = ");
  bool thrown = false;
  try {
    QuestPropertiesEditor broken(*quest);
  } catch (const EditorException&) {
    thrown = true;
  }
  QVERIFY(thrown);
}

VELMORA_TEST_MAIN(TestQuestPropertiesEditor)
#include "test_quest_properties_editor.moc"
