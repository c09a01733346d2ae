// Previewing sounds and musics of a quest, under SDL's dummy audio driver.
#include "core/audio.h"
#include "core/quest.h"
#include "audio_fixture.h"
#include "quest_fixture.h"

#include <velmora/music_system.h>
#include <velmora/sound.h>

#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTimer>

#include <cmath>

using namespace VelmoraEditor;
using AudioFixture::write_ogg;

namespace {

// One entry per playing sound, the file name of its buffer, so count() tells how many playings use
// a given file.
QStringList playing_sound_files() {
  QStringList files;
  for (const Velmora::SoundPtr& sound : Velmora::Sound::get_playing_sounds()) {
    files << QString::fromStdString(sound->get_buffer()->get_file_name());
  }
  return files;
}

// Found by its traits, not by name: a direct child of the application with a 10 ms interval,
// active and repeating. Returns the first match, or null when there is none.
QTimer* find_update_timer() {
  const QList<QTimer*> timers = QCoreApplication::instance()->findChildren<QTimer*>(QString(), Qt::FindDirectChildrenOnly);
  for (QTimer* timer : timers) {
    if (timer->interval() == 10 && timer->isActive() && !timer->isSingleShot()) {
      return timer;
    }
  }
  return nullptr;
}

}  // namespace

// QtTest runs these slots in declaration order, and all of them share the process-wide sound
// system: first_stop_starts_the_sound_system must stay first, since it expects that system not yet
// initialized.
class TestAudio : public QObject {
  Q_OBJECT

private slots:
  void initTestCase();
  void first_stop_starts_the_sound_system();
  void music_state_follows_play_and_stop();
  void unknown_music_changes_nothing();
  void music_the_engine_cannot_decode_stays_silent();
  void sound_buffers_are_cached_per_quest();
  void quest_that_cannot_be_opened_is_logged();

private:
  QTemporaryDir dir;
  // Canonical paths, so they compare equal to the file names the engine reports for its sound
  // buffers.
  QString first_root;
  QString second_root;
};

void TestAudio::initTestCase() {
  // Set by the test harness; also when the program is run by hand.
  qputenv("SDL_AUDIODRIVER", "dummy");
  QVERIFY(dir.isValid());
  first_root = QuestFixture::make_quest(dir.filePath("first"));
  second_root = QuestFixture::make_quest(dir.filePath("second"));
  write_ogg(first_root + "/data/sounds/beep.ogg", 0.5);
  write_ogg(first_root + "/data/sounds/other.ogg", 0.5);
  write_ogg(second_root + "/data/sounds/beep.ogg", 0.5);
  write_ogg(first_root + "/data/musics/theme.ogg", 0.5);
  // Only a short line of text: the music file exists, which get_music_path needs, but MusicSystem
  // does not play it.
  TestSupport::write_file(first_root + "/data/musics/chip.spc", "SNES-SPC700 Sound File Data v0.30");
}

void TestAudio::first_stop_starts_the_sound_system() {
  QVERIFY(!Velmora::Sound::is_initialized());
  QVERIFY(find_update_timer() == nullptr);

  Quest quest(first_root);
  quest.set_current_music_id("theme");
  // The spy starts after set_current_music_id, so only the change made by stop_music is counted.
  QSignalSpy spy(&quest, &Quest::current_music_changed);
  Audio::stop_music(quest);

  QVERIFY(Velmora::Sound::is_initialized());
  QVERIFY(Velmora::Sound::is_audio_enabled());
  QVERIFY(find_update_timer() != nullptr);
  QVERIFY(!Audio::is_playing_music(quest));
  QCOMPARE(spy.count(), 1);
  QCOMPARE(spy.at(0).at(0).toString(), QString());
}

void TestAudio::music_state_follows_play_and_stop() {
  Quest quest(first_root);
  QSignalSpy spy(&quest, &Quest::current_music_changed);

  Audio::play_music(quest, "theme");
  QCOMPARE(Audio::get_current_music_id(quest), QString("theme"));
  QVERIFY(Audio::is_playing_music(quest));
  QVERIFY(Audio::is_playing_music(quest, "theme"));
  QVERIFY(!Audio::is_playing_music(quest, "other"));
  QVERIFY(Velmora::MusicSystem::is_playing());
  QCOMPARE(QString::fromStdString(Velmora::MusicSystem::get_current_music_id()), QString("theme"));
  QCOMPARE(spy.count(), 1);

  // The update timer feeds the device: a looping music goes on.
  QTest::qWait(700);
  QVERIFY(Velmora::MusicSystem::is_playing());

  Audio::play_music(quest, "theme");  // The same again: no new signal.
  QCOMPARE(spy.count(), 1);

  Audio::stop_music(quest);
  QVERIFY(!Audio::is_playing_music(quest));
  QVERIFY(!Audio::is_playing_music(quest, "theme"));
  QVERIFY(!Velmora::MusicSystem::is_playing());
  QCOMPARE(spy.count(), 2);
  QCOMPARE(spy.at(1).at(0).toString(), QString());
}

