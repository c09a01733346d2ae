#pragma once

#include "core/enum_traits.h"

#include <QIcon>
#include <QList>
#include <QString>

namespace VelmoraEditor {

/** How the grid of an editing view is drawn. Stored in the settings as its integer. */
enum class GridStyle {
  PLAIN = 0,           /**< Full solid lines. */
  DASHED = 1,          /**< Full dashed lines. */
  INTERSECT_CROSS = 2, /**< A small cross at each intersection. */
  INTERSECT_POINT = 3  /**< One point at each intersection. */
};

/** Values and display names of the grid styles. */
template <>
class EnumTraits<GridStyle> {
public:
  static QList<GridStyle> get_values();
  static QString get_friendly_name(GridStyle value);
  /** Grid styles have no pictures: always an empty icon. */
  static QIcon get_icon(GridStyle value);
};

}  // namespace VelmoraEditor
