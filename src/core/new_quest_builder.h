#pragma once

#include <QString>

namespace VelmoraEditor {

/** Fills the folder of a new quest so that it can be opened. */
namespace NewQuestBuilder {

/** The choices of the new-quest wizard. */
struct NewQuestConfig {
  /** 0: a copy of the initial quest of the installed assets; 1: an empty quest. */
  int contents_mode = 0;
  /** Absolute path of the quest's root folder (the one that will hold "data"). */
  QString quest_path;
  QString title;
};

/**
 * \brief Creates the files of a new quest: its data folder, properties and
 * resource list, and one folder per resource type.
 *
 * The properties get a fresh write directory and the configuration's title.
 * Nothing is rolled back after a failure.
 * \throws EditorException on failure.
 */
void create_initial_quest_files(const NewQuestConfig& config);

}  // namespace NewQuestBuilder
}  // namespace VelmoraEditor
