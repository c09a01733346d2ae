/*
 * Puts a StringsTreeView, four icon buttons and a StringsModel together into the strings tab. A
 * request from a button or from the tree's matching signal becomes, once checked or confirmed, a
 * command built on the key-command templates and handed to try_command. The command then changes
 * the model. In-place value edits do not change the model directly: the model emits
 * set_value_requested, and the editor decides which command to run. Selection changes refresh
 * which buttons are enabled. The translation column is shown or hidden when the compared language
 * changes.
 */
#include "text_resources/strings_editor.h"

#include "core/quest.h"
#include "editor_kit/gui_tools.h"
#include "editor_kit/value_command.h"
#include "text_resources/change_string_key_dialog.h"
#include "text_resources/key_commands.h"
#include "text_resources/new_string_dialog.h"
#include "text_resources/strings_model.h"
#include "text_resources/strings_tree_view.h"

#include <QAbstractItemDelegate>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLineEdit>
#include <QToolButton>
#include <QVBoxLayout>

namespace VelmoraEditor {

namespace {

/** The strings model in the words of the key commands. */
struct StringKeys {
  using Model = StringsModel;
  using Value = QString;
  // Each member forwards to one StringsModel call, so the generic key commands can run on strings.
  // rename_prefix and remove_prefix pass back the lists the model returns.
  static void create(Model& model, const QString& key, const Value& value) { model.create_string(key, value); }
  static Value get(const Model& model, const QString& key) { return model.get_string(key); }
  static void remove(Model& model, const QString& key) { model.delete_string(key); }
  static void rename(Model& model, const QString& key, const QString& new_key) {
    model.set_string_key(key, new_key);
  }
  static QList<QPair<QString, QString>> rename_prefix(Model& model, const QString& prefix,
                                                      const QString& new_prefix) {
    return model.set_string_key_prefix(prefix, new_prefix);
  }
  static void duplicate(Model& model, const QString& prefix, const QString& new_prefix) {
    model.duplicate_strings(prefix, new_prefix);
  }
  static QList<StringsModel::RemovedString> remove_prefix(Model& model, const QString& prefix) {
    return model.delete_prefix(prefix);
  }
  static QStringList keys(const Model& model, const QString& prefix) { return model.get_keys(prefix); }
  static void select(Model& model, const QString& key) { model.set_selected_key(key); }
};

using CreateStringCommand = CreateKeyCommand<StringKeys>;
using DuplicateStringsCommand = DuplicateKeysCommand<StringKeys>;
using SetStringKeyPrefixCommand = SetKeyPrefixCommand<StringKeys>;
using SetStringKeyCommand = SetKeyCommand<StringKeys>;
using DeleteStringCommand = DeleteKeyCommand<StringKeys>;
using DeleteStringsCommand = DeleteKeysCommand<StringKeys>;

using StringValueCommand =
    ValueCommand<StringsModel, QString, &StringsModel::get_string, &StringsModel::set_string, QString>;

/** Changes a string's value and selects the string after each run. */
class SetStringValueCommand : public StringValueCommand {
public:
  // The key is kept here as well as given to the base, so undo and redo can select it again.
  SetStringValueCommand(StringsModel& model, const QString& key, const QString& value, const QString& text) :
    StringValueCommand(model, { key }, value, text),
    model(model),
    key(key) {}

