// The map editor tab in a window, driven with the mouse through the window
// system: the entity toolbar, the palette, the status bar, the entity dialog
// on a double click; a palette whose tileset was deleted; tiles of any size
// on screen, found, moved, resized and pasted; the corner a map opens on; the
// palette's scroll of each tileset; and screenshots of the sample map's tab,
// light and dark.
#include "map_editor_fixture.h"
#include "support/first_paint_recorder.h"

#include "editor_kit/editor_style.h"
#include "editor_kit/pair_spin_box.h"
#include "models/tileset_model.h"
#include "tileset_editor/tileset_view.h"
#include "workspace/resource_selector.h"

#include <QClipboard>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QMessageBox>
#include <QScreen>
#include <QScrollBar>
#include <QSignalSpy>
#include <QSpinBox>
#include <QStatusBar>
#include <QTimer>
#include <QToolBar>
#include <QUndoStack>

#include <algorithm>
#include <limits>

using namespace VelmoraEditor;
using namespace VelmoraEditor::TestSupport;

namespace {

/** The tab of the main map at zoom 1, shown in an active window. */
class ShownEditor : public MapEditorQuest {
public:
  explicit ShownEditor(const QByteArray& map = map_text(editor_map_entities(), 320, 240, -1, 2)) :
      MapEditorQuest(map) {
    MapEditor& editor = open();
    editor.get_view_settings().set_zoom(1.0);
    editor.show();
    editor.activateWindow();
    editor.get_map_view().setFocus();
  }

  bool exposed() {
    return QTest::qWaitForWindowExposed(&get_editor()) && QTest::qWaitForWindowActive(&get_editor());
  }

  /** A map point in the tab's coordinates. */
  QPoint to_editor(const QPoint& map_point) {
    MapView& view = get_editor().get_map_view();
    return view.viewport()->mapTo(&get_editor(),
                                  view.mapFromScene(QPointF(map_point + MapScene::get_margin_top_left())));
  }

  void move(const QPoint& map_point) {
    QCursor::setPos(get_editor().mapToGlobal(to_editor(map_point)));
    QTest::mouseMove(get_editor().windowHandle(), to_editor(map_point));
  }

  void click(const QPoint& map_point) {
    QTest::mouseClick(get_editor().windowHandle(), Qt::LeftButton, Qt::NoModifier, to_editor(map_point));
  }
};

/**
 * While it lives, every message box of the editor is a real modal box, as
 * without a test's answers: it takes the focus from the window under it and
 * runs its own event loop. Each box is closed with OK once it is the active
 * window; the texts are recorded.
 */
class RealMessageBoxes {
public:
  RealMessageBoxes() : previous_handler(GuiTools::get_message_box_handler()) {
    GuiTools::set_message_box_handler([this](const GuiTools::MessageBoxRequest& request) {
      texts.append(request.text);
      QMessageBox box(request.icon, request.title, request.text, request.buttons, request.parent);
      QElapsedTimer waited;
      waited.start();
      QTimer timer;
      QObject::connect(&timer, &QTimer::timeout, &box, [this, &box, &waited] {
        if (box.isActiveWindow()) {
          box.done(QMessageBox::Ok);
        } else if (waited.elapsed() > scaled_ms(5000)) {
          ++never_active;
          box.done(QMessageBox::Ok);
        }
      });
      timer.start(20);
      return static_cast<QMessageBox::StandardButton>(box.exec());
    });
  }
  ~RealMessageBoxes() { GuiTools::set_message_box_handler(previous_handler); }

  RealMessageBoxes(const RealMessageBoxes&) = delete;
  RealMessageBoxes& operator=(const RealMessageBoxes&) = delete;

  QStringList texts;
  /** Boxes that never became the active window, closed after a while. */
  int never_active = 0;

private:
  GuiTools::MessageBoxHandler previous_handler;
};

}  // namespace

class TestMapEditorGui : public QObject {
  Q_OBJECT

private slots:
  void the_toolbar_adds_each_type_data();
  void the_toolbar_adds_each_type();
  void toolbar_buttons_are_exclusive();
  void patterns_chosen_in_the_palette_are_placed();
  void the_status_bar_shows_the_point_under_the_mouse();
  void hovering_leaves_no_items_of_tiles_behind();
  void double_click_edits_the_entity();
  void the_status_bar_follows_the_entity_dialog_data();
  void the_status_bar_follows_the_entity_dialog();
  void a_drag_is_one_step_and_escape_takes_it_back();
  void resizing_ends_when_its_entities_are_gone_data();
  void resizing_ends_when_its_entities_are_gone();
  void a_rectangle_ends_when_the_entities_it_started_from_move();
  void a_palette_gesture_on_a_deleted_tileset_shows_one_box_data();
  void a_palette_gesture_on_a_deleted_tileset_shows_one_box();
  void tiles_of_any_size_are_drawn_data();
  void tiles_of_any_size_are_drawn();
  void a_pasted_tile_of_any_size_is_drawn_data();
  void a_pasted_tile_of_any_size_is_drawn();
  void a_tile_of_any_size_away_from_the_origin_is_found_and_moved_data();
  void a_tile_of_any_size_away_from_the_origin_is_found_and_moved();
  void a_tile_is_resized_only_when_its_box_is_whole_data();
  void a_tile_is_resized_only_when_its_box_is_whole();
  void a_pasted_tile_of_any_size_is_centred_and_takes_the_layer_under_it_data();
  void a_pasted_tile_of_any_size_is_centred_and_takes_the_layer_under_it();
  void a_map_opens_on_its_top_left_corner_data();
  void a_map_opens_on_its_top_left_corner();
  void the_palette_keeps_the_scroll_of_each_tileset_data();
  void the_palette_keeps_the_scroll_of_each_tileset();
  void screenshots_of_the_sample_map_light_and_dark();
};

void TestMapEditorGui::the_toolbar_adds_each_type_data() {
  QTest::addColumn<int>("row");
  for (int row = 0; row < 21; ++row) {
    QTest::newRow(qPrintable(QString::number(row))) << row;
  }
}

