/*
 * Tests how the main window wires its menus, tool bar, grid boxes and console to whichever editor
 * tab is current. A FakeEditor declares a chosen set of capabilities from a Features value, and
 * add_editor appends it as the last tab and selects it. The tests then check which actions are
 * enabled, visible or checked, and that triggering them changes that editor's ViewSettings and the
 * other way round. Before each test, init clears the stored settings and copies the initial quest
 * into a fresh temporary directory, and cleanup deletes that directory, so remembered quests and
 * files do not leak between tests. Further tests cover console sizing, window geometry, F6
 * routing, translations, opening and closing quests, closing with unsaved changes, and restoring
 * files at start-up.
 */
#include "support/test_support.h"

#include "core/editor_settings.h"
#include "core/file_tools.h"
#include "core/quest.h"
#include "editor_kit/editor.h"
#include "editor_kit/pair_spin_box.h"
#include "scripts/console.h"
#include "shell/editor_mode.h"
#include "shell/editor_tabs.h"
#include "shell/main_window.h"
#include "workspace/change_file_info_dialog.h"
#include "workspace/quest_tree_view.h"
#include "modal_dialog_answerer.h"

#include <QActionGroup>
#include <QContextMenuEvent>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QScreen>
#include <QSignalSpy>
#include <QSplitter>
#include <QTemporaryDir>
#include <QToolBar>
#include <QToolButton>
#include <QTranslator>
#include <QUndoCommand>

#include <memory>

using namespace VelmoraEditor;
using TestSupport::MessageBoxRecorder;

namespace {

/** What an editor of each kind declares. */
struct Features {
  // Every kind in the tests saves except the image editor, which clears this flag.
  bool save = true;
  bool select_all = false;
  bool grouping = false;
  bool run_map = false;
  bool find = false;
  bool zoom = false;
  bool grid = false;
  int min_layer = 0;
  // With min_layer 0, a max_layer of -1 leaves the layer range empty. The window then hides the
  // layer actions and disables the lock submenu, as the kind test checks with max_layer >=
  // min_layer.
  int max_layer = -1;
  bool traversables = false;
  bool obstacles = false;
  bool entity_types = false;
  bool export_to_image = false;
};

// Everything but find turned on, with layers 0 to 2: the fullest editor the tests use.
Features map_features() {
  Features f;
  f.select_all = f.grouping = f.run_map = f.zoom = f.grid = true;
  f.max_layer = 2;
  f.traversables = f.obstacles = f.entity_types = f.export_to_image = true;
  return f;
}

// Hands every Features field to the base class setters in its constructor, so the capabilities are
// already set when the tab is inserted and the window reads them.
class FakeEditor : public Editor {
public:
  FakeEditor(Quest& quest, const QString& path, const Features& features) :
    Editor(quest, path) {
    set_save_supported(features.save);
    set_select_all_supported(features.select_all);
    set_grouping_supported(features.grouping);
    set_run_map_supported(features.run_map);
    set_find_supported(features.find);
    set_zoom_supported(features.zoom);
    set_grid_supported(features.grid);
    set_layers_supported(features.min_layer, features.max_layer);
    set_traversables_visibility_supported(features.traversables);
    set_obstacles_visibility_supported(features.obstacles);
    set_entity_type_visibility_supported(features.entity_types);
    set_export_to_image_supported(features.export_to_image);
  }

  // Fixed answers, so the map row can expect action_group enabled and action_ungroup disabled.
  bool can_group() const override { return true; }
  bool can_ungroup() const override { return false; }
  void reload_settings() override { ++reload_settings_calls; }

  // Counted by settings_change_reaches_the_editors, which expects one call per open editor.
  int reload_settings_calls = 0;
};

// Looks the action up by object name. It returns a pointer, so it cannot use QVERIFY, and it stops
// the run on a missing name rather than return null.
QAction* action(MainWindow& window, const char* name) {
  QAction* found = window.findChild<QAction*>(name);
  if (found == nullptr) {
    qFatal("Missing action %s", name);
  }
  return found;
}

// Menus are found by their visible title, so these lookups rely on the untranslated English texts.
QMenu* menu(MainWindow& window, const QString& title) {
  for (QMenu* candidate : window.findChildren<QMenu*>()) {
    if (candidate->title() == title) {
      return candidate;
    }
  }
  qFatal("Missing menu %s", qPrintable(title));
  // qFatal ends the process; this return only gives every path a value.
  return nullptr;
}

// Separator entries have no shortcut and give empty strings, so the list lines up index for index
// with menu.actions().
QStringList shortcuts(const QMenu& menu) {
  QStringList texts;
  for (const QAction* entry : menu.actions()) {
    texts << entry->shortcut().toString();
  }
  return texts;
}

// A widget in a tool bar is shown or hidden through its tool bar action, so visibility tests look
// that action up with widgetForAction. It returns null for a widget not in the tool bar.
QAction* tool_bar_action_of(MainWindow& window, QWidget* widget) {
  QToolBar* tool_bar = window.findChild<QToolBar*>("tool_bar");
  for (QAction* entry : tool_bar->actions()) {
    if (tool_bar->widgetForAction(entry) == widget) {
      return entry;
    }
  }
  return nullptr;
}

}  // namespace

