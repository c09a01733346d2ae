/*
 * Checks the options dialog against the EditorSettings store. Each field opens on the stored
 * value, and edits stay pending until Apply or OK writes them, while Reset and Cancel drop them. A
 * pending edit shows as Apply and Reset being enabled together. A theme choice is previewed at
 * once on the EditorStyle installed for the whole run. init clears the store before each test so
 * that every test starts from defaults. Message boxes and file pickers are answered by recorders
 * instead of a user.
 */
#include "support/test_support.h"

#include "core/editor_settings.h"
#include "editor_kit/color_chooser.h"
#include "editor_kit/editor_style.h"
#include "editor_kit/pair_spin_box.h"
#include "shell/settings_dialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTabWidget>

using namespace VelmoraEditor;
using TestSupport::MessageBoxRecorder;
using TestSupport::PickerRecorder;

namespace {

// Looks a widget up by type and object name; qFatal stops the whole run on a missing one, so a
// renamed field fails loudly rather than dereferencing null.
template <typename W>
W* field(const SettingsDialog& dialog, const char* name) {
  W* widget = dialog.findChild<W*>(name);
  if (widget == nullptr) {
    qFatal("Missing field %s", name);
  }
  return widget;
}

QPushButton* button(const SettingsDialog& dialog, QDialogButtonBox::StandardButton which) {
  return field<QDialogButtonBox>(dialog, "button_box")->button(which);
}

// Apply and Reset are enabled together exactly when an edit is pending; a disagreement aborts the
// run, otherwise the shared state is returned.
bool has_pending_edits(const SettingsDialog& dialog) {
  const bool apply = button(dialog, QDialogButtonBox::Apply)->isEnabled();
  const bool reset = button(dialog, QDialogButtonBox::Reset)->isEnabled();
  if (apply != reset) {
    qFatal("Apply and Reset disagree");
  }
  return apply;
}

}  // namespace

class TestSettingsDialog : public QObject {
  Q_OBJECT

private:
  // Created once and installed for the whole application, so each test sees the mode left by the
  // last one unless init resets it.
  EditorStyle* style = nullptr;

private slots:

  // The theme is stored as light before the style is created and installed, so the run starts in
  // light mode.
  void initTestCase() {
    EditorSettings().set_value(EditorSettings::theme, "light");
    style = new EditorStyle();
    QApplication::setStyle(style);
  }

  // Clearing the store gives every test the defaults; the theme and style mode are set back
  // because the theme tests change both.
  void init() {
    QSettings().clear();
    EditorSettings().set_value(EditorSettings::theme, "light");
    style->set_mode(Mode::LIGHT);
  }

  void opens_on_the_store_without_pending_edits() {
    EditorSettings settings;
    settings.set_value(EditorSettings::font_size, 14);
    settings.set_value(EditorSettings::save_files_before_running, "no");
    settings.set_value(EditorSettings::map_grid_color, "#ff0000");
    settings.set_value(EditorSettings::tileset_grid_style, 3);
    SettingsDialog dialog;
    QCOMPARE(dialog.windowTitle(), QString("Options"));
    QCOMPARE(field<QSpinBox>(dialog, "font_size_field")->value(), 14);
    // The stored "no" shows as index 2; the "choice" row below shows that index 1 stores "yes".
    QCOMPARE(field<QComboBox>(dialog, "save_files_field")->currentIndex(), 2);
    QCOMPARE(field<ColorChooser>(dialog, "map_grid_color_field")->get_color(), QColor("#ff0000"));
    QCOMPARE(field<QComboBox>(dialog, "tileset_grid_style_field")->currentIndex(), 3);
    // Nothing was stored for this zoom, so the field shows the default 2.0.
    QCOMPARE(field<QComboBox>(dialog, "map_main_zoom_field")->currentData().toDouble(), 2.0);
    QVERIFY(!has_pending_edits(dialog));
    QVERIFY(button(dialog, QDialogButtonBox::Ok)->isEnabled());
    QVERIFY(button(dialog, QDialogButtonBox::RestoreDefaults)->isEnabled());
  }

