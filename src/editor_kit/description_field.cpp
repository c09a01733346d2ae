#include "editor_kit/description_field.h"
#include "core/editor_exception.h"
#include "core/quest_database.h"
#include "editor_kit/gui_tools.h"

#include <QCoreApplication>
#include <QLineEdit>
#include <QSignalBlocker>

namespace VelmoraEditor {
namespace DescriptionField {

void show(QLineEdit& field, const QuestDatabase& database, ResourceType type, const QString& id) {
  const QString description = database.get_description(type, id);
  if (field.text() != description) {
    field.setText(description);
  }
}

void apply(QLineEdit& field, QuestDatabase& database, ResourceType type, const QString& id, QObject& editor) {
  const QString text = field.text();
  if (text == database.get_description(type, id)) {
    return;
  }
  if (text.isEmpty()) {
    GuiTools::error_dialog(QCoreApplication::translate("VelmoraEditor::DescriptionField", "Invalid description"));
    show(field, database, type, id);
    return;
  }
  const QSignalBlocker blocker(&editor);
  try {
    if (database.set_description(type, id, text)) {
      database.save();
    }
  } catch (const EditorException& ex) {
    ex.print_message();
  }
  // A description that the resource list refused shows the stored one again.
  show(field, database, type, id);
}

}  // namespace DescriptionField
}  // namespace VelmoraEditor