class TestMainWindow : public QObject {
  Q_OBJECT

private:
  // Held by pointer so that init can make a new directory for each test and cleanup can delete it,
  // which removes its contents.
  std::unique_ptr<QTemporaryDir> dir;
  QString root;

  // The file need not exist. Inserting at count() appends the tab, and selecting it makes the
  // window refresh its actions for this editor. The tabs own the editor, and the raw pointer stays
  // valid while the tab is open.
  FakeEditor* add_editor(MainWindow& window, const QString& name, const Features& features) {
    EditorTabs& tabs = window.get_editor_tabs();
    auto editor = std::make_unique<FakeEditor>(window.get_quest(), root + "/data/" + name, features);
    FakeEditor* raw = editor.get();
    tabs.insert_editor(std::move(editor), tabs.count());
    tabs.setCurrentIndex(tabs.count() - 1);
    return raw;
  }

private slots:

  void init() {
    // Clears the remembered quest, files and options so each test starts from empty settings.
    QSettings().clear();
    dir = std::make_unique<QTemporaryDir>();
    root = dir->path() + "/quest";
    FileTools::copy_recursive(QString(VELMORA_TEST_SOURCE_DIR) + "/../../assets/initial_quest", root);
    // Resolves symbolic links in the temporary path, so comparisons with paths the window stores
    // match. The result is empty if the copy failed.
    root = QFileInfo(root).canonicalFilePath();
    QVERIFY(!root.isEmpty());
  }

  void cleanup() { dir.reset(); }

  // No quest and no tab: every editor and quest action is off, the layer and grouping actions are
  // hidden, and the window has no title.
  void without_tab_editor_actions_are_off() {
    MainWindow window;
    for (const char* name : { "action_cut", "action_copy", "action_paste", "action_save", "action_save_all",
                              "action_close", "action_close_all", "action_select_all", "action_find",
                              "action_export_to_image", "action_show_grid", "action_show_traversables",
                              "action_show_obstacles", "action_run_map", "action_reopen_closed_tab",
                              "action_import", "action_package_quest", "action_open_quest_properties",
                              "action_run_quest" }) {
      QVERIFY2(!action(window, name)->isEnabled(), name);
    }
    for (const char* name : { "action_show_layer_0", "action_show_layer_1", "action_show_layer_2",
                              "action_group", "action_ungroup" }) {
      QVERIFY2(!action(window, name)->isVisible(), name);
    }
    QVERIFY(!window.findChild<QToolButton*>("zoom_button")->isEnabled());
    QVERIFY(!window.findChild<QToolButton*>("show_entities_button")->isEnabled());
    QVERIFY(!tool_bar_action_of(window, window.findChild<QToolButton*>("show_layers_button"))->isVisible());
    QVERIFY(!action(window, "action_show_grid")->isChecked());
    // Even without a quest, the quest files panel is checked by default and a new quest can be
    // made.
    QVERIFY(action(window, "action_show_quest_files")->isChecked());
    QVERIFY(action(window, "action_new_quest")->isEnabled());
    QCOMPARE(window.windowTitle(), QString());
  }

  // Each row lists names expected enabled and disabled. "zoom" and "entities" stand for tool
  // buttons, not actions. The common ones are enabled whatever the kind.
  void actions_follow_each_kind_of_editor_data() {
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QStringList>("enabled");
    QTest::addColumn<QStringList>("disabled");
    const QStringList common = { "action_close", "action_close_all", "action_save_all", "action_cut",
                                 "action_copy", "action_paste" };
    QTest::newRow("map") << "map"
                         << common + QStringList{ "action_save", "action_select_all", "action_show_grid",
                                                  "action_show_traversables", "action_show_obstacles",
                                                  "action_export_to_image", "action_run_map", "zoom",
                                                  "entities", "action_group" }
                         << QStringList{ "action_find", "action_ungroup" };
    QTest::newRow("tileset") << "tileset"
                             << common + QStringList{ "action_save", "action_select_all", "action_show_grid",
                                                      "zoom" }
                             << QStringList{ "action_find", "action_show_traversables", "action_show_obstacles",
                                             "action_export_to_image", "action_run_map", "entities" };
    QTest::newRow("sprite") << "sprite" << common + QStringList{ "action_save", "action_show_grid", "zoom" }
                            << QStringList{ "action_select_all", "action_find", "action_show_traversables",
                                            "action_export_to_image", "action_run_map", "entities" };
    QTest::newRow("dialogs") << "dialogs" << common + QStringList{ "action_save" }
                             << QStringList{ "action_select_all", "action_find", "action_show_grid", "zoom",
                                             "action_show_obstacles", "action_export_to_image", "entities" };
    QTest::newRow("script") << "script"
                            << common + QStringList{ "action_save", "action_select_all", "action_find",
                                                     "action_run_map" }
                            << QStringList{ "action_show_grid", "zoom", "action_export_to_image", "entities" };
    QTest::newRow("image") << "image" << common + QStringList{ "zoom" }
                           << QStringList{ "action_save", "action_select_all", "action_find",
                                           "action_show_grid", "action_export_to_image", "entities" };
  }

