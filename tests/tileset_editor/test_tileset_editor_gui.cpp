// The tileset editor tab in a real window, driven through the window system
// as a user would: patterns dragged from the tileset view onto the contour
// tree, the F2 key renaming what has the focus, and the corner a large tiles
// image opens on.
#include "shell/modal_dialog_answerer.h"
#include "support/first_paint_recorder.h"
#include "support/popup_menu_answerer.h"
#include "tileset_view_fixture.h"

#include "core/editor_settings.h"
#include "editor_kit/input_dialog_with_check_box.h"
#include "models/border_set_model.h"
#include "tileset_editor/border_set_tree_view.h"
#include "tileset_editor/change_border_set_id_dialog.h"
#include "tileset_editor/tile_patterns_list_view.h"
#include "tileset_editor/tileset_editor.h"

#include <QRegularExpression>
#include <QScrollBar>
#include <QSettings>
#include <QTabWidget>

#include <memory>

using namespace VelmoraEditor;
using namespace VelmoraEditor::TestSupport;

namespace {

/** The editor of the main fixture tileset, alone in a window of its own. */
class EditorWindow {
public:
  EditorWindow() {
    quest.write_tileset("main", make_main_tileset());
    quest.write_image("main", make_tiles_image(256, 256));
    editor = std::make_unique<TilesetEditor>(quest.get_quest(), quest.data_path("main"));
    editor->resize(1100, 700);
  }

  bool show() {
    editor->show();
    editor->activateWindow();
    return QTest::qWaitForWindowActive(editor.get());
  }

  TilesetEditor& get_editor() { return *editor; }
  TilesetModel& get_model() { return editor->get_model(); }
  TilesetView& get_view() { return *editor->findChild<TilesetView*>("tileset_view"); }
  BorderSetTreeView& get_tree() { return *editor->findChild<BorderSetTreeView*>("border_sets_tree_view"); }
  QWindow* get_window() { return editor->windowHandle(); }

  void show_contours_page() {
    editor->findChild<QTabWidget*>("patterns_border_sets_tab_widget")->setCurrentIndex(1);
    get_tree().expandAll();
  }

  void select_patterns(const QStringList& ids) {
    QList<int> indexes;
    for (const QString& id : ids) {
      indexes << get_model().id_to_index(id);
    }
    get_model().set_selected_indexes(indexes);
  }

  void select_contour(const QString& border_set_id) {
    if (border_set_id.isEmpty()) {
      get_tree().clearSelection();
      return;
    }
    get_tree().selectionModel()->select(
        get_tree().get_border_set_model()->get_border_set_index(border_set_id),
        QItemSelectionModel::ClearAndSelect);
  }

  /** A scene point of the tileset view in the window. */
  QPoint from_scene(const QPointF& scene_point) {
    TilesetView& view = get_view();
    return view.viewport()->mapTo(editor.get(), view.mapFromScene(scene_point));
  }

  /** The middle of the tree's cell of a contour's border kind, in the window. */
  QPoint from_tree(const QString& border_set_id, BorderKind kind) {
    BorderSetTreeView& tree = get_tree();
    const QModelIndex index = tree.get_border_set_model()->get_pattern_index(border_set_id, kind);
    tree.scrollTo(index);
    return tree.viewport()->mapTo(editor.get(), tree.visualRect(index).center());
  }

  void press(const QPoint& where) { QTest::mousePress(get_window(), Qt::LeftButton, Qt::NoModifier, where); }
  void move(const QPoint& where) { QTest::mouseMove(get_window(), where); }
  void release(const QPoint& where) {
    QTest::mouseRelease(get_window(), Qt::LeftButton, Qt::NoModifier, where);
  }

private:
  TilesetQuest quest;
  std::unique_ptr<TilesetEditor> editor;
};

}  // namespace

class TestTilesetEditorGui : public QObject {
  Q_OBJECT

private slots:
  void init();
  void cleanup();
  void drop_on_the_contour_tree_leaves_the_view_idle();
  void f2_renames_what_has_the_focus_data();
  void f2_renames_what_has_the_focus();
  void a_large_image_opens_on_its_top_left_corner_data();
  void a_large_image_opens_on_its_top_left_corner();
};

void TestTilesetEditorGui::init() {
  QSettings().clear();
  // The real pointer stays away from the windows, so that it sends no moves.
  QCursor::setPos(1500, 1100);
  QTest::qWait(20);
}

void TestTilesetEditorGui::cleanup() {
  ModalDialogAnswerer::cancel_all();
}

