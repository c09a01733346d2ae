// The engine's sound system: decoding sound and music files and playing them
// under SDL's dummy audio driver (set for every test).
#include "support/test_support.h"

#include <velmora/arguments.h>
#include <velmora/music_system.h>
#include <velmora/quest_files.h>
#include <velmora/sound.h>
#include <velmora/sound_buffer.h>

#include <sndfile.h>

#include <QElapsedTimer>
#include <QTemporaryDir>

#include <cmath>

using namespace Velmora;

namespace {

/** Writes a sine tone with libsndfile; format is e.g. SF_FORMAT_WAV | SF_FORMAT_PCM_16. */
void write_tone(const QString& path, int format, int rate, int channels, double seconds) {
  // Creates the folders on the way: the quest's data/sounds and data/musics folders exist only
  // through this call, and sf_open writes a file but makes no folder.
  QDir().mkpath(QFileInfo(path).path());
  SF_INFO info = {};
  info.samplerate = rate;
  info.channels = channels;
  info.format = format;
  // sf_open returns null when it cannot create a file with this rate, channel count and format,
  // and sf_strerror(nullptr) then tells why.
  SNDFILE* file = sf_open(path.toLocal8Bit().constData(), SFM_WRITE, &info);
  // On failure QVERIFY2 records it and returns from this helper, not from the calling test.
  QVERIFY2(file != nullptr, sf_strerror(nullptr));
  // The frame count is truncated: 22050 * 0.25 = 5512.5 gives 5512, and 44100 * 0.25 gives 11025,
  // the counts the decode test expects.
  const int frames = static_cast<int>(rate * seconds);
  std::vector<float> samples(static_cast<size_t>(frames * channels));
  // Frames are interleaved: sample c of frame i sits at i * channels + c. Every channel gets the
  // same 440 Hz value at half amplitude, which the peak checks between 0.4 and 0.6 rely on.
  for (int i = 0; i < frames; ++i) {
    for (int c = 0; c < channels; ++c) {
      samples[static_cast<size_t>(i * channels + c)] =
          0.5f * static_cast<float>(std::sin(2.0 * M_PI * 440.0 * i / rate));
    }
  }
  // sf_writef_float counts frames, not samples, so the result is compared with the frame count.
  QCOMPARE(sf_writef_float(file, samples.data(), frames), static_cast<sf_count_t>(frames));
  sf_close(file);
}

/** A ProTracker module: one square-wave sample played by one note. */
QByteArray make_module() {
  // The file is built in order: a 20-byte title starting with "tune", 31 sample headers of 30
  // bytes each, the song length, the order table, the "M.K." tag, one pattern, and the sample
  // bytes.
  QByteArray data(20, '\0');
  data.replace(0, 4, "tune");
  // Sample lengths are counted in two-byte words, so 32 words are the 64 bytes appended at the
  // end.
  const int sample_words = 32;
  for (int i = 0; i < 31; ++i) {
    QByteArray sample(30, '\0');
    if (i == 0) {
      // The length goes high byte first, then low byte, at offsets 22 and 23 of the first header.
      sample[22] = static_cast<char>(sample_words >> 8);
      sample[23] = static_cast<char>(sample_words & 0xFF);
      sample[25] = 64;      // Volume.
      sample[29] = sample_words;  // Loop over the whole sample.
      // Together with byte 29 this gives a two-byte loop length of 32 words, with a zero high
      // byte.
      sample[28] = 0;
    }
    data += sample;
  }
  data += char(1);    // Song length.
  data += char(127);
  // The order table has 128 zero entries, so the single pattern is the one played.
  data += QByteArray(128, '\0');
  data += "M.K.";
  // One pattern holds 64 rows of 4 channels with 4 bytes per note. Only the first note is set and
  // the rest stay empty.
  QByteArray pattern(64 * 4 * 4, '\0');
  const int period = 428;
  // The period is split over the low nibble of byte 0 and all of byte 1. The sample number 1 goes
  // into the high nibble of byte 2.
  pattern[0] = static_cast<char>((period >> 8) & 0x0F);
  pattern[1] = static_cast<char>(period & 0xFF);
  pattern[2] = static_cast<char>(1 << 4);  // Sample 1.
  data += pattern;
  // These are 64 bytes: 32 at 100, then 32 at -100, one square-wave cycle that the header's loop
  // repeats.
  for (int i = 0; i < sample_words * 2; ++i) {
    data += static_cast<char>(i < sample_words ? 100 : -100);
  }
  return data;
}

/** Runs the sound system until the condition holds or 3 seconds passed. */
bool update_until(const std::function<bool()>& condition) {
  // The condition is checked before each update, so a condition that is already true returns at
  // once without calling Sound::update.
  QElapsedTimer timer;
  timer.start();
  while (!condition()) {
    // Gives up after 3000 ms and returns false. Most callers wrap this in QVERIFY, while the
    // looping-music check accepts a timeout.
    if (timer.elapsed() > 3000) {
      return false;
    }
    // Sound::update lets playing sounds and music advance, and the 10 ms sleep lets real time pass
    // between updates.
    Sound::update();
    QTest::qSleep(10);
  }
  return true;
}

}  // namespace

