// The new quest wizard: its pages, the checks of each page, and the quest
// that its configuration creates.
#include "core/new_quest_builder.h"
#include "core/quest.h"
#include "core/quest_fixture.h"
#include "editor_kit/editor_style.h"
#include "support/child_widget.h"
#include "support/test_support.h"
#include "workspace/new_quest_dialog.h"

#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QStyleFactory>
#include <QTemporaryDir>

#include <memory>

using namespace VelmoraEditor;
using TestSupport::child;

namespace {

// Every helper here finds a widget by its object name through child<>, so renaming an object in
// the dialog breaks these lookups. The stacked widget's index is the wizard page: 0 for the title,
// 1 for the folder and 2 for the contents, as the tests below show.
int page(NewQuestDialog& dialog) {
  return child<QStackedWidget>(dialog, "stacked_widget")->currentIndex();
}

QPushButton* next(NewQuestDialog& dialog) {
  return child<QPushButton>(dialog, "next_button");
}

QPushButton* back(NewQuestDialog& dialog) {
  return child<QPushButton>(dialog, "back_button");
}

QLineEdit* title_field(NewQuestDialog& dialog) {
  return child<QLineEdit>(dialog, "quest_title_field");
}

QLineEdit* path_field(NewQuestDialog& dialog) {
  return child<QLineEdit>(dialog, "quest_path_field");
}

// Checks isHidden rather than isVisible because the dialog is never shown, and isVisible would
// then be false for every child, whatever the dialog set.
bool error_shown(NewQuestDialog& dialog) {
  return !child<QWidget>(dialog, "error_widget")->isHidden();
}

QString error_text(NewQuestDialog& dialog) {
  return child<QLabel>(dialog, "error_label")->text();
}

}  // namespace

// Qt Test runs the private slots in the order they are declared, so looks_with_the_editor_style
// must stay last: it changes the application's style for every test after it.
class TestNewQuestDialog : public QObject {
  Q_OBJECT

private slots:
  void init();

  void title_page();
  void folder_follows_the_title();
  void back_keeps_the_folder();
  void folder_checks_data();
  void folder_checks();
  void non_empty_folder_asks();
  void browse_for_a_folder();
  void creates_the_chosen_quest_data();
  void creates_the_chosen_quest();
  void cancel_rejects();
  void looks_without_the_editor_style();
  void looks_with_the_editor_style();

private:
  // Made again by init before each test, so each test gets an empty folder; replacing the pointer
  // deletes the previous temporary folder.
  std::unique_ptr<QTemporaryDir> dir;
  // The folder each dialog starts in, and the prefix of every expected quest path.
  QString initial;
};

void TestNewQuestDialog::init() {
  dir = std::make_unique<QTemporaryDir>();
  QVERIFY(dir->isValid());
  // canonicalFilePath gives an empty string for a path that does not exist yet, so the existing
  // temporary path is resolved first and "/quests" is appended before the folder is made.
  initial = QFileInfo(dir->path()).canonicalFilePath() + "/quests";
  QVERIFY(QDir().mkpath(initial));
}

// The Back button is hidden and disabled on the first page. Next stays disabled until the title
// field holds at least one character.
void TestNewQuestDialog::title_page() {
  NewQuestDialog dialog(initial);
  QCOMPARE(page(dialog), 0);
  QVERIFY(back(dialog)->isHidden());
  QVERIFY(!back(dialog)->isEnabled());
  QCOMPARE(next(dialog)->text(), QString("Next"));
  QVERIFY(!next(dialog)->isEnabled());
  // Next is the default button, so Enter moves the wizard forward.
  QVERIFY(next(dialog)->isDefault());

  QTest::keyClicks(title_field(dialog), "M");
  QVERIFY(next(dialog)->isEnabled());
  title_field(dialog)->clear();
  QVERIFY(!next(dialog)->isEnabled());
  // Blanks are a title as far as this page is concerned.
  title_field(dialog)->setText("  ");
  QVERIFY(next(dialog)->isEnabled());
}

