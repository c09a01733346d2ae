/*
 * Defines the editor's exception types, each carrying one translated message; the subclasses build
 * theirs from a quest format and the supported format, or from a fixed cancellation text.
 */
#include "core/editor_exception.h"
#include "core/quest_format.h"

#include <QCoreApplication>

#include <cstdio>

namespace VelmoraEditor {

EditorException::EditorException(const QString& message) :
  message(message) {
}

EditorException::~EditorException() = default;

const QString& EditorException::get_message() const {
  return message;
}

const char* EditorException::what() const noexcept {
  // The UTF-8 copy is made on first call and cached in the object, so the returned pointer stays
  // valid as long as the exception does.
  if (utf8_message.isNull()) {
    utf8_message = message.toUtf8();
  }
  return utf8_message.isEmpty() ? "" : utf8_message.constData();
}

void EditorException::print_message() const {
  const QByteArray bytes = message.toUtf8();
  // Written by byte count rather than as a format string, so characters such as % in the message
  // print as they are.
  std::fwrite(bytes.constData(), 1, static_cast<size_t>(bytes.size()), stderr);
  std::fputc('\n', stderr);
  std::fflush(stderr);
}

// %1 is the quest's format and %2 QuestFormat::supported, as in the obsolete quest message below.
ObsoleteEditorException::ObsoleteEditorException(const QString& quest_format) :
    EditorException(
        QCoreApplication::translate(
            "QApplication",
            "The format of this quest (%1) is not supported by this version of the quest editor (%2).")
            .arg(quest_format, QuestFormat::supported)),
    quest_format(quest_format) {}

const QString& ObsoleteEditorException::get_quest_format() const {
  return quest_format;
}

ObsoleteQuestException::ObsoleteQuestException(const QString& quest_format) :
    EditorException(QCoreApplication::translate("QApplication",
                                                "The format of this quest (%1) is obsolete.\nPlease upgrade "
                                                "your quest  data files to Velmora %2.")
                        .arg(quest_format, QuestFormat::supported)),
    quest_format(quest_format) {}

const QString& ObsoleteQuestException::get_quest_format() const {
  return quest_format;
}

CancelledException::CancelledException() :
  EditorException(QCoreApplication::translate("QApplication", "Operation cancelled")) {
}

}  // namespace VelmoraEditor
