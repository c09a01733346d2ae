#pragma once

#include "core/enum_traits.h"

#include <QComboBox>

namespace VelmoraEditor {

/**
 * \brief A combo box over the values of an enumeration, with the names and
 * icons of its EnumTraits table.
 *
 * The item at index i stands for the value whose integer is i: the
 * enumeration's table lists its values as 0, 1, 2... in order. Observe
 * changes through QComboBox's currentIndexChanged or activated signals.
 */
template <typename E>
class EnumSelector : public QComboBox {
public:
  explicit EnumSelector(QWidget* parent = nullptr) : QComboBox(parent) {
    for (const E value : EnumTraits<E>::get_values()) {
      addItem(EnumTraits<E>::get_icon(value), EnumTraits<E>::get_friendly_name(value));
    }
  }

  E get_selected_value() const { return static_cast<E>(currentIndex()); }

  void set_selected_value(E value) { setCurrentIndex(static_cast<int>(value)); }
};

}  // namespace VelmoraEditor
