/*
 * Checks the editor's application style: how the theme setting yields a requested and an actual
 * mode, which JSON theme file gets loaded and with what colours, and when mode switches and
 * desktop scheme changes emit actual_mode_changed and themeChanged. It also covers the static mode
 * info and application palette while an EditorStyle is the application style, the status tint of
 * text fields, icon name lookup and the edit field of editable combo boxes. The helpers fake the
 * desktop scheme by polishing a dark or light palette on a style; get_os_mode and osThemeChanged
 * are read only after that call. init runs before each test and restores a light desktop and the
 * automatic setting.
 */
#include "support/test_support.h"

#include "core/editor_settings.h"
#include "editor_kit/editor_style.h"

#include <QComboBox>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSignalSpy>
#include <QStyleFactory>
#include <QStyleOptionComboBox>

using namespace VelmoraEditor;

namespace {

// Sets only the Window and WindowText roles; every other role keeps the QPalette default.
QPalette palette_with(const QColor& window, const QColor& text) {
  QPalette palette;
  palette.setColor(QPalette::Window, window);
  palette.setColor(QPalette::WindowText, text);
  return palette;
}

/** Makes the platform seem to switch the desktop to a dark or light palette. */
void simulate_system_scheme(EditorStyle& style, Mode scheme) {
  // A near-black window with near-white text stands for the dark scheme and the reverse for light;
  // get_os_mode reports the scheme derived from this palette, as system_scheme_changes checks.
  QPalette palette = scheme == Mode::DARK ? palette_with(QColor("#202020"), QColor("#f0f0f0"))
                                          : palette_with(QColor("#efefef"), QColor("#000000"));
  // The platform hands its palette to the application style to polish.
  style.polish(palette);
}

}  // namespace

class TestEditorStyle : public QObject {
  Q_OBJECT

private slots:

  // Qt Test calls init before every test function; the local style exists only to receive the
  // light palette, so each test starts on a light desktop with the automatic setting.
  void init() {
    EditorStyle style;
    simulate_system_scheme(style, Mode::LIGHT);
    EditorSettings().set_value(EditorSettings::theme, "automatic");
  }

  // Only the lowercase words light and dark fix a mode; capitalised words, the empty string and a
  // missing key all give automatic, which shows light because init left the desktop light.
  void theme_setting_data() {
    QTest::addColumn<QVariant>("setting");
    QTest::addColumn<Mode>("mode");
    QTest::addColumn<Mode>("actual_mode");
    QTest::addColumn<QString>("theme_name");
    QTest::newRow("light") << QVariant("light") << Mode::LIGHT << Mode::LIGHT << "Light";
    QTest::newRow("dark") << QVariant("dark") << Mode::DARK << Mode::DARK << "Dark";
    QTest::newRow("automatic") << QVariant("automatic") << Mode::AUTOMATIC << Mode::LIGHT << "Light";
    QTest::newRow("capitalised") << QVariant("Light") << Mode::AUTOMATIC << Mode::LIGHT << "Light";
    QTest::newRow("capitalised dark") << QVariant("Dark") << Mode::AUTOMATIC << Mode::LIGHT << "Light";
    QTest::newRow("empty") << QVariant("") << Mode::AUTOMATIC << Mode::LIGHT << "Light";
    // The invalid QVariant marks the row where the key is removed rather than written.
    QTest::newRow("unset") << QVariant() << Mode::AUTOMATIC << Mode::LIGHT << "Light";
  }

  void theme_setting() {
    QFETCH(QVariant, setting);
    QFETCH(Mode, mode);
    QFETCH(Mode, actual_mode);
    QFETCH(QString, theme_name);
    if (setting.isValid()) {
      EditorSettings().set_value(EditorSettings::theme, setting);
    } else {
      QSettings().remove(EditorSettings::theme);
    }
    // Constructed only after the setting is written, so it starts from this row's value.
    EditorStyle style;
    QCOMPARE(style.get_mode(), mode);
    QCOMPARE(style.get_actual_mode(), actual_mode);
    QCOMPARE(style.theme().name, theme_name);
    // The path follows the actual mode, not the requested one: automatic on a light desktop loads
    // the light file.
    QCOMPARE(style.themeJsonPath(),
             actual_mode == Mode::DARK ? QString(":/themes/dark.json") : QString(":/themes/light.json"));
    // Without a widget the answer is None; text fields get TextColor, as
    // status_colours_of_text_fields checks.
    QCOMPARE(style.autoIconColor(), StyleKit::AutoIconColor::None);
  }

