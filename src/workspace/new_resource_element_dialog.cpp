/*
 * Builds the dialog that asks the id, description and ownership details of a new resource element
 * and, for some types, whether to start it with default code. get_type_form maps the resource type
 * to a title, an id label and the optional rows that stay. The constructor builds every row, then
 * removes the rows the type does not use and nulls their pointers; every later method checks those
 * pointers. The author, the licences and the default-code choice start from the editor settings,
 * and done() writes them back before it validates the id.
 */
#include "workspace/new_resource_element_dialog.h"
#include "core/editor_settings.h"
#include "core/quest.h"
#include "editor_kit/gui_tools.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace VelmoraEditor {

namespace {

/** Which optional rows a type keeps. */
struct TypeForm {
  QString title;
  QString id_label;
  // Each flag keeps one optional row: the data-file licence, the script-file licence or the
  // default-code check box.
  bool data_license;
  bool script_license;
  bool default_code;
};

// Maps keep all three optional rows. Items, enemies and custom entities keep the script licence
// and the default-code box but drop the data licence. Every other listed type keeps only the data
// licence.
TypeForm get_type_form(ResourceType resource_type) {
  switch (resource_type) {
    case ResourceType::MAP:
      return { NewResourceElementDialog::tr("New map"), NewResourceElementDialog::tr("Map id (filename):"), true,
               true, true };
    case ResourceType::TILESET:
      return { NewResourceElementDialog::tr("New tileset"), NewResourceElementDialog::tr("Tileset id (filename):"),
               true, false, false };
    case ResourceType::SPRITE:
      return { NewResourceElementDialog::tr("New sprite"), NewResourceElementDialog::tr("Sprite id (filename):"),
               true, false, false };
    case ResourceType::MUSIC:
      return { NewResourceElementDialog::tr("New music"), NewResourceElementDialog::tr("Music id (filename):"),
               true, false, false };
    case ResourceType::SOUND:
      return { NewResourceElementDialog::tr("New sound"), NewResourceElementDialog::tr("Sound id (filename):"),
               true, false, false };
    case ResourceType::ITEM:
      return { NewResourceElementDialog::tr("New item"), NewResourceElementDialog::tr("Item id (filename):"), false,
               true, true };
    case ResourceType::ENEMY:
      return { NewResourceElementDialog::tr("New enemy"), NewResourceElementDialog::tr("Enemy id (filename):"),
               false, true, true };
    case ResourceType::ENTITY:
      return { NewResourceElementDialog::tr("New custom entity"),
               NewResourceElementDialog::tr("Custom entity id (filename):"), false, true, true };
    case ResourceType::LANGUAGE:
      return { NewResourceElementDialog::tr("New language"), NewResourceElementDialog::tr("Language id (filename):"),
               true, false, false };
    case ResourceType::FONT:
      return { NewResourceElementDialog::tr("New font"), NewResourceElementDialog::tr("Font id (filename):"), true,
               false, false };
    case ResourceType::SHADER:
      return { NewResourceElementDialog::tr("New shader"), NewResourceElementDialog::tr("Shader id (filename):"),
               true, false, false };
  }
  // Reached only for a value outside the listed cases; it keeps all three optional rows.
  return { NewResourceElementDialog::tr("Create resource"), NewResourceElementDialog::tr("Resource id (filename)"),
           true, true, true };
}

}  // namespace

