// The sprite scene: its direction items follow the model's selection and
// changes, its selection goes back to the model, and it draws the frames over
// the dimmed source image or says why there is no image.
#include "sprite_fixture.h"

#include "editor_kit/editor.h"
#include "sprite_editor/direction_item.h"
#include "sprite_editor/sprite_editor_commands.h"
#include "sprite_editor/sprite_scene.h"

#include <QGraphicsSimpleTextItem>
#include <QPainter>

using namespace VelmoraEditor;
using Index = SpriteModel::Index;
using TestSupport::index_text;

namespace {

/** "0:selected,z1 1:-,z0": each direction item's selection and z value. */
QString describe_items(const SpriteScene& scene) {
  QStringList parts;
  for (int i = 0; scene.get_direction_item(i) != nullptr; ++i) {
    const DirectionItem* item = scene.get_direction_item(i);
    parts << QString("%1:%2,z%3").arg(i).arg(item->isSelected() ? "selected" : "-").arg(item->zValue());
  }
  return parts.join(' ');
}

QList<DirectionItem*> items_of(const SpriteScene& scene) {
  QList<DirectionItem*> items;
  for (int i = 0; scene.get_direction_item(i) != nullptr; ++i) {
    items << scene.get_direction_item(i);
  }
  return items;
}

/** The scene drawn at scale 1, over the rectangle of the image. */
QImage render(SpriteScene& scene, const QRect& area) {
  QImage image(area.size(), QImage::Format_ARGB32);
  image.fill(Qt::transparent);
  QPainter painter(&image);
  scene.render(&painter, QRectF(image.rect()), QRectF(area));
  return image;
}

}  // namespace

class TestSpriteScene : public QObject {
  Q_OBJECT

private slots:
  void items_follow_the_model_selection();
  void scene_selection_goes_to_the_model();
  void items_follow_direction_changes();
  void messages_for_missing_images_data();
  void messages_for_missing_images();
  void frames_drawn_over_the_dimmed_image();
};

void TestSpriteScene::items_follow_the_model_selection() {
  TestSupport::SpriteFixture fixture;
  std::unique_ptr<SpriteModel> model = fixture.load();
  model->set_selected_index(Index("walking", 0));
  SpriteScene scene(*model, nullptr);
  QCOMPARE(describe_items(scene), QString("0:selected,z1 1:-,z0 2:-,z0"));
  const QList<DirectionItem*> items = items_of(scene);

  // Within one animation, only the selection and the z values change.
  model->set_selected_index(Index("walking", 2));
  QCOMPARE(describe_items(scene), QString("0:-,z0 1:-,z0 2:selected,z1"));
  model->set_selected_index(Index("walking"));
  QCOMPARE(describe_items(scene), QString("0:-,z0 1:-,z0 2:-,z0"));
  QCOMPARE(items_of(scene), items);
  QCOMPARE(index_text(model->get_selected_index()), QString("walking -1"));

  // Another animation: its own items.
  model->set_selected_index(Index("stopped", 0));
  QCOMPARE(describe_items(scene), QString("0:selected,z1"));
  QCOMPARE(scene.get_direction_index(scene.get_direction_item(0)), Index("stopped", 0));
  model->clear_selection();
  QCOMPARE(describe_items(scene), QString());
  QCOMPARE(scene.get_image_rect(), QRect());

  // A direction added through the editor, which selects it: one item more.
  model->set_selected_index(Index("walking", 1));
  Editor editor(*fixture.quest, fixture.quest->get_sprite_path("hero"));
  QVERIFY(editor.try_command(new SpriteEditorCommands::CreateDirectionCommand(*model, Index("walking", 1),
                                                                              QRect(0, 16, 16, 16), 1, 1)));
  QCOMPARE(describe_items(scene), QString("0:-,z0 1:-,z0 2:-,z0 3:selected,z1"));
  // Undone, one item less; the model moves the selection to the direction before the removed one.
  editor.get_undo_stack().undo();
  QCOMPARE(describe_items(scene), QString("0:-,z0 1:-,z0 2:selected,z1"));
}

void TestSpriteScene::scene_selection_goes_to_the_model() {
  TestSupport::SpriteFixture fixture;
  std::unique_ptr<SpriteModel> model = fixture.load();
  model->set_selected_index(Index("walking", 0));
  SpriteScene scene(*model, nullptr);

  scene.clearSelection();
  QCOMPARE(index_text(model->get_selected_index()), QString("walking -1"));
  scene.get_direction_item(2)->setSelected(true);
  QCOMPARE(index_text(model->get_selected_index()), QString("walking 2"));
  QCOMPARE(describe_items(scene), QString("0:-,z0 1:-,z0 2:selected,z1"));

  // Items that are not directions have no index.
  QCOMPARE(scene.get_direction_index(nullptr), Index());
  auto* text = scene.addSimpleText("not a direction");
  QCOMPARE(scene.get_direction_index(text), Index());
}

