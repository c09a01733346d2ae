// The tileset view: what it remembers per tileset, zoom, the actions that
// the selection enables, the context menu, automatic pattern ids, the
// read-only and single-selection uses, and switching tilesets.
#include "tileset_view_fixture.h"

#include "core/view_settings.h"
#include "support/popup_menu_answerer.h"

#include <QContextMenuEvent>
#include <QFile>
#include <QScrollBar>
#include <QSignalSpy>

#include <memory>

using namespace VelmoraEditor;
using namespace VelmoraEditor::TestSupport;
using Velmora::Ground;

namespace {

/** Patterns "p1" to "pN" in rows of 16, each 16x16. */
Velmora::TilesetData make_numbered_tileset(int count) {
  // With ten or more patterns, "p10" sorts before "p2", and the contour test relies on this.
  QStringList ids;
  for (int i = 1; i <= count; ++i) {
    ids << QString("p%1").arg(i);
  }
  return make_tileset(ids);
}

/** Two tilesets of one quest, "main" of three patterns and "other" of two, with their models. */
class TwoTilesets {
public:
  // Both images are written before the models are built, so each model finds its own image when it
  // is made.
  TwoTilesets(const QSize& main_image_size, const QSize& other_image_size) {
    quest.write_tileset("main", make_numbered_tileset(3));
    quest.write_image("main", make_tiles_image(main_image_size.width(), main_image_size.height()));
    quest.write_tileset("other", make_numbered_tileset(2));
    quest.write_image("other", make_tiles_image(other_image_size.width(), other_image_size.height()));
    main = std::make_unique<TilesetModel>(quest.get_quest(), "main");
    other = std::make_unique<TilesetModel>(quest.get_quest(), "other");
  }

  TilesetQuest quest;
  std::unique_ptr<TilesetModel> main;
  std::unique_ptr<TilesetModel> other;
};

// Returns the first action whose text matches exactly, or null; the tests name actions by their
// visible text.
QAction* find_action(const TilesetView& view, const QString& text) {
  for (QAction* action : view.actions()) {
    if (action->text() == text) {
      return action;
    }
  }
  return nullptr;
}

/** The texts of the context menu that the view opens at a scene point, empty when none opens. */
QStringList context_menu_texts(TilesetView& view, const QPointF& scene_point,
                               QStringList* checked = nullptr) {
  // The answerer is made before the event is sent so that it is ready when the menu opens, and it
  // collects the menu's texts.
  PopupMenuAnswerer answerer;
  // The scene point is mapped to viewport coordinates, where the view takes its context menu
  // events, and the global position is also computed from the viewport.
  const QPoint where = view.mapFromScene(scene_point);
  QContextMenuEvent event(QContextMenuEvent::Mouse, where, view.viewport()->mapToGlobal(where));
  QApplication::sendEvent(view.viewport(), &event);
  // Gives the menu time to open and be answered before the texts are read.
  QTest::qWait(50);
  if (checked != nullptr) {
    *checked = answerer.get_checked_texts();
  }
  // The texts come as the answerer reports them: "-" for a separator and "Submenu/Entry" for a
  // nested entry, as the tests below expect.
  return answerer.get_texts();
}

/** Catches the key presses that reach a widget. */
class KeyWitness : public QObject {
public:
  QList<int> keys;

  // Records each key press that reaches the watched object and returns false, so the event still
  // goes on to its target.
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == QEvent::KeyPress) {
      keys.append(static_cast<QKeyEvent*>(event)->key());
    }
    return false;
  }
};

}  // namespace

class TestTilesetView : public QObject {
  Q_OBJECT

private slots:
  void new_tileset_at_zoom_2_and_remembered_when_back();
  void zoom_stays_within_bounds();
  void action_enabling_data();
  void action_enabling();
  void context_menu_offers_a_contour_for_up_to_12_patterns();
  void context_menu_checks_common_values_data();
  void context_menu_checks_common_values();
  void submenu_closing_leaves_the_menu_open();
  void read_only_view();
  void automatic_pattern_ids();
  void select_all_with_single_selection_data();
  void select_all_with_single_selection();
  void switching_tilesets_deletes_the_old_scene();
  void image_that_appears_later_is_shown();
  void model_destroyed_while_shown();
};

