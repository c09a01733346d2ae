// Importing from another quest: choosing the source, the files, folders and
// elements copied with their author, licence and declaration, and every
// answer to a conflict, on two quests made by the test.
#include "core/editor_exception.h"
#include "core/editor_settings.h"
#include "core/quest.h"
#include "core/quest_fixture.h"
#include "support/test_support.h"
#include "workspace/import_dialog.h"
#include "workspace/quest_tree_view.h"

#include <QCryptographicHash>
#include <QDialogButtonBox>
#include <QDirIterator>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QToolButton>

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstring>
#include <memory>

using namespace VelmoraEditor;
using QuestFixture::element;
using QuestFixture::file_info;

namespace {

// One conflict prompt as the dialog passed it to the handler; the tests expect an empty
// check_box_text whenever no "apply to all" choice is offered, and allow_rename false for folder
// prompts.
struct Prompt {
  QString title;
  QString text;
  QString check_box_text;
  bool allow_rename = false;
};

/** Answers the conflict prompts in order and records them; past the answers, Cancel. */
class PromptRecorder {
public:
  // Installs a process-wide handler that captures this, so the recorder must outlive every import
  // that can prompt; a later recorder replaces the handler of an earlier one until it is
  // destroyed.
  PromptRecorder() {
    ImportDialog::set_overwrite_confirmation_handler(
        [this](const QString& title, const QString& text, const QString& check_box_text, bool allow_rename,
               bool& apply_to_all) {
          // Recorded before answering, so a prompt answered by the Cancel fallback still counts
          // and an unexpected extra prompt shows up as a size mismatch.
          prompts.append({title, text, check_box_text, allow_rename});
          // Running out of queued answers returns Cancel, which stops the import rather than
          // blocking the test on a real dialog.
          if (answers.isEmpty()) {
            return QMessageBox::Cancel;
          }
          // Answers are consumed first in, first out; the flag is written back through the
          // reference, which is how the dialog learns the "apply to all" choice.
          const auto answer = answers.takeFirst();
          apply_to_all = answer.second;
          return answer.first;
        });
  }
  // Clears the handler so later tests never call into a destroyed recorder through the captured
  // this.
  ~PromptRecorder() { ImportDialog::set_overwrite_confirmation_handler({}); }

  // apply_to_all defaults to false, so a plain answer covers only the prompt it is given to.
  void push_answer(QMessageBox::StandardButton button, bool apply_to_all = false) {
    answers.append({button, apply_to_all});
  }

  // Left public so the tests can check how many prompts came and what each said.
  QList<Prompt> prompts;

private:
  // Queue of pending replies: the button to return and whether "apply to all" is ticked with it.
  QList<QPair<QMessageBox::StandardButton, bool>> answers;
};

/** Every file, link and folder under a folder, with a digest of each file's content. */
QStringList snapshot(const QString& folder) {
  // Each entry is the path relative to the folder (leading slash kept), then a link target or
  // content digest, then the modification time, so any change to a name, content or timestamp
  // shows.
  QStringList entries;
  // Hidden and system entries are included so hidden notes and socket files are compared too.
  QDirIterator it(folder, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                  QDirIterator::Subdirectories);
  while (it.hasNext()) {
    it.next();
    const QFileInfo info = it.fileInfo();
    QString entry = info.filePath().mid(folder.size());
    // Checked before isFile, because a link to a file also counts as a file; a link is described
    // by its target, not hashed.
    if (info.isSymLink()) {
      entry += " -> " + info.symLinkTarget();
    } else if (info.isFile()) {
      entry += " " + QCryptographicHash::hash(TestSupport::read_file(info.filePath()), QCryptographicHash::Md5).toHex();
    }
    // The millisecond timestamp catches a file rewritten with identical bytes.
    entries << entry + " " + QString::number(info.lastModified().toMSecsSinceEpoch());
  }
  // Sorted so the comparison does not depend on the iterator's order.
  entries.sort();
  return entries;
}

/** A socket file: it exists and looks readable, but no file can be read from it. */
int make_socket(const QString& path) {
  // Binds a Unix socket at the path so the file exists but copying it fails; the caller closes the
  // returned descriptor, and -1 means socket or bind failed.
  const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
  sockaddr_un address {};
  address.sun_family = AF_UNIX;
  const QByteArray name = QFile::encodeName(path);
  // Copies at most one byte less than the buffer; the zero-initialised address keeps the name
  // terminated.
  std::strncpy(address.sun_path, name.constData(), sizeof(address.sun_path) - 1);
  if (fd < 0 || ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0) {
    return -1;
  }
  return fd;
}

}  // namespace

// Each test function runs between init and cleanup, so every test gets its own temporary folder
// with a fresh source and destination quest.
class TestImportDialog : public QObject {
  Q_OBJECT

private slots:
  void init();
  void cleanup();

