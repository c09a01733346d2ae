/*
 * Builds a theme of colours, integer sizes, square icon sizes and fonts, starting from built-in
 * defaults and optionally overriding them from a JSON object. Three tables pair each JSON key with
 * a pointer to the matching Theme member, so one loop per table can both list the keys and read
 * the values. Loading goes file, then parsed JSON document, then per-key validation, and any bad
 * value rejects the whole theme. Fonts are derived from the size fields, so initializeFonts must
 * run after the sizes are final.
 */
#include "stylekit/theme.h"

#include <QApplication>
#include <QFile>
#include <QFontDatabase>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonParseError>

#include <cmath>

namespace StyleKit {

namespace {

// The member pointer lets a generic loop assign any colour field through theme.*member without
// naming it.
struct ColorKey {
  const char* key;
  QColor Theme::*member;
};

struct IntKey {
  const char* key;
  int Theme::*member;
};

// The file stores one number per entry, which becomes both the width and the height of the QSize.
struct SizeKey {
  const char* key;
  QSize Theme::*member;
};

// The order of the theme files.
const ColorKey color_keys[] = {
    {"backgroundColorMain1", &Theme::backgroundColorMain1},
    {"backgroundColorMain2", &Theme::backgroundColorMain2},
    {"backgroundColorMain3", &Theme::backgroundColorMain3},
    {"backgroundColorMain4", &Theme::backgroundColorMain4},
    {"neutralColor", &Theme::neutralColor},
    {"neutralColorHovered", &Theme::neutralColorHovered},
    {"neutralColorPressed", &Theme::neutralColorPressed},
    {"neutralColorDisabled", &Theme::neutralColorDisabled},
    {"primaryColor", &Theme::primaryColor},
    {"primaryColorHovered", &Theme::primaryColorHovered},
    {"primaryColorPressed", &Theme::primaryColorPressed},
    {"primaryColorDisabled", &Theme::primaryColorDisabled},
    {"primaryColorForeground", &Theme::primaryColorForeground},
    {"primaryColorForegroundDisabled", &Theme::primaryColorForegroundDisabled},
    {"secondaryColor", &Theme::secondaryColor},
    {"secondaryColorDisabled", &Theme::secondaryColorDisabled},
    {"secondaryAlternativeColor", &Theme::secondaryAlternativeColor},
    {"secondaryAlternativeColorDisabled", &Theme::secondaryAlternativeColorDisabled},
    {"foregroundColor", &Theme::foregroundColor},
    {"foregroundColorDisabled", &Theme::foregroundColorDisabled},
    {"borderColor", &Theme::borderColor},
    {"borderColorHovered", &Theme::borderColorHovered},
    {"borderColorPressed", &Theme::borderColorPressed},
    {"borderColorDisabled", &Theme::borderColorDisabled},
    {"textFieldColor", &Theme::textFieldColor},
    {"textFieldColorHovered", &Theme::textFieldColorHovered},
    {"textFieldColorFocused", &Theme::textFieldColorFocused},
    {"textFieldColorDisabled", &Theme::textFieldColorDisabled},
    {"focusColor", &Theme::focusColor},
    {"shadowColor", &Theme::shadowColor},
    {"statusColorInfo", &Theme::statusColorInfo},
    {"statusColorSuccess", &Theme::statusColorSuccess},
    {"statusColorWarning", &Theme::statusColorWarning},
    {"statusColorError", &Theme::statusColorError},
    {"toolTipColor", &Theme::toolTipColor},
    {"toolTipForegroundColor", &Theme::toolTipForegroundColor},
    {"linkColor", &Theme::linkColor},
    {"linkVisitedColor", &Theme::linkVisitedColor},
};

// Every entry is read through read_size in fromJsonDocument, so each value must be a whole number
// from 0 to max_size.
const IntKey int_keys[] = {
    {"fontSize", &Theme::fontSize},
    {"fontSizeSmall", &Theme::fontSizeSmall},
    {"fontSizeMonospace", &Theme::fontSizeMonospace},
    {"fontSizeH1", &Theme::fontSizeH1},
    {"fontSizeH2", &Theme::fontSizeH2},
    {"fontSizeH3", &Theme::fontSizeH3},
    {"fontSizeH4", &Theme::fontSizeH4},
    {"fontSizeH5", &Theme::fontSizeH5},
    {"spacing", &Theme::spacing},
    {"borderRadius", &Theme::borderRadius},
    {"borderRadiusSmall", &Theme::borderRadiusSmall},
    {"borderWidth", &Theme::borderWidth},
    {"focusBorderWidth", &Theme::focusBorderWidth},
    {"controlHeightSmall", &Theme::controlHeightSmall},
    {"controlHeightMedium", &Theme::controlHeightMedium},
    {"controlHeightLarge", &Theme::controlHeightLarge},
    {"controlDefaultWidth", &Theme::controlDefaultWidth},
    {"scrollBarThickness", &Theme::scrollBarThickness},
    {"menuItemHeight", &Theme::menuItemHeight},
    {"tabBarHeight", &Theme::tabBarHeight},
    {"checkBoxSize", &Theme::checkBoxSize},
    {"splitterWidth", &Theme::splitterWidth},
    {"toolBarSpacing", &Theme::toolBarSpacing},
    {"layoutMargin", &Theme::layoutMargin},
    {"dialogMargin", &Theme::dialogMargin},
};

// Square icon sizes, written as one number.
const SizeKey size_keys[] = {
    {"iconSize", &Theme::iconSize},
    {"iconSizeMedium", &Theme::iconSizeMedium},
    {"iconSizeLarge", &Theme::iconSizeLarge},
};

// Sizes beyond these are surely a mistake in the file.
constexpr int max_size = 512;

// Copies the base font so its family and other settings carry over, then overrides only the point
// size and the weight.
QFont make_font(const QFont& base, int point_size, bool bold) {
  QFont font = base;
  font.setPointSize(point_size);
  font.setBold(bold);
  return font;
}

}  // namespace

// Sets the default palette, then builds the fonts from the current size fields so that a default
// theme already has fonts matching its sizes.
Theme::Theme() {
  backgroundColorMain1 = QColor("#ffffff");
  backgroundColorMain2 = QColor("#f4f5f7");
  backgroundColorMain3 = QColor("#e9ebef");
  backgroundColorMain4 = QColor("#d9dce3");
  neutralColor = QColor("#e4e6eb");
  neutralColorHovered = QColor("#d9dce3");
  neutralColorPressed = QColor("#ccd0d9");
  neutralColorDisabled = QColor("#eef0f3");
  primaryColor = QColor("#2f6fde");
  primaryColorHovered = QColor("#3d7bea");
  primaryColorPressed = QColor("#245dc0");
  primaryColorDisabled = QColor("#b8cdf2");
  primaryColorForeground = QColor("#ffffff");
  primaryColorForegroundDisabled = QColor("#eef3fc");
  secondaryColor = QColor("#1f2329");
  secondaryColorDisabled = QColor("#a3a8b2");
  secondaryAlternativeColor = QColor("#6b7280");
  secondaryAlternativeColorDisabled = QColor("#b9bdc5");
  foregroundColor = QColor("#3a4049");
  foregroundColorDisabled = QColor("#b0b5be");
  borderColor = QColor("#c9cdd5");
  borderColorHovered = QColor("#aeb3bd");
  borderColorPressed = QColor("#9aa0ab");
  borderColorDisabled = QColor("#dfe2e7");
  textFieldColor = QColor("#ffffff");
  textFieldColorHovered = QColor("#ffffff");
  textFieldColorFocused = QColor("#ffffff");
  textFieldColorDisabled = QColor("#f1f2f4");
  focusColor = QColor("#2f6fde");
  shadowColor = QColor("#8c919a");
  statusColorInfo = QColor("#2f6fde");
  statusColorSuccess = QColor("#2e9d57");
  statusColorWarning = QColor("#e58a1f");
  statusColorError = QColor("#d9384a");
  toolTipColor = QColor("#2b2f36");
  toolTipForegroundColor = QColor("#ffffff");
  linkColor = QColor("#2f6fde");
  linkVisitedColor = QColor("#6a4fc9");
  initializeFonts();
}

// Lists colour keys first, then integer keys, then icon-size keys, each in table order, so every
// key fromJsonDocument looks for appears here.
QStringList Theme::keys() {
  QStringList result;
  for (const ColorKey& entry : color_keys) {
    result << QString::fromLatin1(entry.key);
  }
  for (const IntKey& entry : int_keys) {
    result << QString::fromLatin1(entry.key);
  }
  for (const SizeKey& entry : size_keys) {
    result << QString::fromLatin1(entry.key);
  }
  return result;
}

// Returns nullopt on an unreadable file, invalid JSON or a rejected value, and writes a message
// naming the path to error only when error is non-null.
std::optional<Theme> Theme::fromJsonPath(const QString& path, QString* error) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) {
    if (error != nullptr) {
      *error = QStringLiteral("Cannot open theme file '%1'").arg(path);
    }
    return std::nullopt;
  }
  QJsonParseError parse_error;
  const QJsonDocument document = QJsonDocument::fromJson(file.readAll(), &parse_error);
  if (parse_error.error != QJsonParseError::NoError) {
    if (error != nullptr) {
      *error = QStringLiteral("Theme file '%1' is not valid JSON: %2").arg(path, parse_error.errorString());
    }
    return std::nullopt;
  }
  QString document_error;
  // The inner message is collected separately so it can be prefixed with the path, giving e.g.
  // "Theme file 'dark.json': 'spacing' is not a size".
  std::optional<Theme> theme = fromJsonDocument(document, &document_error);
  if (!theme && error != nullptr) {
    *error = QStringLiteral("Theme file '%1': %2").arg(path, document_error);
  }
  return theme;
}