void TestTilesetView::new_tileset_at_zoom_2_and_remembered_when_back() {
  // The images are large so that the 300x200 view can scroll to 100 and 50 in both tilesets.
  TwoTilesets tilesets(QSize(1024, 1024), QSize(1024, 512));
  TilesetModel& main = *tilesets.main;
  TilesetModel& other = *tilesets.other;

  TilesetView view;
  ViewSettings settings;
  view.set_view_settings(settings);
  view.resize(300, 200);
  view.show();
  QVERIFY(QTest::qWaitForWindowExposed(&view));

  // A tileset never shown before opens at zoom 2, scrolled to the top left, and that zoom is also
  // written into the shared settings.
  view.set_tileset(&main);
  QCOMPARE(settings.get_zoom(), 2.0);
  QCOMPARE(view.get_zoom(), 2.0);
  QCOMPARE(view.horizontalScrollBar()->value(), 0);
  QCOMPARE(view.verticalScrollBar()->value(), 0);
  // The zoom is changed through the settings, which the view follows, and the scroll position by
  // hand; both are remembered for "main" when it is left.
  settings.set_zoom(1.0);
  view.horizontalScrollBar()->setValue(100);
  view.verticalScrollBar()->setValue(50);

  view.set_tileset(&other);
  // "other" has not been shown before, so it gets zoom 2 and no scroll, not the values "main" had.
  QCOMPARE(settings.get_zoom(), 2.0);
  QCOMPARE(view.horizontalScrollBar()->value(), 0);
  QCOMPARE(view.verticalScrollBar()->value(), 0);

  // Back on "main", its zoom of 1 and its scroll position of 100, 50 return.
  view.set_tileset(&main);
  QCOMPARE(settings.get_zoom(), 1.0);
  QCOMPARE(view.get_zoom(), 1.0);
  QCOMPARE(view.horizontalScrollBar()->value(), 100);
  QCOMPARE(view.verticalScrollBar()->value(), 50);
}

void TestTilesetView::zoom_stays_within_bounds() {
  TilesetViewFixture fixture(make_numbered_tileset(2));
  TilesetView& view = fixture.get_view();
  ViewSettings& settings = *view.get_view_settings();

  // 4 is the upper bound: zoom_in leaves it unchanged in the settings, in the view and in the
  // view's transform.
  settings.set_zoom(4.0);
  view.zoom_in();
  QCOMPARE(settings.get_zoom(), 4.0);
  QCOMPARE(view.get_zoom(), 4.0);
  QCOMPARE(view.transform().m11(), 4.0);
  // 0.25 is the lower bound, and zoom_out keeps it.
  settings.set_zoom(0.25);
  view.zoom_out();
  QCOMPARE(view.get_zoom(), 0.25);
  QCOMPARE(view.transform().m11(), 0.25);
}

void TestTilesetView::action_enabling_data() {
  QTest::addColumn<QStringList>("selection");
  QTest::addColumn<bool>("read_only");
  // Resize, Change id..., Create contour..., Delete...
  QTest::addColumn<QList<bool>>("enabled");

  // With nothing selected, all four actions are disabled.
  QTest::newRow("nothing") << QStringList() << false << QList<bool>{false, false, false, false};
  QTest::newRow("one single-frame pattern")
      << QStringList{"g0"} << false << QList<bool>{true, true, true, true};
  // For a two-frame pattern Resize is off, while its other actions stay on.
  QTest::newRow("one two-frame pattern")
      << QStringList{"anim_v"} << false << QList<bool>{false, true, true, true};
  // With two patterns, only the actions that take several patterns stay on: contour and delete.
  QTest::newRow("two patterns") << QStringList{"g0", "g1"} << false << QList<bool>{false, false, true, true};
  // Read-only mode disables all four actions even when one pattern is selected.
  QTest::newRow("read-only, one pattern")
      << QStringList{"g0"} << true << QList<bool>{false, false, false, false};
}

void TestTilesetView::action_enabling() {
  QFETCH(QStringList, selection);
  QFETCH(bool, read_only);
  QFETCH(QList<bool>, enabled);

  TilesetViewFixture fixture(make_main_tileset(), QSize(256, 128));
  TilesetView& view = fixture.get_view();
  TilesetModel& model = fixture.get_model();
  model.select_all();  // Enables everything that can be, so that the row's state is a change.
  // Read-only is set before the row's selection, so the selection change has to respect it.
  view.set_read_only(read_only);
  QList<int> indexes;
  for (const QString& id : selection) {
    indexes << model.id_to_index(id);
  }
  model.set_selected_indexes(indexes);

  QList<bool> actual;
  for (const QString& text : QStringList{"Resize", "Change id...", "Create contour...", "Delete..."}) {
    QAction* action = find_action(view, text);
    // QVERIFY2 names the missing text when the view has no such action.
    QVERIFY2(action != nullptr, qPrintable(text));
    actual << action->isEnabled();
  }
  QCOMPARE(actual, enabled);
  // The repeat modes stay usable whatever is selected.
  for (const QString& text : QStringList{"In both directions", "Non repeatable"}) {
    QAction* action = find_action(view, text);
    QVERIFY2(action != nullptr && action->isEnabled(), qPrintable(text));
  }
}

