#pragma once

#include <velmora/resource_type.h>

#include <QMetaObject>
#include <QString>

#include <functional>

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

/**
 * \brief The link from the field's end of editing to its editor, cut when this
 * object goes.
 *
 * The field loses the focus while the base widget destroys the editor's
 * children, and a field with an edited text then reports the end of editing
 * into a tab whose own members are already gone. An editor holds this as a
 * member of its own class, so that the link is cut before: a tab that goes
 * stores no half-typed description.
 */
class Connection {
public:
  Connection() = default;
  explicit Connection(const QMetaObject::Connection& connection);
  ~Connection();

  Connection(Connection&& other) noexcept;
  Connection& operator=(Connection&& other) noexcept;
  Connection(const Connection&) = delete;
  Connection& operator=(const Connection&) = delete;

private:
  void cut();

  QMetaObject::Connection connection;
};

/** Calls apply, in the editor's context, each time editing the field finishes. */
[[nodiscard]] Connection connect(QLineEdit& field, QObject& editor, const std::function<void()>& apply);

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