  void choosing_the_source();
  void source_to_destination_path();
  void import_elements_data();
  void import_elements();
  void file_conflicts_data();
  void file_conflicts();
  void rename_keeps_a_tileset_together();
  void folder_import_keeps_the_quest_files();
  void failed_overwrite_keeps_the_destination();
  void symbolic_link_stops_the_import();
  void paths_outside_the_source_are_refused();
  void apply_to_all_lasts_one_import();
  void many_items_ask_first();
  void identify_missing();
  void source_quest_is_never_written();

private:
  // A new dialog on the destination quest; it opens the remembered source without asking when one
  // is set.
  std::unique_ptr<ImportDialog> make_dialog();
  // Found by object name; findChild returns null if no such child exists.
  QuestTreeView* source_tree(ImportDialog& dialog);
  QuestTreeView* destination_tree(ImportDialog& dialog);
  /** Selects source paths (relative to the source's data folder) and presses the import button. */
  void import(ImportDialog& dialog, const QStringList& relative_paths);
  // Reads a file under the destination's data folder, given relative to it.
  QByteArray destination_file(const QString& relative_path);

  // Owns the temporary folder holding both quests; resetting it deletes everything the test made.
  std::unique_ptr<QTemporaryDir> dir;
  QString source_root;
  QString destination_root;
  // The quest every dialog imports into; it must outlive the dialogs, which live only inside each
  // test.
  std::unique_ptr<Quest> destination;
  // Records the message boxes the dialog shows and supplies queued answers to them.
  std::unique_ptr<TestSupport::MessageBoxRecorder> boxes;
};

void TestImportDialog::init() {
  dir = std::make_unique<QTemporaryDir>();
  QVERIFY(dir->isValid());

  // Twelve declared elements plus author and licence on two files and on two folders, "sprites"
  // and "languages/fr", whose files the tests expect to carry that information.
  source_root = QuestFixture::make_quest(
      dir->path() + "/source",
      element("map", "first", "First map") + element("map", "second", "Second map") +
          element("tileset", "house", "House") + element("sprite", "hero/tunic", "Tunic") +
          element("music", "theme", "Theme") + element("sound", "bip", "Bip") + element("item", "sword", "Sword") +
          element("enemy", "slime", "Slime") + element("entity", "chest_custom", "Chest") +
          element("language", "fr", "Français") + element("font", "pixel", "Pixel") +
          element("shader", "blur", "Blur") + file_info("maps/first.dat", "Ann", "GPL") +
          file_info("sprites", "Sprite Team", "CC0") + file_info("tilesets/house.tiles.png", "Tile Artist", "CC-BY") +
          file_info("languages/fr", "Translator", "CC-BY-SA"),
      "2.0", "Source quest");
  // Trailing slash so the file names below append directly.
  const QString data = source_root + "/data/";
  // Each file's content is "source " plus its path, so a copy can be traced to its origin;
  // maps/.hidden_note is hidden and shaders/blur.glsl is never imported.
  for (const char* file :
       {"maps/first.dat", "maps/first.lua", "maps/second.dat", "maps/second.lua", "maps/.hidden_note",
        "tilesets/house.dat", "tilesets/house.tiles.png", "tilesets/house.entities.png", "sprites/hero/tunic.dat",
        "sprites/hero/tunic.png", "musics/theme.ogg", "sounds/bip.ogg", "items/sword.lua", "enemies/slime.lua",
        "entities/chest_custom.lua", "languages/fr/text/dialogs.dat", "languages/fr/text/strings.dat",
        "languages/fr/images/logo.png", "fonts/pixel.ttf", "shaders/blur.dat", "shaders/blur.glsl"}) {
    TestSupport::write_file(data + file, QByteArray("source ") + file);
  }
  // items/link.lua is a symbolic link pointing out of the source; tests that import whole folders
  // remove it first, since a link stops an import.
  TestSupport::write_file(dir->path() + "/elsewhere/secret.lua", "secret");
  QVERIFY(QFile::link(dir->path() + "/elsewhere/secret.lua", data + "items/link.lua"));

  // The destination already declares map "first" and tileset "house", which conflict with the
  // source, and gives maps/first.dat the author "Old".
  destination_root = QuestFixture::make_quest(
      dir->path() + "/destination",
      element("map", "first", "Existing map") + element("tileset", "house", "Existing house") +
          file_info("maps/first.dat", "Old", "Old license"),
      "2.0", "Destination quest");
  // Contents start with "destination" so a kept file can be told from an overwritten one.
  for (const char* file : {"maps/first.dat", "tilesets/house.dat", "tilesets/house.tiles.png",
                           "tilesets/house.entities.png"}) {
    TestSupport::write_file(destination_root + "/data/" + file, QByteArray("destination ") + file);
  }
  // Opened after its files are written.
  destination = std::make_unique<Quest>(destination_root);
  // A remembered source makes make_dialog open the source quest without a picker;
  // choosing_the_source clears it to test the picker path.
  EditorSettings().set_value(EditorSettings::import_last_source_quest, source_root);
  boxes = std::make_unique<TestSupport::MessageBoxRecorder>();
}

