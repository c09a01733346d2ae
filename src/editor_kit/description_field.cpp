/*
 * Shows and stores an element's description in a line edit. apply writes the field's text to the
 * resource list, saves it, and shows the stored value again before reporting any error box.
 */
#include "editor_kit/description_field.h"
#include "core/editor_exception.h"
#include "core/quest_database.h"
#include "editor_kit/gui_tools.h"

#include <QCoreApplication>
#include <QLineEdit>
#include <QSignalBlocker>

#include <optional>

namespace VelmoraEditor {
namespace DescriptionField {

void show(QLineEdit& field, const QuestDatabase& database, ResourceType type, const QString& id) {
  const QString description = database.get_description(type, id);
  // The text is replaced only when it differs, so an unchanged field keeps its cursor and emits no
  // edit signals.
  if (field.text() != description) {
    field.setText(description);
  }
}

void apply(QLineEdit& field, QuestDatabase& database, ResourceType type, const QString& id, QObject& editor) {
  const QString text = field.text();
  // An unchanged text neither saves nor shows a box.
  if (text == database.get_description(type, id)) {
    return;
  }

  bool accepted = false;
  std::optional<EditorException> error;
  {
    // The blocker lives only in this block, so the editor's signals are active again before the
    // field updates and before any box.
    const QSignalBlocker blocker(&editor);
    try {
      // An empty text is refused before set_description is called, and the save happens only after
      // the text has been accepted.
      accepted = !text.isEmpty() && database.set_description(type, id, text);
      if (accepted) {
        database.save();
      }
    } catch (const EditorException& ex) {
      error = ex;
    }
  }
  // The field shows what the resource list holds before any box.
  show(field, database, type, id);
  // A thrown error takes priority; the "Invalid description" box appears only when nothing was
  // thrown.
  if (error) {
    GuiTools::show_dialog(*error);
  } else if (!accepted) {
    GuiTools::error_dialog(QCoreApplication::translate("VelmoraEditor::DescriptionField", "Invalid description"));
  }
}

}  // namespace DescriptionField
}  // namespace VelmoraEditor