void TestMapEditorGui::the_toolbar_adds_each_type() {
  QFETCH(int, row);
  ShownEditor shown;
  QVERIFY(shown.exposed());
  MapEditor& editor = shown.get_editor();
  MapModel& map = editor.get_map();
  QAction* action = editor.get_entity_creation_toolbar().actions().at(row);
  const auto type = static_cast<EntityType>(action->data().toInt());
  const int count = map.get_num_entities();

  shown.move(QPoint(160, 160));
  action->trigger();
  QVERIFY(action->isChecked());
  shown.move(QPoint(168, 176));
  shown.click(QPoint(168, 176));

  QCOMPARE(map.get_num_entities(), count + 1);
  const EntityIndexes selection = editor.get_map_view().get_selected_entities();
  QCOMPARE(selection.size(), 1);
  QCOMPARE(map.get_entity_type(selection.first()), type);
  QCOMPARE(editor.get_undo_stack().count(), 1);
  QCOMPARE(editor.get_undo_stack().text(0), QString("Add entities"));
  QVERIFY(!action->isChecked());
}

void TestMapEditorGui::toolbar_buttons_are_exclusive() {
  ShownEditor shown;
  QVERIFY(shown.exposed());
  MapEditor& editor = shown.get_editor();
  const QList<QAction*> actions = editor.get_entity_creation_toolbar().actions();
  shown.move(QPoint(160, 160));
  actions.at(1)->trigger();
  actions.at(5)->trigger();
  QVERIFY(!actions.at(1)->isChecked());
  QVERIFY(actions.at(5)->isChecked());
  // The same button again: back to the idle state, nothing checked, nothing added.
  actions.at(5)->trigger();
  for (QAction* action : actions) {
    QVERIFY2(!action->isChecked(), qPrintable(action->text()));
  }
  shown.click(QPoint(168, 176));
  QCOMPARE(editor.get_undo_stack().count(), 0);
}

void TestMapEditorGui::patterns_chosen_in_the_palette_are_placed() {
  ShownEditor shown;
  QVERIFY(shown.exposed());
  MapEditor& editor = shown.get_editor();
  QAction* chest = editor.get_entity_creation_toolbar().actions().at(5);
  shown.move(QPoint(160, 160));
  chest->trigger();

  // The user picks a pattern in the palette: the chest button lets go, the pattern follows the mouse.
  TilesetModel* tileset = editor.get_map().get_tileset_model();
  tileset->set_selected_indexes({ tileset->id_to_index("g4") });
  emit editor.get_tileset_view().selection_changed_by_user();
  QVERIFY(!chest->isChecked());
  shown.move(QPoint(200, 160));
  shown.click(QPoint(200, 160));
  const EntityIndexes selection = editor.get_map_view().get_selected_entities();
  QCOMPARE(selection.size(), 1);
  QCOMPARE(editor.get_map().get_entity_type(selection.first()), EntityType::TILE);
  QCOMPARE(editor.get_map().get_entity_field(selection.first(), "pattern").toString(), QString("g4"));
}

void TestMapEditorGui::the_status_bar_shows_the_point_under_the_mouse() {
  ShownEditor shown;
  QVERIFY(shown.exposed());
  MapEditor& editor = shown.get_editor();
  QStatusBar& status_bar = editor.get_status_bar();

  // Over empty ground: the point rounded to 8 and the lowest layer.
  shown.move(QPoint(258, 181));
  QCOMPARE(status_bar.currentMessage(), QString("256,184,-1"));
  // Over the destination "start" of layer 1 (its box from (112, 51)).
  shown.move(QPoint(118, 61));
  QCOMPARE(status_bar.currentMessage(), QString("120,64,1 - Destination: start"));
  // Leaving the view clears it.
  QCursor::setPos(editor.mapToGlobal(QPoint(-50, -50)));
  emit editor.get_map_view().mouse_left();
  QCOMPARE(status_bar.currentMessage(), QString());
}

/**
 * The status bar names the entity under the mouse: crossing a map covered
 * with tiles leaves no graphics items of them behind (a big map would hold
 * one per tile crossed).
 */
void TestMapEditorGui::hovering_leaves_no_items_of_tiles_behind() {
  QByteArray tiles;
  for (int y = 0; y < 480; y += 16) {
    for (int x = 0; x < 640; x += 16) {
      tiles += tile_line(0, x, y, "g4");
    }
  }
  ShownEditor shown(map_text(tiles, 640, 480));
  QVERIFY(shown.exposed());
  MapEditor& editor = shown.get_editor();
  for (int step = 0; step < 40; ++step) {
    shown.move(QPoint(4 + step * 14, 4 + step * 11));
    QVERIFY2(editor.get_status_bar().currentMessage().endsWith(" - Tile"),
             qPrintable(editor.get_status_bar().currentMessage()));
  }
  QTRY_COMPARE_WITH_TIMEOUT(editor.get_map_view().get_scene()->get_num_tile_items(), 0, 1000);
  QVERIFY(editor.get_map_view().is_selection_empty());
}

void TestMapEditorGui::double_click_edits_the_entity() {
  ShownEditor shown;
  QVERIFY(shown.exposed());
  MapEditor& editor = shown.get_editor();
  DialogRecorder dialogs;
  dialogs.push_answer([](QDialog& dialog) {
    dialog.findChild<QLineEdit*>("name_field")->setText("alarm");
    return static_cast<int>(QDialog::Accepted);
  });
  const QPoint trap = editor.get_map().get_entity_bounding_box(EntityIndex(0, 4)).center();
  shown.move(trap);
  QTest::mouseDClick(editor.windowHandle(), Qt::LeftButton, Qt::NoModifier, shown.to_editor(trap));
  QCOMPARE(dialogs.get_classes(), QStringList{ "VelmoraEditor::EditEntityDialog" });
  QCOMPARE(editor.get_map().get_entity_name(EntityIndex(0, 4)), QString("alarm"));
  QCOMPARE(editor.get_undo_stack().count(), 1);
}

using DialogAnswer = std::function<void(QDialog&)>;
Q_DECLARE_METATYPE(DialogAnswer)