void TestImportDialog::cleanup() {
  // Released in reverse order of need: the quest before the folder holding its files.
  boxes.reset();
  destination.reset();
  dir.reset();
}

std::unique_ptr<ImportDialog> TestImportDialog::make_dialog() {
  // The dialog holds a reference to *destination, which outlives it because cleanup resets
  // destination after the test's dialog is gone.
  return std::make_unique<ImportDialog>(*destination);
}

QuestTreeView* TestImportDialog::source_tree(ImportDialog& dialog) {
  return dialog.findChild<QuestTreeView*>("source_quest_tree_view");
}

QuestTreeView* TestImportDialog::destination_tree(ImportDialog& dialog) {
  return dialog.findChild<QuestTreeView*>("destination_quest_tree_view");
}

void TestImportDialog::import(ImportDialog& dialog, const QStringList& relative_paths) {
  QStringList paths;
  for (const QString& relative_path : relative_paths) {
    // An empty relative path stands for the data folder itself; for example "maps/first.dat"
    // becomes source_root + "/data/maps/first.dat".
    paths << source_root + "/data" + (relative_path.isEmpty() ? QString() : "/" + relative_path);
  }
  // Sorted because the tree's selection is compared sorted.
  paths.sort();
  QuestTreeView* tree = source_tree(dialog);
  auto selected = [tree]() {
    QStringList selected_paths = tree->get_selected_paths();
    selected_paths.sort();
    return selected_paths;
  };
  // The tree's file model may still be loading folders.
  QTRY_VERIFY((tree->set_selected_paths(paths), selected() == paths));
  // The Apply button is the import button; callers check results right after it is clicked.
  dialog.findChild<QDialogButtonBox*>("button_box")->button(QDialogButtonBox::Apply)->click();
}

QByteArray TestImportDialog::destination_file(const QString& relative_path) {
  return TestSupport::read_file(destination_root + "/data/" + relative_path);
}

void TestImportDialog::choosing_the_source() {
  // With no remembered source, building the dialog opens the folder picker immediately; no answer
  // is queued, so the picker is cancelled.
  EditorSettings().set_value(EditorSettings::import_last_source_quest, QString());
  TestSupport::PickerRecorder pickers;
  const QString empty_folder = dir->path() + "/empty";
  QDir().mkpath(empty_folder);
  QVERIFY(QFile::link(destination_root, dir->path() + "/destination_link"));

  // No remembered source: the folder picker opens at once (here cancelled).
  auto dialog = make_dialog();
  QCOMPARE(pickers.count(), 1);
  QCOMPARE(pickers.get_requests().at(0).caption, QString("Select a quest where to import from"));
  QCOMPARE(pickers.get_requests().at(0).kind, GuiTools::PickerRequest::Kind::EXISTING_DIRECTORY);
  QVERIFY(!dialog->get_source_quest().is_valid());
  QCOMPARE(&dialog->get_destination_quest(), destination.get());
  QCOMPARE(dialog->findChild<QLineEdit*>("destination_quest_field")->text(), destination_root);
  QCOMPARE(dialog->windowTitle(), QString("Import files from another quest"));

  QToolButton* browse = dialog->findChild<QToolButton*>("source_quest_browse_button");
  // The open quest, under any spelling, is not a source.
  for (const QString& same : {destination_root, destination_root + "/data/..", dir->path() + "/destination_link"}) {
    // Cleared each round so exactly one message is expected per attempt.
    boxes->clear();
    pickers.push_answer(same);
    browse->click();
    QCOMPARE(boxes->get_texts(), QStringList{"Source and destination quest are the same"});
    QVERIFY(!dialog->get_source_quest().is_valid());
  }

  boxes->clear();
  pickers.push_answer(empty_folder);
  browse->click();
  QCOMPARE(boxes->get_texts(), QStringList{"No source quest was found in folder '" + empty_folder + "'"});
  QCOMPARE(boxes->get_requests().at(0).icon, QMessageBox::Critical);
  QVERIFY(!dialog->get_source_quest().is_valid());
  // A refused folder leaves the remembered source as it was, here empty.
  QCOMPARE(EditorSettings().get_value_string(EditorSettings::import_last_source_quest), QString());

  pickers.push_answer(source_root);
  browse->click();
  QCOMPARE(dialog->get_source_quest().get_root_path(), source_root);
  QCOMPARE(dialog->findChild<QLineEdit*>("source_quest_browse_field")->text(), source_root);
  // Only a successful choice is remembered, for the next dialog.
  QCOMPARE(EditorSettings().get_value_string(EditorSettings::import_last_source_quest), source_root);
  // The source tree must be read-only, so the source quest cannot be edited from here.
  QVERIFY(source_tree(*dialog)->is_read_only());

  // The next dialog starts on the remembered source without asking.
  auto next_dialog = make_dialog();
  // Six requests: one at the first dialog's construction, three for the same quest, one for the
  // empty folder and one for the source; the second dialog adds none.
  QCOMPARE(pickers.count(), 6);
  QCOMPARE(next_dialog->get_source_quest().get_root_path(), source_root);
}

