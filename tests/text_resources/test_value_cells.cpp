// Values edited in place, as a user edits them: a cell of the strings tree or
// of the dialog properties table opened by a double click, typed into and
// left; and the properties table's context menu and its rule that only a
// Value cell opens an editor. Under a display server: focus and mouse count.
#include "language_editor_fixture.h"

#include "editor_kit/editor.h"
#include "editor_kit/editor_style.h"
#include "support/popup_menu_answerer.h"
#include "text_resources/dialog_properties_table.h"
#include "text_resources/dialogs_editor.h"
#include "text_resources/dialogs_model.h"
#include "text_resources/strings_editor.h"
#include "text_resources/strings_model.h"
#include "text_resources/strings_tree_view.h"

#include <QContextMenuEvent>
#include <QHeaderView>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QUndoStack>

using namespace VelmoraEditor;
using namespace VelmoraEditor::LanguageEditorFixture;
using TestSupport::MessageBoxRecorder;
using TestSupport::PopupMenuAnswerer;

namespace {

/** While it lives, records the warnings that Qt prints (and prints them too). */
class WarningRecorder {
public:
  WarningRecorder() { previous = qInstallMessageHandler(&WarningRecorder::handle); }
  ~WarningRecorder() {
    qInstallMessageHandler(previous);
    warnings().clear();
  }

  WarningRecorder(const WarningRecorder&) = delete;
  WarningRecorder& operator=(const WarningRecorder&) = delete;

  QStringList get_warnings() const { return warnings(); }

private:
  static QStringList& warnings() {
    static QStringList list;
    return list;
  }

  static void handle(QtMsgType type, const QMessageLogContext& context, const QString& message) {
    if (type == QtWarningMsg || type == QtCriticalMsg) {
      warnings() << message;
    }
    if (previous != nullptr) {
      previous(type, context, message);
    }
  }

  static inline QtMessageHandler previous = nullptr;
};

/** Shows a window and gives it the keyboard, as a click on it would. */
bool show_active(QWidget& window) {
  window.show();
  window.activateWindow();
  return QTest::qWaitForWindowExposed(&window) && QTest::qWaitForWindowActive(&window);
}

/** A double click at a point of a widget, through its window as the display server sends it. */
void double_click(QWidget& widget, const QPoint& position) {
  QWidget* window = widget.window();
  QTest::mouseDClick(window->windowHandle(), Qt::LeftButton, {}, widget.mapTo(window, position));
}

/** The middle of a cell of a tree, in its viewport. */
QPoint cell_center(QTreeView& view, const QModelIndex& index) {
  return view.visualRect(index).center();
}

QPoint cell_center(DialogPropertiesTable& table, QTreeWidgetItem& item, int column) {
  return QPoint(table.header()->sectionViewportPosition(column) + table.header()->sectionSize(column) / 2,
                table.visualItemRect(&item).center().y());
}

/** The editor of the view open in place, if any. */
QLineEdit* open_editor(QAbstractItemView& view) {
  return view.findChild<QLineEdit*>();
}

/** Ends an edit in place as the user can: Enter, a click in another field, or saving the tab. */
void leave_cell(QLineEdit& line_edit, const QString& how, QWidget& elsewhere, Editor& editor) {
  if (how == "enter") {
    QTest::keyClick(&line_edit, Qt::Key_Return);
  } else if (how == "save") {
    QVERIFY(editor.try_save());
  } else {
    elsewhere.setFocus(Qt::MouseFocusReason);
  }
}

QTreeWidgetItem* property_row(DialogPropertiesTable& table, const QString& key) {
  const QList<QTreeWidgetItem*> items = table.findItems(key, Qt::MatchExactly, 0);
  return items.isEmpty() ? nullptr : items.first();
}

}  // namespace

