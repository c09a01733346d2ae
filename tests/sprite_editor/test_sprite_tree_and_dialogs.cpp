// The sprite tree view's menu and requests, the animation name dialog's
// refusals and the source image dialog's choices.
#include "sprite_fixture.h"

#include "sprite_editor/change_source_image_dialog.h"
#include "sprite_editor/get_animation_name_dialog.h"
#include "sprite_editor/sprite_tree_view.h"
#include "support/popup_menu_answerer.h"

#include <QContextMenuEvent>
#include <QDir>
#include <QGraphicsPixmapItem>
#include <QGraphicsView>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTreeView>

using namespace VelmoraEditor;
using namespace VelmoraEditor::TestSupport;
using Index = SpriteModel::Index;

class TestSpriteTreeAndDialogs : public QObject {
  Q_OBJECT

private slots:
  void tree_shares_the_selection();
  void tree_context_menu_data();
  void tree_context_menu();
  void animation_name_data();
  void animation_name();
  void source_image_data();
  void source_image();
};

// The tree uses the model's own selection model, so a selection made on either side shows on the
// other.
void TestSpriteTreeAndDialogs::tree_shares_the_selection() {
  SpriteFixture sprite;
  std::unique_ptr<SpriteModel> model = sprite.load();
  SpriteTreeView tree;
  tree.set_model(model.get());
  QCOMPARE(tree.selectionModel(), &model->get_selection_model());
  model->set_selected_index(Index("walking", 2));
  QCOMPARE(tree.currentIndex().isValid() || tree.selectionModel()->hasSelection(), true);
  // Selecting the animation row in the tree moves the model's selection to "stopped -1".
  tree.selectionModel()->select(model->get_model_index(Index("stopped")), QItemSelectionModel::ClearAndSelect);
  QCOMPARE(index_text(model->get_selected_index()), QString("stopped -1"));
}

// texts lists the menu entries in order, with "-" for separators; request names the single signal
// expected from the chosen entry.
void TestSpriteTreeAndDialogs::tree_context_menu_data() {
  QTest::addColumn<QString>("selection");
  QTest::addColumn<QString>("choice");
  QTest::addColumn<QStringList>("texts");
  QTest::addColumn<QStringList>("disabled");
  QTest::addColumn<QString>("request");

  const QStringList animation = { "Create animation", "Create direction", "-", "Rename animation", "Duplicate",
                                  "-", "Delete" };
  QTest::newRow("animation row") << "walking -1" << "Rename animation" << animation << QStringList() << "rename";
  // On the first of three directions, Move up is disabled; choosing Move down emits only the down
  // request.
  QTest::newRow("first of three directions")
      << "walking 0" << "Move down"
      << QStringList{ "Create animation", "Create direction", "-", "Rename animation", "Duplicate", "-",
                      "Move up", "Move down", "-", "Delete" }
      << QStringList{ "Move up" } << "down";
  QTest::newRow("last direction") << "walking 2" << "Move up"
                                  << QStringList{ "Create animation", "Create direction", "-", "Rename animation",
                                                  "Duplicate", "-", "Move up", "Move down", "-", "Delete" }
                                  << QStringList{ "Move down" } << "up";
  // With nothing selected, the menu holds only Create animation.
  QTest::newRow("nothing selected") << " -1" << "Create animation" << QStringList{ "Create animation" }
                                    << QStringList() << "create animation";
}

