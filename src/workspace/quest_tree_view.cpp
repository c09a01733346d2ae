/*
 * Shows a quest's files as a tree and turns clicks, keys and context-menu entries into file and
 * resource operations on that quest. set_quest builds a QuestFilesModel over the quest and wires
 * its signals. Until then files_model is null and get_quest() returns null, which every slot
 * checks first. Each slot reads the current selection through get_selected_path or
 * get_selected_paths, calls Quest or QuestDatabase, and either emits open_file_requested or
 * rename_file_requested for its receiver to handle, or shows failures through run_guarded. The
 * read_only and opening_files_allowed flags gate both the slots and the menu builders. The five
 * member actions are created once and reused in every context menu, with their text and icon reset
 * by the builders each time.
 */
#include "workspace/quest_tree_view.h"
#include "core/audio.h"
#include "core/editor_exception.h"
#include "core/quest.h"
#include "editor_kit/gui_tools.h"
#include "workspace/change_file_info_dialog.h"
#include "workspace/new_element_dialog.h"
#include "workspace/new_resource_element_dialog.h"
#include "workspace/quest_files_model.h"

#include <stylekit/qlementine_style.h>

#include <QAction>
#include <QContextMenuEvent>
#include <QDesktopServices>
#include <QFileInfo>
#include <QHeaderView>
#include <QInputDialog>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QRegularExpression>
#include <QUrl>

#include <exception>
#include <functional>

