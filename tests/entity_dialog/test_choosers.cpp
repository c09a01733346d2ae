// The music and sound choosers: which entries can be played, and the music
// button that follows the quest's current music, under SDL's dummy driver.
#include "core/audio.h"
#include "core/audio_fixture.h"
#include "core/quest.h"
#include "core/quest_fixture.h"
#include "entity_dialog/music_chooser.h"
#include "entity_dialog/sound_chooser.h"
#include "workspace/resource_selector.h"

#include <velmora/sound.h>

#include <QSignalSpy>
#include <QTemporaryDir>
#include <QToolButton>

using namespace VelmoraEditor;

namespace {

// Each chooser's play button is found as its first QToolButton child; the helpers and tests below
// read its enabled state and tooltip through this reference.
QToolButton& button_of(QWidget& chooser) {
  return *chooser.findChild<QToolButton*>();
}

/** What the user does: picks an entry of the selector. */
void activate(ResourceSelector& selector, const QString& id) {
  // Setting the id does not stand for a user's pick, so the signal a combo box raises on
  // activation is emitted by hand, carrying the text the selector now shows.
  selector.set_selected_id(id);
  emit selector.textActivated(selector.currentText());
}

// The button's play or stop look is read from its tooltip: "Stop music" while the selected music
// is the one the quest is playing.
bool shows_stop(QToolButton& button) {
  return button.toolTip() == "Stop music";
}

}  // namespace

class TestChoosers : public QObject {
  Q_OBJECT

private slots:
  void initTestCase();
  void init();
  void cleanup();

  void inert_without_quest();
  void music_button_by_selection_data();
  void music_button_by_selection();
  void music_button_follows_the_current_music();
  void activating_another_music_stops_the_preview();
  void sound_button_plays_at_each_click();

private:
  QTemporaryDir dir;
  QString root;
  std::unique_ptr<Quest> quest;
};

void TestChoosers::initTestCase() {
  // Set before any quest or sound is opened, so SDL plays into its dummy driver and the tests run
  // on machines without an audio device.
  qputenv("SDL_AUDIODRIVER", "dummy");
  QVERIFY(dir.isValid());
  // Three musics and two sounds are declared, but only village, cave and switch get an OGG file of
  // 0.25, so silent and lost are declared yet cannot be played.
  root = QuestFixture::make_quest(
      dir.filePath("quest"), QuestFixture::element("music", "village") + QuestFixture::element("music", "cave") +
                                 QuestFixture::element("music", "silent") + QuestFixture::element("sound", "switch") +
                                 QuestFixture::element("sound", "lost"));
  AudioFixture::write_ogg(root + "/data/musics/village.ogg", 0.25);
  AudioFixture::write_ogg(root + "/data/musics/cave.ogg", 0.25);
  AudioFixture::write_ogg(root + "/data/sounds/switch.ogg", 0.25);
}

void TestChoosers::init() {
  // Each test opens the quest folder anew, with no music playing.
  quest = std::make_unique<Quest>(root);
}

void TestChoosers::cleanup() {
  // Music is stopped while the quest still exists, since stop_music takes it; the next test then
  // starts with no current music.
  Audio::stop_music(*quest);
  quest.reset();
}

void TestChoosers::inert_without_quest() {
  // With no quest set, both buttons stay disabled, and clicks or direct slot calls must neither
  // emit activated nor start a music.
  MusicChooser music(nullptr);
  SoundChooser sound(nullptr);
  for (QWidget* chooser : { static_cast<QWidget*>(&music), static_cast<QWidget*>(&sound) }) {
    QToolButton& button = button_of(*chooser);
    QVERIFY(!button.isEnabled());
    button.click();
  }
  QSignalSpy activated(&music, &MusicChooser::activated);
  music.music_selector_activated("village");
  music.play_music_button_clicked();
  sound.play_sound_button_clicked();
  QCOMPARE(activated.size(), 0);
  // The quest from init() was never given to these choosers; its current music staying empty shows
  // nothing was played by any path.
  QVERIFY(quest->get_current_music_id().isEmpty());
}

// Only village is both declared and backed by a file; silent lacks a file, and none and same are
// special entries the test adds.
void TestChoosers::music_button_by_selection_data() {
  QTest::addColumn<QString>("id");
  QTest::addColumn<bool>("enabled");
  QTest::newRow("music with a file") << "village" << true;
  QTest::newRow("declared music without file") << "silent" << false;
  QTest::newRow("special entry for no music") << "none" << false;
  QTest::newRow("special entry for the same music") << "same" << false;
}