void TestMapEditorGui::the_status_bar_follows_the_entity_dialog_data() {
  QTest::addColumn<DialogAnswer>("answer");
  QTest::addColumn<QString>("message");
  // The sensor "trap" of layer 0, at (96, 64); the mouse stays on its centre.
  QTest::newRow("renamed") << DialogAnswer([](QDialog& dialog) {
    dialog.findChild<QLineEdit*>("name_field")->setText("alarm");
  }) << "96,56,0 - Sensor: alarm";
  QTest::newRow("name cleared") << DialogAnswer([](QDialog& dialog) {
    dialog.findChild<QLineEdit*>("name_field")->clear();
  }) << "96,56,0 - Sensor";
  QTest::newRow("another layer") << DialogAnswer([](QDialog& dialog) {
    dialog.findChild<QSpinBox*>("layer_field")->setValue(2);
  }) << "96,56,2 - Sensor: trap";
  QTest::newRow("moved away") << DialogAnswer([](QDialog& dialog) {
    dialog.findChild<PairSpinBox*>("xy_field")->set_point(QPoint(240, 160));
  }) << "96,56,-1";
}

void TestMapEditorGui::the_status_bar_follows_the_entity_dialog() {
  QFETCH(DialogAnswer, answer);
  QFETCH(QString, message);
  ShownEditor shown;
  QVERIFY(shown.exposed());
  MapEditor& editor = shown.get_editor();
  QStatusBar& status_bar = editor.get_status_bar();
  DialogRecorder dialogs;
  dialogs.push_answer([&answer](QDialog& dialog) {
    answer(dialog);
    return static_cast<int>(QDialog::Accepted);
  });
  const QPoint trap = editor.get_map().get_entity_bounding_box(EntityIndex(0, 4)).center();
  // From elsewhere first: a move to where the last row left the mouse is no move.
  shown.move(trap + QPoint(64, 64));
  shown.move(trap);
  QCOMPARE(status_bar.currentMessage(), QString("96,56,0 - Sensor: trap"));

  QTest::mouseDClick(editor.windowHandle(), Qt::LeftButton, Qt::NoModifier, shown.to_editor(trap));
  QCOMPARE(dialogs.get_classes(), QStringList{ "VelmoraEditor::EditEntityDialog" });
  QCOMPARE(status_bar.currentMessage(), message);
  // Undo brings the former text back, the mouse still where it was.
  editor.get_undo_stack().undo();
  QCOMPARE(status_bar.currentMessage(), QString("96,56,0 - Sensor: trap"));
}

void TestMapEditorGui::a_drag_is_one_step_and_escape_takes_it_back() {
  ShownEditor shown;
  QVERIFY(shown.exposed());
  MapEditor& editor = shown.get_editor();
  MapModel& map = editor.get_map();
  const QPoint start = map.get_entity_bounding_box(EntityIndex(0, 4)).center();
  const QPoint xy = map.get_entity_xy(EntityIndex(0, 4));

  const auto drag = [&](const QList<QPoint>& steps) {
    shown.move(start);
    QTest::mousePress(editor.windowHandle(), Qt::LeftButton, Qt::NoModifier, shown.to_editor(start));
    for (const QPoint& step : steps) {
      shown.move(start + step);
    }
  };
  drag({ QPoint(8, 0), QPoint(16, 8), QPoint(24, 16) });
  QTest::mouseRelease(editor.windowHandle(), Qt::LeftButton, Qt::NoModifier, shown.to_editor(start + QPoint(24, 16)));
  QCOMPARE(editor.get_undo_stack().count(), 1);
  QCOMPARE(map.get_entity_xy(EntityIndex(0, 4)), xy + QPoint(24, 16));
  editor.get_undo_stack().undo();
  QCOMPARE(map.get_entity_xy(EntityIndex(0, 4)), xy);

  // Escape during a drag: the entity goes back, nothing is left to undo.
  drag({ QPoint(8, 8), QPoint(16, 16) });
  QCOMPARE(map.get_entity_xy(EntityIndex(0, 4)), xy + QPoint(16, 16));
  QTest::keyClick(&editor.get_map_view(), Qt::Key_Escape);
  QCOMPARE(map.get_entity_xy(EntityIndex(0, 4)), xy);
  QVERIFY(!editor.get_undo_stack().canUndo());
  QTest::mouseRelease(editor.windowHandle(), Qt::LeftButton, Qt::NoModifier, shown.to_editor(start + QPoint(16, 16)));
  QCOMPARE(map.get_entity_xy(EntityIndex(0, 4)), xy);
}

using EditorRequest = std::function<void(MapEditor&)>;
Q_DECLARE_METATYPE(EditorRequest)

void TestMapEditorGui::resizing_ends_when_its_entities_are_gone_data() {
  QTest::addColumn<EntityIndex>("resized");
  QTest::addColumn<EditorRequest>("change");
  QTest::addColumn<int>("entities_left");
  // Layer 2 holds four sensors (0 to 3), layer -1 three; 15 entities in all.
  QTest::newRow("highest layer lowered below it") << at(2, 0) << EditorRequest([](MapEditor& editor) {
    field<QSpinBox>(editor, "max_layer_field").setValue(1);
    editor.change_max_layer_requested();
  }) << 11;
  QTest::newRow("lowest layer raised above it") << at(-1, 2) << EditorRequest([](MapEditor& editor) {
    field<QSpinBox>(editor, "min_layer_field").setValue(0);
    editor.change_min_layer_requested();
  }) << 12;
  QTest::newRow("removed") << at(2, 3) << EditorRequest([](MapEditor& editor) {
    editor.remove_entities_requested({ at(2, 3) });
  }) << 14;
  QTest::newRow("an entity before it removed") << at(2, 3) << EditorRequest([](MapEditor& editor) {
    editor.remove_entities_requested({ at(2, 0) });
  }) << 14;
  QTest::newRow("moved to another layer") << at(2, 0) << EditorRequest([](MapEditor& editor) {
    editor.set_entities_layer_requested({ at(2, 0) }, 0);
  }) << 15;
  QTest::newRow("tiles added before it") << at(0, 4) << EditorRequest([](MapEditor& editor) {
    AddableEntities tiles;
    EntityModelPtr tile = EntityModel::create(editor.get_map(), EntityType::TILE);
    tile->set_field("pattern", "g0");
    tiles.emplace_back(std::move(tile), at(0, 0));
    editor.add_entities_requested(tiles, false);
  }) << 16;
}

/**
 * Resizing follows the mouse without a button: the mouse goes to the side
 * panel, the entities change there, and the mouse comes back over the view.
 */
