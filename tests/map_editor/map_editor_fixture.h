#pragma once

// A quest with two tilesets and two maps, and the map editor tab of the map "main".
#include "map_view_fixture.h"

#include "map_editor/map_editor.h"

#include <memory>

namespace VelmoraEditor {
namespace TestSupport {

/**
 * The entities of the fixture map (layers -1 to 2), by index:
 * layer -1: 0 to 2 three sensors at x = 200, 216, 232 (y = 0);
 * layer 0: 0 tile "g0" at (0, 0), 1 tile "g3" at (16, 0), 2 tile "g0" of the tileset "other" at (32, 0),
 *          3 destination "entrance" (direction 1) at (64, 64), 4 sensor "trap" at (96, 64);
 * layer 1: 0 tile "g1" at (0, 32), 1 dynamic tile "g1" at (32, 32), 2 destination "start" (default) at (120, 64);
 * layer 2: 0 to 3 four sensors at x = 0, 16, 32, 48 (y = 96), the second one locked and in group 1 with the third.
 */
inline QByteArray editor_map_entities() {
  return "sensor{ layer = -1, x = 200, y = 0, width = 16, height = 16 }\n"
         "sensor{ layer = -1, x = 216, y = 0, width = 16, height = 16 }\n"
         "sensor{ layer = -1, x = 232, y = 0, width = 16, height = 16 }\n" +
         tile_line(0, 0, 0, "g0") + tile_line(0, 16, 0, "g3") +
         "tile{ layer = 0, x = 32, y = 0, width = 16, height = 16, pattern = \"g0\", tileset = \"other\" }\n"
         "destination{ name = \"entrance\", layer = 0, x = 64, y = 64, direction = 1 }\n"
         "sensor{ name = \"trap\", layer = 0, x = 96, y = 64, width = 16, height = 16 }\n" +
         tile_line(1, 0, 32, "g1") +
         "dynamic_tile{ layer = 1, x = 32, y = 32, width = 16, height = 16, pattern = \"g1\" }\n"
         "destination{ name = \"start\", layer = 1, x = 120, y = 64, direction = 3, default = true }\n"
         "sensor{ layer = 2, x = 0, y = 96, width = 16, height = 16 }\n"
         "sensor{ layer = 2, x = 16, y = 96, width = 16, height = 16, locked = true, group = 1 }\n"
         "sensor{ layer = 2, x = 32, y = 96, width = 16, height = 16, group = 1 }\n"
         "sensor{ layer = 2, x = 48, y = 96, width = 16, height = 16 }\n";
}

/** A widget of the tab by its object name; fails the test program when there is none. */
template <typename W>
W& field(QWidget& editor, const char* name) {
  W* widget = editor.findChild<W*>(QString::fromLatin1(name));
  if (widget == nullptr) {
    qFatal("no field %s", name);
  }
  return *widget;
}

inline EntityIndex at(int layer, int index) {
  return EntityIndex(layer, index);
}

/** The quest of the map editor's tests (its music "theme" declared, without file); the tab opens on demand. */
class MapEditorQuest {
public:
  explicit MapEditorQuest(const QByteArray& map = map_text(editor_map_entities(), 320, 240, -1, 2)) {
    write_file(dir.filePath("data/quest.dat"), "quest{\n  velmora_version = \"2.0\",\n}\n\n");
    write_file(dir.filePath("data/project_db.dat"),
               "map{\n  id = \"main\",\n  description = \"Main\",\n}\n\n"
               "map{\n  id = \"dungeons/level1\",\n  description = \"Level 1\",\n}\n\n"
               "tileset{\n  id = \"main\",\n  description = \"Main\",\n}\n\n"
               "tileset{\n  id = \"other\",\n  description = \"Other\",\n}\n\n"
               "music{\n  id = \"theme\",\n  description = \"Theme\",\n}\n\n");
    quest = std::make_unique<Quest>(dir.path());
    for (const QString& tileset_id : { QString("main"), QString("other") }) {
      write_file(quest->get_tileset_data_file_path(tileset_id), tileset_text(make_main_tileset()));
      if (!make_tiles_image(256, 96).save(quest->get_tileset_tiles_image_path(tileset_id), "PNG")) {
        qFatal("cannot write the fixture image");
      }
    }
    write_file(quest->get_map_data_file_path("main"), map);
    write_file(quest->get_map_data_file_path("dungeons/level1"), map_text(QByteArray()));
  }

  Quest& get_quest() { return *quest; }
  QString get_root() const { return dir.path(); }

  /** Opens the tab of a map (the main one by default), sized like a window's. */
  MapEditor& open(const QString& map_id = "main") {
    editor = std::make_unique<MapEditor>(*quest, quest->get_map_data_file_path(map_id));
    editor->resize(1200, 800);
    return *editor;
  }

  MapEditor& get_editor() { return *editor; }

  /** The map's file as a save writes it now. */
  QByteArray saved_text() {
    editor->save();
    return read_file(quest->get_map_data_file_path(editor->get_map_id()));
  }

private:
  QTemporaryDir dir;
  std::unique_ptr<Quest> quest;
  std::unique_ptr<MapEditor> editor;
};

}  // namespace TestSupport
}  // namespace VelmoraEditor