void TestSpriteTreeAndDialogs::tree_context_menu() {
  QFETCH(QString, selection);
  QFETCH(QString, choice);
  QFETCH(QStringList, texts);
  QFETCH(QStringList, disabled);
  QFETCH(QString, request);

  SpriteFixture sprite;
  std::unique_ptr<SpriteModel> model = sprite.load();
  SpriteTreeView tree;
  tree.set_model(model.get());
  tree.show();
  QVERIFY(QTest::qWaitForWindowExposed(&tree));
  model->set_selected_index(parse_index(selection));

  QStringList requests;
  // Each request signal is paired with a name; every emission appends that name, so requests
  // records which signals fired and in what order.
  const QList<std::pair<void (SpriteTreeView::*)(), QString>> signals_ = {
    { &SpriteTreeView::create_animation_requested, "create animation" },
    { &SpriteTreeView::create_direction_requested, "create direction" },
    { &SpriteTreeView::rename_animation_requested, "rename" },
    { &SpriteTreeView::duplicate_requested, "duplicate" },
    { &SpriteTreeView::move_up_requested, "up" },
    { &SpriteTreeView::move_down_requested, "down" },
    { &SpriteTreeView::delete_requested, "delete" },
  };
  for (const auto& [signal, name] : signals_) {
    // The name is copied into a QString captured by value, while requests is captured by reference
    // and outlives the connections for the whole test.
    const QString text = name;
    connect(&tree, signal, this, [&requests, text]() { requests << text; });
  }

  // The answerer is made before the event is sent, so it is in place when the menu opens during
  // sendEvent.
  PopupMenuAnswerer answerer(choice);
  // The event is at (5, 5) in the viewport, and its global position is mapped from the same point.
  QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(5, 5), tree.viewport()->mapToGlobal(QPoint(5, 5)));
  QApplication::sendEvent(tree.viewport(), &event);
  // QTRY_VERIFY keeps processing events until the answerer has chosen, or fails on the default
  // timeout.
  QTRY_VERIFY(answerer.is_done());
  QCOMPARE(answerer.get_texts(), texts);
  QCOMPARE(answerer.get_disabled_texts(), disabled);
  QCOMPARE(requests, QStringList{ request });
}

// An empty initial name selects the constructor for a new animation; any other value selects the
// rename constructor.
void TestSpriteTreeAndDialogs::animation_name_data() {
  QTest::addColumn<QString>("initial");  // Empty: a new animation.
  QTest::addColumn<QString>("typed");
  QTest::addColumn<QStringList>("errors");
  QTest::addColumn<bool>("accepted");

  QTest::newRow("new") << "" << "running" << QStringList() << true;
  QTest::newRow("new, empty") << "" << "" << QStringList{ "Empty animation name" } << false;
  // Two spaces are accepted as typed and come back unchanged from get_animation_name.
  QTest::newRow("new, spaces kept") << "" << "  " << QStringList() << true;
  QTest::newRow("new, taken") << "" << "stopped" << QStringList{ "Animation 'stopped' already exists" } << false;
  // Keeping its own name is not counted as taking an existing one.
  QTest::newRow("rename, unchanged") << "walking" << "walking" << QStringList() << true;
  QTest::newRow("rename, taken") << "walking" << "jumping" << QStringList{ "Animation 'jumping' already exists" }
                                 << false;
}

void TestSpriteTreeAndDialogs::animation_name() {
  QFETCH(QString, initial);
  QFETCH(QString, typed);
  QFETCH(QStringList, errors);
  QFETCH(bool, accepted);

  SpriteFixture sprite;
  std::unique_ptr<SpriteModel> model = sprite.load();
  std::unique_ptr<GetAnimationNameDialog> dialog = initial.isEmpty()
                                                       ? std::make_unique<GetAnimationNameDialog>(*model)
                                                       : std::make_unique<GetAnimationNameDialog>(*model, initial);
  QCOMPARE(dialog->windowTitle(), initial.isEmpty() ? QString("New animation") : QString("Change animation name"));
  QCOMPARE(dialog->get_animation_name(), initial);
  QCOMPARE(dialog->labelText(), QString("Animation name:"));
  dialog->set_animation_name(typed);
  dialog->open();
  // The recorder is made after open() and just before done(), so it sees only boxes raised by the
  // accept.
  MessageBoxRecorder boxes;
  dialog->done(QDialog::Accepted);
  QCOMPARE(boxes.get_texts(), errors);
  // A refused name keeps the dialog open; an accepted one closes it with the Accepted result.
  QCOMPARE(dialog->isVisible(), !accepted);
  QCOMPARE(dialog->result() == QDialog::Accepted, accepted);
  if (accepted) {
    QCOMPARE(dialog->get_animation_name(), typed);
  }
}

