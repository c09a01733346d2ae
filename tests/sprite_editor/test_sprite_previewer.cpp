// The direction previewer: frames played at the animation's delay with and
// without a loop, stepping by hand, the buttons' enabling, zoom and the
// origin cross. The timer is driven by calling its slot, without waiting.
#include "sprite_fixture.h"

#include "sprite_editor/sprite_previewer.h"

#include <QAction>
#include <QCheckBox>
#include <QGraphicsLineItem>
#include <QGraphicsView>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QTimer>
#include <QToolButton>

#include <limits>

using namespace VelmoraEditor;
using namespace VelmoraEditor::TestSupport;
using Index = SpriteModel::Index;

namespace {

// Loads the fixture sprite into a model and attaches it to a previewer. The members are built in
// declaration order (sprite, model, previewer), so sprite already exists when model is built. They
// are destroyed in reverse order, so the previewer goes first.
class PreviewerFixture {
public:
  PreviewerFixture() : model(sprite.load()) { previewer.set_model(model.get()); }

  // Looks the label up by object name on every call, so it always reads the current text; it
  // dereferences the result without a null check.
  QString label() const { return previewer.findChild<QLabel*>("frame_label")->text(); }
  QPushButton* button(const char* name) const { return previewer.findChild<QPushButton*>(name); }

  /** "start stop first previous next last": the enabled buttons, a dash for the others. */
  QString enabled_buttons() const {
    // The object name is each word with "_button" appended. For example, a previewer that is
    // playing gives "start stop - - - -".
    QStringList words;
    for (const char* name : { "start", "stop", "first", "previous", "next", "last" }) {
      words << (button(QByteArray(name) + "_button")->isEnabled() ? QString(name) : QString("-"));
    }
    return words.join(' ');
  }

  SpriteFixture sprite;
  std::unique_ptr<SpriteModel> model;
  SpritePreviewer previewer;
};

}  // namespace

class TestSpritePreviewer : public QObject {
  Q_OBJECT

private slots:
  void playing_data();
  void playing();
  void delay_changes_while_playing();
  void stepping_and_buttons();
  void a_change_of_frames_refreshes_the_buttons_data();
  void a_change_of_frames_refreshes_the_buttons();
  void selection_of_an_animation_row_stops();
  void zoom_data();
  void zoom();
  void origin_cross();
};

// Labels read "current / last index". With 4 frames the last index is 3, so the first tick moves
// "0 / 3" to "1 / 3".
void TestSpritePreviewer::playing_data() {
  QTest::addColumn<int>("num_frames");
  QTest::addColumn<int>("loop_on_frame");
  QTest::addColumn<QStringList>("labels");  // After each tick, then whether it still plays.
  QTest::addColumn<bool>("playing");

  // Without a loop, three ticks reach the last frame; the fourth tick leaves "3 / 3" in place and
  // stops playing.
  QTest::newRow("no loop") << 4 << -1 << QStringList{ "1 / 3", "2 / 3", "3 / 3", "3 / 3" } << false;
  // Looping on frame 1, the tick after "3 / 3" goes back to frame 1, not 0. After seven ticks it
  // is on "1 / 3" and still playing.
  QTest::newRow("loop on 1") << 4 << 1
                             << QStringList{ "1 / 3", "2 / 3", "3 / 3", "1 / 3", "2 / 3", "3 / 3", "1 / 3" }
                             << true;
  // Looping onto the last frame behaves like no loop: playback ends on "3 / 3".
  QTest::newRow("loop on the last frame") << 4 << 3 << QStringList{ "1 / 3", "2 / 3", "3 / 3", "3 / 3" } << false;
  // A single frame has nothing to advance to, so one tick leaves "0 / 0" and playing is off.
  QTest::newRow("one frame, loop on 0") << 1 << 0 << QStringList{ "0 / 0" } << false;
}

