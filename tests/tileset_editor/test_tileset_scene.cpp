// The tileset scene: one item per pattern where its frames are, following
// the model's changes, the selection both ways, and how a selected pattern
// is drawn.
#include "tileset_view_fixture.h"

#include <QFile>
#include <QGraphicsSimpleTextItem>
#include <QPainter>
#include <QSignalSpy>

#include <memory>

using namespace VelmoraEditor;
using namespace VelmoraEditor::TestSupport;

namespace {

/** "p1", "p2", "p3" in a row, and "anim", two frames side by side below. */
Velmora::TilesetData make_scene_tileset() {
  // The ids are chosen so that the model's order, which follows the ids as the rename and create
  // rows below show, is p1, p2, p3, t_anim, so item 3 is the animated pattern.
  Velmora::TilesetData tileset;
  tileset.add_pattern("p1", pattern_at(0, 0));
  tileset.add_pattern("p2", pattern_at(16, 0));
  tileset.add_pattern("p3", pattern_at(32, 0));
  Velmora::TilePatternData anim = pattern_at(0, 32);
  // There are two 16x16 frames side by side, so the item's picture spans 32x16, as build checks.
  anim.set_frames({Velmora::Rectangle(0, 32, 16, 16), Velmora::Rectangle(16, 32, 16, 16)});
  tileset.add_pattern("t_anim", anim);
  return tileset;
}

// Walks the indexes from 0 and stops at the first one that has no item, so a scene without its
// image gives an empty list; each item is looked up twice.
QList<PatternItem*> pattern_items(const TilesetScene& scene) {
  QList<PatternItem*> items;
  for (int i = 0; scene.get_pattern_item(i) != nullptr; ++i) {
    items.append(scene.get_pattern_item(i));
  }
  return items;
}

/** Each item's index must be its place in the list: the positions in list order. */
QList<QPoint> checked_positions(const TilesetScene& scene) {
  QList<QPoint> positions;
  const QList<PatternItem*> items = pattern_items(scene);
  for (int i = 0; i < items.size(); ++i) {
    // On a mismatch an empty list is returned, which fails the caller's comparison with the
    // expected positions, and the warning names the item that was off.
    if (items[i]->get_index() != i) {
      qWarning() << "item" << i << "has the index" << items[i]->get_index();
      return {};
    }
    positions.append(items[i]->pos().toPoint());
  }
  return positions;
}

class SceneFixture {
public:
  // The tileset and, unless with_image is false, its image are written before the model is built,
  // so the model finds them when it is made; without the image the scene shows only its
  // missing-image text.
  explicit SceneFixture(bool with_image = true) {
    quest.write_tileset("main", make_scene_tileset());
    if (with_image) {
      quest.write_image("main", make_tiles_image(64, 48));
    }
    model = std::make_unique<TilesetModel>(quest.get_quest(), "main");
    scene = std::make_unique<TilesetScene>(*model, nullptr);
  }

  TilesetQuest quest;
  // The model is declared before the scene, and members are destroyed in reverse order, so the
  // scene, which holds the model by reference, goes first.
  std::unique_ptr<TilesetModel> model;
  std::unique_ptr<TilesetScene> scene;
};

}  // namespace

class TestTilesetScene : public QObject {
  Q_OBJECT

private slots:
  void build_data();
  void build();
  void follows_the_model_data();
  void follows_the_model();
  void selection_both_ways();
  void select_all_and_unselect_all_announce_once();
  void selected_pattern_drawn_with_one_outline_per_frame();
  void destroying_the_scene_keeps_the_selection();
  void image_that_appears_later_is_shown();
  void image_of_another_size_keeps_items_and_selection();
};

void TestTilesetScene::build_data() {
  QTest::addColumn<bool>("with_image");
  QTest::newRow("with the tiles image") << true;
  QTest::newRow("without the tiles image") << false;
}