void TestSpriteTreeAndDialogs::source_image_data() {
  QTest::addColumn<QString>("initial");
  // A picked path is relative to the quest data folder, while a result is relative to the sprites
  // folder.
  QTest::addColumn<QString>("action");  // "tileset", "image", a file or folder to pick, or nothing.
  QTest::addColumn<QString>("result");  // Empty when refused.
  QTest::addColumn<QStringList>("errors");

  QTest::newRow("tileset") << "tileset" << "" << "tileset" << QStringList();
  QTest::newRow("file in a folder") << "hero/walk.png" << "" << "hero/walk.png" << QStringList();
  // "sprites/hero/walk.png" under the data folder gives "hero/walk.png".
  QTest::newRow("pick a file") << "hero.png" << "sprites/hero/walk.png" << "hero/walk.png" << QStringList();
  // Only the leading sprites folder is removed, so "sprites/sprites/x.png" gives "sprites/x.png".
  QTest::newRow("folder named like the sprites folder")
      << "hero.png" << "sprites/sprites/x.png" << "sprites/x.png" << QStringList();
  // Switching from tileset to image without picking a file is refused.
  QTest::newRow("image after tileset") << "tileset" << "image" << "" << QStringList{ "No image selected." };
  QTest::newRow("pick a folder") << "hero.png" << "sprites/hero" << "" << QStringList{ "No image selected." };
  QTest::newRow("outside the folder") << "../outside.png" << "" << ""
                                      << QStringList{ "The image '../outside.png' is not in the sprites folder." };
}

void TestSpriteTreeAndDialogs::source_image() {
  QFETCH(QString, initial);
  QFETCH(QString, action);
  QFETCH(QString, result);
  QFETCH(QStringList, errors);

  SpriteFixture sprite;
  const QDir data(sprite.quest->get_data_path());
  QImage image(24, 16, QImage::Format_ARGB32);
  image.fill(Qt::red);
  // mkpath creates the missing parent folders; both folders must exist before the images are saved
  // into them.
  QVERIFY(data.mkpath("sprites/hero") && data.mkpath("sprites/sprites"));
  QVERIFY(image.save(data.filePath("sprites/hero/walk.png")));
  QVERIFY(image.save(data.filePath("sprites/sprites/x.png")));
  // outside.png sits in the data folder itself, outside sprites, for the "../outside.png" row.
  QVERIFY(image.save(data.filePath("outside.png")));

  ChangeSourceImageDialog dialog(*sprite.quest, initial);
  auto* tree = dialog.findChild<QTreeView*>("file_tree_view");
  // The file tree is disabled only while the tileset is chosen.
  QCOMPARE(tree->isEnabled(), initial != "tileset");
  if (initial == "hero/walk.png") {
    // The file is selected under its expanded folder and shown.
    auto* model = static_cast<QFileSystemModel*>(tree->model());
    const QModelIndex file = model->index(data.filePath("sprites/hero/walk.png"));
    QVERIFY(tree->selectionModel()->isSelected(file));
    QVERIFY(tree->isExpanded(file.parent()));
    auto* view = dialog.findChild<QGraphicsView*>("image_view");
    // The preview scene matches the 24 x 16 image saved above.
    QCOMPARE(view->sceneRect(), QRectF(0, 0, 24, 16));
  }
  if (action == "image") {
    dialog.findChild<QRadioButton*>("image_value")->click();
    QVERIFY(tree->isEnabled());
  } else if (!action.isEmpty()) {
    auto* model = static_cast<QFileSystemModel*>(tree->model());
    // A folder path can be selected in the same way, which the "pick a folder" row uses.
    tree->selectionModel()->select(model->index(data.filePath(action)), QItemSelectionModel::ClearAndSelect);
  }

  dialog.open();
  MessageBoxRecorder boxes;
  dialog.done(QDialog::Accepted);
  QCOMPARE(boxes.get_texts(), errors);
  // The dialog stays visible exactly when a refusal was shown.
  QCOMPARE(dialog.isVisible(), !errors.isEmpty());
  if (errors.isEmpty()) {
    QCOMPARE(dialog.get_source_image(), result);
  }
}

VELMORA_TEST_MAIN(TestSpriteTreeAndDialogs)
#include "test_sprite_tree_and_dialogs.moc"
