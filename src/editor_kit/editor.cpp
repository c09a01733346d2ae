#include "editor_kit/editor.h"
#include "core/editor_exception.h"
#include "core/quest.h"
#include "editor_kit/gui_tools.h"
#include "editor_kit/plain_text_edit.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QLineEdit>
#include <QPointer>
#include <QUndoCommand>
#include <QUndoStack>

#include <cstdio>
#include <exception>
#include <functional>
#include <memory>

namespace VelmoraEditor {

namespace {

void print_error(const char* prefix, const char* what) {
  std::fprintf(stderr, "%s%s\n", prefix, what);
  std::fflush(stderr);
}

/**
 * \brief Wraps a command that try_command() already ran, so that pushing it
 * does not run it a second time.
 *
 * A later undo or redo that fails makes the wrapper obsolete, which removes
 * it from the stack, and reports the error to the editor.
 */
class UndoCommandSkipFirst : public QUndoCommand {
public:
  using BrokenCheck = std::function<bool()>;
  using FailureReport = std::function<void(const QString& message)>;

  UndoCommandSkipFirst(QUndoCommand* command, const BrokenCheck& history_broken,
                       const FailureReport& failed) :
      QUndoCommand(command->text()), command(command), history_broken(history_broken), failed(failed) {
    follow_obsolete();
  }

  void undo() override {
    // Once a step failed, the steps after it in this operation have nothing sound to work on.
    if (history_broken()) {
      setObsolete(true);
      return;
    }
    try {
      command->undo();
      follow_obsolete();
    } catch (const std::exception& ex) {
      print_error("Error in undo(): ", ex.what());
      fail(text().isEmpty()
               ? QApplication::translate("VelmoraEditor::Editor", "Cannot undo the last change: %1")
                     .arg(QString::fromUtf8(ex.what()))
               : QApplication::translate("VelmoraEditor::Editor", "Cannot undo '%1': %2")
                     .arg(text(), QString::fromUtf8(ex.what())));
    }
  }

  void redo() override {
    if (skip_next_redo) {
      skip_next_redo = false;
      return;
    }
    if (history_broken()) {
      setObsolete(true);
      return;
    }
    try {
      command->redo();
      follow_obsolete();
    } catch (const std::exception& ex) {
      print_error("Error in redo(): ", ex.what());
      fail(text().isEmpty()
               ? QApplication::translate("VelmoraEditor::Editor", "Cannot redo the last change: %1")
                     .arg(QString::fromUtf8(ex.what()))
               : QApplication::translate("VelmoraEditor::Editor", "Cannot redo '%1': %2")
                     .arg(text(), QString::fromUtf8(ex.what())));
    }
  }

  int id() const override { return 0; }

  bool mergeWith(const QUndoCommand* other) override {
    const auto* other_wrapper = dynamic_cast<const UndoCommandSkipFirst*>(other);
    if (other->id() != id() || other_wrapper == nullptr) {
      return false;
    }
    if (!command->mergeWith(other_wrapper->command.get())) {
      return false;
    }
    follow_obsolete();
    return true;
  }

private:
  // A command that ends where it started (after a merge, an undo or a redo) leaves the stack.
  void follow_obsolete() {
    if (command->isObsolete()) {
      setObsolete(true);
    }
  }

  void fail(const QString& message) {
    // The stack removes an obsolete command as soon as this call returns.
    setObsolete(true);
    failed(message);
  }

