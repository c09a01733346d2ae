/*
 * Builds and runs the widgets that every language text editor shares: a box with the language id
 * (read-only) and its description, a "compare to language" row with a refresh button, and columns
 * of icon buttons. set_key_model() ties these widgets to the key model and the quest database, so
 * it can only run after add_language_box() and make_translation_row() have created the fields it
 * uses. Description edits reach the database on editingFinished, or at save() if they are still
 * pending. A comparison is chosen or refreshed through change_translation(), which falls back to
 * no comparison when the model throws.
 */
#include "text_resources/language_text_editor.h"

#include "core/editor_exception.h"
#include "core/quest.h"
#include "core/quest_database.h"
#include "editor_kit/description_field.h"
#include "editor_kit/gui_tools.h"
#include "text_resources/key_tree_model.h"
#include "workspace/resource_selector.h"

#include <stylekit/qlementine_style.h>

#include <QFormLayout>
#include <QFrame>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>
#include <QVBoxLayout>


namespace VelmoraEditor {

LanguageTextEditor::LanguageTextEditor(Quest& quest, const QString& language_id, const QString& file_path,
                                       QWidget* parent) :
  Editor(quest, file_path, parent),
  language_id(language_id) {}

LanguageTextEditor::~LanguageTextEditor() = default;

QString LanguageTextEditor::get_language_id() const {
  return language_id;
}

// The box sits in its own layout with 16 and 8 pixel margins, so it is inset from the editor's
// edges. The separator goes straight into the outer layout, so it spans the full width.
void LanguageTextEditor::add_language_box(QVBoxLayout& layout) {
  auto* margins = new QVBoxLayout();
  margins->setContentsMargins(16, 8, 16, 8);
  layout.addLayout(margins);
  auto* box = new QGroupBox(tr("Language properties"), this);
  margins->addWidget(box);
  box->setObjectName("language_properties_group_box");
  box->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Minimum);
  auto* form = new QFormLayout(box);
  auto* id_label = new QLabel(tr("Language id"), box);
  id_label->setObjectName("language_id_label");
  language_id_field = new QLabel(box);
  language_id_field->setObjectName("language_id_field");
  language_id_field->setToolTip(tr("Folder name of the language"));
  language_id_field->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
  language_id_field->setMinimumHeight(24);
  form->addRow(id_label, language_id_field);
  auto* description_label = new QLabel(tr("Language description"), box);
  description_label->setObjectName("description_label");
  description_field = new QLineEdit(box);
  description_field->setObjectName("description_field");
  description_field->setToolTip(tr("User-friendly description to show in the editor"));
  form->addRow(description_label, description_field);

  auto* line = new QFrame(this);
  line->setObjectName("line");
  line->setFrameShape(QFrame::HLine);
  line->setFrameShadow(QFrame::Sunken);
  layout.addWidget(line);
}

// The row is returned without being placed; the caller adds it. The refresh button starts
// disabled, and change_translation() enables it once a compared language is set.
QHBoxLayout* LanguageTextEditor::make_translation_row() {
  auto* row = new QHBoxLayout();
  row->setSpacing(8);
  auto* label = new QLabel(tr("Compare to language"), this);
  label->setObjectName("translation_label");
  row->addWidget(label);
  translation_field = new ResourceSelector(this);
  translation_field->setObjectName("translation_field");
  translation_field->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  row->addWidget(translation_field);
  translation_refresh_button = new QToolButton(this);
  translation_refresh_button->setObjectName("translation_refresh_button");
  translation_refresh_button->setText("...");
  translation_refresh_button->setToolTip(tr("Refresh language"));
  translation_refresh_button->setIcon(QIcon(":/images/icon_refresh.svg"));
  translation_refresh_button->setEnabled(false);
  StyleKit::QlementineStyle::setAutoIconColor(translation_refresh_button,
                                              StyleKit::AutoIconColor::ForegroundColor);
  row->addWidget(translation_refresh_button);
  return row;
}

QToolButton* LanguageTextEditor::make_icon_button(QWidget* parent, const QString& name, const QString& icon,
                                                  const QString& tool_tip) {
  auto* button = new QToolButton(parent);
  button->setObjectName(name);
  button->setIcon(QIcon(icon));
  button->setToolTip(tool_tip);
  button->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
  StyleKit::QlementineStyle::setAutoIconColor(button, StyleKit::AutoIconColor::ForegroundColor);
  return button;
}

