/*
 * Builds on StyleKit's QlementineStyle to pick a light or dark theme, load its JSON file and
 * expose the colours of the mode in use. The constructor reads the theme setting and calls
 * set_mode(). Desktop changes come through osThemeChanged() back into set_mode(): from
 * colorSchemeChanged on Qt 6.5 and later, or from application palette events through the event
 * filter before that. mode keeps what was asked, which may be automatic, and actual_mode keeps the
 * theme that was loaded. The static get_mode_info() gives code without the style at hand the
 * current colours, and light ones when this style is not the application's.
 */
#include "editor_kit/editor_style.h"
#include "core/editor_settings.h"

#include <QApplication>
#include <QLineEdit>
#include <QMap>
#include <QPlainTextEdit>
#include <QStyleHints>
#include <QStyleOptionComboBox>

namespace VelmoraEditor {

namespace {

// Light and dark are the only keys, so automatic must be resolved to one of them before a lookup.
const QMap<Mode, ModeInfo>& mode_infos() {
  static const QMap<Mode, ModeInfo> infos = {
      {Mode::LIGHT,
       {Mode::LIGHT, ":/themes/light.json", QColor("#cb6c7e"), QColor("#ff9200"), QColor("#9486ff"),
        QColor("#eeedfa"), QColor("#66608f"), QColor("#4275f6"), QColor("#ff9749"), QColor("#ee4d6e"),
        QColor("#ffe1b6"), QColor("#ffbfc2")}},
      {Mode::DARK,
       {Mode::DARK, ":/themes/dark.json", QColor("#ff9197"), QColor("#fbc064"), QColor("#aba3e8"),
        QColor("#2e3149"), QColor("#d3d2d7"), QColor("#6c89ff"), QColor("#fbc064"), QColor("#e96b72"),
        QColor("#332c2a"), QColor("#3e2731")}},
  };
  return infos;
}

QString icon_path_of(const QString& icon_name) {
  static const QMap<QString, QString> paths = {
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
  // An unlisted name gives an empty path.
  return paths.value(icon_name);
}

// Any other value of the setting, including an unset one, follows the desktop.
Mode mode_of_setting(const QString& theme) {
  if (theme == "light") {
    return Mode::LIGHT;
  }
  if (theme == "dark") {
    return Mode::DARK;
  }
  return Mode::AUTOMATIC;
}

// Light text on a darker window means a dark desktop.
Mode mode_of_palette(const QPalette& palette) {
  // Example: window lightness 40 and text 220 gives dark; equal lightness gives light.
  const int window = palette.color(QPalette::Active, QPalette::Window).lightness();
  const int text = palette.color(QPalette::Active, QPalette::WindowText).lightness();
  return text > window ? Mode::DARK : Mode::LIGHT;
}

}  // namespace

EditorStyle::EditorStyle(QObject* parent) : StyleKit::QlementineStyle(parent) {
  setAutoIconColor(StyleKit::AutoIconColor::None);

#if QT_VERSION >= QT_VERSION_CHECK(6, 5, 0)
  connect(QGuiApplication::styleHints(), &QStyleHints::colorSchemeChanged, this,
          &EditorStyle::osThemeChanged);
#else
  // No colour scheme before Qt 6.5: a new platform palette is the only sign.
  if (QCoreApplication::instance() != nullptr) {
    // Filtering the application object lets eventFilter() see ApplicationPaletteChange.
    QCoreApplication::instance()->installEventFilter(this);
  }
#endif

  // The setting is read only here; a later change of it takes effect only through a call to
  // set_mode().
  set_mode(mode_of_setting(EditorSettings().get_value_string(EditorSettings::theme)));
  setIconPathGetter(&icon_path_of);
}

void EditorStyle::set_mode(Mode mode) {
  this->mode = mode;
  if (applying_theme) {
    // Loading a theme rebuilds the application palette, which may ask again: the running call re-checks.
    return;
  }
  // Twice at most: a desktop whose scheme changes while the theme loads is followed once more.
  for (int attempt = 0; attempt < 2; ++attempt) {
    // Example: the desktop turns dark, so this pass loads dark. If the desktop turns light while
    // that loads, the nested call only stores mode, and the second pass then loads light.
    const Mode wanted = this->mode == Mode::AUTOMATIC ? get_os_mode() : this->mode;
    if (wanted == actual_mode) {
      return;
    }
    actual_mode = wanted;
    // While this flag is set, a call back into set_mode() only records the mode.
    applying_theme = true;
    setThemeJsonPath(get_actual_mode_info().theme_json_path);
    applying_theme = false;
    // The flag is cleared before the signal, so slots may call set_mode() again.
    emit actual_mode_changed(actual_mode);
  }
}

Mode EditorStyle::get_mode() const {
  return mode;
}

Mode EditorStyle::get_actual_mode() const {
  return actual_mode;
}

Mode EditorStyle::get_os_mode() {
#if QT_VERSION >= QT_VERSION_CHECK(6, 5, 0)
  // Style hints need a GUI application; without one, or when the scheme is unknown, the palette
  // decides.
  if (qobject_cast<QGuiApplication*>(QCoreApplication::instance()) != nullptr) {
    switch (QGuiApplication::styleHints()->colorScheme()) {
      case Qt::ColorScheme::Dark:
        return Mode::DARK;
      case Qt::ColorScheme::Light:
        return Mode::LIGHT;
      case Qt::ColorScheme::Unknown:
        break;
    }
  }
#endif
  return mode_of_palette(systemPalette());
}

const ModeInfo& EditorStyle::get_mode_info() {
  const EditorStyle* style = nullptr;
  // QApplication::style() needs a QApplication instance; under another style the light colours are
  // returned.
  if (qobject_cast<QApplication*>(QCoreApplication::instance()) != nullptr) {
    style = qobject_cast<const EditorStyle*>(QApplication::style());
  }
  if (style == nullptr) {
    return *mode_infos().constFind(Mode::LIGHT);
  }
  return style->get_actual_mode_info();
}

const ModeInfo& EditorStyle::get_actual_mode_info() const {
  // The actual mode is never automatic once constructed.
  const auto it = mode_infos().constFind(actual_mode);
  return it != mode_infos().constEnd() ? *it : *mode_infos().constFind(Mode::LIGHT);
}

void EditorStyle::osThemeChanged() {
  set_mode(mode);
}

bool EditorStyle::eventFilter(QObject* watched, QEvent* event) {
  if (watched == QCoreApplication::instance()) {
    if (event->type() == QEvent::ApplicationPaletteChange) {
      osThemeChanged();
    }
    // Returning false lets the palette change reach its other receivers.
    return false;
  }
  return StyleKit::QlementineStyle::eventFilter(watched, event);
}

void EditorStyle::polish(QWidget* widget) {
  StyleKit::QlementineStyle::polish(widget);
  // Only line and plain-text edits get icons tinted with their text colour; other widgets keep the
  // None set at construction.
  if (qobject_cast<QLineEdit*>(widget) != nullptr || qobject_cast<QPlainTextEdit*>(widget) != nullptr) {
    setAutoIconColor(widget, StyleKit::AutoIconColor::TextColor);
  }
}

QRect EditorStyle::subControlRect(ComplexControl control, const QStyleOptionComplex* option,
                                  SubControl sub_control, const QWidget* widget) const {
  if (control == CC_ComboBox && sub_control == SC_ComboBoxEditField && option != nullptr &&
      option->version >= 1) {
    if (const auto* combo = qstyleoption_cast<const QStyleOptionComboBox*>(option)) {
      if (combo->editable) {
        QRect rect = option->rect;
        // The edit field leaves room for the arrow, which takes one icon width plus spacing on
        // each side. Example: 200 px wide, icon 16, spacing 8 gives 168.
        rect.setWidth(rect.width() - (theme().iconSize.width() + 2 * theme().spacing));
        return rect;
      }
    }
  }
  return StyleKit::QlementineStyle::subControlRect(control, option, sub_control, widget);
}

QColor EditorStyle::textFieldBackgroundColor(StyleKit::MouseState mouse, StyleKit::Status status) const {
  // Only warning and error statuses take the mode's own backgrounds; every other status keeps the
  // base colour.
  switch (status) {
    case StyleKit::Status::Warning:
      return get_actual_mode_info().warning_background_color;
    case StyleKit::Status::Error:
      return get_actual_mode_info().error_background_color;
    default:
      break;
  }
  return StyleKit::QlementineStyle::textFieldBackgroundColor(mouse, status);
}

}  // namespace VelmoraEditor