void TestSpritePreviewer::playing() {
  QFETCH(int, num_frames);
  QFETCH(int, loop_on_frame);
  QFETCH(QStringList, labels);
  QFETCH(bool, playing);

  PreviewerFixture fixture;
  const Index direction("walking", 0);
  fixture.model->set_direction_num_columns(direction, 4);
  fixture.model->set_direction_num_frames(direction, num_frames);
  fixture.model->set_animation_loop_on_frame(direction, loop_on_frame);
  fixture.model->set_selected_index(direction);
  // Before starting, the label shows frame 0 and the last index, num_frames - 1.
  QCOMPARE(fixture.label(), QString("0 / %1").arg(num_frames - 1));

  fixture.previewer.start();
  QVERIFY(fixture.previewer.is_playing());
  // The start button also pauses: its tooltip reads "Pause" while playing, and only start and stop
  // are enabled.
  QCOMPARE(fixture.button("start_button")->toolTip(), QString("Pause"));
  QCOMPARE(fixture.enabled_buttons(), QString("start stop - - - -"));
  QStringList seen;
  // Every tick's label is collected and the whole list is compared at once, so a mismatch shows
  // the full sequence.
  for (int i = 0; i < labels.size(); ++i) {
    fixture.previewer.timeout();
    seen << fixture.label();
  }
  QCOMPARE(seen, labels);
  QCOMPARE(fixture.previewer.is_playing(), playing);
  // Once playback ends by itself, the start button's tooltip returns to "Start".
  QCOMPARE(fixture.button("start_button")->toolTip(), playing ? QString("Pause") : QString("Start"));
}

void TestSpritePreviewer::delay_changes_while_playing() {
  PreviewerFixture fixture;
  const Index direction("walking", 0);
  fixture.model->set_selected_index(direction);
  fixture.previewer.start();
  QVERIFY(fixture.previewer.is_playing());

  // A new delay is used at once; the loop frame at the next wrap.
  fixture.model->set_animation_frame_delay(direction, 40);
  // findChild<QTimer*>() takes the first QTimer child of the previewer, so this expects the
  // previewer to own one timer.
  QCOMPARE(fixture.previewer.findChild<QTimer*>()->interval(), 40);
  fixture.previewer.timeout();
  fixture.previewer.timeout();
  fixture.model->set_animation_loop_on_frame(direction, -1);
  // The third tick reaches the end of the three frames. The loop frame is now -1, so the label
  // stays on "2 / 2" and playing stops instead of wrapping.
  fixture.previewer.timeout();
  QCOMPARE(fixture.label(), QString("2 / 2"));
  QVERIFY(!fixture.previewer.is_playing());

  // A delay of 0 does not animate: nothing plays, nothing spins.
  fixture.model->set_animation_frame_delay(direction, 0);
  fixture.previewer.start();
  QVERIFY(!fixture.previewer.is_playing());
  // The frame is still the last one (2 / 2), so next and last are off, and start is off as well
  // because the delay is 0.
  QCOMPARE(fixture.enabled_buttons(), QString("- - first previous - -"));
  fixture.model->set_animation_frame_delay(direction, 100);
  fixture.previewer.start();
  QVERIFY(fixture.previewer.is_playing());
  // A delay set to 0 while playing stops playback at once, without a call to stop().
  fixture.model->set_animation_frame_delay(direction, 0);
  QVERIFY(!fixture.previewer.is_playing());
}

void TestSpritePreviewer::stepping_and_buttons() {
  PreviewerFixture fixture;
  fixture.model->set_selected_index(Index("walking", 0));  // Three frames.
  // Walking 0 is on frame 0, so first and previous are off and stop is off because nothing plays.
  QCOMPARE(fixture.enabled_buttons(), QString("start - - - next last"));
  fixture.previewer.next();
  QCOMPARE(fixture.label(), QString("1 / 2"));
  QCOMPARE(fixture.enabled_buttons(), QString("start - first previous next last"));
  fixture.previewer.last();
  // Moving next from the last frame does nothing: the label stays "2 / 2".
  fixture.previewer.next();
  QCOMPARE(fixture.label(), QString("2 / 2"));
  QCOMPARE(fixture.enabled_buttons(), QString("start - first previous - -"));
  fixture.previewer.previous();
  QCOMPARE(fixture.label(), QString("1 / 2"));
  fixture.previewer.first();
  // Moving previous from the first frame does nothing: the label stays "0 / 2".
  fixture.previewer.previous();
  QCOMPARE(fixture.label(), QString("0 / 2"));

  // Pausing keeps the frame; stopping goes back to the first.
  fixture.previewer.start();
  fixture.previewer.timeout();
  // The second start() pauses after one tick, so the frame stays on "1 / 2".
  fixture.previewer.start();
  QVERIFY(!fixture.previewer.is_playing());
  QCOMPARE(fixture.label(), QString("1 / 2"));
  fixture.previewer.start();
  // stop() goes back to frame 0, and the buttons return to their state before any playing.
  fixture.previewer.stop();
  QCOMPARE(fixture.label(), QString("0 / 2"));
  QCOMPARE(fixture.enabled_buttons(), QString("start - - - next last"));

  // A change of the direction's frames starts again from the first.
  fixture.previewer.last();
  // The previewer was on the last frame; the new count of 5 resets it to "0 / 4".
  fixture.model->set_direction_num_frames(Index("walking", 0), 5);
  QCOMPARE(fixture.label(), QString("0 / 4"));
}

