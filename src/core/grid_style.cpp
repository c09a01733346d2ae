/*
 * Implements EnumTraits<GridStyle>: the four grid styles in display order, their names translated
 * in the "QApplication" context, and an empty icon for each.
 */
#include "core/grid_style.h"

#include <QCoreApplication>

namespace VelmoraEditor {

// The display order matches the stored integers 0 to 3.
QList<GridStyle> EnumTraits<GridStyle>::get_values() {
  return {GridStyle::PLAIN, GridStyle::DASHED, GridStyle::INTERSECT_CROSS, GridStyle::INTERSECT_POINT};
}

QString EnumTraits<GridStyle>::get_friendly_name(GridStyle value) {
  switch (value) {
    case GridStyle::PLAIN:
      return QCoreApplication::translate("QApplication", "Plain");
    case GridStyle::DASHED:
      return QCoreApplication::translate("QApplication", "Dashed");
    case GridStyle::INTERSECT_CROSS:
      return QCoreApplication::translate("QApplication", "Intersections (cross)");
    case GridStyle::INTERSECT_POINT:
      return QCoreApplication::translate("QApplication", "Intersections (point)");
  }
  // Reached only by a value outside the four enumerators, such as an integer 7 cast from the
  // settings: it gets an empty name.
  return QString();
}

QIcon EnumTraits<GridStyle>::get_icon(GridStyle /* value */) {
  return QIcon();
}

}  // namespace VelmoraEditor
