/*
 * Sets the application identity, then runs either a quest or the editor, as is_run_mode decides
 * from the arguments.
 */
#include "core/app_info.h"
#include "shell/editor_mode.h"
#include "shell/run_mode.h"

int main(int argc, char** argv) {
  VelmoraEditor::AppInfo::set_application_identity();
  if (VelmoraEditor::is_run_mode(argc, argv)) {
    return VelmoraEditor::run_quest(argc, argv);
  }
  return VelmoraEditor::run_editor(argc, argv);
}