void TestImportDialog::source_to_destination_path() {
  auto dialog = make_dialog();
  // The source root prefix is swapped for the destination's; the rest of the path stays.
  QCOMPARE(dialog->source_to_destination_path(source_root + "/data/maps/first.dat"),
           destination_root + "/data/maps/first.dat");
  // The root itself maps to the destination root, with nothing appended.
  QCOMPARE(dialog->source_to_destination_path(source_root), destination_root);
}

void TestImportDialog::import_elements_data() {
  QTest::addColumn<QStringList>("selected");
  QTest::addColumn<int>("type");
  QTest::addColumn<QString>("id");
  QTest::addColumn<QString>("description");
  QTest::addColumn<QStringList>("files");
  QTest::addColumn<QString>("author");
  QTest::addColumn<QString>("license");

  // The author and licence checked are those of the last file listed.
  QTest::newRow("map and its script") << QStringList{"maps/second.dat", "maps/second.lua"} << int(ResourceType::MAP)
                                      << "second" << "Second map" << QStringList{"maps/second.dat", "maps/second.lua"}
                                      << "" << "";
  // tunic.dat has no information of its own; author and licence come from the "sprites" folder
  // declared in the source.
  QTest::newRow("sprite in a folder with information")
      << QStringList{"sprites/hero/tunic.dat"} << int(ResourceType::SPRITE) << "hero/tunic" << "Tunic"
      << QStringList{"sprites/hero/tunic.dat"} << "Sprite Team" << "CC0";
  QTest::newRow("music") << QStringList{"musics/theme.ogg"} << int(ResourceType::MUSIC) << "theme" << "Theme"
                         << QStringList{"musics/theme.ogg"} << "" << "";
  QTest::newRow("sound") << QStringList{"sounds/bip.ogg"} << int(ResourceType::SOUND) << "bip" << "Bip"
                         << QStringList{"sounds/bip.ogg"} << "" << "";
  QTest::newRow("item") << QStringList{"items/sword.lua"} << int(ResourceType::ITEM) << "sword" << "Sword"
                        << QStringList{"items/sword.lua"} << "" << "";
  QTest::newRow("enemy") << QStringList{"enemies/slime.lua"} << int(ResourceType::ENEMY) << "slime" << "Slime"
                         << QStringList{"enemies/slime.lua"} << "" << "";
  QTest::newRow("custom entity") << QStringList{"entities/chest_custom.lua"} << int(ResourceType::ENTITY)
                                 << "chest_custom" << "Chest" << QStringList{"entities/chest_custom.lua"} << ""
                                 << "";
  // Selecting the folder copies its three files; files.last() is dialogs.dat, whose information
  // comes from "languages/fr".
  QTest::newRow("language folder") << QStringList{"languages/fr"} << int(ResourceType::LANGUAGE) << "fr"
                                   << "Français"
                                   << QStringList{"languages/fr/images/logo.png", "languages/fr/text/strings.dat",
                                                  "languages/fr/text/dialogs.dat"}
                                   << "Translator" << "CC-BY-SA";
  QTest::newRow("font") << QStringList{"fonts/pixel.ttf"} << int(ResourceType::FONT) << "pixel" << "Pixel"
                        << QStringList{"fonts/pixel.ttf"} << "" << "";
  // Only the data file is selected, so blur.glsl stays behind while the shader is still declared.
  QTest::newRow("shader without its code") << QStringList{"shaders/blur.dat"} << int(ResourceType::SHADER) << "blur"
                                           << "Blur" << QStringList{"shaders/blur.dat"} << "" << "";
}

void TestImportDialog::import_elements() {
  QFETCH(QStringList, selected);
  QFETCH(int, type);
  QFETCH(QString, id);
  QFETCH(QString, description);
  QFETCH(QStringList, files);
  QFETCH(QString, author);
  QFETCH(QString, license);

  PromptRecorder prompts;
  auto dialog = make_dialog();
  import(*dialog, selected);
  // No selected path exists in the destination, so no conflict prompt and no message box are
  // expected.
  QCOMPARE(prompts.prompts.size(), 0);
  QCOMPARE(boxes->count(), 0);

  for (const QString& file : files) {
    QCOMPARE(destination_file(file), "source " + file.toUtf8());
  }
  // Saved at once: a fresh look at the destination sees the declaration and the information.
  Quest reopened(destination_root);
  QVERIFY(reopened.get_database().exists(ResourceType(type), id));
  QCOMPARE(reopened.get_database().get_description(ResourceType(type), id), description);
  QCOMPARE(reopened.get_database().get_file_author(files.last()), author);
  QCOMPARE(reopened.get_database().get_file_license(files.last()), license);
  // What the destination had stays.
  QCOMPARE(reopened.get_database().get_description(ResourceType::MAP, "first"), QString("Existing map"));
  QCOMPARE(reopened.get_properties().get_title(), QString("Destination quest"));

  // The copies are selected in the destination tree, a folder with its content.
  QStringList expected_selection;
  // Selected folders such as languages/fr are expected in the destination selection along with the
  // files under them.
  for (const QString& file : selected + files) {
    expected_selection << destination_root + "/data/" + file;
  }
  // The lambda is called at once on each retry; it checks containment only, so other selected
  // paths do not fail it.
  QTRY_VERIFY([&]() {
    const QStringList selection = destination_tree(*dialog)->get_selected_paths();
    for (const QString& path : expected_selection) {
      if (!selection.contains(path)) {
        return false;
      }
    }
    return true;
  }());
}

