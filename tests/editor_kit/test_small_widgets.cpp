/*
 * Tests a pair of spin boxes, a colour button, an input dialog with a check box and a plain text
 * editor, each driven directly without user input. Signals are captured either by PairSignals,
 * which writes them as text in arrival order, or by QSignalSpy and local lambdas. Focus changes
 * are faked with synthetic events. Message boxes and colour pickers are intercepted by the test
 * support recorders, which also supply the picker's answer. Several tests are data driven, so each
 * `_data` slot fills rows that the slot of the same name runs once per row.
 */
#include "support/test_support.h"

#include "core/editor_settings.h"
#include "editor_kit/color_chooser.h"
#include "editor_kit/input_dialog_with_check_box.h"
#include "editor_kit/pair_spin_box.h"
#include "editor_kit/plain_text_edit.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QSpinBox>

using namespace VelmoraEditor;
using TestSupport::MessageBoxRecorder;
using TestSupport::PickerRecorder;

namespace {

/** The signals of a pair spin box, in the order they came, as text. */
class PairSignals : public QObject {
public:
  // Every signal goes into one list, so the test can see how the per-box signals and value_changed
  // interleave. The connections use this object as context, so they end when the spy is destroyed.
  explicit PairSignals(PairSpinBox& box) {
    connect(&box, &PairSpinBox::first_value_changed, this,
            [this](int v) { log << QString("first %1").arg(v); });
    connect(&box, &PairSpinBox::second_value_changed, this,
            [this](int v) { log << QString("second %1").arg(v); });
    connect(&box, &PairSpinBox::value_changed, this,
            [this](int a, int b) { log << QString("both %1 %2").arg(a).arg(b); });
    connect(&box, &PairSpinBox::editing_finished, this, [this]() { log << "finished"; });
  }
  QStringList log;
};

// sendEvent delivers the event synchronously to the widget, so focus handling runs without a shown
// window or real keyboard focus.
void focus(QWidget& widget, QEvent::Type type) {
  QFocusEvent event(type, Qt::TabFocusReason);
  QCoreApplication::sendEvent(&widget, &event);
}

}  // namespace

// Each private slot is a test case, and a slot ending in `_data` supplies the rows for the slot
// without that suffix.
class TestSmallWidgets : public QObject {
  Q_OBJECT

private slots:

  // Checks the defaults: two child spin boxes fixed at 70 pixels wide, a range of 0 to 99, a step
  // of 1 and an empty separator.
  void pair_spin_box_layout() {
    PairSpinBox box;
    const QList<QSpinBox*> spin_boxes = box.findChildren<QSpinBox*>();
    QCOMPARE(spin_boxes.size(), 2);
    for (const QSpinBox* spin_box : spin_boxes) {
      QCOMPARE(spin_box->minimumSize(), QSize(70, 0));
      QCOMPARE(spin_box->maximumSize(), QSize(70, 100));
    }
    QCOMPARE(box.get_first_min(), 0);
    QCOMPARE(box.get_second_max(), 99);
    QCOMPARE(box.get_first_step(), 1);
    QCOMPARE(box.get_separator_text(), QString());

    // The config arguments are the separator, minimum, maximum and step, and they apply to both
    // boxes alike.
    box.config("x", 8, 99999, 8);
    QCOMPARE(box.get_separator_text(), QString("x"));
    QCOMPARE(box.findChild<QLabel*>()->text(), QString("x"));
    QCOMPARE(box.get_first_min(), 8);
    QCOMPARE(box.get_second_min(), 8);
    QCOMPARE(box.get_first_max(), 99999);
    QCOMPARE(box.get_second_step(), 8);

    box.set_second_enabled(false);
    QVERIFY(box.get_first_enabled());
    QVERIFY(!box.get_second_enabled());
    box.set_tooltips("Width", "Height");
    // This relies on findChildren returning the boxes in creation order, with index 1 being the
    // second box.
    QCOMPARE(spin_boxes.at(1)->toolTip(), QString("Height"));
  }

