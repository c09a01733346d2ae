// The quest tree on a quest of 10,000 files and 5,000 declared elements: the
// time from setting the quest to a fully read, sorted tree, and the time of a
// rename until the tree shows it, each compared with a bare recursive listing
// of the same data folder.
//
// Usage: velmora_bench_quest_tree [folders per type] [elements per folder] [runs]
// (default 50 folders of 50 maps and 50 folders of 50 sprites: each map has a
// data file and a script, each sprite a data file and an image).
#include "bench_tools.h"
#include "core/quest.h"
#include "workspace/quest_files_model.h"
#include "workspace/quest_tree_view.h"

#include <QApplication>
#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

using namespace VelmoraEditor;
using BenchTools::median;

namespace {

bool write(const QString& path, const QByteArray& content) {
  QFile file(path);
  return file.open(QIODevice::WriteOnly) && file.write(content) == content.size();
}

/** Writes the quest; returns the number of files in its data folder that the tree shows. */
int make_quest(const QString& root, int num_folders, int num_per_folder) {
  QDir().mkpath(root + "/data");
  write(root + "/data/quest.dat", "quest{\n  velmora_version = \"2.0\",\n  title = \"Benchmark\",\n}\n\n");
  QByteArray resource_list;
  int num_files = 0;
  for (int folder = 0; folder < num_folders; ++folder) {
    const QString folder_name = QString("area_%1").arg(folder);
    QDir().mkpath(root + "/data/maps/" + folder_name);
    QDir().mkpath(root + "/data/sprites/" + folder_name);
    for (int i = 0; i < num_per_folder; ++i) {
      const QString id = QString("%1/element_%2").arg(folder_name).arg(i);
      write(root + "/data/maps/" + id + ".dat", "");
      write(root + "/data/maps/" + id + ".lua", "");
      write(root + "/data/sprites/" + id + ".dat", "");
      write(root + "/data/sprites/" + id + ".png", "");
      num_files += 4;
      const QByteArray description = "Element " + QByteArray::number(i) + " of area " + QByteArray::number(folder);
      resource_list += "map{\n  id = \"" + id.toUtf8() + "\",\n  description = \"" + description + "\",\n}\n\n";
      resource_list += "sprite{\n  id = \"" + id.toUtf8() + "\",\n  description = \"" + description + "\",\n}\n\n";
    }
  }
  write(root + "/data/project_db.dat", resource_list);
  return num_files;
}

/** Files and folders under the data folder, by a bare recursive listing. */
int list_recursively(const QString& path) {
  int count = 0;
  QDirIterator it(path, QDir::AllEntries | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
  while (it.hasNext()) {
    it.next();
    ++count;
  }
  return count;
}

/**
 * \brief Rows under an index, asking the file system to read every folder
 * that it has not read yet; touches each row's name like a view would.
 */
int count_rows(QuestFilesModel& model, const QModelIndex& parent) {
  if (model.canFetchMore(parent)) {
    model.fetchMore(parent);
  }
  int count = 0;
  const int num_rows = model.rowCount(parent);
  for (int row = 0; row < num_rows; ++row) {
    const QModelIndex index = model.index(row, 0, parent);
    ++count;
    if (model.hasChildren(index)) {
      count += count_rows(model, index);
    }
  }
  return count;
}

/** Processes events until the condition holds; false after a minute. */
bool wait_until(const std::function<bool()>& condition) {
  QElapsedTimer timer;
  timer.start();
  while (!condition()) {
    if (timer.elapsed() > 60000) {
      return false;
    }
    QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
  }
  return true;
}

QStringList names_under(QuestFilesModel& model, const QString& folder_path) {
  const QModelIndex parent = model.get_file_index(folder_path);
  QStringList names;
  for (int row = 0; row < model.rowCount(parent); ++row) {
    names << model.index(row, 0, parent).data().toString();
  }
  return names;
}

}  // namespace

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
  QApplication application(argc, argv);
  const int num_folders = argc > 1 ? std::max(1, atoi(argv[1])) : 50;
  const int num_per_folder = argc > 2 ? std::max(1, atoi(argv[2])) : 50;
  const int runs = argc > 3 ? std::max(1, atoi(argv[3])) : 5;