  std::unique_ptr<QUndoCommand> command;
  bool skip_next_redo = true;
  BrokenCheck history_broken;
  FailureReport failed;
};

/** Whether a widget is a field that hands its value over when it loses the focus. */
bool commits_on_focus_out(const QWidget& widget) {
  // A code editor is no such field: its text has an undo history of its own.
  return qobject_cast<const QLineEdit*>(&widget) != nullptr ||
         qobject_cast<const QAbstractSpinBox*>(&widget) != nullptr ||
         qobject_cast<const PlainTextEdit*>(&widget) != nullptr;
}

/** Pushed and undone at once: cuts off the redo part of the stack, then disappears. */
class HistoryCut : public QUndoCommand {
public:
  void undo() override { setObsolete(true); }
};

}  // namespace

Editor::Editor(Quest& quest, const QString& file_path, QWidget* parent) :
    QWidget(parent),
    quest(quest),
    file_path(file_path),
    title(file_path.section('/', -1, -1, QString::SectionSkipEmpty)),
    close_confirm_message(tr("File '%1' has been modified. Save changes?").arg(get_file_name())),
    undo_stack(new QUndoStack(this)) {
  setFocusPolicy(Qt::StrongFocus);
  connect(qApp, &QGuiApplication::applicationStateChanged, this, &Editor::application_state_changed);
}

Editor::~Editor() {
  // The base widget deletes the children once the subclass is gone. Meanwhile a
  // field losing the focus ends its edit (a spin box on every focus loss) and an
  // undo stack being cleared reports its clean state: none of it may reach this
  // tab any more. Only the links to this tab are cut; whoever else listens to the
  // children, to their destruction among others, still hears them.
  for (QObject* descendant : findChildren<QObject*>()) {
    disconnect(descendant, nullptr, this, nullptr);
  }
}

Quest& Editor::get_quest() {
  return quest;
}

const Quest& Editor::get_quest() const {
  return quest;
}

QuestDatabase& Editor::get_database() {
  return quest.get_database();
}

const QuestDatabase& Editor::get_database() const {
  return quest.get_database();
}

QString Editor::get_file_path() const {
  return file_path;
}

void Editor::set_file_path(const QString& file_path) {
  if (file_path == this->file_path) {
    return;
  }
  // A title that was the file name follows the new name; a title of the subclass's own stays.
  if (title == get_file_name()) {
    title = file_path.section('/', -1, -1, QString::SectionSkipEmpty);
  }
  this->file_path = file_path;
  path_changed();
}

QString Editor::get_file_name() const {
  return file_path.section('/', -1, -1, QString::SectionSkipEmpty);
}

QString Editor::get_file_name_without_extension() const {
  const QString file_name = get_file_name();
  const int dot = file_name.lastIndexOf('.');
  return dot < 0 ? QString() : file_name.left(dot);
}

QString Editor::get_title() const {
  return title;
}

void Editor::set_title(const QString& title) {
  this->title = title;
}

QIcon Editor::get_icon() const {
  return icon;
}

void Editor::set_icon(const QIcon& icon) {
  this->icon = icon;
}

QString Editor::get_close_confirm_message() const {
  return close_confirm_message;
}

void Editor::set_close_confirm_message(const QString& message) {
  close_confirm_message = message;
}

QUndoStack& Editor::get_undo_stack() {
  return *undo_stack;
}

const QUndoStack& Editor::get_undo_stack() const {
  return *undo_stack;
}

QString Editor::find_resource_element_id(Velmora::ResourceType type, const QString& not_an_element_message) const {
  quest.check_exists(file_path);
  Velmora::ResourceType found_type = type;
  QString element_id;
  if (!quest.is_resource_element(file_path, found_type, element_id) || found_type != type) {
    throw EditorException(not_an_element_message);
  }
  return element_id;
}

QMap<QString, QAction*> Editor::get_common_actions() const {
  return common_actions;
}

void Editor::set_common_actions(const QMap<QString, QAction*>& actions) {
  common_actions = actions;
}

ViewSettings& Editor::get_view_settings() {
  return view_settings;
}

const ViewSettings& Editor::get_view_settings() const {
  return view_settings;
}

bool Editor::is_save_supported() const {
  return save_supported;
}

void Editor::set_save_supported(bool supported) {
  save_supported = supported;
}

bool Editor::is_select_all_supported() const {
  return select_all_supported;
}

void Editor::set_select_all_supported(bool supported) {
  select_all_supported = supported;
}

bool Editor::is_grouping_supported() const {
  return grouping_supported;
}

void Editor::set_grouping_supported(bool supported) {
  grouping_supported = supported;
}

bool Editor::is_run_map_supported() const {
  return run_map_supported;
}

void Editor::set_run_map_supported(bool supported) {
  run_map_supported = supported;
}

bool Editor::is_find_supported() const {
  return find_supported;
}

void Editor::set_find_supported(bool supported) {
  find_supported = supported;
}

bool Editor::is_zoom_supported() const {
  return zoom_supported;
}

void Editor::set_zoom_supported(bool supported) {
  zoom_supported = supported;
}

bool Editor::is_grid_supported() const {
  return grid_supported;
}

void Editor::set_grid_supported(bool supported) {
  grid_supported = supported;
}

bool Editor::is_traversables_visibility_supported() const {
  return traversables_visibility_supported;
}

void Editor::set_traversables_visibility_supported(bool supported) {
  traversables_visibility_supported = supported;
}

bool Editor::is_obstacles_visibility_supported() const {
  return obstacles_visibility_supported;
}

void Editor::set_obstacles_visibility_supported(bool supported) {
  obstacles_visibility_supported = supported;
}

bool Editor::is_entity_type_visibility_supported() const {
  return entity_type_visibility_supported;
}

void Editor::set_entity_type_visibility_supported(bool supported) {
  entity_type_visibility_supported = supported;
}

bool Editor::is_export_to_image_supported() const {
  return export_to_image_supported;
}

void Editor::set_export_to_image_supported(bool supported) {
  export_to_image_supported = supported;
}

void Editor::set_layers_supported(int min, int max) {
  if (min <= max) {
    min_layer_supported = min;
    max_layer_supported = max;
  } else {
    min_layer_supported = 0;
    max_layer_supported = -1;
  }
}

void Editor::get_layers_supported(int& min, int& max) const {
  min = min_layer_supported;
  max = max_layer_supported;
}

bool Editor::is_layer_supported() const {
  return max_layer_supported != -1;
}

bool Editor::try_command(QUndoCommand* command) {
  std::unique_ptr<QUndoCommand> owned_command(command);
  try {
    command->redo();
  } catch (const EditorException& ex) {
    GuiTools::show_dialog(ex);
    return false;
  } catch (const std::exception& ex) {
    // The engine's fatal error (Velmora::VelmoraFatal) and any other standard error.
    print_error("", ex.what());
    return false;
  }

  // The stack runs the wrapper's redo() once more when pushing it: that one is skipped.
  undo_stack->push(new UndoCommandSkipFirst(
      owned_command.release(), [this]() { return history_broken; },
      [this](const QString& message) { undo_redo_failed(message); }));
  return true;
}

void Editor::undo_redo_failed(const QString& message) {
  undo_redo_errors << message;
  if (history_broken) {
    return;
  }
  history_broken = true;
  // The stack is still in the middle of its undo or redo: cut the history once it is done.
  QMetaObject::invokeMethod(this, &Editor::drop_failed_history, Qt::QueuedConnection);
}

void Editor::drop_failed_history() {
  history_broken = false;
  const QStringList errors = undo_redo_errors;
  undo_redo_errors.clear();

  // The steps after the failed one were built on its result: none of them can be redone.
  undo_stack->push(new HistoryCut());
  undo_stack->undo();
  // The data no longer matches any saved state.
  undo_stack->resetClean();

  GuiTools::error_dialog(errors.join('\n') + "\n\n" +
                         tr("This change and the ones after it have been removed from the undo history."));
}

bool Editor::confirm_before_closing() {
  if (!has_unsaved_changes()) {
    return true;
  }

  GuiTools::MessageBoxRequest request;
  request.icon = QMessageBox::Question;
  request.title = tr("Save changes");
  request.text = close_confirm_message;
  request.buttons = QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel;
  request.default_button = QMessageBox::Save;
  switch (GuiTools::show_message_box(request)) {
    case QMessageBox::Save:
      return try_save();
    case QMessageBox::Discard:
      return true;
    default:
      return false;
  }
}

void Editor::commit_pending_edit() {
  QWidget* field = QApplication::focusWidget();
  if (field == nullptr || !isAncestorOf(field) || !commits_on_focus_out(*field)) {
    return;
  }
  const QPointer<QWidget> guarded_field(field);
  const QPointer<QWidget> parent = field->parentWidget();
  // Leaving the field is what makes it commit, whatever kind of field it is
  // (a cell's editor is then closed by its view).
  field->clearFocus();
  if (guarded_field != nullptr && guarded_field->isVisible() && guarded_field->isEnabled()) {
    guarded_field->setFocus(Qt::OtherFocusReason);
    return;
  }
  // The field went: the focus stays in the tab, on the nearest widget that takes it.
  for (QWidget* widget = parent; widget != nullptr && widget != this; widget = widget->parentWidget()) {
    if (widget->isVisible() && widget->isEnabled() &&
        (widget->focusProxy() != nullptr || widget->focusPolicy() != Qt::NoFocus)) {
      widget->setFocus(Qt::OtherFocusReason);
      return;
    }
  }
  setFocus(Qt::OtherFocusReason);
}

bool Editor::try_save() {
  try {
    save();
  } catch (const CancelledException&) {
    return false;
  } catch (const EditorException& ex) {
    GuiTools::show_dialog(ex);
    return false;
  } catch (const std::exception& ex) {
    // Closing the window goes through here: a failed save must keep the tab, never end the program.
    GuiTools::error_dialog(tr("Cannot save '%1':\n%2").arg(file_path, QString::fromUtf8(ex.what())));
    return false;
  }
  undo_stack->setClean();
  return true;
}

bool Editor::has_unsaved_changes() const {
  return !undo_stack->isClean();
}

void Editor::save() {}

void Editor::path_changed() {}

bool Editor::can_cut() const {
  return can_copy();
}

void Editor::cut() {}

bool Editor::can_copy() const {
  return false;
}

void Editor::copy() {}

bool Editor::can_paste() const {
  return false;
}

void Editor::paste() {}

bool Editor::can_group() const {
  return false;
}

void Editor::group() {}

bool Editor::can_ungroup() const {
  return false;
}

void Editor::ungroup() {}

void Editor::select_all() {}

void Editor::unselect_all() {}

void Editor::run_map() {}

void Editor::find() {}

void Editor::export_to_image() {}

void Editor::reload_settings() {}

void Editor::about_to_be_closed() {
  disconnect(undo_stack, &QUndoStack::cleanChanged, nullptr, nullptr);
}

void Editor::editor_made_visible() {}

void Editor::undo() {
  undo_stack->undo();
}

void Editor::application_state_changed(Qt::ApplicationState state) {
  if (state == Qt::ApplicationActive && isVisible()) {
    editor_made_visible();
  }
}

void Editor::focusInEvent(QFocusEvent* /* event */) {
  editor_made_visible();
}

}  // namespace VelmoraEditor