void TestImportDialog::file_conflicts_data() {
  QTest::addColumn<int>("answer");
  QTest::addColumn<QString>("file");
  QTest::addColumn<QByteArray>("content");
  QTest::addColumn<QByteArray>("old_file_content");
  QTest::addColumn<QString>("author");
  QTest::addColumn<QString>("description");

  // Each row gives the answer, the path where the result lands, its expected content, what
  // maps/first.dat must hold afterwards, and the author and map description there.
  QTest::newRow("overwrite") << int(QMessageBox::Yes) << "maps/first.dat" << QByteArray("source maps/first.dat")
                             << QByteArray("source maps/first.dat") << "Ann" << "Existing map";
  QTest::newRow("skip") << int(QMessageBox::Ignore) << "maps/first.dat" << QByteArray("destination maps/first.dat")
                        << QByteArray("destination maps/first.dat") << "Old" << "Existing map";
  // Rename writes maps/first_2.dat and declares map "first_2" with the source description, leaving
  // the original untouched.
  QTest::newRow("rename") << int(QMessageBox::No) << "maps/first_2.dat" << QByteArray("source maps/first.dat")
                          << QByteArray("destination maps/first.dat") << "Ann" << "First map";
  // Cancel leaves everything as it was, like skipping.
  QTest::newRow("cancel") << int(QMessageBox::Cancel) << "maps/first.dat"
                          << QByteArray("destination maps/first.dat") << QByteArray("destination maps/first.dat")
                          << "Old" << "Existing map";
}

void TestImportDialog::file_conflicts() {
  QFETCH(int, answer);
  QFETCH(QString, file);
  QFETCH(QByteArray, content);
  QFETCH(QByteArray, old_file_content);
  QFETCH(QString, author);
  QFETCH(QString, description);

  PromptRecorder prompts;
  prompts.push_answer(QMessageBox::StandardButton(answer));
  auto dialog = make_dialog();
  import(*dialog, {"maps/first.dat"});

  QCOMPARE(prompts.prompts.size(), 1);
  const Prompt& prompt = prompts.prompts.at(0);
  QCOMPARE(prompt.title, QString("Destination already exists"));
  QCOMPARE(prompt.text, "The destination file '" + destination_root +
                            "/data/maps/first.dat' already exists.\nDo you want to overwrite it?");
  // A file conflict offers renaming; the folder prompts in other tests do not.
  QVERIFY(prompt.allow_rename);
  // A single item offers no choice for remaining ones.
  QCOMPARE(prompt.check_box_text, QString());

  QCOMPARE(destination_file(file), content);
  QCOMPARE(destination_file("maps/first.dat"), old_file_content);
  Quest reopened(destination_root);
  // completeBaseName strips only the last suffix: "maps/first_2.dat" gives "first_2", and
  // "maps/first.dat" gives "first".
  const QString id = QFileInfo(file).completeBaseName();
  QCOMPARE(reopened.get_database().get_description(ResourceType::MAP, id), description);
  QCOMPARE(reopened.get_database().get_file_author(file), author);
  // One file unless renamed; hidden files count, so a stray hidden copy would fail this.
  QCOMPARE(QDir(destination_root + "/data/maps").entryList(QDir::Files | QDir::Hidden).size(),
           file == "maps/first.dat" ? 1 : 2);
}