  // Each row starts from the pair 16,8, set before the spy is attached. A change to one box emits
  // its own signal and then value_changed with the pair as it stands at that moment. For
  // "set_values 3 4", the first box changes to give "both 3 8", and only afterwards does the
  // second box change to give "both 3 4".
  void pair_spin_box_signals_data() {
    QTest::addColumn<QString>("operation");
    QTest::addColumn<QStringList>("expected");
    QTest::addColumn<QSize>("result");
    QTest::newRow("size, second changes")
        << "set_size 16 16" << QStringList{"second 16", "both 16 16"} << QSize(16, 16);
    QTest::newRow("values, both change")
        << "set_values 3 4" << QStringList{"first 3", "both 3 8", "second 4", "both 3 4"} << QSize(3, 4);
    QTest::newRow("point, first changes")
        << "set_point 7 8" << QStringList{"first 7", "both 7 8"} << QSize(7, 8);
    // Setting the same pair that is already held emits nothing.
    QTest::newRow("pair, nothing changes") << "set_values_pair 16 8" << QStringList() << QSize(16, 8);
    // Out-of-range values are clamped to the default range: 500 becomes 99 and -3 becomes 0.
    QTest::newRow("clamped") << "set_size 500 -3"
                             << QStringList{"first 99", "both 99 8", "second 0", "both 99 0"} << QSize(99, 0);
    // set_second_value takes only the first number, so b stays 0 and is ignored.
    QTest::newRow("second alone") << "set_second_value 9" << QStringList{"second 9", "both 16 9"}
                                  << QSize(16, 9);
  }

  void pair_spin_box_signals() {
    QFETCH(QString, operation);
    QFETCH(QStringList, expected);
    QFETCH(QSize, result);
    PairSpinBox box;
    // Set before PairSignals exists, so this setup does not appear in the log.
    box.set_values(16, 8);
    PairSignals spy(box);
    const QStringList words = operation.split(' ');
    const int a = words.at(1).toInt();
    // An operation with a single number leaves b at 0.
    const int b = words.size() > 2 ? words.at(2).toInt() : 0;
    if (words.first() == "set_size") {
      box.set_size(QSize(a, b));
    } else if (words.first() == "set_values") {
      box.set_values(a, b);
    } else if (words.first() == "set_values_pair") {
      box.set_values(std::make_pair(a, b));
    } else if (words.first() == "set_point") {
      box.set_point(QPoint(a, b));
    } else {
      box.set_second_value(a);
    }
    QCOMPARE(spy.log, expected);
    QCOMPARE(box.get_size(), result);
    // The point and pair getters must report the same two values as the size getter.
    QCOMPARE(box.get_point(), QPoint(result.width(), result.height()));
    QCOMPARE(box.get_values(), std::make_pair(result.width(), result.height()));
  }

  void pair_spin_box_editing_finished() {
    PairSpinBox box;
    PairSignals spy(box);
    const QList<QSpinBox*> spin_boxes = box.findChildren<QSpinBox*>();
    for (QSpinBox* spin_box : spin_boxes) {
      // Emitting each inner box's editingFinished stands in for the user leaving that box, and
      // each emission is expected to be forwarded once.
      emit spin_box->editingFinished();
    }
    QCOMPARE(spy.log, (QStringList{"finished", "finished"}));
  }

  // A new chooser is white. Setting the colour it already has emits nothing, while a real change
  // emits once and rewrites the whole stylesheet with the new hex colour.
  void color_chooser() {
    ColorChooser chooser;
    QCOMPARE(chooser.get_color(), QColor(Qt::white));
    QVERIFY(chooser.styleSheet().contains("background-color: #ffffff;"));
    QSignalSpy spy(&chooser, &ColorChooser::color_changed);

    chooser.set_color(Qt::white);
    QCOMPARE(spy.count(), 0);
    chooser.set_color(QColor("#123456"));
    QCOMPARE(spy.count(), 1);
    QCOMPARE(spy.last().first().value<QColor>(), QColor("#123456"));
    QCOMPARE(chooser.styleSheet(), QString("VelmoraEditor--ColorChooser {\n"
                                           "    background-color: #123456;\n"
                                           "    border-style: inset;\n"
                                           "    border-width: 2px;\n"
                                           "    border-color: gray;\n"
                                           "    min-width: 1em;\n"
                                           "    padding: 1px;\n"
                                           "}"));
  }

  // An empty answer is the cancelled picker, and picking the current colour counts as no change.
  void color_chooser_picker_data() {
    QTest::addColumn<QString>("answer");
    QTest::addColumn<int>("changes");
    QTest::newRow("cancelled") << "" << 0;
    QTest::newRow("same colour") << "#123456" << 0;
    QTest::newRow("new colour") << "#abcdef" << 1;
  }

