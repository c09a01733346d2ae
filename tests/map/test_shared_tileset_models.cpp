// The quest's shared tileset models, as the map models use them.
#include "core/editor_exception.h"
#include "core/quest.h"
#include "core/quest_fixture.h"
#include "core/rename_service.h"
#include "map/entities/tile.h"
#include "map/map_model.h"
#include "models/tileset_fixture.h"
#include "models/tileset_model.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QPainter>
#include <QPointer>
#include <QTemporaryDir>

using namespace VelmoraEditor;
using TestSupport::exception_message;

namespace {

/** Keeps the warnings written while it lives. */
class WarningLog {
public:
  // Points the static current at this log's list before installing the handler, and keeps the
  // handler it replaces so the destructor can put it back.
  WarningLog() {
    current = &messages;
    // qInstallMessageHandler takes a plain function pointer, so the lambda cannot capture and
    // reaches the list through the static current instead.
    former = qInstallMessageHandler([](QtMsgType type, const QMessageLogContext&, const QString& message) {
      // Only warnings are kept; messages of other types are dropped, and none is passed on to the
      // former handler while the log lives.
      if (type == QtWarningMsg) {
        *current << message;
      }
    });
  }
  // Reinstalls the handler that was in place before, so warnings after the log's scope are handled
  // as usual again.
  ~WarningLog() { qInstallMessageHandler(former); }
  // Copying is deleted because every copy's destructor would reinstall the former handler, while
  // current would still point at the original's list.
  WarningLog(const WarningLog&) = delete;
  WarningLog& operator=(const WarningLog&) = delete;

  const QStringList& get() const { return messages; }

private:
  // Static so that the captureless handler can find the live log's list.
  static inline QStringList* current = nullptr;
  QStringList messages;
  QtMessageHandler former = nullptr;
};

}  // namespace

// Each test function gets a fresh quest in its own temporary folder from init, and cleanup
// destroys it and flushes deferred deletes, so no model or file watcher outlives its test.
class TestSharedTilesetModels : public QObject {
  Q_OBJECT

private slots:
  void init();
  void cleanup();

  void new_map_opens_with_the_shared_model_data();
  void new_map_opens_with_the_shared_model();
  void shared_tileset_models();
  void shared_tileset_models_renewed_with_the_root_path();
  void unreadable_tileset_is_not_kept();
  void failed_tileset_is_read_again_once_changed();
  void renamed_tileset_model_follows_its_files_data();
  void renamed_tileset_model_follows_its_files();
  void deleted_tileset_model_lets_go_of_its_files();
  void tiles_follow_a_renamed_tileset();

private:
  /** Declares a tileset with the main fixture's patterns and a tiles image. */
  void write_tileset(const QString& tileset_id);

  std::unique_ptr<QTemporaryDir> dir;
  QString root;
  std::unique_ptr<Quest> quest;
};

// Qt Test calls this before every test function and every data row, so each row starts from an
// untouched quest.
void TestSharedTilesetModels::init() {
  dir = std::make_unique<QTemporaryDir>();
  QVERIFY(dir->isValid());
  root = QuestFixture::make_quest(dir->filePath("quest"));
  // The normal quest size of 640x480 declared here is the size a new map is expected to take.
  TestSupport::write_file(root + "/data/quest.dat",
                          "quest{\n  velmora_version = \"2.0\",\n  normal_quest_size = \"640x480\",\n}\n\n");
  quest = std::make_unique<Quest>(root);
}