class TestValueCells : public QObject {
  Q_OBJECT

private slots:
  // The editor's own style, as the user sees the views.
  void initTestCase() { QApplication::setStyle(new EditorStyle()); }
  void cleanup() { TestSupport::ModalDialogAnswerer::cancel_all(); }
  void string_value_edited_in_place_data();
  void string_value_edited_in_place();
  void dialog_property_edited_in_place_data();
  void dialog_property_edited_in_place();
  void properties_table_menu_and_double_clicks_data();
  void properties_table_menu_and_double_clicks();
};

void TestValueCells::string_value_edited_in_place_data() {
  QTest::addColumn<QString>("compared");  // Language compared first, or none.
  QTest::addColumn<QString>("key");       // Whose Value cell is edited.
  QTest::addColumn<QString>("typed");
  QTest::addColumn<QString>("leave");      // "enter", "click" or "save"
  QTest::addColumn<QString>("undo_text");  // Of the step made; empty for none.

  const auto row = [](const char* tag, const char* compared, const char* key, const char* typed,
                      const char* leave, const char* undo_text) {
    QTest::newRow(tag) << compared << key << typed << leave << undo_text;
  };
  row("a value, Enter", "", "solo", "Solo edited", "enter", "Change string value");
  row("a value, a click elsewhere", "", "solo", "Solo edited", "click", "Change string value");
  row("a value emptied", "", "solo", "", "enter", "Delete string");
  row("a value emptied, then the tab saved", "", "solo", "", "save", "Delete string");
  row("a value, then the tab saved", "", "menu.quit", "Quit", "save", "Change string value");
  row("a value unchanged", "", "solo", "Solo", "enter", "");
  row("a key of the compared language", "fr", "only.fr", "Only", "enter", "Create string");
  row("a node that is only a prefix", "", "menu", "Menu", "click", "Create string");
}

void TestValueCells::string_value_edited_in_place() {
  QFETCH(QString, compared);
  QFETCH(QString, key);
  QFETCH(QString, typed);
  QFETCH(QString, leave);
  QFETCH(QString, undo_text);

  Fixture fixture;
  StringsEditor editor(*fixture.quest, "en");
  editor.resize(800, 600);
  QVERIFY(show_active(editor));
  if (!compared.isEmpty()) {
    compare_with(editor, compared);
  }
  StringsModel& model = editor.get_model();
  auto* view = child<StringsTreeView>(editor, "strings_tree_view");
  view->expandAll();
  const QModelIndex cell = model.key_to_index(key, 1);
  QVERIFY(cell.isValid());

  WarningRecorder recorder;
  MessageBoxRecorder boxes;
  double_click(*view->viewport(), cell_center(*view, cell));
  QLineEdit* line_edit = open_editor(*view);
  QVERIFY(line_edit != nullptr);
  QTRY_VERIFY(line_edit->hasFocus());
  line_edit->selectAll();
  QTest::keyClick(line_edit, Qt::Key_Delete);
  QTest::keyClicks(line_edit, typed);
  leave_cell(*line_edit, leave, *child<QLineEdit>(editor, "description_field"), editor);
  QTRY_VERIFY(open_editor(*view) == nullptr);

  QCOMPARE(recorder.get_warnings(), QStringList());
  QCOMPARE(boxes.get_texts(), QStringList());
  QUndoStack& stack = editor.get_undo_stack();
  QCOMPARE(stack.count(), undo_text.isEmpty() ? 0 : 1);
  QCOMPARE(stack.undoText(), undo_text);
  QCOMPARE(model.string_exists(key), !typed.isEmpty());
  QCOMPARE(model.get_string(key), typed);
  // Emptying a value deletes the string, and its row with it.
  QCOMPARE(model.get_selected_key(), typed.isEmpty() ? QString() : key);
}