// The default folder is the title made into a name under the initial folder. For example, "My
// Quest" gives ".../my-quest" and "Other: The Sequel" gives ".../other-the-sequel": letters are
// lowercased, spaces become hyphens and the colon is dropped.
void TestNewQuestDialog::folder_follows_the_title() {
  NewQuestDialog dialog(initial);
  title_field(dialog)->setText("My Quest");
  next(dialog)->click();
  QCOMPARE(page(dialog), 1);
  QCOMPARE(path_field(dialog)->text(), initial + "/my-quest");
  QVERIFY(!error_shown(dialog));
  QVERIFY(next(dialog)->isEnabled());
  QVERIFY(!back(dialog)->isHidden());

  // An edited folder is forgotten once the title changes.
  path_field(dialog)->setText(initial + "/edited");
  back(dialog)->click();
  QCOMPARE(page(dialog), 0);
  QCOMPARE(title_field(dialog)->text(), QString("My Quest"));
  title_field(dialog)->setText("Other: The Sequel");
  next(dialog)->click();
  QCOMPARE(path_field(dialog)->text(), initial + "/other-the-sequel");
}

// Going back from the contents page must not derive the folder from the title again while the
// title is unchanged. On the last page Next reads "OK", and it reads "Next" again after going
// back.
void TestNewQuestDialog::back_keeps_the_folder() {
  NewQuestDialog dialog(initial);
  title_field(dialog)->setText("My Quest");
  next(dialog)->click();
  path_field(dialog)->setText(initial + "/chosen");
  next(dialog)->click();
  QCOMPARE(page(dialog), 2);
  QCOMPARE(next(dialog)->text(), QString("OK"));
  QVERIFY(next(dialog)->isEnabled());

  back(dialog)->click();
  QCOMPARE(page(dialog), 1);
  QCOMPARE(path_field(dialog)->text(), initial + "/chosen");
  QCOMPARE(next(dialog)->text(), QString("Next"));
}

// The folder column is relative to the temporary folder. A leading '!' means the rest is used as
// the literal path, so "!relative" gives "relative" and "!" gives an empty path. An empty error
// means the path is accepted.
void TestNewQuestDialog::folder_checks_data() {
  QTest::addColumn<QString>("folder");
  QTest::addColumn<QString>("error");

  QTest::newRow("new folder") << "quests/new" << "";
  // An existing folder that is not a quest is accepted; emptiness is only checked when Next is
  // pressed.
  QTest::newRow("existing folder") << "quests" << "";
  QTest::newRow("existing quest") << "quest" << "A quest already exists in this directory.";
  QTest::newRow("file") << "file" << "This path is not a directory.";
  QTest::newRow("missing parent") << "missing/new" << "The parent directory does not exist.";
  QTest::newRow("relative") << "!relative" << "The path must be absolute.";
  QTest::newRow("empty") << "!" << "The path is empty.";
  // The '!' is not leading, so this row is joined to the temporary folder like the others.
  QTest::newRow("invalid chars") << "bad!name" << "The path contains invalid chars.";
}

void TestNewQuestDialog::folder_checks() {
  QFETCH(QString, folder);
  QFETCH(QString, error);

  // Made fresh for each row, because init gives every row a new temporary folder: a quest and a
  // plain file for the "existing quest" and "file" rows.
  QuestFixture::make_quest(dir->path() + "/quest");
  TestSupport::write_file(dir->path() + "/file", "x");
  QString path = dir->path() + "/" + folder;
  if (folder.startsWith('!')) {
    path = folder.mid(1);
  }

  NewQuestDialog dialog(initial);
  title_field(dialog)->setText("Quest");
  next(dialog)->click();
  path_field(dialog)->setText(path);
  // The error widget, the label's text and Next's state must all agree: no error means a hidden
  // widget, empty text and an enabled Next.
  QCOMPARE(error_shown(dialog), !error.isEmpty());
  QCOMPARE(error_text(dialog), error);
  QCOMPARE(next(dialog)->isEnabled(), error.isEmpty());
}