void TestChoosers::music_button_by_selection() {
  QFETCH(QString, id);
  QFETCH(bool, enabled);

  MusicChooser chooser(nullptr);
  chooser.set_quest(*quest);
  // The special values go at rows 0 and 1, ahead of the quest's musics; selecting one still
  // round-trips through get_selected_id.
  chooser.get_selector().add_special_value("none", "(No music)", 0);
  chooser.get_selector().add_special_value("same", "(Same as before)", 1);
  chooser.set_selected_id(id);
  QCOMPARE(chooser.get_selected_id(), id);
  QCOMPARE(button_of(chooser).isEnabled(), enabled);
}

void TestChoosers::music_button_follows_the_current_music() {
  MusicChooser chooser(nullptr);
  chooser.set_quest(*quest);
  chooser.set_selected_id("village");
  QToolButton& button = button_of(chooser);
  QVERIFY(button.isEnabled());
  QVERIFY(!shows_stop(button));

  // Play, then stop, with the button itself.
  button.click();
  QCOMPARE(quest->get_current_music_id(), QString("village"));
  QVERIFY(shows_stop(button));
  // A second click on the same button stops the music the first click started, and the play look
  // comes back.
  button.click();
  QVERIFY(quest->get_current_music_id().isEmpty());
  QVERIFY(!shows_stop(button));

  // Started and stopped elsewhere (another chooser, the quest tree).
  MusicChooser other(nullptr);
  other.set_quest(*quest);
  other.set_selected_id("village");
  button_of(other).click();
  // The first chooser follows a music started by another chooser, and stopping through Audio
  // directly clears its stop look as well.
  QVERIFY(shows_stop(button));
  Audio::stop_music(*quest);
  QVERIFY(!shows_stop(button));

  // Selecting the music that plays shows the stop look at once, without stopping it.
  Audio::play_music(*quest, "cave");
  // A music that plays but is not the selected one leaves the play look until the selection
  // matches it.
  QVERIFY(!shows_stop(button));
  chooser.set_selected_id("cave");
  QVERIFY(shows_stop(button));
  QCOMPARE(quest->get_current_music_id(), QString("cave"));
}

void TestChoosers::activating_another_music_stops_the_preview() {
  MusicChooser chooser(nullptr);
  chooser.set_quest(*quest);
  QSignalSpy activated(&chooser, &MusicChooser::activated);

  // The first activation stops any preview, even of the selected music.
  Audio::play_music(*quest, "village");
  // Even with village both playing and selected, the first activation stops the preview and emits
  // activated once, with the text shown.
  activate(chooser.get_selector(), "village");
  QVERIFY(quest->get_current_music_id().isEmpty());
  QCOMPARE(activated.size(), 1);
  QCOMPARE(activated.last().at(0).toString(), chooser.get_selector().currentText());

  // The entry chosen at the previous activation leaves a preview alone.
  button_of(chooser).click();
  QCOMPARE(quest->get_current_music_id(), QString("village"));
  // Activating the entry chosen at the previous activation keeps the preview going.
  activate(chooser.get_selector(), "village");
  QCOMPARE(quest->get_current_music_id(), QString("village"));

  // Another entry stops it.
  activate(chooser.get_selector(), "cave");
  QVERIFY(quest->get_current_music_id().isEmpty());
  // Three activations in all, each emitting activated once.
  QCOMPARE(activated.size(), 3);
}

void TestChoosers::sound_button_plays_at_each_click() {
  SoundChooser chooser(nullptr);
  chooser.set_quest(*quest);
  QToolButton& button = button_of(chooser);
  QSignalSpy activated(&chooser, &SoundChooser::activated);

  // lost has no file: choosing it disables the button but still emits activated.
  activate(chooser.get_selector(), "lost");
  QCOMPARE(chooser.get_selected_id(), QString("lost"));
  QVERIFY(!button.isEnabled());
  QCOMPARE(activated.size(), 1);

  activate(chooser.get_selector(), "switch");
  QVERIFY(button.isEnabled());
  // The engine's count of playing sounds is compared with its value before the clicks rather than
  // with zero.
  const auto playing = [] { return static_cast<int>(Velmora::Sound::get_playing_sounds().size()); };
  const int before = playing();
  button.click();
  button.click();
  QVERIFY(button.isEnabled());
  // Each click starts its own sound rather than restarting one, so two clicks add two sounds and
  // the button stays enabled.
  QCOMPARE(playing(), before + 2);
}

VELMORA_TEST_MAIN(TestChoosers)
#include "test_choosers.moc"