void TestImportDialog::rename_keeps_a_tileset_together() {
  PromptRecorder prompts;
  // The first prompt is for the tilesets folder itself, which already exists.
  prompts.push_answer(QMessageBox::Yes);  // Merge into the existing tilesets folder.
  prompts.push_answer(QMessageBox::No);   // Rename the data file: the images follow.
  auto dialog = make_dialog();
  import(*dialog, {"tilesets"});

  // Two prompts in all: renaming house.dat takes its two images along without asking about them.
  QCOMPARE(prompts.prompts.size(), 2);
  QCOMPARE(prompts.prompts.at(0).text, "The destination directory '" + destination_root +
                                           "/data/tilesets' already exists.\nDo you want to overwrite its content?");
  QVERIFY(!prompts.prompts.at(0).allow_rename);
  // One folder was selected, so its prompt offers no "apply to all"; the file prompt inside it
  // does, because the folder holds several files.
  QCOMPARE(prompts.prompts.at(0).check_box_text, QString());
  QCOMPARE(prompts.prompts.at(1).check_box_text, QString("Apply this choice for remaining files"));

  for (const QString& ending : QStringList{".dat", ".tiles.png", ".entities.png"}) {
    QCOMPARE(destination_file("tilesets/house_2" + ending), "source tilesets/house" + ending.toUtf8());
    QCOMPARE(destination_file("tilesets/house" + ending), "destination tilesets/house" + ending.toUtf8());
  }
  // Six files: the three originals plus the three renamed copies.
  QCOMPARE(QDir(destination_root + "/data/tilesets").entryList(QDir::Files | QDir::Hidden).size(), 6);
  Quest reopened(destination_root);
  QCOMPARE(reopened.get_database().get_description(ResourceType::TILESET, "house_2"), QString("House"));
  QCOMPARE(reopened.get_database().get_description(ResourceType::TILESET, "house"), QString("Existing house"));
  // File information follows the file to its new name.
  QCOMPARE(reopened.get_database().get_file_author("tilesets/house_2.tiles.png"), QString("Tile Artist"));

  // Selected files rename the same way, with one answer for all three.
  PromptRecorder more_prompts;
  more_prompts.push_answer(QMessageBox::No, true);
  import(*dialog, {"tilesets/house.dat", "tilesets/house.tiles.png", "tilesets/house.entities.png"});
  // One answer with "apply to all" covers all three selected files.
  QCOMPARE(more_prompts.prompts.size(), 1);
  for (const QString& ending : QStringList{".dat", ".tiles.png", ".entities.png"}) {
    // house_2 is now taken, so the next free name is house_3.
    QCOMPARE(destination_file("tilesets/house_3" + ending), "source tilesets/house" + ending.toUtf8());
  }
}

void TestImportDialog::folder_import_keeps_the_quest_files() {
  // The link is removed because a symbolic link would stop the folder import.
  QVERIFY(QFile::remove(source_root + "/data/items/link.lua"));
  // Saved so the quest file can be checked byte for byte afterwards.
  const QByteArray quest_file = destination_file("quest.dat");
  PromptRecorder prompts;
  prompts.push_answer(QMessageBox::Yes);        // The data folder.
  // "Apply to all" is asked once for folders and once for files, hence three answers for the whole
  // data folder.
  prompts.push_answer(QMessageBox::Yes, true);  // Every folder after it.
  prompts.push_answer(QMessageBox::Yes, true);  // Every file.
  auto dialog = make_dialog();
  import(*dialog, {""});

  QCOMPARE(boxes->count(), 0);
  QCOMPARE(prompts.prompts.size(), 3);
  // Importing the whole data folder must not replace the destination's quest file, nor its title
  // or existing declarations.
  QCOMPARE(destination_file("quest.dat"), quest_file);
  Quest reopened(destination_root);
  QCOMPARE(reopened.get_properties().get_title(), QString("Destination quest"));
  QCOMPARE(reopened.get_database().get_description(ResourceType::MAP, "first"), QString("Existing map"));
  QVERIFY(reopened.get_database().exists(ResourceType::ENEMY, "slime"));
  // The map file is overwritten, yet its declaration keeps the destination's description.
  QCOMPARE(destination_file("maps/first.dat"), QByteArray("source maps/first.dat"));
  // Hidden files come with their folder.
  QCOMPARE(destination_file("maps/.hidden_note"), QByteArray("source maps/.hidden_note"));
}

void TestImportDialog::failed_overwrite_keeps_the_destination() {
  const QString source_file = source_root + "/data/maps/first.dat";
  // The source map becomes a socket: it exists, but reading it fails, so the copy fails after
  // overwriting was confirmed.
  QVERIFY(QFile::remove(source_file));
  const int socket = make_socket(source_file);
  QVERIFY(socket >= 0);

  PromptRecorder prompts;
  prompts.push_answer(QMessageBox::Yes);
  auto dialog = make_dialog();
  import(*dialog, {"maps/first.dat"});
  ::close(socket);

  QCOMPARE(prompts.prompts.size(), 1);
  // The failure is reported in one message box naming both paths.
  QCOMPARE(boxes->get_texts(), QStringList{"Failed to copy file '" + source_file + "' to '" + destination_root +
                                           "/data/maps/first.dat'"});
  // The destination file survives a failed overwrite unchanged.
  QCOMPARE(destination_file("maps/first.dat"), QByteArray("destination maps/first.dat"));
  // System entries are listed too, so a leftover partial or temporary file would show.
  QCOMPARE(QDir(destination_root + "/data/maps").entryList(QDir::Files | QDir::Hidden | QDir::System),
           QStringList{"first.dat"});
}