  void actions_follow_each_kind_of_editor() {
    QFETCH(QString, kind);
    QFETCH(QStringList, enabled);
    QFETCH(QStringList, disabled);

    // Each branch reproduces one kind of editor. "dialogs" keeps the defaults, which support
    // saving only.
    Features features;
    if (kind == "map") {
      features = map_features();
    } else if (kind == "tileset") {
      features.select_all = features.zoom = features.grid = true;
    } else if (kind == "sprite") {
      features.zoom = features.grid = true;
    } else if (kind == "script") {
      features.select_all = features.find = features.run_map = true;
    } else if (kind == "image") {
      features.save = false;
      features.zoom = true;
    }

    MainWindow window;
    QVERIFY(window.open_quest(root));
    FakeEditor* editor = add_editor(window, kind + ".dat", features);
    // Turned on for every kind, so the later check shows the grid action is checked only where the
    // grid is supported. A sprite row expects it checked, while a dialogs row expects it unchecked
    // although the setting is true.
    editor->get_view_settings().set_grid_visible(true);
    // Makes the window reread tab 0, the only tab, after the grid change.
    window.current_editor_changed(0);

    const auto is_enabled = [&window](const QString& name) {
      if (name == "zoom") {
        return window.findChild<QToolButton*>("zoom_button")->isEnabled();
      }
      if (name == "entities") {
        return window.findChild<QToolButton*>("show_entities_button")->isEnabled();
      }
      return action(window, name.toLatin1().constData())->isEnabled();
    };
    for (const QString& name : enabled) {
      QVERIFY2(is_enabled(name), qPrintable(name));
    }
    for (const QString& name : disabled) {
      QVERIFY2(!is_enabled(name), qPrintable(name));
    }
    QCOMPARE(action(window, "action_show_grid")->isChecked(), features.grid);
    QCOMPARE(window.findChild<PairSpinBox*>("grid_size")->isEnabled(), features.grid);
    QCOMPARE(action(window, "action_group")->isVisible(), features.grouping);
    // Only the map row, with max_layer 2, shows the layer 2 action.
    QCOMPARE(action(window, "action_show_layer_2")->isVisible(), features.max_layer >= 2);
    // Only an editor with layers opens the lock submenu: for another it would drop down empty.
    QCOMPARE(menu(window, "Lock/unlock layers")->isEnabled(), features.max_layer >= features.min_layer);
    // The editor's common actions map short keys to the window's own actions, so its undo entry is
    // the window's action_undo.
    QCOMPARE(editor->get_common_actions().value("undo")->objectName(), QString("action_undo"));
    QCOMPARE(editor->get_common_actions().value("cut"), action(window, "action_cut"));
  }

  void view_controls_change_the_editor() {
    MainWindow window;
    FakeEditor* editor = add_editor(window, "maps/a.dat", map_features());
    ViewSettings& view = editor->get_view_settings();

    // In the Zoom menu, entry 4 sets a zoom of 4. Entry 1 is the one checked later for 0.5.
    menu(window, "Zoom")->actions().at(4)->trigger();
    QCOMPARE(view.get_zoom(), 4.0);
    action(window, "action_show_grid")->trigger();
    QVERIFY(view.is_grid_visible());
    QVERIFY(window.findChild<PairSpinBox*>("grid_size")->isEnabled());
    window.findChild<PairSpinBox*>("grid_size")->set_size(QSize(32, 8));
    QCOMPARE(view.get_grid_size(), QSize(32, 8));
    action(window, "action_show_layer_1")->trigger();
    QVERIFY(!view.is_layer_visible(1));
    // Unchecked first, so that trigger toggles the action to checked and the obstacles become
    // visible, whatever the state before.
    action(window, "action_show_obstacles")->setChecked(false);
    action(window, "action_show_obstacles")->trigger();
    QVERIFY(view.are_obstacles_visible());

    // And the controls mirror changes made elsewhere.
    view.set_zoom(0.5);
    QVERIFY(menu(window, "Zoom")->actions().at(1)->isChecked());
    view.set_grid_size(QSize(24, 24));
    QCOMPARE(window.findChild<PairSpinBox*>("grid_size")->get_size(), QSize(24, 24));
    view.set_traversables_visible(false);
    QVERIFY(!action(window, "action_show_traversables")->isChecked());
    view.set_traversables_visible(true);
    QVERIFY(action(window, "action_show_traversables")->isChecked());

    // A zoom that no action offers leaves the check where it was.
    view.set_zoom(3.0);
    QVERIFY(menu(window, "Zoom")->actions().at(1)->isChecked());
  }

