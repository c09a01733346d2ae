/*
 * A tab that edits one language's dialogs. The left side holds a tree of dialog ids; the right
 * side shows the selected dialog's id, its text, the compared language's text and a property
 * table. Each change is wrapped in an undo command and passed to try_command. The commands change
 * the DialogsModel, whose signals then refresh the tree, the table and the fields. DialogKeys
 * adapts the model to the shared key command templates, and the property commands call back into
 * the editor to reselect rows. A dialog that only the compared language has is created in this
 * language by the first text or property entered for it.
 */
#include "text_resources/dialogs_editor.h"

#include "core/quest.h"
#include "editor_kit/gui_tools.h"
#include "editor_kit/plain_text_edit.h"
#include "editor_kit/value_command.h"
#include "text_resources/change_dialog_id_dialog.h"
#include "text_resources/dialog_properties_table.h"
#include "text_resources/dialogs_model.h"
#include "text_resources/dialogs_tree_view.h"
#include "text_resources/key_commands.h"

#include <stylekit/qlementine_style.h>

#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QInputDialog>
#include <QLabel>
#include <QRegularExpression>
#include <QSplitter>
#include <QTextBlock>
#include <QToolButton>
#include <QUndoCommand>
#include <QUndoStack>
#include <QVBoxLayout>

#include <optional>

namespace VelmoraEditor {

namespace {

/** The dialogs model in the words of the key commands. */
struct DialogKeys {
  using Model = DialogsModel;
  using Value = Velmora::DialogData;
  // Each static member maps one operation of the key command templates onto the matching dialog
  // call of the model; the templates reach the model only through these.
  static void create(Model& model, const QString& id, const Value& data) { model.create_dialog(id, data); }
  static Value get(const Model& model, const QString& id) { return model.get_dialog_data(id); }
  static void remove(Model& model, const QString& id) { model.delete_dialog(id); }
  static void rename(Model& model, const QString& id, const QString& new_id) { model.set_dialog_id(id, new_id); }
  static QList<QPair<QString, QString>> rename_prefix(Model& model, const QString& prefix,
                                                      const QString& new_prefix) {
    return model.set_dialog_id_prefix(prefix, new_prefix);
  }
  static void duplicate(Model& model, const QString& prefix, const QString& new_prefix) {
    model.duplicate_dialogs(prefix, new_prefix);
  }
  static QList<DialogsModel::RemovedDialog> remove_prefix(Model& model, const QString& prefix) {
    return model.delete_prefix(prefix);
  }
  static QStringList keys(const Model& model, const QString& prefix) { return model.get_ids(prefix); }
  static void select(Model& model, const QString& id) { model.set_selected_id(id); }
};

using CreateDialogCommand = CreateKeyCommand<DialogKeys>;
using DuplicateDialogsCommand = DuplicateKeysCommand<DialogKeys>;
using SetIdPrefixCommand = SetKeyPrefixCommand<DialogKeys>;
using SetDialogIdCommand = SetKeyCommand<DialogKeys>;
using DeleteDialogCommand = DeleteKeyCommand<DialogKeys>;
using DeleteDialogsCommand = DeleteKeysCommand<DialogKeys>;

/** A dialog's contents made of a text and properties whose keys were checked. */
Velmora::DialogData make_dialog(const QString& text, const QMap<QString, QString>& properties) {
  // QString::toStdString gives UTF-8. The text and each property go into the data unchanged.
  Velmora::DialogData data;
  data.set_text(text.toStdString());
  for (auto it = properties.cbegin(); it != properties.cend(); ++it) {
    data.set_property(it.key().toStdString(), it.value().toStdString());
  }
  return data;
}

/** A command of the value template that selects its dialog after each run. */
template <typename Base>
class SelectingCommand : public Base {
public:
  // The single id is wrapped in a one-element list, the list of targets the value template takes.
  // The remaining arguments (new value and undo text) pass through to it.
  template <typename... Args>
  SelectingCommand(DialogsModel& model, const QString& id, Args&&... args) :
    Base(model, QList<QString>{ id }, std::forward<Args>(args)...),
    model(model),
    id(id) {}