void TestValueCells::dialog_property_edited_in_place_data() {
  QTest::addColumn<QString>("compared");
  QTest::addColumn<QString>("dialog");
  QTest::addColumn<QString>("key");  // Whose Value cell is edited.
  QTest::addColumn<QString>("typed");
  QTest::addColumn<QString>("leave");
  QTest::addColumn<QString>("undo_text");

  const auto row = [](const char* tag, const char* compared, const char* dialog, const char* key,
                      const char* typed, const char* leave, const char* undo_text) {
    QTest::newRow(tag) << compared << dialog << key << typed << leave << undo_text;
  };
  row("a value, Enter", "", "a", "face", "sad", "enter", "Change dialog property");
  row("a value, a click elsewhere", "", "a.b", "x", "2", "click", "Change dialog property");
  row("a value emptied", "", "a", "face", "", "enter", "Change dialog property");
  row("a value unchanged", "", "a", "face", "happy", "enter", "");
  row("a property of the compared language", "fr", "a", "extra", "more", "enter", "Create dialog property");
  row("a dialog of the compared language", "fr", "fr_props", "mood", "angry", "enter", "Create dialog");
}

void TestValueCells::dialog_property_edited_in_place() {
  QFETCH(QString, compared);
  QFETCH(QString, dialog);
  QFETCH(QString, key);
  QFETCH(QString, typed);
  QFETCH(QString, leave);
  QFETCH(QString, undo_text);

  Fixture fixture;
  // A dialog with a property that only the compared language has.
  TestSupport::write_file(
      fixture.quest->get_dialogs_path("fr"),
      fr_dialogs + "dialog{\n  id = \"fr_props\",\n  mood = \"calm\",\n  text = \"\",\n}\n\n");
  DialogsEditor editor(*fixture.quest, "en");
  editor.resize(900, 700);
  QVERIFY(show_active(editor));
  if (!compared.isEmpty()) {
    compare_with(editor, compared);
  }
  DialogsModel& model = editor.get_model();
  model.set_selected_id(dialog);
  auto* table = child<DialogPropertiesTable>(editor, "dialog_properties_table");
  QTreeWidgetItem* item = property_row(*table, key);
  QVERIFY(item != nullptr);

  WarningRecorder recorder;
  MessageBoxRecorder boxes;
  double_click(*table->viewport(), cell_center(*table, *item, 1));
  QLineEdit* line_edit = open_editor(*table);
  QVERIFY(line_edit != nullptr);
  QTRY_VERIFY(line_edit->hasFocus());
  line_edit->selectAll();
  QTest::keyClick(line_edit, Qt::Key_Delete);
  QTest::keyClicks(line_edit, typed);
  leave_cell(*line_edit, leave, *child<QPlainTextEdit>(editor, "dialog_text_field"), editor);
  QTRY_VERIFY(open_editor(*table) == nullptr);

  QCOMPARE(recorder.get_warnings(), QStringList());
  QCOMPARE(boxes.get_texts(), QStringList());
  QUndoStack& stack = editor.get_undo_stack();
  QCOMPARE(stack.count(), undo_text.isEmpty() ? 0 : 1);
  QCOMPARE(stack.undoText(), undo_text);
  QCOMPARE(model.get_dialog_property(dialog, key), typed);
  QCOMPARE(model.get_selected_id(), dialog);
  // A dialog created in this language builds the rows anew, with no current row.
  QCOMPARE(table->get_selected_property(), undo_text == "Create dialog" ? QString() : key);
  QCOMPARE(property_row(*table, key)->text(1), typed);
}

void TestValueCells::properties_table_menu_and_double_clicks_data() {
  QTest::addColumn<QString>("compared");
  QTest::addColumn<QString>("key");       // The current row; empty for none.
  QTest::addColumn<QStringList>("menu");  // Its context menu.
  QTest::addColumn<QString>("choice");    // An entry of the menu chosen.
  QTest::addColumn<QString>("request");   // What the table then asks for.

  const auto row = [](const char* tag, const char* compared, const char* key, const QStringList& menu,
                      const char* choice, const char* request) {
    QTest::newRow(tag) << compared << key << menu << choice << request;
  };
  const QStringList new_only{"New property..."};
  const QStringList own{"New property...", "-", "Change key...", "-", "Delete..."};
  const QStringList missing{"New property...", "-", "Set from translation..."};
  row("no row", "fr", "", new_only, "New property...", "create property");
  row("no row, nothing compared", "", "", new_only, "New property...", "create property");
  row("own row, change key", "fr", "face", own, "Change key...", "set property key");
  row("own row, delete", "fr", "face", own, "Delete...", "delete property");
  row("own row, nothing compared", "", "face", own, "New property...", "create property");
  row("missing row", "fr", "extra", missing, "Set from translation...", "set from translation");
}

