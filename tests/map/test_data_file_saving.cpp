// Saving every model of an engine data file: the resource list, the quest
// properties, a tileset, a sprite, a map and a language's dialogs and strings
// all save through one path. An unchanged save leaves the file alone; a failed
// save leaves the old bytes, names the file and gives the system's reason.
// (The table lives with the map model, the highest of the models below the
// editors, and links the editors' models too.)
#include "core/editor_exception.h"
#include "core/quest.h"
#include "core/quest_fixture.h"
#include "map/map_model.h"
#include "models/sprite_model.h"
#include "models/tileset_model.h"
#include "text_resources/dialogs_model.h"
#include "text_resources/strings_model.h"

#include <QDateTime>
#include <QDir>
#include <QTemporaryDir>

#include <cerrno>
#include <functional>
#include <memory>

using namespace VelmoraEditor;
using TestSupport::exception_message;

namespace {

/** Loads the model of one data file, changes it (when asked) and saves it. */
using SaveCall = std::function<void(Quest& quest, bool change)>;

}  // namespace

Q_DECLARE_METATYPE(SaveCall)

class TestDataFileSaving : public QObject {
  Q_OBJECT

private slots:
  void init();
  void cleanup();

  void unchanged_save_leaves_the_file_alone_data();
  void unchanged_save_leaves_the_file_alone();
  void failed_save_keeps_the_old_file_data() { unchanged_save_leaves_the_file_alone_data(); }
  void failed_save_keeps_the_old_file();

private:
  std::unique_ptr<QTemporaryDir> dir;
  QString root;
  std::unique_ptr<Quest> quest;
};

void TestDataFileSaving::init() {
  dir = std::make_unique<QTemporaryDir>();
  QVERIFY(dir->isValid());
  root =
      QuestFixture::make_quest(dir->filePath("quest"), QuestFixture::element("tileset", "forest", "Forest") +
                                                           QuestFixture::element("sprite", "hero", "Hero") +
                                                           QuestFixture::element("map", "first", "First") +
                                                           QuestFixture::element("language", "en", "English"));
  TestSupport::write_file(root + "/data/tilesets/forest.dat",
                          "tile_pattern{ id = \"grass\", ground = \"traversable\", x = 0, y = 0, width = 16, "
                          "height = 16 }\n");
  TestSupport::write_file(root + "/data/sprites/hero.dat",
                          "animation{ name = \"walking\", src_image = \"hero.png\", directions = { { x = 0, "
                          "y = 0, frame_width = 16, frame_height = 24 } } }\n");
  TestSupport::write_file(root + "/data/maps/first.dat",
                          "properties{ width = 160, height = 96, tileset = \"forest\" }\n");
  TestSupport::write_file(root + "/data/languages/en/text/dialogs.dat",
                          "dialog{ id = \"welcome\", text = \"Hello\\nthere\\n\" }\n");
  TestSupport::write_file(root + "/data/languages/en/text/strings.dat",
                          "text{ key = \"menu.quit\", value = \"Quit\" }\n");
  quest = std::make_unique<Quest>(root);
}

void TestDataFileSaving::cleanup() {
  quest.reset();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

void TestDataFileSaving::unchanged_save_leaves_the_file_alone_data() {
  QTest::addColumn<QString>("file");
  QTest::addColumn<SaveCall>("save");
  QTest::addColumn<QString>("first_line");  // Of a failed save's message, %1 the path.

  QTest::newRow("resource list") << "project_db.dat" << SaveCall([](Quest& quest, bool change) {
    if (change) {
      quest.get_database().set_description(ResourceType::MAP, "first", "Renamed");
    }
    quest.get_database().save();
  }) << "Cannot write file '%1'";
  QTest::newRow("quest properties") << "quest.dat" << SaveCall([](Quest& quest, bool change) {
    QuestProperties properties(quest);
    if (change) {
      properties.set_title("Other title");
    }
    properties.save();
  }) << "Cannot write file '%1'";
  QTest::newRow("tileset") << "tilesets/forest.dat" << SaveCall([](Quest& quest, bool change) {
    TilesetModel tileset(quest, "forest");
    if (change) {
      tileset.set_background_color(Qt::darkBlue);
    }
    tileset.save();
  }) << "Cannot save tileset data file '%1'";
  QTest::newRow("sprite") << "sprites/hero.dat" << SaveCall([](Quest& quest, bool change) {
    SpriteModel sprite(quest, "hero");
    if (change) {
      sprite.create_animation("running");
    }
    sprite.save();
  }) << "Cannot save sprite '%1'";
  QTest::newRow("map") << "maps/first.dat" << SaveCall([](Quest& quest, bool change) {
    MapModel map(quest, "first");
    if (change) {
      map.set_size(QSize(320, 240));
    }
    map.save();
  }) << "Cannot save map data file '%1'";
  QTest::newRow("dialogs") << "languages/en/text/dialogs.dat" << SaveCall([](Quest& quest, bool change) {
    DialogsModel dialogs(quest, "en");
    if (change) {
      dialogs.set_dialog_text("welcome", "Welcome");
    }
    dialogs.save();
  }) << "Cannot save dialogs data file '%1'";
  QTest::newRow("strings") << "languages/en/text/strings.dat" << SaveCall([](Quest& quest, bool change) {
    StringsModel strings(quest, "en");
    if (change) {
      strings.create_string("menu.start", "Start");
    }
    strings.save();
  }) << "Cannot save strings data file '%1'";
}

void TestDataFileSaving::unchanged_save_leaves_the_file_alone() {
  QFETCH(QString, file);
  QFETCH(SaveCall, save);
  const QString path = root + "/data/" + file;

  // The first save writes the engine's layout; the next one has nothing to write.
  save(*quest, false);
  const QByteArray saved = TestSupport::read_file(path);
  const QDateTime old_time = QDateTime::currentDateTimeUtc().addSecs(-3600);
  {
    QFile handle(path);
    QVERIFY(handle.open(QIODevice::ReadWrite));
    QVERIFY(handle.setFileTime(old_time, QFileDevice::FileModificationTime));
  }
  const qint64 old_seconds = QFileInfo(path).fileTime(QFileDevice::FileModificationTime).toSecsSinceEpoch();

  save(*quest, false);
  QCOMPARE(QFileInfo(path).fileTime(QFileDevice::FileModificationTime).toSecsSinceEpoch(), old_seconds);
  QCOMPARE(TestSupport::read_file(path), saved);

  // A change is written.
  save(*quest, true);
  QVERIFY(TestSupport::read_file(path) != saved);
}

void TestDataFileSaving::failed_save_keeps_the_old_file() {
  QFETCH(QString, file);
  QFETCH(SaveCall, save);
  QFETCH(QString, first_line);
  const QString path = root + "/data/" + file;
  const QByteArray old_bytes = TestSupport::read_file(path);
  const QStringList old_entries = QDir(QFileInfo(path).path()).entryList(QDir::Files | QDir::Hidden);

  QString message;
  {
    TestSupport::FileSizeLimit failure;
    message = exception_message([&]() { save(*quest, true); });
  }
  // The model's own first line, and the system's reason below it.
  QCOMPARE(message, first_line.arg(path) + "\n" + TestSupport::system_reason(EFBIG));
  QCOMPARE(TestSupport::read_file(path), old_bytes);
  // No temporary file is left beside it.
  QCOMPARE(QDir(QFileInfo(path).path()).entryList(QDir::Files | QDir::Hidden), old_entries);
}

VELMORA_TEST_MAIN(TestDataFileSaving)
#include "test_data_file_saving.moc"
