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
 * An empty text is refused with the "Invalid description" box; a resource
 * list that refuses the text or cannot be saved prints why on standard error.
 * Either way the field then shows the stored description. The signals of
 * the editor given are blocked meanwhile.
 */
void apply(QLineEdit& field, QuestDatabase& database, ResourceType type, const QString& id, QObject& editor);

}  // namespace DescriptionField
}  // namespace VelmoraEditor