void TestSpritePreviewer::a_change_of_frames_refreshes_the_buttons_data() {
  QTest::addColumn<int>("num_frames");   // Of direction walking 0 (three columns) before the change.
  QTest::addColumn<int>("position");     // Shown when the change comes.
  QTest::addColumn<QString>("change");   // "frames N", "columns N" or "size"
  QTest::addColumn<QString>("label");    // After the change.
  QTest::addColumn<QString>("buttons");  // After the change.

  // Down to one frame, only start stays enabled, since every stepping button would lead nowhere.
  QTest::newRow("two frames to one") << 2 << 0 << "frames 1" << "0 / 0" << "start - - - - -";
  QTest::newRow("three frames to one, on the last") << 3 << 2 << "frames 1" << "0 / 0" << "start - - - - -";
  QTest::newRow("one frame to three") << 1 << 0 << "frames 3" << "0 / 2" << "start - - - next last";
  QTest::newRow("three frames to two, on the second") << 3 << 1 << "frames 2" << "0 / 1"
                                                      << "start - - - next last";
  // A new size or layout keeps three frames but still resets the position from the last frame to
  // "0 / 2".
  QTest::newRow("new size, on the last") << 3 << 2 << "size" << "0 / 2" << "start - - - next last";
  QTest::newRow("new layout, on the last") << 3 << 2 << "columns 1" << "0 / 2" << "start - - - next last";
}

void TestSpritePreviewer::a_change_of_frames_refreshes_the_buttons() {
  QFETCH(int, num_frames);
  QFETCH(int, position);
  QFETCH(QString, change);
  QFETCH(QString, label);
  QFETCH(QString, buttons);

  PreviewerFixture fixture;
  const Index direction("walking", 0);
  fixture.model->set_direction_num_frames(direction, num_frames);
  fixture.model->set_selected_index(direction);
  for (int i = 0; i < position; ++i) {
    fixture.previewer.next();
  }
  QCOMPARE(fixture.label(), QString("%1 / %2").arg(position).arg(num_frames - 1));

  // The first word picks the setter and the second word gives its number; "size" has no number and
  // falls into the else branch.
  const QStringList words = change.split(' ');
  if (words.first() == "frames") {
    fixture.model->set_direction_num_frames(direction, words.at(1).toInt());
  } else if (words.first() == "columns") {
    fixture.model->set_direction_num_columns(direction, words.at(1).toInt());
  } else {
    fixture.model->set_direction_size(direction, QSize(8, 8));
  }
  QCOMPARE(fixture.label(), label);
  QCOMPARE(fixture.enabled_buttons(), buttons);
}

void TestSpritePreviewer::selection_of_an_animation_row_stops() {
  PreviewerFixture fixture;
  fixture.model->set_selected_index(Index("walking", 1));
  fixture.previewer.start();
  QVERIFY(fixture.previewer.is_playing());
  // Another direction: it goes on playing, from the first frame.
  fixture.model->set_selected_index(Index("walking", 0));
  QVERIFY(fixture.previewer.is_playing());
  QCOMPARE(fixture.label(), QString("0 / 2"));

  // An index with only the animation name selects the animation row. That stops playback, empties
  // the label and disables every button, the origin check box and the zoom button.
  fixture.model->set_selected_index(Index("walking"));
  QVERIFY(!fixture.previewer.is_playing());
  QCOMPARE(fixture.label(), QString("0 / 0"));
  QCOMPARE(fixture.enabled_buttons(), QString("- - - - - -"));
  QVERIFY(!fixture.previewer.findChild<QCheckBox*>("origin_check_box")->isEnabled());
  QVERIFY(!fixture.previewer.findChild<QToolButton*>("zoom_button")->isEnabled());

  // The model goes away first: nothing is left to show.
  fixture.model->set_selected_index(Index("walking", 0));
  // The fixture's model is destroyed while the previewer is still attached to it; the previewer is
  // expected to show nothing afterwards.
  fixture.model.reset();
  QCOMPARE(fixture.label(), QString("0 / 0"));
  QCOMPARE(fixture.enabled_buttons(), QString("- - - - - -"));
}