// Runs once per row of build_data: with the image the scene holds four pattern items and no text,
// and without it no items and a single text naming the missing file.
void TestTilesetScene::build() {
  QFETCH(bool, with_image);
  SceneFixture fixture(with_image);
  const TilesetScene& scene = *fixture.scene;

  QList<QGraphicsSimpleTextItem*> texts;
  // The text items are picked out of all the scene's items so that both rows can count the
  // message.
  for (QGraphicsItem* item : scene.items()) {
    if (auto* text = qgraphicsitem_cast<QGraphicsSimpleTextItem*>(item)) {
      texts.append(text);
    }
  }
  if (!with_image) {
    QVERIFY(pattern_items(scene).isEmpty());
    QCOMPARE(texts.size(), 1);
    QCOMPARE(texts.first()->text(), QString("Missing tileset image 'tilesets/main.tiles.png'"));
    return;
  }
  QVERIFY(texts.isEmpty());
  // The scene rectangle is the whole 64x48 image, whatever the patterns cover.
  QCOMPARE(scene.sceneRect(), QRectF(0, 0, 64, 48));
  QCOMPARE(checked_positions(scene), (QList<QPoint>{{0, 0}, {16, 0}, {32, 0}, {0, 32}}));
  const PatternItem& anim = *scene.get_pattern_item(3);
  // PatternItem reports its own item type, one past QGraphicsItem::UserType.
  QCOMPARE(anim.type(), QGraphicsItem::UserType + 1);
  QCOMPARE(scene.get_pattern_index(&anim), 3);
  // A null item maps to -1 rather than to an index.
  QCOMPARE(scene.get_pattern_index(nullptr), -1);
  QCOMPARE(anim.pixmap().size(), QSize(32, 16));
  // Items are selectable, but they are not movable within the scene.
  QVERIFY(anim.flags() & QGraphicsItem::ItemIsSelectable);
  QVERIFY(!(anim.flags() & QGraphicsItem::ItemIsMovable));
}

// Each row lists the item positions in index order after one change to "p1", and the size of the
// picture of that pattern's item.
void TestTilesetScene::follows_the_model_data() {
  QTest::addColumn<QString>("change");
  QTest::addColumn<QList<QPoint>>("positions");
  QTest::addColumn<QSize>("first_size");

  QTest::newRow("first pattern deleted")
      << "delete" << QList<QPoint>{{16, 0}, {32, 0}, {0, 32}} << QSize(16, 16);
  // "p1a" sorts between "p1" and "p2", so create_pattern returns index 1 and its item at (48, 0)
  // comes second.
  QTest::newRow("pattern created at row 1")
      << "create" << QList<QPoint>{{0, 0}, {48, 0}, {16, 0}, {32, 0}, {0, 32}} << QSize(16, 16);
  // Once renamed "z", the pattern at (0, 0) moves to the end of the index order but keeps its
  // place in the scene.
  QTest::newRow("first pattern renamed to sort last")
      << "rename" << QList<QPoint>{{16, 0}, {32, 0}, {0, 32}, {0, 0}} << QSize(16, 16);
  // Two frames sit side by side here, which doubles the width to 32; the next row stacks them and
  // doubles the height instead.
  QTest::newRow("first pattern given two frames")
      << "frames" << QList<QPoint>{{0, 0}, {16, 0}, {32, 0}, {0, 32}} << QSize(32, 16);
  QTest::newRow("first pattern given two vertical frames")
      << "separation" << QList<QPoint>{{0, 0}, {16, 0}, {32, 0}, {0, 32}} << QSize(16, 32);
  QTest::newRow("first pattern moved")
      << "position" << QList<QPoint>{{48, 16}, {16, 0}, {32, 0}, {0, 32}} << QSize(16, 16);
}

