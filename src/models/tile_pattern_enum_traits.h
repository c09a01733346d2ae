#pragma once

#include "core/enum_traits.h"
#include "models/pattern_separation.h"

#include <velmora/ground.h>
#include <velmora/pattern_repeat_mode.h>
#include <velmora/pattern_scrolling.h>

#include <QIcon>
#include <QList>
#include <QString>

namespace VelmoraEditor {

/**
 * Values, names and icons of the grounds of tile patterns.
 *
 * A value or name outside the engine's table is an EditorException for the
 * Lua names, an empty name or icon otherwise: nothing here reaches the
 * engine's fatal error.
 */
template <>
class EnumTraits<Velmora::Ground> {
public:
  /** The engine's grounds, in the order of its table. */
  static QList<Velmora::Ground> get_values();
  static QString get_friendly_name(Velmora::Ground value);
  static QIcon get_icon(Velmora::Ground value);
  /** \throws EditorException for a value outside the engine's table. */
  static QString get_lua_name(Velmora::Ground value);
  /** \throws EditorException for a name outside the engine's table (names compare exactly). */
  static Velmora::Ground get_by_lua_name(const QString& name);
  /** False for walls, the low wall and the eight wall corners; true otherwise. */
  static bool is_traversable(Velmora::Ground value);
};

/** Values, names and icons of the repeat modes of tile patterns. */
template <>
class EnumTraits<Velmora::PatternRepeatMode> {
public:
  static QList<Velmora::PatternRepeatMode> get_values();
  static QString get_friendly_name(Velmora::PatternRepeatMode value);
  static QIcon get_icon(Velmora::PatternRepeatMode value);
  /** \throws EditorException for a value outside the engine's table. */
  static QString get_lua_name(Velmora::PatternRepeatMode value);
  /** \throws EditorException for a name outside the engine's table. */
  static Velmora::PatternRepeatMode get_by_lua_name(const QString& name);
};

/** Values and names of the scrollings of tile patterns (no icons). */
template <>
class EnumTraits<Velmora::PatternScrolling> {
public:
  static QList<Velmora::PatternScrolling> get_values();
  static QString get_friendly_name(Velmora::PatternScrolling value);
  static QIcon get_icon(Velmora::PatternScrolling value);
};

/** Values, names and icons of the layouts of animated tile patterns. */
template <>
class EnumTraits<PatternSeparation> {
public:
  static QList<PatternSeparation> get_values();
  static QString get_friendly_name(PatternSeparation value);
  static QIcon get_icon(PatternSeparation value);
};

}  // namespace VelmoraEditor
