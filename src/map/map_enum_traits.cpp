/*
 * Maps the engine's starting location modes and transition styles to what the editor shows and
 * stores: the list of values, a translated label, an icon and the Lua name written in data files.
 * Modes take both their value list and their Lua names from EnumNames. Styles list their three
 * values by hand but still go through EnumNames for Lua names, so both directions of a name lookup
 * follow the engine's table. Labels are translated in the "QApplication" context, so a translation
 * file must use that context to change them.
 */
#include "map/map_enum_traits.h"
#include "core/enum_names.h"

#include <QCoreApplication>

namespace VelmoraEditor {

// The order of this list is the order of EnumNames' table for the type, not the order of the
// switch below.
QList<Velmora::StartingLocationMode> EnumTraits<Velmora::StartingLocationMode>::get_values() {
  return EnumNames::values<Velmora::StartingLocationMode>();
}

QString EnumTraits<Velmora::StartingLocationMode>::get_friendly_name(Velmora::StartingLocationMode value) {
  switch (value) {
    case Velmora::StartingLocationMode::WHEN_WORLD_CHANGES:
      return QCoreApplication::translate("QApplication", "When the world changes");
    case Velmora::StartingLocationMode::ALWAYS:
      return QCoreApplication::translate("QApplication", "Always");
    case Velmora::StartingLocationMode::NEVER:
      return QCoreApplication::translate("QApplication", "Never");
  }
  // Reached only for a value outside the switch's cases, such as one cast from an integer; the
  // caller then gets an empty label.
  return QString();
}

// Every mode gets a null QIcon, so callers must cope with QIcon::isNull being true.
QIcon EnumTraits<Velmora::StartingLocationMode>::get_icon(Velmora::StartingLocationMode /* value */) {
  return QIcon();
}

QString EnumTraits<Velmora::StartingLocationMode>::get_lua_name(Velmora::StartingLocationMode value) {
  return EnumNames::lua_name(value);
}

Velmora::StartingLocationMode EnumTraits<Velmora::StartingLocationMode>::get_by_lua_name(const QString& name) {
  return EnumNames::by_lua_name<Velmora::StartingLocationMode>(name);
}

QList<Velmora::Transition::Style> EnumTraits<Velmora::Transition::Style>::get_values() {
  // Listed by hand rather than taken from EnumNames, so a style the engine gains does not appear
  // in this list until it is added here.
  return { Velmora::Transition::Style::IMMEDIATE, Velmora::Transition::Style::FADE,
           Velmora::Transition::Style::SCROLLING };
}

QString EnumTraits<Velmora::Transition::Style>::get_friendly_name(Velmora::Transition::Style value) {
  switch (value) {
    case Velmora::Transition::Style::IMMEDIATE:
      return QCoreApplication::translate("QApplication", "Immediate");
    case Velmora::Transition::Style::FADE:
      return QCoreApplication::translate("QApplication", "Fade in/out");
    case Velmora::Transition::Style::SCROLLING:
      return QCoreApplication::translate("QApplication", "Scrolling");
  }
  // As for the modes, only a value outside the cases reaches this and yields an empty label.
  return QString();
}

QIcon EnumTraits<Velmora::Transition::Style>::get_icon(Velmora::Transition::Style /* value */) {
  return QIcon();
}

QString EnumTraits<Velmora::Transition::Style>::get_lua_name(Velmora::Transition::Style value) {
  return EnumNames::lua_name(value);
}

Velmora::Transition::Style EnumTraits<Velmora::Transition::Style>::get_by_lua_name(const QString& name) {
  return EnumNames::by_lua_name<Velmora::Transition::Style>(name);
}

}  // namespace VelmoraEditor