  // Pins a few colours of each theme, then checks both files directly: exactly 67 entries, every
  // key StyleKit::Theme::keys lists, and a meta object.
  void theme_files_apply_their_colours() {
    EditorStyle style;
    style.set_mode(Mode::LIGHT);
    QCOMPARE(style.theme().primaryColor, QColor("#8456ff"));
    QCOMPARE(style.theme().backgroundColorMain1, QColor("#ffffff"));
    QCOMPARE(style.theme().statusColorWarning, QColor("#ff9749"));
    QCOMPARE(style.theme().statusColorError, QColor("#ee4d6e"));
    // Only the light file's version is compared.
    QCOMPARE(style.theme().version, QString("2.0.0"));
    style.set_mode(Mode::DARK);
    QCOMPARE(style.theme().primaryColor, QColor("#5f29e1"));
    QCOMPARE(style.theme().backgroundColorMain1, QColor("#1c1d27"));
    QCOMPARE(style.theme().statusColorWarning, QColor("#fbc064"));
    QCOMPARE(style.theme().statusColorError, QColor("#e96b72"));

    // Both files give every key of the kit.
    for (const QString& path : {QString(":/themes/light.json"), QString(":/themes/dark.json")}) {
      QFile file(path);
      QVERIFY(file.open(QIODevice::ReadOnly));
      const QJsonObject object = QJsonDocument::fromJson(file.readAll()).object();
      // An exact count also fails if a file gains a key outside the kit's list.
      QCOMPARE(object.size(), 67);
      for (const QString& key : StyleKit::Theme::keys()) {
        // The message names the file and the key, so a missing entry is reported precisely.
        QVERIFY2(object.contains(key), qPrintable(path + ": " + key));
      }
      QVERIFY(object.value("meta").isObject());
    }
  }

  // A signal fires only when the actual mode changes: dark requested while automatic already shows
  // dark, or automatic on a desktop matching the start mode, emits nothing.
  void mode_switching_data() {
    QTest::addColumn<Mode>("start");
    QTest::addColumn<Mode>("system");
    QTest::addColumn<Mode>("requested");
    QTest::addColumn<Mode>("actual");
    QTest::addColumn<int>("emitted");
    QTest::newRow("light to dark") << Mode::LIGHT << Mode::LIGHT << Mode::DARK << Mode::DARK << 1;
    QTest::newRow("dark to light") << Mode::DARK << Mode::LIGHT << Mode::LIGHT << Mode::LIGHT << 1;
    QTest::newRow("same mode") << Mode::DARK << Mode::LIGHT << Mode::DARK << Mode::DARK << 0;
    QTest::newRow("automatic on light desktop")
        << Mode::LIGHT << Mode::LIGHT << Mode::AUTOMATIC << Mode::LIGHT << 0;
    QTest::newRow("automatic on dark desktop")
        << Mode::LIGHT << Mode::DARK << Mode::AUTOMATIC << Mode::DARK << 1;
    QTest::newRow("dark while automatic shows dark")
        << Mode::AUTOMATIC << Mode::DARK << Mode::DARK << Mode::DARK << 0;
  }

  void mode_switching() {
    QFETCH(Mode, start);
    QFETCH(Mode, system);
    QFETCH(Mode, requested);
    QFETCH(Mode, actual);
    QFETCH(int, emitted);
    EditorStyle style;
    // The desktop scheme is set before the start mode, so an automatic start already shows it.
    simulate_system_scheme(style, system);
    style.set_mode(start);
    const QString theme_before = style.themeJsonPath();
    // Spies made after the start mode count only the requested switch.
    QSignalSpy spy(&style, &EditorStyle::actual_mode_changed);
    QSignalSpy theme_spy(&style, &EditorStyle::themeChanged);

    style.set_mode(requested);
    QCOMPARE(style.get_mode(), requested);
    QCOMPARE(style.get_actual_mode(), actual);
    QCOMPARE(spy.count(), emitted);
    // themeChanged fires exactly as often as actual_mode_changed in every row.
    QCOMPARE(theme_spy.count(), emitted);
    if (emitted > 0) {
      QCOMPARE(spy.first().first().value<Mode>(), actual);
    } else {
      // With no signal, the JSON path is still the one loaded for the start mode.
      QCOMPARE(style.themeJsonPath(), theme_before);
    }
    // The theme is loaded when the signal is emitted.
    QCOMPARE(style.theme().name, actual == Mode::DARK ? QString("Dark") : QString("Light"));
  }

