#pragma once

// A map of the test's own over the tileset fixture, shown in a map view in a
// window, with the mouse driven through the window system as a user would.
#include "models/tileset_fixture.h"

#include "core/quest.h"
#include "core/view_settings.h"
#include "map/entities/entity_model.h"
#include "map/map_model.h"
#include "map_editor/entity_item.h"
#include "map_editor/map_scene.h"
#include "map_editor/map_view.h"

#include <QVBoxLayout>

#include <memory>

namespace VelmoraEditor {
namespace TestSupport {

/** The text of a map of a size and layers over the tileset "main", with entity lines after it. */
inline QByteArray map_text(const QByteArray& entities, int width = 320, int height = 240, int min_layer = 0,
                           int max_layer = 2) {
  return "properties{\n  x = 0,\n  y = 0,\n  width = " + QByteArray::number(width) + ",\n  height = " +
         QByteArray::number(height) + ",\n  min_layer = " + QByteArray::number(min_layer) +
         ",\n  max_layer = " + QByteArray::number(max_layer) + ",\n  tileset = \"main\",\n}\n\n" + entities;
}

/** A 16x16 static tile line: patterns "g0" to "g19" of the tileset fixture have default layer i % 3. */
inline QByteArray tile_line(int layer, int x, int y, const QByteArray& pattern = "g0", int group = 0) {
  return "tile{ layer = " + QByteArray::number(layer) + ", x = " + QByteArray::number(x) +
         ", y = " + QByteArray::number(y) + ", width = 16, height = 16, pattern = \"" + pattern + "\"" +
         (group != 0 ? ", group = " + QByteArray::number(group) : QByteArray()) + " }\n";
}

/** The indexes of a list of pairs. */
inline EntityIndexes indexes(std::initializer_list<std::pair<int, int>> pairs) {
  EntityIndexes result;
  for (const auto& [layer, index] : pairs) {
    result.append(EntityIndex(layer, index));
  }
  return result;
}

/** A quest with the tileset fixture "main" (and its tiles image) and the map "main". */
class MapQuest {
public:
  explicit MapQuest(const QByteArray& map) {
    write_file(dir.filePath("data/quest.dat"), "quest{\n  velmora_version = \"2.0\",\n}\n\n");
    write_file(dir.filePath("data/project_db.dat"),
               "map{\n  id = \"main\",\n  description = \"Main\",\n}\n\n"
               "tileset{\n  id = \"main\",\n  description = \"Main\",\n}\n\n");
    quest = std::make_unique<Quest>(dir.path());
    write_file(quest->get_tileset_data_file_path("main"), tileset_text(make_main_tileset()));
    if (!make_tiles_image(256, 96).save(quest->get_tileset_tiles_image_path("main"), "PNG")) {
      qFatal("cannot write the fixture image");
    }
    write_file(quest->get_map_data_file_path("main"), map);
    model = std::make_unique<MapModel>(*quest, "main");
  }

  Quest& get_quest() { return *quest; }
  MapModel& get_map() { return *model; }
  QString get_root() const { return dir.path(); }

private:
  QTemporaryDir dir;
  std::unique_ptr<Quest> quest;
  std::unique_ptr<MapModel> model;
};

class MapViewFixture : public MapQuest {
public:
  explicit MapViewFixture(const QByteArray& map) : MapQuest(map) {
    view = new MapView(&window);
    auto* layout = new QVBoxLayout(&window);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(view);
    window.resize(560, 420);
    view->set_view_settings(settings);
    view->set_map(&get_map());
    settings.set_layer_range(get_map().get_min_layer(), get_map().get_max_layer());
  }

  MapViewFixture(const MapViewFixture&) = delete;
  MapViewFixture& operator=(const MapViewFixture&) = delete;

  /** Shows the window and makes it active, so that shortcuts reach the view. */
  bool show() {
    window.show();
    window.activateWindow();
    view->setFocus();
    return QTest::qWaitForWindowExposed(&window) && QTest::qWaitForWindowActive(&window);
  }

  MapView& get_view() { return *view; }
  MapScene& get_scene() { return *view->get_scene(); }
  ViewSettings& get_settings() { return settings; }
  QWidget& get_window() { return window; }

  /** A map point in the window's coordinates. */
  QPoint to_window(const QPoint& map_point) const {
    return view->viewport()->mapTo(&window, view->mapFromScene(QPointF(map_point + MapScene::get_margin_top_left())));
  }

  void press(const QPoint& map_point, Qt::MouseButton button = Qt::LeftButton,
             Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    QTest::mousePress(window.windowHandle(), button, modifiers, to_window(map_point));
  }

  void release(const QPoint& map_point, Qt::MouseButton button = Qt::LeftButton,
               Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    QTest::mouseRelease(window.windowHandle(), button, modifiers, to_window(map_point));
  }

  void click(const QPoint& map_point, Qt::MouseButton button = Qt::LeftButton,
             Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    press(map_point, button, modifiers);
    release(map_point, button, modifiers);
  }

  /** Moves the mouse (and the cursor, which some states read) to a map point. */
  void move(const QPoint& map_point) {
    QCursor::setPos(window.mapToGlobal(to_window(map_point)));
    QTest::mouseMove(window.windowHandle(), to_window(map_point));
  }

private:
  QWidget window;
  ViewSettings settings;
  MapView* view = nullptr;
};

}  // namespace TestSupport
}  // namespace VelmoraEditor