NewResourceElementDialog::NewResourceElementDialog(ResourceType resource_type, QWidget* parent) :
  QDialog(parent),
  resource_type(resource_type) {
  setWindowTitle(tr("Create resource"));
  setMinimumWidth(400);
  resize(457, 317);

  auto* layout = new QVBoxLayout(this);
  auto* form_layout = new QFormLayout();
  form_layout->setLabelAlignment(Qt::AlignRight | Qt::AlignVCenter);
  auto* id_label = new QLabel(tr("Resource id (filename)"), this);
  id_field = new QLineEdit(this);
  id_field->setObjectName("id_field");
  id_field->setPlaceholderText(tr("[required]"));
  form_layout->addRow(id_label, id_field);
  description_field = new QLineEdit(this);
  description_field->setObjectName("description_field");
  description_field->setPlaceholderText(tr("[optional]"));
  form_layout->addRow(tr("Description"), description_field);
  default_code_check_box = new QCheckBox(tr("Create with default code"), this);
  default_code_check_box->setObjectName("default_code_check_box");
  // When the box survives, the saved setting below replaces this initial check state.
  default_code_check_box->setChecked(true);
  form_layout->addRow(QString(), default_code_check_box);
  layout->addLayout(form_layout);

  auto* ownership_box = new QGroupBox(tr("Ownership"), this);
  auto* ownership_layout = new QFormLayout(ownership_box);
  ownership_layout->setLabelAlignment(Qt::AlignRight | Qt::AlignVCenter);
  author_field = new QLineEdit(ownership_box);
  author_field->setObjectName("author_field");
  author_field->setPlaceholderText(tr("[optional]"));
  ownership_layout->addRow(tr("Author"), author_field);
  auto* data_license_label = new QLabel(tr("License (data file)"), ownership_box);
  data_license_field = new QLineEdit(ownership_box);
  data_license_field->setObjectName("data_license_field");
  data_license_field->setPlaceholderText(tr("[optional]"));
  ownership_layout->addRow(data_license_label, data_license_field);
  auto* script_license_label = new QLabel(tr("License (script file)"), ownership_box);
  script_license_field = new QLineEdit(ownership_box);
  script_license_field->setObjectName("script_license_field");
  script_license_field->setPlaceholderText(tr("[optional]"));
  ownership_layout->addRow(script_license_label, script_license_field);
  layout->addWidget(ownership_box);
  layout->addStretch();

  button_box = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  layout->addWidget(button_box);
  connect(button_box, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(button_box, &QDialogButtonBox::rejected, this, &QDialog::reject);

  // Keep only the rows that apply to the type.
  const TypeForm form = get_type_form(resource_type);
  setWindowTitle(form.title);
  id_label->setText(form.id_label);
  if (!form.data_license) {
    // QFormLayout::removeRow deletes the row's label and field, so the pointer is reset and later
    // code never touches the destroyed widget.
    ownership_layout->removeRow(data_license_field);
    data_license_field = nullptr;
  }
  if (!form.script_license) {
    ownership_layout->removeRow(script_license_field);
    script_license_field = nullptr;
  }
  // When exactly one licence row remains, its label loses the file qualifier. For a tileset,
  // data_license is true and script_license is false, so "License (data file)" becomes "License".
  // The ternary always picks the label of the surviving row, never the deleted one.
  if (form.data_license != form.script_license) {
    (form.data_license ? data_license_label : script_license_label)->setText(tr("License"));
  }
  if (!form.default_code) {
    form_layout->removeRow(default_code_check_box);
    default_code_check_box = nullptr;
  }

  const EditorSettings settings;
  author_field->setText(settings.get_value_string(EditorSettings::last_author));
  if (data_license_field != nullptr) {
    data_license_field->setText(settings.get_value_string(EditorSettings::last_license_data));
  }
  if (script_license_field != nullptr) {
    script_license_field->setText(settings.get_value_string(EditorSettings::last_license_script));
  }
  if (default_code_check_box != nullptr) {
    default_code_check_box->setChecked(settings.get_value_bool(EditorSettings::create_scripts_with_default_code));
  }

  // Called after the rows are removed, so the dialog shrinks to fit the remaining content.
  adjustSize();

  connect(id_field, &QLineEdit::textChanged, this, &NewResourceElementDialog::update_ok_button);
  // Called once so the OK button starts in the state that matches the current id, before any edit.
  update_ok_button();
}

ResourceType NewResourceElementDialog::get_resource_type() const {
  return resource_type;
}

QString NewResourceElementDialog::get_element_id() const {
  return id_field->text();
}

void NewResourceElementDialog::set_element_id(const QString& element_id) {
  id_field->setText(element_id);
}

QString NewResourceElementDialog::get_element_description() const {
  return description_field->text();
}

// Focus moves to the selected description only when an id is present and does not end with '/'. An
// id such as "forest/", or an empty one, leaves focus where it was.
void NewResourceElementDialog::set_element_description(const QString& description) {
  description_field->setText(description);
  const QString element_id = get_element_id();
  if (!element_id.isEmpty() && !element_id.endsWith('/')) {
    description_field->selectAll();
    description_field->setFocus();
  }
}

// The licence is empty when this type has no data-licence row; the author always comes from the
// shared field.
QuestDatabase::FileInfo NewResourceElementDialog::get_data_file_info() const {
  return { author_field->text(), data_license_field != nullptr ? data_license_field->text() : QString() };
}

QuestDatabase::FileInfo NewResourceElementDialog::get_script_file_info() const {
  return { author_field->text(), script_license_field != nullptr ? script_license_field->text() : QString() };
}

void NewResourceElementDialog::done(int result) {
  if (result == QDialog::Accepted) {
    // Remembered before the checks: what was typed stays for the next time.
    EditorSettings settings;
    // Only the settings for rows still present are written, so a type without a script licence
    // leaves the saved script licence untouched.
    if (default_code_check_box != nullptr) {
      settings.set_value(EditorSettings::create_scripts_with_default_code, default_code_check_box->isChecked());
    }
    settings.set_value(EditorSettings::last_author, author_field->text());
    if (data_license_field != nullptr) {
      settings.set_value(EditorSettings::last_license_data, data_license_field->text());
    }
    if (script_license_field != nullptr) {
      settings.set_value(EditorSettings::last_license_script, script_license_field->text());
    }

    const QString element_id = get_element_id();
    // These checks keep the dialog open by returning before QDialog::done. The empty case gets its
    // own message.
    if (element_id.isEmpty()) {
      GuiTools::error_dialog("Empty resource id");
      return;
    }
    if (!Quest::is_valid_file_name(element_id)) {
      GuiTools::error_dialog("Invalid resource id");
      return;
    }
  }
  QDialog::done(result);
}

// OK stays disabled while the id fails Quest::is_valid_file_name. The constructor's textChanged
// connection re-evaluates it on each edit.
void NewResourceElementDialog::update_ok_button() {
  button_box->button(QDialogButtonBox::Ok)->setEnabled(Quest::is_valid_file_name(get_element_id()));
}

}  // namespace VelmoraEditor
