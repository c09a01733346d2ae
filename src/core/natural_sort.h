#pragma once

#include <QString>
#include <QStringView>

namespace VelmoraEditor {

/**
 * \brief Natural order of names and ids, the same on every machine.
 *
 * Runs of ASCII digits compare by their value (a2 before a10), other text
 * without regard to case (Unicode case folding, not the locale's rules).
 * Names that are still equal (a01 and a1, Map and map) are ordered by their
 * plain UTF-16 text, so two distinct names never rank equal.
 */
namespace NaturalSort {

/** Negative, zero or positive, like QString::compare; zero only for equal strings. */
int compare(QStringView left, QStringView right);

/** Strict weak ordering for sorting. */
inline bool less_than(QStringView left, QStringView right) {
  return compare(left, right) < 0;
}

}  // namespace NaturalSort
}  // namespace VelmoraEditor