  // Every kind of field records a pending value of the stored kind, which Apply writes.
  void apply_writes_each_kind_of_field_data() {
    // Each row names a setting and the value of the stored kind that Apply must write for it:
    // bool, text, int, double, QSize or colour text.
    QTest::addColumn<QString>("key");
    QTest::addColumn<QVariant>("expected");
    QTest::newRow("check box") << EditorSettings::audio << QVariant(false);
    QTest::newRow("group box") << EditorSettings::external_text_editor_enabled << QVariant(true);
    QTest::newRow("line edit") << EditorSettings::external_text_editor_cmd << QVariant("gedit %f");
    QTest::newRow("spin box") << EditorSettings::tab_length << QVariant(4);
    QTest::newRow("choice") << EditorSettings::save_files_before_running << QVariant("yes");
    QTest::newRow("zoom") << EditorSettings::sprite_previewer_zoom << QVariant(0.5);
    QTest::newRow("grid size") << EditorSettings::sprite_grid_size << QVariant(QSize(24, 32));
    QTest::newRow("grid style") << EditorSettings::map_grid_style << QVariant(2);
    QTest::newRow("colour") << EditorSettings::sprite_origin_color << QVariant("#123456");
    QTest::newRow("show at opening") << EditorSettings::tileset_grid_show_at_opening << QVariant(true);
  }

  void apply_writes_each_kind_of_field() {
    QFETCH(QString, key);
    QFETCH(QVariant, expected);

    SettingsDialog dialog;
    QSignalSpy changed(&dialog, &SettingsDialog::settings_changed);
    if (key == EditorSettings::audio) {
      field<QCheckBox>(dialog, "audio_field")->setChecked(false);
    } else if (key == EditorSettings::external_text_editor_enabled) {
      field<QGroupBox>(dialog, "editor_group_box")->setChecked(true);
    } else if (key == EditorSettings::external_text_editor_cmd) {
      field<QLineEdit>(dialog, "editor_cmd_field")->setText("gedit %f");
    } else if (key == EditorSettings::tab_length) {
      field<QSpinBox>(dialog, "tab_length_field")->setValue(4);
    } else if (key == EditorSettings::save_files_before_running) {
      field<QComboBox>(dialog, "save_files_field")->setCurrentIndex(1);
    } else if (key == EditorSettings::sprite_previewer_zoom) {
      field<QComboBox>(dialog, "sprite_previewer_zoom_field")->setCurrentIndex(1);
    } else if (key == EditorSettings::sprite_grid_size) {
      field<PairSpinBox>(dialog, "sprite_grid_size_field")->set_size(QSize(24, 32));
    } else if (key == EditorSettings::map_grid_style) {
      field<QComboBox>(dialog, "map_grid_style_field")->setCurrentIndex(2);
    } else if (key == EditorSettings::sprite_origin_color) {
      field<ColorChooser>(dialog, "sprite_origin_color_field")->set_color(QColor("#123456"));
    } else if (key == EditorSettings::tileset_grid_show_at_opening) {
      // A click toggles the box, and the expected value is true, so the stored default of this
      // setting is false.
      field<QCheckBox>(dialog, "tileset_grid_show_at_opening_field")->click();
    }

    QVERIFY(has_pending_edits(dialog));
    QVERIFY(EditorSettings().get_value(key) != expected);  // Nothing written before Apply.
    button(dialog, QDialogButtonBox::Apply)->click();
    QCOMPARE(EditorSettings().get_value(key), expected);
    // Exactly one settings_changed per Apply, and nothing is left pending afterwards.
    QCOMPARE(changed.count(), 1);
    QVERIFY(!has_pending_edits(dialog));
  }

