// Small quests for the tests of renames and reference rewriting: map and
// sprite files whose references sit on lines of their own, as the engine writes them.
#pragma once

#include "support/test_support.h"

#include <QByteArray>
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

/** A sprite file with one animation whose source image line is given. */
inline QByteArray sprite_text(const QByteArray& src_image_line) {
  return "animation{\n  name = \"walking\",\n" + src_image_line +
         "  directions = {\n    { x = 0, y = 0, frame_width = 16, frame_height = 16 },\n  },\n}\n";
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