void TestMapEditorGui::resizing_ends_when_its_entities_are_gone() {
  QFETCH(EntityIndex, resized);
  QFETCH(EditorRequest, change);
  QFETCH(int, entities_left);
  ShownEditor shown;
  QVERIFY(shown.exposed());
  MapEditor& editor = shown.get_editor();
  MapView& view = editor.get_map_view();
  QSignalSpy resizes(&view, &MapView::resize_entities_requested);
  MessageBoxRecorder boxes;

  view.set_selected_entities({ resized });
  const QPoint centre = editor.get_map().get_entity_bounding_box(resized).center();
  shown.move(centre);
  QTest::keyClick(editor.windowHandle(), Qt::Key_R);
  shown.move(centre + QPoint(16, 16));
  QCOMPARE(resizes.size(), 1);

  const QPoint side_panel(40, editor.height() / 2);
  QVERIFY(!view.geometry().contains(view.parentWidget()->mapFrom(&editor, side_panel)));
  QCursor::setPos(editor.mapToGlobal(side_panel));
  QTest::mouseMove(editor.windowHandle(), side_panel);
  change(editor);
  QCOMPARE(editor.get_map().get_num_entities(), entities_left);

  shown.move(centre + QPoint(32, 32));
  shown.move(centre + QPoint(48, 40));
  // Back to the idle state: nothing follows the mouse, the editor goes on.
  QCOMPARE(resizes.size(), 1);
  for (const GuiTools::MessageBoxRequest& box : boxes.get_requests()) {
    QVERIFY2(box.icon != QMessageBox::Critical, qPrintable(box.text));
  }
  shown.click(QPoint(300, 220));
  QVERIFY(view.get_selected_entities().isEmpty());
}

void TestMapEditorGui::a_rectangle_ends_when_the_entities_it_started_from_move() {
  ShownEditor shown;
  QVERIFY(shown.exposed());
  MapEditor& editor = shown.get_editor();
  MapView& view = editor.get_map_view();
  // The second sensor of layer -1 selected, a rectangle started with Shift to add to it.
  view.set_selected_entities({ at(-1, 1) });
  shown.move(QPoint(280, 200));
  QTest::mousePress(editor.windowHandle(), Qt::LeftButton, Qt::ShiftModifier, shown.to_editor(QPoint(280, 200)));
  shown.move(QPoint(288, 208));
  QCOMPARE(view.get_selected_entities(), EntityIndexes{ at(-1, 1) });

  // The first sensor goes (a shortcut while the button is held): the selected one is now (-1, 0).
  editor.remove_entities_requested({ at(-1, 0) });
  const EntityIndexes after_removal = view.get_selected_entities();
  shown.move(QPoint(296, 216));
  QTest::mouseRelease(editor.windowHandle(), Qt::LeftButton, Qt::ShiftModifier, shown.to_editor(QPoint(296, 216)));
  // The rectangle ended with the change: it selects nothing by the old indexes.
  QCOMPARE(view.get_selected_entities(), after_removal);
  QVERIFY(!view.get_selected_entities().contains(at(-1, 1)));
}

void TestMapEditorGui::a_palette_gesture_on_a_deleted_tileset_shows_one_box_data() {
  QTest::addColumn<QString>("gesture");
  QTest::addColumn<QStringList>("selected_at_the_end");
  QTest::newRow("click") << "click" << QStringList{ "g5" };
  QTest::newRow("control click") << "control click" << QStringList{ "g3", "g5" };
  QTest::newRow("double click") << "double click" << QStringList{ "g5" };
  QTest::newRow("right click") << "right click" << QStringList{ "g5" };
  QTest::newRow("band") << "band" << QStringList{ "g5" };
}

void TestMapEditorGui::a_palette_gesture_on_a_deleted_tileset_shows_one_box() {
  QFETCH(QString, gesture);
  QFETCH(QStringList, selected_at_the_end);
  ShownEditor shown;
  QVERIFY(shown.exposed());
  MapEditor& editor = shown.get_editor();
  TilesetView& palette = editor.get_tileset_view();
  QWindow* window = editor.windowHandle();
  const auto from_palette = [&](const QPointF& scene_point) {
    return palette.viewport()->mapTo(&editor, palette.mapFromScene(scene_point));
  };

  // Deleted from the quest while the map is open: the palette keeps showing
  // the patterns, but the quest cannot open the tileset any more.
  shown.get_quest().delete_resource_element(ResourceType::TILESET, "main");
  QCOMPARE(palette.get_tileset()->get_selection_count(), 0);

  RealMessageBoxes boxes;
  // Twice, on g3 then on g5 (16x16 at x = 48 and 80, y = 0): each gesture
  // says it once, and the palette keeps the patterns chosen.
  for (const int x : { 48, 80 }) {
    const QPoint middle = from_palette(QPointF(x + 8, 8));
    if (gesture == "click") {
      QTest::mouseClick(window, Qt::LeftButton, Qt::NoModifier, middle);
    } else if (gesture == "control click") {
      QTest::mouseClick(window, Qt::LeftButton, Qt::ControlModifier, middle);
    } else if (gesture == "double click") {
      QTest::mouseDClick(window, Qt::LeftButton, Qt::NoModifier, middle);
    } else if (gesture == "right click") {
      QTest::mouseClick(window, Qt::RightButton, Qt::NoModifier, middle);
    } else {
      // A band from just before the pattern's top-left corner to just after its bottom-right one.
      const QPoint end = from_palette(QPointF(x + 17, 17));
      QTest::mousePress(window, Qt::LeftButton, Qt::NoModifier, from_palette(QPointF(x - 1, 1)));
      QTest::mouseMove(window, end);
      QTest::mouseRelease(window, Qt::LeftButton, Qt::NoModifier, end);
    }
    QTest::qWait(50);
    QCOMPARE(boxes.texts.size(), x == 48 ? 1 : 2);
    QVERIFY2(boxes.texts.last().startsWith("Cannot open tileset data file"), qPrintable(boxes.texts.last()));
  }
  QCOMPARE(boxes.never_active, 0);
  QStringList selected = palette.get_tileset()->get_selected_ids();
  selected.sort();
  QCOMPARE(selected, selected_at_the_end);
}

