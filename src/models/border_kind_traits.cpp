/*
 * Lists the border kind values and gives each a translated display name, taken from a table of
 * source strings indexed by the value plus one.
 */
#include "models/border_kind_traits.h"

#include <QCoreApplication>

namespace VelmoraEditor {

namespace {

// Indexed by value + 1 (NONE first).
const char* const border_kind_names[] = {
    QT_TRANSLATE_NOOP("QApplication", "None"),
    QT_TRANSLATE_NOOP("QApplication", "Right side"),
    QT_TRANSLATE_NOOP("QApplication", "Top side"),
    QT_TRANSLATE_NOOP("QApplication", "Left side"),
    QT_TRANSLATE_NOOP("QApplication", "Bottom side"),
    QT_TRANSLATE_NOOP("QApplication", "Top-right corner (convex)"),
    QT_TRANSLATE_NOOP("QApplication", "Top-left corner (convex)"),
    QT_TRANSLATE_NOOP("QApplication", "Bottom-left corner (convex)"),
    QT_TRANSLATE_NOOP("QApplication", "Bottom-right corner (convex)"),
    QT_TRANSLATE_NOOP("QApplication", "Top-right corner (concave)"),
    QT_TRANSLATE_NOOP("QApplication", "Top-left corner (concave)"),
    QT_TRANSLATE_NOOP("QApplication", "Bottom-left corner (concave)"),
    QT_TRANSLATE_NOOP("QApplication", "Bottom-right corner (concave)"),
};

QList<BorderKind> make_values() {
  QList<BorderKind> values;
  // Starts at -1, the value whose name is the table's first entry.
  for (int value = -1; value < Velmora::border_kind_count; ++value) {
    values.append(static_cast<BorderKind>(value));
  }
  return values;
}

// Built once at static initialisation and returned from then on.
const QList<BorderKind> border_kind_values = make_values();

}  // namespace

QList<BorderKind> EnumTraits<BorderKind>::get_values() {
  return border_kind_values;
}

QString EnumTraits<BorderKind>::get_friendly_name(BorderKind value) {
  const int index = static_cast<int>(value) + 1;
  // -1 maps to index 0; a value below -1 or past the table's last entry gets an empty name.
  if (index < 0 || index >= static_cast<int>(std::size(border_kind_names))) {
    return QString();
  }
  // The context must match the one given to QT_TRANSLATE_NOOP, or the translation is not found.
  return QCoreApplication::translate("QApplication", border_kind_names[index]);
}

}  // namespace VelmoraEditor