  // Layers -1 to 3 go beyond the three main layer actions, so the more-layers tool button appears
  // and its submenu lists every layer.
  void layer_menus() {
    MainWindow window;
    Features features = map_features();
    features.min_layer = -1;
    features.max_layer = 3;
    add_editor(window, "maps/a.dat", features);

    QVERIFY(action(window, "action_show_layer_0")->isVisible());
    QVERIFY(action(window, "action_show_layer_2")->isVisible());
    QVERIFY(tool_bar_action_of(window, window.findChild<QToolButton*>("show_layers_button"))->isVisible());
    QMenu* show_menu = menu(window, "Show/hide more layers");
    QVERIFY(show_menu->isEnabled());
    QStringList texts;
    for (const QAction* entry : show_menu->actions()) {
      texts << entry->text();
    }
    QCOMPARE(texts, (QStringList{ "Show all layers", "Hide all layers", "", "Show layer -1", "Show layer 0",
                                  "Show layer 1", "Show layer 2", "Show layer 3" }));
    // A negative layer n gets the digit 10 + n, so layer -1 gets "9". Layers 0 to 3 get their own
    // digit. Lock shortcuts add Ctrl.
    QCOMPARE(shortcuts(*show_menu), (QStringList{ "", "", "", "9", "0", "1", "2", "3" }));
    QCOMPARE(shortcuts(*menu(window, "Lock/unlock layers")),
             (QStringList{ "Ctrl+9", "Ctrl+0", "Ctrl+1", "Ctrl+2", "Ctrl+3" }));

    // Beyond -4 and 5 there is no shortcut.
    features.min_layer = -5;
    features.max_layer = 6;
    // Layer -5 is out of range and gets no shortcut, layer -4 gets "6" (10 - 4), and layer 6 at
    // the end again gets none.
    add_editor(window, "maps/b.dat", features);
    const QStringList show_shortcuts = shortcuts(*menu(window, "Show/hide more layers"));
    QCOMPARE(show_shortcuts.at(3), QString());
    QCOMPARE(show_shortcuts.at(4), QString("6"));
    QCOMPARE(show_shortcuts.last(), QString());
    QCOMPARE(shortcuts(*menu(window, "Lock/unlock layers")).last(), QString());

    // The submenus act on the current editor.
    Editor* editor = window.get_current_editor();
    // The lock submenu has no header entries. Its entries start at layer -5, so index 5 + 2 is
    // layer 2.
    menu(window, "Lock/unlock layers")->actions().at(5 + 2)->trigger();
    QVERIFY(editor->get_view_settings().is_layer_locked(2));
    // Entry 1, "Hide all layers", hides every layer of the current editor, up to 6, and also
    // unchecks the main layer 0 action.
    menu(window, "Show/hide more layers")->actions().at(1)->trigger();
    QVERIFY(!editor->get_view_settings().is_layer_visible(6));
    QVERIFY(!action(window, "action_show_layer_0")->isChecked());
  }

  // The checked state of the layer actions is reread from each editor's view settings whenever the
  // current tab changes.
  void layer_visibility_survives_switching_editors() {
    MainWindow window;
    FakeEditor* first = add_editor(window, "maps/a.dat", map_features());
    add_editor(window, "maps/b.dat", map_features());
    window.get_editor_tabs().setCurrentIndex(0);
    action(window, "action_show_layer_1")->trigger();
    QVERIFY(!first->get_view_settings().is_layer_visible(1));

    window.get_editor_tabs().setCurrentIndex(1);
    QVERIFY(action(window, "action_show_layer_1")->isChecked());
    window.get_editor_tabs().setCurrentIndex(0);
    QVERIFY(!action(window, "action_show_layer_1")->isChecked());
    // Layers 0 to 2 are not in the submenu of an editor without more layers.
    QCOMPARE(menu(window, "Show/hide more layers")->actions().size(), 6);
    QVERIFY(!menu(window, "Show/hide more layers")->actions().at(4)->isChecked());
  }

  // Switching tabs loads each editor's grid size into the boxes but never writes it back.
  void showing_a_tab_never_changes_its_grid() {
    MainWindow window;
    PairSpinBox* boxes = window.findChild<PairSpinBox*>("grid_size");
    FakeEditor* fine = add_editor(window, "maps/a.dat", map_features());
    fine->get_view_settings().set_grid_visible(true);
    fine->get_view_settings().set_grid_size(QSize(4, 2));
    QCOMPARE(boxes->get_size(), QSize(4, 2));
    FakeEditor* wide = add_editor(window, "maps/b.dat", map_features());
    wide->get_view_settings().set_grid_visible(true);
    wide->get_view_settings().set_grid_size(QSize(32, 8));

    // The spies start after setup, so they count only what the tab switches and the later edit
    // emit.
    QSignalSpy fine_changes(&fine->get_view_settings(), &ViewSettings::grid_size_changed);
    QSignalSpy wide_changes(&wide->get_view_settings(), &ViewSettings::grid_size_changed);
    for (const int index : { 0, 1, 0 }) {
      window.get_editor_tabs().setCurrentIndex(index);
    }
    QCOMPARE(fine->get_view_settings().get_grid_size(), QSize(4, 2));
    QCOMPARE(wide->get_view_settings().get_grid_size(), QSize(32, 8));
    QCOMPARE(boxes->get_size(), QSize(4, 2));
    QCOMPARE(fine_changes.count(), 0);
    QCOMPARE(wide_changes.count(), 0);

    // The boxes take what the view settings take, and give both values at once.
    boxes->set_second_value(1);
    QCOMPARE(fine->get_view_settings().get_grid_size(), QSize(4, 1));
    QCOMPARE(fine_changes.count(), 1);
    QCOMPARE(fine_changes.last().first().toSize(), QSize(4, 1));
  }

