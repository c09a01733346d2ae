#pragma once

#include <stylekit/qlementine_style.h>

#include <QColor>
#include <QMetaType>
#include <QString>

#include <functional>

namespace VelmoraEditor {

/** Colour mode of the application style. */
enum class Mode {
  AUTOMATIC = 0, /**< Follows the operating system's colour scheme. */
  LIGHT = 1,
  DARK = 2
};

/** What one actual colour mode shows: its theme file and the colours other widgets read. */
struct ModeInfo {
  Mode mode;
  QString theme_json_path;
  QColor lua_keyword_color;
  QColor lua_string_color;
  QColor lua_comment_color;
  QColor current_line_color;
  QColor log_debug_color;
  QColor log_info_color;
  QColor log_warning_color;
  QColor log_error_color;
  QColor warning_background_color;
  QColor error_background_color;
};

/**
 * \brief The application style: light, dark or automatic colour mode.
 *
 * Loads the theme file of the actual mode into the style kit and paints the
 * warning and error states that text fields announce in their property "status".
 */
class EditorStyle : public StyleKit::QlementineStyle {
  Q_OBJECT

public:
  explicit EditorStyle(QObject* parent = nullptr);

  void set_mode(Mode mode);
  Mode get_mode() const;
  Mode get_actual_mode() const;

  /** DARK when the operating system's colour scheme is dark, else LIGHT. */
  static Mode get_os_mode();
  /** The record of the actual mode of the application's style (light when it is another style). */
  static const ModeInfo& get_mode_info();

  void polish(QWidget* widget) override;
  using StyleKit::QlementineStyle::polish;
  QRect subControlRect(ComplexControl control, const QStyleOptionComplex* option, SubControl sub_control,
                       const QWidget* widget = nullptr) const override;
  QColor textFieldBackgroundColor(StyleKit::MouseState mouse, StyleKit::Status status) const override;

  bool eventFilter(QObject* watched, QEvent* event) override;

signals:
  void actual_mode_changed(Mode mode);

public slots:
  void osThemeChanged();

private:
  const ModeInfo& get_actual_mode_info() const;

  Mode mode = Mode::AUTOMATIC;
  Mode actual_mode = Mode::AUTOMATIC;
  bool applying_theme = false;
};

}  // namespace VelmoraEditor

Q_DECLARE_METATYPE(VelmoraEditor::Mode)
