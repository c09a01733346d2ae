#pragma once

#include "core/enum_traits.h"

#include <velmora/starting_location_mode.h>
#include <velmora/transition.h>

#include <QIcon>
#include <QList>
#include <QString>

namespace VelmoraEditor {

/**
 * \brief The starting location modes of destinations: when reaching one
 * makes it the saved starting place of the game.
 *
 * Stored by name in the field "starting_location_mode". A value or name
 * outside the engine's table is an EditorException for the Lua names, an
 * empty name otherwise.
 */
template <>
class EnumTraits<Velmora::StartingLocationMode> {
public:
  /** The engine's modes, in the order of its table. */
  static QList<Velmora::StartingLocationMode> get_values();
  static QString get_friendly_name(Velmora::StartingLocationMode value);
  /** No mode has an icon. */
  static QIcon get_icon(Velmora::StartingLocationMode value);
  /** \throws EditorException for a value outside the engine's table. */
  static QString get_lua_name(Velmora::StartingLocationMode value);
  /** \throws EditorException for a name outside the engine's table (names compare exactly). */
  static Velmora::StartingLocationMode get_by_lua_name(const QString& name);
};

/**
 * \brief The transition styles of teletransporters: how the screen changes
 * to the destination map.
 *
 * Stored by name in the field "transition".
 */
template <>
class EnumTraits<Velmora::Transition::Style> {
public:
  /** Immediate, fade and scrolling, always these three. */
  static QList<Velmora::Transition::Style> get_values();
  static QString get_friendly_name(Velmora::Transition::Style value);
  /** No style has an icon. */
  static QIcon get_icon(Velmora::Transition::Style value);
  /** \throws EditorException for a value outside the engine's table. */
  static QString get_lua_name(Velmora::Transition::Style value);
  /** \throws EditorException for a name outside the engine's table (names compare exactly). */
  static Velmora::Transition::Style get_by_lua_name(const QString& name);
};

}  // namespace VelmoraEditor
