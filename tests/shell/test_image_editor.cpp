/*
 * Tests the image editor tab by opening a PNG written on the fly into a temporary directory. It
 * checks the capabilities the editor declares, the scene its ImageView builds and the pixels drawn
 * on screen. It then checks that zooming goes through the editor's view settings, and that
 * unreadable or missing files throw EditorException. Each slot makes its own directory and editor
 * and shares only the quest member. The broken-image test is data-driven: its _data slot supplies
 * the file bytes, and QtTest pairs the two slots by name.
 */
#include "support/test_support.h"

#include "core/editor_exception.h"
#include "core/quest.h"
#include "editor_kit/gui_tools.h"
#include "editor_kit/image_view.h"
#include "shell/image_editor.h"

#include <QGraphicsPixmapItem>
#include <QGraphicsRectItem>
#include <QScrollBar>
#include <QTemporaryDir>

using namespace VelmoraEditor;

namespace {

/** 40 x 20: opaque red on the left half, transparent on the right half. */
QString write_test_image(const QTemporaryDir& dir) {
  // ARGB32 keeps the alpha channel. The fill clears every pixel to transparent, and the loops then
  // paint columns 0 to 19 red, so scene x = 10 is red and x = 30 is transparent.
  QImage image(40, 20, QImage::Format_ARGB32);
  image.fill(Qt::transparent);
  for (int y = 0; y < 20; ++y) {
    for (int x = 0; x < 20; ++x) {
      image.setPixelColor(x, y, Qt::red);
    }
  }
  // The subdirectory makes the path longer than the file name, so the title check shows that only
  // "hero.png" is kept.
  const QString path = dir.filePath("sprites/hero.png");
  // QImage::save does not create missing directories, so the folder must exist first.
  QDir().mkpath(dir.filePath("sprites"));
  // The helper returns a value, so it cannot use QVERIFY; qFatal stops the whole run instead.
  if (!image.save(path)) {
    qFatal("Cannot write the test image");
  }
  return path;
}

}  // namespace

class TestImageEditor : public QObject {
  Q_OBJECT

private:
  // Default-constructed and handed to every editor below.
  Quest quest;

private slots:

  void shows_a_png() {
    QTemporaryDir dir;
    const QString path = write_test_image(dir);
    ImageEditor editor(quest, path);
    QCOMPARE(editor.get_title(), QString("hero.png"));
    QVERIFY(!editor.get_icon().isNull());
    QVERIFY(!editor.is_save_supported());
    QVERIFY(editor.is_zoom_supported());
    QVERIFY(!editor.is_grid_supported());
    QVERIFY(!editor.has_unsaved_changes());
    // The image editor starts at zoom 2, and the view's transform scales both axes by that factor.
    QCOMPARE(editor.get_view_settings().get_zoom(), 2.0);

    auto* view = editor.findChild<ImageView*>();
    QVERIFY(view != nullptr);
    QCOMPARE(view->transform().m11(), 2.0);
    QCOMPARE(view->transform().m22(), 2.0);

    // The picture over a checkered rectangle of its size.
    const QList<QGraphicsItem*> items = view->scene()->items(Qt::AscendingOrder);
    // Ascending stacking order puts the checkered background first, so it is painted under the
    // picture.
    QCOMPARE(items.size(), 2);
    auto* background = qgraphicsitem_cast<QGraphicsRectItem*>(items.at(0));
    auto* picture = qgraphicsitem_cast<QGraphicsPixmapItem*>(items.at(1));
    QVERIFY(background != nullptr && picture != nullptr);
    QCOMPARE(background->rect(), QRectF(0, 0, 40, 20));
    QCOMPARE(background->pen().style(), Qt::NoPen);
    // Equal cache keys show that the background uses the very pixmap of the shared checkered
    // brush, not just an equal-looking one.
    QCOMPARE(background->brush().texture().cacheKey(), GuiTools::get_checkered_brush().texture().cacheKey());
    QCOMPARE(picture->pixmap().size(), QSize(40, 20));

    // What a user sees: red on the left, checkers where the picture is transparent.
    editor.resize(200, 120);
    // The viewport has painted pixels to grab only once the window is shown and exposed.
    editor.show();
    QVERIFY(QTest::qWaitForWindowExposed(&editor));
    // Both scroll bars at 0 mean the scene's top-left corner is in view, so both sample points
    // below are on screen.
    QCOMPARE(view->horizontalScrollBar()->value(), 0);
    QCOMPARE(view->verticalScrollBar()->value(), 0);
    const QImage shown = view->viewport()->grab().toImage();
    // mapFromScene applies the zoom of 2 and any offset of the scene inside the viewport, so the
    // point lands in the red half whatever that offset is.
    const QPoint red_point = view->mapFromScene(QPointF(10, 10));
    QCOMPARE(shown.pixelColor(red_point), QColor(Qt::red));
    const QPoint transparent_point = view->mapFromScene(QPointF(30, 10));
    const QColor checker = shown.pixelColor(transparent_point);
    // Either checker shade is accepted because the square under the point depends on that offset;
    // on failure the actual colour name is printed.
    QVERIFY2(checker == QColor("#d8d8d8") || checker == QColor("#b8b8b8"), qPrintable(checker.name()));
  }