namespace {

/**
 * What the screen shows of the map view's viewport, read back from the
 * window system: the repaints that the view made itself, not a paint made
 * for the test.
 */
QImage viewport_on_screen(MapEditor& editor) {
  const QWidget& viewport = *editor.get_map_view().viewport();
  const QPoint corner = viewport.mapTo(&editor, QPoint(0, 0));
  return editor.screen()
      ->grabWindow(editor.winId(), corner.x(), corner.y(), viewport.width(), viewport.height())
      .toImage();
}

/** Checks what the screen shows until the check passes or two seconds went by; returns its last complaint. */
QString check_screen(const std::function<QString()>& check) {
  QElapsedTimer timer;
  timer.start();
  QString complaint;
  do {
    QTest::qWait(20);
    complaint = check();
  } while (!complaint.isEmpty() && timer.elapsed() < scaled_ms(2000));
  return complaint;
}

/**
 * Whether the screen shows, at each map point, the pixel of the pattern "g4"
 * of a tile whose top-left corner is at tile_xy, or none of its pixels;
 * returns a complaint. The pattern covers (64, 0) to (79, 15) of the tiles
 * image, whose pixel (x, y) is (x, y, 200).
 */
QString check_pattern(MapEditor& editor, const QPoint& tile_xy, const QList<QPoint>& map_points,
                      bool shown = true) {
  MapView& view = editor.get_map_view();
  const QImage screen = viewport_on_screen(editor);
  // Below zoom 1 a viewport pixel shows one of the map pixels it covers.
  const int tolerance = view.get_zoom() < 1 ? static_cast<int>(2 / view.get_zoom()) : 1;
  const auto phase = [](int from, int to) { return static_cast<int>(((qint64(to) - from) % 16 + 16) % 16); };
  for (const QPoint& map_point : map_points) {
    const QPointF scene_point = map_point + MapScene::get_margin_top_left();
    const QColor color = screen.pixelColor(view.mapFromScene(scene_point));
    const bool pattern = color.blue() == 200 &&
                         std::abs(color.red() - (64 + phase(tile_xy.x(), map_point.x()))) <= tolerance &&
                         std::abs(color.green() - phase(tile_xy.y(), map_point.y())) <= tolerance;
    if (pattern != shown) {
      return QString("%1 at %2, %3").arg(color.name()).arg(map_point.x()).arg(map_point.y());
    }
  }
  return QString();
}

/**
 * Three map points in the viewport over a tile at tile_xy, near its first
 * corner in view, inside, and near the last: each at the middle of a copy of
 * its pattern, where the colour has no jump.
 */
QList<QPoint> points_in_view(MapView& view, const QPoint& tile_xy, int tile_size) {
  const QPointF last =
      view.mapToScene(view.viewport()->rect().bottomRight()) - QPointF(MapScene::get_margin_top_left());
  const auto middle = [](qint64 from, qint64 coordinate) {
    return static_cast<int>(from + (coordinate - from - 8) / 16 * 16 + 8);
  };
  const qint64 right = std::min<qint64>(qint64(tile_xy.x()) + tile_size, static_cast<qint64>(last.x()) - 4);
  const qint64 bottom = std::min<qint64>(qint64(tile_xy.y()) + tile_size, static_cast<qint64>(last.y()) - 4);
  const qint64 left = std::max<qint64>(tile_xy.x(), 0);
  const qint64 top = std::max<qint64>(tile_xy.y(), 0);
  return { QPoint(middle(tile_xy.x(), left + 8), middle(tile_xy.y(), top + 8)),
           QPoint(middle(tile_xy.x(), (left + right) / 2), middle(tile_xy.y(), top + (bottom - top) / 3)),
           QPoint(middle(tile_xy.x(), right - 8), middle(tile_xy.y(), bottom - 8)) };
}

/** The entity text of a square tile of the pattern "g4", as a copy puts it on the clipboard. */
QString square_tile_text(int size) {
  return QString("tile{\n  layer = 0,\n  x = 0,\n  y = 0,\n  width = %1,\n  height = %1,\n"
                 "  pattern = \"g4\",\n}\n\n")
      .arg(size);
}

}  // namespace

void TestMapEditorGui::tiles_of_any_size_are_drawn_data() {
  QTest::addColumn<int>("size");
  QTest::addColumn<double>("zoom");
  // Up to the biggest multiple of 16 that a whole number of 32 bits holds.
  for (const int size : { 16, 1 << 30, 2147483632 }) {
    for (const double zoom : { 0.25, 1.0, 2.0, 4.0 }) {
      QTest::newRow(qPrintable(QString("%1 at zoom %2").arg(size).arg(zoom))) << size << zoom;
    }
  }
}

/**
 * A square tile at the map's origin, read from the map's file, shows its
 * pattern over the whole part of it that the viewport shows, however far it
 * reaches beyond; the mouse over it names it, a click selects it and frames
 * it, and hiding its layer hides it.
 */
void TestMapEditorGui::tiles_of_any_size_are_drawn() {
  QFETCH(int, size);
  QFETCH(double, zoom);
  ShownEditor shown(map_text(square_tile_text(size).toUtf8()));
  QVERIFY(shown.exposed());
  MapEditor& editor = shown.get_editor();
  MapView& view = editor.get_map_view();
  editor.get_view_settings().set_zoom(zoom);
  view.horizontalScrollBar()->setValue(0);
  view.verticalScrollBar()->setValue(0);
  const QList<QPoint> points = points_in_view(view, QPoint(0, 0), size);
  QString complaint = check_screen([&]() { return check_pattern(editor, QPoint(0, 0), points); });
  QVERIFY2(complaint.isEmpty(), qPrintable(complaint));

  shown.move(QPoint(8, 8));
  // Below zoom 1 a viewport pixel covers several map pixels: the point is rounded to 8 from one of them.
  const QString message = editor.get_status_bar().currentMessage();
  QVERIFY2(message == "8,8,0 - Tile" || (zoom < 1 && message.endsWith(",0 - Tile")), qPrintable(message));
  shown.click(QPoint(8, 8));
  QCOMPARE(view.get_selected_entities(), EntityIndexes{ at(0, 0) });
  if (zoom >= 1) {
    // The frame's first pixel at the tile's top-left corner.
    const QPoint frame = view.mapFromScene(QPointF(64.25, 64.25));
    complaint = check_screen([&]() {
      const QColor color = viewport_on_screen(editor).pixelColor(frame);
      return color == QColor(Qt::green) ? QString() : "frame " + color.name();
    });
    QVERIFY2(complaint.isEmpty(), qPrintable(complaint));
  }

  editor.get_view_settings().set_layer_visible(0, false);
  complaint = check_screen([&]() { return check_pattern(editor, QPoint(0, 0), points, false); });
  QVERIFY2(complaint.isEmpty(), qPrintable(complaint));
}

