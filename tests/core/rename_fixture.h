// Small quests for the tests of renames and reference rewriting: map and
// sprite files whose references sit on lines of their own, as the engine writes them.
#pragma once

#include "support/test_support.h"

#include <velmora/entity_index.h>
#include <velmora/map_data.h>

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

#include <map>

namespace VelmoraEditor {
namespace RenameFixture {

/** Files of the data folder by relative path; a null content means that the file is gone. */
using FileMap = std::map<QString, QByteArray>;

/** A map file: its properties, then a teletransporter whose lines are given. */
inline QByteArray map_text(const QByteArray& properties_lines,
                           const QByteArray& entity_lines = QByteArray()) {
  QByteArray text =
      "properties{\n  x = 0,\n  y = 0,\n  width = 320,\n  height = 240,\n" + properties_lines + "}\n";
  if (!entity_lines.isEmpty()) {
    text += "\nteletransporter{\n  layer = 0,\n  x = 0,\n  y = 0,\n" + entity_lines + "}\n";
  }
  return text;
}

/** A tile or dynamic tile entry of a map file, with its own tileset line when one is given. */
inline QByteArray tile_text(const QByteArray& type, const QByteArray& tileset_line) {
  return "\n" + type +
         "{\n  layer = 0,\n  x = 0,\n  y = 0,\n  width = 16,\n  height = 16,\n  pattern = \"p\",\n" +
         tileset_line + "}\n";
}

/** A sprite file with one animation whose source image line is given. */
inline QByteArray sprite_text(const QByteArray& src_image_line) {
  return "animation{\n  name = \"walking\",\n" + src_image_line +
         "  directions = {\n    { x = 0, y = 0, frame_width = 16, frame_height = 16 },\n  },\n}\n";
}

/** A teletransporter by the map and the destination that it leads to. */
using Teletransporter = QPair<QString, QString>;

/** Adds teletransporters on layer 0 of a map, 16 pixels apart. */
inline void add_teletransporters(Velmora::MapData& map, const QList<Teletransporter>& teletransporters) {
  int x = 0;
  for (const Teletransporter& teletransporter : teletransporters) {
    Velmora::EntityData entity(Velmora::EntityType::TELETRANSPORTER);
    entity.set_layer(0);
    entity.set_xy(Velmora::Point(x, 0));
    entity.set_string("destination_map", teletransporter.first.toStdString());
    entity.set_string("destination", teletransporter.second.toStdString());
    map.add_entity(entity);
    x += 16;
  }
}

/** The text of a map as the engine writes it. */
inline QByteArray engine_text(const Velmora::MapData& map) {
  std::string buffer;
  if (!map.export_to_buffer(buffer)) {
    qFatal("the fixture map cannot be written: %s", map.get_last_error().message.c_str());
  }
  return QByteArray::fromStdString(buffer);
}

/** The teletransporters of layer 0 of a map file, read back by the engine, as "map/destination". */
inline QStringList read_teletransporters(const QString& path) {
  Velmora::MapData map;
  if (!map.import_from_buffer(TestSupport::read_file(path).toStdString(), path.toStdString())) {
    return {"unreadable: " + QString::fromStdString(map.get_last_error().message)};
  }
  QStringList result;
  for (int i = 0; i < map.get_num_entities(0); ++i) {
    const Velmora::EntityData& entity = map.get_entity(Velmora::EntityIndex(0, i));
    if (entity.get_type() == Velmora::EntityType::TELETRANSPORTER) {
      result << QString::fromStdString(entity.get_string("destination_map")) + "/" +
                    QString::fromStdString(entity.get_string("destination"));
    }
  }
  return result;
}

/** Writes a quest at root, declaring the given elements ("map:first", ...) in this order. */
inline void make_quest(const QString& root, const QStringList& elements, const FileMap& files) {
  TestSupport::write_file(root + "/data/quest.dat", "quest{\n  velmora_version = \"2.0\",\n}\n\n");
  QByteArray database;
  for (const QString& element : elements) {
    const QString type = element.section(':', 0, 0);
    QString id = element.section(':', 1);
    id.replace("\\", "\\\\").replace("\"", "\\\"");
    database += (type + "{\n  id = \"" + id + "\",\n  description = \"\",\n}\n\n").toUtf8();
  }
  TestSupport::write_file(root + "/data/project_db.dat", database);
  for (const auto& file : files) {
    TestSupport::write_file(root + "/data/" + file.first, file.second);
  }
}

}  // namespace RenameFixture
}  // namespace VelmoraEditor