namespace VelmoraEditor {

namespace {

/** Sets a group of context menu entries apart from the entries before it. */
void add_separator_if_needed(QMenu& menu) {
  // Only a menu that already has entries gets a separator, so a menu never starts with one and
  // each builder can call this unconditionally.
  if (!menu.isEmpty()) {
    menu.addSeparator();
  }
}

/** Runs a user action; its failure is shown in an error box and goes no further. */
void run_guarded(const std::function<void()>& action) {
  // EditorException goes to its own dialog; any other std::exception is shown by its what() text.
  // Exceptions of other types are not caught here.
  try {
    action();
  } catch (const EditorException& ex) {
    GuiTools::show_dialog(ex);
  } catch (const std::exception& ex) {
    GuiTools::error_dialog(QString::fromUtf8(ex.what()));
  }
}

/**
 * \brief Records the author and licence of files and saves the resource list.
 *
 * When the list cannot be saved, the information that was there before comes
 * back, so that nothing shows as recorded that the file does not hold.
 * \throws EditorException when saving fails.
 */
void set_files_info(QuestDatabase& database, const QStringList& relative_paths,
                    const QuestDatabase::FileInfo& info) {
  // Old values are gathered in the same order as relative_paths, so on failure old_infos.at(i)
  // restores relative_paths.at(i).
  QList<QuestDatabase::FileInfo> old_infos;
  for (const QString& relative_path : relative_paths) {
    old_infos << database.get_file_info(relative_path);
    database.set_file_info(relative_path, info);
  }
  try {
    database.save();
  } catch (const EditorException&) {
    for (qsizetype i = 0; i < relative_paths.size(); ++i) {
      database.set_file_info(relative_paths.at(i), old_infos.at(i));
    }
    // Rethrows after restoring, so the enclosing run_guarded still shows the save error.
    throw;
  }
}

/**
 * \brief Changes the description of an element and saves the resource list.
 * \throws EditorException when the list refuses the description or cannot be
 * saved; the old description then stays.
 */
void set_description(QuestDatabase& database, ResourceType resource_type, const QString& element_id,
                     const QString& description) {
  // An unchanged description returns before set_description and save, so confirming the dialog
  // without edits writes nothing.
  const QString old_description = database.get_description(resource_type, element_id);
  if (description == old_description) {
    return;
  }
  // A false return from QuestDatabase::set_description is the only refusal path; the message tells
  // the user which characters it rejects.
  if (!database.set_description(resource_type, element_id, description)) {
    throw EditorException(
        QuestTreeView::tr("Invalid description for '%1': a description cannot contain quotes, backslashes or line breaks")
            .arg(element_id));
  }
  // A save that fails puts the stored description back itself.
  database.save();
}

QString get_resource_icon_name(const QuestDatabase& database, ResourceType resource_type) {
  // Builds a Qt resource path from the type's Lua name: a Lua name "x" gives
  // ":/images/symbolic_icon_resource_x.svg".
  return ":/images/symbolic_icon_resource_" + database.get_lua_name(resource_type) + ".svg";
}

/** The sprite data file beside an image: its ".png" ending replaced by ".dat". */
QString get_sprite_data_path_of_image(const QString& image_path) {
  // Works on a copy because QString::replace changes its object. The pattern is anchored and
  // case-sensitive, so "a.png.png" becomes "a.png.dat", while "a.PNG" and names without that
  // ending come back unchanged.
  QString path = image_path;
  return path.replace(QRegularExpression("\\.png$"), ".dat");
}

}  // namespace

QuestTreeView::QuestTreeView(QWidget* parent) :
  QTreeView(parent) {
  // Rows select whole and several at once, which delete and the author and license dialog rely on;
  // the rest only sets the view's look.
  setUniformRowHeights(true);
  setAutoScroll(false);
  setAlternatingRowColors(true);
  setSelectionBehavior(QAbstractItemView::SelectRows);
  setSelectionMode(QAbstractItemView::ExtendedSelection);
  header()->setSortIndicatorClearable(true);
  setFrameShadow(QFrame::Plain);

  // Each action is owned by the view and added to its actions(), which get_shortcut_action scans.
  // WidgetShortcut limits its key to when the tree has the focus.
  const auto make_action = [this](const QString& text, const QString& icon, const QKeySequence& shortcut,
                                  void (QuestTreeView::*slot)()) {
    auto* action = new QAction(text, this);
    if (!icon.isEmpty()) {
      action->setIcon(QIcon(icon));
    }
    action->setShortcut(shortcut);
    action->setShortcutContext(Qt::WidgetShortcut);
    connect(action, &QAction::triggered, this, slot);
    addAction(action);
    return action;
  };
  // Play and Open carry no icon or shortcut here; build_context_menu_play and
  // build_context_menu_open set their text and icon each time a menu opens.
  play_action = make_action(tr("Play"), QString(), QKeySequence(), &QuestTreeView::play_action_triggered);
  open_action = make_action(tr("Open"), QString(), QKeySequence(), &QuestTreeView::open_action_triggered);
  rename_action = make_action(tr("Rename..."), ":/images/icon_rename.svg", QKeySequence(tr("F2")),
                              &QuestTreeView::rename_action_triggered);
  delete_action = make_action(tr("Delete..."), ":/images/icon_delete.svg", QKeySequence(QKeySequence::Delete),
                              &QuestTreeView::delete_action_triggered);
  change_file_info_action = make_action(tr("Author and license..."), ":/images/icon_author.svg",
                                        QKeySequence(tr("F6")), &QuestTreeView::change_file_info_action_triggered);
}

// Replaces the model with one for the given quest, or with none when the quest doesn't exist.
// Sorting is off while the model is swapped and is enabled only after the new model, root and
// signals are in place.
void QuestTreeView::set_quest(Quest& quest) {
  QuestFilesModel* old_model = files_model;
  // Disconnects the old quest first, so a rename there no longer moves this view's selection.
  if (old_model != nullptr && old_model->get_quest() != nullptr) {
    disconnect(old_model->get_quest(), &Quest::file_renamed, this, &QuestTreeView::file_renamed);
  }
  setSortingEnabled(false);
  // The view drops the model before it is deleted, so it never holds indexes into a destroyed
  // model.
  setModel(nullptr);
  delete old_model;

  if (!quest.exists()) {
    return;
  }

  files_model = new QuestFilesModel(quest, this);
  setModel(files_model);
  // The root is the quest's own root index, so the tree hides what lies above it; only the first
  // top-level row is expanded.
  setRootIndex(files_model->get_quest_root_index());
  if (files_model->hasChildren(rootIndex())) {
    expand(files_model->index(0, 0, rootIndex()));
  }

  sortByColumn(0, Qt::AscendingOrder);
  setColumnWidth(0, 200);
  setColumnWidth(1, 100);

  connect(&quest, &Quest::file_renamed, this, &QuestTreeView::file_renamed);
  // Emits the single selected path, which is empty when zero or several rows are selected.
  connect(selectionModel(), &QItemSelectionModel::selectionChanged, this,
          [this]() { emit selected_path_changed(get_selected_path()); });
  // Rows of missing elements have no file to follow when the file system
  // reorders its rows: their selection is made again from the paths.
  connect(files_model, &QAbstractItemModel::layoutAboutToBeChanged, this,
          [this]() { paths_before_layout_change = get_selected_paths(); });
  // Both lists are sorted, because only the set of paths matters and selectedRows order may
  // differ. For example, before {b, a} and after {a} compare as [a, b] vs [a], so both are
  // selected again. The stored list is cleared so the next layout change starts fresh.
  connect(files_model, &QAbstractItemModel::layoutChanged, this, [this]() {
    QStringList paths_before = paths_before_layout_change;
    paths_before_layout_change.clear();
    QStringList paths_after = get_selected_paths();
    paths_before.sort();
    paths_after.sort();
    if (paths_after != paths_before) {
      set_selected_paths(paths_before);
    }
  });

  setSortingEnabled(true);
}

bool QuestTreeView::is_read_only() const {
  return read_only;
}

void QuestTreeView::set_read_only(bool read_only) {
  // Disabling rename and delete also stops their F2 and Delete shortcuts, since
  // get_shortcut_action skips disabled actions. The change-info slot checks read_only itself
  // instead.
  this->read_only = read_only;
  rename_action->setEnabled(!read_only);
  delete_action->setEnabled(!read_only);
}

bool QuestTreeView::is_opening_files_allowed() const {
  return opening_files_allowed;
}

void QuestTreeView::set_opening_files_allowed(bool opening_files_allowed) {
  // Play is tied to this flag as well as Open; build_context_menu_play later sets its enabled
  // state again from whether the file exists.
  this->opening_files_allowed = opening_files_allowed;
  open_action->setEnabled(opening_files_allowed);
  play_action->setEnabled(opening_files_allowed);
}

// Returns empty when there is no model or when not exactly one row is selected; callers treat
// empty as "nothing to act on".
QString QuestTreeView::get_selected_path() const {
  if (files_model == nullptr || selectionModel() == nullptr) {
    return QString();
  }
  const QModelIndexList rows = selectionModel()->selectedRows();
  if (rows.size() != 1) {
    return QString();
  }
  return files_model->get_file_path(rows.first());
}

QStringList QuestTreeView::get_selected_paths() const {
  QStringList paths;
  if (files_model == nullptr || selectionModel() == nullptr) {
    return paths;
  }
  const QModelIndexList rows = selectionModel()->selectedRows();
  for (const QModelIndex& index : rows) {
    paths << files_model->get_file_path(index);
  }
  return paths;
}

// An empty path clears the selection instead of selecting nothing through set_selected_paths.
void QuestTreeView::set_selected_path(const QString& path) {
  if (path.isEmpty()) {
    if (selectionModel() != nullptr) {
      selectionModel()->clearSelection();
    }
    return;
  }
  set_selected_paths(QStringList() << path);
}

// Replaces the selection with the given paths. A path without an index is retried after
// expand_to_path opens its folders, and paths still without one are skipped. Each found row's
// parent is expanded so the row is visible.
void QuestTreeView::set_selected_paths(const QStringList& paths) {
  if (files_model == nullptr || selectionModel() == nullptr) {
    return;
  }
  selectionModel()->clearSelection();

  QItemSelection selection;
  for (const QString& path : paths) {
    QModelIndex index = files_model->get_file_index(path);
    if (!index.isValid()) {
      expand_to_path(path);
      index = files_model->get_file_index(path);
    }
    if (!index.isValid()) {
      continue;
    }
    selection.select(index, index);
    expand(index.parent());
  }
  selectionModel()->select(selection, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
}

// Adds to the current selection without clearing it. Unlike set_selected_paths there is no
// expand_to_path retry, so a path without an index is ignored.
void QuestTreeView::add_selected_path(const QString& path) {
  if (files_model == nullptr || selectionModel() == nullptr) {
    return;
  }
  const QModelIndex index = files_model->get_file_index(path);
  if (!index.isValid()) {
    return;
  }
  selectionModel()->select(index, QItemSelectionModel::Select | QItemSelectionModel::Rows);
  expand(index.parent());
}

// Walks up through the path's folders while they still start with the data path, then expands from
// the top down as the recursion unwinds. For data path "/q/data" and "/q/data/maps/a.dat", it
// recurses on "/q/data/maps" and then "/q/data", and stops at "/q". The folder_path != path test
// stops a root such as "/", whose path() is itself.
void QuestTreeView::expand_to_path(const QString& path) {
  const Quest* quest = get_quest();
  if (quest == nullptr) {
    return;
  }
  const QString folder_path = QFileInfo(path).path();
  if (folder_path.startsWith(quest->get_data_path()) && folder_path != path) {
    expand_to_path(folder_path);
  }
  const QModelIndex index = files_model->get_file_index(path);
  if (index.isValid()) {
    expand(index.parent());
  }
}

// Runs on double-click. A single selected music or sound file that exists on disk is played; any
// other non-folder path is opened, and a folder does nothing.
void QuestTreeView::default_action_triggered() {
  Quest* quest = get_quest();
  if (quest == nullptr) {
    return;
  }
  const QString path = get_selected_path();
  if (path.isEmpty() || quest->is_dir(path)) {
    return;
  }
  ResourceType resource_type = ResourceType::MAP;
  QString element_id;
  if (quest->is_potential_resource_element(path, resource_type, element_id) &&
      (resource_type == ResourceType::MUSIC || resource_type == ResourceType::SOUND) && quest->exists(path)) {
    play_action_triggered();
  } else {
    open_action_triggered();
  }
}

// Chooses the resource type and prefilled id and description from the selected path, in one of
// three cases. A potential element not yet declared and not inside another element keeps its own
// id as the description. A non-image path that is a resource folder or inside one gets a folder id
// prefix. An image whose ".dat" sibling would be a sprite gets a sprite. Any other path returns
// without a dialog.
void QuestTreeView::new_element_action_triggered() {
  Quest* quest = get_quest();
  if (quest == nullptr || read_only) {
    return;
  }
  const QString path = get_selected_path();
  if (path.isEmpty()) {
    return;
  }

  run_guarded([&]() {
    QuestDatabase& database = quest->get_database();
    ResourceType resource_type = ResourceType::MAP;
    QString element_id;
    QString description;

    if (quest->is_potential_resource_element(path, resource_type, element_id)) {
      ResourceType parent_type = ResourceType::MAP;
      QString parent_id;
      if (database.exists(resource_type, element_id) ||
          quest->is_in_resource_element(path, parent_type, parent_id)) {
        // Already declared, or nested in another element: there is nothing to add. This return
        // leaves only the lambda, so run_guarded simply ends.
        return;
      }
      description = element_id;
    } else if (!quest->is_image(path) && (quest->is_resource_path(path, resource_type) ||
                                          quest->is_in_resource_path(path, resource_type))) {
      // The prefix is the path relative to the resource folder plus '/': with resource folder
      // "/q/data/maps" and selection "/q/data/maps/town", mid(size + 1) gives "town" and then
      // "town/". The resource folder itself gives an empty id.
      const QString resource_path = quest->get_resource_path(resource_type);
      if (path != resource_path) {
        element_id = path.mid(resource_path.size() + 1) + '/';
      }
    } else if (!quest->is_image(path)) {
      return;
    } else {
      const QString data_path = get_sprite_data_path_of_image(path);
      if (!quest->is_potential_resource_element(data_path, resource_type, element_id) ||
          resource_type != ResourceType::SPRITE) {
        return;
      }
      // The description is the data file name without ".dat": "hero.png" gives "hero.dat" and then
      // "hero".
      description = QFileInfo(data_path).fileName().remove(QRegularExpression("\\.dat$"));
    }

    NewResourceElementDialog dialog(resource_type, parentWidget());
    dialog.set_element_id(element_id);
    dialog.set_element_description(description);
    if (dialog.exec() != QDialog::Accepted) {
      return;
    }

    // The id is read back because the user may have changed the prefilled one.
    element_id = dialog.get_element_id();
    quest->create_resource_element(resource_type, element_id, dialog.get_element_description(),
                                   dialog.get_data_file_info(), dialog.get_script_file_info());
    // For the image case, the sprite data is filled from the image after the element has been
    // declared.
    if (quest->is_image(path)) {
      quest->create_sprite_from_image(path, element_id);
    }

    const QString element_path = quest->get_resource_element_path(resource_type, element_id);
    // Only opens and selects the element when its file exists after creation.
    if (quest->exists(element_path)) {
      set_selected_path(element_path);
      emit open_file_requested(*quest, element_path);
    }
  });
}

void QuestTreeView::new_directory_action_triggered() {
  // An empty extension makes create_new_file create a folder; "lua" creates a script and "glsl" a
  // shader code file.
  create_new_file(QString());
}

void QuestTreeView::new_script_action_triggered() {
  create_new_file("lua");
}

void QuestTreeView::new_shader_code_file_action_triggered() {
  create_new_file("glsl");
}

void QuestTreeView::play_action_triggered() {
  Quest* quest = get_quest();
  if (quest == nullptr) {
    return;
  }
  const QString path = get_selected_path();
  ResourceType resource_type = ResourceType::MAP;
  QString element_id;
  if (path.isEmpty() || !quest->is_potential_resource_element(path, resource_type, element_id)) {
    return;
  }
  // Music toggles: the same music already playing is stopped, otherwise it starts. Sounds always
  // play, and other resource types do nothing.
  run_guarded([&]() {
    if (resource_type == ResourceType::MUSIC) {
      if (Audio::is_playing_music(*quest, element_id)) {
        Audio::stop_music(*quest);
      } else {
        Audio::play_music(*quest, element_id);
      }
    } else if (resource_type == ResourceType::SOUND) {
      Audio::play_sound(*quest, element_id);
    }
  });
}

void QuestTreeView::open_action_triggered() {
  Quest* quest = get_quest();
  if (quest == nullptr || !opening_files_allowed) {
    return;
  }
  const QString path = get_selected_path();
  if (!path.isEmpty()) {
    emit open_file_requested(*quest, path);
  }
}

void QuestTreeView::open_map_script_action_triggered() {
  Quest* quest = get_quest();
  if (quest == nullptr || !opening_files_allowed) {
    return;
  }
  ResourceType resource_type = ResourceType::MAP;
  QString map_id;
  // Needs a declared map element (is_resource_element, not just a potential one); the script path
  // comes from the map id.
  if (quest->is_resource_element(get_selected_path(), resource_type, map_id) && resource_type == ResourceType::MAP) {
    emit open_file_requested(*quest, quest->get_map_script_path(map_id));
  }
}

void QuestTreeView::open_language_strings_action_triggered() {
  Quest* quest = get_quest();
  if (quest == nullptr || !opening_files_allowed) {
    return;
  }
  ResourceType resource_type = ResourceType::MAP;
  QString language_id;
  // Needs a declared language element; the strings file path comes from its id.
  if (quest->is_resource_element(get_selected_path(), resource_type, language_id) &&
      resource_type == ResourceType::LANGUAGE) {
    emit open_file_requested(*quest, quest->get_strings_path(language_id));
  }
}

void QuestTreeView::rename_action_triggered() {
  Quest* quest = get_quest();
  if (quest == nullptr || read_only) {
    return;
  }
  // The rename itself is left to the signal's receiver; when the quest then reports file_renamed,
  // the selection follows through file_renamed below.
  emit rename_file_requested(*quest, get_selected_path());
}

void QuestTreeView::file_renamed(const QString& old_path, const QString& new_path) {
  // Moves the selection only when the renamed path is still the single selected one; an empty old
  // path is ignored.
  if (!old_path.isEmpty() && get_selected_path() == old_path) {
    set_selected_path(new_path);
  }
}

void QuestTreeView::change_description_action_triggered() {
  Quest* quest = get_quest();
  if (quest == nullptr || read_only) {
    return;
  }
  ResourceType resource_type = ResourceType::MAP;
  QString element_id;
  if (!quest->is_resource_element(get_selected_path(), resource_type, element_id)) {
    return;
  }

  QuestDatabase& database = quest->get_database();
  bool ok = false;
  // The dialog is prefilled with the current description, and a cancelled dialog changes nothing.
  const QString description = QInputDialog::getText(
      this, tr("Change description"),
      tr("New description for %1 '%2':").arg(database.get_friendly_name_for_id(resource_type), element_id),
      QLineEdit::Normal, database.get_description(resource_type, element_id), &ok);
  if (!ok) {
    return;
  }
  run_guarded([&]() { set_description(database, resource_type, element_id, description); });
}

void QuestTreeView::change_file_info_action_triggered() {
  Quest* quest = get_quest();
  if (quest == nullptr || read_only) {
    return;
  }
  const QStringList paths = get_selected_paths();
  if (paths.isEmpty()) {
    return;
  }

  QuestDatabase& database = quest->get_database();
  // Multiple selection gets a count instead of a name, and the dialog is prefilled from the first
  // selected path that already has an author or a license.
  ChangeFileInfoDialog dialog(parentWidget());
  if (paths.size() == 1) {
    dialog.set_message(tr("File information for '%1'").arg(paths.first()));
  } else {
    dialog.set_message(tr("File information for %1 selected items").arg(paths.size()));
  }
  for (const QString& path : paths) {
    const QuestDatabase::FileInfo info = database.get_file_info(quest->get_path_relative_to_data_path(path));
    if (!info.author.isEmpty() || !info.license.isEmpty()) {
      dialog.set_file_info(info);
      break;
    }
  }
  if (dialog.exec() != QDialog::Accepted) {
    return;
  }

  QStringList relative_paths;
  // The data folder itself is left out, so a selection that includes it still records info for the
  // other paths only.
  for (const QString& path : paths) {
    if (!quest->is_data_path(path)) {
      relative_paths << quest->get_path_relative_to_data_path(path);
    }
  }
  run_guarded([&]() { set_files_info(database, relative_paths, dialog.get_file_info()); });
  viewport()->update();
}

void QuestTreeView::delete_action_triggered() {
  Quest* quest = get_quest();
  if (quest == nullptr || read_only) {
    return;
  }
  const QStringList paths = get_selected_paths();
  if (paths.isEmpty() || !can_delete_paths(paths)) {
    return;
  }

  GuiTools::MessageBoxRequest question;
  question.icon = QMessageBox::Question;
  question.parent = this;
  question.title = tr("Delete confirmation");
  question.text = paths.size() == 1 ? tr("Do you really want to delete '%1'?").arg(paths.first())
                                    : tr("Do you really want to delete these %1 items?").arg(paths.size());
  question.buttons = QMessageBox::Yes | QMessageBox::No;
  if (GuiTools::show_message_box(question) != QMessageBox::Yes) {
    return;
  }

  // What lies in a selected folder goes with that folder: deleting it again would fail.
  QStringList folder_prefixes;
  // The trailing '/' keeps "/q/data/map" from matching "/q/data/maps/x" as if it were inside it.
  for (const QString& path : paths) {
    if (QFileInfo(path).isDir()) {
      folder_prefixes << path + '/';
    }
  }
  const auto lies_in_selected_folder = [&folder_prefixes](const QString& path) {
    for (const QString& prefix : folder_prefixes) {
      if (path.startsWith(prefix)) {
        return true;
      }
    }
    return false;
  };

  run_guarded([&]() {
    // A declared element goes through delete_resource_element, a folder is removed recursively,
    // and anything else is deleted as a file. An exception stops the loop, so later paths are left
    // in place.
    for (const QString& path : paths) {
      if (lies_in_selected_folder(path)) {
        continue;
      }
      ResourceType resource_type = ResourceType::MAP;
      QString element_id;
      if (quest->is_resource_element(path, resource_type, element_id)) {
        quest->delete_resource_element(resource_type, element_id);
      } else if (QFileInfo(path).isDir()) {
        quest->delete_dir_recursive(path);
      } else {
        quest->delete_file(path);
      }
    }
  });
}

QAction* QuestTreeView::get_shortcut_action(const QKeyEvent& event) const {
  // Matches the key and modifiers as one sequence against each enabled action's shortcuts, exact
  // match only, so a read-only tree lets F2 and Delete fall through.
  const QKeySequence pressed(event.keyCombination());
  for (QAction* action : actions()) {
    if (!action->isEnabled()) {
      continue;
    }
    for (const QKeySequence& shortcut : action->shortcuts()) {
      if (shortcut.matches(pressed) == QKeySequence::ExactMatch) {
        return action;
      }
    }
  }
  return nullptr;
}

bool QuestTreeView::event(QEvent* event) {
  // While the tree has the focus its own shortcuts win over the window's
  // (F6 is also "Show quest files"): the key then comes as a key press.
  if (event->type() == QEvent::ShortcutOverride &&
      get_shortcut_action(*static_cast<QKeyEvent*>(event)) != nullptr) {
    event->accept();
    return true;
  }
  return QTreeView::event(event);
}

void QuestTreeView::keyPressEvent(QKeyEvent* event) {
  // Triggers the action by hand, because once ShortcutOverride was accepted Qt's shortcut system
  // no longer fires it.
  if (QAction* action = get_shortcut_action(*event)) {
    action->trigger();
    event->accept();
    return;
  }
  QTreeView::keyPressEvent(event);
}

void QuestTreeView::mouseDoubleClickEvent(QMouseEvent* event) {
  // Only a left double-click on column 0 of a row without children runs the default action; other
  // double-clicks keep QTreeView's expand and collapse behaviour.
  const QModelIndex index = indexAt(event->position().toPoint());
  if (files_model != nullptr && index.isValid() && index.column() == 0 && !files_model->hasChildren(index) &&
      event->button() == Qt::LeftButton) {
    default_action_triggered();
    return;
  }
  QTreeView::mouseDoubleClickEvent(event);
}

void QuestTreeView::contextMenuEvent(QContextMenuEvent* event) {
  const Quest* quest = get_quest();
  if (quest == nullptr || !quest->is_valid()) {
    return;
  }
  const QStringList paths = get_selected_paths();
  if (paths.isEmpty()) {
    return;
  }

  // The builders run in this order and each adds a separator only after earlier entries.
  // WA_DeleteOnClose frees the menu after popup(), which returns at once; an empty menu is deleted
  // here instead.
  auto* menu = new QMenu(this);
  menu->setAttribute(Qt::WA_DeleteOnClose);
  StyleKit::QlementineStyle::setAutoIconColor(menu, StyleKit::AutoIconColor::ForegroundColor);
  build_context_menu_play(*menu, paths);
  build_context_menu_open(*menu, paths);
  build_context_menu_new(*menu, paths);
  build_context_menu_rename(*menu, paths);
  build_context_menu_delete(*menu, paths);

  if (menu->isEmpty()) {
    delete menu;
    return;
  }
  menu->popup(event->globalPos() + QPoint(1, 1));
}

Quest* QuestTreeView::get_quest() const {
  return files_model != nullptr ? files_model->get_quest() : nullptr;
}

// Called only from contextMenuEvent, after the quest was checked, so quest is not null. It reuses
// play_action, labelled Stop when that music is already playing, and disables it when the file
// doesn't exist.
void QuestTreeView::build_context_menu_play(QMenu& menu, const QStringList& paths) {
  const Quest* quest = get_quest();
  ResourceType resource_type = ResourceType::MAP;
  QString element_id;
  if (paths.size() != 1 || !quest->is_potential_resource_element(paths.first(), resource_type, element_id)) {
    return;
  }

  if (resource_type == ResourceType::MUSIC && Audio::is_playing_music(*quest, element_id)) {
    play_action->setIcon(QIcon(":/images/icon_stop.svg"));
    play_action->setText(tr("Stop"));
  } else if (resource_type == ResourceType::MUSIC || resource_type == ResourceType::SOUND) {
    play_action->setIcon(QIcon(":/images/icon_start.svg"));
    play_action->setText(tr("Play"));
  } else {
    return;
  }
  play_action->setEnabled(quest->exists(paths.first()));
  menu.addAction(play_action);
}

// Text and icon are reset first because an earlier menu may have left "Open Dialogs" or "Open
// Properties" on the shared action. Maps also get Open Script, languages get Open Dialogs and Open
// Strings, and music, sound and font elements get no open entry.
void QuestTreeView::build_context_menu_open(QMenu& menu, const QStringList& paths) {
  if (paths.size() != 1 || !opening_files_allowed) {
    return;
  }
  add_separator_if_needed(menu);

  const Quest* quest = get_quest();
  const QuestDatabase& database = quest->get_database();
  const QString& path = paths.first();
  open_action->setText(tr("Open"));
  open_action->setIcon(QIcon());
  const auto add_open_action = [&](const QString& icon_name) {
    open_action->setIcon(QIcon(icon_name));
    menu.addAction(open_action);
  };

  ResourceType resource_type = ResourceType::MAP;
  QString element_id;
  if (quest->is_resource_element(path, resource_type, element_id)) {
    switch (resource_type) {
      case ResourceType::MAP: {
        add_open_action(get_resource_icon_name(database, resource_type));
        QAction* open_script_action = menu.addAction(QIcon(":/images/symbolic_icon_script.svg"), tr("Open Script"));
        connect(open_script_action, &QAction::triggered, this, &QuestTreeView::open_map_script_action_triggered);
        break;
      }

      case ResourceType::TILESET:
      case ResourceType::SPRITE:
      case ResourceType::ITEM:
      case ResourceType::ENEMY:
      case ResourceType::ENTITY:
      case ResourceType::SHADER:
        add_open_action(get_resource_icon_name(database, resource_type));
        break;

      case ResourceType::LANGUAGE: {
        open_action->setText(tr("Open Dialogs"));
        add_open_action(":/images/symbolic_icon_dialogs.svg");
        QAction* open_strings_action =
            menu.addAction(QIcon(":/images/symbolic_icon_strings.svg"), tr("Open Strings"));
        connect(open_strings_action, &QAction::triggered, this,
                &QuestTreeView::open_language_strings_action_triggered);
        menu.addSeparator();
        break;
      }

      case ResourceType::MUSIC:
      case ResourceType::SOUND:
      case ResourceType::FONT:
        break;
    }
  } else if (quest->is_image(path)) {
    add_open_action(":/images/symbolic_icon_image.svg");
  } else if (quest->is_script(path)) {
    add_open_action(":/images/symbolic_icon_script.svg");
  } else if (quest->is_shader_code_file(path)) {
    add_open_action(":/images/symbolic_icon_shader_code.svg");
  } else if (quest->is_data_path(path)) {
    open_action->setText(tr("Open Properties"));
    add_open_action(":/images/icon_tool.svg");
  }

  if (quest->is_dir(path)) {
    QAction* explore_action = menu.addAction(QIcon(":/images/icon_external_link.svg"), tr("Explore folder"));
    // The lambda keeps its own copy of path, because the paths list it refers to is gone by the
    // time the menu entry fires.
    connect(explore_action, &QAction::triggered, this,
            [path]() { QDesktopServices::openUrl(QUrl::fromLocalFile(path)); });
  }
}

// Offers, in order of priority: adding an undeclared potential element, creating an element in a
// resource folder, or a sprite from an image without a ".dat". Folders also get the folder and
// script entries, and shader folders the GLSL entry.
void QuestTreeView::build_context_menu_new(QMenu& menu, const QStringList& paths) {
  if (paths.size() != 1 || read_only) {
    return;
  }
  add_separator_if_needed(menu);

  const Quest* quest = get_quest();
  const QuestDatabase& database = quest->get_database();
  const QString& path = paths.first();
  const bool is_dir = QFileInfo(path).isDir();

  const auto add_folder_entries = [&]() {
    if (!is_dir) {
      return;
    }
    QAction* new_folder_action = menu.addAction(QIcon(":/images/icon_add_folder.svg"), tr("New folder..."));
    connect(new_folder_action, &QAction::triggered, this, &QuestTreeView::new_directory_action_triggered);
    QAction* new_script_action = menu.addAction(QIcon(":/images/symbolic_icon_script.svg"), tr("New script..."));
    connect(new_script_action, &QAction::triggered, this, &QuestTreeView::new_script_action_triggered);
  };
  const auto add_glsl_entry = [&](ResourceType resource_type) {
    if (resource_type != ResourceType::SHADER || !is_dir) {
      return;
    }
    QAction* new_glsl_action =
        menu.addAction(QIcon(":/images/symbolic_icon_shader_code.svg"), tr("New GLSL file..."));
    connect(new_glsl_action, &QAction::triggered, this, &QuestTreeView::new_shader_code_file_action_triggered);
  };

  ResourceType resource_type = ResourceType::MAP;
  QString element_id;
  ResourceType parent_type = ResourceType::MAP;
  QString parent_id;
  if (quest->is_potential_resource_element(path, resource_type, element_id)) {
    if (database.exists(resource_type, element_id) || quest->is_in_resource_element(path, parent_type, parent_id)) {
      return;
    }
    QAction* add_action = menu.addAction(QIcon(get_resource_icon_name(database, resource_type)),
                                         tr("Add to quest as %1...").arg(database.get_friendly_name(resource_type)));
    connect(add_action, &QAction::triggered, this, &QuestTreeView::new_element_action_triggered);
    add_glsl_entry(resource_type);
    menu.addSeparator();
    add_folder_entries();
    return;
  }

  // Only a folder that is a resource folder or inside one gets the create entry; resource_type is
  // the one those checks report.
  if (is_dir && (quest->is_resource_path(path, resource_type) || quest->is_in_resource_path(path, resource_type))) {
    QAction* create_action = menu.addAction(QIcon(get_resource_icon_name(database, resource_type)),
                                            database.get_create_friendly_name(resource_type));
    connect(create_action, &QAction::triggered, this, &QuestTreeView::new_element_action_triggered);
    add_glsl_entry(resource_type);
    menu.addSeparator();
    add_folder_entries();
    return;
  }

  if (quest->is_image(path)) {
    const QString data_path = get_sprite_data_path_of_image(path);
    // The sprite entry appears only when the ".dat" beside the image is a sprite path that doesn't
    // exist yet.
    if (quest->is_potential_resource_element(data_path, resource_type, element_id) &&
        resource_type == ResourceType::SPRITE && !quest->exists(data_path)) {
      QAction* new_sprite_action =
          menu.addAction(QIcon(":/images/symbolic_icon_resource_sprite.svg"), tr("New sprite from image..."));
      connect(new_sprite_action, &QAction::triggered, this, &QuestTreeView::new_element_action_triggered);
      menu.addSeparator();
      return;
    }
  }

  add_folder_entries();
}

// Rename and change description need a single path that is neither a resource folder nor the data
// folder. File info is offered for any multiple selection, since its slot drops the data folder
// itself, or for a single path other than the data folder.
void QuestTreeView::build_context_menu_rename(QMenu& menu, const QStringList& paths) {
  if (paths.isEmpty() || read_only) {
    return;
  }
  add_separator_if_needed(menu);

  const Quest* quest = get_quest();
  const QString& path = paths.first();
  ResourceType resource_type = ResourceType::MAP;
  QString element_id;
  if (paths.size() == 1 && !quest->is_resource_path(path, resource_type) && !quest->is_data_path(path)) {
    menu.addAction(rename_action);
    if (quest->is_resource_element(path, resource_type, element_id)) {
      QAction* change_description_action =
          menu.addAction(QIcon(":/images/icon_edit.svg"), tr("Change description..."));
      connect(change_description_action, &QAction::triggered, this,
              &QuestTreeView::change_description_action_triggered);
    }
  }
  if (paths.size() > 1 || !quest->is_data_path(path)) {
    menu.addAction(change_file_info_action);
  }
}

void QuestTreeView::build_context_menu_delete(QMenu& menu, const QStringList& paths) {
  if (read_only || !can_delete_paths(paths)) {
    return;
  }
  add_separator_if_needed(menu);
  menu.addAction(delete_action);
}

// One data folder or resource folder anywhere in the list blocks deleting the whole selection.
bool QuestTreeView::can_delete_paths(const QStringList& paths) const {
  if (read_only) {
    return false;
  }
  const Quest* quest = get_quest();
  if (quest == nullptr) {
    return false;
  }
  for (const QString& path : paths) {
    ResourceType resource_type = ResourceType::MAP;
    if (quest->is_data_path(path) || quest->is_resource_path(path, resource_type)) {
      return false;
    }
  }
  return true;
}

// Creates a folder, script or shader file inside the single selected path. The extension is added
// only when the typed name has no dot: "enemy_ai" with "lua" gives "enemy_ai.lua", and "a.txt"
// stays as typed. Names are checked before anything is created.
void QuestTreeView::create_new_file(const QString& extension) {
  Quest* quest = get_quest();
  if (quest == nullptr || read_only) {
    return;
  }
  const QString folder_path = get_selected_path();
  if (folder_path.isEmpty()) {
    return;
  }

  NewElementDialog dialog(extension, parentWidget());
  if (dialog.exec() != QDialog::Accepted) {
    return;
  }

  run_guarded([&]() {
    QString name = dialog.get_element_id();
    if (!extension.isEmpty() && !name.contains('.')) {
      name += '.' + extension;
    }
    Quest::check_valid_file_name(name);

    const QString path = folder_path + '/' + name;
    if (extension == "glsl") {
      quest->create_shader_code_file(path);
    } else if (!extension.isEmpty()) {
      quest->create_script(path);
    } else {
      // A folder is created from its parent and name, while files take the full path.
      quest->create_dir(folder_path, name);
    }

    // The author and license from the dialog are recorded for the new item; a failed save throws
    // into run_guarded and skips the selection and open below.
    set_files_info(quest->get_database(), QStringList() << quest->get_path_relative_to_data_path(path),
                   dialog.get_file_info());

    set_selected_path(path);
    // Only new files are opened; a new folder is just selected.
    if (!extension.isEmpty()) {
      emit open_file_requested(*quest, path);
    }
  });
}

}  // namespace VelmoraEditor
