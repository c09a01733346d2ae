#pragma once

#include "core/enum_traits.h"

#include <velmora/entity_type.h>

#include <QIcon>
#include <QList>
#include <QString>

namespace VelmoraEditor {

using EntityType = Velmora::EntityType;

/** Values, names, icons and show/hide shortcuts of the engine's entity types. */
template <>
class EnumTraits<EntityType> {
public:
  /** Every entity type of the engine, in ascending order. */
  static QList<EntityType> get_values();
  static QString get_friendly_name(EntityType value);
  /** The type's picture; an empty icon for a type without one or outside the table. */
  static QIcon get_icon(EntityType value);
  /** The engine's name of the type; a value outside the table is a fatal engine error. */
  static QString get_lua_name(EntityType value);
  static bool can_be_stored_in_map_file(EntityType value);
  /** Two-stroke key sequence that shows or hides entities of this type; empty when none. */
  static QString get_show_hide_shortcut(EntityType value);
};

}  // namespace VelmoraEditor
