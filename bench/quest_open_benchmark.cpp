// Opening a quest whose resource list declares 20,000 elements, each with the
// author and licence of its file: the time to open the quest and to save the
// list, and how the editor's loading of the list compares with the engine's
// bare import of the same file.
//
// Usage: velmora_bench_quest_open [element count] [runs]
#include "bench_tools.h"
#include "core/quest.h"
#include "core/quest_database.h"

#include <velmora/quest_database.h>

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <vector>

using namespace VelmoraEditor;
using BenchTools::median;
using BenchTools::repeat;

namespace {

bool write(const QString& path, const QByteArray& content) {
  QFile file(path);
  return file.open(QIODevice::WriteOnly) && file.write(content) == content.size();
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication application(argc, argv);
  const int count = argc > 1 ? std::atoi(argv[1]) : 20000;
  const int runs = argc > 2 ? std::atoi(argv[2]) : 9;

  QTemporaryDir dir;
  if (!dir.isValid()) {
    std::fprintf(stderr, "Cannot create a temporary folder\n");
    return 1;
  }
  const QString root = dir.path() + "/quest";
  QDir().mkpath(root + "/data");
  if (!write(root + "/data/quest.dat", "quest{\n  velmora_version = \"2.0\",\n  title = \"Benchmark\",\n}\n\n")) {
    std::fprintf(stderr, "Cannot write the properties\n");
    return 1;
  }

  // Every type, ids in subfolders, descriptions, and information for the main
  // file of each element (whose files are not on disk, as for a quest that
  // declares its elements before they are drawn: the stale-information scan
  // checks them all and keeps them).
  Quest generator;
  generator.set_root_path(root);
  QuestDatabase& generated = generator.get_database();
  for (int i = 0; i < count; ++i) {
    const ResourceType type = static_cast<ResourceType>(i % 11);
    const QString id = QString("area_%1/element_%2").arg(i / 100).arg(i);
    generated.add(type, id, QString("Element number %1 of the quest").arg(i));
    const QString file = generator.get_path_relative_to_data_path(generator.get_resource_element_path(type, id));
    generated.set_file_info(file, { QString("Author %1").arg(i % 7), "CC-BY-SA 4.0" });
  }
  generated.save();
  const QString list_path = root + "/data/project_db.dat";
  const std::string engine_path = QFile::encodeName(list_path).toStdString();

  // The stale-information scan that each load starts runs on a pool thread:
  // it is let finish between the runs so that it does not share their time.
  Quest quest;
  const auto finish_scan = [&]() { quest.get_database().wait_for_file_info_check(); };
  const std::vector<double> open = repeat(
      runs,
      [&]() {
        quest.set_root_path(QString());
        quest.set_root_path(root);
      },
      finish_scan);

  const std::vector<double> bare = repeat(runs, [&]() {
    Velmora::QuestDatabase resources;
    if (!resources.import_from_file(engine_path)) {
      std::fprintf(stderr, "%s\n", resources.get_last_error().to_string().c_str());
    }
  });
  const std::vector<double> load = repeat(runs, [&]() { quest.get_database().load(); }, finish_scan);
  const std::vector<double> scan = repeat(runs, [&]() {
    quest.get_database().load();
    quest.get_database().wait_for_file_info_check();
  });
  const std::vector<double> save = repeat(runs, [&]() { quest.get_database().save(); });

  const int declared = [&]() {
    int total = 0;
    for (int type = 0; type < 11; ++type) {
      total += quest.get_database().get_elements(static_cast<ResourceType>(type)).size();
    }
    return total;
  }();
  std::printf("Quest with %d declared elements and %d file records, resource list of %lld bytes, "
              "median of %d runs\n",
              declared, int(quest.get_database().get_all_file_info().size()),
              static_cast<long long>(QFileInfo(list_path).size()), runs);
  std::printf("  open the quest (properties and resource list): %8.1f ms\n", median(open));
  std::printf("  load the resource list (editor):               %8.1f ms\n", median(load));
  std::printf("  import the same file (engine, bare):           %8.1f ms\n", median(bare));
  std::printf("  ratio load / bare import:                      %8.2f (aim: at most 1.3; best runs: %.2f)\n",
              median(load) / median(bare), *std::min_element(load.begin(), load.end()) /
                                               *std::min_element(bare.begin(), bare.end()));
  std::printf("  load and finish the stale-information scan:    %8.1f ms\n", median(scan));
  std::printf("  save the resource list:                        %8.1f ms\n", median(save));
  return 0;
}