void TestMapEditorGui::a_pasted_tile_of_any_size_is_drawn_data() {
  QTest::addColumn<int>("size");
  for (const int size : { 16, 1 << 30, 2147483632 }) {
    QTest::newRow(qPrintable(QString::number(size))) << size;
  }
}

/**
 * A tile pasted from the clipboard follows the mouse, centred on it, and is
 * placed by a click: it shows at every step, at the editor's zoom, and it
 * goes when deleted.
 */
void TestMapEditorGui::a_pasted_tile_of_any_size_is_drawn() {
  QFETCH(int, size);
  ShownEditor shown(map_text(QByteArray()));
  QVERIFY(shown.exposed());
  MapEditor& editor = shown.get_editor();
  MapView& view = editor.get_map_view();
  MapModel& map = editor.get_map();
  editor.get_view_settings().set_zoom(2.0);
  view.horizontalScrollBar()->setValue(0);
  view.verticalScrollBar()->setValue(0);
  QGuiApplication::clipboard()->setText(square_tile_text(size));

  shown.move(QPoint(96, 80));
  editor.paste();
  shown.move(QPoint(120, 104));
  // The ghost's pixel under the mouse.
  QString complaint = check_screen([&]() {
    const QPoint under_mouse = view.mapFromScene(QPointF(QPoint(120, 104) + MapScene::get_margin_top_left()));
    const QColor color = viewport_on_screen(editor).pixelColor(under_mouse);
    return color.blue() == 200 ? QString() : "ghost " + color.name();
  });
  QVERIFY2(complaint.isEmpty(), qPrintable(complaint));

  shown.click(QPoint(120, 104));
  QCOMPARE(map.get_num_entities(), 1);
  QCOMPARE(map.get_entity_size(at(0, 0)), QSize(size, size));
  const QPoint xy = map.get_entity_xy(at(0, 0));
  QVERIFY(QRect(xy, QSize(size, size)).contains(QPoint(120, 104)));
  const QList<QPoint> points = points_in_view(view, xy, size);
  complaint = check_screen([&]() { return check_pattern(editor, xy, points); });
  QVERIFY2(complaint.isEmpty(), qPrintable(complaint));
  QVERIFY(shown.saved_text().contains("width = " + QByteArray::number(size)));

  view.set_selected_entities({ at(0, 0) });
  QTest::keyClick(editor.windowHandle(), Qt::Key_Delete);
  QCOMPARE(map.get_num_entities(), 0);
  complaint = check_screen([&]() { return check_pattern(editor, xy, points, false); });
  QVERIFY2(complaint.isEmpty(), qPrintable(complaint));
}

namespace {

/** The bounding box of a square of that size at a top-left corner: its last pixel held within int. */
QRect box_within_int(const QPoint& top_left, int size) {
  const auto last = [size](int first) {
    return static_cast<int>(std::min<qint64>(qint64(first) + size - 1, std::numeric_limits<int>::max()));
  };
  return QRect(top_left, QPoint(last(top_left.x()), last(top_left.y())));
}

/** Whether a square of that size at a top-left corner covers a point, on 64 bits. */
bool covers(const QPoint& top_left, int size, const QPoint& point) {
  return point.x() >= top_left.x() && point.y() >= top_left.y() && point.x() < qint64(top_left.x()) + size &&
         point.y() < qint64(top_left.y()) + size;
}

/** A square tile of the pattern "g4" on a layer, as a line of a map file or a copy on the clipboard. */
QByteArray square_tile_at(int layer, const QPoint& xy, int size) {
  return QString("tile{\n  layer = %1,\n  x = %2,\n  y = %3,\n  width = %4,\n  height = %4,\n  pattern = \"g4\",\n}\n\n")
      .arg(layer)
      .arg(xy.x())
      .arg(xy.y())
      .arg(size)
      .toUtf8();
}

/** A sensor of layer 2 at (200, 160), 16 pixels a side. */
const QByteArray sensor_of_layer_2 = "sensor{ layer = 2, x = 200, y = 160, width = 16, height = 16 }\n";

}  // namespace

void TestMapEditorGui::a_tile_of_any_size_away_from_the_origin_is_found_and_moved_data() {
  QTest::addColumn<int>("size");
  for (const int size : { 16, 1 << 30, 2147483632 }) {
    QTest::newRow(qPrintable(QString::number(size))) << size;
  }
}

/**
 * A square tile at (104, 96), whose far edges go beyond the whole numbers
 * of 32 bits when it is the biggest: the mouse over it names it, a click
 * selects it, a band selects what lies inside it, a drag moves it by the
 * mouse's steps; its bounding box ends at the last whole number, and the
 * file keeps its place and its whole size.
 */