// The closing stretch takes the spare height, so the buttons stay packed at the top.
QVBoxLayout* LanguageTextEditor::make_button_column(const QList<QToolButton*>& buttons) {
  auto* column = new QVBoxLayout();
  for (QToolButton* button : buttons) {
    column->addWidget(button);
  }
  column->addStretch();
  return column;
}

// The editor's own language is removed from the choices, since it cannot be compared with itself.
void LanguageTextEditor::set_key_model(KeyTreeModel& model) {
  key_model = &model;

  translation_field->set_resource_type(ResourceType::LANGUAGE);
  translation_field->set_quest(get_quest());
  translation_field->remove_id(language_id);
  // The empty id stands for "no comparison"; translation_selector_activated() turns it into
  // clear_translation().
  translation_field->add_special_value(QString(), tr("<No language>"), 0);
  translation_field->set_selected_id(QString());
  // The split beside it may narrow its pane down to the minimum: keep room for the longest language.
  translation_field->setSizeAdjustPolicy(QComboBox::AdjustToContents);
  translation_field->setMinimumWidth(translation_field->sizeHint().width());

  update_language_id_field();
  update_description_to_gui();

  // This fires for any element's description change, and each time the field shows the language's
  // description as stored again.
  connect(&get_database(), &QuestDatabase::element_description_changed, this,
          &LanguageTextEditor::update_description_to_gui);
  connect(description_field, &QLineEdit::editingFinished, this, &LanguageTextEditor::set_description_from_gui);
  connect(translation_field, qOverload<int>(&QComboBox::activated), this,
          &LanguageTextEditor::translation_selector_activated);
  connect(translation_refresh_button, &QToolButton::clicked, this,
          &LanguageTextEditor::translation_refresh_requested);
}

// A description that has been typed but not applied yet also counts as unsaved.
bool LanguageTextEditor::has_unsaved_changes() const {
  return Editor::has_unsaved_changes() || has_pending_edit() || is_description_pending();
}

void LanguageTextEditor::save() {
  // A shortcut saves without leaving the field being edited: what it holds goes first.
  if (is_description_pending()) {
    set_description_from_gui();
  }
  commit_pending_edit();
  key_model->save();
}

bool LanguageTextEditor::has_pending_edit() const {
  return false;
}

// This is false until add_language_box() has created the field. Typing the stored text back in
// counts as not pending.
bool LanguageTextEditor::is_description_pending() const {
  return description_field != nullptr &&
         description_field->text() != get_database().get_description(ResourceType::LANGUAGE, language_id);
}

void LanguageTextEditor::update_language_id_field() {
  language_id_field->setText(language_id);
}

void LanguageTextEditor::update_description_to_gui() {
  DescriptionField::show(*description_field, get_database(), ResourceType::LANGUAGE, language_id);
}

void LanguageTextEditor::set_description_from_gui() {
  DescriptionField::apply(*description_field, get_database(), ResourceType::LANGUAGE, language_id, *this);
}

// The refresh button follows the model's compared id after the change. For example,
// reload_translation() leaves the id set, so the button stays enabled. On an EditorException, the
// model has already turned the comparison off, so the selector shows "<No language>" again to
// match it. translation_changed() runs on both paths, before the dialog on failure.
void LanguageTextEditor::change_translation(const std::function<void()>& change) {
  try {
    change();
    translation_refresh_button->setEnabled(!key_model->get_translation_id().isEmpty());
  } catch (const EditorException& error) {
    translation_field->set_selected_id(QString());
    translation_refresh_button->setEnabled(false);
    translation_changed();
    GuiTools::show_dialog(error);
    return;
  }
  translation_changed();
}

void LanguageTextEditor::translation_selector_activated() {
  const QString id = translation_field->get_selected_id();
  // Choosing the language that is already compared does nothing, so the comparison is not reloaded
  // and translation_changed() is not signalled.
  if (id == key_model->get_translation_id()) {
    return;
  }
  change_translation([&]() {
    if (id.isEmpty()) {
      key_model->clear_translation();
    } else {
      key_model->set_translation_id(id);
    }
  });
}

void LanguageTextEditor::translation_refresh_requested() {
  // With "<No language>" selected there is nothing to read again.
  if (translation_field->get_selected_id().isEmpty()) {
    return;
  }
  change_translation([&]() { key_model->reload_translation(); });
}

}  // namespace VelmoraEditor
