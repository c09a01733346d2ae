// A generated language of 20,000 strings and 5,000 dialogs (texts of several
// lines): the engine's bare import of both files, the models' load (import and
// key tree), a walk over every row as a view does, and the rename of prefixes
// covering 1,250 to 10,000 keys, with a selection kept, without and with a
// tree view showing every row of the model. Prints median times and the time per key
// renamed, which stays flat when the rename is linear in the keys it covers.
//
// Usage: velmora_bench_text_resources [runs]
#include "bench_tools.h"
#include "core/quest.h"
#include "text_resources/dialogs_model.h"
#include "text_resources/strings_model.h"

#include <velmora/dialog_resources.h>
#include <velmora/string_resources.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTreeView>

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

using namespace VelmoraEditor;
using BenchTools::median;
using BenchTools::time_ms;

namespace {

bool write(const QString& path, const std::string& content) {
  QDir().mkpath(QFileInfo(path).path());
  QFile file(path);
  return file.open(QIODevice::WriteOnly) && file.write(content.data(), static_cast<qint64>(content.size())) ==
                                                static_cast<qint64>(content.size());
}

/** Groups of keys: "g10000" covers 10,000 keys, "g5000" 5,000 and so on; each in 50 sub-prefixes. */
const std::vector<int> group_sizes = { 10000, 5000, 2500, 1250, 1250 };

std::vector<std::string> make_keys() {
  std::vector<std::string> keys;
  int group = 0;
  for (int size : group_sizes) {
    const std::string prefix = "g" + std::to_string(size) + (group == 4 ? "b" : "");
    for (int i = 0; i < size; ++i) {
      keys.push_back(prefix + ".part" + std::to_string(i % 50) + ".text" + std::to_string(i));
    }
    ++group;
  }
  return keys;
}

std::string make_strings_file() {
  Velmora::StringResources strings;
  for (const std::string& key : make_keys()) {
    strings.add_string(key, "Value of " + key);
  }
  std::string content;
  strings.export_to_buffer(content);
  return content;
}

std::string make_dialogs_file() {
  Velmora::DialogResources dialogs;
  for (int i = 0; i < 5000; ++i) {
    Velmora::DialogData dialog;
    dialog.set_text("Line one of dialog " + std::to_string(i) + "\nLine two, \"quoted\"  \nLine three\n");
    if (i % 5 == 0) {
      dialog.set_property("icon", "key");
    }
    dialogs.add_dialog("d.chapter" + std::to_string(i % 20) + ".scene" + std::to_string(i), dialog);
  }
  std::string content;
  dialogs.export_to_buffer(content);
  return content;
}

/** Asks a model for every index, its parent and its display, as a view that shows every row does. */
int walk(QAbstractItemModel& model, const QModelIndex& parent = QModelIndex()) {
  int count = 0;
  for (int row = 0; row < model.rowCount(parent); ++row) {
    const QModelIndex index = model.index(row, 0, parent);
    count += 1 + (model.parent(index) == parent) + model.data(index, Qt::DisplayRole).isValid();
    count += walk(model, index);
  }
  return count;
}

/**
 * Expands every row of a view one by one. (QTreeView::expandAll() would also
 * keep a persistent index per row, which makes each row change cost time in
 * proportion to all the rows.)
 */
void expand_every_row(QTreeView& view, const QModelIndex& parent = QModelIndex()) {
  QAbstractItemModel& model = *view.model();
  for (int row = 0; row < model.rowCount(parent); ++row) {
    const QModelIndex index = model.index(row, 0, parent);
    if (model.hasChildren(index)) {
      view.expand(index);
      expand_every_row(view, index);
    }
  }
}

void print(const char* what, const std::vector<double>& times) {
  std::printf("%-58s %9.2f ms\n", what, median(times));
}

}  // namespace

int main(int argc, char** argv) {
  std::setvbuf(stdout, nullptr, _IOLBF, 0);
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication application(argc, argv);
  const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;

  QTemporaryDir dir;
  write(dir.filePath("data/quest.dat"), "quest{\n  velmora_version = \"2.0\",\n}\n\n");
  write(dir.filePath("data/project_db.dat"),
        "language{\n  id = \"en\",\n  description = \"English\",\n}\n\n");
  Quest quest(dir.path());
  const std::string strings_file = make_strings_file();
  const std::string dialogs_file = make_dialogs_file();
  write(quest.get_strings_path("en"), strings_file);
  write(quest.get_dialogs_path("en"), dialogs_file);
  std::printf("strings file: %zu bytes, dialogs file: %zu bytes, %d runs\n", strings_file.size(),
              dialogs_file.size(), runs);

  std::vector<double> bare_strings;
  std::vector<double> bare_dialogs;
  std::vector<double> load_strings;
  std::vector<double> load_dialogs;
  std::vector<double> walks;
  for (int i = 0; i < runs; ++i) {
    bare_strings.push_back(time_ms([&] {
      Velmora::StringResources strings;
      strings.import_from_file(QFile::encodeName(quest.get_strings_path("en")).toStdString());
    }));
    bare_dialogs.push_back(time_ms([&] {
      Velmora::DialogResources dialogs;
      dialogs.import_from_file(QFile::encodeName(quest.get_dialogs_path("en")).toStdString());
    }));
    std::unique_ptr<StringsModel> strings;
    load_strings.push_back(time_ms([&] { strings = std::make_unique<StringsModel>(quest, "en"); }));
    load_dialogs.push_back(time_ms([&] { DialogsModel dialogs(quest, "en"); }));
    walks.push_back(time_ms([&] { walk(*strings); }));
  }
  print("engine import, 20,000 strings (floor)", bare_strings);
  print("strings model: import and key tree", load_strings);
  std::printf("%-58s %9.2f\n", "  ratio to the floor", median(load_strings) / median(bare_strings));
  print("engine import, 5,000 dialogs (floor)", bare_dialogs);
  print("dialogs model: import and key tree", load_dialogs);
  std::printf("%-58s %9.2f\n", "  ratio to the floor", median(load_dialogs) / median(bare_dialogs));
  print("walk of every row of the strings tree (index, parent, data)", walks);

  for (const bool with_view : { false, true }) {
    std::printf("prefix rename of strings, %s:\n", with_view ? "every row shown in a tree view" : "no view");
    for (int size : { 1250, 2500, 5000, 10000 }) {
      std::vector<double> times;
      for (int i = 0; i < runs; ++i) {
        StringsModel strings(quest, "en");
        std::unique_ptr<QTreeView> view;
        if (with_view) {
          view = std::make_unique<QTreeView>();
          view->setModel(&strings);
          view->setSelectionModel(&strings.get_selection_model());
          view->resize(600, 800);
          expand_every_row(*view);
          view->show();
          QApplication::processEvents();
        }
        strings.set_selected_key("g1250b.part0.text0");
        const QString prefix = "g" + QString::number(size);
        times.push_back(time_ms([&] { strings.set_string_key_prefix(prefix, "renamed"); }));
      }
      std::printf("  %5d keys: %9.2f ms, %6.2f us per key\n", size, median(times),
                  median(times) * 1000 / size);
    }
  }

  std::vector<double> dialog_renames;
  for (int i = 0; i < runs; ++i) {
    DialogsModel dialogs(quest, "en");
    dialog_renames.push_back(time_ms([&] { dialogs.set_dialog_id_prefix("d", "renamed"); }));
  }
  print("prefix rename of all 5,000 dialogs, no view", dialog_renames);
  return 0;
}