  // push_answer queues the reply that the intercepted picker returns when click() opens it, and
  // the request records the caption, initial colour and parent.
  void color_chooser_picker() {
    QFETCH(QString, answer);
    QFETCH(int, changes);
    ColorChooser chooser;
    chooser.set_color(QColor("#123456"));
    QSignalSpy spy(&chooser, &ColorChooser::color_changed);
    PickerRecorder pickers;
    pickers.push_answer(answer);
    chooser.click();
    QCOMPARE(pickers.count(), 1);
    QCOMPARE(pickers.get_requests().first().caption, QString("Select color"));
    QCOMPARE(pickers.get_requests().first().initial_color, QColor("#123456"));
    QCOMPARE(pickers.get_requests().first().parent, &chooser);
    QCOMPARE(spy.count(), changes);
    // QColor(answer) is only compared when a change happened, since an empty answer gives no
    // usable colour.
    QCOMPARE(chooser.get_color(), changes > 0 ? QColor(answer) : QColor("#123456"));
  }

  // The constructor takes the title, the label, the check box text and the initial value. The
  // initial value starts fully selected in the field, and the box starts checked.
  void input_dialog_form() {
    InputDialogWithCheckBox dialog("Rename file", "New name for file 'a.png':", "Update existing sprites",
                                   "heroes/a.png");
    QCOMPARE(dialog.objectName(), QString("VelmoraEditor__InputDialogWithCheckBox"));
    QCOMPARE(dialog.windowTitle(), QString("Rename file"));
    QCOMPARE(dialog.findChild<QLabel*>("value_label")->text(), QString("New name for file 'a.png':"));
    QCOMPARE(dialog.findChild<QCheckBox*>("check_box")->text(), QString("Update existing sprites"));
    auto* field = dialog.findChild<QLineEdit*>("value_field");
    QCOMPARE(field->selectedText(), QString("heroes/a.png"));
    QCOMPARE(dialog.get_value(), QString("heroes/a.png"));
    QVERIFY(dialog.is_checked());
    dialog.set_checked(false);
    QVERIFY(!dialog.is_checked());
    dialog.set_value("b.png");
    QCOMPARE(field->text(), QString("b.png"));
  }

  // The columns are the value typed, the code passed to done, whether the box is bound to a
  // setting, the message texts shown, whether the dialog closes and whether the unchecked state
  // reached the setting.
  void input_dialog_done_data() {
    QTest::addColumn<QString>("value");
    QTest::addColumn<int>("result");
    QTest::addColumn<bool>("bound");
    QTest::addColumn<QStringList>("boxes");
    QTest::addColumn<bool>("closes");
    QTest::addColumn<bool>("stored");
    QTest::newRow("accepted") << "b.png" << 1 << true << QStringList() << true << true;
    QTest::newRow("accepted, unbound") << "b.png" << 1 << false << QStringList() << true << false;
    // Accepting an empty value shows the message and keeps the dialog open, and nothing is stored.
    QTest::newRow("empty") << "" << 1 << true << QStringList{"The new name cannot be empty."} << false
                           << false;
    // Rejecting closes without validating or storing, even when the value is empty.
    QTest::newRow("rejected") << "b.png" << 0 << true << QStringList() << true << false;
    QTest::newRow("rejected, empty") << "" << 0 << true << QStringList() << true << false;
  }

  void input_dialog_done() {
    QFETCH(QString, value);
    QFETCH(int, result);
    QFETCH(bool, bound);
    QFETCH(QStringList, boxes);
    QFETCH(bool, closes);
    QFETCH(bool, stored);
    const QString key = EditorSettings::tileset_refactoring_change_pattern_id;
    // The setting starts true and the box is unchecked later, so "stored" shows up as the setting
    // reading false.
    EditorSettings().set_value(key, true);

    InputDialogWithCheckBox dialog("Rename file", "New name:", "Update", "a.png");
    dialog.set_empty_value_message("The new name cannot be empty.");
    if (bound) {
      dialog.set_check_box_setting(key);
    }
    QCOMPARE(dialog.get_check_box_setting(), bound ? key : QString());
    dialog.set_value(value);
    dialog.set_checked(false);
    dialog.open();
    // Created after open so it records only the boxes raised by done.
    MessageBoxRecorder recorder;
    dialog.done(result);
    QCOMPARE(recorder.get_texts(), boxes);
    QCOMPARE(dialog.isVisible(), !closes);
    QCOMPARE(EditorSettings().get_value_bool(key), !stored);
    if (closes) {
      // result() is only meaningful once the dialog has closed.
      QCOMPARE(dialog.result(), result);
    }
    // Closes the dialog so that a still-open dialog from the empty row does not linger.
    dialog.close();
  }