void TestTilesetScene::follows_the_model() {
  QFETCH(QString, change);
  QFETCH(QList<QPoint>, positions);
  QFETCH(QSize, first_size);

  SceneFixture fixture;
  TilesetModel& model = *fixture.model;
  const int p1 = model.id_to_index("p1");
  if (change == "delete") {
    model.delete_pattern(p1);
  } else if (change == "create") {
    QCOMPARE(model.create_pattern("p1a", QRect(48, 0, 16, 16)), 1);
  } else if (change == "rename") {
    model.set_pattern_id(p1, "z");
  } else if (change == "frames") {
    model.set_pattern_num_frames(p1, 2);
  } else if (change == "separation") {
    model.set_pattern_num_frames(p1, 2);
    model.set_pattern_separation(p1, PatternSeparation::VERTICAL);
  } else if (change == "position") {
    model.set_pattern_position(p1, QPoint(48, 16));
  }

  QCOMPARE(checked_positions(*fixture.scene), positions);
  // After the delete no pattern is named "p1", so no item is found and the size check below is
  // skipped.
  const PatternItem* first =
      fixture.scene->get_pattern_item(model.id_to_index(change == "rename" ? "z" : "p1"));
  if (first != nullptr) {
    QCOMPARE(first->pixmap().size(), first_size);
  }
}

void TestTilesetScene::selection_both_ways() {
  SceneFixture fixture;
  TilesetModel& model = *fixture.model;
  TilesetScene& scene = *fixture.scene;
  // Both sides are watched: the scene's selectionChanged and the selection model behind
  // TilesetModel.
  QSignalSpy scene_spy(&scene, &TilesetScene::selectionChanged);
  QSignalSpy model_spy(&model.get_selection_model(), &QItemSelectionModel::selectionChanged);

  // One model change selects both items, and the scene announces this with a single signal, not
  // one per item.
  model.set_selected_indexes({1, 3});
  QCOMPARE(scene_spy.count(), 1);
  QCOMPARE(model_spy.count(), 1);  // The write-back hands the same selection back: no change.
  QList<int> selected_in_scene;
  for (QGraphicsItem* item : scene.selectedItems()) {
    selected_in_scene.append(scene.get_pattern_index(item));
  }
  // selectedItems gives no set order, so the indexes are sorted before they are compared.
  std::sort(selected_in_scene.begin(), selected_in_scene.end());
  QCOMPARE(selected_in_scene, (QList<int>{1, 3}));

  // And back: items selected in the scene are the model's selection.
  scene.get_pattern_item(0)->setSelected(true);
  // The item selected in the scene joins the model's selection rather than replacing it.
  QList<int> selected_in_model = model.get_selected_indexes();
  std::sort(selected_in_model.begin(), selected_in_model.end());
  QCOMPARE(selected_in_model, (QList<int>{0, 1, 3}));
}

void TestTilesetScene::select_all_and_unselect_all_announce_once() {
  SceneFixture fixture;
  TilesetScene& scene = *fixture.scene;
  QSignalSpy scene_spy(&scene, &TilesetScene::selectionChanged);

  // Even with nothing selected, unselect_all emits selectionChanged once.
  scene.unselect_all();
  QCOMPARE(scene_spy.count(), 1);
  // Selecting all four items is announced by a single signal, and the model then holds four
  // selected patterns.
  scene.select_all();
  QCOMPARE(scene_spy.count(), 2);
  QCOMPARE(fixture.model->get_selection_count(), 4);
  scene.unselect_all();
  QCOMPARE(scene_spy.count(), 3);
  QVERIFY(fixture.model->is_selection_empty());
}

