#pragma once

namespace VelmoraEditor {

/** Whether the command line asks for the run mode ("-run" as first argument, exactly). */
bool is_run_mode(int argc, char** argv);

/**
 * \brief Runs a quest in the engine's main loop, without any object of the editor.
 *
 * The whole command line goes to the engine; "-map=<id>" starts a game on that map.
 * \return The process exit code.
 */
int run_quest(int argc, char** argv);

}  // namespace VelmoraEditor