  // Setting the old value back clears the pending state, so the dialog compares with the stored
  // value instead of flagging any change.
  void changing_a_field_back_leaves_no_pending_edit() {
    SettingsDialog dialog;
    QSpinBox* font_size = field<QSpinBox>(dialog, "font_size_field");
    const int stored = font_size->value();
    font_size->setValue(stored + 3);
    QVERIFY(has_pending_edits(dialog));
    font_size->setValue(stored);
    QVERIFY(!has_pending_edits(dialog));
  }

  // Values stored as text must compare equal to the field's bool and int, or toggling back would
  // leave a pending edit.
  void values_read_back_as_text_are_no_pending_edit() {
    // The native store gives values back as text once it has read its file.
    EditorSettings().set_value(EditorSettings::audio, "true");
    EditorSettings().set_value(EditorSettings::font_size, "12");
    SettingsDialog dialog;
    QCheckBox* audio = field<QCheckBox>(dialog, "audio_field");
    QVERIFY(audio->isChecked());
    audio->setChecked(false);
    audio->setChecked(true);
    QSpinBox* font_size = field<QSpinBox>(dialog, "font_size_field");
    QCOMPARE(font_size->value(), 12);
    font_size->setValue(13);
    font_size->setValue(12);
    QVERIFY(!has_pending_edits(dialog));
  }

  void reset_and_cancel_drop_the_pending_edits_data() {
    QTest::addColumn<bool>("cancel");
    QTest::newRow("reset") << false;
    QTest::newRow("cancel") << true;
  }

  // Both endings put the field back to the stored empty text, write nothing and emit no
  // settings_changed.
  void reset_and_cancel_drop_the_pending_edits() {
    QFETCH(bool, cancel);
    SettingsDialog dialog;
    QSignalSpy changed(&dialog, &SettingsDialog::settings_changed);
    QLineEdit* working_directory = field<QLineEdit>(dialog, "working_directory_field");
    working_directory->setText("/somewhere");
    QVERIFY(has_pending_edits(dialog));
    if (cancel) {
      dialog.reject();
    } else {
      button(dialog, QDialogButtonBox::Reset)->click();
    }
    QCOMPARE(working_directory->text(), QString());
    QVERIFY(!has_pending_edits(dialog));
    QCOMPARE(EditorSettings().get_value_string(EditorSettings::working_directory), QString());
    QCOMPARE(changed.count(), 0);
  }

  // accept emits settings_changed even with nothing pending; the second accept also writes the
  // pending check box value.
  void ok_applies_and_announces_even_without_change() {
    SettingsDialog dialog;
    QSignalSpy changed(&dialog, &SettingsDialog::settings_changed);
    dialog.accept();
    QCOMPARE(changed.count(), 1);

    field<QCheckBox>(dialog, "replace_tab_by_spaces")->setChecked(false);
    QVERIFY(has_pending_edits(dialog));
    dialog.accept();
    QCOMPARE(changed.count(), 2);
    QCOMPARE(EditorSettings().get_value_bool(EditorSettings::replace_tab_by_spaces), false);
  }

  void theme_is_previewed_and_taken_back_data() {
    QTest::addColumn<QString>("ending");
    QTest::addColumn<Mode>("mode_after");
    QTest::addColumn<QString>("stored_after");
    QTest::newRow("ok") << "ok" << Mode::DARK << "dark";
    QTest::newRow("cancel") << "cancel" << Mode::LIGHT << "light";
    QTest::newRow("reset") << "reset" << Mode::LIGHT << "light";
  }

