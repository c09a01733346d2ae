/*
 * Builds and drives the main window: a quest tree, editor tabs and a console in nested splitters,
 * with menus and a tool bar whose actions mostly forward to the current editor or to the tabs
 * widget. setup_form creates each action with an object name, so that connectSlotsByName in the
 * constructor can bind the on_action_*_triggered slots. When the current tab changes,
 * current_editor_changed enables actions by what that editor supports and subscribes to its
 * ViewSettings. From then on, those signals keep the check marks, zoom, grid size and layer menus
 * in step. Opening and closing a quest toggles the quest-wide actions and updates the recent
 * quests list kept in EditorSettings.
 */
#include "shell/main_window.h"

#include "core/audio.h"
#include "core/editor_exception.h"
#include "core/editor_settings.h"
#include "core/file_tools.h"
#include "core/view_settings.h"
#include "editor_kit/editor.h"
#include "editor_kit/gui_tools.h"
#include "editor_kit/pair_spin_box.h"
#include "scripts/console.h"
#include "shell/editor_tabs.h"
#include "workspace/import_dialog.h"
#include "workspace/package_dialog.h"
#include "workspace/quest_tree_view.h"

#include <stylekit/about_dialog.h>
#include <stylekit/qlementine_style.h>

#include <QApplication>
#include <QCloseEvent>
#include <QCursor>
#include <QDesktopServices>
#include <QFileInfo>
#include <QMenu>
#include <QMenuBar>
#include <QScreen>
#include <QSignalBlocker>
#include <QSplitter>
#include <QToolBar>
#include <QToolButton>
#include <QUndoGroup>
#include <QUrl>
#include <QVBoxLayout>

