// The description field shared by the editors: what a finished edit does to the
// resource list and its file, and the boxes it shows.
#include "support/test_support.h"

#include "core/quest.h"
#include "core/quest_database.h"
#include "core/quest_fixture.h"
#include "editor_kit/description_field.h"

#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QTemporaryDir>

using namespace VelmoraEditor;
using TestSupport::MessageBoxRecorder;

class TestDescriptionField : public QObject {
  Q_OBJECT

private slots:
  void apply_data();
  void apply();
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
  // Not written: the field and the list show the stored text again, the box names the file.
  QTest::newRow("resource list that cannot be saved") << "main" << "Grass" << true << "Main"
                                                      << "project_db.dat";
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

VELMORA_TEST_MAIN(TestDescriptionField)

#include "test_description_field.moc"