  // While automatic, each call to osThemeChanged that finds a new desktop scheme emits once; a
  // repeat emits nothing, and a fixed mode ignores the desktop.
  void system_scheme_changes() {
    EditorStyle style;
    // Automatic from init's setting, on init's light desktop.
    QCOMPARE(style.get_actual_mode(), Mode::LIGHT);
    QSignalSpy spy(&style, &EditorStyle::actual_mode_changed);

    simulate_system_scheme(style, Mode::DARK);
    QCOMPARE(EditorStyle::get_os_mode(), Mode::DARK);
    // The change is reported by calling osThemeChanged directly after the palette is polished.
    style.osThemeChanged();
    QCOMPARE(spy.count(), 1);
    QCOMPARE(spy.last().first().value<Mode>(), Mode::DARK);
    QCOMPARE(style.theme().name, QString("Dark"));

    // The same scheme again: nothing.
    style.osThemeChanged();
    QCOMPARE(spy.count(), 1);

    simulate_system_scheme(style, Mode::LIGHT);
    style.osThemeChanged();
    QCOMPARE(spy.count(), 2);
    QCOMPARE(style.get_actual_mode(), Mode::LIGHT);

    // A fixed mode ignores the desktop.
    style.set_mode(Mode::LIGHT);
    simulate_system_scheme(style, Mode::DARK);
    style.osThemeChanged();
    // Still two: the dark desktop never reaches a style set to light.
    QCOMPARE(spy.count(), 2);
    QCOMPARE(style.get_actual_mode(), Mode::LIGHT);
  }

  // QApplication::setStyle takes ownership of the style; only a desktop palette change, not
  // QApplication::setPalette, may move the actual mode.
  void application_style_follows_the_system_palette() {
    auto* style = new EditorStyle;
    QApplication::setStyle(style);
    QSignalSpy spy(style, &EditorStyle::actual_mode_changed);
    // A palette set on the application is not the desktop's: no mode change.
    QApplication::setPalette(palette_with(QColor("#101010"), QColor("#ffffff")));
    QCOMPARE(spy.count(), 0);
    QCOMPARE(style->get_actual_mode(), Mode::LIGHT);
#if QT_VERSION < QT_VERSION_CHECK(6, 5, 0)
    // Without a colour scheme, a new desktop palette is what announces the change. Loading
    // the dark theme makes Qt hand over the real (light) desktop palette again: the style
    // ends up following it, and the signals tell the same story as the style.
    simulate_system_scheme(*style, Mode::DARK);
    // Sending ApplicationPaletteChange by hand delivers the notice a desktop palette change would
    // bring.
    QEvent palette_change(QEvent::ApplicationPaletteChange);
    QCoreApplication::sendEvent(qApp, &palette_change);
    QCOMPARE(spy.count(), 2);
    QCOMPARE(spy.at(0).first().value<Mode>(), Mode::DARK);
    QCOMPARE(spy.at(1).first().value<Mode>(), Mode::LIGHT);
    // After both signals the style agrees with the desktop scheme that get_os_mode reads.
    QCOMPARE(style->get_actual_mode(), EditorStyle::get_os_mode());
    // The application palette's Window colour is the theme's backgroundColorMain2.
    QCOMPARE(QApplication::palette().color(QPalette::Window), style->theme().backgroundColorMain2);
#endif
    // Restores Fusion and a default palette so later tests do not run under this style.
    QApplication::setStyle(QStyleFactory::create("Fusion"));
    QApplication::setPalette(QPalette());
  }

  // get_mode_info is static and follows the application style: light under Fusion, and under an
  // EditorStyle the colours of its actual mode, refreshed on set_mode.
  void mode_info_of_the_application_style() {
    QApplication::setStyle(QStyleFactory::create("Fusion"));
    QCOMPARE(EditorStyle::get_mode_info().mode, Mode::LIGHT);

    // Written before the style is created, so it starts dark.
    EditorSettings().set_value(EditorSettings::theme, "dark");
    auto* style = new EditorStyle;
    QApplication::setStyle(style);
    const ModeInfo& dark = EditorStyle::get_mode_info();
    QCOMPARE(dark.mode, Mode::DARK);
    QCOMPARE(dark.theme_json_path, QString(":/themes/dark.json"));
    QCOMPARE(dark.lua_keyword_color, QColor("#ff9197"));
    QCOMPARE(dark.current_line_color, QColor("#2e3149"));
    QCOMPARE(dark.log_error_color, QColor("#e96b72"));
    QCOMPARE(dark.error_background_color, QColor("#3e2731"));
    // The application palette takes the dark theme.
    QCOMPARE(QApplication::palette().color(QPalette::Window), style->theme().backgroundColorMain2);

    style->set_mode(Mode::LIGHT);
    const ModeInfo& light = EditorStyle::get_mode_info();
    QCOMPARE(light.mode, Mode::LIGHT);
    QCOMPARE(light.lua_string_color, QColor("#ff9200"));
    QCOMPARE(light.log_warning_color, QColor("#ff9749"));
    QCOMPARE(light.warning_background_color, QColor("#ffe1b6"));
    QCOMPARE(QApplication::palette().color(QPalette::Window), style->theme().backgroundColorMain2);

    // Back under Fusion, the info reports light again.
    QApplication::setStyle(QStyleFactory::create("Fusion"));
    QCOMPARE(EditorStyle::get_mode_info().mode, Mode::LIGHT);
  }

