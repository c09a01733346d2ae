// The quest tree: showing a quest, selection, double click, context menus,
// shortcuts, and every action through its handler with the dialogs answered.
#include "core/audio.h"
#include "core/editor_settings.h"
#include "core/quest.h"
#include "workspace/change_file_info_dialog.h"
#include "workspace/change_resource_id_dialog.h"
#include "workspace/new_element_dialog.h"
#include "workspace/new_resource_element_dialog.h"
#include "workspace/quest_files_model.h"
#include "workspace/quest_tree_view.h"
#include "workspace/resource_selector.h"
#include "workspace_fixture.h"

#include <QContextMenuEvent>
#include <QHeaderView>
#include <QInputDialog>
#include <QMenu>
#include <QMouseEvent>
#include <QSignalSpy>
#include <QTemporaryDir>

using namespace VelmoraEditor;
using WorkspaceFixture::DialogAnswerer;

// QTest data columns and QFETCH need ResourceType registered as a metatype.
Q_DECLARE_METATYPE(VelmoraEditor::ResourceType)

namespace {

// Milliseconds to wait for the asynchronous file-system model to show a folder or a file.
constexpr int load_timeout = 10000;

/** The paths of a tree's requests (their quest argument is a reference, which QSignalSpy cannot hold). */
class RequestRecorder {
public:
  // The recorder's own QObject is the connection context, so the connection is removed when the
  // recorder is destroyed, and the lambda never runs on a dead recorder.
  RequestRecorder(QuestTreeView& view, void (QuestTreeView::*signal)(Quest&, const QString&)) {
    QObject::connect(&view, signal, &context, [this](Quest& /* quest */, const QString& path) { paths << path; });
  }

  qsizetype size() const { return paths.size(); }
  // QList::value gives an empty string when the index is out of range, so first() on an empty
  // recorder returns "" instead of asserting.
  QString first() const { return paths.value(0); }
  // With no paths recorded, size() - 1 is -1, and value(-1) also returns an empty string.
  QString last() const { return paths.value(paths.size() - 1); }

  QStringList paths;

private:
  QObject context;
};

}  // namespace

class TestQuestTreeView : public QObject {
  Q_OBJECT

private slots:
  void initTestCase();
  void init();
  void cleanup();

  void set_quest_shows_the_data_folder_sorted();
  void quest_that_does_not_exist_shows_nothing();
  void selection_by_paths();
  void selection_survives_sorting_and_changes_on_disk_data();
  void selection_survives_sorting_and_changes_on_disk();
  void double_click_plays_opens_or_expands();
  void context_menu_data();
  void context_menu();
  void context_menu_of_a_playing_music();
  void shortcuts_and_read_only();

  void new_element_of_each_type_data();
  void new_element_of_each_type();
  void new_element_proposals_data();
  void new_element_proposals();
  void new_element_cancelled_or_failing();
  void new_sprite_from_image();
  void new_files_and_folders_data();
  void new_files_and_folders();

  void open_requests();
  void rename_requests_and_follows_the_file();
  void rename_an_element_through_the_host();
  void delete_a_file_and_an_element();
  void delete_a_folder_asks_once_and_announces_its_files();
  void delete_several_items();
  void change_description();
  void change_file_info_of_several_files();
  void failing_saves_are_reported_and_undone();

private:
  // An empty relative path gives the data folder itself with no trailing slash; "maps" gives root
  // + "/data/maps".
  QString data_path(const QString& relative_path = QString()) const {
    return relative_path.isEmpty() ? root + "/data" : root + "/data/" + relative_path;
  }
  // Requires that the view currently holds a QuestFilesModel; otherwise the cast gives null and
  // this dereferences it.
  QuestFilesModel& model() const { return *qobject_cast<QuestFilesModel*>(view->model()); }
  /** Selects a path, waiting for the file-system model to show it. */
  void select(const QString& path);
  void select(const QStringList& paths);
  /** The texts of the entries of the context menu on the current selection. */
  QStringList context_menu_texts();

  // Each test gets a fresh temporary copy of the sample quest, so tests that delete or rename
  // files do not affect the next one.
  std::unique_ptr<QTemporaryDir> dir;
  QString root;
  std::unique_ptr<Quest> quest;
  std::unique_ptr<QWidget> window;
  // Owned by window as its child widget; it dangles after cleanup until the next init creates a
  // new view.
  QuestTreeView* view = nullptr;
};

void TestQuestTreeView::initTestCase() {
  // The dummy SDL audio driver lets music playback run in tests without a sound device.
  qputenv("SDL_AUDIODRIVER", "dummy");
}

void TestQuestTreeView::init() {
  dir = std::make_unique<QTemporaryDir>();
  QVERIFY(dir->isValid());
  root = WorkspaceFixture::make_sample_quest(dir->path() + "/sample");
  quest = std::make_unique<Quest>(root);
  window = std::make_unique<QWidget>();
  view = new QuestTreeView(window.get());
  view->resize(800, 600);
  view->set_quest(*quest);
  window->resize(800, 600);
  window->show();
  QVERIFY(QTest::qWaitForWindowExposed(window.get()));
  // The maps folder having an index shows that the model has loaded the data folder, which most
  // tests start from.
  QTRY_VERIFY_WITH_TIMEOUT(model().get_file_index(data_path("maps")).isValid(), load_timeout);
}

void TestQuestTreeView::cleanup() {
  // The window, and the view inside it, go before the quest the view was given, and the quest goes
  // before the temporary folder holding its files is removed.
  window.reset();
  quest.reset();
  dir.reset();
}

void TestQuestTreeView::select(const QString& path) {
  select(QStringList(path));
}

void TestQuestTreeView::select(const QStringList& paths) {
  // Rows exist only once their folder is loaded, so selecting is retried until every path is
  // selected; the final comparison also checks the order of the selected paths.
  QTRY_VERIFY_WITH_TIMEOUT(
      [&]() {
        view->set_selected_paths(paths);
        return view->get_selected_paths().size() == paths.size();
      }(),
      load_timeout);
  QCOMPARE(view->get_selected_paths(), paths);
}