void TestTilesetEditorGui::drop_on_the_contour_tree_leaves_the_view_idle() {
  // A drag started while Qt still holds another one is refused with this warning.
  QTest::failOnWarning(QRegularExpression("QDragManager"));
  EditorWindow window;
  QVERIFY(window.show());
  window.show_contours_page();
  window.select_patterns({"g5"});
  TilesetModel& model = window.get_model();
  TilesetScene& scene = *window.get_view().get_scene();

  // g5 (at 80, 0 in the tiles image) dragged out of the view onto the left side of "cliff".
  const QPoint target = window.from_tree("cliff", BorderKind::LEFT);
  int ghosts_during_drag = 0;
  EventScript drop({[&]() { window.move(window.from_scene(QPointF(90, 8))); },
                    [&]() { ghosts_during_drag = area_items(scene).size(); },
                    [&]() { window.move(target - QPoint(0, 2)); },
                    [&]() { window.move(target); },
                    [&]() { window.release(target); }});
  window.press(window.from_scene(QPointF(84, 4)));
  QTRY_VERIFY(drop.is_done());
  QCOMPARE(ghosts_during_drag, 1);
  QTRY_COMPARE(model.get_border_set_pattern("cliff", BorderKind::LEFT), QString("g5"));

  // The move ended with the drop: no ghost stays in the view.
  QTRY_VERIFY(area_items(scene).isEmpty());

  // The next click selects, at once, and offers nothing.
  const QPoint g6 = window.from_scene(QPointF(100, 4));
  {
    PopupMenuAnswerer stray;
    window.press(g6);
    window.release(g6);
    QTRY_COMPARE(selected_ids(model), QStringList{"g6"});
    QVERIFY(!stray.is_done());
    QVERIFY(area_items(scene).isEmpty());
  }

  // And the next drag moves: its menu comes where it is dropped.
  PopupMenuAnswerer answerer("Cancel");
  EventScript move({[&]() { window.move(window.from_scene(QPointF(106, 4))); },
                    [&]() { window.move(window.from_scene(QPointF(100, 196))); },
                    [&]() { window.release(window.from_scene(QPointF(100, 196))); }});
  window.press(g6);
  QTRY_VERIFY(move.is_done());
  QTRY_VERIFY(answerer.is_done());
  QCOMPARE(answerer.get_texts(), (QStringList{"Move here", "Duplicate here", "-", "Cancel"}));
  QTRY_VERIFY(area_items(scene).isEmpty());
}

void TestTilesetEditorGui::f2_renames_what_has_the_focus_data() {
  QTest::addColumn<bool>("contours_page");
  QTest::addColumn<QString>("contour");  // Selected in the tree, or none.
  QTest::addColumn<QString>("focus");
  QTest::addColumn<QString>("dialog");  // The dialog that F2 opens.

  // A contour selected enables its rename button, whose "F2" must not take the key from the view.
  QTest::newRow("view, a contour selected too") << true << "cliff" << "tileset_view" << "pattern";
  QTest::newRow("view, no contour selected") << true << "" << "tileset_view" << "pattern";
  QTest::newRow("view, on the patterns page") << false << "cliff" << "tileset_view" << "pattern";
  QTest::newRow("pattern list") << false << "cliff" << "patterns_list_view" << "pattern";
  QTest::newRow("contour tree") << true << "cliff" << "border_sets_tree_view" << "contour";
}

void TestTilesetEditorGui::f2_renames_what_has_the_focus() {
  QFETCH(bool, contours_page);
  QFETCH(QString, contour);
  QFETCH(QString, focus);
  QFETCH(QString, dialog);

  EditorWindow window;
  QVERIFY(window.show());
  if (contours_page) {
    window.show_contours_page();
  }
  window.select_patterns({"g3"});
  window.select_contour(contour);
  QWidget* focused = window.get_editor().findChild<QWidget*>(focus);
  focused->setFocus(Qt::OtherFocusReason);
  QTRY_VERIFY(focused->hasFocus());

  QString opened;
  ModalDialogAnswerer::answer<QDialog>([&](QDialog& shown) {
    if (qobject_cast<InputDialogWithCheckBox*>(&shown) != nullptr) {
      opened = "pattern";
    } else if (qobject_cast<ChangeBorderSetIdDialog*>(&shown) != nullptr) {
      opened = "contour";
    } else {
      opened = shown.metaObject()->className();
    }
    shown.reject();
  });
  QTest::keyClick(window.get_window(), Qt::Key_F2);
  QTRY_COMPARE(opened, dialog);
}

void TestTilesetEditorGui::a_large_image_opens_on_its_top_left_corner_data() {
  QTest::addColumn<double>("zoom");  // The editor's stored zoom.
  QTest::addColumn<QSize>("window_size");
  QTest::newRow("zoom 2") << 2.0 << QSize(1100, 700);
  QTest::newRow("zoom 2, small window") << 2.0 << QSize(800, 500);
  QTest::newRow("zoom 1") << 1.0 << QSize(1100, 700);
  QTest::newRow("zoom 4, large window") << 4.0 << QSize(1400, 1000);
}

/**
 * A tiles image larger than the view shows its top row and left column
 * from the first paint on: the first row and column of patterns are whole.
 */
void TestTilesetEditorGui::a_large_image_opens_on_its_top_left_corner() {
  QFETCH(double, zoom);
  QFETCH(QSize, window_size);
  EditorSettings().set_value(EditorSettings::tileset_zoom, zoom);
  TilesetQuest quest;
  quest.write_tileset("main", make_main_tileset());
  quest.write_image("main", make_red_cornered_image(QSize(3000, 3000), QColor(0, 0, 128)));
  TilesetEditor editor(quest.get_quest(), quest.data_path("main"));
  TilesetView& view = *editor.findChild<TilesetView*>("tileset_view");
  FirstPaintRecorder first_paint(view);
  editor.resize(window_size);
  editor.show();
  QVERIFY(QTest::qWaitForWindowExposed(&editor));
  QTRY_VERIFY(first_paint.has_painted());

  QCOMPARE(view.get_zoom(), zoom);
  const QString complaint = check_opened_on_top_left_corner(view, first_paint);
  QVERIFY2(complaint.isEmpty(), qPrintable(complaint));
}

VELMORA_TEST_MAIN(TestTilesetEditorGui)
#include "test_tileset_editor_gui.moc"