namespace VelmoraEditor {

namespace {

const QString website_url = "https://www.velmora.org";
const QString online_documentation_url = "https://doc.velmora.org";

/** The key of a layer's one-key shortcut for the layers -4 to 5, else -1. */
int layer_shortcut_digit(int layer) {
  if (layer >= 0 && layer <= 5) {
    return layer;
  }
  if (layer >= -4 && layer <= -1) {
    // Negative layers take the keys left over after 0 to 5: -4 gives 6 and -1 gives 9, so each
    // digit key belongs to exactly one layer.
    return layer + 10;
  }
  return -1;
}

}  // namespace

MainWindow::MainWindow(QWidget* parent) :
  QMainWindow(parent),
  settings_dialog(this) {
  setup_form();
  update_title();

  // Splitters sized from the form's size.
  ui.quest_tree_splitter->setSizes({ 300, width() - 300 });
  // Only the right-hand pane grows when the window is resized, so the tree keeps its width.
  ui.quest_tree_splitter->setStretchFactor(0, 0);
  ui.quest_tree_splitter->setStretchFactor(1, 1);
  // The console shows below the tabs from the start, a quarter of their
  // height until the user drags the splitter.
  ui.action_show_console->setChecked(true);
  // When the splitter grows, the tabs take the extra height; eventFilter refits the console to a
  // quarter only while the user has not dragged it.
  ui.console_splitter->setStretchFactor(0, 1);
  ui.console_splitter->setStretchFactor(1, 0);
  fit_console_height();
  // Any drag of the handle marks the console as user-sized, which stops the automatic refits in
  // eventFilter and set_console_visible.
  connect(ui.console_splitter, &QSplitter::splitterMoved, this, [this]() { console_sized_by_user = true; });
  // Lets eventFilter see the splitter's resize events.
  ui.console_splitter->installEventFilter(this);
  ui.console_widget->set_quest_runner(quest_runner);

  // Recent quests, after "Close quest".
  recent_quests_menu = new QMenu(tr("Recent quests"), this);
  // The list is taken before the submenu is inserted, so the index points at Close quest in the
  // menu as setup_form built it.
  const QList<QAction*> file_actions = ui.menu_quest->actions();
  const int close_quest_index = file_actions.indexOf(ui.action_close_quest);
  // value() returns null when Close quest is the last entry, and inserting before null appends; in
  // the menu setup_form builds, the next entry is the separator after Close quest.
  ui.menu_quest->insertMenu(file_actions.value(close_quest_index + 1), recent_quests_menu);
  update_recent_quests_menu();

  // These need an open quest: finish_open_quest enables them and close_quest disables them again.
  ui.action_import->setEnabled(false);
  ui.action_package_quest->setEnabled(false);
  ui.action_open_quest_properties->setEnabled(false);

  // Undo and redo follow the current tab's stack.
  QUndoGroup* undo_group = ui.tab_widget->get_undo_group();
  // The group's actions enable themselves and take their text from whichever undo stack the group
  // has active.
  QAction* undo_action = undo_group->createUndoAction(this, QString());
  undo_action->setIcon(QIcon(":/images/icon_undo.svg"));
  undo_action->setShortcut(QKeySequence::Undo);
  undo_action->setObjectName("action_undo");
  QAction* redo_action = undo_group->createRedoAction(this, QString());
  redo_action->setIcon(QIcon(":/images/icon_redo.svg"));
  redo_action->setShortcut(QKeySequence::Redo);
  redo_action->setObjectName("action_redo");
  // The tabs act, so that a field being typed in hands its value over first.
  disconnect(undo_action, &QAction::triggered, undo_group, nullptr);
  disconnect(redo_action, &QAction::triggered, undo_group, nullptr);
  // Without the disconnects above, one click would run both the group's own undo and the tabs'
  // undo.
  connect(undo_action, &QAction::triggered, ui.tab_widget, &EditorTabs::undo);
  connect(redo_action, &QAction::triggered, ui.tab_widget, &EditorTabs::redo);
  // Undo and Redo go before Cut, with a separator after them; the Edit menu's leading separator
  // stays hidden because setup_form made its separators collapsible.
  ui.menu_edit->insertActions(ui.action_cut, { undo_action, redo_action });
  ui.menu_edit->insertSeparator(ui.action_cut);
  ui.tool_bar->insertActions(ui.action_run_quest, { undo_action, redo_action });
  ui.tool_bar->insertSeparator(ui.action_run_quest);

  // Added to the window too, so F5 and Shift+F5 work outside the menus; finish_open_quest enables
  // Run quest, and update_run_quest decides Run current map from the current editor.
  addAction(ui.action_run_quest);
  addAction(ui.action_run_map);
  ui.action_run_quest->setEnabled(false);
  ui.action_run_map->setEnabled(false);
  // Sets the audio action's text, icon and enabled state before any quest or selection exists.
  update_music_actions();

  // The zoom button and menu must exist before they are inserted next to Show grid.
  create_zoom_menu();
  ui.tool_bar->insertWidget(ui.action_show_grid, zoom_button);
  ui.menu_view->insertMenu(ui.action_show_grid, zoom_menu);

  grid_size = new PairSpinBox(this);
  grid_size->setObjectName("grid_size");
  // The view settings take any grid of at least 1 pixel: so do the boxes.
  grid_size->config("x", 1, 99999, 8);
  grid_size->set_size(ViewSettings().get_grid_size());  // What an editor starts with, until one shows.
  grid_size->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
  // The grid size boxes sit between Show grid and the layer buttons in the tool bar.
  ui.tool_bar->insertWidget(ui.action_show_layer_0, grid_size);
  ui.tool_bar->insertSeparator(ui.action_show_layer_0);

  ui.action_show_quest_files->setChecked(true);
  // With Qt::WidgetShortcut, the bare digit keys fire only while a widget the action is added to
  // has focus, not anywhere in the window.
  for (QAction* action : { ui.action_show_layer_0, ui.action_show_layer_1, ui.action_show_layer_2 }) {
    action->setShortcutContext(Qt::WidgetShortcut);
  }

  create_show_layers_menu();
  // insertWidget returns the action that wraps the button; update_layer_range shows and hides the
  // button through that action, as a tool bar widget must be.
  show_layers_action = ui.tool_bar->insertWidget(ui.action_show_traversables, show_layers_button);
  // Left empty here; update_lock_layers_menu fills it each time the layer range is updated.
  lock_layers_menu = new QMenu(tr("Lock/unlock layers"), this);
  // Hides Group and Ungroup until a current editor supports grouping.
  update_grouping_actions();
  ui.tool_bar->insertSeparator(ui.action_show_traversables);
  ui.menu_view->insertMenu(ui.action_show_traversables, show_layers_menu);
  ui.menu_view->insertMenu(ui.action_show_traversables, lock_layers_menu);
  ui.menu_view->insertSeparator(ui.action_show_traversables);

  create_show_entities_menu();
  ui.tool_bar->insertWidget(ui.action_export_to_image, show_entities_button);
  ui.menu_view->addMenu(show_entities_menu);

  // Handed under these keys to each editor as it becomes current, in current_editor_changed.
  common_actions = {
    { "cut", ui.action_cut },       { "copy", ui.action_copy },   { "paste", ui.action_paste },
    { "undo", undo_action },        { "redo", redo_action },      { "group", ui.action_group },
    { "ungroup", ui.action_ungroup },
  };

  // Standard shortcuts, and the actions whose shortcuts act anywhere in the window.
  ui.action_new_quest->setShortcut(QKeySequence::New);
  ui.action_close->setShortcut(QKeySequence::Close);
  ui.action_save->setShortcut(QKeySequence::Save);
  ui.action_exit->setShortcut(QKeySequence::Quit);
  ui.action_cut->setShortcut(QKeySequence::Cut);
  ui.action_copy->setShortcut(QKeySequence::Copy);
  ui.action_paste->setShortcut(QKeySequence::Paste);
  ui.action_select_all->setShortcut(QKeySequence::SelectAll);
  ui.action_unselect_all->setShortcut(QKeySequence::Deselect);
  ui.action_find->setShortcut(QKeySequence::Find);
  addActions({ ui.action_new_quest, ui.action_load_quest, ui.action_close_quest, ui.action_close,
               ui.action_close_all, ui.action_save, ui.action_save_all, ui.action_import,
               ui.action_open_quest_properties, ui.action_package_quest, ui.action_exit, ui.action_cut,
               ui.action_copy, ui.action_paste, ui.action_select_all, ui.action_unselect_all, ui.action_find,
               ui.action_stop_music, ui.action_show_grid, ui.action_show_quest_files, ui.action_show_console,
               ui.action_show_layer_0, ui.action_show_layer_1, ui.action_show_layer_2,
               ui.action_export_to_image, ui.action_settings, ui.action_website, ui.action_doc,
               ui.action_about });

  // Binds each on_<object name>_triggered slot by the object names given in setup_form; it must
  // run after all actions exist, and renaming an action's object name silently unbinds its slot.
  QMetaObject::connectSlotsByName(this);

  QuestTreeView* tree = ui.quest_tree_view;
  EditorTabs* tabs = ui.tab_widget;
  connect(tree, &QuestTreeView::open_file_requested, tabs, &EditorTabs::open_file_requested);
  connect(tree, &QuestTreeView::rename_file_requested, this, &MainWindow::rename_file_requested);
  connect(tree, &QuestTreeView::selected_path_changed, this, &MainWindow::selected_path_changed);
  connect(tabs, &EditorTabs::currentChanged, this, &MainWindow::current_editor_changed);
  connect(tabs, &EditorTabs::can_cut_changed, ui.action_cut, &QAction::setEnabled);
  connect(tabs, &EditorTabs::can_copy_changed, ui.action_copy, &QAction::setEnabled);
  connect(tabs, &EditorTabs::can_paste_changed, ui.action_paste, &QAction::setEnabled);
  connect(tabs, &EditorTabs::can_group_ungroup_changed, this, &MainWindow::update_grouping_actions);
  connect(tabs, &EditorTabs::refactoring_requested, this, &MainWindow::refactoring_requested);
  connect(tabs, &EditorTabs::clear_console, ui.console_widget, &Console::clear);
  connect(tabs, &EditorTabs::log_message_to_console, this, &MainWindow::log_message_to_console);
  // A map run requested from an editor goes through the same run_quest as the Run quest action,
  // which passes an empty string.
  connect(tabs, &EditorTabs::run_map_requested, this, &MainWindow::run_quest);
  connect(grid_size, &PairSpinBox::value_changed, this, &MainWindow::change_grid_size);
  // Both slots only refresh the run actions from quest_runner.is_started().
  connect(&quest_runner, &QuestRunner::running, this, &MainWindow::quest_running);
  connect(&quest_runner, &QuestRunner::finished, this, &MainWindow::quest_finished);
  // A process that fails to start never finishes: the run actions must not keep showing it as running.
  connect(&quest_runner, &QuestRunner::error, this, &MainWindow::update_run_quest);
  connect(&quest, &Quest::current_music_changed, this, &MainWindow::current_music_changed);
  connect(&settings_dialog, &SettingsDialog::settings_changed, this, &MainWindow::reload_settings);

  // Puts every editor-dependent action into its no-tab state before any file is open.
  current_editor_changed(-1);

  // Missing assets only bring up a warning; the window still opens.
  FileTools::initialize_assets();
  if (FileTools::get_assets_path().isEmpty()) {
    GuiTools::warning_dialog(tr("Could not locate the assets directory.\n"
                                "Some features like creating a new quest will not be available.\n"
                                "Please make sure that Velmora Quest Editor is correctly installed."));
  }

  using StyleKit::QlementineStyle;
  for (QWidget* widget : std::initializer_list<QWidget*>{ ui.tool_bar, ui.menu_bar, ui.menu_quest, ui.menu_edit,
                                                          ui.menu_view, ui.menu_run, ui.menu_audio, ui.menu_tools,
                                                          ui.menu_help }) {
    // Icons in these widgets take the style's foreground color.
    QlementineStyle::setAutoIconColor(widget, StyleKit::AutoIconColor::ForegroundColor);
  }

  // Paired with eventFilter, which swallows the tool bar's context menu.
  ui.tool_bar->installEventFilter(this);
}

MainWindow::~MainWindow() {
  // The editors and the tree hold the quest: they go before it does.
  ui.tab_widget->close_without_confirmation();
  // QWidget children would otherwise be deleted by the QWidget base destructor, which runs after
  // members such as quest are destroyed; deleting the central widget here removes the tree, tabs
  // and console first.
  delete ui.central_widget;
}

QAction* MainWindow::make_action(const char* object_name, const QString& text, const QString& icon_path) {
  // Parenting to the window lets connectSlotsByName find the action by object name and ties its
  // lifetime to the window.
  QAction* action = new QAction(this);
  action->setObjectName(object_name);
  action->setText(text);
  if (!icon_path.isEmpty()) {
    action->setIcon(QIcon(icon_path));
  }
  return action;
}

void MainWindow::setup_form() {
  setObjectName("VelmoraEditor__MainWindow");
  // Starting size; initialize_geometry_on_screen can refit it to a screen.
  resize(1280, 680);
  setDocumentMode(true);
  setDockNestingEnabled(false);
  setWindowTitle(tr("Velmora Quest Editor"));

  // Central area: the tree on the left, the tabs above the console on the right.
  ui.central_widget = new QWidget(this);
  ui.central_widget->setObjectName("central_widget");
  ui.vertical_layout = new QVBoxLayout(ui.central_widget);
  ui.vertical_layout->setObjectName("verticalLayout");
  ui.vertical_layout->setSpacing(6);
  ui.vertical_layout->setContentsMargins(0, 0, 0, 0);
  // A horizontal splitter holds the tree on the left and, on its right, a vertical splitter of
  // tabs above console; non-collapsible children keep a drag from hiding a pane entirely.
  ui.quest_tree_splitter = new QSplitter(Qt::Horizontal, ui.central_widget);
  ui.quest_tree_splitter->setObjectName("quest_tree_splitter");
  ui.quest_tree_splitter->setHandleWidth(2);
  ui.quest_tree_splitter->setChildrenCollapsible(false);
  ui.quest_tree_splitter->setLineWidth(0);
  ui.quest_tree_view = new QuestTreeView(ui.quest_tree_splitter);
  ui.quest_tree_view->setObjectName("quest_tree_view");
  ui.quest_tree_view->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
  ui.quest_tree_view->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
  ui.quest_tree_view->setHorizontalScrollMode(QAbstractItemView::ScrollPerItem);
  ui.console_splitter = new QSplitter(Qt::Vertical, ui.quest_tree_splitter);
  ui.console_splitter->setObjectName("console_splitter");
  ui.console_splitter->setHandleWidth(2);
  ui.console_splitter->setChildrenCollapsible(false);
  ui.tab_widget = new EditorTabs(ui.console_splitter);
  ui.tab_widget->setObjectName("tab_widget");
  ui.tab_widget->setDocumentMode(true);
  ui.console_widget = new Console(ui.console_splitter);
  ui.console_widget->setObjectName("console_widget");
  // addWidget moves a widget already in the splitter to the end, so these calls fix the pane order
  // by which the stretch factors and setSizes calls index.
  ui.quest_tree_splitter->addWidget(ui.quest_tree_view);
  ui.quest_tree_splitter->addWidget(ui.console_splitter);
  ui.console_splitter->addWidget(ui.tab_widget);
  ui.console_splitter->addWidget(ui.console_widget);
  ui.vertical_layout->addWidget(ui.quest_tree_splitter);
  setCentralWidget(ui.central_widget);

  // Actions.
  ui.action_new_quest = make_action("action_new_quest", tr("New quest..."));
  ui.action_load_quest = make_action("action_load_quest", tr("Load quest..."));
  ui.action_load_quest->setShortcut(QKeySequence(tr("Ctrl+L")));
  ui.action_close_quest = make_action("action_close_quest", tr("Close quest"));
  ui.action_reopen_closed_tab = make_action("action_reopen_closed_tab", tr("Re-open closed tab"));
  ui.action_reopen_closed_tab->setShortcut(QKeySequence(tr("Ctrl+Shift+T")));
  ui.action_close = make_action("action_close", tr("Close"));
  ui.action_close_all = make_action("action_close_all", tr("Close all"));
  ui.action_close_all->setShortcut(QKeySequence(tr("Ctrl+Shift+W")));
  ui.action_save = make_action("action_save", tr("Save"), ":/images/icon_save.svg");
  ui.action_save_all = make_action("action_save_all", tr("Save all"));
  ui.action_save_all->setShortcut(QKeySequence(tr("Ctrl+Shift+S")));
  ui.action_import = make_action("action_import", tr("Import from a quest..."));
  ui.action_import->setShortcut(QKeySequence(tr("Ctrl+I")));
  ui.action_open_quest_properties = make_action("action_open_quest_properties", tr("Quest properties"));
  ui.action_open_quest_properties->setShortcut(QKeySequence(tr("Ctrl+P")));
  ui.action_package_quest = make_action("action_package_quest", tr("Build quest package..."));
  ui.action_exit = make_action("action_exit", tr("Exit"));

  ui.action_cut = make_action("action_cut", tr("Cut"), ":/images/icon_cut.svg");
  ui.action_copy = make_action("action_copy", tr("Copy"), ":/images/icon_copy.svg");
  ui.action_paste = make_action("action_paste", tr("Paste"), ":/images/icon_paste.svg");
  ui.action_group = make_action("action_group", tr("Group"), ":/images/icon_group.svg");
  ui.action_group->setToolTip(tr("Group"));
  ui.action_group->setShortcut(QKeySequence(tr("G")));
  ui.action_group->setMenuRole(QAction::NoRole);
  ui.action_ungroup = make_action("action_ungroup", tr("Ungroup"), ":/images/icon_ungroup.svg");
  ui.action_ungroup->setToolTip(tr("Ungroup"));
  ui.action_ungroup->setShortcut(QKeySequence(tr("Shift+G")));
  ui.action_ungroup->setMenuRole(QAction::NoRole);
  ui.action_select_all = make_action("action_select_all", tr("Select all"), ":/images/icon_select.svg");
  ui.action_unselect_all = make_action("action_unselect_all", tr("Unselect all"));
  ui.action_find = make_action("action_find", tr("Find / Replace"));

  ui.action_run_quest = make_action("action_run_quest", tr("Run quest"), ":/images/icon_start.svg");
  ui.action_run_quest->setShortcut(QKeySequence(tr("F5")));
  ui.action_run_map = make_action("action_run_map", tr("Run current map"), ":/images/icon_start_map.svg");
  ui.action_run_map->setToolTip(tr("Run current map"));
  ui.action_run_map->setShortcut(QKeySequence(tr("Shift+F5")));
  ui.action_stop_music = make_action("action_stop_music", tr("Stop music"), ":/images/icon_stop_music.svg");

  ui.action_show_grid = make_action("action_show_grid", tr("Show grid"), ":/images/icon_grid.svg");
  ui.action_show_grid->setShortcut(QKeySequence(tr("Ctrl+G")));
  ui.action_show_grid->setCheckable(true);
  ui.action_show_quest_files = make_action("action_show_quest_files", tr("Show quest files"));
  ui.action_show_quest_files->setShortcut(QKeySequence(tr("F6")));
  ui.action_show_quest_files->setCheckable(true);
  ui.action_show_quest_files->setShortcutContext(Qt::WindowShortcut);
  ui.action_show_console = make_action("action_show_console", tr("Show console"));
  ui.action_show_console->setShortcut(QKeySequence(tr("F12")));
  ui.action_show_console->setCheckable(true);
  ui.action_show_console->setShortcutContext(Qt::WindowShortcut);
  // Pointers to the ui members let one loop create and store the three layer actions; each starts
  // checked, with its layer's bare digit as shortcut.
  QAction** layer_actions[] = { &ui.action_show_layer_0, &ui.action_show_layer_1, &ui.action_show_layer_2 };
  for (int layer = 0; layer < 3; ++layer) {
    const QString name = QString("action_show_layer_%1").arg(layer);
    // This object name must match the on_action_show_layer_N_triggered slot for
    // connectSlotsByName.
    QAction* action = make_action(name.toLatin1().constData(), tr("Show layer %1").arg(layer),
                                  QString(":/images/icon_layer_%1.svg").arg(layer));
    action->setToolTip(tr("Show layer %1").arg(layer));
    action->setShortcut(QKeySequence(QString::number(layer)));
    action->setCheckable(true);
    action->setChecked(true);
    *layer_actions[layer] = action;
  }
  ui.action_show_traversables =
      make_action("action_show_traversables", tr("Show traversable entities"), ":/images/icon_traversable.svg");
  ui.action_show_traversables->setCheckable(true);
  ui.action_show_obstacles =
      make_action("action_show_obstacles", tr("Show obstacle entities"), ":/images/icon_obstacle.svg");
  ui.action_show_obstacles->setCheckable(true);
  ui.action_export_to_image =
      make_action("action_export_to_image", tr("Export to image..."), ":/images/icon_camera.svg");
  ui.action_export_to_image->setShortcut(QKeySequence(tr("F10")));
  ui.action_settings = make_action("action_settings", tr("Options"));
  ui.action_website = make_action("action_website", tr("Website"), ":/images/icon_web.svg");
  ui.action_doc = make_action("action_doc", tr("Documentation"), ":/images/icon_doc.svg");
  ui.action_doc->setShortcut(QKeySequence(tr("F1")));
  ui.action_about = make_action("action_about", tr("About"));

  // Menus.
  ui.menu_bar = new QMenuBar(this);
  ui.menu_bar->setObjectName("menu_bar");
  setMenuBar(ui.menu_bar);
  // Collapsible separators are hidden when they lead, trail or follow another separator, which the
  // later insertions into Edit and View depend on.
  const auto add_menu = [this](const char* object_name, const QString& title) {
    QMenu* menu = new QMenu(title, ui.menu_bar);
    menu->setObjectName(object_name);
    menu->setSeparatorsCollapsible(true);
    ui.menu_bar->addMenu(menu);
    return menu;
  };
  ui.menu_quest = add_menu("menu_quest", tr("File"));
  ui.menu_edit = add_menu("menu_edit", tr("Edit"));
  ui.menu_view = add_menu("menu_view", tr("View"));
  ui.menu_run = add_menu("menu_run", tr("Run"));
  ui.menu_audio = add_menu("menuAudio", tr("Audio"));
  ui.menu_tools = add_menu("menu_tools", tr("Tools"));
  ui.menu_help = add_menu("menu_help", tr("Help"));

  QMenu* m = ui.menu_quest;
  m->addActions({ ui.action_new_quest, ui.action_load_quest, ui.action_close_quest });
  m->addSeparator();
  m->addActions({ ui.action_reopen_closed_tab, ui.action_close, ui.action_close_all });
  m->addSeparator();
  m->addActions({ ui.action_save, ui.action_save_all });
  m->addSeparator();
  m->addActions({ ui.action_import, ui.action_open_quest_properties });
  m->addSeparator();
  m->addAction(ui.action_package_quest);
  m->addSeparator();
  m->addAction(ui.action_exit);

  m = ui.menu_edit;
  // A leading separator, kept hidden; the constructor later puts Undo, Redo and another separator
  // before Cut, after it.
  m->addSeparator();
  m->addActions({ ui.action_cut, ui.action_copy, ui.action_paste });
  m->addSeparator();
  m->addActions({ ui.action_group, ui.action_ungroup });
  m->addSeparator();
  m->addActions({ ui.action_select_all, ui.action_unselect_all });
  m->addSeparator();
  m->addAction(ui.action_find);

  m = ui.menu_view;
  m->addActions({ ui.action_show_grid, ui.action_show_quest_files, ui.action_show_console });
  m->addSeparator();
  m->addActions({ ui.action_show_layer_0, ui.action_show_layer_1, ui.action_show_layer_2,
                  ui.action_show_traversables, ui.action_show_obstacles });

  ui.menu_run->addActions({ ui.action_run_quest, ui.action_run_map });
  ui.menu_audio->addAction(ui.action_stop_music);
  ui.menu_tools->addActions({ ui.action_export_to_image, ui.action_settings });
  ui.menu_help->addActions({ ui.action_website, ui.action_doc });
  ui.menu_help->addSeparator();
  ui.menu_help->addAction(ui.action_about);

  // Tool bar.
  ui.tool_bar = new QToolBar(this);
  ui.tool_bar->setObjectName("tool_bar");
  ui.tool_bar->setMovable(false);
  ui.tool_bar->setFloatable(false);
  // The tool bar is fixed at the top: it cannot be moved, floated or docked elsewhere.
  ui.tool_bar->setAllowedAreas(Qt::NoToolBarArea);
  addToolBar(Qt::TopToolBarArea, ui.tool_bar);
  QToolBar* t = ui.tool_bar;
  t->addAction(ui.action_save);
  t->addSeparator();
  t->addActions({ ui.action_cut, ui.action_copy, ui.action_paste });
  t->addSeparator();
  t->addActions({ ui.action_run_quest, ui.action_run_map, ui.action_stop_music });
  t->addSeparator();
  // The constructor later places the zoom button, grid size boxes, more-layers button and entity
  // types button among these by inserting before Show grid, Show layer 0, Show traversable
  // entities and Export to image.
  t->addActions({ ui.action_show_grid, ui.action_show_layer_0, ui.action_show_layer_1, ui.action_show_layer_2,
                  ui.action_group, ui.action_ungroup, ui.action_show_traversables, ui.action_show_obstacles,
                  ui.action_export_to_image });
}

// Fills zoom_actions with one exclusive, checkable action per factor; triggering one writes that
// factor into the current editor's view settings, and update_zoom checks the matching action back
// when the editor reports the change.
void MainWindow::create_zoom_menu() {
  zoom_menu = new QMenu(tr("Zoom"), this);
  QActionGroup* group = new QActionGroup(this);
  group->setExclusive(true);
  const QList<std::pair<QString, double>> zooms = {
    { tr("25 %"), 0.25 }, { tr("50 %"), 0.5 }, { tr("100 %"), 1.0 }, { tr("200 %"), 2.0 }, { tr("400 %"), 4.0 },
  };
  for (const auto& [text, factor] : zooms) {
    QAction* action = new QAction(text, group);
    action->setCheckable(true);
    zoom_menu->addAction(action);
    zoom_actions.insert(factor, action);
    // Lambdas before C++20 cannot capture a structured binding, hence the copy into a plain
    // variable.
    const double zoom = factor;
    connect(action, &QAction::triggered, this, [this, zoom]() {
      if (Editor* editor = get_current_editor()) {
        editor->get_view_settings().set_zoom(zoom);
      }
    });
  }

  zoom_button = new QToolButton(this);
  zoom_button->setObjectName("zoom_button");
  zoom_button->setIcon(QIcon(":/images/icon_zoom.svg"));
  zoom_button->setToolTip(tr("Zoom"));
  // InstantPopup opens the menu on any click, since the button has no action of its own.
  zoom_button->setPopupMode(QToolButton::InstantPopup);
  zoom_button->setMenu(zoom_menu);
}

void MainWindow::create_show_layers_menu() {
  // Only the button and an empty menu are made here; update_show_layers_menu fills the menu
  // whenever the layer range is updated.
  show_layers_menu = new QMenu(tr("Show/hide more layers"), this);
  show_layers_button = new QToolButton(this);
  show_layers_button->setObjectName("show_layers_button");
  show_layers_button->setIcon(QIcon(":/images/icon_layer_more.svg"));
  show_layers_button->setPopupMode(QToolButton::InstantPopup);
  show_layers_button->setMenu(show_layers_menu);
}

void MainWindow::create_show_entities_menu() {
  show_entities_menu = new QMenu(tr("Show/hide entity types"), this);
  // Makes one checkable action per entity type and keys those that can be stored in a map file by
  // the type's Lua name; Show all and Hide all go before the first kept type, followed by a
  // separator.
  const QList<QAction*> actions =
      create_enum_actions<EntityType>(*show_entities_menu, 1, [this](EntityType type) {
        Editor* editor = get_current_editor();
        // The check state is read from the stored action, so a type removed from the menu below
        // finds no action here and changes nothing.
        QAction* action = show_entities_actions.value(EnumTraits<EntityType>::get_lua_name(type));
        if (editor != nullptr && action != nullptr) {
          editor->get_view_settings().set_entity_type_visible(type, action->isChecked());
        }
      });

  QAction* first_type_action = nullptr;
  for (QAction* action : actions) {
    const EntityType type = static_cast<EntityType>(action->data().toInt());
    // Removed from the menu only; such a type gets no shortcut and no entry in
    // show_entities_actions.
    if (!EnumTraits<EntityType>::can_be_stored_in_map_file(type)) {
      show_entities_menu->removeAction(action);
      continue;
    }
    action->setShortcut(QKeySequence(EnumTraits<EntityType>::get_show_hide_shortcut(type)));
    show_entities_actions.insert(EnumTraits<EntityType>::get_lua_name(type), action);
    if (first_type_action == nullptr) {
      first_type_action = action;
    }
  }

  QAction* show_all = new QAction(tr("Show all entities"), this);
  show_all->setObjectName("action_show_all_entities");
  connect(show_all, &QAction::triggered, this, [this]() {
    if (Editor* editor = get_current_editor()) {
      editor->get_view_settings().show_all_entity_types();
    }
  });
  QAction* hide_all = new QAction(tr("Hide all entities"), this);
  hide_all->setObjectName("action_hide_all_entities");
  connect(hide_all, &QAction::triggered, this, [this]() {
    if (Editor* editor = get_current_editor()) {
      editor->get_view_settings().hide_all_entity_types();
    }
  });
  // These two carry no data, which is how update_entity_types_visibility tells them apart from the
  // type actions.
  show_entities_actions.insert("action_show_all", show_all);
  show_entities_actions.insert("action_hide_all", hide_all);
  // first_type_action is null when no type qualifies, and inserting before null appends.
  show_entities_menu->insertActions(first_type_action, { show_all, hide_all });
  show_entities_menu->insertSeparator(first_type_action);

  show_entities_button = new QToolButton(this);
  show_entities_button->setObjectName("show_entities_button");
  show_entities_button->setIcon(QIcon(":/images/icon_glasses.svg"));
  show_entities_button->setToolTip(tr("Show/hide entity types"));
  show_entities_button->setPopupMode(QToolButton::InstantPopup);
  show_entities_button->setMenu(show_entities_menu);
}

void MainWindow::initialize_geometry_on_screen() {
  // Sizes the window to the screen under the cursor, falling back to the primary screen, and does
  // nothing when neither exists.
  QScreen* screen = QGuiApplication::screenAt(QCursor::pos());
  if (screen == nullptr) {
    screen = QGuiApplication::primaryScreen();
  }
  if (screen == nullptr) {
    return;
  }
  const QRect screen_rect = screen->geometry();

  // For a 1920 by 1080 screen at (0, 0), width is min(1500, 1920) = 1500 and height is min(980,
  // 1080) = 980; on a 1280 by 720 screen they become 1270 and 680.
  const int width = qMin(screen_rect.width() >= 1920 ? 1500 : 1270, screen_rect.width());
  const int height = qMin(screen_rect.height() >= 1024 ? 980 : 680, screen_rect.height());
  setGeometry(0, 0, width, height);

  // The frame includes the window decorations, so centering uses it rather than the client size
  // just set: a 1500 by 1010 frame on that screen gives x = 960 - 750 - 2 = 208 and y = 540 - 505
  // - 10 = 25.
  const QSize frame = frameGeometry().size();
  const int x = screen_rect.x() + screen_rect.width() / 2 - frame.width() / 2 - 2;
  const int y = screen_rect.y() + screen_rect.height() / 2 - frame.height() / 2 - 10;
  // Negative positions are clamped to 0.
  move(qMax(0, x), qMax(0, y));
}

Quest& MainWindow::get_quest() {
  return quest;
}

Editor* MainWindow::get_current_editor() {
  // Null when no tab is open; almost every handler below checks for it.
  return ui.tab_widget->get_editor();
}

EditorTabs& MainWindow::get_editor_tabs() {
  return *ui.tab_widget;
}

QuestTreeView& MainWindow::get_quest_tree_view() {
  return *ui.quest_tree_view;
}

Console& MainWindow::get_console() {
  return *ui.console_widget;
}

SettingsDialog& MainWindow::get_settings_dialog() {
  return settings_dialog;
}

void MainWindow::update_title() {
  setWindowTitle(quest.get_name());
}

bool MainWindow::is_quest_files_visible() const {
  return ui.quest_tree_view->isVisible();
}

bool MainWindow::is_console_visible() const {
  return ui.console_widget->isVisible();
}

void MainWindow::set_quest_files_visible(bool visible) {
  if (visible) {
    // Shown, the tree gets 300 pixels back; hidden, it gets 0 and the tabs take the whole width.
    ui.quest_tree_splitter->setSizes({ 300, width() - 300 });
  } else {
    ui.quest_tree_splitter->setSizes({ 0, width() });
  }
  ui.quest_tree_view->setVisible(visible);
}

void MainWindow::set_console_visible(bool visible) {
  if (!visible && ui.console_widget->height() <= 15) {
    // A console squeezed to nothing comes back at its usual height.
    console_sized_by_user = false;
  }
  ui.console_widget->setVisible(visible);
  // Only a console that is sized automatically is refit; a height the user dragged to is kept.
  if (visible && !console_sized_by_user) {
    fit_console_height();
  }
}

void MainWindow::fit_console_height() {
  const int total = ui.console_splitter->height();
  // The console gets a quarter and the tabs the remainder, so the two parts always sum to the
  // total: for 401 pixels, 401 / 4 = 100 and the tabs get 301.
  ui.console_splitter->setSizes({ total - total / 4, total / 4 });
}

bool MainWindow::eventFilter(QObject* watched, QEvent* event) {
  // Returning true consumes the event, so no context menu opens on the tool bar.
  if (watched == ui.tool_bar && event->type() == QEvent::ContextMenu) {
    return true;
  }
  if (watched == ui.console_splitter && event->type() == QEvent::Resize && !console_sized_by_user &&
      ui.console_widget->isVisibleTo(ui.console_splitter)) {
    fit_console_height();
  }
  return QMainWindow::eventFilter(watched, event);
}

void MainWindow::current_editor_changed(int /* index */) {
  // Resyncs the whole window to the current editor: it enables actions by the features the editor
  // supports, rebuilds the layer menus and subscribes to the editor's view settings. It then
  // copies their state into the check marks, hands over the common actions and selects the
  // editor's file in the tree. The index is ignored; the constructor calls this with -1.
  Editor* editor = get_current_editor();
  const bool has_editor = editor != nullptr;

  ui.action_cut->setEnabled(has_editor);
  ui.action_copy->setEnabled(has_editor);
  ui.action_paste->setEnabled(has_editor);
  // Depends only on whether the tabs remember a closed file, not on whether a tab is open.
  ui.action_reopen_closed_tab->setEnabled(!ui.tab_widget->get_last_closed_file().isEmpty());
  ui.action_close->setEnabled(has_editor);
  ui.action_close_all->setEnabled(has_editor);
  ui.action_save->setEnabled(has_editor);
  ui.action_save_all->setEnabled(has_editor);

  if (has_editor) {
    ui.action_export_to_image->setEnabled(editor->is_export_to_image_supported());
    // Save was enabled above for any editor and is narrowed here to editors that support it.
    ui.action_save->setEnabled(editor->is_save_supported());
    ui.action_select_all->setEnabled(editor->is_select_all_supported());
    ui.action_unselect_all->setEnabled(editor->is_select_all_supported());
    update_run_quest();
    ui.action_find->setEnabled(editor->is_find_supported());
    zoom_menu->setEnabled(editor->is_zoom_supported());
    zoom_button->setEnabled(editor->is_zoom_supported());
    ui.action_show_grid->setEnabled(editor->is_grid_supported());
    // An editor without a grid never inherits the previous tab's checked Show grid.
    if (!editor->is_grid_supported()) {
      ui.action_show_grid->setChecked(false);
    }
  } else {
    ui.action_export_to_image->setEnabled(false);
    ui.action_select_all->setEnabled(false);
    ui.action_unselect_all->setEnabled(false);
    update_run_quest();
    ui.action_find->setEnabled(false);
    zoom_menu->setEnabled(false);
    zoom_button->setEnabled(false);
    ui.action_show_grid->setEnabled(false);
    ui.action_show_grid->setChecked(false);
  }

  // The grid size boxes are usable only while the grid shows; this is redone below once the
  // editor's own grid visibility is known.
  grid_size->setEnabled(ui.action_show_grid->isChecked());
  // Rebuilds the show and lock layer menus before update_layers_visibility and
  // update_layers_locking run below, which look up actions by their position in those menus.
  update_layer_range();

  // Without an editor there is no state to read, so the remaining view actions are disabled and
  // unchecked.
  if (!has_editor) {
    ui.action_show_traversables->setEnabled(false);
    ui.action_show_traversables->setChecked(false);
    ui.action_show_obstacles->setEnabled(false);
    ui.action_show_obstacles->setChecked(false);
    show_entities_menu->setEnabled(false);
    show_entities_button->setEnabled(false);
    return;
  }

  ui.action_show_traversables->setEnabled(editor->is_traversables_visibility_supported());
  if (!editor->is_traversables_visibility_supported()) {
    ui.action_show_traversables->setChecked(false);
  }
  ui.action_show_obstacles->setEnabled(editor->is_obstacles_visibility_supported());
  if (!editor->is_obstacles_visibility_supported()) {
    ui.action_show_obstacles->setChecked(false);
  }
  show_entities_menu->setEnabled(editor->is_entity_type_visibility_supported());
  show_entities_button->setEnabled(editor->is_entity_type_visibility_supported());

  // Each editor's view settings are connected once: the connections die with the editor.
  ViewSettings& view_settings = editor->get_view_settings();
  connect(&view_settings, &ViewSettings::zoom_changed, this, &MainWindow::update_zoom, Qt::UniqueConnection);
  // Each subscription is followed by pulling the current value, since the signal only reports
  // later changes.
  update_zoom();
  connect(&view_settings, &ViewSettings::grid_visibility_changed, this, &MainWindow::update_grid_visibility,
          Qt::UniqueConnection);
  ui.action_show_grid->setChecked(editor->is_grid_supported() && view_settings.is_grid_visible());
  grid_size->setEnabled(ui.action_show_grid->isChecked());
  connect(&view_settings, &ViewSettings::grid_size_changed, this, &MainWindow::update_grid_size,
          Qt::UniqueConnection);
  update_grid_size();
  connect(&view_settings, &ViewSettings::layer_range_changed, this, &MainWindow::update_layer_range,
          Qt::UniqueConnection);
  connect(&view_settings, &ViewSettings::layer_visibility_changed, this, &MainWindow::update_layer_visibility,
          Qt::UniqueConnection);
  connect(&view_settings, &ViewSettings::layer_locking_changed, this, &MainWindow::update_layer_locking,
          Qt::UniqueConnection);
  update_layers_visibility();
  update_layers_locking();
  connect(&view_settings, &ViewSettings::traversables_visibility_changed, this,
          &MainWindow::update_traversables_visibility, Qt::UniqueConnection);
  ui.action_show_traversables->setChecked(editor->is_traversables_visibility_supported() &&
                                          view_settings.are_traversables_visible());
  connect(&view_settings, &ViewSettings::obstacles_visibility_changed, this,
          &MainWindow::update_obstacles_visibility, Qt::UniqueConnection);
  ui.action_show_obstacles->setChecked(editor->is_obstacles_visibility_supported() &&
                                       view_settings.are_obstacles_visible());
  connect(&view_settings, &ViewSettings::entity_type_visibility_changed, this,
          &MainWindow::update_entity_type_visibility, Qt::UniqueConnection);
  update_entity_types_visibility();

  // Both are reapplied every time an editor becomes current, not only the first time.
  editor->set_common_actions(common_actions);
  ui.quest_tree_view->set_selected_path(editor->get_file_path());
}

void MainWindow::update_grouping_actions() {
  // Runs from the constructor and on the tabs' can_group_ungroup_changed; when grouping is
  // unsupported, the actions are only hidden and their enabled state is left as it was.
  Editor* editor = get_current_editor();
  const bool supported = editor != nullptr && editor->is_grouping_supported();
  ui.action_group->setVisible(supported);
  ui.action_ungroup->setVisible(supported);
  if (supported) {
    ui.action_group->setEnabled(editor->can_group());
    ui.action_ungroup->setEnabled(editor->can_ungroup());
  }
}

void MainWindow::update_zoom() {
  Editor* editor = get_current_editor();
  if (editor == nullptr) {
    return;
  }
  // A zoom that no action offers leaves the check where it was.
  QAction* action = zoom_actions.value(editor->get_view_settings().get_zoom());
  if (action != nullptr) {
    action->setChecked(true);
  }
}

void MainWindow::update_grid_visibility() {
  Editor* editor = get_current_editor();
  if (editor == nullptr) {
    return;
  }
  // Runs on the editor's grid_visibility_changed, so a change made elsewhere updates both the
  // check mark and the boxes' enabled state.
  const bool visible = editor->get_view_settings().is_grid_visible();
  ui.action_show_grid->setChecked(visible);
  grid_size->setEnabled(visible);
}

void MainWindow::update_grid_size() {
  Editor* editor = get_current_editor();
  if (editor == nullptr) {
    return;
  }
  // Showing the editor's grid never writes it back, not even half-way
  // through (the width set, the height not yet).
  const QSignalBlocker blocker(grid_size);
  grid_size->set_size(editor->get_view_settings().get_grid_size());
}

void MainWindow::change_grid_size() {
  // Runs on the boxes' value_changed; update_grid_size blocks those signals while it loads values,
  // so only user edits reach here.
  if (Editor* editor = get_current_editor()) {
    editor->get_view_settings().set_grid_size(grid_size->get_size());
  }
}

void MainWindow::update_layer_range() {
  // Reads the editor's layer range and stores it in its view settings; the three fixed buttons
  // show only for layers 0 to 2 within the range. For -1 to 1, buttons 0 and 1 show, 2 hides, and
  // layer -1 brings up the more-layers button. With no editor the range stays 0 to -1, which is
  // empty.
  Editor* editor = get_current_editor();
  int min_layer = 0;
  int max_layer = -1;
  if (editor != nullptr) {
    editor->get_layers_supported(min_layer, max_layer);
    editor->get_view_settings().set_layer_range(min_layer, max_layer);
  }

  ui.action_show_layer_0->setVisible(editor != nullptr && max_layer >= 0);
  ui.action_show_layer_1->setVisible(editor != nullptr && max_layer >= 1);
  ui.action_show_layer_2->setVisible(editor != nullptr && max_layer >= 2);
  const bool more_layers = max_layer > 2 || min_layer < 0;
  show_layers_action->setVisible(more_layers);
  show_layers_menu->setEnabled(more_layers);

  // Both menus are rebuilt from scratch on every call.
  update_show_layers_menu();
  update_lock_layers_menu();
}

void MainWindow::update_show_layers_menu() {
  // Actions owned by the window leave the window too when they are deleted.
  qDeleteAll(show_layers_menu->actions());
  show_layers_menu->clear();

  // The menu is rebuilt as Show all, Hide all, a separator, then one checkable action per layer
  // from min to max; the other update functions find layer L at position L - min + 3 and rely on
  // this exact layout.
  QAction* show_all = new QAction(tr("Show all layers"), this);
  connect(show_all, &QAction::triggered, this, [this]() {
    if (Editor* editor = get_current_editor()) {
      editor->get_view_settings().show_all_layers();
    }
  });
  QAction* hide_all = new QAction(tr("Hide all layers"), this);
  connect(hide_all, &QAction::triggered, this, [this]() {
    if (Editor* editor = get_current_editor()) {
      editor->get_view_settings().hide_all_layers();
    }
  });
  show_layers_menu->addAction(show_all);
  show_layers_menu->addAction(hide_all);
  show_layers_menu->addSeparator();

  Editor* editor = get_current_editor();
  if (editor == nullptr) {
    return;
  }
  int min_layer = 0;
  int max_layer = -1;
  editor->get_layers_supported(min_layer, max_layer);
  for (int layer = min_layer; layer <= max_layer; ++layer) {
    QAction* action = new QAction(tr("Show layer %1").arg(layer), this);
    action->setCheckable(true);
    action->setChecked(true);
    // Only layers 0 to 2 have an icon.
    if (layer >= 0 && layer <= 2) {
      action->setIcon(QIcon(QString(":/images/icon_layer_%1.svg").arg(layer)));
    }
    const int digit = layer_shortcut_digit(layer);
    // Layers with a digit key are added to the window too, so the key works without the menu open;
    // layers outside -4 to 5 get no key.
    if (digit != -1) {
      action->setShortcut(QKeySequence(QString::number(digit)));
      addAction(action);
    }
    // The layer is captured by value, so each action keeps its own layer after the loop ends.
    connect(action, &QAction::triggered, this, [this, layer](bool checked) { set_layer_visible(layer, checked); });
    show_layers_menu->addAction(action);
  }
}

void MainWindow::update_lock_layers_menu() {
  // Same scheme as the show menu, but with no leading entries, so layer L sits at position L -
  // min; shortcuts are Ctrl plus the layer's digit, so layer -2 gets Ctrl+8.
  qDeleteAll(lock_layers_menu->actions());
  lock_layers_menu->clear();

  Editor* editor = get_current_editor();
  int min_layer = 0;
  int max_layer = -1;
  if (editor != nullptr) {
    editor->get_layers_supported(min_layer, max_layer);
  }
  // Without layers the submenu would drop down empty.
  lock_layers_menu->setEnabled(max_layer >= min_layer);
  for (int layer = min_layer; layer <= max_layer; ++layer) {
    QAction* action = new QAction(tr("Lock layer %1").arg(layer), this);
    action->setCheckable(true);
    action->setChecked(false);
    const int digit = layer_shortcut_digit(layer);
    if (digit != -1) {
      action->setShortcut(QKeySequence(tr("Ctrl+%1").arg(digit)));
      addAction(action);
    }
    connect(action, &QAction::triggered, this, [this, layer](bool checked) {
      if (Editor* current = get_current_editor()) {
        current->get_view_settings().set_layer_locked(layer, checked);
      }
    });
    lock_layers_menu->addAction(action);
  }
}

void MainWindow::set_layer_visible(int layer, bool visible) {
  if (Editor* editor = get_current_editor()) {
    editor->get_view_settings().set_layer_visible(layer, visible);
  }
}

void MainWindow::update_layer_visibility(int layer) {
  // Runs when a single layer changes and updates both its fixed tool bar button, for layers 0 to
  // 2, and its entry in the more-layers menu.
  Editor* editor = get_current_editor();
  if (editor == nullptr) {
    return;
  }
  const bool visible = editor->get_view_settings().is_layer_visible(layer);
  QAction* view_actions[] = { ui.action_show_layer_0, ui.action_show_layer_1, ui.action_show_layer_2 };
  if (layer >= 0 && layer <= 2) {
    view_actions[layer]->setChecked(visible);
  }

  int min_layer = 0;
  int max_layer = -1;
  editor->get_layers_supported(min_layer, max_layer);
  // Skips the three leading entries: with min layer -2, layer 0 is at 0 + 2 + 3 = 5.
  const int position = layer - min_layer + 3;
  const QList<QAction*> actions = show_layers_menu->actions();
  // A position outside the menu is logged and the call returns without changing anything.
  if (position < 0 || position >= actions.size()) {
    qCritical().noquote() << QString("Missing show layer action for layer %1: %2").arg(layer).arg(position);
    return;
  }
  actions[position]->setChecked(visible);
}

void MainWindow::update_layers_visibility() {
  // Copies every layer's visibility at once for a newly current editor; buttons 1 and 2 read
  // unchecked when the editor has fewer layers.
  Editor* editor = get_current_editor();
  if (editor == nullptr) {
    return;
  }
  const ViewSettings& view_settings = editor->get_view_settings();
  int min_layer = 0;
  int max_layer = -1;
  editor->get_layers_supported(min_layer, max_layer);
  ui.action_show_layer_0->setChecked(view_settings.is_layer_visible(0));
  ui.action_show_layer_1->setChecked(max_layer >= 1 && view_settings.is_layer_visible(1));
  ui.action_show_layer_2->setChecked(max_layer >= 2 && view_settings.is_layer_visible(2));

  const QList<QAction*> actions = show_layers_menu->actions();
  for (int layer = min_layer; layer <= max_layer; ++layer) {
    const int position = layer - min_layer + 3;
    // Positions past the menu's end are skipped without logging, unlike in
    // update_layer_visibility.
    if (position < actions.size()) {
      actions[position]->setChecked(view_settings.is_layer_visible(layer));
    }
  }
}

void MainWindow::update_layer_locking(int layer) {
  Editor* editor = get_current_editor();
  if (editor == nullptr) {
    return;
  }
  int min_layer = 0;
  int max_layer = -1;
  editor->get_layers_supported(min_layer, max_layer);
  // The lock menu has no leading entries: with min layer -2, layer 0 sits at position 2.
  const int position = layer - min_layer;
  const QList<QAction*> actions = lock_layers_menu->actions();
  if (position < 0 || position >= actions.size()) {
    qCritical().noquote() << QString("Missing lock layer action for layer %1: %2").arg(layer).arg(position);
    return;
  }
  actions[position]->setChecked(editor->get_view_settings().is_layer_locked(layer));
}

void MainWindow::update_layers_locking() {
  // Refreshes each lock check mark in the range through update_layer_locking.
  Editor* editor = get_current_editor();
  if (editor == nullptr) {
    return;
  }
  int min_layer = 0;
  int max_layer = -1;
  editor->get_layers_supported(min_layer, max_layer);
  for (int layer = min_layer; layer <= max_layer; ++layer) {
    update_layer_locking(layer);
  }
}

void MainWindow::update_traversables_visibility() {
  if (Editor* editor = get_current_editor()) {
    ui.action_show_traversables->setChecked(editor->get_view_settings().are_traversables_visible());
  }
}

void MainWindow::update_obstacles_visibility() {
  if (Editor* editor = get_current_editor()) {
    ui.action_show_obstacles->setChecked(editor->get_view_settings().are_obstacles_visible());
  }
}

void MainWindow::update_entity_type_visibility(EntityType entity_type) {
  Editor* editor = get_current_editor();
  if (editor == nullptr) {
    return;
  }
  // The type's Lua name is the map key, as in create_show_entities_menu.
  QAction* action = show_entities_actions.value(EnumTraits<EntityType>::get_lua_name(entity_type));
  if (action != nullptr) {
    action->setChecked(editor->get_view_settings().is_entity_type_visible(entity_type));
  }
}

void MainWindow::update_entity_types_visibility() {
  // Walks every stored action, the type actions and Show all / Hide all alike.
  Editor* editor = get_current_editor();
  if (editor == nullptr) {
    return;
  }
  for (auto it = show_entities_actions.constBegin(); it != show_entities_actions.constEnd(); ++it) {
    QAction* action = it.value();
    if (action == nullptr) {
      qCritical().noquote() << tr("Missing show entity type action");
      return;
    }
    if (!action->data().isValid()) {
      continue;  // "Show all" and "Hide all".
    }
    const EntityType type = static_cast<EntityType>(action->data().toInt());
    action->setChecked(editor->get_view_settings().is_entity_type_visible(type));
  }
}

bool MainWindow::is_selected_music_playable(QString& music_id) const {
  // Returns true only when the tree's selected path is a music resource element that exists in the
  // quest, with music_id filled by is_potential_resource_element; type starts as something other
  // than MUSIC, so the check passes only if that call sets it.
  const QString path = ui.quest_tree_view->get_selected_path();
  ResourceType type = ResourceType::MAP;
  return !path.isEmpty() && quest.is_potential_resource_element(path, type, music_id) &&
         type == ResourceType::MUSIC && quest.exists(path);
}

void MainWindow::update_music_actions() {
  // One action serves both ways: while music plays it stops it, and otherwise it offers to play
  // the selected music, enabled only when that selection is playable.
  if (!Audio::get_current_music_id(quest).isEmpty()) {
    ui.action_stop_music->setEnabled(true);
    ui.action_stop_music->setText(tr("Stop music"));
    ui.action_stop_music->setIcon(QIcon(":/images/icon_stop_music.svg"));
    return;
  }
  QString music_id;
  ui.action_stop_music->setText(tr("Play selected music"));
  ui.action_stop_music->setIcon(QIcon(":/images/icon_start_music.svg"));
  ui.action_stop_music->setEnabled(is_selected_music_playable(music_id));
}

void MainWindow::current_music_changed(const QString& /* music_id */) {
  // The current music and the tree selection both decide the audio action, so either change
  // refreshes it.
  update_music_actions();
}

void MainWindow::selected_path_changed(const QString& /* path */) {
  update_music_actions();
}

void MainWindow::reload_settings() {
  ui.tab_widget->reload_settings();
}

// File menu.

void MainWindow::on_action_reopen_closed_tab_triggered() {
  ui.tab_widget->reopen_last_closed_editor(quest);
}

void MainWindow::on_action_close_triggered() {
  const int index = ui.tab_widget->currentIndex();
  // currentIndex is -1 with no tab open, and the check keeps that value from reaching the tabs.
  if (index != -1) {
    ui.tab_widget->close_file_requested(index);
  }
}

void MainWindow::on_action_close_all_triggered() {
  ui.tab_widget->close_all_files_requested();
}

void MainWindow::on_action_save_triggered() {
  const int index = ui.tab_widget->currentIndex();
  if (index != -1) {
    ui.tab_widget->save_file_requested(index);
  }
}

void MainWindow::on_action_save_all_triggered() {
  ui.tab_widget->save_all_files_requested();
}

void MainWindow::on_action_open_quest_properties_triggered() {
  ui.tab_widget->open_quest_properties_editor(quest);
}

void MainWindow::on_action_import_triggered() {
  // Importing needs an open quest as the destination.
  if (!quest.exists()) {
    return;
  }
  ImportDialog dialog(quest);
  // Renames in the destination quest made from the dialog go through the same
  // rename_file_requested as renames from the tree.
  connect(&dialog, &ImportDialog::destination_quest_rename_file_requested, this,
          &MainWindow::rename_file_requested);
  dialog.exec();
}

void MainWindow::on_action_package_quest_triggered() {
  PackageDialog dialog(quest, this);
  dialog.exec();
}

// Edit menu: each forwards to the current editor.

void MainWindow::forward_to_current_editor(void (Editor::*action)()) {
  // Calls the given Editor member through the pointer on the current editor; without an editor it
  // does nothing.
  if (Editor* editor = get_current_editor()) {
    (editor->*action)();
  }
}

void MainWindow::on_action_cut_triggered() {
  forward_to_current_editor(&Editor::cut);
}

void MainWindow::on_action_copy_triggered() {
  forward_to_current_editor(&Editor::copy);
}

void MainWindow::on_action_paste_triggered() {
  forward_to_current_editor(&Editor::paste);
}

void MainWindow::on_action_group_triggered() {
  forward_to_current_editor(&Editor::group);
}

void MainWindow::on_action_ungroup_triggered() {
  forward_to_current_editor(&Editor::ungroup);
}

void MainWindow::on_action_select_all_triggered() {
  forward_to_current_editor(&Editor::select_all);
}

void MainWindow::on_action_unselect_all_triggered() {
  forward_to_current_editor(&Editor::unselect_all);
}

void MainWindow::on_action_find_triggered() {
  forward_to_current_editor(&Editor::find);
}

// Run and audio menus.

void MainWindow::on_action_run_quest_triggered() {
  run_quest(QString());
}

void MainWindow::on_action_run_map_triggered() {
  forward_to_current_editor(&Editor::run_map);
}

void MainWindow::on_action_stop_music_triggered() {
  // Stopping comes first; with no music playing, the action plays the selection if it is playable.
  if (Audio::is_playing_music(quest)) {
    Audio::stop_music(quest);
    return;
  }
  QString music_id;
  if (is_selected_music_playable(music_id)) {
    Audio::play_music(quest, music_id);
  }
}

// View menu.

void MainWindow::on_action_show_grid_triggered() {
  // A checkable action has already toggled when triggered fires, so its check state is the new
  // value.
  if (Editor* editor = get_current_editor()) {
    editor->get_view_settings().set_grid_visible(ui.action_show_grid->isChecked());
  }
}

void MainWindow::on_action_show_quest_files_triggered() {
  set_quest_files_visible(ui.action_show_quest_files->isChecked());
}

void MainWindow::on_action_show_console_triggered() {
  set_console_visible(ui.action_show_console->isChecked());
}

void MainWindow::on_action_show_layer_0_triggered() {
  set_layer_visible(0, ui.action_show_layer_0->isChecked());
}

void MainWindow::on_action_show_layer_1_triggered() {
  set_layer_visible(1, ui.action_show_layer_1->isChecked());
}

void MainWindow::on_action_show_layer_2_triggered() {
  set_layer_visible(2, ui.action_show_layer_2->isChecked());
}

void MainWindow::on_action_show_traversables_triggered() {
  if (Editor* editor = get_current_editor()) {
    editor->get_view_settings().set_traversables_visible(ui.action_show_traversables->isChecked());
  }
}

void MainWindow::on_action_show_obstacles_triggered() {
  if (Editor* editor = get_current_editor()) {
    editor->get_view_settings().set_obstacles_visible(ui.action_show_obstacles->isChecked());
  }
}

// Tools and help menus.

void MainWindow::on_action_export_to_image_triggered() {
  Editor* editor = get_current_editor();
  // Support is checked again here rather than relying only on the action's enabled state.
  if (editor != nullptr && editor->is_export_to_image_supported()) {
    editor->export_to_image();
  }
}

void MainWindow::on_action_settings_triggered() {
  // exec blocks until the dialog closes; changed settings reach the tabs through settings_changed
  // and reload_settings.
  settings_dialog.exec();
}

void MainWindow::on_action_website_triggered() {
  QDesktopServices::openUrl(QUrl(website_url));
}

void MainWindow::on_action_doc_triggered() {
  const QString assets_path = FileTools::get_assets_path();
  const QString local_page = assets_path + "/doc/index.html";
  // An empty assets path is ruled out first, since it would turn the local page into a path at the
  // file system root.
  if (!assets_path.isEmpty() && QFileInfo(local_page).isFile()) {
    QDesktopServices::openUrl(QUrl::fromLocalFile(local_page));
    return;
  }

  GuiTools::MessageBoxRequest request;
  request.icon = QMessageBox::Question;
  request.parent = this;
  request.title = tr("Local documentation not found");
  request.text = tr("The local copy of Velmora Documentation could not be found. "
                    "Would you like to try going on line to find the documentation?");
  request.buttons = QMessageBox::Ok | QMessageBox::Cancel;
  request.default_button = QMessageBox::Ok;
  // Only Ok opens the online documentation; Cancel or closing the box does nothing.
  if (GuiTools::show_message_box(request) == QMessageBox::Ok) {
    QDesktopServices::openUrl(QUrl(online_documentation_url));
  }
}

void MainWindow::on_action_about_triggered() {
  StyleKit::AboutDialog dialog(this);
  dialog.setApplicationIcon(QApplication::windowIcon());
  dialog.setApplicationName(QApplication::applicationDisplayName());
  dialog.setApplicationVersion(QApplication::applicationVersion());
  dialog.setDescription(tr("A quest editor for the Velmora 2D action-RPG engine."));
  dialog.setWebsiteUrl(website_url);
  dialog.exec();
}

// The quest: opening and closing.

// open_quest, the upgrade and the new quest: main_window_quest.cpp.

void MainWindow::finish_open_quest() {
  // Completes opening a quest: it creates each resource type's directory when the data directory
  // is writable, subscribes the tabs to file renames and deletions, enables the quest-wide actions
  // and records the quest as both recent and current in the settings.
  if (QFileInfo(quest.get_data_path()).isWritable()) {
    for (const auto& [type, name] : Velmora::EnumInfoTraits<ResourceType>::names()) {
      quest.create_dir_if_not_exists(quest.get_resource_path(type));
    }
  }

  // UniqueConnection keeps a repeated open from doubling the connections; close_quest removes
  // them.
  connect(&quest, &Quest::file_renamed, ui.tab_widget, &EditorTabs::file_renamed, Qt::UniqueConnection);
  connect(&quest, &Quest::file_deleted, ui.tab_widget, &EditorTabs::file_deleted, Qt::UniqueConnection);

  ui.action_import->setEnabled(true);
  ui.action_package_quest->setEnabled(true);
  ui.action_open_quest_properties->setEnabled(true);
  ui.action_run_quest->setEnabled(true);

  // Also refreshes the recent quests menu, unless the quest is already first in the list.
  add_quest_to_recent_list();
  EditorSettings().set_value(EditorSettings::current_quest, quest.get_root_path());
}

void MainWindow::close_quest() {
  // Tabs close without asking; the callers shown here confirm before calling this.
  ui.tab_widget->close_without_confirmation();
  // Disconnects only when a quest was open, matching the connections finish_open_quest made.
  if (quest.exists()) {
    disconnect(&quest, &Quest::file_renamed, ui.tab_widget, &EditorTabs::file_renamed);
    disconnect(&quest, &Quest::file_deleted, ui.tab_widget, &EditorTabs::file_deleted);
  }
  // A failure to clear the root path is printed but does not stop the rest of the reset below.
  try {
    quest.set_root_path(QString());
  } catch (const EditorException& ex) {
    ex.print_message();
  }
  update_title();

  ui.action_import->setEnabled(false);
  ui.action_package_quest->setEnabled(false);
  ui.action_open_quest_properties->setEnabled(false);
  ui.action_run_quest->setEnabled(false);
  ui.action_run_map->setEnabled(false);

  // The tree is given the quest again after its root path is cleared.
  ui.quest_tree_view->set_quest(quest);
  ui.console_widget->clear();
  EditorSettings().set_value(EditorSettings::current_quest, QString());
}

void MainWindow::open_file(Quest& file_quest, const QString& path) {
  ui.tab_widget->open_file_requested(file_quest, path);
}

bool MainWindow::confirm_before_closing() {
  return ui.tab_widget->confirm_before_closing();
}

void MainWindow::add_quest_to_recent_list() {
  // Moves the quest to the front of the recent list, drops its older entry and keeps at most 10:
  // opening B with [A, B, C] gives [B, A, C]. When it is already first, neither the settings nor
  // the menu are rewritten.
  EditorSettings settings;
  QStringList last_quests = settings.get_value_string_list(EditorSettings::last_quests);
  const QString root_path = quest.get_root_path();
  if (!last_quests.isEmpty() && last_quests.first() == root_path) {
    return;
  }
  last_quests.removeAll(root_path);
  last_quests.prepend(root_path);
  while (last_quests.size() > 10) {
    last_quests.removeLast();
  }
  settings.set_value(EditorSettings::last_quests, last_quests);
  update_recent_quests_menu();
}

void MainWindow::update_recent_quests_menu() {
  if (recent_quests_menu == nullptr) {
    return;
  }
  const QStringList last_quests = EditorSettings().get_value_string_list(EditorSettings::last_quests);
  for (QAction* action : recent_quests_menu->actions()) {
    // deleteLater defers deletion to the event loop, so this still holds when reached from inside
    // one of these actions' triggered handlers.
    action->deleteLater();
  }
  recent_quests_menu->clear();
  // An empty list leaves the submenu disabled.
  recent_quests_menu->setEnabled(!last_quests.isEmpty());
  for (const QString& quest_path : last_quests) {
    QAction* action = new QAction(quest_path, this);
    // The path is captured by value; the File menu closes whether or not the user confirmed.
    connect(action, &QAction::triggered, this, [this, quest_path]() {
      if (confirm_before_closing()) {
        switch_to_quest(quest_path);
      }
      ui.menu_quest->close();
    });
    recent_quests_menu->addAction(action);
  }
}

void MainWindow::on_action_load_quest_triggered() {
  if (!confirm_before_closing()) {
    return;
  }
  // The dialog opens at the working directory stored in the settings.
  const QString quest_path = GuiTools::get_existing_directory(
      this, tr("Select quest directory"), EditorSettings().get_value_string(EditorSettings::working_directory),
      QFileDialog::ShowDirsOnly | QFileDialog::DontUseNativeDialog);
  // An empty result means the dialog was cancelled.
  if (quest_path.isEmpty()) {
    return;
  }
  switch_to_quest(quest_path);
}

void MainWindow::on_action_close_quest_triggered() {
  if (confirm_before_closing()) {
    close_quest();
  }
}

void MainWindow::closeEvent(QCloseEvent* event) {
  // Ignoring the event keeps the window open when the user declines; otherwise the open files list
  // is saved while the tabs still exist, and then they close without asking again.
  if (!confirm_before_closing()) {
    event->ignore();
    return;
  }
  ui.tab_widget->save_open_files_list();
  ui.tab_widget->close_without_confirmation();
  event->accept();
}

void MainWindow::on_action_exit_triggered() {
  // Same sequence as closeEvent, then leaves the event loop with code 0.
  if (!confirm_before_closing()) {
    return;
  }
  ui.tab_widget->save_open_files_list();
  ui.tab_widget->close_without_confirmation();
  QApplication::exit(0);
}

// Running the quest.

void MainWindow::update_run_quest() {
  // While the runner is started, Run quest shows a stop icon and tooltip and Run current map is
  // disabled; otherwise Run current map follows the current editor's support. Runs on the runner's
  // running, finished and error signals.
  if (quest_runner.is_started()) {
    ui.action_run_quest->setIcon(QIcon(":/images/icon_stop.svg"));
    ui.action_run_quest->setToolTip(tr("Stop quest"));
    ui.action_run_map->setEnabled(false);
    return;
  }
  ui.action_run_quest->setIcon(QIcon(":/images/icon_start.svg"));
  ui.action_run_quest->setToolTip(tr("Run quest"));
  Editor* editor = get_current_editor();
  ui.action_run_map->setEnabled(editor != nullptr && editor->is_run_map_supported());
}

void MainWindow::quest_running() {
  update_run_quest();
}

void MainWindow::quest_finished() {
  update_run_quest();
}

void MainWindow::log_message_to_console(const QString& log_level, const QString& message) {
  // Any logged message reveals the console first, refitting it if the user has not sized it.
  set_console_visible(true);
  ui.console_widget->add_message(log_level, message);
}

// Operations completed with the quest's lifecycle, running and reference rewriting.

// run_quest, the renaming and the reference rewriting: main_window_refactoring.cpp.

}  // namespace VelmoraEditor