QStringList TestQuestTreeView::context_menu_texts() {
  // A mouse-type context menu event at (5, 5) of the viewport; the view is expected to create its
  // menu as a direct child, and when it creates none, the list stays empty.
  QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(5, 5), view->viewport()->mapToGlobal(QPoint(5, 5)));
  QApplication::sendEvent(view->viewport(), &event);
  QMenu* menu = view->findChild<QMenu*>(QString(), Qt::FindDirectChildrenOnly);
  QStringList texts;
  if (menu == nullptr) {
    return texts;
  }
  for (const QAction* action : menu->actions()) {
    if (!action->isSeparator()) {
      // Disabled entries get the " (disabled)" suffix, so the expected lists of context_menu can
      // tell them apart; separators are left out.
      texts << action->text() + (action->isEnabled() ? "" : " (disabled)");
    }
  }
  menu->close();
  // The menu is deleted so that the next call's findChild cannot find this menu instead of the new
  // one.
  delete menu;
  return texts;
}

void TestQuestTreeView::set_quest_shows_the_data_folder_sorted() {
  // The tree's root is the quest root, with the data folder expanded beneath it.
  QCOMPARE(model().get_file_path(view->rootIndex()), root);
  const QModelIndex data_index = model().get_file_index(data_path());
  QVERIFY(view->isExpanded(data_index));
  QVERIFY(view->isSortingEnabled());
  QCOMPARE(view->header()->sortIndicatorSection(), 0);
  QCOMPARE(view->header()->sortIndicatorOrder(), Qt::AscendingOrder);
  QVERIFY(view->header()->isSortIndicatorClearable());
  QCOMPARE(view->columnWidth(0), 200);
  QCOMPARE(view->columnWidth(1), 100);
  QCOMPARE(view->selectionMode(), QAbstractItemView::ExtendedSelection);

  // Clicking a header sorts by that column.
  view->sortByColumn(3, Qt::AscendingOrder);
  view->expand(model().get_file_index(data_path("maps")));
  // The maps folder loads asynchronously, so the test waits until all 7 of its rows are present
  // before reading their order.
  QTRY_COMPARE_WITH_TIMEOUT(model().rowCount(model().get_file_index(data_path("maps"))), 7, load_timeout);
  const QModelIndex maps_index = model().get_file_index(data_path("maps"));
  QStringList names;
  for (int row = 0; row < model().rowCount(maps_index); ++row) {
    names << model().index(row, 0, maps_index).data().toString();
  }
  QCOMPARE(names, QStringList({ "dungeons", "first_map.lua", "stray.dat", "map2", "map10", "first_map", "gone" }));

  // Another quest replaces the model.
  QPointer<QAbstractItemModel> old_model = view->model();
  Quest other(WorkspaceFixture::make_sample_quest(dir->path() + "/other"));
  view->set_quest(other);
  QVERIFY(old_model.isNull());
  QCOMPARE(model().get_file_path(view->rootIndex()), other.get_root_path());
  QVERIFY(view->isSortingEnabled());
}

void TestQuestTreeView::quest_that_does_not_exist_shows_nothing() {
  // A default-constructed quest does not exist, so neither a new view nor the fixture's view ends
  // up with a QuestFilesModel.
  Quest missing;
  QuestTreeView other_view;
  other_view.set_quest(missing);
  QVERIFY(other_view.model() == nullptr || qobject_cast<QuestFilesModel*>(other_view.model()) == nullptr);
  QCOMPARE(other_view.get_selected_path(), QString());

  view->set_quest(missing);
  QVERIFY(qobject_cast<QuestFilesModel*>(view->model()) == nullptr);
  QCOMPARE(context_menu_texts(), QStringList());
  // With no model, the rename and delete handlers must return without effect; the test passes if
  // they do not crash.
  view->rename_action_triggered();
  view->delete_action_triggered();
}

void TestQuestTreeView::selection_by_paths() {
  QSignalSpy selected(view, &QuestTreeView::selected_path_changed);
  select(data_path("maps/dungeons/deep/level2.dat"));
  QCOMPARE(view->get_selected_path(), data_path("maps/dungeons/deep/level2.dat"));
  QVERIFY(view->isExpanded(model().get_file_index(data_path("maps/dungeons/deep"))));
  QVERIFY(!selected.isEmpty());
  QCOMPARE(selected.last().first().toString(), data_path("maps/dungeons/deep/level2.dat"));

  // A row of a missing element can be selected too.
  view->add_selected_path(data_path("maps/gone.dat"));
  QCOMPARE(view->get_selected_paths(),
           QStringList({ data_path("maps/dungeons/deep/level2.dat"), data_path("maps/gone.dat") }));
  QCOMPARE(view->get_selected_path(), QString());
  QCOMPARE(selected.last().first().toString(), QString());

  // The folder nowhere has no row, so this path cannot be added and the selection stays at 2.
  view->add_selected_path(data_path("maps/nowhere/x.dat"));
  QCOMPARE(view->get_selected_paths().size(), 2);

  view->set_selected_path(QString());
  QCOMPARE(view->get_selected_paths(), QStringList());
}

void TestQuestTreeView::selection_survives_sorting_and_changes_on_disk_data() {
  QTest::addColumn<QStringList>("paths");

  QTest::newRow("file") << QStringList("maps/map2.dat");
  QTest::newRow("missing element") << QStringList("maps/gone.dat");
  // The selection is sorted before it is compared, so each row lists its paths in sorted order.
  QTest::newRow("both") << QStringList({ "maps/gone.dat", "maps/map2.dat" });
}

void TestQuestTreeView::selection_survives_sorting_and_changes_on_disk() {
  QFETCH(QStringList, paths);
  QStringList full_paths;
  for (const QString& path : paths) {
    full_paths << data_path(path);
  }
  select(full_paths);

  // The file system reorders its rows after each change.
  TestSupport::write_file(data_path("maps/new.lua"), "");
  QTRY_VERIFY_WITH_TIMEOUT(model().get_file_index(data_path("maps/new.lua")).isValid(), load_timeout);
  QTest::qWait(200);
  QStringList selected = view->get_selected_paths();
  selected.sort();
  QCOMPARE(selected, full_paths);

  // Re-sorting by another column moves rows again, and the same paths must stay selected.
  view->sortByColumn(4, Qt::DescendingOrder);
  selected = view->get_selected_paths();
  selected.sort();
  QCOMPARE(selected, full_paths);
}