void TestTilesetScene::selected_pattern_drawn_with_one_outline_per_frame() {
  SceneFixture fixture;
  // Selecting through the model is enough for the scene to draw the outlines.
  fixture.model->set_selected_index(fixture.model->id_to_index("t_anim"));
  QImage picture(64, 48, QImage::Format_ARGB32);
  picture.fill(Qt::white);
  {
    QPainter painter(&picture);
    // The painter lives in its own block so that painting has ended before the image's pixels are
    // read.
    fixture.scene->render(&painter, QRectF(0, 0, 64, 48), QRectF(0, 0, 64, 48));
  }
  // This is the same image the fixture wrote, used to check the pixels that the outlines leave
  // alone.
  const QImage tiles = make_tiles_image(64, 48);
  const QColor blue(Qt::blue);

  // The outlines of the frames (0, 32) and (16, 32), each 16x16, inside their rectangles.
  for (const QPoint& point :
       {QPoint(0, 32), QPoint(15, 32), QPoint(15, 40), QPoint(16, 40), QPoint(31, 47), QPoint(8, 47)}) {
    // These points lie on the edges of the two frames: the corners (0, 32) and (31, 47), the
    // shared edge at x 15 and 16, and the bottom edge at y 47.
    QCOMPARE(picture.pixelColor(point), blue);
  }
  // Inside the frames the picture, and no dashed outline around the item.
  for (const QPoint& point : {QPoint(8, 40), QPoint(24, 40), QPoint(32, 40), QPoint(8, 31)}) {
    // (8, 40) and (24, 40) are inside the frames; (32, 40) is just right of the item and (8, 31)
    // just above it, where a selected pixmap item's dashed outline would fall.
    QCOMPARE(picture.pixelColor(point), tiles.pixelColor(point));
  }
}

void TestTilesetScene::destroying_the_scene_keeps_the_selection() {
  SceneFixture fixture;
  fixture.model->set_selected_indexes({0, 2});
  // Destroying the scene destroys its items, and this must not deselect anything in the model.
  fixture.scene.reset();
  QCOMPARE(fixture.model->get_selection_count(), 2);
}

void TestTilesetScene::image_that_appears_later_is_shown() {
  SceneFixture fixture(false);
  TilesetModel& model = *fixture.model;
  // The pattern is selected while the scene has no items, so the selection must wait in the model
  // until the items exist.
  model.set_selected_index(2);
  QVERIFY(pattern_items(*fixture.scene).isEmpty());

  fixture.quest.write_image("main", make_tiles_image(64, 48));
  // The model reads the image again only on this call; writing the file alone changes nothing in
  // the scene.
  model.reload_patterns_image();
  QCOMPARE(checked_positions(*fixture.scene), (QList<QPoint>{{0, 0}, {16, 0}, {32, 0}, {0, 32}}));
  // Only the four pattern items remain, because the missing-image text was removed when the items
  // were built.
  QCOMPARE(fixture.scene->items().size(), 4);  // The message is gone.
  // The selection made before the image existed is applied to the new item, and the model's
  // selection stays as it was.
  QVERIFY(fixture.scene->get_pattern_item(2)->isSelected());
  QCOMPARE(model.get_selected_indexes(), QList<int>{2});
}

void TestTilesetScene::image_of_another_size_keeps_items_and_selection() {
  SceneFixture fixture;
  TilesetModel& model = *fixture.model;
  model.set_selected_index(1);
  PatternItem* item = fixture.scene->get_pattern_item(1);

  // A larger image replaces the old one in the same file.
  fixture.quest.write_image("main", make_tiles_image(96, 64));
  model.reload_patterns_image();
  QCOMPARE(fixture.scene->sceneRect(), QRectF(0, 0, 96, 64));
  // The same item object is kept rather than rebuilt, so its selection survives.
  QCOMPARE(fixture.scene->get_pattern_item(1), item);
  QVERIFY(item->isSelected());

  // Gone from the disk: the message instead of the patterns, the selection left in the model.
  QVERIFY(QFile::remove(fixture.quest.image_path("main")));
  // Reloading when there is no file on disk removes the pattern items.
  model.reload_patterns_image();
  QVERIFY(pattern_items(*fixture.scene).isEmpty());
  QCOMPARE(model.get_selected_indexes(), QList<int>{1});
}

VELMORA_TEST_MAIN(TestTilesetScene)
#include "test_tileset_scene.moc"