  // Index 1 is light and index 2 is dark. Choosing dark changes the style at once while the store
  // keeps "light". OK keeps dark, with one mode change; Cancel and Reset return to light, which
  // makes two changes: to dark and back.
  void theme_is_previewed_and_taken_back() {
    QFETCH(QString, ending);
    QFETCH(Mode, mode_after);
    QFETCH(QString, stored_after);

    SettingsDialog dialog;
    QComboBox* theme = field<QComboBox>(dialog, "theme_field");
    QCOMPARE(theme->currentIndex(), 1);
    QSignalSpy mode_changes(style, &EditorStyle::actual_mode_changed);
    theme->setCurrentIndex(2);
    QCOMPARE(style->get_actual_mode(), Mode::DARK);
    QCOMPARE(EditorSettings().get_value_string(EditorSettings::theme), QString("light"));

    if (ending == "ok") {
      dialog.accept();
    } else if (ending == "cancel") {
      dialog.reject();
    } else {
      button(dialog, QDialogButtonBox::Reset)->click();
    }
    QCOMPARE(style->get_actual_mode(), mode_after);
    QCOMPARE(EditorSettings().get_value_string(EditorSettings::theme), stored_after);
    QCOMPARE(mode_changes.count(), mode_after == Mode::DARK ? 1 : 2);
  }

  // A stored theme that matches no entry exactly, here a different case, shows index 0, the
  // automatic choice.
  void unknown_theme_shows_automatic() {
    EditorSettings().set_value(EditorSettings::theme, "Dark");
    SettingsDialog dialog;
    QCOMPARE(field<QComboBox>(dialog, "theme_field")->currentIndex(), 0);
  }

  void quest_size_check_box() {
    SettingsDialog dialog;
    QCheckBox* check_box = field<QCheckBox>(dialog, "quest_size_check_box");
    PairSpinBox* size = field<PairSpinBox>(dialog, "quest_size_field");
    // The default (-1, -1) means the quest's own size.
    QVERIFY(!check_box->isChecked());
    QVERIFY(!size->isEnabled());
    QCOMPARE(size->get_size(), QSize(320, 240));

    check_box->setChecked(true);
    QVERIFY(size->isEnabled());
    size->set_size(QSize(400, 240));
    dialog.apply();
    QCOMPARE(EditorSettings().get_value_size(EditorSettings::quest_size), QSize(400, 240));

    // Unchecking disables the size and, on apply, stores (-1, -1); the field shows 320 by 240
    // again.
    check_box->setChecked(false);
    QVERIFY(!size->isEnabled());
    dialog.apply();
    QCOMPARE(EditorSettings().get_value_size(EditorSettings::quest_size), QSize(-1, -1));
    QCOMPARE(size->get_size(), QSize(320, 240));
  }

  // A stored zoom that is none of the five offered values shows no selection and counts as no
  // pending edit.
  void zoom_not_offered_shows_empty_field() {
    EditorSettings().set_value(EditorSettings::tileset_zoom, 3.0);
    SettingsDialog dialog;
    QComboBox* zoom = field<QComboBox>(dialog, "tileset_zoom_field");
    QCOMPARE(zoom->currentIndex(), -1);
    QCOMPARE(zoom->count(), 5);
    QCOMPARE(zoom->itemText(0), QString("25 %"));
    QCOMPARE(zoom->itemData(4).toDouble(), 4.0);
    QVERIFY(!has_pending_edits(dialog));
  }

  void restore_default_data() {
    QTest::addColumn<QMessageBox::StandardButton>("answer");
    QTest::newRow("ok") << QMessageBox::Ok;
    QTest::newRow("cancel") << QMessageBox::Cancel;
  }