void TestQuestTreeView::double_click_plays_opens_or_expands() {
  RequestRecorder opened(*view, &QuestTreeView::open_file_requested);
  const auto double_click = [this](const QString& path) {
    // Selecting first waits until the row is loaded, so visualRect gets a real index and a valid
    // rectangle.
    select(path);
    const QRect rect = view->visualRect(model().get_file_index(path));
    QVERIFY(rect.isValid());
    // What the window system sends for a double click.
    QWidget* viewport = view->viewport();
    const QPoint position = rect.center();
    QTest::mousePress(viewport, Qt::LeftButton, Qt::NoModifier, position);
    QTest::mouseRelease(viewport, Qt::LeftButton, Qt::NoModifier, position);
    QMouseEvent double_click_event(QEvent::MouseButtonDblClick, position, viewport->mapToGlobal(position),
                                   Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(viewport, &double_click_event);
    QTest::mouseRelease(viewport, Qt::LeftButton, Qt::NoModifier, position);
  };

  // Double-clicking a music toggles it: the first double click plays theme, the second stops it,
  // and neither one sends an open request.
  double_click(data_path("musics/theme.ogg"));
  QVERIFY(Audio::is_playing_music(*quest, "theme"));
  double_click(data_path("musics/theme.ogg"));
  QVERIFY(!Audio::is_playing_music(*quest));
  QCOMPARE(opened.size(), 0);

  double_click(data_path("maps/map2.dat"));
  QCOMPARE(opened.size(), 1);
  QCOMPARE(opened.last(), data_path("maps/map2.dat"));

  const QString folder = data_path("scripts");
  // A folder expands on double click instead of being opened; expansion is awaited with QTRY.
  double_click(folder);
  QCOMPARE(opened.size(), 1);
  QTRY_VERIFY(view->isExpanded(model().get_file_index(folder)));

  // An empty folder has no expander, and still opens nothing.
  double_click(data_path("shaders"));
  QCOMPARE(opened.size(), 1);

  // With opening disallowed, double-clicking a map sends no request, so the count stays at 1.
  view->set_opening_files_allowed(false);
  double_click(data_path("maps/map2.dat"));
  QCOMPARE(opened.size(), 1);
}

void TestQuestTreeView::context_menu_data() {
  // Each row: paths relative to the data folder, the read-only flag, whether opening is allowed,
  // and the expected entry texts in menu order; "" selects the data folder itself.
  QTest::addColumn<QStringList>("paths");
  QTest::addColumn<bool>("read_only");
  QTest::addColumn<bool>("opening_allowed");
  QTest::addColumn<QStringList>("entries");

  const QStringList element_entries = { "Rename...", "Change description...", "Author and license...", "Delete..." };
  QTest::newRow("data folder") << QStringList("") << false << true
                               << QStringList({ "Open Properties", "Explore folder", "New folder...", "New script..." });
  QTest::newRow("maps folder") << QStringList("maps") << false << true
                               << QStringList({ "Explore folder", "New map...", "New folder...", "New script...",
                                                "Author and license..." });
  QTest::newRow("shaders folder") << QStringList("shaders") << false << true
                                  << QStringList({ "Explore folder", "New shader...", "New GLSL file...",
                                                   "New folder...", "New script...", "Author and license..." });
  QTest::newRow("folder in maps") << QStringList("maps/dungeons") << false << true
                                  << QStringList({ "Explore folder", "New map...", "New folder...", "New script...",
                                                   "Rename...", "Author and license...", "Delete..." });
  QTest::newRow("plain folder") << QStringList("scripts") << false << true
                                << QStringList({ "Explore folder", "New folder...", "New script...", "Rename...",
                                                 "Author and license...", "Delete..." });
  QTest::newRow("map") << QStringList("maps/map2.dat") << false << true
                       << QStringList({ "Open", "Open Script" }) + element_entries;
  QTest::newRow("missing map") << QStringList("maps/gone.dat") << false << true
                               << QStringList({ "Open", "Open Script" }) + element_entries;
  QTest::newRow("tileset") << QStringList("tilesets/overworld.dat") << false << true
                           << QStringList({ "Open" }) + element_entries;
  QTest::newRow("music") << QStringList("musics/theme.ogg") << false << true
                         << QStringList({ "Play" }) + element_entries;
  QTest::newRow("language") << QStringList("languages/en") << false << true
                            << QStringList({ "Open Dialogs", "Open Strings", "Explore folder" }) + element_entries;
  QTest::newRow("dialogs file") << QStringList("languages/en/text/dialogs.dat") << false << true
                                << QStringList({ "Rename...", "Author and license...", "Delete..." });
  QTest::newRow("undeclared map") << QStringList("maps/stray.dat") << false << true
                                  << QStringList({ "Add to quest as Map...", "Rename...", "Author and license...",
                                                   "Delete..." });
  QTest::newRow("image without sprite") << QStringList("sprites/loose.png") << false << true
                                        << QStringList({ "Open", "New sprite from image...", "Rename...",
                                                         "Author and license...", "Delete..." });
  QTest::newRow("image of a sprite") << QStringList("sprites/hero.png") << false << true
                                     << QStringList({ "Open", "Rename...", "Author and license...", "Delete..." });
  QTest::newRow("script") << QStringList("scripts/helper.lua") << false << true
                          << QStringList({ "Open", "Rename...", "Author and license...", "Delete..." });
  // With several rows selected, only the entries that act on every selected row remain.
  QTest::newRow("two files") << QStringList({ "maps/map2.dat", "maps/map10.dat" }) << false << true
                             << QStringList({ "Author and license...", "Delete..." });
  QTest::newRow("a file and the maps folder") << QStringList({ "maps", "main.lua" }) << false << true
                                              << QStringList({ "Author and license..." });
  // Read-only leaves just the opening or playing entries; with opening disallowed as well, the
  // expected list is empty.
  QTest::newRow("read-only map") << QStringList("maps/map2.dat") << true << true
                                 << QStringList({ "Open", "Open Script" });
  QTest::newRow("read-only music") << QStringList("musics/theme.ogg") << true << true << QStringList({ "Play" });
  QTest::newRow("read-only, no opening") << QStringList("maps/map2.dat") << true << false << QStringList();
  QTest::newRow("no opening") << QStringList("maps/map2.dat") << false << false << element_entries;
  // lost is declared by context_menu itself and has no file, so Play is shown but disabled.
  QTest::newRow("missing music") << QStringList("musics/lost.ogg") << false << true
                                 << QStringList({ "Play (disabled)" }) + element_entries;
}

void TestQuestTreeView::context_menu() {
  QFETCH(QStringList, paths);
  QFETCH(bool, read_only);
  QFETCH(bool, opening_allowed);
  QFETCH(QStringList, entries);

  // Declared for every row, because the missing-music row needs a declared element without a file.
  QVERIFY(quest->get_database().add(ResourceType::MUSIC, "lost", "Lost music"));
  QStringList full_paths;
  for (const QString& path : paths) {
    full_paths << data_path(path);
  }
  view->set_read_only(read_only);
  view->set_opening_files_allowed(opening_allowed);
  select(full_paths);
  QCOMPARE(context_menu_texts(), entries);
}

void TestQuestTreeView::context_menu_of_a_playing_music() {
  select(data_path("musics/theme.ogg"));
  // play_action_triggered toggles playback, and the first menu entry follows it: Stop while the
  // music plays, Play once it has stopped.
  view->play_action_triggered();
  QVERIFY(Audio::is_playing_music(*quest, "theme"));
  QCOMPARE(context_menu_texts().first(), QString("Stop"));
  view->play_action_triggered();
  QCOMPARE(context_menu_texts().first(), QString("Play"));
}

void TestQuestTreeView::shortcuts_and_read_only() {
  RequestRecorder renamed(*view, &QuestTreeView::rename_file_requested);
  // Shortcuts of the tree work while it has the focus, which a closed dialog does not always give back.
  const auto focus_view = [this]() {
    QApplication::setActiveWindow(window.get());
    view->setFocus();
    QTRY_VERIFY(view->hasFocus());
  };
  focus_view();
  select(data_path("scripts/helper.lua"));

  // F2 does not rename anything itself; it sends rename_file_requested with the selected path.
  QTest::keyClick(view, Qt::Key_F2);
  QCOMPARE(renamed.size(), 1);
  QCOMPARE(renamed.last(), data_path("scripts/helper.lua"));

  int dialogs_shown = 0;
  {
    DialogAnswerer<ChangeFileInfoDialog> answer([&](ChangeFileInfoDialog& dialog) {
      ++dialogs_shown;
      dialog.reject();
    });
    // F6 opens the file-info dialog, which is rejected here so that nothing changes.
    QTest::keyClick(view, Qt::Key_F6);
    QVERIFY(answer.was_answered());
  }
  focus_view();
  {
    TestSupport::MessageBoxRecorder boxes;
    // The confirmation is answered No, so Delete shows one box and helper.lua stays.
    boxes.push_answer(QMessageBox::No);
    QTest::keyClick(view, Qt::Key_Delete);
    QCOMPARE(boxes.count(), 1);
  }

  // Read-only: F2, F6 and Delete do nothing.
  view->set_read_only(true);
  TestSupport::MessageBoxRecorder boxes;
  DialogAnswerer<ChangeFileInfoDialog> answer([&](ChangeFileInfoDialog& dialog) {
    ++dialogs_shown;
    dialog.reject();
  });
  QTest::keyClick(view, Qt::Key_F2);
  QTest::keyClick(view, Qt::Key_F6);
  QTest::keyClick(view, Qt::Key_Delete);
  // The handlers are also called directly, so both the shortcuts and the handlers are checked for
  // read-only.
  view->rename_action_triggered();
  view->delete_action_triggered();
  view->change_file_info_action_triggered();
  // Gives a dialog or box time to appear before the counts are checked.
  QTest::qWait(50);
  QCOMPARE(renamed.size(), 1);
  // The single dialog is the F6 one from before read-only was set.
  QCOMPARE(dialogs_shown, 1);
  QCOMPARE(boxes.count(), 0);
  QVERIFY(QFileInfo::exists(data_path("scripts/helper.lua")));
}

void TestQuestTreeView::new_element_of_each_type_data() {
  // folder is the folder selected before the action, and empty means the sample lacks it;
  // element_file is the expected file relative to the data folder, and empty means none is
  // created; other_files must exist as well.
  QTest::addColumn<ResourceType>("type");
  QTest::addColumn<QString>("folder");
  QTest::addColumn<QString>("id");
  QTest::addColumn<QString>("element_file");
  QTest::addColumn<QStringList>("other_files");

  QTest::newRow("map") << ResourceType::MAP << "maps" << "new_map" << "maps/new_map.dat"
                       << QStringList("maps/new_map.lua");
  // An id with a folder prefix places the file in that subfolder: dungeons/cave gives
  // maps/dungeons/cave.dat.
  QTest::newRow("map in a folder") << ResourceType::MAP << "maps/dungeons" << "dungeons/cave"
                                   << "maps/dungeons/cave.dat" << QStringList("maps/dungeons/cave.lua");
  QTest::newRow("tileset") << ResourceType::TILESET << "tilesets" << "forest" << "tilesets/forest.dat"
                           << QStringList();
  QTest::newRow("sprite") << ResourceType::SPRITE << "sprites" << "npc" << "sprites/npc.dat" << QStringList();
  QTest::newRow("item") << ResourceType::ITEM << "items" << "shield" << "items/shield.lua" << QStringList();
  QTest::newRow("enemy") << ResourceType::ENEMY << "" << "bat" << "enemies/bat.lua" << QStringList();
  QTest::newRow("custom entity") << ResourceType::ENTITY << "" << "lever" << "entities/lever.lua" << QStringList();
  QTest::newRow("language") << ResourceType::LANGUAGE << "languages" << "de" << "languages/de"
                            << QStringList({ "languages/de/text/dialogs.dat", "languages/de/text/strings.dat" });
  QTest::newRow("shader") << ResourceType::SHADER << "shaders" << "blur" << "shaders/blur.dat" << QStringList();
  QTest::newRow("music") << ResourceType::MUSIC << "musics" << "battle" << "" << QStringList();
  QTest::newRow("sound") << ResourceType::SOUND << "sounds" << "click" << "" << QStringList();
  QTest::newRow("font") << ResourceType::FONT << "" << "pixel" << "" << QStringList();
}

void TestQuestTreeView::new_element_of_each_type() {
  QFETCH(ResourceType, type);
  QFETCH(QString, folder);
  QFETCH(QString, id);
  QFETCH(QString, element_file);
  QFETCH(QStringList, other_files);

  // Folders that the quest lacks are made by the main window when it opens a quest.
  if (folder.isEmpty()) {
    QVERIFY(QDir().mkpath(quest->get_resource_path(type)));
    // Turned back into a path relative to the data folder, so data_path(folder) selects the folder
    // just made.
    folder = quest->get_path_relative_to_data_path(quest->get_resource_path(type));
  }
  select(data_path(folder));
  RequestRecorder opened(*view, &QuestTreeView::open_file_requested);
  DialogAnswerer<NewResourceElementDialog> answer([&](NewResourceElementDialog& dialog) {
    // The dialog must propose the resource type of the selected folder; the fields are filled by
    // their object names.
    QCOMPARE(dialog.get_resource_type(), type);
    dialog.set_element_id(id);
    dialog.findChild<QLineEdit*>("description_field")->setText("Made in a test");
    dialog.findChild<QLineEdit*>("author_field")->setText("Tester");
    dialog.accept();
  });
  TestSupport::MessageBoxRecorder boxes;
  view->new_element_action_triggered();
  QVERIFY(answer.was_answered());
  QCOMPARE(boxes.get_texts(), QStringList());

  QVERIFY(quest->get_database().exists(type, id));
  QCOMPARE(quest->get_database().get_description(type, id), QString("Made in a test"));
  // A quest reopened from root reads the saved database, so this checks the description was
  // written to disk, not just kept in memory.
  QCOMPARE(Quest(root).get_database().get_description(type, id), QString("Made in a test"));
  const QString element_path = quest->get_resource_element_path(type, id);
  if (element_file.isEmpty()) {
    // Nothing on disk to open: the element shows as missing.
    QCOMPARE(opened.size(), 0);
    QVERIFY(model().get_file_index(element_path).isValid());
  } else {
    QCOMPARE(element_path, data_path(element_file));
    QVERIFY(QFileInfo::exists(element_path));
    QCOMPARE(opened.size(), 1);
    QCOMPARE(opened.first(), element_path);
    QCOMPARE(view->get_selected_path(), element_path);
    // The author is stored against the file's path relative to the data folder.
    QCOMPARE(quest->get_database().get_file_author(quest->get_path_relative_to_data_path(element_path)),
             QString("Tester"));
  }
  for (const QString& file : other_files) {
    QVERIFY2(QFileInfo::exists(data_path(file)), qPrintable(file));
  }
}

void TestQuestTreeView::new_element_proposals_data() {
  QTest::addColumn<QString>("path");
  QTest::addColumn<QString>("id");
  QTest::addColumn<QString>("description");

  // A resource folder proposes an empty id; a subfolder proposes its path under maps with a
  // trailing slash; an undeclared file or an image proposes its base name as both id and
  // description.
  QTest::newRow("resource folder") << "maps" << "" << "";
  QTest::newRow("sub-folder") << "maps/dungeons/deep" << "dungeons/deep/" << "";
  QTest::newRow("undeclared file") << "maps/stray.dat" << "stray" << "stray";
  QTest::newRow("image") << "sprites/loose.png" << "loose" << "loose";
}

void TestQuestTreeView::new_element_proposals() {
  QFETCH(QString, path);
  QFETCH(QString, id);
  QFETCH(QString, description);

  select(data_path(path));
  // The sentinel makes the comparison fail if no dialog is shown at all, instead of matching an
  // empty expected id.
  QString proposed_id = "not asked";
  QString proposed_description;
  DialogAnswerer<NewResourceElementDialog> answer([&](NewResourceElementDialog& dialog) {
    proposed_id = dialog.get_element_id();
    proposed_description = dialog.get_element_description();
    dialog.reject();
  });
  view->new_element_action_triggered();
  QCOMPARE(proposed_id, id);
  QCOMPARE(proposed_description, description);
}

void TestQuestTreeView::new_element_cancelled_or_failing() {
  // Declared already, or a plain folder: not even asked.
  for (const QString& path : { data_path("maps/map2.dat"), data_path("scripts"), data_path("main.lua") }) {
    select(path);
    DialogAnswerer<NewResourceElementDialog> answer([](NewResourceElementDialog& dialog) { dialog.reject(); });
    view->new_element_action_triggered();
    // Leaves time for a dialog to appear if the handler were to show one.
    QTest::qWait(20);
    QVERIFY2(!answer.was_answered(), qPrintable(path));
  }

  // A failure is shown, the element is not declared.
  select(data_path("maps"));
  // A folder already occupying maps/taken.dat makes creating the map file fail.
  QVERIFY(QDir().mkpath(data_path("maps/taken.dat")));
  TestSupport::MessageBoxRecorder boxes;
  DialogAnswerer<NewResourceElementDialog> answer([](NewResourceElementDialog& dialog) {
    dialog.set_element_id("taken");
    dialog.accept();
  });
  view->new_element_action_triggered();
  QVERIFY(answer.was_answered());
  QCOMPARE(boxes.count(), 1);
  // The failure is shown as a critical box, and no declaration is left behind for taken.
  QCOMPARE(boxes.get_requests().first().icon, QMessageBox::Critical);
  QVERIFY(!quest->get_database().exists(ResourceType::MAP, "taken"));
}

void TestQuestTreeView::new_sprite_from_image() {
  select(data_path("sprites/loose.png"));
  RequestRecorder opened(*view, &QuestTreeView::open_file_requested);
  // Accepted as proposed, which for loose.png is id and description loose.
  DialogAnswerer<NewResourceElementDialog> answer([](NewResourceElementDialog& dialog) { dialog.accept(); });
  view->new_element_action_triggered();
  QVERIFY(answer.was_answered());

  QVERIFY(quest->get_database().exists(ResourceType::SPRITE, "loose"));
  QCOMPARE(quest->get_database().get_description(ResourceType::SPRITE, "loose"), QString("loose"));
  const QByteArray sprite = TestSupport::read_file(data_path("sprites/loose.dat"));
  // The new sprite has an animation named normal that uses the image it was made from.
  QVERIFY2(sprite.contains("name = \"normal\"") && sprite.contains("src_image = \"loose.png\""), sprite);
  QCOMPARE(view->get_selected_path(), data_path("sprites/loose.dat"));
  QCOMPARE(opened.size(), 1);
  QCOMPARE(opened.first(), data_path("sprites/loose.dat"));
}

void TestQuestTreeView::new_files_and_folders_data() {
  // kind is "lua", "glsl" or "" for a folder; created is relative to the data folder; opened says
  // whether an open request must follow.
  QTest::addColumn<QString>("kind");
  QTest::addColumn<QString>("folder");
  QTest::addColumn<QString>("name");
  QTest::addColumn<QString>("created");
  QTest::addColumn<bool>("opened");

  QTest::newRow("script without extension") << "lua" << "scripts" << "tools" << "scripts/tools.lua" << true;
  // A name already ending in .lua gets no second extension, so tools.lua gives scripts/tools.lua.
  QTest::newRow("script with its extension") << "lua" << "scripts" << "tools.lua" << "scripts/tools.lua" << true;
  QTest::newRow("GLSL file") << "glsl" << "shaders" << "blur" << "shaders/blur.glsl" << true;
  QTest::newRow("folder") << "" << "maps" << "caves" << "maps/caves" << false;
  QTest::newRow("nested folder") << "" << "maps/dungeons/deep" << "deeper" << "maps/dungeons/deep/deeper" << false;
}

void TestQuestTreeView::new_files_and_folders() {
  QFETCH(QString, kind);
  QFETCH(QString, folder);
  QFETCH(QString, name);
  QFETCH(QString, created);
  QFETCH(bool, opened);

  select(data_path(folder));
  RequestRecorder open_requests(*view, &QuestTreeView::open_file_requested);
  DialogAnswerer<NewElementDialog> answer([&](NewElementDialog& dialog) {
    QCOMPARE(dialog.get_file_type(), kind);
    dialog.set_element_id(name);
    dialog.findChild<QLineEdit*>("author_field")->setText("Tess");
    dialog.findChild<QLineEdit*>("license_field")->setText("CC0");
    dialog.accept();
  });
  TestSupport::MessageBoxRecorder boxes;
  // The expected dialog kind decides which handler is triggered.
  if (kind == "lua") {
    view->new_script_action_triggered();
  } else if (kind == "glsl") {
    view->new_shader_code_file_action_triggered();
  } else {
    view->new_directory_action_triggered();
  }
  QVERIFY(answer.was_answered());
  QCOMPARE(boxes.get_texts(), QStringList());

  const QString path = data_path(created);
  QVERIFY(QFileInfo::exists(path));
  QCOMPARE(QFileInfo(path).isDir(), kind.isEmpty());
  // The author and license are saved under the relative path, as the reopened quest shows.
  QCOMPARE(Quest(root).get_database().get_file_info(created), (QuestDatabase::FileInfo{ "Tess", "CC0" }));
  // The new file is selected only once the model shows its row, hence the wait.
  QTRY_COMPARE_WITH_TIMEOUT(view->get_selected_path(), path, load_timeout);
  QCOMPARE(open_requests.size(), opened ? 1 : 0);
  if (opened) {
    QCOMPARE(open_requests.first(), path);
  }
}

void TestQuestTreeView::open_requests() {
  RequestRecorder opened(*view, &QuestTreeView::open_file_requested);
  select(data_path("maps/map2.dat"));
  // On a map, open and open-script request map2.dat and map2.lua, while open-strings requests
  // nothing.
  view->open_action_triggered();
  view->open_map_script_action_triggered();
  view->open_language_strings_action_triggered();
  // On a language, open requests its folder, open-strings requests its strings file, and
  // open-script requests nothing.
  select(data_path("languages/en"));
  view->open_action_triggered();
  view->open_language_strings_action_triggered();
  view->open_map_script_action_triggered();
  // Opening the data folder requests the data folder itself, giving 5 requests in all.
  select(data_path());
  view->open_action_triggered();
  QCOMPARE(opened.paths, QStringList({ data_path("maps/map2.dat"), data_path("maps/map2.lua"),
                                       data_path("languages/en"), data_path("languages/en/text/strings.dat"),
                                       data_path() }));

  // Several rows, or opening not allowed: nothing.
  select({ data_path("maps/map2.dat"), data_path("maps/map10.dat") });
  view->open_action_triggered();
  // The default action does nothing with several rows selected either.
  view->default_action_triggered();
  select(data_path("maps/map2.dat"));
  view->set_opening_files_allowed(false);
  view->open_action_triggered();
  view->open_map_script_action_triggered();
  // Still the 5 requests from before: none of these calls added any.
  QCOMPARE(opened.size(), 5);
}

void TestQuestTreeView::rename_requests_and_follows_the_file() {
  RequestRecorder renamed(*view, &QuestTreeView::rename_file_requested);
  select(data_path("scripts"));
  // The tree only requests the rename; the host carries it out.
  view->rename_action_triggered();
  QCOMPARE(renamed.size(), 1);
  QCOMPARE(renamed.first(), data_path("scripts"));

  // The host renames: the tree keeps the file selected under its new name.
  select(data_path("scripts/helper.lua"));
  // Checked right after the call, with no wait on the file-system model, so the tree follows the
  // quest's rename as soon as it returns.
  quest->rename_file(data_path("scripts/helper.lua"), data_path("scripts/tools.lua"));
  QCOMPARE(view->get_selected_path(), data_path("scripts/tools.lua"));

  // A renamed folder: the selected file inside follows it too.
  quest->rename_dir(data_path("scripts"), data_path("lua"));
  // The selected file now lies under the renamed folder, and the selection moves with it.
  QCOMPARE(view->get_selected_path(), data_path("lua/tools.lua"));

  // Several rows: an empty path is requested.
  select({ data_path("maps/map2.dat"), data_path("maps/map10.dat") });
  view->rename_action_triggered();
  // With several rows selected, the request carries an empty path.
  QCOMPARE(renamed.last(), QString());
}

void TestQuestTreeView::rename_an_element_through_the_host() {
  // What the main window does with the request: ask the new id, then rename.
  ResourceSelector selector;
  selector.set_quest(*quest);
  selector.set_selected_id("dungeons/level1");
  bool update_references = false;
  // The handler resolves the type and id from the path, asks for a new id, and renames the
  // element.
  connect(view, &QuestTreeView::rename_file_requested, this, [&](Quest& requested_quest, const QString& path) {
    ResourceType type = ResourceType::MAP;
    QString id;
    QVERIFY(requested_quest.is_resource_element(path, type, id));
    ChangeResourceIdDialog dialog(requested_quest, type, id);
    if (dialog.exec() == QDialog::Accepted) {
      update_references = dialog.get_update_references();
      requested_quest.rename_resource_element(type, id, dialog.get_element_id());
    }
  });

  // As a user would see it: every folder on the way open, so that the file system watches them.
  view->expand_to_path(data_path("maps/dungeons/level1.dat"));
  // Before the move, maps/dungeons holds three rows: deep, level1 and lost.
  QTRY_COMPARE_WITH_TIMEOUT(model().rowCount(model().get_file_index(data_path("maps/dungeons"))), 3, load_timeout);
  select(data_path("maps/dungeons/level1.dat"));
  DialogAnswerer<ChangeResourceIdDialog> answer([](ChangeResourceIdDialog& dialog) {
    // The dialog proposes the current id and has update references on; the answer turns it off, so
    // update_references staying false shows the handler received the dialog's choice.
    QCOMPARE(dialog.get_element_id(), QString("dungeons/level1"));
    QVERIFY(dialog.get_update_references());
    dialog.set_element_id("caves/level1");
    dialog.set_update_references(false);
    dialog.accept();
  });
  // The target folder is created beforehand, since caves/level1 lives in maps/caves.
  QVERIFY(QDir().mkpath(data_path("maps/caves")));
  view->rename_action_triggered();
  QVERIFY(answer.was_answered());
  QVERIFY(!update_references);

  QVERIFY(QFileInfo::exists(data_path("maps/caves/level1.dat")));
  QCOMPARE(view->get_selected_path(), data_path("maps/caves/level1.dat"));
  // Column 1 of the new row shows the element's description, "Level 1".
  QCOMPARE(model().get_file_index(data_path("maps/caves/level1.dat")).siblingAtColumn(1).data().toString(),
           QString("Level 1"));
  QCOMPARE(selector.get_selected_id(), QString("caves/level1"));
  QCOMPARE(selector.currentText(), QString("Level 1"));
  // Its old row goes once the file system has seen the move.
  const auto rows_of_dungeons = [this]() {
    const QModelIndex folder = model().get_file_index(data_path("maps/dungeons"));
    QStringList names;
    for (int row = 0; row < model().rowCount(folder); ++row) {
      names << model().index(row, 0, folder).data().toString();
    }
    return names;
  };
  // After the move, only deep and lost remain in dungeons.
  QTRY_COMPARE_WITH_TIMEOUT(rows_of_dungeons(), QStringList({ "deep", "lost" }), load_timeout);
  // The folder of the moved file is expanded, so the still-selected file is visible.
  QTRY_VERIFY_WITH_TIMEOUT(view->isExpanded(model().get_file_index(data_path("maps/caves"))), load_timeout);
}

void TestQuestTreeView::delete_a_file_and_an_element() {
  // A plain file.
  select(data_path("scripts/helper.lua"));
  {
    TestSupport::MessageBoxRecorder boxes;
    // Answers are queued and used one box at a time: the first No keeps the file, and the later
    // Yes deletes it.
    boxes.push_answer(QMessageBox::No);
    view->delete_action_triggered();
    QCOMPARE(boxes.get_texts(),
             QStringList(QString("Do you really want to delete '%1'?").arg(data_path("scripts/helper.lua"))));
    QCOMPARE(boxes.get_requests().first().title, QString("Delete confirmation"));
    QVERIFY(QFileInfo::exists(data_path("scripts/helper.lua")));

    boxes.push_answer(QMessageBox::Yes);
    view->delete_action_triggered();
    QVERIFY(!QFileInfo::exists(data_path("scripts/helper.lua")));
  }

  // A declared element: its file and its declaration; a missing one: its declaration.
  select({ data_path("maps/map2.dat"), data_path("maps/gone.dat") });
  TestSupport::MessageBoxRecorder boxes;
  boxes.push_answer(QMessageBox::Yes);
  view->delete_action_triggered();
  QCOMPARE(boxes.count(), 1);
  QVERIFY(!QFileInfo::exists(data_path("maps/map2.dat")));
  QVERIFY(!quest->get_database().exists(ResourceType::MAP, "map2"));
  QVERIFY(!quest->get_database().exists(ResourceType::MAP, "gone"));
  QVERIFY(!Quest(root).get_database().exists(ResourceType::MAP, "gone"));
  QVERIFY(!model().get_file_index(data_path("maps/gone.dat")).isValid());

  // The maps folder and the data folder cannot be deleted.
  select(data_path("maps"));
  view->delete_action_triggered();
  // The count stays at 1, so no confirmation was even asked for the maps folder.
  QCOMPARE(boxes.count(), 1);
  QVERIFY(QFileInfo::exists(data_path("maps")));
}

void TestQuestTreeView::delete_a_folder_asks_once_and_announces_its_files() {
  const QString folder = data_path("maps/dungeons");
  // The folder and a file inside it, selected together.
  select({ folder, data_path("maps/dungeons/deep/level2.dat") });
  QSignalSpy deleted(quest.get(), &Quest::file_deleted);
  TestSupport::MessageBoxRecorder boxes;
  boxes.push_answer(QMessageBox::Yes);
  view->delete_action_triggered();

  QCOMPARE(boxes.get_texts(), QStringList("Do you really want to delete these 2 items?"));
  QVERIFY(!QFileInfo::exists(folder));
  QStringList deleted_paths;
  // file_deleted is sent once per deleted file, and the file that was also selected on its own is
  // not announced twice; the list is sorted because the test does not rely on the order of the
  // signals.
  for (const QList<QVariant>& arguments : deleted) {
    deleted_paths << arguments.first().toString();
  }
  deleted_paths.sort();
  QCOMPARE(deleted_paths, QStringList({ data_path("maps/dungeons/deep/level2.dat"),
                                        data_path("maps/dungeons/level1.dat") }));
  // The elements declared in it went with it.
  QCOMPARE(quest->get_database().get_elements(ResourceType::MAP),
           QStringList({ "first_map", "gone", "map10", "map2", "nowhere/x" }));
}

void TestQuestTreeView::delete_several_items() {
  select({ data_path("maps/map10.dat"), data_path("maps/stray.dat"), data_path("scripts/helper.lua") });
  TestSupport::MessageBoxRecorder boxes;
  boxes.push_answer(QMessageBox::Yes);
  view->delete_action_triggered();
  QCOMPARE(boxes.get_texts(), QStringList("Do you really want to delete these 3 items?"));
  QVERIFY(!QFileInfo::exists(data_path("maps/map10.dat")));
  QVERIFY(!QFileInfo::exists(data_path("maps/stray.dat")));
  QVERIFY(!QFileInfo::exists(data_path("scripts/helper.lua")));

  // The first failure stops the rest, and is shown.
  select({ data_path("maps/map2.dat"), data_path("main.lua"), data_path("maps/first_map.lua") });
  QVERIFY(QFile::remove(data_path("main.lua")));
  // The recorder is reused, so its earlier answers and requests are cleared first.
  boxes.clear();
  boxes.push_answer(QMessageBox::Yes);
  view->delete_action_triggered();
  // Two boxes: the confirmation, then the critical error for main.lua.
  QCOMPARE(boxes.count(), 2);
  QCOMPARE(boxes.get_requests().last().icon, QMessageBox::Critical);
  QVERIFY(!QFileInfo::exists(data_path("maps/map2.dat")));
  QVERIFY(QFileInfo::exists(data_path("maps/first_map.lua")));
}

void TestQuestTreeView::change_description() {
  select(data_path("maps/map2.dat"));
  QString label;
  {
    DialogAnswerer<QInputDialog> answer([&](QInputDialog& dialog) {
      label = dialog.labelText();
      // The dialog is filled with the current description, Zeta, of map2.
      QCOMPARE(dialog.textValue(), QString("Zeta"));
      QCOMPARE(dialog.windowTitle(), QString("Change description"));
      dialog.setTextValue("Second map");
      dialog.accept();
    });
    view->change_description_action_triggered();
    QVERIFY(answer.was_answered());
  }
  // The label names the resource type and the id of the element.
  QCOMPARE(label, QString("New description for Map 'map2':"));
  QCOMPARE(Quest(root).get_database().get_description(ResourceType::MAP, "map2"), QString("Second map"));
  // Column 1 of the tree shows the new description.
  QCOMPARE(model().get_file_index(data_path("maps/map2.dat")).siblingAtColumn(1).data().toString(),
           QString("Second map"));

  // Refused by the resource list: said so, and nothing changes.
  TestSupport::MessageBoxRecorder boxes;
  DialogAnswerer<QInputDialog> answer([](QInputDialog& dialog) {
    // A description with double quotes is refused when the resource list saves it; the box names
    // the element, and the old description stays.
    dialog.setTextValue("A \"quoted\" map");
    dialog.accept();
  });
  view->change_description_action_triggered();
  QVERIFY(answer.was_answered());
  QCOMPARE(boxes.count(), 1);
  QVERIFY(boxes.get_texts().first().contains("'map2'"));
  QCOMPARE(quest->get_database().get_description(ResourceType::MAP, "map2"), QString("Second map"));

  // Not a declared element: not asked.
  select(data_path("maps/stray.dat"));
  // An undeclared file has no description to change, so no input dialog is shown.
  DialogAnswerer<QInputDialog> not_asked([](QInputDialog& dialog) { dialog.reject(); });
  view->change_description_action_triggered();
  QTest::qWait(20);
  QVERIFY(!not_asked.was_answered());
}

void TestQuestTreeView::change_file_info_of_several_files() {
  // The first selected file with information fills the dialog.
  select({ data_path(), data_path("maps/stray.dat"), data_path("maps/map10.dat"), data_path("maps/map2.dat") });
  QString message;
  QuestDatabase::FileInfo proposed;
  DialogAnswerer<ChangeFileInfoDialog> answer([&](ChangeFileInfoDialog& dialog) {
    message = dialog.get_message();
    proposed = dialog.get_file_info();
    QCOMPARE(dialog.parentWidget(), window.get());
    dialog.set_file_info({ "Zoe", "CC-BY-SA 4.0" });
    dialog.accept();
  });
  view->change_file_info_action_triggered();
  QVERIFY(answer.was_answered());
  QCOMPARE(message, QString("File information for 4 selected items"));
  // Bob and GPL-3 come from the first selected item that has file information.
  QCOMPARE(proposed, (QuestDatabase::FileInfo{ "Bob", "GPL-3" }));

  Quest reopened(root);
  for (const char* path : { "maps/stray.dat", "maps/map10.dat", "maps/map2.dat" }) {
    // Every selected file gets the new information, saved to disk as the reopened quest shows.
    QCOMPARE(reopened.get_database().get_file_info(path), (QuestDatabase::FileInfo{ "Zoe", "CC-BY-SA 4.0" }));
  }
  // The data folder among the selection gets no file information.
  QCOMPARE(reopened.get_database().get_file_info(data_path()), QuestDatabase::FileInfo());
  // Column 3 of the tree shows the new author.
  QCOMPARE(model().get_file_index(data_path("maps/map2.dat")).siblingAtColumn(3).data().toString(), QString("Zoe"));

  // One file: its path in the message.
  select(data_path("main.lua"));
  DialogAnswerer<ChangeFileInfoDialog> single([&](ChangeFileInfoDialog& dialog) {
    message = dialog.get_message();
    dialog.reject();
  });
  view->change_file_info_action_triggered();
  // A single selection puts the file's full path in the message, instead of a count of items.
  QCOMPARE(message, QString("File information for '%1'").arg(data_path("main.lua")));
}

void TestQuestTreeView::failing_saves_are_reported_and_undone() {
  // A folder where the resource list is: it cannot be replaced, even by root.
  const QString list_path = data_path("project_db.dat");
  // The original list is moved aside; the quest loaded in init still holds its contents in memory.
  QVERIFY(QFile::rename(list_path, list_path + ".bak"));
  QVERIFY(QDir().mkpath(list_path + "/blocker"));

  select(data_path("maps/map2.dat"));
  TestSupport::MessageBoxRecorder boxes;
  {
    DialogAnswerer<ChangeFileInfoDialog> answer([](ChangeFileInfoDialog& dialog) {
      dialog.set_file_info({ "Nobody", "None" });
      dialog.accept();
    });
    view->change_file_info_action_triggered();
  }
  {
    DialogAnswerer<QInputDialog> answer([](QInputDialog& dialog) {
      dialog.setTextValue("Unsaved");
      dialog.accept();
    });
    view->change_description_action_triggered();
  }
  // Each failing save shows a box, and the in-memory database returns to its previous values.
  QCOMPARE(boxes.count(), 2);
  QCOMPARE(quest->get_database().get_file_info("maps/map2.dat"), (QuestDatabase::FileInfo{ "alice", "MIT" }));
  QCOMPARE(quest->get_database().get_description(ResourceType::MAP, "map2"), QString("Zeta"));
}

VELMORA_TEST_MAIN(TestQuestTreeView)
#include "test_quest_tree_view.moc"
