/*
 * Shows a quest's properties in form fields and turns each finished edit into an undoable command
 * on the editor's own QuestProperties object. Each property has two paired slots: an update slot,
 * wired to the model's change signal, that rewrites the field, and a change slot, wired to the
 * widget's edit-finished signal, that compares the field with the model and pushes a command only
 * when they differ. The model's signal then refreshes the field, so both directions meet at the
 * model. Size bounds and player counts use commands that move two values in one undo step. Saving
 * first replays fields whose edit never finished, then writes the model and reloads the quest's
 * own properties.
 */
#include "workspace/quest_properties_editor.h"
#include "core/editor_exception.h"
#include "core/quest.h"
#include "editor_kit/gui_tools.h"
#include "editor_kit/value_command.h"
#include "ui_quest_properties_editor.h"

#include <QDate>
#include <QDir>
#include <QIcon>
#include <QRegularExpression>
#include <QRegularExpressionValidator>
#include <QSize>
#include <QSpinBox>
#include <QUndoCommand>
#include <QUndoStack>

#include <algorithm>
#include <utility>

namespace VelmoraEditor {

namespace {

/**
 * \brief Base of the commands of the quest properties editor: they change the
 * editor's own model.
 */
class QuestPropertiesEditorCommand : public QUndoCommand {
public:
  QuestPropertiesEditorCommand(QuestPropertiesEditor& editor, const QString& text) :
      QUndoCommand(text), editor(editor) {}

protected:
  // Goes through the editor each time undo or redo runs, instead of storing the model, so the
  // command always changes the editor's current model.
  QuestProperties& get_model() { return editor.get_model(); }

private:
  // Held by reference and dereferenced on every undo and redo, so the editor must stay alive as
  // long as the command can run.
  QuestPropertiesEditor& editor;
};

// One command per property, each setting the editor's own model.
using Properties = QuestProperties;
using SetWriteDirCommand =
    ValueCommand<Properties, QString, &Properties::get_write_dir, &Properties::set_write_dir>;
using SetTitleCommand = ValueCommand<Properties, QString, &Properties::get_title, &Properties::set_title>;
using SetShortDescriptionCommand =
    ValueCommand<Properties, QString, &Properties::get_short_description, &Properties::set_short_description>;
using SetLongDescriptionCommand =
    ValueCommand<Properties, QString, &Properties::get_long_description, &Properties::set_long_description>;
using SetAuthorCommand = ValueCommand<Properties, QString, &Properties::get_author, &Properties::set_author>;
using SetQuestVersionCommand =
    ValueCommand<Properties, QString, &Properties::get_quest_version, &Properties::set_quest_version>;
using SetReleaseDateCommand =
    ValueCommand<Properties, QDate, &Properties::get_release_date, &Properties::set_release_date>;
using SetWebsiteCommand =
    ValueCommand<Properties, QString, &Properties::get_website, &Properties::set_website>;
using SetNormalSizeCommand =
    ValueCommand<Properties, QSize, &Properties::get_normal_quest_size, &Properties::set_normal_quest_size>;
using SetSubpixelCameraCommand =
    ValueCommand<Properties, bool, &Properties::is_subpixel_camera, &Properties::set_subpixel_camera>;
using SetDynamicTimestepCommand =
    ValueCommand<Properties, bool, &Properties::is_dynamic_timestep, &Properties::set_dynamic_timestep>;
using SetInitialReleaseDateCommand = ValueCommand<Properties, QDate, &Properties::get_initial_release_date,
                                                  &Properties::set_initial_release_date>;
using SetLicenseCommand =
    ValueCommand<Properties, QString, &Properties::get_license, &Properties::set_license>;
using SetLanguagesCommand =
    ValueCommand<Properties, QStringList, &Properties::get_languages, &Properties::set_languages>;
using SetGenresCommand =
    ValueCommand<Properties, QStringList, &Properties::get_genres, &Properties::set_genres>;

/**
 * \brief Changes the minimum or maximum quest size and keeps the normal size
 * inside it, in one step.
 */
class SetBoundSizeCommand : public QuestPropertiesEditorCommand {
public:
  using Setter = void (QuestProperties::*)(const QSize&);