  // The second editor supports zoom but not the grid, so the grid action and boxes turn off for
  // it. They come back, still checked, for the map.
  void grid_follows_each_editor() {
    MainWindow window;
    FakeEditor* map = add_editor(window, "maps/a.dat", map_features());
    map->get_view_settings().set_grid_visible(true);
    QVERIFY(action(window, "action_show_grid")->isChecked());
    Features tileset;
    tileset.zoom = true;
    add_editor(window, "tilesets/t.dat", tileset);
    QVERIFY(!action(window, "action_show_grid")->isEnabled());
    QVERIFY(!action(window, "action_show_grid")->isChecked());
    QVERIFY(!window.findChild<PairSpinBox*>("grid_size")->isEnabled());
    window.get_editor_tabs().setCurrentIndex(0);
    QVERIFY(action(window, "action_show_grid")->isEnabled());
    QVERIFY(action(window, "action_show_grid")->isChecked());
  }

  // Header entries "Show all" and "Hide all" and a separator come first; one checkable entry per
  // entity type follows.
  void entity_type_menu() {
    MainWindow window;
    FakeEditor* editor = add_editor(window, "maps/a.dat", map_features());
    QMenu* types = menu(window, "Show/hide entity types");
    const QList<QAction*> entries = types->actions();
    QCOMPARE(entries.at(0)->text(), QString("Show all entities"));
    QCOMPARE(entries.at(1)->text(), QString("Hide all entities"));
    QVERIFY(entries.at(2)->isSeparator());
    // Only the types a map file can hold, each with its shortcut.
    for (int i = 3; i < entries.size(); ++i) {
      // Each type entry stores its EntityType as an int in its data.
      const EntityType type = static_cast<EntityType>(entries.at(i)->data().toInt());
      QVERIFY(EnumTraits<EntityType>::can_be_stored_in_map_file(type));
      QCOMPARE(entries.at(i)->shortcut().toString(),
               QKeySequence(EnumTraits<EntityType>::get_show_hide_shortcut(type)).toString());
    }

    // Hiding all first leaves the chest unchecked, so its trigger shows the chest alone while NPCs
    // stay hidden.
    entries.at(1)->trigger();
    QAction* chest = nullptr;
    for (QAction* entry : entries) {
      // Entries with no data are skipped before the cast.
      if (entry->data().isValid() && static_cast<EntityType>(entry->data().toInt()) == EntityType::CHEST) {
        chest = entry;
      }
    }
    QVERIFY(chest != nullptr);
    QVERIFY(!chest->isChecked());
    chest->trigger();
    QVERIFY(editor->get_view_settings().is_entity_type_visible(EntityType::CHEST));
    QVERIFY(!editor->get_view_settings().is_entity_type_visible(EntityType::NPC));
    // Hiding the type through the settings unchecks the menu entry too.
    editor->get_view_settings().set_entity_type_visible(EntityType::CHEST, false);
    QVERIFY(!chest->isChecked());
  }

  void settings_change_reaches_the_editors() {
    MainWindow window;
    FakeEditor* first = add_editor(window, "a.lua", Features());
    FakeEditor* second = add_editor(window, "b.lua", Features());
    // Accepting the settings dialog reloads every open editor once, current or not.
    window.get_settings_dialog().accept();
    QCOMPARE(first->reload_settings_calls, 1);
    QCOMPARE(second->reload_settings_calls, 1);
  }

  void editor_log_shows_the_console() {
    MainWindow window;
    window.show();
    // The console starts visible, so one trigger hides it.
    action(window, "action_show_console")->trigger();  // The user hides it.
    QVERIFY(!window.is_console_visible());
    // A logged message makes the console visible again, while the action stays unchecked.
    window.log_message_to_console("Info", "Hello");
    QVERIFY(window.is_console_visible());
    QCOMPARE(window.get_console().get_messages().size(), 1);
    QVERIFY(!action(window, "action_show_console")->isChecked());
  }

  void console_shows_at_a_usable_height() {
    MainWindow window;
    window.resize(1200, 700);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QSplitter* splitter = window.findChild<QSplitter*>("console_splitter");
    // The console's height as a fraction of the splitter's; 0.2 to 0.3 counts as about a quarter.
    const auto console_share = [&]() { return double(window.get_console().height()) / splitter->height(); };
    const auto is_about_a_quarter = [&]() { return console_share() > 0.2 && console_share() < 0.3; };

    // Shown from the start, below the tabs.
    QAction* show_console = action(window, "action_show_console");
    QVERIFY(window.is_console_visible());
    QVERIFY(show_console->isChecked());
    // The layout settles only after events are processed, so the check is retried.
    QTRY_VERIFY2(is_about_a_quarter(), qPrintable(QString::number(console_share())));

    // It keeps its share when the window grows, and when it is shown again.
    window.resize(1200, 1000);
    QTRY_VERIFY2(is_about_a_quarter(), qPrintable(QString::number(console_share())));
    show_console->trigger();
    QVERIFY(!window.is_console_visible());
    window.resize(1200, 800);
    show_console->trigger();
    QTRY_VERIFY2(is_about_a_quarter(), qPrintable(QString::number(console_share())));

    // Once the user drags the splitter, the console keeps the height they chose.
    QSplitterHandle* handle = splitter->handle(1);
    const QPoint grip(handle->width() / 2, handle->height() / 2);
    const auto send_mouse = [&](QEvent::Type type, int dy, Qt::MouseButtons buttons) {
      const QPoint position = grip + QPoint(0, dy);
      // The global position is mapped from the handle, so the event matches the local point.
      QMouseEvent event(type, QPointF(position), QPointF(handle->mapToGlobal(position)), Qt::LeftButton,
                        buttons, Qt::NoModifier);
      QApplication::sendEvent(handle, &event);
    };
    send_mouse(QEvent::MouseButtonPress, 0, Qt::LeftButton);
    send_mouse(QEvent::MouseMove, -200, Qt::LeftButton);
    send_mouse(QEvent::MouseButtonRelease, -200, Qt::NoButton);
    const int chosen = window.get_console().height();
    QVERIFY2(console_share() > 0.4, qPrintable(QString::number(console_share())));
    window.resize(1200, 900);
    // QCOMPARE does not retry, so the resize is given time to be processed before the height is
    // compared.
    QTest::qWait(50);
    QCOMPARE(window.get_console().height(), chosen);
    show_console->trigger();
    show_console->trigger();
    QCOMPARE(window.get_console().height(), chosen);
  }

