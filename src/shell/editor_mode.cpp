#include "shell/editor_mode.h"

#include <QApplication>
#include <QMessageBox>

namespace VelmoraEditor {

int run_editor(int argc, char** argv) {
  QApplication application(argc, argv);
  QMessageBox::information(nullptr, QApplication::applicationDisplayName(),
                           QApplication::tr("The editor's main window is not built yet.\n"
                                            "Run a quest with: velmora-editor -run -lua-console=yes <quest>"));
  return 0;
}

}  // namespace VelmoraEditor