  // The caller computes before and after values for both the bound and the normal size, so undo
  // and redo only replay them; when the bound change needs no clamping, normal_before equals
  // normal_after and the normal setter rewrites the same value.
  SetBoundSizeCommand(QuestPropertiesEditor& editor, const QString& text, Setter bound_setter,
                      const QSize& bound_before, const QSize& bound_after, const QSize& normal_before,
                      const QSize& normal_after) :
      QuestPropertiesEditorCommand(editor, text), bound_setter(bound_setter), bound_before(bound_before),
      bound_after(bound_after), normal_before(normal_before), normal_after(normal_after) {}

  // Both setters run on every undo, so the bound and the normal size always return together to the
  // state before the change.
  void undo() override {
    (get_model().*bound_setter)(bound_before);
    get_model().set_normal_quest_size(normal_before);
  }

  void redo() override {
    (get_model().*bound_setter)(bound_after);
    get_model().set_normal_quest_size(normal_after);
  }

private:
  // Member pointer to the min or max size setter, chosen by the subclass, so one body serves both
  // bounds.
  Setter bound_setter;
  QSize bound_before;
  QSize bound_after;
  QSize normal_before;
  QSize normal_after;
};

// The caller passes a normal size already raised, per axis, to at least the new minimum.
class SetMinSizeCommand : public SetBoundSizeCommand {
public:
  SetMinSizeCommand(QuestPropertiesEditor& editor, const QSize& min_before, const QSize& min_after,
                    const QSize& normal_before, const QSize& normal_after) :
      SetBoundSizeCommand(editor, QuestPropertiesEditor::tr("Change minimum size"),
                          &QuestProperties::set_min_quest_size, min_before, min_after, normal_before,
                          normal_after) {}
};

// The caller passes a normal size already lowered, per axis, to at most the new maximum.
class SetMaxSizeCommand : public SetBoundSizeCommand {
public:
  SetMaxSizeCommand(QuestPropertiesEditor& editor, const QSize& max_before, const QSize& max_after,
                    const QSize& normal_before, const QSize& normal_after) :
      SetBoundSizeCommand(editor, QuestPropertiesEditor::tr("Change maximum size"),
                          &QuestProperties::set_max_quest_size, max_before, max_after, normal_before,
                          normal_after) {}
};

/**
 * \brief Changes one player count and moves the other one along when needed,
 * in one step, so that the minimum never exceeds the maximum.
 */
class SetPlayersCommand : public QuestPropertiesEditorCommand {
public:
  // Both counts are stored for both states; the caller derives the count it did not edit so that
  // min is at most max in both.
  SetPlayersCommand(QuestPropertiesEditor& editor, const QString& text, int min_before, int max_before,
                    int min_after, int max_after) :
      QuestPropertiesEditorCommand(editor, text), min_before(min_before), max_before(max_before),
      min_after(min_after), max_after(max_after) {}

  void undo() override { apply(min_before, max_before); }
  void redo() override { apply(min_after, max_after); }

private:
  // The counts are fixed at construction; apply reads the model only to choose which setter runs
  // first.
  void apply(int min_players, int max_players) {
    // Growing: raise the maximum first; shrinking: lower the minimum first.
    QuestProperties& model = get_model();
    // Example: model 2..4, target 6..6: 6 ≥ 4, so max becomes 6 before min becomes 6. Undoing from
    // 6..6 to 2..4: 4 < 6, so min drops to 2 before max drops to 4. In both orders no step in
    // between has min above max.
    if (max_players >= model.get_max_players()) {
      model.set_max_players(max_players);
      model.set_min_players(min_players);
    } else {
      model.set_min_players(min_players);
      model.set_max_players(max_players);
    }
  }