void TestTilesetView::context_menu_offers_a_contour_for_up_to_12_patterns() {
  // Thirteen 16x16 patterns fit in two rows of the 256x64 image.
  TilesetViewFixture fixture(make_numbered_tileset(13), QSize(256, 64));
  QVERIFY(fixture.show());
  TilesetView& view = fixture.get_view();
  TilesetModel& model = fixture.get_model();
  QSignalSpy contour_spy(&view, &TilesetView::create_border_set_requested);

  model.set_selected_indexes({0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11});
  // (8, 8) lies inside "p1", which is selected.
  QStringList texts = context_menu_texts(view, QPointF(8, 8));
  QCOMPARE(texts.first(), QString("Resize"));
  QVERIFY(texts.contains("Create contour..."));
  // The menu ends with a separator, Change id..., another separator and Delete....
  QCOMPARE(texts.mid(texts.size() - 4), (QStringList{"-", "Change id...", "-", "Delete..."}));

  model.select_all();
  texts = context_menu_texts(view, QPointF(8, 8));
  // With all 13 selected the menu still opens, only without the contour entry.
  QVERIFY(!texts.isEmpty());
  QVERIFY(!texts.contains("Create contour..."));

  // The shortcut still asks for a contour of all of them, in case-sensitive order.
  view.activateWindow();
  view.setFocus();
  QVERIFY(QTest::qWaitForWindowActive(&fixture.get_window()));
  // The shortcut goes to the view, which needs focus in the active window, hence the waits above.
  QTest::keyClick(&view, Qt::Key_B, Qt::ControlModifier);
  QCOMPARE(contour_spy.count(), 1);
  // The ids arrive as one list in string order, so "p10" to "p13" come before "p2".
  QCOMPARE(
      contour_spy.first().first().value<QList<QString>>(),
      (QList<QString>{"p1", "p10", "p11", "p12", "p13", "p2", "p3", "p4", "p5", "p6", "p7", "p8", "p9"}));
}

void TestTilesetView::context_menu_checks_common_values_data() {
  QTest::addColumn<QStringList>("selection");
  QTest::addColumn<int>("default_layer");
  // Checked entries are given as "Submenu/Entry"; for g2 and g14, 2 % 3 = 14 % 3 = 2 and 2 % 4 =
  // 14 % 4 = 2, so their layer, repeat mode and scrolling agree.
  QTest::addColumn<QStringList>("checked");

  // The main fixture: "gN" has the ground N, the default layer N % 3, the
  // repeat mode N % 4 and the scrolling N % 3.
  QTest::newRow("one ground, layer, repeat mode and scrolling")
      << QStringList{"g2", "g14"} << -1
      << QStringList{"Ground/\u2714 Wall", "Default layer/Layer 2", "Repeatable/Vertically",
                     "Scrolling/Parallax scrolling"};
  // g1, g2 and g3 differ in layer (1, 2, 0), repeat mode (1, 2, 3) and scrolling (1, 2, 0), so no
  // entry is checked.
  QTest::newRow("mixed") << QStringList{"g1", "g2", "g3"} << -1 << QStringList();
  // When g0 is given layer 5, no Default layer entry is checked, while g0's ground, repeat mode
  // and scrolling still are.
  QTest::newRow("default layer 5") << QStringList{"g0"} << 5
                                   << QStringList{"Ground/\u2714 Empty", "Repeatable/In both directions",
                                                  "Scrolling/None"};
}