// Requests above 4.0 or below 0.25 are clamped, NaN becomes 0.25, and infinities go to the
// matching bound.
void TestSpritePreviewer::zoom_data() {
  QTest::addColumn<double>("requested");
  QTest::addColumn<double>("zoom");
  QTest::addColumn<QString>("checked");

  QTest::newRow("above the range") << 8.0 << 4.0 << "400 %";
  QTest::newRow("below the range") << 0.1 << 0.25 << "25 %";
  QTest::newRow("an entry") << 0.5 << 0.5 << "50 %";
  QTest::newRow("between entries") << 0.75 << 0.75 << "200 %";
  QTest::newRow("not a number") << std::numeric_limits<double>::quiet_NaN() << 0.25 << "25 %";
  QTest::newRow("infinite") << std::numeric_limits<double>::infinity() << 4.0 << "400 %";
  QTest::newRow("minus infinite") << -std::numeric_limits<double>::infinity() << 0.25 << "25 %";
}

void TestSpritePreviewer::zoom() {
  QFETCH(double, requested);
  QFETCH(double, zoom);
  QFETCH(QString, checked);

  PreviewerFixture fixture;
  auto* view = fixture.previewer.findChild<QGraphicsView*>("frame_view");
  // m11 is the view's horizontal scale, so the starting zoom is 2.
  QCOMPARE(view->transform().m11(), 2.0);
  fixture.previewer.set_zoom(requested);
  QCOMPARE(fixture.previewer.get_zoom(), zoom);
  QCOMPARE(view->transform().m11(), zoom);
  QStringList checked_texts;
  // Gathers the checked actions of the zoom menu; exactly one is expected to be checked.
  for (QAction* action : fixture.previewer.findChild<QToolButton*>("zoom_button")->menu()->actions()) {
    if (action->isChecked()) {
      checked_texts << action->text();
    }
  }
  QCOMPARE(checked_texts, QStringList{ checked });
}

void TestSpritePreviewer::origin_cross() {
  PreviewerFixture fixture;
  // The size becomes 24 x 32 and the origin (12, 29), so the cross should span the whole frame
  // through that point.
  const Index direction("walking", 2);  // 24 x 16 frames.
  fixture.model->set_direction_size(direction, QSize(24, 32));
  fixture.model->set_direction_origin(direction, QPoint(12, 29));
  fixture.model->set_selected_index(direction);
  fixture.previewer.set_origin_color(Qt::red);

  QList<QGraphicsLineItem*> lines;
  // Only line items are kept; the scene is expected to hold exactly two of them, one for each arm
  // of the cross.
  for (QGraphicsItem* item : fixture.previewer.findChild<QGraphicsView*>("frame_view")->scene()->items()) {
    if (auto* line = qgraphicsitem_cast<QGraphicsLineItem*>(item)) {
      lines << line;
    }
  }
  QCOMPARE(lines.size(), 2);
  // The cross is hidden until set_show_origin(true).
  QVERIFY(!lines.at(0)->isVisible());
  fixture.previewer.set_show_origin(true);
  QStringList shown;
  for (const QGraphicsLineItem* line : lines) {
    QVERIFY(line->isVisible());
    QCOMPARE(line->pen().color(), QColor(Qt::red));
    const QLineF l = line->line();
    shown << QString("(%1,%2)-(%3,%4)").arg(l.x1()).arg(l.y1()).arg(l.x2()).arg(l.y2());
  }
  // scene()->items() gives no fixed order, so the formatted lines are sorted before comparing.
  shown.sort();
  // The horizontal arm runs across the width 24 at y = 29; the vertical arm runs down the height
  // 32 at x = 12.
  QCOMPARE(shown, QStringList({ "(0,29)-(24,29)", "(12,0)-(12,32)" }));

  // The origin follows the model.
  fixture.model->set_direction_origin(direction, QPoint(4, 8));
  // Either line may be the horizontal one, so both are checked for the new y of 8.
  QVERIFY(lines.at(0)->line().y1() == 8 || lines.at(1)->line().y1() == 8);
}

VELMORA_TEST_MAIN(TestSpritePreviewer)
#include "test_sprite_previewer.moc"