  // On Ok every setting returns to its default, including the lists of last quests and console
  // history, and the pending font size is dropped. Defaults are tab length 2 and font size 10,
  // with one settings_changed. On Cancel the store and the pending edit stay as they were.
  void restore_default() {
    QFETCH(QMessageBox::StandardButton, answer);
    EditorSettings settings;
    settings.set_value(EditorSettings::last_quests, QStringList{ "/quests/a" });
    settings.set_value(EditorSettings::console_history, QStringList{ "print(1)" });
    settings.set_value(EditorSettings::tab_length, 8);

    SettingsDialog dialog;
    QSignalSpy changed(&dialog, &SettingsDialog::settings_changed);
    field<QSpinBox>(dialog, "font_size_field")->setValue(20);

    MessageBoxRecorder boxes;
    boxes.push_answer(answer);
    button(dialog, QDialogButtonBox::RestoreDefaults)->click();
    QCOMPARE(boxes.count(), 1);
    QCOMPARE(boxes.get_requests().first().title, QString("Restore default settings"));
    QCOMPARE(boxes.get_texts(), QStringList{ "Do you really want to restore default settings?" });

    if (answer == QMessageBox::Ok) {
      QCOMPARE(changed.count(), 1);
      QVERIFY(!has_pending_edits(dialog));
      QCOMPARE(settings.get_value_string_list(EditorSettings::last_quests), QStringList());
      QCOMPARE(settings.get_value_string_list(EditorSettings::console_history), QStringList());
      QCOMPARE(settings.get_value_int(EditorSettings::tab_length), 2);
      QCOMPARE(field<QSpinBox>(dialog, "tab_length_field")->value(), 2);
      QCOMPARE(field<QSpinBox>(dialog, "font_size_field")->value(), 10);
    } else {
      QCOMPARE(changed.count(), 0);
      QVERIFY(has_pending_edits(dialog));
      QCOMPARE(field<QSpinBox>(dialog, "font_size_field")->value(), 20);
      QCOMPARE(settings.get_value_int(EditorSettings::tab_length), 8);
    }
  }

  // The dialog is shown on the tab holding the browse button so that mouse presses reach it. The
  // picker opens on the press, before the release, as the first block checks. A cancelled picker
  // leaves the applied command and no pending edit, and an answer becomes the command as given,
  // spaces included.
  void external_editor_picker() {
    SettingsDialog dialog;
    QLineEdit* command = field<QLineEdit>(dialog, "editor_cmd_field");
    command->setText("old %f");
    field<QGroupBox>(dialog, "editor_group_box")->setChecked(true);  // Its fields are disabled otherwise.
    dialog.apply();
    QPushButton* browse = field<QPushButton>(dialog, "editor_browse_button");
    dialog.show();
    field<QTabWidget>(dialog, "tab_widget")->setCurrentIndex(1);
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));

    {
      PickerRecorder pickers;  // Cancelled.
      QTest::mousePress(browse, Qt::LeftButton);
      QCOMPARE(pickers.count(), 1);
      QCOMPARE(pickers.get_requests().first().caption, QString("Select external editor"));
      QTest::mouseRelease(browse, Qt::LeftButton);
    }
    QCOMPARE(command->text(), QString("old %f"));
    QVERIFY(!has_pending_edits(dialog));

    PickerRecorder pickers;
    pickers.push_answer("/usr/bin/my editor");
    QTest::mousePress(browse, Qt::LeftButton);
    QTest::mouseRelease(browse, Qt::LeftButton);
    QCOMPARE(command->text(), QString("/usr/bin/my editor"));
    QVERIFY(has_pending_edits(dialog));
  }

  void working_directory_picker() {
    SettingsDialog dialog;
    PickerRecorder pickers;
    pickers.push_answer("/quests");
    // The button asks for an existing directory, its answer fills the field, and accept then
    // writes it to the store.
    field<QPushButton>(dialog, "working_directory_button")->click();
    QCOMPARE(pickers.get_requests().first().caption, QString("Working directory"));
    QCOMPARE(pickers.get_requests().first().kind, GuiTools::PickerRequest::Kind::EXISTING_DIRECTORY);
    QCOMPARE(field<QLineEdit>(dialog, "working_directory_field")->text(), QString("/quests"));
    dialog.accept();
    QCOMPARE(EditorSettings().get_value_string(EditorSettings::working_directory), QString("/quests"));
  }
};

VELMORA_TEST_MAIN(TestSettingsDialog)
#include "test_settings_dialog.moc"
