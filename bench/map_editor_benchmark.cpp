// Working in the map editor tab on a big map: the time from creating the tab
// until its map view has painted once (beside the map model's load alone),
// then select all, a move of the whole selection by 8 pixels (one undo
// command) and the undo of that move, each with the repaint that follows it.
//
// Usage (the quest comes from velmora_bench_map_render --generate QUEST_DIR):
//   velmora_bench_map_editor QUEST_DIR [MAP_ID] [runs]
#include "bench_tools.h"

#include "core/quest.h"
#include "map/map_model.h"
#include "map_editor/map_editor.h"
#include "map_editor/map_view.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QPoint>
#include <QUndoStack>

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

using BenchTools::median;
using BenchTools::peak_resident_memory;
using BenchTools::time_ms;

namespace {

/** Notes the first paint event of a widget. */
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

/** Runs a step, then the events it caused (the repaint); the milliseconds both took. */
double time_step(const std::function<void()>& step) {
  return time_ms([&]() {
    step();
    QApplication::processEvents();
  });
}

[[noreturn]] void fail(const char* message) {
  std::fprintf(stderr, "%s\n", message);
  std::exit(1);
}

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
  const int runs = argc > 3 ? std::max(1, std::atoi(argv[3])) : 3;

  VelmoraEditor::Quest quest(root);
  const QString path = quest.get_map_data_file_path(map_id);
  // What opening costs at the least: loading the map into its model.
  std::vector<double> load_times;
  for (int run = 0; run < runs; ++run) {
    load_times.push_back(time_ms([&]() { VelmoraEditor::MapModel model(quest, map_id); }));
  }
  std::vector<double> open_times, select_times, move_times, undo_times;
  int num_entities = 0;
  for (int run = 0; run < runs; ++run) {
    PaintWatcher watcher;
    std::unique_ptr<VelmoraEditor::MapEditor> editor;
    VelmoraEditor::MapView* view = nullptr;
    open_times.push_back(time_ms([&]() {
      editor = std::make_unique<VelmoraEditor::MapEditor>(quest, path);
      view = editor->findChild<VelmoraEditor::MapView*>();
      if (view == nullptr) {
        fail("The map editor has no map view");
      }
      view->viewport()->installEventFilter(&watcher);
      editor->resize(1600, 1000);
      editor->show();
      if (!wait_for_paint(watcher)) {
        fail("The map view did not paint");
      }
    }));
    num_entities = view->get_map()->get_num_entities();

    select_times.push_back(time_step([&]() { editor->select_all(); }));
    const VelmoraEditor::EntityIndexes selection = view->get_selected_entities();
    if (selection.size() != num_entities) {
      fail("Select all did not select every entity");
    }

    const VelmoraEditor::EntityIndex first = selection.first();
    const QPoint first_xy = view->get_map()->get_entity(first).get_xy();
    QUndoStack& undo_stack = editor->get_undo_stack();
    const int commands_before = undo_stack.count();
    move_times.push_back(time_step([&]() { emit view->move_entities_requested(selection, QPoint(8, 0), false); }));
    if (undo_stack.count() != commands_before + 1 ||
        view->get_map()->get_entity(first).get_xy() != first_xy + QPoint(8, 0)) {
      fail("The move is not one command of 8 pixels");
    }

    undo_times.push_back(time_step([&]() { undo_stack.undo(); }));
    if (view->get_map()->get_entity(first).get_xy() != first_xy) {
      fail("Undo did not move the entities back");
    }
  }

  std::printf("Map \"%s\": %d entities, %d runs (median)\n", qPrintable(map_id), num_entities, runs);
  std::printf("  open the tab until the first paint: %.1f ms (%.2f times the map model's load alone, %.1f ms)\n",
              median(open_times), median(open_times) / median(load_times), median(load_times));
  std::printf("  select all:                         %.1f ms\n", median(select_times));
  std::printf("  move the selection by 8 px:         %.1f ms\n", median(move_times));
  std::printf("  undo the move:                      %.1f ms\n", median(undo_times));
  std::printf("  peak resident memory: %.1f MB\n", peak_resident_memory() / (1024.0 * 1024.0));
  return 0;
}
