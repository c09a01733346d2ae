#pragma once

#include <QString>

namespace VelmoraEditor {

class Quest;

/**
 * \brief Previewing the quest's sounds and musics through the engine's sound system.
 *
 * The sound system starts on the first play or stop and runs until the
 * application quits. The music being previewed is the quest's current music
 * id, so that whoever shows it follows Quest::current_music_changed.
 * What cannot be played (unknown id, a format the engine cannot decode, no
 * audio device) is logged and stays silent.
 */
namespace Audio {

void play_sound(const Quest& quest, const QString& sound_id);
void play_music(Quest& quest, const QString& music_id);
void stop_music(Quest& quest);
QString get_current_music_id(const Quest& quest);
/** Whether the quest has a current music (its record only, not the engine). */
bool is_playing_music(const Quest& quest);
bool is_playing_music(const Quest& quest, const QString& music_id);

}  // namespace Audio
}  // namespace VelmoraEditor
