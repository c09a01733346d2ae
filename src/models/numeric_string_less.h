#pragma once

#include "core/natural_sort.h"

#include <QString>

namespace VelmoraEditor {

/**
 * \brief Order of the names that editors list: pattern ids, animation names, dialog ids.
 *
 * Runs of digits compare by value ("a2" before "a10"), the same on every
 * machine whatever its locale. Distinct names never rank equal ("a01" and
 * "a1" are two keys with a fixed order), so no two ids share a row.
 */
struct NumericStringLess {
  bool operator()(QStringView left, QStringView right) const {
    return NaturalSort::less_than(left, right);
  }
};

}  // namespace VelmoraEditor
