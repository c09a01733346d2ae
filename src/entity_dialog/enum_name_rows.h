#pragma once

#include "core/enum_traits.h"

#include <QComboBox>
#include <QList>
#include <QString>

namespace VelmoraEditor {

/**
 * \brief The rows of the entity dialog that show a field holding the name of
 * a value of an enumeration, in a selector of its values (an EnumSelector).
 *
 * A name that the enumeration does not know is shown as an extra entry after
 * the values, and read back as it is, so that such a field is kept, not
 * replaced or refused.
 */
namespace EnumNameRows {

template <typename E>
void select(QComboBox& selector, const QString& name) {
  const QList<E> values = EnumTraits<E>::get_values();
  for (int i = 0; i < values.size(); ++i) {
    if (EnumTraits<E>::get_lua_name(values[i]) == name) {
      selector.setCurrentIndex(i);
      return;
    }
  }
  selector.addItem(name, name);
  selector.setCurrentIndex(selector.count() - 1);
}

template <typename E>
QString get_selected(const QComboBox& selector) {
  const QList<E> values = EnumTraits<E>::get_values();
  const int index = selector.currentIndex();
  if (index >= 0 && index < values.size()) {
    return EnumTraits<E>::get_lua_name(values[index]);
  }
  return selector.currentData().toString();
}

}  // namespace EnumNameRows
}  // namespace VelmoraEditor