  // Screens at least 1920 wide and 1024 high get 1500 x 980, others 1270 x 680, each capped at the
  // screen size. For example, a 1366 x 768 screen gives 1270 x 680.
  void geometry_on_screen() {
    MainWindow window;
    window.initialize_geometry_on_screen();
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    const QSize expected(qMin(screen.width() >= 1920 ? 1500 : 1270, screen.width()),
                         qMin(screen.height() >= 1024 ? 980 : 680, screen.height()));
    QCOMPARE(window.size(), expected);
    const QSize frame = window.frameGeometry().size();
    // The frame is centred, then moved 2 pixels left and 10 up, and never off screen. For a 1920 x
    // 1080 screen and a 1500 x 1010 frame: x = 960 - 750 - 2 = 208, y = 540 - 505 - 10 = 25.
    QCOMPARE(window.pos(), QPoint(qMax(0, screen.width() / 2 - frame.width() / 2 - 2),
                                  qMax(0, screen.height() / 2 - frame.height() / 2 - 10)));
  }

  void f6_in_the_quest_tree_and_elsewhere() {
    MainWindow window;
    MessageBoxRecorder boxes;
    QVERIFY(window.open_quest(root));
    window.show();
    QApplication::setActiveWindow(&window);
    QVERIFY(QTest::qWaitForWindowActive(&window));
    QuestTreeView& tree = window.get_quest_tree_view();
    const QString path = window.get_quest().get_data_path() + "/main.lua";
    // Retried for up to 10 seconds, until the tree holds the file and selects it.
    QTRY_VERIFY_WITH_TIMEOUT(([&]() {
                               tree.expand_to_path(path);
                               tree.set_selected_path(path);
                               return tree.get_selected_path() == path;
                             }()),
                             10000);
    QAction* show_quest_files = action(window, "action_show_quest_files");

    // In the tree, F6 is the tree's "Author and license...".
    tree.setFocus();
    QTRY_VERIFY(tree.hasFocus());
    QString message;
    TestSupport::ModalDialogAnswerer* answerer =
        TestSupport::ModalDialogAnswerer::answer<ChangeFileInfoDialog>([&](ChangeFileInfoDialog& dialog) {
          message = dialog.findChild<QLabel*>("message_label")->text();
          dialog.reject();
        });
    QTest::keyClick(&tree, Qt::Key_F6);
    QVERIFY(answerer->is_done());
    QVERIFY(message.contains("main.lua"));
    // F6 went to the tree, so the quest files panel stayed shown.
    QVERIFY(show_quest_files->isChecked());
    QVERIFY(window.is_quest_files_visible());

    // Elsewhere, it shows and hides the quest files.
    QWidget* command_field = window.get_console().findChild<QWidget*>("command_field");
    QApplication::setActiveWindow(&window);  // A closed dialog does not always give it back.
    command_field->setFocus();
    QTRY_VERIFY(command_field->hasFocus());
    QTest::keyClick(command_field, Qt::Key_F6);
    QVERIFY(!show_quest_files->isChecked());
    QVERIFY(!window.is_quest_files_visible());
    QTest::keyClick(command_field, Qt::Key_F6);
    QVERIFY(window.is_quest_files_visible());
  }

  void documentation_not_found_question() {
    // A precondition: the test assets hold no local documentation, so the question is asked.
    QVERIFY(!QFileInfo::exists(FileTools::get_assets_path() + "/doc/index.html"));
    MainWindow window;
    MessageBoxRecorder boxes;
    boxes.push_answer(QMessageBox::Cancel);  // Stays off line.
    // The message box recorder captures the box instead of showing it.
    action(window, "action_doc")->trigger();
    QCOMPARE(boxes.count(), 1);
    const GuiTools::MessageBoxRequest& question = boxes.get_requests().first();
    QCOMPARE(question.icon, QMessageBox::Question);
    QCOMPARE(question.title, QString("Local documentation not found"));
    QCOMPARE(question.text, QString("The local copy of Velmora Documentation could not be found. "
                                    "Would you like to try going on line to find the documentation?"));
  }