void TestAudio::unknown_music_changes_nothing() {
  Quest quest(first_root);
  Audio::play_music(quest, "theme");
  QSignalSpy spy(&quest, &Quest::current_music_changed);

  // ignoreMessage also makes the test fail when this warning is not emitted.
  QTest::ignoreMessage(QtWarningMsg, QRegularExpression("^Cannot open music file \"missing\"$"));
  Audio::play_music(quest, "missing");
  QCOMPARE(Audio::get_current_music_id(quest), QString("theme"));
  QVERIFY(Audio::is_playing_music(quest, "theme"));
  QCOMPARE(spy.count(), 0);

  // The quest files were closed again and a known sound still plays.
  Audio::play_sound(quest, "beep");
  QCOMPARE(playing_sound_files().count(first_root + "/data/sounds/beep.ogg"), 1);
  Audio::stop_music(quest);
}

void TestAudio::music_the_engine_cannot_decode_stays_silent() {
  Quest quest(first_root);
  QCOMPARE(quest.get_music_path("chip"), first_root + "/data/musics/chip.spc");

  // The file exists: it becomes the current music, silently.
  Audio::play_music(quest, "chip");
  QVERIFY(Audio::is_playing_music(quest, "chip"));
  QVERIFY(!Velmora::MusicSystem::is_playing());
  // Lets the 10 ms update timer run several times while the undecodable music is current.
  QTest::qWait(50);
  Audio::stop_music(quest);
  QVERIFY(!Audio::is_playing_music(quest));
}

void TestAudio::sound_buffers_are_cached_per_quest() {
  // Waits up to 3 s for sounds of earlier tests to end, so the vector and counts below see only
  // this test's sounds.
  QTRY_VERIFY_WITH_TIMEOUT(Velmora::Sound::get_playing_sounds().empty(), 3000);

  Quest first(first_root);
  Audio::play_sound(first, "beep");
  Audio::play_sound(first, "beep");
  const std::vector<Velmora::SoundPtr> sounds = Velmora::Sound::get_playing_sounds();
  QCOMPARE(sounds.size(), size_t(2));
  // Loaded once: both playings share one buffer.
  QVERIFY(sounds[0]->get_buffer() == sounds[1]->get_buffer());

  // Another quest with a sound of the same id plays its own sound.
  Quest second(second_root);
  Audio::play_sound(second, "beep");
  QCOMPARE(playing_sound_files().count(second_root + "/data/sounds/beep.ogg"), 1);

  // Opening another quest in the same object does not bring back the first one's sound.
  Quest reopened(first_root);
  Audio::play_sound(reopened, "beep");
  reopened.set_root_path(second_root);
  Audio::play_sound(reopened, "beep");
  // Two: the one played by second and the one played after set_root_path; the reopened object's
  // first play used first_root's file.
  QCOMPARE(playing_sound_files().count(second_root + "/data/sounds/beep.ogg"), 2);

  // A sound whose file is gone is not played, even when it was loaded before.
  QVERIFY(QFile::remove(first_root + "/data/sounds/beep.ogg"));
  QTest::ignoreMessage(QtWarningMsg, QRegularExpression("^Cannot open sound file \"beep\"$"));
  Audio::play_sound(first, "beep");
  // Restores the file so the fixture quest is whole again.
  write_ogg(first_root + "/data/sounds/beep.ogg", 0.5);

  QTRY_VERIFY_WITH_TIMEOUT(Velmora::Sound::get_playing_sounds().empty(), 3000);
}

void TestAudio::quest_that_cannot_be_opened_is_logged() {
  Quest quest;
  // A folder that was never created, so the quest cannot be opened.
  quest.set_root_path(dir.filePath("no_quest_here"));
  QTest::ignoreMessage(QtWarningMsg, QRegularExpression("^Failed to open quest \".*no_quest_here\"$"));
  Audio::play_sound(quest, "beep");
  QTest::ignoreMessage(QtWarningMsg, QRegularExpression("^Failed to open quest \".*no_quest_here\"$"));
  Audio::play_music(quest, "theme");
  // A quest that failed to open leaves no music playing.
  QVERIFY(!Audio::is_playing_music(quest));
}

VELMORA_TEST_MAIN_CORE(TestAudio)
#include "test_audio.moc"
