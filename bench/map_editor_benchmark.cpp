// Working in the map editor tab on a big map: the time from creating the tab
// until its map view has painted once, then select all, a move of the whole
// selection by 8 pixels (one undo command) and the undo of that move, each
// until the view has painted again.
//
// Every figure is also given as a ratio to the floor measured in the same
// run just before it: LuaJIT merely running the map's file with entry
// functions that do nothing. Times on the clock and processor times of the
// main thread are both given; the clock includes the X server's share and
// whatever else the machine runs meanwhile.
//
// Usage (the quest comes from velmora_bench_map_render --generate QUEST_DIR;
// run it under xvfb-run -a with QT_QPA_PLATFORM=xcb for a real X window):
//   velmora_bench_map_editor QUEST_DIR [MAP_ID] [runs]
#include "bench_tools.h"
#include "lua_floor.h"

#include "core/quest.h"
#include "map/map_model.h"
#include "map_editor/map_editor.h"
#include "map_editor/map_view.h"

#include <velmora/map_data.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QFile>
#include <QPoint>
#include <QUndoStack>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

using BenchTools::median;
using BenchTools::peak_resident_memory;
using BenchTools::Timing;

namespace {

/** Notes the paint events of a widget. */
class PaintWatcher : public QObject {
public:
  bool painted = false;

  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::Paint) {
      painted = true;
    }
    return QObject::eventFilter(watched, event);
  }
};

/** Handles events until the widget has painted; false after 60 s without a paint. */
bool wait_for_paint(const PaintWatcher& watcher) {
  QElapsedTimer timer;
  timer.start();
  while (!watcher.painted) {
    QApplication::processEvents(QEventLoop::AllEvents, 5);
    if (timer.elapsed() > 60000) {
      return false;
    }
  }
  return true;
}

[[noreturn]] void fail(const char* message) {
  std::fprintf(stderr, "%s\n", message);
  std::exit(1);
}

/** Runs a step, then the events it caused until the view has painted again. */
Timing time_step(PaintWatcher& watcher, const std::function<void()>& step) {
  return BenchTools::timing([&]() {
    watcher.painted = false;
    step();
    if (!wait_for_paint(watcher)) {
      fail("The map view did not paint");
    }
  });
}

/** The figures of one operation over the runs, and their ratios to the floor of each run. */
struct Figures {
  std::vector<double> wall, cpu, wall_ratio, cpu_ratio;

  void add(const Timing& timing, const Timing& floor) {
    wall.push_back(timing.wall_ms);
    cpu.push_back(timing.cpu_ms);
    wall_ratio.push_back(timing.wall_ms / floor.wall_ms);
    cpu_ratio.push_back(timing.cpu_ms / floor.cpu_ms);
  }

  void print(const char* name) const {
    const auto [wall_min, wall_max] = std::minmax_element(wall_ratio.begin(), wall_ratio.end());
    const auto [cpu_min, cpu_max] = std::minmax_element(cpu_ratio.begin(), cpu_ratio.end());
    std::printf("  %-36s %8.1f ms, %8.1f ms processor; ratio %.2f (%.2f to %.2f), processor %.2f (%.2f to %.2f)\n",
                name, median(wall), median(cpu), median(wall_ratio), *wall_min, *wall_max, median(cpu_ratio),
                *cpu_min, *cpu_max);
  }
};

}  // namespace