void TestMapEditorGui::a_tile_of_any_size_away_from_the_origin_is_found_and_moved() {
  QFETCH(int, size);
  ShownEditor shown(map_text(square_tile_at(0, QPoint(104, 96), size) + sensor_of_layer_2));
  QVERIFY(shown.exposed());
  MapEditor& editor = shown.get_editor();
  MapView& view = editor.get_map_view();
  MapModel& map = editor.get_map();
  QWindow* window = editor.windowHandle();
  const EntityIndex tile = at(0, 0);
  const EntityIndex sensor = at(2, 0);
  QCOMPARE(map.get_entity(tile).get_bounding_box(), box_within_int(QPoint(104, 96), size));

  shown.move(QPoint(112, 104));
  QCOMPARE(editor.get_status_bar().currentMessage(), QString("112,104,0 - Tile"));
  shown.click(QPoint(112, 104));
  QCOMPARE(view.get_selected_entities(), EntityIndexes{ tile });

  // A band from outside the tile around the sensor: the tile is selected only when it lies inside too.
  shown.move(QPoint(88, 80));
  QTest::mousePress(window, Qt::LeftButton, Qt::NoModifier, shown.to_editor(QPoint(88, 80)));
  shown.move(QPoint(160, 136));
  shown.move(QPoint(232, 192));
  QTest::mouseRelease(window, Qt::LeftButton, Qt::NoModifier, shown.to_editor(QPoint(232, 192)));
  QCOMPARE(view.get_selected_entities(), size == 16 ? (EntityIndexes{ tile, sensor }) : EntityIndexes{ sensor });
  shown.click(QPoint(8, 8));
  QVERIFY(view.is_selection_empty());

  // A drag of two steps of 8 pixels each way.
  shown.move(QPoint(112, 104));
  QTest::mousePress(window, Qt::LeftButton, Qt::NoModifier, shown.to_editor(QPoint(112, 104)));
  shown.move(QPoint(120, 112));
  shown.move(QPoint(128, 120));
  QTest::mouseRelease(window, Qt::LeftButton, Qt::NoModifier, shown.to_editor(QPoint(128, 120)));
  QCOMPARE(editor.get_undo_stack().count(), 1);
  QCOMPARE(view.get_selected_entities(), EntityIndexes{ tile });
  QCOMPARE(map.get_entity_xy(tile), QPoint(120, 112));
  QCOMPARE(map.get_entity_xy(sensor), QPoint(200, 160));
  QCOMPARE(map.get_entity(tile).get_bounding_box(), box_within_int(QPoint(120, 112), size));
  shown.move(QPoint(120, 112));
  QCOMPARE(editor.get_status_bar().currentMessage(), QString("120,112,0 - Tile"));
  QVERIFY(shown.saved_text().contains(square_tile_at(0, QPoint(120, 112), size)));
}

void TestMapEditorGui::a_tile_is_resized_only_when_its_box_is_whole_data() {
  QTest::addColumn<QPoint>("xy");
  QTest::addColumn<int>("size");
  QTest::addColumn<bool>("resized");
  QTest::newRow("64") << QPoint(104, 96) << 64 << true;
  QTest::newRow("2^30") << QPoint(104, 96) << (1 << 30) << true;
  QTest::newRow("2147483632, ending before the last whole number") << QPoint(0, 0) << 2147483632 << true;
  QTest::newRow("2147483632, ending on the last whole number") << QPoint(16, 16) << 2147483632 << false;
  QTest::newRow("2147483632, ending beyond it") << QPoint(104, 96) << 2147483632 << false;
}

/**
 * Resizing works on boxes of whole numbers of 32 bits, ends past the last
 * pixel included: a tile that ends beyond them keeps its size rather than
 * take a wrong one, while any other loses a step of 16 pixels on the sides
 * dragged.
 */
void TestMapEditorGui::a_tile_is_resized_only_when_its_box_is_whole() {
  QFETCH(QPoint, xy);
  QFETCH(int, size);
  QFETCH(bool, resized);
  ShownEditor shown(map_text(square_tile_at(0, xy, size)));
  QVERIFY(shown.exposed());
  MapEditor& editor = shown.get_editor();
  MapView& view = editor.get_map_view();
  MapModel& map = editor.get_map();
  const EntityIndex tile = at(0, 0);
  QSignalSpy resizes(&view, &MapView::resize_entities_requested);

  // From near the top-left corner: the top and left sides follow the mouse.
  shown.move(xy + QPoint(8, 8));
  shown.click(xy + QPoint(8, 8));
  QCOMPARE(view.get_selected_entities(), EntityIndexes{ tile });
  QTest::keyClick(editor.windowHandle(), Qt::Key_R);
  shown.move(xy + QPoint(16, 16));
  shown.move(xy + QPoint(24, 24));
  shown.click(xy + QPoint(24, 24));

  const int step = resized ? 16 : 0;
  QCOMPARE(resizes.isEmpty(), !resized);
  QCOMPARE(map.get_entity_xy(tile), xy + QPoint(step, step));
  QCOMPARE(map.get_entity_size(tile), QSize(size - step, size - step));
  QVERIFY(shown.saved_text().contains(square_tile_at(0, xy + QPoint(step, step), size - step)));
}

void TestMapEditorGui::a_pasted_tile_of_any_size_is_centred_and_takes_the_layer_under_it_data() {
  QTest::addColumn<int>("size");
  for (const int size : { 16, 1 << 30, 2147483632 }) {
    QTest::newRow(qPrintable(QString::number(size))) << size;
  }
}

/**
 * A tile copied at (104, 96) from a map of more layers than this one, whose
 * far edges go beyond the whole numbers of 32 bits when it is the biggest,
 * is pasted centred on the mouse, over a sensor of layer 2: placed by a
 * click, it covers the mouse's point and takes the sensor's layer, above its
 * pattern's own (1).
 */
void TestMapEditorGui::a_pasted_tile_of_any_size_is_centred_and_takes_the_layer_under_it() {
  QFETCH(int, size);
  ShownEditor shown(map_text(sensor_of_layer_2));
  QVERIFY(shown.exposed());
  MapEditor& editor = shown.get_editor();
  MapModel& map = editor.get_map();
  QGuiApplication::clipboard()->setText(QString::fromUtf8(square_tile_at(5, QPoint(104, 96), size)));

  const QPoint mouse(208, 168);
  shown.move(mouse);
  editor.paste();
  shown.click(mouse);
  QCOMPARE(map.get_num_entities(), 2);
  const EntityIndexes tiles = map.find_entities_of_type(EntityType::TILE);
  QCOMPARE(tiles.size(), 1);
  const EntityIndex tile = tiles.first();
  QCOMPARE(map.get_entity_size(tile), QSize(size, size));
  const QPoint xy = map.get_entity_xy(tile);
  QVERIFY2(covers(xy, size, mouse), qPrintable(QString("placed at %1, %2").arg(xy.x()).arg(xy.y())));
  QCOMPARE(tile, at(2, 0));
  QCOMPARE(map.get_entity(tile).get_bounding_box(), box_within_int(xy, size));
  if (size == 16) {
    QCOMPARE(xy, QPoint(200, 160));
  }
  QVERIFY(shown.saved_text().contains(square_tile_at(2, xy, size)));
}