  // Selecting the id after the base step brings the changed dialog back into view, even if the
  // user has since selected another dialog.
  void undo() override {
    Base::undo();
    model.set_selected_id(id);
  }
  void redo() override {
    Base::redo();
    model.set_selected_id(id);
  }

private:
  DialogsModel& model;
  const QString id;
};

using SetDialogTextCommand = SelectingCommand<
    ValueCommand<DialogsModel, QString, &DialogsModel::get_dialog_text, &DialogsModel::set_dialog_text, QString>>;

/** A property of a dialog, named by the dialog's id and the property's key. */
struct DialogProperty {
  QString id;
  QString key;
  bool operator==(const DialogProperty& other) const { return id == other.id && key == other.key; }
};

/** A property's value, or nothing when the dialog does not have it. */
std::optional<QString> get_property(const DialogsModel& model, const DialogProperty& property) {
  // Existence is checked first, because an absent property and an empty value are different
  // states: nullopt means absent, and an empty string means a property with no value.
  if (!model.dialog_property_exists(property.id, property.key)) {
    return std::nullopt;
  }
  return model.get_dialog_property(property.id, property.key);
}

// nullopt deletes the property. So a command that created a property removes it again on undo, and
// a deletion recreates it with its old value.
void set_property(DialogsModel& model, const DialogProperty& property, const std::optional<QString>& value) {
  if (value.has_value()) {
    model.set_dialog_property(property.id, property.key, *value);
  } else {
    model.delete_dialog_property(property.id, property.key);
  }
}

using PropertyValueCommand =
    ValueCommand<DialogsModel, std::optional<QString>, &get_property, &set_property, DialogProperty>;

/**
 * \brief Creates, changes or deletes a property (a value, or none), then shows
 * the property's row when it has one. The selected dialog stays.
 */
class DialogPropertyCommand : public PropertyValueCommand {
public:
  // The one target is the (id, key) pair. A value of nullopt means the property is deleted.
  DialogPropertyCommand(DialogsEditor& editor, const QString& id, const QString& key,
                        const std::optional<QString>& value, const QString& text) :
    PropertyValueCommand(editor.get_model(), { DialogProperty{ id, key } }, value, text),
    editor(editor),
    property{ id, key } {}

  void undo() override {
    PropertyValueCommand::undo();
    refresh();
  }
  void redo() override {
    PropertyValueCommand::redo();
    refresh();
  }

private:
  // If the property exists after the step, its row becomes current, which also refreshes the
  // buttons. Otherwise only the buttons are refreshed, since there is no own row to select.
  void refresh() {
    if (editor.get_model().dialog_property_exists(property.id, property.key)) {
      editor.set_selected_property(property.key);
    } else {
      editor.update_properties_buttons();
    }
  }

  DialogsEditor& editor;
  const DialogProperty property;
};

// Renames a property by deleting it under one key and setting the value captured at construction
// under the other. Undo runs the same move backwards.
class SetDialogPropertyKeyCommand : public QUndoCommand {
public:
  SetDialogPropertyKeyCommand(DialogsEditor& editor, const QString& id, const QString& old_key,
                              const QString& new_key, const QString& value) :
    QUndoCommand(DialogsEditor::tr("Change dialog property key")),
    editor(editor),
    id(id),
    old_key(old_key),
    new_key(new_key),
    value(value) {}

  void undo() override { move(new_key, old_key); }
  void redo() override { move(old_key, new_key); }

private:
  // The target row is selected last, once the model has created it and the table has its row.
  void move(const QString& from, const QString& to) {
    editor.get_model().delete_dialog_property(id, from);
    editor.get_model().set_dialog_property(id, to, value);
    editor.set_selected_property(to);
  }