int main(int argc, char** argv) {
  std::setvbuf(stdout, nullptr, _IOLBF, 0);
  if (argc < 2) {
    std::fprintf(stderr, "Usage: %s QUEST_DIR [MAP_ID] [runs]\n", argv[0]);
    return 2;
  }
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
  }
  QApplication application(argc, argv);
  const QString root = QString::fromLocal8Bit(argv[1]);
  const QString map_id = argc > 2 ? QString::fromLocal8Bit(argv[2]) : QString("big");
  const int runs = argc > 3 ? std::max(1, std::atoi(argv[3])) : 5;

  VelmoraEditor::Quest quest(root);
  const QString path = quest.get_map_data_file_path(map_id);
  const std::string file_name = QFile::encodeName(path).toStdString();
  const auto floor_run = [&file_name]() { LuaFloor::run_map_file_or_exit(file_name); };

  // Once untimed, so that every run finds the file, the libraries and the
  // widgets' resources warm.
  floor_run();
  {
    PaintWatcher watcher;
    VelmoraEditor::MapEditor editor(quest, path);
    editor.get_map_view().viewport()->installEventFilter(&watcher);
    editor.resize(1600, 1000);
    editor.show();
    wait_for_paint(watcher);
  }
  QApplication::processEvents();

  const auto import_run = [&file_name]() {
    Velmora::MapData data;
    if (!data.import_from_file(file_name)) {
      fail("The engine cannot import the map");
    }
  };

  Figures floor_figures, import, load, open, open_share, construction, select_all, move, undo, remove, remove_undo,
      layer, layer_undo;
  int num_entities = 0;
  for (int run = 0; run < runs; ++run) {
    const Timing floor = BenchTools::timing(floor_run);
    floor_figures.add(floor, floor);
    const Timing import_timing = BenchTools::timing(import_run);
    import.add(import_timing, floor);
    load.add(BenchTools::timing([&]() { VelmoraEditor::MapModel model(quest, map_id); }), floor);

    PaintWatcher watcher;
    std::unique_ptr<VelmoraEditor::MapEditor> editor;
    VelmoraEditor::MapView* view = nullptr;
    Timing construction_timing{};
    const Timing open_timing = BenchTools::timing([&]() {
               construction_timing = BenchTools::timing(
                   [&]() { editor = std::make_unique<VelmoraEditor::MapEditor>(quest, path); });
               view = &editor->get_map_view();
               view->viewport()->installEventFilter(&watcher);
               editor->resize(1600, 1000);
               editor->show();
               if (!wait_for_paint(watcher)) {
                 fail("The map view did not paint");
               }
             });
    open.add(open_timing, floor);
    construction.add(construction_timing, floor);
    // What the editor adds to the engine's import of the file.
    open_share.add({ open_timing.wall_ms - import_timing.wall_ms, open_timing.cpu_ms - import_timing.cpu_ms }, floor);
    num_entities = view->get_map()->get_num_entities();

    select_all.add(time_step(watcher, [&]() { editor->select_all(); }), floor);
    const VelmoraEditor::EntityIndexes selection = view->get_selected_entities();
    if (selection.size() != num_entities) {
      fail("Select all did not select every entity");
    }

    const VelmoraEditor::EntityIndex first = selection.first();
    const QPoint first_xy = view->get_map()->get_entity(first).get_xy();
    QUndoStack& undo_stack = editor->get_undo_stack();
    const int commands_before = undo_stack.count();
    move.add(time_step(watcher, [&]() { emit view->move_entities_requested(selection, QPoint(8, 0), false); }),
             floor);
    if (undo_stack.count() != commands_before + 1 ||
        view->get_map()->get_entity(first).get_xy() != first_xy + QPoint(8, 0)) {
      fail("The move is not one command of 8 pixels");
    }

    undo.add(time_step(watcher, [&]() { undo_stack.undo(); }), floor);
    if (view->get_map()->get_entity(first).get_xy() != first_xy) {
      fail("Undo did not move the entities back");
    }
    // Beyond the figures: 10,000 entities spread over the map (every
    // sixth of each layer) removed, then put back; moved one layer up, then back.
    VelmoraEditor::EntityIndexes spread;
    for (int layer = view->get_map()->get_min_layer(); layer <= view->get_map()->get_max_layer(); ++layer) {
      for (int i = 0; i < view->get_map()->get_num_entities(layer) && spread.size() < 10000; i += 6) {
        spread.append(VelmoraEditor::EntityIndex(layer, i));
      }
    }
    remove.add(time_step(watcher, [&]() { emit view->remove_entities_requested(spread); }), floor);
    remove_undo.add(time_step(watcher, [&]() { undo_stack.undo(); }), floor);
    layer.add(time_step(watcher, [&]() { emit view->increase_entities_layer_requested(spread); }), floor);
    layer_undo.add(time_step(watcher, [&]() { undo_stack.undo(); }), floor);
    if (view->get_map()->get_num_entities() != num_entities) {
      fail("The removed entities did not come back");
    }
    editor.reset();
    QApplication::processEvents();
  }

  std::printf("Map \"%s\": %d entities; medians of %d runs, ratios to the floor of the same run "
              "(median, then lowest to highest):\n",
              qPrintable(map_id), num_entities, runs);
  floor_figures.print("floor: LuaJIT running the file");
  import.print("the engine's import alone");
  load.print("map model load alone");
  open.print("open the tab until the first paint");
  open_share.print("  the same minus the engine's import");
  construction.print("  of which the tab's construction");
  select_all.print("select all, until painted");
  move.print("move everything by 8 px, until painted");
  undo.print("undo the move, until painted");
  remove.print("remove 10,000 spread entities");
  remove_undo.print("undo the removal");
  layer.print("10,000 spread entities a layer up");
  layer_undo.print("undo the change of layer");
  std::printf("  peak resident memory: %.1f MB\n", peak_resident_memory() / (1024.0 * 1024.0));
  return 0;
}