void TestMapEditorGui::a_map_opens_on_its_top_left_corner_data() {
  QTest::addColumn<QString>("map_id");
  QTest::addColumn<QSize>("window_size");
  // A map just made (the quest's size, 320 x 240) and the sample map, at the editor's zoom 2.
  QTest::newRow("new map") << "new_map" << QSize(1200, 800);
  QTest::newRow("new map, small window") << "new_map" << QSize(900, 500);
  QTest::newRow("sample map") << "first_map" << QSize(1200, 800);
}

/**
 * The scene's margin and the map's top-left corner are in view from the
 * first paint on: a user filling the map from the top sees its first row.
 */
void TestMapEditorGui::a_map_opens_on_its_top_left_corner() {
  QFETCH(QString, map_id);
  QFETCH(QSize, window_size);
  QTemporaryDir dir;
  QVERIFY(dir.isValid());
  Quest quest(copy_sample_quest(dir));
  if (map_id == "new_map") {
    quest.create_resource_element(ResourceType::MAP, map_id, "New map", {}, {});
  }
  MapEditor editor(quest, quest.get_map_data_file_path(map_id));
  MapView& view = editor.get_map_view();
  QCOMPARE(editor.get_view_settings().get_zoom(), 2.0);
  FirstPaintRecorder first_paint(view);
  editor.resize(window_size);
  editor.show();
  QVERIFY(QTest::qWaitForWindowExposed(&editor));
  QTRY_VERIFY(first_paint.has_painted());

  QCOMPARE(view.get_zoom(), 2.0);
  // The whole map does not fit: the view can scroll, and shows its start.
  QVERIFY(view.verticalScrollBar()->maximum() > 0);
  const QPointF map_origin(MapScene::get_margin_top_left());
  QVERIFY2(first_paint.showed(QPointF(0, 0)), qPrintable(first_paint.describe(QPointF(0, 0))));
  QVERIFY2(first_paint.showed(map_origin), qPrintable(first_paint.describe(map_origin)));
  // And still once the window has settled.
  QVERIFY(view.viewport()->rect().contains(view.mapFromScene(QPointF(0, 0))));
  QVERIFY(view.viewport()->rect().contains(view.mapFromScene(map_origin)));
  QCOMPARE(view.horizontalScrollBar()->value(), view.horizontalScrollBar()->minimum());
  QCOMPARE(view.verticalScrollBar()->value(), view.verticalScrollBar()->minimum());
}

void TestMapEditorGui::the_palette_keeps_the_scroll_of_each_tileset_data() {
  // Whether the tab is hidden (behind another one) while the palette goes to
  // the other tileset, and while it comes back to the map's.
  QTest::addColumn<bool>("away_hidden");
  QTest::addColumn<bool>("back_hidden");
  QTest::newRow("shown throughout") << false << false;
  QTest::newRow("hidden throughout") << true << true;
  QTest::newRow("away hidden, back shown") << true << false;
  QTest::newRow("away shown, back hidden") << false << true;
}

/**
 * The palette opens each tileset on its top-left corner the first time, and
 * where the user left it when it comes back to it, whether or not the tab
 * was shown meanwhile.
 */
void TestMapEditorGui::the_palette_keeps_the_scroll_of_each_tileset() {
  QFETCH(bool, away_hidden);
  QFETCH(bool, back_hidden);
  MapEditorQuest quest;
  for (const QString& tileset_id : {QString("main"), QString("other")}) {
    const QString path = quest.get_quest().get_tileset_tiles_image_path(tileset_id);
    QVERIFY(make_tiles_image(1024, 1024).save(path, "PNG"));
  }
  MapEditor& editor = quest.open();
  TilesetView& palette = editor.get_tileset_view();
  auto& palette_tileset = field<ResourceSelector>(editor, "patterns_tileset_field");
  const auto scroll = [&palette]() {
    return QPoint(palette.horizontalScrollBar()->value(), palette.verticalScrollBar()->value());
  };
  const auto show = [&editor]() {
    editor.show();
    return QTest::qWaitForWindowExposed(&editor);
  };
  FirstPaintRecorder first_paint(palette);
  QVERIFY(show());
  QTRY_VERIFY(first_paint.has_painted());
  QCOMPARE(palette.get_tileset()->get_tileset_id(), QString("main"));
  QVERIFY2(first_paint.showed(QPointF(0, 0)), qPrintable(first_paint.describe(QPointF(0, 0))));
  QCOMPARE(scroll(), QPoint(0, 0));
  QVERIFY(palette.horizontalScrollBar()->maximum() > 300);
  QVERIFY(palette.verticalScrollBar()->maximum() > 300);
  palette.horizontalScrollBar()->setValue(120);
  palette.verticalScrollBar()->setValue(280);

  if (away_hidden) {
    editor.hide();
  }
  palette_tileset.set_selected_id("other");
  QCOMPARE(palette.get_tileset()->get_tileset_id(), QString("other"));
  if (!away_hidden || !back_hidden) {
    QVERIFY(show());
    QCOMPARE(scroll(), QPoint(0, 0));
  }
  if (back_hidden) {
    editor.hide();
  }
  palette_tileset.set_selected_id(QString());
  QCOMPARE(palette.get_tileset()->get_tileset_id(), QString("main"));
  QVERIFY(show());
  QCoreApplication::processEvents();
  QCOMPARE(scroll(), QPoint(120, 280));
}

void TestMapEditorGui::screenshots_of_the_sample_map_light_and_dark() {
  QTemporaryDir dir;
  QVERIFY(dir.isValid());
  Quest quest(copy_sample_quest(dir));
  auto* style = new EditorStyle();
  QApplication::setStyle(style);
  MapEditor editor(quest, quest.get_map_data_file_path("first_map"));
  editor.resize(1280, 800);
  editor.get_map_view().set_selected_entities(editor.get_map().find_entities_of_type(EntityType::NPC));
  editor.show();
  QVERIFY(QTest::qWaitForWindowExposed(&editor));
  for (const Mode mode : { Mode::LIGHT, Mode::DARK }) {
    style->set_mode(mode);
    QCoreApplication::processEvents();
    QTest::qWait(50);
    const QImage shot = editor.grab().toImage();
    const QString name = QString("map_editor_tab_%1.png").arg(mode == Mode::LIGHT ? "light" : "dark");
    QVERIFY2(shot.save(screenshot_path(name)), qPrintable(name));
  }
}

VELMORA_TEST_MAIN(TestMapEditorGui)
#include "test_map_editor_gui.moc"