  // With no message of its own, an empty accept shows a generic critical message. Once a message
  // is set, the next empty accept shows that message instead, and the dialog still stays open.
  void input_dialog_messages_fit_the_question() {
    InputDialogWithCheckBox dialog("Rename tile pattern", "New pattern id:", "Update existing maps", "");
    MessageBoxRecorder recorder;
    dialog.open();
    dialog.done(QDialog::Accepted);
    // Without a message of its own, the dialog says nothing about patterns or files.
    QCOMPARE(recorder.get_texts(), QStringList{"The value cannot be empty."});
    QCOMPARE(recorder.get_requests().first().icon, QMessageBox::Critical);
    dialog.set_empty_value_message("Empty pattern id");
    dialog.done(QDialog::Accepted);
    QCOMPARE(recorder.get_texts().last(), QString("Empty pattern id"));
    QVERIFY(dialog.isVisible());
    dialog.close();
  }

  // Binding the check box to a setting loads the setting's value into the box. Unbinding with an
  // empty key leaves the box as it is, and accepting through OK stores the box's state under the
  // bound key.
  void input_dialog_bound_check_box_starts_from_the_setting() {
    const QString key = EditorSettings::tileset_refactoring_change_pattern_id;
    EditorSettings().set_value(key, false);
    InputDialogWithCheckBox dialog("Rename tile pattern", "New pattern id:", "Update existing maps", "p");
    QVERIFY(dialog.is_checked());  // The form's own state.
    dialog.set_check_box_setting(key);
    QVERIFY(!dialog.is_checked());
    dialog.set_check_box_setting(QString());
    QVERIFY(!dialog.is_checked());

    // Accepting the dialog through its OK button stores the state.
    dialog.set_check_box_setting(key);
    dialog.set_checked(true);
    dialog.open();
    // The button box is looked up by its object name, so renaming it breaks this test.
    dialog.findChild<QDialogButtonBox*>("button_box")->button(QDialogButtonBox::Ok)->click();
    QCOMPARE(dialog.result(), static_cast<int>(QDialog::Accepted));
    QVERIFY(EditorSettings().get_value_bool(key));
  }

  // Tab moves focus instead of inserting a tab, lines do not wrap and the font is fixed pitch.
  void plain_text_edit_setup() {
    PlainTextEdit edit;
    QVERIFY(edit.tabChangesFocus());
    QCOMPARE(edit.lineWrapMode(), QPlainTextEdit::NoWrap);
    QVERIFY(edit.currentCharFormat().fontFixedPitch());
  }

  // editing_finished comes on focus out, before focus_out, and only if text was inserted since the
  // last focus in. A second visit without typing therefore emits nothing.
  void plain_text_edit_signals_data() {
    QTest::addColumn<QStringList>("steps");
    QTest::addColumn<QStringList>("expected");
    QTest::newRow("no typing") << QStringList{"in", "out"} << QStringList{"focus_in", "focus_out"};
    QTest::newRow("typing") << QStringList{"in", "type", "out", "in", "out"}
                            << QStringList{"focus_in", "editing_finished", "focus_out", "focus_in",
                                           "focus_out"};
    QTest::newRow("typing twice") << QStringList{"in", "type", "out", "in", "type", "out"}
                                  << QStringList{"focus_in", "editing_finished", "focus_out",
                                                 "focus_in", "editing_finished", "focus_out"};
  }

  void plain_text_edit_signals() {
    QFETCH(QStringList, steps);
    QFETCH(QStringList, expected);
    PlainTextEdit edit;
    QStringList log;
    // The lambdas capture the local log by reference, and the connections end when edit is
    // destroyed at the end of the function.
    connect(&edit, &PlainTextEdit::focus_in, this, [&]() { log << "focus_in"; });
    connect(&edit, &PlainTextEdit::focus_out, this, [&]() { log << "focus_out"; });
    connect(&edit, &PlainTextEdit::editing_finished, this, [&]() { log << "editing_finished"; });
    for (const QString& step : steps) {
      if (step == "in") {
        focus(edit, QEvent::FocusIn);
      } else if (step == "out") {
        focus(edit, QEvent::FocusOut);
      } else {
        // Inserting text stands in for typing.
        edit.insertPlainText("text");
      }
    }
    QCOMPARE(log, expected);
  }
};

// The test class carries Q_OBJECT inside this .cpp file, so the moc output is included right after
// it.
VELMORA_TEST_MAIN(TestSmallWidgets)
#include "test_small_widgets.moc"