  // English locales and C load nothing and print nothing. French with a Qt catalogue installs a
  // translator. German without one prints a warning.
  void translations_at_start_data() {
    QTest::addColumn<QString>("locale");
    QTest::addColumn<bool>("qt_catalogue");  // Whether Qt's catalogue of that language is there.
    QTest::addColumn<QString>("printed");
    QTest::newRow("C") << "C" << false << "";
    QTest::newRow("English") << "en_US" << false << "";
    QTest::newRow("British English") << "en_GB" << false << "";
    QTest::newRow("French with its catalogue") << "fr_FR" << true << "";
    QTest::newRow("German without catalogue")
        << "de_DE" << false << "Failed to load translations for 'de_DE'";
  }

  void translations_at_start() {
    QFETCH(QString, locale);
    QFETCH(bool, qt_catalogue);
    QFETCH(QString, printed);
    QTemporaryDir qt_translations;
    if (qt_catalogue) {
      // Any compiled catalogue stands for Qt's own.
      const QString editor_catalogue =
          QFileInfo(VELMORA_EDITOR_EXECUTABLE).absolutePath() + "/translations/velmora_editor_fr.qm";
      QVERIFY(QFile::copy(editor_catalogue, qt_translations.filePath("qt_" + locale + ".qm")));
    }
    // qInstallMessageHandler takes a plain function pointer, so the lambda cannot capture anything
    // and writes to a static list instead, cleared for each row.
    static QStringList warnings;
    warnings.clear();
    const QtMessageHandler previous_handler = qInstallMessageHandler(
        [](QtMsgType, const QMessageLogContext&, const QString& text) { warnings << text; });
    install_translations(*QCoreApplication::instance(), QLocale(locale), qt_translations.path());
    // The previous handler is restored at once, so later output is not swallowed.
    qInstallMessageHandler(previous_handler);
    const QList<QTranslator*> installed = QCoreApplication::instance()->findChildren<QTranslator*>();
    qDeleteAll(installed);  // No later test reads translated texts.
    QCOMPARE(warnings, printed.isEmpty() ? QStringList() : QStringList{ printed });
    // Translators are found as children of the application; none is installed unless Qt's
    // catalogue is there.
    QCOMPARE(installed.isEmpty(), !qt_catalogue);
  }

