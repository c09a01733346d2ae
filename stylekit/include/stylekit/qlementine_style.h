#pragma once

#include "stylekit/style_types.h"
#include "stylekit/theme.h"

#include <QPalette>
#include <QProxyStyle>

#include <functional>

class QMenu;

namespace StyleKit {

/**
 * \brief A themable application style built on Qt's Fusion style.
 *
 * The theme (colours and sizes, read from a JSON theme file) gives the
 * application palette and the look of buttons and text fields. Text fields
 * show the state announced by their dynamic property "status" (a Status).
 * Icons of the controls drawn by the style can be tinted automatically, for
 * the whole style or per widget (dynamic property "autoIconColor"); pictures
 * that fill their whole square keep their own colours. Standard
 * actions of context menus get pictures through an icon path getter.
 */
class QlementineStyle : public QProxyStyle {
  Q_OBJECT

public:
  using IconPathGetter = std::function<QString(const QString& icon_name)>;

  explicit QlementineStyle(QObject* parent = nullptr);
  ~QlementineStyle() override;

  const Theme& theme() const;
  void setTheme(const Theme& theme);
  /** Loads a theme file and applies it; a file that cannot be read changes nothing. */
  bool setThemeJsonPath(const QString& path);
  QString themeJsonPath() const;

  void setAutoIconColor(AutoIconColor color);
  AutoIconColor autoIconColor() const;
  /** Overrides the colouring for one widget (and the context menus it makes). */
  static void setAutoIconColor(QWidget* widget, AutoIconColor color);
  /**
   * The colouring in force for a widget: its own, else its menu owner's (for
   * a menu) or its tool bar's (for a widget in a tool bar), else the style's.
   */
  AutoIconColor autoIconColor(const QWidget* widget) const;

  void setIconPathGetter(const IconPathGetter& getter);
  /** The picture for a named icon, or an empty path when the getter has none. */
  QString iconPath(const QString& icon_name) const;

  /** Background of a text field. */
  virtual QColor textFieldBackgroundColor(MouseState mouse, Status status) const;
  /** The status a widget announces through its property "status". */
  virtual Status widgetStatus(const QWidget* widget) const;

  static MouseState mouseState(QStyle::State state);

  /**
   * \brief The palette the platform gave the application, before any theme.
   *
   * Tells whether the desktop is light or dark where the platform offers no
   * colour scheme; without a platform palette it is Fusion's light palette.
   */
  static QPalette systemPalette();

  using QProxyStyle::polish;
  using QProxyStyle::unpolish;
  void polish(QPalette& palette) override;
  void polish(QWidget* widget) override;
  void unpolish(QWidget* widget) override;

  void drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                     const QWidget* widget = nullptr) const override;
  void drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                   const QWidget* widget = nullptr) const override;
  int pixelMetric(PixelMetric metric, const QStyleOption* option = nullptr,
                  const QWidget* widget = nullptr) const override;
  QSize sizeFromContents(ContentsType type, const QStyleOption* option, const QSize& size,
                         const QWidget* widget) const override;
  int styleHint(StyleHint hint, const QStyleOption* option = nullptr, const QWidget* widget = nullptr,
                QStyleHintReturn* return_data = nullptr) const override;

  bool eventFilter(QObject* watched, QEvent* event) override;

signals:
  /** A new theme is in force (the application palette follows when this is its style). */
  void themeChanged();

private:
  void applyTheme();
  void updateTextFieldPalette(QWidget* widget) const;
  void applyIconPaths(QMenu* menu) const;
  QIcon tintedIcon(const QIcon& icon, const QWidget* widget, bool highlighted) const;
  void drawTextFieldPanel(const QStyleOption* option, QPainter* painter, const QWidget* widget,
                          bool fill) const;
  void drawButtonPanel(const QStyleOption* option, QPainter* painter, bool primary) const;
  void drawIndicator(const QStyleOption* option, QPainter* painter, bool round) const;

  Theme current_theme;
  QString theme_json_path;
  AutoIconColor auto_icon_color = AutoIconColor::None;
  IconPathGetter icon_path_getter;
};

}  // namespace StyleKit