void TestTilesetView::context_menu_checks_common_values() {
  QFETCH(QStringList, selection);
  QFETCH(int, default_layer);
  QFETCH(QStringList, checked);

  Velmora::TilesetData tileset = make_main_tileset();
  // "g14" like "g2" but for its ground.
  tileset.get_pattern("g14").set_ground(Ground::WALL);
  TilesetViewFixture fixture(tileset, QSize(256, 128));
  QVERIFY(fixture.show());
  TilesetModel& model = fixture.get_model();
  QList<int> indexes;
  for (const QString& id : selection) {
    indexes << model.id_to_index(id);
    if (default_layer != -1) {
      // -1 keeps the layers the fixture gave; any other value is set on each selected pattern
      // before the selection is made.
      model.set_pattern_default_layer(model.id_to_index(id), default_layer);
    }
  }
  model.set_selected_indexes(indexes);

  QStringList actual_checked;
  // actual_checked receives the texts of the checked entries alongside the full list.
  const QStringList texts = context_menu_texts(fixture.get_view(), QPointF(40, 8), &actual_checked);
  QVERIFY(texts.contains("Ground/Lava"));
  QCOMPARE(actual_checked, checked);
  // The check mark is on the common ground only.
  QCOMPARE(texts.filter("\u2714").size(), checked.isEmpty() ? 0 : 1);
}

void TestTilesetView::submenu_closing_leaves_the_menu_open() {
  TilesetViewFixture fixture(make_numbered_tileset(3));
  QVERIFY(fixture.show());
  TilesetView& view = fixture.get_view();
  fixture.get_model().set_selected_index(0);

  // The menu is opened here directly rather than through context_menu_texts, so that it stays open
  // for the test to work with.
  const QPoint where = view.mapFromScene(QPointF(8, 8));
  QContextMenuEvent event(QContextMenuEvent::Mouse, where, view.viewport()->mapToGlobal(where));
  QApplication::sendEvent(view.viewport(), &event);
  auto* menu = view.findChild<QMenu*>();
  QVERIFY(menu != nullptr);
  QTRY_VERIFY(menu->isVisible());
  // The second entry, after Resize, is the Ground submenu.
  QMenu* ground = menu->actions().at(1)->menu();
  QVERIFY(ground != nullptr);
  // The submenu is popped up by hand at the menu's right edge, then hidden as if the user had
  // closed it.
  ground->popup(menu->mapToGlobal(QPoint(menu->width(), 0)));
  QTRY_VERIFY(ground->isVisible());
  ground->hide();
  QTest::qWait(20);
  // Hiding the submenu must not take its parent menu down with it.
  QVERIFY(menu->isVisible());
  // The menu is closed so that no popup is left open after the test.
  menu->close();
}

void TestTilesetView::read_only_view() {
  TilesetViewFixture fixture(make_numbered_tileset(3));
  QVERIFY(fixture.show());
  TilesetView& view = fixture.get_view();
  view.set_read_only(true);
  fixture.get_model().set_selected_index(0);

  // find_action is dereferenced directly here, so the view must have "Delete..." even in read-only
  // mode.
  QVERIFY(!find_action(view, "Delete...")->isEnabled());
  QVERIFY(context_menu_texts(view, QPointF(8, 8)).isEmpty());

  KeyWitness witness;
  // The filter is on the window, which sees a key only if the view lets it pass on to its parent.
  fixture.get_window().installEventFilter(&witness);
  QTest::keyClick(&view, Qt::Key_Escape);
  QCOMPARE(witness.keys, QList<int>{Qt::Key_Escape});

  // Editable, the view keeps Escape for itself.
  view.set_read_only(false);
  witness.keys.clear();
  // In edit mode the view accepts Escape, so the key never reaches the window.
  QTest::keyClick(&view, Qt::Key_Escape);
  QVERIFY(witness.keys.isEmpty());
}

void TestTilesetView::automatic_pattern_ids() {
  TilesetViewFixture fixture(make_tileset({"1", "2", "3", "x"}));
  TilesetView& view = fixture.get_view();
  TilesetModel& model = fixture.get_model();
  QSignalSpy created(&view, &TilesetView::create_pattern_requested);

  // "1", "2" and "3" are taken and "x" is not a number, so the first id offered is "4"; the signal
  // carries the id, the rectangle and the ground.
  view.create_pattern_with_auto_id(QRect(64, 32, 16, 8), Ground::GRASS);
  QCOMPARE(created.count(), 1);
  QCOMPARE(created.last().at(0).toString(), QString("4"));
  QCOMPARE(created.last().at(1).toRect(), QRect(64, 32, 16, 8));
  QCOMPARE(created.last().at(2).value<Ground>(), Ground::GRASS);

  // Numbering goes on from the last number tried, not from a freed one.
  model.delete_pattern(model.id_to_index("2"));
  view.create_pattern_with_auto_id(QRect(64, 32, 16, 8), Ground::WALL);
  // After "4" the next attempt is "5", even though "2" is free again.
  QCOMPARE(created.last().at(0).toString(), QString("5"));
}