  void tool_bar_offers_no_context_menu() {
    MainWindow window;
    QToolBar* tool_bar = window.findChild<QToolBar*>("tool_bar");
    QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(5, 5), tool_bar->mapToGlobal(QPoint(5, 5)));
    // The filter consumes context-menu events on the tool bar and lets other events through.
    QVERIFY(window.eventFilter(tool_bar, &event));
    QEvent other(QEvent::Enter);
    QVERIFY(!window.eventFilter(tool_bar, &other));
  }

  void music_action_without_selection() {
    MainWindow window;
    QVERIFY(window.open_quest(root));
    QAction* music = action(window, "action_stop_music");
    // With nothing selected, the action offers to play the selected music and stays disabled.
    QCOMPARE(music->text(), QString("Play selected music"));
    QVERIFY(!music->isEnabled());
  }

  void open_quest_and_close_quest() {
    MainWindow window;
    MessageBoxRecorder boxes;
    // The temporary directory only contains the quest folder and is not a quest itself, so opening
    // it fails with one message and stores no current quest.
    QVERIFY(!window.open_quest(dir->path()));
    QCOMPARE(boxes.get_texts(), QStringList{ "No quest was found in directory\n'" + dir->path() + "'" });
    QCOMPARE(EditorSettings().get_value_string(EditorSettings::current_quest), QString());

    QVERIFY(window.open_quest(root));
    QCOMPARE(window.windowTitle(), QString("quest"));
    // Opening the quest creates any missing resource folders.
    QVERIFY(QFileInfo(root + "/data/musics").isDir());  // Missing resource folders are made.
    QVERIFY(action(window, "action_import")->isEnabled());
    QVERIFY(action(window, "action_run_quest")->isEnabled());
    QCOMPARE(EditorSettings().get_value_string(EditorSettings::current_quest), root);
    QCOMPARE(EditorSettings().get_value_string_list(EditorSettings::last_quests), QStringList{ root });

    // The quest's renames reach the tabs.
    window.open_file(window.get_quest(), root + "/data/main.lua");
    QCOMPARE(window.get_editor_tabs().count(), 1);
    // Renaming a file that is open through the quest closes its tab.
    window.get_quest().rename_file(root + "/data/main.lua", root + "/data/other.lua");
    QCOMPARE(window.get_editor_tabs().count(), 0);

    window.open_file(window.get_quest(), root + "/data/other.lua");
    // Closing the quest closes every tab, clears the title, disables running and forgets the
    // current quest.
    window.close_quest();
    QCOMPARE(window.get_editor_tabs().count(), 0);
    QCOMPARE(window.windowTitle(), QString());
    QVERIFY(!action(window, "action_run_quest")->isEnabled());
    QCOMPARE(EditorSettings().get_value_string(EditorSettings::current_quest), QString());
  }

  // Discard lets the window close; Cancel keeps it and both tabs.
  void closing_the_window_asks_and_remembers_the_files_data() {
    QTest::addColumn<QMessageBox::StandardButton>("answer");
    QTest::addColumn<bool>("accepted");
    QTest::newRow("discard") << QMessageBox::Discard << true;
    QTest::newRow("cancel") << QMessageBox::Cancel << false;
  }

  void closing_the_window_asks_and_remembers_the_files() {
    QFETCH(QMessageBox::StandardButton, answer);
    QFETCH(bool, accepted);
    MainWindow window;
    QVERIFY(window.open_quest(root));
    window.open_file(window.get_quest(), root + "/data/main.lua");
    window.open_file(window.get_quest(), root + "/data/maps/first_map.lua");
    window.get_editor_tabs().setCurrentIndex(0);
    // A command on the first tab gives it unsaved changes, so closing must ask.
    window.get_current_editor()->try_command(new QUndoCommand("Change"));

    MessageBoxRecorder boxes;
    boxes.push_answer(answer);
    QCloseEvent event;
    QApplication::sendEvent(&window, &event);
    QCOMPARE(event.isAccepted(), accepted);
    QCOMPARE(window.get_editor_tabs().count(), accepted ? 0 : 2);
    EditorSettings settings;
    const QStringList expected_files =
        accepted ? QStringList{ root + "/data/main.lua", root + "/data/maps/first_map.lua" } : QStringList();
    // Files are remembered only when the close is accepted. last_file is the current tab,
    // main.lua.
    QCOMPARE(settings.get_value_string_list(EditorSettings::last_files), expected_files);
    QCOMPARE(settings.get_value_string(EditorSettings::last_file), accepted ? root + "/data/main.lua" : QString());
  }

  void french_catalogue() {
    // The build compiles the catalogue next to the executable, where start-up looks for it.
    QTranslator translator;
    QVERIFY(translator.load("velmora_editor_fr", QFileInfo(VELMORA_EDITOR_EXECUTABLE).absolutePath() + "/translations"));
    // Installed only while the window is built: texts set at construction stay French after
    // removal.
    QApplication::installTranslator(&translator);
    MainWindow window;
    QApplication::removeTranslator(&translator);
    QCOMPARE(window.findChild<QMenu*>("menu_quest")->title(), QString("Fichier"));
    QCOMPARE(action(window, "action_save")->text(), QString("Enregistrer"));
  }

  void startup_files_data() {
    QTest::addColumn<bool>("restore");
    QTest::addColumn<QString>("quest_argument");
    QTest::addColumn<QString>("file_argument");
    QTest::addColumn<QStringList>("expected_tabs");
    QTest::addColumn<QString>("expected_current");
    // The stored list holds first_map.lua, main.lua, a file outside the quest and first_map.lua
    // again. It should come back as the two quest files, in order, each once.
    const QStringList remembered = { "maps/first_map.lua", "main.lua" };
    QTest::newRow("last quest and files") << true << "" << "" << remembered << "maps/first_map.lua";
    QTest::newRow("quest argument keeps the remembered files")
        << true << "quest" << "" << remembered << "maps/first_map.lua";
    QTest::newRow("file argument") << true << "quest" << "main.lua" << QStringList{ "main.lua" } << "main.lua";
    QTest::newRow("not restoring") << false << "" << "" << QStringList() << "";
    QTest::newRow("not restoring with a quest") << false << "quest" << "" << QStringList() << "";
    QTest::newRow("file argument without quest") << false << "" << "main.lua" << QStringList() << "";
    // no_quest is a real directory that holds no quest, so neither the quest nor the file opens.
    QTest::newRow("file argument with an invalid quest") << true << "no_quest" << "main.lua" << QStringList() << "";
  }

  void startup_files() {
    QFETCH(bool, restore);
    QFETCH(QString, quest_argument);
    QFETCH(QString, file_argument);
    QFETCH(QStringList, expected_tabs);
    QFETCH(QString, expected_current);

    const QString data = root + "/data/";
    EditorSettings settings;
    settings.set_value(EditorSettings::restore_last_files, restore);
    settings.set_value(EditorSettings::current_quest, root);
    settings.set_value(EditorSettings::last_files,
                       QStringList{ data + "maps/first_map.lua", data + "main.lua", dir->path() + "/elsewhere.lua",
                                    data + "maps/first_map.lua" });
    settings.set_value(EditorSettings::last_file, data + "maps/first_map.lua");
    TestSupport::write_file(dir->path() + "/elsewhere.lua", "-- outside the quest\n");
    QDir(dir->path()).mkdir("no_quest");

    MessageBoxRecorder boxes;
    MainWindow window;
    // Empty arguments are passed as null strings, as when none is given on the command line.
    open_startup_files(window, quest_argument.isEmpty() ? QString() : dir->path() + "/" + quest_argument,
                       file_argument.isEmpty() ? QString() : data + file_argument);
    EditorTabs& tabs = window.get_editor_tabs();
    QStringList tabs_open;
    for (int i = 0; i < tabs.count(); ++i) {
      // Tab paths are shown relative to the data folder by removing that prefix.
      tabs_open << tabs.get_editor(i)->get_file_path().mid(data.size());
    }
    QCOMPARE(tabs_open, expected_tabs);
    QCOMPARE(window.get_current_editor() == nullptr ? QString()
                                                    : window.get_current_editor()->get_file_path().mid(data.size()),
             expected_current);
    // The quest is valid unless the argument is no_quest, and only when files are restored from
    // the stored quest or a quest argument is given.
    QCOMPARE(window.get_quest().is_valid(), quest_argument != "no_quest" && (restore || !quest_argument.isEmpty()));
  }
};

VELMORA_TEST_MAIN(TestMainWindow)
#include "test_main_window.moc"
