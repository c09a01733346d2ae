// The description field shared by the editors: what a finished edit does to the
// resource list and its file, the boxes it shows, and the link to the editor
// that a tab being destroyed cuts before its field loses the focus.
#include "support/test_support.h"

#include "core/quest.h"
#include "core/quest_database.h"
#include "core/quest_fixture.h"
#include "editor_kit/description_field.h"

#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QWidget>

#include <memory>
#include <utility>

using namespace VelmoraEditor;
using TestSupport::MessageBoxRecorder;

namespace {

/** A tab in miniature: its field's end of editing records the text in the tab's own member. */
class FieldOwner : public QWidget {
public:
  explicit FieldOwner(QStringList& finished) :
    field(new QLineEdit(this)),
    finished(finished) {
    connection = DescriptionField::connect(*field, *this, [this] { this->finished << field->text(); });
  }

  QLineEdit* field;
  QStringList& finished;
  DescriptionField::Connection connection;
};

bool show_and_focus(QWidget& window, QLineEdit& field) {
  window.show();
  window.activateWindow();
  if (!QTest::qWaitForWindowActive(&window)) {
    return false;
  }
  field.setFocus();
  return field.hasFocus();
}

}  // namespace

class TestDescriptionField : public QObject {
  Q_OBJECT

private slots:
  void apply_data();
  void apply();
  void a_destroyed_owner_hears_nothing();
  void a_moved_connection_is_cut_once();
};

void TestDescriptionField::apply_data() {
  QTest::addColumn<QString>("id");
  QTest::addColumn<QString>("typed");
  QTest::addColumn<bool>("unsaveable");
  QTest::addColumn<QString>("stored");
  QTest::addColumn<QString>("box");

  QTest::newRow("new text") << "main" << "Grass and water" << false << "Grass and water" << "";
  QTest::newRow("unchanged, even where nothing can be saved") << "main" << "Main" << true << "Main" << "";
  QTest::newRow("empty") << "main" << "" << false << "Main" << "Invalid description";
  QTest::newRow("refused by the resource list") << "main" << "A \"quote\"" << false << "Main"
                                                << "Invalid description";
  QTest::newRow("element no longer declared") << "gone" << "Anything" << false << "" << "Invalid description";
  // Stored, but the file stays as it was: the box names it.
  QTest::newRow("resource list that cannot be saved") << "main" << "Grass" << true << "Grass" << "project_db.dat";
}

void TestDescriptionField::apply() {
  QFETCH(QString, id);
  QFETCH(QString, typed);
  QFETCH(bool, unsaveable);
  QFETCH(QString, stored);
  QFETCH(QString, box);

  QTemporaryDir dir;
  const QString root = QuestFixture::make_quest(dir.path() + "/quest", QuestFixture::element("tileset", "main", "Main"));
  Quest quest(root);
  QuestDatabase& database = quest.get_database();
  const QString resource_list = quest.get_resource_list_path();
  if (unsaveable) {
    // A folder in the file's place: no save can replace it, whoever runs the test.
    QVERIFY(QFile::remove(resource_list));
    QVERIFY(QDir().mkdir(resource_list));
  }

  QLineEdit field;
  QObject editor;
  DescriptionField::show(field, database, ResourceType::TILESET, id);
  MessageBoxRecorder boxes;
  field.setText(typed);
  DescriptionField::apply(field, database, ResourceType::TILESET, id, editor);

  if (box.isEmpty()) {
    QCOMPARE(boxes.get_texts(), QStringList());
  } else {
    QCOMPARE(boxes.count(), 1);
    QVERIFY2(boxes.get_texts().first().contains(box), qPrintable(boxes.get_texts().first()));
  }
  QCOMPARE(field.text(), stored);
  QCOMPARE(database.get_description(ResourceType::TILESET, id), stored);
  QVERIFY(!editor.signalsBlocked());
  if (!unsaveable) {
    Quest reread(root);
    QCOMPARE(reread.get_database().get_description(ResourceType::TILESET, id), stored);
  }
}

void TestDescriptionField::a_destroyed_owner_hears_nothing() {
  QStringList finished;
  auto owner = std::make_unique<FieldOwner>(finished);
  QVERIFY(show_and_focus(*owner, *owner->field));

  QTest::keyClicks(owner->field, "Typed");
  QTest::keyClick(owner->field, Qt::Key_Return);
  QCOMPARE(finished, QStringList{"Typed"});

  // The field still has the focus and an edited text when its owner goes.
  QTest::keyClicks(owner->field, " more");
  QVERIFY(owner->field->hasFocus());
  owner.reset();
  QCOMPARE(finished, QStringList{"Typed"});
}

void TestDescriptionField::a_moved_connection_is_cut_once() {
  QStringList finished;
  QLineEdit field;
  QObject editor;
  auto record = [&finished, &field] { finished << field.text(); };

  DescriptionField::Connection kept;
  {
    DescriptionField::Connection moved = DescriptionField::connect(field, editor, record);
    kept = std::move(moved);
  }
  field.setText("After a move");
  emit field.editingFinished();
  QCOMPARE(finished, QStringList{"After a move"});

  // Replacing the link cuts the former one: each end of editing is heard once.
  kept = DescriptionField::connect(field, editor, record);
  emit field.editingFinished();
  QCOMPARE(finished, (QStringList{"After a move", "After a move"}));

  kept = DescriptionField::Connection();
  emit field.editingFinished();
  QCOMPARE(finished, (QStringList{"After a move", "After a move"}));
}

VELMORA_TEST_MAIN(TestDescriptionField)

#include "test_description_field.moc"