  // Status values 3 and 4 tint the Base colour, with colours that differ per mode; no status, 1, 2
  // and a non-numeric value keep the kit's text field colour.
  void status_colours_of_text_fields_data() {
    QTest::addColumn<Mode>("mode");
    QTest::addColumn<QVariant>("status");
    QTest::addColumn<QString>("expected");  // empty: the kit's own text field colour
    QTest::newRow("light, none") << Mode::LIGHT << QVariant() << "";
    QTest::newRow("light, info") << Mode::LIGHT << QVariant(1) << "";
    QTest::newRow("light, success") << Mode::LIGHT << QVariant(2) << "";
    QTest::newRow("light, warning") << Mode::LIGHT << QVariant(3) << "#ffe1b6";
    QTest::newRow("light, error") << Mode::LIGHT << QVariant(4) << "#ffbfc2";
    QTest::newRow("dark, warning") << Mode::DARK << QVariant(3) << "#332c2a";
    QTest::newRow("dark, error") << Mode::DARK << QVariant(4) << "#3e2731";
    QTest::newRow("dark, not a status") << Mode::DARK << QVariant("bad") << "";
  }

  void status_colours_of_text_fields() {
    QFETCH(Mode, mode);
    QFETCH(QVariant, status);
    QFETCH(QString, expected);
    EditorStyle style;
    style.set_mode(mode);
    const QColor kit_color = style.theme().textFieldColor;
    // textFieldColor is read after set_mode, so an empty expectation means the colour of this
    // row's mode.
    const QColor expected_color = expected.isEmpty() ? kit_color : QColor(expected);

    QLineEdit line_edit;
    line_edit.setStyle(&style);
    // Polished before the status is set: the tint must follow a later property change, not just a
    // value present at polish time.
    line_edit.ensurePolished();
    line_edit.setProperty("status", status);
    QCOMPARE(line_edit.palette().color(QPalette::Active, QPalette::Base), expected_color);

    QPlainTextEdit text_edit;
    text_edit.setStyle(&style);
    text_edit.ensurePolished();
    text_edit.setProperty("status", status);
    QCOMPARE(text_edit.palette().color(QPalette::Active, QPalette::Base), expected_color);

    // Text fields tint their icons with the text colour.
    QCOMPARE(style.autoIconColor(&line_edit), StyleKit::AutoIconColor::TextColor);
    QCOMPARE(style.autoIconColor(&text_edit), StyleKit::AutoIconColor::TextColor);
  }

  // Each standard icon name maps to a resource path that must load as a 16 x 16 pixmap; unknown
  // and empty names give an empty path.
  void icon_names() {
    EditorStyle style;
    const QMap<QString, QString> expected = {
        {"edit-undo", ":/images/icon_undo.svg"},
        {"edit-redo", ":/images/icon_redo.svg"},
        {"edit-cut", ":/images/icon_cut.svg"},
        {"edit-copy", ":/images/icon_copy.svg"},
        {"edit-paste", ":/images/icon_paste.svg"},
        {"edit-delete", ":/images/icon_delete.svg"},
        {"edit-select-all", ":/images/icon_select_all.svg"},
        {"go-up", ":/images/icon_go_up.svg"},
        {"go-down", ":/images/icon_go_down.svg"},
    };
    for (auto it = expected.cbegin(); it != expected.cend(); ++it) {
      QCOMPARE(style.iconPath(it.key()), it.value());
      QVERIFY2(!QIcon(it.value()).pixmap(16, 16).isNull(), qPrintable(it.value()));
    }
    QCOMPARE(style.iconPath("document-save"), QString());
    QCOMPARE(style.iconPath(""), QString());
  }

  // An editable combo box loses one icon width plus two spacings on the right of its edit field; a
  // non-editable one gets exactly Fusion's rectangle.
  void editable_combo_box_edit_field() {
    EditorStyle style;
    QStyleOptionComboBox option;
    option.rect = QRect(10, 5, 200, 28);
    option.editable = true;
    const QRect narrowed = style.subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField);
    // For example, an icon 16 wide and a spacing of 4 would remove 24, leaving a width of 176.
    const int removed = style.theme().iconSize.width() + 2 * style.theme().spacing;
    QCOMPARE(narrowed, QRect(10, 5, 200 - removed, 28));

    option.editable = false;
    QCOMPARE(style.subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField),
             QStyleFactory::create("Fusion")->subControlRect(QStyle::CC_ComboBox, &option,
                                                             QStyle::SC_ComboBoxEditField));
  }
};

VELMORA_TEST_MAIN(TestEditorStyle)
#include "test_editor_style.moc"