// "full" holds a normal file and "hidden_only" holds only a dot folder. This shows which contents
// make the dialog ask before it goes on.
void TestNewQuestDialog::non_empty_folder_asks() {
  TestSupport::write_file(initial + "/full/readme.txt", "x");
  TestSupport::write_file(initial + "/hidden_only/.git/config", "x");

  // Records each message box instead of showing it, and answers the boxes with the values queued
  // by push_answer, in order.
  TestSupport::MessageBoxRecorder boxes;
  NewQuestDialog dialog(initial);
  title_field(dialog)->setText("Quest");
  next(dialog)->click();

  path_field(dialog)->setText(initial + "/full");
  boxes.push_answer(QMessageBox::Cancel);
  next(dialog)->click();
  QCOMPARE(boxes.count(), 1);
  QCOMPARE(boxes.get_requests().at(0).title, QString("Directory not empty"));
  QCOMPARE(boxes.get_requests().at(0).text,
           QString("The quest directory is not empty, are you sure you wish to continue?"));
  QCOMPARE(boxes.get_requests().at(0).buttons, QMessageBox::Ok | QMessageBox::Cancel);
  QCOMPARE(page(dialog), 1);
  // While the user stays on the folder page, the configuration's quest path stays empty. It is set
  // only once the folder page is passed.
  QCOMPARE(dialog.get_new_quest_config().quest_path, QString());

  // Hidden entries alone do not count.
  path_field(dialog)->setText(initial + "/hidden_only");
  // No new box: the count is still 1, and the wizard moves straight to the contents page.
  next(dialog)->click();
  QCOMPARE(boxes.count(), 1);
  QCOMPARE(page(dialog), 2);
  QCOMPARE(dialog.get_new_quest_config().quest_path, initial + "/hidden_only");

  back(dialog)->click();
  path_field(dialog)->setText(initial + "/full");
  // The same non-empty folder as before, but this time the box is answered with Ok, so the wizard
  // goes on and keeps that path.
  boxes.push_answer(QMessageBox::Ok);
  next(dialog)->click();
  QCOMPARE(boxes.count(), 2);
  QCOMPARE(page(dialog), 2);
  QCOMPARE(dialog.get_new_quest_config().quest_path, initial + "/full");
}

// The picker starts from the field's text, or from the initial folder when the field is empty. The
// picker's answer replaces the field. A click with no queued answer acts as a cancelled picker and
// leaves the field unchanged.
void TestNewQuestDialog::browse_for_a_folder() {
  TestSupport::PickerRecorder pickers;
  NewQuestDialog dialog(initial);
  title_field(dialog)->setText("Quest");
  next(dialog)->click();

  path_field(dialog)->clear();
  child<QPushButton>(dialog, "browse_button")->click();  // Cancelled.
  QCOMPARE(pickers.count(), 1);
  QCOMPARE(pickers.get_requests().at(0).kind, GuiTools::PickerRequest::Kind::EXISTING_DIRECTORY);
  QCOMPARE(pickers.get_requests().at(0).caption, QString("Select quest directory"));
  QCOMPARE(pickers.get_requests().at(0).directory, initial);
  QCOMPARE(path_field(dialog)->text(), QString());

  pickers.push_answer(dir->path());
  path_field(dialog)->setText(initial + "/typed");
  child<QPushButton>(dialog, "browse_button")->click();
  // The picker opens at the typed path even though that folder does not exist on disk.
  QCOMPARE(pickers.get_requests().at(1).directory, initial + "/typed");
  QCOMPARE(path_field(dialog)->text(), dir->path());
}

// contents_mode is the integer the configuration stores: 0 when the community resources radio
// stays checked (the default), 1 for the empty quest radio.
void TestNewQuestDialog::creates_the_chosen_quest_data() {
  QTest::addColumn<bool>("empty_quest");
  QTest::addColumn<int>("contents_mode");

  QTest::newRow("community resources") << false << 0;
  QTest::newRow("empty quest") << true << 1;
}

