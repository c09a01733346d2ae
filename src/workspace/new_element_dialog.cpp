/*
 * Builds a small dialog that asks a name, an author and a licence for a new folder, Lua script or
 * GLSL file. The file type given at construction picks the window title and the name label. The
 * author and, for files only, the licence start from the last values kept in the editor settings.
 * done() writes those values back, then checks the name and keeps the dialog open on an error.
 */
#include "workspace/new_element_dialog.h"
#include "core/editor_settings.h"
#include "core/quest.h"
#include "editor_kit/gui_tools.h"

#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

namespace VelmoraEditor {

NewElementDialog::NewElementDialog(const QString& file_type, QWidget* parent) :
  QDialog(parent),
  file_type(file_type) {
  setWindowTitle(tr("New element"));
  resize(320, 159);

  auto* layout = new QVBoxLayout(this);
  auto* grid_layout = new QGridLayout();
  auto* name_label = new QLabel(tr("Script name:"), this);
  name_field = new QLineEdit(this);
  name_field->setObjectName("name_field");
  author_field = new QLineEdit(this);
  author_field->setObjectName("author_field");
  license_field = new QLineEdit(this);
  license_field->setObjectName("license_field");
  grid_layout->addWidget(name_label, 0, 0);
  grid_layout->addWidget(name_field, 0, 1);
  grid_layout->addWidget(new QLabel(tr("Author:"), this), 1, 0);
  grid_layout->addWidget(author_field, 1, 1);
  grid_layout->addWidget(new QLabel(tr("License:"), this), 2, 0);
  grid_layout->addWidget(license_field, 2, 1);
  layout->addLayout(grid_layout);
  layout->addStretch();
  auto* button_box = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  layout->addWidget(button_box);
  connect(button_box, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(button_box, &QDialogButtonBox::rejected, this, &QDialog::reject);

  // Any type other than "glsl" or "lua", the empty string included, gets the folder wording.
  if (file_type == "glsl") {
    setWindowTitle(tr("New GLSL file"));
    name_label->setText(tr("GLSL file name:"));
  } else if (file_type == "lua") {
    setWindowTitle(tr("New Lua script"));
    name_label->setText(tr("Script name:"));
  } else {
    setWindowTitle(tr("New folder"));
    name_label->setText(tr("Folder name:"));
  }

  const EditorSettings settings;
  author_field->setText(settings.get_value_string(EditorSettings::last_author));
  // An empty file type means a folder, so the licence field starts blank for folders and its
  // setting is neither read here nor written by done().
  if (!file_type.isEmpty()) {
    license_field->setText(settings.get_value_string(EditorSettings::last_license_script));
  }
}

QString NewElementDialog::get_file_type() const {
  return file_type;
}

QString NewElementDialog::get_element_id() const {
  return name_field->text();
}

void NewElementDialog::set_element_id(const QString& name) {
  name_field->setText(name);
}

// Returns the author and licence texts exactly as typed; nothing here checks them.
QuestDatabase::FileInfo NewElementDialog::get_file_info() const {
  return { author_field->text(), license_field->text() };
}

void NewElementDialog::done(int result) {
  if (result == QDialog::Accepted) {
    // Remembered before the checks: what was typed stays for the next time.
    EditorSettings settings;
    settings.set_value(EditorSettings::last_author, author_field->text());
    if (!file_type.isEmpty()) {
      settings.set_value(EditorSettings::last_license_script, license_field->text());
    }

    const QString name = get_element_id();
    // An empty name reports an error worded for the type and returns without calling
    // QDialog::done, so the dialog stays open for a correction.
    if (name.isEmpty()) {
      if (file_type == "glsl") {
        GuiTools::error_dialog("Empty GLSL file name");
      } else if (file_type == "lua") {
        GuiTools::error_dialog("Empty script name");
      } else {
        GuiTools::error_dialog("Empty folder name");
      }
      return;
    }
    // A non-empty name must still pass Quest::is_valid_file_name. A rejected dialog skips both
    // checks and the settings update.
    if (!Quest::is_valid_file_name(name)) {
      GuiTools::error_dialog(file_type.isEmpty() ? "Invalid folder name" : "Invalid file name");
      return;
    }
  }
  QDialog::done(result);
}

}  // namespace VelmoraEditor