  QTemporaryDir dir;
  const QString root = dir.path() + "/quest";
  const int num_files = make_quest(root, num_folders, num_per_folder);
  // The data folder, the maps and sprites folders, their sub-folders, the files.
  const int expected_rows = 1 + 2 + 2 * num_folders + num_files;
  std::printf("Quest: %d files, %d declared elements, %d folders\n", num_files, 2 * num_folders * num_per_folder,
              2 + 2 * num_folders);

  std::vector<double> listing_times;
  std::vector<double> tree_times;
  std::vector<double> expand_times;
  std::vector<double> rename_times;
  for (int run = 0; run < runs; ++run) {
    QElapsedTimer timer;
    timer.start();
    const int num_entries = list_recursively(root + "/data");
    listing_times.push_back(timer.nsecsElapsed() / 1e6);
    if (num_entries != num_files + 2 + 2 + 2 * num_folders) {
      std::fprintf(stderr, "Unexpected listing: %d entries\n", num_entries);
      return 1;
    }

    Quest quest(root);
    QuestTreeView view;
    view.resize(800, 600);
    view.show();

    // From setting the quest to every row read and sorted.
    timer.restart();
    view.set_quest(quest);
    auto* model = qobject_cast<QuestFilesModel*>(view.model());
    // Rows come in batches from the file system's thread: count them again after each batch.
    bool changed = true;
    const auto mark_changed = [&changed]() { changed = true; };
    QObject::connect(model, &QAbstractItemModel::rowsInserted, mark_changed);
    QObject::connect(model, &QAbstractItemModel::layoutChanged, mark_changed);
    QElapsedTimer since_count;
    since_count.start();
    const bool complete = wait_until([&]() {
      // Counting walks the whole tree: not more often than every 10 ms.
      if (!changed || since_count.elapsed() < 10) {
        return false;
      }
      changed = false;
      since_count.restart();
      return 1 + count_rows(*model, model->get_file_index(quest.get_data_path())) == expected_rows;
    });
    tree_times.push_back(timer.nsecsElapsed() / 1e6);
    if (!complete) {
      std::fprintf(stderr, "The tree never showed every file\n");
      return 1;
    }
    QStringList map_names = names_under(*model, root + "/data/maps/area_0");
    map_names.removeIf([](const QString& name) { return name.endsWith(".lua"); });
    if (map_names.value(2) != "element_2" || map_names.value(10) != "element_10") {
      std::fprintf(stderr, "Rows not in natural order: %s\n", qPrintable(map_names.mid(0, 12).join(' ')));
      return 1;
    }

    // Every folder open in the view as well.
    timer.restart();
    view.expandAll();
    QCoreApplication::processEvents();
    expand_times.push_back(timer.nsecsElapsed() / 1e6);

    // A rename of a map, until the tree shows it in its place.
    const QString folder_path = root + "/data/maps/area_1";
    const QString new_name = QString("renamed_%1").arg(run);
    const QString old_id = run == 0 ? "area_1/element_7" : QString("area_1/renamed_%1").arg(run - 1);
    timer.restart();
    quest.rename_resource_element(ResourceType::MAP, old_id, "area_1/" + new_name);
    const bool renamed = wait_until([&]() {
      const QStringList names = names_under(*model, folder_path);
      return names.contains(new_name) && !names.contains(old_id.mid(7)) &&
             names.size() == 2 * num_per_folder;
    });
    rename_times.push_back(timer.nsecsElapsed() / 1e6);
    if (!renamed) {
      std::fprintf(stderr, "The tree never showed the rename\n");
      return 1;
    }
  }

  const double listing = median(listing_times);
  const double tree = median(tree_times);
  const double expand = median(expand_times);
  const double rename = median(rename_times);
  std::printf("Bare recursive listing of the data folder: %8.1f ms\n", listing);
  std::printf("Set quest to a fully read, sorted tree:    %8.1f ms  (ratio %.1f)\n", tree, tree / listing);
  std::printf("Then every folder expanded in the view:    %8.1f ms\n", expand);
  std::printf("Rename of a map until the tree shows it:   %8.1f ms  (ratio %.1f)\n", rename, rename / listing);
  std::printf("(medians of %d runs)\n", runs);
  return 0;
}
