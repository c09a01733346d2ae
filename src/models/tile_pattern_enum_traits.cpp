/*
 * Supplies the lists of values, the translated display names and the icons that the editor shows
 * for the tile pattern enums. Each name table is indexed by the enum's numeric value and is read
 * through table_name, so any value outside a table gives an empty name instead of an out-of-range
 * read. Icons are loaded from resource paths built from each value's Lua name, and only after the
 * value has passed the engine's validity check.
 */
#include "models/tile_pattern_enum_traits.h"
#include "core/enum_names.h"

#include <velmora/enum_info.h>

#include <QCoreApplication>

namespace VelmoraEditor {

namespace {

// Indexed by value.
const char* const ground_names[] = {
    QT_TRANSLATE_NOOP("QApplication", "Empty"),
    QT_TRANSLATE_NOOP("QApplication", "Traversable"),
    QT_TRANSLATE_NOOP("QApplication", "Wall"),
    QT_TRANSLATE_NOOP("QApplication", "Low wall"),
    QT_TRANSLATE_NOOP("QApplication", "Top right"),
    QT_TRANSLATE_NOOP("QApplication", "Top left"),
    QT_TRANSLATE_NOOP("QApplication", "Bottom left"),
    QT_TRANSLATE_NOOP("QApplication", "Bottom right"),
    QT_TRANSLATE_NOOP("QApplication", "Top right (water)"),
    QT_TRANSLATE_NOOP("QApplication", "Top left (water)"),
    QT_TRANSLATE_NOOP("QApplication", "Bottom left (water)"),
    QT_TRANSLATE_NOOP("QApplication", "Bottom right (water)"),
    QT_TRANSLATE_NOOP("QApplication", "Deep water"),
    QT_TRANSLATE_NOOP("QApplication", "Shallow water"),
    QT_TRANSLATE_NOOP("QApplication", "Grass"),
    QT_TRANSLATE_NOOP("QApplication", "Hole"),
    QT_TRANSLATE_NOOP("QApplication", "Ice"),
    QT_TRANSLATE_NOOP("QApplication", "Ladder"),
    QT_TRANSLATE_NOOP("QApplication", "Prickles"),
    QT_TRANSLATE_NOOP("QApplication", "Lava"),
};

const char* const repeat_mode_names[] = {
    QT_TRANSLATE_NOOP("QApplication", "In both directions"),
    QT_TRANSLATE_NOOP("QApplication", "Horizontally"),
    QT_TRANSLATE_NOOP("QApplication", "Vertically"),
    QT_TRANSLATE_NOOP("QApplication", "Non repeatable"),
};

/** The translated text of a table indexed by value; empty outside it. */
template <std::size_t N>
QString table_name(const char* const (&table)[N], int value) {
  // Negative values and values at or past the table size both give an empty string. For example,
  // with the four repeat modes, value 3 gives the translated "Non repeatable" and value 4 gives an
  // empty string.
  if (value < 0 || static_cast<std::size_t>(value) >= N) {
    return QString();
  }
  return QCoreApplication::translate("QApplication", table[value]);
}

// The order that get_values returns for repeat modes. The name table is still looked up by numeric
// value, not by position in this list.
const QList<Velmora::PatternRepeatMode> repeat_mode_values = {
    Velmora::PatternRepeatMode::ALL,
    Velmora::PatternRepeatMode::HORIZONTAL,
    Velmora::PatternRepeatMode::VERTICAL,
    Velmora::PatternRepeatMode::NONE,
};

}  // namespace

QList<Velmora::Ground> EnumTraits<Velmora::Ground>::get_values() {
  return EnumNames::values<Velmora::Ground>();
}

QString EnumTraits<Velmora::Ground>::get_friendly_name(Velmora::Ground value) {
  return table_name(ground_names, static_cast<int>(value));
}

QIcon EnumTraits<Velmora::Ground>::get_icon(Velmora::Ground value) {
  // Drawn while painting: an unknown value gets no icon rather than an error.
  if (!Velmora::is_valid_enum_value(value)) {
    return QIcon();
  }
  return QIcon(":/images/ground_" + EnumNames::lua_name(value) + ".svg");
}

QString EnumTraits<Velmora::Ground>::get_lua_name(Velmora::Ground value) {
  return EnumNames::lua_name(value);
}

Velmora::Ground EnumTraits<Velmora::Ground>::get_by_lua_name(const QString& name) {
  return EnumNames::by_lua_name<Velmora::Ground>(name);
}

bool EnumTraits<Velmora::Ground>::is_traversable(Velmora::Ground value) {
  // Every value from WALL through WALL_BOTTOM_RIGHT_WATER counts as blocking. This depends on the
  // walls, the low wall and the corners having contiguous numbers, as the name table shows: "Wall"
  // through "Bottom right (water)".
  const int number = static_cast<int>(value);
  return number < static_cast<int>(Velmora::Ground::WALL) ||
         number > static_cast<int>(Velmora::Ground::WALL_BOTTOM_RIGHT_WATER);
}

QList<Velmora::PatternRepeatMode> EnumTraits<Velmora::PatternRepeatMode>::get_values() {
  return repeat_mode_values;
}

QString EnumTraits<Velmora::PatternRepeatMode>::get_friendly_name(Velmora::PatternRepeatMode value) {
  return table_name(repeat_mode_names, static_cast<int>(value));
}

QIcon EnumTraits<Velmora::PatternRepeatMode>::get_icon(Velmora::PatternRepeatMode value) {
  if (!Velmora::is_valid_enum_value(value)) {
    return QIcon();
  }
  return QIcon(":/images/icon_resize_" + EnumNames::lua_name(value) + ".svg");
}

QString EnumTraits<Velmora::PatternRepeatMode>::get_lua_name(Velmora::PatternRepeatMode value) {
  return EnumNames::lua_name(value);
}

Velmora::PatternRepeatMode EnumTraits<Velmora::PatternRepeatMode>::get_by_lua_name(const QString& name) {
  return EnumNames::by_lua_name<Velmora::PatternRepeatMode>(name);
}

QList<Velmora::PatternScrolling> EnumTraits<Velmora::PatternScrolling>::get_values() {
  return {Velmora::PatternScrolling::NONE, Velmora::PatternScrolling::SELF,
          Velmora::PatternScrolling::PARALLAX};
}

QString EnumTraits<Velmora::PatternScrolling>::get_friendly_name(Velmora::PatternScrolling value) {
  switch (value) {
    case Velmora::PatternScrolling::NONE:
      // The third argument is a disambiguation, so this "None" gets a translation separate from
      // any other "None" in the same context.
      return QCoreApplication::translate("QApplication", "None", "Tile pattern scrolling");
    case Velmora::PatternScrolling::SELF:
      return QCoreApplication::translate("QApplication", "Scrolling on itself");
    case Velmora::PatternScrolling::PARALLAX:
      return QCoreApplication::translate("QApplication", "Parallax scrolling");
  }
  // Reached only by a value cast from outside the enumerators, which gets an empty name.
  return QString();
}

QIcon EnumTraits<Velmora::PatternScrolling>::get_icon(Velmora::PatternScrolling /* value */) {
  // Scrolling modes have no icons, so every value gets an empty icon.
  return QIcon();
}

QList<PatternSeparation> EnumTraits<PatternSeparation>::get_values() {
  return {PatternSeparation::HORIZONTAL, PatternSeparation::VERTICAL};
}

QString EnumTraits<PatternSeparation>::get_friendly_name(PatternSeparation value) {
  switch (value) {
    case PatternSeparation::HORIZONTAL:
      return QCoreApplication::translate("QApplication", "Horizontal");
    case PatternSeparation::VERTICAL:
      return QCoreApplication::translate("QApplication", "Vertical");
  }
  return QString();
}

QIcon EnumTraits<PatternSeparation>::get_icon(PatternSeparation value) {
  switch (value) {
    case PatternSeparation::HORIZONTAL:
      return QIcon(":/images/icon_animation_separation_horizontal.svg");
    case PatternSeparation::VERTICAL:
      return QIcon(":/images/icon_animation_separation_vertical.svg");
  }
  return QIcon();
}

}  // namespace VelmoraEditor