void TestImportDialog::symbolic_link_stops_the_import() {
  // Processed in sorted order: slime.lua is copied, the link stops the import, and bip.ogg is
  // never reached.
  auto dialog = make_dialog();
  import(*dialog, {"enemies/slime.lua", "items/link.lua", "sounds/bip.ogg"});

  QCOMPARE(boxes->get_texts(), QStringList{"Cannot import symbolic link '" + source_root + "/data/items/link.lua'"});
  QCOMPARE(destination_file("enemies/slime.lua"), QByteArray("source enemies/slime.lua"));
  // Checked apart from exists(), which is false for a link whose target is missing.
  QVERIFY(!QFileInfo(destination_root + "/data/items/link.lua").isSymLink());
  QVERIFY(!QFileInfo::exists(destination_root + "/data/items/link.lua"));
  QVERIFY(!QFileInfo::exists(destination_root + "/data/sounds/bip.ogg"));
  // What was imported before the error is declared, saved and selected.
  QVERIFY(Quest(destination_root).get_database().exists(ResourceType::ENEMY, "slime"));
  // Only the file imported before the error is selected.
  QTRY_COMPARE(destination_tree(*dialog)->get_selected_paths(),
               QStringList{destination_root + "/data/enemies/slime.lua"});
}

void TestImportDialog::paths_outside_the_source_are_refused() {
  TestSupport::write_file(dir->path() + "/outside.txt", "outside");
  const QStringList before = snapshot(dir->path());
  auto dialog = make_dialog();
  // One path escapes through "..", the other is plainly outside; both must be refused with the
  // same message.
  for (const QString& path : {source_root + "/data/../../outside.txt", dir->path() + "/outside.txt"}) {
    QString message;
    // import_path is called directly, bypassing the tree, so its own path check is what is tested.
    try {
      dialog->import_path(path, false);
    } catch (const EditorException& ex) {
      message = ex.get_message();
    }
    QCOMPARE(message, "Path is not in the source quest: '" + path + "'");
  }
  // The whole temporary folder, both quests included, must be left exactly as it was.
  QCOMPARE(snapshot(dir->path()), before);
}

void TestImportDialog::apply_to_all_lasts_one_import() {
  // Adds a second conflicting file so one "apply to all" answer has two conflicts to cover.
  TestSupport::write_file(destination_root + "/data/maps/first.lua", "destination maps/first.lua");
  PromptRecorder prompts;
  // Skip, ticked for all remaining files.
  prompts.push_answer(QMessageBox::Ignore, true);
  auto dialog = make_dialog();
  import(*dialog, {"maps/first.dat", "maps/first.lua", "maps/second.dat"});

  QCOMPARE(prompts.prompts.size(), 1);
  // Three items are being imported, so the prompt offers to apply the choice to the rest.
  QCOMPARE(prompts.prompts.at(0).check_box_text, QString("Apply this choice for remaining files"));
  QCOMPARE(destination_file("maps/first.dat"), QByteArray("destination maps/first.dat"));
  QCOMPARE(destination_file("maps/first.lua"), QByteArray("destination maps/first.lua"));
  // The non-conflicting file is still copied after skipped conflicts.
  QCOMPARE(destination_file("maps/second.dat"), QByteArray("source maps/second.dat"));

  // The next import asks again.
  prompts.push_answer(QMessageBox::Ignore);
  import(*dialog, {"maps/first.dat"});
  // A second prompt shows the earlier "apply to all" did not carry over to this import.
  QCOMPARE(prompts.prompts.size(), 2);
}

void TestImportDialog::many_items_ask_first() {
  const QStringList six = {"items/sword.lua", "enemies/slime.lua", "sounds/bip.ogg",
                           "musics/theme.ogg", "fonts/pixel.ttf",  "shaders/blur.dat"};
  auto dialog = make_dialog();
  // The answer goes to the confirmation box shown before a six-item import; cancelling copies
  // nothing.
  boxes->push_answer(QMessageBox::Cancel);
  import(*dialog, six);
  QCOMPARE(boxes->count(), 1);
  QCOMPARE(boxes->get_requests().at(0).title, QString("Import confirmation"));
  QCOMPARE(boxes->get_requests().at(0).text, QString("6 items will be imported to your quest."));
  QCOMPARE(boxes->get_requests().at(0).default_button, QMessageBox::Ok);
  // Cancelling the confirmation leaves even the first item uncopied.
  QVERIFY(!QFileInfo::exists(destination_root + "/data/items/sword.lua"));

  QPushButton* import_button = dialog->findChild<QDialogButtonBox*>("button_box")->button(QDialogButtonBox::Apply);
  // The button label counts the selected items.
  QCOMPARE(import_button->text(), QString("Import 6 items"));
  import(*dialog, six);
  // No answer queued this time; the recorder's reply lets the import go on, as the copies below
  // show.
  QCOMPARE(boxes->count(), 2);
  for (const QString& file : six) {
    QCOMPARE(destination_file(file), "source " + file.toUtf8());
  }
  import(*dialog, {"items/sword.lua"});
  // A single item gets the singular "item".
  QCOMPARE(import_button->text(), QString("Import 1 item"));
}