// Two Next clicks accept the derived folder, so "Forêt Noire" gives ".../forêt-noire": the accent
// is kept and only the case and the space change. The third click is OK and accepts the dialog.
void TestNewQuestDialog::creates_the_chosen_quest() {
  QFETCH(bool, empty_quest);
  QFETCH(int, contents_mode);

  NewQuestDialog dialog(initial);
  title_field(dialog)->setText("Forêt Noire");
  next(dialog)->click();
  next(dialog)->click();
  QCOMPARE(page(dialog), 2);
  QVERIFY(child<QRadioButton>(dialog, "community_resources_radio")->isChecked());
  if (empty_quest) {
    child<QRadioButton>(dialog, "empty_quest_radio")->click();
  }
  next(dialog)->click();
  QCOMPARE(dialog.result(), int(QDialog::Accepted));

  const NewQuestBuilder::NewQuestConfig config = dialog.get_new_quest_config();
  QCOMPARE(config.title, QString("Forêt Noire"));
  QCOMPARE(config.quest_path, initial + "/forêt-noire");
  QCOMPARE(config.contents_mode, contents_mode);

  // Builds the quest on disk from the configuration and opens it again. The quest has no map
  // exactly when the empty quest was chosen.
  NewQuestBuilder::create_initial_quest_files(config);
  Quest quest(config.quest_path);
  QVERIFY(quest.exists());
  quest.check_version();
  QCOMPARE(quest.get_properties().get_title(), QString("Forêt Noire"));
  QCOMPARE(quest.get_database().get_elements(ResourceType::MAP).isEmpty(), empty_quest);
}

void TestNewQuestDialog::cancel_rejects() {
  NewQuestDialog dialog(initial);
  // QDialog's default result is 0, the same as Rejected, so a different value is set first. The
  // check then proves that Cancel really sets the result.
  dialog.setResult(-1);
  child<QPushButton>(dialog, "cancel_button")->click();
  QCOMPARE(dialog.result(), int(QDialog::Rejected));
}

void TestNewQuestDialog::looks_without_the_editor_style() {
  NewQuestDialog dialog(initial);
  QVERIFY(dialog.windowModality() == Qt::ApplicationModal);
  QVERIFY(!(dialog.windowFlags() & Qt::WindowMaximizeButtonHint));
  QVERIFY(!(dialog.windowFlags() & Qt::WindowContextHelpButtonHint));
  // A fixed-size dialog: its minimum size equals its maximum size.
  QCOMPARE(dialog.minimumSize(), dialog.maximumSize());

  QWidget* bottom = child<QWidget>(dialog, "bottom_widget");
  const QImage image = bottom->grab().toImage();
  // Pixel (2, 2) samples the bottom strip's background. With the default style it is the palette's
  // Base color, and the three buttons share one minimum width.
  QCOMPARE(QColor(image.pixel(2, 2)), bottom->palette().color(QPalette::Base));
  QCOMPARE(child<QLabel>(dialog, "title_page_title_label")->font(), QApplication::font());
  QCOMPARE(back(dialog)->minimumWidth(), next(dialog)->minimumWidth());
  QCOMPARE(back(dialog)->minimumWidth(), child<QPushButton>(dialog, "cancel_button")->minimumWidth());
}

void TestNewQuestDialog::looks_with_the_editor_style() {
  // Last test: the application keeps this style.
  auto* style = new EditorStyle();
  // QApplication takes ownership of the style object, so it is not deleted here.
  QApplication::setStyle(style);
  NewQuestDialog dialog(initial);

  QWidget* bottom = child<QWidget>(dialog, "bottom_widget");
  const QImage image = bottom->grab().toImage();
  // With the editor style, the bottom strip uses the theme's main background color 3, and the
  // headings and radio labels use the theme's H4 and H5 point sizes.
  QCOMPARE(QColor(image.pixel(2, 2)), style->theme().backgroundColorMain3);
  QCOMPARE(child<QLabel>(dialog, "contents_page_title_label")->font().pointSize(),
           style->theme().fontH4.pointSize());
  QCOMPARE(child<QRadioButton>(dialog, "empty_quest_radio")->font().pointSize(),
           style->theme().fontH5.pointSize());
}

VELMORA_TEST_MAIN(TestNewQuestDialog)
#include "test_new_quest_dialog.moc"