void TestSpriteScene::items_follow_direction_changes() {
  TestSupport::SpriteFixture fixture;
  std::unique_ptr<SpriteModel> model = fixture.load();
  model->set_selected_index(Index("walking", 1));
  SpriteScene scene(*model, nullptr);
  DirectionItem* item = scene.get_direction_item(1);
  QCOMPARE(item->pos(), QPointF(48, 0));
  QCOMPARE(item->boundingRect(), QRectF(0, 0, 16, 32));

  model->set_direction_position(Index("walking", 1), QPoint(8, 24));
  QCOMPARE(item->pos(), QPointF(8, 24));
  model->set_direction_num_columns(Index("walking", 1), 2);
  QCOMPARE(item->boundingRect(), QRectF(0, 0, 32, 16));
  model->set_direction_size(Index("walking", 1), QSize(8, 8));
  QCOMPARE(item->boundingRect(), QRectF(0, 0, 16, 8));
  model->set_direction_num_frames(Index("walking", 1), 5);
  QCOMPARE(item->boundingRect(), QRectF(0, 0, 16, 24));

  // A direction moved within its animation: each item stays on its number and
  // takes the place and size of the direction that now has it.
  model->move_direction(Index("walking", 0), 2);
  const QList<DirectionItem*> items = items_of(scene);
  QCOMPARE(items.size(), 3);
  for (DirectionItem* direction_item : items) {
    const Index index = direction_item->get_index();
    QCOMPARE(direction_item->pos(), QPointF(model->get_direction_position(index)));
    QCOMPARE(direction_item->boundingRect().size(),
             QSizeF(model->get_direction_all_frames_rect(index).size()));
  }
  QCOMPARE(describe_items(scene), QString("0:selected,z1 1:-,z0 2:-,z0"));
}

void TestSpriteScene::messages_for_missing_images_data() {
  QTest::addColumn<QString>("animation");
  QTest::addColumn<QString>("message");
  QTest::addColumn<QRect>("image_rect");

  QTest::newRow("image") << "walking"
                         << "" << QRect(0, 0, 128, 64);
  QTest::newRow("tileset without sprite image")
      << "tileset_anim"
      << "This tileset has no sprite image.\nPlease select another tileset." << QRect();
  QTest::newRow("missing file") << "missing"
                                << "Missing source image 'sprites/ghost.png'" << QRect();
  QTest::newRow("no source image") << "no_image"
                                   << "" << QRect();
}

void TestSpriteScene::messages_for_missing_images() {
  QFETCH(QString, animation);
  QFETCH(QString, message);
  QFETCH(QRect, image_rect);

  TestSupport::SpriteFixture fixture;
  std::unique_ptr<SpriteModel> model = fixture.load();
  model->set_selected_index(Index("missing"));
  SpriteScene scene(*model, nullptr);
  model->set_selected_index(Index(animation));
  QCOMPARE(scene.get_message(), message);
  QCOMPARE(scene.get_image_rect(), image_rect);
  if (!image_rect.isEmpty()) {
    QCOMPARE(scene.sceneRect(), QRectF(image_rect));
  } else if (!message.isEmpty()) {
    // The message shows whole.
    QVERIFY(scene.sceneRect().width() > 100);
  }
}

void TestSpriteScene::frames_drawn_over_the_dimmed_image() {
  // Six frames of 16 x 16 in three columns at (32, 0): one item at (32, 0) of 48 x 32.
  TestSupport::SpriteFixture fixture;
  std::unique_ptr<SpriteModel> model = fixture.load();
  model->add_direction(Index("jumping"), QRect(32, 0, 16, 16), 6, 3);
  model->set_selected_index(Index("jumping"));
  SpriteScene scene(*model, nullptr);
  DirectionItem* item = scene.get_direction_item(0);
  QCOMPARE(item->pos(), QPointF(32, 0));
  QCOMPARE(item->boundingRect(), QRectF(0, 0, 48, 32));

  using Fixture = TestSupport::SpriteFixture;
  const QRect area(0, 0, 128, 64);
  QImage image = render(scene, area);
  // The frames at full strength, the rest of the image dimmed.
  QCOMPARE(image.pixelColor(40, 8), Fixture::cell_color(2, 0));
  QCOMPARE(image.pixelColor(32, 16), Fixture::cell_color(2, 1));
  QCOMPARE(image.pixelColor(79, 31), Fixture::cell_color(4, 1));
  QVERIFY(image.pixelColor(8, 8) != Fixture::cell_color(0, 0));
  QVERIFY(image.pixelColor(88, 40) != Fixture::cell_color(5, 2));

  // Selected: a one-pixel blue border around each frame.
  model->set_selected_index(Index("jumping", 0));
  QVERIFY(item->isSelected());
  image = render(scene, area);
  for (const QPoint& point : {QPoint(32, 0), QPoint(47, 8), QPoint(48, 8), QPoint(64, 31), QPoint(79, 16)}) {
    QCOMPARE(image.pixelColor(point), QColor(Qt::blue));
  }
  QCOMPARE(image.pixelColor(40, 8), Fixture::cell_color(2, 0));
}

VELMORA_TEST_MAIN(TestSpriteScene)
#include "test_sprite_scene.moc"