void TestImportDialog::identify_missing() {
  auto dialog = make_dialog();
  QuestTreeView* tree = source_tree(*dialog);
  QPushButton* find_missing = dialog->findChild<QPushButton*>("find_missing_button");
  QLabel* count_label = dialog->findChild<QLabel*>("missing_files_count_label");

  // A file selected: nothing to look for under it.
  QTRY_VERIFY((tree->set_selected_paths({source_root + "/data/items/sword.lua"}),
               tree->get_selected_path() == source_root + "/data/items/sword.lua"));
  QVERIFY(!find_missing->isEnabled());
  QTRY_VERIFY((tree->set_selected_paths({source_root + "/data/maps"}),
               tree->get_selected_path() == source_root + "/data/maps"));
  QVERIFY(find_missing->isEnabled());

  // Candidates are source paths the destination lacks: maps/first.dat exists there, and the hidden
  // note is excluded.
  find_missing->click();
  // Neither hidden files nor links are candidates; a folder present contributes what it lacks.
  QStringList expected = {source_root + "/data/maps/first.lua", source_root + "/data/maps/second.dat",
                          source_root + "/data/maps/second.lua"};
  QTRY_VERIFY([&]() {
    QStringList selection = tree->get_selected_paths();
    selection.sort();
    return selection == expected;
  }());
  QPushButton* import_button = dialog->findChild<QDialogButtonBox*>("button_box")->button(QDialogButtonBox::Apply);
  // The found candidates become the selection, so the import button counts three.
  QCOMPARE(import_button->text(), QString("Import 3 items"));

  // From the whole data folder, a missing folder comes with everything under it.
  tree->set_selected_paths({});
  QTRY_VERIFY(tree->get_selected_paths().isEmpty());
  find_missing->click();
  QTRY_VERIFY(tree->get_selected_paths().contains(source_root + "/data/languages/fr/text/dialogs.dat"));
  // The missing languages folder is selected with its content; existing, hidden and linked files
  // are not.
  QVERIFY(tree->get_selected_paths().contains(source_root + "/data/languages"));
  QVERIFY(tree->get_selected_paths().contains(source_root + "/data/items/sword.lua"));
  QVERIFY(!tree->get_selected_paths().contains(source_root + "/data/items/link.lua"));
  QVERIFY(!tree->get_selected_paths().contains(source_root + "/data/maps/.hidden_note"));
  QVERIFY(!tree->get_selected_paths().contains(source_root + "/data/maps/first.dat"));

  // The count shows while the selection stays as it was.
  const QString twin_root = QuestFixture::make_quest(dir->path() + "/twin");
  TestSupport::PickerRecorder pickers;
  pickers.push_answer(twin_root);
  dialog->findChild<QToolButton*>("source_quest_browse_button")->click();
  QCOMPARE(dialog->get_source_quest().get_root_path(), twin_root);
  // The delayed selection of the previous source's candidates is dropped.
  QTest::qWait(150);
  QVERIFY(tree->get_selected_paths().isEmpty());
  find_missing->click();
  // The label reports no candidates at once.
  QCOMPARE(count_label->text(), QString("No candidates found"));
  // Checked again after waiting so a late update cannot overwrite the label.
  QTest::qWait(150);
  QCOMPARE(count_label->text(), QString("No candidates found"));
}

void TestImportDialog::source_quest_is_never_written() {
  // The snapshot includes timestamps, so even rewriting a source file with the same bytes would
  // fail the final check.
  const QStringList before = snapshot(source_root);
  {
    PromptRecorder prompts;
    // Rename with "apply to all": every conflict is renamed, so the import runs through without
    // further prompts.
    prompts.push_answer(QMessageBox::No, true);
    auto dialog = make_dialog();
    QuestTreeView* tree = source_tree(*dialog);
    QCOMPARE(tree->editTriggers(), QAbstractItemView::NoEditTriggers);
    import(*dialog, {"maps", "items/sword.lua", "sprites"});
    dialog->findChild<QPushButton*>("find_missing_button")->click();
    // Trying to edit the author of a source file does nothing.
    dialog->show();
    QTRY_VERIFY((tree->set_selected_paths({source_root + "/data/items/sword.lua"}),
                 tree->get_selected_paths().size() == 1));
    // Column 3 holds the author in the source tree.
    const QModelIndex author = tree->selectionModel()->selectedRows().at(0).siblingAtColumn(3);
    // The model still reports the cell editable; only the view's settings stop editing.
    QVERIFY(author.flags() & Qt::ItemIsEditable);
    tree->setCurrentIndex(author);
    QTest::keyClick(tree, Qt::Key_F2);
    QTest::mouseDClick(tree->viewport(), Qt::LeftButton, {}, tree->visualRect(author).center());
    // No editor line edit was opened by F2 or the double-click.
    QVERIFY(tree->viewport()->findChildren<QLineEdit*>().isEmpty());
    // Rejected inside the block so the dialog and recorder are destroyed before the source is
    // compared.
    dialog->reject();
  }
  QCOMPARE(snapshot(source_root), before);
}

VELMORA_TEST_MAIN(TestImportDialog)
#include "test_import_dialog.moc"