// Keys absent from the object keep the defaults, and unknown keys are ignored. The first invalid
// value stops the load, and the partly filled theme is dropped.
std::optional<Theme> Theme::fromJsonDocument(const QJsonDocument& document, QString* error) {
  // Returns std::nullopt, which converts to an empty std::optional<Theme> at each return, and
  // writes the message only when the caller asked for it.
  auto fail = [error](const QString& message) {
    if (error != nullptr) {
      *error = message;
    }
    return std::nullopt;
  };

  if (!document.isObject()) {
    return fail(QStringLiteral("a theme must be a JSON object"));
  }
  const QJsonObject object = document.object();
  // Starting from a default-constructed theme is what makes every key optional.
  Theme theme;

  const QJsonValue meta_value = object.value(QStringLiteral("meta"));
  if (meta_value.isObject()) {
    const QJsonObject meta = meta_value.toObject();
    // A missing or non-string name or version keeps the current value, while author has no
    // fallback and becomes an empty string.
    theme.name = meta.value(QStringLiteral("name")).toString(theme.name);
    theme.version = meta.value(QStringLiteral("version")).toString(theme.version);
    theme.author = meta.value(QStringLiteral("author")).toString();
  } else if (!meta_value.isUndefined()) {
    return fail(QStringLiteral("'meta' must be an object"));
  }

  for (const ColorKey& entry : color_keys) {
    const QJsonValue value = object.value(QLatin1String(entry.key));
    if (value.isUndefined()) {
      continue;
    }
    // For a non-string value toString() gives an empty string, which would make an invalid colour
    // anyway. The explicit isString check makes the rule plain.
    const QColor color(value.toString());
    if (!value.isString() || !color.isValid()) {
      return fail(QStringLiteral("'%1' is not a colour").arg(QLatin1String(entry.key)));
    }
    theme.*entry.member = color;
  }

  // Returns true without touching result when the key is absent, so result keeps whatever value it
  // was seeded with.
  auto read_size = [&object](const char* key, int* result) {
    const QJsonValue value = object.value(QLatin1String(key));
    if (value.isUndefined()) {
      return true;
    }
    // Traced: 14 stores 14; 14.5 fails because floor gives 14; "14" fails as not a number; 600
    // fails above max_size; -2 fails as negative.
    const double number = value.toDouble(-1.0);
    if (!value.isDouble() || number < 0.0 || number > max_size || std::floor(number) != number) {
      return false;
    }
    *result = static_cast<int>(number);
    return true;
  };

  for (const IntKey& entry : int_keys) {
    if (!read_size(entry.key, &(theme.*entry.member))) {
      return fail(QStringLiteral("'%1' is not a size").arg(QLatin1String(entry.key)));
    }
  }
  for (const SizeKey& entry : size_keys) {
    // Seeding with the current width means an absent key leaves the icon size unchanged.
    int extent = (theme.*entry.member).width();
    // Zero is rejected for icon sizes even though the integer keys accept it. The seeded width
    // goes through the same check when the key is absent.
    if (!read_size(entry.key, &extent) || extent == 0) {
      return fail(QStringLiteral("'%1' is not a size").arg(QLatin1String(entry.key)));
    }
    theme.*entry.member = QSize(extent, extent);
  }

  // The fonts built in the constructor used the default sizes, so they must be rebuilt from the
  // sizes just loaded.
  theme.initializeFonts();
  return theme;
}

// Rebuilds every font field from the matching size field. Body fonts are regular and the five
// heading levels are bold.
void Theme::initializeFonts() {
  // Fonts need the application's font database: without an application the
  // default fonts are kept.
  if (QCoreApplication::instance() == nullptr ||
      !qobject_cast<QGuiApplication*>(QCoreApplication::instance())) {
    return;
  }
  // Every font except the monospace one inherits the application's default family, so the theme
  // follows the platform's font.
  const QFont base = QGuiApplication::font();
  fontRegular = make_font(base, fontSize, false);
  fontSmall = make_font(base, fontSizeSmall, false);
  // The monospace font starts from the system fixed-width font rather than the application font,
  // so it keeps a fixed-pitch family.
  fontMonospace = make_font(QFontDatabase::systemFont(QFontDatabase::FixedFont), fontSizeMonospace, false);
  fontH1 = make_font(base, fontSizeH1, true);
  fontH2 = make_font(base, fontSizeH2, true);
  fontH3 = make_font(base, fontSizeH3, true);
  fontH4 = make_font(base, fontSizeH4, true);
  fontH5 = make_font(base, fontSizeH5, true);
}

}  // namespace StyleKit
