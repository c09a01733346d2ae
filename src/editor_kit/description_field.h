#pragma once

#include <velmora/resource_type.h>

#include <QString>

class QLineEdit;
class QObject;

namespace VelmoraEditor {

class QuestDatabase;
using ResourceType = Velmora::ResourceType;

/**
 * \brief The description field of an editor: the description of the element
 * it edits, written to the resource list and saved at once, without undo.
 */
namespace DescriptionField {

/** Shows the stored description; the field's text is replaced only when it differs. */
void show(QLineEdit& field, const QuestDatabase& database, ResourceType type, const QString& id);

/**
 * \brief Stores the field's text as the description (when it changed) and
 * saves the resource list.
 *
 * A text that the resource list refuses (an empty one, one it cannot write,
 * an element it does not declare) shows the "Invalid description" box; a
 * resource list that cannot be saved shows the error's message. The field
 * then shows the stored description. The signals of the editor given are
 * blocked while the resource list changes.
 */
void apply(QLineEdit& field, QuestDatabase& database, ResourceType type, const QString& id, QObject& editor);

}  // namespace DescriptionField
}  // namespace VelmoraEditor
