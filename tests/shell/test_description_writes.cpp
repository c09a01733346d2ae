// A description typed where the resource list cannot be written: in the
// description field of each editor tab, or in the quest tree. The user learns
// that it was not written, and everything that shows the description (every
// open field, the tree, the resource models, the list itself) shows the
// stored one again, not the one that is lost at the next start.
// Runs on a real X display: the edit ends when the focus leaves the field.
#include "support/test_support.h"
#include "modal_dialog_answerer.h"

#include "core/quest.h"
#include "core/quest_database.h"
#include "editor_kit/editor.h"
#include "shell/editor_tabs.h"
#include "shell/main_window.h"
#include "workspace/quest_files_model.h"
#include "workspace/quest_tree_view.h"
#include "workspace/resource_model.h"

#include <QContextMenuEvent>
#include <QInputDialog>
#include <QLineEdit>
#include <QMenu>
#include <QStandardItem>
#include <QTemporaryDir>

#include <algorithm>
#include <memory>

using namespace VelmoraEditor;
using TestSupport::ModalDialogAnswerer;

namespace {

constexpr int load_timeout = 10000;

/** Where the user types the description. */
enum class Place {
  TAB_FIELD,    // The description field of the current tab.
  TREE_ACTION,  // The quest tree's "Change description..." on the element.
  TREE_CELL,    // The quest tree's description cell of the element.
};

QuestFilesModel* files_model(MainWindow& window) {
  return qobject_cast<QuestFilesModel*>(window.get_quest_tree_view().model());
}

/** The description fields of every open tab. */
QList<QLineEdit*> description_fields(MainWindow& window) {
  QList<QLineEdit*> fields;
  EditorTabs& tabs = window.get_editor_tabs();
  for (int i = 0; i < tabs.count(); ++i) {
    fields << tabs.get_editor(i)->findChildren<QLineEdit*>("description_field");
  }
  return fields;
}

/** Triggers an entry of the quest tree's context menu on the selection. */
void trigger_context_menu_entry(QuestTreeView& tree, const QString& entry) {
  QContextMenuEvent event(QContextMenuEvent::Keyboard, QPoint(5, 5), tree.viewport()->mapToGlobal(QPoint(5, 5)));
  QApplication::sendEvent(tree.viewport(), &event);
  QAction* chosen = nullptr;
  for (QMenu* menu : tree.findChildren<QMenu*>()) {
    if (!menu->isVisible()) {
      continue;
    }
    for (QAction* action : menu->actions()) {
      if (action->text() == entry && action->isEnabled()) {
        chosen = action;
      }
    }
    menu->close();
  }
  QVERIFY2(chosen != nullptr, qPrintable("No menu entry " + entry));
  chosen->trigger();
}

}  // namespace

Q_DECLARE_METATYPE(Place)

class TestDescriptionWrites : public QObject {
  Q_OBJECT

private slots:
  void init();
  void cleanup();
  void failed_write_shows_the_stored_description_data();
  void failed_write_shows_the_stored_description();

private:
  std::unique_ptr<QTemporaryDir> dir;
  QString root;
};

void TestDescriptionWrites::init() {
  dir = std::make_unique<QTemporaryDir>();
  QVERIFY(dir->isValid());
  root = QFileInfo(TestSupport::copy_sample_quest(*dir)).canonicalFilePath();
}

void TestDescriptionWrites::cleanup() {
  ModalDialogAnswerer::cancel_all();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  dir.reset();
}

void TestDescriptionWrites::failed_write_shows_the_stored_description_data() {
  QTest::addColumn<ResourceType>("type");
  QTest::addColumn<QString>("id");
  QTest::addColumn<QString>("element");  // The element's path under data/, as the tree shows it.
  QTest::addColumn<QStringList>("tabs");  // Files under data/ opened in tabs; the last one is current.
  QTest::addColumn<Place>("place");

  const QString dialogs = "languages/en/text/dialogs.dat";
  const QString strings = "languages/en/text/strings.dat";
  QTest::newRow("map tab") << ResourceType::MAP << "first_map" << "maps/first_map.dat"
                           << QStringList{ "maps/first_map.dat" } << Place::TAB_FIELD;
  QTest::newRow("tileset tab") << ResourceType::TILESET << "overworld" << "tilesets/overworld.dat"
                               << QStringList{ "tilesets/overworld.dat" } << Place::TAB_FIELD;
  QTest::newRow("sprite tab") << ResourceType::SPRITE << "hero" << "sprites/hero.dat"
                              << QStringList{ "sprites/hero.dat" } << Place::TAB_FIELD;
  // The strings tab of the same language shows the description too.
  QTest::newRow("dialogs tab") << ResourceType::LANGUAGE << "en" << "languages/en" << QStringList{ strings, dialogs }
                               << Place::TAB_FIELD;
  QTest::newRow("strings tab") << ResourceType::LANGUAGE << "en" << "languages/en" << QStringList{ dialogs, strings }
                               << Place::TAB_FIELD;
  QTest::newRow("shader tab") << ResourceType::SHADER << "scanlines" << "shaders/scanlines.dat"
                              << QStringList{ "shaders/scanlines.dat" } << Place::TAB_FIELD;
  // The element's tab is open meanwhile: its field follows the tree.
  QTest::newRow("quest tree, change description") << ResourceType::MAP << "first_map" << "maps/first_map.dat"
                                                  << QStringList{ "maps/first_map.dat" } << Place::TREE_ACTION;
  QTest::newRow("quest tree, description cell") << ResourceType::LANGUAGE << "en" << "languages/en"
                                                << QStringList{ dialogs } << Place::TREE_CELL;
}