// The quest goes first, then posted deferred deletes are flushed, so models released with
// deleteLater are gone before the next init replaces the folder.
void TestSharedTilesetModels::cleanup() {
  quest.reset();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

void TestSharedTilesetModels::new_map_opens_with_the_shared_model_data() {
  QTest::addColumn<QStringList>("tilesets");
  QTest::addColumn<QString>("expected_tileset");

  QTest::newRow("no tileset") << QStringList() << QString();
  // b_cave is created before a_forest, yet a_forest is expected, so the map's choice does not
  // follow the order of creation.
  QTest::newRow("first declared tileset") << QStringList({"b_cave", "a_forest"}) << "a_forest";
}

void TestSharedTilesetModels::new_map_opens_with_the_shared_model() {
  QFETCH(QStringList, tilesets);
  QFETCH(QString, expected_tileset);

  using FileInfo = QuestDatabase::FileInfo;
  for (const QString& tileset : tilesets) {
    // An empty data file is enough for a tileset to load, with no patterns.
    TestSupport::write_file(quest->get_tileset_data_file_path(tileset), QByteArray());
    quest->create_resource_element(ResourceType::TILESET, tileset, tileset, FileInfo(), FileInfo());
  }
  quest->create_resource_element(ResourceType::MAP, "first", "First map", FileInfo(), FileInfo());

  // A new map loads in a map model, with the quest's shared tileset model.
  MapModel map(*quest, "first");
  // A new map takes the quest's normal size, and its layers default to 0 through 2.
  QCOMPARE(map.get_size(), QSize(640, 480));
  QCOMPARE(map.get_min_layer(), 0);
  QCOMPARE(map.get_max_layer(), 2);
  QCOMPARE(map.get_tileset_id(), expected_tileset);
  // Without a tileset the map holds no model; with one it holds the very object the quest hands
  // out, not a model of its own.
  QCOMPARE(map.get_tileset_model().data(),
           expected_tileset.isEmpty() ? nullptr : quest->get_tileset(expected_tileset));
}

void TestSharedTilesetModels::shared_tileset_models() {
  TestSupport::write_file(quest->get_tileset_data_file_path("forest"), QByteArray());
  TestSupport::write_file(quest->get_tileset_data_file_path("cave"), QByteArray());

  TilesetModel* forest = quest->get_tileset("forest");
  QVERIFY(forest != nullptr);
  QCOMPARE(forest->get_tileset_id(), QString("forest"));
  // The quest is the model's QObject parent, so the model is deleted with the quest.
  QCOMPARE(forest->parent(), quest.get());
  QCOMPARE(quest->get_tileset("forest"), forest);
  const Quest& const_quest = *quest;
  // The const overload hands out the same object as the non-const one.
  QCOMPARE(const_quest.get_tileset("forest"), forest);
  TilesetModel* cave = quest->get_tileset("cave");
  QVERIFY(cave != forest);

  // Every map of the quest shares it.
  TestSupport::write_file(quest->get_map_data_file_path("a"), "properties{ tileset = \"forest\" }\n");
  TestSupport::write_file(quest->get_map_data_file_path("b"), "properties{ tileset = \"forest\" }\n");
  MapModel a(*quest, "a");
  MapModel b(*quest, "b");
  QCOMPARE(a.get_tileset_model().data(), forest);
  QCOMPARE(b.get_tileset_model().data(), forest);
}

void TestSharedTilesetModels::shared_tileset_models_renewed_with_the_root_path() {
  // One pattern gives one row, which tells the other root's file apart from the first root's empty
  // file with no rows.
  const QByteArray one_pattern =
      "tile_pattern{\n  id = \"p\",\n  ground = \"wall\",\n  x = 0,\n  y = 0,\n  width = 8,\n  height = "
      "8,\n}\n\n";
  TestSupport::write_file(quest->get_tileset_data_file_path("forest"), QByteArray());
  const QString other_root = QuestFixture::make_quest(dir->filePath("other"));
  TestSupport::write_file(other_root + "/data/tilesets/forest.dat", one_pattern);

  // A QPointer reads null once the model is deleted instead of dangling, which the later check
  // relies on.
  QPointer<TilesetModel> old_model = quest->get_tileset("forest");
  QCOMPARE(old_model->rowCount(), 0);

  // Changing the root path makes the next get_tileset build a model from the new root's file
  // instead of returning the cached one.
  quest->set_root_path(other_root);
  TilesetModel* new_model = quest->get_tileset("forest");
  QVERIFY(new_model != old_model.data());
  QCOMPARE(new_model->rowCount(), 1);  // The new quest's tileset.
  QCOMPARE(quest->get_tileset("forest"), new_model);

  // The old quest's model is released: it watches and holds nothing any more.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  // Once deferred deletes are processed the old model is gone, and only the new one is left as a
  // child of the quest.
  QVERIFY(old_model.isNull());
  QCOMPARE(quest->findChildren<TilesetModel*>().size(), 1);

  // Back to the first quest: again a new model.
  quest->set_root_path(root);
  TilesetModel* back = quest->get_tileset("forest");
  // Back at the first root, the empty file is read again, so the model has no rows; after the
  // flush the model made for the other root is gone too.
  QCOMPARE(back->rowCount(), 0);
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  QCOMPARE(quest->findChildren<TilesetModel*>(), QList<TilesetModel*>({back}));
}

// A pattern whose id is a number fails to load: get_tileset throws with the file path in its
// message, and no model is left behind as a child of the quest.
void TestSharedTilesetModels::unreadable_tileset_is_not_kept() {
  const QString path = quest->get_tileset_data_file_path("t");
  TestSupport::write_file(path, "tile_pattern{ id = 3 }\n");
  QVERIFY(exception_message([&] {
            quest->get_tileset("t");
          }).startsWith(QString("Cannot open tileset data file '%1'").arg(path)));
  QVERIFY(quest->findChildren<TilesetModel*>().isEmpty());

  // Fixed, it opens on the next request.
  TestSupport::write_file(path, QByteArray());
  // The rewritten file loads on the next request.
  QVERIFY(quest->get_tileset("t") != nullptr);
}

// A failure is remembered with the file as it was; only a change the quest can see on disk makes
// it read the file again.
void TestSharedTilesetModels::failed_tileset_is_read_again_once_changed() {
  // A map asks once per tile: a tileset that failed is not read again each time.
  const QString path = quest->get_tileset_data_file_path("t");
  // A bad text and a good one of the same length.
  const QByteArray good =
      "tile_pattern{ id = \"g\", ground = \"wall\", x = 0, y = 0, width = 16, height = 16 }\n";
  QByteArray bad = good;
  // The id "g" with its quotes is three bytes and "3" with two spaces is three bytes too, so both
  // texts have the same size and only the modification time can differ.
  bad.replace("\"g\"", "3  ");
  TestSupport::write_file(path, bad);
  const QString message = exception_message([&] { quest->get_tileset("t"); });
  QVERIFY(!message.isEmpty());
  // The bad file's time, to be put back on the good text.
  const QDateTime time = QFileInfo(path).lastModified();

  // The good text with the former time: still the remembered error, so the
  // file was not read again.
  TestSupport::write_file(path, good);
  QFile file(path);
  QVERIFY(file.open(QIODevice::ReadWrite));
  // With the old time and the same size, the good file looks unchanged.
  QVERIFY(file.setFileTime(time, QFileDevice::FileModificationTime));
  file.close();
  // The same message comes back, so the error was served from memory and the good text was not
  // read.
  QCOMPARE(exception_message([&] { quest->get_tileset("t"); }), message);

  // Changed on disk: read again.
  QVERIFY(file.open(QIODevice::ReadWrite));
  // One second later counts as a change: the file is read again and its single pattern gives one
  // row.
  QVERIFY(file.setFileTime(time.addSecs(1), QFileDevice::FileModificationTime));
  file.close();
  QCOMPARE(quest->get_tileset("t")->rowCount(), 1);
}

// The main fixture gives 22 patterns over a 256x128 tiles image, and the tileset is then declared
// in the quest's resources.
void TestSharedTilesetModels::write_tileset(const QString& tileset_id) {
  TestSupport::write_file(quest->get_tileset_data_file_path(tileset_id),
                          TestSupport::tileset_text(TestSupport::make_main_tileset()));
  QVERIFY(TestSupport::make_tiles_image(256, 128).save(quest->get_tileset_tiles_image_path(tileset_id), "PNG"));
  quest->create_resource_element(ResourceType::TILESET, tileset_id, tileset_id, QuestDatabase::FileInfo(),
                                 QuestDatabase::FileInfo());
}

void TestSharedTilesetModels::renamed_tileset_model_follows_its_files_data() {
  QTest::addColumn<QString>("old_id");
  QTest::addColumn<QString>("new_id");
  // An empty value renames the tileset itself; otherwise that folder of the tilesets folder is
  // renamed to new.
  QTest::addColumn<QString>("renamed_folder");  // Empty: the element itself is renamed.

  QTest::newRow("element") << "overworld" << "world" << QString();
  // Renaming the folder old to new moves old/forest to new/forest without touching the element
  // directly.
  QTest::newRow("folder holding it") << "old/forest" << "new/forest" << "old";
}

void TestSharedTilesetModels::renamed_tileset_model_follows_its_files() {
  QFETCH(QString, old_id);
  QFETCH(QString, new_id);
  QFETCH(QString, renamed_folder);

  write_tileset(old_id);
  QPointer<TilesetModel> model = quest->get_tileset(old_id);
  // The main fixture's 22 patterns, read before the rename.
  QCOMPARE(model->rowCount(), 22);

  // Started after the load, so only warnings raised by the rename and what follows are checked.
  WarningLog warnings;
  const QString tilesets_path = quest->get_resource_path(ResourceType::TILESET);
  if (renamed_folder.isEmpty()) {
    quest->rename_resource_element(ResourceType::TILESET, old_id, new_id);
  } else {
    quest->rename_dir(tilesets_path + "/" + renamed_folder, tilesets_path + "/new");
  }

  // The same model goes on under the new id, and watches the new files.
  QCOMPARE(model.data(), quest->get_tileset(new_id));
  QCOMPARE(model->get_tileset_id(), new_id);
  // A one-pattern text at the new path; QTRY_COMPARE polls until the model reloads, which only
  // happens if it watches the new file.
  TestSupport::write_file(quest->get_tileset_data_file_path(new_id),
                          TestSupport::tileset_text(TestSupport::make_tileset({"only"})));
  QTRY_COMPARE(model->rowCount(), 1);
  // A pattern image shows the tiles image was found at its new path too.
  QVERIFY(!model->get_pattern_image(0).isNull());
  QVERIFY2(warnings.get().isEmpty(), qPrintable(warnings.get().join('\n')));

  // The old id is no tileset any more.
  QVERIFY(!exception_message([&] { quest->get_tileset(old_id); }).isEmpty());
  QCOMPARE(quest->findChildren<TilesetModel*>().size(), 1);
}

void TestSharedTilesetModels::deleted_tileset_model_lets_go_of_its_files() {
  write_tileset("forest");
  QPointer<TilesetModel> model = quest->get_tileset("forest");
  QCOMPARE(model->rowCount(), 22);

  WarningLog warnings;
  quest->delete_resource_element(ResourceType::TILESET, "forest");
  // Its users keep what it held, quietly: there is no file left to refresh from.
  QTest::qWait(300);
  QVERIFY(!model.isNull());
  QCOMPARE(model->rowCount(), 22);
  QVERIFY2(warnings.get().isEmpty(), qPrintable(warnings.get().join('\n')));

  // A new tileset of the same id is a new model, not the deleted one.
  write_tileset("forest");
  // The one-pattern text gives one row, which tells a new model from the deleted one with its 22.
  TestSupport::write_file(quest->get_tileset_data_file_path("forest"),
                          TestSupport::tileset_text(TestSupport::make_tileset({"only"})));
  TilesetModel* new_model = quest->get_tileset("forest");
  QVERIFY(new_model != model.data());
  QCOMPARE(new_model->rowCount(), 1);
}

void TestSharedTilesetModels::tiles_follow_a_renamed_tileset() {
  // A map of one tileset whose tiles name it too, as generated contours do.
  write_tileset("overworld");
  // Shared by a tile and a dynamic tile, both on layer 0, each naming the tileset the map names;
  // the text closes each entity itself.
  const QByteArray tile_lines = "  layer = 0,\n  x = 0,\n  y = 0,\n  width = 16,\n  height = 16,\n"
                                "  pattern = \"g1\",\n  tileset = \"overworld\",\n}\n\n";
  TestSupport::write_file(quest->get_map_data_file_path("m"),
                          "properties{\n  x = 0,\n  y = 0,\n  width = 320,\n  height = 240,\n"
                          "  tileset = \"overworld\",\n}\n\ntile{\n" + tile_lines + "dynamic_tile{\n" + tile_lines);
  quest->create_resource_element(ResourceType::MAP, "m", "m", QuestDatabase::FileInfo(), QuestDatabase::FileInfo());
  auto map = std::make_unique<MapModel>(*quest, "m");
  QCOMPARE(map->get_num_entities(0), 2);

  // The rename with references rewrites the map file, and a new MapModel then reads the file as
  // the rename left it.
  RenameService(*quest).rename_resource_element_with_references(ResourceType::TILESET, "overworld", "world");
  map = std::make_unique<MapModel>(*quest, "m");
  QCOMPARE(map->get_tileset_id(), QString("world"));
  for (int i = 0; i < 2; ++i) {
    const auto& tile = static_cast<const Tile&>(map->get_entity({0, i}));
    QCOMPARE(tile.get_field("tileset").toString(), QString("world"));
    QCOMPARE(tile.get_tileset(), quest->get_tileset("world"));
    // Pattern g1 lies at (16, 0) of the tiles image, whose colour at (x, y) is (x, y, 200).
    QImage image(16, 16, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    tile.draw(painter);
    painter.end();
    // Tile pixel (5, 7) comes from tiles image pixel (16 + 5, 0 + 7) = (21, 7), whose colour is
    // (21, 7, 200) as the comment above gives.
    QCOMPARE(image.pixelColor(5, 7), QColor(21, 7, 200));
  }
}

VELMORA_TEST_MAIN(TestSharedTilesetModels)
#include "test_shared_tileset_models.moc"