  DialogsEditor& editor;
  const QString id;
  const QString old_key;
  const QString new_key;
  const QString value;
};

// A monospace, 10-point text field that wraps at the widget width and never scrolls sideways.
PlainTextEdit* make_text_field(QWidget* parent, const QString& name) {
  auto* field = new PlainTextEdit(parent);
  field->setObjectName(name);
  QFont font("Monospace");
  font.setStyleHint(QFont::Monospace);
  font.setPointSize(10);
  field->setFont(font);
  field->setLineWrapMode(QPlainTextEdit::WidgetWidth);
  field->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  return field;
}

// Compiled once on first use and shared. It requires a letter or underscore followed only by
// letters, digits or underscores: "speaker_2" matches, "2speaker" does not.
const QRegularExpression& lua_identifier() {
  static const QRegularExpression expression("^[a-zA-Z_][a-zA-Z0-9_]*$");
  return expression;
}

}  // namespace

DialogsEditor::DialogsEditor(Quest& quest, const QString& language_id, QWidget* parent) :
  LanguageTextEditor(quest, language_id, quest.get_dialogs_path(language_id), parent) {
  // The widgets are built first, because the model's signals are wired to them below.
  build_form();
  model = new DialogsModel(quest, language_id, this);
  // The stack is marked clean after the model is loaded, so a freshly opened tab does not count as
  // modified.
  get_undo_stack().setClean();

  set_title(tr("Dialogs %1").arg(language_id));
  set_icon(QIcon(":/images/icon_dialogs.svg"));
  set_close_confirm_message(tr("Dialogs '%1' have been modified. Save changes?").arg(language_id));

  // The tree and the table receive the model before the first update_selection, which reads them.
  dialogs_tree_view->set_model(*model);
  dialog_properties_table->set_model(model);
  set_key_model(*model);
  update_selection();
  update_dialog_cursor_position_label();

  // Each dialog action can be reached from a tool button and from the tree's own request signal;
  // both go to the same handler.
  connect(create_button, &QToolButton::clicked, this, &DialogsEditor::create_dialog_requested);
  connect(dialogs_tree_view, &DialogsTreeView::create_dialog_requested, this,
          &DialogsEditor::create_dialog_requested);
  connect(duplicate_button, &QToolButton::clicked, this, &DialogsEditor::duplicate_requested);
  connect(dialogs_tree_view, &DialogsTreeView::duplicate_dialog_requested, this,
          &DialogsEditor::duplicate_requested);
  connect(set_id_button, &QToolButton::clicked, this, &DialogsEditor::change_dialog_id_requested);
  connect(dialogs_tree_view, &DialogsTreeView::set_dialog_id_requested, this,
          &DialogsEditor::change_dialog_id_requested);
  connect(delete_button, &QToolButton::clicked, this, &DialogsEditor::delete_dialog_requested);
  connect(dialogs_tree_view, &DialogsTreeView::delete_dialog_requested, this,
          &DialogsEditor::delete_dialog_requested);
  connect(&model->get_selection_model(), &QItemSelectionModel::selectionChanged, this,
          &DialogsEditor::update_selection);
  connect(dialog_properties_table, &QTreeWidget::itemSelectionChanged, this,
          &DialogsEditor::update_properties_buttons);
  connect(model, &DialogsModel::dialog_id_changed, this, &DialogsEditor::update_dialog_id_field);
  connect(model, &DialogsModel::dialog_text_changed, this, &DialogsEditor::update_dialog_text_field);
  // Text is committed as one command when editing finishes, not on each keystroke.
  connect(dialog_text_field, &PlainTextEdit::editing_finished, this, &DialogsEditor::change_dialog_text_requested);
  connect(dialog_text_field, &PlainTextEdit::cursorPositionChanged, this,
          &DialogsEditor::update_dialog_cursor_position_label);
  connect(dialog_text_field, &PlainTextEdit::focus_in, this, &DialogsEditor::update_dialog_cursor_position_label);
  connect(dialog_text_field, &PlainTextEdit::focus_out, this, &DialogsEditor::update_dialog_cursor_position_label);
  connect(create_property_button, &QToolButton::clicked, this, &DialogsEditor::create_dialog_property_requested);
  connect(dialog_properties_table, &DialogPropertiesTable::create_property_requested, this,
          &DialogsEditor::create_dialog_property_requested);
  connect(set_property_key_button, &QToolButton::clicked, this,
          &DialogsEditor::change_dialog_property_key_requested);
  connect(dialog_properties_table, &DialogPropertiesTable::set_property_key_requested, this,
          &DialogsEditor::change_dialog_property_key_requested);
  connect(dialog_properties_table, &DialogPropertiesTable::set_property_value_requested, this,
          &DialogsEditor::change_dialog_property_value_requested);
  connect(delete_property_button, &QToolButton::clicked, this, &DialogsEditor::delete_dialog_property_requested);
  connect(dialog_properties_table, &DialogPropertiesTable::delete_property_requested, this,
          &DialogsEditor::delete_dialog_property_requested);
  connect(dialog_properties_table, &DialogPropertiesTable::set_from_translation_requested, this,
          &DialogsEditor::set_dialog_property_from_translation_requested);
}

DialogsEditor::~DialogsEditor() {
  // The text field loses the focus while it is destroyed: no edit may reach this tab any more.
  dialog_text_field->disconnect(this);
}

void DialogsEditor::build_form() {
  setObjectName("VelmoraEditor__DialogsEditor");
  setWindowTitle(tr("Dialogs editor"));
  resize(720, 633);

  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  add_language_box(*layout);

  // The splitter holds the left pane (tree) and the right pane (selected dialog); only the right
  // pane takes extra width.
  auto* splitter = new QSplitter(Qt::Horizontal, this);
  splitter->setObjectName("splitter");
  splitter->setHandleWidth(2);
  splitter->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
  layout->addWidget(splitter, 1);

  // Left pane: the compared language and the tree of ids with its buttons.
  auto* left = new QWidget(splitter);
  auto* left_layout = new QVBoxLayout(left);
  left_layout->setContentsMargins(0, 0, 8, 0);
  QHBoxLayout* translation_row = make_translation_row();
  translation_row->setContentsMargins(16, 8, 0, 0);
  left_layout->addLayout(translation_row);
  auto* tree_row = new QHBoxLayout();
  dialogs_tree_view = new DialogsTreeView(left);
  dialogs_tree_view->setObjectName("dialogs_tree_view");
  dialogs_tree_view->setAlternatingRowColors(true);
  dialogs_tree_view->setAllColumnsShowFocus(true);
  tree_row->addWidget(dialogs_tree_view);
  create_button = make_icon_button(left, "create_button", ":/images/icon_add.svg", tr("Add dialog"));
  set_id_button = make_icon_button(left, "set_id_button", ":/images/icon_rename.svg", tr("Change dialog id"));
  duplicate_button =
      make_icon_button(left, "duplicate_button", ":/images/icon_copy.svg", tr("Duplicate dialog(s)"));
  delete_button = make_icon_button(left, "delete_button", ":/images/icon_delete.svg", tr("Delete dialog"));
  tree_row->addLayout(make_button_column({ create_button, set_id_button, duplicate_button, delete_button }));
  left_layout->addLayout(tree_row);

  // Right pane: the selected dialog.
  auto* right = new QWidget(splitter);
  auto* right_layout = new QVBoxLayout(right);
  right_layout->setContentsMargins(8, 4, 16, 16);
  dialog_properties_group_box = new QGroupBox(tr("Dialog properties"), right);
  dialog_properties_group_box->setObjectName("dialog_properties_group_box");
  right_layout->addWidget(dialog_properties_group_box);
  auto* grid = new QGridLayout(dialog_properties_group_box);
  auto* id_label = new QLabel(tr("Dialog id:"), dialog_properties_group_box);
  id_label->setObjectName("dialog_id_label");
  grid->addWidget(id_label, 0, 0);
  dialog_id_field = new QLabel(dialog_properties_group_box);
  dialog_id_field->setObjectName("dialog_id_field");
  dialog_id_field->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
  grid->addWidget(dialog_id_field, 0, 1);
  auto* text_label = new QLabel(tr("Text:"), dialog_properties_group_box);
  text_label->setObjectName("dialog_text_label");
  grid->addWidget(text_label, 1, 0);
  // Starts at row 1, column 1; update_dialog_cursor_position_label hides or rewrites it.
  dialog_cursor_position_label = new QLabel("1,1", dialog_properties_group_box);
  dialog_cursor_position_label->setObjectName("dialog_cursor_position_label");
  dialog_cursor_position_label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  grid->addWidget(dialog_cursor_position_label, 1, 1);
  dialog_text_field = make_text_field(dialog_properties_group_box, "dialog_text_field");
  grid->addWidget(dialog_text_field, 2, 0, 1, 2);
  auto* translation_label = new QLabel(tr("Translation:"), dialog_properties_group_box);
  translation_label->setObjectName("translation_text_label");
  grid->addWidget(translation_label, 3, 0, 1, 2);
  translation_text_field = make_text_field(dialog_properties_group_box, "translation_text_field");
  // The compared language's text is for reading only and keeps no undo history.
  translation_text_field->setReadOnly(true);
  translation_text_field->setUndoRedoEnabled(false);
  grid->addWidget(translation_text_field, 4, 0, 1, 2);
  auto* properties_label = new QLabel(tr("Properties :"), dialog_properties_group_box);
  properties_label->setObjectName("dialog_properties_label");
  grid->addWidget(properties_label, 5, 0, 1, 2);
  auto* table_row = new QHBoxLayout();
  dialog_properties_table = new DialogPropertiesTable(dialog_properties_group_box);
  dialog_properties_table->setObjectName("dialog_properties_table");
  // These three columns are the key, value and translation columns the table indexes as 0, 1 and
  // 2.
  dialog_properties_table->setColumnCount(3);
  dialog_properties_table->setHeaderLabels({ "Key", tr("Value"), tr("Translation") });
  dialog_properties_table->setIndentation(10);
  dialog_properties_table->setUniformRowHeights(true);
  dialog_properties_table->setAllColumnsShowFocus(true);
  table_row->addWidget(dialog_properties_table);
  create_property_button =
      make_icon_button(dialog_properties_group_box, "create_property_button", ":/images/icon_add.svg",
                       tr("Add property"));
  set_property_key_button =
      make_icon_button(dialog_properties_group_box, "set_property_key_button", ":/images/icon_rename.svg",
                       tr("Change property key"));
  delete_property_button =
      make_icon_button(dialog_properties_group_box, "delete_property_button", ":/images/icon_delete.svg",
                       tr("Delete property"));
  table_row->addLayout(
      make_button_column({ create_property_button, set_property_key_button, delete_property_button }));
  grid->addLayout(table_row, 6, 0, 1, 2);
  // The text and the property table each get twice the height share of the translation text.
  grid->setRowStretch(2, 2);
  grid->setRowStretch(4, 1);
  grid->setRowStretch(6, 2);
  grid->setColumnStretch(1, 1);
  right_layout->addStretch(0);
  splitter->setStretchFactor(1, 1);
}

DialogsModel& DialogsEditor::get_model() {
  return *model;
}

// Refreshes everything shown from the model and the language settings.
void DialogsEditor::update() {
  update_language_id_field();
  update_description_to_gui();
  update_selection();
  update_dialog_cursor_position_label();
}

// ---------------------------------------------------------------- Selection and right pane

void DialogsEditor::update_selection() {
  update_dialog_view();
  const QString id = model->get_selected_id();
  if (!id.isEmpty()) {
    dialogs_tree_view->scrollTo(model->id_to_index(id));
  }
  // The id buttons need a non-empty selection that prefix_exists accepts. A node that is only a
  // prefix of other ids can enable them even when no dialog has that exact id.
  const bool enable = !id.isEmpty() && model->prefix_exists(id);
  set_id_button->setEnabled(enable);
  duplicate_button->setEnabled(enable);
  delete_button->setEnabled(enable);
}

void DialogsEditor::update_dialog_view() {
  const QString id = model->get_selected_id();
  // The pane is enabled when either language has the dialog, so a dialog that only the compared
  // language has can still be filled in.
  dialog_properties_group_box->setEnabled(model->dialog_exists(id) || model->translated_dialog_exists(id));
  update_dialog_id_field();
  update_dialog_text_field();
  update_translation_text_field();
  update_properties_buttons();
  update_dialog_cursor_position_label();
}

void DialogsEditor::update_dialog_id_field() {
  const QString id = model->get_selected_id();
  // The id is shown under the same rule that enables the pane.
  const bool shown = model->dialog_exists(id) || model->translated_dialog_exists(id);
  dialog_id_field->setText(shown ? id : QString());
}

void DialogsEditor::update_dialog_text_field() {
  const QString id = model->get_selected_id();
  // A dialog the edited language lacks shows empty text. setPlainText runs only when the text
  // differs, so an echo of the user's own change leaves the cursor where it is.
  const QString text = model->dialog_exists(id) ? model->get_dialog_text(id) : QString();
  if (dialog_text_field->toPlainText() != text) {
    dialog_text_field->setPlainText(text);
  }
}

// Nothing is pushed when the text equals the model's. Empty text typed for a dialog that does not
// exist creates nothing.
void DialogsEditor::change_dialog_text_requested() {
  const QString id = model->get_selected_id();
  const QString text = dialog_text_field->toPlainText();
  if (model->dialog_exists(id)) {
    if (text != model->get_dialog_text(id)) {
      try_command(new SetDialogTextCommand(*model, id, text, tr("Change dialog text")));
    }
  } else if (!id.isEmpty() && !text.isEmpty()) {
    // Typing the text of a dialog that only the compared language has creates it here.
    try_command(new CreateDialogCommand(*model, id, make_dialog(text, {}), tr("Create dialog")));
  }
}

// Uses the same conditions as change_dialog_text_requested, so it is true exactly when that method
// would push a command.
bool DialogsEditor::has_pending_edit() const {
  const QString id = model->get_selected_id();
  const QString text = dialog_text_field->toPlainText();
  if (model->dialog_exists(id)) {
    return text != model->get_dialog_text(id);
  }
  return !id.isEmpty() && !text.isEmpty();
}

// The text is pushed before the base class's pending edits are committed.
void DialogsEditor::commit_pending_edit() {
  if (has_pending_edit()) {
    change_dialog_text_requested();
  }
  LanguageTextEditor::commit_pending_edit();
}

void DialogsEditor::update_translation_text_field() {
  const QString id = model->get_selected_id();
  // The field is disabled and cleared when the compared language lacks the dialog, or when no
  // language is compared.
  if (model->translated_dialog_exists(id)) {
    translation_text_field->setPlainText(model->get_translated_dialog_text(id));
    translation_text_field->setEnabled(true);
  } else {
    translation_text_field->clear();
    translation_text_field->setEnabled(false);
  }
}

// The position is shown only while the text field has focus, and it counts from 1. A cursor after
// two characters on the second line reads "2,3".
void DialogsEditor::update_dialog_cursor_position_label() {
  if (!dialog_text_field->hasFocus()) {
    dialog_cursor_position_label->hide();
    return;
  }
  const QTextCursor cursor = dialog_text_field->textCursor();
  dialog_cursor_position_label->setText(
      QString("%1,%2").arg(cursor.blockNumber() + 1).arg(cursor.positionInBlock() + 1));
  dialog_cursor_position_label->show();
}

// Changing the key and deleting need a property the edited dialog has. Selecting a
// translation-only row leaves both buttons off.
void DialogsEditor::update_properties_buttons() {
  const bool exists =
      model->dialog_property_exists(model->get_selected_id(), dialog_properties_table->get_selected_property());
  set_property_key_button->setEnabled(exists);
  delete_property_button->setEnabled(exists);
}

void DialogsEditor::set_selected_property(const QString& key) {
  dialog_properties_table->set_selected_property(key);
  update_properties_buttons();
}

bool DialogsEditor::validate_custom_property_key(const QString& key) {
  if (!lua_identifier().match(key).hasMatch()) {
    GuiTools::error_dialog(tr("Invalid property key: it should be a valid Lua identifier"));
    return false;
  }
  return true;
}

// A new compared language rebuilds both translation views. The table's update also decides again
// whether the translation column is visible.
void DialogsEditor::translation_changed() {
  update_translation_text_field();
  dialog_properties_table->update();
}

// ---------------------------------------------------------------- Dialog requests

void DialogsEditor::create_dialog_requested() {
  bool ok = false;
  // The field starts with the selected id, which is convenient for adding a sibling under the same
  // prefix.
  const QString id = QInputDialog::getText(this, tr("New dialog"), tr("New dialog id:"), QLineEdit::Normal,
                                           model->get_selected_id(), &ok);
  if (!ok) {
    return;
  }
  // An invalid id and an id the edited language already has are refused before any command is
  // made. A valid new id creates an empty dialog.
  if (!DialogsModel::is_valid_id(id)) {
    GuiTools::error_dialog(tr("Invalid dialog id: %1").arg(id));
    return;
  }
  if (model->dialog_exists(id)) {
    GuiTools::error_dialog(tr("Dialog '%1' already exists").arg(id));
    return;
  }
  try_command(new CreateDialogCommand(*model, id, Velmora::DialogData(), tr("Create dialog")));
}

void DialogsEditor::duplicate_requested() {
  const QString prefix = model->get_selected_id();
  if (prefix.isEmpty() || !model->prefix_exists(prefix)) {
    return;
  }
  // The copy prefix is the selected id plus the translated suffix, e.g. "intro" becomes
  // "intro_copy" in English. Every dialog under the prefix is duplicated under the new one.
  const QString new_prefix = prefix + tr("_copy");
  QString clash;
  // can_duplicate_dialogs writes a taken id into clash when one blocks the duplication.
  if (!model->can_duplicate_dialogs(prefix, new_prefix, clash)) {
    GuiTools::error_dialog(tr("Dialog '%1' already exists").arg(clash));
    return;
  }
  try_command(new DuplicateDialogsCommand(*model, prefix, new_prefix, tr("Duplicate dialogs")));
}

void DialogsEditor::change_dialog_id_requested() {
  if (model->is_selection_empty()) {
    return;
  }
  const QString old_id = model->get_selected_id();
  const QStringList ids = model->get_ids(old_id);
  if (ids.isEmpty()) {
    return;
  }
  const bool is_dialog = model->dialog_exists(old_id);
  // Three cases follow. A dialog with nothing else under it gives single mode, with the box
  // unticked and locked. A dialog with others under it starts ticked, and the user may untick it.
  // A prefix with no dialog of its own is ticked and locked.
  const bool prefix = ids.size() > 1 || !is_dialog;
  ChangeDialogIdDialog dialog(*model, old_id, prefix, is_dialog && prefix, this);
  if (dialog.exec() != QDialog::Accepted) {
    return;
  }
  const QString new_id = dialog.get_dialog_id();
  // An unchanged id pushes nothing, whatever the prefix box says.
  if (new_id == old_id) {
    return;
  }
  if (dialog.get_prefix()) {
    try_command(new SetIdPrefixCommand(*model, old_id, new_id, tr("Change dialog id prefix")));
  } else {
    try_command(new SetDialogIdCommand(*model, old_id, new_id, tr("Change dialog id")));
  }
}

void DialogsEditor::delete_dialog_requested() {
  if (model->is_selection_empty()) {
    return;
  }
  const QString id = model->get_selected_id();
  if (!model->prefix_exists(id)) {
    return;
  }
  // When a dialog has the selected id, only that one dialog is deleted, undoably and without
  // asking. A prefix with no dialog of its own asks first, because every dialog under it goes.
  if (model->dialog_exists(id)) {
    try_command(new DeleteDialogCommand(*model, id, tr("Delete dialog")));
    return;
  }
  GuiTools::MessageBoxRequest question;
  question.icon = QMessageBox::Question;
  question.parent = this;
  question.title = tr("Delete confirmation");
  question.text = tr("Do you really want to delete all dialogs prefixed by '%1'?").arg(id);
  question.buttons = QMessageBox::Yes | QMessageBox::No;
  question.default_button = QMessageBox::No;
  if (GuiTools::show_message_box(question) == QMessageBox::Yes) {
    try_command(new DeleteDialogsCommand(*model, id, tr("Delete dialogs")));
  }
}

// ---------------------------------------------------------------- Property requests

bool DialogsEditor::check_new_property_key(const QString& id, const QString& key) {
  // Checks run in this order: empty key, Lua identifier, reserved names, then a duplicate in the
  // dialog. The first failure shows its own message and stops. The empty check comes first only to
  // give a clearer message than the identifier rule would.
  if (key.isEmpty()) {
    GuiTools::error_dialog(tr("The property key cannot be empty"));
    return false;
  }
  if (!validate_custom_property_key(key)) {
    return false;
  }
  // The file keeps the id and the text of a dialog under these two keys.
  if (key == "id" || key == "text") {
    GuiTools::error_dialog(tr("Invalid property key: '%1' is the dialog's own").arg(key));
    return false;
  }
  if (model->dialog_property_exists(id, key)) {
    GuiTools::error_dialog(tr("The property '%1' already exists in the dialog '%2'").arg(key, id));
    return false;
  }
  return true;
}

// For a dialog that only the compared language has, the property is added by creating the dialog
// with empty text and this one property, in a single undoable step.
void DialogsEditor::create_dialog_with_property(const QString& id, const QString& key, const QString& value) {
  try_command(new CreateDialogCommand(*model, id, make_dialog(QString(), { { key, value } }), tr("Create dialog")));
}

void DialogsEditor::create_dialog_property_requested() {
  const QString id = model->get_selected_id();
  if (id.isEmpty()) {
    return;
  }
  bool ok = false;
  // The field starts with the selected row's key, so the key of a translation-only row can be
  // reused quickly.
  const QString key =
      QInputDialog::getText(this, tr("New dialog property"), tr("New property key:"), QLineEdit::Normal,
                            dialog_properties_table->get_selected_property(), &ok);
  if (!ok || !check_new_property_key(id, key)) {
    return;
  }
  // The property starts with an empty value, which is still a value, so it exists.
  if (model->dialog_exists(id)) {
    try_command(new DialogPropertyCommand(*this, id, key, QString(), tr("Create dialog property")));
  } else {
    create_dialog_with_property(id, key, QString());
  }
}

void DialogsEditor::change_dialog_property_key_requested() {
  const QString id = model->get_selected_id();
  const QString old_key = dialog_properties_table->get_selected_property();
  // Only a property the edited dialog has can be renamed; translation-only rows are ignored.
  if (old_key.isEmpty() || !model->dialog_property_exists(id, old_key)) {
    return;
  }
  bool ok = false;
  const QString new_key = QInputDialog::getText(this, tr("Change dialog property key"),
                                                tr("Change the key of the property '%1':").arg(old_key),
                                                QLineEdit::Normal, old_key, &ok);
  // An unchanged key is dropped silently, before check_new_property_key could report it as already
  // existing.
  if (!ok || new_key == old_key || !check_new_property_key(id, new_key)) {
    return;
  }
  // The value is read now and stored in the command, which moves it between the two keys on each
  // redo and undo.
  try_command(
      new SetDialogPropertyKeyCommand(*this, id, old_key, new_key, model->get_dialog_property(id, old_key)));
}

// Reached from a value cell edit. It handles three cases: a dialog the edited language lacks is
// created with the property, an existing property is changed only if the value differs, and a
// translation-only row becomes a new property.
void DialogsEditor::change_dialog_property_value_requested(const QString& key, const QString& value) {
  const QString id = model->get_selected_id();
  if (id.isEmpty()) {
    return;
  }
  if (!model->dialog_exists(id)) {
    create_dialog_with_property(id, key, value);
  } else if (model->dialog_property_exists(id, key)) {
    if (value != model->get_dialog_property(id, key)) {
      try_command(new DialogPropertyCommand(*this, id, key, value, tr("Change dialog property")));
    }
  } else {
    try_command(new DialogPropertyCommand(*this, id, key, value, tr("Create dialog property")));
  }
}

void DialogsEditor::delete_dialog_property_requested() {
  const QString id = model->get_selected_id();
  const QString key = dialog_properties_table->get_selected_property();
  // Nothing happens unless the edited dialog has the selected property; nullopt makes the command
  // delete it.
  if (model->dialog_property_exists(id, key)) {
    try_command(new DialogPropertyCommand(*this, id, key, std::nullopt, tr("Delete dialog property")));
  }
}

void DialogsEditor::set_dialog_property_from_translation_requested() {
  const QString id = model->get_selected_id();
  const QString key = dialog_properties_table->get_selected_property();
  // Copies a compared-language value only into a property the edited dialog lacks but the
  // translated dialog has.
  if (key.isEmpty() || model->dialog_property_exists(id, key) || !model->translated_dialog_exists(id) ||
      !model->get_translated_dialog_properties(id).contains(key)) {
    return;
  }
  const QString value = model->get_translated_dialog_property(id, key);
  // The dialog itself is created when the edited language lacks it.
  if (model->dialog_exists(id)) {
    try_command(new DialogPropertyCommand(*this, id, key, value, tr("Create dialog property")));
  } else {
    create_dialog_with_property(id, key, value);
  }
}

}  // namespace VelmoraEditor
