#pragma once

#include <string>

namespace Velmora {

/**
 * \brief The music of the sound system: one at a time.
 *
 * A music id names the file "musics/<id>" of the open quest with the first of
 * the extensions ".ogg", ".it", ".xm", ".mod", ".spc" that exists. Ogg Vorbis
 * and WAV files are decoded by libsndfile, tracker modules (.it, .xm, .mod) by
 * libopenmpt. A format that cannot be played (.spc) is logged and stays silent.
 */
namespace MusicSystem {

/** Whether the open quest has a music file of that id. */
bool exists(const std::string& music_id);
/** The music's file name relative to the data folder, empty when there is none. */
std::string find_music_file(const std::string& music_id);

/**
 * \brief Plays a music, replacing the current one.
 * \return false (logged, silent) when there is no audio device, no such music,
 * or its format cannot be played.
 */
bool play(const std::string& music_id, bool loop);
void stop_playing();
/** Whether a music is playing (it has not ended and was not stopped). */
bool is_playing();
/** The id of the music playing, empty when none. */
std::string get_current_music_id();

}  // namespace MusicSystem
}  // namespace Velmora
