#pragma once

// A tileset view on a tileset of the test's own, in a window, with the mouse
// driven through the window system as a user would.
#include "models/tileset_fixture.h"

#include "models/tileset_model.h"
#include "tileset_editor/pattern_item.h"
#include "tileset_editor/tileset_scene.h"
#include "tileset_editor/tileset_view.h"

#include <QGraphicsRectItem>
#include <QTimer>
#include <QVBoxLayout>

#include <functional>
#include <memory>

namespace VelmoraEditor {
namespace TestSupport {

/** A pattern of one frame at a place, for tilesets laid out by hand. */
inline Velmora::TilePatternData pattern_at(int x, int y, int width = 16, int height = 16) {
  return Velmora::TilePatternData(Velmora::Rectangle(x, y, width, height));
}

/** The ids of a model's selected patterns, sorted. */
inline QStringList selected_ids(const TilesetModel& model) {
  QStringList ids = model.get_selected_ids();
  ids.sort();
  return ids;
}

/** The rectangles that the view's states put in the scene: rubber bands and ghosts. */
inline QList<QGraphicsRectItem*> area_items(const TilesetScene& scene) {
  QList<QGraphicsRectItem*> areas;
  for (QGraphicsItem* item : scene.items()) {
    if (auto* area = qgraphicsitem_cast<QGraphicsRectItem*>(item)) {
      areas.append(area);
    }
  }
  return areas;
}

class TilesetViewFixture {
public:
  explicit TilesetViewFixture(const Velmora::TilesetData& tileset, const QSize& image_size = QSize(128, 64)) {
    quest.write_tileset("main", tileset);
    quest.write_image("main", make_tiles_image(image_size.width(), image_size.height()));
    model = std::make_unique<TilesetModel>(quest.get_quest(), "main");
    view = new TilesetView(&window);
    auto* layout = new QVBoxLayout(&window);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(view);
    window.resize(420, 320);
    view->set_tileset(model.get());
  }

  TilesetViewFixture(const TilesetViewFixture&) = delete;
  TilesetViewFixture& operator=(const TilesetViewFixture&) = delete;

  bool show() {
    window.show();
    return QTest::qWaitForWindowExposed(&window);
  }

  TilesetModel& get_model() { return *model; }
  TilesetView& get_view() { return *view; }
  TilesetScene& get_scene() { return *view->get_scene(); }
  QWidget& get_window() { return window; }

  /** A scene point in the window's coordinates. */
  QPoint to_window(const QPointF& scene_point) const {
    return view->viewport()->mapTo(&window, view->mapFromScene(scene_point));
  }

  void press(const QPointF& scene_point, Qt::MouseButton button = Qt::LeftButton,
             Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    QTest::mousePress(window.windowHandle(), button, modifiers, to_window(scene_point));
  }

  void move(const QPointF& scene_point) { QTest::mouseMove(window.windowHandle(), to_window(scene_point)); }

  void release(const QPointF& scene_point, Qt::MouseButton button = Qt::LeftButton,
               Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    QTest::mouseRelease(window.windowHandle(), button, modifiers, to_window(scene_point));
  }

  /** A press, moves through the points and a release at the last one. */
  void drag(const QList<QPointF>& points, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    press(points.first(), Qt::LeftButton, modifiers);
    for (const QPointF& point : points.mid(1)) {
      move(point);
    }
    release(points.last(), Qt::LeftButton, modifiers);
  }

private:
  TilesetQuest quest;
  std::unique_ptr<TilesetModel> model;
  QWidget window;
  TilesetView* view = nullptr;
};

/**
 * \brief Runs steps one by one from the event loop, a few milliseconds
 * apart, on a timer of its own: so that steps go on while an earlier step
 * waits in a nested event loop (a drag).
 */
class EventScript : public QObject {
public:
  explicit EventScript(const QList<std::function<void()>>& steps) : steps(steps) {
    timer.setInterval(20);
    connect(&timer, &QTimer::timeout, this, [this]() {
      if (next >= this->steps.size()) {
        timer.stop();
        return;
      }
      this->steps.at(next++)();
    });
    timer.start();
  }

  bool is_done() const { return next >= steps.size() && !timer.isActive(); }

private:
  QTimer timer;
  QList<std::function<void()>> steps;
  int next = 0;
};

}  // namespace TestSupport
}  // namespace VelmoraEditor
