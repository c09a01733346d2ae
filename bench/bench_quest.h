// Writing a generated quest on disk, for the benchmarks of maps. Uses Qt for
// paths; the plain timing helpers are in bench_tools.h.
#pragma once

#include <velmora/file_tools.h>

#include <QDir>
#include <QString>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

namespace BenchQuest {

/** Writes a file, or stops the program with the reason. */
inline void write_or_die(const QString& path, const std::string& content) {
  std::string error;
  if (!Velmora::FileTools::write_file_atomically(path.toStdString(), content, error)) {
    std::fprintf(stderr, "%s\n", error.c_str());
    std::exit(1);
  }
}

/**
 * \brief Writes under root the files of a quest: its properties, a resource
 * list that declares the maps (id and description) and the tileset
 * "overworld", and that tileset's data file. The maps' own files are the
 * caller's, under root + "/data/maps".
 */
inline void write_quest(const QString& root, const std::vector<std::pair<std::string, std::string>>& maps,
                        const std::string& tileset) {
  QDir().mkpath(root + "/data/maps");
  QDir().mkpath(root + "/data/tilesets");
  write_or_die(root + "/data/quest.dat", "quest{\n  velmora_version = \"2.0\",\n}\n");
  std::string resources;
  for (const auto& map : maps) {
    resources += "map{\n  id = \"" + map.first + "\",\n  description = \"" + map.second + "\",\n}\n\n";
  }
  resources += "tileset{\n  id = \"overworld\",\n  description = \"Overworld\",\n}\n";
  write_or_die(root + "/data/project_db.dat", resources);
  write_or_die(root + "/data/tilesets/overworld.dat", tileset);
}

}  // namespace BenchQuest
