// A quest with two languages for the dialogs and strings tabs, and what their tests share.
#pragma once

#include "core/quest.h"
#include "core/quest_fixture.h"
#include "shell/modal_dialog_answerer.h"
#include "support/test_support.h"

#include <QInputDialog>
#include <QTemporaryDir>
#include <QUndoStack>

#include <memory>

namespace VelmoraEditor {
namespace LanguageEditorFixture {

/**
 * \brief The dialogs of the edited language "en": texts of several lines with
 * trailing spaces, quotes, backslashes and non-ASCII, properties, a key that
 * covers others ("a", "a.b"), a sibling that it does not cover ("ab"), and a
 * node that is only a prefix ("group").
 */
inline const QByteArray en_dialogs =
    "dialog{\n"
    "  id = \"a\",\n"
    "  face = \"happy\",\n"
    "  text = [[\n"
    "First line \n"
    "Caf\xc3\xa9 \"quoted\" back\\slash\n"
    "]],\n"
    "}\n\n"
    "dialog{\n"
    "  id = \"a.b\",\n"
    "  x = \"1\",\n"
    "  text = \"b\",\n"
    "}\n\n"
    "dialog{\n"
    "  id = \"ab\",\n"
    "  text = \"sibling\",\n"
    "}\n\n"
    "dialog{\n"
    "  id = \"group.one\",\n"
    "  text = \"one\",\n"
    "}\n\n"
    "dialog{\n"
    "  id = \"group.two\",\n"
    "  text = \"two\",\n"
    "}\n\n";

/** The compared language "fr": another text and an extra property for "a", and a dialog only it has. */
inline const QByteArray fr_dialogs =
    "dialog{\n"
    "  id = \"a\",\n"
    "  extra = \"plus\",\n"
    "  face = \"content\",\n"
    "  text = \"Premi\xc3\xa8re ligne\",\n"
    "}\n\n"
    "dialog{\n"
    "  id = \"fr_only\",\n"
    "  text = \"Seulement en fran\xc3\xa7" "ais\",\n"
    "}\n\n";

inline const QByteArray en_strings =
    "text{ key = \"menu.quit\", value = \"Quit \\\"now\\\" \xc3\xa9\" }\n"
    "text{ key = \"menu.title\", value = \"Title\" }\n"
    "text{ key = \"menu_other\", value = \"Other\" }\n"
    "text{ key = \"solo\", value = \"Solo\" }\n";

inline const QByteArray fr_strings =
    "text{ key = \"menu.quit\", value = \"Quitter\" }\n"
    "text{ key = \"only.fr\", value = \"Seulement\" }\n";

/** A quest with the languages "en" and "fr" (and "broken", whose files cannot be read). */
class Fixture {
public:
  Fixture() {
    QuestFixture::make_quest(dir.path(), QuestFixture::element("language", "en", "English") +
                                             QuestFixture::element("language", "fr", "French") +
                                             QuestFixture::element("language", "broken", "Broken"));
    quest = std::make_unique<Quest>(dir.path());
    TestSupport::write_file(quest->get_dialogs_path("en"), en_dialogs);
    TestSupport::write_file(quest->get_dialogs_path("fr"), fr_dialogs);
    TestSupport::write_file(quest->get_dialogs_path("broken"), "dialog{ id = \n");
    TestSupport::write_file(quest->get_strings_path("en"), en_strings);
    TestSupport::write_file(quest->get_strings_path("fr"), fr_strings);
    TestSupport::write_file(quest->get_strings_path("broken"), "text{ key = \n");
  }

  QTemporaryDir dir;
  std::unique_ptr<Quest> quest;
};

/** Answers the next text input box with a text (accepted). */
inline void answer_text_input(const QString& text) {
  TestSupport::ModalDialogAnswerer::answer<QInputDialog>([=](QInputDialog& dialog) {
    dialog.setTextValue(text);
    dialog.accept();
  });
}

/** What a save of the editor writes, read back from its file. */
template <typename E>
QByteArray saved_text(E& editor) {
  editor.save();
  return TestSupport::read_file(editor.get_file_path());
}

/**
 * \brief Undoes, redoes and undoes again the one command of the editor's
 * stack; each save must give back the file before or after it byte for byte.
 */
template <typename E>
void check_undo_and_redo(E& editor, const QByteArray& before, const QByteArray& after) {
  QUndoStack& stack = editor.get_undo_stack();
  stack.undo();
  QCOMPARE(saved_text(editor), before);
  stack.redo();
  QCOMPARE(saved_text(editor), after);
  stack.undo();
  QCOMPARE(saved_text(editor), before);
}

}  // namespace LanguageEditorFixture
}  // namespace VelmoraEditor