void TestValueCells::properties_table_menu_and_double_clicks() {
  QFETCH(QString, compared);
  QFETCH(QString, key);
  QFETCH(QStringList, menu);
  QFETCH(QString, choice);
  QFETCH(QString, request);

  // The table alone on the dialogs of "en", dialog "a" selected; an accepted
  // value goes to the model as the editor would send it.
  Fixture fixture;
  DialogsModel model(*fixture.quest, "en");
  if (!compared.isEmpty()) {
    model.set_translation_id(compared);
  }
  DialogPropertiesTable table;
  table.setColumnCount(3);
  table.setHeaderLabels({"Key", "Value", "Translation"});
  table.set_model(&model);
  model.set_selected_id("a");
  QStringList requests;
  connect(&table, &DialogPropertiesTable::create_property_requested, this,
          [&requests]() { requests << "create property"; });
  connect(&table, &DialogPropertiesTable::set_property_key_requested, this,
          [&requests]() { requests << "set property key"; });
  connect(&table, &DialogPropertiesTable::delete_property_requested, this,
          [&requests]() { requests << "delete property"; });
  connect(&table, &DialogPropertiesTable::set_from_translation_requested, this,
          [&requests]() { requests << "set from translation"; });
  connect(&table, &DialogPropertiesTable::set_property_value_requested, this,
          [&](const QString& property_key, const QString& value) {
            requests << "set value " + property_key + " = " + value;
            model.set_dialog_property("a", property_key, value);
          });
  table.resize(600, 300);
  QVERIFY(show_active(table));

  if (key.isEmpty()) {
    table.setCurrentItem(nullptr);
  }
  table.set_selected_property(key);
  QCOMPARE(table.get_selected_property(), key);
  PopupMenuAnswerer answerer(choice);
  const QPoint where(4, table.viewport()->height() - 4);
  QContextMenuEvent event(QContextMenuEvent::Mouse, where, table.viewport()->mapToGlobal(where));
  QApplication::sendEvent(table.viewport(), &event);
  QTRY_VERIFY(answerer.is_done());
  QCOMPARE(answerer.get_texts(), menu);
  QCOMPARE(requests, QStringList{request});
  if (key.isEmpty()) {
    return;
  }

  // Only a Value cell opens an editor, also once a Value cell of the row was edited.
  QTreeWidgetItem* item = property_row(table, key);
  QVERIFY(item != nullptr);
  const QList<int> columns = compared.isEmpty() ? QList<int>{0, 1} : QList<int>{0, 2, 1};
  for (int round = 0; round < 2; ++round) {
    for (int column : columns) {
      double_click(*table.viewport(), cell_center(table, *item, column));
      QLineEdit* line_edit = open_editor(table);
      QCOMPARE(line_edit != nullptr, column == 1);
      if (line_edit == nullptr) {
        continue;
      }
      line_edit->setText(QString("value %1").arg(round));
      QTest::keyClick(line_edit, Qt::Key_Return);
      QTRY_VERIFY(open_editor(table) == nullptr);
      QCOMPARE(requests.last(), QString("set value %1 = value %2").arg(key).arg(round));
    }
  }
  QCOMPARE(item->text(0), key);
  QCOMPARE(item->text(1), QString("value 1"));
}

VELMORA_TEST_MAIN(TestValueCells)
#include "test_value_cells.moc"
