#pragma once

#include <string>

namespace Velmora {

/**
 * \brief The engine's access to the files of one open quest.
 *
 * Data files are named relative to the quest's data folder ("sounds/door.ogg").
 * One quest is open at a time.
 */
namespace QuestFiles {

/**
 * \brief Opens the quest whose root folder is given (the folder holding "data").
 * \param program_name The program's path (argv[0]); kept for messages.
 * \return false when the quest has no data folder; the previous quest is closed either way.
 */
bool open_quest(const std::string& program_name, const std::string& quest_path);
void close_quest();
bool is_quest_open();

/** The root folder of the open quest, empty when none is open. */
const std::string& get_quest_path();
/** The absolute path of a data file of the open quest, empty when none is open. */
std::string get_data_file_path(const std::string& file_name);
/** Whether a regular file of that name exists in the open quest. */
bool data_file_exists(const std::string& file_name);

}  // namespace QuestFiles
}  // namespace Velmora