  void zooms_through_the_view_settings() {
    QTemporaryDir dir;
    ImageEditor editor(quest, write_test_image(dir));
    auto* view = editor.findChild<ImageView*>();
    // One step in doubles the zoom from 2 to 4, both in the settings and in the transform.
    view->zoom_in();
    QCOMPARE(editor.get_view_settings().get_zoom(), 4.0);
    QCOMPARE(view->transform().m11(), 4.0);
    // Already at the largest zoom: nothing changes.
    view->zoom_in();
    QCOMPARE(editor.get_view_settings().get_zoom(), 4.0);
    QCOMPARE(view->transform().m11(), 4.0);
    // Two steps out go from 4 to 2 and then to 1.
    view->zoom_out();
    view->zoom_out();
    QCOMPARE(view->transform().m11(), 1.0);
    // Setting the zoom directly on the view settings also rescales the view, so the view follows
    // the settings and not only its own zoom calls.
    editor.get_view_settings().set_zoom(0.5);
    QCOMPARE(view->transform().m11(), 0.5);
  }

  void view_without_settings_does_not_zoom() {
    QTemporaryDir dir;
    // Built from a path alone, the view has no view settings, so all three zoom calls leave the
    // identity transform.
    ImageView view(write_test_image(dir));
    view.zoom_in();
    view.zoom_out();
    view.update_zoom();
    QCOMPARE(view.transform().m11(), 1.0);
  }

  // Three kinds of bad content: plain text, a zero-byte file and a PNG cut short.
  void refuses_a_broken_image_data() {
    QTest::addColumn<QByteArray>("content");
    QTest::newRow("text") << QByteArray("not a picture at all");
    QTest::newRow("empty") << QByteArray();
    // The signature, then a header chunk cut after the width: every byte of the literal, no more.
    static const char truncated_png[] = "\x89PNG\r\n\x1a\n\0\0\0\rIHDR\0\0\0\x10";
    // The literal contains zero bytes, so the pointer-and-length constructor is needed; the plain
    // pointer one would stop at the first zero. Subtracting 1 drops the terminator the compiler
    // appends.
    QTest::newRow("truncated png") << QByteArray(truncated_png, sizeof(truncated_png) - 1);
  }

  void refuses_a_broken_image() {
    QFETCH(QByteArray, content);
    QTemporaryDir dir;
    const QString path = dir.filePath("broken.png");
    TestSupport::write_file(path, content);
    try {
      // The constructor must throw; reaching QFAIL means the bad file opened.
      ImageEditor editor(quest, path);
      QFAIL("A broken image opened");
    } catch (const EditorException& ex) {
      // The message quotes the full path it was given.
      QCOMPARE(ex.get_message(), QString("Failed to load image '%1'").arg(path));
    }
  }

  void refuses_a_missing_image() {
    QTemporaryDir dir;
    const QString path = dir.filePath("missing.png");
    // Only the exception type is checked for a missing file, not its message.
    QVERIFY_THROWS_EXCEPTION(EditorException, ImageEditor(quest, path));
  }
};

VELMORA_TEST_MAIN(TestImageEditor)
#include "test_image_editor.moc"
