/*
 * Plays previews of a quest's sounds and musics through the engine's sound system, which
 * initialize() starts once, on the first call. Each play opens the quest's files in the engine,
 * plays, and closes them again on every path, so no quest stays open between calls. Loaded sound
 * buffers are cached across calls in one shared State, keyed by quest root path and sound id. The
 * current music is recorded on the Quest, and the engine is not asked about it.
 */
#include "core/audio.h"
#include "core/quest.h"

#include <velmora/arguments.h>
#include <velmora/music_system.h>
#include <velmora/quest_files.h>
#include <velmora/sound.h>
#include <velmora/sound_buffer.h>

#include <QCoreApplication>
#include <QDebug>
#include <QTimer>

#include <map>
#include <utility>

namespace VelmoraEditor {
namespace Audio {

namespace {

// How often, in milliseconds, the timer calls Velmora::Sound::update.
constexpr int update_interval_ms = 10;

struct State {
  bool initialized = false;
  // By quest root path and sound id: two quests may have sounds of the same id.
  std::map<std::pair<QString, QString>, Velmora::SoundBufferPtr> sound_buffers;
};

// Function-local static: built on first use and shared by every call.
State& state() {
  static State state;
  return state;
}

// Needs a QCoreApplication: the quit hook and the update timer hang on it, and the timer, as its
// child, lives as long as it does.
void initialize() {
  State& s = state();
  if (s.initialized) {
    return;
  }
  // Without an audio device the engine stays silent: its answer changes nothing here.
  Velmora::Sound::initialize(Velmora::Arguments());
  s.initialized = true;

  QCoreApplication* application = QCoreApplication::instance();
  QObject::connect(application, &QCoreApplication::aboutToQuit, application, [] { Velmora::Sound::quit(); });
  auto* timer = new QTimer(application);
  QObject::connect(timer, &QTimer::timeout, application, [] { Velmora::Sound::update(); });
  timer->setSingleShot(false);
  timer->start(update_interval_ms);
}

bool open_quest_files(const Quest& quest) {
  // Argument 0 is the program's path; value(0) gives an empty string when there are no arguments.
  const QString program_path = QCoreApplication::arguments().value(0);
  return Velmora::QuestFiles::open_quest(program_path.toStdString(), quest.get_root_path().toStdString());
}

}  // namespace

void play_sound(const Quest& quest, const QString& sound_id) {
  initialize();
  if (!open_quest_files(quest)) {
    qWarning() << "Failed to open quest" << quest.get_root_path();
    return;
  }

  const std::string id = sound_id.toStdString();
  if (!Velmora::Sound::exists(id)) {
    qWarning() << "Cannot open sound file" << sound_id;
    Velmora::QuestFiles::close_quest();
    return;
  }

  std::map<std::pair<QString, QString>, Velmora::SoundBufferPtr>& buffers = state().sound_buffers;
  const std::pair<QString, QString> key(quest.get_root_path(), sound_id);
  Velmora::SoundBufferPtr buffer;
  // A cached buffer is reused; a new one is kept in the cache only after load() succeeds.
  const auto it = buffers.find(key);
  if (it != buffers.end()) {
    buffer = it->second;
  } else {
    buffer = std::make_shared<Velmora::SoundBuffer>(id);
    // A file that failed to load is tried again next time, once it may be fixed.
    if (buffer->load()) {
      buffers[key] = buffer;
    }
  }

  // The engine keeps a started sound until its end.
  Velmora::Sound::create(buffer)->start();
  Velmora::QuestFiles::close_quest();
}

void play_music(Quest& quest, const QString& music_id) {
  initialize();
  if (!open_quest_files(quest)) {
    qWarning() << "Failed to open quest" << quest.get_root_path();
    return;
  }

  const std::string id = music_id.toStdString();
  if (!Velmora::MusicSystem::exists(id)) {
    qWarning() << "Cannot open music file" << music_id;
    Velmora::QuestFiles::close_quest();
    return;
  }

  // The quest's record changes only once the music was found and started.
  Velmora::MusicSystem::play(id, true);
  Velmora::QuestFiles::close_quest();
  quest.set_current_music_id(music_id);
}

void stop_music(Quest& quest) {
  initialize();
  Velmora::MusicSystem::stop_playing();
  // The record is cleared even when nothing was playing.
  quest.set_current_music_id(QString());
}

QString get_current_music_id(const Quest& quest) {
  return quest.get_current_music_id();
}

bool is_playing_music(const Quest& quest) {
  return !quest.get_current_music_id().isEmpty();
}

bool is_playing_music(const Quest& quest, const QString& music_id) {
  return quest.get_current_music_id() == music_id;
}

}  // namespace Audio
}  // namespace VelmoraEditor
