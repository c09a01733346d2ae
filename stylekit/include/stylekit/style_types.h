#pragma once

#include <QObject>

/** Our widget style kit: a themable style built on Qt's Fusion style. */
namespace StyleKit {
Q_NAMESPACE

/**
 * \brief The state a widget announces through its dynamic property "status".
 *
 * Text fields paint a warning or an error state with their own background.
 */
enum class Status {
  Default = 0,
  Info = 1,
  Success = 2,
  Warning = 3,
  Error = 4,
};
Q_ENUM_NS(Status)

/** How the mouse and the keyboard focus currently touch a control. */
enum class MouseState {
  Normal = 0,
  Hovered = 1,
  Pressed = 2,
  Disabled = 3,
};
Q_ENUM_NS(MouseState)

/** Whether icons drawn by the style are tinted, and with which colour. */
enum class AutoIconColor {
  None = 0,             ///< Icons keep their own colours.
  ForegroundColor = 1,  ///< Icons are tinted with the theme's foreground colour.
  TextColor = 2,        ///< Icons are tinted with the theme's text colour.
};
Q_ENUM_NS(AutoIconColor)

}  // namespace StyleKit
