// A quest with two languages for the dialogs and strings tabs, and what their tests share.
#pragma once

#include "core/quest.h"
#include "core/quest_fixture.h"
#include "shell/modal_dialog_answerer.h"
#include "support/child_widget.h"
#include "support/test_support.h"
#include "text_resources/dialogs_editor.h"
#include "text_resources/dialogs_model.h"
#include "text_resources/strings_editor.h"
#include "text_resources/strings_model.h"
#include "workspace/resource_selector.h"

#include <QInputDialog>
#include <QStringList>
#include <QTemporaryDir>
#include <QUndoStack>

#include <functional>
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

using TestSupport::child;

/** Chooses the compared language in the editor's selector, as a user would. */
inline void compare_with(QWidget& editor, const QString& language_id) {
  auto* selector = child<ResourceSelector>(editor, "translation_field");
  selector->set_selected_id(language_id);
  emit selector->activated(selector->currentIndex());
}

/** Every key of the edited language, in the model's order. */
inline QStringList all_keys(DialogsEditor& editor) {
  return editor.get_model().get_ids("");
}

inline QStringList all_keys(StringsEditor& editor) {
  return editor.get_model().get_keys("");
}

inline void select_key(DialogsEditor& editor, const QString& id) {
  editor.get_model().set_selected_id(id);
}

inline void select_key(StringsEditor& editor, const QString& key) {
  editor.get_model().set_selected_key(key);
}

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

/**
 * \brief Runs a request that must make one command and show no message.
 *
 * Compares with a language first unless `compared` is empty and selects a key.
 * Checks the command's undo text, the keys and the selection after it, that
 * the file changed, and that undo and redo give back each side byte for byte.
 */
template <typename E>
void check_one_command(E& editor, const QString& compared, const QString& selected,
                       const std::function<void(E&)>& operation, const QString& undo_text,
                       const QStringList& keys_after, const QString& selected_after) {
  TestSupport::MessageBoxRecorder boxes;
  if (!compared.isEmpty()) {
    compare_with(editor, compared);
  }
  const QByteArray before = saved_text(editor);
  select_key(editor, selected);

  operation(editor);
  QCOMPARE(boxes.get_texts(), QStringList());
  QUndoStack& stack = editor.get_undo_stack();
  QCOMPARE(stack.count(), 1);
  QCOMPARE(stack.undoText(), undo_text);
  QCOMPARE(all_keys(editor), keys_after);
  QCOMPARE(editor.get_model().get_selected_key(), selected_after);
  const QByteArray after = saved_text(editor);
  QVERIFY(after != before);

  check_undo_and_redo(editor, before, after);
}

}  // namespace LanguageEditorFixture
}  // namespace VelmoraEditor
