/*
 * Manages the central tab widget of editors. Opening requests go from open_file_requested, through
 * the per-kind methods, to open_editor, which maps a path to an editor kind, reuses the tab
 * already showing the file, or builds an editor through the factory table and inserts it. The
 * editors map, keyed by file path, owns every editor, while the tab widget only shows them:
 * removing a tab never deletes its page, so remove_editor must also erase the map entry. Each
 * editor's undo stack joins the shared undo group on insertion and leaves it before removal, and
 * focus and tab changes choose the active stack. Clean-state signals of the stacks and successful
 * saves drive the "*" marks on tab titles.
 */
#include "shell/editor_tabs.h"

#include "core/editor_exception.h"
#include "core/editor_settings.h"
#include "core/quest.h"
#include "editor_kit/editor.h"
#include "editor_kit/gui_tools.h"
#include "shell/editor_registry.h"

#include <stylekit/qlementine_style.h>

#include <QApplication>
#include <QFileInfo>
#include <QKeyEvent>
#include <QMenu>
#include <QProcess>
#include <QTabBar>
#include <QUndoGroup>
#include <QUndoStack>

#include <exception>
#include <vector>

namespace VelmoraEditor {

namespace {

/** Replaces "%f" and "%p" in one left-to-right pass, so that a path holding "%p" stays as it is. */
QString expand_placeholders(const QString& argument, const QString& file_path, const QString& quest_path) {
  QString result;
  result.reserve(argument.size());
  // With file "/q/data/a.lua", "%f:1" gives "/q/data/a.lua:1"; a '%' before any other character,
  // or at the end, is copied as it is, so "%%f" gives "%" followed by the file path.
  for (int i = 0; i < argument.size(); ++i) {
    if (argument[i] == '%' && i + 1 < argument.size()) {
      const QChar next = argument[i + 1];
      if (next == 'f') {
        result += file_path;
        ++i;
        continue;
      }
      if (next == 'p') {
        result += quest_path;
        ++i;
        continue;
      }
    }
    result += argument[i];
  }
  return result;
}

}  // namespace

EditorTabs::EditorTabs(QWidget* parent) :
  QTabWidget(parent),
  undo_group(new QUndoGroup(this)) {
  QTabBar* tab_bar = new QTabBar(this);
  tab_bar->setTabsClosable(true);
  tab_bar->setContextMenuPolicy(Qt::CustomContextMenu);
  setTabBar(tab_bar);
  setMovable(true);
  setFocusPolicy(Qt::StrongFocus);

  connect(tab_bar, &QTabBar::tabCloseRequested, this, &EditorTabs::close_file_requested);
  connect(tab_bar, &QTabBar::currentChanged, this, &EditorTabs::current_editor_changed);
  connect(tab_bar, &QTabBar::customContextMenuRequested, this, &EditorTabs::show_tabbar_context_menu);
  // Focus moving between widgets, for instance into an inner editor of the current tab, can change
  // which undo stack must be active.
  connect(qApp, &QApplication::focusChanged, this, &EditorTabs::update_active_undo_stack);

  // Factories are installed last; a kind without one later reports a missing editor when opened.
  EditorRegistry::install_editors(*this);
}

EditorTabs::~EditorTabs() {
  disconnect(qApp, &QApplication::focusChanged, this, &EditorTabs::update_active_undo_stack);
  // Removing the tabs must not run the reaction to a change of the current tab.
  disconnect(tabBar(), &QTabBar::currentChanged, this, &EditorTabs::current_editor_changed);
  // Tabs go from the last, so each removal leaves the other indexes alone; clearing the map
  // afterwards deletes the editors.
  while (count() > 0) {
    removeTab(count() - 1);
  }
  editors.clear();
}

void EditorTabs::set_editor_factory(EditorKind kind, const EditorFactory& factory) {
  // An empty function removes the kind, so opening that kind then shows the missing-editor box.
  if (factory) {
    factories.insert(kind, factory);
  } else {
    factories.remove(kind);
  }
}

bool EditorTabs::has_editor_factory(EditorKind kind) const {
  return factories.contains(kind);
}

QString EditorTabs::get_editor_kind_name(EditorKind kind) {
  switch (kind) {
    case EditorKind::MAP:
      return tr("map");
    case EditorKind::TILESET:
      return tr("tileset");
    case EditorKind::SPRITE:
      return tr("sprite");
    case EditorKind::DIALOGS:
      return tr("dialogs");
    case EditorKind::STRINGS:
      return tr("strings");
    case EditorKind::TEXT:
      return tr("text");
    case EditorKind::SHADER:
      return tr("shader");
    case EditorKind::IMAGE:
      return tr("image");
    case EditorKind::QUEST_PROPERTIES:
      return tr("quest properties");
  }
  // Reached only for a value outside the enumeration.
  return QString();
}

QUndoGroup* EditorTabs::get_undo_group() {
  return undo_group;
}

void EditorTabs::undo() {
  // Committing first turns the edit still being typed into a command of the stack, so that undo
  // takes back that edit and not the one before it.
  if (Editor* editor = get_editor()) {
    editor->commit_pending_edit();
  }
  undo_group->undo();
}

void EditorTabs::redo() {
  if (Editor* editor = get_editor()) {
    editor->commit_pending_edit();
  }
  undo_group->redo();
}

void EditorTabs::update_active_undo_stack() {
  Editor* editor = get_editor();
  if (editor == nullptr) {
    // With no editor tab the group has no active stack, so its undo and redo do nothing.
    undo_group->setActiveStack(nullptr);
    return;
  }
  // The innermost editor that holds the focus, when it is inside the tab.
  Editor* focused_editor = editor;
  // Walking up from the focus, the first editor met decides and it wins only when it sits inside
  // the current tab; reaching the tab's editor or the top ends the walk and leaves the tab's own
  // stack.
  for (QWidget* widget = QApplication::focusWidget(); widget != nullptr && widget != editor;
       widget = widget->parentWidget()) {
    if (auto* inner_editor = qobject_cast<Editor*>(widget)) {
      if (editor->isAncestorOf(inner_editor)) {
        focused_editor = inner_editor;
      }
      break;
    }
  }
  QUndoStack* undo_stack = &focused_editor->get_undo_stack();
  if (!undo_group->stacks().contains(undo_stack)) {
    // An inner editor's stack leaves the group when that editor is destroyed.
    undo_group->addStack(undo_stack);
  }
  undo_group->setActiveStack(undo_stack);
}

Editor* EditorTabs::get_editor(int index) {
  if (index < 0 || index >= count()) {
    return nullptr;
  }
  // Null also for a tab whose page is not an editor.
  return qobject_cast<Editor*>(widget(index));
}

Editor* EditorTabs::get_editor() {
  return get_editor(currentIndex());
}

int EditorTabs::find_editor(const QString& path) {
  const auto it = editors.find(path);
  if (it == editors.end()) {
    return -1;
  }
  // An editor present in the map but no longer in a tab gives -1, as indexOf does.
  return indexOf(it->second.get());
}

void EditorTabs::show_editor(const QString& path) {
  const int index = find_editor(path);
  if (index != -1) {
    setCurrentIndex(index);
  }
}

QString EditorTabs::get_last_closed_file() const {
  return last_closed_file;
}

void EditorTabs::reopen_last_closed_editor(Quest& quest) {
  if (last_closed_file.isEmpty()) {
    return;
  }
  const QString path = last_closed_file;
  // Cleared before opening, so a second call with no close in between does nothing.
  last_closed_file.clear();
  open_file_requested(quest, path);
}

bool EditorTabs::confirm_before_closing() {
  for (int i = 0; i < count(); ++i) {
    Editor* editor = get_editor(i);
    // Stops at the first editor whose user refuses; the later ones are not asked.
    if (editor != nullptr && !editor->confirm_before_closing()) {
      return false;
    }
  }
  return true;
}

void EditorTabs::close_without_confirmation() {
  // Backwards, so removing a tab does not shift the ones still to remove.
  for (int i = count() - 1; i >= 0; --i) {
    remove_editor(i);
  }
}

bool EditorTabs::has_unsaved_files() {
  return has_unsaved_files_other_than(QSet<QString>());
}

bool EditorTabs::has_unsaved_files_other_than(const QSet<QString>& paths) {
  for (int i = 0; i < count(); ++i) {
    Editor* editor = get_editor(i);
    // A file whose path is in the set never counts, modified or not.
    if (editor != nullptr && !paths.contains(editor->get_file_path()) && editor->has_unsaved_changes()) {
      return true;
    }
  }
  return false;
}

void EditorTabs::reload_settings() {
  for (int i = 0; i < count(); ++i) {
    if (Editor* editor = get_editor(i)) {
      editor->reload_settings();
    }
  }
}

void EditorTabs::save_open_files_list() {
  QStringList paths;
  for (int i = 0; i < count(); ++i) {
    if (Editor* editor = get_editor(i)) {
      // Kept in tab order; the current file is stored apart so that the next start can make it
      // current again.
      paths << editor->get_file_path();
    }
  }
  Editor* current = get_editor();
  EditorSettings settings;
  settings.set_value(EditorSettings::last_files, paths);
  settings.set_value(EditorSettings::last_file, current != nullptr ? current->get_file_path() : QString());
}

void EditorTabs::open_file_requested(Quest& quest, const QString& path) {
  if (path.isEmpty()) {
    return;
  }

  // The canonical path is empty for a file that does not exist, which ends the request here;
  // resolving links and dots lets the root check see the real location.
  const QString canonical_path = QFileInfo(path).canonicalFilePath();
  if (canonical_path.isEmpty() || !quest.is_in_root_path(canonical_path)) {
    return;
  }

  // Filled in by is_resource_element when the path matches.
  ResourceType resource_type = ResourceType::MAP;
  QString element_id;
  // The order of the tests matters: a file that is a resource element, such as an item's script,
  // opens through its resource before the more general script test below can catch it.
  if (quest.is_resource_element(canonical_path, resource_type, element_id)) {
    open_resource(quest, resource_type, element_id);
  } else if (quest.is_dialogs_file(canonical_path, element_id)) {
    open_dialogs_editor(quest, element_id);
  } else if (quest.is_strings_file(canonical_path, element_id)) {
    open_strings_editor(quest, element_id);
  } else if (quest.is_image(canonical_path)) {
    open_image_editor(quest, canonical_path);
  } else if (quest.is_script(canonical_path) || quest.is_shader_code_file(canonical_path)) {
    open_text_editor(quest, canonical_path);
  } else if (quest.is_properties_path(canonical_path) || quest.is_data_path(canonical_path)) {
    // Any other file opens nothing.
    open_quest_properties_editor(quest);
  }
}

void EditorTabs::open_resource(Quest& quest, ResourceType resource_type, const QString& element_id) {
  switch (resource_type) {
    case ResourceType::MAP:
      open_map_editor(quest, quest.get_map_data_file_path(element_id));
      break;
    case ResourceType::TILESET:
      open_tileset_editor(quest, quest.get_tileset_data_file_path(element_id));
      break;
    case ResourceType::SPRITE:
      open_sprite_editor(quest, quest.get_sprite_path(element_id));
      break;
    case ResourceType::ITEM:
      open_text_editor(quest, quest.get_item_script_path(element_id));
      break;
    case ResourceType::ENEMY:
      open_text_editor(quest, quest.get_enemy_script_path(element_id));
      break;
    case ResourceType::ENTITY:
      open_text_editor(quest, quest.get_entity_script_path(element_id));
      break;
    case ResourceType::LANGUAGE:
      open_dialogs_editor(quest, element_id);
      break;
    case ResourceType::SHADER:
      open_shader_editor(quest, quest.get_shader_data_file_path(element_id));
      break;
    case ResourceType::MUSIC:
    case ResourceType::SOUND:
    case ResourceType::FONT:
      // Musics and sounds play from the quest tree; fonts have no editor.
      break;
  }
}

void EditorTabs::open_map_editor(Quest& quest, const QString& path) {
  open_editor(EditorKind::MAP, quest, path, path);
}

void EditorTabs::open_tileset_editor(Quest& quest, const QString& path) {
  open_editor(EditorKind::TILESET, quest, path, path);
}

void EditorTabs::open_sprite_editor(Quest& quest, const QString& path) {
  open_editor(EditorKind::SPRITE, quest, path, path);
}

void EditorTabs::open_text_editor(Quest& quest, const QString& path) {
  // Checked here too, since the external editor would start before open_editor's own check.
  if (!quest.is_in_root_path(path)) {
    return;
  }
  // A configured external editor that starts takes the file instead of a tab; when it fails to
  // start, the file opens in the built-in editor.
  if (open_in_external_editor(quest, path)) {
    return;
  }
  open_editor(EditorKind::TEXT, quest, path, path);
}

void EditorTabs::open_shader_editor(Quest& quest, const QString& path) {
  open_editor(EditorKind::SHADER, quest, path, path);
}

void EditorTabs::open_image_editor(Quest& quest, const QString& path) {
  open_editor(EditorKind::IMAGE, quest, path, path);
}

void EditorTabs::open_dialogs_editor(Quest& quest, const QString& language_id) {
  // Dialogs and strings tabs are keyed by the file path but built from the language id.
  open_editor(EditorKind::DIALOGS, quest, quest.get_dialogs_path(language_id), language_id);
}

void EditorTabs::open_strings_editor(Quest& quest, const QString& language_id) {
  open_editor(EditorKind::STRINGS, quest, quest.get_strings_path(language_id), language_id);
}

void EditorTabs::open_quest_properties_editor(Quest& quest) {
  // The quest properties tab is keyed by the properties file path, and its editor gets no
  // argument.
  open_editor(EditorKind::QUEST_PROPERTIES, quest, quest.get_properties_path(), QString());
}

void EditorTabs::open_editor(EditorKind kind, Quest& quest, const QString& file_path, const QString& argument) {
  // Every other kind must have its file under the quest root; when it does not, nothing opens and
  // nothing is shown.
  if (kind != EditorKind::QUEST_PROPERTIES && !quest.is_in_root_path(file_path)) {
    return;
  }

  const int existing_index = find_editor(file_path);
  // An open file only gets its tab made current, so a path never has two tabs.
  if (existing_index != -1) {
    setCurrentIndex(existing_index);
    return;
  }

  const auto factory = factories.constFind(kind);
  if (factory == factories.constEnd()) {
    GuiTools::error_dialog(tr("Cannot open '%1': this version of the editor has no %2 editor.")
                               .arg(file_path, get_editor_kind_name(kind)));
    return;
  }

  std::unique_ptr<Editor> editor;
  try {
    // Any error of the factory ends with an error box and no tab: an EditorException shows its own
    // dialog, any other standard exception its what() text.
    editor = factory.value()(quest, argument);
  } catch (const EditorException& ex) {
    GuiTools::show_dialog(ex);
    return;
  } catch (const std::exception& ex) {
    // Opening is a slot: nothing may leave it.
    GuiTools::error_dialog(tr("Cannot open '%1':\n%2").arg(file_path, QString::fromUtf8(ex.what())));
    return;
  }
  if (editor == nullptr) {
    return;
  }

  // New tabs go at the end and become current, which runs current_editor_changed.
  insert_editor(std::move(editor), count());
  setCurrentIndex(count() - 1);
}

bool EditorTabs::make_external_editor_command(const QString& command, const QString& file_path,
                                               const QString& quest_path, QString& program,
                                               QStringList& arguments) {
  QStringList parts = QProcess::splitCommand(command);
  // A blank command gives no parts; both outputs are cleared so the caller never reads stale
  // values.
  if (parts.isEmpty() || parts.first().isEmpty()) {
    program.clear();
    arguments.clear();
    return false;
  }
  program = expand_placeholders(parts.takeFirst(), file_path, quest_path);
  arguments.clear();
  for (const QString& part : parts) {
    arguments << expand_placeholders(part, file_path, quest_path);
  }
  return true;
}

bool EditorTabs::open_in_external_editor(Quest& quest, const QString& path) {
  const EditorSettings settings;
  // When disabled in the settings, the built-in editor is used.
  if (!settings.get_value_bool(EditorSettings::external_text_editor_enabled)) {
    return false;
  }

  QString program;
  QStringList arguments;
  if (!make_external_editor_command(settings.get_value_string(EditorSettings::external_text_editor_cmd), path,
                                    quest.get_root_path(), program, arguments)) {
    return false;
  }
  // startDetached reports whether the program started; false lets the caller open a tab instead.
  return QProcess::startDetached(program, arguments);
}

void EditorTabs::insert_editor(std::unique_ptr<Editor> editor, int index) {
  Editor* raw_editor = editor.get();
  const QString path = raw_editor->get_file_path();
  QUndoStack* undo_stack = &raw_editor->get_undo_stack();

  undo_group->addStack(undo_stack);
  const int tab_index = insertTab(index, raw_editor, raw_editor->get_icon(), raw_editor->get_title());
  setTabToolTip(tab_index, path);

  // Clean-state changes of every tab reach the same slot, which finds the tab by the stack that
  // sent the signal.
  connect(undo_stack, &QUndoStack::cleanChanged, this, &EditorTabs::current_editor_modification_state_changed);

  connect(raw_editor, &Editor::can_cut_changed, this, &EditorTabs::can_cut_changed);
  connect(raw_editor, &Editor::can_copy_changed, this, &EditorTabs::can_copy_changed);
  connect(raw_editor, &Editor::can_paste_changed, this, &EditorTabs::can_paste_changed);
  connect(raw_editor, &Editor::can_group_ungroup_changed, this, &EditorTabs::can_group_ungroup_changed);
  connect(raw_editor, &Editor::clear_console, this, &EditorTabs::clear_console);
  connect(raw_editor, &Editor::log_message_to_console, this, &EditorTabs::log_message_to_console);
  // Files an editor asks for come back through the same opening path, so they get the same checks
  // and tab reuse.
  connect(raw_editor, &Editor::open_file_requested, this, &EditorTabs::open_file_requested);
  connect(raw_editor, &Editor::refactoring_requested, this, &EditorTabs::refactoring_requested);
  connect(raw_editor, &Editor::run_map_requested, this, &EditorTabs::run_map_requested);

  if (editors.find(path) != editors.end()) {
    // The opening steps never get here; deleting the editor also removes its tab.
    undo_group->removeStack(undo_stack);
    editor.reset();
    return;
  }
  // From here the map owns the editor; the tab only shows it.
  editors.emplace(path, std::move(editor));
}

void EditorTabs::remove_editor(int index) {
  Editor* editor = get_editor(index);
  if (editor == nullptr) {
    // A page that is not an editor has no stack or map entry, only its tab.
    removeTab(index);
    return;
  }

  // The editor is told first, while its stack is still in the group and its tab still shown.
  editor->about_to_be_closed();
  undo_group->removeStack(&editor->get_undo_stack());
  removeTab(index);

  // Erasing the entry deletes the editor; the map is keyed by path but searched by pointer, since
  // the pointer is what this method holds.
  for (auto it = editors.begin(); it != editors.end(); ++it) {
    if (it->second.get() == editor) {
      editors.erase(it);
      break;
    }
  }
}

void EditorTabs::current_editor_modification_state_changed(bool clean) {
  // Tabs move: find the tab of the stack that spoke when it speaks.
  const QUndoStack* undo_stack = qobject_cast<QUndoStack*>(sender());
  for (int i = 0; i < count(); ++i) {
    Editor* editor = get_editor(i);
    if (editor != nullptr && &editor->get_undo_stack() == undo_stack) {
      modification_state_changed(i, clean);
      return;
    }
  }
}

void EditorTabs::modification_state_changed(int index, bool clean) {
  Editor* editor = get_editor(index);
  if (editor == nullptr) {
    return;
  }
  // An editor may keep changes beside its undo stack (the texts of the shader editor's files).
  const bool modified = !clean || editor->has_unsaved_changes();
  // A title "house" with a dirty stack, or with unsaved text kept outside its stack, shows
  // "house*".
  setTabText(index, modified ? editor->get_title() + "*" : editor->get_title());
}

void EditorTabs::current_editor_changed(int /* index */) {
  Editor* editor = get_editor();
  update_active_undo_stack();
  if (editor != nullptr) {
    emit can_cut_changed(editor->can_cut());
    emit can_copy_changed(editor->can_copy());
    emit can_paste_changed(editor->can_paste());
    emit can_group_ungroup_changed();
    // Focusing the new editor also fires focusChanged, which runs update_active_undo_stack again
    // for the widget that now has the focus.
    editor->setFocus();
  } else {
    // With no current editor, the edit actions are all turned off.
    emit can_cut_changed(false);
    emit can_copy_changed(false);
    emit can_paste_changed(false);
    emit can_group_ungroup_changed();
  }
}

bool EditorTabs::save_file_requested(int index) {
  Editor* editor = get_editor(index);
  if (editor == nullptr) {
    return false;
  }
  // A failed or refused save leaves the title as it is.
  if (!editor->try_save()) {
    return false;
  }
  // The star is removed here, without waiting for a stack signal.
  modification_state_changed(index, true);
  return true;
}

bool EditorTabs::save_all_files_requested() {
  for (int i = 0; i < count(); ++i) {
    // Saving stops at the first failure; the tabs after it stay unsaved.
    if (!save_file_requested(i)) {
      return false;
    }
  }
  return true;
}

bool EditorTabs::close_file_requested(int index) {
  Editor* editor = get_editor(index);
  if (editor == nullptr) {
    return false;
  }
  if (!editor->confirm_before_closing()) {
    return false;
  }
  // Remembered only once the user agreed to close, for reopen_last_closed_editor.
  last_closed_file = editor->get_file_path();
  remove_editor(index);
  return true;
}

void EditorTabs::close_all_files_requested() {
  if (!confirm_before_closing()) {
    return;
  }
  close_without_confirmation();
}

void EditorTabs::reload_file_requested(int index) {
  const int current_index = currentIndex();
  Editor* editor = get_editor(index);
  if (editor == nullptr) {
    return;
  }

  // The quest and path are taken before closing, because closing deletes the editor.
  Quest& quest = editor->get_quest();
  const QString path = editor->get_file_path();
  if (!close_file_requested(index)) {
    return;
  }

  const int count_before = count();
  open_file_requested(quest, path);
  // An unchanged count means the file did not open again, for instance because it no longer
  // exists, and then the tab is gone.
  if (count() == count_before) {
    return;
  }

  // Move the new tab from the end back to where the old one was.
  tabBar()->moveTab(count() - 1, index);
  setCurrentIndex(current_index);
}

void EditorTabs::file_renamed(const QString& old_path, const QString& /* new_path */) {
  // A file of a renamed folder goes the way of a single renamed file.
  close_files_under(old_path);
}

void EditorTabs::file_deleted(const QString& path) {
  close_files_under(path);
}

void EditorTabs::close_files_under(const QString& path) {
  Editor* current = get_editor();
  // The current editor is needed only to reach the quest; without one nothing is closed.
  if (current == nullptr || path.isEmpty()) {
    return;
  }

  Quest& quest = current->get_quest();
  ResourceType resource_type = ResourceType::MAP;
  QString element_id;
  // A path naming a language also closes that language's strings and dialogs tabs.
  if (quest.is_potential_resource_element(path, resource_type, element_id) &&
      resource_type == ResourceType::LANGUAGE) {
    for (const QString& language_file : { quest.get_strings_path(element_id), quest.get_dialogs_path(element_id) }) {
      const int index = find_editor(language_file);
      if (index != -1) {
        remove_editor(index);
      }
    }
  }

  const int index = find_editor(path);
  if (index != -1) {
    remove_editor(index);
  }

  // Files under a renamed or deleted folder.
  const QString prefix = path.endsWith('/') ? path : path + '/';
  std::vector<QString> paths_under;
  // The map is sorted by path, so every path under the prefix follows lower_bound in one run; they
  // are gathered first because remove_editor erases map entries, which would break this iteration.
  for (auto it = editors.lower_bound(prefix); it != editors.end() && it->first.startsWith(prefix); ++it) {
    paths_under.push_back(it->first);
  }
  for (const QString& path_under : paths_under) {
    const int index_under = find_editor(path_under);
    if (index_under != -1) {
      remove_editor(index_under);
    }
  }
}

void EditorTabs::keyPressEvent(QKeyEvent* event) {
  // Tab switching needs at least two tabs; otherwise the key goes to the base class.
  if (count() >= 2 && (event->modifiers() & Qt::ControlModifier)) {
    const bool shift = event->modifiers() & Qt::ShiftModifier;
    const int key = event->key();
    int step = 0;
    if (key == Qt::Key_PageDown || (key == Qt::Key_Tab && !shift)) {
      step = 1;
    } else if (key == Qt::Key_PageUp || key == Qt::Key_Backtab || (key == Qt::Key_Tab && shift)) {
      step = -1;
    }
    if (step != 0) {
      // Wraps both ways: with three tabs, step -1 from index 0 gives (0 - 1 + 3) % 3 = 2.
      setCurrentIndex((currentIndex() + step + count()) % count());
      event->accept();
      return;
    }
  }
  QTabWidget::keyPressEvent(event);
}

void EditorTabs::show_tabbar_context_menu(const QPoint& mouse_position) {
  const int index = tabBar()->tabAt(mouse_position);
  // A click outside every tab opens no menu.
  if (index == -1) {
    return;
  }

  QMenu menu;
  StyleKit::QlementineStyle::setAutoIconColor(&menu, StyleKit::AutoIconColor::TextColor);
  QAction* close_action = menu.addAction(QIcon(":/images/icon_close_tab.svg"), tr("Close"));
  // The lambda keeps the index of the tab under the mouse when the menu opened; exec blocks until
  // the menu closes.
  connect(close_action, &QAction::triggered, this, [this, index]() { close_file_requested(index); });
  QAction* close_all_action = menu.addAction(QIcon(":/images/icon_close_all_tabs.svg"), "Close All");
  close_all_action->setShortcut(QKeySequence("Ctrl+Shift+W"));
  connect(close_all_action, &QAction::triggered, this, &EditorTabs::close_all_files_requested);
  menu.exec(tabBar()->mapToGlobal(mouse_position));
}

}  // namespace VelmoraEditor