void TestDescriptionWrites::failed_write_shows_the_stored_description() {
  QFETCH(ResourceType, type);
  QFETCH(QString, id);
  QFETCH(QString, element);
  QFETCH(QStringList, tabs);
  QFETCH(Place, place);

  const QString typed = "Lost at the next start";
  const QString element_path = root + "/data/" + element;
  TestSupport::MessageBoxRecorder boxes;
  MainWindow window;
  window.resize(1400, 1000);
  window.show();
  QVERIFY(QTest::qWaitForWindowExposed(&window));
  QVERIFY(window.open_quest(root));
  Quest& quest = window.get_quest();
  QuestDatabase& database = quest.get_database();
  for (const QString& tab : tabs) {
    window.open_file(quest, root + "/data/" + tab);
  }
  QCOMPARE(window.get_editor_tabs().count(), tabs.size());
  // The shader's preview takes the activation away when it starts.
  window.activateWindow();
  QVERIFY(QTest::qWaitForWindowActive(&window));
  const QString stored = database.get_description(type, id);
  QVERIFY(!stored.isEmpty());
  const QByteArray stored_file = TestSupport::read_file(quest.get_resource_list_path());

  QuestTreeView& tree = window.get_quest_tree_view();
  QTRY_VERIFY_WITH_TIMEOUT(
      [&]() {
        tree.expand_to_path(element_path);
        return files_model(window) != nullptr && files_model(window)->get_file_index(element_path).isValid();
      }(),
      load_timeout);
  QCOMPARE(files_model(window)->get_file_index(element_path).siblingAtColumn(1).data().toString(), stored);
  ResourceModel resources(quest, type);
  resources.populate();
  QVERIFY(resources.get_element_item(id) != nullptr);
  QCOMPARE(resources.get_element_item(id)->text(), stored);

  switch (place) {
    case Place::TAB_FIELD: {
      auto* field = window.get_current_editor()->findChild<QLineEdit*>("description_field");
      QVERIFY(field != nullptr);
      QVERIFY(field->isVisible());
      QTest::mouseClick(field, Qt::LeftButton, {}, field->rect().center());
      QTRY_VERIFY(field->hasFocus());
      QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);
      QTest::keyClicks(field, typed);
      QCOMPARE(field->text(), typed);
      TestSupport::FileSizeLimit full_disk(1);
      QTest::keyClick(field, Qt::Key_Tab);
      QVERIFY(!field->hasFocus());
      break;
    }

    case Place::TREE_ACTION: {
      tree.set_selected_paths({ element_path });
      QCOMPARE(tree.get_selected_paths(), QStringList{ element_path });
      bool answered = false;
      ModalDialogAnswerer::answer<QInputDialog>([&](QInputDialog& dialog) {
        dialog.setTextValue(typed);
        dialog.accept();
        answered = true;
      });
      TestSupport::FileSizeLimit full_disk(1);
      trigger_context_menu_entry(tree, "Change description...");
      QVERIFY(answered);
      break;
    }

    case Place::TREE_CELL: {
      // What a double click on the cell does; the rows may still move while the tree fills.
      tree.setFocus();
      tree.edit(files_model(window)->get_file_index(element_path).siblingAtColumn(1));
      QLineEdit* cell_editor = nullptr;
      QTRY_VERIFY((cell_editor = qobject_cast<QLineEdit*>(QApplication::focusWidget())) != nullptr);
      QTest::keyClick(cell_editor, Qt::Key_A, Qt::ControlModifier);
      QTest::keyClicks(cell_editor, typed);
      QCOMPARE(cell_editor->text(), typed);
      TestSupport::FileSizeLimit full_disk(1);
      QTest::keyClick(cell_editor, Qt::Key_Tab);
      break;
    }
  }

  // Told that it was not written...
  const QStringList texts = boxes.get_texts();
  QVERIFY2(std::any_of(texts.begin(), texts.end(),
                       [](const QString& text) {
                         return text.startsWith("Cannot write file '") && text.contains("project_db.dat'");
                       }),
           qPrintable(texts.join(" | ")));
  QCOMPARE(TestSupport::read_file(quest.get_resource_list_path()), stored_file);
  // ...and shown nowhere as if it were.
  QCOMPARE(database.get_description(type, id), stored);
  const QList<QLineEdit*> fields = description_fields(window);
  QVERIFY(!fields.isEmpty());
  for (QLineEdit* field : fields) {
    QCOMPARE(field->text(), stored);
  }
  QCOMPARE(files_model(window)->get_file_index(element_path).siblingAtColumn(1).data().toString(), stored);
  QCOMPARE(resources.get_element_item(id)->text(), stored);
  // Nothing left to lose at the end either.
  for (int i = 0; i < window.get_editor_tabs().count(); ++i) {
    QVERIFY(!window.get_editor_tabs().get_editor(i)->has_unsaved_changes());
  }
}

VELMORA_TEST_MAIN(TestDescriptionWrites)

#include "test_description_writes.moc"
