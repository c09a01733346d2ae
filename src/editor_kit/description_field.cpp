#include "editor_kit/description_field.h"
#include "core/editor_exception.h"
#include "core/quest_database.h"
#include "editor_kit/gui_tools.h"

#include <QCoreApplication>
#include <QLineEdit>
#include <QSignalBlocker>

#include <optional>
#include <utility>

namespace VelmoraEditor {
namespace DescriptionField {

Connection::Connection(const QMetaObject::Connection& connection) :
  connection(connection) {}

Connection::~Connection() {
  cut();
}

Connection::Connection(Connection&& other) noexcept :
  connection(std::exchange(other.connection, QMetaObject::Connection())) {}

Connection& Connection::operator=(Connection&& other) noexcept {
  if (this != &other) {
    cut();
    connection = std::exchange(other.connection, QMetaObject::Connection());
  }
  return *this;
}

void Connection::cut() {
  QObject::disconnect(connection);
  connection = QMetaObject::Connection();
}

Connection connect(QLineEdit& field, QObject& editor, const std::function<void()>& apply) {
  return Connection(QObject::connect(&field, &QLineEdit::editingFinished, &editor, apply));
}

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

  bool accepted = false;
  std::optional<EditorException> error;
  {
    const QSignalBlocker blocker(&editor);
    try {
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
  if (error) {
    GuiTools::show_dialog(*error);
  } else if (!accepted) {
    GuiTools::error_dialog(QCoreApplication::translate("VelmoraEditor::DescriptionField", "Invalid description"));
  }
}

}  // namespace DescriptionField
}  // namespace VelmoraEditor