void TestTilesetView::select_all_with_single_selection_data() {
  QTest::addColumn<int>("patterns");
  QTest::addColumn<bool>("multi_selection");
  QTest::addColumn<int>("selected");

  QTest::newRow("multi-selection") << 3 << true << 3;
  // In single-selection mode, select_all selects nothing when there are several patterns, and the
  // only pattern when there is one.
  QTest::newRow("single selection, several patterns") << 3 << false << 0;
  QTest::newRow("single selection, one pattern") << 1 << false << 1;
}

void TestTilesetView::select_all_with_single_selection() {
  QFETCH(int, patterns);
  QFETCH(bool, multi_selection);
  QFETCH(int, selected);

  TilesetViewFixture fixture(make_numbered_tileset(patterns));
  fixture.get_view().set_multi_selection_enabled(multi_selection);
  fixture.get_view().select_all();
  QCOMPARE(fixture.get_model().get_selection_count(), selected);
}

void TestTilesetView::switching_tilesets_deletes_the_old_scene() {
  TwoTilesets tilesets(QSize(64, 32), QSize(64, 32));
  TilesetModel& main = *tilesets.main;
  TilesetModel& other = *tilesets.other;
  TilesetView view;

  view.set_tileset(&main);
  // A QPointer becomes null when its object is deleted, which shows that the switch deleted the
  // old scene.
  QPointer<TilesetScene> first_scene = view.get_scene();
  view.set_tileset(&other);
  QVERIFY(first_scene.isNull());
  QVERIFY(view.get_scene() != nullptr);
  // Only one scene is a child of the view, the new one.
  QCOMPARE(view.findChildren<TilesetScene*>().size(), 1);

  // The old model no longer reaches the view.
  main.set_selected_index(0);
  // Selecting in "main" no longer enables Delete..., while selecting in "other" does.
  QVERIFY(!find_action(view, "Delete...")->isEnabled());
  other.set_selected_index(0);
  QVERIFY(find_action(view, "Delete...")->isEnabled());

  // Showing no tileset deletes the scene as well, but leaves the model's selection as it was.
  view.set_tileset(nullptr);
  QVERIFY(view.get_tileset() == nullptr);
  QVERIFY(view.get_scene() == nullptr);
  QVERIFY(view.findChildren<TilesetScene*>().isEmpty());
  QCOMPARE(other.get_selection_count(), 1);
}

void TestTilesetView::image_that_appears_later_is_shown() {
  TilesetQuest quest;
  quest.write_tileset("main", make_numbered_tileset(3));
  TilesetModel model(quest.get_quest(), "main");
  TilesetView view;
  view.set_tileset(&model);
  // Without an image the view stays at zoom 1 and the scene has no items.
  QCOMPARE(view.get_zoom(), 1.0);
  QVERIFY(view.get_scene()->get_pattern_item(0) == nullptr);

  quest.write_image("main", make_tiles_image(64, 32));
  model.reload_patterns_image();
  QVERIFY(view.get_scene()->get_pattern_item(2) != nullptr);
  // Once the image loads, the first-time zoom of 2 is applied.
  QCOMPARE(view.get_zoom(), 2.0);
  model.set_selected_index(0);
  // Selecting afterwards enables Delete..., so the view follows the scene's new items.
  QVERIFY(find_action(view, "Delete...")->isEnabled());
}

void TestTilesetView::model_destroyed_while_shown() {
  TilesetQuest quest;
  quest.write_tileset("main", make_numbered_tileset(3));
  quest.write_image("main", make_tiles_image(64, 32));
  auto model = std::make_unique<TilesetModel>(quest.get_quest(), "main");
  TilesetView view;
  view.resize(200, 150);
  view.set_tileset(model.get());
  view.show();
  QVERIFY(QTest::qWaitForWindowExposed(&view));

  model.reset();
  // Deleting the model clears the view's tileset and scene.
  QVERIFY(view.get_tileset() == nullptr);
  QVERIFY(view.get_scene() == nullptr);
  // Painting and select_all on the emptied view must both work without a model.
  view.repaint();
  view.select_all();
}

VELMORA_TEST_MAIN(TestTilesetView)
#include "test_tileset_view.moc"