class TestSound : public QObject {
  Q_OBJECT

private slots:
  void initTestCase();
  void cleanupTestCase();
  void cleanup();

  void decodes_sound_files_data();
  void decodes_sound_files();
  void refuses_what_it_cannot_decode();
  void quest_files_find_data_files();
  void started_sound_plays_to_its_end();
  void music_plays_stops_and_loops();
  void music_formats_data();
  void music_formats();
  void silent_without_audio_device();

private:
  // Holds every generated quest file and is removed with the test object.
  QTemporaryDir dir;
  QString quest;
};

void TestSound::initTestCase() {
  QVERIFY(dir.isValid());
  quest = dir.filePath("quest");
  // The sound files are 0.25 s long, so the decode checks expect 250 ms. The music is 0.2 s, so
  // its end comes well inside the update_until limit.
  write_tone(quest + "/data/sounds/beep.wav", SF_FORMAT_WAV | SF_FORMAT_PCM_16, 22050, 1, 0.25);
  write_tone(quest + "/data/sounds/chime.ogg", SF_FORMAT_OGG | SF_FORMAT_VORBIS, 44100, 2, 0.25);
  write_tone(quest + "/data/musics/short.ogg", SF_FORMAT_OGG | SF_FORMAT_VORBIS, 44100, 2, 0.2);
  VelmoraEditor::TestSupport::write_file(quest + "/data/musics/tune.mod", make_module());
  // These three files carry only a format's opening bytes. They exist under their ids but cannot
  // be decoded.
  VelmoraEditor::TestSupport::write_file(quest + "/data/musics/snes.spc", QByteArray("SNES-SPC700 Sound File Data"));
  VelmoraEditor::TestSupport::write_file(quest + "/data/sounds/broken.ogg", QByteArray("OggS but not really"));
  VelmoraEditor::TestSupport::write_file(quest + "/data/musics/broken.it", QByteArray("IMPM nothing"));

  // Set by the test harness; also when the program is run by hand.
  qputenv("SDL_AUDIODRIVER", "dummy");
  // The driver variable is set before this call because the driver is chosen during
  // initialization. The quest is opened last.
  QVERIFY(Sound::initialize(Arguments()));
  QVERIFY(Sound::is_initialized());
  QVERIFY(Sound::is_audio_enabled());
  QVERIFY(QuestFiles::open_quest("test_sound", quest.toStdString()));
}

void TestSound::cleanupTestCase() {
  QuestFiles::close_quest();
  // Sound::quit leaves is_initialized false, the state silent_without_audio_device also starts
  // each loop pass from.
  Sound::quit();
  QVERIFY(!Sound::is_initialized());
}

void TestSound::cleanup() {
  // Runs after every test function so each one starts without music. Stopping when nothing plays
  // is allowed.
  MusicSystem::stop_playing();
}

void TestSound::decodes_sound_files_data() {
  QTest::addColumn<QString>("id");
  QTest::addColumn<int>("rate");
  QTest::addColumn<int>("frames");

  // The frame counts come from write_tone: 22050 * 0.25 truncated to 5512, and 44100 * 0.25 =
  // 11025.
  QTest::newRow("wav, mono 22050 Hz") << "beep" << 22050 << 5512;
  QTest::newRow("ogg, stereo 44100 Hz") << "chime" << 44100 << 11025;
}

