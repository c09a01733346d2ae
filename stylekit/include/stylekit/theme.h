#pragma once

#include <QColor>
#include <QFont>
#include <QSize>
#include <QString>
#include <QStringList>

#include <optional>

class QJsonDocument;

namespace StyleKit {

/**
 * \brief The colours and sizes that the style draws with.
 *
 * A theme file is a JSON object: a "meta" object ("name", "version", "author")
 * and one key per field below, named like the field. Colours are colour names
 * ("#rrggbb" or "#aarrggbb"); sizes are numbers (pixels, points for fonts).
 * A key that a file leaves out keeps the built-in light value.
 */
class Theme {
public:
  /** The built-in light theme. */
  Theme();

  /** Reads a theme file; on failure returns nothing and describes why in \a error. */
  static std::optional<Theme> fromJsonPath(const QString& path, QString* error = nullptr);
  static std::optional<Theme> fromJsonDocument(const QJsonDocument& document, QString* error = nullptr);

  /** Every key of a theme file besides "meta", in file order. */
  static QStringList keys();

  // Meta data.
  QString name = QStringLiteral("Light");
  QString version = QStringLiteral("2.0.0");
  QString author;

  // Backgrounds, from the content (1) to the deepest frame (4).
  QColor backgroundColorMain1;
  QColor backgroundColorMain2;
  QColor backgroundColorMain3;
  QColor backgroundColorMain4;

  // Ordinary buttons.
  QColor neutralColor;
  QColor neutralColorHovered;
  QColor neutralColorPressed;
  QColor neutralColorDisabled;

  // Accent: default buttons, selection, check marks.
  QColor primaryColor;
  QColor primaryColorHovered;
  QColor primaryColorPressed;
  QColor primaryColorDisabled;
  QColor primaryColorForeground;
  QColor primaryColorForegroundDisabled;

  // Text.
  QColor secondaryColor;
  QColor secondaryColorDisabled;
  QColor secondaryAlternativeColor;
  QColor secondaryAlternativeColorDisabled;

  // Icons tinted in the foreground mode.
  QColor foregroundColor;
  QColor foregroundColorDisabled;

  // Borders.
  QColor borderColor;
  QColor borderColorHovered;
  QColor borderColorPressed;
  QColor borderColorDisabled;

  // Text fields.
  QColor textFieldColor;
  QColor textFieldColorHovered;
  QColor textFieldColorFocused;
  QColor textFieldColorDisabled;

  QColor focusColor;
  QColor shadowColor;

  // Statuses (borders of text fields, tints of their backgrounds).
  QColor statusColorInfo;
  QColor statusColorSuccess;
  QColor statusColorWarning;
  QColor statusColorError;

  QColor toolTipColor;
  QColor toolTipForegroundColor;
  QColor linkColor;
  QColor linkVisitedColor;

  // Font sizes, in points.
  int fontSize = 10;
  int fontSizeSmall = 9;
  int fontSizeMonospace = 10;
  int fontSizeH1 = 22;
  int fontSizeH2 = 18;
  int fontSizeH3 = 15;
  int fontSizeH4 = 13;
  int fontSizeH5 = 11;

  // Sizes, in pixels.
  int spacing = 8;
  QSize iconSize = QSize(16, 16);
  QSize iconSizeMedium = QSize(24, 24);
  QSize iconSizeLarge = QSize(32, 32);
  int borderRadius = 5;
  int borderRadiusSmall = 3;
  int borderWidth = 1;
  int focusBorderWidth = 2;
  int controlHeightSmall = 22;
  int controlHeightMedium = 28;
  int controlHeightLarge = 36;
  int controlDefaultWidth = 80;
  int scrollBarThickness = 12;
  int menuItemHeight = 26;
  int tabBarHeight = 30;
  int checkBoxSize = 16;
  int splitterWidth = 6;
  int toolBarSpacing = 4;
  int layoutMargin = 8;
  int dialogMargin = 12;

  // Fonts made from the sizes above and the application font.
  QFont fontRegular;
  QFont fontSmall;
  QFont fontMonospace;
  QFont fontH1;
  QFont fontH2;
  QFont fontH3;
  QFont fontH4;
  QFont fontH5;

private:
  void initializeFonts();
};

}  // namespace StyleKit