  int min_before;
  int max_before;
  int min_after;
  int max_after;
};

// The caller raises the maximum to the new minimum when the minimum goes past it.
class SetMinPlayersCommand : public SetPlayersCommand {
public:
  SetMinPlayersCommand(QuestPropertiesEditor& editor, int min_before, int max_before, int min_after,
                       int max_after) :
      SetPlayersCommand(editor, QuestPropertiesEditor::tr("Change minimum players"), min_before, max_before,
                        min_after, max_after) {}
};

// The caller lowers the minimum to the new maximum when the maximum goes below it.
class SetMaxPlayersCommand : public SetPlayersCommand {
public:
  SetMaxPlayersCommand(QuestPropertiesEditor& editor, int min_before, int max_before, int min_after,
                       int max_after) :
      SetPlayersCommand(editor, QuestPropertiesEditor::tr("Change maximum players"), min_before, max_before,
                        min_after, max_after) {}
};

/** Whether a spin box shows another value than the model's; a value out of its range shows clamped. */
bool spin_differs(const QSpinBox& field, int model_value) {
  // Example: model 0, field range 1..16 showing 1: clamp gives 1, so no pending edit. This matters
  // because set_min_size_values and set_max_size_values narrow ranges, and a spin box then holds
  // the clamped value without an edit from the user.
  return field.value() != std::clamp(model_value, field.minimum(), field.maximum());
}

/** The items of a comma-separated list field, blanks around the commas and empty items dropped. */
QStringList split_list(const QString& text) {
  // Static, so the pattern is compiled once for every call.
  static const QRegularExpression separator(QStringLiteral("\\s*,\\s*"));
  // simplified collapses blank runs and trims the ends; the pattern eats blanks around each comma,
  // and SkipEmptyParts drops empty items. Example: "  en ,, fr " gives "en ,, fr", then "en", "",
  // "fr", then ["en", "fr"].
  return text.simplified().split(separator, Qt::SkipEmptyParts);
}

}  // namespace

// model is the editor's own properties object, separate from the quest's, and receives every edit
// until save.
QuestPropertiesEditor::QuestPropertiesEditor(Quest& quest, QWidget* parent) :
    Editor(quest, quest.get_properties_path(), parent), model(quest),
    ui(std::make_unique<Ui::QuestPropertiesEditor>()) {
  // Creates every widget reached through ui; nothing below may touch ui before this.
  ui->setupUi(this);

  // A row set to "None" still shows a date, today's, disabled.
  ui->release_date_field->setDate(QDate::currentDate());
  ui->initial_release_date_field->setDate(QDate::currentDate());

  // Each pair of radios is made exclusive, so "in progress" and "released" can't both be checked
  // for one date.
  release_status_group.addButton(ui->release_status_progress_radio);
  release_status_group.addButton(ui->release_status_released_radio);
  release_status_group.setExclusive(true);
  initial_release_status_group.addButton(ui->initial_release_status_progress_radio);
  initial_release_status_group.addButton(ui->initial_release_status_released_radio);
  initial_release_status_group.setExclusive(true);

  // Refuses '/' and '\' while typing; the field is the validator's parent and owns it.
  ui->write_dir_field->setValidator(
      new QRegularExpressionValidator(QRegularExpression(QStringLiteral("^[^/\\\\]*$")), ui->write_dir_field));

  // Runs before any connect below, so the setValue and setDate calls that fill the fields can't
  // trigger change slots and push commands.
  update();

  set_title(tr("Quest properties"));
  set_icon(QIcon(":/images/icon_velmora.svg"));
  set_close_confirm_message(tr("Quest properties have been modified. Save changes?"));
  // Marks the freshly loaded state as saved, so the editor opens without unsaved changes.
  get_undo_stack().setClean();

  // Every property below follows one pattern: model signal to update slot, widget edit-finished
  // signal to change slot.
  connect(&model, &QuestProperties::write_dir_changed, this, &QuestPropertiesEditor::update_write_dir_field);
  connect(ui->write_dir_field, &QLineEdit::editingFinished, this,
          &QuestPropertiesEditor::change_write_dir_requested);

  connect(&model, &QuestProperties::title_changed, this, &QuestPropertiesEditor::update_title_field);
  connect(ui->title_field, &QLineEdit::editingFinished, this, &QuestPropertiesEditor::change_title_requested);

  connect(&model, &QuestProperties::short_description_changed, this,
          &QuestPropertiesEditor::update_short_description_field);
  connect(ui->short_description_field, &QLineEdit::editingFinished, this,
          &QuestPropertiesEditor::change_short_description_requested);

  connect(&model, &QuestProperties::long_description_changed, this,
          &QuestPropertiesEditor::update_long_description_field);
  connect(ui->long_description_field, &PlainTextEdit::editing_finished, this,
          &QuestPropertiesEditor::change_long_description_requested);

  connect(&model, &QuestProperties::author_changed, this, &QuestPropertiesEditor::update_author_field);
  connect(ui->author_field, &QLineEdit::editingFinished, this, &QuestPropertiesEditor::change_author_requested);

  connect(&model, &QuestProperties::quest_version_changed, this,
          &QuestPropertiesEditor::update_quest_version_field);
  connect(ui->quest_version_field, &QLineEdit::editingFinished, this,
          &QuestPropertiesEditor::change_quest_version_requested);

  connect(&model, &QuestProperties::release_date_changed, this, &QuestPropertiesEditor::update_release_date_field);
  // Both radios and the date edit share one slot, which reads all three to build the date;
  // dateChanged fires on each date change, not only when editing ends.
  connect(ui->release_status_progress_radio, &QRadioButton::clicked, this,
          &QuestPropertiesEditor::change_release_date_requested);
  connect(ui->release_status_released_radio, &QRadioButton::clicked, this,
          &QuestPropertiesEditor::change_release_date_requested);
  connect(ui->release_date_field, &QDateEdit::dateChanged, this,
          &QuestPropertiesEditor::change_release_date_requested);

  connect(&model, &QuestProperties::website_changed, this, &QuestPropertiesEditor::update_website_field);
  connect(ui->website_field, &QLineEdit::editingFinished, this, &QuestPropertiesEditor::change_website_requested);

  // Width and height share one slot, which reads both and sends one size.
  connect(&model, &QuestProperties::normal_size_changed, this, &QuestPropertiesEditor::update_normal_size_field);
  connect(ui->normal_size_width_field, &QSpinBox::editingFinished, this,
          &QuestPropertiesEditor::change_normal_size_requested);
  connect(ui->normal_size_height_field, &QSpinBox::editingFinished, this,
          &QuestPropertiesEditor::change_normal_size_requested);

  connect(&model, &QuestProperties::min_size_changed, this, &QuestPropertiesEditor::update_min_size_field);
  connect(ui->min_size_width_field, &QSpinBox::editingFinished, this,
          &QuestPropertiesEditor::change_min_size_requested);
  connect(ui->min_size_height_field, &QSpinBox::editingFinished, this,
          &QuestPropertiesEditor::change_min_size_requested);

  connect(&model, &QuestProperties::max_size_changed, this, &QuestPropertiesEditor::update_max_size_field);
  connect(ui->max_size_width_field, &QSpinBox::editingFinished, this,
          &QuestPropertiesEditor::change_max_size_requested);
  connect(ui->max_size_height_field, &QSpinBox::editingFinished, this,
          &QuestPropertiesEditor::change_max_size_requested);

  connect(&model, &QuestProperties::subpixel_camera_changed, this,
          &QuestPropertiesEditor::update_subpixel_camera_field);
  // clicked is emitted only for user clicks, not for setChecked in the update slot, so refreshing
  // the box never pushes a command.
  connect(ui->subpixel_camera, &QCheckBox::clicked, this, &QuestPropertiesEditor::change_subpixel_camera_requested);

  connect(&model, &QuestProperties::dynamic_timestep_changed, this,
          &QuestPropertiesEditor::update_dynamic_timestep_field);
  connect(ui->dynamic_timestep, &QCheckBox::clicked, this,
          &QuestPropertiesEditor::change_dynamic_timestep_requested);

  connect(&model, &QuestProperties::initial_release_date_changed, this,
          &QuestPropertiesEditor::update_initial_release_date_field);
  connect(ui->initial_release_status_progress_radio, &QRadioButton::clicked, this,
          &QuestPropertiesEditor::change_initial_release_date_requested);
  connect(ui->initial_release_status_released_radio, &QRadioButton::clicked, this,
          &QuestPropertiesEditor::change_initial_release_date_requested);
  connect(ui->initial_release_date_field, &QDateEdit::dateChanged, this,
          &QuestPropertiesEditor::change_initial_release_date_requested);

  connect(&model, &QuestProperties::license_changed, this, &QuestPropertiesEditor::update_license_field);
  connect(ui->license_field, &QLineEdit::editingFinished, this, &QuestPropertiesEditor::change_license_requested);

  connect(&model, &QuestProperties::languages_changed, this, &QuestPropertiesEditor::update_language_field);
  connect(ui->languages_field, &QLineEdit::editingFinished, this,
          &QuestPropertiesEditor::change_language_requested);

  connect(&model, &QuestProperties::min_players_changed, this, &QuestPropertiesEditor::update_min_players_field);
  connect(ui->min_players_field, &QSpinBox::editingFinished, this,
          &QuestPropertiesEditor::change_min_players_requested);

  connect(&model, &QuestProperties::max_players_changed, this, &QuestPropertiesEditor::update_max_players_field);
  connect(ui->max_players_field, &QSpinBox::editingFinished, this,
          &QuestPropertiesEditor::change_max_players_requested);

  connect(&model, &QuestProperties::genres_changed, this, &QuestPropertiesEditor::update_genres_field);
  connect(ui->genres_field, &QLineEdit::editingFinished, this, &QuestPropertiesEditor::change_genres_requested);
}

QuestPropertiesEditor::~QuestPropertiesEditor() = default;

bool QuestPropertiesEditor::has_unsaved_changes() const {
  // Also counts fields whose edit has not finished yet, so closing the tab still asks to save
  // them.
  return Editor::has_unsaved_changes() || !get_pending_edits().isEmpty();
}

QList<QuestPropertiesEditor::ChangeSlot> QuestPropertiesEditor::get_pending_edits() const {
  // A field hands its value over when its edit finishes, which closing the tab
  // or saving with a shortcut does not do: compare each field with what it shows of the model.
  QList<ChangeSlot> pending;
  // Collects the change slot of each differing field, in the order checked, for save to replay.
  const auto check = [&pending](bool differs, ChangeSlot change) {
    if (differs) {
      pending << change;
    }
  };
  using E = QuestPropertiesEditor;
  check(ui->write_dir_field->text() != model.get_write_dir(), &E::change_write_dir_requested);
  check(ui->title_field->text() != model.get_title(), &E::change_title_requested);
  check(ui->short_description_field->text() != model.get_short_description(),
        &E::change_short_description_requested);
  check(ui->long_description_field->toPlainText() != model.get_long_description(),
        &E::change_long_description_requested);
  check(ui->author_field->text() != model.get_author(), &E::change_author_requested);
  check(ui->quest_version_field->text() != model.get_quest_version(), &E::change_quest_version_requested);
  check(ui->website_field->text() != model.get_website(), &E::change_website_requested);
  check(ui->license_field->text() != model.get_license(), &E::change_license_requested);
  // Compares the text with the list joined without blanks, so "en, fr" counts as pending against
  // ["en", "fr"]; replaying its slot then rewrites the field as "en,fr".
  check(ui->languages_field->text() != model.get_languages().join(','), &E::change_language_requested);
  check(ui->genres_field->text() != model.get_genres().join(','), &E::change_genres_requested);
  const auto size_differs = [](const QSpinBox& width, const QSpinBox& height, const QSize& size) {
    return spin_differs(width, size.width()) || spin_differs(height, size.height());
  };
  // A size is pending when either spin box differs from its axis, clamped as the box would show
  // it.
  check(size_differs(*ui->normal_size_width_field, *ui->normal_size_height_field, model.get_normal_quest_size()),
        &E::change_normal_size_requested);
  check(size_differs(*ui->min_size_width_field, *ui->min_size_height_field, model.get_min_quest_size()),
        &E::change_min_size_requested);
  check(size_differs(*ui->max_size_width_field, *ui->max_size_height_field, model.get_max_quest_size()),
        &E::change_max_size_requested);
  // Dates and check boxes are not checked here: their signals apply each change at once.
  check(spin_differs(*ui->min_players_field, model.get_min_players()), &E::change_min_players_requested);
  check(spin_differs(*ui->max_players_field, model.get_max_players()), &E::change_max_players_requested);
  return pending;
}

void QuestPropertiesEditor::save() {
  // Each pending slot runs as if its edit had finished, pushing a command or, for an invalid write
  // directory, showing the error and restoring the field while saving goes on.
  for (const ChangeSlot change : get_pending_edits()) {
    (this->*change)();
  }
  // Writes the model with the replayed edits included.
  model.save();
  // The rest of the editor reads the quest's own copy: give it what was just written.
  get_quest().get_properties().reload();
}

QuestProperties& QuestPropertiesEditor::get_model() {
  return model;
}

// Example: "saves" passes; "C:quest" fails on the drive letter; "a/.." fails on the ".." step;
// "a/b" passes each step but fails the final separator check.
bool QuestPropertiesEditor::is_valid_write_dir(const QString& write_dir) {
  // A blank name, an absolute path or a leading separator is refused before the steps are
  // examined.
  if (write_dir.trimmed().isEmpty() || QDir::isAbsolutePath(write_dir) ||
      write_dir.startsWith('/') || write_dir.startsWith('\\')) {
    return false;
  }
  // A drive letter ("C:quest") is relative to another folder than the user's data folder.
  if (write_dir.size() >= 2 && write_dir.at(0).isLetter() && write_dir.at(1) == ':') {
    return false;
  }
  // Splits on either separator so "a\\b" and "a/b" are checked the same way.
  for (const QString& step : write_dir.split(QRegularExpression(QStringLiteral("[/\\\\]")))) {
    // Blank, "." and ".." steps would name no folder or climb out of the data folder.
    if (step.trimmed().isEmpty() || step == "." || step == "..") {
      return false;
    }
  }
  // The field refuses separators; anything that still holds one is refused too.
  return !write_dir.contains('/') && !write_dir.contains('\\');
}

// Refreshes every field from the model; the engine version only goes to a label and has no change
// slot.
void QuestPropertiesEditor::update() {
  ui->velmora_version_value->setText(model.get_velmora_version());
  update_write_dir_field();
  update_title_field();
  update_short_description_field();
  update_long_description_field();
  update_author_field();
  update_quest_version_field();
  update_release_date_field();
  update_website_field();
  update_normal_size_field();
  update_min_size_field();
  update_max_size_field();
  update_subpixel_camera_field();
  update_dynamic_timestep_field();
  update_initial_release_date_field();
  update_license_field();
  update_language_field();
  update_min_players_field();
  update_max_players_field();
  update_genres_field();
}

void QuestPropertiesEditor::update_write_dir_field() {
  ui->write_dir_field->setText(model.get_write_dir());
}

void QuestPropertiesEditor::change_write_dir_requested() {
  const QString write_dir = ui->write_dir_field->text();
  // Also ends the second call caused by the error dialog taking the focus, since the restored text
  // then equals the model.
  if (write_dir == model.get_write_dir()) {
    return;
  }
  if (!is_valid_write_dir(write_dir)) {
    // Restore the field first: the box takes the focus, which finishes the edit again.
    update_write_dir_field();
    GuiTools::error_dialog(tr("Invalid write directory: '%1'\n"
                              "Give the name of a folder of its own, without '/', '\\' or '..'.")
                               .arg(write_dir));
    return;
  }
  try_command(new SetWriteDirCommand(model, write_dir, tr("Change write directory")));
}

void QuestPropertiesEditor::update_title_field() {
  ui->title_field->setText(model.get_title());
}

void QuestPropertiesEditor::change_title_requested() {
  const QString title = ui->title_field->text();
  // Unchanged text pushes nothing, so focus leaving a field without edits adds no undo step.
  if (title != model.get_title()) {
    try_command(new SetTitleCommand(model, title, tr("Change title")));
  }
}

void QuestPropertiesEditor::update_short_description_field() {
  ui->short_description_field->setText(model.get_short_description());
}

void QuestPropertiesEditor::change_short_description_requested() {
  const QString short_description = ui->short_description_field->text();
  if (short_description != model.get_short_description()) {
    try_command(new SetShortDescriptionCommand(model, short_description, tr("Change summary")));
  }
}

void QuestPropertiesEditor::update_long_description_field() {
  // Unchanged text keeps the cursor where it is.
  if (ui->long_description_field->toPlainText() != model.get_long_description()) {
    ui->long_description_field->setPlainText(model.get_long_description());
  }
}

void QuestPropertiesEditor::change_long_description_requested() {
  const QString long_description = ui->long_description_field->toPlainText();
  if (long_description != model.get_long_description()) {
    try_command(new SetLongDescriptionCommand(model, long_description, tr("Change detailed description")));
  }
}

void QuestPropertiesEditor::update_author_field() {
  ui->author_field->setText(model.get_author());
}

void QuestPropertiesEditor::change_author_requested() {
  const QString author = ui->author_field->text();
  if (author != model.get_author()) {
    try_command(new SetAuthorCommand(model, author, tr("Change author")));
  }
}

void QuestPropertiesEditor::update_quest_version_field() {
  ui->quest_version_field->setText(model.get_quest_version());
}

void QuestPropertiesEditor::change_quest_version_requested() {
  const QString quest_version = ui->quest_version_field->text();
  if (quest_version != model.get_quest_version()) {
    try_command(new SetQuestVersionCommand(model, quest_version, tr("Change quest version")));
  }
}

void QuestPropertiesEditor::update_release_date_field() {
  // An invalid date means the quest is still in progress.
  const QDate date = model.get_release_date();
  if (!date.isValid()) {
    ui->release_status_progress_radio->setChecked(true);
    // The date field keeps its last date, today's until a real one is set, but can't be edited.
    ui->release_date_field->setEnabled(false);
    return;
  }
  // The radio first: the date change then reads the model's own date and asks nothing.
  ui->release_status_released_radio->setChecked(true);
  ui->release_date_field->setEnabled(true);
  ui->release_date_field->setDate(date);
}

void QuestPropertiesEditor::change_release_date_requested() {
  // "In progress" is sent as an invalid QDate, matching what update_release_date_field reads as
  // unset.
  const QDate date = ui->release_status_released_radio->isChecked() ? ui->release_date_field->date() : QDate();
  if (date != model.get_release_date()) {
    try_command(new SetReleaseDateCommand(model, date, tr("Change release date")));
  }
}

void QuestPropertiesEditor::update_website_field() {
  ui->website_field->setText(model.get_website());
}

void QuestPropertiesEditor::change_website_requested() {
  const QString website = ui->website_field->text();
  if (website != model.get_website()) {
    try_command(new SetWebsiteCommand(model, website, tr("Change website")));
  }
}

void QuestPropertiesEditor::update_normal_size_field() {
  const QSize size = model.get_normal_quest_size();
  // setValue clamps to the box's range, which set_min_size_values and set_max_size_values narrow.
  ui->normal_size_width_field->setValue(size.width());
  ui->normal_size_height_field->setValue(size.height());
}

void QuestPropertiesEditor::change_normal_size_requested() {
  const QSize size(ui->normal_size_width_field->value(), ui->normal_size_height_field->value());
  if (size != model.get_normal_quest_size()) {
    try_command(new SetNormalSizeCommand(model, size, tr("Change normal size")));
  }
}

void QuestPropertiesEditor::update_min_size_field() {
  const QSize size = model.get_min_quest_size();
  ui->min_size_width_field->setValue(size.width());
  ui->min_size_height_field->setValue(size.height());
  // Once the min fields hold the new value, the normal and max fields get it as their minimum.
  set_min_size_values();
}

void QuestPropertiesEditor::change_min_size_requested() {
  const QSize min_size(ui->min_size_width_field->value(), ui->min_size_height_field->value());
  if (min_size == model.get_min_quest_size()) {
    return;
  }
  const QSize normal_size = model.get_normal_quest_size();
  // Raises the normal size per axis to the new minimum. Example: normal 320x240, new minimum
  // 400x200 gives 400x240.
  const QSize new_normal_size(std::max(normal_size.width(), min_size.width()),
                              std::max(normal_size.height(), min_size.height()));
  // The old minimum is read from the model, not the field, so undo restores the stored value.
  try_command(new SetMinSizeCommand(*this, model.get_min_quest_size(), min_size, normal_size, new_normal_size));
}

void QuestPropertiesEditor::update_max_size_field() {
  const QSize size = model.get_max_quest_size();
  ui->max_size_width_field->setValue(size.width());
  ui->max_size_height_field->setValue(size.height());
  // Once the max fields hold the new value, the normal and min fields get it as their maximum.
  set_max_size_values();
}

void QuestPropertiesEditor::change_max_size_requested() {
  const QSize max_size(ui->max_size_width_field->value(), ui->max_size_height_field->value());
  if (max_size == model.get_max_quest_size()) {
    return;
  }
  const QSize normal_size = model.get_normal_quest_size();
  // Lowers the normal size per axis to the new maximum. Example: normal 320x240, new maximum
  // 300x300 gives 300x240.
  const QSize new_normal_size(std::min(normal_size.width(), max_size.width()),
                              std::min(normal_size.height(), max_size.height()));
  try_command(new SetMaxSizeCommand(*this, model.get_max_quest_size(), max_size, normal_size, new_normal_size));
}

void QuestPropertiesEditor::update_subpixel_camera_field() {
  ui->subpixel_camera->setChecked(model.is_subpixel_camera());
}

void QuestPropertiesEditor::change_subpixel_camera_requested() {
  // The box is already flipped when clicked fires, so isChecked is the requested value.
  const bool enable = ui->subpixel_camera->isChecked();
  if (enable != model.is_subpixel_camera()) {
    try_command(new SetSubpixelCameraCommand(model, enable, tr("Set subpixel camera")));
  }
}

void QuestPropertiesEditor::update_dynamic_timestep_field() {
  ui->dynamic_timestep->setChecked(model.is_dynamic_timestep());
}

void QuestPropertiesEditor::change_dynamic_timestep_requested() {
  const bool enable = ui->dynamic_timestep->isChecked();
  if (enable != model.is_dynamic_timestep()) {
    try_command(new SetDynamicTimestepCommand(model, enable, tr("Set dynamic timestep")));
  }
}

void QuestPropertiesEditor::update_initial_release_date_field() {
  const QDate date = model.get_initial_release_date();
  // Same rule as the release date: invalid means in progress, shown with a disabled date field.
  if (!date.isValid()) {
    ui->initial_release_status_progress_radio->setChecked(true);
    ui->initial_release_date_field->setEnabled(false);
    return;
  }
  ui->initial_release_status_released_radio->setChecked(true);
  ui->initial_release_date_field->setEnabled(true);
  ui->initial_release_date_field->setDate(date);
}

void QuestPropertiesEditor::change_initial_release_date_requested() {
  const QDate date =
      ui->initial_release_status_released_radio->isChecked() ? ui->initial_release_date_field->date() : QDate();
  if (date != model.get_initial_release_date()) {
    try_command(new SetInitialReleaseDateCommand(model, date, tr("Change initial release date")));
  }
}

void QuestPropertiesEditor::update_license_field() {
  ui->license_field->setText(model.get_license());
}

void QuestPropertiesEditor::change_license_requested() {
  const QString license = ui->license_field->text();
  if (license != model.get_license()) {
    try_command(new SetLicenseCommand(model, license, tr("Change license")));
  }
}

void QuestPropertiesEditor::update_language_field() {
  // Joined with ',' alone, the form get_pending_edits compares against.
  ui->languages_field->setText(model.get_languages().join(','));
}

void QuestPropertiesEditor::change_language_requested() {
  // Example: typing "en , fr" over ["en", "fr"] splits to the same list, so no command is pushed
  // and the field is rewritten as "en,fr".
  const QStringList languages = split_list(ui->languages_field->text());
  if (languages == model.get_languages()) {
    // Show the list as stored, without the blanks and empty items just typed.
    update_language_field();
    return;
  }
  try_command(new SetLanguagesCommand(model, languages, tr("Change languages")));
}

void QuestPropertiesEditor::update_min_players_field() {
  ui->min_players_field->setValue(model.get_min_players());
}

void QuestPropertiesEditor::change_min_players_requested() {
  const int min_players = ui->min_players_field->value();
  const int min_before = model.get_min_players();
  const int max_before = model.get_max_players();
  if (min_players == min_before) {
    return;
  }
  // Example: model 2..4, new minimum 6: the command goes from 2..4 to 6..6, raising the maximum
  // along.
  try_command(new SetMinPlayersCommand(*this, min_before, max_before, min_players,
                                       std::max(max_before, min_players)));
}

void QuestPropertiesEditor::update_max_players_field() {
  ui->max_players_field->setValue(model.get_max_players());
}

void QuestPropertiesEditor::change_max_players_requested() {
  const int max_players = ui->max_players_field->value();
  const int min_before = model.get_min_players();
  const int max_before = model.get_max_players();
  if (max_players == max_before) {
    return;
  }
  // Example: model 2..4, new maximum 1: the command goes from 2..4 to 1..1, lowering the minimum
  // along.
  try_command(new SetMaxPlayersCommand(*this, min_before, max_before, std::min(min_before, max_players),
                                       max_players));
}

void QuestPropertiesEditor::update_genres_field() {
  ui->genres_field->setText(model.get_genres().join(','));
}

void QuestPropertiesEditor::change_genres_requested() {
  // Same normalization as languages: blanks and empty items are dropped before the lists are
  // compared.
  const QStringList genres = split_list(ui->genres_field->text());
  if (genres == model.get_genres()) {
    // An equal list still rewrites the field so it shows the stored form.
    update_genres_field();
    return;
  }
  try_command(new SetGenresCommand(model, genres, tr("Change genres")));
}

// A spin box whose value is under its new minimum is raised to it without emitting
// editingFinished, so the model is untouched and spin_differs treats the clamped value as no
// pending edit.
void QuestPropertiesEditor::set_min_size_values() {
  const int width = ui->min_size_width_field->value();
  const int height = ui->min_size_height_field->value();
  ui->normal_size_width_field->setMinimum(width);
  ui->normal_size_height_field->setMinimum(height);
  ui->max_size_width_field->setMinimum(width);
  ui->max_size_height_field->setMinimum(height);
}

// Same rule at the top: a box above its new maximum is lowered to it without emitting
// editingFinished.
void QuestPropertiesEditor::set_max_size_values() {
  const int width = ui->max_size_width_field->value();
  const int height = ui->max_size_height_field->value();
  ui->normal_size_width_field->setMaximum(width);
  ui->normal_size_height_field->setMaximum(height);
  ui->min_size_width_field->setMaximum(width);
  ui->min_size_height_field->setMaximum(height);
}

}  // namespace VelmoraEditor
