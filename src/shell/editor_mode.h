#pragma once

namespace VelmoraEditor {

/** Starts the editor: application, style, main window; returns the event loop's result. */
int run_editor(int argc, char** argv);

}  // namespace VelmoraEditor