void TestSound::decodes_sound_files() {
  QFETCH(QString, id);
  QFETCH(int, rate);
  QFETCH(int, frames);

  QVERIFY(Sound::exists(id.toStdString()));
  SoundBuffer buffer(id.toStdString());
  // Construction only names the sound; decoding waits for load().
  QVERIFY(!buffer.is_loaded());
  QVERIFY(buffer.load());
  QVERIFY(buffer.is_loaded());
  QCOMPARE(buffer.get_sample_rate(), rate);
  // The frame count is allowed 64 frames either way and the duration 5 ms around 250, rather than
  // exact matches.
  QVERIFY2(std::abs(buffer.get_num_frames() - frames) <= 64,
           qPrintable(QString::number(buffer.get_num_frames())));
  QVERIFY2(std::abs(buffer.get_duration() - 250) <= 5, qPrintable(QString::number(buffer.get_duration())));
  QVERIFY(QString::fromStdString(buffer.get_file_name()).startsWith(quest + "/data/sounds/" + id + "."));

  // The tone is there, on both channels (mono is played on both sides).
  double peak_left = 0.0;
  double peak_right = 0.0;
  const std::vector<float>& samples = buffer.get_samples();
  // Reads the samples as left/right pairs. The loop stops before an odd last sample.
  for (size_t i = 0; i + 1 < samples.size(); i += 2) {
    peak_left = std::max(peak_left, static_cast<double>(std::fabs(samples[i])));
    peak_right = std::max(peak_right, static_cast<double>(std::fabs(samples[i + 1])));
  }
  QVERIFY2(peak_left > 0.4 && peak_left < 0.6, qPrintable(QString::number(peak_left)));
  QVERIFY2(peak_right > 0.4 && peak_right < 0.6, qPrintable(QString::number(peak_right)));
}

void TestSound::refuses_what_it_cannot_decode() {
  // The id "broken" resolves to sounds/broken.ogg, which exists but holds no decodable audio.
  SoundBuffer broken("broken");
  QVERIFY(Sound::exists("broken"));
  QVERIFY(!broken.load());
  QVERIFY(!broken.is_loaded());
  // A failed load leaves the buffer with zero frames.
  QCOMPARE(broken.get_num_frames(), 0);
  // An empty buffer plays nothing.
  QVERIFY(!Sound::create(std::make_shared<SoundBuffer>("broken"))->start());

  // No file of any extension carries this id.
  SoundBuffer missing("missing");
  QVERIFY(!Sound::exists("missing"));
  QVERIFY(!missing.load());
}

void TestSound::quest_files_find_data_files() {
  QVERIFY(QuestFiles::is_quest_open());
  QVERIFY(QuestFiles::data_file_exists("sounds/beep.wav"));
  QVERIFY(!QuestFiles::data_file_exists("sounds"));  // A folder is no data file.
  QVERIFY(!Sound::exists(""));

  // Opening a folder without data closes the previous quest.
  QVERIFY(!QuestFiles::open_quest("test_sound", dir.filePath("nothing").toStdString()));
  QVERIFY(!QuestFiles::is_quest_open());
  QVERIFY(!Sound::exists("beep"));
  QVERIFY(!MusicSystem::exists("tune"));
  // Test functions run in declaration order, so the quest is reopened here for the tests after
  // this one.
  QVERIFY(QuestFiles::open_quest("test_sound", quest.toStdString()));
  QCOMPARE(QString::fromStdString(QuestFiles::get_quest_path()), quest);
}

void TestSound::started_sound_plays_to_its_end() {
  auto buffer = std::make_shared<SoundBuffer>("beep");
  QVERIFY(buffer->load());
  std::weak_ptr<Sound> weak_sound;
  {
    // The only owning pointer in the test leaves scope at the end of this block.
    const SoundPtr sound = Sound::create(buffer);
    QVERIFY(sound->start());
    QVERIFY(sound->is_playing());
    weak_sound = sound;
  }
  // The system keeps a started sound to its end.
  QVERIFY(!weak_sound.expired());
  // The playing list holds the very buffer object passed in; the shared pointers compare equal.
  QCOMPARE(Sound::get_playing_sounds().size(), size_t(1));
  QVERIFY(Sound::get_playing_sounds().front()->get_buffer() == buffer);

  QElapsedTimer timer;
  timer.start();
  // Waits until the system drops the finished sound, which also releases the last strong reference
  // checked below.
  QVERIFY(update_until([] { return Sound::get_playing_sounds().empty(); }));
  // 250 ms of sound, mixed at most 100 ms ahead of the device.
  QVERIFY2(timer.elapsed() >= 100, qPrintable(QString::number(timer.elapsed())));
  QVERIFY(weak_sound.expired());

  // Stopping one of two playings of a buffer leaves the other.
  const SoundPtr first = Sound::create(buffer);
  const SoundPtr second = Sound::create(buffer);
  QVERIFY(first->start());
  QVERIFY(second->start());
  first->stop();
  QVERIFY(!first->is_playing());
  QCOMPARE(Sound::get_playing_sounds().size(), size_t(1));
  QVERIFY(update_until([&second] { return !second->is_playing(); }));
}