  // Selecting after the base call makes the tree follow the string whose value changed, on undo as
  // on redo.
  void undo() override {
    StringValueCommand::undo();
    model.set_selected_key(key);
  }
  void redo() override {
    StringValueCommand::redo();
    model.set_selected_key(key);
  }

private:
  StringsModel& model;
  const QString key;
};

}  // namespace

// The StringsModel constructor loads the file and can throw, which leaves this constructor by
// exception. build_form() runs first because set_key_model() and update_selection() fill the
// fields and buttons it creates.
StringsEditor::StringsEditor(Quest& quest, const QString& language_id, QWidget* parent) :
  LanguageTextEditor(quest, language_id, quest.get_strings_path(language_id), parent) {
  build_form();
  model = new StringsModel(quest, language_id, this);
  // Marks the freshly loaded state as the clean state of the undo stack.
  get_undo_stack().setClean();

  set_title(tr("Strings %1").arg(language_id));
  set_icon(QIcon(":/images/icon_strings.svg"));
  set_close_confirm_message(tr("Strings '%1' have been modified. Save changes?").arg(language_id));

  strings_tree_view->set_model(model);
  strings_tree_view->setColumnWidth(StringsModel::key_column, 300);
  // The column stays hidden until a compared language is chosen; translation_changed() shows it.
  strings_tree_view->setColumnHidden(StringsModel::translation_column, true);
  set_key_model(*model);
  // Sets the buttons from whatever selection the model starts with.
  update_selection();

  connect(create_button, &QToolButton::clicked, this, &StringsEditor::create_string_requested);
  connect(strings_tree_view, &StringsTreeView::create_string_requested, this,
          &StringsEditor::create_string_requested);
  connect(duplicate_button, &QToolButton::clicked, this, &StringsEditor::duplicate_string_requested);
  connect(strings_tree_view, &StringsTreeView::duplicate_string_requested, this,
          &StringsEditor::duplicate_string_requested);
  connect(set_key_button, &QToolButton::clicked, this, &StringsEditor::change_string_key_requested);
  connect(strings_tree_view, &StringsTreeView::set_string_key_requested, this,
          &StringsEditor::change_string_key_requested);
  connect(delete_button, &QToolButton::clicked, this, &StringsEditor::delete_string_requested);
  connect(strings_tree_view, &StringsTreeView::delete_string_requested, this,
          &StringsEditor::delete_string_requested);
  // Selections made in the tree and selections made by commands both pass here, so the buttons
  // follow either.
  connect(&model->get_selection_model(), &QItemSelectionModel::selectionChanged, this,
          &StringsEditor::update_selection);
  // The only path from an in-place value edit to a command.
  connect(model, &StringsModel::set_value_requested, this, &StringsEditor::set_value_requested);
}

void StringsEditor::build_form() {
  setObjectName("VelmoraEditor__StringsEditor");
  setWindowTitle(tr("Strings editor"));
  resize(640, 640);

  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  add_language_box(*layout);
  QHBoxLayout* translation_row = make_translation_row();
  translation_row->setContentsMargins(16, 8, 16, 8);
  layout->addLayout(translation_row);

  auto* tree_row = new QHBoxLayout();
  tree_row->setContentsMargins(16, 0, 16, 16);
  strings_tree_view = new StringsTreeView(this);
  strings_tree_view->setObjectName("strings_tree_view");
  strings_tree_view->setAlternatingRowColors(true);
  strings_tree_view->setAllColumnsShowFocus(true);
  tree_row->addWidget(strings_tree_view);
  create_button = make_icon_button(this, "create_button", ":/images/icon_add.svg", tr("Add"));
  create_button->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
  set_key_button = make_icon_button(this, "set_key_button", ":/images/icon_rename.svg", tr("Change key"));
  duplicate_button =
      make_icon_button(this, "duplicate_button", ":/images/icon_copy.svg", tr("Duplicate string(s)"));
  delete_button = make_icon_button(this, "delete_button", ":/images/icon_delete.svg", tr("Delete"));
  tree_row->addLayout(make_button_column({ create_button, set_key_button, duplicate_button, delete_button }));
  layout->addLayout(tree_row, 1);
}

StringsModel& StringsEditor::get_model() {
  return *model;
}

void StringsEditor::update() {
  update_language_id_field();
  update_description_to_gui();
  update_selection();
}

// Without a selected key that prefix_exists() accepts, the change-key, duplicate and delete
// buttons are disabled. Add stays enabled.
void StringsEditor::update_selection() {
  const QString key = model->get_selected_key();
  if (!key.isEmpty()) {
    strings_tree_view->scrollTo(model->key_to_index(key));
  }
  const bool enable = !key.isEmpty() && model->prefix_exists(key);
  set_key_button->setEnabled(enable);
  duplicate_button->setEnabled(enable);
  delete_button->setEnabled(enable);
}

// ---------------------------------------------------------------- String requests

void StringsEditor::create_string_requested() {
  // The selected key is offered as the start of the new key. Accepted means the dialog has already
  // checked the key and the value, so they go to the command as typed.
  NewStringDialog dialog(*model, model->get_selected_key(), QString(), this);
  if (dialog.exec() != QDialog::Accepted) {
    return;
  }
  try_command(new CreateStringCommand(*model, dialog.get_string_key(), dialog.get_string_value(),
                                      tr("Create string")));
}

void StringsEditor::duplicate_string_requested() {
  const QString prefix = model->get_selected_key();
  if (prefix.isEmpty() || !model->prefix_exists(prefix)) {
    return;
  }
  // For example, the prefix menu gives menu + the translated "_copy" suffix. If any target key
  // already exists, the first clash is reported and no command is made.
  const QString new_prefix = prefix + tr("_copy");
  QString clash;
  if (!model->can_duplicate_strings(prefix, new_prefix, clash)) {
    GuiTools::error_dialog(tr("String '%1' already exists").arg(clash));
    return;
  }
  try_command(new DuplicateStringsCommand(*model, prefix, new_prefix, tr("Duplicate strings")));
}

void StringsEditor::change_string_key_requested() {
  if (model->is_selection_empty()) {
    return;
  }
  const QString old_key = model->get_selected_key();
  const QStringList keys = model->get_keys(old_key);
  if (keys.isEmpty()) {
    return;
  }
  // A prefix rename is offered when the key covers more than itself or is not itself a string. For
  // example, menu.quit alone gives a plain rename. The last flag is set only when the key is both
  // a string and a prefix.
  const bool is_string = model->string_exists(old_key);
  const bool prefix = keys.size() > 1 || !is_string;
  ChangeStringKeyDialog dialog(*model, old_key, prefix, is_string && prefix, this);
  if (dialog.exec() != QDialog::Accepted) {
    return;
  }
  const QString new_key = dialog.get_string_key();
  // An unchanged key makes no command, so nothing is added to the undo stack.
  if (new_key == old_key) {
    return;
  }
  // The choice made in the dialog decides the command, not the flag computed above.
  if (dialog.get_prefix()) {
    try_command(new SetStringKeyPrefixCommand(*model, old_key, new_key, tr("Change string key prefix")));
  } else {
    try_command(new SetStringKeyCommand(*model, old_key, new_key, tr("Change string key")));
  }
}

// A key that is a string is deleted alone, even if other strings sit below it. Only a pure prefix
// asks first, defaulting to No, because every string under it goes at once.
void StringsEditor::delete_string_requested() {
  if (model->is_selection_empty()) {
    return;
  }
  const QString key = model->get_selected_key();
  if (!model->prefix_exists(key)) {
    return;
  }
  if (model->string_exists(key)) {
    try_command(new DeleteStringCommand(*model, key, tr("Delete string")));
    return;
  }
  GuiTools::MessageBoxRequest question;
  question.icon = QMessageBox::Question;
  question.parent = this;
  question.title = tr("Delete confirmation");
  question.text = tr("Do you really want to delete all strings prefixed by '%1'?").arg(key);
  question.buttons = QMessageBox::Yes | QMessageBox::No;
  question.default_button = QMessageBox::No;
  if (GuiTools::show_message_box(question) == QMessageBox::Yes) {
    try_command(new DeleteStringsCommand(*model, key, tr("Delete strings")));
  }
}

// Cases: an existing string with an empty value is deleted; an existing string with a different
// value is changed; an existing string with the same value makes no command. A missing string with
// a non-empty value is created; a missing string with an empty value does nothing. For example,
// typing "Quit" into the empty cell of an absent menu.quit creates it.
void StringsEditor::set_value_requested(const QString& key, const QString& value) {
  if (model->string_exists(key)) {
    if (value.isEmpty()) {
      // Emptying a value deletes the string.
      try_command(new DeleteStringCommand(*model, key, tr("Delete string")));
    } else if (value != model->get_string(key)) {
      try_command(new SetStringValueCommand(*model, key, value, tr("Change string value")));
    }
  } else if (!value.isEmpty()) {
    try_command(new CreateStringCommand(*model, key, value, tr("Create string")));
  }
}

// ---------------------------------------------------------------- Pending edit

QLineEdit* StringsEditor::get_value_editor() const {
  // The editor open in the current cell, if any.
  return qobject_cast<QLineEdit*>(strings_tree_view->indexWidget(strings_tree_view->currentIndex()));
}

// Only an open cell editor whose text differs from the stored value counts, so opening a cell
// without typing is not pending.
bool StringsEditor::has_pending_edit() const {
  const QLineEdit* editor = get_value_editor();
  if (editor == nullptr) {
    return false;
  }
  const QString key = model->index_to_key(strings_tree_view->currentIndex());
  return editor->text() != model->get_string(key);
}

void StringsEditor::commit_pending_edit() {
  QLineEdit* editor = get_value_editor();
  if (editor != nullptr) {
    // What leaving the cell would do: the delegate hands the text to the model, then the cell closes.
    QAbstractItemDelegate* delegate = strings_tree_view->itemDelegateForIndex(strings_tree_view->currentIndex());
    // commitData comes first so the text reaches setData, and from there set_value_requested,
    // before the editor closes. Closing alone would discard the typed text.
    emit delegate->commitData(editor);
    emit delegate->closeEditor(editor, QAbstractItemDelegate::NoHint);
  }
  // Then the base class hands over its own fields.
  LanguageTextEditor::commit_pending_edit();
}

// ---------------------------------------------------------------- Compared language

void StringsEditor::translation_changed() {
  // Widths are split only when the column goes from hidden to shown, so widths the user set
  // survive when the comparison is reloaded. For example, a 900 px viewport with a 300 px key
  // column gives (900 - 300) / 2 = 300 px each.
  const bool compared = !model->get_translation_id().isEmpty();
  if (compared && strings_tree_view->isColumnHidden(StringsModel::translation_column)) {
    strings_tree_view->setColumnHidden(StringsModel::translation_column, false);
    // The value and its translation share what the key column leaves.
    const int key_width = strings_tree_view->columnWidth(StringsModel::key_column);
    const int half = (strings_tree_view->viewport()->width() - key_width) / 2;
    strings_tree_view->setColumnWidth(StringsModel::value_column, half);
    strings_tree_view->setColumnWidth(StringsModel::translation_column, half);
  } else if (!compared) {
    strings_tree_view->setColumnHidden(StringsModel::translation_column, true);
  }
}

}  // namespace VelmoraEditor
