// Pasting into every kind of editable text field of the editor while the
// clipboard holds nothing: no owner (the X display's clipboard before anything
// was copied, or after the program that copied last has quit) or data without
// a single format. The text stays as it was and the field goes on working;
// text in the clipboard still pastes.
// Runs on a real X display, where the clipboard may have no owner.
#include "support/test_support.h"

#include "core/quest.h"
#include "editor_kit/editor.h"
#include "scripts/text_editor_widget.h"
#include "shell/main_window.h"
#include "text_resources/dialogs_editor.h"
#include "text_resources/dialogs_model.h"

#include <QClipboard>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QUndoStack>

#include <memory>

using namespace VelmoraEditor;

namespace {

enum class Clipboard {
  NO_OWNER,   // Nobody owns the clipboard.
  NO_FORMAT,  // Data with no format at all.
  TEXT,       // Some text, which pastes as always.
};

const QString clipboard_text = "pasted";

void fill_clipboard(Clipboard how) {
  switch (how) {
    case Clipboard::NO_OWNER:
      QGuiApplication::clipboard()->clear();
      break;
    case Clipboard::NO_FORMAT:
      QGuiApplication::clipboard()->setMimeData(new QMimeData());
      break;
    case Clipboard::TEXT:
      QGuiApplication::clipboard()->setText(clipboard_text);
      break;
  }
}

}  // namespace

Q_DECLARE_METATYPE(Clipboard)

class TestTextFieldPaste : public QObject {
  Q_OBJECT

private slots:
  void init();
  void cleanup();
  void paste_of_nothing_changes_nothing_data();
  void paste_of_nothing_changes_nothing();

private:
  std::unique_ptr<QTemporaryDir> dir;
  QString root;
};

void TestTextFieldPaste::init() {
  dir = std::make_unique<QTemporaryDir>();
  QVERIFY(dir->isValid());
  root = TestSupport::copy_sample_quest(*dir);
  // A shader with both of its sources in files, so that both GLSL tabs edit one.
  TestSupport::write_file(root + "/data/shaders/scanlines.vert.glsl", "void main() {\n}\n");
  TestSupport::write_file(root + "/data/shaders/scanlines.dat",
                          "shader{\n  vertex_file = \"scanlines.vert.glsl\",\n"
                          "  fragment_file = \"scanlines.frag.glsl\",\n  scaling_factor = 2,\n}\n");
}

void TestTextFieldPaste::cleanup() {
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  dir.reset();
}

void TestTextFieldPaste::paste_of_nothing_changes_nothing_data() {
  QTest::addColumn<QString>("file");   // Under data/.
  QTest::addColumn<QString>("page");   // The object name of the field's page in a tab widget, if any.
  QTest::addColumn<QString>("field");  // Its object name; empty: the code view of a text tab.
  QTest::addColumn<bool>("editable");
  QTest::addColumn<Clipboard>("clipboard");

  struct Field {
    const char* name;
    QString file;
    QString page;
    QString field;
    bool editable;
  };
  const Field fields[] = {
      {"Lua script", "main.lua", "", "", true},
      {"quest description", "quest.dat", "", "long_description_field", true},
      {"dialog text", "languages/en/text/dialogs.dat", "", "dialog_text_field", true},
      {"dialog translation", "languages/en/text/dialogs.dat", "", "translation_text_field", false},
      {"vertex shader", "shaders/scanlines.dat", "vertex_text_editor", "", true},
      {"fragment shader", "shaders/scanlines.dat", "fragment_text_editor", "", true},
  };
  for (const Field& field : fields) {
    QTest::addRow("%s, clipboard without owner", field.name)
        << field.file << field.page << field.field << field.editable << Clipboard::NO_OWNER;
    QTest::addRow("%s, clipboard without format", field.name)
        << field.file << field.page << field.field << field.editable << Clipboard::NO_FORMAT;
    QTest::addRow("%s, text in the clipboard", field.name)
        << field.file << field.page << field.field << field.editable << Clipboard::TEXT;
  }
}

void TestTextFieldPaste::paste_of_nothing_changes_nothing() {
  QFETCH(QString, file);
  QFETCH(QString, page);
  QFETCH(QString, field);
  QFETCH(bool, editable);
  QFETCH(Clipboard, clipboard);

  TestSupport::MessageBoxRecorder boxes;
  MainWindow window;
  window.resize(1200, 800);
  window.show();
  QVERIFY(QTest::qWaitForWindowExposed(&window));
  QVERIFY(window.open_quest(root));
  window.open_file(window.get_quest(), root + "/data/" + file);
  Editor* editor = window.get_current_editor();
  QVERIFY(editor != nullptr);
  if (auto* dialogs = qobject_cast<DialogsEditor*>(editor)) {
    dialogs->get_model().set_selected_id("welcome");
  }

  QWidget* container = editor;
  if (!page.isEmpty()) {
    container = editor->findChild<QWidget*>(page);
    QVERIFY(container != nullptr);
    // Show the tab page that holds the field.
    QTabWidget* tabs = nullptr;
    for (QWidget* parent = container->parentWidget(); parent != nullptr && tabs == nullptr;
         parent = parent->parentWidget()) {
      tabs = qobject_cast<QTabWidget*>(parent);
    }
    QVERIFY(tabs != nullptr);
    for (int i = 0; i < tabs->count(); ++i) {
      if (tabs->widget(i) == container || tabs->widget(i)->isAncestorOf(container)) {
        tabs->setCurrentIndex(i);
      }
    }
  }
  QPlainTextEdit* text_field = field.isEmpty() ? container->findChild<TextEditorWidget*>()
                                               : container->findChild<QPlainTextEdit*>(field);
  QVERIFY(text_field != nullptr);
  QVERIFY(text_field->isVisible());
  QCOMPARE(text_field->isReadOnly(), !editable);

  window.activateWindow();
  text_field->setFocus();
  text_field->moveCursor(QTextCursor::End);
  const QString before = text_field->toPlainText();
  const int undo_steps = editor->get_undo_stack().count();

  fill_clipboard(clipboard);
  QTest::keyClick(text_field, Qt::Key_V, Qt::ControlModifier);
  const bool pastes = editable && clipboard == Clipboard::TEXT;
  const QString after = pastes ? before + clipboard_text : before;
  QCOMPARE(text_field->toPlainText(), after);
  if (!pastes) {
    QCOMPARE(editor->get_undo_stack().count(), undo_steps);
  }

  // The field goes on: typing still types where it may.
  QTest::keyClick(text_field, Qt::Key_X);
  QCOMPARE(text_field->toPlainText(), editable ? after + "x" : after);
  QVERIFY(boxes.count() == 0);
}

VELMORA_TEST_MAIN(TestTextFieldPaste)
#include "test_text_field_paste.moc"