void TestSound::music_plays_stops_and_loops() {
  QVERIFY(MusicSystem::exists("short"));
  // The id maps to a path relative to the data folder, extension included.
  QCOMPARE(QString::fromStdString(MusicSystem::find_music_file("short")), QString("musics/short.ogg"));

  // Without looping, 200 ms of music ends.
  QVERIFY(MusicSystem::play("short", false));
  QVERIFY(MusicSystem::is_playing());
  QCOMPARE(QString::fromStdString(MusicSystem::get_current_music_id()), QString("short"));
  // A music that ends on its own clears the current id, just as stopping does.
  QVERIFY(update_until([] { return !MusicSystem::is_playing(); }));
  QVERIFY(MusicSystem::get_current_music_id().empty());

  // Looping, it is still playing well after its length.
  QVERIFY(MusicSystem::play("short", true));
  QElapsedTimer timer;
  timer.start();
  // The wait ends once 700 ms pass, more than three times the 200 ms length. If the music stopped
  // earlier, update_until returns true before 700 ms and the check fails.
  QVERIFY(!update_until([&timer] { return timer.elapsed() > 700 || !MusicSystem::is_playing(); }) ||
          timer.elapsed() > 700);
  QVERIFY(MusicSystem::is_playing());

  // Playing another replaces it; stopping ends it.
  QVERIFY(MusicSystem::play("tune", true));
  QCOMPARE(QString::fromStdString(MusicSystem::get_current_music_id()), QString("tune"));
  MusicSystem::stop_playing();
  QVERIFY(!MusicSystem::is_playing());
  QVERIFY(MusicSystem::get_current_music_id().empty());
  MusicSystem::stop_playing();  // Stopping nothing is fine.
}

void TestSound::music_formats_data() {
  QTest::addColumn<QString>("id");
  QTest::addColumn<bool>("exists");
  QTest::addColumn<bool>("plays");

  // "exists" only means a file is found under musics. "plays" also needs a decoder for the format.
  QTest::newRow("ogg") << "short" << true << true;
  QTest::newRow("mod module") << "tune" << true << true;
  QTest::newRow("spc: no decoder") << "snes" << true << false;
  QTest::newRow("broken module") << "broken" << true << false;
  QTest::newRow("missing") << "nothing" << false << false;
}

void TestSound::music_formats() {
  QFETCH(QString, id);
  QFETCH(bool, exists);
  QFETCH(bool, plays);

  // The mod starts first, so a refused play in a later row must leave nothing playing. is_playing
  // being false then shows the old music was stopped.
  QVERIFY(MusicSystem::play("tune", true));  // What played before is stopped either way.
  QCOMPARE(MusicSystem::exists(id.toStdString()), exists);
  QCOMPARE(MusicSystem::play(id.toStdString(), true), plays);
  QCOMPARE(MusicSystem::is_playing(), plays);
  // Twenty updates without sleeping. A playing music must still play afterwards, and a refused one
  // must not start later.
  for (int i = 0; i < 20; ++i) {
    Sound::update();
  }
  QCOMPARE(MusicSystem::is_playing(), plays);
}

void TestSound::silent_without_audio_device() {
  // Quits the dummy-driver setup first. Each loop pass then initializes, checks and quits again.
  Sound::quit();
  QVERIFY(!Sound::is_initialized());

  // The option that turns sound off, then a machine where no driver works.
  for (const bool no_audio_option : { true, false }) {
    // The driver variable is saved and put back right after initialize, so the final initialize
    // uses the dummy driver again.
    const QByteArray driver = qgetenv("SDL_AUDIODRIVER");
    char program[] = "test";
    char option[] = "-no-audio";
    char* argv[] = { program, option };
    if (!no_audio_option) {
      qputenv("SDL_AUDIODRIVER", "no_such_driver");
    }
    // initialize returns whether audio is enabled. The system counts as initialized even when
    // audio is not.
    const bool enabled = Sound::initialize(no_audio_option ? Arguments(2, argv) : Arguments());
    qputenv("SDL_AUDIODRIVER", driver);
    QVERIFY(!enabled);
    QVERIFY(Sound::is_initialized());
    QVERIFY(!Sound::is_audio_enabled());

    auto buffer = std::make_shared<SoundBuffer>("beep");
    QVERIFY(buffer->load());  // Decoding needs no device.
    // With audio disabled, a start fails and nothing enters the playing list. Playing music fails
    // the same way.
    QVERIFY(!Sound::create(buffer)->start());
    QVERIFY(Sound::get_playing_sounds().empty());
    QVERIFY(!MusicSystem::play("short", true));
    QVERIFY(!MusicSystem::is_playing());
    // update must also run with no device.
    Sound::update();
    Sound::quit();
  }

  // Restores an enabled dummy-driver system so that cleanup and cleanupTestCase can stop the music
  // and quit.
  QVERIFY(Sound::initialize(Arguments()));
  QVERIFY(Sound::is_audio_enabled());
}

VELMORA_TEST_MAIN_CORE(TestSound)
#include "test_sound.moc"
