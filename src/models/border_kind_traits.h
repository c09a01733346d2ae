#pragma once

#include "core/enum_traits.h"

#include <velmora/border_kind.h>

#include <QList>
#include <QString>

namespace VelmoraEditor {

using BorderKind = Velmora::BorderKind;

/** Values and names of the sides and corners of a contour. */
template <>
class EnumTraits<BorderKind> {
public:
  /** NONE first, then the twelve kinds in order. */
  static QList<BorderKind> get_values();
  /** Display name; empty for a value outside the table. */
  static QString get_friendly_name(BorderKind value);
};

}  // namespace VelmoraEditor
